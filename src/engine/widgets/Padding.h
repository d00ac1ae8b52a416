#pragma once

namespace quistel {

// Space kept free inside a rectangle's edges, in canvas units.
struct Padding {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;

    bool operator==(const Padding&) const = default;
};

}  // namespace quistel
