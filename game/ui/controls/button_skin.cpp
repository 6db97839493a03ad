// The skin registry and the default skin.
#include "game/ui/controls/button_skin.h"

#include <algorithm>

#include "game/ui/controls/image_button.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/elements/text_style.h"

namespace bs = button_state;
namespace ws = widget_state;

namespace {

// The label styles of label states 0..4 without the button's own.
constexpr int32_t kSkinLabelStyles[] = {55, 56, 57, 58, 59};

}  // namespace

// Only the base part of the skin exists at this point, so registering may store the pointer but
// must not call the skin's virtual methods.
button_skin::button_skin() { RegisterButtonSkin(this); }

button_skin::~button_skin() { GetButtonSkinRegistry().Unregister(this); }

// ---- Registry ------------------------------------------------------------------------------

std::vector<button_skin*>& button_skin_registry::List() {
  // The default skin goes in ahead of the skin whose registration creates the list. It accepts
  // every button, so a skin of priority -1 or lower sorts behind it and is not reached; a skin has
  // to return more than -1 to be chosen.
  if (skins_ == nullptr) skins_ = new std::vector<button_skin*>{&GetDefaultButtonSkin()};
  return *skins_;
}

button_skin* button_skin_registry::FindSkin(const image_button& button) {
  std::vector<button_skin*>& skins = List();
  searched_ = true;
  // Sorting happens at each search because Register only appends, and because GetPriority called
  // from the base constructor would give -1 instead of the derived skin's value. The stable sort
  // keeps registration order among equals.
  std::stable_sort(skins.begin(), skins.end(), [](const button_skin* a, const button_skin* b) {
    return a->GetPriority() > b->GetPriority();
  });
  for (button_skin* skin : skins)
    if (skin->Accepts(button)) return skin;
  return nullptr;
}

void button_skin_registry::Register(button_skin* skin) {
  if (skin != nullptr) List().push_back(skin);
}

// Reads skins_ directly rather than through List(), so a skin destroyed after Clear does not
// create a new list.
void button_skin_registry::Unregister(const button_skin* skin) {
  if (skins_ != nullptr) std::erase(*skins_, skin);
}

// Frees the list but not the skins it points to. Skins registered by their constructors do not
// return by themselves: the next List() call starts with the default skin alone.
void button_skin_registry::Clear() {
  delete skins_;
  skins_ = nullptr;
}

button_skin_registry& GetButtonSkinRegistry() {
  // Built on first call, so static skins in other source files can register whatever the order of
  // their initialisation.
  static button_skin_registry registry;
  return registry;
}

void RegisterButtonSkin(button_skin* skin) { GetButtonSkinRegistry().Register(skin); }

void ShutdownButtonSkins() { GetButtonSkinRegistry().Clear(); }

// ---- Default skin --------------------------------------------------------------------------

default_button_skin& GetDefaultButtonSkin() {
  // The tag picks the constructor that does not register. The registering one would call List(),
  // which is itself waiting for this object.
  static default_button_skin skin{default_button_skin::unregistered_t{}};
  return skin;
}

void default_button_skin::Update(image_button& button) {
  if ((button.state & (ws::kUpdated | ws::kGeometryChanged | ws::kNeedsLayout)) == 0) return;
  button.SetCurrentElement(button.GetElement(0));
  const bool lit = button.IsLit();
  const bool hovered = (button.state & bs::kHover) != 0;
  auto has = [&](int32_t index) { return button.GetStateImage(index) != -1; };
  // Image and label state are chosen separately: a missing picture leaves the image at the last
  // one found, while the label still follows the state. Lit and hovered with pictures 2 and 3 but
  // no 5 gives image 3 and label state 4.
  int32_t image = 0;
  int32_t labelState = 0;
  if (!button.IsEnabled()) {
    image = has(1) ? 1 : 0;
    labelState = 1;
  } else {
    if (hovered) {
      if (has(2)) image = 2;
      labelState = 2;
    }
    if (lit) {
      if (has(3)) image = 3;
      labelState = 3;
      if (hovered) {
        if (has(5)) image = 5;
        labelState = 4;
      }
    }
  }
  button.SetStateIndex(image);
  text_element* label = button.GetTextElement();
  if (label == nullptr) return;
  const bool own = button.LabelStylesEnabled() && button.GetLabelStyles() != nullptr;
  ApplyTextStyle(
      label, own ? (*button.GetLabelStyles())[size_t(labelState)] : kSkinLabelStyles[labelState],
      false);
  // The per-state colours follow the state images' numbering (lit and hovered is the sixth).
  if (const auto* colours = button.GetTextColours()) {
    static constexpr size_t kSkinColourSlot[] = {0, 1, 2, 3, 5};
    label->SetMainColour((*colours)[kSkinColourSlot[labelState]]);
  }
}

void default_button_skin::PostUpdate(image_button& button) {
  if (!button.IsActive() || (button.state & (ws::kUpdated | ws::kGeometryChanged)) == 0) return;
  const CRect clip = button.SkinClip();
  const CRect* clipOrNone = clip.IsRectEmpty() ? nullptr : &clip;
  const CPoint at = button.GetAbsolutePosition();
  // All elements are placed, not just the current one, so a change of current element needs no
  // placing of its own.
  for (const auto& element : button.Elements()) {
    element->SetX(float(at.x));
    element->SetY(float(at.y));
    element->Layout(clipOrNone);
  }
  if (text_element* label = button.GetTextElement()) {
    CPoint offset = button.GetTextOffset();
    if (button.IsLit()) offset += button.GetTextLitOffset();
    label->SetX(float(at.x + offset.x));
    label->SetY(float(at.y + offset.y));
    label->Layout(clipOrNone);
  }
}

void default_button_skin::Draw(image_button& button) {
  if (draw_element* element = button.GetCurrentElement()) element->Draw();
  if (text_element* label = button.GetTextElement()) label->Draw();
}
