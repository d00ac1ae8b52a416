#pragma once

#include <map>

#include "engine/Component.h"

namespace quistel {

// The lobby's chapter button: it wears a red dot while a chapter goal's reward can be claimed.
class ChooseLvlBtnSc : public Component {
  public:
    static inline ChooseLvlBtnSc* Ins = nullptr;

    void Start() override;
    void OnDestroy() override;

    void UpdateRed();
    // The chapter's points, worked out once per UpdateRed.
    int getTotalNum(int chaperNum);

    std::map<int, int> totalNum;
};

}  // namespace quistel
