#pragma once

namespace quistel {

class GameContainer;

// Leaving the story for the lobby from a level's end: the chat and both lists close, and the
// lists are told to refresh for the next visit.
class StoryExit {
  public:
    static void ToLobby(GameContainer& game);
};

}  // namespace quistel
