/*
 * Turns the JSON description of a screen into a live tree of nodes. Instantiate and
 * InstantiatePart fetch the document through Parsed, which keeps one parsed copy per file, and
 * pass the whole or a part of it to FromJson. FromJson makes one Context, lets Build walk the JSON
 * recursively, and runs the deferred work once the tree is whole. Errors inside the tree are
 * reported under the path last given to SetNodePath, so code coming back from a child has to set
 * the path again before it reports.
 */
#include "engine/Template.h"

#include <algorithm>
#include <cmath>

#include "engine/ComponentRegistry.h"
#include "engine/Node.h"
#include "engine/ResourceLoader.h"
#include "platform/Log.h"

namespace quistel {

namespace {

using Json = nlohmann::json;
using Context = ComponentRegistry::Context;

// Shared by the whole process and made on first use. Entries are shared pointers to const JSON, so
// a copy being made can go on reading its document even if the cache is emptied meanwhile.
std::map<std::string, std::shared_ptr<const Json>>& Cache() {
    static std::map<std::string, std::shared_ptr<const Json>> cache;
    return cache;
}

constexpr const char* kNodeKeys[] = {"name",    "active", "rect",       "scale",   "rotation",
                                     "opacity", "layer",  "components", "children"};
constexpr const char* kRectKeys[] = {"anchorMin", "anchorMax", "pivot", "pos", "size"};
// What a child is called when its "name" is missing or is no text.
constexpr const char* kChildName = "Node";

bool IsNote(const std::string& key) {
    return key.starts_with("_") || key == "comment";
}

// N is deduced from the array, so the lists need no separate count. A key that Build or ReadRect
// starts to read must also join its list, or it is reported as ignored although it is used.
template <std::size_t N>
void ReportUnknownKeys(const Json& object, const char* const (&known)[N], Context& ctx,
                       const char* where) {
    for (auto& [key, value] : object.items()) {
        if (IsNote(key)) continue;
        bool found = false;
        for (const char* k : known) found = found || key == k;
        if (!found) ctx.Error(std::string("unknown ") + where + " key \"" + key + "\" is ignored");
    }
}

void AddComponents(Node& node, const Json& list, Context& ctx) {
    if (!list.is_array()) {
        ctx.Error("\"components\" is not a list; no components are made");
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& spec = list[i];
        // The order of the tests matters: on const JSON, operator[] needs the key to be there, so
        // contains has to come first.
        if (!spec.is_object() || !spec.contains("type") || !spec["type"].is_string()) {
            ctx.Error("component " + std::to_string(i) + " has no \"type\"; it is skipped");
            continue;
        }
        const auto type = spec["type"].get<std::string>();
        const auto* factory = ComponentRegistry::Get().Find(type);
        if (factory == nullptr) {
            ctx.Error("unknown component type \"" + type + "\"; it is skipped");
            continue;
        }
        ctx.BeginObject();
        try {
            if ((*factory)(node, spec, ctx) == nullptr) {
                ctx.Error("component \"" + type + "\" could not be made; it is skipped");
                continue;
            }
        } catch (const std::exception& e) {
            ctx.Error("component \"" + type + "\" failed: " + e.what());
            continue;
        }
        // Asked after the factory has run, when the keys it read are known. "type" is passed
        // separately because this loop reads it straight from the JSON and not through the
        // Context.
        for (const auto& key : ctx.UnusedKeys(spec, {"type"}))
            ctx.Error("unknown key \"" + key + "\" of component \"" + type + "\" is ignored");
    }
}

void ReadRect(Node& node, const Json& rect, Context& ctx) {
    if (!rect.is_object()) {
        ctx.Error("\"rect\" is not an object; the node keeps the default rectangle");
        return;
    }
    ReportUnknownKeys(rect, kRectKeys, ctx, "rect");
    node.anchorMin = ctx.VecValue(rect, "anchorMin", node.anchorMin);
    node.anchorMax = ctx.VecValue(rect, "anchorMax", node.anchorMax);
    node.pivot = ctx.VecValue(rect, "pivot", node.pivot);
    node.position = ctx.VecValue(rect, "pos", node.position);
    node.size = ctx.VecValue(rect, "size", node.size);
}

// Builds one node under `parent` (or as the root), then its children, then its components,
// so that a component finds the children it refers to by name.
std::shared_ptr<Node> Build(const Json& spec, Node* parent, const std::string& parentPath,
                            const std::string& defaultName, Context& ctx) {
    std::string name = defaultName;
    if (spec.contains("name")) {
        if (spec["name"].is_string()) {
            name = spec["name"].get<std::string>();
        } else {
            // The node's own path is not known yet, so the message gets the path with the default
            // name; otherwise it would point at whichever node was set last.
            ctx.SetNodePath(parentPath.empty() ? defaultName : parentPath + "/" + defaultName);
            ctx.Error("\"name\" is not a text; \"" + defaultName + "\" is used");
        }
    }
    // The root has an empty parent path, so its path is its bare name; a child "Cell" of "Panel"
    // gets "Panel/Cell".
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    ctx.SetNodePath(path);
    ReportUnknownKeys(spec, kNodeKeys, ctx, "node");

    auto node = Node::Create(name);
    node->SetActive(ctx.Bool(spec, "active", true));
    if (parent != nullptr) parent->AddChild(node);
    if (spec.contains("rect")) ReadRect(*node, spec["rect"], ctx);
    node->scale = ctx.VecValue(spec, "scale", node->scale);
    node->rotation = ctx.Float(spec, "rotation", node->rotation);
    float opacity = ctx.Float(spec, "opacity", node->opacity);
    if (opacity < 0 || opacity > 1) ctx.Error("\"opacity\" lies outside 0..1; it is clamped");
    node->opacity = std::clamp(opacity, 0.0f, 1.0f);
    node->layer = ctx.Int(spec, "layer", node->layer);

    if (spec.contains("children")) {
        const Json& children = spec["children"];
        if (!children.is_array()) {
            ctx.Error("\"children\" is not a list; no children are made");
        } else {
            for (std::size_t i = 0; i < children.size(); ++i) {
                if (!children[i].is_object()) {
                    // An earlier sibling's Build leaves the Context on a path of its own, so it is
                    // turned back to this node before the message.
                    ctx.SetNodePath(path);
                    ctx.Error("child " + std::to_string(i) + " is not an object; it is skipped");
                    continue;
                }
                Build(children[i], node.get(), path, kChildName, ctx);
            }
        }
    }
    ctx.SetNodePath(path);
    if (spec.contains("components")) AddComponents(*node, spec["components"], ctx);
    return node;
}

}  // namespace

std::shared_ptr<Node> Template::FromJson(const Json& json, const std::string& name) {
    Context ctx(name);
    ctx.SetNodePath(name);
    if (!json.is_object()) {
        Log::Get().error("template \"{}\": the root is not an object; nothing is made", name);
        return nullptr;
    }
    auto root = Build(json, nullptr, "", name, ctx);
    ctx.RunDeferred(*root);
    return root;
}

namespace {

// The template's JSON, read once and kept; nothing, after an error in the log, when it is
// missing or is not valid JSON.
std::shared_ptr<const Json> Parsed(const std::string& name) {
    auto& loader = ResourceLoader::Get();
    // The file is looked up on each call, even when its JSON is cached, because the path found is
    // the cache key.
    auto file = loader.Find("ui", name);
    if (!file) {
        Log::Get().error("template \"{}\" not found in {}", name, loader.GroupDir("ui").string());
        return nullptr;
    }
    // Keyed by file, so a group pointed at another folder does not get stale copies.
    const std::string key = file->string();
    auto& cache = Cache();
    auto it = cache.find(key);
    // The failures below leave no entry, so the next call tries the file again. A hit does not
    // read the text, so an edited file shows up after ClearCache.
    if (it == cache.end()) {
        auto text = loader.LoadText("ui", name);
        if (!text) {
            Log::Get().error("template \"{}\" could not be read from {}", name, key);
            return nullptr;
        }
        Json parsed;
        try {
            parsed = Json::parse(*text);
        } catch (const Json::parse_error& e) {
            Log::Get().error("template \"{}\" is not valid JSON: {}", name, e.what());
            return nullptr;
        }
        it = cache.emplace(key, std::make_shared<const Json>(std::move(parsed))).first;
    }
    return it->second;
}

// A child's name as its copy is called.
std::string NameOf(const Json& child) {
    // Uses the same fallback as Build gives a child. The two must agree, or a path would pick a
    // different node than the one of that name in the built tree.
    const auto given = child.find("name");
    return given != child.end() && given->is_string() ? given->get<std::string>() : kChildName;
}

// The first child named `name` of a node's JSON, as Node::Find takes a step.
const Json* ChildNamed(const Json& spec, const std::string& name) {
    if (!spec.is_object() || !spec.contains("children") || !spec["children"].is_array()) return nullptr;
    for (const Json& child : spec["children"])
        if (child.is_object() && NameOf(child) == name) return &child;
    return nullptr;
}

}  // namespace

std::shared_ptr<Node> Template::Instantiate(const std::string& name) {
    auto keep = Parsed(name);
    return keep ? FromJson(*keep, name) : nullptr;
}

std::shared_ptr<Node> Template::InstantiatePart(const std::string& name, const std::string& path) {
    // Keeps the document alive while spec points into it.
    auto keep = Parsed(name);
    if (!keep) return nullptr;
    const Json* spec = keep.get();
    std::size_t start = 0;
    // For "Panel/Cell" the steps take characters 0 to 4 and then 6 to 9; start is then 11, past
    // the size of 10, and the loop ends. Because of the <=, an empty path or a trailing slash
    // still takes a step, looking for a child whose name is empty, instead of giving the node
    // reached so far.
    while (spec != nullptr && start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        spec = ChildNamed(*spec, path.substr(start, slash - start));
        start = slash + 1;
    }
    if (spec == nullptr) {
        Log::Get().error("template \"{}\" has no node \"{}\"", name, path);
        return nullptr;
    }
    return FromJson(*spec, name + "/" + path);
}

void Template::ClearCache() {
    Cache().clear();
}

}  // namespace quistel
