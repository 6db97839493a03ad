// The play record list.
#include "game/screens/extras/play_record_dlg.h"

#include <cstdio>
#include <string>

#include "game/resource/get_msg.h"
#include "game/resource/label_tables.h"
#include "game/resource/text_format.h"
#include "game/resource/text_tables.h"
#include "game/resource/wrap_text.h"
#include "game/save/achievement_record.h"
#include "game/save/system_config.h"
#include "game/screens/extras/play_record_list_dlg.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/screens/startup/framed_panel.h"
#include "game/screens/startup/startup_widgets.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/message_boxes.h"
#include "game/ui/lists/scrollbar.h"
#include "game/world/officers/bushou.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace {

namespace prd = play_record_dlg;
namespace pr = play_record;

// Builds one row widget per play record inside a main frame and scrolls by moving those rows, not
// by refilling them. Initialize first announces and saves new unlocks, so the counts, stamps and
// dates built afterwards include them. The scroll bar's signal drives ScrollTo, which shifts the
// rows with their hover lines and switches off those outside the visible span. Rows report the
// pointer to the dialog, which highlights the row under it and keeps flags in rows_ so the hover
// sound is not repeated. Item lists open as nested modal dialogs, and closeResult_ records how the
// dialog was left.
constexpr int32_t kPrdFrameImage = 30168;
constexpr int32_t kPrdLineImage = 30127;
constexpr int32_t kPrdInfoFrameImage = 31368;
constexpr int32_t kPrdTitleImage = 31436;
constexpr int32_t kPrdRowImage = 31486;
constexpr int32_t kPrdHoverLineImage = 29273;
constexpr int32_t kPrdStampImage = 31467;
constexpr int32_t kPrdGaugeImage = 29075;
constexpr std::array<int32_t, 4> kPrdGradeIcons = {31463, 31464, 31465, 31466};
constexpr std::array<int32_t, 4> kPrdListButtonImages = {31573, 31574, 31575, 31576};
constexpr std::array<int32_t, 4> kPrdCloseImages = {31023, 31024, 31025, 31026};
constexpr int32_t kPrdCloseIndex = 39;
// Record n's title is message 17782 + n and its description 17821 + n, so the two runs leave room
// for 39 records before titles would run into descriptions.
constexpr int32_t kPrdTitleMsg = 17782;
constexpr int32_t kPrdDescriptionMsg = 17821;
// The caption table's texts.
constexpr int32_t kPrdStatusCaption = 111;
constexpr int32_t kPrdTimesCaption = 112;
constexpr int32_t kPrdProgressCaption = 113;
constexpr int32_t kPrdConfirmCaption = 114;
constexpr int32_t kPrdPercentCaption = 115;
constexpr int32_t kPrdSpecialCaption = 164;

constexpr CSize kPrdHeaderSize{788, 76};
constexpr int32_t kPrdHeaderY = 46;
constexpr int32_t kPrdHalfWidth = 394;
constexpr CSize kPrdMainSize{788, 430};
// Ten more than half of the frame's 430 height, so the frame sits slightly above the middle: from
// 225 above the screen's centre to 205 below it.
constexpr int32_t kPrdMainHalfHeight = 225;
constexpr int32_t kPrdGuideHalfOffset = 376;
constexpr int32_t kPrdGuideY = 95;
constexpr CSize kPrdRowSize{732, 83};
constexpr int32_t kPrdRowX = 14;
constexpr int32_t kPrdHoverLineX = 12;
// The lines reach two pixels past the row on both sides: x 12 to 748 against the row's 14 to 746.
constexpr int32_t kPrdHoverLineWidth = 736;
constexpr CPoint kPrdScrollAt{756, 78};
constexpr int32_t kPrdScrollLength = 341;
constexpr int32_t kPrdScrollMax = 275;
constexpr int32_t kPrdScrollPage = 30;
constexpr std::array<int32_t, 4> kPrdIconXs = {178, 306, 434, 562};
constexpr int32_t kPrdBackInset = 138;
// The list area, relative to the main frame: x in (14, 774], y in [78, 420].
constexpr CRect kPrdListArea(14, 78, 774, 420);
// The item-list button's rectangle in its row.
constexpr layout_rect kPrdButtonRect{583, 25, 140, 26};

// A month outside 1 to 12 is left blank but still takes three columns, so a stamp of zeros reads
// as three spaces followed by /00/0000. The casts give the varargs call the int that %d expects.
std::string PrdPlayRecordDate(const UnlockStamp& stamp) {
  const char* month = stamp.month >= 1 && stamp.month <= 12 ? GetMonthAbbrev(stamp.month) : "";
  char text[32];
  std::snprintf(text, sizeof text, "%3s/%02d/%04d", month, int32_t(stamp.day), int32_t(stamp.year));
  return text;
}

}  // namespace

// ---- a row -------------------------------------------------------------------------------

CPlayRecordRow::CPlayRecordRow(CPlayRecordDlg* owner, widget* parent, int32_t record, int32_t x,
                               int32_t y)
    : part_widget(parent, x, y, kPrdRowSize.cx, kPrdRowSize.cy), owner_(owner), record_(record) {
  // The row takes input itself so that it can report enter and leave to the dialog, and still
  // passes its events on to its parent.
  state |= widget_state::kInput;
  SetPassEventsToParent(true);
}

void CPlayRecordRow::OnMouseEnter() {
  part_widget::OnMouseEnter();
  if (owner_ != nullptr) owner_->OnRowEnter(record_);
}

void CPlayRecordRow::OnMouseLeave() {
  part_widget::OnMouseLeave();
  if (owner_ != nullptr) owner_->OnRowLeave(record_);
}

// ---- the dialog --------------------------------------------------------------------------

CPlayRecordDlg::CPlayRecordDlg()
    : fade_dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, true) {
}

// Takes the pending announcements from the achievement record and shows them one after another,
// each with its sound. The system data is saved once at the end, and not at all when there was
// nothing to announce.
void CPlayRecordDlg::Announce() {
  CAchievementRecord& record = CSystemConfig::GetInstance().GetAchievements();
  const std::vector<PlayRecordAnnouncement> announcements = TakePlayRecordAnnouncements(record);
  for (const PlayRecordAnnouncement& a : announcements) {
    GetUiHost().PlaySe(pr::kAnnounceSound, 0, 3);
    const CWorld* world = GetWorld();
    // Without a world, or with a negative officer number, the message is formatted with a null
    // officer.
    const CBushou* officer =
        world != nullptr && a.officer >= 0 ? world->GetBushou(a.officer) : nullptr;
    // The message decides its arguments: the special unlock takes a caption, a count of zero or
    // more goes in after the officer, and a negative count means the text has none.
    if (a.message == pr::kSpecialUnlockMsg)
      ShowMessage(GetMsg(a.message, GetUiString(kPrdSpecialCaption)));
    else if (a.count >= 0)
      ShowMessage(GetMsg(a.message, officer, a.count));
    else
      ShowMessage(GetMsg(a.message, officer));
    if (a.followed) ShowMessage(GetMsg(pr::kItemsAfterMsg));
  }
  if (announcements.empty()) return;
  // A failed save keeps the new states in memory for the next save; the save reports.
  if (CWorld* world = GetWorld()) world->WaitWorkerRequests();
  SystemSave();
}

void CPlayRecordDlg::Initialize() {
  // Has to come before the counts and the rows are built, since both read the achievement record
  // once and are not refreshed afterwards.
  Announce();
  const CAchievementRecord& record = CSystemConfig::GetInstance().GetAchievements();
  counts_ = CountUnlockedPlayRecords(record);
  const CSize screen = GetUiHost().GetScreenSize();
  const int32_t left = screen.cx / 2 - kPrdHalfWidth;
  part_widget* header = MakeFramedPanel(this, kPrdFrameImage,
                                        {left, kPrdHeaderY, kPrdHeaderSize.cx, kPrdHeaderSize.cy});
  CreatePictureWidgetById(header, kPrdTitleImage, {14, 8, 162, 32});
  CreatePictureWidgetInRect(header, {14, 39, 760, 2}, 1, true, kPrdLineImage);
  guide_ = new CGuideMessageBar(this, guide_bar::kPlainMode);
  guide_->MoveToScreenPosition(CPoint(screen.cx / 2 - kPrdGuideHalfOffset, kPrdGuideY));
  guide_->SetText("", -1);
  main_ =
      MakeFramedPanel(this, kPrdFrameImage,
                      {left, screen.cy / 2 - kPrdMainHalfHeight, kPrdMainSize.cx, kPrdMainSize.cy});
  for (const layout_rect& r : {layout_rect{14, 9, 142, 63}, layout_rect{166, 9, 608, 63}}) {
    auto* box = new frame_widget(main_, kPrdInfoFrameImage, r.x, r.y, r.width, r.height);
    box->SetPassEventsToParent(true);
  }
  CreateTextLabel(main_, {GetUiString(kPrdStatusCaption), 12, 19}, {25, 17, 120, 20});
  total_ = CreateTextLabel(main_, {FormatFraction(counts_.Total(), pr::kRecords, 2), 12, 0},
                           {60, 44, 50, 20});
  // Same order as kPrdGradeIcons and kPrdIconXs, as the loop below uses one index for all three.
  const std::array<int32_t, 4> counts = {counts_.completion, counts_.grade1, counts_.grade2,
                                         counts_.grade3};
  for (std::size_t i = 0; i < kPrdGradeIcons.size(); ++i) {
    const int32_t x = kPrdIconXs[i];
    CreatePictureWidgetById(main_, kPrdGradeIcons[i], {x, 18, 46, 46});
    CreateTextLabel(main_, {GetUiString(kPrdTimesCaption), 12, 0}, {x + 48, 44, 20, 20});
    CreateTextLabel(main_, {std::to_string(counts[i]).c_str(), 2, 0}, {x + 68, 44, 20, 20});
  }
  scrollbar_ = new scrollbar(main_, kPrdScrollAt.x, kPrdScrollAt.y);
  scrollbar_->Create(kPrdScrollLength, 0, 0, kPrdScrollMax);
  scrollbar_->SetRange(0, kPrdScrollMax, kPrdScrollPage);
  scrollbar_->line_step = prd::kLineStep;
  scrollbar_->SetPassEventsToParent(true);
  // Rows are built only after this connection; ScrollTo and ApplyVisibility skip null rows, so a
  // change signalled earlier does no harm.
  scrollbar_->sig_changed.Connect([this](widget*) { ScrollTo(scrollbar_->GetPosition()); });
  for (int32_t n = 0; n < pr::kRecords; ++n) BuildRow(main_, n);
  ApplyVisibility();
  close_ = new CStartupButton(kPrdCloseImages, this, "", screen.cx / 2 - 52,
                              screen.cy - kPrdBackInset, 104, 48, 0, kPrdCloseIndex);
  close_->state |= widget_state::kRectangleHit;
  close_->click_sound = 37;
  close_->sig_click.Connect([this](widget*) { CloseByButton(); });
  close_->sig_enter.Connect([this](widget*) {
    // Stops Update from putting the idle text back on every pass; from here on the enter and leave
    // handlers look after the guide.
    buttonEntered_ = true;
    SetGuide(prd::kCloseGuide);
  });
  close_->sig_leave.Connect([this](widget*) { SetGuide(prd::kIdleGuide); });
  fade_dialog_base::Initialize();
}

void CPlayRecordDlg::BuildRow(widget* frame, int32_t n) {
  const CAchievementRecord& record = CSystemConfig::GetInstance().GetAchievements();
  RowParts& parts = rows_[std::size_t(n)];
  // Rows are placed for scroll position 0, whatever their number; those beyond the visible span
  // are switched off by ApplyVisibility once all are built.
  const int32_t y = prd::kFirstRowY + prd::kRowPitch * n;
  parts.row = new CPlayRecordRow(this, frame, n, kPrdRowX, y);
  widget* row = parts.row;
  CreatePictureWidget(row, 0, 0, kPrdRowSize.cx, kPrdRowSize.cy, 0, true, kPrdRowImage);
  // The hover lines are children of the frame, not of the row, because they lie on its edges and
  // stick out past it. They therefore do not move with the row, and ScrollTo has to shift them
  // too.
  parts.lineBelow = CreatePictureWidget(frame, kPrdHoverLineX, y + 83, kPrdHoverLineWidth, 2, 0,
                                        true, kPrdHoverLineImage);
  parts.lineAbove = CreatePictureWidget(frame, kPrdHoverLineX, y - 1, kPrdHoverLineWidth, 2, 0,
                                        true, kPrdHoverLineImage);
  parts.lineBelow->SetDisabled(true);
  parts.lineAbove->SetDisabled(true);
  CreatePictureWidgetInRect(row, {74, 76, 500, 2}, 1, true, kPrdLineImage);
  CreatePictureWidgetInRect(row, {74, 29, 500, 2}, 1, true, kPrdLineImage);
  std::string description;
  WrapText(GetMsg(kPrdDescriptionMsg + n), description, 500, 18);
  CreateTextLabel(row, {description.c_str(), 1, 0}, {74, 33, 500, 40});
  CreateTextLabel(row, {GetMsg(kPrdTitleMsg + n), 1, 19}, {74, 6, 300, 18});
  CreatePictureWidgetById(row, kPrdGradeIcons[std::size_t(GetPlayRecordGrade(n))], {6, 11, 62, 62});
  // A locked record gets neither stamp nor date, so these parts exist for unlocked rows only.
  if (record.IsUnlocked(n)) {
    parts.stamp = CreatePictureWidgetById(row, kPrdStampImage, {527, 4, 51, 24});
    parts.date = CreateTextLabel(row, {PrdPlayRecordDate(record.GetUnlockDate(n)).c_str(), 2, 0},
                                 {582, 7, 140, 20});
  }
  picture_widget* gauge = CreatePictureWidgetById(row, kPrdGaugeImage, {584, 54, 138, 24});
  framed_text_widget* progress =
      CreateTextLabel(row, {GetUiString(kPrdProgressCaption), 12, 19}, {594, 56, 60, 20});
  framed_text_widget* percent =
      CreateTextLabel(row, {GetUiString(kPrdPercentCaption), 1, 0}, {700, 56, 20, 20});
  parts.button =
      new CStartupButton(kPrdListButtonImages, row, "", kPrdButtonRect.x, kPrdButtonRect.y,
                         kPrdButtonRect.width, kPrdButtonRect.height, 0, n);
  parts.button->enter_sound = -1;
  parts.button->sig_click.Connect([this, n](widget*) { OpenItemList(n); });
  parts.button->sig_enter.Connect([this](widget*) {
    buttonEntered_ = true;
    SetGuide(prd::kButtonGuide);
  });
  parts.button->sig_leave.Connect([this, n](widget*) {
    SetGuide(prd::kIdleGuide);
    // Tells the next OnRowEnter that the pointer came back from the row's own button, which should
    // not sound like entering a new row.
    rows_[std::size_t(n)].leftButton = true;
  });
  framed_text_widget* caption =
      CreateTextLabel(row, {GetUiString(kPrdConfirmCaption), 1, 1}, {620, 27, 40, 20});
  int32_t value = 0;
  int32_t cap = 0;
  // A counter record shows value and cap as a fraction; otherwise one with an item list shows a
  // single progress number in front of the percent caption; a record with neither gets no value.
  const bool counter = GetPlayRecordCounter(record, n, &value, &cap);
  const bool list = HasPlayRecordList(n);
  if (counter) {
    // The width follows the size of the cap: 20000 gives 5, 1200 gives 4 and 50 gives 2.
    const int32_t width = cap >= 10000 ? 5 : cap >= 1000 ? 4 : 2;
    parts.value =
        CreateTextLabel(row, {FormatFraction(value, cap, width), 2, 0}, {598, 56, 110, 20});
  } else if (list) {
    const std::string text = std::to_string(GetPlayRecordProgress(GetWorld(), record, n));
    parts.value = CreateTextLabel(row, {text.c_str(), 2, 0}, {669, 56, 30, 20});
  }
  // Without a list there is nothing to open, so the button and the captions go. The gauge picture
  // stays if a counter is drawn over it.
  if (!list) {
    for (widget* w : {static_cast<widget*>(progress), static_cast<widget*>(percent),
                      static_cast<widget*>(parts.button), static_cast<widget*>(caption)})
      w->SetDisabled(true);
    if (!counter) gauge->SetDisabled(true);
  }
}

void CPlayRecordDlg::ApplyVisibility() {
  for (RowParts& parts : rows_) {
    if (parts.row == nullptr) continue;
    // The unsigned cast lets one comparison catch both ends: a row 10 pixels above the first place
    // has offset -10, which becomes 4294967286 and so exceeds the span just like a row too far
    // down.
    const uint32_t offset = uint32_t(parts.row->y - prd::kFirstRowY);
    parts.row->SetDisabled(offset > prd::kVisibleSpan);
  }
}

// Moves rows by the difference between the old and new first row, so firstRow_ must always match
// where the rows stand. Going from row 0 to row 2 gives a delta of minus two pitches, which is
// upwards; a position within the same line step gives 0 and nothing moves.
void CPlayRecordDlg::ScrollTo(int32_t position) {
  const int32_t first = position / prd::kLineStep;
  const int32_t delta = (firstRow_ - first) * prd::kRowPitch;
  firstRow_ = first;
  if (delta == 0) return;
  for (RowParts& parts : rows_) {
    for (widget* w : {static_cast<widget*>(parts.row), static_cast<widget*>(parts.lineBelow),
                      static_cast<widget*>(parts.lineAbove)})
      if (w != nullptr) w->MoveTo(w->x, w->y + delta);
  }
  ApplyVisibility();
}

// Looking at the lower line is enough, because ShowHoverLines switches both together. A row not
// built yet counts as not shown.
bool CPlayRecordDlg::HoverLinesShown(int32_t n) const {
  const picture_widget* line = rows_[std::size_t(n)].lineBelow;
  return line != nullptr && !line->HasState(widget_state::kHidden);
}

void CPlayRecordDlg::ShowHoverLines(int32_t n, bool on) {
  RowParts& parts = rows_[std::size_t(n)];
  if (parts.lineBelow != nullptr) parts.lineBelow->SetDisabled(!on);
  if (parts.lineAbove != nullptr) parts.lineAbove->SetDisabled(!on);
}

void CPlayRecordDlg::OnRowEnter(int32_t n) {
  // All lines are cleared first, so a row whose leave event did not come cannot stay highlighted
  // beside the new one.
  for (int32_t i = 0; i < pr::kRecords; ++i) ShowHoverLines(i, false);
  ShowHoverLines(n, true);
  RowParts& parts = rows_[std::size_t(n)];
  if (parts.leftButton) {
    parts.leftButton = false;
    return;
  }
  // The row's flag must be read before the loop below clears it. It is already set when the wheel
  // handler highlighted this row, and then the sound is not played a second time.
  if (!parts.soundPlayed) GetUiHost().PlaySe(prd::kHoverSound, 0, 3);
  for (RowParts& other : rows_) other.soundPlayed = false;
  parts.soundPlayed = true;
}

void CPlayRecordDlg::OnRowLeave(int32_t n) {
  ShowHoverLines(n, false);
  rows_[std::size_t(n)].soundPlayed = false;
}

// Turns the event's position into main frame coordinates, the ones the rows use. With the frame at
// (246, 135), an event at (300, 220) becomes (54, 85), which is inside. inFrame is filled in for
// points outside as well, but left alone when there is no frame.
bool CPlayRecordDlg::InListArea(const input_event& event, CPoint* inFrame) const {
  if (main_ == nullptr) return false;
  const CPoint at = main_->GetAbsolutePosition();
  const CPoint point(event.x - at.x, event.y - at.y);
  if (inFrame != nullptr) *inFrame = point;
  return point.x > kPrdListArea.left && point.x <= kPrdListArea.right &&
         point.y >= kPrdListArea.top && point.y <= kPrdListArea.bottom;
}

void CPlayRecordDlg::OnMouseMove(const input_event& event) {
  if (!InListArea(event, nullptr))
    for (int32_t i = 0; i < pr::kRecords; ++i) ShowHoverLines(i, false);
  fade_dialog_base::OnMouseMove(event);
}

void CPlayRecordDlg::OnMouseWheel(const input_event& event) {
  CPoint point;
  if (scrollbar_ != nullptr && InListArea(event, &point)) {
    // The search below needs the rows in their new places, so it relies on the scroll bar's change
    // signal having run ScrollTo by the time this call returns.
    scrollbar_->OnMouseWheel(event);
    // The rows moved under a still pointer: the one now under it takes the hover.
    for (int32_t i = 0; i < pr::kRecords; ++i) ShowHoverLines(i, false);
    for (int32_t i = 0; i < pr::kRecords; ++i) {
      RowParts& parts = rows_[std::size_t(i)];
      if (parts.row == nullptr || parts.row->HasState(widget_state::kHidden)) continue;
      const int32_t dx = point.x - parts.row->x, dy = point.y - parts.row->y;
      // Half-open bounds: offsets 0 to 731 across and 0 to 82 down belong to the row, so a point
      // on the line just below it does not match.
      if (dx < 0 || dx >= kPrdRowSize.cx || dy < 0 || dy >= kPrdRowSize.cy) continue;
      ShowHoverLines(i, true);
      if (!parts.soundPlayed) GetUiHost().PlaySe(prd::kHoverSound, 0, 3);
      parts.soundPlayed = true;
    }
  }
  fade_dialog_base::OnMouseWheel(event);
}

void CPlayRecordDlg::SetGuide(int32_t message) {
  if (guide_ != nullptr) guide_->SetText(GetMsg(message), -1);
}

void CPlayRecordDlg::Update() {
  // Waits for the fade to end, then sets the idle text on each update until a button is entered
  // for the first time.
  if (GetFadeState() == fade_state::kNone && !buttonEntered_) SetGuide(prd::kIdleGuide);
  fade_dialog_base::Update();
}

void CPlayRecordDlg::Finalize() {
  if (guide_ != nullptr) guide_->SetText("", -1);
  fade_dialog_base::Finalize();
}

// Hides this dialog while the item list runs, since DoModal returns only when the list is done.
// closeResult_ becomes 1 if the list reports itself closed and 0 otherwise; result is set to 1
// even for a record without a list.
void CPlayRecordDlg::OpenItemList(int32_t n) {
  if (HasPlayRecordList(n)) {
    SetHidden(true);
    CPlayRecordListDlg list(n);
    list.DoModal();
    closeResult_ = list.IsClosed() ? 1 : 0;
    SetHidden(false);
  }
  result = 1;
}

void CPlayRecordDlg::CloseByButton() {
  closeResult_ = 1;
  Close();
}

// Leaves the dialog as the Close button does, with the same close result, but only if cancelling
// is allowed and closing has not already begun, so a second click does not replay the sound. The
// event then goes straight to widget's handler, past those of the classes between.
void CPlayRecordDlg::OnRButtonUp(const input_event& event) {
  if (IsDialogCancelAllowed() && !IsClosing()) {
    GetUiHost().PlaySe(kDialogCancelSound, 0, 3);
    closeResult_ = 1;
    Close();
  }
  widget::OnRButtonUp(event);
}

int32_t ShowPlayRecordDialog() {
  CPlayRecordDlg dialog;
  dialog.DoModal();
  return dialog.GetCloseResult();
}
