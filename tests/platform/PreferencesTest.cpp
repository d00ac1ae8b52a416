#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/Log.h"
#include "platform/Preferences.h"
#include "support/TestEnvironment.h"

namespace quistel {
namespace {

class PreferencesTest : public ::testing::Test {
protected:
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
    for (const auto& entry : std::filesystem::directory_iterator(env.DataDir()))
        if (entry.path().filename().string().rfind("preferences.json.broken-", 0) == 0)
            keptAside = true;
    EXPECT_TRUE(keptAside);
    for (const auto& text : log.Texts())
        EXPECT_EQ(text.find("secret-pass"), std::string::npos) << text;
}

TEST_F(PreferencesTest, TheFileIsPrivate) {
    ASSERT_TRUE(Preferences::Get().SetInt("closeGuide", 1));
    struct stat st {};
    ASSERT_EQ(::stat(File().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace quistel
