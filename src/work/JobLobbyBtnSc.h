#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/TweenSequence.h"

namespace quistel {

class Label;
class Node;
class SkeletonAnimation;

// The lobby's job button: the current job's name, level and salary, a figure of its career
// that never stands still, and the gold of each payment rising over it.
class JobLobbyBtnSc : public Component {
  public:
    static constexpr std::array<const char*, 3> ANI_NAMES = {"idle", "idle2", "idle3"};
    // The figure templates are this prefix and the career's number.
    static constexpr const char* kFigurePrefix = "s";
    // Where the template keeps the figure; it is replaced by the career's own.
    static constexpr const char* kPlaceholder = "Figure";
    static constexpr float kRise = 65;
    static constexpr float kRiseSeconds = 1.5f;
    static constexpr float kFadeSeconds = 0.5f;

    // The button of the open lobby, or nullptr.
    static JobLobbyBtnSc* Live();

    // The number of a career's figure; 0 for a name the game does not know.
    static int FigureNumber(const std::string& jobDesc);

    void Start() override;
    void OnDestroy() override;

    // Shows the current job, and changes the figure when the career changed.
    void UpdateView();
    // Shows one payment rising from the button's centre; a new one starts it again.
    void AddSalary(int money);

    // The figure standing on the button now, or nullptr.
    Node* Figure() const;

  private:
    void PutUpFigure(const std::string& jobDesc);
    void RemoveFigure();
    void PlayRandom();

    Label* aniTxt_ = nullptr;
    std::weak_ptr<Node> figure_;
    SkeletonAnimation* currSG_ = nullptr;
    std::string currAni_;
    int preWorkId_ = 0;
    TweenSequence rise_;
    bool started_ = false;
};

}  // namespace quistel
