// The Custom Warmth window: any warmth from the warmest step to neutral, shown as the slider moves.
#include "panel/WarmthWindow.h"

#include "core/state.h"
#include "panel/Window1.h"
#include "tint/warmthText.h"
#include "ui/SingleWindow.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace duskwell {

namespace {

// Small enough that the arrow keys feel continuous, large enough that a person sees each step.
constexpr int kSingleStep = 100;
constexpr int kPageStep = 500;

} // namespace

WarmthWindow* WarmthWindow::showInstance(Window1& panel)
{
    WarmthWindow* window =
        SingleWindow<WarmthWindow>::openOrMake([&] { return new WarmthWindow(panel); });
    bringToFront(window);
    return window;
}

WarmthWindow* WarmthWindow::openInstance()
{
    return SingleWindow<WarmthWindow>::open();
}

WarmthWindow::WarmthWindow(Window1& panel, QWidget* parent)
    : QDialog(parent), m_panel(panel), m_before(panel.chosenWarmth())
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Custom Warmth"));

    auto* caption = new QLabel(QStringLiteral("&Warmth:"), this);
    Value = new QLabel(this);
    Value->setTextFormat(Qt::PlainText);
    Slider = new QSlider(Qt::Horizontal, this);
    Slider->setObjectName(QStringLiteral("WarmthSlider"));
    // Kelvin grows to the right as a slider's value does: warmer is to the left, and the labels
    // under the ends say so.
    Slider->setRange(kWarmthMin, kWarmthNeutral);
    Slider->setSingleStep(kSingleStep);
    Slider->setPageStep(kPageStep);
    Slider->setValue(std::clamp(m_before, kWarmthMin, kWarmthNeutral));
    Slider->setAccessibleName(QStringLiteral("Warmth"));
    Slider->setToolTip(QStringLiteral("From candle light (%1 K) on the left to neutral (%2 K) on "
                                      "the right; the arrow keys move %3 K, Page Up and Down %4 K")
                           .arg(kWarmthMin)
                           .arg(kWarmthNeutral)
                           .arg(kSingleStep)
                           .arg(kPageStep));
    caption->setBuddy(Slider);
    // Wide enough to set a hundred kelvin with the mouse too.
    Slider->setMinimumWidth(fontMetrics().averageCharWidth() * 40);

    auto* ends = new QHBoxLayout;
    ends->addWidget(new QLabel(QStringLiteral("Warmer"), this));
    ends->addStretch(1);
    ends->addWidget(new QLabel(QStringLiteral("Neutral"), this));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(caption);
    top->addWidget(Value, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Slider);
    layout->addLayout(ends);
    layout->addWidget(buttons);
    // Fixed: a larger font grows it, nothing else needs to.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Slider, &QSlider::valueChanged, this, [this] {
        showValue();
        m_panel.previewWarmth(Slider->value());
    });
    showValue();
    Slider->setFocus();
}

WarmthWindow::~WarmthWindow()
{
    SingleWindow<WarmthWindow>::release(this);
}

void WarmthWindow::showValue()
{
    Value->setText(QString::fromStdString(warmthText(Slider->value())));
}

void WarmthWindow::accept()
{
    m_kept = true;
    m_panel.setWarmth(Slider->value());
    QDialog::accept();
}

void WarmthWindow::reject()
{
    if (!m_kept)
        m_panel.previewWarmth(m_before);
    QDialog::reject();
}

} // namespace duskwell
