#pragma once

namespace quistel {

// The house scene rebuilds what it shows from the models.
struct InitTwoDEvent {};

}  // namespace quistel
