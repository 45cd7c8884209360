// Who sets the switch: the schedule at launch and at each of its changes, the user in between.
#pragma once

#include "schedule/scheduleState.h"

#include <cstdint>
#include <optional>

namespace duskwell {

class ScheduleMachine {
public:
    struct Decision {
        bool decides = false;  // the schedule sets the switch now
        bool switchOn = false; // to this, when it decides
    };

    // The decision for the schedule's state now; called at launch, whenever the timer fires and
    // when the schedule is edited. The user's choice stands while the next change is the one that
    // was ahead when the user chose, so any change passed meanwhile (asleep, the clock or the
    // zone set anew) hands the switch back to the schedule.
    Decision update(const ScheduleState& state);

    // The user has set the switch: it stands until the schedule's next change.
    void userSwitched(const ScheduleState& state);

private:
    std::optional<std::int64_t> m_userUntil;
};

} // namespace duskwell
