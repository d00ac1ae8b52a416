/*
 * Reads typed settings from a template's JSON and keeps the table of component factories by type
 * name. Each reader asks Has first, which notes the key as used, then checks the value's type; a
 * bad value is logged with its template and node and the fallback is returned, so one mistake does
 * not stop the rest from loading. UnusedKeys then lists the keys no reader asked for. Work put off
 * during building is run by RunDeferred.
 */
#include "engine/ComponentRegistry.h"

#include <cctype>
#include <cmath>

#include "engine/widgets/WidgetFactories.h"
#include "platform/Log.h"

namespace quistel {

namespace {

std::string Shorten(const nlohmann::json& value) {
    std::string text = value.dump();
    // Keeps a log line short: 57 bytes and three dots make 60, the longest text left uncut.
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return text;
}

bool Finite(const nlohmann::json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

}  // namespace

void ComponentRegistry::Context::Error(std::string_view what) const {
    Log::Get().error("template \"{}\", node \"{}\": {}", templateName_, nodePath_, what);
}

// Only logs; each reader returns its own fallback afterwards.
void ComponentRegistry::Context::BadValue(const char* key, const nlohmann::json& value,
                                          const std::string& expected) const {
    Error(std::string("\"") + key + "\" is " + Shorten(value) + ", expected " + expected +
          "; the default is used");
}

bool ComponentRegistry::Context::Has(const nlohmann::json& spec, const char* key) {
    if (!spec.is_object() || !spec.contains(key)) return false;
    // Noted before the value is checked, so a key with a bad value is reported once as bad and not
    // again as unused.
    used_.insert(key);
    return true;
}

float ComponentRegistry::Context::Float(const nlohmann::json& spec, const char* key,
                                        float fallback) {
    if (!Has(spec, key)) return fallback;
    // Indexing a const JSON object by a missing key is undefined, so the Has test above must stay
    // in front of this in every reader.
    const auto& value = spec[key];
    if (value.is_number()) {
        double d = value.get<double>();
        if (std::isfinite(d)) return static_cast<float>(d);
    }
    BadValue(key, value, "a number");
    return fallback;
}

int ComponentRegistry::Context::Int(const nlohmann::json& spec, const char* key, int fallback) {
    if (!Has(spec, key)) return fallback;
    const auto& value = spec[key];
    // Goes by how the number is stored, so 3 is accepted while 3.0, a floating-point value, is
    // refused.
    if (value.is_number_integer()) {
        auto v = value.get<long long>();
        if (v >= -2147483647LL && v <= 2147483647LL) return static_cast<int>(v);
    }
    BadValue(key, value, "a whole number");
    return fallback;
}

bool ComponentRegistry::Context::Bool(const nlohmann::json& spec, const char* key, bool fallback) {
    if (!Has(spec, key)) return fallback;
    const auto& value = spec[key];
    if (value.is_boolean()) return value.get<bool>();
    BadValue(key, value, "true or false");
    return fallback;
}

std::string ComponentRegistry::Context::String(const nlohmann::json& spec, const char* key,
                                               const std::string& fallback) {
    if (!Has(spec, key)) return fallback;
    const auto& value = spec[key];
    if (value.is_string()) return value.get<std::string>();
    BadValue(key, value, "a text");
    return fallback;
}

Color ComponentRegistry::Context::ColorValue(const nlohmann::json& spec, const char* key,
                                             Color fallback) {
    if (!Has(spec, key)) return fallback;
    const auto& value = spec[key];
    // A text that is no valid colour falls through to the same error as a value of another type.
    if (value.is_string())
        if (auto c = Color::FromHex(value.get<std::string>())) return *c;
    BadValue(key, value, "a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    return fallback;
}

Vec2 ComponentRegistry::Context::VecValue(const nlohmann::json& spec, const char* key,
                                          Vec2 fallback) {
    if (!Has(spec, key)) return fallback;
    const auto& value = spec[key];
    // One number serves both axes: 4 gives {4, 4}.
    if (Finite(value)) {
        auto f = value.get<float>();
        return {f, f};
    }
    if (value.is_array() && value.size() == 2 && Finite(value[0]) && Finite(value[1]))
        return {value[0].get<float>(), value[1].get<float>()};
    BadValue(key, value, "[x, y]");
    return fallback;
}

Padding ComponentRegistry::Context::PaddingValue(const nlohmann::json& spec, const char* key,
                                                 Padding fallback) {
    if (!Has(spec, key)) return fallback;
    const auto& value = spec[key];
    // One number sets all four sides; an array must have exactly four, in the order left, right,
    // top, bottom.
    if (Finite(value)) {
        auto f = value.get<float>();
        return {f, f, f, f};
    }
    if (value.is_array() && value.size() == 4 && Finite(value[0]) && Finite(value[1]) &&
        Finite(value[2]) && Finite(value[3]))
        return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>(),
                value[3].get<float>()};
    if (value.is_object()) {
        // Starts from the fallback, so sides not named keep it: {"left": 5} over 1, 2, 3, 4 gives
        // 5, 2, 3, 4.
        Padding p = fallback;
        bool ok = true;
        for (auto& [name, field] : {std::pair<const char*, float*>{"left", &p.left},
                                    {"right", &p.right},
                                    {"top", &p.top},
                                    {"bottom", &p.bottom}}) {
            if (!value.contains(name)) continue;
            if (Finite(value[name]))
                *field = value[name].get<float>();
            else
                ok = false;
        }
        // One bad side rejects the whole object, and the good sides read into p are dropped with
        // it.
        if (ok) return p;
    }
    BadValue(key, value, "a number, [left, right, top, bottom] or {\"left\": ..}");
    return fallback;
}

std::vector<std::string> ComponentRegistry::Context::UnusedKeys(
    const nlohmann::json& spec, std::initializer_list<const char*> extra) const {
    std::vector<std::string> out;
    if (!spec.is_object()) return out;
    for (auto& [key, value] : spec.items()) {
        // Keys starting with an underscore and the key "comment" are notes for people, so they are
        // not reported.
        if (used_.contains(key) || key.starts_with("_") || key == "comment") continue;
        bool known = false;
        // Names in extra are ones the caller knows about although they were not read through this
        // context.
        for (const char* e : extra) known = known || key == e;
        if (!known) out.push_back(key);
    }
    return out;
}

void ComponentRegistry::Context::RunDeferred(Node& root) {
    // The list is taken out before it is run, so a step that defers more work does not change the
    // vector being walked; such work waits for the next call. The clear() is there because a
    // moved-from vector has no promised content.
    auto steps = std::move(deferred_);
    deferred_.clear();
    for (auto& [path, step] : steps) {
        // Puts back the path stored with the step, so errors it logs name the right node.
        nodePath_ = path;
        step(root);
    }
}

ComponentRegistry& ComponentRegistry::Get() {
    static ComponentRegistry registry;
    return registry;
}

ComponentRegistry::ComponentRegistry() {
    // Passes itself along because this runs while Get() is still making its static object; a
    // factory registration that called Get() would enter that initialisation again.
    RegisterWidgetFactories(*this);
}

// Null for an unknown type; otherwise the pointer leads into factories_ and is not the caller's to
// delete.
const ComponentRegistry::Factory* ComponentRegistry::Find(const std::string& type) const {
    auto it = factories_.find(type);
    return it != factories_.end() ? &it->second : nullptr;
}

std::vector<std::string> ComponentRegistry::Types() const {
    std::vector<std::string> out;
    for (auto& [type, factory] : factories_) out.push_back(type);
    return out;
}

}  // namespace quistel
