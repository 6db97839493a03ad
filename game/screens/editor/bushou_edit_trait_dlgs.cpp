// The officer editor's growth type and trait dialogs.
#include "game/screens/editor/bushou_edit_trait_dlgs.h"

#include <algorithm>
#include <vector>

#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/columns/record_column_contexts.h"
#include "game/world/columns/tokusei_columns.h"
#include "game/world/officers/tokusei.h"
#include "game/world/world.h"

namespace {

namespace be = bushou_edit;

// Builds two modal dialogs that edit their own record_ and hand it back whole through Commit. The
// growth type dialog follows the row under the cursor from Update and rebuilds the trait list
// beside it, until a select signal stores the chosen type's index and ends the dialog with 1. The
// trait dialog passes each change of its checked rows to choice_, then redraws the row marks and
// the gauge from the result in SyncRows. Both share TokuseiColumnContext: each sets it before its
// trait rows are set up and resets it in Finalize.
constexpr int32_t kBelowFrame = 12;
constexpr int32_t kPanelImage = 29497;
constexpr int32_t kSingleChoiceFlags = 1;
// The growth type's traits: read-only rows.
constexpr int32_t kDetailFlags = 129;
// The trait rows are checked in the marker column.
constexpr int32_t kCheckListFlags = 1 << 21;
// The trait list with its requirement column "Condition".
constexpr int32_t kTraitTabs = 8;

// ---- growth type ------------------------------------------------------------------------

constexpr EditPageLayout kSeichouLayout{.size = {727, 404},
                                        .titleImage = 31549,
                                        .titleSize = {228, 32},
                                        .hasOk = false,
                                        .ownButtons = true};
constexpr layout_rect kSeichouListPanel{23, 90, 150, 294};
constexpr layout_rect kSeichouDetailPanel{209, 124, 475, 258};
constexpr layout_rect kSeichouList{26, 94, 168, 288};
constexpr layout_rect kSeichouCaption{229, 90, 360, 24};
constexpr layout_rect kSeichouCaptionLabel{239, 92, 100, 20};
constexpr layout_rect kSeichouNameLabel{379, 92, 140, 20};
constexpr layout_rect kSeichouDetails{217, 126, 487, 252};

// ---- traits -----------------------------------------------------------------------------

constexpr EditPageLayout kTokuseiLayout{.size = {789, 464},
                                        .titleImage = 31548,
                                        .titleSize = {228, 32},
                                        .hasOk = false,
                                        .ownButtons = true};
constexpr layout_rect kTokuseiLabel{22, 94, 80, 20};
constexpr CPoint kGaugeAt{104, 94};
constexpr CSize kGaugeSegment{8, 20};
// 20 segments of 10 units make 200, so the last segment, which starts at 190, is not clamped in
// Set.
constexpr int32_t kGaugeMaximum = 200;
// Indexed by Set: entry 0 is below the held value, 1 below the reach, 2 the rest. The ids are not
// in ascending order, so the pictures must not be derived by counting up.
constexpr std::array<int32_t, 3> kGaugeImages = {29562, 29564, 29563};
constexpr layout_rect kTokuseiList{20, 124, 749, 316};
// Offsets from the screen's middle. With buttons 104 wide the first covers -109 to -5 and the
// second 5 to 109, which leaves a gap of 10.
constexpr int32_t kTokuseiButtonXs[2] = {-109, 5};

// Puts the buttons below the frame in screen coordinates, as children of the dialog and not of the
// frame. The frame must already be built, since its origin and height give the row's y. images and
// xs are read at each index of buttons and must be at least as long.
void AddLowerButtons(CBushouEditHensyuuBaseDlg& dialog, std::span<image_button*> buttons,
                     std::span<const std::array<int32_t, 4>> images, std::span<const int32_t> xs) {
  const CSize screen = GetUiHost().GetScreenSize();
  const widget* frame = dialog.GetFrame();
  const int32_t y = dialog.GetFrameOrigin().y + frame->height + kBelowFrame;
  for (std::size_t n = 0; n < buttons.size(); ++n) {
    // The loop index becomes the button's user value, which the trait dialog's OnButtonClick
    // reads: 0 for OK, 1 for Cancel.
    buttons[n] = MakeEditButton(&dialog, images[n], "",
                                {screen.cx / 2 + xs[n], y, be::kButtonWidth, be::kButtonHeight},
                                static_cast<int32_t>(n), n == 1 ? be::kBackSound : 35);
  }
}

}  // namespace

// ---- CSegmentGauge ----------------------------------------------------------------------

void CSegmentGauge::Build(widget* parent, CPoint at, CSize segment) {
  for (int32_t n = 0; n < kSegments; ++n) {
    segments_[static_cast<std::size_t>(n)] = new picture_widget(
        parent, kGaugeImages[2], at.x + segment.cx * n, at.y, segment.cx, segment.cy, nullptr);
  }
  // Fills images_ as well, so GetSegmentImage agrees with the pictures from the start.
  Set(0, 0, 0, kGaugeMaximum);
}

// A segment is judged by its lower edge, n * 10, so a partly reached one counts as full: held 25
// lights segments 0, 1 and 2. With held 30 and reach 50, segments 0 to 2 get the first picture, 3
// and 4 the second, and 5 to 19 the third. The second argument is ignored.
void CSegmentGauge::Set(int32_t held, int32_t, int32_t reach, int32_t maximum) {
  for (int32_t n = 0; n < kSegments; ++n) {
    // Segments beyond the maximum are compared as the maximum itself: with 100, segments 10 to 19
    // all count as 100 and light up only for a value above that.
    const int32_t units = std::min(n * kUnit, maximum);
    const int32_t image =
        units < held ? kGaugeImages[0] : (units < reach ? kGaugeImages[1] : kGaugeImages[2]);
    images_[static_cast<std::size_t>(n)] = image;
    // Before Build the pointers are null; the image ids are still recorded.
    if (picture_widget* segment = segments_[static_cast<std::size_t>(n)]) segment->SetImage(image);
  }
}

// ---- CBushouEditSeichouTypeDlg ----------------------------------------------------------

CBushouEditSeichouTypeDlg::CBushouEditSeichouTypeDlg()
    : CBushouEditHensyuuBaseDlg(kSeichouLayout) {}

// BuildPageFrame comes first because the panels, the list and the captions are children of the
// frame. ShowDetails comes last because it writes into name_, which has to exist by then.
void CBushouEditSeichouTypeDlg::Initialize() {
  BuildPageFrame();
  FixEditDefaultTraits(record_);
  widget* frame = GetFrame();
  for (const auto& [image, r] : {std::pair{kPanelImage, kSeichouListPanel},
                                 std::pair{be::kFrameImage, kSeichouDetailPanel}}) {
    (new frame_widget(frame, image, r.x, r.y, r.width, r.height))->SetPassEventsToParent(true);
  }
  std::array<image_button*, 1> back{};
  const std::array<std::array<int32_t, 4>, 1> images = {be::kCancelImages};
  // Half the button width to the left of the middle, -52, centres the single button.
  const std::array<int32_t, 1> xs = {-be::kButtonWidth / 2};
  AddLowerButtons(*this, back, images, xs);
  back_ = back[0];
  back_->sig_click.Connect([this](widget*) { OnBack(); });
  // Without a world nothing is added to types_.
  if (const CWorld* world = GetWorld()) ListEditGrowthTypes(*world, types_);
  list_ = new CListCtrl<CTokuseiProfile>(frame, kSeichouList.x, kSeichouList.y, kSeichouList.width,
                                         kSeichouList.height, 1, kSingleChoiceFlags, nullptr);
  list_->SetupWithRecords(GetGrowthTypeListTabs(), types_.begin(), types_.end(),
                          &GetGrowthTypeColumn, 0, false, false);
  // The one column scrolls with the rest: it is not held as a frozen column.
  if (column_list_widget* rows = list_->GetCurrentList())
    rows->SetStyleBit(row_style::kFrozen1, false);
  list_->SetPassEventsToParent(true);
  list_->Signal(list_signal::kSelect).Connect([this](widget*) { OnListChoose(); });
  const CWorld* world = GetWorld();
  // The record's present growth type is shown until the cursor reaches another row.
  const CTokuseiProfile* current =
      world != nullptr ? world->GetTokuseiProfile(record_.growthType) : nullptr;
  MakeEditCaption(frame, be::kCountFrame, "", kSeichouCaption, kSeichouCaptionLabel);
  // A plate of -1 adds only a label, so the empty plate rectangle is not used; the plate behind
  // both texts comes from the call before.
  MakeEditCaption(frame, -1, "Growth Type", {}, kSeichouCaptionLabel, {"", 1, 19});
  name_ = MakeEditCaption(frame, -1, "", {}, kSeichouNameLabel, {"", 1, 0});
  fade_dialog_base::Initialize();
  ShowDetails(current);
}

const char* CBushouEditSeichouTypeDlg::GetShownName() const {
  return name_ != nullptr ? name_->GetText() : "";
}

// shown_ is set before the early returns, so Update does not try the same profile again on each
// frame. The name changes even when the profile has no traits and the old trait list stays.
void CBushouEditSeichouTypeDlg::ShowDetails(const CTokuseiProfile* profile) {
  shown_ = profile;
  if (name_ != nullptr) name_->SetText(profile != nullptr ? profile->GetName() : "");
  const CWorld* world = GetWorld();
  if (profile == nullptr || world == nullptr) return;
  // Collected in a local vector first, so that an empty result leaves traits_ and the list on show
  // as they were.
  std::vector<CTokusei*> traits;
  ListGrowthTypeTraits(*world, *profile, traits);
  if (traits.empty()) return;
  // The old list is hidden at once and only marked for removal, while details_ moves on to a new
  // list in the same call.
  if (details_ != nullptr) {
    details_->SetHidden(true);
    details_->SetRemovePending(true);
  }
  traits_ = std::move(traits);
  // The context has to name the new profile before the rows are set up.
  TokuseiColumnContext().profile = profile;
  details_ = new CListCtrl<CTokusei>(GetFrame(), kSeichouDetails.x, kSeichouDetails.y,
                                     kSeichouDetails.width, kSeichouDetails.height, 0, kDetailFlags,
                                     nullptr);
  details_->SetupWithRecords(GetTokuseiListTabs(kTraitTabs), traits_.begin(), traits_.end(),
                             &GetTokuseiColumn, 0, false, false);
  details_->SetPassEventsToParent(true);
}

void CBushouEditSeichouTypeDlg::Update() {
  // Hovering counts only while no fade runs and no row has been chosen. With the cursor off the
  // rows the last profile stays, and the comparison with shown_ avoids rebuilding the list on
  // every frame.
  if (GetFadeState() == fade_state::kNone && list_ != nullptr && !chosen_) {
    const CTokuseiProfile* hovered = list_->GetCursorRecord();
    if (hovered != nullptr && hovered != shown_) ShowDetails(hovered);
  }
  CBushouEditHensyuuBaseDlg::Update();
}

void CBushouEditSeichouTypeDlg::OnBack() {
  if (!IsClosing()) EndModal(0);
}

// An empty selection leaves the dialog open. chosen_ is set before the record is written, so a
// further signal cannot replace the choice and Update stops following the cursor.
void CBushouEditSeichouTypeDlg::OnListChoose() {
  if (chosen_ || IsClosing() || list_ == nullptr) return;
  std::vector<CTokuseiProfile*> selected;
  list_->GetSelectedRecords(selected);
  if (selected.empty()) return;
  chosen_ = true;
  record_.growthType = selected.front()->GetIndex();
  EndModal(1);
}

// The context is shared with the trait dialog, so the profile set by ShowDetails must not outlast
// this one.
void CBushouEditSeichouTypeDlg::Finalize() {
  ResetTokuseiColumnContext();
  CBushouEditHensyuuBaseDlg::Finalize();
}

// Copies everything, so whatever FixEditDefaultTraits changed in Initialize goes along with the
// growth type.
void CBushouEditSeichouTypeDlg::Commit(CEditBushouData& record) const { record = record_; }

// ---- CBushouEditTokuseiDlg --------------------------------------------------------------

CBushouEditTokuseiDlg::CBushouEditTokuseiDlg() : CBushouEditHensyuuBaseDlg(kTokuseiLayout) {}

// The order matters: the column context and choice_ are prepared before the list takes its rows
// from choice_, and SyncRows runs last because it needs both the list and the gauge.
void CBushouEditTokuseiDlg::Initialize() {
  BuildPageFrame();
  FixEditDefaultTraits(record_);
  widget* frame = GetFrame();
  MakeEditCaption(frame, -1, "Traits", {}, kTokuseiLabel, {"", 1, 19});
  gauge_.Build(frame, kGaugeAt, kGaugeSegment);
  const std::array<std::array<int32_t, 4>, 2> images = {be::kOkImages, be::kCancelImages};
  AddLowerButtons(*this, buttons_, images, kTokuseiButtonXs);
  for (image_button* button : buttons_)
    button->sig_click.Connect([this, button](widget*) { OnButtonClick(button); });
  const CWorld* world = GetWorld();
  TokuseiColumnContext().profile =
      world != nullptr ? world->GetTokuseiProfile(record_.growthType) : nullptr;
  // 1 when the record's male field is 0, otherwise 0.
  TokuseiColumnContext().allow = record_.male == 0 ? 1 : 0;
  if (world != nullptr) choice_.Start(*world, record_);
  const std::vector<CTokusei*>& shown = choice_.Shown();
  list_ = new CListCtrl<CTokusei>(frame, kTokuseiList.x, kTokuseiList.y, kTokuseiList.width,
                                  kTokuseiList.height, static_cast<int32_t>(shown.size()) + 1,
                                  kCheckListFlags, nullptr);
  list_->SetupWithRecords(GetTokuseiListTabs(kTraitTabs), shown.begin(), shown.end(),
                          &GetTokuseiColumn, 0, false, false);
  list_->SetPassEventsToParent(true);
  list_->Signal(list_signal::kSelect).Connect([this](widget*) { OnListCheck(); });
  fade_dialog_base::Initialize();
  SyncRows();
}

// Rewrites all marks from choice_ instead of adjusting single rows, since one click can change the
// state of other traits too. Checked rows go through FocusRecords, unavailable ones through
// SelectRecords.
void CBushouEditTokuseiDlg::SyncRows() {
  if (list_ == nullptr) return;
  // Marking rows may raise the select signal. The flag makes OnListCheck return at once; otherwise
  // it would apply a half-marked list to the record and call back into this method.
  syncing_ = true;
  // Marking a row scrolls it into view: the list stays where the player left it.
  column_list_widget* rows = list_->GetCurrentList();
  const int32_t scroll = rows != nullptr ? rows->GetScrollOffset() : 0;
  const int32_t hover = rows != nullptr ? rows->GetHoverRow() : -1;
  const std::vector<CTokusei*>& shown = choice_.Shown();
  // Both marks are taken off every shown row first, so a trait that is no longer checked or
  // unavailable loses its mark.
  list_->ClearSelection();
  list_->SelectRecords(shown.begin(), shown.end(), false);
  std::vector<CTokusei*> checked;
  std::vector<CTokusei*> unavailable;
  for (CTokusei* trait : shown) {
    if (choice_.IsChecked(trait)) checked.push_back(trait);
    if (choice_.IsUnavailable(trait)) unavailable.push_back(trait);
  }
  list_->FocusRecords(checked.begin(), checked.end(), true);
  list_->SelectRecords(unavailable.begin(), unavailable.end(), true);
  if (rows != nullptr) rows->RestoreScrollOffset(scroll, hover);
  syncing_ = false;
  int32_t held = 0;
  int32_t learnable = 0;
  choice_.CountGauge(record_, held, learnable);
  // Counts become units: 3 held and 2 learnable give Set(30, 0, 50, 200), which is three segments
  // of the first picture, two of the second and fifteen of the third.
  gauge_.Set(held * CSegmentGauge::kUnit, 0, (held + learnable) * CSegmentGauge::kUnit,
             kGaugeMaximum);
}

// The list only proposes. ApplyChecked takes the rows now marked and updates the record, and
// SyncRows then overwrites the marks with what choice_ holds, which may differ from what was
// clicked.
void CBushouEditTokuseiDlg::OnListCheck() {
  if (syncing_ || list_ == nullptr || IsClosing()) return;
  std::vector<CTokusei*> now;
  list_->GetSelectedRecords(now);
  choice_.ApplyChecked(now, record_);
  SyncRows();
}

void CBushouEditTokuseiDlg::OnButtonClick(image_button* button) {
  if (button == nullptr || IsClosing()) return;
  // The values are reversed: user value 0, the OK button, ends with 1, and Cancel ends with 0.
  EndModal(button->user_value == 0 ? 1 : 0);
}

void CBushouEditTokuseiDlg::OnCancel() { CancelByOption(); }

void CBushouEditTokuseiDlg::Finalize() {
  ResetTokuseiColumnContext();
  CBushouEditHensyuuBaseDlg::Finalize();
}

void CBushouEditTokuseiDlg::Commit(CEditBushouData& record) const { record = record_; }
