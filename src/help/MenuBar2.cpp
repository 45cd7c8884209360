// The help window's menu bar: File (Print Help, Quit) and the standard Edit menu.
#include "help/MenuBar2.h"

#include <QAction>
#include <QMenu>

namespace duskwell {

namespace {

QAction* addMenuItem(QMenu* menu, const char* name, const char* text, const QKeySequence& shortcut)
{
    auto* item = new QAction(QString::fromUtf8(text), menu);
    item->setObjectName(QString::fromUtf8(name));
    item->setShortcut(shortcut);
    menu->addAction(item);
    return item;
}

QAction* addSeparatorItem(QMenu* menu, const char* name)
{
    QAction* separator = menu->addSeparator();
    separator->setObjectName(QString::fromUtf8(name));
    return separator;
}

QKeySequence command(Qt::Key key)
{
    return QKeySequence(Qt::CTRL | key);
}

} // namespace

MenuBar2& MenuBar2::instance()
{
    // Kept to the end of the program on purpose: the help windows come and go, the bar stays.
    // Between help windows it has no parent and stays hidden.
    static MenuBar2* bar = new MenuBar2;
    return *bar;
}

MenuBar2::MenuBar2()
{
    Untitled0();
    Untitled1();
}

void MenuBar2::Untitled0()
{
    FileMenu = addMenu(QStringLiteral("&File"));
    FileMenu->setObjectName(QStringLiteral("FileMenu"));
    FilePrintHelp = addMenuItem(FileMenu, "FilePrintHelp", "Print Help", command(Qt::Key_P));
    FileQuit = addMenuItem(FileMenu, "FileQuit", "&Quit", command(Qt::Key_Q));
    FileQuit->setMenuRole(QAction::QuitRole);
}

void MenuBar2::Untitled1()
{
    EditMenu = addMenu(QStringLiteral("&Edit"));
    EditMenu->setObjectName(QStringLiteral("EditMenu"));
    EditUndo = addMenuItem(EditMenu, "EditUndo", "&Undo", command(Qt::Key_Z));
    EditSeparator1 = addSeparatorItem(EditMenu, "EditSeparator1");
    EditCut = addMenuItem(EditMenu, "EditCut", "Cu&t", command(Qt::Key_X));
    EditCopy = addMenuItem(EditMenu, "EditCopy", "&Copy", command(Qt::Key_C));
    EditPaste = addMenuItem(EditMenu, "EditPaste", "&Paste", command(Qt::Key_V));
    EditClear = addMenuItem(EditMenu, "EditClear", "&Delete", QKeySequence());
    EditSeparator2 = addSeparatorItem(EditMenu, "EditSeparator2");
    EditSelectAll = addMenuItem(EditMenu, "EditSelectAll", "Select &All", command(Qt::Key_A));
}

} // namespace duskwell
