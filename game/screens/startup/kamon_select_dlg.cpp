// The crest choice of a new daimyou.
#include "game/screens/startup/kamon_select_dlg.h"

#include <algorithm>

#include "game/resource/get_msg.h"
#include "game/save/system_config.h"
#include "game/screens/startup/framed_panel.h"
#include "game/screens/startup/startup_base_ctrl.h"
#include "game/screens/startup/startup_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/lists/scrollbar.h"
#include "game/world/rules/start/kamon_order.h"

namespace {

namespace kamonsel = kamon_select;

// Lets the player choose one crest from a scrolling grid of fixed cells, with result carrying the
// current crest in and the answer out. Initialize builds the cells once, then fills crests_ and
// opens on the current crest's row. Scrolling never moves a cell: the bar's sig_changed stores
// scrollPos_ and RefreshGrid gives the same widgets other crests. OnSelect turns a cell back into
// a list index through scrollRow_, so RefreshGrid must have run since the last change of
// scrollPos_. Select and Cancel both finish through EndModal.
constexpr CSize kKsPanelSize{1004, 515};
constexpr layout_rect kKsTitleRect{18, 10, 128, 32};
constexpr int32_t kKsTitlePicture = 31775;
constexpr layout_rect kKsRuleRects[] = {{18, 41, 972, 2}, {18, 81, 972, 2}};
constexpr CPoint kKsGuideBarAt{18, 48};
// One cell's widgets at column c, row r: x + 160 c, y + 140 r.
constexpr int32_t kKsColumnStep = 160;
constexpr layout_rect kKsCellFrame{30, 97, 122, 126};
constexpr layout_rect kKsCellButton{63, 107, 76, 76};
constexpr layout_rect kKsCrest{65, 109, 72, 72};
constexpr layout_rect kKsSmallCrest{41, 107, 20, 20};
constexpr layout_rect kKsSelect{41, 189, 100, 26};
constexpr CPoint kKsMarkerAt{38, 104};
constexpr CSize kKsMarkerSize{26, 26};
constexpr int32_t kKsMarkerPicture = 30811;
constexpr state_image_ids kKsCellImages = {31800, 31798, 31799, 31799, 31798, 31799};
constexpr state_image_ids kKsSelectImages = {31569, 31570, 31571, 31572, 31570, 31572};
constexpr std::array<int32_t, 4> kKsCancelImages = {31023, 31024, 31025, 31026};
constexpr CSize kKsCancelSize{104, 48};
constexpr int32_t kKsCancelBelowTop = 526;
constexpr CPoint kKsScrollAt{972, 97};
// The height of the visible rows without the gap below the last: 3 * 140 - 14 = 406, a cell frame
// being 126 high in a step of 140.
constexpr int32_t kKsScrollLength = 406;
constexpr uint32_t kKsPushButton = 1;

// Shifts a rectangle given for cell 0 to another cell, counting cells row by row. Cell 8 is column
// 2, row 1, so the crest at (65, 109) lands at (385, 249).
layout_rect InCell(const layout_rect& rect, int32_t cell) {
  return {rect.x + kKsColumnStep * (cell % kamonsel::kColumns),
          rect.y + kamonsel::kRowStep * (cell / kamonsel::kColumns), rect.width, rect.height};
}

}  // namespace

CKamonSelectDlg::CKamonSelectDlg(int32_t currentCrest)
    : fade_dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, true) {
  result = currentCrest;
}

void CKamonSelectDlg::Initialize() {
  const CSize screen = GetUiHost().GetScreenSize();
  const CPoint at{(screen.cx - kKsPanelSize.cx) / 2, (screen.cy - kKsPanelSize.cy) / 2};
  panel_ = MakeFramedPanel(this, startup_base::kFramePanelImage,
                           {at.x, at.y, kKsPanelSize.cx, kKsPanelSize.cy});
  CreatePictureWidgetById(panel_, kKsTitlePicture, kKsTitleRect);
  for (const layout_rect& rule : kKsRuleRects) CreatePictureWidgetInRect(panel_, rule, 1, true, -1);
  for (int32_t cell = 0; cell < kamonsel::kCells; ++cell) BuildCell(cell);
  marker_ = CreatePictureWidgetById(
      panel_, kKsMarkerPicture, {kKsMarkerAt.x, kKsMarkerAt.y, kKsMarkerSize.cx, kKsMarkerSize.cy});
  // A child of the dialog, not of the panel, so its place is in dialog coordinates and needs the
  // panel's top added.
  cancelButton_ = CreateStartupOffsetPlainButtonAt(
      kKsCancelImages, this, "", (screen.cx - kKsCancelSize.cx) / 2, at.y + kKsCancelBelowTop,
      kKsCancelSize.cx, kKsCancelSize.cy);
  if (cancelButton_ != nullptr)
    cancelButton_->sig_click.Connect([this](widget*) { OnCancelButton(); });

  crests_ = BuildOfferedCrests(result);
  // Rounds up, so a partly filled last row counts: 40 crests give 45 / 6 = 7 rows and a range of 7
  // * 140 - 14 = 966. An empty list would give -14, which the max lifts to 0.
  const int32_t rows = (int32_t(crests_.size()) + kamonsel::kColumns - 1) / kamonsel::kColumns;
  const int32_t range = std::max(rows * kamonsel::kRowStep - 14, 0);
  scrollBar_ = new scrollbar(panel_, kKsScrollAt.x, kKsScrollAt.y);
  scrollBar_->SetPassEventsToParent(true);
  scrollBar_->Create(kKsScrollLength, 0, 0, range);
  scrollBar_->line_step = kamonsel::kRowStep;
  scrollBar_->SetRange(0, range, kamonsel::kRows * kamonsel::kRowStep);
  // Connected after the bar is set up; from here on a bar change runs RefreshGrid, which uses the
  // cells and the marker without null checks, so both must exist already.
  scrollBar_->sig_changed.Connect([this](widget*) {
    scrollPos_ = scrollBar_->GetPosition();
    RefreshGrid();
  });

  guideBar_ = new CStartupGuideBar(panel_, guide_bar::kPlainMode);
  const CPoint guideAt = panel_->GetAbsolutePosition() + kKsGuideBarAt;
  guideBar_->ShowAt(&guideAt);
  // Kept in a member because the leave handlers of the Select buttons read it long after
  // Initialize has returned.
  defaultGuideText_ = GetMsg(kamonsel::kDefaultGuideText);
  SetGuide(defaultGuideText_.c_str());

  // Opened on the row of the current crest, the last three rows at most.
  int32_t row = 0;
  if (result != kamonsel::kNoCrest &&
      std::find(crests_.begin(), crests_.end(), result) != crests_.end())
    row = FindCrestPosition(crests_, result) / kamonsel::kColumns;
  // With 7 rows, a crest at position 38 is in row 6 but the grid opens at row 4, which fills the
  // view. With fewer than three rows the limit is negative and the max brings it back to 0.
  row = std::max(std::min(row, rows - kamonsel::kRows), 0);
  scrollPos_ = row * kamonsel::kRowStep;
  // The position is stored and the grid refreshed by hand, so the first filling does not depend on
  // the bar's signal.
  scrollBar_->SetScrollPosQuiet(scrollPos_);
  RefreshGrid();
  fade_dialog_base::Initialize();
}

void CKamonSelectDlg::BuildCell(int32_t cell) {
  const std::size_t i = std::size_t(cell);
  const layout_rect frame = InCell(kKsCellFrame, cell);
  cellFrames_[i] = new frame_widget(panel_, startup_base::kFramePanelImage, frame.x, frame.y,
                                    frame.width, frame.height);
  cellFrames_[i]->SetPassEventsToParent(true);
  const layout_rect button = InCell(kKsCellButton, cell);
  cellButtons_[i] = new image_button(panel_, "", button.x, button.y, button.width, button.height,
                                     kKsCellImages, kKsPushButton, cell);
  cellButtons_[i]->SetPassEventsToParent(true);
  crestPictures_[i] = CreatePictureWidgetInRect(panel_, InCell(kKsCrest, cell), 0, true, -1);
  smallCrests_[i] = CreatePictureWidgetInRect(panel_, InCell(kKsSmallCrest, cell), 0, true, -1);
  const layout_rect select = InCell(kKsSelect, cell);
  auto* selectButton = new image_button(panel_, "Select", select.x, select.y, select.width,
                                        select.height, kKsSelectImages, kKsPushButton, cell);
  selectButton->SetPassEventsToParent(true);
  selectButton->sig_click.Connect([this, cell](widget*) { OnSelect(cell); });
  selectButton->sig_enter.Connect([this](widget* w) {
    const char* text = w != nullptr ? w->GetHint() : nullptr;
    SetGuide(text != nullptr ? text : "");
  });
  selectButton->sig_leave.Connect([this](widget*) { SetGuide(defaultGuideText_.c_str()); });
  selectButtons_[i] = selectButton;
}

void CKamonSelectDlg::SetGuide(const char* text) {
  // The cells' handlers are connected before the guide bar is made, hence the check.
  if (guideBar_ != nullptr) guideBar_->SetText(text, 0);
}

void CKamonSelectDlg::RefreshGrid() {
  // Whole rows only: positions 0 to 139 show row 0 first, 140 shows row 1.
  scrollRow_ = scrollPos_ / kamonsel::kRowStep;
  const int32_t first = scrollRow_ * kamonsel::kColumns;
  const int32_t count = int32_t(crests_.size());
  for (int32_t cell = 0; cell < kamonsel::kCells; ++cell) {
    const std::size_t i = std::size_t(cell);
    const bool shown = first + cell < count;
    cellFrames_[i]->SetHidden(!shown);
    cellButtons_[i]->SetHidden(!shown);
    smallCrests_[i]->SetHidden(!shown);
    crestPictures_[i]->SetDisabled(!shown);
    selectButtons_[i]->SetHidden(!shown);
    selectButtons_[i]->SetEnabled(shown);
    // A cell past the end of the list keeps its old pictures, as it has no crest to look up.
    if (!shown) continue;
    const int32_t crest = crests_[std::size_t(first + cell)];
    smallCrests_[i]->SetImage(crest + kSmallCrestPictureBase);
    crestPictures_[i]->SetImage(crest + kCrestPictureBase);
  }
  const std::string other = GetMsg(kamonsel::kDefaultGuideText);
  const std::string current = GetMsg(kamonsel::kCurrentGuideText);
  int32_t marked = -1;
  if (result != kamonsel::kNoCrest) {
    // The marker follows the crest, not the cell. With position 15 and row 1 on top, first is 6
    // and d is 9: column 3, row 1, so the marker goes to (518, 244). A crest scrolled out of view
    // gives a d outside 0 to 17 and switches the marker off.
    const int32_t d = FindCrestPosition(crests_, result) - first;
    if (d >= 0 && d < kamonsel::kCells) marked = d;
  }
  marker_->SetDisabled(marked < 0);
  if (marked >= 0)
    marker_->MoveTo(kKsMarkerAt.x + kKsColumnStep * (marked % kamonsel::kColumns),
                    kKsMarkerAt.y + kamonsel::kRowStep * (marked / kamonsel::kColumns));
  for (int32_t cell = 0; cell < kamonsel::kCells; ++cell) {
    // Set again on each refresh, since the marked crest moves to another button as the grid
    // scrolls.
    const std::string& text = cell == marked ? current : other;
    selectButtons_[std::size_t(cell)]->SetGuideTexts(text.c_str(), text.c_str());
  }
}

void CKamonSelectDlg::OnSelect(int32_t cell) {
  if (cell >= 0 && cell < kamonsel::kCells) {
    // With row 4 on top, cell 7 is index 7 + 24 = 31. An index past the list leaves result as it
    // was, and the dialog still ends with it.
    const int32_t index = cell + scrollRow_ * kamonsel::kColumns;
    if (index < int32_t(crests_.size())) result = crests_[std::size_t(index)];
  }
  EndModal(result);
}

void CKamonSelectDlg::OnCancelButton() {
  result = kamonsel::kNoCrest;
  GetUiHost().PlaySe(kamonsel::kCancelSound, 0, 3);
  EndModal(result);
}

void CKamonSelectDlg::OnRButtonUp(const input_event& event) {
  if (CSystemConfig::GetInstance().GetOptions().Get(kamonsel::kRightClickCancelOption) != 0)
    OnCancelButton();
  // Passed on even after a cancel, and straight to widget, so an override in fade_dialog_base
  // would not run.
  widget::OnRButtonUp(event);
}

void CKamonSelectDlg::OnMouseWheel(const input_event& event) {
  if (scrollBar_ != nullptr) scrollBar_->OnMouseWheel(event);
  fade_dialog_base::OnMouseWheel(event);
}
