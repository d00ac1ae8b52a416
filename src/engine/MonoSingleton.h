#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Node.h"

namespace quistel {

// A scene-wide component made where it is first asked for: every such singleton lives on the
// one holder "MonoSingletonObject" under the engine's persistent root and so outlasts scene
// changes. After Engine::Reset the old holder is gone and the next Instance() makes a new one.
// A class that overrides OnDestroy calls MonoSingleton<T>::OnDestroy() too.
template <class T>
class MonoSingleton : public Component {
public:
    static constexpr const char* kHolderName = "MonoSingletonObject";

    static T& Instance() {
        if (HasInstance()) return *instance_;
        instance_ = nullptr;
        Node& holder = Holder();
        T* found = holder.GetComponent<T>();
        instance_ = found != nullptr ? found : holder.AddComponent<T>();
        holder_ = holder.SharedFromThis();
        return *instance_;
    }

    // Whether an instance exists now (asking does not make one).
    static bool HasInstance() {
        if (instance_ == nullptr) return false;
        auto holder = holder_.lock();
        return holder && !holder->IsDestroyed();
    }

    void OnDestroy() override {
        if (instance_ == static_cast<Component*>(this)) {
            instance_ = nullptr;
            holder_.reset();
        }
    }

protected:
    MonoSingleton() = default;

private:
    static Node& Holder() {
        Node& persistent = Engine::Get().PersistentRoot();
        if (Node* existing = persistent.Find(kHolderName)) return *existing;
        return *persistent.AddChild(kHolderName);
    }

    static inline T* instance_ = nullptr;
    static inline std::weak_ptr<Node> holder_;
};

}  // namespace quistel
