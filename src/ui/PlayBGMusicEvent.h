#pragma once

namespace quistel {

struct PlayBGMusicEvent {};

}  // namespace quistel
