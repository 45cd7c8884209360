// The Schedule window: when the tint layer turns itself on and off, and how gently.
#pragma once

#include "core/state.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QTimeEdit;

namespace duskwell {

class ScheduleDriver;

// Every edit takes effect at once; the settings file keeps it when the panel closes.
class ScheduleWindow : public QWidget {
    Q_OBJECT
public:
    // The open Schedule window, made when none is open, shown and brought to the front.
    static ScheduleWindow* showInstance(PrefModule& prefModule, ScheduleDriver& driver);
    // The open Schedule window, or nullptr; never makes one.
    static ScheduleWindow* openInstance();

    ScheduleWindow(PrefModule& prefModule, ScheduleDriver& driver, QWidget* parent = nullptr);

    // The controls, in tab order.
    QRadioButton* OffButton = nullptr;
    QRadioButton* FixedButton = nullptr;
    QTimeEdit* OnTime = nullptr;
    QTimeEdit* OffTime = nullptr;
    QRadioButton* SunButton = nullptr; // can be chosen once there is a location
    QLabel* PlaceSource = nullptr;     // where the location comes from, and what it is
    QLabel* SunToday = nullptr;        // today's sunrise and sunset there
    QCheckBox* OwnPlace = nullptr;     // the typed place wins over the system's
    QDoubleSpinBox* Latitude = nullptr;
    QDoubleSpinBox* Longitude = nullptr;
    QLabel* PlaceNote = nullptr;
    QSlider* FadeSlider = nullptr;
    QLabel* FadeLabel = nullptr;
    QComboBox* NightWarmth = nullptr; // the warmth each dark period begins with, or no change
    QLabel* NextLabel = nullptr;
    QPushButton* CloseButton = nullptr;

private:
    void showSchedule();
    void enableControls();
    void applyControls();
    void showNext();
    void showLocation();
    void showPlace(const Place& place);
    void showNightWarmth();

    PrefModule& m_prefModule;
    ScheduleDriver& m_driver;
};

} // namespace duskwell
