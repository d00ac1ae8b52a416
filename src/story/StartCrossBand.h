#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/TweenSequence.h"

namespace quistel {

class Label;
class Node;

// A band across the chat that slides in from the left, holds, and fades out: the level's
// goal at its start and the pass or fail text at its end.
class StartCrossBand : public Component {
  public:
    static constexpr float kStartX = -720;
    static constexpr double kSlideSeconds = 1.0;
    static constexpr double kHoldSeconds = 0.5;
    static constexpr double kFadeSeconds = 1.0;

    // Shows the text, with the text's box laid out anew first.
    void InitData(const std::string& msg);
    // The same without the layout pass.
    void NewInitData(const std::string& msg);

    void OnDestroy() override;

    Label* textMsg = nullptr;
    Node* actionNode = nullptr;

  private:
    void Bind();
    void Play(const std::string& msg, bool rebuild);

    TweenSequence _sequence;
    bool bound_ = false;
};

}  // namespace quistel
