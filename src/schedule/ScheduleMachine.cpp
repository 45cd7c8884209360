// Who sets the switch: the schedule at launch and at each of its changes, the user in between.
#include "schedule/ScheduleMachine.h"

namespace duskwell {

ScheduleMachine::Decision ScheduleMachine::update(const ScheduleState& state)
{
    if (!state.active) {
        m_userUntil.reset();
        return {};
    }
    if (m_userUntil && *m_userUntil == state.next)
        return {};
    m_userUntil.reset();
    return {true, state.dark};
}

void ScheduleMachine::userSwitched(const ScheduleState& state)
{
    if (state.active)
        m_userUntil = state.next;
}

} // namespace duskwell
