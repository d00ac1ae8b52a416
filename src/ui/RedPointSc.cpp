/*
 * Moves dot nodes between a container and the buttons that wear them, so the template is
 * instantiated only when the container holds no live dot. Showing and hiding both look the button
 * up through RedPointOf, which drops dead entries first, so repeating either call has no further
 * effect. The map holds weak references and keeps no node alive.
 */
#include "ui/RedPointSc.h"

#include "engine/Node.h"
#include "engine/SomeExFun.h"
#include "engine/Template.h"
#include "platform/Log.h"

namespace quistel {

namespace {

bool Alive(const std::weak_ptr<Node>& ref) {
    auto node = ref.lock();
    return node && !node->IsDestroyed();
}

}  // namespace

void RedPointSc::Start() {
    EnsureReady();
}

void RedPointSc::EnsureReady() {
    // The weak reference vouches for the raw redPointCntr, which could otherwise dangle once the
    // container is destroyed.
    if (Alive(container_)) return;
    Node& owner = GetNode();
    Node* made = owner.Find(kContainer);
    if (made == nullptr) made = owner.AddChild(kContainer);
    redPointCntr = made;
    container_ = made->SharedFromThis();
}

void RedPointSc::Forget() {
    std::erase_if(redPoints, [](const auto& entry) {
        const Marked& m = entry.second;
        auto button = m.button.lock();
        return !button || button->IsDestroyed() || button.get() != entry.first || !Alive(m.dot);
    });
}

Node* RedPointSc::RedPointOf(const Node& tf) {
    Forget();
    auto it = redPoints.find(&tf);
    return it == redPoints.end() ? nullptr : it->second.dot.lock().get();
}

Node* RedPointSc::TakeFreeDot() {
    EnsureReady();
    for (Node* child : redPointCntr->Children())
        if (!child->IsDestroyed()) return child;
    auto made = Template::Instantiate(kTemplate);
    if (!made) {
        Log::Get().error("没有找到红点模板 {}", kTemplate);
        return nullptr;
    }
    return redPointCntr->AddChild(std::move(made));
}

void RedPointSc::ShowRedPoint(Node& tf, Vec2 specialPosition) {
    if (RedPointOf(tf) != nullptr) return;
    Node* dot = TakeFreeDot();
    if (dot == nullptr) return;
    // Leaving the container is what marks the dot as taken: TakeFreeDot looks only at the
    // container's children.
    dot->SetParent(&tf);
    SomeExFun::MyShow(*dot);
    if (specialPosition.x != 0 || specialPosition.y != 0) {
        dot->position = specialPosition;
    } else {
        const Vec2 button = tf.RectSize();
        const Vec2 size = dot->RectSize();
        // A 100x40 button with a 20x20 dot gives {50 - 10 + 5, 20 - 10 + 5} = {45, 15}.
        dot->position = {button.x / 2 - size.x / 2 + kCornerOverhang,
                         button.y / 2 - size.y / 2 + kCornerOverhang};
    }
    redPoints[&tf] = Marked{tf.SharedFromThis(), dot->SharedFromThis()};
}

void RedPointSc::HideRedPoint(Node& tf) {
    Node* dot = RedPointOf(tf);
    if (dot == nullptr) return;
    // The container may have been destroyed while the dot hung on its button.
    EnsureReady();
    dot->SetParent(redPointCntr);
    redPoints.erase(&tf);
    SomeExFun::MyHide(*dot);
}

}  // namespace quistel
