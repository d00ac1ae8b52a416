/*
 * Runs a window's life: Create makes an inactive instance in the recycle pool, Awake wires its
 * buttons, Open shows it and Close parks or destroys it. The scene tree holds the instance and the
 * window only a weak pointer, so GetRoot is asked again after hooks that might destroy it. A
 * cut-screen window is shown later, from the cover's callback, and a serial number decides whether
 * that callback still counts.
 */
#include "ui/BaseWindow.h"

#include <functional>

#include "core/EventManager.h"
#include "core/QuistelGame.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/ResourceLoader.h"
#include "engine/Template.h"
#include "engine/TweenManager.h"
#include "engine/widgets/Button.h"
#include "platform/Log.h"
#include "ui/CutSrcEffSc.h"
#include "ui/PlaySoundCommand.h"
#include "ui/ResManager.h"
#include "ui/UIRoot.h"
#include "ui/WindowTable.h"

namespace quistel {

namespace {

void CollectButtons(Node& node, std::vector<Button*>& out) {
    for (const auto& component : node.Components())
        if (auto* button = dynamic_cast<Button*>(component.get())) out.push_back(button);
    for (Node* child : node.Children()) CollectButtons(*child, out);
}

}  // namespace

// Callbacks hold a weak pointer to this flag; it expires with the window and tells them not to
// touch it.
BaseWindow::BaseWindow() : alive_(std::make_shared<bool>(true)) {}

BaseWindow::~BaseWindow() = default;

GameContainer& BaseWindow::GetContainer() const {
    return QuistelGame::Interface();
}

void BaseWindow::Configure(const WindowEntry& entry) {
    resName = entry.resName;
    resident = entry.resident;
    selfType = entry.selfType;
    scenesType = entry.scenesType;
    animType = entry.animType;
    openAudio = entry.openAudio;
    closeAudio = entry.closeAudio;
    layer = entry.layer;
}

Node* BaseWindow::GetRoot() const {
    auto node = transform.lock();
    // A destroyed node may still be held elsewhere, so a pointer that locks is not enough to call
    // the instance alive.
    if (!node || node->IsDestroyed()) return nullptr;
    return node.get();
}

bool BaseWindow::Create() {
    if (resName.empty()) return false;
    if (GetRoot() != nullptr) return true;
    std::shared_ptr<Node> copy;
    // The template comes first; ResManager is asked when there is none or when it yields no node.
    if (ResourceLoader::Get().Find("ui", resName)) copy = Template::Instantiate(resName);
    if (!copy) copy = ResManager::Instance().LoadUI(resName);
    if (!copy) {
        Log::Get().error("未找到UI预制件{}", WindowTypeName(selfType));
        return false;
    }
    buttonList.clear();
    // Hidden before it joins the tree, and Open relies on this: it takes an active root to mean
    // the window is already open.
    copy->SetActive(false);
    Node* instance = UIRoot::GetRecyclePool().AddChild(std::move(copy));
    transform = instance->SharedFromThis();
    return true;
}

void BaseWindow::Awake() {
    Node* root = GetRoot();
    if (root == nullptr) return;
    buttonList.clear();
    CollectButtons(*root, buttonList);
    for (Button* button : buttonList) {
        // Only the click sound is skipped; the button stays in buttonList.
        if (button->GetNode().Name().find("_NS") != std::string::npos) continue;
        button->AddListener([] {
            Log::Get().info("添加点击音");
            QuistelGame::Interface().SendCommand(PlaySoundCommand(SoundType::ClickSound));
        });
    }
    RegisterUIEvent();
}

void BaseWindow::Open() {
    if (GetRoot() == nullptr) {
        if (!Create()) return;
        Awake();
    }
    Node* root = GetRoot();
    // A second Open while the window shows or waits for its cover does nothing, so the opening
    // hooks do not run twice.
    if (root == nullptr || root->ActiveSelf() || coverPending_) return;
    if (animType != AnimType::CutScreen) {
        ShowInstance(*root, true);
        return;
    }
    coverPending_ = true;
    // If this opening takes serial 1, a close makes it 2 and a new opening takes 3. The first
    // cover then finds 1 against 3 and shows nothing, although coverPending_ is true again.
    const std::uint64_t serial = ++openSerial_;
    CutSrcEffSc::Play([this, alive = std::weak_ptr<bool>(alive_), serial] {
        // The alive test must come first, since the other two read members of the window.
        if (alive.expired() || serial != openSerial_ || !coverPending_) return;
        coverPending_ = false;
        if (Node* instance = GetRoot()) ShowInstance(*instance, false);
    });
}

void BaseWindow::ShowInstance(Node& instance, bool withEntrance) {
    UIRoot::SetParent(instance, true, layer == WindowLayer::NoticeStation);
    // Active before the hooks run, so OnEnable and OnAddListener work on a shown instance.
    instance.SetActive(true);
    visible = true;
    if (withEntrance) ExecAnim(animType);
    OnEnable();
    OnAddListener();
}

void BaseWindow::ExecAnim(AnimType type) {
    if (type != AnimType::Scale) return;
    Node* root = GetRoot();
    // The panel is the second child; an instance with fewer than two children appears without
    // animation.
    if (root == nullptr || root->ChildCount() < 2) return;
    Node* panel = root->GetChild(1);
    auto& tweens = Engine::Get().Service<TweenManager>();
    // Grows from 0.1 to 1.1 in 0.25 s, holds for 0.05 s and settles at 1.0 in another 0.25 s, 0.55
    // s in all.
    panel->scale = {0.1f, 0.1f};
    tweens.Sequence(panel)
        .Append(tweens.Scale(*panel, Vec2{1.1f, 1.1f}, 0.25))
        .AppendInterval(0.05)
        .Append(tweens.Scale(*panel, Vec2{1.0f, 1.0f}, 0.25));
}

void BaseWindow::Close(bool isDestroy) {
    Node* root = GetRoot();
    if (root == nullptr) return;
    if (coverPending_) {
        // The cover is still on its way in: the window was never shown, so it has nothing
        // to unhook; the stale cover only finishes its slide.
        coverPending_ = false;
        ++openSerial_;
    }
    // The closing hooks run only for a window that was shown, which pairs them with the opening
    // hooks.
    if (root->ActiveSelf()) {
        OnRemoveListener();
        OnDisable();
        if (Node* instance = GetRoot()) {
            if (isDestroy || !resident) {
                // The list holds raw pointers into the instance, so it is emptied before the nodes
                // go.
                buttonList.clear();
                instance->Destroy();
                transform.reset();
            } else {
                instance->SetActive(false);
                UIRoot::SetParent(*instance, false, false);
            }
        }
    }
    visible = false;
    // Sent even when the close came before the cover had shown the window.
    if (animType == AnimType::CutScreen)
        EventManager::SendMessage(Constant::EventName::OnFullScrUIClose);
}

void BaseWindow::PreLoad() {
    if (GetRoot() != nullptr) return;
    // Awake runs here because Open calls it only when it makes the instance itself; running it
    // twice would add the click sound twice.
    if (Create()) Awake();
}

}  // namespace quistel
