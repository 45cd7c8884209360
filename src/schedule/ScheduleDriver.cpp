// Runs the schedule and the pause: sets the switch at launch, at each change and at a pause's end,
// and steps a fade's darkness, with one timer armed for whatever comes next.
#include "schedule/ScheduleDriver.h"

#include "platform/Clock.h"
#include "platform/TimeZone.h"
#include "schedule/civilTime.h"

#include <algorithm>

namespace duskwell {

namespace {

// Qt's timers run on the monotonic clock, which stands still while the machine sleeps and does
// not follow the clock or the zone being set. While a schedule is set the timer therefore never
// waits longer than a minute: each firing reads the wall clock and the zone afresh, so after a
// resume or such a change the state is right within a minute, at the cost of one wake-up a
// minute. Without a schedule the timer is stopped.
constexpr std::int64_t kLongestWaitMs = 60'000;

constexpr std::int64_t kLongestPauseMs = std::int64_t{kLongestPauseMinutes} * kMsPerMinute;

} // namespace

ScheduleDriver::ScheduleDriver(PrefModule& prefModule, const platform::Clock& clock,
                               platform::TimeZone& zone, QObject* parent)
    : QObject(parent), m_prefModule(prefModule), m_clock(clock), m_zone(zone)
{
    m_timer.setSingleShot(true);
    // A change due at 20:00 should come at 20:00, not up to three seconds late.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ScheduleDriver::update);
}

bool ScheduleDriver::switchAtLaunch()
{
    m_zone.reload();
    const std::int64_t now = m_clock.msSinceEpoch();
    const ScheduleState state = stateNow(now);
    const ScheduleMachine::Decision decision = m_machine.update(state);
    // A saved end further ahead than any pause lasts (a file edited or damaged, a clock set back
    // since) is read as ending now: it would keep the tint off for good.
    if (m_prefModule.pausedUntil - now > kLongestPauseMs)
        m_prefModule.pausedUntil = 0;
    followClockSteps(now);
    // A pause saved by an earlier run goes on where it left off; one that ended meanwhile is over.
    // Its end never lies beyond the change that was next when it began, so no change has passed.
    if (m_prefModule.pausedUntil > now) {
        m_machine.userSwitched(state);
        return false;
    }
    m_prefModule.pausedUntil = 0;
    // The panel opens with it: nothing is shown yet.
    if (decision.decides && decision.switchOn && warmsNow(state))
        m_prefModule.warmth = m_prefModule.nightWarmth;
    return decision.decides ? decision.switchOn : true;
}

bool ScheduleDriver::warmsNow(const ScheduleState& state)
{
    if (!state.active || !state.dark || m_prefModule.nightWarmth == kWarmthNeutral ||
        state.next == m_warmedUntil)
        return false;
    m_warmedUntil = state.next;
    return true;
}

void ScheduleDriver::attach(Panel panel)
{
    m_panel = std::move(panel);
    update();
}

int ScheduleDriver::drawnDarkness(int darkness)
{
    const std::int64_t now = m_clock.msSinceEpoch();
    const ScheduleState state = stateNow(now);
    m_drawn = fadedDarkness(state, m_prefModule.fadeMinutes, darkness, now);
    // The slider moved during a fade: its steps come at other instants now.
    if (m_panel.switchOn && darkness != m_armedFor)
        arm(now);
    return m_drawn;
}

int ScheduleDriver::drawnWarmth(int kelvin)
{
    const std::int64_t now = m_clock.msSinceEpoch();
    return fadedWarmth(stateNow(now), m_prefModule.fadeMinutes, kelvin, now);
}

void ScheduleDriver::nightWarmthChanged()
{
    m_warmedUntil = kLongAgo;
    update();
}

void ScheduleDriver::userSwitched()
{
    const std::int64_t now = m_clock.msSinceEpoch();
    const bool pauseEnded = paused();
    m_machine.userSwitched(stateNow(now));
    m_prefModule.pausedUntil = 0;
    arm(now);
    // The file, the tray and the menu still tell of the pause until told otherwise.
    if (pauseEnded)
        emit updated();
}

void ScheduleDriver::pause(int minutes)
{
    const std::int64_t now = m_clock.msSinceEpoch();
    const ScheduleState state = stateNow(now);
    followClockSteps(now);
    // The schedule's next change ends the pause if it comes first: the evening's tint still
    // arrives, the morning's end still clears it.
    const std::int64_t length = std::clamp<std::int64_t>(minutes, 0, kLongestPauseMinutes);
    m_prefModule.pausedUntil = std::min(now + length * kMsPerMinute, state.next);
    // The schedule leaves the switch alone until the pause ends, as it would after a click.
    m_machine.userSwitched(state);
    if (m_panel.switchOn && m_panel.switchOn())
        m_panel.setSwitch(false);
    arm(now);
    emit updated();
}

void ScheduleDriver::scheduleChanged()
{
    m_stateAt = kLongAgo;
    update();
}

std::string ScheduleDriver::nextChangeText() const
{
    return duskwell::nextChangeText(m_prefModule.schedule, m_prefModule.fadeMinutes, m_zone,
                                    m_clock.msSinceEpoch());
}

void ScheduleDriver::update()
{
    if (!m_panel.switchOn)
        return;
    m_zone.reload();
    const std::int64_t now = m_clock.msSinceEpoch();
    m_stateAt = kLongAgo; // the zone may have changed
    const ScheduleState state = stateNow(now);
    const ScheduleMachine::Decision decision = m_machine.update(state);
    followClockSteps(now);
    const bool pauseOver = paused() && (now >= m_prefModule.pausedUntil || decision.decides);
    if (pauseOver)
        m_prefModule.pausedUntil = 0;
    // Before the switch, so the first drawing of the night already has it.
    if (decision.decides && decision.switchOn && warmsNow(state) && m_panel.setWarmth)
        m_panel.setWarmth(m_prefModule.nightWarmth);
    if (decision.decides && decision.switchOn != m_panel.switchOn()) {
        m_panel.setSwitch(decision.switchOn);
    } else if (pauseOver && !decision.decides && !m_panel.switchOn()) {
        m_panel.setSwitch(true);
    } else if (m_panel.switchOn() && fadedDarkness(state, m_prefModule.fadeMinutes,
                                                   m_prefModule.Darkness, now) != m_drawn) {
        m_panel.redraw(); // one drawing per step of the fade's darkness
    }
    arm(now);
    emit updated();
}

ScheduleState ScheduleDriver::stateNow(std::int64_t now)
{
    // The state holds until its next change; the schedule's text is read again only after it.
    const bool current = m_stateAt != kLongAgo && now >= m_stateAt && now < m_state.next &&
                         m_state.active == (m_prefModule.schedule.kind != ScheduleKind::Off);
    if (!current) {
        m_state = scheduleStateAt(m_prefModule.schedule, m_zone, now);
        m_stateAt = now;
    }
    return m_state;
}

void ScheduleDriver::followClockSteps(std::int64_t now)
{
    const std::int64_t steady = m_clock.steadyMs();
    const std::int64_t passed = steady - m_lookedAtSteady;
    // The system clock set back: only `passed` went by, so the pause keeps what it had left
    // rather than its end on the wall clock. Set forward, or the machine asleep (the steady clock
    // stands still then), the end on the wall clock stands: the tint comes back no later.
    if (paused() && m_lookedAt != 0 && now - m_lookedAt < passed) {
        const std::int64_t left = m_prefModule.pausedUntil - m_lookedAt - passed;
        m_prefModule.pausedUntil = now + std::max<std::int64_t>(left, 0);
    }
    if (paused())
        m_prefModule.pausedUntil = std::min(m_prefModule.pausedUntil, now + kLongestPauseMs);
    m_lookedAt = now;
    m_lookedAtSteady = steady;
}

void ScheduleDriver::arm(std::int64_t now)
{
    const ScheduleState state = stateNow(now);
    if (!state.active && !paused()) {
        m_timer.stop();
        m_wakeAt = kNever;
        return;
    }
    std::int64_t wake = std::min(state.next, now + kLongestWaitMs);
    if (paused())
        wake = std::min(wake, m_prefModule.pausedUntil);
    m_armedFor = m_prefModule.Darkness;
    if (m_panel.switchOn && m_panel.switchOn())
        wake = std::min(
            wake, nextDarknessChange(state, m_prefModule.fadeMinutes, m_prefModule.Darkness, now));
    m_wakeAt = wake;
    m_timer.start(static_cast<int>(std::clamp<std::int64_t>(wake - now, 0, kLongestWaitMs)));
}

} // namespace duskwell
