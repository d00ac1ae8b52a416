#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quistel {

// How a store keeps an archive's text: packed with zlib, which takes a save to about a
// tenth of its size, so a write of it is a tenth of the disk's work and of the database's
// (the database's own compression of long texts never runs on it). The packed bytes carry
// zlib's checksum, so damage is found when they are unpacked.
namespace ArchivePacking {

// The packed bytes of text; nothing only when zlib has no memory for it.
std::optional<std::string> Pack(std::string_view text);

// The text of packed bytes that unpack to exactly `length` bytes; nothing when they do not.
std::optional<std::string> Unpack(std::string_view packed, std::size_t length);

}  // namespace ArchivePacking

}  // namespace quistel
