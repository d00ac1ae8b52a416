#pragma once

#include <string>

#include "net/LoginScriptCommands.h"

namespace quistel {

class FaultInjector;

// A play script's "server-fault" line laid on a server's faults: one switch for the game's
// own embedded server and for the servers tests run the game against.
class ServerFaultSwitch {
  public:
    static void Apply(FaultInjector& faults, const std::string& path, ServerFault fault, int value);
};

}  // namespace quistel
