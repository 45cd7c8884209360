// The update window: reads the manifest, then reports the version as current or offers an upgrade.
#include "update/updateWindow.h"

#include "core/buildinfo.h"
#include "platform/Browser.h"
#include "platform/Dialogs.h"
#include "ui/DesignLayout.h"
#include "ui/SingleWindow.h"
#include "update/ManifestClient.h"
#include "update/manifest.h"
#include "update/selfTest.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include <cstddef>

namespace duskwell {

namespace {

const char* const kChecking = "Checking for updates...";
const char* const kCurrentLabel = "This version is current.";
const char* const kCurrentMessage = "You are using the current version. No update is available.";
const char* const kPromptTitle = "New version available!";
const char* const kFreeEnding = "This is a free upgrade. "
                                "Would you like to automatically download "
                                "this update (using your web browser)?";
const char* const kPaidEnding = "This is a paid upgrade. "
                                "Would you like to automatically download "
                                "the trial version (using your web browser)?";
const char* const kGoToWebsite = "Go to Website";

// Manifest texts are shown only this far, so that any prompt fits the screen and opens at once.
constexpr std::size_t kShownVersionCharacters = 40;
constexpr std::size_t kShownVersionLines = 3;
constexpr std::size_t kShownDescriptionCharacters = 300;
constexpr std::size_t kShownDescriptionLines = 10;

std::string errorMessage(int code)
{
    return "There was a communication error "
           "with the website. Please try "
           "again later. (Code: " +
           std::to_string(code) + ")";
}

} // namespace

updateWindow* updateWindow::instance(const platform::Platform& platform,
                                     const UpdateCheckSettings& settings)
{
    return SingleWindow<updateWindow>::openOrMake(
        [&] { return new updateWindow(platform, settings); });
}

updateWindow* updateWindow::openInstance()
{
    return SingleWindow<updateWindow>::open();
}

updateWindow::updateWindow(const platform::Platform& platform, const UpdateCheckSettings& settings)
    : m_platform(platform), m_settings(settings)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Update");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    // The drawn 300 x 120, grown as a whole only when the desktop's font needs more room.
    auto* design = new DesignLayout(this, {300, 120});
    design->setSizeConstraint(QLayout::SetFixedSize);

    StaticText1 = new QLabel(kChecking, this);
    StaticText1->setTextFormat(Qt::PlainText);
    QFont labelFont("Arial");
    // The drawing's 12 px at the default font, as much larger as the desktop's font is.
    labelFont.setPixelSize(DesignLayout::followingFont(12, font()));
    StaticText1->setFont(labelFont);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    design->addWidget(StaticText1, {20, 19, 266, 20}, DesignLayout::labelNeed());

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    design->addWidget(ProgressBar1, {20, 46, 260, 12});

    PushButton1 = new QPushButton("Cancel", this);
    design->addWidget(PushButton1, {208, 80, 72, 20}, DesignLayout::buttonNeed());
    PushButton1->setDefault(true);
    PushButton1->setAutoDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    hp = new ManifestClient(this);
    connect(hp, &ManifestClient::pageReceived, this,
            [this](const QByteArray& page) { hp_PageReceived(page.toStdString()); });
    connect(hp, &ManifestClient::error, this, [this](int code) { hp_Error(code); });

    Event_Open();
}

void updateWindow::present()
{
    setWindowModality(Qt::ApplicationModal);
    bringToFront(this);
}

void updateWindow::showModal()
{
    QPointer<updateWindow> self(this);
    QEventLoop loop;
    connect(this, &updateWindow::closed, &loop, &QEventLoop::quit);
    present();
    if (self && isVisible())
        loop.exec();
}

void updateWindow::closeEvent(QCloseEvent* event)
{
    // Whatever the request is doing, nothing of it may reach the user once the window is gone.
    hp->cancel();
    disconnect(hp, nullptr, this, nullptr);
    // QDialog's own handler would route through reject(), which closes: accept here instead.
    QWidget::closeEvent(event);
    emit closed();
}

void updateWindow::reject()
{
    close();
}

void updateWindow::hp_PageReceived(const std::string& page)
{
    if (page.empty()) {
        close();
        return;
    }
    // An error page or a truncated file is a failed download, not an announcement of a version.
    if (!elementValue(page, "CurrentVersion")) {
        hp_Error(kCodeNotAManifest);
        return;
    }
    const std::string v = returnValue(page, "CurrentVersion");
    const std::string d = returnValue(page, "Description");
    const bool free = isFreeUpgrade(returnValue(page, "Free"));

    ProgressBar1->setVisible(false);

    if (isCurrentVersion(v, build::kMajorVersion, build::kMinorVersion, build::kBugVersion)) {
        StaticText1->setText(kCurrentLabel);
        StaticText1->repaint();
        if (!automaticCheck) {
            QPointer<updateWindow> self(this);
            m_platform.dialogs.message(kCurrentMessage);
            if (!self)
                return;
        }
        close();
        return;
    }
    // The link is built into the program: the manifest travels over plain HTTP and must never
    // choose what the browser opens.
    askUpgrade(v, d, build::kDownloadUrl, free);
}

void updateWindow::hp_Error(int code)
{
    m_platform.dialogs.beep();
    QPointer<updateWindow> self(this);
    m_platform.dialogs.message(errorMessage(code));
    if (self)
        close();
}

void updateWindow::PushButton1_Action()
{
    close();
}

void updateWindow::Event_Open()
{
    // A range of 0..0 shows indeterminate activity.
    ProgressBar1->setRange(0, 0);
    hp->get(m_settings.manifestUrl, m_settings.deadline);
    selfTest::closeInstance();
}

void updateWindow::askUpgrade(const std::string& newVersion, const std::string& description,
                              const std::string& downloadLink, bool free)
{
    platform::QuestionDialog prompt;
    prompt.title = kPromptTitle;
    prompt.message = "Version " +
                     shownText(newVersion, kShownVersionCharacters, kShownVersionLines) +
                     " is now available. " + "(You are using version " + build::kShortVersion +
                     ".) " + (free ? kFreeEnding : kPaidEnding);
    prompt.explanation =
        shownText(description, kShownDescriptionCharacters, kShownDescriptionLines);
    prompt.alternateCaption = kGoToWebsite;

    QPointer<updateWindow> self(this);
    const platform::QuestionAnswer answer = m_platform.dialogs.ask(prompt);
    if (!self)
        return;
    switch (answer) {
    case platform::QuestionAnswer::Cancel:
        close();
        break;
    case platform::QuestionAnswer::Action:
        m_platform.browser.openUrl(downloadLink);
        close();
        break;
    case platform::QuestionAnswer::Alternate:
        // The home page of the maker's site; the window stays until the user closes it.
        m_platform.browser.openUrl(build::kSiteUrl);
        break;
    }
}

} // namespace duskwell
