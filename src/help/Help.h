// The help window: the fixed help text in a read-only area, with a menu bar of its own.
#pragma once

#include "platform/Platform.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QMetaObject>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class QTextEdit;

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

class Help : public QMainWindow {
    Q_OBJECT
public:
    // The open help window or, when none is open, a new one, shown. quit ends the program the
    // way closing the control panel does, so the settings are saved.
    static Help* instance(const platform::Platform& platform, std::function<void()> quit);
    // The open help window, or null; never opens one.
    static Help* openInstance();
    // Closes the help window if one is open; used when the control panel is restored.
    static void closeInstance();

    QTextEdit* TextArea1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Help(const platform::Platform& platform, std::function<void()> quit);
    ~Help() override;

    void CreateControls();
    void AddMenuHandlers();
    void releaseMenuBar();

    platform::Platform m_platform;
    std::function<void()> m_quit;
    std::vector<QMetaObject::Connection> m_menuHandlers;
};

// The Print Help command of the control panel and of the help window alike: prints the help
// window's text (opening the window for it if needed) and closes the window afterwards, printed
// or cancelled. quit is handed to a help window it opens. Always true: the command is handled.
bool _FilePrintHelp_Action(const platform::Platform& platform, std::function<void()> quit);

} // namespace duskwell
