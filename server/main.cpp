#include <signal.h>

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "net/LoginSecrets.h"
#include "platform/Settings.h"
#include "server/GameServer.h"

namespace {

namespace fs = std::filesystem;

// The game's resources, whose settings hold the secrets shared with the game: the option,
// then $QUISTEL_RESOURCES, then next to the program, then the source tree it was built from.
fs::path FindResources(const std::string& option, const char* argv0) {
    if (!option.empty()) return option;
    if (const char* env = std::getenv("QUISTEL_RESOURCES"); env != nullptr && *env != '\0')
        return env;
    std::error_code ec;
    const fs::path exe = fs::canonical(fs::path(argv0), ec);
    if (!ec) {
        for (const auto& candidate :
             {exe.parent_path() / "resources", exe.parent_path() / "../share/quistel/resources"})
            if (fs::is_regular_file(candidate / "config" / "defaults.json", ec)) return candidate;
    }
#ifdef QUISTEL_SOURCE_RESOURCES
    return QUISTEL_SOURCE_RESOURCES;
#else
    return fs::path(__FILE__).parent_path().parent_path() / "resources";
#endif
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Quistel's local game server: accounts, real-name checks and cloud saves"};

    std::string db;
    std::string resources;
    quistel::ServerOptions options;
    int port = -1;
    app.add_option("--db", db, "the SQLite file of accounts and archives (created when missing)")
        ->required()
        ->option_text("FILE (required)");
    app.add_option(
           "--port", port,
           "port to listen on, 0 for any free one (default: /server/httpsPort of the settings)")
        ->check(CLI::Range(0, 65535))
        ->option_text("PORT");
    app.add_option("--bind", options.bindAddress, "address to listen on (default: 127.0.0.1)")
        ->option_text("ADDR");
    auto* cert =
        app.add_option("--cert", options.certFile, "PEM certificate: serve HTTPS (needs --key)")
            ->check(CLI::ExistingFile)
            ->option_text("FILE");
    auto* key = app.add_option("--key", options.keyFile,
                               "PEM private key of the certificate (needs --cert)")
                    ->check(CLI::ExistingFile)
                    ->option_text("FILE");
    cert->needs(key);
    key->needs(cert);
    app.add_option("--resources", resources,
                   "the game's resources folder, for the login secrets (default: the shipped one)")
        ->option_text("DIR");
    app.add_option("--review-version", options.reviewVersion,
                   "the app version under review, answered as \"iosAV\" (default: none)")
        ->option_text("VERSION");
    std::string settingsFile;
    app.add_option("--settings", settingsFile,
                   "a JSON settings file laid over the resources' defaults, member by member "
                   "(the limits on clients: \"server\": {\"limits\": {...}})")
        ->check(CLI::ExistingFile)
        ->option_text("FILE");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A usage fault ends with 2, as the game's own command line does.
        return app.exit(e) == 0 ? EXIT_SUCCESS : 2;
    }

    const fs::path defaults = FindResources(resources, argv[0]) / "config" / "defaults.json";
    quistel::Settings settings;
    try {
        settings = quistel::Settings::Load(defaults, settingsFile);
    } catch (const std::exception& e) {
        std::cerr << "quistel-server: " << e.what() << "\n";
        return EXIT_FAILURE;
    }
    options.secrets = quistel::LoginSecrets::FromSettings(settings);
    options.dbPath = db;
    options.port = port >= 0 ? port : static_cast<int>(settings.GetInt("/server/httpsPort", 16306));
    options.limits = quistel::ServerLimits::FromSettings(settings);

    // SIGINT and SIGTERM are taken by sigwait below, so they are blocked before any thread
    // starts (threads inherit the mask); a peer that hangs up must not end the process.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    quistel::GameServer server(std::move(options));
    // Start logs what keeps it from serving (the console shows the log).
    if (!server.Start()) return EXIT_FAILURE;
    int received = 0;
    sigwait(&stopSignals, &received);
    server.Stop();
    return EXIT_SUCCESS;
}
