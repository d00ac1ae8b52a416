/*
 * Sets up one test's surroundings: a uniquely named data folder, then the resource root, app
 * environment and game contents.
 */
#include "support/TestEnvironment.h"

#include <cstdlib>
#include <string>

#include "boot/GameContents.h"
#include "engine/ResourceLoader.h"
#include "platform/AppEnvironment.h"

namespace quistel::test {

std::filesystem::path MakeTempDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp overwrites the X's in place, hence the writable string.
    char* made = mkdtemp(pattern.data());
    if (made == nullptr) throw std::runtime_error("mkdtemp failed");
    return made;
}

TestEnvironment::TestEnvironment(std::filesystem::path resourceRoot)
    : dataDir_(MakeTempDir("quistel-test")), clock_(std::make_shared<ManualClock>()) {
    // Comes before the move below, which gives resourceRoot away.
    ResourceLoader::Get().SetRoot(resourceRoot);
    AppEnvironment::Install(AppEnvironment::Make(std::move(resourceRoot), dataDir_, clock_));
    InstallGameContents();
}

TestEnvironment::~TestEnvironment() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

}  // namespace quistel::test
