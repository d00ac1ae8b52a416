#pragma once

#include <filesystem>
#include <memory>

#include "base/Clock.h"

namespace quistel::test {

// A private data folder under /tmp, the shipped resources and a manual clock, installed as
// the app environment for one test; the folder is removed afterwards.
class TestEnvironment {
public:
    explicit TestEnvironment(std::filesystem::path resourceRoot = QUISTEL_SOURCE_RESOURCES);
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    const std::filesystem::path& DataDir() const { return dataDir_; }
    ManualClock& Clock() { return *clock_; }

private:
    std::filesystem::path dataDir_;
    std::shared_ptr<ManualClock> clock_;
};

// A fresh folder under the system's temporary folder.
std::filesystem::path MakeTempDir(const std::string& prefix);

}  // namespace quistel::test
