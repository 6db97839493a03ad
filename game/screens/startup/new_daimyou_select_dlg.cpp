// The clan selection of the new-daimyou path.
#include "game/screens/startup/new_daimyou_select_dlg.h"

#include <array>

#include "game/save/system_config.h"
#include "game/screens/startup/framed_panel.h"
#include "game/screens/startup/startup_base_ctrl.h"
#include "game/screens/startup/startup_widgets.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/world/columns/seiryoku_columns.h"

namespace {

namespace ndselect = new_daimyou_select;

// Shows a list of clans and returns the ticked ones in one of two modes. SetCandidates and
// Preselect must come before Initialize, which reads the clans, the mode and the limit while
// building the list and buttons. In single choice the first select signal decides through
// OnTicksChanged; in multiple choice that signal only updates chosen_, and the buttons finish
// through EndWith. done_ marks a decision made by a tick and blocks whatever input follows it.
constexpr CPoint kNdsPanelAt{138, 67};
constexpr CSize kNdsPanelSize{1004, 515};
constexpr layout_rect kNdsRuleRect{18, 41, 972, 2};
constexpr int32_t kNdsRuleImage = 30127;
constexpr layout_rect kNdsTitleFrameRect{18, 10, 196, 32};
constexpr int32_t kNdsTitleFrameImage = 29497;
constexpr layout_rect kNdsTitleRect{18, 10, 196, 32};
constexpr layout_rect kNdsListRect{14, 49, 976, 450};
constexpr int32_t kNdsSingleListFlags = 1;
constexpr int32_t kNdsMultiListFlags = 0x2000;
constexpr std::array<int32_t, 4> kNdsOkImages = {31035, 31036, 31037, 31038};
constexpr std::array<int32_t, 4> kNdsBackImages = {31023, 31024, 31025, 31026};
constexpr int32_t kNdsButtonWidth = 104;
constexpr int32_t kNdsButtonHeight = 48;
constexpr int32_t kNdsBarInset = 138;
constexpr int32_t kNdsBelowPanel = 526;

}  // namespace

CNewDaimyouSelectDlg::CNewDaimyouSelectDlg(int32_t titlePicture)
    : fade_dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, true),
      titlePicture_(titlePicture) {
  result = 0;
}

void CNewDaimyouSelectDlg::SetCandidates(std::vector<CSeiryoku*> clans, int32_t maxCount,
                                         bool single, const char* text) {
  clans_ = std::move(clans);
  single_ = single;
  // Single choice overrides the caller's limit: a maxCount of 8 becomes 1.
  maxCount_ = single ? 1 : maxCount;
  text_ = text != nullptr ? text : "";
}

void CNewDaimyouSelectDlg::Initialize() {
  const CPoint at = DesignToScreen(kNdsPanelAt);
  panel_ = MakeFramedPanel(this, startup_base::kFramePanelImage,
                           {at.x, at.y, kNdsPanelSize.cx, kNdsPanelSize.cy});
  CreatePictureWidgetInRect(panel_, kNdsRuleRect, 1, true, kNdsRuleImage);
  MakeFramedPanel(panel_, kNdsTitleFrameImage, kNdsTitleFrameRect);
  CreatePictureWidgetById(panel_, titlePicture_, kNdsTitleRect);
  list_ = new CSeiryokuListCtrl(panel_, kNdsListRect.x, kNdsListRect.y, kNdsListRect.width,
                                kNdsListRect.height, maxCount_,
                                single_ ? kNdsSingleListFlags : kNdsMultiListFlags, nullptr);
  FillClanList(*list_, GetClanListTabs(clan_list_set::kNewGame), clans_.begin(), clans_.end(),
               &GetClanColumn, 0, false, !single_);
  list_->SetPassEventsToParent(true);
  if (!preselected_.empty()) list_->SelectRecords(preselected_.begin(), preselected_.end(), true);
  // Connected only after the preselection, which could otherwise reach OnTicksChanged and, in
  // single choice, decide before the player has touched the list.
  list_->Signal(list_signal::kSelect).Connect([this](widget*) { OnTicksChanged(); });
  const CSize screen = GetUiHost().GetScreenSize();
  if (single_) {
    // Half the button's 104 pixels to the left of the middle centres it. The pair below starts at
    // -106 and +2, leaving 4 pixels between the buttons.
    back_ =
        CreateStartupOffsetPlainButtonAt(kNdsBackImages, this, "", screen.cx / 2 - 52,
                                         at.y + kNdsBelowPanel, kNdsButtonWidth, kNdsButtonHeight);
  } else {
    decide_ = CreateStartupOffsetPlainButtonAt(kNdsOkImages, this, "", screen.cx / 2 - 106,
                                               screen.cy - kNdsBarInset, kNdsButtonWidth,
                                               kNdsButtonHeight);
    back_ = CreateStartupOffsetPlainButtonAt(kNdsBackImages, this, "", screen.cx / 2 + 2,
                                             screen.cy - kNdsBarInset, kNdsButtonWidth,
                                             kNdsButtonHeight);
  }
  // Null in single choice, where no OK button is made.
  if (decide_ != nullptr)
    decide_->sig_click.Connect([this](widget*) { EndWith(1, ndselect::kDecideSound); });
  if (back_ != nullptr)
    back_->sig_click.Connect([this](widget*) { EndWith(0, ndselect::kBackSound); });
  chosen_.clear();
  done_ = false;
  // The preselection was ticked before the signal was connected, so it is copied here; OK without
  // any change then still returns it. Single choice starts empty until a tick.
  if (!single_) chosen_ = preselected_;
  fade_dialog_base::Initialize();
}

void CNewDaimyouSelectDlg::EndWith(int32_t value, int32_t sound) {
  // After a deciding tick, a late Back or right click must not replace result 1 with 0 during the
  // fade.
  if (done_) return;
  GetUiHost().PlaySe(sound, 0, 3);
  EndModal(value);
}

void CNewDaimyouSelectDlg::OnTicksChanged() {
  // A further signal after the decision would overwrite chosen_.
  if (done_ || list_ == nullptr) return;
  std::vector<CSeiryoku*> ticked;
  list_->GetSelectedRecords(ticked);
  if (!single_) {
    // The whole selection replaces the old one, so an unticked clan drops out.
    chosen_ = std::move(ticked);
    return;
  }
  // Decided: the list takes no more input and Back goes, while the dialog fades out.
  done_ = true;
  list_->state &= ~widget_state::kInput;
  if (back_ != nullptr) back_->SetHidden(true);
  chosen_ = std::move(ticked);
  // EndModal is called directly because EndWith returns at once when done_ is set; no sound is
  // played here.
  EndModal(1);
}

void CNewDaimyouSelectDlg::OnCancel() {
  // With the option off a right click ends nothing, though OnRButtonUp still passes the event on.
  if (CSystemConfig::GetInstance().GetOptions().Get(ndselect::kRightClickCancelOption) == 0) return;
  EndWith(0, ndselect::kBackSound);
}

void CNewDaimyouSelectDlg::OnRButtonUp(const input_event& event) {
  OnCancel();
  widget::OnRButtonUp(event);
}
