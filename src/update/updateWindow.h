// updateWindow: the update window: reads the manifest, then reports the version as current or
// offers an upgrade.
#pragma once

#include "platform/Platform.h"
#include "update/UpdateCheckSettings.h"

#include <QDialog>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

namespace duskwell {

class ManifestClient;

class updateWindow : public QDialog {
    Q_OBJECT
public:
    // The open update window, or a new one whose check has started; one exists at a time.
    static updateWindow* instance(const platform::Platform& platform,
                                  const UpdateCheckSettings& settings = {});
    // The open update window, if any; never opens one.
    static updateWindow* openInstance();

    // Shows the window application-modal and returns at once; closed() reports its end.
    void present();
    // Shows the window application-modal and returns when it has closed.
    void showModal();

    // Set: the message saying that the version is current is left out.
    bool automaticCheck = false;

    QLabel* StaticText1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* PushButton1 = nullptr;
    ManifestClient* hp = nullptr;

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    updateWindow(const platform::Platform& platform, const UpdateCheckSettings& settings);

    void hp_PageReceived(const std::string& page);
    void hp_Error(int code);
    void PushButton1_Action();
    void Event_Open();
    void askUpgrade(const std::string& newVersion, const std::string& description,
                    const std::string& downloadLink, bool free);

    platform::Platform m_platform;
    UpdateCheckSettings m_settings;
};

} // namespace duskwell
