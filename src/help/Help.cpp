// The help window: the fixed help text in a read-only area, with a menu bar of its own.
#include "help/Help.h"

#include "help/FilePrintHelp.h"
#include "help/MenuBar2.h"

#include "help/helpText.h"
#include "ui/SingleWindow.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTextEdit>
#include <QVBoxLayout>

namespace duskwell {

Help* Help::instance(const platform::Platform& platform, std::function<void()> quit)
{
    return SingleWindow<Help>::openOrMake([&] {
        auto* window = new Help(platform, std::move(quit));
        window->show();
        return window;
    });
}

Help* Help::openInstance()
{
    return SingleWindow<Help>::open();
}

void Help::closeInstance()
{
    SingleWindow<Help>::close();
}

Help::Help(const platform::Platform& platform, std::function<void()> quit)
    : m_platform(platform), m_quit(std::move(quit))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setMenuBar(&MenuBar2::instance());

    setWindowTitle(QStringLiteral("Duskwell Help"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    // Resizable, so a large font or a long read gets room: the text area follows the window.
    auto* content = new QWidget(this);
    setCentralWidget(content);

    CreateControls();
    AddMenuHandlers();

    // Escape closes the window, as it closes the other windows that are not the panel.
    auto* escape = new QShortcut(QKeySequence::Cancel, this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    // Opens at the drawn 350 x 316 inside, below its menu bar.
    resize(350, 316 + menuBar()->sizeHint().height());
}

Help::~Help()
{
    releaseMenuBar();
}

void Help::CreateControls()
{
    TextArea1 = new QTextEdit(centralWidget());
    TextArea1->setObjectName(QStringLiteral("TextArea1"));
    auto* margins = new QVBoxLayout(centralWidget());
    margins->setContentsMargins(20, 19, 20, 20);
    margins->addWidget(TextArea1);
    TextArea1->setMinimumSize(120, 80);
    TextArea1->setFrameShape(QFrame::StyledPanel);
    TextArea1->setLineWrapMode(QTextEdit::WidgetWidth);
    TextArea1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TextArea1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextArea1->setTabChangesFocus(true);
    TextArea1->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));

    // The text and its background are the theme's (black on white in a light one); the selection
    // is hidden while the window is inactive.
    QPalette palette = TextArea1->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Base));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, palette.color(QPalette::Text));
    TextArea1->setPalette(palette);

    // Qt's text widgets offer no spell checking, so the area has none.
    TextArea1->setPlainText(QString::fromStdString(helpText(m_platform.desktop)));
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
        FilePrintHelp_Action(platform, quit);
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
    SingleWindow<Help>::release(this);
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

} // namespace duskwell
