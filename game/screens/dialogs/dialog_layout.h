// The HUD dialogs' layouts as data: each fixed part of a dialog (a frame, a picture, a
// separator line, a styled label or an image button) is one record of a constexpr table beside
// the dialog, and one builder makes the widget of a record.
#pragma once

#include <cstdint>
#include <functional>

#include "game/ui/controls/layout_records.h"

class CWizardProgressBar;
class image_button;
class modal_window;
class widget;

enum class dialog_part_kind : std::uint8_t {
  kFrame,         // nine-slice frame of `image`
  kPicture,       // picture `image` (-1: none yet)
  kLine,          // picture `image` through the placeholder rule (separator lines)
  kLabel,         // text label of text style `style`, `text` (null: empty)
  kButton,        // image button of `button`: five state images, no label, click sound `sound`
  kResourceIcon,  // 20 x 20 resource icon of kind `style` (0 gold, 1 horses, 2 supplies,
                  // 3 muskets) that names its resource in a tooltip
};

struct dialog_part {
  dialog_part_kind kind;
  layout_rect rect;
  std::int32_t image = -1;
  std::int32_t style = 0;
  const char* text = nullptr;
  button_record button{};
  std::int32_t sound = 35;
};

// The widget of a part, a child of the parent at the part's rectangle.
widget* MakeDialogPart(widget* parent, const dialog_part& part);
// The whole button answers the pointer, the transparent edges of its pictures too.
image_button* HitWholeButton(image_button* button);
// The Confirm and Back buttons of the full-screen decision steps: 104 x 48 on the bottom
// bar, at an x within the centred 788-wide panel.
enum class decision_button : std::uint8_t { kConfirm, kBack };
inline constexpr std::int32_t kDecisionPanelWidth = 788;
inline constexpr std::int32_t kDecisionConfirmX = 286;
inline constexpr std::int32_t kDecisionBackX = 394;
// Where the one button goes when the other is absent.
inline constexpr std::int32_t kDecisionAloneX = 342;
// The button at x in the panel, its user value the index, its click bound to `clicked`.
image_button* MakeDecisionButton(widget* dialog, decision_button kind, std::int32_t x,
                                 std::int32_t index, std::function<void(widget*)> clicked);
// Sets the decision step's one-step wizard bar up with its header picture and shows it (after
// the dialog's Initialize, which initializes the bar).
void ShowDecisionProgress(CWizardProgressBar& bar, std::int32_t headerPicture);
// Runs the dialog modally and finalizes it when its loop left it initialized: the result.
int32_t RunModalDialog(modal_window& dialog);
