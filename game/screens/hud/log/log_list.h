// CLogListWidget: the one scrolling list every view of the action log stands on (the HUD's
// event log, the monthly report, the history). It keeps its own date-sorted vector of entry
// pointers (the store owns the entries; a null pointer separates two months), makes as many
// row widgets as fit its height plus two, and fills them again whenever the entries or the
// scroll position change. A row's icon button hands its entry to the list's owner.
//
// Row styles: 0 the HUD's rows (icon, text; with a row limit the newest rows stand at the
// bottom and slide in), 1 the action-log screen's rows (the same parts further right), 2 the
// report rows (an officer's portrait and name beside the entry's title), 3 the dated history
// rows (crest, text, the year and month on a month's first row).
#pragma once

#include <cstdint>
#include <vector>

#include "game/ui/controls/transition_widget.h"

struct KoudouLogEntry;
class CBushou;
class image_button;
class picture_widget;
class scrollbar;
class text_widget;

namespace log_list {
inline constexpr std::int32_t kTypeId = 415;
inline constexpr std::int32_t kRowTypeId = 414;
inline constexpr std::int32_t kScrollBarWidth = 18;
inline constexpr std::int32_t kRowInset = 22;
// How far the clip reaches above and below a list with a row limit (its sliding rows).
inline constexpr std::int32_t kSlideMargin = 22;
inline constexpr std::int32_t kSlideMs = 250;
inline constexpr std::int32_t kSlideDistance = 22;
inline constexpr std::int32_t kStyleHud = 0;
inline constexpr std::int32_t kStyleKoudouLog = 1;
inline constexpr std::int32_t kStyleReport = 2;
inline constexpr std::int32_t kStyleDated = 3;
// Crests of the player clan's entries and of the others'; the text colours likewise.
inline constexpr std::int32_t kOwnCrest = 30148;
inline constexpr std::int32_t kOtherCrest = 30138;
inline constexpr std::int32_t kOwnTextColour = 24;
inline constexpr std::int32_t kOtherTextColour = 23;
inline constexpr std::int32_t kTextSize = 18;
// Added to the HUD rows' text flags.
inline constexpr std::uint32_t kHudRowTextFlag = 0x80000;
}  // namespace log_list

// The entry-state bits the lists read. A notice whose place the player has been shown reads
// as a clan report from then on: no landmark, its clan's crest in the rows, not counted.
namespace log_entry_bits {
bool IsQuiet(const KoudouLogEntry& entry);
bool IsViewed(const KoudouLogEntry& entry);
void MarkViewed(KoudouLogEntry& entry);
// The entry's year and month are those of the game date.
bool IsInCurrentMonth(const KoudouLogEntry& entry);
// The player clan's entry (its house code is the player clan's).
bool IsOwnClan(const KoudouLogEntry& entry);
}  // namespace log_entry_bits

// Who takes a clicked row's entry.
class ILogEntryReceiver {
 public:
  virtual void TakeLogEntry(KoudouLogEntry* entry) = 0;

 protected:
  ~ILogEntryReceiver() = default;
};

// What a list is made with.
struct LogListLayout {
  // The clicked entry goes to the receiver, else to the callback (when set).
  ILogEntryReceiver* receiver = nullptr;
  void (*callback)(KoudouLogEntry* entry) = nullptr;
  // Above 0: the list shows this many newest rows (the height's rows after Resize) and
  // slides new ones in.
  std::int32_t rowLimit = 0;
  std::int32_t style = log_list::kStyleHud;
  bool scrollBar = false;
  bool passEvents = false;
};

// A row of the list; no entry hides its parts.
class CLogListRow : public transition_widget {
 public:
  CLogListRow(widget* parent, std::int32_t width, std::int32_t height)
      : transition_widget(parent, 0, 0, width, height, 1) {}

  virtual void Fill(KoudouLogEntry* entry) = 0;
  // Style 3: the year and month labels shown (with the entry's date) or hidden.
  virtual void ShowMonthLabels(bool) {}
  // Style 2: the officer whose portrait and name the row shows; null for the other styles.
  virtual const CBushou* Officer() const { return nullptr; }
  KoudouLogEntry* Entry() const { return entry_; }
  // The kind icon's and the crest's pictures as filled; -1 while hidden.
  std::int32_t ShownIcon() const { return shownIcon_; }
  std::int32_t ShownCrest() const { return shownCrest_; }

 protected:
  KoudouLogEntry* entry_ = nullptr;
  std::int32_t shownIcon_ = -1;
  std::int32_t shownCrest_ = -1;
};

class CLogListWidget : public widget {
 public:
  CLogListWidget(widget* parent, std::int32_t x, std::int32_t y, std::int32_t width,
                 std::int32_t height, std::int32_t rowHeight, const LogListLayout& layout);
  ~CLogListWidget() override;

  std::int32_t GetTypeId() const override { return log_list::kTypeId; }
  bool IsKindOf(std::int32_t id) const override {
    return id == log_list::kTypeId || widget::IsKindOf(id);
  }
  void Initialize() override;
  // Both vectors emptied, then the base's.
  void Finalize() override;
  void OnMouseWheel(const input_event& event) override;
  // The list's screen rectangle (reaching kSlideMargin further up and down with a row limit):
  // the rows clip to it.
  void GetClipRect(CRect* out) const override;

  // The rows made anew for the size: (height - 2) / row height + 2 of them; with a row limit
  // the limit becomes the rows the height holds.
  void Resize(std::int32_t width, std::int32_t height);
  // Every entry in date order with the month separators between them.
  void SetAllEntries(const std::vector<KoudouLogEntry*>& entries);
  // The entries of the game's current month that are not quiet, in date order (an entry
  // dated like one already listed goes after it); with a newer newest entry than at the last
  // fill and the list shown, the rows slide in.
  void AddThisMonth(const std::vector<KoudouLogEntry*>& entries);
  // The entries of the month before the game's (December of the year before in January).
  void AddLastMonth(const std::vector<KoudouLogEntry*>& entries, bool ownGeneralsOnly);
  void AddFromVector(const std::vector<KoudouLogEntry*>& entries, bool ownGeneralsOnly);
  // The entry before the first listed entry dated later; with a row limit exceeded the
  // oldest entry leaves.
  void InsertSorted(KoudouLogEntry* entry);
  // With ownGeneralsOnly, only detailed entries about a general of the player's clan.
  void InsertFiltered(KoudouLogEntry* entry, bool ownGeneralsOnly);
  std::int32_t CountUnviewed() const;
  void Refresh() override;
  // The entries go (not the store's), then Refresh.
  void Clear();
  void UpdateScrollRange();
  void OnScrolled(std::int32_t position);
  // A row's icon was clicked.
  void Select(KoudouLogEntry* entry);

  const std::vector<KoudouLogEntry*>& Entries() const { return entries_; }
  const std::vector<CLogListRow*>& Rows() const { return rows_; }
  scrollbar* ScrollBar() const { return scrollBar_; }
  std::int32_t RowHeight() const { return rowHeight_; }
  std::int32_t RowLimit() const { return layout_.rowLimit; }
  std::int32_t FirstIndex() const { return firstIndex_; }
  const LogListLayout& Layout() const { return layout_; }

 private:
  void DestroyRows();
  CLogListRow* MakeRow();
  void InsertMonthSeparators();
  void PlaceRow(CLogListRow& row, std::int32_t index);

  std::vector<KoudouLogEntry*> entries_;
  std::vector<CLogListRow*> rows_;
  scrollbar* scrollBar_ = nullptr;
  std::int32_t rowHeight_ = 52;
  std::int32_t firstIndex_ = 0;
  std::int32_t scrollOffset_ = 0;
  LogListLayout layout_;
  // The newest entry at the last fill, and whether this fill slides the rows.
  const KoudouLogEntry* lastNewest_ = nullptr;
  bool animate_ = false;
};
