#pragma once

#include <filesystem>

#include "save/IVersionSystem.h"

namespace quistel {

// Reads the app version from "Version.txt" in the hot-fix folder; "100" when there is none.
class mVersionSystem : public IVersionSystem {
public:
    std::string UpdateVersion() override;
    static std::filesystem::path VersionFile();

protected:
    void OnInit() override {}
};

}  // namespace quistel
