#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ads/PictureShare.h"
#include "ads/RewardedAdController.h"
#include "ads/ShareImgWin.h"
#include "base/Clock.h"
#include "boot/Loading.h"
#include "config/ContentTables.h"
#include "config/EventCfgSon.h"
#include "config/JobConfigSon.h"
#include "config/NarrationText.h"
#include "config/TableFaults.h"
#include "config/TableText.h"
#include "core/Constant.h"
#include "core/FormatUtils.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/ResourceLoader.h"
#include "engine/Template.h"
#include "engine/TextMeasurer.h"
#include "engine/Utf8.h"
#include "engine/sdl/FontCache.h"
#include "engine/sdl/SdlHandles.h"
#include "engine/sdl/TtfTextMeasurer.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/LayoutRebuilder.h"
#include "engine/widgets/ScrollList.h"
#include "house/LobbyWindow.h"
#include "house/NormalFurnitureCell.h"
#include "house/SpecialFurnitureCell.h"
#include "house/SpecialFurnitureDetailWindow.h"
#include "house/SpecialFurnitureProgress.h"
#include "house/NpcCell.h"
#include "house/NpcDetailWindow.h"
#include "net/LoginUIWin.h"
#include "net/RealNameWin.h"
#include "net/RedeemCodeText.h"
#include "net/SaveConflictWin.h"
#include "progress/AllSgltSc.h"
#include "progress/StrengthUISc.h"
#include "progress/TheGameUtils.h"
#include "story/ChapterPageCellView.h"
#include "story/ChapterTitleCard.h"
#include "story/Chat.h"
#include "story/ChatCellData.h"
#include "story/ChatCellNew.h"
#include "story/ChatPace.h"
#include "story/LevelCellView.h"
#include "support/DrawnText.h"
#include "support/GameFixture.h"
#include "ui/BannerTipWindow.h"
#include "ui/CommonUI.h"
#include "ui/SaveFailureNoticeSc.h"
#include "ui/SettingWindow.h"
#include "ui/TipsWindow.h"
#include "ui/UIRoot.h"
#include "ui/WindowManager.h"
#include "work/HangWindow.h"
#include "work/JobOffLineWindow.h"
#include "work/JobSgltSc.h"

// Every label of every shipped template, given the longest texts its data and the game's code
// can put in it and measured with the font the game draws with, stays inside its box: a
// "wrap" or "shrink" label shows all of its text, an "ellipsis" label at most cuts it, and no
// label's box reaches past its parent's.
namespace quistel {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Texts = std::vector<std::string>;

const fs::path kTemplates = fs::path(QUISTEL_SOURCE_RESOURCES) / "ui";
const fs::path kShippedTables = fs::path(QUISTEL_SOURCE_RESOURCES) / "textasset";
constexpr Vec2 kScreen{720, 1280};

// ---------------------------------------------------------------------------------------------
// What the shipped tables hold.

const ContentTables& Shipped() {
    static const ContentTables tables = [] {
        const auto previous = ResourceLoader::Get().GroupDir("textasset");
        ResourceLoader::Get().SetGroupDir("textasset", kShippedTables);
        auto faults = TableFaults::Throwing();
        ContentTables loaded = ContentTables::Load(faults);
        ResourceLoader::Get().SetGroupDir("textasset", previous);
        return loaded;
    }();
    return tables;
}

template <class Row, class Get>
Texts EachRow(const LoadedTable<Row>& table, Get get) {
    Texts out;
    for (const auto& [key, row] : table.records)
        if (row) {
            std::string text = get(*row);
            if (!text.empty()) out.push_back(std::move(text));
        }
    return out;
}

template <class Row, class Get>
int Largest(const LoadedTable<Row>& table, Get get) {
    int most = 0;
    for (const auto& [key, row] : table.records)
        if (row) most = std::max(most, get(*row));
    return most;
}

int GlobalValue(const std::string& key, int fallback) {
    for (const auto& [row, record] : Shipped().globalConst.records)
        if (record && record->STR_key == key) return record->Value;
    return fallback;
}

// The chat's texts: the options it offers and the rows it shows, said by the character or by
// the player (a chosen option is the player's row) or told as narration.
enum class Speaker { Other, Mine, Narration, Option };

Texts ChatTexts(Speaker wanted) {
    constexpr int kLine = 0;
    constexpr int kChoice = 1;
    Texts out;
    for (const auto& [key, line] : Shipped().story.records) {
        if (!line || (line->Event != kLine && line->Event != kChoice)) continue;
        const bool choice = line->Event == kChoice;
        for (const std::string* text : {&line->Msg1, &line->Msg2}) {
            if (text->empty() || (!choice && text == &line->Msg2)) continue;
            Speaker row = Speaker::Mine;
            if (NarrationText::IsNarration(*text))
                row = Speaker::Narration;
            else if (!choice && line->Position == 1)
                row = Speaker::Other;
            if (wanted == Speaker::Option ? choice : row == wanted) out.push_back(*text);
        }
    }
    return out;
}

// A chat text goes to the short bubble below this many characters, to the long one from it.
Texts ChatTexts(Speaker speaker, bool longBox) {
    Texts out;
    for (auto& text : ChatTexts(speaker))
        if ((Utf8::Decode(text).size() >= ChatCellNew::kShortBoxLimit) == longBox)
            out.push_back(std::move(text));
    return out;
}

Texts LevelGoals() {
    return EachRow(Shipped().group, [](const GroupConfig& level) {
        return level.Target.empty() ? std::string() : Chat::kTargetPrefix + level.Target;
    });
}

Texts ChapterTitles() {
    return EachRow(Shipped().chapter, [](const ChapterConfig& c) { return c.Title; });
}

Texts ChapterTags() {
    Texts out;
    for (const auto& [key, c] : Shipped().chapter.records)
        if (c)
            for (const std::string* tag : {&c->Tag_1, &c->Tag_2, &c->Tag_3})
                if (!tag->empty()) out.push_back(*tag);
    return out;
}

Texts LevelNumbers() {
    return EachRow(Shipped().group, [](const GroupConfig& level) {
        return std::to_string(level.Belong) + "-" + std::to_string(level.Part);
    });
}

// "+N", built by appending: GCC 12 warns falsely on "+" + text.
std::string PlusNumber(int n) {
    std::string text = "+";
    text += std::to_string(n);
    return text;
}

// "+N" with the largest reward count a level pays.
Texts RewardCounts() {
    const int most = Largest(Shipped().group, [](const GroupConfig& g) {
        return std::max(
            {g.BasicItemNum, g.ItemNum1, g.ItemNum2, g.ItemNum3, g.ItemNum4, g.ItemNum5});
    });
    return {PlusNumber(most)};
}

// The account window's note on what clearing the local save does, for a WeChat account and
// for a guest (copied from EnterGameWin).
Texts ClearingNotes() {
    Texts out;
    for (const char* back : {"用同一微信登录", "点“游客登录”"}) {
        out.push_back(std::string("本机还没有存档，清除只会退出登录，\n之后") + back +
                      "即可回到本账号");
        out.push_back(std::string("清除前先把存档传到云端，上传成功才会删除，\n之后") + back +
                      "即可取回");
    }
    out.push_back("云存档已关闭，本机存档无法备份，所以不能清除");
    out.push_back("游戏进行中不能清除本地存档，请重新打开游戏后再清除");
    return out;
}

// The banners the code shows: every text of every caller (the ones kept in a class are named,
// the others are copied from where they are shown).
Texts BannerTexts() {
    Texts out = {
        LoginUIWin::kGuestNotKept,
        RealNameWin::kRefused,
        RewardedAdController::kNoVideo,
        SettingWindow::kPersonalizedNotKept,
        ChapterPageCellView::kLockedTip,
        NpcCell::kTooFewPieces,
        // EnterGameWin: the login, and why clearing the local save stopped
        "登入成功",
        "手机登入成功",
        "游客账号没能保存到本机\n为免无法找回，本机存档没有删除",
        "没有登录的账号\n本机存档没有删除",
        "没能与云端存档核对\n本机存档没有删除，请稍后再试",
        "云端已有更新的存档\n本机存档没有删除",
        "存档没能传到云端\n本机存档没有删除，请稍后再试",
        "这次登录不能上传存档\n本机存档没有删除",
        // The server's refusals of a login or upload sent too often or with the clock far off
        "请稍后再试",
        "本机时间与服务器相差太大，请校准系统时间后重试",
        // SaveConflictWin: how the player's choice ended
        SaveConflictWin::kUnchanged,
        SaveConflictWin::kNotConfirmed,
        SaveConflictWin::kCloudMovedOn,
        SaveConflictWin::kKeptLocal,
        SaveConflictWin::kTookCloud,
        // RealNameWin's form
        "请填写姓名",
        "请填写身份证号",
        "身份证号只能是数字\n最后一位可以是X",
        "身份证号应为18位\n请检查是否漏填或多填",
        "身份证号的校验码不对\n请检查是否输错",
        "身份证号里的出生日期不对\n请检查后重新填写",
        "实名认证没有完成，请稍后再试",
        "登录已失效，请返回重新登录",
        // LoginUIWin and ChooseWayWin
        "暂时连不上服务器，请检查网络",
        "暂不支持手机号登录，请换种方式",
        "没有找到本机的游客账号，请重新登录",
        "注册失败：服务器暂时不可用",
        "注册失败：服务器的应答有误",
        "注册失败（错误码 -2147483648）",
        "电脑上不能用本机号码登录",
    };
    const Texts notes = ClearingNotes();
    out.insert(out.end(), notes.begin(), notes.end());
    const int houseLevel =
        Largest(Shipped().chapter, [](const ChapterConfig& c) { return c.SceneValue; });
    out.push_back(fmt::format(ChapterPageCellView::kMainLockedTip, houseLevel));
    for (const std::string& number : LevelNumbers()) {
        const auto dash = number.find('-');
        out.push_back(fmt::format(LevelCellView::kLockedTip, number.substr(0, dash),
                                  std::stoi(number.substr(dash + 1)) - 1));
    }
    return out;
}

// The message box's messages and titles.
Texts TipsMessages() {
    return {
        LoginUIWin::kMinorNotice,
        AllSgltSc::kChildLimitMsg,
        // The save manager's notice with its longest cause.
        "游戏进度没能保存：写入时出错（错误 2147483647，详情见数据文件夹中的 quistel.log）。"
        "上次保存的进度仍然完好，游戏每分钟会再试一次。",
        // A table fault found at the start.
        "表格有误，游戏无法启动：\nStoryConfig.csv:1234:56: 不是整数",
    };
}

Texts StaminaTexts() {
    const int period = GlobalValue("Vitality_Recover_Rate", 600);
    return {StrengthUISc::Format(99, 100, 0, period), StrengthUISc::Format(100, 100, 0, period)};
}

Texts NpcNames() {
    return EachRow(Shipped().npcConfig, [](const NpcConfig& n) { return n.Name; });
}

Texts NpcDescriptions() {
    return EachRow(Shipped().npcConfig, [](const NpcConfig& n) { return n.Desc; });
}

// A character's pieces bar: "held/needed" while short of its count (held never wider than
// the count), "Max" once there.
Texts NpcPieceTexts() {
    Texts out = EachRow(Shipped().npcConfig, [](const NpcConfig& n) {
        std::string text = std::to_string(n.CallreqItemCount);
        text += "/";
        text += std::to_string(n.CallreqItemCount);
        return text;
    });
    out.push_back("Max");
    return out;
}

Texts DecorationNames() {
    return EachRow(Shipped().smallFurniture, [](const SmallFurniture& d) { return d.Name; });
}

Texts DecorationBuffs() {
    return EachRow(Shipped().smallFurniture, [](const SmallFurniture& d) { return d.BuffDesc; });
}

// Every step price of the furniture at no discount, as the cell shows it.
Texts FurniturePrices() {
    Texts out = {"0"};
    for (const auto& [key, suite] : Shipped().normalSuite.records) {
        const auto steps = suite ? TableText::StepList(suite->UpLevel) : std::nullopt;
        if (!steps) continue;
        for (const auto& step : *steps)
            if (const auto price = TableText::ParseInt32(step))
                out.push_back(FormatUtils::FormatMoney(*price));
    }
    return out;
}

// A special piece's fragments: far more held than asked for, the top and a missing piece.
Texts FragmentCounts() {
    const int most = Largest(Shipped().specialSuite, [](const SpecialSuite& s) {
        return std::max(s.CallreqItemCount, s.UpLevelVount);
    });
    std::string many = "9999/";
    many += std::to_string(most);
    return {many, SpecialFurnitureProgress::kMax, SpecialFurnitureCell::kUnavailableText};
}

Texts SpecialNames() {
    return EachRow(Shipped().specialSuite, [](const SpecialSuite& s) { return s.Name; });
}

Texts SpecialDescriptions() {
    return EachRow(Shipped().specialSuite, [](const SpecialSuite& s) { return s.Desc; });
}

Texts SpecialBuffs() {
    return EachRow(Shipped().specialSuite, [](const SpecialSuite& s) { return s.BuffDesc; });
}

Texts TipsTitles() {
    return {TheGameUtils::TIP_WIN_NAME, SaveFailureNoticeSc::kTitle};
}

struct Source {
    const char* templ;
    const char* path;
    std::function<Texts()> texts;
};

// Where each label set by the game's code takes its text from. A label not named here shows
// its template text.
// The save conflict's cards.
Texts ConflictLevels() {
    const int top = Largest(Shipped().sceneExp, [](const SceneExp& s) { return s.Level; }) + 1;
    return Texts{SaveConflictWin::LevelText(top)};
}

Texts ConflictFlatNames() {
    Texts out;
    for (int level : {1, 10, 20, 30, 40}) out.push_back(SaveConflictWin::FlatNameText(level));
    return out;
}

Texts ConflictGold() {
    Texts out;
    for (int gold : {9999, 9999999, 99999999, INT_MAX}) out.push_back(SaveConflictWin::GoldText(gold));
    return out;
}

Texts ConflictChapters() {
    return Texts{SaveConflictWin::ChaptersText(static_cast<int>(Shipped().chapter.records.size()))};
}

Texts ConflictDates() {
    const ManualClock utc(0, 0);
    Texts out;
    // 2025-12-31 23:59 and 2888-12-28 08:08 UTC.
    for (std::int64_t when : {1'767'225'540LL, 29'000'621'280LL})
        out.push_back(SaveConflictWin::PlayedText(when, utc));
    return out;
}

Texts JobNames() {
    return EachRow(Shipped().job, [](const JobConfig& j) { return j.Job_Desc; });
}

Texts JobLevels() {
    std::string level = "Lv.";
    level += std::to_string(Largest(Shipped().job, [](const JobConfig& j) { return j.Job_LV; }));
    return Texts{level};
}

Texts JobSalaries() {
    std::string salary = std::to_string(Largest(Shipped().job, [](const JobConfig& j) { return j.Job_Salary; }));
    salary += "/天";
    return Texts{salary};
}

// A player's IQ or EQ as large as the lobby shows, over the largest need of a career.
Texts JobNeeds(bool iq) {
    int most = 0;
    for (const auto& [key, row] : Shipped().job.records)
        if (row)
            if (const auto job = JobConfigSon::TryFrom(*row)) most = std::max(most, iq ? job->IQNeed : job->EQNeed);
    std::string text = "999999/";
    text += std::to_string(most);
    return Texts{text};
}

const std::vector<Source>& Sources() {
    static const std::vector<Source> sources = {
        // AdNetwork's countdown, from the longest wait its setting allows.
        {"AdOverlay", "Panel/Countdown", [] { return Texts{"3600 秒后可领取奖励"}; }},
        {"BannerTipWindow", "Msg", BannerTexts},
        {"TipsWindow", "Panel/Title", TipsTitles},
        {"TipsWindow", "Panel/Msg/Content/Text", TipsMessages},
        {"ChapterPageCellView", "Card/Title/Text", ChapterTitles},
        {"ChapterPageCellView", "Card/HonourBlock/Tag1/TipsText", ChapterTags},
        {"ChapterPageCellView", "Card/HonourBlock/Tag2/TipsText", ChapterTags},
        {"ChapterPageCellView", "Card/HonourBlock/Tag3/TipsText", ChapterTags},
        {"ChapterPageCellView", "Card/EffortBg/LvText",
         [] {
             return EachRow(Shipped().relation, [](const RelationConfig& r) { return r.LvName; });
         }},
        {"ChapterPageCellView", "Card/EffortBg/Effort",
         [] {
             const int most =
                 Largest(Shipped().relation, [](const RelationConfig& r) { return r.NeedPoint; });
             return Texts{std::to_string(most) + "/" + std::to_string(most)};
         }},
        {"ChapterPageCellView", "Card/DescImage/Viewport/Content/Text",
         [] { return EachRow(Shipped().npcConfig, [](const NpcConfig& n) { return n.Desc; }); }},
        {"NpcCollectionWindow", "SafeArea/Scroll View/Viewport/Content/NpcCell/NickName", NpcNames},
        {"NpcCollectionWindow", "SafeArea/Scroll View/Viewport/Content/NpcCell/Desc", NpcDescriptions},
        {"NpcCollectionWindow", "SafeArea/Scroll View/Viewport/Content/NpcCell/Progress/ProgressText",
         NpcPieceTexts},
        {"NpcDetailWindow", "Panel/NpcNameBg/NpcName", NpcNames},
        {"NpcDetailWindow", "Panel/DescBg/TextDesc", NpcDescriptions},
        {"NpcDetailWindow", "Panel/Progress/ProgressText", NpcPieceTexts},
        {"NpcDetailWindow", "Panel/BtnConfirm/Text",
         [] {
             return Texts{NpcDetailWindow::kConfirmText, NpcDetailWindow::kUnlockText};
         }},
        {"NpcUnlockWindow", "Panel/NpcNameBg/NpcName", NpcNames},
        {"NpcUnlockWindow", "Panel/DescBg/TextDesc", NpcDescriptions},
        {"SmallFurnitureCollectionWindow",
         "Panel/Scroll View/Viewport/Content/SmallFurnitureCell/NameText", DecorationNames},
        {"SmallFurnitureCollectionWindow",
         "Panel/Scroll View/Viewport/Content/SmallFurnitureCell/BuffText", DecorationBuffs},
        {"SmallFurnitureDetailWindow", "Panel/NpcNameBg/NpcName", DecorationNames},
        {"SmallFurnitureDetailWindow", "Panel/BuffBg/BuffText", DecorationBuffs},
        {"SmallFurnitureDetailWindow", "Panel/DescBg/DescText",
         [] {
             return EachRow(Shipped().smallFurniture, [](const SmallFurniture& d) { return d.Desc; });
         }},
        {"ChapterWindow", "SafeArea/Top/Strength/TimeTxt", [] { return StaminaTexts(); }},
        {"LevelWindow", "SafeArea/Top/Strength/TimeTxt", [] { return StaminaTexts(); }},
        {"LevelWindow", "SafeArea/Top/Title", ChapterTitles},
        {"LevelCellView", "Card/Index/Text", LevelNumbers},
        {"LevelCellView", "Card/Name",
         [] { return EachRow(Shipped().group, [](const GroupConfig& g) { return g.Title; }); }},
        {"ChatCellMy", "ShortBox/Text", [] { return ChatTexts(Speaker::Mine, false); }},
        {"ChatCellMy", "LongBox/Text", [] { return ChatTexts(Speaker::Mine, true); }},
        {"ChatCellOther", "ShortBox/Text", [] { return ChatTexts(Speaker::Other, false); }},
        {"ChatCellOther", "LongBox/Text", [] { return ChatTexts(Speaker::Other, true); }},
        {"ChatCellNarration", "ShortBox/Text", [] { return ChatTexts(Speaker::Narration, false); }},
        {"ChatCellNarration", "LongBox/Text", [] { return ChatTexts(Speaker::Narration, true); }},
        {"ChatWindow", "SafeArea/Top/Name",
         [] {
             Texts names = EachRow(Shipped().story, [](const StoryConfig& s) { return s.NpcName; });
             Texts npcs = EachRow(Shipped().npcConfig, [](const NpcConfig& n) { return n.Name; });
             names.insert(names.end(), npcs.begin(), npcs.end());
             return names;
         }},
        {"ChatWindow", "SafeArea/Top/PaceBtn/Text",
         [] {
             return Texts{ChatPace::Label(ChatPace::Speed::Slow),
                          ChatPace::Label(ChatPace::Speed::Normal),
                          ChatPace::Label(ChatPace::Speed::Fast)};
         }},
        {"ChatWindow", "SafeArea/BottomPanel/Bottom/OneBtn/Text",
         [] { return ChatTexts(Speaker::Option); }},
        {"ChatWindow", "SafeArea/BottomPanel/Bottom/TwoBtn/Text",
         [] { return ChatTexts(Speaker::Option); }},
        {"ChatWindow", "SafeArea/StartCrossBand/ActionNode/Text", LevelGoals},
        {"ChatWindow", "SafeArea/SuccessCrossBand/ActionNode/Text",
         [] { return EachRow(Shipped().group, [](const GroupConfig& g) { return g.WinDesc; }); }},
        {"ChatWindow", "SafeArea/FailCrossBand/ActionNode/Text",
         [] { return EachRow(Shipped().group, [](const GroupConfig& g) { return g.LoseDesc; }); }},
        {"ChatWindow", "SafeArea/ChapterCard/Plate/Number",
         [] {
             return Texts{"第" + ChapterTitleCard::ChineseNumber(99) + "章", "番外"};
         }},
        {"ChatWindow", "SafeArea/ChapterCard/Plate/Title", ChapterTitles},
        {"EnterGameWin", "Panel/NameTxt",
         // A WeChat nickname: up to 16 characters there.
         [] {
             return Texts{"游客", "微信用户一二三四五六七八九十一二"};
         }},
        {"EnterGameWin", "Panel/Note", ClearingNotes},
        // The guest's id is a 32-bit number: its longest is the lowest.
        {"EnterGameWin", "Confirm/Panel/Msg",
         [] {
             Texts out;
             for (const char* back : {"用同一微信再次登录",
                                      "游客账号（ID -2147483648）会留在本机，之后点“游客登录”"}) {
                 out.push_back(std::string("本机还没有存档，只会退出登录。\n") + back +
                               "即可回到这个账号。");
                 out.push_back(std::string("会先把本机存档上传到云端，上传成功后再删除本机存档并"
                                           "退出登录；上传没有成功就什么都不删。\n") +
                               back + "即可从云端取回存档。");
             }
             return out;
         }},
        {"EnterGameWin", "Confirm/Panel/OkBtn/Text",
         [] {
             return Texts{"上传并清除", "退出登录"};
         }},
        // The chat's "+1" and the stamina a video gives.
        {"EQIQWindow", "Txt",
         [] {
             return Texts{"+1", PlusNumber(GlobalValue("ADD_STREN_NUM", 6))};
         }},
        {"GoldCoinWindow", "GoldText",
         [] {
             Texts out;
             for (int gold : {9999, 9999999, INT_MAX})
                 out.push_back(FormatUtils::FormatMoney(gold));
             return out;
         }},
        // CommonUI's rising "+N" for the gold a level pays.
        {"GoldIcoTipPoolPre", "Text", RewardCounts},
        {"PassWindow", "NextBtn/Text",
         [] {
             return Texts{"下一关", "下一章节"};
         }},
        {"PassWindow", "Reward/Cells/Cell1/CountText", RewardCounts},
        {"PassWindow", "Reward/Cells/Cell2/CountText", RewardCounts},
        {"PassWindow", "Reward/Cells/Cell3/CountText", RewardCounts},
        {"PassWindow", "Reward/Cells/Cell4/CountText", RewardCounts},
        {"PassWindow", "Reward/Cells/Cell5/CountText", RewardCounts},
        {"PassWindow", "Reward/Cells/Cell6/CountText", RewardCounts},
        {"WatchAdWindow", "Panel/Box/TextAdd",
         [] { return Texts{PlusNumber(GlobalValue("ADD_STREN_NUM", 6)) + "体力"}; }},
        {"Loading", "Slider/sliderProgessTxt",
         [] {
             return Texts{"100 %", Loading::kFaultText};
         }},
        {"Loading", "Tip",
         [] {
             return Texts{Loading::kBackHint, Loading::kRetryHint};
         }},
        // The lobby: the widest gold it formats, IQ and EQ past any player's count, the flat's
        // names and its highest level.
        {"LobbyWindow", "SafeArea/Top/Gold/GoldText",
         [] {
             Texts out;
             for (int gold : {9999, 9999999, 99999999, INT_MAX}) out.push_back(FormatUtils::FormatMoney(gold));
             return out;
         }},
        {"LobbyWindow", "SafeArea/Top/IQ/IQText", [] { return Texts{"999999"}; }},
        {"LobbyWindow", "SafeArea/Top/EQ/EQText", [] { return Texts{"999999"}; }},
        {"LobbyWindow", "SafeArea/Top/Gold/Text",
         [] {
             return Texts{LobbyWindow::FlatName(1, ""), LobbyWindow::FlatName(10, ""), LobbyWindow::FlatName(20, ""),
                          LobbyWindow::FlatName(30, ""), LobbyWindow::FlatName(40, "")};
         }},
        {"LobbyWindow", "SafeArea/Top/SceneLevel/Progress/SceneLvText",
         [] {
             const int top = Largest(Shipped().sceneExp, [](const SceneExp& s) { return s.Level; }) + 1;
             return Texts{"Lv" + std::to_string(top)};
         }},
        {"LobbyWindow", "SafeArea/Top/SceneLevel/Progress/ProgressText", [] { return Texts{"100%"}; }},
        {"LobbyWindow", "SafeArea/Top/Strength/TimeTxt", [] { return StaminaTexts(); }},
        {"LobbyWindow", "SafeArea/Top/Icon/ProfessionImage/Text",
         [] { return EachRow(Shipped().job, [](const JobConfig& j) { return j.Job_Desc; }); }},
        // The job button and the job window's cards: the careers, their highest level, the
        // largest salary and experience, and a payment as large as a whole day's salary.
        {"LobbyWindow", "SafeArea/JobWindowBtn/NameTxt", JobNames},
        {"LobbyWindow", "SafeArea/JobWindowBtn/LvlTxt", JobLevels},
        {"LobbyWindow", "SafeArea/JobWindowBtn/Plate/SalaryTxt", JobSalaries},
        {"LobbyWindow", "SafeArea/JobWindowBtn/AniTxt",
         [] {
             std::string pay = "金币+";
             pay += std::to_string(Largest(Shipped().job, [](const JobConfig& j) { return j.Job_Salary; }));
             pay += "\n工作经验+1";
             return Texts{pay};
         }},
        {"JobCell", "JobName", JobNames},
        {"JobCell", "LevelTag/level", JobLevels},
        {"JobCell", "SalaryRow/Salary", JobSalaries},
        {"JobCell", "Slider/progessTxt",
         [] {
             const std::string most =
                 std::to_string(Largest(Shipped().job, [](const JobConfig& j) { return j.Job_Req_Exp; }));
             std::string text = most;
             text += "/";
             text += most;
             return Texts{text};
         }},
        {"JobUnlockCell", "JobName", JobNames},
        {"JobUnlockCell", "IQ/IQText", [] { return JobNeeds(true); }},
        {"JobUnlockCell", "EQ/EQText", [] { return JobNeeds(false); }},
        // The job event's card: every event's name, story and count.
        {"JobEvtWin", "Panel/Title", [] { return EachRow(Shipped().event, [](const EventCfg& e) { return e.Event_Name; }); }},
        {"JobEvtWin", "Panel/Box/Text", [] { return EachRow(Shipped().event, [](const EventCfg& e) { return e.Event_Desc; }); }},
        {"JobEvtWin", "Panel/RewardTxt",
         [] {
             return EachRow(Shipped().event, [](const EventCfg& e) {
                 const auto event = EventCfgSon::TryFrom(e);
                 return event ? std::to_string(event->RewardNum) : std::string();
             });
         }},
        // The offline offer: the top salary over the cap, and whatever a gold count holds; the
        // cap's hours up to a day.
        {"OffLineWin", "Panel/RewardTxt",
         [] {
             const int salary = Largest(Shipped().job, [](const JobConfig& j) { return j.Job_Salary; });
             return Texts{std::to_string(JobSgltSc::OfflineOffer(salary, JobSgltSc::OfflineCapSeconds())),
                          std::to_string(INT_MAX)};
         }},
        {"OffLineWin", "Panel/TipTxt", [] { return Texts{fmt::format(JobOffLineWindow::kTipFormat, 24)}; }},
        // Quick work: four hours of the top salary (or of any gold count), and a full day's claims.
        {"HangWindow", "Panel/Box/Reward/Amount",
         [] {
             const int salary = Largest(Shipped().job, [](const JobConfig& j) { return j.Job_Salary; });
             return Texts{fmt::format(HangWindow::kAwardFormat, salary / 86400 * HangWindow::kAwardSeconds),
                          fmt::format(HangWindow::kAwardFormat, INT_MAX)};
         }},
        {"HangWindow", "Panel/TextTips/Text", [] { return Texts{fmt::format(HangWindow::kCountFormat, Constant::HangWatchCount)}; }},
        // The version file holds a 64-bit number.
        {"LoginUI", "Version",
         [] {
             return Texts{std::string(LoginUIWin::kVersionPrefix) + "100",
                          std::string(LoginUIWin::kVersionPrefix) + "-9223372036854775808"};
         }},
        // LoginUIWin's progress lines.
        {"LoginUI", "Tip",
         [] {
             return Texts{"正在连接服务器……", "正在创建游客账号……", "正在读取存档……"};
         }},
        // Typed in: the input fields' character limits.
        {"RealNameWin", "Panel/NameInput/Text",
         [] { return Texts{"欧阳一二三四五六七八九十一二三四五六七八"}; }},
        {"RealNameWin", "Panel/IdInput/Text", [] { return Texts{"11010519491231002X000000"}; }},
        // The longest redeem code the field takes, in its widest letters.
        {"ExchangeWindow", "Panel/InputField/Text",
         [] { return Texts{std::string(RedeemCodeText::kMaxCodeLength, 'W')}; }},
        // Where a shared picture went, or why it did not.
        {"ShareImgWin", "Panel/SavedTo",
         [] {
             std::string saved = "截图已保存到\n~/Pictures/";
             saved += PictureShare::DatedName(LocalDate{2026, 12, 26, 6, 15, 30, 12});
             saved += "-100.png\n文件位置已复制到剪贴板";
             return Texts{ShareImgWin::kHint, ShareImgWin::kNothing, saved,
                          "分享失败，截图没能保存：图片文件夹不能写入", "分享失败，截图没能保存：磁盘空间不足"};
         }},
        // Both cards of the save conflict: the flat's top level and its every name, the widest
        // gold, every chapter played through, and the widest dates.
        {"SaveConflictWin", "Panel/Local/Level", ConflictLevels},
        {"SaveConflictWin", "Panel/Cloud/Level", ConflictLevels},
        {"SaveConflictWin", "Panel/Local/FlatName", ConflictFlatNames},
        {"SaveConflictWin", "Panel/Cloud/FlatName", ConflictFlatNames},
        {"SaveConflictWin", "Panel/Local/Gold/Value", ConflictGold},
        {"SaveConflictWin", "Panel/Cloud/Gold/Value", ConflictGold},
        {"SaveConflictWin", "Panel/Local/Chapters/Value", ConflictChapters},
        {"SaveConflictWin", "Panel/Cloud/Chapters/Value", ConflictChapters},
        {"SaveConflictWin", "Panel/Local/Played/Value", ConflictDates},
        {"SaveConflictWin", "Panel/Cloud/Played/Value", ConflictDates},
        {"SaveConflictWin", "Panel/Note",
         [] {
             return Texts{SaveConflictWin::kOtherKept, SaveConflictWin::kSyncing};
         }},
        // The furniture cell: names, the slot's level over its whole chain, every step's price,
        // the decorations' discounts and the level a lock asks for.
        {"NormalFurnitureCell", "UnLock/GoodsName",
         [] {
             return EachRow(Shipped().normalSuite, [](const NormalSuite& n) { return n.Name; });
         }},
        {"NormalFurnitureCell", "UnLock/BuyName",
         [] {
             return EachRow(Shipped().normalSuite, [](const NormalSuite& n) {
                 return std::string(NormalFurnitureCell::kBuyPrefix) + n.TypeName;
             });
         }},
        {"NormalFurnitureCell", "UnLock/Tag/BuffMsg",
         [] {
             return EachRow(Shipped().smallFurniture,
                            [](const SmallFurniture& s) { return s.BuffDesc; });
         }},
        {"NormalFurnitureCell", "UnLock/ProgressBg/Text",
         [] {
             return Texts{fmt::format(NormalFurnitureCell::kLevelText, 999),
                          NormalFurnitureCell::kFullLevelText};
         }},
        {"NormalFurnitureCell", "UnLock/PriceText", FurniturePrices},
        {"NormalFurnitureCell", "Lock/Name",
         [] {
             return EachRow(Shipped().normalSuite, [](const NormalSuite& n) { return n.TypeName; });
         }},
        {"NormalFurnitureCell", "Lock/Text",
         [] {
             const int level =
                 Largest(Shipped().normalSuite, [](const NormalSuite& n) { return n.SceneValue; });
             return Texts{fmt::format(NormalFurnitureCell::kLockText, level),
                          NormalFurnitureCell::kUnavailableText};
         }},
        {"SpecialFurnitureCollectionWindow",
         "SafeArea/Scroll View/Viewport/Content/SpecialFurnitureCell/TitleText", SpecialNames},
        {"SpecialFurnitureCollectionWindow",
         "SafeArea/Scroll View/Viewport/Content/SpecialFurnitureCell/GradeBg/GradeText",
         [] { return Texts{fmt::format(SpecialFurnitureCell::kLevelText, 99)}; }},
        {"SpecialFurnitureCollectionWindow",
         "SafeArea/Scroll View/Viewport/Content/SpecialFurnitureCell/BuffText", SpecialBuffs},
        {"SpecialFurnitureCollectionWindow",
         "SafeArea/Scroll View/Viewport/Content/SpecialFurnitureCell/Progress/ProgressText",
         FragmentCounts},
        {"SpecialFurnitureDetailWindow", "Panel/NpcNameBg/NpcName", SpecialNames},
        {"SpecialFurnitureDetailWindow", "Panel/NpcNameBg/GradeText",
         [] { return Texts{fmt::format(SpecialFurnitureDetailWindow::kLevelText, 99)}; }},
        {"SpecialFurnitureDetailWindow", "Panel/Progress/ProgressText", FragmentCounts},
        {"SpecialFurnitureDetailWindow", "Panel/DescBg/DescText", SpecialDescriptions},
        {"SpecialFurnitureDetailWindow", "Panel/BuffBg/BuffText", SpecialBuffs},
        {"SpecialFurnitureDetailWindow", "Panel/UpBtn/Text",
         [] {
             return Texts{"升级", SpecialFurnitureDetailWindow::kMax};
         }},
        {"SpecialFurnitureUnlockWindow", "Panel/NpcNameBg/NpcName", SpecialNames},
        {"SpecialFurnitureUnlockWindow", "Panel/DescBg/TextDesc", SpecialDescriptions},
    };
    return sources;
}

// ---------------------------------------------------------------------------------------------
// A template's tree as the game holds it, and how the game puts a text into one of its labels.

struct Stage {
    std::shared_ptr<Node> keep;
    Node* root = nullptr;
    // Shows a text in the label at a path below the root the way the game does; gives the
    // label that shows it.
    std::function<Label*(const std::string& path, const std::string& text)> show;
};

Label* LabelAt(Node* root, const std::string& path) {
    Node* node = root != nullptr ? root->Find(path) : nullptr;
    return node != nullptr ? node->GetComponent<Label>() : nullptr;
}

// Most labels just hold their text until the layout pass measures them.
std::function<Label*(const std::string&, const std::string&)> HoldText(Node* root) {
    return [root](const std::string& path, const std::string& text) {
        Label* label = LabelAt(root, path);
        if (label == nullptr) return label;
        // A label showing a text is on screen: whatever hides it until then is shown.
        for (Node* n = &label->GetNode(); n != nullptr && n != root->Parent(); n = n->Parent())
            n->SetActive(true);
        label->SetText(text);
        LayoutRebuilder::ForceRebuild(*root);
        return label;
    };
}

// The template hung on a screen-sized node, as windows hang on their layer.
Stage OnScreen(const std::string& name) {
    Stage stage;
    stage.keep = Node::Create("Screen");
    stage.keep->size = kScreen;
    if (auto made = Template::Instantiate(name)) stage.root = stage.keep->AddChild(std::move(made));
    if (stage.root != nullptr) LayoutRebuilder::ForceRebuild(*stage.root);
    stage.show = HoldText(stage.root);
    return stage;
}

// Cells live in a window's list: as wide as the list inside its padding.
const std::map<std::string, std::string> kCellHosts = {
    {"ChatCellMy", "ChatWindow"},
    {"ChatCellOther", "ChatWindow"},
    {"ChatCellNarration", "ChatWindow"},
    {"ChapterPageCellView", "ChapterWindow"},
    {"ChapterPageItemMarking", "ChapterWindow"},
    {"LevelCellView", "LevelWindow"},
};

ScrollList* FirstList(Node& node) {
    if (auto* list = node.GetComponent<ScrollList>()) return list;
    for (Node* child : node.Children())
        if (auto* list = FirstList(*child)) return list;
    return nullptr;
}

Stage InList(const std::string& name, const std::string& host) {
    Stage window = OnScreen(host);
    ScrollList* list = window.root != nullptr ? FirstList(*window.root) : nullptr;
    EXPECT_NE(list, nullptr) << host << " has no list for " << name;
    const float width =
        list != nullptr ? list->GetNode().RectSize().x - list->padding.left - list->padding.right
                        : kScreen.x;
    Stage stage;
    stage.keep = Node::Create("Content");
    stage.keep->size = {width, kScreen.y};
    if (auto made = Template::Instantiate(name)) {
        stage.root = stage.keep->AddChild(std::move(made));
        stage.root->anchorMin = {0, 1};
        stage.root->anchorMax = {1, 1};
        stage.root->pivot = {0.5f, 1};
        stage.root->size.x = 0;
        LayoutRebuilder::ForceRebuild(*stage.root);
    }
    stage.show = HoldText(stage.root);
    return stage;
}

// A chat row sizes its bubble to the text it is given and picks the short or the long one.
Stage ChatRow(const std::string& name, const char* identifier) {
    Stage stage = InList(name, "ChatWindow");
    if (stage.root == nullptr) return stage;
    auto* cell = stage.root->GetComponent<ChatCellNew>();
    if (cell == nullptr) cell = stage.root->AddComponent<ChatCellNew>(identifier);
    Node* root = stage.root;
    stage.show = [cell, root](const std::string& path, const std::string& text) {
        ChatCellData row;
        row.SomeText = text;
        cell->SetData(row, true);
        return LabelAt(root, path);
    };
    return stage;
}

// The message box and the banner size themselves to their text in their own code.
Stage MessageBox() {
    Stage stage;
    WindowManager::Instance().ShowTips(TheGameUtils::TIP_WIN_NAME, "");
    BaseWindow* tips = WindowManager::Instance().Find(WindowType::TipsWindow);
    stage.root = tips != nullptr ? tips->GetRoot() : nullptr;
    Node* root = stage.root;
    stage.show = [root](const std::string& path, const std::string& text) {
        Label* title = LabelAt(root, "Panel/Title");
        Label* msg = LabelAt(root, "Panel/Msg/Content/Text");
        const bool isTitle = path == "Panel/Title";
        WindowManager::Instance().ShowTips(isTitle ? text : (title ? title->Text() : ""),
                                           isTitle ? (msg ? msg->Text() : "") : text);
        LayoutRebuilder::ForceRebuild(*root);
        return LabelAt(root, path);
    };
    return stage;
}

Stage Banner() {
    Stage stage;
    stage.show = [](const std::string& path, const std::string& text) -> Label* {
        CommonUI::Instance().ShowBannerTips(text);
        const auto banners = CommonUI::Banners();
        if (banners.empty()) return nullptr;
        Node& root = banners.back()->GetNode();
        LayoutRebuilder::ForceRebuild(root);
        return LabelAt(&root, path);
    };
    CommonUI::Instance().ShowBannerTips("提示");
    const auto banners = CommonUI::Banners();
    stage.root = banners.empty() ? nullptr : &banners.back()->GetNode();
    return stage;
}

Stage StageFor(const std::string& name) {
    if (name == "TipsWindow") return MessageBox();
    if (name == "BannerTipWindow") return Banner();
    if (name == "ChatCellMy") return ChatRow(name, ChatCellNew::kMyIdentifier);
    if (name == "ChatCellOther") return ChatRow(name, ChatCellNew::kOtherIdentifier);
    if (name == "ChatCellNarration") return ChatRow(name, ChatCellNew::kNarrationIdentifier);
    if (auto host = kCellHosts.find(name); host != kCellHosts.end())
        return InList(name, host->second);
    return OnScreen(name);
}

// ---------------------------------------------------------------------------------------------
// The checks.

// Labels that stand past their parent's box on purpose, and why.
const std::map<std::pair<std::string, std::string>, const char*> kOutsideOnPurpose = {
    {{"Loading", "Slider/sliderProgessTxt"}, "the percentage stands above the bar it follows"},
    {{"LobbyWindow", "SafeArea/Top/SceneLevel/Progress/SceneLvText"},
     "the level stands on its badge before the bar it belongs to"},
    {{"LobbyWindow", "SafeArea/Top/SceneLevel/Progress/ProgressText"}, "the percentage follows its bar"},
    {{"ChatWindow", "SafeArea/Top/BackBtn/Arrow"},
     "the arrow is nudged to sit in the middle of its round button to the eye"},
    {{"LobbyWindow", "SafeArea/JobWindowBtn/AniTxt"},
     "the payment rises beside the job card, over the flat, and leaves the figure in sight"},
};

bool IsScrollContent(const Node& node) {
    const Node* list = node.Parent();
    if (list == nullptr) return false;
    if (auto* scroll = list->GetComponent<ScrollList>())
        return scroll->Content() == &node || node.Name() == "Content";
    return false;
}

std::string Size(Vec2 size) {
    return std::to_string(static_cast<int>(std::lround(size.x))) + " x " +
           std::to_string(static_cast<int>(std::lround(size.y)));
}

// Where the font really puts a line's ink: the rows and columns of its picture with any
// coverage, as a rectangle in the picture (y down); nothing for a line with no ink.
struct Ink {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

std::optional<Ink> InkOf(const std::string& line, int pixelSize, bool bold, FontCache& fonts) {
    TTF_Font* font = fonts.Get(pixelSize, bold);
    if (font == nullptr) return std::nullopt;
    SurfacePtr picture(TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!picture || SDL_LockSurface(picture.get()) != 0) return std::nullopt;
    Ink ink{picture->w, picture->h, picture->w, picture->h, -1, -1};
    for (int y = 0; y < picture->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(picture->pixels) + y * picture->pitch);
        for (int x = 0; x < picture->w; ++x) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(row[x], picture->format, &r, &g, &b, &a);
            if (a == 0) continue;
            ink = {ink.width,
                   ink.height,
                   std::min(ink.left, x),
                   std::min(ink.top, y),
                   std::max(ink.right, x + 1),
                   std::max(ink.bottom, y + 1)};
        }
    }
    SDL_UnlockSurface(picture.get());
    if (ink.right < 0) return std::nullopt;
    return ink;
}

// Each line of a text command whose ink leaves the command's rectangle on the game's own
// 720 x 1280 screen, said as text. The lines are placed as the renderer draws them: each
// line's picture, as tall as the font's ascent and descent, centred on the middle of its
// line and across as the alignment says. This is what the eye sees, where the label's own
// rule (glyphs one font size tall around the middle) is what it fits by.
std::vector<std::string> InkOutsideTheBox(const DrawCommand& cmd, FontCache& fonts) {
    std::vector<std::string> out;
    const float total = cmd.lineHeight * static_cast<float>(cmd.lines.size());
    float top = cmd.size.y;
    if (cmd.vAlign == VAlign::Middle) top -= (cmd.size.y - total) / 2;
    if (cmd.vAlign == VAlign::Bottom) top -= cmd.size.y - total;
    const int pixelSize =
        std::clamp(static_cast<int>(std::lround(cmd.fontSize)), 1, FontCache::kMaxPixelSize);
    const float stretch = cmd.fontSize / static_cast<float>(pixelSize);
    for (std::size_t i = 0; i < cmd.lines.size(); ++i) {
        if (cmd.lines[i].empty()) continue;
        const auto ink = InkOf(cmd.lines[i], pixelSize, cmd.bold, fonts);
        if (!ink) continue;
        auto scaled = [stretch](int v) { return static_cast<float>(v) * stretch; };
        float x = 0;
        if (cmd.hAlign == HAlign::Center) x = (cmd.size.x - scaled(ink->width)) / 2;
        if (cmd.hAlign == HAlign::Right) x = cmd.size.x - scaled(ink->width);
        // The rectangle's y goes up; the picture's rows go down from its top edge.
        const float pictureTop =
            top - cmd.lineHeight * (static_cast<float>(i) + 0.5f) + scaled(ink->height) / 2;
        const Rect inked{x + scaled(ink->left), pictureTop - scaled(ink->bottom),
                         scaled(ink->right - ink->left), scaled(ink->bottom - ink->top)};
        constexpr float kSlack = 0.5f;
        if (inked.x < -kSlack || inked.y < -kSlack || inked.x + inked.w > cmd.size.x + kSlack ||
            inked.y + inked.h > cmd.size.y + kSlack)
            out.push_back(fmt::format(
                "\"{}\" inked at x {:g}..{:g}, y {:g}..{:g} in a box of {:g} x {:g}", cmd.lines[i],
                inked.x, inked.x + inked.w, inked.y, inked.y + inked.h, cmd.size.x, cmd.size.y));
    }
    return out;
}

// What the label needs to show the text whole at its own font size.
std::string Needs(const Label& label) {
    const Vec2 box = label.GetNode().RectSize();
    const float width = label.wrap ? box.x : label.PreferredWidth();
    return Size({width, label.PreferredHeight(box.x)}) +
           fmt::format(" at font size {:g}", label.fontSize);
}

// Everything wrong with one label showing one text, as lines of a report.
std::vector<std::string> Faults(const Label& label, const std::string& text, bool mayStandOut,
                                const TextMeasurer& measurer, FontCache& fonts) {
    std::vector<std::string> faults;
    DrawList list;
    label.Draw(list);
    for (const auto& command : list.Commands()) {
        for (const auto& outside : test::LinesOutsideTheBox(command, measurer))
            faults.push_back("draws outside its box: " + outside);
        for (const auto& outside : InkOutsideTheBox(command, fonts))
            faults.push_back("the font's ink leaves its box: " + outside);
    }
    const auto& fitted = label.Fitted();
    if (label.fit != TextFit::Ellipsis && fitted.cut) {
        std::string shown;
        for (const auto& line : fitted.lines) shown += (shown.empty() ? "" : " / ") + line;
        faults.push_back("cannot show \"" + text + "\" whole in its " +
                         Size(label.GetNode().RectSize()) + " box (shows \"" + shown +
                         fmt::format("\" at font size {:g}); it needs ", fitted.fontSize) +
                         Needs(label));
    }
    const Node& node = label.GetNode();
    const Node* parent = node.Parent();
    if (parent != nullptr && !mayStandOut && !IsScrollContent(*parent)) {
        const Vec2 s = node.RectSize();
        const Vec2 ps = parent->RectSize();
        const Affine2D map = node.LocalTransform();
        for (Vec2 corner : {Vec2{0, 0}, Vec2{s.x, 0}, Vec2{0, s.y}, Vec2{s.x, s.y}}) {
            const Vec2 p = map.Apply(corner);
            if (p.x < -0.5f || p.y < -0.5f || p.x > ps.x + 0.5f || p.y > ps.y + 0.5f) {
                faults.push_back("its " + Size(s) + " box reaches past its parent \"" +
                                 parent->Name() + "\" (" + Size(ps) + ")");
                break;
            }
        }
    }
    return faults;
}

struct LabelSpec {
    std::string path;
    Json spec;
};

// Every Label of a template's JSON with its path below the root, as Node::Find takes it.
void CollectLabels(const Json& node, const std::string& path, std::vector<LabelSpec>& out) {
    if (node.contains("components") && node["components"].is_array())
        for (const auto& component : node["components"])
            if (component.is_object() && component.value("type", "") == "Label")
                out.push_back({path, component});
    if (!node.contains("children") || !node["children"].is_array()) return;
    for (const auto& child : node["children"]) {
        if (!child.is_object()) continue;
        const std::string name = child.value("name", "Node");
        CollectLabels(child, path.empty() ? name : path + "/" + name, out);
    }
}

std::vector<std::string> TemplateNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kTemplates))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class TemplateFitTest : public test::GameFixture {
  protected:
    void SetUp() override {
        Engine::Reset();
        GameFixture::SetUp();
        Template::ClearCache();
        fonts_ = std::make_shared<FontCache>();
        ASSERT_TRUE(fonts_->Available()) << "needs fonts-noto-cjk";
        measurer_ = std::make_shared<TtfTextMeasurer>(fonts_);
        TextMeasurer::Install(measurer_);
        if (!UIRoot::IsInit()) UIRoot::Init();
    }
    void TearDown() override {
        TextMeasurer::Install(nullptr);
        GameFixture::TearDown();
        Engine::Reset();
    }

    std::shared_ptr<FontCache> fonts_;
    std::shared_ptr<TtfTextMeasurer> measurer_;
};

TEST_F(TemplateFitTest, EveryLabelHoldsTheLongestTextItsDataGives) {
    std::map<std::pair<std::string, std::string>, const Source*> sources;
    for (const auto& source : Sources()) sources[{source.templ, source.path}] = &source;
    std::set<std::pair<std::string, std::string>> used;

    for (const std::string& name : TemplateNames()) {
        SCOPED_TRACE(name);
        std::ifstream in(kTemplates / (name + ".json"));
        const Json json = Json::parse(in, nullptr, false);
        ASSERT_FALSE(json.is_discarded()) << name << ".json is not JSON";
        std::vector<LabelSpec> specs;
        CollectLabels(json, "", specs);
        if (specs.empty()) continue;
        Stage stage = StageFor(name);
        ASSERT_NE(stage.root, nullptr) << name << " could not be shown";
        for (const auto& [path, spec] : specs) {
            const std::string where = name + " " + (path.empty() ? "(root)" : path);
            if (!spec.contains("fit")) ADD_FAILURE() << where << " states no \"fit\"";
            Texts texts;
            const auto source = sources.find({name, path});
            if (source != sources.end()) {
                used.insert(source->first);
                texts = source->second->texts();
                EXPECT_FALSE(texts.empty()) << where << ": its source gives no text";
            } else {
                const std::string own = spec.value("text", "");
                EXPECT_FALSE(own.empty())
                    << where << " has no text of its own and no source in this test's table";
                texts.push_back(own);
            }
            for (const std::string& text : texts) {
                Label* label = stage.show(path, text);
                ASSERT_NE(label, nullptr) << where << " is not a label once shown";
                EXPECT_EQ(label->Text(), text) << where << " was not given the text";
                const auto faults = Faults(*label, text, kOutsideOnPurpose.contains({name, path}),
                                           *measurer_, *fonts_);
                if (faults.empty()) continue;
                std::string report;
                for (const auto& fault : faults) report += "\n  " + fault;
                ADD_FAILURE() << where << " showing \"" << text << "\":" << report;
                break;
            }
        }
    }
    for (const auto& source : Sources())
        EXPECT_TRUE(used.contains({source.templ, source.path}))
            << source.templ << " " << source.path << " is in the table but is no label";
}

}  // namespace
}  // namespace quistel
