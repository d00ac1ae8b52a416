#pragma once

// A screen template is a JSON file under resources/ui/<Name>.json (resource group "ui")
// describing a tree of nodes. Every key is optional:
//
//   {
//     "name": "Panel",                  node name (the root defaults to the template name)
//     "active": true,
//     "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
//              "pos": [0, 0], "size": [100, 100]},
//     "scale": [1, 1], "rotation": 0, "opacity": 1, "layer": 0,
//     "components": [
//       {"type": "Image", "group": "common", "picture": "panel_bg", "color": "#FFFFFFFF", "radius":
//       24},
//       {"type": "Label", "text": "标题", "fontSize": 32, "color": "#333333", "align": "center",
//       "fit": "shrink", "minFontSize": 24},
//       {"type": "Button"}
//     ],
//     "children": [ ...nodes... ]
//   }
//
// Coordinates are those of Node: y up, `pos` the pivot's offset from the anchor point,
// `size` added to the stretched span when the anchors differ. Component types and their
// keys are those registered in ComponentRegistry (the widgets' keys are read in
// widgets/WidgetFactories.cpp). Keys starting with "_" and "comment" are notes and ignored.
//
// Every Label states what happens when its text is larger than its box (widgets/Label.h
// says what "inside the box" means; tests/ui/TemplateFitTest.cpp holds every shipped
// template to it):
//   "fit": "wrap"      the box holds every line: it is high enough, or a ContentSizeFitter
//                      grows it to the text (messages, chat bubbles)
//   "fit": "shrink"    the font steps down to "minFontSize" (70 % of "fontSize" when not
//                      given) until the text fits (titles, buttons)
//   "fit": "ellipsis"  as many lines as the box holds, the last one ending with "…"
//                      (descriptions, names)
//   "wrap": false      lines break only at "\n" (default true: also at the box width)
//   "balance": true    the last line of wrapped text never holds one character alone
// Whatever the fit, a label never draws outside its box: one that still cannot hold its
// text is cut with "…" and logs its node once.
//
// A template that cannot be read gives no tree. Inside a readable one, an unknown component
// type, an unknown key or a bad value is logged with the template's name and the node's path,
// and only that piece is skipped (or given its default).

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace quistel {

class Node;

class Template {
  public:
    // "Making a copy": a new tree from the template named `name`, read through the resource
    // group "ui" and kept parsed for the next copy. Nothing, after an error in the log, when
    // the template is missing or is not valid JSON.
    static std::shared_ptr<Node> Instantiate(const std::string& name);
    // A copy of one node of the template, found by its path below the root ("Panel/Cell"),
    // as a tree of its own: the rows a list window makes from a model row it holds. Nothing,
    // after an error in the log, when the template or the path is missing.
    static std::shared_ptr<Node> InstantiatePart(const std::string& name, const std::string& path);
    // A tree from JSON already in memory; `name` is used in messages.
    static std::shared_ptr<Node> FromJson(const nlohmann::json& json,
                                          const std::string& name = "json");
    // Forgets the parsed templates (after the files changed).
    static void ClearCache();
};

}  // namespace quistel
