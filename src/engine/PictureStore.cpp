/*
 * Keeps in-memory pictures by name in one shared store.
 */
#include "engine/PictureStore.h"

namespace quistel {

PictureStore& PictureStore::Get() {
    static PictureStore store;
    return store;
}

void PictureStore::Put(const std::string& name, std::shared_ptr<const PixelPicture> picture) {
    // The counter is shared by all names and survives Clear, so no revision repeats.
    entries_[name] = Entry{std::move(picture), nextRevision_++};
}

PictureStore::Entry PictureStore::Find(const std::string& name) const {
    auto it = entries_.find(name);
    return it != entries_.end() ? it->second : Entry{};
}

}  // namespace quistel
