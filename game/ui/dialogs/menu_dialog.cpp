// menu_dialog and its items.
#include "game/ui/dialogs/menu_dialog.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "game/resource/get_msg.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/elements/fill_element.h"

namespace {

// Builds a vertical button menu and answers with the number of the button clicked. The
// constructors only collect item pointers and the requested position; Initialize measures the
// texts, sizes and places the dialog, and creates the buttons through MakeButton. Each button
// carries its number in user_value, which OnItemClicked copies into the result before ending the
// modal loop.
constexpr state_image_ids kMenuButtonImages = {31052, 31064, 31076, 31088, 31064, 31088};
constexpr int32_t kMenuMinTextWidth = 18;
// 18 px per two-byte character.
constexpr int32_t kMenuPixelsPerByte = 9;
constexpr int32_t kMenuButtonExtra = 56;
constexpr int32_t kMenuDialogExtra = 98;
constexpr int32_t kMenuHeightExtra = 68;
constexpr CPoint kMenuFirstButton{21, 20};
constexpr int32_t kMenuButtonHeight = 28;
constexpr const char* kMenuReturnLabel = "Return";
constexpr int32_t kMenuReturnSound = 37;
constexpr uint32_t kMenuEnabledBits = 0x20280;
constexpr uint32_t kMenuRedrawBits = 0x280;

// A centred axis for a negative position, else one kept inside the screen.
int32_t MenuAxis(int32_t requested, int32_t size, int32_t screen) {
  // On a 1280 px screen a 200 px menu is centred at 540; one requested at 1200 would end at 1400
  // and is moved back to 1080.
  if (requested < 0) return (screen - size) / 2;
  return requested + size > screen ? screen - size : requested;
}

}  // namespace

const char* full_menu_item::GetHelpText() const {
  return help_id_ == -1 ? nullptr : GetMsg(help_id_);
}

const char* full_menu_item::GetSecondHelpText() const {
  // The first id decides for both texts: without a first help message the second is not looked up
  // either.
  return help_id_ == -1 ? nullptr : GetMsg(second_help_id_);
}

menu_dialog::menu_dialog(int32_t count, int32_t px, int32_t py, bool withReturn)
    : with_return_(withReturn) {
  // A negative count is raised to 0, since the cast to size_t would otherwise ask for an enormous
  // reservation.
  items_.reserve(size_t(std::max(count, 0)));
  x = px;
  y = py;
  result = 0;
  cancelable = true;
}

menu_dialog::menu_dialog(const char* const* texts, int32_t count, int32_t px, int32_t py,
                         bool withReturn)
    : menu_dialog(count, px, py, withReturn) {
  for (int32_t i = 0; i < count; ++i) {
    auto* item = new text_menu_item(texts[i]);
    owned_items_.push_back(item);
    items_.push_back(item);
  }
}

menu_dialog::menu_dialog(const text_menu_item* items, int32_t count, int32_t px, int32_t py,
                         bool withReturn)
    : menu_dialog(count, px, py, withReturn) {
  // Addresses into the caller's array are kept, not copies, so the array must live until
  // Initialize has read the items.
  for (int32_t i = 0; i < count; ++i) items_.push_back(&items[i]);
}

menu_dialog::menu_dialog(const full_menu_item* items, int32_t count, int32_t px, int32_t py,
                         bool withReturn)
    : menu_dialog(count, px, py, withReturn) {
  for (int32_t i = 0; i < count; ++i) items_.push_back(&items[i]);
}

menu_dialog::~menu_dialog() {
  // Deletes just the items made from plain texts; those passed in as arrays are in items_ alone
  // and stay with the caller.
  for (menu_item* item : owned_items_) delete item;
}

void menu_dialog::Initialize() {
  // The layout runs once. A second pass would add another set of buttons and take the already
  // adjusted x and y as the requested position.
  if (!laid_out_) {
    laid_out_ = true;
    int32_t textWidth = kMenuMinTextWidth;
    // The longest text sets the width for all rows: 10 bytes give 90 px of text, a button of 146
    // and a dialog of 188.
    for (const menu_item* item : items_)
      textWidth = std::max(textWidth, kMenuPixelsPerByte * int32_t(std::strlen(item->GetText())));
    const int32_t buttonWidth = textWidth + kMenuButtonExtra;
    const int32_t count = int32_t(items_.size());
    width = textWidth + kMenuDialogExtra;
    // The height has room for the return row whether or not it is used. Three items give 32 * 3 +
    // 68 = 164, and a return button would span 116 to 144.
    height = kRowPitch * count + kMenuHeightExtra;
    const CSize screen = GetUiHost().GetScreenSize();
    // The position needs the final width and height, so it is settled only after both are known.
    x = MenuAxis(x, width, screen.cx);
    y = MenuAxis(y, height, screen.cy);
    if (transition_widget* panel = GetFramePanel()) panel->SetSizeAndHome(CSize(width, height));
    ModalHook(1);
    for (int32_t i = 0; i < count; ++i) {
      const menu_item& item = *items_[size_t(i)];
      image_button* button = MakeButton(item.GetText(), i, buttonWidth, i + 1);
      // Copied one at a time: the help texts share the message buffer.
      const char* help = item.GetHelpText();
      const std::string first = help != nullptr ? help : "";
      const char* second = item.GetSecondHelpText();
      button->SetHint(help != nullptr ? first.c_str() : nullptr, second);
      if (item.IsEnabled()) {
        button->state |= kMenuEnabledBits;
      } else {
        button->state &= ~widget_state::kEnabled;
        button->state |= kMenuRedrawBits;
      }
    }
    if (with_return_) {
      // Row number count puts it directly below the last item. Its number 0 equals the initial
      // result, so return and cancel give the same answer.
      image_button* back = MakeButton(kMenuReturnLabel, count, buttonWidth, 0);
      back->click_sound = kMenuReturnSound;
    }
  }
  dialog_base::Initialize();
}

image_button* menu_dialog::MakeButton(const char* label, int32_t row, int32_t buttonWidth,
                                      int32_t number) {
  auto* button =
      new image_button(this, label, kMenuFirstButton.x, kMenuFirstButton.y + kRowPitch * row,
                       buttonWidth, kMenuButtonHeight, kMenuButtonImages, 1, 0);
  button->user_value = number;
  // The whole row answers, the transparent edges of its picture too.
  button->state |= widget_state::kRectangleHit;
  // The handler keeps raw pointers to the dialog and the button, so both must still exist when a
  // click arrives.
  button->sig_click.Connect([this, button](widget*) { OnItemClicked(button); });
  buttons_.push_back(button);
  return button;
}

void menu_dialog::OnItemClicked(image_button* button) {
  // Stored before EndModal so that the answer is in place when the loop ends; without a click both
  // values stay 0.
  result = button->user_value;
  chosen_ = button->user_value;
  EndModal();
}

void menu_dialog::SetDimBackground(bool on) {
  // Works one way only: true does nothing and does not bring back a dim that was removed.
  if (!on) RemoveDimBackground();
}
