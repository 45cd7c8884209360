// The Schedule window: when the tint layer turns itself on and off, and how gently.
#include "schedule/ScheduleWindow.h"

#include "schedule/ScheduleDriver.h"
#include "tint/warmthText.h"
#include "ui/ClearIndicator.h"
#include "ui/SingleWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace duskwell {

namespace {

// Shows hours and minutes on a 24-hour clock; minuteOf drops any seconds, so the schedule only
// ever holds whole minutes.
QTimeEdit* makeTimeEdit(QWidget* parent)
{
    auto* edit = new QTimeEdit(parent);
    edit->setDisplayFormat(QStringLiteral("HH:mm"));
    return edit;
}

// A spin box for signed degrees from -limit to limit, so latitude gets 90 and longitude 180; each
// arrow press moves it by 0.01.
QDoubleSpinBox* makeDegrees(QWidget* parent, double limit, const QString& name)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setDecimals(4); // about ten metres: far finer than sunset needs
    box->setRange(-limit, limit);
    box->setSingleStep(0.01);
    box->setAccessibleName(name);
    // Typed with a dot, as the settings file writes it, whatever the desktop's language.
    box->setLocale(QLocale::c());
    return box;
}

// Plain text, so a place name or time read from the driver is never taken as markup, and wrapped
// so long lines do not widen the window.
QLabel* makeText(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// The minute of the day, 0 to 1439: 20:30 gives 20 * 60 + 30 = 1230.
int minuteOf(const QTime& time)
{
    return time.hour() * 60 + time.minute();
}

// The reverse of minuteOf: 1230 gives QTime(20, 30). It expects 0 to 1439; 1440 would ask for hour
// 24, which QTime holds as invalid.
QTime timeOf(int minute)
{
    return QTime(minute / 60, minute % 60);
}

} // namespace

// Returns the window openOrMake gives, brought to the front whether it was already open or just
// built.
ScheduleWindow* ScheduleWindow::showInstance(PrefModule& prefModule, ScheduleDriver& driver)
{
    ScheduleWindow* window = SingleWindow<ScheduleWindow>::openOrMake(
        [&] { return new ScheduleWindow(prefModule, driver); });
    bringToFront(window);
    return window;
}

// Takes no settings or driver, so it can only return a window that is already open, never build
// one.
ScheduleWindow* ScheduleWindow::openInstance()
{
    return SingleWindow<ScheduleWindow>::open();
}

ScheduleWindow::ScheduleWindow(PrefModule& prefModule, ScheduleDriver& driver, QWidget* parent)
    : QWidget(parent), m_prefModule(prefModule), m_driver(driver)
{
    // Closing deletes the window, and with it the connections made below that have it as their
    // context.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Schedule"));

    OffButton = new QRadioButton(QStringLiteral("Off: the switch stays as you set it"), this);
    FixedButton = new QRadioButton(QStringLiteral("Fixed times"), this);
    OnTime = makeTimeEdit(this);
    OnTime->setAccessibleName(QStringLiteral("On at"));
    OffTime = makeTimeEdit(this);
    OffTime->setAccessibleName(QStringLiteral("Off at"));
    SunButton = new QRadioButton(QStringLiteral("Sunset to sunrise"), this);
    PlaceSource = makeText({}, this);
    SunToday = makeText({}, this);
    OwnPlace = new QCheckBox(QStringLiteral("Use my own latitude and longitude"), this);
    Latitude = makeDegrees(this, 90.0, QStringLiteral("Latitude"));
    Longitude = makeDegrees(this, 180.0, QStringLiteral("Longitude"));
    PlaceNote = makeText(
        QStringLiteral("Without your own, the place comes from the location service, else from "
                       "your time zone. North and east count positive (Berlin is 52.52, 13.40)."),
        this);
    FadeSlider = new QSlider(Qt::Horizontal, this);
    FadeSlider->setRange(0, kMaxFadeMinutes);
    FadeSlider->setPageStep(10);
    FadeSlider->setAccessibleName(QStringLiteral("Fade"));
    FadeLabel = makeText({}, this);
    NightWarmth = new QComboBox(this);
    NightWarmth->setAccessibleName(QStringLiteral("Warmth at night"));
    NightWarmth->setToolTip(QStringLiteral("The warmth each dark period begins with; the panel's "
                                           "Warmth menu still changes it during the night"));
    NextLabel = makeText({}, this);

    // The group makes the three buttons exclusive. Switching kinds emits buttonToggled twice, once
    // for the button leaving and once for the one chosen, so only the checked call applies the
    // controls.
    auto* kinds = new QButtonGroup(this);
    for (QRadioButton* button : {OffButton, FixedButton, SunButton}) {
        kinds->addButton(button);
        makeIndicatorClear(button);
    }

    auto* times = new QHBoxLayout;
    times->addWidget(new QLabel(QStringLiteral("On at"), this));
    times->addWidget(OnTime);
    times->addWidget(new QLabel(QStringLiteral("off at"), this));
    times->addWidget(OffTime);
    times->addStretch();

    // One row, so the window keeps its height with the place's source and today's times above.
    auto* place = new QHBoxLayout;
    auto* latitudeLabel = new QLabel(QStringLiteral("Latitude"), this);
    latitudeLabel->setBuddy(Latitude);
    auto* longitudeLabel = new QLabel(QStringLiteral("Longitude"), this);
    longitudeLabel->setBuddy(Longitude);
    place->addWidget(latitudeLabel);
    place->addWidget(Latitude, 1);
    place->addWidget(longitudeLabel);
    place->addWidget(Longitude, 1);

    auto* fade = new QHBoxLayout;
    fade->addWidget(FadeSlider, 1);
    fade->addWidget(FadeLabel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(OffButton);
    layout->addWidget(FixedButton);
    layout->addLayout(times);
    layout->addWidget(SunButton);
    layout->addWidget(PlaceSource);
    layout->addWidget(SunToday);
    layout->addWidget(OwnPlace);
    makeIndicatorClear(OwnPlace);
    layout->addLayout(place);
    layout->addWidget(PlaceNote);
    layout->addWidget(makeText(QStringLiteral("Fade in and out over"), this));
    layout->addLayout(fade);
    auto* warmth = new QHBoxLayout;
    auto* warmthLabel = new QLabel(QStringLiteral("Warmth at night"), this);
    warmthLabel->setBuddy(NightWarmth);
    warmth->addWidget(warmthLabel);
    warmth->addWidget(NightWarmth, 1);
    layout->addLayout(warmth);
    layout->addWidget(NextLabel);
    // Every change applies at once, so closing is all the window's one button does.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    CloseButton = buttons->button(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::close);
    layout->addWidget(buttons);
    setMinimumWidth(360);

    auto* escape = new QShortcut(QKeySequence::Cancel, this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    // Fills the controls before any connection exists, so loading prefModule into them never runs
    // applyControls and never writes the controls' values back.
    showSchedule();

    connect(kinds, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool checked) {
        if (checked)
            applyControls();
    });
    connect(OnTime, &QTimeEdit::timeChanged, this, [this] { applyControls(); });
    connect(OffTime, &QTimeEdit::timeChanged, this, [this] { applyControls(); });
    connect(OwnPlace, &QCheckBox::toggled, this, [this] { applyControls(); });
    connect(Latitude, &QDoubleSpinBox::valueChanged, this, [this] { applyControls(); });
    connect(Longitude, &QDoubleSpinBox::valueChanged, this, [this] { applyControls(); });
    connect(FadeSlider, &QSlider::valueChanged, this, [this] { applyControls(); });
    // activated comes only from the user, so showNightWarmth clearing and refilling the box never
    // stores a warmth or wakes the driver.
    connect(NightWarmth, &QComboBox::activated, this, [this] {
        m_prefModule.nightWarmth = NightWarmth->currentData().toInt();
        m_driver.nightWarmthChanged();
    });
    // The driver looked at the schedule again, so the place, today's sun times, which controls are
    // enabled and the next change are refreshed; the stored schedule controls are left as they
    // are.
    connect(&m_driver, &ScheduleDriver::updated, this, [this] {
        showLocation();
        enableControls();
        showNext();
    });
}

void ScheduleWindow::showSchedule()
{
    const Schedule& schedule = m_prefModule.schedule;
    OffButton->setChecked(schedule.kind == ScheduleKind::Off);
    FixedButton->setChecked(schedule.kind == ScheduleKind::Fixed);
    SunButton->setChecked(schedule.kind == ScheduleKind::Sun);
    OnTime->setTime(timeOf(schedule.onMinute));
    OffTime->setTime(timeOf(schedule.offMinute));
    // A typed place counts only for a sun schedule; with fixed times a stored placeTyped leaves
    // the box unticked.
    OwnPlace->setChecked(schedule.kind == ScheduleKind::Sun && schedule.placeTyped);
    // Without a typed place the boxes are filled by showLocation from the driver's location
    // instead.
    if (OwnPlace->isChecked())
        showPlace({schedule.latitude, schedule.longitude});
    FadeSlider->setValue(m_prefModule.fadeMinutes);
    showNightWarmth();
    showLocation();
    enableControls();
    showNext();
}

void ScheduleWindow::showPlace(const Place& place)
{
    // Shown, not edited: the spin boxes' rounding must never store a place.
    const QSignalBlocker latitude(Latitude);
    const QSignalBlocker longitude(Longitude);
    Latitude->setValue(place.latitude);
    Longitude->setValue(place.longitude);
}

void ScheduleWindow::showLocation()
{
    const Location location = m_driver.location();
    PlaceSource->setText(QString::fromStdString(locationText(location)));
    const std::string today = m_driver.sunTodayText();
    SunToday->setText(QString::fromStdString(today));
    SunToday->setVisible(!today.empty());
    // Until the user types a place, the boxes show the system's, ready to be corrected.
    if (!OwnPlace->isChecked() && location.source != LocationSource::None)
        showPlace(location.place);
}

void ScheduleWindow::enableControls()
{
    const bool fixed = FixedButton->isChecked();
    const bool sun = SunButton->isChecked();
    OnTime->setEnabled(fixed);
    OffTime->setEnabled(fixed);
    // Sunset to sunrise needs a place: the system's, or one typed. A stored choice stays shown.
    const bool placeKnown = m_driver.location().source != LocationSource::None;
    // Example: the location source is None and Sunset to sunrise is the stored kind, so sun is
    // true and the button stays enabled; choosing another kind then greys it until a place becomes
    // known or the box is ticked.
    SunButton->setEnabled(sun || placeKnown || OwnPlace->isChecked());
    Latitude->setEnabled(OwnPlace->isChecked());
    Longitude->setEnabled(OwnPlace->isChecked());
    // Example: the slider at 30 shows "30 min".
    FadeLabel->setText(QStringLiteral("%1 min").arg(FadeSlider->value()));
}

// Called for edits only: showing a schedule does not store it back, so the spin boxes' rounding
// never changes a place read from the file.
void ScheduleWindow::applyControls()
{
    // Runs first, so the enabled controls and the fade label follow every edit, even one that
    // stores nothing new.
    enableControls();
    const bool fixed = FixedButton->isChecked();
    const bool sun = SunButton->isChecked();

    // Only the chosen kind's values are kept, so the schedule reads back as it is written.
    Schedule schedule;
    if (fixed) {
        schedule.kind = ScheduleKind::Fixed;
        schedule.onMinute = minuteOf(OnTime->time());
        schedule.offMinute = minuteOf(OffTime->time());
    } else if (sun) {
        schedule.kind = ScheduleKind::Sun;
        schedule.placeTyped = OwnPlace->isChecked();
        if (schedule.placeTyped) {
            schedule.latitude = Latitude->value();
            schedule.longitude = Longitude->value();
        }
    }
    // Example: choosing the kind that is already stored, with the same times and fade, leaves
    // changed false, so the driver is not told and only the next-change text is refreshed.
    const bool changed =
        schedule != m_prefModule.schedule || FadeSlider->value() != m_prefModule.fadeMinutes;
    m_prefModule.schedule = schedule;
    m_prefModule.fadeMinutes = FadeSlider->value();
    if (changed)
        m_driver.scheduleChanged(); // also shows the next change
    else
        showNext();
}

void ScheduleWindow::showNightWarmth()
{
    // The list is rebuilt from scratch each time it is shown, so calling this again never adds
    // duplicate items.
    NightWarmth->clear();
    // Neutral here means the schedule leaves the warmth as the panel has it.
    NightWarmth->addItem(QStringLiteral("No change"), kWarmthNeutral);
    // Neutral is skipped here because the "No change" item already carries it, and findData would
    // otherwise find two matches.
    for (const int kelvin : kWarmthSteps) {
        if (kelvin != kWarmthNeutral)
            NightWarmth->addItem(QString::fromStdString(warmthText(kelvin)), kelvin);
    }
    // A warmth between the steps, from a hand-edited file, is shown as it is.
    if (NightWarmth->findData(m_prefModule.nightWarmth) < 0)
        NightWarmth->addItem(QString::fromStdString(warmthText(m_prefModule.nightWarmth)),
                             m_prefModule.nightWarmth);
    // After the addition above, findData always finds the stored warmth, so the index set here is
    // never -1.
    NightWarmth->setCurrentIndex(NightWarmth->findData(m_prefModule.nightWarmth));
}

void ScheduleWindow::showNext()
{
    // The driver returns empty text when there is no schedule, and the label then says so in
    // words.
    const std::string next = m_driver.nextChangeText();
    NextLabel->setText(next.empty() ? QStringLiteral("No schedule.")
                                    : QString::fromStdString(next));
}

} // namespace duskwell
