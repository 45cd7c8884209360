// MenuBar2: the help window's menu bar: File (Print Help, Quit) and the standard Edit menu.
#pragma once

#include <QMenuBar>

class QAction;
class QMenu;

namespace duskwell {

// The help window's menu bar. One instance serves every help window, from the first one to the
// end of the program; each help window connects the items to its own handlers while it is open.
class MenuBar2 : public QMenuBar {
    Q_OBJECT
public:
    // The one menu bar, built on first use.
    static MenuBar2& instance();

    // The menus and items, found by these names as object names too.
    QMenu* FileMenu = nullptr;
    QAction* FilePrintHelp = nullptr;
    QAction* FileQuit = nullptr;
    QMenu* EditMenu = nullptr;
    QAction* EditUndo = nullptr;
    QAction* EditSeparator1 = nullptr;
    QAction* EditCut = nullptr;
    QAction* EditCopy = nullptr;
    QAction* EditPaste = nullptr;
    QAction* EditClear = nullptr;
    QAction* EditSeparator2 = nullptr;
    QAction* EditSelectAll = nullptr;

private:
    MenuBar2();
    void Untitled0();
    void Untitled1();
};

} // namespace duskwell
