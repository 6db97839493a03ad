// The action-log list and its rows.
#include "game/screens/hud/log/log_list.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/resource/text_tables.h"
#include "game/resource/wrap_text.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/elements/text_flags.h"
#include "game/ui/lists/scrollbar.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/koudou_log.h"
#include "game/world/turn/game_state.h"
#include "game/world/world_accessors.h"

namespace ll = log_list;

// ---- the entry bits --------------------------------------------------------------------------

namespace log_entry_bits {

bool IsQuiet(const KoudouLogEntry& entry) { return (entry.kind & KoudouLogEntry::kKindQuiet) != 0; }

// The viewed mark lives in the kKindClanReport bit of kind, so an entry that has this bit set for
// any reason counts as viewed.
bool IsViewed(const KoudouLogEntry& entry) {
  return (entry.kind & KoudouLogEntry::kKindClanReport) != 0;
}

// Sets the one bit and keeps the others, so marking twice changes nothing.
void MarkViewed(KoudouLogEntry& entry) { entry.kind |= KoudouLogEntry::kKindClanReport; }

// The year is compared as well, or entries from the same month of earlier years would match.
// Without a game state no entry is current.
bool IsInCurrentMonth(const KoudouLogEntry& entry) {
  const CGameState* game = GetGameState();
  if (game == nullptr) return false;
  const CGameDate& today = game->GetCurrentDate();
  return entry.date.year == today.year && entry.date.month == today.month;
}

// The house code is narrowed to 16 bits to compare like with like. Without a player clan no entry
// is the player's own, and the rows use the colours and crest of the others.
bool IsOwnClan(const KoudouLogEntry& entry) {
  const CSeiryoku* player = GetPlayerSeiryoku();
  return player != nullptr && entry.clanCode == std::int16_t(player->GetHouseCode());
}

}  // namespace log_entry_bits

namespace {

namespace leb = log_entry_bits;

// The kind icons by category (normal, normal, hover, pressed, pressed); categories beyond
// the table show none.
constexpr button_record kLogKindIcons[] = {
    {30149, 30149, 30150, 30151, 30151}, {30139, 30139, 30140, 30141, 30141},
    {30139, 30139, 30140, 30141, 30141}, {30145, 30145, 30146, 30147, 30147},
    {30142, 30142, 30143, 30144, 30144},
};
constexpr std::int32_t kLogIconSize = 22;
constexpr std::int32_t kLogIconY = 2;
constexpr std::int32_t kLogTextY = 5;

// Styles 0 and 1: the icon's (and crest's) x, the text's x, the wrap width, the text flags
// added.
struct LogIconRowLayout {
  std::int32_t iconX;
  std::int32_t textX;
  std::int32_t wrapWidth;
  std::uint32_t extraFlags;
};
// MakeRow uses the second set for the koudou log style and the first as its default. The icon is
// 22 wide, so the gap before the text is 7 pixels in the first set (29 - 22) and 4 in the second
// (127 - 123).
constexpr LogIconRowLayout kLogIconRows[2] = {
    {0, 29, 336, ll::kHudRowTextFlag},
    {101, 127, 420, 0},
};

// Style 2's parts: the frame, the officer's portrait (a placeholder until filled) and two-line
// name, the title text.
constexpr std::int32_t kReportFrameImage = 31368;
constexpr layout_rect kReportFrame{0, 0, 584, 126};
constexpr CPoint kReportPortrait{8, 10};
constexpr std::int32_t kReportPortraitPlaceholder = 7049;
// The portrait of size class 2 (204 x 120) at half its size: the room the card leaves above the
// name and left of the text (style 18, 422 x 600, ran far over both and the next card).
constexpr std::int32_t kReportPortraitStyle = 9;
constexpr std::int32_t kReportPortraitSize = 2;
constexpr layout_rect kReportName{8, 78, 140, 40};
// Ends at x 572, inside the 584 wide frame. Fill wraps the title to this same width.
constexpr layout_rect kReportText{152, 8, 420, 68};

// Style 3's parts.
constexpr layout_rect kDatedCrest{136, 14, 22, 22};
// The 22 wide crest ends at x 158, which leaves 2 pixels before the text.
constexpr CPoint kDatedText{160, 14};
constexpr std::int32_t kDatedWrapWidth = 420;
constexpr layout_rect kDatedYear{20, 14, 40, 20};
constexpr layout_rect kDatedMonth{80, 14, 20, 20};
constexpr std::int32_t kDatedLabelColour = 15;

constexpr std::uint32_t kLogRowTextFlags = text_flag::kAlignLeft | text_flag::kTop;

std::int32_t LogTextColour(const KoudouLogEntry& entry) {
  return leb::IsOwnClan(entry) ? ll::kOwnTextColour : ll::kOtherTextColour;
}

std::int32_t LogCrestImage(const KoudouLogEntry& entry) {
  return leb::IsOwnClan(entry) ? ll::kOwnCrest : ll::kOtherCrest;
}

// January of one year and January of the next are different months here.
bool SameLogMonth(const KoudouLogEntry& a, const KoudouLogEntry& b) {
  return a.date.year == b.date.year && a.date.month == b.date.month;
}

// The text gets no size of its own; SetLogRowText wraps it to the row's width before it is set.
// Clipping is on because a scrolled row can stand partly outside the list.
text_widget* MakeLogRowText(widget* row, CPoint at, std::uint32_t flags) {
  auto* text = new text_widget(row, "", at.x, at.y, kLogRowTextFlags | flags, ll::kOtherTextColour,
                               kNoLabelBackground, kNoLabelIcon);
  text->SetClip(true);
  return text;
}

// Also enables the text, which undoes the disabling from an earlier empty fill of the same row.
void SetLogRowText(text_widget& text, const KoudouLogEntry& entry, std::int32_t wrapWidth) {
  std::string wrapped;
  WrapText(entry.text, wrapped, wrapWidth, ll::kTextSize);
  text.SetText(wrapped);
  text.SetTextColour(LogTextColour(entry));
  text.SetDisabled(false);
}

// Styles 0 and 1: the kind's icon (a notice not yet viewed) or the clan's crest, and the text.
class CLogListIconRow final : public CLogListRow {
 public:
  CLogListIconRow(CLogListWidget* list, std::int32_t width, std::int32_t height,
                  const LogIconRowLayout& layout)
      : CLogListRow(list, width, height), list_(list), layout_(layout) {
    icon_ = CreateImageButton(this, kLogKindIcons[0],
                              {layout.iconX, kLogIconY, kLogIconSize, kLogIconSize});
    icon_->SetClip(true);
    icon_->state |= widget_state::kRectangleHit;
    // Reads the entry at click time, since the row is filled with different entries as the list
    // scrolls.
    icon_->sig_click.Connect([this](widget*) {
      if (entry_ != nullptr) list_->Select(entry_);
    });
    // The crest takes the same place as the icon. Fill enables at most one of the two.
    crest_ = CreatePictureWidget(this, layout.iconX, kLogIconY, kLogIconSize, kLogIconSize, 0, true,
                                 ll::kOtherCrest);
    crest_->SetClip(true);
    text_ = MakeLogRowText(this, {layout.textX, kLogTextY}, layout.extraFlags);
  }

  std::int32_t GetTypeId() const override { return ll::kRowTypeId; }
  bool IsKindOf(std::int32_t id) const override {
    return id == ll::kRowTypeId || transition_widget::IsKindOf(id);
  }

  // A viewed entry shows the crest, an unviewed one the icon of its category. An unviewed entry of
  // category 5 or higher shows neither, just its text.
  void Fill(KoudouLogEntry* entry) override {
    entry_ = entry;
    // -1 stands for not shown. Both are reset on each fill because the row may have held another
    // entry before.
    shownIcon_ = -1;
    shownCrest_ = -1;
    if (entry != nullptr) {
      const bool viewed = leb::IsViewed(*entry);
      if (viewed)
        shownCrest_ = LogCrestImage(*entry);
      else if (entry->category < std::size(kLogKindIcons))
        shownIcon_ = kLogKindIcons[entry->category].normal;
      if (shownIcon_ >= 0)
        icon_->SetStateImages(ButtonRecordStates(kLogKindIcons[entry->category]));
      if (shownCrest_ >= 0) crest_->SetImage(shownCrest_);
      SetLogRowText(*text_, *entry, layout_.wrapWidth);
    }
    icon_->SetDisabled(shownIcon_ < 0);
    crest_->SetDisabled(shownCrest_ < 0);
    text_->SetDisabled(entry == nullptr);
  }

 private:
  CLogListWidget* list_;
  LogIconRowLayout layout_;
  image_button* icon_ = nullptr;
  picture_widget* crest_ = nullptr;
  text_widget* text_ = nullptr;
};

// Style 2: the portrait and name of the entry's officer (a general of the player's clan) or
// else of the player corps' best officer, and the entry's title.
class CLogListReportRow final : public CLogListRow {
 public:
  CLogListReportRow(CLogListWidget* list, std::int32_t width, std::int32_t height)
      : CLogListRow(list, width, height) {
    frame_ = CreatePictureWidget(this, kReportFrame.x, kReportFrame.y, kReportFrame.width,
                                 kReportFrame.height, 0, true, kReportFrameImage);
    portrait_ = new styled_picture_widget(this, kReportPortraitPlaceholder, kReportPortrait.x,
                                          kReportPortrait.y, kReportPortraitStyle);
    name_ = new text_widget(this, "", kReportName.x, kReportName.y, kReportName.width,
                            kReportName.height, kLogRowTextFlags, kDatedLabelColour,
                            kNoLabelBackground, kNoLabelIcon);
    text_ = new text_widget(this, "", kReportText.x, kReportText.y, kReportText.width,
                            kReportText.height, kLogRowTextFlags, kDatedLabelColour,
                            kNoLabelBackground, kNoLabelIcon);
    // The parts have different pointer types, so the list needs the casts to their common base
    // class.
    for (widget* part : {static_cast<widget*>(frame_), static_cast<widget*>(portrait_),
                         static_cast<widget*>(name_), static_cast<widget*>(text_)})
      part->SetClip(true);
  }

  std::int32_t GetTypeId() const override { return -1; }

  // The whole card depends on an officer: if none is found it is disabled, even though there is an
  // entry with a title.
  void Fill(KoudouLogEntry* entry) override {
    entry_ = entry;
    officer_ = entry != nullptr ? ReportOfficer(*entry) : nullptr;
    for (widget* part : {static_cast<widget*>(frame_), static_cast<widget*>(portrait_),
                         static_cast<widget*>(name_), static_cast<widget*>(text_)})
      part->SetDisabled(officer_ == nullptr);
    if (officer_ == nullptr) return;
    // A negative picture id is replaced by 0 before it reaches the picture widget.
    portrait_->SetImage(std::max(officer_->GetKaoPictureId(kReportPortraitSize), 0));
    name_->SetText(officer_->GetNameTwoLines());
    std::string wrapped;
    WrapText(entry->title, wrapped, kReportText.width, ll::kTextSize);
    text_->SetText(wrapped);
  }

  const CBushou* Officer() const override { return officer_; }

 private:
  // The entry's own officer is used if he is a general and belongs to the player's clan. In all
  // other cases, an entry without an officer included, the choice falls to the best officer of the
  // player's corps; without a game state there is none.
  static const CBushou* ReportOfficer(const KoudouLogEntry& entry) {
    const CSeiryoku* player = GetPlayerSeiryoku();
    const CBushou* subject = entry.subject;
    if (subject != nullptr && subject->IsGeneral() && player != nullptr &&
        subject->GetSeiryoku() == player)
      return subject;
    const CGameState* game = GetGameState();
    return game != nullptr ? PickBestOfficer(game->GetPlayerGundan(), nullptr) : nullptr;
  }

  picture_widget* frame_ = nullptr;
  styled_picture_widget* portrait_ = nullptr;
  text_widget* name_ = nullptr;
  text_widget* text_ = nullptr;
  const CBushou* officer_ = nullptr;
};

// Style 3: crest, text, and the year and month on the first row of a month.
class CLogListDatedRow final : public CLogListRow {
 public:
  CLogListDatedRow(CLogListWidget* list, std::int32_t width, std::int32_t height)
      : CLogListRow(list, width, height) {
    crest_ = CreatePictureWidget(this, kDatedCrest.x, kDatedCrest.y, kDatedCrest.width,
                                 kDatedCrest.height, 0, true, ll::kOtherCrest);
    crest_->SetClip(true);
    text_ = MakeLogRowText(this, kDatedText, 0);
    year_ = new text_widget(this, "", kDatedYear.x, kDatedYear.y, kDatedYear.width,
                            kDatedYear.height, text_flag::kAlignRight, kDatedLabelColour,
                            kNoLabelBackground, kNoLabelIcon);
    month_ = new text_widget(this, "", kDatedMonth.x, kDatedMonth.y, kDatedMonth.width,
                             kDatedMonth.height, text_flag::kAlignLeft, kDatedLabelColour,
                             kNoLabelBackground, kNoLabelIcon);
    year_->SetClip(true);
    month_->SetClip(true);
  }

  std::int32_t GetTypeId() const override { return -1; }

  // Leaves the month labels alone for a real entry, because a row can't tell whether it starts a
  // month. Refresh knows and calls ShowMonthLabels after the fill.
  void Fill(KoudouLogEntry* entry) override {
    entry_ = entry;
    shownCrest_ = entry != nullptr ? LogCrestImage(*entry) : -1;
    crest_->SetDisabled(entry == nullptr);
    if (entry == nullptr) {
      text_->SetDisabled(true);
      ShowMonthLabels(false);
      return;
    }
    crest_->SetImage(shownCrest_);
    SetLogRowText(*text_, *entry, kDatedWrapWidth);
  }

  // Reads the date from the stored entry, so Fill has to come first.
  void ShowMonthLabels(bool show) override {
    year_->SetDisabled(!show);
    month_->SetDisabled(!show);
    if (!show || entry_ == nullptr) return;
    char year[16];
    // Pads to four characters: 582 becomes " 582" and 1582 fills the field.
    std::snprintf(year, sizeof year, "%4d", entry_->date.year);
    year_->SetText(year);
    month_->SetText(GetMonthAbbrev(entry_->date.month));
  }

 private:
  picture_widget* crest_ = nullptr;
  text_widget* text_ = nullptr;
  text_widget* year_ = nullptr;
  text_widget* month_ = nullptr;
};

}  // namespace

// ---- the list --------------------------------------------------------------------------------

CLogListWidget::CLogListWidget(widget* parent, std::int32_t x, std::int32_t y, std::int32_t width,
                               std::int32_t height, std::int32_t rowHeight,
                               const LogListLayout& layout)
    : widget(parent, x, y, width, height, 1), rowHeight_(std::max(rowHeight, 1)), layout_(layout) {}

CLogListWidget::~CLogListWidget() = default;

// The scroll bar is made before Resize, which places it and sets its length. The rows are made in
// Resize too, so they exist before the first Refresh fills them.
void CLogListWidget::Initialize() {
  if (layout_.passEvents) SetPassEventsToParent(true);
  if (layout_.scrollBar && scrollBar_ == nullptr) {
    scrollBar_ = new scrollbar(this, width - ll::kScrollBarWidth, 0);
    scrollBar_->Create(height, 0, 0, 0);
    // One line step scrolls by exactly one row.
    scrollBar_->line_step = rowHeight_;
    scrollBar_->sig_changed.Connect([this](widget*) { OnScrolled(scrollBar_->GetPosition()); });
  }
  Resize(width, height);
  widget::Initialize();
  Refresh();
}

// The list drops its pointers but does not delete the entries. The rows are its own and are
// destroyed here.
void CLogListWidget::Finalize() {
  entries_.clear();
  DestroyRows();
  widget::Finalize();
}

// Without a scroll bar the wheel does nothing in this list.
void CLogListWidget::OnMouseWheel(const input_event& event) {
  if (scrollBar_ != nullptr) scrollBar_->OnMouseWheel(event);
}

void CLogListWidget::GetClipRect(CRect* out) const {
  if (out == nullptr) return;
  const CPoint at = GetAbsolutePosition();
  // New rows in a limited list slide in from below, so its clip area is extended at the top and
  // bottom; otherwise the part of the slide outside the list would be cut off.
  const std::int32_t margin = layout_.rowLimit > 0 ? ll::kSlideMargin : 0;
  out->SetRect(at.x, at.y - margin, at.x + width, at.y + height + margin);
}

// A row that was initialized but not yet finalized is finalized before it is deleted. The vector
// is emptied last, so no pointer to a deleted row remains.
void CLogListWidget::DestroyRows() {
  for (CLogListRow* row : rows_) {
    if (row->HasState(widget_state::kInitialized) && !row->HasState(widget_state::kFinalized))
      row->Finalize();
    delete row;
  }
  rows_.clear();
}

CLogListRow* CLogListWidget::MakeRow() {
  const std::int32_t rowWidth = width - ll::kRowInset;
  switch (layout_.style) {
    case ll::kStyleKoudouLog:
      return new CLogListIconRow(this, rowWidth, rowHeight_, kLogIconRows[1]);
    case ll::kStyleReport:
      return new CLogListReportRow(this, rowWidth, rowHeight_);
    case ll::kStyleDated:
      return new CLogListDatedRow(this, rowWidth, rowHeight_);
    default:
      return new CLogListIconRow(this, rowWidth, rowHeight_, kLogIconRows[0]);
  }
}

// Rebuilds all rows for the new size and fills them again from the entries, which are kept. The
// row height was raised to at least 1 in the constructor, so the divisions here hold.
void CLogListWidget::Resize(std::int32_t newWidth, std::int32_t newHeight) {
  width = newWidth;
  height = newHeight;
  SetLayoutPending(true);
  DestroyRows();
  // Gives enough rows to cover the list when the top one is partly scrolled away. With height 100
  // and row height 20 it is 98 / 20 + 2 = 6, one more than the five that fit. Heights of 2 or less
  // still give two rows.
  const std::int32_t count = std::max(newHeight - 2, 0) / rowHeight_ + 2;
  for (std::int32_t i = 0; i < count; ++i) {
    CLogListRow* row = MakeRow();
    row->SetPositionAndHome({0, rowHeight_ * i});
    row->SetPassEventsToParent(true);
    row->Initialize();
    rows_.push_back(row);
  }
  if (scrollBar_ != nullptr) {
    scrollBar_->MoveTo(newWidth - ll::kScrollBarWidth, 0);
    scrollBar_->SetLength(newHeight);
  }
  // A positive limit acts as a switch: its value is replaced by the number of whole rows that fit,
  // at least one, so 130 / 20 gives 6. Zero stays zero and means no limit.
  if (layout_.rowLimit > 0) layout_.rowLimit = std::max(newHeight / rowHeight_, 1);
  Refresh();
}

// The entries join those already in the list. Separators are added once at the end, when the order
// is final.
void CLogListWidget::SetAllEntries(const std::vector<KoudouLogEntry*>& entries) {
  for (KoudouLogEntry* entry : entries)
    if (entry != nullptr) InsertSorted(entry);
  InsertMonthSeparators();
  Refresh();
}

void CLogListWidget::AddThisMonth(const std::vector<KoudouLogEntry*>& entries) {
  for (KoudouLogEntry* entry : entries)
    if (entry != nullptr && leb::IsInCurrentMonth(*entry) && !leb::IsQuiet(*entry))
      InsertSorted(entry);
  // The entries are sorted, so the last one is the newest. Clear leaves lastNewest_ alone, so
  // refilling the list with the same newest entry does not start the slide again.
  const KoudouLogEntry* newest = entries_.empty() ? nullptr : entries_.back();
  // PlaceRow reads this flag during the Refresh below. It is reset right after, so that scrolling
  // or resizing does not animate.
  animate_ = newest != lastNewest_ && IsActive();
  lastNewest_ = newest;
  Refresh();
  animate_ = false;
}

void CLogListWidget::AddLastMonth(const std::vector<KoudouLogEntry*>& entries,
                                  bool ownGeneralsOnly) {
  const CGameState* game = GetGameState();
  if (game == nullptr) return;
  const CGameDate& today = game->GetCurrentDate();
  // January goes back to December of the year before: 1583/1 looks for 1582/12.
  const std::int32_t month = today.month == 1 ? 12 : today.month - 1;
  const std::int32_t year = today.month == 1 ? today.year - 1 : today.year;
  for (KoudouLogEntry* entry : entries)
    if (entry != nullptr && entry->date.year == year && entry->date.month == month)
      InsertFiltered(entry, ownGeneralsOnly);
  Refresh();
}

void CLogListWidget::AddFromVector(const std::vector<KoudouLogEntry*>& entries,
                                   bool ownGeneralsOnly) {
  for (KoudouLogEntry* entry : entries)
    if (entry != nullptr) InsertFiltered(entry, ownGeneralsOnly);
  Refresh();
}

// Puts the entry before the first later one, so entries of the same day keep the order in which
// they were added: a new 12 in 10, 12, 12, 15 goes before the 15. Null separators are passed over.
void CLogListWidget::InsertSorted(KoudouLogEntry* entry) {
  const std::int32_t days = entry->date.ToDays();
  const auto later = std::find_if(
      entries_.begin(), entries_.end(),
      [days](const KoudouLogEntry* e) { return e != nullptr && e->date.ToDays() > days; });
  // With a limit of 3 and days 10, 11, 12, adding 13 drops the 10. Adding 9 puts it in front and
  // removes it again at once.
  entries_.insert(later, entry);
  // The oldest leaves: the newest is what a limited list is for.
  if (layout_.rowLimit > 0 && std::int32_t(entries_.size()) > layout_.rowLimit)
    entries_.erase(entries_.begin());
}

// With the filter on, an entry needs the kKindDetail bit and a subject who is a general of the
// player's clan. Without a player clan nothing passes.
void CLogListWidget::InsertFiltered(KoudouLogEntry* entry, bool ownGeneralsOnly) {
  if (ownGeneralsOnly) {
    const CBushou* subject = entry->subject;
    const CSeiryoku* player = GetPlayerSeiryoku();
    if ((entry->kind & KoudouLogEntry::kKindDetail) == 0 || subject == nullptr ||
        !subject->IsGeneral() || player == nullptr || subject->GetSeiryoku() != player)
      return;
  }
  InsertSorted(entry);
}

// A separator is a null pointer in entries_, which is why the loops over the entries test for
// null. March, March, April becomes March, March, null, April.
void CLogListWidget::InsertMonthSeparators() {
  // One pass over the sorted entries: a separator between two neighbours of different
  // months, none where one stands already.
  std::vector<KoudouLogEntry*> separated;
  separated.reserve(entries_.size() * 2);
  const KoudouLogEntry* previous = nullptr;
  for (KoudouLogEntry* entry : entries_) {
    if (entry == nullptr) {
      // Separators already there are copied, but not at the start and not twice in a row, so
      // repeated calls do not pile them up.
      if (!separated.empty() && separated.back() != nullptr) separated.push_back(nullptr);
      continue;
    }
    // A previous entry means that something has been pushed already, so back() is valid here.
    if (previous != nullptr && !SameLogMonth(*previous, *entry) && separated.back() != nullptr)
      separated.push_back(nullptr);
    separated.push_back(entry);
    previous = entry;
  }
  while (!separated.empty() && separated.back() == nullptr) separated.pop_back();
  entries_ = std::move(separated);
}

// Separators are null and do not count.
std::int32_t CLogListWidget::CountUnviewed() const {
  return std::int32_t(std::count_if(entries_.begin(), entries_.end(), [](const KoudouLogEntry* e) {
    return e != nullptr && !leb::IsViewed(*e);
  }));
}

void CLogListWidget::PlaceRow(CLogListRow& row, std::int32_t index) {
  const std::int32_t count = std::int32_t(entries_.size());
  // The remainder of the scroll offset shifts the rows by part of a row. With row height 20 and
  // offset 50, the first index is 2 and the rows start at y -10, 10, 30.
  std::int32_t y = rowHeight_ * index - scrollOffset_ % rowHeight_;
  if (layout_.style == ll::kStyleHud) {
    // Few entries stand at the bottom, the newest lowest.
    const std::int32_t slots = layout_.rowLimit > 0 ? layout_.rowLimit : height / rowHeight_;
    const std::int32_t shown = count - firstIndex_;
    // With height 130, row height 20, 6 slots and 4 entries, the shift is 10 + 2 * 20 = 50. The
    // rows stand at 50, 70, 90 and 110, and the last ends at the bottom edge.
    if (slots >= shown) y += height % rowHeight_ + (slots - shown) * rowHeight_;
  }
  const std::int32_t entryIndex = firstIndex_ + index;
  // Rows past the end get null just like separators, and both leave an empty, disabled row.
  KoudouLogEntry* entry = entryIndex < count ? entries_[std::size_t(entryIndex)] : nullptr;
  // A slide from the last refresh is ended before the row gets its new position, so that it does
  // not carry on with the old one.
  row.FinishTransition();
  row.SetPositionAndHome({row.x, y});
  row.Fill(entry);
  row.SetDisabled(entry == nullptr);
  if (animate_ && layout_.style == ll::kStyleHud && entry != nullptr) {
    // The rows slide up together, but the newest uses a transition kind of its own to stand apart
    // from those already shown.
    const bool newest = entryIndex == count - 1;
    row.StartTransition(
        newest ? transition_kind::kSlideInFromBelow : transition_kind::kSlideInFromBelowKeepAlpha,
        ll::kSlideMs, ll::kSlideDistance);
  }
}

void CLogListWidget::Refresh() {
  const std::int32_t count = std::int32_t(entries_.size());
  // A limited list shows its last entries: 10 entries with a limit of 6 start at index 4, whatever
  // was scrolled before.
  if (layout_.rowLimit > 0) firstIndex_ = std::max(count - layout_.rowLimit, 0);
  // Keeps the index valid after entries have gone; an empty list gives 0.
  firstIndex_ = std::clamp(firstIndex_, 0, std::max(count - 1, 0));
  // The top row starts a month if it is the first entry or follows a separator. Otherwise its
  // month began above the visible part and it gets no labels.
  bool monthStart = firstIndex_ == 0 || entries_[std::size_t(firstIndex_ - 1)] == nullptr;
  for (std::size_t b = 0; b < rows_.size(); ++b) {
    CLogListRow& row = *rows_[b];
    PlaceRow(row, std::int32_t(b));
    if (layout_.style == ll::kStyleDated) {
      row.ShowMonthLabels(row.Entry() != nullptr && monthStart);
      // An empty row here is a separator or the end, so the next filled row starts a new month.
      // For March, March, null, April the labels go on the first and fourth rows.
      monthStart = row.Entry() == nullptr;
    }
  }
  UpdateScrollRange();
}

// Forgets the entries without deleting them.
void CLogListWidget::Clear() {
  entries_.clear();
  firstIndex_ = 0;
  Refresh();
}

void CLogListWidget::UpdateScrollRange() {
  if (scrollBar_ == nullptr) return;
  // The range is in pixels, not rows: 10 entries of height 20 give 200, with the list's height as
  // the visible part.
  scrollBar_->SetRange(0, std::int32_t(entries_.size()) * rowHeight_, height);
}

// Position 50 with row height 20 gives first index 2. The full offset is kept as well, because
// PlaceRow needs the remaining 10 pixels.
void CLogListWidget::OnScrolled(std::int32_t position) {
  scrollOffset_ = position;
  firstIndex_ = position / rowHeight_;
  Refresh();
}

// A receiver takes precedence and the callback is then not called. With neither set, the click has
// no effect.
void CLogListWidget::Select(KoudouLogEntry* entry) {
  if (layout_.receiver != nullptr)
    layout_.receiver->TakeLogEntry(entry);
  else if (layout_.callback != nullptr)
    layout_.callback(entry);
}
