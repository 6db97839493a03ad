// The data view menu.
#include "game/screens/dialogs/data_view_dlg.h"

#include "game/resource/get_msg.h"
#include "game/resource/wrap_text.h"
#include "game/screens/dialogs/details_info_dlg.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"

namespace {

using K = dialog_part_kind;

// Each row pairs a button's caption with the details kind it opens. The row's position is the
// button index that Initialize stores in user_value and DetailsKindOf looks up, so moving a row
// moves caption and target together. A seventh row would not compile until kDataButtonCount grows,
// and kBackButton has to move up with it.
struct data_view_entry {
  const char* label;
  int32_t kind;
};
constexpr data_view_entry kDataViewEntries[CDataViewDlg::kDataButtonCount] = {
    {"Traits", details_list_kind::kTraits},       {"Policy", details_list_kind::kPolicies},
    {"Facility", details_list_kind::kFacilities}, {"Tactic", details_list_kind::kTactics},
    {"Resources", details_list_kind::kResources}, {"Equipment", details_list_kind::kDesigns},
};

// The frame stands about the screen's middle; the back button below it, on the dialog.
constexpr CSize kDataViewFrameSize{388, 307};
// The -194 is half the frame's width of 388, which centres it; -183 puts it 30 pixels higher than
// centring its 307 would. On a 1920 x 1080 screen the frame's corner is at (766, 357).
constexpr CPoint kDataViewFrameFromMiddle{-194, -183};
constexpr int32_t kDataViewFrameImage = 30168;
constexpr dialog_part kDataViewParts[] = {
    {K::kPicture, {157, 9, 138, 32}, 29162},
};
constexpr layout_rect kDataViewSeparator = {14, 41, 360, 2};
constexpr layout_rect kDataViewDescription = {49, 51, 290, 40};
constexpr label_record kDataViewDescriptionLook = {"", 12, 0};
constexpr int32_t kDataViewDescriptionMsg = 17397;
constexpr int32_t kDataViewWrapSize = 18;
constexpr button_record kDataViewButtonImages = {29400, 29401, 29402, 29403, 29403, ""};
// In the frame's coordinates: 79 + 230 + 79 fills the width of 388. With the pitch of 34 the sixth
// button spans 269 to 295, inside the height of 307; a seventh would end at 329, below the frame.
constexpr CPoint kDataViewButtonAt{79, 99};
constexpr int32_t kDataViewButtonPitch = 34;
constexpr CSize kDataViewButtonSize{230, 26};
constexpr int32_t kDataViewHoverSound = 57;
constexpr button_record kDataViewBackImages = {31023, 31024, 31025, 31026, 31026, ""};
constexpr CPoint kDataViewBackFromMiddle{-52, 239};
constexpr CSize kDataViewBackSize{104, 48};
constexpr int32_t kDataViewBackSound = 37;
constexpr CPoint kDataViewLabelOffset{0, -2};

}  // namespace

// The range test comes before the table is read, so kBackButton (6) and negative indices give -1
// instead of reading past the table. Index 1 gives the policies' kind, 6.
int32_t CDataViewDlg::DetailsKindOf(int32_t index) {
  return index >= 0 && index < kDataButtonCount ? kDataViewEntries[index].kind : -1;
}

CDataViewDlg::CDataViewDlg()
    : fade_dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy,
                       false) {
  cancelable = true;
}

void CDataViewDlg::Initialize() {
  // The widgets are built once. A second Initialize goes straight to the base's, or the dialog
  // would get a second set of children and buttons_ would lose the first.
  if (frame_ == nullptr) {
    const CSize screen = GetUiHost().GetScreenSize();
    const CPoint middle(screen.cx / 2, screen.cy / 2);
    frame_ = new widget(this, middle.x + kDataViewFrameFromMiddle.x,
                        middle.y + kDataViewFrameFromMiddle.y, kDataViewFrameSize.cx,
                        kDataViewFrameSize.cy, 1);
    frame_->SetPassEventsToParent(true);
    MakeDialogPart(
        frame_,
        {K::kFrame, {0, 0, kDataViewFrameSize.cx, kDataViewFrameSize.cy}, kDataViewFrameImage});
    for (const dialog_part& part : kDataViewParts) MakeDialogPart(frame_, part);
    // Gives a button the index that OnButtonClicked reads back, since all seven share that
    // handler. The same index is the slot in buttons_, whose extra place takes kBackButton.
    const auto bind = [this](image_button* button, int32_t index) {
      HitWholeButton(button)->user_value = index;
      button->SetTextOffset(kDataViewLabelOffset);
      button->sig_click.Connect([this](widget* w) { OnButtonClicked(w); });
      buttons_[std::size_t(index)] = button;
    };
    for (int32_t i = 0; i < kDataButtonCount; ++i) {
      // The images are shared by the six buttons, so the record is copied and just the caption
      // changed.
      button_record look = kDataViewButtonImages;
      look.label = kDataViewEntries[i].label;
      image_button* button =
          CreateImageButton(frame_, look,
                            {kDataViewButtonAt.x, kDataViewButtonAt.y + kDataViewButtonPitch * i,
                             kDataViewButtonSize.cx, kDataViewButtonSize.cy});
      button->enter_sound = kDataViewHoverSound;
      bind(button, i);
    }
    // The back button is a child of the dialog and not of the frame, so its place is counted from
    // the screen's middle.
    image_button* back = CreateImageButton3(
        this, kDataViewBackImages,
        {middle.x + kDataViewBackFromMiddle.x, middle.y + kDataViewBackFromMiddle.y,
         kDataViewBackSize.cx, kDataViewBackSize.cy});
    back->click_sound = kDataViewBackSound;
    bind(back, kBackButton);
    CreatePictureWidgetInRect(frame_, kDataViewSeparator, 1, true, -1);
    framed_text_widget* description =
        CreateTextLabel(frame_, kDataViewDescriptionLook, kDataViewDescription);
    description->SetText(WrapTextToScratch(GetMsg(kDataViewDescriptionMsg),
                                           kDataViewDescription.width, kDataViewWrapSize));
  }
  fade_dialog_base::Initialize();
}

// The cast needs an image_button with user_value set, which bind ensures for the buttons connected
// here. Back leaves through Close; a data button runs a nested dialog and returns to the menu.
void CDataViewDlg::OnButtonClicked(widget* button) {
  if (button == nullptr) return;
  const int32_t index = static_cast<image_button*>(button)->user_value;
  if (index == kBackButton) {
    Close();
    return;
  }
  const int32_t kind = DetailsKindOf(index);
  if (kind < 0) return;
  // The menu stays disabled while the nested dialog runs; the call after the block must match this
  // one, or the menu would come back unusable.
  SetDisabled(true);
  {
    // The block destroys the details dialog, and with it its panel, before the menu is enabled
    // again. No records are handed in, so the dialog gathers them from the world's tables.
    CDetailsInfoDlg details(kind, 0);
    RunModalDialog(details);
  }
  SetDisabled(false);
}

void RunDataViewDlg() {
  CDataViewDlg dialog;
  RunModalDialog(dialog);
}
