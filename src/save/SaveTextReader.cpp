#include "save/SaveTextReader.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "base/OrderedMapJson.h"

namespace quistel {

namespace {

// Past this many members a repeated key is looked for with a hash set rather than by
// comparing every two keys.
constexpr std::size_t kLinearKeySearch = 16;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the well-formed UTF-8 sequence at `at`, or 0, by the ranges the library's
// reader takes (no overlong forms, surrogates or code points past U+10FFFF).
std::size_t Utf8Length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() - at < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

// Most keys of a small object differ in their length or their first letter.
bool SameKey(const std::string& a, const std::string& b) {
    return a.size() == b.size() && (a.empty() || a[0] == b[0]) && a == b;
}

bool HasRepeatedKey(const SaveTextReader::Json::object_t::Container& members) {
    if (members.size() <= kLinearKeySearch) {
        for (std::size_t i = 1; i < members.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (SameKey(members[i].first, members[j].first)) return true;
        return false;
    }
    std::unordered_set<std::string_view> seen;
    seen.reserve(members.size());
    for (const auto& member : members)
        if (!seen.insert(member.first).second) return true;
    return false;
}

}  // namespace

std::optional<SaveTextReader::Json> SaveTextReader::Read(std::string_view text, std::size_t maxDepth) {
    SaveTextReader reader(text, maxDepth);
    Json root;
    reader.SkipBlanks();
    if (!reader.Value(root, 0)) return std::nullopt;
    reader.SkipBlanks();
    if (reader.at_ != reader.end_) return std::nullopt;
    return root;
}

void SaveTextReader::SkipBlanks() {
    const char* at = at_;
    // Half of a save as the game writes it is the indentation of its lines.
    constexpr std::uint64_t kSpaces = 0x2020202020202020;
    for (;;) {
        while (at != end_ && (*at == '\n' || *at == '\r' || *at == '\t')) ++at;
        std::uint64_t eight = 0;
        while (end_ - at >= 8 && (std::memcpy(&eight, at, 8), eight == kSpaces)) at += 8;
        if (at == end_ || *at != ' ') break;
        while (at != end_ && *at == ' ') ++at;
    }
    at_ = at;
}

bool SaveTextReader::Take(char c) {
    if (at_ == end_ || *at_ != c) return false;
    ++at_;
    return true;
}

bool SaveTextReader::Value(Json& out, std::size_t depth) {
    if (at_ == end_) return false;
    switch (*at_) {
        case '{': return Object(out, depth + 1);
        case '[': return Array(out, depth + 1);
        case '"': {
            std::string text;
            if (!String(text)) return false;
            out = std::move(text);
            return true;
        }
        case 't':
            out = true;
            return Literal("true");
        case 'f':
            out = false;
            return Literal("false");
        case 'n':
            out = nullptr;
            return Literal("null");
        default: return Number(out);
    }
}

bool SaveTextReader::Literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - at_) < word.size() || std::string_view(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
}

bool SaveTextReader::Object(Json& out, std::size_t depth) {
    if (depth > maxDepth_) return false;
    ++at_;
    // `out` may be a member waiting on the stack below, which moves as it grows; the list it
    // points to, made before any member is read, stays where it is.
    out = Json::object();
    auto& list = static_cast<Json::object_t::Container&>(out.get_ref<Json::object_t&>());
    // The members wait on one stack shared by all open objects, so that each object's list
    // is made once at its full size: growing it would copy every member, whose keys are const.
    // Each is read in its place there: the members of an object inside it are gone from the
    // stack again when it is read.
    const std::size_t first = pending_.size();
    SkipBlanks();
    if (!Take('}')) {
        for (;;) {
            if (at_ == end_ || *at_ != '"') return false;
            pending_.emplace_back();
            if (!String(pending_.back().first)) return false;
            SkipBlanks();
            if (!Take(':')) return false;
            SkipBlanks();
            if (!Value(pending_.back().second, depth)) return false;
            SkipBlanks();
            if (Take('}')) break;
            if (!Take(',')) return false;
            SkipBlanks();
        }
    }
    list.reserve(pending_.size() - first);
    for (std::size_t i = first; i < pending_.size(); ++i)
        list.emplace_back(std::move(pending_[i].first), std::move(pending_[i].second));
    pending_.resize(first);
    return !HasRepeatedKey(list);
}

bool SaveTextReader::Array(Json& out, std::size_t depth) {
    if (depth > maxDepth_) return false;
    ++at_;
    out = Json::array();
    auto& items = out.get_ref<Json::array_t&>();
    SkipBlanks();
    if (Take(']')) return true;
    for (;;) {
        if (!Value(items.emplace_back(), depth)) return false;
        SkipBlanks();
        if (Take(']')) return true;
        if (!Take(',')) return false;
        SkipBlanks();
    }
}

bool SaveTextReader::String(std::string& out) {
    const char* at = at_ + 1;
    const char* run = at;
    for (;;) {
        while (at != end_ && static_cast<unsigned char>(*at) >= 0x20 && static_cast<unsigned char>(*at) < 0x80 &&
               *at != '"' && *at != '\\')
            ++at;
        if (at == end_) return false;
        const auto c = static_cast<unsigned char>(*at);
        if (c == '"') {
            out.append(run, at);
            at_ = at + 1;
            return true;
        }
        if (c < 0x20) return false;
        if (c >= 0x80) {
            const std::size_t length = Utf8Length(std::string_view(at, end_ - at), 0);
            if (length == 0) return false;
            at += length;
            continue;
        }
        out.append(run, at);
        if (end_ - at < 2) return false;
        switch (at[1]) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            default: return false;
        }
        at += 2;
        run = at;
    }
}

bool SaveTextReader::Number(Json& out) {
    const char* first = at_;
    const char* digits = *first == '-' ? first + 1 : first;
    const char* last = digits;
    while (last != end_ && IsDigit(*last)) ++last;
    const auto count = last - digits;
    if (count == 0 || (count > 1 && *digits == '0')) return false;
    if (last != end_ && (*last == '.' || *last == 'e' || *last == 'E')) return false;
    if (digits != first) {
        std::int64_t value = 0;
        auto [end, ec] = std::from_chars(first, last, value);
        if (ec != std::errc() || end != last) return false;
        out = value;
    } else {
        std::uint64_t value = 0;
        auto [end, ec] = std::from_chars(first, last, value);
        if (ec != std::errc() || end != last) return false;
        out = value;
    }
    at_ = last;
    return true;
}

}  // namespace quistel
