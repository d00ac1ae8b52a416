/*
 * Exact values worked out from small secrets check how SessionEnvelope numbers requests and
 * disguises their type. Wrap raises the counter by one, sends the new value as magic and mixes it
 * into the key, so a result depends on how many Wrap calls came before on that envelope. Answers
 * compares a response's key with the plain type.
 */
#include <gtest/gtest.h>

#include "net/SessionEnvelope.h"
#include "net/quistel.pb.h"

namespace quistel {
namespace {

// Small enough to do the key by hand: type + magic mod 7 + 11 * (magic mod 5).
LoginSecrets EnvelopeSecrets() {
    LoginSecrets secrets;
    secrets.envelopeModulusP = 7;
    secrets.envelopeModulusQ = 5;
    secrets.envelopeMultiplier = 11;
    return secrets;
}

TEST(SessionEnvelopeTest, CounterStartsAtOneSoTheFirstRequestCarriesTwo) {
    SessionEnvelope envelope(EnvelopeSecrets());
    EXPECT_EQ(envelope.Counter(), 1);
    const conn::ClientRequest first = envelope.Wrap(MsgType::EVisitorLogin, nullptr);
    EXPECT_EQ(first.magic(), 2);
    // -21 + (2 mod 7) + 11 * (2 mod 5)
    EXPECT_EQ(first.key(), 3);
    // A null message is allowed and leaves the payload empty.
    EXPECT_TRUE(first.ex().empty());
    EXPECT_EQ(envelope.Counter(), 2);
}

// In the wire bytes magic and key are zigzag varints: 11 is sent as 22 (0x16) and 17 as 34 (0x22).
TEST(SessionEnvelopeTest, TenthRequestCarriesElevenAndTheDisguisedKey) {
    SessionEnvelope envelope(EnvelopeSecrets());
    quistel::Init init;
    init.set_ut(1700000000);
    conn::ClientRequest request;
    for (int i = 0; i < 10; ++i) request = envelope.Wrap(MsgType::ECheckInit, &init);
    EXPECT_EQ(request.magic(), 11);
    // 2 + (11 mod 7) + 11 * (11 mod 5)
    EXPECT_EQ(request.key(), 17);
    quistel::Init inner;
    ASSERT_TRUE(inner.ParseFromString(request.ex()));
    EXPECT_EQ(inner.ut(), 1700000000);
    // Wire bytes written out by hand in tests/fixtures/net/make_vectors.py.
    EXPECT_EQ(request.SerializeAsString(),
              std::string("\x08\x16\x10\x22\x1a\x06\x08\x80\xe2\xcf\xaa\x06", 12));
}

TEST(SessionEnvelopeTest, AnswerIsMatchedByThePlainType) {
    conn::ServerResponse answer;
    answer.set_key(-21);
    EXPECT_TRUE(SessionEnvelope::Answers(answer, MsgType::EVisitorLogin));
    EXPECT_FALSE(SessionEnvelope::Answers(answer, MsgType::EUIDPWLogin));
    SessionEnvelope envelope(EnvelopeSecrets());
    // The first Wrap turns -21 into 3, so a disguised key does not pass for an answer.
    answer.set_key(envelope.Wrap(MsgType::EVisitorLogin, nullptr).key());
    EXPECT_FALSE(SessionEnvelope::Answers(answer, MsgType::EVisitorLogin));
}

}  // namespace
}  // namespace quistel
