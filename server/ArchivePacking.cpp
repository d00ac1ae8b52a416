#include "server/ArchivePacking.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>

namespace quistel::ArchivePacking {

namespace {

// The fastest level: a save's text is repetitive enough that the next levels gain little.
constexpr int kLevel = 1;
// What the text is unpacked through, and what is set aside for it at first: a late save
// fits, and a length the store gives is never taken for what to set aside.
constexpr std::size_t kChunk = 16 * 1024;
constexpr std::size_t kFirstReserve = 256 * 1024;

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
    if (packed.size() > UINT_MAX) return std::nullopt;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    // The text grows only with what the bytes really unpack to, and stops at the length: a
    // stored length that lies, or bytes that unpack without end, cost no more than that.
    std::string text;
    text.reserve(std::min(length, kFirstReserve));
    std::array<char, kChunk> chunk{};
    bool whole = false;
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_out = static_cast<uInt>(chunk.size());
        const int result = inflate(&stream, Z_NO_FLUSH);
        const std::size_t got = chunk.size() - stream.avail_out;
        if (got > length - text.size()) break;
        text.append(chunk.data(), got);
        if (result == Z_STREAM_END) {
            whole = stream.avail_in == 0 && text.size() == length;
            break;
        }
        if (result != Z_OK) break;
    }
    inflateEnd(&stream);
    if (!whole) return std::nullopt;
    return text;
}

}  // namespace quistel::ArchivePacking
