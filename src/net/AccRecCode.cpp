/*
 * Maps result codes to two kinds of text: one for every code, meant for the log, and one for the
 * few codes that deserve their own message to the player. Both take the raw int, so a number
 * outside the enum is handled as well and never has to be filtered first.
 */
#include "net/AccRecCode.h"

#include <fmt/format.h>

namespace quistel {

// The cast is defined for any int because the enum's underlying type is int. The switch has no
// default on purpose: a compiler can then warn when a new enumerator has no text.
std::string AccRecCodeText(int code) {
    switch (static_cast<AccRecCode>(code)) {
        case AccRecCode::RealNameCheckFail:
            return "实名认证失败";
        case AccRecCode::Suc:
            return "成功";
        case AccRecCode::DecodeFail:
            return "数据解码失败";
        case AccRecCode::DataInvalid:
            return "数据无效";
        case AccRecCode::TokenDecodeFail:
            return "token解密失败";
        case AccRecCode::TokenVerifyError:
            return "token验证出错";
        case AccRecCode::RegError:
            return "用户注册出错";
        case AccRecCode::NotFoundAC:
            return "用户不存在";
        case AccRecCode::PswError:
            return "密码错误";
        case AccRecCode::SaveCheckErr:
            return "保存存档 数据校验无效";
        case AccRecCode::SaveUpdataFail:
            return "保存存档 更新失败";
        case AccRecCode::LoadErr:
            return "读取存档 读取出错";
        case AccRecCode::LoadEmpty:
            return "读取存档 无存档";
        case AccRecCode::SaveOutdated:
            return "保存存档 云端已有更新的存档";
        case AccRecCode::TryLater:
            return "请求过于频繁";
        case AccRecCode::RequestExpired:
            return "请求时间无效";
        case AccRecCode::ArchiveTooLarge:
            return "保存存档 存档过大";
        case AccRecCode::CodeUnknown:
            return "兑换码不存在";
        case AccRecCode::CodeUsed:
            return "兑换码已被此账号兑换";
        case AccRecCode::CodeNotYetValid:
            return "兑换码尚未生效";
        case AccRecCode::CodeExpired:
            return "兑换码已过期";
        case AccRecCode::CodeUsedUp:
            return "兑换码已兑完";
        case AccRecCode::CodePaidBefore:
            return "兑换码已为这次请求兑换过";
    }
    // Reached by numbers without an enumerator, for example 7, whose text ends in that number.
    return fmt::format("未知结果码 {}", code);
}

std::string AccRecCodeText(AccRecCode code) {
    return AccRecCodeText(static_cast<int>(code));
}

// A code without an entry gives nullopt, so the caller keeps its own message: 25 gives a text, 9
// does not.
std::optional<std::string> AccRecCodeNotice(int code) {
    switch (static_cast<AccRecCode>(code)) {
        case AccRecCode::TryLater:
            return "请稍后再试";
        case AccRecCode::RequestExpired:
            return "本机时间与服务器相差太大，请校准系统时间后重试";
        default:
            return std::nullopt;
    }
}

}  // namespace quistel
