// Runs the schedule and the pause: sets the switch at launch, at each change and at a pause's end,
// and steps a fade's darkness, with one timer armed for whatever comes next.
#pragma once

#include "core/state.h"
#include "schedule/ScheduleMachine.h"
#include "schedule/location.h"
#include "schedule/scheduleState.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace duskwell {

namespace platform {
class Clock;
class LocationService;
class TimeZone;
} // namespace platform

class ScheduleDriver : public QObject {
    Q_OBJECT
public:
    // What the driver does to the control panel.
    struct Panel {
        std::function<bool()> switchOn;      // whether the switch is ticked
        std::function<void(bool)> setSwitch; // ticks or unticks it, as a click would
        std::function<void()> redraw;        // paints the layer again while it is on
        std::function<void(int)> setWarmth;  // sets the warmth, as a Warmth menu would
    };

    // Reads the schedule, the fade and the slider's darkness from prefModule, which the Schedule
    // window and the panel edit, and keeps the pause's end there. A sun schedule without a typed
    // place runs at the location service's place, asked only while such a schedule is chosen,
    // else at the time zone's. All four outlive the driver.
    ScheduleDriver(PrefModule& prefModule, const platform::Clock& clock, platform::TimeZone& zone,
                   platform::LocationService& locationService, QObject* parent = nullptr);
    ~ScheduleDriver() override;

    /// The switch when the panel opens: off while a saved pause lasts, else the schedule's answer,
    /// or ticked without a schedule.
    bool switchAtLaunch();
    /// Starts following the schedule, now that the panel is open.
    void attach(Panel panel);
    /// The darkness to draw for the slider's value now: a share of it while a fade runs.
    int drawnDarkness(int darkness);
    /// The warmth to show for the chosen one now: moved with the fade's darkness.
    int drawnWarmth(int kelvin);
    /// The night warmth was edited: inside a dark period the schedule leads, it shows at once.
    void nightWarmthChanged();
    /// The user set the switch: it stands until the schedule's next change, and a pause ends.
    void userSwitched();
    /// Switches the tint off for minutes, or until the schedule's next change if that comes
    /// first; then the switch goes back on (or where the schedule puts it).
    void pause(int minutes);
    /// Whether a pause runs, and when it ends (milliseconds since 1970 UTC).
    bool paused() const { return m_prefModule.pausedUntil != 0; }
    std::int64_t pausedUntil() const { return m_prefModule.pausedUntil; }
    /// The schedule or the fade was edited: decides again at once.
    void scheduleChanged();
    /// The next change in words, for the Schedule window; empty without a schedule.
    std::string nextChangeText() const;
    /// Where the sun schedule places the user now, and where that comes from.
    Location location() const;
    /// Today's sunrise and sunset at the location, in words; empty without one.
    std::string sunTodayText() const;
    /// When the timer fires next, in milliseconds since 1970 UTC; kNever while it is stopped.
    std::int64_t wakeAt() const { return m_wakeAt; }

    /// What the timer runs: looks at the schedule now, sets the switch at a change or paints the
    /// fade's next step, and arms the timer again.
    void update();

signals:
    /// The schedule was looked at again: its next change may read differently.
    void updated();

private:
    ScheduleState stateNow(std::int64_t now);
    // The schedule as it runs: a sun schedule gets the location's place, or is Off without one.
    Schedule runningSchedule() const;
    // Asks the location service while a sun schedule needs the system's place, and looks the
    // time zone's place up again when the zone's name changed; true when the location moved.
    bool followLocation();
    // Looks the time zone's place up when the zone's name changed since the last look.
    void followZone();
    void arm(std::int64_t now);
    void followClockSteps(std::int64_t now);
    // As a dark period begins, the schedule sets the night warmth, once per period.
    bool warmsNow(const ScheduleState& state);

    PrefModule& m_prefModule;
    const platform::Clock& m_clock;
    platform::TimeZone& m_zone;
    platform::LocationService& m_locationService;
    std::string m_zoneName;           // the zone whose place m_zonePlace is
    std::optional<Place> m_zonePlace; // from the system's zone tables
    bool m_zoneLooked = false;
    Location m_followed; // the location the state was last worked out for
    Panel m_panel;
    ScheduleMachine m_machine;
    ScheduleState m_state; // as of m_stateAt
    std::int64_t m_stateAt = kLongAgo;
    int m_drawn = -1;    // the darkness of the last drawing
    int m_armedFor = -1; // the slider's darkness the fade's steps were timed for
    std::int64_t m_wakeAt = kNever;
    // Both clocks as last read, to tell time that passed from the system clock being set back.
    std::int64_t m_lookedAt = 0;
    std::int64_t m_lookedAtSteady = 0;
    std::int64_t m_warmedUntil =
        kLongAgo; // the end of the dark period the night warmth was set for
    QTimer m_timer;
};

} // namespace duskwell
