/*
 * Keeps one UI root and its three layers in file-wide weak references and rebuilds whatever has
 * gone. Init finds or makes the root first and then the layers below it. The getters go through
 * Layer, which runs Init when a piece is missing, so callers need not call Init themselves.
 */
#include "ui/UIRoot.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/ResourceLoader.h"
#include "engine/Template.h"
#include "platform/Log.h"

namespace quistel {

namespace {

// Weak references leave ownership with the node tree, so a root that was torn down shows up here
// as dead.
std::weak_ptr<Node> gTransform;
std::weak_ptr<Node> gRecyclePool;
std::weak_ptr<Node> gWorkStation;
std::weak_ptr<Node> gNoticeStation;

// A node can be marked destroyed while something still holds it, so an unexpired reference alone
// is not enough.
bool Alive(const std::weak_ptr<Node>& ref) {
    auto node = ref.lock();
    return node && !node->IsDestroyed();
}

// The root's child of that name; a missing layer is made so that windows always have a place.
std::weak_ptr<Node> LayerOf(Node& root, const char* name, bool active) {
    Node* layer = root.Find(name);
    // The active flag applies only to a layer made here; one that came with the template keeps its
    // own state.
    if (layer == nullptr) {
        Log::Get().error("UIRoot 缺少子节点 {}，已补上", name);
        layer = root.AddChild(Engine::MakeScreenNode(name));
        layer->SetActive(active);
    }
    return layer->SharedFromThis();
}

}  // namespace

void UIRoot::Init() {
    if (!Alive(gTransform)) {
        // Layers of the old root must not be carried over, even if something still keeps them
        // alive; clearing them forces a lookup under the new root.
        gRecyclePool.reset();
        gWorkStation.reset();
        gNoticeStation.reset();
        std::shared_ptr<Node> made;
        if (ResourceLoader::Get().Find("ui", kTemplate)) made = Template::Instantiate(kTemplate);
        if (!made) {
            Log::Get().error("没有找到 UIRoot 模板，改用空的界面根节点");
            made = Engine::MakeScreenNode(kTemplate);
        }
        made->SetName(kTemplate);
        gTransform = Engine::Get().PersistentRoot().AddChild(std::move(made))->SharedFromThis();
    }
    Node& root = *gTransform.lock();
    if (!Alive(gRecyclePool)) gRecyclePool = LayerOf(root, kRecyclePool, false);
    if (!Alive(gWorkStation)) gWorkStation = LayerOf(root, kWorkStation, true);
    if (!Alive(gNoticeStation)) gNoticeStation = LayerOf(root, kNoticeStation, true);
}

bool UIRoot::IsInit() {
    return Alive(gTransform) && Alive(gRecyclePool) && Alive(gWorkStation) && Alive(gNoticeStation);
}

// The parameter is a reference to the file-wide variable, not a copy, so the lock after Init sees
// the node that Init has just stored.
Node* UIRoot::Layer(const std::weak_ptr<Node>& layer) {
    if (!IsInit()) Init();
    return layer.lock().get();
}

void UIRoot::SetParent(Node& instance, bool isOpen, bool isTipsWindow) {
    // A closed window goes to the pool whatever isTipsWindow says; the flag only picks between the
    // two layers for open ones.
    Node& parent = !isOpen        ? GetRecyclePool()
                   : isTipsWindow ? GetNoticeStation()
                                  : GetWorkStation();
    instance.SetParent(&parent);
    instance.SetAsLastSibling();
}

Node& UIRoot::GetUIRoot() {
    return *Layer(gTransform);
}
Node& UIRoot::GetRecyclePool() {
    return *Layer(gRecyclePool);
}
Node& UIRoot::GetWorkStation() {
    return *Layer(gWorkStation);
}
Node& UIRoot::GetNoticeStation() {
    return *Layer(gNoticeStation);
}

}  // namespace quistel
