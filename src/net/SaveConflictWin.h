#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/Clock.h"
#include "net/SaveConflict.h"
#include "ui/BaseWindow.h"

namespace quistel {

class Button;
class Image;
class Label;
class Node;
struct SaveSummary;

// The save on this computer and the cloud's have both moved on: the two side by side (the
// flat's level and name, gold, chapters played through, last played) and the player keeps
// one. The login waits behind it; closing the game meanwhile changes nothing, and the next
// start asks again.
class SaveConflictWin : public BaseWindow {
  public:
    static constexpr const char* kSyncing = "正在同步存档，请稍候……";
    static constexpr const char* kOtherKept = "没选的那份不会丢失，会留在云端的存档记录里。";
    static constexpr const char* kUnchanged = "没能完成同步，存档没有改动\n请稍后再选一次";
    static constexpr const char* kNotConfirmed = "存档暂时没能传到云端\n游戏稍后会自动再传";
    static constexpr const char* kCloudMovedOn = "云端刚刚又有了新的存档\n正在重新核对";
    static constexpr const char* kKeptLocal = "已使用本机存档";
    static constexpr const char* kTookCloud = "已使用云端存档";

    // Registers the window and makes it the one that asks the player.
    static void Register();

    // "Lv12", and the flat's name at that level ("单身公寓").
    static std::string LevelText(int level);
    static std::string FlatNameText(int level);
    static std::string GoldText(int money);
    static std::string ChaptersText(int chapters);
    // A save's time in the player's calendar: "2025年6月20日 20:15"; "—" for none.
    static std::string PlayedText(std::int64_t unixSeconds, const Clock& clock);

    void RegisterUIEvent() override;
    void OnDisable() override;

    // What the open window shows and whom the choice goes to.
    void Show(const SaveConflict& conflict);
    // Whether a choice is being carried out.
    bool IsSyncing() const { return syncing_; }

  private:
    struct Side {
        Button* keep = nullptr;
        Image* keepImage = nullptr;
    };

    void Fill(Node& card, const SaveSummary& summary);
    void Choose(SaveConflict::Choice choice);
    void Decided(SaveConflict::Choice choice, SaveConflict::Outcome outcome);
    void SetSyncing(bool syncing);

    SaveConflict conflict_;
    Side local_;
    Side cloud_;
    Label* note_ = nullptr;
    bool syncing_ = false;
    // Answers that come after the window object is gone do nothing.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace quistel
