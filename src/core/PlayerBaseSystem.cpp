/*
 * Changes the player's values by rule and keeps storage in step with the model. A change goes to
 * the model first, which tells its observers, and the model's resulting value is then saved. Four
 * fields that are also set directly through the model get a saving observer in OnInit instead.
 * Experience feeds the level: each gain runs CheckLevelUp, which may move the level and the skin.
 * OnInit has to run before anything else, as it fetches the model and the storage that the other
 * methods use unchecked.
 */
#include "core/PlayerBaseSystem.h"

#include "config/IReadOnlyGlobalConfigModel.h"
#include "config/LoadingGameConf.h"
#include "core/CurrencyCollectEvent.h"
#include "core/FormatUtils.h"
#include "core/IPlayerBaseModel.h"
#include "core/IStorage.h"
#include "core/SaturatingMath.h"
#include "platform/Log.h"

namespace quistel {

namespace {

constexpr int kStartingGoldRow = 9;
constexpr int kStartingEqRow = 10;
constexpr int kStartingIqRow = 11;

// Gives 0 when there is no table model, no such row, or a row whose pointer is empty, so a new
// player then starts with nothing of that value.
int GlobalValueAt(IReadOnlyGlobalConfigModel* globals, int row) {
    if (globals == nullptr) return 0;
    auto* record = globals->GetGlobalConstDict().find(row);
    return record != nullptr && *record ? (*record)->Value : 0;
}

}  // namespace

void PlayerBaseSystem::OnInit() {
    model_ = GetContainer().GetModel<IPlayerBaseModel>();
    storage_ = GetContainer().GetUtility<IStorage>();
    auto* storage = storage_;
    // The observer keeps the key as a bare pointer, so pass a string literal, which lives as long
    // as the program. The storage pointer is copied too, so the observer does not depend on this
    // system.
    auto saveOnChange = [storage](const char* key, ObservableValue<int>& field) {
        field.Register([storage, key](const int& value) { storage->Save(key, value); });
    };
    saveOnChange("GuideId", model_->GuideId());
    saveOnChange("RealNameStatus", model_->RealNameStatus());
    saveOnChange("ChildGameTime", model_->ChildGameTime());
    saveOnChange("DailyBuyStrenTimes", model_->DailyBuyStrenTimes());

    // A new player starts with the table's values, a returning one with the saved ones.
    auto* globals = GetContainer().GetModel<IReadOnlyGlobalConfigModel>();
    const int startIq = GlobalValueAt(globals, kStartingIqRow);
    const int startEq = GlobalValueAt(globals, kStartingEqRow);
    const int startGold = GlobalValueAt(globals, kStartingGoldRow);
    // These three are set here rather than in the model because their fallbacks come from the
    // table. SetValue tells observers, but nothing here writes a starting amount to storage; that
    // happens at the first AddIq, AddEq or money change.
    model_->Iq().SetValue(storage_->Load("Iq", startIq));
    model_->Eq().SetValue(storage_->Load("Eq", startEq));
    model_->Money().SetValue(storage_->Load("Money", startGold));
}

void PlayerBaseSystem::SetLastTime(const std::string& timeStr) {
    model_->SetLastTime(timeStr);
    storage_->Save("LastTime", timeStr);
}

std::string PlayerBaseSystem::GetLastTime() const { return model_->LastTime(); }

int PlayerBaseSystem::GetEq() const { return model_->Eq().Value(); }

void PlayerBaseSystem::AddEq(int eq) {
    // Stops at the 32-bit limits, so a huge gain cannot turn the value negative. What is saved is
    // read back from the model, not worked out a second time.
    model_->Eq().SetValue(SaturatingAdd(model_->Eq().Value(), eq));
    storage_->Save("Eq", model_->Eq().Value());
}

int PlayerBaseSystem::GetIq() const { return model_->Iq().Value(); }

void PlayerBaseSystem::AddIq(int iq) {
    model_->Iq().SetValue(SaturatingAdd(model_->Iq().Value(), iq));
    storage_->Save("Iq", model_->Iq().Value());
}

int PlayerBaseSystem::GetHangNumber() const { return model_->HangNumber().Value(); }

void PlayerBaseSystem::SubHangNumber(int hangNumber) {
    model_->HangNumber().SetValue(SaturatingSub(model_->HangNumber().Value(), hangNumber));
    storage_->Save("HangNumber", model_->HangNumber().Value());
}

int PlayerBaseSystem::GetStrength() const { return model_->Strength(); }

void PlayerBaseSystem::SetStrength(int value) {
    model_->SetStrength(value);
    storage_->Save("Strength", value);
}

void PlayerBaseSystem::SetStrenCountTime(int second) {
    model_->SetStrenCountTime(second);
    storage_->Save("StrenCountTime", second);
}

int PlayerBaseSystem::GetLevel() const { return model_->Level().Value(); }

void PlayerBaseSystem::SetLevel(int level) { model_->Level().SetValue(level); }

void PlayerBaseSystem::AddExperience(int experience) {
    model_->Experience().SetValue(SaturatingAdd(model_->Experience().Value(), experience));
    // Has to come before the save below, so that storage gets the experience left over after the
    // levels are paid for, not the full sum.
    CheckLevelUp();
    storage_->Save("Experience", model_->Experience().Value());
}

// Pays for levels out of the experience until the next one costs too much or the table ends. With
// Exp 100 in row 1 and 150 in row 2, a level 1 player with 300 pays 100, then 150, and stands at
// level 3 with 50. An empty table changes nothing and leaves the level and skin unsaved.
void PlayerBaseSystem::CheckLevelUp() {
    const auto& levels = LoadingGameConf::Instance().GetSceneExpDict();
    if (levels.empty()) return;
    // One large gain may pass several levels; the rest stays as experience.
    while (true) {
        // Each row is keyed by the level being left, so a missing row means the top level is
        // reached; further experience then just piles up.
        auto* row = levels.find(model_->Level().Value());
        if (row == nullptr || !*row) {
            Log::Get().info("等级已达上线");
            break;
        }
        const auto& level = **row;
        if (model_->Experience().Value() < level.Exp) break;
        model_->Experience().SetValue(model_->Experience().Value() - level.Exp);
        model_->Level().SetValue(model_->Level().Value() + 1);
        // Still the row of the old level, since the reference was taken before the level went up;
        // it names the skin earned by leaving that level.
        model_->Skin().SetValue(level.Sceneup);
    }
    storage_->Save("Level", model_->Level().Value());
    storage_->Save("Skin", model_->Skin().Value());
}

int PlayerBaseSystem::GetExperience() const { return model_->Experience().Value(); }

std::string PlayerBaseSystem::GetSkin() const { return model_->Skin().Value(); }

void PlayerBaseSystem::AddMoney(int money, bool anim) {
    model_->Money().SetValue(SaturatingAdd(model_->Money().Value(), money));
    storage_->Save("Money", model_->Money().Value());
    // Sent last, so a listener that asks for the balance gets the new one.
    if (anim) GetContainer().SendEvent(CurrencyCollectEvent{});
}

// Takes the whole price or nothing: on false neither the model nor storage has changed. A price
// equal to the balance is accepted, so 100 out of 100 leaves 0.
bool PlayerBaseSystem::ReduceMoney(int money) {
    if (model_->Money().Value() < money) {
        Log::Get().info("金币不足");
        return false;
    }
    model_->Money().SetValue(SaturatingSub(model_->Money().Value(), money));
    storage_->Save("Money", model_->Money().Value());
    return true;
}

int PlayerBaseSystem::GetMoney() const { return model_->Money().Value(); }

std::string PlayerBaseSystem::GetFormatMoney() const { return FormatUtils::FormatMoney(GetMoney()); }

}  // namespace quistel
