/*
 * Registers the interface components in a single call.
 */
#include "platform/ui/ui_types.hpp"

#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/input_group.hpp"
#include "platform/ui/layout_group.hpp"
#include "platform/ui/outline.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/shake.hpp"
#include "platform/ui/shine.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/toggle.hpp"

namespace zb {

// A new component type has to be added to this list before this call makes it known by name.
// Selectable is listed alongside the widgets built on it.
void registerUiTypes() {
    registerTypes<Canvas, Image, Text, Slider, Selectable, Button, Toggle, ScrollView, InputField,
                  Outline, Shine, InputGroup, LayoutGroup, Shake>();
}

}  // namespace zb
