// The control panel: on/off switch, tint menu, darkness slider and custom-tint swatch.
#include "panel/Window1.h"

#include "help/FilePrintHelp.h"
#include "platform/Dialogs.h"
#include "platform/Keyboard.h"
#include "platform/OverlayWindow.h"
#include "platform/Screens.h"
#include "settings/panelPosition.h"
#include "tint/overlay.h"
#include "tint/tint.h"
#include "tint/warmthText.h"
#include "ui/ClearIndicator.h"
#include "ui/DesignLayout.h"

#include <QAccessibleWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QSignalBlocker>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace duskwell {

namespace {

QLabel* makeLabel(QWidget* parent, const char* text, Qt::Alignment align)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(align | Qt::AlignVCenter);
    label->setTextFormat(Qt::PlainText);
    // The text keeps the palette's colour: black in a light theme, light in a dark one.
    return label;
}

// Qt names a combo box by its current row on Linux, expecting a screen reader to find the name in
// a label; the tint menu is named "Tint Color" itself, and its row is its value.
class TintMenuAccessible : public QAccessibleWidget {
public:
    explicit TintMenuAccessible(QComboBox* menu) : QAccessibleWidget(menu, QAccessible::ComboBox) {}
    QString text(QAccessible::Text t) const override
    {
        const auto* menu = static_cast<const QComboBox*>(widget());
        if (t == QAccessible::Name)
            return menu->accessibleName();
        if (t == QAccessible::Value)
            return menu->currentText();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override
    {
        return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override
    {
        if (name == showMenuAction() || name == pressAction())
            static_cast<QComboBox*>(widget())->showPopup();
        else
            QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface* tintMenuAccessible(const QString&, QObject* object)
{
    auto* menu = qobject_cast<QComboBox*>(object);
    if (menu && menu->objectName() == QLatin1String("TintColor"))
        return new TintMenuAccessible(menu);
    return nullptr;
}

} // namespace

Window1::Window1(Module1& module1, PrefModule& prefModule, const platform::Platform& platform,
                 std::function<void()> savePrefs, SwitchControl control, QWidget* parent)
    : QMainWindow(parent), m_module1(module1), m_prefModule(prefModule), m_platform(platform),
      m_savePrefs(std::move(savePrefs)), m_control(std::move(control))
{
    setWindowTitle(QStringLiteral("Duskwell"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    auto* content = new QWidget(this);
    // The drawn 300 x 115, grown as a whole only when the desktop's font needs more room.
    auto* design = new DesignLayout(content, {300, 115});
    design->setSizeConstraint(QLayout::SetFixedSize);
    setCentralWidget(content);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    TintColor = new QComboBox(content);
    TintColor->setObjectName(QStringLiteral("TintColor"));
    static const bool named = (QAccessible::installFactory(tintMenuAccessible), true);
    Q_UNUSED(named);
    design->addWidget(TintColor, {20, 46, 97, 20}, DesignLayout::comboNeed());

    DarknessSlider = new QSlider(Qt::Horizontal, content);
    design->addWidget(DarknessSlider, {135, 83, 145, 16});
    DarknessSlider->setRange(kDarknessMin, kDarknessMax);
    DarknessSlider->setSingleStep(1);
    DarknessSlider->setPageStep(kDarknessPageStep);
    DarknessSlider->setTracking(true);
    DarknessSlider->setTickPosition(QSlider::NoTicks);

    Checkbox1 = new QCheckBox(content);
    makeIndicatorClear(Checkbox1);
    // The drawn box holds the style's 14 px indicator with room around it; a larger font's
    // larger indicator grows the panel in the same proportion.
    design->addWidget(Checkbox1, {245, 19, 28, 20}, [](const QWidget& box) {
        const qreal side = box.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &box);
        return QSize(static_cast<int>(std::ceil(28 * side / 14)),
                     static_cast<int>(std::ceil(20 * side / 14)));
    });
    // Ticked at creation, unless a schedule says the tint layer is off now.
    Checkbox1->setChecked(m_control.onAtOpen);
    Checkbox1->setAccessibleName(QStringLiteral("Duskwell On"));

    StaticText1 = makeLabel(content, "Tint Color", Qt::AlignHCenter);
    design->addWidget(StaticText1, {20, 18, 97, 20}, DesignLayout::labelNeed());
    StaticText2 = makeLabel(content, "Tint Darkness", Qt::AlignHCenter);
    design->addWidget(StaticText2, {135, 55, 145, 20}, DesignLayout::labelNeed());
    StaticText3 = makeLabel(content, "My Tint", Qt::AlignLeft);
    design->addWidget(StaticText3, {27, 77, 57, 20}, DesignLayout::labelNeed());

    Sample = new Swatch(content);
    design->addWidget(Sample, {88, 77, 22, 22});

    StaticText4 = makeLabel(content, "Duskwell On", Qt::AlignLeft);
    design->addWidget(StaticText4, {162, 18, 78, 20}, DesignLayout::labelNeed());
    StaticText4->setBuddy(Checkbox1);
    // The words are the switch's label: a click on them toggles it, as on a check box's text.
    clickThrough(StaticText4, Checkbox1);
    StaticText3->setBuddy(Sample);
    StaticText1->setBuddy(TintColor);
    StaticText2->setBuddy(DarknessSlider);
    // The four labels share one size, condensed a little where the desktop's font runs wide.
    design->condense({StaticText1, StaticText2, StaticText3, StaticText4});

    // What a screen reader says for each control, and what a pointer's rest tells.
    TintColor->setAccessibleName(QStringLiteral("Tint Color"));
    TintColor->setToolTip(QStringLiteral("The colour the screen is tinted with"));
    DarknessSlider->setAccessibleName(QStringLiteral("Tint Darkness"));
    DarknessSlider->setToolTip(
        QStringLiteral("How dark the tint is, from a faint veil (30) to half-dark (130)"));
    Checkbox1->setToolTip(QStringLiteral("Turns the tint on or off"));
    Sample->setToolTip(QStringLiteral("My Tint: click (or press Space) to choose your own colour; "
                                      "Shift-click (or Shift+Return) goes back to the original "
                                      "warm gray"));

    // The drawn order, menu, slider and switch, then the swatch, which takes keys too.
    setTabOrder(TintColor, DarknessSlider);
    setTabOrder(DarknessSlider, Checkbox1);
    setTabOrder(Checkbox1, Sample);
    TintColor->setFocus();

    // Every control exists before the first open handler runs: the switch's draws read the menu.
    TintColor_Open();
    DarknessSlider_Open();
    Checkbox1_Open();
    Sample_Open();

    connect(TintColor, &QComboBox::currentIndexChanged, this, [this] { TintColor_Change(); });
    connect(DarknessSlider, &QSlider::valueChanged, this,
            [this] { DarknessSlider_ValueChanged(); });
    // The value a drag settles on was reported while the slider was held: it is final now.
    connect(DarknessSlider, &QSlider::sliderReleased, this, [this] { emit prefsChanged(); });
    connect(Checkbox1, &QCheckBox::clicked, this, [this] { Checkbox1_Action(); });
    connect(Sample, &Swatch::mouseDown, this, [this] { Sample_MouseDown(); });
    connect(Sample, &Swatch::mouseUp, this, [this] { Sample_MouseUp(); });
    // From the keyboard or a screen reader: Shift is the key event's, not the keyboard's state.
    connect(Sample, &Swatch::activated, this, [this](bool restore) { chooseFromSwatch(restore); });

    Event_Open();
}

void Window1::TintColor_Open()
{
    // Adding the first row would select it and report a change: the panel opens on the saved tint.
    const QSignalBlocker blocker(TintColor);
    for (std::string_view name : kTintNames)
        TintColor->addItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    TintColor->setCurrentIndex(tintIndex(m_prefModule.MyTint).value_or(-1));
}

void Window1::showDarknessUse()
{
    // Disabled, not hidden: the panel keeps its shape, and the darkness its value for the next
    // tint.
    DarknessSlider->setEnabled(!isNoTint(TintColor->currentText().toStdString()));
}

void Window1::TintColor_Change()
{
    m_prefModule.MyTint = TintColor->currentText().toStdString();
    showDarknessUse();
    if (Checkbox1->isChecked())
        showAndDraw();
    emit prefsChanged();
}

void Window1::DarknessSlider_Open()
{
    {
        const QSignalBlocker blocker(DarknessSlider);
        DarknessSlider->setValue(m_prefModule.Darkness);
    }
    showDarknessUse();
    // The slider keeps its value within 30..130 (a file without "Darkness" gives 0): the darkness
    // drawn and saved is the one the slider shows.
    m_prefModule.Darkness = DarknessSlider->value();
}

void Window1::DarknessSlider_ValueChanged()
{
    m_prefModule.Darkness = DarknessSlider->value();
    if (Checkbox1->isChecked())
        showAndDraw();
    emit prefsChanged();
}

void Window1::Checkbox1_Open()
{
    applySwitch();
}

void Window1::Checkbox1_Action()
{
    applySwitch();
    if (m_control.userSwitched)
        m_control.userSwitched();
    emit prefsChanged();
}

void Window1::setSwitch(bool on)
{
    Checkbox1->setChecked(on);
    applySwitch();
}

void Window1::redrawTint()
{
    if (Checkbox1->isChecked())
        showAndDraw();
}

void Window1::applySwitch()
{
    if (Checkbox1->isChecked()) {
        m_prefModule.Glasses = "On";
        showAndDraw();
        if (m_noteWaits)
            showNote({});
    } else {
        m_prefModule.Glasses = "Off";
        m_module1.w->Hide(); // not cleared: switching on again repaints it
        showWarmth(kWarmthNeutral);
    }
}

void Window1::showAndDraw()
{
    // The saved darkness stays the slider's; a fade only changes what is drawn.
    const int darkness = m_control.drawnDarkness ? m_control.drawnDarkness(m_prefModule.Darkness)
                                                 : m_prefModule.Darkness;
    showTint(m_module1, darkness, TintColor->currentText().toStdString());
    showWarmth(drawnWarmth());
}

int Window1::drawnWarmth() const
{
    // A fade moves the warmth with the darkness.
    return m_control.drawnWarmth ? m_control.drawnWarmth(m_prefModule.warmth) : m_prefModule.warmth;
}

void Window1::showWarmth(int kelvin)
{
    // Every slider step redraws the tint; the colours change only when the warmth does.
    if (kelvin == m_warmthShown)
        return;
    m_warmthShown = kelvin;
    applyWarmth(m_module1, kelvin);
}

void Window1::setWarmth(int kelvin)
{
    m_prefModule.warmth = std::clamp(kelvin, kWarmthMin, kWarmthNeutral);
    // The tint is as it was: only the colours change.
    if (Checkbox1->isChecked())
        showWarmth(drawnWarmth());
    if (m_prefModule.warmth == kWarmthNeutral) {
        if (m_noteWaits)
            showNote({});
    } else if (!Checkbox1->isChecked()) {
        // Chosen from the tray or the command line while off, nothing on the screen changes.
        showNote(QString::fromStdString(warmthWaitsNote(m_prefModule.warmth)));
        m_noteWaits = true;
    } else {
        tellWarmthProblem();
    }
    emit prefsChanged();
    emit warmthChanged();
}

void Window1::warmthProblemChanged()
{
    // While off, the note says when the warmth will show: that stays.
    if (m_noteWaits)
        return;
    // What is no longer true is not left standing; what is true again is said again.
    const auto problem = m_prefModule.warmth != kWarmthNeutral ? m_module1.w->warmthProblem()
                                                               : std::nullopt;
    if (!problem) {
        if (!note().isEmpty())
            showNote({});
        return;
    }
    m_warmthProblemsTold &= ~(1 << static_cast<int>(*problem));
    tellWarmthProblem();
}

void Window1::previewWarmth(int kelvin)
{
    const int k = std::clamp(kelvin, kWarmthMin, kWarmthNeutral);
    if (Checkbox1->isChecked())
        showWarmth(m_control.drawnWarmth ? m_control.drawnWarmth(k) : k);
}

void Window1::tellWarmthProblem()
{
    const auto problem = m_module1.w->warmthProblem();
    if (!problem)
        return;
    const int bit = 1 << static_cast<int>(*problem);
    if (m_warmthProblemsTold & bit)
        return;
    m_warmthProblemsTold |= bit;
    showNote(QString::fromStdString(warmthProblemNote(*problem)));
}

void Window1::showNote(const QString& text)
{
    m_noteWaits = false;
    if (text.isEmpty()) {
        if (m_note) {
            m_note->clear();
            statusBar()->hide();
        }
        return;
    }
    // In the panel's own status line, not a box: a choice from the tray or the command line is
    // not interrupted, and the words stay until the next note.
    if (!m_note) {
        m_note = new QLabel(this);
        m_note->setObjectName(QStringLiteral("WarmthNote"));
        m_note->setTextFormat(Qt::PlainText);
        m_note->setWordWrap(true);
        statusBar()->setSizeGripEnabled(false);
        statusBar()->addWidget(m_note, 1);
        statusBar()->layout()->activate();
        // Its lines start and end where the controls do, so it reads as part of the panel, and
        // the panel grows downwards only: no control moves.
        int left = width(), right = 0;
        for (const QWidget* control :
             {static_cast<QWidget*>(TintColor), static_cast<QWidget*>(DarknessSlider),
              static_cast<QWidget*>(Checkbox1)}) {
            const int x = control->mapTo(this, QPoint(0, 0)).x();
            left = std::min(left, x);
            right = std::max(right, x + control->width());
        }
        const int start = m_note->mapTo(this, QPoint(0, 0)).x();
        const int inset = std::max(0, left - start);
        m_note->setContentsMargins(inset, 0, 0, 0);
        m_note->setFixedWidth(std::max(inset + 1, right - start));
    }
    m_note->setText(text);
    statusBar()->show();
}

QString Window1::note() const
{
    return m_note ? m_note->text() : QString();
}

void Window1::Sample_Open()
{
    Sample->setFillColor(m_module1.c1);
}

bool Window1::Sample_MouseDown()
{
    return true;
}

void Window1::Sample_MouseUp()
{
    chooseFromSwatch(m_platform.keyboard.isShiftDown());
}

void Window1::chooseFromSwatch(bool restoreDefault)
{
    Color chosen = m_module1.c1;
    if (restoreDefault)
        chosen = kDefaultCustomTint;
    else
        m_platform.dialogs.selectColor(chosen, "Select a Color"); // cancelled: chosen stays
    chooseCustomTint(chosen);
}

void Window1::chooseCustomTint(Color colour)
{
    // The tint layer is not redrawn: a new custom colour shows at the next drawing.
    m_module1.c1 = colour;
    Sample->setFillColor(m_module1.c1);
    emit prefsChanged();
}

void Window1::Event_Open()
{
    // The saved point is the top left of the window's inside, below the title bar: the one point
    // every window manager keeps where it was asked to put it. A position whose title bar would be
    // off every display (a display that is gone, a file without one) opens at the default place.
    std::vector<Rect> areas;
    for (const platform::Display& d : m_platform.screens.displays())
        areas.push_back({d.availableLeft, d.availableTop, d.availableWidth, d.availableHeight});
    // Laid out now, before the first show: the frame's size decides whether the position is kept.
    centralWidget()->layout()->activate();
    layout()->activate();
    const QSize inside = size();
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    const PanelPosition at = panelPosition({m_prefModule.Window1Top, m_prefModule.Window1Left},
                                           inside.width(), titleBar, areas);
    // The inside's position, not the frame's: Qt asks the window manager to keep it (static
    // gravity), where a frame position is turned back into one by margins Qt cannot know yet.
    // One call for both coordinates, so a move event cannot record a half-restored position.
    setGeometry(QRect(QPoint(at.left, at.top), inside));
}

void Window1::Event_Moved()
{
    const QPoint inside = geometry().topLeft();
    m_prefModule.Window1Top = inside.y();
    m_prefModule.Window1Left = inside.x();
    // A window manager reports a move many times while the user drags the panel.
    m_moving = true;
    emit prefsChanged();
    m_moving = false;
}

bool Window1::changeInProgress() const
{
    return m_moving || DarknessSlider->isSliderDown();
}

void Window1::Event_Close()
{
    // Saved once, however many close requests arrive while quitting.
    if (m_closed)
        return;
    m_closed = true;
    if (m_savePrefs)
        m_savePrefs();
    QCoreApplication::exit(0);
}

void Window1::Event_Restore()
{
    emit restored();
}

void Window1::AddMenuHandlers(const BindCommand& bind)
{
    bind(this, QStringLiteral("FilePrintHelp"), [this] { return FilePrintHelp_Action(); });
}

bool Window1::FilePrintHelp_Action()
{
    // A help window opened for the printing ends the program as the panel's close box does.
    return duskwell::FilePrintHelp_Action(m_platform, [this] { close(); });
}

void Window1::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    Event_Moved();
}

void Window1::closeEvent(QCloseEvent* event)
{
    // Only the window system's close (the close box) is spontaneous; close() from code is not.
    if (event->spontaneous() && !m_closed && m_closeHides && m_closeHides()) {
        event->ignore();
        hide();
        emit hiddenByClose();
        return;
    }
    Event_Close();
    event->accept();
}

void Window1::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        if ((change->oldState() & Qt::WindowMinimized) && !(windowState() & Qt::WindowMinimized))
            Event_Restore();
    }
}

} // namespace duskwell
