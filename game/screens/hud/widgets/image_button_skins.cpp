// The game's image-button skins.
#include "game/screens/hud/widgets/image_button_skins.h"

#include "game/ui/controls/image_button.h"
#include "game/ui/elements/text_style.h"

namespace {

namespace bs = button_state;
namespace ws = widget_state;

// Chooses which picture an image button shows and which text style its label takes. The button's
// state bits pass through one of three Update rules, which share BeginUpdate as a gate and
// StyleLabel as the last step; placing and drawing are handed to the toolkit's default skin. The
// skins keep no data about a button, so one static instance of each rule serves them all.
// Registration removes the five skins before adding them in array order, so it can be repeated.
constexpr uint32_t kSkinRedrawBits = ws::kNeedsLayout | ws::kUpdated | ws::kGeometryChanged;

// The default label styles by the first picture's id: the first row whose ranges hold it.
struct LabelStyleRange {
  // Both ends belong to the range. A row with fewer than three ranges is filled up with {1, 0},
  // which holds no id because nothing is both at least 1 and at most 0.
  int32_t first, last;
};
struct LabelStyleRow {
  std::array<LabelStyleRange, 3> ranges;
  std::array<int32_t, 5> styles;
};
constexpr std::array<int32_t, 5> kNoImageLabelStyles = {55, 56, 57, 58, 59};
constexpr std::array<int32_t, 5> kOtherImageLabelStyles = {36, 37, 38, 39, 39};
constexpr LabelStyleRow kLabelStyleRows[] = {
    {{{{29305, 29316}, {29408, 29411}, {29400, 29403}}}, {36, 37, 38, 39, 39}},
    {{{{29246, 29254}, {1, 0}, {1, 0}}}, {40, 40, 41, 42, 42}},
    {{{{29261, 29272}, {31474, 31477}, {1, 0}}}, {44, 45, 46, 47, 48}},
};

// A toggle or radio button counts as down by its checked bit alone, so pressing an unchecked one
// does not make it down yet.
bool IsDown(const image_button& button) {
  return button.IsToggleOrRadio() ? (button.state & bs::kChecked) != 0
                                  : (button.state & bs::kPressed) != 0;
}

bool IsHovered(const image_button& button) { return (button.state & bs::kHover) != 0; }

}  // namespace

int32_t ButtonStateIndex(const image_button& button) {
  if (!button.IsEnabled()) return 1;
  const bool hovered = IsHovered(button);
  if (!IsDown(button)) return hovered ? 2 : 0;
  return hovered ? 4 : 3;
}

// The rows do not overlap, so their order does not affect the result. Id 29410 lies in the first
// row's second range and gives slot 4 style 39; id 30000 lies in none and takes the styles for
// other pictures.
std::array<int32_t, 5> DefaultLabelStyles(int32_t firstImage) {
  if (firstImage == -1) return kNoImageLabelStyles;
  for (const LabelStyleRow& row : kLabelStyleRows)
    for (const LabelStyleRange& range : row.ranges)
      if (firstImage >= range.first && firstImage <= range.last) return row.styles;
  return kOtherImageLabelStyles;
}

// ---- game_button_skin ------------------------------------------------------------------------

void game_button_skin::PostUpdate(image_button& button) {
  GetDefaultButtonSkin().PostUpdate(button);
}

void game_button_skin::Draw(image_button& button) { GetDefaultButtonSkin().Draw(button); }

bool game_button_skin::BeginUpdate(image_button& button) {
  // One of the three bits is enough to run the rule. They are only read here, not cleared.
  if ((button.state & kSkinRedrawBits) == 0) return false;
  button.SetCurrentElement(button.GetElement(0));
  return true;
}

// The slot indexes five entries without a check, so callers must pass 0 to 4.
int32_t game_button_skin::LabelStyle(const image_button& button, int32_t slot) {
  if (button.LabelStylesEnabled() && button.GetLabelStyles() != nullptr)
    return (*button.GetLabelStyles())[size_t(slot)];
  return DefaultLabelStyles(button.GetStateImage(0))[size_t(slot)];
}

void game_button_skin::StyleLabel(image_button& button, int32_t slot) {
  if (text_element* label = button.GetTextElement())
    ApplyTextStyle(label, LabelStyle(button, slot), false);
}

// ---- the three rules -------------------------------------------------------------------------

void standard_button_skin::Update(image_button& button) {
  if (!BeginUpdate(button)) return;
  // An image id of -1 marks a picture the button lacks; the rule then falls back to one chosen
  // earlier, at worst picture 0.
  auto has = [&](int32_t index) { return button.GetStateImage(index) != -1; };
  int32_t image = 0;
  if (!button.IsEnabled()) {
    image = has(1) ? 1 : 0;
  } else {
    const bool hovered = IsHovered(button);
    // A radio button held down but not yet checked has its own picture, 4, which goes before the
    // hover picture.
    const bool radioPressed = (button.state & bs::kRadio) != 0 &&
                              (button.state & bs::kChecked) == 0 &&
                              (button.state & bs::kPressed) != 0 && has(4);
    if (radioPressed)
      image = 4;
    else if (hovered && has(2))
      image = 2;
    // Down overrides the choice above, and picture 5 overrides 3 under the pointer. A hovered,
    // checked toggle with pictures 0, 2 and 3 but no 5 ends on 3; without 3 it stays on 2.
    if (IsDown(button)) {
      if (has(3)) image = 3;
      if (hovered && has(5)) image = 5;
    }
  }
  button.SetStateIndex(image);
  // The label follows the state, not the picture: a disabled button without picture 1 shows
  // picture 0 but still takes style slot 1.
  StyleLabel(button, ButtonStateIndex(button));
}

void simple_button_skin::Update(image_button& button) {
  if (!BeginUpdate(button)) return;
  int32_t image = 1;
  // Hover makes no difference once the button is down, so slot 4 is not reached. Missing pictures
  // are not checked for here.
  if (button.IsEnabled()) image = IsDown(button) ? 3 : IsHovered(button) ? 2 : 0;
  button.SetStateIndex(image);
  StyleLabel(button, image);
}

void dual_label_button_skin::Update(image_button& button) {
  if (!BeginUpdate(button)) return;
  // The image index is the style slot here.
  int32_t slot = 1;
  if (button.IsEnabled()) {
    const bool hovered = IsHovered(button);
    slot = IsDown(button) ? (hovered ? 4 : 3) : (hovered ? 2 : 0);
  }
  // Slot 4, down and hovered, maps to picture 5, because picture 4 is the one the standard rule
  // uses for a pressed radio button.
  button.SetStateIndex(slot == 4 ? 5 : slot);
  StyleLabel(button, slot);
}

// ---- the skins' instances --------------------------------------------------------------------

standard_button_skin& GetStandardButtonSkin() {
  static standard_button_skin skin;
  return skin;
}

simple_button_skin& GetSimpleButtonSkin() {
  static simple_button_skin skin;
  return skin;
}

dual_label_button_skin& GetDualLabelButtonSkin() {
  static dual_label_button_skin skin;
  return skin;
}

namespace {

// The five skins in their registration order.
std::array<button_skin*, 5> GameButtonSkins() {
  static inert_button_skin high{2};
  static inert_button_skin low{-2};
  // The standard and simple skins both report priority 0 and accept any button, so only their
  // order here tells them apart.
  return {&high, &low, &GetDualLabelButtonSkin(), &GetStandardButtonSkin(), &GetSimpleButtonSkin()};
}

}  // namespace

void RegisterGameButtonSkins() {
  // Once per registry: a skin already in it leaves first and comes back in its order.
  UnregisterGameButtonSkins();
  for (button_skin* skin : GameButtonSkins()) RegisterButtonSkin(skin);
}

void UnregisterGameButtonSkins() {
  for (button_skin* skin : GameButtonSkins()) GetButtonSkinRegistry().Unregister(skin);
}
