// Where the update check reads the manifest and how long it may take.
#pragma once

#include <QUrl>

#include <chrono>

namespace duskwell {

// The product uses the build's site; tests point the check at a server of their own.
struct UpdateCheckSettings {
    QUrl manifestUrl = defaultManifestUrl();
    std::chrono::milliseconds deadline{30000};

    static QUrl defaultManifestUrl();
};

} // namespace duskwell
