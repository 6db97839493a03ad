// The month-start turn: the state of one turn and its fixed table of 54 steps, each behind
// a gate over the date flags computed when the turn begins. The month-turn scene owns the
// state while it is active and calls Run once per frame.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class CArchive;
class CBushou;
class CSeiryoku;
class MonthTurn;

// One step of the turn: true when done (the turn goes on with the next step), false to be
// called again on the next frame.
using MonthStepFn = bool (*)(MonthTurn& turn);

// The date flag a step's gate reads; Always opens every turn.
enum class MonthGate : std::uint8_t {
  NewYear,      // isNewYear
  SeasonStart,  // isSeasonStart
  MonthStart,   // isMonthStart
  AutumnStart,  // isAutumnStart
  MarchFirst,   // isMarchFirst
  Always,
};

class MonthTurn {
 public:
  static constexpr std::int32_t kStepCount = 54;
  // Bytes of the saved part.
  static constexpr std::size_t kSavedSize = 14;

  using StepTable = std::array<MonthStepFn, kStepCount>;

  // A turn over the game's step table (month_turn_steps.h).
  MonthTurn();
  // A turn over another table of 54 steps (the gates stay the game's); the table must
  // outlive the turn.
  explicit MonthTurn(const StepTable& steps);
  // Puts back the generator seed that step 2 kept, when it kept one.
  ~MonthTurn();
  MonthTurn(const MonthTurn&) = delete;
  MonthTurn& operator=(const MonthTurn&) = delete;

  // Back to step 0 with empty working lists and the date flags of the current date.
  void Reset();
  // One frame of the turn: first every base's maximum durability, then the gated steps
  // from `step` until one asks to wait or to end the frame, or the table is exhausted.
  void Run();
  // The saved part (step and date flags). False when the archive reports an error, when a
  // loaded step lies outside 0..54, and when saving while a working list or set is not
  // empty: those lists are not part of the saved form, so such a save is refused (the
  // archive counts an error and the save fails as a whole) rather than losing them.
  bool Serialize(CArchive& archive);

  // Whether a working list or set holds something.
  bool HasWorkingEntries() const;

  std::int32_t step = 0;
  std::uint8_t isNewYear = 0;
  std::uint8_t isSeasonStart = 0;
  std::uint8_t isMonthStart = 0;
  std::uint8_t isAutumnStart = 0;
  std::uint8_t autumnAfterFirstYear[2] = {0, 0};
  std::uint8_t isWinterFirst = 0;
  std::uint8_t isMarchFirst = 0;
  std::uint8_t stopRequested = 0;
  std::uint8_t monthLogByte = 0;
  std::uint8_t spareByte = 0;
  std::int32_t counters[2] = {0, 0};
  std::int32_t savedSeed = 0;

  // This turn's officers of the player's clan who came of age, and new maidens.
  std::vector<CBushou*> comeOfAge;
  std::vector<CBushou*> newMaidens;
  // Clans that took up firearms, and that became Christian, in this turn (first first).
  std::vector<CSeiryoku*> firearmClans;
  std::vector<CSeiryoku*> christianClans;

 private:
  const StepTable* steps_;
};

// The gate of a step (index 0..53).
MonthGate GetMonthStepGate(std::int32_t index);
// Whether the gate is open for the turn's date flags.
bool IsMonthGateOpen(const MonthTurn& turn, MonthGate gate);

// The per-step enable of the screen-effect task manager. The enable bits are UI state: all
// of them are set when the manager is made, when a game starts and after a load, and
// nothing clears them, so a rule step is never skipped by them. True for every step.
bool IsMonthTurnStepEnabled(std::int32_t index);
