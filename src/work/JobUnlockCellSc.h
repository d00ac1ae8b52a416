#pragma once

#include "engine/Component.h"

namespace quistel {

// The card of a career still to win: its first job's picture and name, and a row for each of
// IQ and EQ it asks for with what the player has; a lone row sits in the middle of the two.
class JobUnlockCellSc : public Component {
  public:
    void Init(int workId);

    // The line's first Job_ID.
    int WorkId = 0;
};

}  // namespace quistel
