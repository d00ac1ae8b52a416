/*
 * Builds one JSON tree from the defaults and the user's file, then answers typed lookups by
 * pointer. The getters all go through Find and return the caller's fallback when the value is
 * absent or of a type they do not convert. Changes made with Set stay in memory.
 */
#include "platform/Settings.h"

#include <fstream>
#include <stdexcept>

#include "platform/Log.h"

namespace quistel {

namespace {

nlohmann::json ReadJsonFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + file.string());
    return nlohmann::json::parse(in);
}

}  // namespace

Settings Settings::Load(const std::filesystem::path& defaultsFile, const std::filesystem::path& userFile) {
    nlohmann::json values;
    try {
        values = ReadJsonFile(defaultsFile);
    } catch (const std::exception& e) {
        throw std::runtime_error("the default settings " + defaultsFile.string() + " cannot be read: " + e.what());
    }
    std::error_code ec;
    // A missing user file is normal and passes silently; the error code keeps a failed check from
    // throwing.
    if (!userFile.empty() && std::filesystem::exists(userFile, ec)) {
        try {
            auto user = ReadJsonFile(userFile);
            // A patch that is not an object would replace the whole tree instead of merging into
            // it.
            if (!user.is_object()) throw std::runtime_error("not a JSON object");
            // Objects merge member by member, arrays are replaced whole, and null deletes:
            // {"a":{"x":1,"y":2}} patched with {"a":{"y":null,"z":3}} gives {"a":{"x":1,"z":3}}.
            values.merge_patch(user);
        } catch (const std::exception& e) {
            Log::Get().warn("settings file {} is not valid JSON and is ignored: {}", userFile.string(), e.what());
        }
    }
    return Settings(std::move(values));
}

// The result points into values_, so it must not be kept across a Set. A malformed pointer counts
// as not found.
const nlohmann::json* Settings::Find(const std::string& pointer) const {
    try {
        nlohmann::json::json_pointer p(pointer);
        if (!values_.contains(p)) return nullptr;
        return &values_.at(p);
    } catch (const nlohmann::json::exception&) {
        return nullptr;
    }
}

std::string Settings::GetString(const std::string& pointer, const std::string& fallback) const {
    auto* v = Find(pointer);
    if (v == nullptr) return fallback;
    if (v->is_string()) return v->get<std::string>();
    // The integer 7 reads as "7"; booleans and fractions give the fallback.
    if (v->is_number_integer()) return std::to_string(v->get<long long>());
    return fallback;
}

long long Settings::GetInt(const std::string& pointer, long long fallback) const {
    auto* v = Find(pointer);
    if (v == nullptr) return fallback;
    if (v->is_number_integer()) return v->get<long long>();
    if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
    return fallback;
}

bool Settings::GetBool(const std::string& pointer, bool fallback) const {
    auto* v = Find(pointer);
    if (v == nullptr) return fallback;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number_integer()) return v->get<long long>() != 0;
    return fallback;
}

bool Settings::Has(const std::string& pointer) const { return Find(pointer) != nullptr; }

void Settings::Set(const std::string& pointer, nlohmann::json value) {
    // Missing levels are created on the way: "/a/b" set on an empty object gives
    // {"a":{"b":value}}. Unlike in the getters, a malformed pointer throws here.
    values_[nlohmann::json::json_pointer(pointer)] = std::move(value);
}

}  // namespace quistel
