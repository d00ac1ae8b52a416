#pragma once

#include <functional>
#include <memory>
#include <string>

#include "config/NpcConfig.h"
#include "engine/Component.h"
#include "engine/TweenSequence.h"
#include "house/NpcProgress.h"

namespace quistel {

class Node;

// One character in the collection: its bust, greyed over the part of its story still to
// play, its name, its pieces bar and the lock. A tap opens the character's detail, or, once
// enough pieces are held, unlocks it.
class NpcCell : public Component {
  public:
    static constexpr const char* kPictureGroup = "npc";
    // What the player is told when the bag could not give the pieces after all.
    static constexpr const char* kTooFewPieces = "角色碎片不足，暂时无法解锁";

    // Shows the character with its story progress p (0..1): the grey copy over the bust is
    // filled to 1 - p from the bottom, so the colour shows from the top down as it is played.
    void InitData(std::shared_ptr<const NpcConfig> info, float p);

    // Asked for with the character and its story progress when the cell wants its detail.
    std::function<void(const NpcConfig&, float)> OnDetail;

    // Reads the character's lock and pieces again and shows them (it may have been unlocked
    // from elsewhere since it was drawn).
    void Refresh();

    // Unlocks the character for its pieces, as a tap on a card that can be unlocked does; when
    // the bag could not give them after all, a banner says so.
    static void Unlock(const NpcConfig& info);

    // The pieces part of a character's card, under `root` at "{prefix}PieceIcon" and
    // "{prefix}Progress": the piece's picture, the bar and its text. The detail shows it too.
    static void ShowPieces(Node* root, const std::string& prefix, const NpcConfig& info,
                           const NpcProgress& progress);

  private:
    void Bind();
    void Show();
    void OnClick();

    std::shared_ptr<const NpcConfig> info_;
    float story_ = 0;
    NpcProgress progress_;
    TweenSequence pulse_;
    bool bound_ = false;
};

}  // namespace quistel
