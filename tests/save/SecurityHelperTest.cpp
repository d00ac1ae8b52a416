#include <gtest/gtest.h>

#include "platform/Log.h"
#include "save/SecurityHelper.h"
#include "support/TestEnvironment.h"

namespace quistel {
namespace {

class SecurityHelperTest : public ::testing::Test {
protected:
    test::TestEnvironment env;
};

TEST_F(SecurityHelperTest, DecryptUndoesEncryptForEveryTextAndKey) {
    const std::string texts[] = {"",
                                 "a",
                                 "12345678",
                                 "{\"Money\":10000,\"Skin\":\"皮肤\"}",
                                 "存档数据：金币10000",
                                 std::string(10000, 'x') + "尾",
                                 std::string("\0\x01\xff", 3)};
    const std::string keys[] = {"", "6280371945", "k", "a much longer key than eight bytes",
                                "密钥"};
    for (const auto& key : keys) {
        for (const auto& text : texts) {
            SecurityHelper helper;
            auto cipher = helper.EncryptString(text, key);
            ASSERT_FALSE(cipher.empty());
            EXPECT_EQ(cipher.size() % 16, 0u);
            EXPECT_EQ(cipher.find_first_not_of("0123456789ABCDEF"), std::string::npos);
            EXPECT_EQ(SecurityHelper::Decrypt(cipher, key), text) << "key \"" << key << "\"";
        }
    }
}

// Known answers made with the openssl command line, independent of this code:
//   K=$(printf KEY | openssl sha1 -r | cut -c1-16)
//   IV=$(printf KEY | openssl sha1 -r | cut -c17-32)
//   printf TEXT | openssl enc -des-cbc -K $K -iv $IV -provider legacy -provider default |
//       xxd -p -u
TEST_F(SecurityHelperTest, MatchesTheOpensslCommandLine) {
    struct Vector {
        std::string text;
        std::string key;
        std::string cipher;
    };
    const Vector vectors[] = {
        {"hello", "6280371945", "20BD4599041A6140"},
        {"存档数据：金币10000", "6280371945",
         "BE91B52978B6E0ADBBCFDBD2F2529568B436FDF8E834D116FDF3204D31D00B9C"},
        {"", "6280371945", "8987003C33DAAFBF"},
        {"{\"Money\":10000}", "quistel", "C773C0E750BDB9A19ADB51CF608AF1EC"},
        // The empty key is the built-in one.
        {"hello", "", "20BD4599041A6140"},
    };
    for (const auto& v : vectors) {
        EXPECT_EQ(SecurityHelper::Encrypt(v.text, v.key), v.cipher) << v.text;
        EXPECT_EQ(SecurityHelper::Decrypt(v.cipher, v.key), v.text) << v.text;
    }
}

TEST_F(SecurityHelperTest, KeepsTheKeyAndVectorOfTheLastCall) {
    // printf 6280371945 | openssl sha1 -> 4417f4fb2fc9f905 21797ee4efd96570 ...
    SecurityHelper helper;
    EXPECT_EQ(helper.key, "6280371945");
    helper.EncryptString("x", "");
    const std::array<unsigned char, 8> key{0x44, 0x17, 0xf4, 0xfb, 0x2f, 0xc9, 0xf9, 0x05};
    const std::array<unsigned char, 8> iv{0x21, 0x79, 0x7e, 0xe4, 0xef, 0xd9, 0x65, 0x70};
    EXPECT_EQ(helper.sKey, key);
    EXPECT_EQ(helper.sIV, iv);
}

TEST_F(SecurityHelperTest, AnOddTrailingDigitIsIgnoredAndLowerCaseIsRead) {
    EXPECT_EQ(SecurityHelper::Decrypt("20BD4599041A6140F", "6280371945"), "hello");
    EXPECT_EQ(SecurityHelper::Decrypt("20bd4599041a6140", "6280371945"), "hello");
}

TEST_F(SecurityHelperTest, GarbageGivesNothingAndALogLine) {
    const std::string garbage[] = {
        "ZZ",                                // not hex
        "20BD 4599041A6140",                 // a space inside
        "20BD4599041A61",                    // not a whole block
        "",                                  // no block at all
        "00112233445566778899AABBCCDDEEFF",  // whole blocks, padding that is not PKCS#7
    };
    for (const auto& text : garbage) {
        ScopedLogCapture log;
        EXPECT_EQ(SecurityHelper::Decrypt(text, "6280371945"), std::nullopt) << text;
        EXPECT_TRUE(log.Contains("解密失败")) << text;
    }
}

}  // namespace
}  // namespace quistel
