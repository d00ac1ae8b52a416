#pragma once

#include <memory>
#include <optional>
#include <string>

namespace quistel {
class GameServer;
class SdlHeadless;
}  // namespace quistel

namespace quistel::test {

class TestEnvironment;

// The whole game as `quistel --headless --script` plays it, inside the test process: the
// shipped resources and tables, the real font's text measure, a game server of its own on
// loopback (so "server-fault" works), virtual time from a fixed day, and every command of the
// play scripts. The game starts at its loading screen; a test may add commands of its own
// (PlayScript::RegisterCommand) to look at the screen between lines.
class ScriptedGame {
  public:
    ScriptedGame();
    ~ScriptedGame();
    ScriptedGame(const ScriptedGame&) = delete;
    ScriptedGame& operator=(const ScriptedGame&) = delete;

    // False, with the reason in `Failure()`, when the server or the screen could not start.
    bool Ok() const { return failure_.empty(); }
    const std::string& Failure() const { return failure_; }

    // Plays the lines; what failed (the script's own message), or "" when every line passed.
    std::string Play(const std::string& script, const std::string& name);

    // The game's own screen, for a caller that draws frames between lines; nothing when it
    // could not be made.
    SdlHeadless* Screen() const { return screen_.get(); }

  private:
    std::unique_ptr<TestEnvironment> env_;
    std::unique_ptr<GameServer> server_;
    std::unique_ptr<SdlHeadless> screen_;
    std::string failure_;
    // The desktop's session bus, given back when the game ends.
    std::optional<std::string> sessionBus_;
};

}  // namespace quistel::test
