/*
 * Checks where a credential ends up, who may read its file, and that its text stays out of the
 * log. The fixture cases share one data folder and one log capture; they build a store from a
 * primary backend, an optional second backend and a Preferences, then open fresh objects on the
 * same paths so that what they compare has really reached the disk. The bus probes run in forked
 * children and report through exit codes. Cases that use the process-wide store reset it after
 * changing the environment and again before leaving, so no case inherits another's store.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include "platform/CredentialStore.h"
#include "platform/FileCredentialBackend.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/SecretServiceBackend.h"
#include "support/TestEnvironment.h"

namespace quistel {
namespace {

// Both secrets carry a marker, guest-pass and wx-pass, that ExpectNoSecretInLog searches for.
// Change a marker here without changing it there and the log checks pass whatever is logged.
const std::string kGuestSecret = "1690000000_4242_guest-pass-9f3";
// This value is JSON text itself, with quotes and non-ASCII characters, so it comes back equal
// only if the credentials file escapes and restores it exactly.
const std::string kWxSecret = R"({"Name":"小明","Uid":77,"Pwd":"wx-pass-51c"})";

// Keeps only the nine permission bits: a regular file's 0100600 becomes 0600. A path that cannot
// be read gives 0, which equals neither 0600 nor 0700, so a missing file fails the comparison.
mode_t ModeOf(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 0777;
}

// A backend in memory that can be told to refuse writes.
class MemoryBackend : public CredentialStore::Backend {
  public:
    std::string Name() const override { return "memory"; }
    std::optional<std::string> Lookup(const std::string& key) override {
        auto it = entries.find(key);
        if (it == entries.end()) return std::nullopt;
        return it->second;
    }
    // A refusal returns before the map is touched, so an older value under the key survives it.
    bool Store(const std::string& key, const std::string& value) override {
        if (refuse) return false;
        entries[key] = value;
        return true;
    }
    // Succeeds for an absent key too, and `refuse` has no effect here: it blocks writes only.
    bool Remove(const std::string& key) override {
        entries.erase(key);
        return true;
    }
    // Public, so a test can still inspect it through a raw pointer after the store has taken
    // ownership of the backend.
    std::map<std::string, std::string> entries;
    bool refuse = false;
};

class CredentialStoreTest : public ::testing::Test {
  protected:
    // Opens the folder to others first, so a later 0700 can only come from the code under test and
    // not from how the temporary folder was made.
    void SetUp() override { ::chmod(env.DataDir().c_str(), 0755); }
    std::filesystem::path CredentialFile() const { return env.DataDir() / "credentials.json"; }
    std::filesystem::path PrefsFile() const { return env.DataDir() / "preferences.json"; }
    void ExpectNoSecretInLog() {
        for (const auto& text : log.Texts()) {
            EXPECT_EQ(text.find("guest-pass"), std::string::npos) << text;
            EXPECT_EQ(text.find("wx-pass"), std::string::npos) << text;
        }
    }

    test::TestEnvironment env;
    ScopedLogCapture log;
};

TEST_F(CredentialStoreTest, TheFileIsCreatedPrivateInAPrivateFolder) {
    FileCredentialBackend file(CredentialFile());
    ASSERT_TRUE(file.Store(CredentialStore::kGuestKey, kGuestSecret));
    EXPECT_EQ(ModeOf(CredentialFile()), 0600u);
    EXPECT_EQ(ModeOf(env.DataDir()), 0700u);
    // A second backend on the same path has to read the file, so a value merely remembered by the
    // first object would not pass.
    EXPECT_EQ(FileCredentialBackend(CredentialFile()).Lookup(CredentialStore::kGuestKey),
              kGuestSecret);
    ASSERT_TRUE(file.Remove(CredentialStore::kGuestKey));
    EXPECT_EQ(file.Lookup(CredentialStore::kGuestKey), std::nullopt);
    ExpectNoSecretInLog();
}

TEST_F(CredentialStoreTest, AFileOthersCanReadIsTightenedBeforeItIsRead) {
    // The key is spelled out instead of using kGuestKey, which ties the constant to the name found
    // in existing files: if the constant changed, the Lookup below would miss. The temporary
    // stream closes at the end of this statement, so the text is on disk before the mode is
    // changed.
    std::ofstream(CredentialFile()) << nlohmann::json{{"GUEST_SAVE", kGuestSecret}}.dump();
    ::chmod(CredentialFile().c_str(), 0644);

    FileCredentialBackend file(CredentialFile());
    // Tightening must not cost the player the login: the value is still returned although the file
    // was found at 0644.
    EXPECT_EQ(file.Lookup(CredentialStore::kGuestKey), kGuestSecret);
    EXPECT_EQ(ModeOf(CredentialFile()), 0600u);
    EXPECT_TRUE(log.Contains("让别人也能读取，已收紧为 600"));
    ExpectNoSecretInLog();
}

TEST_F(CredentialStoreTest, ABrokenFileIsKeptAsideAndTheStoreStartsOver) {
    // The text stops inside a string value, so it cannot be parsed as JSON.
    std::ofstream(CredentialFile()) << "{\"GUEST_SAVE\": \"12";
    ::chmod(CredentialFile().c_str(), 0600);
    FileCredentialBackend file(CredentialFile());
    EXPECT_EQ(file.Lookup(CredentialStore::kGuestKey), std::nullopt);
    // The damaged file must not block later writes. This store and the lookup after it go through
    // the same object that has just met the damage.
    EXPECT_TRUE(file.Store(CredentialStore::kWxKey, kWxSecret));
    EXPECT_EQ(file.Lookup(CredentialStore::kWxKey), kWxSecret);
    EXPECT_TRUE(log.Contains("凭据文件 " + CredentialFile().string() + " 已损坏"));
}

TEST_F(CredentialStoreTest, EntriesInThePlainPreferencesMoveToTheProtectedStore) {
    Preferences prefs(PrefsFile());
    prefs.SetString(CredentialStore::kGuestKey, kGuestSecret);
    prefs.SetString(CredentialStore::kWxKey, kWxSecret);
    prefs.SetInt("LAST_LOGIN_TYPE_LB", 3);

    // There is no second backend here, so the credentials file is the only protected place. The
    // store is given a pointer to `prefs`, which is declared first and therefore outlives it.
    CredentialStore store(std::make_unique<FileCredentialBackend>(CredentialFile()), nullptr,
                          &prefs);
    // Only the WeChat key is asked for. The guest entry has to move without ever being read
    // through the store, which the checks after the migration confirm.
    EXPECT_EQ(store.GetString(CredentialStore::kWxKey), kWxSecret);
    store.MigrateFromPreferences();

    Preferences reopened(PrefsFile());
    EXPECT_FALSE(reopened.HasKey(CredentialStore::kGuestKey));
    EXPECT_FALSE(reopened.HasKey(CredentialStore::kWxKey));
    // The migration takes the credential keys alone; an ordinary setting stays in the preferences.
    EXPECT_EQ(reopened.GetInt("LAST_LOGIN_TYPE_LB"), 3);
    FileCredentialBackend file(CredentialFile());
    EXPECT_EQ(file.Lookup(CredentialStore::kGuestKey), kGuestSecret);
    EXPECT_EQ(file.Lookup(CredentialStore::kWxKey), kWxSecret);
    EXPECT_EQ(ModeOf(CredentialFile()), 0600u);
    ExpectNoSecretInLog();
}

TEST_F(CredentialStoreTest, APlainEntryStaysWhereItIsWhenTheProtectedStoreRefuses) {
    Preferences prefs(PrefsFile());
    prefs.SetString(CredentialStore::kGuestKey, kGuestSecret);
    auto backend = std::make_unique<MemoryBackend>();
    // Set before the move, because the test gives up its handle on the backend with it.
    backend->refuse = true;
    CredentialStore store(std::move(backend), nullptr, &prefs);

    EXPECT_EQ(store.GetString(CredentialStore::kGuestKey), kGuestSecret);
    // Read again from disk: the plain copy may go only once the protected store has accepted the
    // value. Removing it first would lose the account whenever the write is refused.
    EXPECT_EQ(Preferences(PrefsFile()).GetString(CredentialStore::kGuestKey), kGuestSecret);
}

TEST_F(CredentialStoreTest, EntriesOnlyInTheFileMoveToTheSecretStore) {
    Preferences prefs(PrefsFile());
    auto primary = std::make_unique<MemoryBackend>();
    // Taken before the move. It stays usable because the store owns the backend and lives to the
    // end of the test.
    auto* keyring = primary.get();
    auto file = std::make_unique<FileCredentialBackend>(CredentialFile());
    file->Store(CredentialStore::kGuestKey, kGuestSecret);
    CredentialStore store(std::move(primary), std::move(file), &prefs);

    // One read does the whole move: it finds the value in the second backend, writes it to the
    // primary and removes it from the file, as the next two checks show.
    EXPECT_EQ(store.GetString(CredentialStore::kGuestKey), kGuestSecret);
    EXPECT_EQ(keyring->entries[CredentialStore::kGuestKey], kGuestSecret);
    EXPECT_EQ(FileCredentialBackend(CredentialFile()).Lookup(CredentialStore::kGuestKey),
              std::nullopt);
}

TEST_F(CredentialStoreTest, LoggingOutOfWeChatRemovesItsEntryEverywhereAndKeepsTheGuest) {
    Preferences prefs(PrefsFile());
    auto primary = std::make_unique<MemoryBackend>();
    auto* keyring = primary.get();
    CredentialStore store(std::move(primary),
                          std::make_unique<FileCredentialBackend>(CredentialFile()), &prefs);
    ASSERT_TRUE(store.SetString(CredentialStore::kGuestKey, kGuestSecret));
    ASSERT_TRUE(store.SetString(CredentialStore::kWxKey, kWxSecret));
    // Plants a second copy behind the store's back, and the next line a third, as if earlier moves
    // had been left half done. Remove has to clear the memory backend, the file and the
    // preferences.
    FileCredentialBackend(CredentialFile()).Store(CredentialStore::kWxKey, kWxSecret);
    prefs.SetString(CredentialStore::kWxKey, kWxSecret);

    ASSERT_TRUE(store.Remove(CredentialStore::kWxKey));
    EXPECT_EQ(keyring->entries.count(CredentialStore::kWxKey), 0u);
    // A copy left in any of the three places could be found again by this read and bring the
    // account back after logging out.
    EXPECT_EQ(store.GetString(CredentialStore::kWxKey), std::nullopt);
    EXPECT_EQ(FileCredentialBackend(CredentialFile()).Lookup(CredentialStore::kWxKey),
              std::nullopt);
    EXPECT_FALSE(Preferences(PrefsFile()).HasKey(CredentialStore::kWxKey));
    // The guest account is how this computer reaches its archive again.
    EXPECT_EQ(store.GetString(CredentialStore::kGuestKey), kGuestSecret);
}

// Runs `probe` in a child process with DBUS_SESSION_BUS_ADDRESS set to `address` (unset when
// empty), so the bus connection one case makes cannot leak into the next. A probe that hangs
// is killed by the alarm and fails the test.
int ProbeInChild(const std::string& address, const std::function<bool()>& probe) {
    // The child changes only its own copy of the environment. It leaves through _exit, so no
    // destructor or test teardown inherited from the parent runs twice.
    pid_t child = ::fork();
    if (child == 0) {
        if (address.empty())
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        ::alarm(10);
        ::_exit(probe() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Death by signal, such as the alarm's SIGALRM, gives -1, which matches neither 0 (probe
    // false) nor 1 (probe true). Other exit codes pass through unchanged, and the keyring test
    // relies on that for its 3.
    if (!WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The 400 ms limit is far below the child's 10 s alarm, so a probe that keeps its limit returns
// long before it would be killed.
bool ProbeQuickly() {
    return SecretServiceBackend::Available(std::chrono::milliseconds(400));
}

TEST(SecretServiceProbeTest, NoBusOrNoServiceMeansTheFileIsUsed) {
    auto dir = test::MakeTempDir("quistel-bus");
    EXPECT_EQ(ProbeInChild("", ProbeQuickly), 0) << "without a bus address";
    EXPECT_EQ(ProbeInChild("unix:path=" + (dir / "nobody").string(), ProbeQuickly), 0)
        << "a dead address";

    // A socket that takes the connection and then never says a word.
    int silent = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    auto silentPath = (dir / "silent").string();
    // Bounded by the size of sun_path, which is small, and always terminated.
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", silentPath.c_str());
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // Nothing ever accepts. The kernel completes connections into the backlog by itself, so the
    // client connects, sends its greeting and waits; only the probe's own time limit can end that.
    ASSERT_EQ(::listen(silent, 4), 0);
    EXPECT_EQ(ProbeInChild("unix:path=" + silentPath, ProbeQuickly), 0)
        << "a bus that never answers";
    ::close(silent);

    std::filesystem::remove_all(dir);
}

// A session bus of the test's own in `dir`, ended with the object.
class PrivateBus {
  public:
    explicit PrivateBus(const std::filesystem::path& dir)
        : address_("unix:path=" + (dir / "bus").string()) {
        daemon_ = ::fork();
        if (daemon_ == 0) {
            ::execl("/usr/bin/dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile",
                    ("--address=" + address_).c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Waits for the socket file to appear, at most 200 rounds of 10 ms, about 2 s. If the
        // program cannot be started the child exits with 127, the file never appears and Up()
        // stays false.
        for (int i = 0; i < 200 && !std::filesystem::exists(dir / "bus"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        up_ = std::filesystem::exists(dir / "bus");
    }
    // Waiting after the signal reaps the child and ensures the daemon has ended before the caller
    // deletes the folder holding its socket.
    ~PrivateBus() {
        ::kill(daemon_, SIGTERM);
        ::waitpid(daemon_, nullptr, 0);
    }
    // A copy would signal and reap the same process a second time.
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;
    bool Up() const { return up_; }
    const std::string& Address() const { return address_; }

  private:
    std::string address_;
    pid_t daemon_ = -1;
    bool up_ = false;
};

TEST(SecretServiceProbeTest, ABusWithoutASecretServiceMeansTheFileIsUsed) {
    if (::access("/usr/bin/dbus-daemon", X_OK) != 0) GTEST_SKIP() << "dbus-daemon is not installed";
    auto dir = test::MakeTempDir("quistel-bus");
    {
        PrivateBus bus(dir);
        ASSERT_TRUE(bus.Up()) << "dbus-daemon did not start";
        // The bus itself answers here, so a probe that only tested the connection would wrongly
        // report a secret service.
        EXPECT_EQ(ProbeInChild(bus.Address(), ProbeQuickly), 0);
    }
    std::filesystem::remove_all(dir);
}

// A second data folder (--data-dir, a test run) must never read, replace or clear the
// player's own account in the keyring.
TEST(SecretServiceBackendTest, EachDataFolderKeepsItsOwnEntries) {
    if (::access("/usr/bin/dbus-daemon", X_OK) != 0 ||
        ::access("/usr/bin/gnome-keyring-daemon", X_OK) != 0)
        GTEST_SKIP() << "dbus-daemon or gnome-keyring-daemon is not installed";
    auto dir = test::MakeTempDir("quistel-keyring");
    {
        PrivateBus bus(dir);
        ASSERT_TRUE(bus.Up()) << "dbus-daemon did not start";
        pid_t keyring = ::fork();
        if (keyring == 0) {
            ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str(), 1);
            ::setenv("HOME", dir.c_str(), 1);
            ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
            // Home, data and runtime folders all lie inside the temporary folder, so the daemon
            // works on a keyring of its own and not on that of the person running the tests.
            std::filesystem::create_directories(dir / "run");
            std::filesystem::permissions(dir / "run", std::filesystem::perms::owner_all);
            ::setenv("XDG_RUNTIME_DIR", (dir / "run").c_str(), 1);
            // --unlock reads the login keyring's password from standard input and makes the
            // keyring with it, so nothing needs a prompt.
            int password[2];
            if (::pipe(password) != 0) ::_exit(127);
            // Twelve bytes, without the terminator, fit in the pipe's buffer, so the write
            // finishes although nobody reads yet. Closing this end afterwards leaves the reader an
            // end of file after the password.
            if (::write(password[1], "quistel-test", 12) != 12) ::_exit(127);
            ::close(password[1]);
            ::dup2(password[0], 0);
            ::execl("/usr/bin/gnome-keyring-daemon", "gnome-keyring-daemon", "--foreground",
                    "--unlock", "--components=secrets", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // The daemon answers once it owns its name; until it has a default collection a
        // store fails (3) and the case is skipped rather than failed.
        int outcome = 3;
        // Only outcome 3 is tried again, up to 50 times with 100 ms between tries, so about 5 s of
        // pauses. Results 0, 1 and -1 end the loop at once.
        for (int i = 0; i < 50 && outcome == 3; ++i) {
            outcome = ProbeInChild(bus.Address(), [] {
                SecretServiceBackend player("/home/someone/.local/share/quistel");
                // Leaves the child directly, because the probe's bool can express only 0 and 1 and
                // "not ready yet" must stay distinct from a failed check.
                if (!player.Store(CredentialStore::kGuestKey, kGuestSecret)) ::_exit(3);
                SecretServiceBackend other("/tmp/quistel-test-run");
                // Both backends use the same key and differ only in the folder they were given.
                // The second must see nothing, then write and remove its own entry, and the first
                // must still read its original value.
                if (other.Lookup(CredentialStore::kGuestKey).has_value()) return false;
                if (!other.Store(CredentialStore::kGuestKey, "9_9_other")) return false;
                if (!other.Remove(CredentialStore::kGuestKey)) return false;
                return player.Lookup(CredentialStore::kGuestKey) == kGuestSecret;
            });
            if (outcome == 3) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // A child killed by its alarm (-1) counts as up, so a hang fails the expectation below and
        // is not skipped.
        const bool up = outcome != 3;
        EXPECT_TRUE(!up || outcome == 1) << "entries of one data folder reached another";
        ::kill(keyring, SIGTERM);
        ::waitpid(keyring, nullptr, 0);
        if (!up) GTEST_SKIP() << "the keyring daemon did not come up on the private bus";
    }
    std::filesystem::remove_all(dir);
}

TEST_F(CredentialStoreTest, WithoutASessionBusTheStoreUsesTheCredentialsFile) {
    const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied because the pointer from getenv may no longer be valid once the variable is unset;
    // afterwards `saved` is only compared with null.
    std::string savedAddress = saved != nullptr ? saved : "";
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // Comes after the variable is unset, so the store made by the next Get() chooses its backend
    // without a bus.
    CredentialStore::ResetDefault();
    Preferences::ResetDefault();

    auto& store = CredentialStore::Get();
    // The file backend has its path in its name, which shows that it is the primary here and not
    // merely the second choice.
    EXPECT_NE(store.Primary().Name().find(CredentialFile().string()), std::string::npos);
    ASSERT_TRUE(store.SetString(CredentialStore::kWxKey, kWxSecret));
    EXPECT_EQ(FileCredentialBackend(CredentialFile()).Lookup(CredentialStore::kWxKey), kWxSecret);

    CredentialStore::ResetDefault();
    Preferences::ResetDefault();
    if (saved != nullptr) ::setenv("DBUS_SESSION_BUS_ADDRESS", savedAddress.c_str(), 1);
    ExpectNoSecretInLog();
}

TEST_F(CredentialStoreTest, OnlyAWriteThatSucceededIsLoggedAsSaved) {
    const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    std::string savedAddress = saved != nullptr ? saved : "";
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    struct Case {
        const char* what;
        bool fileIsAFolder;
    };
    for (const Case& c :
         {Case{"a writable file", false}, Case{"a folder where the file belongs", true}}) {
        SCOPED_TRACE(c.what);
        // Clears whatever the previous round left, a file or a folder, and does nothing when the
        // path is absent.
        std::filesystem::remove_all(CredentialFile());
        if (c.fileIsAFolder) std::filesystem::create_directory(CredentialFile());
        CredentialStore::ResetDefault();
        Preferences::ResetDefault();
        // Without this the "saved" line of the first round would still be there in the second,
        // where no such line may appear.
        log.Sink().Clear();

        const bool stored =
            CredentialStore::Get().SetString(CredentialStore::kGuestKey, kGuestSecret);
        EXPECT_EQ(stored, !c.fileIsAFolder);
        // Compared with `stored`, so it works both ways: the line must appear after a successful
        // write and must be absent after a failed one.
        EXPECT_EQ(log.Contains("账号凭据保存在: 凭据文件 " + CredentialFile().string()), stored);
    }
    CredentialStore::ResetDefault();
    Preferences::ResetDefault();
    if (saved != nullptr) ::setenv("DBUS_SESSION_BUS_ADDRESS", savedAddress.c_str(), 1);
    ExpectNoSecretInLog();
}

}  // namespace
}  // namespace quistel
