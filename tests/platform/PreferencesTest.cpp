/*
 * Checks that preferences survive a restart, stay private, and recover from files that cannot be
 * used. Cases put a file, or something that is not one, at the preferences path, construct a
 * Preferences on it, and look at the values, the folder and the log. Damaged content must be moved
 * aside under a new name so that the store starts empty and can write again. Reopening the path
 * with a second object separates what was saved from what was only in memory.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Preferences.h"
#include "support/TestEnvironment.h"

namespace quistel {
namespace {

class PreferencesTest : public ::testing::Test {
protected:
    // The shared instance is dropped before and after each case, so Get() builds one for this
    // case's folder and none is left pointing at it later.
    void SetUp() override { Preferences::ResetDefault(); }
    void TearDown() override { Preferences::ResetDefault(); }
    std::filesystem::path File() const { return env.DataDir() / "preferences.json"; }

    test::TestEnvironment env;
};

TEST_F(PreferencesTest, ValuesSurviveARestart) {
    auto& prefs = Preferences::Get();
    EXPECT_EQ(prefs.Path(), File());
    EXPECT_EQ(prefs.GetInt("LAST_LOGIN_TYPE_LB"), 0);
    ASSERT_TRUE(prefs.SetInt("LAST_LOGIN_TYPE_LB", 3));
    ASSERT_TRUE(prefs.SetInt("closeGuide", 1));
    ASSERT_TRUE(prefs.SetString("note", "备注"));

    Preferences reopened(File());
    EXPECT_EQ(reopened.GetInt("LAST_LOGIN_TYPE_LB"), 3);
    EXPECT_EQ(reopened.GetInt("closeGuide"), 1);
    EXPECT_EQ(reopened.GetString("note"), "备注");
    // A value of the other type counts as missing: the number is not turned into text, nor the
    // text into a number, and the caller's default is returned.
    EXPECT_EQ(reopened.GetString("closeGuide", "none"), "none");
    EXPECT_EQ(reopened.GetInt("note", -1), -1);
}

TEST_F(PreferencesTest, DeleteAllEmptiesTheStoreOnDisk) {
    auto& prefs = Preferences::Get();
    prefs.SetInt("LAST_LOGIN_TYPE_LB", 1);
    prefs.SetInt("closeGuide", 1);
    ASSERT_TRUE(prefs.DeleteAll());
    EXPECT_FALSE(prefs.HasKey("closeGuide"));
    Preferences reopened(File());
    EXPECT_FALSE(reopened.HasKey("LAST_LOGIN_TYPE_LB"));
    EXPECT_FALSE(reopened.HasKey("closeGuide"));
}

TEST_F(PreferencesTest, ABrokenFileIsKeptAsideAndTheStoreStartsEmpty) {
    std::ofstream(File()) << "{\"closeGuide\": 1, \"GUEST_SAVE\": \"1_2_secret-pass";
    ScopedLogCapture log;
    Preferences prefs(File());
    EXPECT_FALSE(prefs.HasKey("closeGuide"));
    EXPECT_TRUE(log.Contains("偏好设置文件 " + File().string() + " 已损坏"));
    bool keptAside = false;
    // The name is matched only by its beginning, since what follows "broken-" is not fixed.
    for (const auto& entry : std::filesystem::directory_iterator(env.DataDir()))
        if (entry.path().filename().string().rfind("preferences.json.broken-", 0) == 0)
            keptAside = true;
    EXPECT_TRUE(keptAside);
    for (const auto& text : log.Texts())
        EXPECT_EQ(text.find("secret-pass"), std::string::npos) << text;
}

std::vector<std::filesystem::path> KeptAside(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().rfind("preferences.json.broken-", 0) == 0)
            found.push_back(entry.path());
    return found;
}

TEST_F(PreferencesTest, WhatIsNotASmallFileIsKeptAsideWithoutBeingRead) {
    // Each maker puts something at the path that could block, never end or be too large if it were
    // simply read.
    struct Case {
        const char* name;
        void (*make)(const std::filesystem::path& where);
    };
    const Case cases[] = {
        {"pipe", [](const std::filesystem::path& where) { ASSERT_EQ(::mkfifo(where.c_str(), 0600), 0); }},
        {"endlessDevice",
         [](const std::filesystem::path& where) { std::filesystem::create_symlink("/dev/zero", where); }},
        {"folder", [](const std::filesystem::path& where) { std::filesystem::create_directory(where); }},
        {"huge",
         [](const std::filesystem::path& where) {
             // 2u << 20 is 2,097,152 characters of padding in otherwise valid JSON, so only the
             // size can be the reason for refusing it.
             std::ofstream(where) << "{\"closeGuide\": 1, \"pad\": \"" << std::string(2u << 20, 'x') << "\"}";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, so the count of files kept aside is exactly this case's one.
        test::TestEnvironment own;
        const auto file = own.DataDir() / "preferences.json";
        c.make(file);
        ScopedLogCapture log;
        Preferences prefs(file);
        EXPECT_FALSE(prefs.HasKey("closeGuide"));
        EXPECT_EQ(KeptAside(own.DataDir()).size(), 1u);
        EXPECT_TRUE(log.Contains("偏好设置文件 " + file.string() + " 已损坏"));
        // Succeeds only if the path is free again; a folder or pipe left in place would be in the
        // way of the new file.
        EXPECT_TRUE(prefs.SetInt("closeGuide", 1));
    }
}

// Texts the JSON reader takes in but that cannot be kept: a number no double holds, and nesting
// so deep that writing it back runs the stack out.
TEST_F(PreferencesTest, TextsThatCannotBeKeptAreKeptAsideAndTheStoreStillWrites) {
    struct Case {
        const char* name;
        std::string text;
    };
    // Both texts are well formed, with 400,000 opening brackets matched by as many closing ones,
    // so a syntax check alone would let them through.
    const Case cases[] = {
        {"numberOverflow", "{\"closeGuide\": 1, \"x\": 1e400}"},
        {"nestedDeep",
         "{\"closeGuide\": 1, \"x\": " + std::string(400000, '[') + std::string(400000, ']') + "}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestEnvironment own;
        const auto file = own.DataDir() / "preferences.json";
        std::ofstream(file) << c.text;
        ScopedLogCapture log;
        // An optional lets construction happen inside the no-throw check while the object stays in
        // scope for the lines after it.
        std::optional<Preferences> prefs;
        ASSERT_NO_THROW(prefs.emplace(file));
        EXPECT_FALSE(prefs->HasKey("closeGuide"));
        EXPECT_EQ(KeptAside(own.DataDir()).size(), 1u);
        EXPECT_TRUE(log.Contains("偏好设置文件 " + file.string() + " 已损坏"));
        ASSERT_TRUE(prefs->SetInt("closeGuide", 1));
        EXPECT_EQ(Preferences(file).GetInt("closeGuide"), 1);
    }
}

TEST_F(PreferencesTest, TemporaryFilesOfAnInterruptedWriteAreCleared) {
    ASSERT_TRUE(Preferences::Get().SetInt("closeGuide", 1));
    for (const char* leftover : {"preferences.json.tmp-a1b2c3", "preferences.json.tmp-Zz9"})
        std::ofstream(env.DataDir() / leftover) << "{\"half";
    // Shares the "preferences.json." beginning but not the "tmp-" part, so the clean-up must leave
    // it alone.
    std::ofstream(env.DataDir() / "preferences.json.mine") << "not ours";

    Preferences reopened(File());
    EXPECT_EQ(reopened.GetInt("closeGuide"), 1);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(env.DataDir()))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted before the exact comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"preferences.json", "preferences.json.mine"}));
}

TEST_F(PreferencesTest, TheFileIsPrivate) {
    ASSERT_TRUE(Preferences::Get().SetInt("closeGuide", 1));
    struct stat st {};
    ASSERT_EQ(::stat(File().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace quistel
