#pragma once

#include "engine/Component.h"

namespace quistel {

// A component reachable through the static `Ins` exactly while one is shown: set when it is
// enabled in an active tree, cleared when that one is hidden or destroyed. A class that
// overrides OnEnable, OnDisable or OnDestroy calls the CommonIns<T> version too.
template <class T>
class CommonIns : public Component {
public:
    static inline T* Ins = nullptr;

    void OnEnable() override { Ins = static_cast<T*>(this); }
    void OnDisable() override { Clear(); }
    void OnDestroy() override { Clear(); }

protected:
    CommonIns() = default;

private:
    void Clear() {
        if (Ins == static_cast<T*>(this)) Ins = nullptr;
    }
};

}  // namespace quistel
