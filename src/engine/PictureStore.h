#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/PixelPicture.h"

namespace quistel {

// Pictures made while the game runs (a screenshot), which an Image shows like a file of the
// resource group kGroup. Each replacement gets a new revision, so a backend that made a
// texture of the old picture knows to make it again.
class PictureStore {
  public:
    static constexpr const char* kGroup = "memory";

    struct Entry {
        std::shared_ptr<const PixelPicture> picture;
        std::uint64_t revision = 0;
    };

    static PictureStore& Get();

    void Put(const std::string& name, std::shared_ptr<const PixelPicture> picture);
    // The picture of that name, or an entry without one.
    Entry Find(const std::string& name) const;
    void Clear() { entries_.clear(); }

  private:
    std::map<std::string, Entry> entries_;
    std::uint64_t nextRevision_ = 1;
};

}  // namespace quistel
