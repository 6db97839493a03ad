// The month-start turn's state, its gates and its per-frame driver.
#include "game/world/turn/month_turn.h"

#include "game/army/butai_step.h"
#include "game/save/archive.h"
#include "game/world/turn/durability_sync.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/month_turn_steps.h"
#include "game/world/world.h"
#include "lib/owinsys/system/random.h"

namespace {

// The gate of every step, index = step number.
constexpr std::array<MonthGate, MonthTurn::kStepCount> MakeMonthStepGates() {
  // Each position must match the same position in kMonthStepTable: index 14, for instance, pairs
  // gate D with MonthStepShuukaku. A step added or moved there needs the same change here.
  constexpr MonthGate A = MonthGate::NewYear;
  constexpr MonthGate B = MonthGate::SeasonStart;
  constexpr MonthGate C = MonthGate::MonthStart;
  constexpr MonthGate D = MonthGate::AutumnStart;
  constexpr MonthGate E = MonthGate::MarchFirst;
  constexpr MonthGate T = MonthGate::Always;
  return {
      A, B, T, E, C, E, C, C, C, C,  // 0..9
      C, C, C, C, D, C, C, A, C, C,  // 10..19
      C, C, C, C, C, C, C, C, C, C,  // 20..29
      C, C, C, C, C, C, C, C, A, C,  // 30..39
      C, C, A, C, C, C, C, C, C, C,  // 40..49
      C, C, C, T,                    // 50..53
  };
}

constexpr std::array<MonthGate, MonthTurn::kStepCount> kMonthStepGates = MakeMonthStepGates();

constexpr std::int32_t kMonthTurnAutumnSeason = 2;
// Elapsed months above which an autumn start counts as after the first year.
constexpr std::int32_t kMonthTurnFirstYearMonths = 12;

}  // namespace

MonthGate GetMonthStepGate(std::int32_t index) {
  return index >= 0 && index < MonthTurn::kStepCount
             ? kMonthStepGates[static_cast<std::size_t>(index)]
             : MonthGate::Always;
}

// Reads the flags stored in the turn, not the current date, so a turn spread over several frames
// or resumed from a save keeps the gates it began with.
bool IsMonthGateOpen(const MonthTurn& turn, MonthGate gate) {
  switch (gate) {
    case MonthGate::NewYear:
      return turn.isNewYear != 0;
    case MonthGate::SeasonStart:
      return turn.isSeasonStart != 0;
    case MonthGate::MonthStart:
      return turn.isMonthStart != 0;
    case MonthGate::AutumnStart:
      return turn.isAutumnStart != 0;
    case MonthGate::MarchFirst:
      return turn.isMarchFirst != 0;
    case MonthGate::Always:
      return true;
  }
  return true;
}

bool IsMonthTurnStepEnabled(std::int32_t index) {
  static_cast<void>(index);
  return true;
}

MonthTurn::MonthTurn() : MonthTurn(GetMonthStepTable()) {}

MonthTurn::MonthTurn(const StepTable& steps) : steps_(&steps) { Reset(); }

MonthTurn::~MonthTurn() {
  // A value of 0 stands for no kept seed, in which case the generator is left alone.
  if (savedSeed != 0) SetRandomSeed(static_cast<std::uint32_t>(savedSeed));
}

void MonthTurn::Reset() {
  step = 0;
  isNewYear = isSeasonStart = isMonthStart = isAutumnStart = 0;
  autumnAfterFirstYear[0] = autumnAfterFirstYear[1] = 0;
  isWinterFirst = isMarchFirst = 0;
  stopRequested = 0;
  spareByte = 0;
  counters[0] = counters[1] = 0;
  savedSeed = 0;
  comeOfAge.clear();
  newMaidens.clear();
  firearmClans.clear();
  christianClans.clear();

  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  // Without a game state the date flags stay 0, so only the steps gated Always, 2 and 53, would
  // run.
  if (state == nullptr) return;
  const CGameDate& today = state->GetCurrentDate();
  isNewYear = state->IsNewYear() ? 1 : 0;
  isSeasonStart = state->IsSeasonStart() ? 1 : 0;
  isMonthStart = state->IsEarlyMonth() ? 1 : 0;
  // Builds on isSeasonStart, which therefore has to be set first.
  isAutumnStart = isSeasonStart != 0 && state->GetSeason() == kMonthTurnAutumnSeason ? 1 : 0;
  // The limit itself does not count: an autumn start after 12 elapsed months gives 0, after 13 it
  // gives 1.
  const std::uint8_t afterFirstYear =
      isAutumnStart != 0 && state->ElapsedMonths > kMonthTurnFirstYearMonths ? 1 : 0;
  autumnAfterFirstYear[0] = autumnAfterFirstYear[1] = afterFirstYear;
  isWinterFirst = today.day == 1 && (today.month == 1 || today.month == 2) ? 1 : 0;
  isMarchFirst = today.day == 1 && today.month == 3 ? 1 : 0;
}

void MonthTurn::Run() {
  // Runs on every frame of the turn, including those that only call a waiting step again.
  SyncAllMaxDurability();
  while (step < kStepCount) {
    // A step that sets this and returns true ends the frame after itself: the counter has already
    // moved on, so the next frame clears the request here and resumes with the following step.
    if (stopRequested != 0) {
      stopRequested = 0;
      break;
    }
    // A step behind a closed gate is passed over in the same frame without being called.
    if (IsMonthGateOpen(*this, GetMonthStepGate(step)) && IsMonthTurnStepEnabled(step)) {
      // The break comes before the counter moves, so a step that returns false is called again on
      // the next frame.
      if (!(*steps_)[static_cast<std::size_t>(step)](*this)) break;
    }
    ++step;
  }
  // The steps change what ranks the units at a map node (hostility as pacts run out, goals,
  // contacts) after the month's last unit step arranged every node. Between two frames of
  // the turn, and in the command phase after it, the game may be saved: it holds the
  // arrangement a load gives.
  if (CWorld* world = GetWorld()) RearrangeNodeGroups(*world);
}

bool MonthTurn::HasWorkingEntries() const {
  return !comeOfAge.empty() || !newMaidens.empty() || !firearmClans.empty() ||
         !christianClans.empty();
}

bool MonthTurn::Serialize(CArchive& archive) {
  const bool loading = archive.IsLoading();
  if (!loading && HasWorkingEntries()) {
    archive.CountError();
    return false;
  }
  // A loaded step goes through this local, so an out-of-range value never reaches `step`, which
  // indexes the step table.
  std::int32_t savedStep = step;
  std::uint8_t reserved = 0;
  // The order and width of these transfers are the saved format: 4 bytes for the step and ten
  // single bytes make the 14 of kSavedSize.
  archive.Transfer(savedStep);
  archive.Transfer(isMonthStart);
  archive.Transfer(isSeasonStart);
  archive.Transfer(isNewYear);
  archive.Transfer(isAutumnStart);
  archive.Transfer(autumnAfterFirstYear[0]);
  archive.Transfer(autumnAfterFirstYear[1]);
  archive.Transfer(isWinterFirst);
  // Holds a place in the format: written as 0 and ignored when loaded.
  archive.Transfer(reserved);
  archive.Transfer(isMarchFirst);
  archive.Transfer(stopRequested);
  if (loading && archive.GetErrorCount() == 0) {
    // 54 is accepted because it is the value of a finished turn, for which Run calls no more
    // steps.
    if (savedStep < 0 || savedStep > kStepCount) {
      archive.CountError();
      return false;
    }
    step = savedStep;
  }
  return archive.GetErrorCount() == 0;
}
