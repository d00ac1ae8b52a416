/*
 * Runs the game server, or one support command on its store that then ends without serving. main
 * parses the command line, finds the resources folder, loads the settings and takes the login
 * secrets and store settings from them, since both ways need these. The codes, archives and
 * restore commands then open the store through OpenForSupport, print their outcome and return.
 * Without a command, main adds the port, limits and access log to the options, prepares signals,
 * descriptors and memory for the process, starts the server and sleeps until a stop signal.
 * Signals must be blocked before the server starts its threads.
 */
#include <malloc.h>
#include <signal.h>
#include <sys/resource.h>

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>

#include "net/LoginSecrets.h"
#include "platform/Settings.h"
#include "server/ArchiveRestore.h"
#include "server/ArchiveSummary.h"
#include "server/GameServer.h"
#include "server/RedeemCodeAdmin.h"
#include "server/ServerStore.h"

namespace {

namespace fs = std::filesystem;

// The game's resources, whose settings hold the secrets shared with the game: the option,
// then $QUISTEL_RESOURCES, then next to the program, then the source tree it was built from.
fs::path FindResources(const std::string& option, const char* argv0) {
    // The option is taken as given, without a look inside; a wrong folder shows up when main loads
    // its settings.
    if (!option.empty()) return option;
    if (const char* env = std::getenv("QUISTEL_RESOURCES"); env != nullptr && *env != '\0')
        return env;
    std::error_code ec;
    // With an error code, canonical reports a path it cannot resolve through ec instead of
    // throwing, and the search goes on to the source tree.
    const fs::path exe = fs::canonical(fs::path(argv0), ec);
    if (!ec) {
        // A candidate counts only if it holds config/defaults.json, the file main loads next, so
        // an unrelated folder named resources is passed over.
        for (const auto& candidate :
             {exe.parent_path() / "resources", exe.parent_path() / "../share/quistel/resources"})
            if (fs::is_regular_file(candidate / "config" / "defaults.json", ec)) return candidate;
    }
#ifdef QUISTEL_SOURCE_RESOURCES
    return QUISTEL_SOURCE_RESOURCES;
#else
    // Two parents up from this file is the source root: /src/server/main.cpp gives /src/resources.
    return fs::path(__FILE__).parent_path().parent_path() / "resources";
#endif
}

// An absent value prints as "-", which keeps it apart from a real 0 and keeps the table's columns
// filled.
std::string Field(const std::optional<long long>& value) {
    return value ? std::to_string(*value) : "-";
}

// Gives 19 characters, such as "1970-01-01 00:00:00" for 0, which fit the 20 wide column of the
// list.
std::string UtcTime(std::int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    // Stays "-" when gmtime_r cannot express the time as a calendar date.
    char text[32] = "-";
    if (gmtime_r(&time, &parts) != nullptr)
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

// The store the support commands work on; one that is not there is not made for them.
std::unique_ptr<quistel::ServerStore> OpenForSupport(const std::string& location,
                                                     const quistel::StoreSettings& settings) {
    std::string error;
    std::error_code ec;
    // Only a file can be looked for on the disk; a PostgreSQL address goes straight to Open, which
    // reports its own failure. An error during the look counts as not there, because exists then
    // returns false.
    if (!quistel::StoreSettings::IsPostgres(location) && !fs::exists(location, ec)) {
        std::cerr << "quistel-server: there is no server database " << location << "\n";
        return nullptr;
    }
    auto store = quistel::ServerStore::Open(location, settings, &error);
    // The reason is printed here, so a caller that gets null only has to return a failure code.
    if (!store) std::cerr << "quistel-server: " << error << "\n";
    return store;
}

// An account without archives is a valid answer and ends with success; an unknown account or a
// failed read ends with failure, so scripts can tell them apart by the exit code.
int ListArchives(quistel::ServerStore& store, std::int32_t uid) {
    const auto archives = store.Archives(uid);
    if (archives.status == quistel::ServerStore::Status::Missing) {
        std::cerr << "quistel-server: there is no account " << uid << "\n";
        return EXIT_FAILURE;
    }
    // Missing has had its own message above, so this covers the remaining failures of the read.
    if (!archives.Ok()) {
        std::cerr << "quistel-server: the archives of account " << uid << " cannot be read\n";
        return EXIT_FAILURE;
    }
    if (archives.value.empty()) {
        std::cout << "account " << uid << " has no archive\n";
        return EXIT_SUCCESS;
    }
    std::cout << "archives of account " << uid << ", newest first (the first is the current one):\n";
    // The widths here must match those of the rows below, or the columns drift apart.
    std::cout << fmt::format("{:<12} {:<20} {:>9} {:>6} {:>12} {:>8}  {}\n", "version",
                             "saved (UTC)", "bytes", "level", "gold", "chapter", "restored from");
    for (const auto& archive : archives.value) {
        // Level, gold and chapter are read out of the saved archive itself; one that the summary
        // does not have is shown as "-" by Field.
        const auto summary = quistel::ArchiveSummary::Of(archive.archive);
        std::string line = fmt::format("{:<12} {:<20} {:>9} {:>6} {:>12} {:>8}", archive.version,
                                       UtcTime(archive.saved), archive.archive.size(),
                                       Field(summary.level), Field(summary.gold),
                                       Field(summary.chapter));
        // 0 means the archive was not made by a restore, and its last column is left empty.
        if (archive.restoredFrom != 0) line += "  " + std::to_string(archive.restoredFrom);
        std::cout << line << "\n";
    }
    return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Quistel's game server: accounts, real-name checks, cloud saves and redeem codes"};

    std::string db;
    std::string resources;
    quistel::ServerOptions options;
    // -1 stands for "not given", since 0 is a valid choice; the range check below keeps a user
    // from entering it.
    int port = -1;
    app.add_option("--db", db,
                   "the SQLite file of accounts and archives (created when missing), or the "
                   "address of a PostgreSQL database (postgresql://USER@HOST:PORT/NAME)")
        ->required()
        ->option_text("FILE|URL (required)");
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
    // Each option requires the other, so a certificate without its key, or a key alone, is refused
    // as a usage fault before anything is opened.
    cert->needs(key);
    key->needs(cert);
    app.add_option("--resources", resources,
                   "the game's resources folder, for the login secrets and the items a redeem "
                   "code may pay (default: the shipped one)")
        ->option_text("DIR");
    app.add_option("--review-version", options.reviewVersion,
                   "the app version under review, answered as \"iosAV\" (default: none)")
        ->option_text("VERSION");
    std::string settingsFile;
    app.add_option("--settings", settingsFile,
                   "a JSON settings file laid over the resources' defaults, member by member "
                   "(the limits on clients: \"server\": {\"limits\": {...}}; the store: "
                   "\"server\": {\"store\": {...}})")
        ->check(CLI::ExistingFile)
        ->option_text("FILE");

    // Support staff's commands: they work on the store and serve nothing.
    app.fallthrough();
    // No command means serve, and two at once are refused. Fallthrough hands options a command
    // does not know to the program, so "archives 42 --db FILE" works as well as --db in front.
    app.require_subcommand(0, 1);
    std::int32_t uid = 0;
    std::int64_t version = 0;
    auto* archives = app.add_subcommand(
        "archives", "list an account's archives, newest (the current one) first, with each "
                    "save's level, gold and chapter");
    archives->add_option("UID", uid, "the account's user id")->required()->option_text(" ");
    auto* restore = app.add_subcommand(
        "restore", "make an earlier archive of an account its current one again (as a new "
                   "version, which the game takes at its next login)");
    restore->add_option("UID", uid, "the account's user id")->required()->option_text(" ");
    restore->add_option("VERSION", version, "the version of the archive, as listed")
        ->required()
        ->option_text(" ");
    // The studio's redeem codes.
    auto* codes = app.add_subcommand("codes", "add or list the redeem codes the game can redeem");
    // Lets an option climb from "add" or "list" through codes to the program, as in "codes list
    // --db FILE".
    codes->fallthrough();
    // Exactly one of add and list must follow; "codes" alone is a usage fault.
    codes->require_subcommand(1);
    std::string code;
    std::string rewards;
    // These stay empty when their options are not given, so Add can tell "no limit given" from
    // every number or date a user could type.
    std::optional<std::int64_t> maxRedemptions;
    std::optional<std::string> validFrom;
    std::optional<std::string> validUntil;
    auto* addCode = codes->add_subcommand(
        "add", "add a code: each account may redeem it once and is paid its rewards");
    addCode->add_option("CODE", code, "the code (letters, digits, - and _; case does not count)")
        ->required()
        ->option_text(" ");
    addCode
        ->add_option("REWARDS", rewards,
                     "what it pays, as ITEM|COUNT;ITEM|COUNT (10000 is gold), e.g. \"10000|500\"")
        ->required()
        ->option_text(" ");
    addCode->add_option("--max", maxRedemptions, "how often it may be redeemed in all")
        ->option_text("N");
    addCode->add_option("--from", validFrom, "the first moment it may be redeemed")
        ->option_text("DATE");
    addCode->add_option("--until", validUntil,
                        "the moment from which it may no longer be redeemed (2024-07-01, "
                        "2024-07-01T20:00, 2024-07-01T20:00+08:00; UTC without an offset)")
        ->option_text("DATE");
    codes->add_subcommand("list", "list the codes with how often each was redeemed");
    try {
        // A request for help also arrives as a ParseError; app.exit prints the text and returns 0
        // for it, and a nonzero code for real faults.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A usage fault ends with 2, as the game's own command line does.
        return app.exit(e) == 0 ? EXIT_SUCCESS : 2;
    }

    const fs::path resourcesDir = FindResources(resources, argv[0]);
    const fs::path defaults = resourcesDir / "config" / "defaults.json";
    quistel::Settings settings;
    // Failures from here on end with EXIT_FAILURE, apart from the 2 of a usage fault.
    try {
        settings = quistel::Settings::Load(defaults, settingsFile);
    } catch (const std::exception& e) {
        std::cerr << "quistel-server: " << e.what() << "\n";
        return EXIT_FAILURE;
    }
    // Taken before the commands branch off, because restoring an archive needs the secrets just as
    // serving does.
    options.secrets = quistel::LoginSecrets::FromSettings(settings);
    options.dbPath = db;
    options.store = quistel::StoreSettings::FromSettings(settings);
    if (codes->parsed()) {
        // Filled only for "add", which checks rewards against the game's items; further down its
        // presence is what chooses between Add and List.
        std::optional<quistel::RewardItems> items;
        if (addCode->parsed()) {
            std::string error;
            // The items are read before the store is opened, so a bad resources folder ends the
            // command without touching the database.
            items = quistel::RewardItems::FromResources(resourcesDir, error);
            if (!items) {
                std::cerr << "quistel-server: " << error << "\n";
                return EXIT_FAILURE;
            }
        }
        auto store = OpenForSupport(db, options.store);
        if (!store) return EXIT_FAILURE;
        // A success is printed bare on standard output and a failure with the program's name on
        // standard error; a line end is added only when the message lacks one.
        const auto outcome =
            items ? quistel::RedeemCodeAdmin::Add(*store, code, rewards, maxRedemptions, validFrom,
                                                  validUntil, std::time(nullptr), *items)
                  : quistel::RedeemCodeAdmin::List(*store);
        (outcome.ok ? std::cout : std::cerr)
            << (outcome.ok ? "" : "quistel-server: ") << outcome.message
            << (outcome.message.ends_with('\n') ? "" : "\n");
        return outcome.ok ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    if (archives->parsed() || restore->parsed()) {
        auto store = OpenForSupport(db, options.store);
        if (!store) return EXIT_FAILURE;
        // Past this return the command can only be restore.
        if (archives->parsed()) return ListArchives(*store, uid);
        const auto outcome = quistel::ArchiveRestore::Restore(*store, uid, version, options.secrets,
                                                              std::time(nullptr));
        if (outcome.status != quistel::ServerStore::Status::Ok) {
            std::cerr << "quistel-server: " << outcome.message << "\n";
            return EXIT_FAILURE;
        }
        std::cout << outcome.message << "\n";
        return EXIT_SUCCESS;
    }
    // A given port wins, even 0; otherwise the setting counts, with 16306 as its fallback.
    options.port = port >= 0 ? port : static_cast<int>(settings.GetInt("/server/httpsPort", 16306));
    options.limits = quistel::ServerLimits::FromSettings(settings);
    options.accessLog = settings.GetString("/server/accessLog");

    // SIGINT and SIGTERM are taken by sigwait below, so they are blocked before any thread
    // starts (threads inherit the mask); a peer that hangs up must not end the process.
    sigset_t stopSignals;
    // The set has to be emptied before signals are added, as its initial content is undefined.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // With the signal ignored, a write to a closed connection fails with EPIPE, which the writing
    // code gets as an ordinary error.
    signal(SIGPIPE, SIG_IGN);

    // Every connection is a descriptor: the bound on them must not be cut short by the
    // system's lower default one.
    rlimit files{};
    // The 256 on top leave room for descriptors that are not client connections. With
    // maxConnections 1000, 1256 are wanted: a soft limit of 1024 under a hard one of 4096 is
    // raised to 1256, while a hard limit of 1100 stops it at 1100 and brings the warning.
    const rlim_t wanted = static_cast<rlim_t>(options.limits.maxConnections) + 256;
    // A soft limit that is already high enough is left alone, never lowered.
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < wanted) {
        // The soft limit may not exceed the hard one, and setrlimit would refuse such a request.
        files.rlim_cur = std::min(wanted, files.rlim_max);
        setrlimit(RLIMIT_NOFILE, &files);
        if (files.rlim_cur < wanted)
            std::cerr << "quistel-server: the system allows " << files.rlim_cur
                      << " open files, fewer than /server/limits/maxConnections needs ("
                      << wanted << "): raise the limit (ulimit -n) or lower the setting\n";
    }

    // Memory freed by one request is kept for the next (up to 64 MiB) instead of being given
    // back to the system at once: giving it back had every thread's processor stop to forget
    // the pages, a few times for each upload.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);

    // The options are moved into the server, so nothing below may read them.
    quistel::GameServer server(std::move(options));
    // Start logs what keeps it from serving (the console shows the log).
    if (!server.Start()) return EXIT_FAILURE;
    int received = 0;
    // The main thread sleeps here until SIGINT or SIGTERM arrives. Taking the signal this way lets
    // Stop run as ordinary code, free of the limits on what a signal handler may call.
    sigwait(&stopSignals, &received);
    server.Stop();
    return EXIT_SUCCESS;
}
