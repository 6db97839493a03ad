// The music assignment dialog.
#include "game/screens/extras/change_bgm_dlg.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "game/core/sound/sound_manager.h"
#include "game/resource/download_track_list.h"
#include "game/resource/get_msg.h"
#include "game/resource/wrap_text.h"
#include "game/save/bgm_options.h"
#include "game/save/system_config.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/screens/extras/select_bgm_dlg.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/screens/startup/startup_screen.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/message_boxes.h"
#include "game/world/world.h"

namespace {

namespace cb = change_bgm;
namespace bs = bgm_situation;

constexpr CSize kChangeSize{1004, 515};
constexpr std::int32_t kChangePanelImage = 30168;
constexpr std::int32_t kChangeFrameImage = 29065;
// This rectangle and the other plain ones up to the page number are in panel coordinates, since
// their widgets become children of panel_.
constexpr layout_rect kChangeDescriptionFrame{236, 378, 532, 76};
constexpr layout_rect kChangePageNumberFrame{462, 470, 80, 22};
constexpr layout_rect kChangeCaptionBar{422, 84, 160, 24};
constexpr std::array<std::int32_t, 3> kChangeCaptionBarImages = {29059, 29060, 29061};
constexpr std::array<std::int32_t, 3> kChangeRowBarImages = {29074, 29075, 29076};
constexpr dialog_part kChangeTitle{dialog_part_kind::kPicture, {406, 9, 192, 32}, 29215};
constexpr dialog_part kChangeSeparator{dialog_part_kind::kLine, {16, 41, 972, 2}};
// The last slot of a column of seven is 6, at y 128 + 6 * 34 = 332. Its bar ends at 356, above the
// description frame at 378, so an eighth row would not fit.
constexpr std::int32_t kChangeRowStep = 34;
// A row's parts at slot 0 of the left and the right column.
struct ChangeRowColumn {
  layout_rect bar;
  layout_rect badge;
  layout_rect change;
  layout_rect text;
};
// In both columns the bar ends four pixels before its change button: 16 + 396 = 412 against 416,
// and 496 + 436 = 932 against 936. Move or widen the parts of a column together.
constexpr ChangeRowColumn kChangeColumns[2] = {
    {{16, 128, 396, 24}, {368, 130, 40, 20}, {416, 128, 64, 24}, {22, 130, 360, 20}},
    {{496, 128, 436, 24}, {888, 130, 40, 20}, {936, 128, 64, 24}, {502, 130, 360, 20}},
};
// The rows of a page's left column: seven strategy, six battle.
constexpr std::int32_t kChangeLeftRows[2] = {7, 6};
constexpr button_record kChangeRowButton = {31052, 31064, 31076, 31088, 31112, "Change"};
constexpr button_record kChangeResetButton = {31052, 31064, 31076, 31088, 31112, "Reset"};
constexpr layout_rect kChangeReset{592, 82, 80, 28};
constexpr button_record kChangeConfirmButton = {31035, 31036, 31037, 31038, 31038, ""};
constexpr button_record kChangeReturnButton = {31023, 31024, 31025, 31026, 31026, ""};
constexpr CSize kChangeBottomButton{104, 48};
// x counts from the middle of the screen, y from its bottom edge. At -138 and 48 high, the bottom
// buttons leave 90 pixels free below them.
constexpr CPoint kChangeConfirmFromCentre{-105, -138};
constexpr CPoint kChangeReturnFromCentre{2, -138};
constexpr button_record kChangeNextButton = {30005, 30006, 30007, 30008, 30008, ""};
constexpr button_record kChangePreviousButton = {30001, 30002, 30003, 30004, 30004, ""};
constexpr layout_rect kChangeNext{547, 470, 70, 28};
constexpr layout_rect kChangePrevious{387, 470, 70, 28};
constexpr layout_rect kChangeDescription{253, 382, 500, 68};
constexpr std::int32_t kChangeDescriptionStyle = 65;
constexpr layout_rect kChangePageCaption{442, 86, 120, 20};
constexpr const char* kChangePageCaptions[2] = {"Strategy Music", "Battle Music"};
constexpr std::int32_t kChangePageCaptionColour = 19;
constexpr layout_rect kChangePageNumber{487, 471, 30, 20};
constexpr std::int32_t kChangeTextStyle = 1;
constexpr CPoint kChangeGuideAt{302, 51};
constexpr std::int32_t kChangeGuideWidth = 400;
constexpr std::int32_t kChangeClickSound = 35;
constexpr std::int32_t kChangeReturnSound = 37;
constexpr std::int32_t kChangeEnterSound = 57;
constexpr CPoint kChangeLabelOffset{0, -2};
constexpr std::int32_t kChangeLoaderPriority = 3;
constexpr std::size_t kChangeLoaderStack = 32 * 1024;

// Row r's column (0 left, 1 right) and slot in it.
struct ChangeRowPlace {
  std::int32_t column;
  std::int32_t slot;
};
// Fills the left column first and puts the rest of the group in the right one. Row 9 is strategy
// with k = 9, past the seven left rows, so it gets column 1, slot 2. Row 20 is battle with k = 20
// - 14 = 6, past the six left rows, so it gets column 1, slot 0.
constexpr ChangeRowPlace ChangeRowPlaceOf(std::int32_t row) {
  const std::int32_t group = BgmSituationGroup(row);
  const std::int32_t k = row - (group == bs::kBattleGroup ? bs::kStrategyRows : 0);
  const std::int32_t left = kChangeLeftRows[group];
  return k < left ? ChangeRowPlace{0, k} : ChangeRowPlace{1, k - left};
}

// Moves the slot 0 rectangle down without touching x or the size; slot 2 adds 68 to y.
layout_rect InChangeSlot(const layout_rect& rect, std::int32_t slot) {
  return {rect.x, rect.y + kChangeRowStep * slot, rect.width, rect.height};
}

// Returns a pointer into the list itself, so it holds only until the list is cleared or rebuilt. A
// null list and an unknown item both give null, and ShowRow treats them alike.
const DownloadTrackEntry* FindChangeTrack(const DownloadTrackList* list, std::int32_t item) {
  if (list == nullptr) return nullptr;
  for (const DownloadTrackEntry& entry : *list)
    if (entry.contentIndex == item) return &entry;
  return nullptr;
}

void ClearChangeTrackLists() {
  if (DownloadTrackList* list = StrategyDownloadTracks()) list->clear();
  if (DownloadTrackList* list = BattleDownloadTracks()) list->clear();
}

}  // namespace

CChangeBGMDlg::CChangeBGMDlg()
    : fade_dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, true) {
  cancelable = true;
  // Empties the lists before the loader runs, so a row cannot match an entry left from an earlier
  // opening.
  ClearChangeTrackLists();
  for (std::size_t r = 0; r < snapshot_.size(); ++r) {
    Snapshot& s = snapshot_[r];
    s.situation = kBgmSituations[r].musicId;
    // Seeds the id with the situation's own music id, while kind starts at 0. A lookup that writes
    // nothing therefore leaves the built-in default in the snapshot.
    s.id = s.situation;
    GetBgmAssignment(&s.kind, &s.id, s.situation);
  }
}

CChangeBGMDlg::~CChangeBGMDlg() { loader_.Stop(); }

// Builds both pages at once, on top of each other, and lets SetPage enable one of them. Every
// button and label must exist before SetPage runs, because it uses them without null checks. The
// dialog ends up hidden, and Update shows it when the loader has finished.
void CChangeBGMDlg::Initialize() {
  const CSize screen = GetUiHost().GetScreenSize();
  // Centres the panel and lifts it by 46 pixels. On a 1280 by 720 screen that gives x = 640 - 502
  // = 138 and y = 360 - 257 - 46 = 57.
  const CPoint at{screen.cx / 2 - kChangeSize.cx / 2, screen.cy / 2 - kChangeSize.cy / 2 - 46};
  panel_ = new frame_widget(this, kChangePanelImage, at.x, at.y, kChangeSize.cx, kChangeSize.cy);
  // The panel holds its widgets wherever its picture is transparent.
  panel_->state |= widget_state::kRectangleHit;
  const auto frame = [this](const layout_rect& r) {
    return new frame_widget(panel_, kChangeFrameImage, r.x, r.y, r.width, r.height);
  };
  frames_ = {frame(kChangeDescriptionFrame), frame(kChangePageNumberFrame)};
  // Slot 0 of bars_ and pictures_ belongs to the caption bar and the title, so a row's bar and
  // badge sit at row + 1. labels_ and buttons_ use the row number directly.
  bars_[0] = CreateBarFrameWidget(panel_, kChangeCaptionBarImages[0], kChangeCaptionBarImages[1],
                                  kChangeCaptionBarImages[2], true, kChangeCaptionBar);
  pictures_[0] = static_cast<picture_widget*>(MakeDialogPart(panel_, kChangeTitle));
  for (std::int32_t row = 0; row < bs::kCount; ++row) BuildRow(row);

  // The index is at once the slot in buttons_ and the value handed to the three handlers. They
  // capture it by copy because they run long after this lambda's parameter is gone.
  const auto button = [this](std::int32_t index, image_button* made) {
    made->state |= widget_state::kRectangleHit;
    made->user_value = index;
    made->SetTextOffset(kChangeLabelOffset);
    made->click_sound = index == cb::kReturnButton ? kChangeReturnSound : kChangeClickSound;
    made->enter_sound = kChangeEnterSound;
    made->SetPassEventsToParent(true);
    made->sig_click.Connect([this, index](widget*) { OnButtonClicked(index); });
    made->sig_enter.Connect([this, index](widget*) { OnButtonEnter(index); });
    made->sig_leave.Connect([this, index](widget*) { OnButtonLeave(index); });
    buttons_[std::size_t(index)] = made;
  };
  // The two bottom buttons are children of the full-screen dialog and not of the panel, so they
  // are placed from the screen size.
  const auto onScreen = [&](CPoint fromCentre) {
    return layout_rect{screen.cx / 2 + fromCentre.x, screen.cy + fromCentre.y,
                       kChangeBottomButton.cx, kChangeBottomButton.cy};
  };
  button(cb::kConfirmButton,
         CreateImageButton3(this, kChangeConfirmButton, onScreen(kChangeConfirmFromCentre)));
  button(cb::kReturnButton,
         CreateImageButton3(this, kChangeReturnButton, onScreen(kChangeReturnFromCentre)));
  button(cb::kNextButton, CreateImageButton3(panel_, kChangeNextButton, kChangeNext));
  button(cb::kPreviousButton, CreateImageButton3(panel_, kChangePreviousButton, kChangePrevious));
  button(cb::kResetButton, CreateImageButton(panel_, kChangeResetButton, kChangeReset));
  // Row buttons take indices 0 to 25, equal to the situation rows, and the fixed buttons start at
  // 26. OnButtonClicked and OnButtonEnter rely on this split.
  for (std::int32_t row = 0; row < bs::kCount; ++row) {
    const ChangeRowPlace place = ChangeRowPlaceOf(row);
    button(row, CreateImageButton(panel_, kChangeRowButton,
                                  InChangeSlot(kChangeColumns[place.column].change, place.slot)));
  }
  MakeDialogPart(panel_, kChangeSeparator);
  labels_[kDescriptionLabel] =
      CreateTextLabel(panel_, {"", 0, kChangeDescriptionStyle}, kChangeDescription);
  // Both captions share one rectangle, and SetPage keeps just one of them enabled.
  for (std::size_t page = 0; page < 2; ++page) {
    framed_text_widget* caption = CreateTextLabel(
        panel_, {kChangePageCaptions[page], 0, kChangeTextStyle}, kChangePageCaption);
    caption->SetTextColour(kChangePageCaptionColour);
    labels_[kStrategyCaptionLabel + page] = caption;
  }
  labels_[kPageNumberLabel] = CreateTextLabel(panel_, {"", 0, kChangeTextStyle}, kChangePageNumber);
  guideBar_ = new CGuideMessageBar(this, guide_bar::kPlainMode);
  const CPoint guideAt = at + kChangeGuideAt;
  guideBar_->ShowAt(&guideAt);
  guideBar_->SetTextBoxWidth(kChangeGuideWidth);

  fade_dialog_base::Initialize();
  SetPage(0);
  SetHidden(true);
  panel_->SetHidden(true);
}

// Needs panel_ to exist already. The text starts empty and the badge has no assigned picture yet,
// as the assignments are shown only after the download lists are loaded.
void CChangeBGMDlg::BuildRow(std::int32_t row) {
  const ChangeRowPlace place = ChangeRowPlaceOf(row);
  const ChangeRowColumn& column = kChangeColumns[place.column];
  const std::size_t i = std::size_t(row) + 1;
  bars_[i] =
      CreateBarFrameWidget(panel_, kChangeRowBarImages[0], kChangeRowBarImages[1],
                           kChangeRowBarImages[2], true, InChangeSlot(column.bar, place.slot));
  pictures_[i] =
      CreatePictureWidgetInRect(panel_, InChangeSlot(column.badge, place.slot), 0, true, -1);
  pictures_[i]->SetDisabled(true);
  labels_[std::size_t(row)] =
      CreateTextLabel(panel_, {"", 0, kChangeTextStyle}, InChangeSlot(column.text, place.slot));
}

// Moves the loader from idle to running to done, at most one state per call. guideShown_ is set on
// the first call without a fade in progress, and the hover handlers stay silent until then.
void CChangeBGMDlg::Update() {
  if (guideShown_ == 0 && GetFadeState() == fade_state::kNone) {
    SetGuide(cb::kGuideText);
    guideShown_ = 1;
  }
  if (loaderState_ == cb::kLoaderIdle) {
    SetHidden(true);
    panel_->SetHidden(true);
    // The job builds the download lists on its own thread. ShowRow searches those lists, so
    // FillAssignedRows has to wait until the job is idle.
    loader_.Create(&BuildDownloadTrackLists, "bgm track list", 0, kChangeLoaderPriority,
                   kChangeLoaderStack);
    loader_.Start();
    // Paired with EndBusy below. The root can be null, so both calls check for it.
    if (CStartupScreen* root = GetRootStartupScreen()) root->BeginBusy(0);
    loaderState_ = cb::kLoaderRunning;
  } else if (loaderState_ == cb::kLoaderRunning && loader_.IsIdle() != 0) {
    loader_.Stop();
    if (CStartupScreen* root = GetRootStartupScreen()) root->EndBusy();
    loaderState_ = cb::kLoaderDone;
    // Filled before the dialog is unhidden, so the rows never appear without their titles.
    FillAssignedRows();
    SetHidden(false);
    panel_->SetHidden(false);
  }
  // While the tracks load the start-up root animates its busy display instead.
  if (loaderState_ == cb::kLoaderRunning) return;
  fade_dialog_base::Update();
}

// Kind 0 means a built-in track, with id as its music id; any other kind means a downloaded item,
// looked up in the list of the row's group. Row 0 with kind 0 and id 33 shows "Oda: Raise a
// Prayer" with picture 31754.
void CChangeBGMDlg::ShowRow(std::int32_t row, std::int32_t kind, std::int32_t id) {
  const char* title = "";
  std::int32_t image = -1;
  if (kind == 0) {
    title = BuiltinBgmTitle(id);
    image = BuiltinBgmPicture(id);
  } else {
    const DownloadTrackList* list = BgmSituationGroup(row) == bs::kBattleGroup
                                        ? BattleDownloadTracks()
                                        : StrategyDownloadTracks();
    // A downloaded item that is not in the list keeps the empty title and image -1, so the row
    // shows its caption alone.
    if (const DownloadTrackEntry* entry = FindChangeTrack(list, id)) {
      title = entry->title.data();
      image = entry->packImage;
    }
  }
  char text[256];
  // Text longer than 255 characters is cut, never written past the buffer.
  std::snprintf(text, sizeof text, "%s%s", kBgmSituations[std::size_t(row)].caption, title);
  labels_[std::size_t(row)]->SetText(text);
  picture_widget* badge = RowBadge(row);
  badge->SetImage(image);
  // Image -1 stands for no picture, so there is no size to fit the badge to.
  if (image != -1) badge->FitToImage();
}

// A row whose lookup fails keeps the empty text that BuildRow gave it.
void CChangeBGMDlg::FillAssignedRows() {
  for (std::int32_t row = 0; row < bs::kCount; ++row) {
    std::int32_t kind = 0;
    std::int32_t id = 0;
    if (GetBgmAssignment(&kind, &id, kBgmSituations[std::size_t(row)].musicId))
      ShowRow(row, kind, id);
  }
}

// Takes a music id and not a row: 69 leads to row 6. An unknown id, or a situation without an
// assignment, leaves the widgets as they are.
void CChangeBGMDlg::UpdateSituationRow(std::int32_t situation) {
  const std::int32_t row = FindBgmSituationRow(situation);
  std::int32_t kind = 0;
  std::int32_t id = 0;
  if (row < 0 || !GetBgmAssignment(&kind, &id, situation)) return;
  // Enables the badge without looking at page_. That suits the callers: a reset passes the
  // situations of the shown page, and the change buttons of the other page are disabled.
  RowBadge(row)->SetDisabled(false);
  ShowRow(row, kind, id);
}

// The page must be 0 or 1, as it is compared directly with the group numbers and is not checked
// here. The click handler keeps to that range.
void CChangeBGMDlg::SetPage(std::int32_t page) {
  page_ = page;
  // Rows of both pages share the same places, for example rows 0 and 14 at the top of the left
  // column, so the other page's widgets have to be switched off together.
  for (std::int32_t row = 0; row < bs::kCount; ++row) {
    const bool off = BgmSituationGroup(row) != page;
    RowBar(row)->SetDisabled(off);
    RowBadge(row)->SetDisabled(off);
    buttons_[std::size_t(row)]->SetDisabled(off);
    labels_[std::size_t(row)]->SetDisabled(off);
  }
  PageCaption(0)->SetDisabled(page != 0);
  PageCaption(1)->SetDisabled(page != 1);
  char number[16];
  // Pages count from 0 inside and from 1 on screen, so page 0 reads "1/2".
  std::snprintf(number, sizeof number, "%d/%d", page + 1, 2);
  PageNumber()->SetText(number);
  buttons_[cb::kPreviousButton]->SetDisabled(page == 0);
  buttons_[cb::kNextButton]->SetDisabled(page == 1);
}

bool CChangeBGMDlg::HasChanges() const {
  for (const Snapshot& s : snapshot_) {
    std::int32_t kind = 0;
    // Starting from the snapshot's id means that a lookup which writes nothing counts as
    // unchanged.
    std::int32_t id = s.id;
    GetBgmAssignment(&kind, &id, s.situation);
    if (id != s.id) return true;
  }
  return false;
}

// snapshot_ is filled in the constructor and not written again, so this returns to the state at
// opening, however many selections and page resets came between.
void CChangeBGMDlg::RestoreSnapshot() {
  for (const Snapshot& s : snapshot_) SetBgmAssignment(s.situation, s.kind, s.id);
  ReloadBgmAssignments();
}

// Runs the selection for one row and refreshes that row afterwards, whatever the selection ended
// with, because choices apply while it is open. The music is faded out over two seconds first,
// even if the lookup below then fails and no selection opens.
void CChangeBGMDlg::ChangeSituation(std::int32_t row) {
  StopBgm(cb::kFadeMs);
  changingSituation_ = kBgmSituations[std::size_t(row)].musicId;
  if (!GetBgmAssignment(&changingKind_, &changingId_, changingSituation_)) return;
  // The dialog is disabled for exactly as long as the selection runs. RunModalDialog returns only
  // after the selection has ended, so the selection can live on the stack.
  SetDisabled(true);
  CSelectBGMDlg selection(row, changingSituation_, StrategyDownloadTracks(),
                          BattleDownloadTracks());
  RunModalDialog(selection);
  SetDisabled(false);
  UpdateSituationRow(changingSituation_);
}

void CChangeBGMDlg::OnButtonClicked(std::int32_t index) {
  // Once closing is decided, later clicks do nothing, so the assignments are neither saved nor
  // restored twice.
  if (closing_ != 0) return;
  if (index >= 0 && index < bs::kCount) {
    ChangeSituation(index);
    return;
  }
  switch (index) {
    case cb::kConfirmButton:
      closing_ = 1;
      // The assignments have to reach the system configuration before SystemSave writes it, or the
      // written configuration would lack them.
      SaveBgmAssignments();
      if (CWorld* world = GetWorld()) world->WaitWorkerRequests();
      SystemSave();
      EndModal();
      break;
    case cb::kReturnButton:
      // The question comes before closing_ is set, so answering no leaves the dialog fully usable.
      if (HasChanges() && !AskYesNo(GetMsg(cb::kDiscardQuestion))) return;
      closing_ = 1;
      // Runs even when no question was asked, which also puts back a kind that changed under an
      // equal id.
      RestoreSnapshot();
      EndModal();
      break;
    case cb::kNextButton:
      if (page_ != 1) SetPage(page_ + 1);
      break;
    case cb::kPreviousButton:
      if (page_ != 0) SetPage(page_ - 1);
      break;
    case cb::kResetButton:
      // Covers the shown page only and gives each situation its own track as kind 0; situation 69
      // goes back to "In Search of Light". Nothing is stored yet, so Return can still undo it.
      for (const BgmSituation& s : BgmGroupSituations(page_)) {
        SetBgmAssignment(s.musicId, 0, s.musicId);
        UpdateSituationRow(s.musicId);
      }
      break;
    default:
      break;
  }
}

// Follows the same steps as Return, but leaves the closing to the base handler instead of calling
// EndModal. Answering no returns before the base sees the event. Without permission to cancel, the
// event passes on and the assignments stay.
void CChangeBGMDlg::OnRButtonUp(const input_event& event) {
  if (closing_ != 0) return;
  if (IsDialogCancelAllowed()) {
    if (HasChanges() && !AskYesNo(GetMsg(cb::kDiscardQuestion))) return;
    closing_ = 1;
    RestoreSnapshot();
  }
  fade_dialog_base::OnRButtonUp(event);
}

// Keeps the hover handlers from changing the guide before Update has set its first text, and
// during a fade.
bool CChangeBGMDlg::GuideReady() const {
  return guideShown_ != 0 && GetFadeState() == fade_state::kNone;
}

void CChangeBGMDlg::SetGuide(std::int32_t message) {
  if (guideBar_ != nullptr) guideBar_->SetText(GetMsg(message), -1);
}

void CChangeBGMDlg::OnButtonEnter(std::int32_t index) {
  if (!GuideReady()) return;
  if (index >= 0 && index < bs::kCount) {
    std::string wrapped;
    // The wrap width of 500 equals the width of the description label, so change the two together.
    WrapText(GetMsg(kBgmSituations[std::size_t(index)].descriptionMsg), wrapped,
             cb::kDescriptionWidth, cb::kDescriptionFontSize);
    Description()->SetText(wrapped);
    SetGuide(cb::kChangeGuideText);
  } else if (index == cb::kResetButton) {
    SetGuide(page_ == 0 ? cb::kStrategyResetGuide : cb::kBattleResetGuide);
  } else {
    SetGuide(cb::kGuideText);
  }
}

// The index does not matter, since every button returns to the same empty description and general
// guide text.
void CChangeBGMDlg::OnButtonLeave(std::int32_t) {
  if (!GuideReady()) return;
  Description()->SetText("");
  SetGuide(cb::kGuideText);
}

void CChangeBGMDlg::Finalize() {
  if (HasState(widget_state::kInitialized)) {
    if (guideBar_ != nullptr) guideBar_->SetText("", -1);
    // The job must have stopped before the lists are cleared, because it works on them from its
    // own thread.
    loader_.Stop();
    ClearChangeTrackLists();
  }
  fade_dialog_base::Finalize();
}
