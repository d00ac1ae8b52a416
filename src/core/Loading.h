#pragma once

#include <memory>

#include "engine/Component.h"

namespace quistel {

class AsyncOperation;
class Label;
class Slider;

// The loading screen: loads the next scene in the background with the switch held back and
// moves the bar by at most one percent a frame, so it always counts 1 to 100.
class Loading : public Component {
public:
    void Start() override;
    void Update(double dt) override;

    unsigned int nowProcess = 0;

private:
    std::shared_ptr<AsyncOperation> async_;
    Slider* slider_ = nullptr;
    Label* sliderProgessTxt_ = nullptr;
    bool switched_ = false;
};

}  // namespace quistel
