#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/ResourceLoader.h"
#include "support/TestEnvironment.h"

namespace quistel::test {

// A folder of tables of its own for one test, a copy of a fixture folder (or empty), which
// the test may edit; the table group points at it while it lives.
class TableFolder {
public:
    explicit TableFolder(const std::string& fixture = "")
        : dir_(MakeTempDir("quistel-tables")), previous_(ResourceLoader::Get().GroupDir("textasset")) {
        if (!fixture.empty()) {
            std::filesystem::copy(std::filesystem::path(QUISTEL_TEST_FIXTURES) / "tables" / fixture, dir_,
                                  std::filesystem::copy_options::recursive);
        }
        ResourceLoader::Get().SetGroupDir("textasset", dir_);
    }
    ~TableFolder() {
        ResourceLoader::Get().SetGroupDir("textasset", previous_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TableFolder(const TableFolder&) = delete;
    TableFolder& operator=(const TableFolder&) = delete;

    const std::filesystem::path& Dir() const { return dir_; }

    void Write(const std::string& file, const std::string& text) const {
        std::ofstream out(dir_ / file, std::ios::binary | std::ios::trunc);
        out << text;
    }

    std::string Read(const std::string& file) const {
        std::ifstream in(dir_ / file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void Remove(const std::string& file) const { std::filesystem::remove(dir_ / file); }

    // Replaces the first occurrence of `from`; an edit that no longer matches its fixture
    // fails loudly instead of testing nothing.
    void Replace(const std::string& file, const std::string& from, const std::string& to) const {
        std::string text = Read(file);
        const auto at = text.find(from);
        if (at == std::string::npos) throw std::logic_error(file + " does not contain: " + from);
        text.replace(at, from.size(), to);
        Write(file, text);
    }

private:
    std::filesystem::path dir_;
    std::filesystem::path previous_;
};

}  // namespace quistel::test
