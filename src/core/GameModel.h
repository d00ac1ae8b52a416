/*
 * Keeps two on/off switches, both on until OnInit loads the saved values and then has later
 * changes written to storage.
 */
#pragma once

#include "core/IGameModel.h"

namespace quistel {

class GameModel : public IGameModel {
public:
    ObservableValue<int>& MusicSwitch() override { return musicSwitch_; }
    ObservableValue<int>& SFXSwitch() override { return sfxSwitch_; }

protected:
    void OnInit() override;

private:
    ObservableValue<int> musicSwitch_{1};
    ObservableValue<int> sfxSwitch_{1};
};

}  // namespace quistel
