#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "arch/GameContainer.h"
#include "ui/WindowEnums.h"
#include "ui/WindowType.h"

namespace quistel {

class Button;
class Node;
struct WindowEntry;

// A full screen or dialog: a plain object that owns at most one screen instance made from its
// template. Opening makes the instance when there is none, hangs it under its layer and plays
// the entrance; closing parks a resident window's instance and destroys any other's. The
// hooks below are the window's own, called in the order listed; an override calls the base
// first.
class BaseWindow : public IBelongToContainer {
  public:
    BaseWindow();
    ~BaseWindow() override;
    BaseWindow(const BaseWindow&) = delete;
    BaseWindow& operator=(const BaseWindow&) = delete;

    GameContainer& GetContainer() const override;

    // Gathers every button of the instance (inactive ones too), gives each one without "_NS"
    // in its name the click sound, then calls RegisterUIEvent.
    virtual void Awake();
    // Binds the window's own buttons.
    virtual void RegisterUIEvent() {}
    // Subscribes to models and events while open.
    virtual void OnAddListener() {}
    virtual void OnRemoveListener() {}
    // Refreshes the content on each opening; tidies on each closing.
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // The frame tick, while the window is visible.
    virtual void Update(double /*deltaTime*/) {}

    void Open();
    void ExecAnim(AnimType type);
    void Close(bool isDestroy = false);
    // Makes the instance ahead of the first opening; it stays parked.
    void PreLoad();
    // Makes the parked instance from the template; false when there is no template.
    bool Create();

    ScenesType GetScenesType() const { return scenesType; }
    WindowType GetWindowType() const { return selfType; }
    // The instance, or nullptr while there is none.
    Node* GetRoot() const;
    bool IsVisible() const { return visible; }
    bool IsREsident() const { return resident; }
    // Whether an opening waits for the cut-screen cover to close over the screen.
    bool IsOpening() const { return coverPending_; }

    // Takes the window's settings from its row of the window table.
    void Configure(const WindowEntry& entry);

  protected:
    std::weak_ptr<Node> transform;
    std::string resName;
    bool resident = false;
    bool visible = false;
    WindowType selfType = WindowType::LobbyWindow;
    ScenesType scenesType = ScenesType::Lobby;
    AnimType animType = AnimType::None;
    OpenAudio openAudio = OpenAudio::Close;
    CloseAudio closeAudio = CloseAudio::Close;
    WindowLayer layer = WindowLayer::WorkStation;
    std::vector<Button*> buttonList;

  private:
    // Hangs the instance under its layer, shows it and runs the opening hooks.
    void ShowInstance(Node& instance, bool withEntrance);

    // Each cover started for an opening carries the serial current at its start; a close (or
    // the window going away) makes it stale, so a late cover never shows a closed window.
    bool coverPending_ = false;
    std::uint64_t openSerial_ = 0;
    std::shared_ptr<bool> alive_;
};

}  // namespace quistel
