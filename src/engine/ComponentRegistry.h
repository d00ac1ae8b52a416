#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "engine/widgets/Padding.h"

namespace quistel {

class Component;
class Node;

// Turns the "components" entries of a template into components: one factory per type name.
// The engine's widgets are registered from the start; the game adds its own types (stand-ins
// for animations, particles) with Register.
class ComponentRegistry {
  public:
    // What a factory gets besides its JSON object: where it is (for messages), readers that
    // check each value and report a bad one, and a way to finish work once the whole tree
    // exists (binding a toggle to its group elsewhere in the template).
    class Context {
      public:
        explicit Context(std::string templateName) : templateName_(std::move(templateName)) {}

        const std::string& TemplateName() const { return templateName_; }
        // The node being built, as names from the template's root joined by "/".
        const std::string& NodePath() const { return nodePath_; }
        // Logs a problem of this template and node; the piece is skipped or given a default.
        void Error(std::string_view what) const;

        // Each reader returns `fallback` when the key is missing, and also, after saying so,
        // when its value has the wrong kind.
        float Float(const nlohmann::json& spec, const char* key, float fallback);
        int Int(const nlohmann::json& spec, const char* key, int fallback);
        bool Bool(const nlohmann::json& spec, const char* key, bool fallback);
        std::string String(const nlohmann::json& spec, const char* key,
                           const std::string& fallback);
        // "#RRGGBB" or "#RRGGBBAA".
        Color ColorValue(const nlohmann::json& spec, const char* key, Color fallback);
        // [x, y]; a single number stands for both.
        Vec2 VecValue(const nlohmann::json& spec, const char* key, Vec2 fallback);
        // A number for all sides, [left, right, top, bottom], or an object with those keys.
        Padding PaddingValue(const nlohmann::json& spec, const char* key, Padding fallback);
        template <class E>
        E Enum(const nlohmann::json& spec, const char* key, E fallback,
               std::initializer_list<std::pair<const char*, E>> names) {
            if (!Has(spec, key)) return fallback;
            const auto& value = spec[key];
            if (value.is_string()) {
                for (auto& [name, e] : names)
                    if (value.get<std::string>() == name) return e;
            }
            std::string allowed;
            for (auto& [name, e] : names)
                allowed += std::string(allowed.empty() ? "" : ", ") + name;
            BadValue(key, value, "one of " + allowed);
            return fallback;
        }
        // Whether the key is there (and notes it as understood).
        bool Has(const nlohmann::json& spec, const char* key);

        void Defer(std::function<void(Node& root)> step) {
            deferred_.emplace_back(nodePath_, std::move(step));
        }

        // For the template builder.
        void SetNodePath(std::string path) { nodePath_ = std::move(path); }
        void BeginObject() { used_.clear(); }
        // The keys of an object no reader asked for (misspelt or unknown ones).
        std::vector<std::string> UnusedKeys(const nlohmann::json& spec,
                                            std::initializer_list<const char*> extra) const;
        void RunDeferred(Node& root);

      private:
        void BadValue(const char* key, const nlohmann::json& value,
                      const std::string& expected) const;

        std::string templateName_;
        std::string nodePath_;
        std::set<std::string> used_;
        std::vector<std::pair<std::string, std::function<void(Node& root)>>> deferred_;
    };

    // Adds the component to the node and reads its settings; nothing when it cannot be made.
    // A factory reads its keys through the context's readers (or marks them with Has), so
    // that keys nobody reads, usually misspelt ones, can be reported.
    using Factory =
        std::function<Component*(Node& node, const nlohmann::json& spec, Context& context)>;

    static ComponentRegistry& Get();

    void Register(const std::string& type, Factory factory) {
        factories_[type] = std::move(factory);
    }
    bool Has(const std::string& type) const { return factories_.contains(type); }
    const Factory* Find(const std::string& type) const;
    std::vector<std::string> Types() const;

  private:
    ComponentRegistry();
    std::map<std::string, Factory> factories_;
};

}  // namespace quistel
