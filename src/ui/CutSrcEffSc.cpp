/*
 * Play fetches a pooled cover and passes the callback to Run, which chains two tweens by their
 * completion handlers, the second ending in Finish. The callback waits in callback_ during the
 * first half only. One cover serves one run at a time and is recycled when it is through.
 */
#include "ui/CutSrcEffSc.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/ObjectPool.h"
#include "engine/ResourceLoader.h"
#include "engine/Template.h"
#include "engine/TweenManager.h"
#include "platform/Log.h"
#include "ui/UIRoot.h"

namespace quistel {

namespace {

std::shared_ptr<Node> MakeCover() {
    // Asked first, so a missing resource gives null without an attempt to instantiate it.
    if (!ResourceLoader::Get().Find("ui", CutSrcEffSc::kPoolItem)) return nullptr;
    auto cover = Template::Instantiate(CutSrcEffSc::kPoolItem);
    if (cover && cover->GetComponent<CutSrcEffSc>() == nullptr) cover->AddComponent<CutSrcEffSc>();
    return cover;
}

}  // namespace

void CutSrcEffSc::Play(std::function<void()> callback) {
    auto& pool = ObjectPool::Main();
    if (!pool.HasFactory(kPoolItem)) pool.RegisterFactory(kPoolItem, MakeCover);
    Node* cover = pool.Get(kPoolItem, &UIRoot::GetNoticeStation());
    auto* effect = cover != nullptr ? cover->GetComponent<CutSrcEffSc>() : nullptr;
    if (effect == nullptr) {
        Log::Get().error("没有转场遮罩 {}，直接打开界面", kPoolItem);
        if (cover != nullptr) pool.Recycle(*cover, &UIRoot::GetRecyclePool());
        if (callback) callback();
        return;
    }
    effect->Run(std::move(callback));
}

void CutSrcEffSc::OnEnable() {
    RecordSize();
}

void CutSrcEffSc::RecordSize() {
    // Measured only while still zero, so later runs of a reused cover keep the first size.
    if (recordedSize_.x == 0 && recordedSize_.y == 0) recordedSize_ = GetNode().RectSize();
}

void CutSrcEffSc::Run(std::function<void()> callback) {
    RecordSize();
    callback_ = std::move(callback);
    Node& node = GetNode();
    const float w = recordedSize_.x;
    node.scale = {1, 1};
    // At a width of 1000 the cover goes from -3000 to 0 and, after the callback, on to 3000, each
    // in 0.5 s.
    node.position = {-3 * w, 0};
    auto& tweens = Engine::Get().Service<TweenManager>();
    tweens.MoveX(node, 0, ANI_TIME).OnComplete([this, w] {
        Node& self = GetNode();
        // Taken first: the callback may open a window that starts another cover.
        auto call = std::move(callback_);
        callback_ = nullptr;
        if (call) call();
        // Mirrored for the way out; Finish turns it back before the node is recycled.
        self.scale = {-1, 1};
        Engine::Get().Service<TweenManager>().MoveX(self, 3 * w, ANI_TIME).OnComplete([this] {
            Finish();
        });
    });
}

void CutSrcEffSc::Finish() {
    Node& node = GetNode();
    node.scale = {1, 1};
    callback_ = nullptr;
    ObjectPool::Main().Recycle(node, &UIRoot::GetRecyclePool());
}

}  // namespace quistel
