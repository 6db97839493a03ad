// The officer selection of the start-up screens.
#include "game/screens/startup/bushou_select_dlg.h"

#include <array>

#include "game/save/system_config.h"
#include "game/screens/startup/framed_panel.h"
#include "game/screens/startup/startup_base_ctrl.h"
#include "game/screens/startup/startup_widgets.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/world/columns/bushou_columns.h"

namespace {

namespace bsel = bushou_select;

constexpr CPoint kBselPanelAt{138, 67};
constexpr CSize kBselPanelSize{1004, 515};
constexpr layout_rect kBselRuleRect{18, 41, 972, 2};
constexpr int32_t kBselRuleImage = 30127;
constexpr CPoint kBselTitleAt{18, 10};
constexpr int32_t kBselTitleHeight = 32;
constexpr int32_t kBselNarrowTitlePicture = 31435;
constexpr layout_rect kBselListFrameRect{14, 73, 956, 426};
constexpr int32_t kBselListFrameImage = 29497;
// Relative to the panel, like the frame: the list starts at y 49, which is 24 pixels above the
// frame's top at 73.
constexpr CPoint kBselListAt{14, 49};
constexpr int32_t kBselListWidth = 976;
constexpr int32_t kBselShortListHeight = 444;
// The tall list ends at 49 + 450 = 499, level with the frame's bottom at 73 + 426; the short one
// ends 6 pixels higher.
constexpr int32_t kBselTallListHeight = 450;
constexpr int32_t kBselLastShortListMode = 5;
constexpr int32_t kBselSingleListFlags = 1;
constexpr int32_t kBselMultiListFlags = 0x2000;
constexpr std::array<int32_t, 4> kBselDecideImages = {31035, 31036, 31037, 31038};
constexpr std::array<int32_t, 4> kBselBackImages = {31023, 31024, 31025, 31026};
constexpr int32_t kBselButtonWidth = 104;
constexpr int32_t kBselButtonHeight = 48;
constexpr int32_t kBselBarInset = 138;
// Measured from the panel's top: 526 - 515 puts the single choice's button 11 pixels under the
// panel.
constexpr int32_t kBselBelowPanel = 526;

// The officer columns of each mode.
constexpr int32_t kBselColumnsUpTo5[] = {176, 181, 178, 78, 140,           14, 15, 16,
                                         17,  58,  61,  60, kColumnListEnd};
constexpr int32_t kBselColumns6[] = {176, 181, 183, 71, 78, 14, 15, 16, 17, 184, kColumnListEnd};
constexpr int32_t kBselColumns7[] = {176, 181, 183, 78, 14, 15, 16, 17, kColumnListEnd};
constexpr int32_t kBselColumnsAbove7[] = {176, 181, 178,           71, 78, 14, 15, 16,
                                          17,  57,  kColumnListEnd};
// A definition array ends with an empty entry, as a column array ends with kColumnListEnd. Both
// live at namespace scope, so the pointer BushouSelectListOf returns stays valid.
constexpr ListDefinition kBselListUpTo5[] = {{kBselColumnsUpTo5, ""}, {}};
constexpr ListDefinition kBselList6[] = {{kBselColumns6, ""}, {}};
constexpr ListDefinition kBselList7[] = {{kBselColumns7, ""}, {}};
constexpr ListDefinition kBselListAbove7[] = {{kBselColumnsAbove7, ""}, {}};

// Modes up to 5, negative ones included, share one definition; 8 and above share the last.
const ListDefinition* BushouSelectListOf(int32_t mode) {
  if (mode <= kBselLastShortListMode) return kBselListUpTo5;
  if (mode == 6) return kBselList6;
  if (mode == 7) return kBselList7;
  return kBselListAbove7;
}

// Mode 4 is tested first and so overrides the picture's own width.
int32_t BushouSelectTitleWidth(int32_t mode, int32_t picture) {
  if (mode == 4) return 196;
  return picture == kBselNarrowTitlePicture ? 160 : 162;
}

}  // namespace

// The callers' third argument selects nothing the dialog does.
CBushouSelectDlg::CBushouSelectDlg(int32_t mode, int32_t titlePicture, int32_t /*flag*/)
    : fade_dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, true),
      mode_(mode),
      titlePicture_(titlePicture) {
  // Stands for "back" until EndModal gives another value.
  result = 0;
}

// Has to come before Initialize, which builds the list from these members. A single choice
// overrides the caller's count: maxCount 5 with single set still gives 1. The officers are
// borrowed pointers.
void CBushouSelectDlg::SetCandidates(std::vector<CBushou*> candidates, int32_t maxCount,
                                     bool single, const char* text) {
  candidates_ = std::move(candidates);
  single_ = single;
  maxCount_ = single ? 1 : maxCount;
  text_ = text != nullptr ? text : "";
}

// Also belongs before Initialize. Duplicates collapse in the set, and a second call replaces the
// first one's officers.
void CBushouSelectDlg::Preselect(const std::vector<CBushou*>& officers) {
  preselected_ = std::set<CBushou*>(officers.begin(), officers.end());
}

void CBushouSelectDlg::Initialize() {
  const CPoint at = DesignToScreen(kBselPanelAt);
  panel_ = MakeFramedPanel(this, startup_base::kFramePanelImage,
                           {at.x, at.y, kBselPanelSize.cx, kBselPanelSize.cy});
  CreatePictureWidgetInRect(panel_, kBselRuleRect, 1, true, kBselRuleImage);
  title_ =
      CreatePictureWidgetById(panel_, titlePicture_,
                              {kBselTitleAt.x, kBselTitleAt.y,
                               BushouSelectTitleWidth(mode_, titlePicture_), kBselTitleHeight});
  auto* frame =
      new frame_widget(panel_, kBselListFrameImage, kBselListFrameRect.x, kBselListFrameRect.y,
                       kBselListFrameRect.width, kBselListFrameRect.height);
  frame->SetPassEventsToParent(true);
  const int32_t listHeight =
      mode_ <= kBselLastShortListMode ? kBselShortListHeight : kBselTallListHeight;
  list_ = new CListCtrl<CBushou>(panel_, kBselListAt.x, kBselListAt.y, kBselListWidth, listHeight,
                                 maxCount_, single_ ? kBselSingleListFlags : kBselMultiListFlags,
                                 nullptr);
  list_->SetupWithRecords(BushouSelectListOf(mode_), candidates_.begin(), candidates_.end(),
                          &GetBushouColumn, 0, false, !single_);
  list_->SetPassEventsToParent(true);
  // The rows are marked before the select signal is connected, so marking them does not run
  // OnSelectionChanged.
  if (mode_ == 7 && !preselected_.empty())
    list_->SelectRecords(preselected_.begin(), preselected_.end(), true);
  list_->Signal(list_signal::kSelect).Connect([this](widget*) { OnSelectionChanged(); });
  const CSize screen = GetUiHost().GetScreenSize();
  // A click on a row decides a single choice, so there is only a back button, centred by half its
  // width of 104. A multiple choice gets two buttons with a 4 pixel gap: on a 1280 wide screen
  // decide spans 534 to 638 and back 642 to 746.
  if (single_) {
    back_ = CreateStartupOffsetPlainButtonAt(kBselBackImages, this, "", screen.cx / 2 - 52,
                                             at.y + kBselBelowPanel, kBselButtonWidth,
                                             kBselButtonHeight);
  } else {
    decide_ = CreateStartupOffsetPlainButtonAt(kBselDecideImages, this, "", screen.cx / 2 - 106,
                                               screen.cy - kBselBarInset, kBselButtonWidth,
                                               kBselButtonHeight);
    back_ = CreateStartupOffsetPlainButtonAt(kBselBackImages, this, "", screen.cx / 2 + 2,
                                             screen.cy - kBselBarInset, kBselButtonWidth,
                                             kBselButtonHeight);
  }
  // decide_ stays null in a single choice.
  if (decide_ != nullptr)
    decide_->sig_click.Connect([this](widget*) { EndWith(1, bsel::kDecideSound); });
  if (back_ != nullptr) back_->sig_click.Connect([this](widget*) { EndWith(0, bsel::kBackSound); });
  chosen_.clear();
  done_ = false;
  // Pressing decide without touching the list therefore returns the preselected officers, in
  // whatever mode.
  if (!single_) chosen_ = preselected_;
  fade_dialog_base::Initialize();
}

// The common end for both buttons and for cancelling. A single choice made by clicking a row calls
// EndModal directly and plays no sound here.
void CBushouSelectDlg::EndWith(int32_t value, int32_t sound) {
  GetUiHost().PlaySe(sound, 0, 3);
  EndModal(value);
}

// The two kinds of choice part here: a multiple one mirrors the list's selection into chosen_ and
// stays open, a single one closes the dialog.
void CBushouSelectDlg::OnSelectionChanged() {
  if (done_ || list_ == nullptr) return;
  std::vector<CBushou*> selected;
  list_->GetSelectedRecords(selected);
  if (!single_) {
    // A set of pointers is ordered by address, so the order in which officers were clicked is not
    // kept.
    chosen_ = std::set<CBushou*>(selected.begin(), selected.end());
    return;
  }
  // Done first: clearing the selection tells of it again.
  done_ = true;
  // The picked officer is already in the local vector, so clearing the list does not lose him.
  list_->ClearSelection();
  // Keeps a late click on back from ending the dialog with 0 after the choice was made.
  if (back_ != nullptr) back_->state &= ~widget_state::kInput;
  chosen_ = std::set<CBushou*>(selected.begin(), selected.end());
  EndModal(1);
}

void CBushouSelectDlg::OnCancel() {
  // With the option off nothing happens, not even the sound. The back button calls EndWith itself
  // and works either way.
  if (CSystemConfig::GetInstance().GetOptions().Get(bsel::kRightClickCancelOption) == 0) return;
  EndWith(0, bsel::kBackSound);
}

void CBushouSelectDlg::OnRButtonUp(const input_event& event) {
  // The base handler still gets the event afterwards, whether or not the dialog was ended.
  OnCancel();
  widget::OnRButtonUp(event);
}
