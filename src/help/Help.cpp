// The help window: the fixed help text in a read-only area, with a menu bar of its own.
#include "help/Help.h"

#include "help/helpText.h"
#include "help/printHelp.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QLayout>
#include <QMenu>
#include <QPointer>
#include <QTextEdit>

namespace duskwell {

namespace {

// The one open help window; cleared as it closes, before Qt deletes it.
QPointer<Help>& openWindow()
{
    static QPointer<Help> window;
    return window;
}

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

Help* Help::instance(const platform::Platform& platform, std::function<void()> quit)
{
    QPointer<Help>& window = openWindow();
    if (!window) {
        window = new Help(platform, std::move(quit));
        window->show();
    }
    return window;
}

Help* Help::openInstance()
{
    return openWindow();
}

void Help::closeInstance()
{
    if (Help* window = openWindow())
        window->close();
}

Help::Help(const platform::Platform& platform, std::function<void()> quit)
    : m_platform(platform), m_quit(std::move(quit))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setMenuBar(&MenuBar2::instance());

    setWindowTitle(QStringLiteral("Duskwell Help"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* content = new QWidget(this);
    content->setFixedSize(350, 316);
    setCentralWidget(content);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    CreateControls();
    AddMenuHandlers();
}

Help::~Help()
{
    releaseMenuBar();
}

void Help::CreateControls()
{
    TextArea1 = new QTextEdit(centralWidget());
    TextArea1->setObjectName(QStringLiteral("TextArea1"));
    TextArea1->setGeometry(20, 19, 310, 277);
    TextArea1->setFrameShape(QFrame::StyledPanel);
    TextArea1->setLineWrapMode(QTextEdit::WidgetWidth);
    TextArea1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TextArea1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextArea1->setTabChangesFocus(true);
    TextArea1->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));

    QPalette palette = TextArea1->palette();
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    // The selection is hidden while the window is inactive.
    palette.setColor(QPalette::Inactive, QPalette::Highlight, Qt::white);
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    TextArea1->setPalette(palette);

    // Qt's text widgets offer no spell checking, so the area has none.
    TextArea1->setPlainText(QString::fromStdString(helpText()));
    TextArea1->setReadOnly(true);
    TextArea1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Nothing can change the text, and with no history Undo has nothing to bring back either.
    TextArea1->setUndoRedoEnabled(false);
    TextArea1->setFocus();
}

void Help::AddMenuHandlers()
{
    MenuBar2& bar = MenuBar2::instance();
    auto on = [this](QAction* item, auto handler) {
        m_menuHandlers.push_back(connect(item, &QAction::triggered, this, handler));
    };
    on(bar.FilePrintHelp, [this] {
        // Copies: the routine closes this window.
        const platform::Platform platform = m_platform;
        const std::function<void()> quit = m_quit;
        _FilePrintHelp_Action(platform, quit);
    });
    on(bar.FileQuit, [this] {
        const std::function<void()> quit = m_quit;
        if (quit)
            quit();
    });
    // The standard edit commands of a read-only area: Copy and Select All work, the others are
    // shown disabled, and the area itself refuses them should they arrive another way.
    on(bar.EditUndo, [this] { TextArea1->undo(); });
    on(bar.EditCut, [this] { TextArea1->cut(); });
    on(bar.EditCopy, [this] { TextArea1->copy(); });
    on(bar.EditPaste, [this] { TextArea1->paste(); });
    on(bar.EditClear, [this] {
        if (!TextArea1->isReadOnly())
            TextArea1->textCursor().removeSelectedText();
    });
    on(bar.EditSelectAll, [this] { TextArea1->selectAll(); });
    const bool editable = !TextArea1->isReadOnly();
    for (QAction* item : {bar.EditUndo, bar.EditCut, bar.EditPaste, bar.EditClear})
        item->setEnabled(editable);
}

void Help::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    // A new help window may open before Qt deletes this one; it must get the menu bar alone.
    if (openWindow() == this)
        openWindow() = nullptr;
    releaseMenuBar();
}

void Help::releaseMenuBar()
{
    for (const QMetaObject::Connection& handler : m_menuHandlers)
        disconnect(handler);
    m_menuHandlers.clear();
    MenuBar2& bar = MenuBar2::instance();
    if (bar.parent() == this)
        bar.setParent(nullptr);
}

bool _FilePrintHelp_Action(const platform::Platform& platform, std::function<void()> quit)
{
    HelpWindowAccess help;
    help.text = [&platform, &quit] {
        return Help::instance(platform, quit)->TextArea1->toPlainText().toStdString();
    };
    help.close = [] { Help::closeInstance(); };
    // Without a printing service there is no dialog to ask: nothing is printed.
    if (!platform.printing || !platform.clock) {
        help.close();
        return true;
    }
    return printHelpText(*platform.printing, *platform.clock, help);
}

} // namespace duskwell
