// The trait sort settings dialog.
#include "game/screens/dialogs/tokusei_sort_setting_dlg.h"

#include <algorithm>
#include <string>

#include "game/resource/get_msg.h"
#include "game/resource/wrap_text.h"
#include "game/save/system_config.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/world/decisions/sort_traits.h"
#include "game/world/officers/tokusei.h"
#include "game/world/record_table.h"
#include "game/world/world_accessors.h"

namespace {

using K = dialog_part_kind;

constexpr CSize kSortBoxSize{428, 574};
constexpr int32_t kSortFrameHeight = 255;
// Vertical centre of the frame, measured from the top of the 574-pixel box. The frame's top is
// therefore 257 - 255 / 2 = 130 pixels below the box's top.
constexpr int32_t kSortFrameMiddle = 257;
constexpr int32_t kSortFrameImage = 30168;
constexpr dialog_part kSortParts[] = {
    {K::kPicture, {135, 9, 208, 32}, 31774},
    {K::kLine, {14, 41, 400, 2}, 30127},
};
constexpr button_record kSortSlotImages = {31052, 31064, 31076, 31088, 31088, ""};
// Tops of the slot rows inside the frame. Name plates and captions are placed from the same
// values, 2 and 4 pixels lower, so moving a row here moves all three together.
constexpr int32_t kSortSlotY[CTokuseiSortSettingDlg::kSlotCount] = {107, 147, 187};
constexpr int32_t kSortSlotX = 154;
constexpr CSize kSortSlotSize{203, 28};
// Goes into enter_sound of the slot buttons; the Close button gets a click_sound instead.
constexpr int32_t kSortSlotSecondSound = 57;
constexpr button_record kSortCloseImages = {31023, 31024, 31025, 31026, 31026, ""};
constexpr CSize kSortCloseSize{104, 48};
constexpr int32_t kSortCloseSound = 37;
constexpr CPoint kSortLabelOffset{0, -2};
constexpr int32_t kSortPlateImages[3] = {29062, 29063, 29064};
constexpr int32_t kSortPlateX = 39;
constexpr int32_t kSortPlateYOffset = 2;
constexpr CSize kSortPlateSize{100, 24};
constexpr layout_rect kSortGuide = {14, 51, 400, 20};
constexpr label_record kSortGuideLook = {"", 12, 0};
constexpr int32_t kSortGuideMsg = 17955;
constexpr int32_t kSortWrapSize = 18;
constexpr const char* kSortCaptions[CTokuseiSortSettingDlg::kSlotCount] = {"Trait1", "Trait2",
                                                                           "Trait3"};
constexpr int32_t kSortCaptionX = 59;
constexpr int32_t kSortCaptionYOffset = 4;
constexpr CSize kSortCaptionSize{60, 20};
constexpr label_record kSortCaptionLook = {"", 12, 19};
// The selection a slot opens.
constexpr int32_t kSortSelectPicture = 31774;
constexpr int32_t kSortSelectPrompt = 17956;
// Compared with <=, so category 5 itself is still offered.
constexpr int32_t kSortLastCategory = 5;

}  // namespace

std::vector<CTokusei*> SortTraitCandidates() {
  std::vector<CTokusei*> traits;
  const std::int32_t count = RecordCountOf<CTokusei>();
  // Walks the table by id. The null test has to come before IsValid, and the ascending ids give
  // the order that the sort below keeps for ties.
  for (std::int32_t id = 0; id < count; ++id) {
    CTokusei* trait = GetTokusei(id);
    if (trait != nullptr && trait->IsValid() && trait->GetCategory() <= kSortLastCategory)
      traits.push_back(trait);
  }
  // Stability matters for traits with equal sort orders. Ids 4, 7 and 9 with orders 2, 1 and 2
  // come out as 7, 4, 9.
  std::stable_sort(traits.begin(), traits.end(), [](const CTokusei* a, const CTokusei* b) {
    return a->GetSortOrder() < b->GetSortOrder();
  });
  return traits;
}

// The dialog itself spans the whole screen; the smaller box is worked out from the screen's centre
// in Initialize.
CTokuseiSortSettingDlg::CTokuseiSortSettingDlg(tokusei_selector select)
    : fade_dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, false),
      select_(std::move(select)) {
  cancelable = true;
}

void CTokuseiSortSettingDlg::Initialize() {
  // A second Initialize finds the frame and builds nothing again, but still runs the base step and
  // refreshes the slot names.
  if (frame_ == nullptr) {
    const CSize screen = GetUiHost().GetScreenSize();
    // On a 1024 x 768 screen the box starts at x 512 - 214 = 298 and y 384 - 287 = 97, which puts
    // the frame's top at 227.
    const int32_t x0 = screen.cx / 2 - kSortBoxSize.cx / 2;
    const int32_t y0 = screen.cy / 2 - kSortBoxSize.cy / 2;
    // The frame's box holds the slot buttons over the frame.
    frame_ = new widget(this, x0, y0 + kSortFrameMiddle - kSortFrameHeight / 2, kSortBoxSize.cx,
                        kSortFrameHeight, 1);
    frame_->SetPassEventsToParent(true);
    MakeDialogPart(frame_, {K::kFrame, {0, 0, kSortBoxSize.cx, kSortFrameHeight}, kSortFrameImage});
    for (const dialog_part& part : kSortParts) MakeDialogPart(frame_, part);
    // Shared by the slots and Close. The index is stored twice on purpose of lookup: in
    // user_value, where OnButton reads it, and as the position in buttons_. The handler captures
    // this, so it may only fire while the dialog exists.
    const auto bind = [this](image_button* button, int32_t index) {
      HitWholeButton(button)->user_value = index;
      button->SetTextOffset(kSortLabelOffset);
      button->sig_click.Connect([this](widget* w) { OnButton(w); });
      buttons_[std::size_t(index)] = button;
    };
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
      image_button* button =
          CreateImageButton(frame_, kSortSlotImages,
                            {kSortSlotX, kSortSlotY[slot], kSortSlotSize.cx, kSortSlotSize.cy});
      button->enter_sound = kSortSlotSecondSound;
      bind(button, slot);
    }
    // Close is a child of the dialog and not of the frame, so its place is in screen coordinates.
    // On 1024 x 768 that is x 460, y 97 + 574 - 48 = 623, below the frame's end at 482.
    image_button* close = CreateImageButton3(
        this, kSortCloseImages,
        {screen.cx / 2 - kSortCloseSize.cx / 2, y0 + kSortBoxSize.cy - kSortCloseSize.cy,
         kSortCloseSize.cx, kSortCloseSize.cy});
    close->click_sound = kSortCloseSound;
    bind(close, kCloseButton);
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
      const int32_t y = kSortSlotY[slot] + kSortPlateYOffset;
      bar_frame_widget* plate = CreateBarFrameWidget(
          frame_, kSortPlateImages[0], kSortPlateImages[1], kSortPlateImages[2], true,
          {kSortPlateX, y, kSortPlateSize.cx, kSortPlateSize.cy});
      plate->SetPassEventsToParent(true);
    }
    guide_ = CreateTextLabel(frame_, kSortGuideLook, kSortGuide);
    guide_->SetText(WrapTextToScratch(GetMsg(kSortGuideMsg), kSortGuide.width, kSortWrapSize));
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
      // The shared look is a constant, so each slot fills in its caption on a copy.
      label_record look = kSortCaptionLook;
      look.text = kSortCaptions[slot];
      CreateTextLabel(frame_, look,
                      {kSortCaptionX, kSortSlotY[slot] + kSortCaptionYOffset, kSortCaptionSize.cx,
                       kSortCaptionSize.cy});
    }
  }
  // The widgets are built before the base step, and the names are filled in last because they are
  // written to the finished buttons.
  fade_dialog_base::Initialize();
  RefreshSlots();
}

void CTokuseiSortSettingDlg::RefreshSlots() {
  const CSystemConfig& config = CSystemConfig::GetInstance();
  // The button pointers start out null and are tested one by one, so a call before Initialize does
  // nothing.
  for (int32_t slot = 0; slot < kSlotCount; ++slot)
    if (image_button* button = buttons_[std::size_t(slot)])
      button->SetText(GetSortTraitName(config, slot));
}

void CTokuseiSortSettingDlg::OnButton(widget* button) {
  if (button == nullptr) return;
  // The cast relies on OnButton being connected to image_button senders only; another kind of
  // widget must not be connected to it.
  const int32_t index = static_cast<image_button*>(button)->user_value;
  // kCloseButton is 3, the same as kSlotCount, so Close has to be handled before the range test
  // below, which would drop it.
  if (index == kCloseButton) {
    Close();
    return;
  }
  if (index < 0 || index >= kSlotCount) return;
  // The dialog stays disabled while the nested selection runs. A return added before the matching
  // SetDisabled(false) would leave it disabled.
  SetDisabled(true);
  // Only candidates, picture and prompt are set; the request's defaults make it a single choice
  // with Back allowed and no question.
  tokusei_select_request request;
  request.candidates = SortTraitCandidates();
  request.header_picture = kSortSelectPicture;
  request.prompt_message = kSortSelectPrompt;
  // Calling an empty std::function throws, so a missing selector is treated like a Back.
  const std::vector<CTokusei*> chosen = select_ ? select_(request) : std::vector<CTokusei*>{};
  // No choice leaves the slot's stored trait as it was. The write happens at once, so there is
  // nothing to save or undo when the dialog closes.
  if (!chosen.empty()) WriteSortTrait(CSystemConfig::GetInstance(), index, chosen.front());
  RefreshSlots();
  SetDisabled(false);
}

void CTokuseiSortSettingDlg::OnRButtonUp(const input_event& event) {
  // Calls dialog_base directly instead of the immediate base fade_dialog_base. When cancelling
  // isn't allowed the click ends here.
  if (IsDialogCancelAllowed()) dialog_base::OnRButtonUp(event);
}

void RunTokuseiSortSettingDlg(tokusei_selector select) {
  CTokuseiSortSettingDlg dialog(std::move(select));
  // The modal result is ignored because each choice was already written when it was made.
  RunModalDialog(dialog);
}
