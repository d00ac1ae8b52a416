#pragma once

namespace quistel {

class ComponentRegistry;

// Registers the template types of the engine's widgets: Image, Label, Button, Slider, Toggle,
// ToggleGroup, InputField, ScrollList, RectMask, VerticalLayout, HorizontalLayout and
// ContentSizeFitter.
void RegisterWidgetFactories(ComponentRegistry& registry);

}  // namespace quistel
