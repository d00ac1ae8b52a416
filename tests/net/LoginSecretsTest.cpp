/*
 * Checks how the login settings are read into LoginSecrets, how FloorMod rounds, and which text
 * each account result code gives. No scene or server is needed; the tests that read settings
 * create a TestEnvironment first, because the settings come from AppEnvironment.
 */
#include <gtest/gtest.h>

#include "net/AccRecCode.h"
#include "net/LoginSecrets.h"
#include "platform/AppEnvironment.h"
#include "platform/Log.h"
#include "support/TestEnvironment.h"

namespace quistel {
namespace {

TEST(LoginSecretsTest, CurrentReadsTheShippedLoginSettings) {
    test::TestEnvironment env;
    const LoginSecrets secrets = LoginSecrets::Current();
    EXPECT_EQ(secrets.salt1, "qst7A");
    EXPECT_EQ(secrets.salt2, "Lx9pe");
    EXPECT_EQ(secrets.initModulus, 997);
    EXPECT_EQ(secrets.initAddend, 271);
    EXPECT_EQ(secrets.envelopeModulusP, 7);
    EXPECT_EQ(secrets.envelopeModulusQ, 5);
    EXPECT_EQ(secrets.envelopeMultiplier, 11);
}

TEST(LoginSecretsTest, ModulusThatIsNotPositiveIsLoggedAndTakenAsOne) {
    test::TestEnvironment env;
    Settings settings = AppEnvironment::Get().settings;
    // Only this local copy is changed, and it is handed to FromSettings directly.
    settings.Set("/login/initModulus", 0);
    settings.Set("/login/envelopeModulusQ", -5);
    ScopedLogCapture log;
    const LoginSecrets secrets = LoginSecrets::FromSettings(settings);
    EXPECT_EQ(secrets.initModulus, 1);
    EXPECT_EQ(secrets.envelopeModulusQ, 1);
    // The fallback works setting by setting: a valid modulus beside a bad one keeps its value.
    EXPECT_EQ(secrets.envelopeModulusP, 7);
    EXPECT_EQ(log.Texts(),
              (std::vector<std::string>{
                  "登录设置 /login/initModulus 必须是正整数，读到的是 0，按 1 处理",
                  "登录设置 /login/envelopeModulusQ 必须是正整数，读到的是 -5，按 1 处理"}));
}

TEST(FloorModTest, StaysInRangeForNegativeValues) {
    EXPECT_EQ(FloorMod(12, 5), 2);
    // The C++ remainder of -12 by 5 is -2; the floored one is 3, since -12 = -3 * 5 + 3.
    EXPECT_EQ(FloorMod(-12, 5), 3);
    EXPECT_EQ(FloorMod(-10, 5), 0);
    // A zero modulus gives 0, where a plain % would be undefined.
    EXPECT_EQ(FloorMod(7, 0), 0);
}

TEST(AccRecCodeTest, TextsOfEveryCodeAndOfUnknownOnes) {
    struct Case {
        int code;
        const char* text;
    };
    // Codes without a text of their own, such as the gap at 7 or a negative one, must still show
    // their number.
    const Case cases[] = {
        {0, "实名认证失败"},       {1, "成功"},
        {2, "数据解码失败"},       {3, "数据无效"},
        {4, "token解密失败"},      {5, "token验证出错"},
        {6, "用户注册出错"},       {8, "用户不存在"},
        {9, "密码错误"},           {20, "保存存档 数据校验无效"},
        {21, "保存存档 更新失败"}, {22, "读取存档 读取出错"},
        {23, "读取存档 无存档"},   {24, "保存存档 云端已有更新的存档"},
        {7, "未知结果码 7"},
        {15, "未知结果码 15"},     {-3, "未知结果码 -3"},
    };
    for (const auto& c : cases) EXPECT_EQ(AccRecCodeText(c.code), c.text) << c.code;
    EXPECT_EQ(AccRecCodeText(AccRecCode::SaveCheckErr), "保存存档 数据校验无效");
}

}  // namespace
}  // namespace quistel
