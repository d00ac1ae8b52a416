/*
 * Translates one scripted fault into the matching call on the fault injector. The value is used
 * for delay, status and code; the other faults ignore it.
 */
#include "server/ServerFaultSwitch.h"

#include "server/FaultInjector.h"

namespace quistel {

void ServerFaultSwitch::Apply(FaultInjector& faults, const std::string& path, ServerFault fault,
                              int value) {
    switch (fault) {
        case ServerFault::Delay:
            faults.SetDelay(path, value);
            break;
        case ServerFault::Status:
            faults.SetStatus(path, value);
            break;
        case ServerFault::Drop:
            faults.SetDrop(path);
            break;
        case ServerFault::Garbage:
            faults.SetGarbage(path);
            break;
        case ServerFault::Code:
            faults.SetCode(path, value);
            break;
        case ServerFault::Clear:
            // Takes no path, unlike the other cases, so the path given with it has no effect.
            faults.Clear();
            break;
    }
}

}  // namespace quistel
