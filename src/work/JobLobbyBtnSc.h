#pragma once

#include <array>
#include <memory>
#include <random>
#include <string>

#include "arch/Unregister.h"
#include "engine/Component.h"
#include "engine/Math.h"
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
    // Where the template keeps the figure; each career's figure stands in its place.
    static constexpr const char* kPlaceholder = "Figure";
    static constexpr float kRise = 65;
    static constexpr double kRiseSeconds = 1.5;
    static constexpr double kFadeSeconds = 0.5;

    // The button of the open lobby, or nullptr.
    static JobLobbyBtnSc* Live();

    // The number of a career's figure; 0 for a name the game does not know.
    static int FigureNumber(const std::string& jobDesc);

    JobLobbyBtnSc();
    ~JobLobbyBtnSc() override;

    void Start() override;
    void OnDestroy() override;

    // Shows the current job, and changes the figure when the career changed.
    void UpdateView();
    // Shows one payment rising from the button's centre; a new one starts it again.
    void AddSalary(int money);

    // The figure standing on the button now, or nullptr.
    Node* Figure() const;
    // The clip the figure plays now, or empty.
    const std::string& CurrentAnimation() const { return currAni; }

  private:
    struct Place {
        Vec2 anchorMin{0.5f, 0.5f};
        Vec2 anchorMax{0.5f, 0.5f};
        Vec2 pivot{0.5f, 0.5f};
        Vec2 position{};
        Vec2 size{120, 140};
    };

    void Bind();
    void PutUpFigure(const std::string& jobDesc);
    void RemoveFigure();
    void PlayRandom();

    static inline JobLobbyBtnSc* live_ = nullptr;

    Node* aniTxt_ = nullptr;
    Place figurePlace_;
    std::weak_ptr<Node> figure_;
    SkeletonAnimation* currSG = nullptr;
    std::string currAni;
    // The career whose figure stands on the button.
    std::string figureCareer_;
    int preWorkId = 0;
    TweenSequence rise_;
    std::mt19937 random_{std::random_device{}()};
    bool bound_ = false;
    Unregister jobChanged_;
};

}  // namespace quistel
