#pragma once

#include <functional>
#include <optional>
#include <string>

namespace quistel {

// Play-script commands of the login chain:
//   enter-game                  plays the login chain as a new or returning player until the
//                               lobby is set up (accepts, logs in as a guest, starts, fills
//                               the real-name form as an adult when asked)
//   input-text PATH TEXT        types TEXT into the input field at PATH
//   set-time YYYY-MM-DD HH:MM   the game's calendar jumps to that local time
//   server-fault PATH MODE [N]  the local server misbehaves for one operation ("*" all):
//                               delay N ms, status N, drop, garbage, code N, clear
//   expect-entered / expect-not-entered   whether the player is in the lobby
//   save-set KEY JSON           writes a value into the save file on disk
//   expect-save KEY JSON        the save file on disk holds that value
void RegisterLoginScriptCommands();

// What "server-fault" asks of the server the game talks to.
enum class ServerFault { Delay, Status, Drop, Garbage, Code, Clear };

// Applies one fault to the local server; returns what went wrong, or nothing. The app sets
// it when it starts the embedded server; without one "server-fault" fails.
using ServerFaultHook = std::function<std::optional<std::string>(const std::string& path,
                                                                 ServerFault fault, int value)>;
void SetServerFaultHook(ServerFaultHook hook);

// Plays the login chain as a player would, on the engine's clock, until the lobby is set up:
// accepts the agreement, logs in as a guest, starts and fills the real-name form as an adult
// when asked, waiting for each answer of the server. What went wrong, or nothing. Behind
// "enter-game"; a headless start without a script can use it too.
std::optional<std::string> PlayIntoLobby();

// A valid number of an identity card whose holder was born on that date.
std::string MakeIdCardNumber(int year, int month, int day);

}  // namespace quistel
