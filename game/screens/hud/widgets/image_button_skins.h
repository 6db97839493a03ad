// The game's image-button skins: which of a button's six pictures it shows in each state and
// which text style its label takes. The standard rule is the one every button gets; the
// simple and dual-label rules take effect only through the registry's order; two inert skins
// (priorities 2 and -2) accept no button. The command buttons' skin (anim_button_skin,
// priority -3) accepts none either and is attached by its users.
//
// RegisterGameButtonSkins puts the five skins into the registry (once per registry life: a
// ShutdownButtonSkins empties it and a later call registers them again); the program does at
// start-up, so that every image button it makes takes them. UnregisterGameButtonSkins takes
// them out again (buttons made later take the toolkit's default skin).
#pragma once

#include <array>
#include <cstdint>

#include "game/ui/controls/button_skin.h"

class image_button;

// The label-style slot of a button's state: 1 disabled; enabled and down (a selected toggle
// or radio button, a pressed push button) 4 when hovered, else 3; not down 2 when hovered,
// else 0.
int32_t ButtonStateIndex(const image_button& button);
// The five label styles, by state index, a button takes by the id of its first picture.
std::array<int32_t, 5> DefaultLabelStyles(int32_t firstImage);

// What the game's rule skins share: nothing happens on attach, enter and leave; the elements
// are placed and drawn as the toolkit's default skin does.
class game_button_skin : public button_skin {
 public:
  // Registered by RegisterGameButtonSkins, not by their construction.
  game_button_skin() : button_skin(unregistered_t{}) {}
  void Attach(image_button&) override {}
  void OnEnter(image_button&) override {}
  void OnLeave(image_button&) override {}
  void PostUpdate(image_button& button) override;
  void Draw(image_button& button) override;

 protected:
  // Runs the rule only while the button needs a redraw; the current element becomes the
  // first picture's element first.
  static bool BeginUpdate(image_button& button);
  // The style of a slot: the button's own table when it has one and uses it, else the
  // defaults of its first picture.
  static int32_t LabelStyle(const image_button& button, int32_t slot);
  static void StyleLabel(image_button& button, int32_t slot);
};

class standard_button_skin final : public game_button_skin {
 public:
  int32_t GetPriority() const override { return 0; }
  bool Accepts(const image_button&) const override { return true; }
  void Update(image_button& button) override;
};

class simple_button_skin final : public game_button_skin {
 public:
  int32_t GetPriority() const override { return 0; }
  bool Accepts(const image_button&) const override { return true; }
  void Update(image_button& button) override;
};

class dual_label_button_skin final : public game_button_skin {
 public:
  int32_t GetPriority() const override { return -4; }
  bool Accepts(const image_button&) const override { return true; }
  void Update(image_button& button) override;
};

// A registered skin that takes no button (priorities 2 and -2).
class inert_button_skin final : public game_button_skin {
 public:
  explicit inert_button_skin(int32_t priority) : priority_(priority) {}
  int32_t GetPriority() const override { return priority_; }
  bool Accepts(const image_button&) const override { return false; }
  void Update(image_button&) override {}

 private:
  int32_t priority_;
};

void RegisterGameButtonSkins();
void UnregisterGameButtonSkins();
standard_button_skin& GetStandardButtonSkin();
simple_button_skin& GetSimpleButtonSkin();
dual_label_button_skin& GetDualLabelButtonSkin();
