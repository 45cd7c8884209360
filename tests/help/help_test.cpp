// The help window, its menu bar and the Print Help command on Qt's offscreen platform.
#include "help/FilePrintHelp.h"
#include "help/Help.h"
#include "help/MenuBar2.h"
#include "help/helpText.h"
#include "support/TestPlatform.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace duskwell {
namespace {

// Runs Qt's deferred deletions, so a closed help window is really gone.
void settle()
{
    // The deferred deletions are sent explicitly because processEvents alone does not run them
    // outside a running event loop, and tests call this with no loop running.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Each test gets fresh doubles. printing is a reference into doubles, so resetting printing.log or
// setting printing.cancel changes what the platform's print dialog does and records.
struct HelpTest : testing::Test {
    test::TestPlatform doubles;
    test::ScriptedPrinting& printing = doubles.printing;
    // doubles is declared before platform, so it is built first and platform() reads a constructed
    // object.
    platform::Platform platform = doubles.platform();
    int quits = 0;

    ~HelpTest() override
    {
        // Closing and then settling leaves no window behind, so the next test starts with
        // Help::openInstance() null, as OneWindowAtATime checks on its first line.
        Help::closeInstance();
        settle();
    }

    Help* open()
    {
        // The callback only counts calls in quits, which QuitRunsTheQuitCallback checks after the
        // menu's Quit.
        return Help::instance(platform, [this] { ++quits; });
    }
    // The expected text is taken from platform.desktop at call time, so a test that changes the
    // desktop compares against that desktop's text.
    QString text() const { return QString::fromStdString(helpText(platform.desktop)); }
};

TEST_F(HelpTest, OneWindowAtATime)
{
    EXPECT_EQ(Help::openInstance(), nullptr);
    Help* first = open();
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(open(), first);
    EXPECT_EQ(Help::openInstance(), first);

    EXPECT_EQ(first->windowTitle(), "Duskwell Help");
    // The drawn layout puts 20 px margins left, right and bottom and 19 px on top: 350 − 20 − 310
    // = 20 and 316 − 19 − 277 = 20.
    EXPECT_EQ(first->centralWidget()->size(), QSize(350, 316));
    EXPECT_FALSE(first->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(first->TextArea1->geometry(), QRect(20, 19, 310, 277));
    // Resizable, the text area following the window with its margins.
    EXPECT_LT(first->minimumSize().width(), first->maximumSize().width());
    first->resize(first->width() + 200, first->height() + 100);
    QApplication::processEvents();
    // The window grew by 200 × 100, and the text area grew by the same amounts (310 + 200 = 510,
    // 277 + 100 = 377) while keeping its origin.
    EXPECT_EQ(first->TextArea1->geometry(), QRect(20, 19, 510, 377));
    EXPECT_EQ(first->TextArea1->toPlainText(), text());
    // The menu bar is one shared object, installed as this window's menu widget.
    EXPECT_EQ(first->menuWidget(), &MenuBar2::instance());
}

// The window shows the text of the desktop the platform reports, and prints what it shows.
TEST_F(HelpTest, TextIsTheDesktopsOwn)
{
    for (platform::Desktop desktop : {platform::Desktop::Mac, platform::Desktop::Linux}) {
        SCOPED_TRACE(desktop == platform::Desktop::Mac ? "Mac" : "Linux");
        platform.desktop = desktop;
        // The log is cleared so the page counts below cover only this desktop's print.
        printing.log = {};
        EXPECT_EQ(open()->TextArea1->toPlainText(), QString::fromStdString(helpText(desktop)));

        // Print Help closes the help window, and settle deletes it. The next iteration's open()
        // therefore builds a new window with the new desktop's text instead of returning the old
        // one.
        FilePrintHelp_Action(platform, [] {});
        settle();
        ASSERT_EQ(printing.log.pages.size(), 1u);
        ASSERT_EQ(printing.log.pages[0].blocks.size(), 1u);
        std::string printed;
        // The block's lines are joined with "\n" so the result can be compared with helpText as a
        // whole. One page with one block means no part of the text went elsewhere.
        for (const std::string& line : printing.log.pages[0].blocks[0].lines)
            printed += (printed.empty() ? "" : "\n") + line;
        EXPECT_EQ(printed, helpText(desktop));
    }
}

TEST_F(HelpTest, CloseInstanceClosesTheWindowAndANewOneStartsAtTheTop)
{
    Help::closeInstance(); // harmless with no window open
    // A QPointer turns null when its window is destroyed, which is how the deletion is observed
    // after settle.
    QPointer<Help> first = open();
    first->TextArea1->selectAll();
    QScrollBar* bar = first->TextArea1->verticalScrollBar();
    bar->setValue(bar->maximum());

    Help::closeInstance();
    // The instance is already gone right after closeInstance, before the deferred deletion has
    // run.
    EXPECT_EQ(Help::openInstance(), nullptr);
    settle();
    EXPECT_TRUE(first.isNull()) << "closing destroys the window";

    Help* second = open();
    // The new window starts at the top with no selection, whatever the closed one's scroll
    // position and selection were.
    EXPECT_EQ(second->TextArea1->verticalScrollBar()->value(), 0);
    EXPECT_FALSE(second->TextArea1->textCursor().hasSelection());
    EXPECT_EQ(second->TextArea1->textCursor().position(), 0);
    EXPECT_EQ(second->menuWidget(), &MenuBar2::instance()) << "the one menu bar moves on";
    EXPECT_TRUE(MenuBar2::instance().isVisible());
}

TEST_F(HelpTest, NothingChangesTheText)
{
    Help* help = open();
    QTextEdit* area = help->TextArea1;
    MenuBar2& bar = MenuBar2::instance();
    // The clipboard holds known text, so any paste that got through would show up in the
    // comparison.
    QApplication::clipboard()->setText(QStringLiteral("pasted"));

    // With everything selected, any edit that got through would replace the whole text.
    area->selectAll();
    QTest::keyClicks(area, QStringLiteral("typed"));
    QTest::keyClick(area, Qt::Key_Return);
    QTest::keyClick(area, Qt::Key_Delete);
    QTest::keyClick(area, Qt::Key_Backspace);
    QTest::keyClick(area, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(area, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(area, Qt::Key_Z, Qt::ControlModifier);
    // Edits are tried by keys, by the shared menu's items and by direct QTextEdit calls, so every
    // route is covered.
    for (QAction* item : {bar.EditCut, bar.EditPaste, bar.EditClear, bar.EditUndo})
        item->trigger();
    area->undo();
    area->cut();
    area->paste();

    EXPECT_EQ(area->toPlainText(), text());
}

TEST_F(HelpTest, SelectAllAndCopyPutTheWholeTextOnTheClipboard)
{
    open();
    // Clearing the clipboard first keeps stale contents from satisfying the comparison.
    QApplication::clipboard()->clear();
    MenuBar2& bar = MenuBar2::instance();
    bar.EditSelectAll->trigger();
    bar.EditCopy->trigger();

    const QString copied = QApplication::clipboard()->text();
    EXPECT_EQ(copied, text());
    // Each paragraph is checked on its own, so a failure names the one that went missing.
    for (std::string_view paragraph : helpParagraphs(platform.desktop))
        EXPECT_TRUE(copied.contains(QString::fromUtf8(paragraph.data(), paragraph.size())));
}

TEST_F(HelpTest, MenuBarHasItsMenusItemsAndShortcuts)
{
    open();
    MenuBar2& bar = MenuBar2::instance();
    struct Row {
        QAction* item;
        const char* name;
        const char* text;
        QKeySequence shortcut;
    };
    // An & in a text marks its mnemonic letter. The two menus' own actions and Delete have no
    // shortcut.
    const Row rows[] = {
        {bar.FileMenu->menuAction(), "FileMenu", "&File", {}},
        {bar.FilePrintHelp, "FilePrintHelp", "Print Help", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {bar.FileQuit, "FileQuit", "&Quit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {bar.EditMenu->menuAction(), "EditMenu", "&Edit", {}},
        {bar.EditUndo, "EditUndo", "&Undo", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {bar.EditCut, "EditCut", "Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {bar.EditCopy, "EditCopy", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {bar.EditPaste, "EditPaste", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {bar.EditClear, "EditClear", "&Delete", {}},
        {bar.EditSelectAll, "EditSelectAll", "Select &All", QKeySequence(Qt::CTRL | Qt::Key_A)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.item->text(), row.text);
        EXPECT_EQ(row.item->shortcut(), row.shortcut);
    }
    // A menu's actions() lists its separators as actions, so the Edit menu's order includes both.
    EXPECT_EQ(bar.FileMenu->actions(), (QList<QAction*>{bar.FilePrintHelp, bar.FileQuit}));
    EXPECT_EQ(
        bar.EditMenu->actions(),
        (QList<QAction*>{bar.EditUndo, bar.EditSeparator1, bar.EditCut, bar.EditCopy, bar.EditPaste,
                         bar.EditClear, bar.EditSeparator2, bar.EditSelectAll}));
    EXPECT_EQ(bar.findChild<QAction*>(QStringLiteral("FilePrintHelp")), bar.FilePrintHelp);
}

TEST_F(HelpTest, QuitRunsTheQuitCallback)
{
    open();
    MenuBar2::instance().FileQuit->trigger();
    EXPECT_EQ(quits, 1);
}

// Both windows' Print Help: the help window is gone afterwards in every case.
TEST_F(HelpTest, PrintHelpLeavesNoHelpWindow)
{
    struct Row {
        const char* name;
        bool openBefore;
        bool cancel;
    };
    const Row rows[] = {
        {"printed, window open before", true, false},
        {"printed, window closed before", false, false},
        {"cancelled, window open before", true, true},
        {"cancelled, window closed before", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        printing.log = {};
        // With cancel set, the scripted dialog reports a cancel, so nothing is drawn.
        printing.cancel = row.cancel;
        if (row.openBefore)
            open();

        // The action returns true whether the job printed or was cancelled.
        EXPECT_TRUE(FilePrintHelp_Action(platform, [] {}));

        EXPECT_EQ(Help::openInstance(), nullptr);
        settle();
        if (row.cancel) {
            EXPECT_TRUE(printing.log.pages.empty());
        } else {
            // Each paragraph prints as one line with a blank line between neighbours, so N
            // paragraphs give 2N − 1 lines. For example, 3 paragraphs give 5 lines.
            ASSERT_EQ(printing.log.pages.size(), 1u);
            ASSERT_EQ(printing.log.pages[0].blocks.size(), 1u);
            // The printed text is the window's, paragraph breaks included.
            EXPECT_EQ(printing.log.pages[0].blocks[0].lines.size(),
                      2 * helpParagraphs(platform.desktop).size() - 1);
        }
    }
}

// A closed window's handlers must not linger on the shared menu bar: one command, one dialog.
TEST_F(HelpTest, MenuBarCommandsReachOnlyTheOpenWindow)
{
    open();
    Help::closeInstance(); // not yet deleted when the next window opens
    open();
    // A single recorded page setup shows that only one handler ran, and that handler also closed
    // the second window.
    MenuBar2::instance().FilePrintHelp->trigger();
    EXPECT_EQ(printing.log.setups.size(), 1u);
    EXPECT_EQ(Help::openInstance(), nullptr);
}

} // namespace
} // namespace duskwell
