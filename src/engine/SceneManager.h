#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/AsyncOperation.h"
#include "engine/Engine.h"

namespace quistel {

class Node;

// The game's scenes by name. A builder fills a fresh root (named after the scene, covering
// the screen); loading a scene builds it, then puts it in place of the current one, whose root
// is destroyed. What hangs on the engine's persistent root stays. Components of a new scene are
// enabled when it is switched in, and start on the next frame.
class SceneManager : public EngineService {
public:
    using Builder = std::function<void(Node& root)>;
    // An asynchronous load reaches 0.9 after this many frames (it builds on the last of them).
    static constexpr int kLoadFrames = 3;

    void Register(std::string name, Builder builder);
    bool IsRegistered(const std::string& name) const { return builders_.count(name) != 0; }

    // Builds and switches now. False, with the current scene untouched, when the scene is
    // unknown or its builder failed.
    bool LoadScene(const std::string& name);
    // Builds over the next frames; the switch waits for allowSceneActivation and then happens
    // on the frame after the one in which it was seen true. Loads run one after another.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

    // Empty until a scene has been loaded.
    const std::string& CurrentSceneName() const { return current_; }

    void Tick(double now, double dt) override;

private:
    struct Pending {
        std::shared_ptr<AsyncOperation> op;
        Builder builder;
        std::uint64_t requestedInFrame = 0;
        int framesRun = 0;
        std::shared_ptr<Node> root;
        std::uint64_t allowedSeenInFrame = 0;
    };

    // An inactive root filled by the builder, or nothing when the builder failed.
    std::shared_ptr<Node> Build(const std::string& name, const Builder& builder);
    void SwitchTo(std::shared_ptr<Node> root, const std::string& name);
    void Step(Pending& load, std::uint64_t frame);

    std::map<std::string, Builder> builders_;
    std::deque<Pending> pending_;
    std::string current_;
};

}  // namespace quistel
