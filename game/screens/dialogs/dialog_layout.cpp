// The HUD dialogs' part builder.
#include "game/screens/dialogs/dialog_layout.h"

#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/window_widget.h"
#include "game/ui/dialogs/screen_layout.h"
#include "game/ui/shared/resource_icon_widget.h"

// Makes one widget from a part record, placed in the parent's coordinates. The kind decides which
// fields count: image for frames, pictures and lines, text and style for labels, button and sound
// for buttons. A resource icon takes its resource from style and ignores the rectangle's size. A
// null text becomes an empty one, and a kind without a case gives null.
widget* MakeDialogPart(widget* parent, const dialog_part& part) {
  const layout_rect& r = part.rect;
  switch (part.kind) {
    case dialog_part_kind::kFrame:
      return new frame_widget(parent, part.image, r.x, r.y, r.width, r.height);
    case dialog_part_kind::kPicture:
      return new picture_widget(parent, part.image, r.x, r.y, r.width, r.height, nullptr);
    case dialog_part_kind::kLine:
      return CreatePictureWidgetInRect(parent, r, 1, true, part.image);
    case dialog_part_kind::kLabel:
      return new framed_text_widget(parent, part.text != nullptr ? part.text : "", r.x, r.y,
                                    r.width, r.height, 0, part.style, kNoLabelIcon);
    case dialog_part_kind::kButton: {
      image_button* button = HitWholeButton(CreateImageButton3(parent, part.button, r));
      button->click_sound = part.sound;
      return button;
    }
    case dialog_part_kind::kResourceIcon:
      return new CResourceIconWidget(parent, std::uint32_t(part.style), CPoint(r.x, r.y));
  }
  return nullptr;
}

namespace {

constexpr std::int32_t kDecisionButtonWidth = 104;
constexpr std::int32_t kDecisionButtonHeight = 48;
constexpr button_record kDecisionConfirmImages = {31035, 31036, 31037, 31038, 31038, ""};
constexpr button_record kDecisionBackImages = {31023, 31024, 31025, 31026, 31026, ""};
constexpr std::int32_t kDecisionConfirmSound = 35;
constexpr std::int32_t kDecisionBackSound = 37;

}  // namespace

// Builds the button through MakeDialogPart, then adds what a part record cannot carry: the index
// for the handler and the handler itself. The kind chooses images and sound together.
image_button* MakeDecisionButton(widget* dialog, decision_button kind, std::int32_t x,
                                 std::int32_t index, std::function<void(widget*)> clicked) {
  const bool confirm = kind == decision_button::kConfirm;
  // x counts from the left edge of a panel centred on the screen, so the button keeps its place
  // under the panel at any screen width.
  const std::int32_t left = (GetUiHost().GetScreenSize().cx - kDecisionPanelWidth) / 2;
  const dialog_part part = {dialog_part_kind::kButton,
                            {left + x, BottomBarTop(), kDecisionButtonWidth, kDecisionButtonHeight},
                            -1,
                            0,
                            nullptr,
                            confirm ? kDecisionConfirmImages : kDecisionBackImages,
                            confirm ? kDecisionConfirmSound : kDecisionBackSound};
  // The cast holds because the part's kind is kButton, for which MakeDialogPart returns an
  // image_button.
  auto* button = static_cast<image_button*>(MakeDialogPart(dialog, part));
  button->user_value = index;
  button->sig_click.Connect(std::move(clicked));
  return button;
}

// The bar is filled before it is shown, so it does not appear without its picture.
void ShowDecisionProgress(CWizardProgressBar& bar, std::int32_t headerPicture) {
  WizardBarDesc desc;
  desc.pageCount = 1;
  desc.singleStep = true;
  desc.icon = headerPicture;
  bar.Setup(desc);
  bar.SetHidden(false);
}

// Adds the one flag and leaves the others set. It returns the same button so that calls can be
// chained, and needs a button that is not null.
image_button* HitWholeButton(image_button* button) {
  button->state |= widget_state::kRectangleHit;
  return button;
}

// The result is kept before Finalize runs. A dialog that has already finalized itself is left
// alone, so it is not done twice. The caller still owns the dialog and can read its fields
// afterwards.
int32_t RunModalDialog(modal_window& dialog) {
  const int32_t result = dialog.DoModal();
  if (!dialog.HasState(widget_state::kFinalized)) dialog.Finalize();
  return result;
}
