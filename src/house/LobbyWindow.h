#pragma once

#include <functional>
#include <string>
#include <vector>

#include "arch/Unregister.h"
#include "core/EventManager.h"
#include "engine/Math.h"
#include "ui/BaseWindow.h"

namespace quistel {

class Image;
class Label;
class Node;
class ScrollList;
struct UpdateBookRedPointEvent;

// The game's main screen over the house: the player's gold, IQ, EQ and job, the flat's level
// and name, the collections with their red dots, the story's doors and the strip of furniture
// cells. It opens once when the lobby is set up and stays open.
class LobbyWindow : public BaseWindow {
  public:
    // How far and how long the bars slide back in after a full-screen window.
    static constexpr float ANI_DIS = 200;
    static constexpr double ANI_TIME = 0.8;
    static constexpr double kExpBarSeconds = 0.12;
    static constexpr float kGoldPulseScale = 1.2f;
    static constexpr double kGoldPulseSeconds = 0.1;
    static constexpr int kCoinCount = 10;
    static constexpr float kCoinFlySeconds = 0.5f;
    static constexpr float kCellWidth = 156;
    static constexpr const char* kCellTemplate = "NormalFurnitureCell";
    // The key under which the book panel answers a GetBookTrans message.
    static constexpr const char* kBookKey = "winBook";
    static constexpr const char* kDefaultJob = "自由职业";

    // Makes the lobby's window type this class.
    static void Register();

    // The older bus outlives every window: a lobby that goes without closing leaves it too.
    ~LobbyWindow() override;

    void RegisterUIEvent() override;
    void OnEnable() override;
    void OnAddListener() override;
    void OnRemoveListener() override;

    void HandleUpdateLevel(int level);
    void HandleUpdateExp(int exp);
    void HandleUpdateGold(int value);
    void HandleUpdateIq(int value);
    void HandleUpdateEq(int value);
    // Recomputes the collection dots; a message with a kind first forgets that kind's entries.
    void HandleBookRedStatus(const UpdateBookRedPointEvent* msg);
    // Shows the current job's pictures and its name on the title badge.
    void HandleUpdateProfessionIcon();
    void ToNewUnlockNormalFurniture(const std::string& name);
    void onFullScrClose();

    // The flat's name at a level, or `current` for a level no name belongs to.
    static std::string FlatName(int level, const std::string& current);
    // The number of the title badge a job wears.
    static int TitleNumber(const std::string& jobDesc);
    // How full the experience bar is, to two decimals; a level that needs nothing is full.
    static float ExpRatio(int exp, int need);
    // Where the strip stands when it shows a slot (0 its left end, 1 its right), or a
    // negative number where it stays put.
    static float StripPosition(const std::string& slot);
    // The current job's description, or the starting job's when there is none.
    static std::string CurrentJobDesc();

    int preLvlNum = 0;

    Label* goldText = nullptr;
    Label* iqText = nullptr;
    Label* eqText = nullptr;
    Image* levelBar = nullptr;
    Label* levelPercent = nullptr;
    Label* levelText = nullptr;
    Label* flatName = nullptr;
    Image* titleImage = nullptr;
    Label* titleText = nullptr;
    Image* headImage = nullptr;
    Image* jobImage = nullptr;
    Node* npcRedPoint = nullptr;
    Node* specialRedPoint = nullptr;
    Node* smallRedPoint = nullptr;
    Node* book = nullptr;
    Node* hangBtn = nullptr;
    Node* top = nullptr;
    Node* bottom = nullptr;
    ScrollList* furnitureList = nullptr;

  private:
    void FindWidgets(Node& root);
    void BindButton(const std::string& name, std::function<void()> action);
    void ShowFurnitureStrip();
    // The flat's level, name and quick-work button at `level`, after the unlock pass; only a
    // level change scrolls the strip to the slots the pass opens.
    void ShowLevel(int level, bool scrollToUnlocked);
    // Brings the first slot on sale into view; with none the strip stays at its start.
    void ShowFirstOffer();
    Node* FurnitureCellView(ScrollList& list, int index);
    void CollectCoins();
    // Opens a window whose screen exists; one still to come is only logged.
    static void OpenIfMade(WindowType type);
    void SlideIn(Node& bar, Vec2 home, float from);
    void LeaveBus();

    std::vector<std::string> slots_;
    Vec2 topHome_{};
    Vec2 bottomHome_{};
    UnregisterList listeners_;
    UnregisterList coinListener_;
    EventManager::Callback onBookTrans_;
    EventManager::Callback onFullScrClose_;
};

}  // namespace quistel
