/*
 * Builds widget components from JSON specs. A Make function adds its component to the node and
 * then overwrites fields with what the spec holds, mostly passing the field's current value as the
 * fallback so that a missing key keeps the component's default. Numbers out of range are pulled
 * back silently or reported through the context, and building goes on either way. A toggle's group
 * may sit elsewhere in the template, so that link is made in a deferred step.
 * RegisterWidgetFactories ties the functions to the type names.
 */
#include "engine/widgets/WidgetFactories.h"

#include <algorithm>

#include "engine/ComponentRegistry.h"
#include "engine/Node.h"
#include "engine/SkeletonAnimation.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/ContentSizeFitter.h"
#include "engine/widgets/HorizontalLayout.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/InputField.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/RectMask.h"
#include "engine/widgets/ScrollList.h"
#include "engine/widgets/Slider.h"
#include "engine/widgets/Toggle.h"
#include "engine/widgets/ToggleGroup.h"
#include "engine/widgets/VerticalLayout.h"

namespace quistel {

namespace {

using Json = nlohmann::json;
using Context = ComponentRegistry::Context;

// The caller passes the fallback, so the component's own alignment stays the default.
HAlign ReadHAlign(const Json& spec, Context& ctx, const char* key, HAlign fallback) {
    return ctx.Enum(spec, key, fallback,
                    {{"left", HAlign::Left}, {"center", HAlign::Center}, {"right", HAlign::Right}});
}

VAlign ReadVAlign(const Json& spec, Context& ctx, const char* key, VAlign fallback) {
    return ctx.Enum(spec, key, fallback,
                    {{"top", VAlign::Top}, {"middle", VAlign::Middle}, {"bottom", VAlign::Bottom}});
}

Component* MakeImage(Node& node, const Json& spec, Context& ctx) {
    auto* image = node.AddComponent<Image>();
    image->group = ctx.String(spec, "group", image->group);
    image->picture = ctx.String(spec, "picture", image->picture);
    image->color = ctx.ColorValue(spec, "color", image->color);
    image->fillMethod = ctx.Enum(spec, "fill", image->fillMethod,
                                 {{"none", FillMethod::None},
                                  {"horizontal", FillMethod::Horizontal},
                                  {"vertical", FillMethod::Vertical},
                                  {"radial", FillMethod::Radial}});
    // Pulled into range without a report: 1.4 becomes 1 and -0.2 becomes 0.
    image->fillAmount = std::clamp(ctx.Float(spec, "fillAmount", image->fillAmount), 0.0f, 1.0f);
    image->preserveAspect = ctx.Bool(spec, "preserveAspect", image->preserveAspect);
    // A negative radius or border width becomes 0, also without a report.
    image->cornerRadius = std::max(0.0f, ctx.Float(spec, "radius", image->cornerRadius));
    image->borderWidth = std::max(0.0f, ctx.Float(spec, "borderWidth", image->borderWidth));
    image->borderColor = ctx.ColorValue(spec, "borderColor", image->borderColor);
    image->raycastTarget = ctx.Bool(spec, "raycastTarget", image->raycastTarget);
    return image;
}

// The order of reading matters here: the check of "minFontSize" needs both the final font size and
// the fit mode, so those two come first.
Component* MakeLabel(Node& node, const Json& spec, Context& ctx) {
    auto* label = node.AddComponent<Label>();
    label->SetText(ctx.String(spec, "text", ""));
    float fontSize = ctx.Float(spec, "fontSize", label->fontSize);
    // A size of 0 or less is reported and leaves the label's own size untouched, since TextFitter
    // neither measures nor draws text at such a size.
    if (fontSize > 0)
        label->fontSize = fontSize;
    else
        ctx.Error("\"fontSize\" must be above 0; the default is used");
    label->color = ctx.ColorValue(spec, "color", label->color);
    label->bold = ctx.Bool(spec, "bold", label->bold);
    label->hAlign = ReadHAlign(spec, ctx, "align", label->hAlign);
    label->vAlign = ReadVAlign(spec, ctx, "valign", label->vAlign);
    label->wrap = ctx.Bool(spec, "wrap", label->wrap);
    label->fit = ctx.Enum(
        spec, "fit", label->fit,
        {{"wrap", TextFit::Wrap}, {"shrink", TextFit::Shrink}, {"ellipsis", TextFit::Ellipsis}});
    label->balance = ctx.Bool(spec, "balance", label->balance);
    // Asked for only when the key is there, because the fallback of 0 would fail the check below
    // and report an error for a label that never set it. With a font size of 30, a minimum of 18
    // is taken, while 40 is reported and the field keeps its default.
    if (ctx.Has(spec, "minFontSize")) {
        const float min = ctx.Float(spec, "minFontSize", 0);
        if (label->fit != TextFit::Shrink)
            ctx.Error("\"minFontSize\" is only for \"fit\": \"shrink\"; it is ignored");
        else if (min > 0 && min <= label->fontSize)
            label->minFontSize = min;
        else
            ctx.Error(
                "\"minFontSize\" must be above 0 and at most \"fontSize\"; 70 % of the "
                "font size is used");
    }
    // 0 is a usable spacing: TextFitter::LineHeight never goes below the font size, so lines then
    // stand one font size apart.
    label->lineSpacing = std::max(0.0f, ctx.Float(spec, "lineSpacing", label->lineSpacing));
    label->raycastTarget = ctx.Bool(spec, "raycastTarget", label->raycastTarget);
    return label;
}

Component* MakeButton(Node& node, const Json& spec, Context& ctx) {
    auto* button = node.AddComponent<Button>();
    button->interactable = ctx.Bool(spec, "interactable", button->interactable);
    return button;
}

// Names, direction and whole numbers are read before the range and value, because SetRange and
// SetValueWithoutNotify already round the value and move the children by them.
Component* MakeSlider(Node& node, const Json& spec, Context& ctx) {
    auto* slider = node.AddComponent<Slider>();
    slider->fillName = ctx.String(spec, "fill", slider->fillName);
    slider->handleName = ctx.String(spec, "handle", slider->handleName);
    slider->direction = ctx.Enum(spec, "direction", slider->direction,
                                 {{"leftToRight", Slider::Direction::LeftToRight},
                                  {"rightToLeft", Slider::Direction::RightToLeft},
                                  {"bottomToTop", Slider::Direction::BottomToTop},
                                  {"topToBottom", Slider::Direction::TopToBottom}});
    slider->wholeNumbers = ctx.Bool(spec, "wholeNumbers", slider->wholeNumbers);
    slider->interactable = ctx.Bool(spec, "interactable", slider->interactable);
    float min = ctx.Float(spec, "min", slider->MinValue());
    float max = ctx.Float(spec, "max", slider->MaxValue());
    // SetRange would swap the two by itself but silently; doing it here lets the template's author
    // hear of it.
    if (max < min) {
        ctx.Error("\"max\" is below \"min\"; they are swapped");
        std::swap(min, max);
    }
    // The range must come before the value. With "max" 100 and "value" 50, setting the value first
    // would clamp it to the default maximum of 1.
    slider->SetRange(min, max);
    // The fallback is read after SetRange, so a spec with "min" 10, "max" 20 and no value starts
    // at 10.
    slider->SetValueWithoutNotify(ctx.Float(spec, "value", slider->Value()));
    return slider;
}

Component* MakeToggle(Node& node, const Json& spec, Context& ctx) {
    auto* toggle = node.AddComponent<Toggle>();
    toggle->checkmarkName = ctx.String(spec, "checkmark", toggle->checkmarkName);
    toggle->interactable = ctx.Bool(spec, "interactable", toggle->interactable);
    // No group is joined yet, so the group's rules do not touch this first state.
    toggle->SetIsOnWithoutNotify(ctx.Bool(spec, "isOn", false));
    // Setting a toggle to the state it already has returns before the visuals are updated. Without
    // this call, a toggle that starts off would leave its checkmark as the template shows it.
    toggle->UpdateVisuals();
    // A path from the template's root to the node with the ToggleGroup; "" is the root.
    if (ctx.Has(spec, "group")) {
        std::string groupPath = ctx.String(spec, "group", "");
        // The deferred step holds the node by shared pointer, so it stays in memory until then,
        // and looks the Toggle up again instead of keeping a raw pointer to it.
        auto self = node.SharedFromThis();
        // The context is captured by reference, so it has to outlive the deferred steps.
        ctx.Defer([self, groupPath, &ctx](Node& root) {
            Node* holder = root.Find(groupPath);
            auto* group = holder != nullptr ? holder->GetComponent<ToggleGroup>() : nullptr;
            auto* member = self->GetComponent<Toggle>();
            // A path that finds no node and a node without a ToggleGroup end the same way: an
            // error, and a toggle that works outside any group.
            if (group == nullptr || member == nullptr) {
                ctx.Error("\"group\" names \"" + groupPath +
                          "\", which has no ToggleGroup; the toggle stays alone");
                return;
            }
            // A toggle that is already on switches the others off as it joins. If two toggles of
            // one group both have "isOn" true, the one whose deferred step runs later stays on.
            member->SetGroup(group);
        });
    }
    return toggle;
}

// Only the rule is read here. Members join through their own "group" key, and the group's Start
// then makes sure that one is on unless switching off is allowed.
Component* MakeToggleGroup(Node& node, const Json& spec, Context& ctx) {
    auto* group = node.AddComponent<ToggleGroup>();
    group->allowSwitchOff = ctx.Bool(spec, "allowSwitchOff", group->allowSwitchOff);
    return group;
}

Component* MakeInputField(Node& node, const Json& spec, Context& ctx) {
    auto* field = node.AddComponent<InputField>();
    field->textLabelName = ctx.String(spec, "textLabel", field->textLabelName);
    field->placeholderName = ctx.String(spec, "placeholder", field->placeholderName);
    field->contentType = ctx.Enum(spec, "contentType", field->contentType,
                                  {{"standard", InputField::ContentType::Standard},
                                   {"integer", InputField::ContentType::IntegerNumber},
                                   {"password", InputField::ContentType::Password}});
    int limit = ctx.Int(spec, "characterLimit", 0);
    // 0 stands for no limit, so a limit of -5 is reported and then stored as 0.
    if (limit < 0) ctx.Error("\"characterLimit\" is below 0; no limit is used");
    field->characterLimit = std::max(0, limit);
    field->interactable = ctx.Bool(spec, "interactable", field->interactable);
    // The text is set last, when content type and limit are in place, and without telling
    // handlers, as it is a starting state and not an edit.
    field->SetTextWithoutNotify(ctx.String(spec, "text", ""));
    return field;
}

Component* MakeScrollList(Node& node, const Json& spec, Context& ctx) {
    auto* list = node.AddComponent<ScrollList>();
    list->direction = ctx.Enum(spec, "direction", list->direction,
                               {{"vertical", ScrollList::Direction::Vertical},
                                {"horizontal", ScrollList::Direction::Horizontal}});
    list->movement = ctx.Enum(
        spec, "movement", list->movement,
        {{"elastic", ScrollList::Movement::Elastic}, {"clamped", ScrollList::Movement::Clamped}});
    // Spacing is taken as it is, so a negative number passes through, unlike the fields below that
    // are held at 0 or above.
    list->spacing = ctx.Float(spec, "spacing", list->spacing);
    list->padding = ctx.PaddingValue(spec, "padding", list->padding);
    list->dragEnabled = ctx.Bool(spec, "dragEnabled", list->dragEnabled);
    list->inertia = ctx.Bool(spec, "inertia", list->inertia);
    // Held between 0 and 1: a rate of 1.5 is stored as 1.
    list->decelerationRate =
        std::clamp(ctx.Float(spec, "decelerationRate", list->decelerationRate), 0.0f, 1.0f);
    list->elasticity = std::max(0.0f, ctx.Float(spec, "elasticity", list->elasticity));
    // The sign is kept, so a template can give a negative step.
    list->wheelStep = ctx.Float(spec, "wheelStep", list->wheelStep);
    list->margin = std::max(0.0f, ctx.Float(spec, "margin", list->margin));
    return list;
}

// The mask has no options, so keys in its spec are not read and cause no report.
Component* MakeRectMask(Node& node, const Json&, Context&) {
    return node.AddComponent<RectMask>();
}

// Fills the options that both layout directions share through their base class, so a new one has
// to be read only here.
void ReadLayout(LayoutGroup& group, const Json& spec, Context& ctx) {
    group.spacing = ctx.Float(spec, "spacing", group.spacing);
    group.padding = ctx.PaddingValue(spec, "padding", group.padding);
    using Align = std::pair<HAlign, VAlign>;
    // One key sets two fields: "lowerRight" gives Right and Bottom. The pair is the enum's value,
    // so a missing key falls back to both current alignments together.
    Align align = ctx.Enum(spec, "childAlignment", Align{group.childAlignH, group.childAlignV},
                           {{"upperLeft", Align{HAlign::Left, VAlign::Top}},
                            {"upperCenter", Align{HAlign::Center, VAlign::Top}},
                            {"upperRight", Align{HAlign::Right, VAlign::Top}},
                            {"middleLeft", Align{HAlign::Left, VAlign::Middle}},
                            {"middleCenter", Align{HAlign::Center, VAlign::Middle}},
                            {"middleRight", Align{HAlign::Right, VAlign::Middle}},
                            {"lowerLeft", Align{HAlign::Left, VAlign::Bottom}},
                            {"lowerCenter", Align{HAlign::Center, VAlign::Bottom}},
                            {"lowerRight", Align{HAlign::Right, VAlign::Bottom}}});
    group.childAlignH = align.first;
    group.childAlignV = align.second;
    group.controlChildWidth = ctx.Bool(spec, "controlChildWidth", group.controlChildWidth);
    group.controlChildHeight = ctx.Bool(spec, "controlChildHeight", group.controlChildHeight);
    group.childForceExpandWidth =
        ctx.Bool(spec, "childForceExpandWidth", group.childForceExpandWidth);
    group.childForceExpandHeight =
        ctx.Bool(spec, "childForceExpandHeight", group.childForceExpandHeight);
}

Component* MakeVerticalLayout(Node& node, const Json& spec, Context& ctx) {
    auto* group = node.AddComponent<VerticalLayout>();
    ReadLayout(*group, spec, ctx);
    return group;
}

Component* MakeHorizontalLayout(Node& node, const Json& spec, Context& ctx) {
    auto* group = node.AddComponent<HorizontalLayout>();
    ReadLayout(*group, spec, ctx);
    return group;
}

Component* MakeContentSizeFitter(Node& node, const Json& spec, Context& ctx) {
    auto* fitter = node.AddComponent<ContentSizeFitter>();
    using Fit = ContentSizeFitter::Fit;
    // Both axes accept the same names. The list's array lives as long as this variable, so the two
    // calls can share it.
    std::initializer_list<std::pair<const char*, Fit>> names = {
        {"unconstrained", Fit::Unconstrained}, {"preferred", Fit::PreferredSize}};
    fitter->horizontalFit = ctx.Enum(spec, "horizontal", fitter->horizontalFit, names);
    fitter->verticalFit = ctx.Enum(spec, "vertical", fitter->verticalFit, names);
    return fitter;
}

// Clips are loaded before the starting animation is looked up, since the name is searched for
// among the skeleton's clips.
Component* MakeSkeletonAnimation(Node& node, const Json& spec, Context& ctx) {
    auto* skeleton = node.AddComponent<SkeletonAnimation>();
    skeleton->group = ctx.String(spec, "group", skeleton->group);
    skeleton->color = ctx.ColorValue(spec, "color", skeleton->color);
    skeleton->timeScale = std::max(0.0f, ctx.Float(spec, "timeScale", skeleton->timeScale));
    // Clips that fail to load only cause a report; the component is still returned. Without the
    // key, LoadClips is not called at all.
    if (ctx.Has(spec, "clips") && !skeleton->LoadClips(spec["clips"]))
        ctx.Error("some clips could not be read; they are skipped");
    const bool loop = ctx.Bool(spec, "loop", false);
    const std::string first = ctx.String(spec, "animation", "");
    // Leaving out "animation" is allowed and reports nothing; "loop" has an effect only together
    // with it.
    if (!first.empty()) {
        // The name is checked first, so a misspelt one is reported and no animation is set.
        if (skeleton->FindClip(first) != nullptr)
            skeleton->SetAnimation(0, first, loop);
        else
            ctx.Error("\"animation\" names no clip of this skeleton; it starts empty");
    }
    return skeleton;
}

}  // namespace

// The strings are the type names that the functions are registered under. A new widget needs both
// a Make function above and a line here.
void RegisterWidgetFactories(ComponentRegistry& registry) {
    registry.Register("Image", MakeImage);
    registry.Register("Label", MakeLabel);
    registry.Register("Button", MakeButton);
    registry.Register("Slider", MakeSlider);
    registry.Register("Toggle", MakeToggle);
    registry.Register("ToggleGroup", MakeToggleGroup);
    registry.Register("InputField", MakeInputField);
    registry.Register("ScrollList", MakeScrollList);
    registry.Register("RectMask", MakeRectMask);
    registry.Register("VerticalLayout", MakeVerticalLayout);
    registry.Register("HorizontalLayout", MakeHorizontalLayout);
    registry.Register("ContentSizeFitter", MakeContentSizeFitter);
    registry.Register("SkeletonAnimation", MakeSkeletonAnimation);
}

}  // namespace quistel
