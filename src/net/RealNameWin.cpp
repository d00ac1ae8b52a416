/*
 * Runs the real-name form from the typed text to the game's entry. OnSubmit cleans the two fields,
 * stops on a fault that can be seen locally, and otherwise sends the request through NetworkFun;
 * the reply comes back to OnAnswer or OnCheckFailed. An accepted holder is recorded as adult or
 * minor, saved, and passed on to LoginUIWin. The submit button depends on two flags, checking_ for
 * the request and pauseOver_ for the minimum rest, while opening_ and life_ keep late callbacks
 * away from a form that has been left or destroyed.
 */
#include "net/RealNameWin.h"

#include <optional>

#include "core/IPlayerBaseModel.h"
#include "core/QuistelGame.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/InputField.h"
#include "net/AccRecCode.h"
#include "net/IdCardNumber.h"
#include "net/LoginUIWin.h"
#include "net/NetUtils.h"
#include "net/NetworkFun.h"
#include "net/NetworkSglt.h"
#include "platform/AppEnvironment.h"
#include "platform/Log.h"
#include "progress/TheGameUtils.h"
#include "save/NetStatus.h"
#include "save/SaveDataCommand.h"
#include "ui/CommonUI.h"
#include "ui/WindowManager.h"

namespace quistel {

namespace {

const Color kSubmitColor{0xB8, 0x47, 0x3C, 0xFF};
const Color kSubmitRestingColor{0x83, 0x72, 0x6C, 0xFF};

// A missing node or input field reads as empty text, which FormFault then reports as a field not
// filled in.
std::string FieldText(Node& root, const char* path) {
    if (Node* node = root.Find(path))
        if (auto* field = node->GetComponent<InputField>()) return field->Text();
    return {};
}

// Only the bytes of a to z change. Every byte of a multi-byte UTF-8 character is 0x80 or above, so
// such characters pass through whole.
std::string UpperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The code point of the UTF-8 sequence at `i` and its length; a broken sequence is one byte
// with no code point.
std::pair<char32_t, std::size_t> NextCodePoint(const std::string& text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t cp = 0;
    if (lead < 0x80) return {lead, 1};
    // The lead byte gives the length and the top bits; each following byte adds six more. For "１",
    // bytes EF BC 91, the value goes 0xF, 0x3FC, 0xFF11.
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07u;
    } else {
        // This value is neither white space nor a full-width form, so both callers copy the broken
        // byte unchanged and move on by one.
        return {0xFFFFFFFF, 1};
    }
    // A sequence cut off at the end of the text must not be read past its last byte.
    if (i + length > text.size()) return {0xFFFFFFFF, 1};
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return {0xFFFFFFFF, 1};
        cp = (cp << 6) | (next & 0x3Fu);
    }
    return {cp, length};
}

// The characters that "\s" matches: the Unicode white space.
bool IsWhiteSpace(char32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
           cp == 0x205F || cp == 0x3000;
}

// A Chinese input method in full-width mode types "１２３Ｘ": those are the number's digits all
// the same, so the full-width forms of ASCII become ASCII before the number is read.
std::string HalfWidth(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        auto [cp, length] = NextCodePoint(text, i);
        // The full-width forms lie 0xFEE0 above their ASCII characters: 0xFF11 becomes 0x31, the
        // digit 1. The full-width space, 0x3000, is outside this range and has to be removed by
        // RemoveAllWhiteSpace.
        if (cp >= 0xFF01 && cp <= 0xFF5E)
            out.push_back(static_cast<char>(cp - 0xFEE0));
        else
            out.append(text, i, length);
        i += length;
    }
    return out;
}

// What the form says instead of sending, or nothing when it may be sent.
std::optional<std::string> FormFault(const std::string& name, const std::string& number,
                                     const LocalDate& today) {
    // The name is checked first, so a form with both fields empty asks for the name.
    if (name.empty()) return "请填写姓名";
    switch (IdCardNumber::Check(number, today)) {
        case IdCardNumber::Fault::None:
            return std::nullopt;
        case IdCardNumber::Fault::Empty:
            return "请填写身份证号";
        case IdCardNumber::Fault::Characters:
            return "身份证号只能是数字\n最后一位可以是X";
        case IdCardNumber::Fault::Length:
            return "身份证号应为18位\n请检查是否漏填或多填";
        case IdCardNumber::Fault::CheckCharacter:
            return "身份证号的校验码不对\n请检查是否输错";
        case IdCardNumber::Fault::BirthDate:
            return "身份证号里的出生日期不对\n请检查后重新填写";
    }
    return std::nullopt;
}

}  // namespace

std::string RealNameWin::RemoveAllWhiteSpace(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        auto [cp, length] = NextCodePoint(text, i);
        if (!IsWhiteSpace(cp)) out.append(text, i, length);
        i += length;
    }
    return out;
}

bool RealNameWin::IsAdult(const std::string& idCardNumber) {
    return IdCardNumber::IsAdultOn(idCardNumber, AppEnvironment::Get().clock->LocalNow());
}

void RealNameWin::RegisterUIEvent() {
    BaseWindow::RegisterUIEvent();
    // Cleared before the search, so that a control not found this time leaves null and not a
    // pointer from an earlier registration.
    SubmitBtn = nullptr;
    submitImage_ = nullptr;
    Node* root = GetRoot();
    if (root == nullptr) return;
    if (Node* submit = root->FindDeep("SubmitBtn")) {
        SubmitBtn = submit->GetComponent<Button>();
        submitImage_ = submit->GetComponent<Image>();
        if (SubmitBtn != nullptr) SubmitBtn->AddListener([this] { OnSubmit(); });
    }
    if (Node* back = root->FindDeep("BackBtn"))
        if (auto* button = back->GetComponent<Button>()) button->AddListener([this] { OnBack(); });
}

void RealNameWin::OnEnable() {
    BaseWindow::OnEnable();
    // A new number for each opening makes callbacks started under an earlier one fail their
    // comparison.
    ++opening_;
    checking_ = false;
    pauseOver_ = true;
    SetSubmitEnabled(true);
}

void RealNameWin::OnDisable() {
    // A late answer belongs to a form the player has left.
    ++opening_;
    checking_ = false;
    // The holder's name and number do not outlive the form.
    tempIdCard.Clear();
    SubmitBtn = nullptr;
    submitImage_ = nullptr;
    BaseWindow::OnDisable();
}

void RealNameWin::SetSubmitEnabled(bool enabled) {
    if (SubmitBtn == nullptr || GetRoot() == nullptr) return;
    SubmitBtn->interactable = enabled;
    if (submitImage_ != nullptr) submitImage_->color = enabled ? kSubmitColor : kSubmitRestingColor;
}

void RealNameWin::OnSubmit() {
    Node* root = GetRoot();
    // One request at a time: a submit during a check is ignored, whatever the button shows.
    if (root == nullptr || checking_) return;
    // The order matters: a full-width "ｘ" must become ASCII before UpperAscii can raise it, so "１
    // ｘ" ends as "1X". The name only loses its white space.
    const std::string number =
        UpperAscii(HalfWidth(RemoveAllWhiteSpace(FieldText(*root, "Panel/IdInput"))));
    const std::string name = RemoveAllWhiteSpace(FieldText(*root, "Panel/NameInput"));
    // A number that cannot be a real one is not worth the server's time.
    if (auto fault = FormFault(name, number, AppEnvironment::Get().clock->LocalNow())) {
        CommonUI::Instance().ShowBannerTips(*fault, BannerKind::Error);
        return;
    }
    auto auth = NetUtils::GetUserAuth();
    if (!auth) {
        Log::Get().error("实名认证时没有登录账号");
        CommonUI::Instance().ShowBannerTips("登录已失效，请返回重新登录", BannerKind::Error);
        return;
    }
    tempIdCard.Clear();
    *tempIdCard.mutable_auth() = *auth;
    tempIdCard.set_id(number);
    tempIdCard.set_name(name);
    // The state is set before the request goes out, so a reply finds it ready however soon it
    // comes.
    checking_ = true;
    pauseOver_ = false;
    SetSubmitEnabled(false);
    Engine::Get().GetScheduler().After(
        kSubmitPause,
        [this, life = std::weak_ptr<int>(life_), opening = opening_] {
            // life is tested first because opening_ is a member and cannot be read once the window
            // is destroyed. The weak pointer expires together with life_.
            if (life.expired() || opening != opening_) return;
            pauseOver_ = true;
            // With the request still open the button stays off, and the reply turns it on instead.
            // With a pause of 2, a refusal at 0.5 leaves the button off until 2, while one at 3
            // enables it directly.
            if (!checking_) SetSubmitEnabled(true);
        },
        root);
    const std::uint64_t opening = opening_;
    // The same test as in the timer, shared by both continuations, so a reply for an earlier
    // opening changes nothing here.
    auto current = [this, life = std::weak_ptr<int>(life_), opening] {
        return !life.expired() && opening == opening_;
    };
    NetworkFun::Instance().RealNameCheck(
        tempIdCard,
        [this, current](const quistel::RCode& answer) {
            if (current()) OnAnswer(answer);
        },
        [this, current](const std::string&) {
            if (current()) OnCheckFailed();
        });
}

void RealNameWin::OnAnswer(const quistel::RCode& answer) {
    checking_ = false;
    // Copied before the clearing, because IsAdult still needs the number further down.
    const std::string number = tempIdCard.id();
    tempIdCard.Clear();
    Log::Get().info("RCode code: {0}", answer.code());
    if (answer.code() != 1) {
        // A code with its own notice is shown as an error; the rest get the general mismatch text.
        if (const auto notice = AccRecCodeNotice(answer.code()))
            CommonUI::Instance().ShowBannerTips(*notice, BannerKind::Error);
        else
            CommonUI::Instance().ShowBannerTips(kRefused, BannerKind::Notice);
        // An answer slower than the button's pause must not leave it off for good.
        if (pauseOver_) SetSubmitEnabled(true);
        return;
    }
    // Without player data the verdict has nowhere to go, so the form stays open and the player
    // does not enter.
    if (TheGameUtils::PBM == nullptr) {
        Log::Get().error("玩家数据没有读入，无法记录实名结果");
        if (pauseOver_) SetSubmitEnabled(true);
        return;
    }
    // 1 records an adult and 2 a minor.
    TheGameUtils::PBM->RealNameStatus().SetValue(IsAdult(number) ? 1 : 2);
    // The verdict goes to the file now: a minor held at the gate may clear the save next, and
    // clearing uploads the file, not the models.
    QuistelGame::Interface().SendCommand(SaveDataCommand(NetStatus::Offline));
    // From here on only this local pointer is used and no member of the window, so entering the
    // game does not rely on the window after Close.
    LoginUIWin* login = LoginUIWin::Ins;
    Close(false);
    if (login != nullptr)
        login->EnterGame();
    else
        Log::Get().error("登录界面没有打开，无法进入游戏");
}

// Reached when no usable answer came. Unlike OnAnswer it gives the button back at once, even
// within the pause, so the player can retry.
void RealNameWin::OnCheckFailed() {
    checking_ = false;
    tempIdCard.Clear();
    CommonUI::Instance().ShowBannerTips("实名认证没有完成，请稍后再试", BannerKind::Error);
    SetSubmitEnabled(true);
}

// The choice of login way opens as the continuation of the channel reset. The lambda captures
// nothing, so it does not need this window, which is closed by then.
void RealNameWin::OnBack() {
    Close(false);
    NetworkSglt::Instance().ResetNetwork(
        [] { WindowManager::Instance().OpenWindow(WindowType::ChooseWayWin); });
}

}  // namespace quistel
