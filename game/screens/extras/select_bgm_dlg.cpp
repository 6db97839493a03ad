// The track selection of a music situation.
#include "game/screens/extras/select_bgm_dlg.h"

#include <algorithm>
#include <iterator>

#include "game/core/sound/sound_manager.h"
#include "game/resource/get_msg.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/screens/extras/change_bgm_situations.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/lists/scrollbar.h"

namespace {

namespace sb = select_bgm;

// Lets the player choose the track of one music situation by listening to it. The candidates form
// one run, downloaded tracks first and built-in ones after them, and the list control maps its
// scroll position onto a fixed set of row widgets. Playing a row writes it at once as the
// situation's assignment, so the dialog saves the old assignment when constructed and writes it
// back on cancel or right click, while confirming just keeps what was written. Leaving by any of
// these ways starts the menu music again.
constexpr CSize kSelectSize{589, 409};
constexpr std::int32_t kSelectPanelImage = 30168;
constexpr layout_rect kSelectList{30, 46, 513, 275};
constexpr CPoint kSelectGuideAt{74, 10};
constexpr std::int32_t kSelectGuideWidth = 440;
constexpr std::int32_t kSelectEnterSound = 57;
constexpr CPoint kSelectLabelOffset{0, -2};

// The fixed parts relative to the panel; the buttons in their index order.
constexpr dialog_part kSelectParts[] = {
    {dialog_part_kind::kButton,
     {189, 355, 104, 48},
     -1,
     0,
     nullptr,
     {31035, 31036, 31037, 31038, 31038, ""},
     35},
    {dialog_part_kind::kButton,
     {296, 355, 104, 48},
     -1,
     0,
     nullptr,
     {31027, 31028, 31029, 31030, 31030, ""},
     37},
    {dialog_part_kind::kLine, {4, 348, 557, 2}},
};

}  // namespace

// ---- CBGMListCtrl ---------------------------------------------------------------------------

CBGMListCtrl::CBGMListCtrl(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w,
                           std::int32_t h, std::int32_t rowHeight, std::int32_t candidates,
                           std::int32_t battleGroup, std::int32_t situation,
                           const DownloadTrackList* strategy, const DownloadTrackList* battle)
    : widget(parent, x, y, w, h, 1),
      battleGroup_(battleGroup),
      rowHeight_(rowHeight),
      situation_(situation),
      strategy_(strategy),
      battle_(battle),
      scrollRange_(BgmScrollRange(candidates, rowHeight)) {
  rows_.fill(sb::kNoEntry);
}

// May be null when the group has no download list; FillRows then shows built-in tracks only.
const DownloadTrackList* CBGMListCtrl::GroupList() const {
  return battleGroup_ != 0 ? battle_ : strategy_;
}

void CBGMListCtrl::Initialize() {
  widgets_ =
      BuildBgmTrackRows(*this, rowHeight_, scrollRange_,
                        {[this](std::int32_t row) { OnRowPlay(row); },
                         [this](std::int32_t row) { OnRowStop(row); }, [this] { OnScroll(); }});
  // The rows must exist first, because FillRows writes into their title widgets.
  FillRows(0);
  widget::Initialize();
  SetBgmRowsRange(widgets_, *this, scrollRange_);
}

// Position 0 is the situation's own track; the group's other tracks follow in group order with
// that one skipped. With group tracks 4, 5, 6, 7 and situation 5, positions 0 to 3 give 5, 4, 6,
// 7. A position past the end falls back to the situation's own track.
std::int32_t CBGMListCtrl::BuiltinCandidate(std::int32_t position) const {
  if (position <= 0) return situation_;
  std::int32_t seen = 0;
  for (std::int32_t i = 0; i < BgmGroupTrackCount(battleGroup_); ++i) {
    const std::int32_t track = BgmGroupTrack(battleGroup_, i);
    if (track != situation_ && ++seen == position) return track;
  }
  return situation_;
}

// Here first is an index into the joined run. With 3 downloaded tracks and first = 2, row 0 shows
// the last download and row 1 the built-in position 0; with first = 5, row 0 shows built-in
// position 2.
void CBGMListCtrl::FillRows(std::int32_t first) {
  const DownloadTrackList* list = GroupList();
  const std::int32_t records = list != nullptr ? std::int32_t(list->size()) : 0;
  std::int32_t row = 0;
  if (list != nullptr && first < records)
    for (auto it = std::next(list->begin(), first); it != list->end() && row < bgm_rows::kRows;
         ++it, ++row) {
      const std::size_t r = std::size_t(row);
      widgets_.titles[r]->SetText(it->title.data());
      ShowBgmRowBadge(widgets_, std::int32_t(r), it->packImage);
      // OnRowPlay tells the two kinds apart by size alone, so a content index must stay below
      // kBuiltinEntryBase.
      rows_[r] = it->contentIndex;
    }
  const std::int32_t builtins = BgmGroupTrackCount(battleGroup_);
  for (std::int32_t p = std::max(0, first - records); row < bgm_rows::kRows; ++row, ++p) {
    const std::size_t r = std::size_t(row);
    // Rows past the last candidate are blanked, as the widgets still hold what they showed before
    // the scroll.
    if (p >= builtins) {
      widgets_.titles[r]->SetText("");
      ShowBgmRowBadge(widgets_, std::int32_t(r), -1);
      rows_[r] = sb::kNoEntry;
      continue;
    }
    const std::int32_t track = BuiltinCandidate(p);
    widgets_.titles[r]->SetText(BuiltinBgmTitle(track));
    ShowBgmRowBadge(widgets_, std::int32_t(r), BuiltinBgmPicture(track));
    // Keeps the position, not the track; OnRowPlay turns it back into a track with
    // BuiltinCandidate.
    rows_[r] = sb::kBuiltinEntryBase + p;
  }
}

void CBGMListCtrl::OnScroll() {
  // The position is in pixels and the division drops the rest: with rows 40 high, 80 to 119 all
  // give first row 2, and the rows are not refilled within that span.
  const std::int32_t first = widgets_.scrollBar->GetPosition() / rowHeight_;
  if (first != firstRow_) {
    firstRow_ = first;
    FillRows(first);
    // The lit button belongs to the entry, not to the row widget, so after a refill the selected
    // entry is looked up again. It stays -1 when that entry has scrolled out of view.
    std::int32_t lit = -1;
    for (std::int32_t i = 0; i < bgm_rows::kRows; ++i)
      if (selected_ != sb::kNoEntry && rows_[std::size_t(i)] == selected_) lit = i;
    LightBgmPlayButton(widgets_, lit);
  }
  SetBgmRowsRange(widgets_, *this, scrollRange_);
}

void CBGMListCtrl::OnRowPlay(std::int32_t row) {
  ClearOtherBgmPlayButtons(widgets_, -1);
  selected_ = rows_[std::size_t(row)];
  playing_ = 1;
  StopBgm(sb::kFadeMs);
  // Kind 0 stores a built-in track, kind 1 a download's content index.
  if (selected_ >= sb::kBuiltinEntryBase)
    SetBgmAssignment(situation_, 0, BuiltinCandidate(selected_ - sb::kBuiltinEntryBase));
  else
    SetBgmAssignment(situation_, 1, selected_);
  // PlayBgm is given the situation, not the track, so the assignment has to be written before this
  // call.
  PlayBgm(situation_, sb::kFadeMs, 0);
}

// Stopping does not take back the assignment; it clears playing_, which disables the confirm
// button at the dialog's next Update.
void CBGMListCtrl::OnRowStop(std::int32_t) {
  playing_ = 0;
  selected_ = sb::kNoEntry;
  StopBgm(sb::kFadeMs);
}

void CBGMListCtrl::OnMouseWheel(const input_event& event) {
  if (widgets_.scrollBar != nullptr) widgets_.scrollBar->OnMouseWheel(event);
  widget::OnMouseWheel(event);
}

// ---- CSelectBGMDlg --------------------------------------------------------------------------

CSelectBGMDlg::CSelectBGMDlg(std::int32_t row, std::int32_t situation,
                             const DownloadTrackList* strategy, const DownloadTrackList* battle)
    : fade_dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, true),
      battleGroup_(row > bgm_situation::kStrategyRows - 1 ? 1 : 0),
      savedId_(situation),
      situation_(situation),
      strategy_(strategy),
      battle_(battle) {
  cancelable = true;
  // Must be read before the list can overwrite it; RestoreAssignment writes this pair back.
  GetBgmAssignment(&savedKind_, &savedId_, situation);
}

void CSelectBGMDlg::Initialize() {
  const CSize screen = GetUiHost().GetScreenSize();
  // On a 1920 x 1080 screen the panel's corner is at 960 - 294 = 666 and 540 - 204 = 336.
  const CPoint at{screen.cx / 2 - kSelectSize.cx / 2, screen.cy / 2 - 204};
  panel_ = new frame_widget(this, kSelectPanelImage, at.x, at.y, kSelectSize.cx, kSelectSize.cy);
  // The panel holds its widgets wherever its picture is transparent.
  panel_->state |= widget_state::kRectangleHit;
  // The constructor set battleGroup_ from the row: rows below kStrategyRows use the strategy
  // tracks, later ones the battle tracks.
  const DownloadTrackList* group = battleGroup_ != 0 ? battle_ : strategy_;
  // Counts the same joined run that FillRows shows, so that the scroll range fits it.
  const std::int32_t candidates =
      (group != nullptr ? std::int32_t(group->size()) : 0) + BgmGroupTrackCount(battleGroup_);
  list_ = new CBGMListCtrl(panel_, kSelectList.x, kSelectList.y, kSelectList.width,
                           kSelectList.height, bgm_rows::kRowHeight, candidates, battleGroup_,
                           situation_, strategy_, battle_);
  std::int32_t index = 0;
  // The index counts buttons only, so the buttons' order in kSelectParts must agree with
  // kConfirmIndex and kCancelIndex.
  for (const dialog_part& part : kSelectParts) {
    widget* made = MakeDialogPart(panel_, part);
    if (part.kind != dialog_part_kind::kButton) continue;
    auto* button = static_cast<image_button*>(made);
    button->user_value = index;
    button->SetTextOffset(kSelectLabelOffset);
    button->enter_sound = kSelectEnterSound;
    button->SetPassEventsToParent(true);
    // The index is captured by value, since the loop goes on changing it.
    button->sig_click.Connect([this, index](widget*) { OnButtonClicked(index); });
    (index == sb::kConfirmIndex ? confirm_ : cancel_) = button;
    ++index;
  }
  guideBar_ = new CGuideMessageBar(this, guide_bar::kPlainMode);
  // The bar is a child of the dialog, so the panel's corner is added: 666 + 74 = 740 and 336 + 10
  // = 346 on a 1920 x 1080 screen.
  const CPoint guideAt = at + kSelectGuideAt;
  guideBar_->ShowAt(&guideAt);
  guideBar_->SetTextBoxWidth(kSelectGuideWidth);
  fade_dialog_base::Initialize();
}

void CSelectBGMDlg::Update() {
  // Checked at every update, so confirming is possible only while a chosen track counts as
  // playing.
  if (confirm_ != nullptr) confirm_->SetEnabled(list_ != nullptr && list_->IsPlaying());
  // The guide text is set once, when the dialog is no longer fading.
  if (guideShown_ == 0 && GetFadeState() == fade_state::kNone) {
    guideBar_->SetText(GetMsg(sb::kGuideText), -1);
    guideShown_ = 1;
  }
  fade_dialog_base::Update();
}

void CSelectBGMDlg::RestoreAssignment() const {
  SetBgmAssignment(situation_, savedKind_, savedId_);
}

// Confirming writes nothing, because OnRowPlay has already stored the choice; only cancelling has
// something to undo.
void CSelectBGMDlg::OnButtonClicked(std::int32_t index) {
  if (index != sb::kConfirmIndex && index != sb::kCancelIndex) return;
  closing_ = 1;
  if (index == sb::kCancelIndex) RestoreAssignment();
  PlayBgm(sb::kMenuMusic, sb::kFadeMs, 0);
  EndModal();
}

// Does the same undoing as the cancel button, but leaves the rest to the base handler, which runs
// whether or not cancelling is allowed.
void CSelectBGMDlg::OnRButtonUp(const input_event& event) {
  if (IsDialogCancelAllowed()) {
    closing_ = 1;
    RestoreAssignment();
    PlayBgm(sb::kMenuMusic, sb::kFadeMs, 0);
  }
  fade_dialog_base::OnRButtonUp(event);
}

// Passes the wheel on from the dialog to the list, wherever the pointer is over the dialog itself.
void CSelectBGMDlg::OnMouseWheel(const input_event& event) {
  if (list_ != nullptr) list_->OnMouseWheel(event);
}

void CSelectBGMDlg::Finalize() {
  // The bar is made in Initialize, so a dialog finalized before that has no text to clear.
  if (HasState(widget_state::kInitialized) && guideBar_ != nullptr) guideBar_->SetText("", -1);
  fade_dialog_base::Finalize();
}
