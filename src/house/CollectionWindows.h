#pragma once

namespace quistel {

// Registers the character collection with its detail and unlock card, and the decoration
// collection with its detail, with the window factory.
void RegisterCollectionWindows();

}  // namespace quistel
