/*
 * Pins the login digests, the XXTEA cipher and the Base64 text to fixed literals, so a change that
 * would stop the game and the server from understanding one another shows up here. Plain text goes
 * through Encrypt to bytes or Base64 and comes back through Decrypt; DecryptB64Pwd adds a time and
 * the login secrets to that path. The digests rest on TestSecrets, the literal ciphers on kKey.
 * Refused cipher text gives an empty string and a logged reason, while Base64Decode answers
 * nullopt.
 */
#include <gtest/gtest.h>

#include <string>

#include "net/AuthHelper.h"
#include "net/NetUtilsEx.h"
#include "platform/Log.h"

// Every literal below was printed by tests/fixtures/net/make_vectors.py (standard-library
// Python written from the protocol's description, not from this code); the MD5 values were
// also checked with `printf '...' | openssl md5`.

namespace quistel {
namespace {

using namespace std::string_literals;

// The expected digests, magic numbers and password below were computed with these values; after a
// change to a field, the literals that depend on it have to be generated again.
LoginSecrets TestSecrets() {
    LoginSecrets secrets;
    secrets.salt1 = "ab1Cd";
    secrets.salt2 = "Ef2gH";
    secrets.initModulus = 997;
    secrets.initAddend = 271;
    secrets.envelopeModulusP = 7;
    secrets.envelopeModulusQ = 5;
    secrets.envelopeMultiplier = 11;
    return secrets;
}

// Exactly sixteen bytes, the key size of XXTEA, so it is neither zero-filled nor cut.
const std::string kKey = "0123456789abcdef";

TEST(Md5SumTest, GivesThirtyTwoLowerCaseDigitsOfTheUtf8Bytes) {
    struct Case {
        std::string text;
        std::string md5;
    };
    const Case cases[] = {
        // The digest's first byte is 0x55, but its fourth is 0x08: the leading zero stays.
        {"\x01", "55a54008ad1ba589aa210d2629c1df41"},
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"金币不足", "d4a216b1e3d05cf15cc4e61f02f9d70d"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NetUtilsEx::Md5Sum(c.text), c.md5) << c.text;
        EXPECT_EQ(AuthHelper::StringToMD5(c.text), c.md5) << c.text;
    }
}

TEST(LoginDigestTest, MixTheSaltsAsTheServerDoes) {
    const LoginSecrets secrets = TestSecrets();
    EXPECT_EQ(AuthHelper::LoginToken(1700000000, secrets), "3fb0cd7e0d307eb1ef289d14c0d1ce4c");
    EXPECT_EQ(AuthHelper::LoginToken(-5, secrets), "3b442db767bf3adceee34efd29583bb0");
    EXPECT_EQ(AuthHelper::PasswordDigest("pw123", 1700000000, 4321, secrets),
              "1a7cdf40c2091097247a3051453a5993");
    EXPECT_EQ(AuthHelper::ArchiveCheck("{\"UT\":\"1\"}", 1700000001, secrets),
              "b2a3a6f487aa4f04f4e987174173e5d3");
}

TEST(InitMagicTest, DependsOnlyOnTheTimeModuloTheModulus) {
    const LoginSecrets secrets = TestSecrets();
    // 1700000000 modulo 997 is 345, and 345 plus the addend 271 is 616. Whole multiples of 997
    // leave the remainder as it is.
    EXPECT_EQ(AuthHelper::InitMagic(1700000000, secrets), 616);
    EXPECT_EQ(AuthHelper::InitMagic(1700000000 + 3 * 997, secrets), 616);
    EXPECT_EQ(AuthHelper::InitMagic(1700000000 - 997, secrets), 616);
    // A clock before 1970 still gives a value in [addend, addend + modulus).
    EXPECT_EQ(AuthHelper::InitMagic(-5, secrets), 1263);
    // -997 leaves remainder 0, so the addend stands alone; -5 wraps up to 992, and 992 + 271 is
    // 1263.
    EXPECT_EQ(AuthHelper::InitMagic(-997, secrets), 271);
}

TEST(XxteaTest, OneByteBecomesADataWordAndALengthWord) {
    const std::string cipher = AuthHelper::XXTEA::Encrypt("A", kKey);
    // One byte is padded to a 4-byte word and followed by a word holding the length 1, which makes
    // 8 bytes.
    EXPECT_EQ(cipher, "\x91\xf0\x40\x17\x2b\x25\xf6\x72"s);
    EXPECT_EQ(AuthHelper::XXTEA::Decrypt(cipher, kKey), "A");
}

TEST(XxteaTest, TwentyBytesMatchTheKnownCipherAndComeBack) {
    const std::string plain = "Quistel wire 20bytes";
    const std::string expected =
        "\x3c\x6c\x92\x3a\x81\x3f\xa6\x03\xa3\xc1\xd7\xc1\xd7\x67\x9e\xed\x56\xd6\xff\x4c\x6d\x2b\x8d\xc7"s;
    EXPECT_EQ(AuthHelper::XXTEA::Encrypt(plain, kKey), expected);
    EXPECT_EQ(AuthHelper::XXTEA::Decrypt(expected, kKey), plain);
    // Twenty bytes make five words plus the length word: 24 bytes, or 32 Base64 characters without
    // padding.
    EXPECT_EQ(AuthHelper::XXTEA::EncryptToBase64(plain, kKey), "PGySOoE/pgOjwdfB12ee7VbW/0xtK43H");
    EXPECT_EQ(AuthHelper::XXTEA::DecryptFromBase64("PGySOoE/pgOjwdfB12ee7VbW/0xtK43H", kKey),
              plain);
}

TEST(XxteaTest, OnlyTheFirstSixteenKeyBytesCount) {
    const std::string plain = "Quistel wire 20bytes";
    const std::string shortCipher = AuthHelper::XXTEA::Encrypt(plain, kKey);
    EXPECT_EQ(AuthHelper::XXTEA::Encrypt(plain, kKey + "tail that is ignored"), shortCipher);
    EXPECT_EQ(AuthHelper::XXTEA::Decrypt(shortCipher, kKey + "X"), plain);
    // A short key is zero-filled, so trailing zero bytes change nothing, other bytes do.
    EXPECT_EQ(AuthHelper::XXTEA::Encrypt(plain, "abc"),
              AuthHelper::XXTEA::Encrypt(plain, "abc\0\0\0"s));
    EXPECT_NE(AuthHelper::XXTEA::Encrypt(plain, "abc"), AuthHelper::XXTEA::Encrypt(plain, "abd"));
}

TEST(XxteaTest, RoundTripsEveryLengthAroundAWord) {
    for (std::size_t length = 1; length <= 13; ++length) {
        // Without the s suffix "\0" would be an empty C string and replace would drop the first
        // byte. The zero start and the 0xfe bytes catch code that stops at a zero or sign-extends
        // a byte.
        const std::string plain = std::string(length, '\xfe').replace(0, 1, "\0"s);
        const std::string cipher = AuthHelper::XXTEA::Encrypt(plain, "key");
        // The length is rounded up to whole words and one word is added: 4 bytes give 8, 5 bytes
        // give 12.
        EXPECT_EQ(cipher.size(), ((length + 3) / 4 + 1) * 4) << length;
        EXPECT_EQ(AuthHelper::XXTEA::Decrypt(cipher, "key"), plain) << length;
    }
}

TEST(XxteaTest, EmptyInputStaysEmpty) {
    ScopedLogCapture log;
    // Empty input is a normal case and not a failed decryption, so the log has to stay empty too.
    EXPECT_EQ(AuthHelper::XXTEA::Encrypt("", kKey), "");
    EXPECT_EQ(AuthHelper::XXTEA::Decrypt("", kKey), "");
    EXPECT_EQ(AuthHelper::XXTEA::EncryptToBase64("", kKey), "");
    EXPECT_EQ(AuthHelper::XXTEA::DecryptFromBase64("", kKey), "");
    EXPECT_TRUE(log.Texts().empty());
}

// A ciphertext that is not ours must be refused, never read past its end.
TEST(XxteaTest, RefusesCiphertextWhoseFramingDoesNotFit) {
    struct Case {
        const char* what;
        std::string cipher;
        std::string log;
    };
    // The first two are whole words whose decrypted length word contradicts the single data word
    // before it. The third is the cipher of "A" without its last byte, so it is refused for its
    // size.
    const Case cases[] = {
        {"length word 200 over 4 bytes", "\x86\x88\xcc\xdd\x81\x24\xe0\x3c"s,
         "XXTEA 解密失败：长度字 200 与数据的 4 字节不符"},
        {"length word 0 under 4 bytes", "\xdc\x1c\xcc\x1c\x31\x75\x51\x42"s,
         "XXTEA 解密失败：长度字 0 与数据的 4 字节不符"},
        {"size not whole words", "\x91\xf0\x40\x17\x2b\x25\xf6"s,
         "XXTEA 解密失败：密文长度 7 字节不是 4 的整数倍"},
    };
    for (const auto& c : cases) {
        ScopedLogCapture log;
        EXPECT_EQ(AuthHelper::XXTEA::Decrypt(c.cipher, kKey), "") << c.what;
        EXPECT_EQ(log.Texts(), std::vector<std::string>{c.log}) << c.what;
    }
}

TEST(XxteaTest, WrongKeyScramblesTheLengthWordAndIsRefused) {
    const std::string cipher = AuthHelper::XXTEA::Encrypt("Quistel wire 20bytes", kKey);
    ScopedLogCapture log;
    EXPECT_EQ(AuthHelper::XXTEA::Decrypt(cipher, "another key"), "");
    ASSERT_EQ(log.Texts().size(), 1u);
    // The message contains the scrambled number, so the check looks for the fixed term alone.
    EXPECT_NE(log.Texts()[0].find("长度字"), std::string::npos);
}

TEST(DecryptB64PwdTest, UsesTheLoginTokenOfTheAnswersTime) {
    const LoginSecrets secrets = TestSecrets();
    // Sixteen Base64 characters carry 12 cipher bytes: two words for the 8 UTF-8 bytes of the
    // password, and the length word.
    EXPECT_EQ(AuthHelper::DecryptB64Pwd("fdKLhFUtSEm/gyap", 1700000000, secrets), "秘密pw");
    EXPECT_EQ(AuthHelper::DecryptB64Pwd("", 1700000000, secrets), "");
}

TEST(DecryptB64PwdTest, GarbageIsLoggedAndGivesNothing) {
    ScopedLogCapture log;
    EXPECT_EQ(AuthHelper::DecryptB64Pwd("not base64!", 1700000000, TestSecrets()), "");
    EXPECT_TRUE(log.Contains("XXTEA 解密失败：密文不是有效的 Base64 文本"));
}

TEST(Base64Test, RoundTripsAndMatchesRfc4648) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    // The RFC 4648 section 10 vectors, plus bytes that use "+", "/" and a zero byte.
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff\x00"s, "+/8A"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AuthHelper::Base64Encode(c.bytes), c.text);
        // An empty text decodes to an empty string and not to nullopt, which is kept for invalid
        // text.
        EXPECT_EQ(AuthHelper::Base64Decode(c.text), c.bytes) << c.text;
    }
}

TEST(Base64Test, InvalidTextGivesNothing) {
    // Covers missing and surplus padding, padding in the middle, two padded texts joined together,
    // a line break, a space, and the "-" of the URL alphabet.
    const std::string invalid[] = {
        "Zg", "Zg=", "Zm9", "Z===", "====", "Zg==Zg==", "Zm=v", "Zm9v\n", "Zm-v", "Zm9v YmFy"};
    for (const auto& text : invalid)
        EXPECT_EQ(AuthHelper::Base64Decode(text), std::nullopt) << text;
}

}  // namespace
}  // namespace quistel
