/*
 * Answers the game's requests: Find looks a path up in a table, and Handle calls the method found
 * there, which parses the body, checks the request and returns a serialised message with its code.
 * The methods below that act for an account parse first, then call Admit, then Authenticate, and
 * only then read or write that account's data, so a refused request changes nothing in the store.
 * Failures travel as codes inside the operation's own message type. The store, the guard and the
 * metrics belong to the caller and must outlive this object.
 */
#include "server/GameOperations.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <array>
#include <limits>
#include <optional>

#include "net/AccRecCode.h"
#include "net/ArchiveVersion.h"
#include "net/AuthHelper.h"
#include "net/quistel.pb.h"
#include "platform/Log.h"
#include "server/IdCardCheck.h"
#include "server/SaveArchiveText.h"
#include "server/ServerMetrics.h"
#include "server/ServerStore.h"

namespace quistel {

namespace {

constexpr int Code(AccRecCode code) {
    return static_cast<int>(code);
}

// Puts the code both into the message, for the game, and beside it, so the server can log the
// result without decoding the body. The uid stays 0 until For sets it.
template <class Message>
GameOperations::Answer Reply(Message& answer, int code) {
    answer.set_code(code);
    return {answer.SerializeAsString(), code};
}

template <class Message>
GameOperations::Answer Reply(Message& answer, AccRecCode code) {
    return Reply(answer, Code(code));
}

// The answer marked with the account its request named, for the access log.
GameOperations::Answer For(std::int32_t uid, GameOperations::Answer answer) {
    // On a refusal this is the account the request claimed, which may not have been proved.
    answer.uid = uid;
    return answer;
}

// Instantiated once per answer type, so that the operation table can hold a plain function pointer
// for each.
template <class Message>
std::string CodedAnswer(int code) {
    Message answer;
    answer.set_code(code);
    return answer.SerializeAsString();
}

// Compares a secret sent by the client with the expected one in a time that does not tell
// how many leading characters were right.
bool SameSecret(std::string_view sent, std::string_view expected) {
    // The lengths are compared first because CRYPTO_memcmp reads the same number of bytes from
    // both sides.
    return sent.size() == expected.size() &&
           CRYPTO_memcmp(sent.data(), expected.data(), sent.size()) == 0;
}

// Both ends are included: 2147483647 fits, 2147483648 does not.
bool FitsInt32(std::int64_t value) {
    return value >= std::numeric_limits<std::int32_t>::min() &&
           value <= std::numeric_limits<std::int32_t>::max();
}

constexpr std::string_view kPasswordAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kPasswordLength = 16;

// A password from the system's cryptographic generator. Its characters never include "_",
// which the game uses to join the parts of its stored guest account.
std::optional<std::string> RandomPassword() {
    // Bytes from 248 up are thrown away, so each of the 62 characters is equally likely.
    constexpr unsigned kLimit = 256 - 256 % kPasswordAlphabet.size();
    std::string password;
    // One round of 32 bytes is normally enough for 16 characters; another is drawn only if more
    // than 16 of them were thrown away.
    while (password.size() < kPasswordLength) {
        std::array<unsigned char, 32> bytes{};
        // RAND_bytes returns 1 on success. Anything else gives no password at all rather than one
        // made from the zeroed array.
        if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) return std::nullopt;
        for (unsigned char byte : bytes) {
            if (byte >= kLimit) continue;
            // Byte 247 gives index 61, the last character. Byte 248 would wrap to index 0, so
            // without the limit the first eight characters would each have five byte values
            // instead of four.
            password.push_back(kPasswordAlphabet[byte % kPasswordAlphabet.size()]);
            // Needed inside the loop, since the outer condition is tested only after the whole
            // block and the password would grow too long.
            if (password.size() == kPasswordLength) break;
        }
    }
    return password;
}

// Suc when the identity names an account and carries the digest of its password for the
// identity's own time; failureCode when the database cannot say.
int CheckAccount(ServerStore& store, const quistel::UserAuth& auth, const LoginSecrets& secrets,
                 int failureCode) {
    // The stored password is needed as it is, because the digest is worked out from it afresh for
    // each request's time.
    const ServerStore::Found<std::string> password = store.Password(auth.uid());
    if (password.status == ServerStore::Status::Missing) return Code(AccRecCode::NotFoundAC);
    if (!password.Ok()) return failureCode;
    const std::string digest =
        AuthHelper::PasswordDigest(password.value, auth.ut(), auth.uid(), secrets);
    // The request's pwd field holds the digest, not the password.
    return SameSecret(auth.pwd(), digest) ? Code(AccRecCode::Suc) : Code(AccRecCode::PswError);
}

}  // namespace

// One row of the table: run does the work, codeOnly builds the same operation's answer with a code
// alone. The paths are views of string literals, so they stay valid for the whole run.
struct GameOperations::Operation {
    std::string_view path;
    Answer (GameOperations::*run)(const std::string& body, const std::string& address);
    std::string (*codeOnly)(int code);
};

// A null clock is replaced by the system clock, so clock_ is never null. A null guard turns off
// the time and rate checks, a null metrics the counting, and a maxArchiveBytes of 0 the size
// limit.
GameOperations::GameOperations(ServerStore& store, LoginSecrets secrets, std::string reviewVersion,
                               std::shared_ptr<const Clock> clock, RequestGuard* guard,
                               std::size_t maxArchiveBytes, ServerMetrics* metrics)
    : store_(store),
      secrets_(std::move(secrets)),
      reviewVersion_(std::move(reviewVersion)),
      clock_(clock ? std::move(clock) : std::make_shared<SystemClock>()),
      guard_(guard),
      maxArchiveBytes_(maxArchiveBytes),
      metrics_(metrics) {}

// The match is exact, so the caller must already have removed the leading slash. The table is a
// static local: it is built once, and the returned pointer stays valid after the call.
const GameOperations::Operation* GameOperations::Find(std::string_view path) {
    // Each row must pair a method with the message type that method answers with. Otherwise
    // CodeOnly would send the game a message of another type than it expects.
    static const Operation kOperations[] = {
        {"init", &GameOperations::RunInit, &CodedAnswer<quistel::RInit>},
        {"visitor-reg", &GameOperations::RunVisitorReg, &CodedAnswer<quistel::RAuthLogin>},
        {"wx-verify", &GameOperations::RunWxVerify, &CodedAnswer<quistel::RWXAuthLogin>},
        {"cid-check", &GameOperations::RunCidCheck, &CodedAnswer<quistel::RCode>},
        {"get-arch-v", &GameOperations::RunGetArchiveVersion, &CodedAnswer<quistel::Archive>},
        {"get-archive", &GameOperations::RunGetArchive, &CodedAnswer<quistel::Archive>},
        {"save-archive", &GameOperations::RunSaveArchive, &CodedAnswer<quistel::RCode>},
        {"redeem-code", &GameOperations::RunRedeemCode, &CodedAnswer<quistel::RRedeemCode>},
    };
    for (const Operation& operation : kOperations)
        if (operation.path == path) return &operation;
    return nullptr;
}

bool GameOperations::Knows(std::string_view path) {
    return Find(path) != nullptr;
}

GameOperations::Answer GameOperations::Handle(std::string_view path, const std::string& body,
                                              const std::string& address) {
    const Operation* operation = Find(path);
    // An unknown path has no message type to encode the code in, so the body stays empty and the
    // code is given only in the Answer.
    if (operation == nullptr) return {std::string(), Code(AccRecCode::DataInvalid)};
    return (this->*operation->run)(body, address);
}

int GameOperations::Admit(RequestKind kind, std::int64_t requestTime,
                          const std::string& address) const {
    if (guard_ == nullptr) return Code(AccRecCode::Suc);
    // The address is asked before the time, so a request that fails both gets TryLater, not
    // RequestExpired.
    if (!guard_->AllowAddress(kind, address)) return Code(AccRecCode::TryLater);
    if (!guard_->Fresh(requestTime)) return Code(AccRecCode::RequestExpired);
    return Code(AccRecCode::Suc);
}

int GameOperations::Authenticate(RequestKind kind, const quistel::UserAuth& auth,
                                 int failureCode) const {
    const int account = CheckAccount(store_, auth, secrets_, failureCode);
    // The account's rate is asked only after the digest has matched. A request that merely names
    // someone's uid never reaches AllowAccount and cannot use up that account's allowance.
    if (account != Code(AccRecCode::Suc) || guard_ == nullptr) return account;
    return guard_->AllowAccount(kind, auth.uid()) ? account : Code(AccRecCode::TryLater);
}

std::string GameOperations::CodeOnly(std::string_view path, int code) {
    const Operation* operation = Find(path);
    return operation == nullptr ? std::string() : operation->codeOnly(code);
}

// A check-in proves nothing and changes nothing, so neither its time nor its rate is asked.
GameOperations::Answer GameOperations::RunInit(const std::string& body, const std::string&) {
    quistel::Init request;
    quistel::RInit answer;
    if (!request.ParseFromString(body)) return Reply(answer, AccRecCode::DecodeFail);
    // The expected value is worked out from the request's own time and the shared secrets, so a
    // client with other secrets is turned away here.
    if (request.magic() != AuthHelper::InitMagic(request.ut(), secrets_))
        return Reply(answer, AccRecCode::DataInvalid);
    (*answer.mutable_values())["iosAV"] = reviewVersion_;
    return Reply(answer, AccRecCode::Suc);
}

// Creates a guest account and sends back its uid and its enciphered password. There is no account
// to authenticate yet, so the token, derived from the request's time and the secrets, is what the
// client has to prove.
GameOperations::Answer GameOperations::RunVisitorReg(const std::string& body,
                                                     const std::string& address) {
    quistel::AuthLogin request;
    quistel::RAuthLogin answer;
    if (!request.ParseFromString(body)) return Reply(answer, AccRecCode::DecodeFail);
    if (const int admitted = Admit(RequestKind::Registration, request.ut(), address);
        admitted != Code(AccRecCode::Suc))
        return Reply(answer, admitted);
    // Kept for two uses: it is compared with the client's token, and later it is the key for the
    // password in the answer.
    const std::string token = AuthHelper::LoginToken(request.ut(), secrets_);
    if (!SameSecret(request.token(), token)) return Reply(answer, AccRecCode::TokenVerifyError);
    // The answer carries the time as a 32-bit integer and the game deciphers the password
    // with the token of that time: a time that does not fit would give an unreadable one.
    if (!FitsInt32(request.ut())) return Reply(answer, AccRecCode::DataInvalid);

    // Every check of the request lies above this point, so a refused one leaves no account behind.
    const std::optional<std::string> password = RandomPassword();
    if (!password) {
        Log::Get().error("server: the random generator gave no bytes for a password");
        return Reply(answer, AccRecCode::RegError);
    }
    // The store gets the password itself, since CheckAccount computes digests from it later. No
    // earlier registration is looked for here, so a repeated request asks for another account.
    const ServerStore::Found<std::int32_t> uid =
        store_.CreateAccount(*password, clock_->UnixSeconds());
    if (!uid.Ok()) return Reply(answer, AccRecCode::RegError);

    // The cast loses nothing, because FitsInt32 has already passed this time.
    answer.set_ut(static_cast<std::int32_t>(request.ut()));
    answer.set_uid(uid.value);
    answer.set_pwd(AuthHelper::XXTEA::EncryptToBase64(*password, token));
    return For(uid.value, Reply(answer, AccRecCode::Suc));
}

// Goes only as far as deciphering the code, so that the game can tell a token that cannot be read
// from an account that does not exist. The store is not touched.
GameOperations::Answer GameOperations::RunWxVerify(const std::string& body,
                                                   const std::string& address) {
    quistel::AuthLogin request;
    quistel::RWXAuthLogin answer;
    if (!request.ParseFromString(body)) return Reply(answer, AccRecCode::DecodeFail);
    if (const int admitted = Admit(RequestKind::Login, request.ut(), address);
        admitted != Code(AccRecCode::Suc))
        return Reply(answer, admitted);
    const std::string code = AuthHelper::XXTEA::DecryptFromBase64(
        request.token(), AuthHelper::LoginToken(request.ut(), secrets_));
    // An empty text is taken as a failed decipherment; beyond this test the code is not used.
    if (code.empty()) return Reply(answer, AccRecCode::TokenDecodeFail);
    // No WeChat stands behind the local server, so no authorisation code names an account.
    return Reply(answer, AccRecCode::NotFoundAC);
}

// Checks an identity card for a proven account and stores whether its holder is an adult.
// RealNameCheckFail covers a database failure, a card that does not verify and a verdict that
// could not be stored, so the game cannot tell these apart.
GameOperations::Answer GameOperations::RunCidCheck(const std::string& body,
                                                   const std::string& address) {
    quistel::IdCard request;
    quistel::RCode answer;
    if (!request.ParseFromString(body)) return Reply(answer, AccRecCode::DecodeFail);
    // Read before the checks so that refusals carry it too. A request without an auth part gives
    // 0, the protobuf default.
    const std::int32_t uid = request.auth().uid();
    if (const int admitted = Admit(RequestKind::Login, request.auth().ut(), address);
        admitted != Code(AccRecCode::Suc))
        return For(uid, Reply(answer, admitted));
    const int account = Authenticate(RequestKind::Login, request.auth(),
                                     Code(AccRecCode::RealNameCheckFail));
    if (account != Code(AccRecCode::Suc)) return For(uid, Reply(answer, account));

    // Only the verdict is kept: the number and the name go no further than this check.
    const std::optional<IdCardCheck::Holder> holder =
        IdCardCheck::Verify(request.id(), request.name(), clock_->LocalNow());
    if (!holder) return For(uid, Reply(answer, AccRecCode::RealNameCheckFail));
    // The age is judged once, at the local time of this check, and stored as a fixed status.
    const auto status = holder->adult ? ServerStore::RealName::Adult : ServerStore::RealName::Minor;
    if (store_.SetRealName(uid, status, clock_->UnixSeconds()) != ServerStore::Status::Ok)
        return For(uid, Reply(answer, AccRecCode::RealNameCheckFail));
    // A minor gets Suc as well: the code says that the verdict was stored, not what it was.
    return For(uid, Reply(answer, AccRecCode::Suc));
}

// Lets the game learn the version of its stored archive without fetching the text. The body is the
// UserAuth itself, not a message that wraps one, and the answer leaves the archive and check
// fields unset.
GameOperations::Answer GameOperations::RunGetArchiveVersion(const std::string& body,
                                                            const std::string& address) {
    quistel::UserAuth request;
    quistel::Archive answer;
    if (!request.ParseFromString(body)) return Reply(answer, AccRecCode::DecodeFail);
    const std::int32_t uid = request.uid();
    if (const int admitted = Admit(RequestKind::Login, request.ut(), address);
        admitted != Code(AccRecCode::Suc))
        return For(uid, Reply(answer, admitted));
    const int account = Authenticate(RequestKind::Login, request, Code(AccRecCode::LoadErr));
    if (account != Code(AccRecCode::Suc)) return For(uid, Reply(answer, account));

    const ServerStore::Found<std::int64_t> version = store_.ArchiveVersion(uid);
    // The account has been proved by now, so Missing means that it has no archive yet. This gets
    // its own code, apart from a read that failed.
    if (version.status == ServerStore::Status::Missing)
        return For(uid, Reply(answer, AccRecCode::LoadEmpty));
    if (!version.Ok()) return For(uid, Reply(answer, AccRecCode::LoadErr));
    ArchiveVersion::Set(answer, version.value);
    return For(uid, Reply(answer, AccRecCode::Suc));
}

// Takes the same steps and gives the same refusals as RunGetArchiveVersion, then adds the text and
// its check. A change to the checks in one usually belongs in the other.
GameOperations::Answer GameOperations::RunGetArchive(const std::string& body,
                                                     const std::string& address) {
    quistel::UserAuth request;
    quistel::Archive answer;
    if (!request.ParseFromString(body)) return Reply(answer, AccRecCode::DecodeFail);
    const std::int32_t uid = request.uid();
    if (const int admitted = Admit(RequestKind::Login, request.ut(), address);
        admitted != Code(AccRecCode::Suc))
        return For(uid, Reply(answer, admitted));
    const int account = Authenticate(RequestKind::Login, request, Code(AccRecCode::LoadErr));
    if (account != Code(AccRecCode::Suc)) return For(uid, Reply(answer, account));

    // Not const, so that the strings can be moved into the answer below instead of copied.
    ServerStore::Found<ServerStore::StoredArchive> stored = store_.LoadArchive(uid);
    if (stored.status == ServerStore::Status::Missing)
        return For(uid, Reply(answer, AccRecCode::LoadEmpty));
    if (!stored.Ok()) return For(uid, Reply(answer, AccRecCode::LoadErr));
    // The version is read before the moves, and it has to go out with the text, because the check
    // covers both.
    ArchiveVersion::Set(answer, stored.value.version);
    answer.set_archive(std::move(stored.value.archive));
    // This is the check that came with the upload, passed back as stored and not computed again.
    answer.set_check(std::move(stored.value.check));
    return For(uid, Reply(answer, AccRecCode::Suc));
}

// Stores an uploaded archive once its size, its sender, its check and its text have passed, in
// that order. The answer is a bare code; only Suc means that the store took the archive.
GameOperations::Answer GameOperations::RunSaveArchive(const std::string& body,
                                                      const std::string& address) {
    quistel::SaveArchive request;
    quistel::RCode answer;
    if (!request.ParseFromString(body)) return Reply(answer, AccRecCode::DecodeFail);
    const std::int32_t uid = request.auth().uid();
    if (const int admitted = Admit(RequestKind::Upload, request.auth().ut(), address);
        admitted != Code(AccRecCode::Suc))
        return For(uid, Reply(answer, admitted));
    // Refers into request, so it is valid only while request lives. A size equal to the limit
    // passes: with a limit of 1000, 1000 bytes are taken and 1001 refused.
    const quistel::Archive& archive = request.arch();
    // Refused before anything is worked out over it, or anything stored.
    if (maxArchiveBytes_ != 0 && archive.archive().size() > maxArchiveBytes_)
        return For(uid, Reply(answer, AccRecCode::ArchiveTooLarge));
    const int account =
        Authenticate(RequestKind::Upload, request.auth(), Code(AccRecCode::SaveUpdataFail));
    if (account != Code(AccRecCode::Suc)) return For(uid, Reply(answer, account));

    // The version is the client's own and is part of what the check covers, so a changed version
    // fails just as a changed text does.
    const std::int64_t version = ArchiveVersion::Of(archive);
    if (!SameSecret(archive.check(), AuthHelper::ArchiveCheck(archive.archive(), version, secrets_)))
        return For(uid, Reply(answer, AccRecCode::SaveCheckErr));
    // What is kept comes back at the next login: only an archive the game can load is.
    if (!SaveArchiveText::IsLoadable(archive.archive()))
        return For(uid, Reply(answer, AccRecCode::DataInvalid));
    // The version comes from the client, while the last field is the server's time of arrival.
    const ServerStore::StoredArchive stored{version, archive.archive(), archive.check(),
                                            clock_->UnixSeconds()};
    // Uploads may overtake each other on the way, and two servers may take them at once: an
    // older archive never replaces a newer one. Of two saves in one second the first stays,
    // on whichever server it arrived; the same one sent again (its answer was lost) is taken.
    switch (store_.SaveArchive(uid, stored)) {
        case ServerStore::Status::Ok:
            // Counted only after the store reports Ok, so refused and failed uploads stay out of
            // the figure.
            if (metrics_ != nullptr) metrics_->ArchiveStored();
            return For(uid, Reply(answer, AccRecCode::Suc));
        // Kept apart from a failure, so the game can tell that the server already holds an archive
        // it will not replace.
        case ServerStore::Status::Outdated:
            return For(uid, Reply(answer, AccRecCode::SaveOutdated));
        // Both leave the switch for the common failure answer below. With no default, a compiler
        // that warns about unhandled enum values can point here when a status is added.
        case ServerStore::Status::Missing:
        case ServerStore::Status::Failed:
            break;
    }
    return For(uid, Reply(answer, AccRecCode::SaveUpdataFail));
}

}  // namespace quistel
