#pragma once

#include <optional>
#include <string>

namespace quistel {

// The server's result codes. Suc (1) also means success in the answers of the HTTP
// operations. There is no code 7 and none from 10 to 19.
enum class AccRecCode : int {
    RealNameCheckFail = 0,
    Suc = 1,
    DecodeFail = 2,
    DataInvalid = 3,
    TokenDecodeFail = 4,
    TokenVerifyError = 5,
    RegError = 6,
    NotFoundAC = 8,
    PswError = 9,
    SaveCheckErr = 20,
    SaveUpdataFail = 21,
    LoadErr = 22,
    LoadEmpty = 23,
    // The archive sent is older than the one the server holds: it was not stored.
    SaveOutdated = 24,
    // Too many requests of this kind from this address or for this account: try later.
    TryLater = 25,
    // The request's time lies too far from the server's clock (an old request sent again,
    // or a device whose clock is wrong).
    RequestExpired = 26,
    // The archive is larger than the server keeps.
    ArchiveTooLarge = 27,
    // Redeem codes: no such code; this account has redeemed it already; it is not valid yet;
    // it is no longer valid; it has been redeemed as often as it may be; this very request
    // redeemed it before (its answer was lost), and the rewards come again.
    CodeUnknown = 28,
    CodeUsed = 29,
    CodeNotYetValid = 30,
    CodeExpired = 31,
    CodeUsedUp = 32,
    CodePaidBefore = 33,
};

// The text the game logs for a result code; a code the server is not known to send gives a
// text with its number, so nothing in the log is silently blank.
std::string AccRecCodeText(int code);
std::string AccRecCodeText(AccRecCode code);

// What the player is told when a request is refused with this code, where the code says
// more than the screen's own message would; nothing for the others.
std::optional<std::string> AccRecCodeNotice(int code);

}  // namespace quistel
