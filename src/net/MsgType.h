#pragma once

namespace quistel {

// The operations of the session channel, as the server numbers them.
enum class MsgType : int {
    EVisitorLogin = -21,
    EUIDPWLogin = -22,
    EWxLogin = -23,
    EWxH5Login = -24,
    EUMPhoneLogin = -25,
    HeartBeat = 0,
    ECheckInit = 2,
    ESaveArchive = 6,
    EGetArchive = 7,
    ECheckChinaID = 11,
};

// The operation's name, for the log; a value the server does not define gives "Unknown".
constexpr const char* MsgTypeName(MsgType type) {
    switch (type) {
        case MsgType::EVisitorLogin:
            return "EVisitorLogin";
        case MsgType::EUIDPWLogin:
            return "EUIDPWLogin";
        case MsgType::EWxLogin:
            return "EWxLogin";
        case MsgType::EWxH5Login:
            return "EWxH5Login";
        case MsgType::EUMPhoneLogin:
            return "EUMPhoneLogin";
        case MsgType::HeartBeat:
            return "HeartBeat";
        case MsgType::ECheckInit:
            return "ECheckInit";
        case MsgType::ESaveArchive:
            return "ESaveArchive";
        case MsgType::EGetArchive:
            return "EGetArchive";
        case MsgType::ECheckChinaID:
            return "ECheckChinaID";
    }
    return "Unknown";
}

}  // namespace quistel
