// The application's commands through the real start-up: which window each menu item reaches.
#include "about/AboutBox.h"
#include "app/App.h"
#include "app/MenuBar1.h"
#include "core/buildinfo.h"
#include "help/Help.h"
#include "panel/Window1.h"
#include "support/PrintDoubles.h"
#include "support/TestPlatform.h"
#include "update/selfTest.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace duskwell;

namespace {

// Counts only visible top-level widgets of type W, so a window that is hidden does not count as
// open.
template <typename W> int openWindowsOf()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<W*>(widget) && widget->isVisible())
            ++count;
    return count;
}

// The program started as main() starts it, over doubles; every window it opened is gone after.
class Commands : public testing::Test {
protected:
    void SetUp() override
    {
        // Settings go to a file inside a fresh temporary directory, so no test sees settings saved
        // by an earlier one. The Quit test relies on this file not existing yet.
        app = std::make_unique<App>(platform, settings.filePath("duskwell.txt"));
        app->start();
        bar = app->menuBar1();
        ASSERT_NE(bar, nullptr);
        // The panel must be active before menu triggers and key clicks are sent to it.
        bringToFront(app->window1());
    }
    void TearDown() override
    {
        // The single-instance windows are closed before the App is destroyed, so none carries over
        // into the next test.
        Help::closeInstance();
        selfTest::closeInstance();
        if (AboutBox* box = AboutBox::openInstance())
            box->close();
        app.reset();
        // No event loop runs between tests, so pending deleteLater calls are carried out here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void bringToFront(QWidget* window)
    {
        window->show();
        window->raise();
        window->activateWindow();
        // Fails the test if the window is not activated within QTest's default timeout.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // Members are initialised in declaration order; printing and platform are taken from doubles,
    // so doubles must stay declared first.
    test::TestPlatform doubles;
    test::ScriptedPrinting& printing = doubles.printing;
    platform::Platform platform = doubles.platform();
    QTemporaryDir settings;
    std::unique_ptr<App> app;
    MenuBar1* bar = nullptr;
};

} // namespace

TEST_F(Commands, ThePanelShowsTheMainMenuBar)
{
    EXPECT_EQ(app->window1()->menuBar(), bar);
    // The panel's central area is expected to be exactly 300 by 115.
    EXPECT_EQ(app->window1()->centralWidget()->size(), QSize(300, 115));
}

TEST_F(Commands, ShowHelpTwiceOpensOneHelpWindowAndBringsItToTheFront)
{
    bar->HelpShowHelp->trigger();
    Help* help = Help::openInstance();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowActive(help));

    // The panel is brought forward first, so the second trigger must raise the existing help
    // window; being active is not enough.
    bringToFront(app->window1());
    bar->HelpShowHelp->trigger();
    EXPECT_EQ(Help::openInstance(), help);
    EXPECT_EQ(openWindowsOf<Help>(), 1);
    EXPECT_TRUE(QTest::qWaitForWindowActive(help)) << "the open help window comes to the front";
}

TEST_F(Commands, AboutTwiceOpensOneAboutBoxWhoseButtonsReachTheBrowser)
{
    bar->HelpAbout->trigger();
    AboutBox* box = AboutBox::openInstance();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isModal());

    bringToFront(app->window1());
    bar->HelpAbout->trigger();
    EXPECT_EQ(AboutBox::openInstance(), box);
    EXPECT_EQ(openWindowsOf<AboutBox>(), 1);
    EXPECT_TRUE(QTest::qWaitForWindowActive(box));

    // The button must open the site's address through the browser double, which records each
    // address in opened.
    QTest::mouseClick(box->PushButton2, Qt::LeftButton);
    EXPECT_EQ(doubles.browser.opened, std::vector<std::string>{build::kSiteUrl});
}

TEST_F(Commands, WithTheAboutBoxInFrontThePanelsMenusStillOpenTheirWindows)
{
    bar->HelpAbout->trigger();
    AboutBox* box = AboutBox::openInstance();
    ASSERT_TRUE(QTest::qWaitForWindowActive(box));
    EXPECT_EQ(box->findChild<QMenuBar*>(), nullptr) << "the about box carries no menu bar here";

    // Ctrl+P sent to the about box must not print, because the shortcut belongs to the panel.
    QTest::keyClick(box, Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(printing.log.setups.empty()) << "Print Help is the panel's, not the about box's";

    bar->HelpShowHelp->trigger();
    EXPECT_NE(Help::openInstance(), nullptr);

    // With the about box in front, the menu action must still open the version window.
    bringToFront(box);
    bar->CheckforUpdateCheckNow->trigger();
    selfTest* version = selfTest::openInstance();
    ASSERT_NE(version, nullptr);
    EXPECT_TRUE(version->isVisible());
    EXPECT_FALSE(version->isModal());
    EXPECT_EQ(openWindowsOf<AboutBox>(), 1) << "the about box stays open";
}

TEST_F(Commands, CheckNowTwiceLeavesOneVersionWindow)
{
    bar->CheckforUpdateCheckNow->trigger();
    bar->CheckforUpdateCheckNow->trigger();
    EXPECT_EQ(openWindowsOf<selfTest>(), 1);
}

TEST_F(Commands, CtrlPOnThePanelRunsThePrintRoutineAndLeavesNoHelpWindow)
{
    struct Row {
        const char* name;
        bool cancel;
        bool helpOpenBefore;
    };
    const Row rows[] = {
        {"printed, help window closed before", false, false},
        {"cancelled, help window closed before", true, false},
        {"cancelled, help window open before", true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // cancel makes the scripted print dialog decline. The log is reset for each row, so the
        // counts refer to that row only.
        printing.cancel = row.cancel;
        printing.log = {};
        if (row.helpOpenBefore)
            bar->HelpShowHelp->trigger();
        bringToFront(app->window1());

        QTest::keyClick(app->window1(), Qt::Key_P, Qt::ControlModifier);

        EXPECT_EQ(printing.log.setups.size(), 1u) << "the print dialog opens once";
        EXPECT_EQ(printing.log.jobCompleted, !row.cancel);
        if (!row.cancel) {
            ASSERT_FALSE(printing.log.pages.empty());
            EXPECT_FALSE(printing.log.pages.front().blocks.empty());
        }
        // Deferred deletes are flushed so that a help window scheduled for deletion is gone before
        // the checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(Help::openInstance(), nullptr);
        EXPECT_EQ(openWindowsOf<Help>(), 0);
    }
}

TEST_F(Commands, QuitClosesThePanelAndSavesTheSettings)
{
    const QString file = settings.filePath("duskwell.txt");
    // No settings file exists before Quit, so its presence afterwards shows that Quit wrote it.
    ASSERT_FALSE(QFile::exists(file));
    bar->FileQuit->trigger();
    EXPECT_FALSE(app->window1()->isVisible());
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(Commands, RestoringTheMinimisedPanelClosesTheHelpWindow)
{
    bar->HelpShowHelp->trigger();
    ASSERT_NE(Help::openInstance(), nullptr);
    // Minimising and then restoring the panel must close the open help window.
    app->window1()->setWindowState(Qt::WindowMinimized);
    app->window1()->setWindowState(Qt::WindowNoState);
    EXPECT_EQ(Help::openInstance(), nullptr);
}
