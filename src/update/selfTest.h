// selfTest: the version window ("Self Test", Check for Update → Check Now): shows the program's
// version and starts the update check.
#pragma once

#include "platform/Platform.h"
#include "update/UpdateCheckSettings.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace duskwell {

class selfTest : public QDialog {
    Q_OBJECT
public:
    // Brings the open version window to the front, or opens a new one; one exists at a time.
    static selfTest* showInstance(const platform::Platform& platform,
                                  const UpdateCheckSettings& settings = {});
    // The open version window, if any.
    static selfTest* openInstance();
    // Closes the open version window, if any.
    static void closeInstance();

    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QPushButton* PushButton1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    selfTest(const platform::Platform& platform, const UpdateCheckSettings& settings);

    void StaticText2_Open();
    void PushButton1_Action();

    platform::Platform m_platform;
    UpdateCheckSettings m_settings;
};

} // namespace duskwell
