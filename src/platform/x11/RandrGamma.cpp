// Display gamma over RandR: the tint applied through the CRTCs' ramps when no layer can show.
#include "platform/x11/RandrGamma.h"

#include "platform/x11/xcbReply.h"

#include "platform/gammaRecord.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace duskwell::platform {

namespace {

// Far above any real record (a few CRTCs of at most 4096 entries); a larger one is not ours.
constexpr std::uint32_t kMaxRecordBytes = 16u << 20;
// The record is sent in pieces no larger than this, well under any server's request limit.
constexpr std::size_t kRecordPiece = 64u << 10;
// The root window's property that holds the record: one per X screen, kept by the X server until
// it resets, whichever client wrote it.
constexpr char kRecordProperty[] = "_DUSKWELL_GAMMA_RECORD";

bool overlaps(const Rect& a, const Rect& b)
{
    auto end = [](int start, int length) { return std::int64_t{start} + length; };
    return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 &&
           a.left < end(b.left, b.width) && b.left < end(a.left, a.width) &&
           a.top < end(b.top, b.height) && b.top < end(a.top, a.height);
}

} // namespace

RandrGamma::RandrGamma(xcb_connection_t* connection, xcb_window_t root)
    : m_connection(connection), m_root(root)
{
}

xcb_atom_t RandrGamma::recordAtom() const
{
    if (m_recordAtom == XCB_NONE) {
        XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            m_connection,
            xcb_intern_atom(m_connection, 0, sizeof kRecordProperty - 1, kRecordProperty),
            nullptr));
        if (reply)
            m_recordAtom = reply->atom;
    }
    return m_recordAtom;
}

RandrGamma::~RandrGamma()
{
    restore();
}

std::vector<xcb_randr_crtc_t> RandrGamma::listCrtcs() const
{
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(m_connection, &xcb_randr_id);
    if (!randr || !randr->present)
        return {};
    // The server answers 1.2 requests only to a client that said it knows them.
    XcbReply<xcb_randr_query_version_reply_t> version(xcb_randr_query_version_reply(
        m_connection, xcb_randr_query_version(m_connection, 1, 3), nullptr));
    if (!version || version->major_version < 1 ||
        (version->major_version == 1 && version->minor_version < 2))
        return {};

    // The current resources come without probing the outputs, which can take a noticeable time.
    if (version->major_version > 1 || version->minor_version >= 3) {
        XcbReply<xcb_randr_get_screen_resources_current_reply_t> resources(
            xcb_randr_get_screen_resources_current_reply(
                m_connection, xcb_randr_get_screen_resources_current(m_connection, m_root),
                nullptr));
        if (!resources)
            return {};
        const xcb_randr_crtc_t* crtcs =
            xcb_randr_get_screen_resources_current_crtcs(resources.get());
        return {crtcs,
                crtcs + xcb_randr_get_screen_resources_current_crtcs_length(resources.get())};
    }
    XcbReply<xcb_randr_get_screen_resources_reply_t> resources(xcb_randr_get_screen_resources_reply(
        m_connection, xcb_randr_get_screen_resources(m_connection, m_root), nullptr));
    if (!resources)
        return {};
    const xcb_randr_crtc_t* crtcs = xcb_randr_get_screen_resources_crtcs(resources.get());
    return {crtcs, crtcs + xcb_randr_get_screen_resources_crtcs_length(resources.get())};
}

bool RandrGamma::readRamps(xcb_randr_crtc_t crtc, std::size_t size, GammaRamps& ramps) const
{
    return readRamps(xcb_randr_get_crtc_gamma(m_connection, crtc), size, ramps);
}

bool RandrGamma::readRamps(xcb_randr_get_crtc_gamma_cookie_t cookie, std::size_t size,
                           GammaRamps& ramps) const
{
    XcbReply<xcb_randr_get_crtc_gamma_reply_t> reply(
        xcb_randr_get_crtc_gamma_reply(m_connection, cookie, nullptr));
    if (!reply || reply->size != size)
        return false;
    auto copy = [size](const std::uint16_t* values, int length) {
        return length == static_cast<int>(size) ? std::vector<std::uint16_t>(values, values + size)
                                                : std::vector<std::uint16_t>{};
    };
    ramps.red = copy(xcb_randr_get_crtc_gamma_red(reply.get()),
                     xcb_randr_get_crtc_gamma_red_length(reply.get()));
    ramps.green = copy(xcb_randr_get_crtc_gamma_green(reply.get()),
                       xcb_randr_get_crtc_gamma_green_length(reply.get()));
    ramps.blue = copy(xcb_randr_get_crtc_gamma_blue(reply.get()),
                      xcb_randr_get_crtc_gamma_blue_length(reply.get()));
    return ramps.red.size() == size && ramps.green.size() == size && ramps.blue.size() == size;
}

xcb_void_cookie_t RandrGamma::sendRamps(xcb_randr_crtc_t crtc, const GammaRamps& ramps) const
{
    return xcb_randr_set_crtc_gamma_checked(
        m_connection, crtc, static_cast<std::uint16_t>(ramps.size()), ramps.red.data(),
        ramps.green.data(), ramps.blue.data());
}

void RandrGamma::recover(const std::vector<xcb_randr_crtc_t>& crtcs) const
{
    const xcb_atom_t property = recordAtom();
    if (property == XCB_NONE)
        return;
    XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(m_connection,
                               xcb_get_property(m_connection, 0, m_root, property, XCB_ATOM_STRING,
                                                0, kMaxRecordBytes / 4),
                               nullptr));
    if (!reply || reply->type == XCB_NONE)
        return; // no record: the last run ended cleanly, or none ran
    // A record of another type or format, or one larger than ours could be, is not ours: it is
    // dropped unread below.
    std::optional<GammaRecord> record;
    if (reply->type == XCB_ATOM_STRING && reply->format == 8 && reply->bytes_after == 0) {
        const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
        const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply.get()));
        record = readGammaRecord(std::string_view(bytes, length));
    }
    // What every CRTC with gamma shows now: where the record is doubted, our ramps may be on any.
    std::vector<std::pair<std::uint32_t, GammaRamps>> shown;
    for (const xcb_randr_crtc_t id : crtcs) {
        XcbReply<xcb_randr_get_crtc_gamma_size_reply_t> size(xcb_randr_get_crtc_gamma_size_reply(
            m_connection, xcb_randr_get_crtc_gamma_size(m_connection, id), nullptr));
        GammaRamps now;
        if (size && size->size > 0 && readRamps(id, size->size, now))
            shown.emplace_back(id, std::move(now));
    }
    // Any client may write the record: ramps that would black out or invert the screen are never
    // put back, and ramps a crashed run left are never kept as the display's own, whoever wrote it.
    const Recovery recovery = recoveryFor(record, shown);
    const bool identity = std::any_of(recovery.putBack.begin(), recovery.putBack.end(),
                                      [](const RampsPutBack& p) { return p.identity; });
    if (!recovery.doubt.empty())
        std::fprintf(stderr, "duskwell: the gamma record on this screen %s; %s\n",
                     recovery.doubt.c_str(),
                     identity ? "putting the identity back where Duskwell's ramps may be"
                              : "it is not acted on");
    for (const RampsPutBack& put : recovery.putBack)
        XcbReply<xcb_generic_error_t> error(
            xcb_request_check(m_connection, sendRamps(put.crtc, put.ramps)));
    // Acted on or not to be trusted: either way it describes no ramps of ours any more.
    removeRecord();
}

bool RandrGamma::start(const std::vector<Rect>& areas)
{
    restore();
    m_crtcs.clear();
    const std::vector<xcb_randr_crtc_t> crtcs = listCrtcs();
    if (crtcs.empty())
        return false;
    recover(crtcs);

    for (xcb_randr_crtc_t id : crtcs) {
        XcbReply<xcb_randr_get_crtc_info_reply_t> info(xcb_randr_get_crtc_info_reply(
            m_connection, xcb_randr_get_crtc_info(m_connection, id, XCB_CURRENT_TIME), nullptr));
        if (!info || info->mode == XCB_NONE)
            continue; // off: it shows nothing
        const Rect shown{info->x, info->y, info->width, info->height};
        if (std::none_of(areas.begin(), areas.end(),
                         [&](const Rect& area) { return overlaps(shown, area); }))
            continue;
        XcbReply<xcb_randr_get_crtc_gamma_size_reply_t> gammaSize(
            xcb_randr_get_crtc_gamma_size_reply(
                m_connection, xcb_randr_get_crtc_gamma_size(m_connection, id), nullptr));
        // Size 0: the driver has no gamma for this CRTC.
        if (!gammaSize || gammaSize->size == 0)
            continue;
        Crtc crtc;
        crtc.id = id;
        GammaRamps found;
        if (readRamps(id, gammaSize->size, found)) {
            crtc.ramps.begin(std::move(found));
            m_crtcs.push_back(std::move(crtc));
        }
    }
    return usable();
}

bool RandrGamma::applied() const
{
    return std::any_of(m_crtcs.begin(), m_crtcs.end(),
                       [](const Crtc& c) { return c.ramps.ours(); });
}

bool RandrGamma::held() const
{
    return std::any_of(m_crtcs.begin(), m_crtcs.end(),
                       [](const Crtc& c) { return c.ramps.held(); });
}

bool RandrGamma::look()
{
    // All asked before any answer is waited for: one round trip for every CRTC.
    std::vector<xcb_randr_get_crtc_gamma_cookie_t> cookies;
    cookies.reserve(m_crtcs.size());
    for (const Crtc& crtc : m_crtcs)
        cookies.push_back(xcb_randr_get_crtc_gamma(m_connection, crtc.id));
    for (std::size_t i = 0; i < m_crtcs.size(); ++i) {
        GammaRamps now;
        if (readRamps(cookies[i], m_crtcs[i].ramps.found().size(), now))
            m_crtcs[i].ramps.seen(now);
    }
    return held();
}

void RandrGamma::apply(const RampTint& tint, const WarmthGain& warmth)
{
    look();
    std::vector<const Crtc*> changed;
    for (Crtc& crtc : m_crtcs) {
        GammaRamps ramps = composeRamps(crtc.ramps.found(), tint, warmth);
        if (crtc.ramps.ours() && ramps == crtc.ramps.set())
            continue; // a redraw with the same tint: nothing to send or record
        crtc.ramps.applied(std::move(ramps));
        changed.push_back(&crtc);
    }
    if (changed.empty())
        return;

    // Recorded before they are sent, so our ramps are never on a CRTC without a record.
    saveRecord();
    for (const Crtc* crtc : changed) {
        // Checked and discarded: a refused ramp is nothing Qt's error log needs to hear about.
        const xcb_void_cookie_t cookie = sendRamps(crtc->id, crtc->ramps.set());
        xcb_discard_reply(m_connection, cookie.sequence);
    }
    xcb_flush(m_connection);
}

void RandrGamma::restore()
{
    if (std::none_of(m_crtcs.begin(), m_crtcs.end(),
                     [](const Crtc& c) { return c.ramps.oursOnOrUnder(); }))
        return;
    // Where another program has set its ramps over ours since, they stay: they are its now.
    // Where it has given ours back since, they come off.
    look();
    std::vector<xcb_void_cookie_t> cookies;
    for (Crtc& crtc : m_crtcs) {
        if (!crtc.ramps.ours())
            continue;
        cookies.push_back(sendRamps(crtc.id, crtc.ramps.found()));
        crtc.ramps.restored();
    }
    if (cookies.empty())
        return;
    // Each check is a round trip: once it returns, the server has the found ramps back.
    for (const xcb_void_cookie_t& cookie : cookies)
        XcbReply<xcb_generic_error_t> error(xcb_request_check(m_connection, cookie));
    removeRecord();
}

void RandrGamma::saveRecord() const
{
    const xcb_atom_t property = recordAtom();
    if (property == XCB_NONE)
        return;
    GammaRecord record;
    for (const Crtc& crtc : m_crtcs) {
        if (crtc.ramps.ours())
            record.crtcs.push_back({crtc.id, crtc.ramps.found(), crtc.ramps.set()});
    }
    const std::string text = writeGammaRecord(record);
    // Sent on the same connection before the ramps, so the server has the record before it has
    // our ramps. A run killed between two pieces leaves a record without its end line, which the
    // next run drops unread.
    for (std::size_t at = 0; at == 0 || at < text.size(); at += kRecordPiece) {
        const std::size_t piece = std::min(kRecordPiece, text.size() - at);
        xcb_change_property(m_connection, at == 0 ? XCB_PROP_MODE_REPLACE : XCB_PROP_MODE_APPEND,
                            m_root, property, XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(piece),
                            text.data() + at);
    }
}

void RandrGamma::removeRecord() const
{
    const xcb_atom_t property = recordAtom();
    if (property == XCB_NONE)
        return;
    xcb_delete_property(m_connection, m_root, property);
    xcb_flush(m_connection);
}

} // namespace duskwell::platform
