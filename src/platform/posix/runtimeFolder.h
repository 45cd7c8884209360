// The user's private folder for the files of one session: the single-instance lock and socket.
#pragma once

#include <optional>
#include <string>

#include <sys/types.h>

namespace duskwell::platform {

// Whether path is a folder itself (not a link to one) that belongs to uid and that no one else
// may read, write or enter.
bool isPrivateFolder(const std::string& path, uid_t uid);

// xdgRuntimeDir when it is set, absolute and private to uid; otherwise "duskwell-UID" in the
// shared temporary folder temp, made with mode 0700 if missing; otherwise, when that name is
// taken (another user made it first, or it is not private), a private folder of ours beside it,
// "duskwell-UID-XXXXXX", the one made by an earlier launch or else a fresh one. Never the
// filesystem root or a folder another user could have made or can change. Nothing when no folder
// can be had.
std::optional<std::string> privateRuntimeFolder(const char* xdgRuntimeDir, const std::string& temp,
                                                uid_t uid);

} // namespace duskwell::platform
