// The lines a later launch and the running Duskwell exchange, apart from how they find each other.
#include "command/instanceMessages.h"

namespace duskwell {

namespace {

constexpr char kSeparator = '\t';

std::string field(std::string_view text)
{
    std::string safe(text);
    for (char& c : safe) {
        if (c == '\n' || c == '\r' || c == kSeparator)
            c = ' ';
    }
    return safe;
}

// The line's fields, split at tabs; nothing for an over-long line or one with a stray line break.
std::optional<std::vector<std::string_view>> fields(std::string_view line)
{
    // Only one trailing break is dropped; a second one stays and makes the check below reject the
    // line.
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
    // The length is checked after the break is removed, so a line of exactly kMaxMessageLength
    // characters plus its '\n' is accepted.
    if (line.size() > kMaxMessageLength || line.find_first_of("\r\n") != std::string_view::npos)
        return std::nullopt;
    std::vector<std::string_view> parts;
    // There is always at least one part: an empty line gives one empty field, and "a\t" gives "a"
    // and "". Each part is a view into the caller's line.
    for (;;) {
        const auto tab = line.find(kSeparator);
        parts.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos)
            return parts;
        line.remove_prefix(tab + 1);
    }
}

} // namespace

std::string encodeRequest(const InstanceRequest& request)
{
    if (request.kind == InstanceRequest::Kind::Raise)
        return "raise\n";
    std::string line = "command";
    // Every argument gets its own tab, even an empty one, so the count survives: {"--on", ""}
    // encodes as "command\t--on\t\n".
    for (const std::string& argument : request.arguments)
        line += kSeparator + field(argument);
    return line + '\n';
}

std::string encodeReply(const InstanceReply& reply)
{
    switch (reply.kind) {
    case InstanceReply::Kind::Raised:
        return "raised\n";
    case InstanceReply::Kind::Applied:
        return "applied\n";
    case InstanceReply::Kind::Status:
        return "status" + std::string(1, kSeparator) + field(reply.text) + '\n';
    case InstanceReply::Kind::Refused:
        return "refused" + std::string(1, kSeparator) + field(reply.text) + '\n';
    }
    // Reached only for a kind value outside the listed ones.
    return "refused\n";
}

std::optional<InstanceRequest> decodeRequest(std::string_view line)
{
    const auto parts = fields(line);
    if (!parts)
        return std::nullopt;
    // "raise" with further fields goes on to the next check, where it is rejected because it is
    // not "command".
    if (parts->size() == 1 && parts->front() == "raise")
        return InstanceRequest{};
    if (parts->front() != "command")
        return std::nullopt;
    return InstanceRequest{InstanceRequest::Kind::Command,
                           std::vector<std::string>(parts->begin() + 1, parts->end())};
}

std::optional<InstanceReply> decodeReply(std::string_view line)
{
    const auto parts = fields(line);
    if (!parts)
        return std::nullopt;
    // front() is always valid, because fields never returns an empty list.
    const std::string_view word = parts->front();
    if (parts->size() == 1) {
        if (word == "raised")
            return InstanceReply{InstanceReply::Kind::Raised, {}};
        if (word == "applied")
            return InstanceReply{InstanceReply::Kind::Applied, {}};
        return std::nullopt;
    }
    // Status and Refused carry exactly one text field, which is why encodeReply passes the text
    // through field.
    if (parts->size() != 2)
        return std::nullopt;
    // Whoever answers may not be a Duskwell at all: its words reach a terminal only printable.
    if (word == "status")
        return InstanceReply{InstanceReply::Kind::Status, printableText((*parts)[1])};
    if (word == "refused")
        return InstanceReply{InstanceReply::Kind::Refused, printableText((*parts)[1])};
    return std::nullopt;
}

std::string printableText(std::string_view text, std::size_t limit)
{
    std::string shown;
    // Where char is signed, bytes above 0x7f are negative and fail the range test. A 250-byte text
    // with limit 200 gives 200 characters plus "...".
    for (const char c : text.substr(0, limit))
        shown += c >= 0x20 && c <= 0x7e ? c : '?';
    if (text.size() > limit)
        shown += "...";
    return shown;
}

} // namespace duskwell
