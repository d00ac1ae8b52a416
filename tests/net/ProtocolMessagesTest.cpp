/*
 * Pins down how the protocol messages look on the wire, with no network involved. One test takes
 * the filled examples through encoding, parsing into an empty message and encoding again. Another
 * compares a UserAuth with bytes written by hand, which catches a wrong field number or type that
 * a round trip would miss, because there both directions share the mistake. The last feeds in
 * bodies that must be refused.
 */
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include <memory>
#include <vector>

#include "net/msg.pb.h"
#include "net/quistel.pb.h"

namespace quistel {
namespace {

using google::protobuf::Message;

// The time is negative and far outside 32 bits, so a narrower field would lose part of it. It is
// used on its own and nested in the archive and card messages.
quistel::UserAuth SampleAuth() {
    quistel::UserAuth auth;
    auth.set_ut(-1700000000123);
    auth.set_uid(-7);
    auth.set_pwd("1a7cdf40c2091097247a3051453a5993");
    return auth;
}

// The archive text mixes escaped quotes with Chinese characters, so it must come back as the same
// UTF-8 bytes.
quistel::Archive SampleArchive() {
    quistel::Archive archive;
    archive.set_code(20);
    archive.set_version(1700000001);
    archive.set_archive("{\"UT\":\"1700000001\",\"Money\":\"金币\"}");
    archive.set_check("b2a3a6f487aa4f04f4e987174173e5d3");
    return archive;
}

// One filled example of every message, each field set to a value away from its default
// (negative and wide numbers, Chinese text, zero bytes) so a wrong type or number shows.
std::vector<std::unique_ptr<Message>> EveryMessage() {
    std::vector<std::unique_ptr<Message>> all;

    auto init = std::make_unique<quistel::Init>();
    // Too large for a signed 32-bit number, so an int32 field would not return it.
    init->set_ut(4102444800);
    init->set_magic(-616);
    all.push_back(std::move(init));

    auto rinit = std::make_unique<quistel::RInit>();
    // The values below go into a map, the one kind of field here without a fixed byte order, and
    // the reason for DeterministicBytes.
    rinit->set_code(1);
    (*rinit->mutable_values())["iosAV"] = "1.2.3";
    (*rinit->mutable_values())["提示"] = "审核中";
    all.push_back(std::move(rinit));

    auto rcode = std::make_unique<quistel::RCode>();
    rcode->set_code(-9);
    all.push_back(std::move(rcode));

    auto login = std::make_unique<quistel::AuthLogin>();
    login->set_ut(4102444800);
    login->set_token("3f4a40f07cdde93641e2ed63c372a1a3");
    all.push_back(std::move(login));

    auto rlogin = std::make_unique<quistel::RAuthLogin>();
    rlogin->set_code(1);
    // The smallest 32-bit number is written as a subtraction because the literal 2147483648 does
    // not fit an int. With the largest one in uid, both ends of the range are covered.
    rlogin->set_ut(-2147483647 - 1);
    rlogin->set_uid(2147483647);
    rlogin->set_pwd("fdKLhFUtSEm/gyap");
    all.push_back(std::move(rlogin));

    auto rwx = std::make_unique<quistel::RWXAuthLogin>();
    rwx->set_code(9);
    rwx->set_ut(1700000000);
    rwx->set_uid(4321);
    rwx->set_pwd("fdKLhFUtSEm/gyap");
    rwx->set_name("小明");
    rwx->set_sex(2);
    rwx->set_avatar("https://example.invalid/a.png");
    all.push_back(std::move(rwx));

    all.push_back(std::make_unique<quistel::UserAuth>(SampleAuth()));
    all.push_back(std::make_unique<quistel::Archive>(SampleArchive()));

    auto save = std::make_unique<quistel::SaveArchive>();
    *save->mutable_auth() = SampleAuth();
    *save->mutable_arch() = SampleArchive();
    all.push_back(std::move(save));

    auto card = std::make_unique<quistel::IdCard>();
    *card->mutable_auth() = SampleAuth();
    card->set_id("11010519491231002X");
    card->set_name("张三");
    all.push_back(std::move(card));

    auto request = std::make_unique<conn::ClientRequest>();
    request->set_magic(-2147483647 - 1);
    request->set_key(-25);
    // The length must be given: built from the bare literal, the string would end at the leading
    // zero byte and be empty. This content is also not valid UTF-8, so it needs a bytes field.
    request->set_ex(std::string("\0\xff\x01", 3));
    all.push_back(std::move(request));

    auto response = std::make_unique<conn::ServerResponse>();
    response->set_key(-21);
    response->set_code(23);
    response->set_ex(std::string("\x08\x01", 2));
    all.push_back(std::move(response));

    return all;
}

// Map entries have no fixed order on the wire; the deterministic form sorts them.
std::string DeterministicBytes(const Message& message) {
    std::string out;
    {
        // Both streams live in an inner block because the coded stream gives back its unused
        // buffer only when it is destroyed. Reading out before that could show surplus bytes at
        // its end.
        google::protobuf::io::StringOutputStream stream(&out);
        google::protobuf::io::CodedOutputStream coded(&stream);
        coded.SetSerializationDeterministic(true);
        message.SerializeToCodedStream(&coded);
    }
    return out;
}

TEST(ProtocolMessagesTest, EveryMessageDecodesToWhatWasEncoded) {
    for (const auto& message : EveryMessage()) {
        SCOPED_TRACE(message->GetTypeName());
        const std::string body = DeterministicBytes(*message);
        // An empty body would parse into an empty message, so the round trip would prove nothing.
        ASSERT_FALSE(body.empty());
        // New() gives an empty message of the same concrete type, which lets one loop handle the
        // whole list through the base class.
        std::unique_ptr<Message> decoded(message->New());
        ASSERT_TRUE(decoded->ParseFromString(body));
        EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(*message, *decoded))
            << decoded->DebugString();
        // Encoding again must give the same bytes; this comparison works only because map entries
        // are written in sorted order.
        EXPECT_EQ(DeterministicBytes(*decoded), body);
    }
}

TEST(ProtocolMessagesTest, WireBytesFollowTheFieldTable) {
    // Written out by hand in tests/fixtures/net/make_vectors.py: UT is a 64-bit varint, UID a
    // plain int32 (a negative one takes ten bytes), PWD a length-delimited text.
    quistel::UserAuth auth;
    auth.set_ut(1700000000);
    auth.set_uid(-7);
    auth.set_pwd("ab");
    // The 21 bytes are tag 08 with five bytes for 1700000000, tag 10 with ten bytes for -7, and
    // tag 1a with length 2 and "ab": 6 + 11 + 4. The length is passed so that the count is part of
    // the expectation.
    const std::string expected(
        "\x08\x80\xe2\xcf\xaa\x06\x10\xf9\xff\xff\xff\xff\xff\xff\xff\xff\x01\x1a\x02\x61\x62", 21);
    EXPECT_EQ(auth.SerializeAsString(), expected);
}

TEST(ProtocolMessagesTest, ABodyThatIsNotTheMessageFailsToDecode) {
    // The first body announces five bytes of text and holds one, the second is a tag that never
    // ends, and the third is a tag with no value after it.
    const std::string broken[] = {std::string("\x0a\x05\x61", 3), std::string("\xff\xff\xff", 3),
                                  std::string("\x08", 1)};
    for (const auto& body : broken) {
        quistel::RAuthLogin answer;
        EXPECT_FALSE(answer.ParseFromString(body));
    }
}

}  // namespace
}  // namespace quistel
