// How Duskwell names itself to the desktop: names, desktop entry and the icon of every window.
#pragma once

namespace duskwell {

// Sets the organisation, the desktop file name (which the desktop entry, the icon and the
// AppStream metadata share) and the window icon. Call once the QApplication exists.
void applyApplicationIdentity();

} // namespace duskwell
