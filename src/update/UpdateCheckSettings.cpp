// The update check's default manifest address, from the build's site.
#include "update/UpdateCheckSettings.h"

#include "core/buildinfo.h"
#include "update/manifest.h"

namespace duskwell {

QUrl UpdateCheckSettings::defaultManifestUrl()
{
    return QUrl(QString::fromStdString(duskwell::manifestUrl(build::kSiteUrl)), QUrl::StrictMode);
}

} // namespace duskwell
