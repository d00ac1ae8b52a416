#pragma once

#include <string>

#include "engine/Component.h"

namespace quistel {

class JobPageSc;
struct JobConfigSon;

// The card of a career the player holds in the job window: the job held in that line, its
// experience towards the next job, and the ring when it is the card chosen. A tap chooses it;
// only the window's confirm button takes the job up.
class JobCellSc : public Component {
  public:
    static constexpr const char* kPictureGroup = "jobbigicon";
    static constexpr const char* kPicturePrefix = "工作图标";

    // The picture of a career's card.
    static std::string PictureName(const std::string& jobDesc);

    // Binds the card to its page and shows the job `workId` of its line.
    void Init(JobPageSc& page, int workId);
    // Shows the job of WorkId as it stands now, and whether the card is the chosen one.
    void Refresh();
    // Marks this card as chosen and refreshes every card of the page.
    void Choose();
    // Makes this card's job the current job. A card whose job has no record changes nothing.
    void ConfirmChange();

    // The Job_ID the player holds in this card's line.
    int WorkId = 0;

  private:
    void ShowProgress(const JobConfigSon& job);
    void ShowMissing();

    JobPageSc* page_ = nullptr;
    bool bound_ = false;
};

}  // namespace quistel
