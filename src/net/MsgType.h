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

}  // namespace quistel
