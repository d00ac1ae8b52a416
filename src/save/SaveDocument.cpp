#include "save/SaveDocument.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/OrderedMapJson.h"
#include "save/SaveTextReader.h"

namespace quistel::SaveDocument {

namespace {

using Json = nlohmann::ordered_json;

// Builds the value the way the library's own reader would, except that members are appended
// without the ordered map's search for an equal key (which made big maps quadratic) and
// nothing deeper than the bound is ever opened.
class Builder {
public:
    explicit Builder(std::size_t maxDepth) : maxDepth_(maxDepth) {}

    bool null() { return Put(Json(nullptr)); }
    bool boolean(bool value) { return Put(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return Put(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return Put(Json(value)); }
    bool number_float(Json::number_float_t value, const std::string&) { return Put(Json(value)); }
    bool string(std::string& value) { return Put(Json(std::move(value))); }
    bool binary(Json::binary_t& value) { return Put(Json(std::move(value))); }

    bool start_object(std::size_t) { return Open(Json::object()); }
    bool key(std::string& name) {
        key_ = std::move(name);
        return true;
    }
    bool end_object() {
        if (auto duplicate = FirstDuplicateKey(*open_.back())) {
            reason_ = "键\"" + *duplicate + "\"出现了不止一次";
            return false;
        }
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_array() {
        open_.pop_back();
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        reason_ = error.what();
        return false;
    }

    Json& Root() { return root_; }
    const std::string& Reason() const { return reason_; }

private:
    static std::optional<std::string> FirstDuplicateKey(const Json& object) {
        std::unordered_set<std::string_view> seen;
        seen.reserve(object.size());
        for (const auto& member : object.items())
            if (!seen.insert(member.key()).second) return member.key();
        return std::nullopt;
    }

    // Adds a value to the innermost open container and returns where it now lives.
    Json* Put(Json value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Json& parent = *open_.back();
        if (parent.is_array()) {
            auto& array = parent.get_ref<Json::array_t&>();
            array.push_back(std::move(value));
            return &array.back();
        }
        return &AppendNewMember(parent, std::move(key_), std::move(value));
    }

    bool Open(Json container) {
        if (open_.size() >= maxDepth_) {
            reason_ = "嵌套超过 " + std::to_string(maxDepth_) + " 层";
            return false;
        }
        // A container is only appended to while it is the innermost one open, so the
        // addresses of the outer ones stay good.
        open_.push_back(Put(std::move(container)));
        return true;
    }

    std::size_t maxDepth_;
    Json root_;
    std::vector<Json*> open_;
    std::string key_;
    std::string reason_;
};

// What the game stores under a key. A number is accepted wherever an int belongs: whether it
// fits one is for the typed read of that key to say.
enum class Kind { Int, Bool, Text, List, Map, Record };

struct Field;

struct Shape {
    Kind kind;
    const Shape* element = nullptr;
    std::span<const Field> fields = {};
};

struct Field {
    std::string_view name;
    const Shape* shape;
};

constexpr Shape kInt{Kind::Int};
constexpr Shape kBool{Kind::Bool};
constexpr Shape kText{Kind::Text};
constexpr Shape kIntList{Kind::List, &kInt};
constexpr Shape kIntMap{Kind::Map, &kInt};
constexpr Shape kBoolMap{Kind::Map, &kBool};
constexpr Shape kIntListMap{Kind::Map, &kIntList};

constexpr Field kChapterFields[] = {
    {"PassPart", &kIntMap}, {"Rewarded", &kBoolMap}, {"Index", &kInt}, {"JumpTo", &kInt}};
constexpr Field kNormalFurnitureFields[] = {
    {"Id", &kInt}, {"Level", &kInt}, {"Status", &kInt}, {"TotalLv", &kInt}};
constexpr Field kSpecialFurnitureFields[] = {{"Id", &kInt}, {"UnClock", &kInt}, {"Level", &kInt}};
constexpr Field kBagGoodsFields[] = {{"Count", &kInt}};

constexpr Shape kChapter{Kind::Record, nullptr, kChapterFields};
constexpr Shape kNormalFurniture{Kind::Record, nullptr, kNormalFurnitureFields};
constexpr Shape kSpecialFurniture{Kind::Record, nullptr, kSpecialFurnitureFields};
constexpr Shape kBagGoods{Kind::Record, nullptr, kBagGoodsFields};
constexpr Shape kChapterMap{Kind::Map, &kChapter};
constexpr Shape kNormalFurnitureMap{Kind::Map, &kNormalFurniture};
constexpr Shape kSpecialFurnitureMap{Kind::Map, &kSpecialFurniture};
constexpr Shape kBagMap{Kind::Map, &kBagGoods};

// Every key the game saves. Keys not listed here are kept as they are.
constexpr Field kSaveKeys[] = {
    {"UT", &kText},
    {"SyncUT", &kText},
    {"Version", &kInt},
    {"LastTime", &kText},
    {"Experience", &kInt},
    {"Level", &kInt},
    {"Skin", &kText},
    {"Strength", &kInt},
    {"StrenCountTime", &kInt},
    {"GuideId", &kInt},
    {"RealNameStatus", &kInt},
    {"ChildGameTime", &kInt},
    {"HangNumber", &kInt},
    {"DailyBuyStrenTimes", &kInt},
    {"Iq", &kInt},
    {"Eq", &kInt},
    {"Money", &kInt},
    {"MusicSwitch", &kInt},
    {"SFXSwitch", &kInt},
    {"Chapter", &kChapterMap},
    {"ChapterIndex", &kInt},
    {"UnlockFbIds", &kIntList},
    {"RedDict", &kIntListMap},
    {"NormalFurnitureDict", &kNormalFurnitureMap},
    {"SpecialFurnitureDict", &kSpecialFurnitureMap},
    {"NpcDict", &kIntMap},
    {"SmallFurnitureList", &kIntList},
    {"Buffs", &kIntMap},
    {"BagDict", &kBagMap},
    {"NowWorkID", &kInt},
    {"DailyJobEvtTimes", &kInt},
    {"JobExpDic", &kIntMap},
    {"JobEvtShowed", &kIntList},
    {"UniqueEvtIds", &kIntList},
    {"NormalTskDic", &kIntMap},
    {"MainTskRewardedIds", &kIntList},
};

const Shape* FieldShape(std::span<const Field> fields, std::string_view name) {
    for (const auto& field : fields)
        if (field.name == name) return field.shape;
    return nullptr;
}

const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::Int: return "整数";
        case Kind::Bool: return "真假值";
        case Kind::Text: return "文本";
        case Kind::List: return "列表";
        case Kind::Map:
        case Kind::Record: return "对象";
    }
    return "";
}

// The part of `value` that does not have the shape, as the shape it should have had and its
// path below `value`; nothing when all of it fits.
const Shape* Mismatch(const Json& value, const Shape& shape, std::string& path) {
    auto inside = [&path](const Shape* bad, const std::string& step) {
        if (bad) path = step + path;
        return bad;
    };
    switch (shape.kind) {
        case Kind::Int: return value.is_number() ? nullptr : &shape;
        case Kind::Bool: return value.is_boolean() ? nullptr : &shape;
        case Kind::Text: return value.is_string() ? nullptr : &shape;
        case Kind::List:
            if (!value.is_array()) return &shape;
            for (std::size_t i = 0; i < value.size(); ++i)
                if (auto* bad = Mismatch(value[i], *shape.element, path))
                    return inside(bad, "[" + std::to_string(i) + "]");
            return nullptr;
        case Kind::Map:
        case Kind::Record:
            if (!value.is_object()) return &shape;
            // Straight over the members: items() makes a text of each one's place as it goes.
            for (const auto& [key, member] : value.get_ref<const Json::object_t&>()) {
                const Shape* inner = shape.kind == Kind::Map ? shape.element : FieldShape(shape.fields, key);
                if (!inner) continue;
                if (auto* bad = Mismatch(member, *inner, path)) return inside(bad, "/" + key);
            }
            return nullptr;
    }
    return nullptr;
}

bool IntHolds(const Json& number) {
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    if (number.is_number_unsigned()) return number.get<std::uint64_t>() <= std::uint64_t{kMax};
    if (number.is_number_integer()) {
        auto whole = number.get<std::int64_t>();
        return whole >= kMin && whole <= kMax;
    }
    auto real = number.get<double>();
    return std::trunc(real) == real && real >= kMin && real <= kMax;
}

bool IntNoIntHolds(const Json& value, const Shape& shape) {
    return shape.kind == Kind::Int && value.is_number() && !IntHolds(value);
}

// A single number no int holds is cleared to null, which reads as its default. Inside a list or
// a map the entry itself goes instead: a null there would fail the whole collection, and the
// next save would write the collection back without the player's other entries.
void ClearNumbers(Json& value, const Shape& shape, const std::string& path,
                  std::vector<std::string>& cleared) {
    switch (shape.kind) {
        case Kind::Int:
            if (IntNoIntHolds(value, shape)) {
                value = nullptr;
                cleared.push_back(path);
            }
            return;
        case Kind::Bool:
        case Kind::Text: return;
        case Kind::List: {
            if (!value.is_array()) return;
            Json kept = Json::array();
            for (std::size_t i = 0; i < value.size(); ++i) {
                const std::string step = path + "[" + std::to_string(i) + "]";
                if (IntNoIntHolds(value[i], *shape.element)) {
                    cleared.push_back(step);
                    continue;
                }
                ClearNumbers(value[i], *shape.element, step, cleared);
                kept.push_back(std::move(value[i]));
            }
            value = std::move(kept);
            return;
        }
        case Kind::Map:
        case Kind::Record: {
            if (!value.is_object()) return;
            Json kept = Json::object();
            for (auto& member : value.items()) {
                const Shape* inner = shape.kind == Kind::Map ? shape.element
                                                             : FieldShape(shape.fields, member.key());
                const std::string step = path + "/" + member.key();
                if (shape.kind == Kind::Map && IntNoIntHolds(member.value(), *inner)) {
                    cleared.push_back(step);
                    continue;
                }
                if (inner) ClearNumbers(member.value(), *inner, step, cleared);
                AppendNewMember(kept, member.key(), std::move(member.value()));
            }
            value = std::move(kept);
            return;
        }
    }
}

}  // namespace

std::vector<std::string> ClearNumbersNoIntHolds(std::string_view key, nlohmann::ordered_json& value) {
    std::vector<std::string> cleared;
    if (const Shape* shape = FieldShape(kSaveKeys, key)) ClearNumbers(value, *shape, "", cleared);
    return cleared;
}

std::optional<nlohmann::ordered_json> Parse(std::string_view text, std::string& reason,
                                            const Limits& limits) {
    if (text.size() > limits.maxBytes) {
        reason = "大小 " + std::to_string(text.size()) + " 字节，超过上限 " +
                 std::to_string(limits.maxBytes) + " 字节";
        return std::nullopt;
    }
    // No JSON text holds a NUL byte, but the library's reader takes one for the end of the text
    // and would accept whatever follows it.
    if (auto nul = text.find('\0'); nul != std::string_view::npos) {
        reason = "第 " + std::to_string(nul) + " 字节是空字节";
        return std::nullopt;
    }
    Json root;
    if (auto quick = SaveTextReader::Read(text, limits.maxDepth)) {
        root = std::move(*quick);
    } else {
        Builder builder(limits.maxDepth);
        bool parsed = false;
        try {
            parsed = Json::sax_parse(text.begin(), text.end(), &builder);
        } catch (const Json::exception& e) {
            reason = e.what();
            return std::nullopt;
        }
        if (!parsed) {
            reason = builder.Reason();
            return std::nullopt;
        }
        root = std::move(builder.Root());
    }
    if (!root.is_object()) {
        reason = "不是 JSON 对象";
        return std::nullopt;
    }
    for (const auto& [name, shape] : kSaveKeys) {
        auto it = root.find(name);
        if (it == root.end()) continue;
        std::string path;
        if (const Shape* bad = Mismatch(*it, *shape, path)) {
            reason = "\"" + std::string(name) + "\"" + path + " 应当是" + KindName(bad->kind);
            return std::nullopt;
        }
    }
    return root;
}

std::optional<nlohmann::ordered_json> Parse(std::string_view text, std::string& reason) {
    return Parse(text, reason, Limits{});
}

}  // namespace quistel::SaveDocument
