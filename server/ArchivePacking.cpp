#include "server/ArchivePacking.h"

#include <zlib.h>

namespace quistel::ArchivePacking {

namespace {

// The fastest level: a save's text is repetitive enough that the next levels gain little.
constexpr int kLevel = 1;

}  // namespace

std::optional<std::string> Pack(std::string_view text) {
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                  reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()),
                  kLevel) != Z_OK)
        return std::nullopt;
    packed.resize(size);
    return packed;
}

std::optional<std::string> Unpack(std::string_view packed, std::size_t length) {
    std::string text(length, '\0');
    uLongf size = static_cast<uLongf>(length);
    if (uncompress(reinterpret_cast<Bytef*>(text.data()), &size,
                   reinterpret_cast<const Bytef*>(packed.data()),
                   static_cast<uLong>(packed.size())) != Z_OK ||
        size != length)
        return std::nullopt;
    return text;
}

}  // namespace quistel::ArchivePacking
