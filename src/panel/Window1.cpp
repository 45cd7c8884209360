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

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QSignalBlocker>
#include <QSlider>

namespace duskwell {

namespace {

QLabel* makeLabel(QWidget* parent, const char* text, Qt::Alignment align, QRect geometry)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    QFont font = label->font();
    font.setBold(true);
    // The layout was drawn for a compact system font; a wider desktop font would clip the text,
    // so it shrinks a little until the label holds it.
    while (QFontMetrics(font).horizontalAdvance(label->text()) > geometry.width() &&
           font.pointSizeF() > 7)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    label->setFont(font);
    label->setAlignment(align | Qt::AlignVCenter);
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    label->setGeometry(geometry);
    return label;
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
    content->setFixedSize(300, 115);
    setCentralWidget(content);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    TintColor = new QComboBox(content);
    TintColor->setGeometry(20, 46, 97, 20);

    DarknessSlider = new QSlider(Qt::Horizontal, content);
    DarknessSlider->setGeometry(135, 83, 145, 16);
    DarknessSlider->setRange(kDarknessMin, kDarknessMax);
    DarknessSlider->setSingleStep(1);
    DarknessSlider->setPageStep(kDarknessPageStep);
    DarknessSlider->setTracking(true);
    DarknessSlider->setTickPosition(QSlider::NoTicks);

    Checkbox1 = new QCheckBox(content);
    Checkbox1->setGeometry(245, 19, 28, 20);
    // Ticked at creation, unless a schedule says the tint layer is off now.
    Checkbox1->setChecked(m_control.onAtOpen);
    Checkbox1->setAccessibleName(QStringLiteral("Duskwell On"));

    StaticText1 = makeLabel(content, "Tint Color", Qt::AlignHCenter, {20, 18, 97, 20});
    StaticText2 = makeLabel(content, "Tint Darkness", Qt::AlignHCenter, {135, 55, 145, 20});
    StaticText3 = makeLabel(content, "My Tint", Qt::AlignLeft, {27, 77, 57, 20});

    Sample = new Swatch(content);
    Sample->setGeometry(88, 77, 22, 22);

    StaticText4 = makeLabel(content, "Duskwell On", Qt::AlignLeft, {162, 18, 78, 20});
    StaticText4->setBuddy(Checkbox1);

    setTabOrder(TintColor, DarknessSlider);
    setTabOrder(DarknessSlider, Checkbox1);

    // Every control exists before the first open handler runs: the switch's draws read the menu.
    TintColor_Open();
    DarknessSlider_Open();
    Checkbox1_Open();
    Sample_Open();

    connect(TintColor, &QComboBox::currentIndexChanged, this, [this] { TintColor_Change(); });
    connect(DarknessSlider, &QSlider::valueChanged, this,
            [this] { DarknessSlider_ValueChanged(); });
    connect(Checkbox1, &QCheckBox::clicked, this, [this] { Checkbox1_Action(); });
    connect(Sample, &Swatch::mouseDown, this, [this] { Sample_MouseDown(); });
    connect(Sample, &Swatch::mouseUp, this, [this] { Sample_MouseUp(); });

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

void Window1::TintColor_Change()
{
    m_prefModule.MyTint = TintColor->currentText().toStdString();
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
    } else {
        m_prefModule.Glasses = "Off";
        m_module1.w->Hide(); // not cleared: switching on again repaints it
    }
}

void Window1::showAndDraw()
{
    m_module1.w->Show();
    // The saved darkness stays the slider's; a fade only changes what is drawn.
    const int darkness = m_control.drawnDarkness ? m_control.drawnDarkness(m_prefModule.Darkness)
                                                 : m_prefModule.Darkness;
    draw(m_module1, darkness, TintColor->currentText().toStdString());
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
    Color chosen = m_module1.c1;
    if (m_platform.keyboard.isShiftDown())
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
    // A position saved on a display that is gone would leave the panel out of reach: it then
    // opens at the default position. Decorations are unknown before the panel is first shown,
    // so the frame is measured by the panel's own size.
    std::vector<Rect> areas;
    for (const platform::Display& d : m_platform.screens.displays())
        areas.push_back({d.availableLeft, d.availableTop, d.availableWidth, d.availableHeight});
    const QSize frame = sizeHint();
    const PanelPosition at = panelPosition({m_prefModule.Window1Top, m_prefModule.Window1Left},
                                           frame.width(), frame.height(), areas);
    // One move for both coordinates, so a move event cannot record a half-restored position.
    move(at.left, at.top);
}

void Window1::Event_Moved()
{
    m_prefModule.Window1Top = y();
    m_prefModule.Window1Left = x();
    emit prefsChanged();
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
