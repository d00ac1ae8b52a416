/*
 * Keeps the house scene in step with the game's models: background, furniture and the effects of a
 * new skin or a raised piece. Bind attaches the handlers; InitTwoDEvent leads to Init2D, which
 * redraws the house, and NormalFurnitureLevelEvent leads to UpdateSuite. A carried piece goes
 * through HideUI, camera pan, carrier, CarryArrived, UpdateFurnitureEvent, hammering and
 * FurnitureUpParticle to FlyToLevelText, while one without the carry is shown at once. The later
 * steps run from callbacks, so they hold nodes weakly, and uiHolds_ counts the UI holds that must
 * be given back.
 */
#include "house/TwoDEventListener.h"

#include <vector>

#include "config/LoadingGameConf.h"
#include "core/IPlayerBaseModel.h"
#include "core/QuistelGame.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/ParticleEffect.h"
#include "engine/SomeExFun.h"
#include "engine/TweenManager.h"
#include "engine/widgets/Image.h"
#include "house/BoundedAnswer.h"
#include "house/CameraController.h"
#include "house/FurnitureUpdateAnimCommand.h"
#include "house/HouseSuite.h"
#include "house/IBuffModel.h"
#include "house/INormalFurnitureModel.h"
#include "house/ISpecialFurnitureModel.h"
#include "house/InitTwoDEvent.h"
#include "house/NormalFurnitureLevelCommand.h"
#include "house/ParticleOver.h"
#include "house/SpawnCarryAnimCommand.h"
#include "platform/Log.h"
#include "ui/CommonUI.h"
#include "ui/UIRoot.h"
#include "ui/WindowManager.h"

namespace quistel {

namespace {

bool Alive(const std::weak_ptr<Node>& weak) {
    auto node = weak.lock();
    return node && !node->IsDestroyed();
}

// Whether the player owns the decoration of a record; a record without one has none to own.
bool DecorationOwned(int recordId) {
    // The table holds pointers that may themselves be null, so both levels are checked. Buffs are
    // keyed by the decimal text of BuffId: 12 is looked up as "12".
    const auto* decoration = LoadingGameConf::Instance().SmallFurnitureDictByGuideId.find(recordId);
    if (decoration == nullptr || !*decoration) return false;
    auto* buffs = QuistelGame::Interface().GetModel<IBuffModel>();
    return buffs != nullptr && buffs->Buffs().contains(std::to_string((*decoration)->BuffId));
}

// A record's decoration is its first child, so the child order in the built house matters.
void ShowDecoration(Node& record, bool owned) {
    if (record.ChildCount() > 0) record.GetChild(0)->SetActive(owned);
}

}  // namespace

void TwoDEventListener::OnEnable() { Bind(); }

void TwoDEventListener::Update(double /*dt*/) { Bind(); }

void TwoDEventListener::Bind() {
    if (!QuistelGame::Exists()) return;
    auto& game = QuistelGame::Interface();
    if (binding_.expired()) {
        handles_.UnRegisterAll();
        skinOf_ = nullptr;
        // The token lives as long as the container keeps the handler: a replaced container
        // lets it go, and the next look finds the house listening nowhere.
        auto token = std::make_shared<int>(0);
        // binding_ is weak, and once this block ends the handler's captured copy is what keeps the
        // token alive. The capture is thus needed although the handler does not use it.
        binding_ = token;
        handles_.Add(game.RegisterEvent<InitTwoDEvent>([this, token](const InitTwoDEvent&) { Init2D(); }));
        handles_.Add(
            game.RegisterEvent<NormalFurnitureLevelEvent>([this](const NormalFurnitureLevelEvent& e) { UpdateSuite(e); }));
    }
    auto* player = game.GetModel<IPlayerBaseModel>();
    // The player model may still be null when the events are bound, so its skin is watched
    // separately, once per model object.
    if (player != nullptr && player != skinOf_) {
        skinOf_ = player;
        handles_.Add(player->Skin().Register([this](const std::string& skin) { OnSkinChanged(skin); }));
    }
}

void TwoDEventListener::OnDestroy() {
    handles_.UnRegisterAll();
    if (uiHolds_ > 0) {
        // Whatever the number of holds, setting it to 1 makes the one DisplayUI call reach 0 and
        // show the UI; with 3 open holds a plain call would stop at 2.
        uiHolds_ = 1;
        DisplayUI();
    }
    if (auto canvas = flightCanvas_.lock()) canvas->Destroy();
}

void TwoDEventListener::Init2D() {
    Bind();
    auto& game = QuistelGame::Interface();
    if (suite != nullptr && suite->ChildCount() == 0) HouseSuite::Build(*suite, layout);
    // What an earlier build showed (another account's furniture) goes first.
    if (suite != nullptr)
        for (Node* group : suite->Children())
            for (Node* child : group->Children())
                if (child->Name() != HouseSuite::kEffect) child->SetActive(false);
    if (auto* player = game.GetModel<IPlayerBaseModel>()) UpdateBg(player->Skin().Value());
    // The pieces are gathered first and sent afterwards, so handlers that touch the maps cannot
    // disturb the loops over them.
    std::vector<std::pair<std::string, int>> shown;
    if (auto* normal = game.GetModel<INormalFurnitureModel>())
        for (const auto& [name, slot] : normal->NormalFurnitureDict())
            if (slot.Status == 2) shown.emplace_back(name, slot.Id);
    if (auto* special = game.GetModel<ISpecialFurnitureModel>())
        for (const auto& [name, piece] : special->SpecialFurnitureDict())
            if (piece.UnClock == 1) shown.emplace_back(name, piece.Id);
    for (const auto& [name, id] : shown) game.SendCommand(NormalFurnitureLevelCommand(name, id, false, false));
}

void TwoDEventListener::UpdateBg(const std::string& skin) {
    if (bg == nullptr) return;
    if (skin.empty()) {
        Log::Get().warn("房屋背景名为空，背景不换");
        return;
    }
    bg->SetPicture(kBackgroundGroup, skin);
    bg->color = {};
}

bool TwoDEventListener::Shining() const { return shine != nullptr && shine->ActiveSelf(); }

void TwoDEventListener::OnSkinChanged(const std::string& skin) {
    UpdateBg(skin);
    if (shine == nullptr) return;
    auto& tweens = Engine::Get().Service<TweenManager>();
    // A second skin change during the fade would otherwise have two tweens writing one opacity.
    tweens.KillOf(*shine);
    shine->opacity = 1;
    shine->SetActive(true);
    // The band crosses the part of the flat in view while the whole light fades out.
    const float middle = m2DCamera != nullptr ? m2DCamera->camera.position.x : layout.world.x / 2;
    if (Node* band = shine->Find("Band")) {
        tweens.KillOf(*band);
        // The band travels 1.4 screen widths, from 0.7 left of the middle to 0.7 right; half a
        // width is the edge of a screen centred there.
        band->position.x = middle - Engine::kScreenWidth * 0.7f;
        tweens.MoveX(*band, middle + Engine::kScreenWidth * 0.7f, kShineSeconds).SetEase(Ease::InOutSine);
    }
    std::weak_ptr<Node> weak = shine->SharedFromThis();
    tweens.Fade(*shine, 0, kShineSeconds).SetEase(Ease::InQuad).OnComplete([weak] {
        if (auto node = weak.lock()) node->SetActive(false);
    });
}

void TwoDEventListener::UpdateSuite(const NormalFurnitureLevelEvent& obj) {
    // After a chain's last record the event names none: nothing new to carry in or show.
    if (obj.Id == 0) return;
    Node* record = RecordOf(obj);
    if (record == nullptr) return;
    Node* group = record->Parent();
    if (!obj.NeedCarryAnim) {
        UpdateFurnitureEvent(obj);
        return;
    }
    // The hold taken here is given back in CarryArrived, whether the record shows or not.
    HideUI();
    if (m2DCamera != nullptr)
        if (auto centre = layout.config.CameraPosOf(obj.Furniture)) m2DCamera->LookAt(*centre, kPanSeconds);
    auto arrived = BoundedAnswer::Within(kAnswerBound, [this, obj] { CarryArrived(obj); }, GetNode(), "搬运家具");
    auto& game = QuistelGame::Interface();
    // Without a SpawnCarryAnimEvent handler nobody would answer, so arrived runs at once instead
    // of leaving the UI hidden for the wait.
    if (!game.HasHandler<SpawnCarryAnimEvent>()) {
        arrived();
        return;
    }
    game.SendCommand(
        SpawnCarryAnimCommand(group->position, [arrived](const NormalFurnitureLevelEvent&) { arrived(); }, obj));
}

// A group is named after its slot and its children after their record ids, so slot "Pc" with Id
// 1401 leads to child "1401" of group "Pc". Null, after logging, when either is missing.
Node* TwoDEventListener::RecordOf(const NormalFurnitureLevelEvent& obj) const {
    Node* group = suite != nullptr ? suite->Find(obj.Furniture) : nullptr;
    if (group == nullptr) {
        Log::Get().error("房屋里没有家具 {}，记录 {} 不显示", obj.Furniture, obj.Id);
        return nullptr;
    }
    Node* record = group->Find(std::to_string(obj.Id));
    if (record == nullptr) Log::Get().error("房屋里 {} 没有记录 {} 的家具", obj.Furniture, obj.Id);
    return record;
}

// Gives back the hold of UpdateSuite: at once when nothing could be shown, else after
// kDisplayUIDelay, during which the new piece is seen without the UI over it.
void TwoDEventListener::CarryArrived(const NormalFurnitureLevelEvent& obj) {
    if (!UpdateFurnitureEvent(obj)) {
        DisplayUI();
        return;
    }
    Engine::Get().GetScheduler().After(kDisplayUIDelay, [this] { DisplayUI(); }, &GetNode());
}

// Shows one record of a slot in place of its siblings, sparing the effect node, which the
// particles need. True means that the record is shown, not that hammering or particles are over.
bool TwoDEventListener::UpdateFurnitureEvent(const NormalFurnitureLevelEvent& obj) {
    if (obj.Id == 0) return false;
    Node* record = RecordOf(obj);
    if (record == nullptr) return false;
    Node* group = record->Parent();
    const bool owned = DecorationOwned(obj.Id);
    for (Node* child : group->Children())
        if (child != record && child->Name() != HouseSuite::kEffect) child->SetActive(false);
    record->SetActive(true);
    ShowDecoration(*record, owned);
    if (obj.NeedCarryAnim) {
        std::weak_ptr<Node> weakGroup = group->SharedFromThis(), weakRecord = record->SharedFromThis();
        // The piece is shown already; a hammering that ends after a later piece took its place
        // (the windows are back before it is over) lights nothing and shows nothing again.
        auto hammered = BoundedAnswer::Within(
            kAnswerBound,
            [this, weakGroup, weakRecord, particle = obj.IsPlayParticle] {
                if (!Alive(weakGroup) || !Alive(weakRecord) || !weakRecord.lock()->ActiveSelf()) return;
                if (particle) FurnitureUpParticle(*weakGroup.lock(), *weakRecord.lock());
            },
            GetNode(), "敲打升级动画");
        auto& game = QuistelGame::Interface();
        if (game.HasHandler<FurnitureUpdateAnimEvent>())
            game.SendCommand(FurnitureUpdateAnimCommand(group->position, hammered, obj));
        else
            hammered();
    } else {
        if (obj.IsPlayParticle) FurnitureUpParticle(*group, *record);
        record->SetActive(true);
    }
    ShowDecoration(*record, owned);
    return true;
}

void TwoDEventListener::FurnitureUpParticle(Node& group, Node& record) {
    Node* effect = group.Find(HouseSuite::kEffect);
    auto* over = effect != nullptr ? effect->GetComponentInChildren<ParticleOver>() : nullptr;
    // The flight to the level text otherwise waits for ParticleOver; without one nothing would
    // report the end, so it starts directly.
    if (over == nullptr) {
        Log::Get().warn("房屋里 {} 没有升级特效，粒子直接飞", group.Name());
        FlyToLevelText(record);
        return;
    }
    effect->SetActive(true);
    for (std::size_t i = 0; i < 2 && i < effect->ChildCount(); ++i)
        if (auto* system = effect->GetChild(i)->GetComponent<ParticleEffect>()) system->Play();
    std::weak_ptr<Node> weakEffect = effect->SharedFromThis(), weakRecord = record.SharedFromThis();
    over->Watch();
    // The assignment replaces an earlier run's callback on the same effect, so the flight starts
    // from the latest record.
    over->FinishEvent = [this, weakEffect, weakRecord] {
        if (auto shown = weakEffect.lock()) shown->SetActive(false);
        if (Alive(weakRecord)) FlyToLevelText(*weakRecord.lock());
    };
}

void TwoDEventListener::FlyToLevelText(Node& record) {
    Node* target = nullptr;
    if (WindowManager::HasInstance())
        if (auto* lobby = WindowManager::Instance().Find(WindowType::LobbyWindow))
            if (Node* root = lobby->GetRoot()) target = root->Find(kLevelText);
    if (target == nullptr) {
        Log::Get().warn("大厅里没有等级文字 {}，升级粒子不飞", kLevelText);
        return;
    }
    // Called for its result and its effect: it builds the canvas with the particle when needed,
    // and null means that the UI root is not up.
    if (FlightCanvas() == nullptr) return;
    CommonUI::Instance().FurnitureParticleGroup(record, *target);
}

Node* TwoDEventListener::FlightCanvas() {
    // Reused while alive; the weak pointer lets a destroyed canvas be noticed and built anew.
    if (auto canvas = flightCanvas_.lock(); canvas && !canvas->IsDestroyed()) return canvas.get();
    if (!UIRoot::IsInit()) return nullptr;
    Node* canvas = UIRoot::GetNoticeStation().AddChild(kFlightCanvas);
    canvas->anchorMin = {0, 0};
    canvas->anchorMax = {1, 1};
    canvas->size = {0, 0};
    Node* particle = canvas->AddChild(kFlightParticle);
    particle->size = {72, 72};
    auto* system = particle->AddComponent<ParticleEffect>();
    system->loop = true;
    system->color = {255, 210, 130, 230};
    particle->SetActive(false);
    flightCanvas_ = canvas->SharedFromThis();
    return canvas;
}

// Holds are counted so that overlapping carries share one hiding: two carries go 0, 1, 2 and back
// 1, 0; the UI hides at the first step and shows at the last.
void TwoDEventListener::HideUI() {
    if (uiHolds_++ == 0 && UIRoot::IsInit()) SomeExFun::MyHide(UIRoot::GetUIRoot());
}

void TwoDEventListener::DisplayUI() {
    // A surplus call must not take the count below 0, or the next HideUI would not see 0 and would
    // leave the UI visible.
    if (uiHolds_ == 0) return;
    if (--uiHolds_ == 0 && UIRoot::IsInit()) SomeExFun::MyShow(UIRoot::GetUIRoot());
}

}  // namespace quistel
