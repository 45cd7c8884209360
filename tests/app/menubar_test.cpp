// The main menu bar: its menus and items as one table, and which handler a chosen item runs.
#include "app/MenuBar1.h"
#include "platform/qt/WindowMenuPlacement.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace duskwell;

namespace {

// One line per item, in the order the bar shows them. These are the platforms without an
// application menu, where Quit ends the File menu.
struct Row {
    // Row compares with a defaulted operator==, so the whole bar is checked with one EXPECT_EQ on
    // two vectors.
    std::string title; // the menu's text
    std::string menu;  // the menu's name
    std::string name;  // the item's name; empty for a separator
    std::string text;
    QKeySequence shortcut;
    bool operator==(const Row&) const = default;
};

// gtest finds PrintTo by argument-dependent lookup, so a failed comparison shows each row as
// readable text rather than raw bytes.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << "{" << row.title << "|" << row.menu << "|" << row.name << "|" << row.text << "|"
         << row.shortcut.toString().toStdString() << "}";
}

// Flattens the bar into one row per item, in bar order. Top-level actions without a menu are
// skipped, and separators come out as rows with an empty name and text.
std::vector<Row> barRows(const MenuBar1& bar)
{
    std::vector<Row> rows;
    for (QAction* title : bar.actions()) {
        QMenu* menu = title->menu();
        if (!menu)
            continue;
        for (QAction* item : menu->actions())
            rows.push_back({title->text().toStdString(), menu->objectName().toStdString(),
                            item->objectName().toStdString(), item->text().toStdString(),
                            item->shortcut()});
    }
    return rows;
}

} // namespace

TEST(MenuBar1, MenusAndItemsInOrderWithTheirNamesTextsAndShortcuts)
{
    platform::WindowMenuPlacement placement;
    MenuBar1 bar(placement);
    // The "Help " title carries a trailing blank in its text, and the row for WarmthProblem has no
    // text at all. The table must match both exactly.
    const std::vector<Row> expected = {
        // "&" marks the Alt key of each menu and item.
        {"&File", "FileMenu", "FilePrintHelp", "&Print Help", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"&File", "FileMenu", "FileSchedule", "&Schedule...", {}},
        {"&File", "FileMenu", "FilePause", "Pa&use for 1 Hour", {}},
        {"&File", "FileMenu", "FileStartatLogin", "Start at &Login", {}},
        {"&File", "FileMenu", "", "", {}},
        {"&File", "FileMenu", "FileQuit", "&Quit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"&Warmth", "WarmthMenu", "WarmthProblem", "", {}},
        {"&Warmth", "WarmthMenu", "Warmth6500", "&Neutral (6500 K)", {}},
        {"&Warmth", "WarmthMenu", "Warmth5500", "&Daylight (5500 K)", {}},
        {"&Warmth", "WarmthMenu", "Warmth4500", "Cool &White (4500 K)", {}},
        {"&Warmth", "WarmthMenu", "Warmth4000", "&Fluorescent (4000 K)", {}},
        {"&Warmth", "WarmthMenu", "Warmth3400", "&Halogen (3400 K)", {}},
        {"&Warmth", "WarmthMenu", "Warmth2700", "&Incandescent (2700 K)", {}},
        {"&Warmth", "WarmthMenu", "Warmth1900", "&Candle (1900 K)", {}},
        {"&Warmth", "WarmthMenu", "WarmthCustom", "C&ustom...", {}},
        {"&Check for Update", "CheckforUpdateMenu", "CheckforUpdateCheckNow", "Check &Now", {}},
        {"&Help ", "HelpMenu", "HelpShowHelp", "Show &Help", QKeySequence(Qt::Key_F1)},
        {"&Help ", "HelpMenu", "HelpAbout", "&About...", {}},
    };
    EXPECT_EQ(barRows(bar), expected);
    // One Alt key per menu title and per item of a menu: a letter used twice only cycles.
    auto mnemonic = [](const QString& text) {
        // Gives the lowercased letter after the first '&', or a null QChar when the text has no
        // '&'. The lowercasing makes "&File" and "&file" count as the same Alt key.
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        return at < 0 ? QChar() : text.at(at + 1).toLower();
    };
    QSet<QChar> titles;
    for (QAction* title : bar.actions()) {
        // Every title needs an Alt letter, and no two titles may share one.
        EXPECT_FALSE(mnemonic(title->text()).isNull()) << title->text().toStdString();
        EXPECT_FALSE(titles.contains(mnemonic(title->text()))) << title->text().toStdString();
        titles.insert(mnemonic(title->text()));
        QSet<QChar> items;
        for (QAction* item : title->menu()->actions()) {
            // Separators and hidden items cannot be reached by an Alt letter, so they are left out
            // of the duplicate check.
            if (item->isSeparator() || !item->isVisible())
                continue;
            EXPECT_FALSE(items.contains(mnemonic(item->text()))) << item->text().toStdString();
            items.insert(mnemonic(item->text()));
        }
    }
    for (const Row& row : expected) {
        if (row.name.empty())
            continue;
        SCOPED_TRACE(row.name);
        // bar.item looks an item up by its object name. Every named row must be found under
        // exactly that name.
        QAction* item = bar.item(QString::fromStdString(row.name));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->objectName().toStdString(), row.name);
    }
    for (QAction* title : bar.actions())
        EXPECT_TRUE(title->shortcut().isEmpty()) << "menus themselves have no shortcut";

    // These roles let Qt move About and Quit into an application menu on platforms that have one.
    EXPECT_EQ(bar.HelpAbout->menuRole(), QAction::AboutRole);
    EXPECT_EQ(bar.FileQuit->menuRole(), QAction::QuitRole);
    EXPECT_TRUE(bar.FileStartatLogin->isCheckable());
    // An unknown name gives nullptr rather than failing.
    EXPECT_EQ(bar.item("NoSuchItem"), nullptr);
}

TEST(MenuBar1, TheFrontWindowsHandlerRunsBeforeTheApplicationsAndEndsWithTheWindow)
{
    platform::WindowMenuPlacement placement;
    // The bar is created with new and never deleted here, because after showOn the panel owns it.
    MenuBar1* bar = new MenuBar1(placement);
    auto panel = std::make_unique<QMainWindow>();
    bar->showOn(*panel);

    std::vector<std::string> ran;
    // Each handler records its label and returns true, so the order of ran shows which handlers
    // ran.
    auto record = [&ran](const char* what) {
        return [&ran, what] {
            ran.push_back(what);
            return true;
        };
    };
    // An item with no handler bound stays disabled, and dispatching it returns false.
    EXPECT_FALSE(bar->HelpShowHelp->isEnabled()) << "nothing bound yet";
    EXPECT_FALSE(bar->dispatch("HelpShowHelp"));

    bar->addApplicationHandler("HelpShowHelp", record("app show help"));
    bar->addApplicationHandler("FilePrintHelp", record("app print"));
    // FilePrintHelp now has both an application handler and one for the panel in front.
    bar->addWindowHandler(panel.get(), "FilePrintHelp", record("panel print"));
    EXPECT_TRUE(bar->HelpShowHelp->isEnabled());
    EXPECT_TRUE(bar->FilePrintHelp->isEnabled());
    // CheckforUpdateCheckNow still has no handler, so triggering it adds nothing to ran.
    EXPECT_FALSE(bar->CheckforUpdateCheckNow->isEnabled());

    bar->FilePrintHelp->trigger();
    bar->HelpShowHelp->trigger();
    bar->CheckforUpdateCheckNow->trigger();
    // "panel print" shows the front window's handler took FilePrintHelp in place of the
    // application's.
    EXPECT_EQ(ran, (std::vector<std::string>{"panel print", "app show help"}));

    // The panel owns the bar it shows; a second window's handler stays unbound when it goes.
    QPointer<MenuBar1> alive = bar;
    auto other = std::make_unique<QMainWindow>();
    // This handler belongs to a window that is not in front, so the item stays undispatchable.
    bar->addWindowHandler(other.get(), "CheckforUpdateCheckNow", record("other check"));
    EXPECT_FALSE(bar->dispatch("CheckforUpdateCheckNow")) << "the other window is not in front";
    // Destroying the other window removes its handler. The bar itself lives on, because its owner
    // is the panel, which still exists.
    other.reset();
    ASSERT_TRUE(alive);
    EXPECT_FALSE(bar->CheckforUpdateCheckNow->isEnabled());
}
