/*
 * Builds scenes from registered builders and swaps them in, at once or spread over frames. Both
 * ways share Build, which makes an inactive root, and SwitchTo, which installs and then activates
 * it. Asynchronous loads wait in a queue, and Tick advances only its head, by one step a frame.
 */
#include "engine/SceneManager.h"

#include <exception>

#include "engine/Node.h"
#include "platform/Log.h"

namespace quistel {

void SceneManager::Register(std::string name, Builder builder) { builders_[std::move(name)] = std::move(builder); }

std::shared_ptr<Node> SceneManager::Build(const std::string& name, const Builder& builder) {
    auto root = Engine::MakeScreenNode(name);
    // Built out of sight: nothing in the new scene is enabled before the switch.
    root->SetActive(false);
    try {
        if (builder) builder(*root);
        return root;
    } catch (const std::exception& e) {
        Log::Get().error("Scene \"{}\" could not be built: {}", name, e.what());
    }
    // A half-filled root is destroyed here. Only exceptions derived from std::exception get this
    // far; others pass to the caller.
    root->Destroy();
    return nullptr;
}

void SceneManager::SwitchTo(std::shared_ptr<Node> root, const std::string& name) {
    // The engine takes over root, so a second pointer is needed to activate it. Activation comes
    // last, when the root is installed and current_ already names the new scene.
    auto keep = root;
    Engine::Get().SetSceneRoot(std::move(root));
    current_ = name;
    keep->SetActive(true);
}

bool SceneManager::LoadScene(const std::string& name) {
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        Log::Get().error("Scene \"{}\" is not registered", name);
        return false;
    }
    // A copy, so a builder that registers its own name again does not replace the function being
    // run.
    auto builder = it->second;
    auto root = Build(name, builder);
    if (!root) return false;
    SwitchTo(std::move(root), name);
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>(name);
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        Log::Get().error("Scene \"{}\" is not registered", name);
        op->failed = true;
        return op;
    }
    Pending load;
    load.op = op;
    // The builder is fixed at the request; registering the name again later does not affect this
    // load.
    load.builder = it->second;
    load.requestedInFrame = Engine::Get().FrameCount();
    pending_.push_back(std::move(load));
    return op;
}

void SceneManager::Tick(double, double) {
    if (pending_.empty()) return;
    const std::uint64_t frame = Engine::Get().FrameCount();
    // The builder or the switch may ask for another load: take the head out while it runs.
    Pending load = std::move(pending_.front());
    pending_.pop_front();
    Step(load, frame);
    // An unfinished load returns to the front, ahead of loads requested meanwhile, which keeps the
    // order of requests.
    if (!load.op->isDone && !load.op->failed) pending_.push_front(std::move(load));
}

void SceneManager::Step(Pending& load, std::uint64_t frame) {
    if (load.requestedInFrame >= frame) return;
    AsyncOperation& op = *load.op;
    if (!load.root) {
        ++load.framesRun;
        // Requested in frame 10, a load shows 0.3 in frame 11 and 0.6 in frame 12, and builds in
        // frame 13. If activation is already allowed, frame 13 records it and frame 14 switches.
        if (load.framesRun < kLoadFrames) {
            op.progress = 0.9f * static_cast<float>(load.framesRun) / kLoadFrames;
            return;
        }
        load.root = Build(op.sceneName, load.builder);
        if (!load.root) {
            op.failed = true;
            return;
        }
        op.progress = 0.9f;
    }
    if (!op.allowSceneActivation) return;
    // Zero means not seen yet; frame is at least 1 here because it exceeds requestedInFrame.
    if (load.allowedSeenInFrame == 0) {
        load.allowedSeenInFrame = frame;
        return;
    }
    if (frame <= load.allowedSeenInFrame) return;
    op.progress = 1;
    op.isDone = true;
    SwitchTo(std::move(load.root), op.sceneName);
}

}  // namespace quistel
