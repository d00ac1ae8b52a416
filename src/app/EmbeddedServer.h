#pragma once

namespace quistel {

class GameServer;

// The game server that runs inside the game when no server host is configured
// ("/server/host" empty): the whole game, accounts and cloud save included, works on one
// computer without a network. It listens on 127.0.0.1 only, on a free port, and keeps its
// accounts and archives in "local-server.db" in the data folder.
class EmbeddedServer {
  public:
    // Starts the server and points the game's requests at it, when no host is configured and
    // it is not running yet. False (logged) only when it should run but could not start;
    // the game then plays on with every request failing.
    static bool StartIfNoHost();
    // Lets the requests under way finish (within the request time limits), then stops them
    // and the server. Safe to call when nothing runs.
    static void Stop();
    // The running server, or nullptr.
    static GameServer* Current();

    // Runs the server for as long as it lives: StartIfNoHost, then Stop.
    class Scope {
      public:
        Scope() { StartIfNoHost(); }
        ~Scope() { Stop(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };
};

}  // namespace quistel
