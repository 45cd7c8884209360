// Starting at login on freedesktop.org desktops: an entry in the user's autostart folder.
#pragma once

#include "platform/Autostart.h"

#include <QString>

namespace duskwell::platform {

class XdgAutostart : public Autostart {
public:
    // The user's configuration folder ($XDG_CONFIG_HOME, by default ~/.config).
    XdgAutostart();
    // configFolder holds the autostart folder; for tests.
    explicit XdgAutostart(QString configFolder);

    // Not where the system names no configuration folder.
    bool offered() const override { return !m_entryPath.isEmpty(); }
    bool enabled(const std::string& program) const override;
    std::optional<std::string> enable(const std::string& program) override;
    std::optional<std::string> disable() override;

    // autostart/duskwell.desktop under the configuration folder.
    QString entryPath() const { return m_entryPath; }

private:
    QString m_entryPath;
};

} // namespace duskwell::platform
