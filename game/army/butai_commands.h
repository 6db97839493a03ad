// The thirteen commands that the unit command menus of the strategy map give a selected army
// unit: a constant table of three operations per row (availability: whether the button is
// enabled; prepare: run when the command is chosen; execute: run every frame until it
// reports the command done), the command slot that a menu holds while a command is being
// given, and the state query behind each button. What the commands ask of the screen (the
// picking controller, the game view's selection, the command context) goes through the
// battle view's section of the army unit commands; the HUD's refresh and the questions go
// through the presentation.
#pragma once

#include <cstdint>

class CButai;
class CEntityRef;

enum class ButaiCommand : std::int32_t {
  kMode2 = 0,
  kMode1 = 1,
  kMode0 = 2,
  kHold = 3,
  kMove = 4,
  kReturnHome = 5,
  kAttack = 6,
  kChainOrderA = 7,
  kChainOrderB = 8,
  kMarchOption = 9,
  kAvoidBattle = 10,
  kFieldBattle = 11,
  kJoin = 12,
};
inline constexpr std::int32_t kButaiCommandCount = 13;

// Messages of the join question: one officer, or two or more, ranked.
inline constexpr std::int32_t kJoinQuestionOneMsg = 17324;
inline constexpr std::int32_t kJoinQuestionManyMsg = 17455;

// Whether the command may be given to the unit now: 0 for an index of 13 or more or a unit
// that is not an active map object.
std::int32_t ButaiCommandAvailable(const CButai* unit, std::int32_t index);

// The state of row `index`'s button: whether the command is in force and how far the
// unit's mode change has come; both 0 for a null unit or an index above 12.
void QueryButaiCommandState(bool& on, float& progress, const CButai* unit, std::int32_t index);

// The command being given by a unit command menu.
class CButaiCommandSlot {
 public:
  // Cancels the picking when it is active and empties the slot.
  void Reset();
  // Takes the command when it is available for the unit and runs its prepare operation
  // with the argument (a cleared reference for null); an unavailable command leaves the
  // slot as it was.
  void Begin(CButai* unit, std::int32_t index, const CEntityRef* argument);
  // The per-frame step: executes the command while it stays available and empties the
  // slot once it is done; a command that became unavailable is dropped.
  void Confirm();

  std::int32_t Index() const { return index_; }
  CButai* Unit() const { return unit_; }

 private:
  std::int32_t index_ = -1;
  CButai* unit_ = nullptr;
};

// Row 5's execute, which the HUD's unit tray runs directly: the unit returns home, or joins
// its order's target when that is its home and it may join it. Non-zero when done.
std::int32_t ExecuteReturnHome(CButai* unit);
