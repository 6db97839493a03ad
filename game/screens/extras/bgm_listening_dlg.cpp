// The music room.
#include "game/screens/extras/bgm_listening_dlg.h"

#include <algorithm>
#include <iterator>

#include "game/core/sound/auto_bgm.h"
#include "game/core/sound/sound_manager.h"
#include "game/resource/dlc_lookup.h"
#include "game/resource/get_msg.h"
#include "game/save/system_config.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/lists/scrollbar.h"

namespace {

namespace mr = music_room;

// The panel's size also fixes its place, as Initialize centres it on the screen. The list
// rectangle is relative to the panel and has to stay inside it: 58 + 513 = 571 of 588 across, 87 +
// 275 = 362 of 432 down.
constexpr CSize kRoomSize{588, 432};
constexpr std::int32_t kRoomPanelImage = 30168;
constexpr layout_rect kRoomList{58, 87, 513, 275};
constexpr CPoint kRoomGuideAt{94, 51};
constexpr std::int32_t kRoomGuideWidth = 400;
constexpr std::int32_t kRoomCloseSound = 37;
constexpr std::int32_t kRoomEnterSound = 57;
constexpr CPoint kRoomLabelOffset{0, -2};

// The room's fixed parts, relative to its panel; the close button comes first.
constexpr dialog_part kRoomParts[] = {
    {dialog_part_kind::kButton,
     {242, 378, 104, 48},
     -1,
     0,
     nullptr,
     {31023, 31024, 31025, 31026, 31026, ""},
     kRoomCloseSound},
    {dialog_part_kind::kLine, {14, 41, 557, 2}},
    {dialog_part_kind::kLine, {14, 371, 557, 2}},
    {dialog_part_kind::kPicture, {198, 9, 192, 32}, 31428},
};

// Ids 44 and 46 play as a first part and 45 and 47 as a second; every other id plays whole.
// OnRowPlay sets the result on the stream before it queues the track.
std::int32_t RoomPlayModeOf(std::int32_t musicId) {
  switch (musicId) {
    case 44:
    case 46:
      return CBgmStream::kModeFirstPart;
    case 45:
    case 47:
      return CBgmStream::kModeSecondPart;
    default:
      return CBgmStream::kModeWhole;
  }
}

}  // namespace

// The count is read from the options on each call, and TrackCount, TrackAt and RefillRows all use
// it, so they agree on where the downloaded tracks begin.
std::int32_t MusicRoomBuiltinCount() {
  // The ending marks the game cleared in the options' ending byte.
  const CSystemOptions options = CSystemConfig::GetInstance().GetOptions();
  return options.GetEndingByte() != 0 ? mr::kListedAfterClear : mr::kListedBeforeClear;
}

// ---- CBGMList -------------------------------------------------------------------------------

CBGMList::CBGMList(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                   std::int32_t rowHeight, std::int32_t trackCount, const DownloadTrackList& tracks)
    : widget(parent, x, y, w, h, 1),
      rowHeight_(rowHeight),
      tracks_(tracks),
      scrollRange_(BgmScrollRange(trackCount, rowHeight)) {}

void CBGMList::Initialize() {
  SetPassEventsToParent(true);
  widgets_ =
      BuildBgmTrackRows(*this, rowHeight_, scrollRange_,
                        {[this](std::int32_t row) { OnRowPlay(row); },
                         [this](std::int32_t row) { OnRowStop(row); }, [this] { OnScroll(); }});
  // The first rows come straight from the built-in order with no range check, so that table needs
  // at least kRows entries. Titles are looked up by music id, not by row.
  for (std::int32_t i = 0; i < bgm_rows::kRows; ++i) {
    const std::int32_t id = MusicRoomTrackOrder[std::size_t(i)];
    rows_[std::size_t(i)] = {mr::kBuiltinKind, id};
    widgets_.titles[std::size_t(i)]->SetText(GetMsg(MusicRoomTitleMsg[std::size_t(id)]));
  }
  widget::Initialize();
  SetBgmRowsRange(widgets_, *this, scrollRange_);
}

std::int32_t CBGMList::TrackCount() const {
  return MusicRoomBuiltinCount() + std::int32_t(tracks_.size());
}

// Maps a list index to a track, built-ins first and downloads after them. With 40 built-ins and 3
// downloads, 39 is the last built-in, 40 to 42 are the downloads, and -1 or 43 gives kNoTrack.
MusicTrackRef CBGMList::TrackAt(std::int32_t index) const {
  const std::int32_t builtins = MusicRoomBuiltinCount();
  if (index < 0) return mr::kNoTrack;
  if (index < builtins) return {mr::kBuiltinKind, MusicRoomTrackOrder[std::size_t(index)]};
  if (index - builtins >= std::int32_t(tracks_.size())) return mr::kNoTrack;
  return {mr::kDownloadKind, std::next(tracks_.begin(), index - builtins)->contentIndex};
}

// A linear search by value. A track that is not in the list counts as index 0, so a top_ that
// cannot be found puts the view at the start.
std::int32_t CBGMList::IndexOf(const MusicTrackRef& track) const {
  for (std::int32_t i = 0; i < TrackCount(); ++i)
    if (TrackAt(i) == track) return i;
  return 0;
}

void CBGMList::MoveTop(std::int32_t delta) {
  // The clamp keeps the top on a real track: with 43 tracks, top index 41 and a delta of 5, it
  // stops at 42. It needs at least one track, since std::clamp requires the upper bound not to be
  // below the lower.
  const std::int32_t index = std::clamp(IndexOf(top_) + delta, 0, TrackCount() - 1);
  top_ = TrackAt(index);
}

// Rewrites the fixed set of row widgets from top_ downwards. Rows are reused while scrolling, so
// each branch sets both title and badge; otherwise a built-in or empty row could keep a download's
// badge.
void CBGMList::RefillRows() {
  std::int32_t index = IndexOf(top_);
  const std::int32_t builtins = MusicRoomBuiltinCount();
  for (std::int32_t i = 0; i < bgm_rows::kRows; ++i, ++index) {
    const std::size_t r = std::size_t(i);
    const MusicTrackRef track = TrackAt(index);
    rows_[r] = track;
    if (track.kind == mr::kBuiltinKind) {
      widgets_.titles[r]->SetText(GetMsg(MusicRoomTitleMsg[std::size_t(track.id)]));
      ShowBgmRowBadge(widgets_, std::int32_t(r), -1);
    } else if (track.kind == mr::kDownloadKind) {
      const DownloadTrackEntry& entry = *std::next(tracks_.begin(), index - builtins);
      widgets_.titles[r]->SetText(entry.title.data());
      ShowBgmRowBadge(widgets_, std::int32_t(r), entry.packImage);
    } else {
      widgets_.titles[r]->SetText("");
      ShowBgmRowBadge(widgets_, std::int32_t(r), -1);
    }
  }
  // Stays -1 when nothing plays or the playing track is scrolled out of view. The kNoTrack test
  // matters because empty rows hold kNoTrack too and would otherwise match.
  std::int32_t lit = -1;
  for (std::int32_t i = 0; i < bgm_rows::kRows; ++i)
    if (current_ != mr::kNoTrack && rows_[std::size_t(i)] == current_) lit = i;
  LightBgmPlayButton(widgets_, lit);
}

void CBGMList::OnScroll() {
  // Whole rows only: with a row height of 25, position 80 gives row 3. If firstRow_ was 1, the top
  // moves down by 2, and firstRow_ then keeps 3 for the next difference.
  const std::int32_t first = widgets_.scrollBar->GetPosition() / rowHeight_;
  MoveTop(first - firstRow_);
  firstRow_ = first;
  RefillRows();
  SetBgmRowsRange(widgets_, *this, scrollRange_);
}

// The choice is recorded even without a stream. Otherwise the old track is stopped first, then the
// play mode is set, then the new file is queued. An empty row only stops the music.
void CBGMList::OnRowPlay(std::int32_t row) {
  ClearOtherBgmPlayButtons(widgets_, row);
  current_ = rows_[std::size_t(row)];
  CBgmStream* stream = GetBgmStream();
  if (stream == nullptr) return;
  stream->Stop(0);
  if (current_.kind == mr::kBuiltinKind) {
    stream->SetPlayMode(RoomPlayModeOf(current_.id));
    PlayBuiltinTrack(current_.id);
  } else if (current_.kind == mr::kDownloadKind) {
    stream->SetPlayMode(CBgmStream::kModeWhole);
    PlayDownloadTrack(current_.id);
  }
}

void CBGMList::OnRowStop(std::int32_t) {
  // Clearing current_ also keeps Update from starting a restarted track again once the music has
  // stopped.
  current_ = mr::kNoTrack;
  StopBgm(mr::kFadeMs);
}

// Leaves the play mode alone, so the caller has to set it beforehand. A track without a file
// queues nothing.
void CBGMList::PlayBuiltinTrack(std::int32_t musicId) {
  CBgmStream* stream = GetBgmStream();
  const std::optional<SBgmFile> file = BgmTrackFile(BgmKind::kBuiltIn, musicId);
  if (stream == nullptr || !file) return;
  stream->QueueFile(file->path, {1.0f, 1.0f}, 1, 0, 0);
}

void CBGMList::PlayDownloadTrack(std::int32_t contentIndex) {
  CBgmStream* stream = GetBgmStream();
  // A download whose content is not present is skipped before its file is looked up; its row can
  // still be the current one.
  if (stream == nullptr || !IsContentPresent(contentIndex)) return;
  const std::optional<SBgmFile> file = BgmTrackFile(BgmKind::kDownloadable, contentIndex);
  if (!file) return;
  stream->QueueKeyedFile(file->path, file->key, {1.0f, 1.0f}, 1, 0, 0);
}

void CBGMList::Update() {
  // Only with music on: with it off nothing plays, and nothing is queued again every frame.
  const bool restarted =
      current_.kind == mr::kBuiltinKind &&
      std::ranges::find(mr::kRestartedTracks, current_.id) != std::end(mr::kRestartedTracks);
  // This restart keeps the play mode that OnRowPlay chose for the same track.
  if (restarted && IsBgmEnabled() && !IsBgmPlaying()) PlayBuiltinTrack(current_.id);
  widget::Update();
}

void CBGMList::OnMouseWheel(const input_event& event) {
  // The dialog forwards its wheel events here too, and the scroll bar may not exist before
  // Initialize.
  if (widgets_.scrollBar != nullptr) widgets_.scrollBar->OnMouseWheel(event);
}

// ---- CBGMListeningDlg -----------------------------------------------------------------------

CBGMListeningDlg::CBGMListeningDlg(std::int32_t resumeBgm, const DownloadTrackList& tracks)
    : fade_dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, true),
      resumeBgm_(resumeBgm),
      tracks_(tracks) {
  cancelable = true;
}

void CBGMListeningDlg::Initialize() {
  DisableSceneBgm();
  StopBgm(mr::kFadeMs);
  const CSize screen = GetUiHost().GetScreenSize();
  // Centres the panel: on a 1024 x 768 screen it lands at 512 - 294 = 218 and 384 - 216 = 168.
  const CPoint at{screen.cx / 2 - kRoomSize.cx / 2, screen.cy / 2 - kRoomSize.cy / 2};
  panel_ = new frame_widget(this, kRoomPanelImage, at.x, at.y, kRoomSize.cx, kRoomSize.cy);
  // The panel holds its widgets wherever its picture is transparent.
  panel_->state |= widget_state::kRectangleHit;
  list_ = new CBGMList(panel_, kRoomList.x, kRoomList.y, kRoomList.width, kRoomList.height,
                       bgm_rows::kRowHeight, std::int32_t(tracks_.size()) + MusicRoomBuiltinCount(),
                       tracks_);
  for (const dialog_part& part : kRoomParts) {
    widget* made = MakeDialogPart(panel_, part);
    // The downcasts here and below rely on the part's kind matching the widget MakeDialogPart
    // builds, so a new kind needs its own check.
    if (part.kind == dialog_part_kind::kPicture) title_ = static_cast<picture_widget*>(made);
    if (part.kind != dialog_part_kind::kButton) continue;
    closeButton_ = static_cast<image_button*>(made);
    closeButton_->SetTextOffset(kRoomLabelOffset);
    closeButton_->enter_sound = kRoomEnterSound;
    closeButton_->SetPassEventsToParent(true);
    closeButton_->sig_click.Connect(
        [this](widget* w) { OnCloseClicked(static_cast<image_button*>(w)->user_value); });
  }
  guideBar_ = new CGuideMessageBar(this, guide_bar::kPlainMode);
  // The guide bar is a child of the dialog, not of the panel, so the panel's corner is added to
  // its offset.
  const CPoint guideAt = at + kRoomGuideAt;
  guideBar_->ShowAt(&guideAt);
  guideBar_->SetTextBoxWidth(kRoomGuideWidth);
  fade_dialog_base::Initialize();
}

void CBGMListeningDlg::Update() {
  // The guide text waits until the fade has ended, and guideShown_ makes sure it is set only once.
  if (guideShown_ == 0 && GetFadeState() == fade_state::kNone) {
    guideBar_->SetText(GetMsg(mr::kGuideText), -1);
    guideShown_ = 1;
  }
  fade_dialog_base::Update();
}

void CBGMListeningDlg::OnCloseClicked(std::int32_t index) {
  if (index != 0) return;
  closing_ = 1;
  PlayBgm(resumeBgm_, mr::kFadeMs, 0);
  EndModal();
}

void CBGMListeningDlg::OnRButtonUp(const input_event& event) {
  closing_ = 1;
  fade_dialog_base::OnRButtonUp(event);
}

void CBGMListeningDlg::OnMouseWheel(const input_event& event) {
  if (list_ != nullptr) list_->OnMouseWheel(event);
}

void CBGMListeningDlg::Finalize() {
  // Does nothing of its own for a dialog that was never initialized. Resuming the music here also
  // covers exits that bypass OnCloseClicked, and the play mode goes back to kModeByMusicId because
  // the rows may have left another one set.
  if (HasState(widget_state::kInitialized)) {
    PlayBgm(resumeBgm_, mr::kFadeMs, 0);
    if (CBgmStream* stream = GetBgmStream()) stream->SetPlayMode(CBgmStream::kModeByMusicId);
    if (guideBar_ != nullptr) guideBar_->SetText("", -1);
    tracks_.clear();
  }
  fade_dialog_base::Finalize();
}
