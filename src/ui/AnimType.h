#pragma once

namespace quistel {

// How a window enters: at once, with its panel popping from small, or behind the sliding
// cut-screen cover.
enum class AnimType { None = 0, Scale = 1, CutScreen = 2 };

}  // namespace quistel
