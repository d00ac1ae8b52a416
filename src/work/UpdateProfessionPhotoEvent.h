#pragma once

namespace quistel {

// The job held changed: the lobby redraws its job picture, head picture and title.
struct UpdateProfessionPhotoEvent {};

}  // namespace quistel
