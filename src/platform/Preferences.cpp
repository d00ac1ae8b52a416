#include "platform/Preferences.h"

#include <limits>
#include <memory>

#include "platform/AppEnvironment.h"
#include "platform/Log.h"
#include "platform/AtomicFile.h"

namespace quistel {

namespace {

// A few login and guide values; anything near this size was not written by the game.
constexpr std::size_t kMaxBytes = 1u << 20;
// The game keeps flat values here. Writing back a text nested much deeper would run the stack
// out, so such a text is not taken in.
constexpr int kMaxDepth = 16;

struct TooDeep {};

nlohmann::ordered_json ParseBounded(const std::string& text) {
    return nlohmann::ordered_json::parse(
        text, [](int depth, nlohmann::ordered_json::parse_event_t, nlohmann::ordered_json&) {
            if (depth > kMaxDepth) throw TooDeep{};
            return true;
        });
}

std::unique_ptr<Preferences>& DefaultSlot() {
    static std::unique_ptr<Preferences> instance;
    return instance;
}

}  // namespace

Preferences::Preferences(std::filesystem::path file) : file_(std::move(file)) {
    Load();
}

Preferences& Preferences::Get() {
    auto& slot = DefaultSlot();
    auto path = AppEnvironment::Get().dataDir / "preferences.json";
    if (!slot || slot->Path() != path) slot = std::make_unique<Preferences>(path);
    return *slot;
}

void Preferences::ResetDefault() {
    DefaultSlot().reset();
}

void Preferences::Load() {
    values_ = nlohmann::ordered_json::object();
    // What a write killed half-way leaves behind; it never was the preferences.
    AtomicFile::RemoveTemporaries(file_);
    std::string error;
    auto text = AtomicFile::ReadAll(file_, error, kMaxBytes);
    if (!text && error.empty()) return;
    // Only the position is reported: the parser's own message quotes the text around it, and
    // an old build may have left account secrets in this file.
    if (text) {
        try {
            auto parsed = ParseBounded(*text);
            if (parsed.is_object()) {
                values_ = std::move(parsed);
                return;
            }
            error = "not a JSON object";
        } catch (const nlohmann::json::parse_error& e) {
            error = "syntax error at byte " + std::to_string(e.byte);
        } catch (const nlohmann::json::exception& e) {
            // A number no double holds.
            error = "value out of range (" + std::to_string(e.id) + ")";
        } catch (const TooDeep&) {
            error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
        }
    }
    auto stamp = AppEnvironment::Get().clock ? AppEnvironment::Get().clock->UnixSeconds() : 0;
    std::string moveError;
    auto aside = AtomicFile::MoveAside(file_, static_cast<long long>(stamp), moveError);
    Log::Get().error("偏好设置文件 {} 已损坏（{}），已原样移到 {} 保留，使用空白设置",
                     file_.string(), error,
                     aside ? aside->string() : "（无法移开: " + moveError + "）");
}

bool Preferences::Write() {
    AtomicFile::Options options;
    options.mode = 0600;
    std::string error;
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    if (!AtomicFile::Replace(
            file_, values_.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace),
            options, error)) {
        Log::Get().error("写入偏好设置文件 {} 失败: {}", file_.string(), error);
        return false;
    }
    return true;
}

bool Preferences::HasKey(const std::string& key) const {
    return values_.contains(key);
}

int Preferences::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_number_integer()) return defaultValue;
    auto value = it->get<long long>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(value);
}

std::optional<std::string> Preferences::FindString(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) const {
    return FindString(key).value_or(defaultValue);
}

bool Preferences::SetInt(const std::string& key, int value) {
    values_[key] = value;
    return Write();
}

bool Preferences::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
    return Write();
}

bool Preferences::DeleteKey(const std::string& key) {
    if (!values_.contains(key)) return true;
    values_.erase(key);
    return Write();
}

bool Preferences::DeleteAll() {
    values_ = nlohmann::ordered_json::object();
    return Write();
}

}  // namespace quistel
