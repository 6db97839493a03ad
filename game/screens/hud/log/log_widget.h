// CLogWidget: the main screen's event log, under the strategy mini map at the right edge. It
// lists this month's entries of the action log in two faces: collapsed, the newest few in a
// compact list; expanded, a framed list of the whole month. A toggle button under the lists
// switches the face and carries the month's count of notices. A clicked row hands its entry
// to the log landmarks (which fly the camera there and open its popup) and collapses the log.
//
// The lists are filled again only on frames after entries came or went; the log reads the
// store and changes nothing of it (its saved read mark stays as the headless game leaves it).
// Clan reports are listed but not counted; quiet entries are not listed. The store tells the
// log (and the landmarks) of every entry it deletes, also of a whole store at a new game or a
// load, before anything could read it again.
#pragma once

#include <cstdint>
#include <vector>

#include "game/screens/hud/log/log_list.h"
#include "game/screens/hud/main_hud.h"
#include "game/ui/controls/transition_widget.h"

class CKoudouLog;
class frame_widget;
class image_button;

namespace log_widget {
inline constexpr std::int32_t kTypeId = 411;
inline constexpr std::int32_t kWidth = 400;
inline constexpr std::int32_t kHeight = 290;
// The widget's x is the screen width less this; its construction y the height less 337.
inline constexpr std::int32_t kRightInset = 419;
inline constexpr std::int32_t kBottomInsetAtConstruction = 337;
// Below the mini map, and above the screen's bottom.
inline constexpr std::int32_t kMiniMapGap = 5;
inline constexpr std::int32_t kBottomInset = 52;
inline constexpr std::int32_t kRowHeight = 52;
inline constexpr std::int32_t kListWidth = 392;
inline constexpr std::int32_t kButtonHeight = 23;
inline constexpr std::int32_t kFrameImage = 30129;
inline constexpr std::int32_t kToggleTooltip = 17627;
inline constexpr std::int32_t kFadeMs = 500;
inline constexpr std::int32_t kCountCap = 99;
inline constexpr std::int32_t kCollapseOption = 43;
// The strategy mini map's place when the HUD has none to read.
inline constexpr std::int32_t kMiniMapTop = 46;
inline constexpr std::int32_t kMiniMapHeight = 104;
// The compact list's rows by screen height: the first row the height reaches.
struct CompactRowsRow {
  std::int32_t minHeight;
  std::int32_t rows;
};
inline constexpr CompactRowsRow kCompactRows[] = {{1200, 10}, {1080, 8}, {1024, 6}, {0, 3}};
std::int32_t CompactRowsFor(std::int32_t screenHeight);
}  // namespace log_widget

class CLogWidget final : public transition_widget, public IHudPart, public ILogEntryReceiver {
 public:
  explicit CLogWidget(widget* parent);
  ~CLogWidget() override;

  std::int32_t GetTypeId() const override { return log_widget::kTypeId; }
  bool IsKindOf(std::int32_t id) const override {
    return id == log_widget::kTypeId || transition_widget::IsKindOf(id);
  }
  void Initialize() override;
  // Disabled (no updates, no drawing), then the base's.
  void Finalize() override;
  void Update() override;
  // The layout step, when the screen size changed since the last one.
  void OnPump() override;
  // With option 43, an expanded log collapses on a right release unless the map is being
  // dragged.
  void OnRButtonUp(const input_event& event) override;
  // The rows filled again (a viewed entry shows its crest) and the count refreshed.
  void Refresh() override { ApplyFace(); }

  // The HUD's part masks: fades in and out.
  void ShowPart() override { SetShown(true); }
  void HidePart() override { SetShown(false); }
  // A row's click: the entry goes to the landmarks at the next update.
  void TakeLogEntry(KoudouLogEntry* entry) override { pending_ = entry; }

  // Under the mini map, down to the screen's bottom; the lists filled again.
  void Relayout();
  // Fades in (enabling the widget) or out over 500 ms; nothing when already so.
  void SetShown(bool show);
  void Collapse();
  // The store drops entries this log shows: both lists emptied, the count refreshed.
  void OnEntriesPruned();
  // The store is about to delete the entry: the lists let go of it (OnEntriesPruned when they
  // show it) and are filled again at the next update.
  void OnEntryDeleted(const KoudouLogEntry* entry);
  // What the full list shows; null without it.
  const std::vector<KoudouLogEntry*>* GetEntryList() const;
  // The compact face's screen rectangle with the button under it.
  void GetCompactRect(CPoint* position, CSize* size) const;

  CLogListWidget* CompactList() const { return compact_; }
  CLogListWidget* FullList() const { return full_; }
  frame_widget* Frame() const { return frame_; }
  image_button* ToggleButton() const { return toggle_; }
  bool IsExpanded() const { return expanded_ != 0; }
  // The toggle's label.
  const char* CountLabel() const;
  // Both lists emptied and filled again from the store (what a frame after news does).
  void Refill();
  // How many times the lists were filled from the store.
  std::int32_t RefillCount() const { return refills_; }

 private:
  void ApplyFace();
  void RefreshCountLabel();
  // Entries came (or went) since the lists were filled.
  bool HasNews(const CKoudouLog& log) const;
  void OnToggleClicked(widget* button);

  CLogListWidget* compact_ = nullptr;
  CLogListWidget* full_ = nullptr;
  frame_widget* frame_ = nullptr;
  image_button* toggle_ = nullptr;
  std::int32_t expanded_ = 0;
  KoudouLogEntry* pending_ = nullptr;
  // The store the lists were filled from (null once it deleted an entry), its count and its
  // newest entry then: an add changes the newest.
  const CKoudouLog* store_ = nullptr;
  std::int32_t storeCount_ = 0;
  const KoudouLogEntry* storeNewest_ = nullptr;
  CSize laidOutFor_{0, 0};
  std::int32_t refills_ = 0;
};

// The HUD's event log; null while the HUD has none.
CLogWidget* GetLogWidget();
// What it lists (null without it).
const std::vector<KoudouLogEntry*>* GetLogEntries();
// Its lists filled again from the store.
void RefreshHudLogPanel();
// The store's listener of deleted entries: the landmarks forget the entry, the log drops its
// lists when it shows it.
void OnLogEntryPruned(const KoudouLogEntry* entry);
