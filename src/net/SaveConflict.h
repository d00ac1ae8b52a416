#pragma once

#include <functional>
#include <nlohmann/json.hpp>

namespace quistel {

// The save on this computer and the cloud archive have both moved on since they last agreed,
// and only the player can say which one to go on with. The other is not dropped: it goes into
// the server's history of the account's archives, and stays beside the save file here.
class SaveConflict {
  public:
    using Json = nlohmann::ordered_json;

    enum class Choice { Local, Cloud };

    // How carrying out a choice ended.
    enum class Outcome {
        // The chosen save is the save file and the server's current archive; the other one is
        // in the server's history.
        Stored,
        // The chosen save is the save file, but the server has not confirmed it: later saves
        // send it again. The other one is still on the server.
        NotConfirmed,
        // The server could not take the first step, so nothing changed: the player may choose
        // again (or close the game and be asked at the next start).
        Unchanged,
        // Another computer uploaded meanwhile: the saves are compared anew, and the player may
        // be asked again about the newer archive.
        CloudMovedOn,
    };
    using Report = std::function<void(Outcome)>;
    // Shows the conflict to the player; false when it cannot, and then nobody decides.
    using Chooser = std::function<bool(const SaveConflict&)>;

    Json local;
    Json cloud;
    // Carries out the player's choice; `report` learns how it ended, before the login goes
    // on. A choice made while another is under way, or after one has ended other than
    // Unchanged, does nothing and reports nothing.
    std::function<void(Choice, Report)> decide;

    // The screen that asks the player; an empty one removes it.
    static void SetChooser(Chooser chooser);
    // Asks through the installed chooser; false when there is none or it could not ask.
    static bool Ask(const SaveConflict& conflict);
};

}  // namespace quistel
