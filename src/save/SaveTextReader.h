#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace quistel {

// Reads JSON text as the game writes its saves (objects, lists, whole numbers, texts with the
// usual escapes, UTF-8) straight into a value, several times faster than the library's own
// reader. Anything else it declines, however valid it may be: a fraction or an exponent, a
// "\u" escape, a number no 64 bits hold, a repeated key, nesting past `maxDepth`, bad text.
// Whatever it reads the library's reader reads to the same value; what it declines is for
// that reader to read or refuse with its reason.
class SaveTextReader {
public:
    using Json = nlohmann::ordered_json;

    static std::optional<Json> Read(std::string_view text, std::size_t maxDepth);

private:
    SaveTextReader(std::string_view text, std::size_t maxDepth)
        : at_(text.data()), end_(text.data() + text.size()), maxDepth_(maxDepth) {}

    bool Value(Json& out, std::size_t depth);
    bool Object(Json& out, std::size_t depth);
    bool Array(Json& out, std::size_t depth);
    bool String(std::string& out);
    bool Number(Json& out);
    bool Literal(std::string_view word);
    void SkipBlanks();
    // The next byte is `c`; it is passed.
    bool Take(char c);

    const char* at_;
    const char* end_;
    std::size_t maxDepth_;
    std::vector<std::pair<std::string, Json>> pending_;
};

}  // namespace quistel
