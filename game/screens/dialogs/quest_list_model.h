// The quest lists' data rules, shared by the quest list and the quest detail list: how many
// rows a list pools, which sub-quests a detail list shows and in what order, which quest's
// lines its failure and completion pages read, whether a sub-quest can be tracked, and the
// hover sound. The row widgets bind what these answer.
#pragma once

#include <cstdint>
#include <vector>

class CGameState;
class CQuest;

namespace quest_list {

// Layout of both lists, in pixels inside the control.
struct ListLayout {
  std::int32_t scrollBarWidth;  // the scroll bar sits at x = width - scrollBarWidth
  std::int32_t rowInset;        // rows are width - rowInset wide
  std::int32_t poolPadding;     // height lost before rows are counted
  std::int32_t poolSpare;       // rows beyond those that fit, for smooth scrolling
  std::int32_t questRowHeight;  // the quest dialogs' row height
};
inline constexpr ListLayout kListLayout{18, 22, 2, 2, 52};

inline constexpr std::int32_t kHoverSound = 57;
inline constexpr std::int32_t kHoverSoundMode = 3;
// The line a finished parent quest shows on its conditions page, and the row it shows on.
inline constexpr std::int32_t kFinishedQuestMessage = 17411;
inline constexpr std::int32_t kFinishedQuestRow = 2;

enum class DetailMode : std::int32_t { SubQuests = 0, FailureLines = 1, CompletionLines = 2 };

inline constexpr std::int32_t kQuestRunning = 1;
inline constexpr std::int32_t kQuestFinished = 4;

// Rows a list of the height pools: those that fit plus two spares.
constexpr std::int32_t RowPoolSize(std::int32_t height, std::int32_t rowHeight) {
  return rowHeight > 0 ? (height - kListLayout.poolPadding) / rowHeight + kListLayout.poolSpare
                       : kListLayout.poolSpare;
}

// A row's y inside the list at a scroll position (rows slide by the remainder).
constexpr std::int32_t RowY(std::int32_t row, std::int32_t rowHeight, std::int32_t scrollPos) {
  return row * rowHeight - (rowHeight > 0 ? scrollPos % rowHeight : 0);
}

// A valid quest slot whose state is finished (4).
bool IsFinishedQuest(const CGameState& state, const CQuest* quest);

// The valid running or ended (states 1..3) sub-quests of the parent, latest start month
// first and, within a month, highest id first. Empty for no parent or a finished one.
std::vector<const CQuest*> CollectSubQuests(const CGameState& state, const CQuest* parent);

// The quest whose lines a page of the mode reads: for the failure and completion pages the
// first sub-quest with such lines, else the parent itself.
const CQuest* ChooseLineQuest(DetailMode mode, const CQuest* parent,
                              const std::vector<const CQuest*>& subQuests);

// The item count of a detail list page (0 when the line quest is not a valid slot).
std::int32_t DetailItemCount(DetailMode mode, const CQuest* lineQuest,
                             const std::vector<const CQuest*>& subQuests);

// Line `index` of the line quest on a failure or completion page; "" past the end, on the
// sub-quest page and for a quest that is not a valid slot.
const char* DetailLine(DetailMode mode, const CQuest* lineQuest, std::int32_t index);

// A sub-quest can be tracked while it and its parent run and it has a target on the map.
bool IsTrackable(const CGameState& state, const CQuest* quest);

// Flips the quest's tracked bit; false (nothing changed) for a slot that is not valid.
bool ToggleTracked(CGameState& state, const CQuest* quest);

// The hovered item as the mouse moves; a change to another item asks for the hover sound.
class HoverTracker {
 public:
  // True when the sound should play for this frame's hovered item (-1 for none).
  bool Move(std::int32_t hovered);
  std::int32_t Hovered() const { return hovered_; }

 private:
  std::int32_t hovered_ = -1;
};

}  // namespace quest_list
