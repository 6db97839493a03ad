// The world's side of the command phase, with or without the strategy screen: one operation
// per step of the phase that changes the world. The month cycle's command-phase scene runs
// them in this order, and the strategy screen calls the same operations from its phase
// states (the order matters: the merchant visit slot of the game state is shared, and saves
// must come out byte-identical):
//
//   SetUpPhase            panels built: the lord corps' headquarters, the workers, the
//                         development marks and the pending-report entry
//   StartPhase            a new game's first phase runs the quest triggers; a resumed phase
//                         is told to skip the start-of-phase work
//   GreetAndReport        the greeting, the merchant visit and the month reports
//   ChargeDevelopmentUpkeep   the expense ledger, the upkeep and every base's development
//   TutorialPhaseCheck    the tutorial told that the phase has opened
//   ----                  the computer turns run until the turn sequencer is idle
//   AfterComputerTurns    the stratagem orders re-checked, the first-time help, the merchant
//                         visit of the player's corps, its development marks cleared
//   RunStartEvents        the offers and advice of the phase start, the autosave check
//   ----                  the player's commands
//   TutorialPhaseEnd      the tutorial told that the player ended the phase
//   EndPhase              whether the month starts with its entry action or the countdown
#pragma once

#include <cstdint>

class CGundan;
class CKyoten;
class CSeiryoku;

// What the phase asks of the rest of the world; the default calls the game's rules. Tests
// install a double to see the calls.
class ICommandPhaseWorld {
 public:
  virtual void AssignKyotenToGundan(CSeiryoku* clan, CKyoten* headquarters, bool notify);
  virtual void RecomputeWorkers(CGundan* corps);
  // The development step of one kind of a base (RunKyotenDevelopment).
  virtual void RunDevelopment(CKyoten* base, std::int32_t kind, bool forced);
  virtual void RefreshStratagemOrders(const CSeiryoku* clan);
  // The quest manager's pending triggers; with 1 without the day's reset.
  virtual void RunQuestTriggers(std::int32_t flag);
  virtual std::int32_t RunAutosave();

 protected:
  ~ICommandPhaseWorld() = default;
};
ICommandPhaseWorld& GetCommandPhaseWorld();
// Installs a double (null restores the default); returns the previous one.
ICommandPhaseWorld* SetCommandPhaseWorld(ICommandPhaseWorld* world);

// The development step of one kind (0..2) of a base: an active base whose development mark
// of the kind is set gains a month of that development (CalcDevelopment over
// NAISEI_H07_PER_MONTH steps of the current season, with its development officer), applied
// through AddDevelopment. Unless forced, only while the base can take domestic work.
void RunKyotenDevelopment(CKyoten* base, std::int32_t kind, bool forced);

// The message ids of the phase's reports.
namespace phase_msg {
inline constexpr std::int32_t kPendingReportsTitle = 18829;
inline constexpr std::int32_t kPendingReportsText = 15819;
inline constexpr std::int32_t kGreeting = 16793;
// Month reports: titles and texts.
inline constexpr std::int32_t kReport1Title = 19292;
inline constexpr std::int32_t kReport1Text = 16855;
inline constexpr std::int32_t kReportManyTitle = 19295;
inline constexpr std::int32_t kReportManyText = 16856;
inline constexpr std::int32_t kReport2Title = 19293;
inline constexpr std::int32_t kReport2Text = 16857;
inline constexpr std::int32_t kReport3Title = 19302;
inline constexpr std::int32_t kReport3Text = 16858;
inline constexpr std::int32_t kReport4Title = 19383;
inline constexpr std::int32_t kReport4Text = 16898;
}  // namespace phase_msg

// What StartPhase decided.
enum class PhaseStart : std::int32_t {
  kFullStart,  // the start-of-phase work follows
  kResumed,    // a loaded game: straight to the player's commands
};

// What the phase's end asks of the time-running month.
struct PhaseEndRequest {
  bool entryAction = false;  // run the month's entry action (no countdown)
  bool countdown = false;    // arm the start countdown
};

class CCommandPhaseRules {
 public:
  // The watch-only branch: the game is watched (and not resumed) or a field battle runs;
  // the phase then only charges the upkeep and ends.
  static bool IsWatchOnly();
  // At least one ten-day period has passed since the game started.
  static bool HasTenDaysPassed();

  // The bookkeeping when the phase's panels are built, for the player's valid corps and
  // unless resumed: AssignKyotenToGundan (clan, the corps' headquarters or else the base
  // where the lord is, notify = a ten-day period has passed); every corps of the clan
  // recounts its workers; the corps' development marks cleared; the sum of its bases'
  // pending reports, when above 0, posted as 18829 (kind 4, dated yesterday). The
  // phase-sequence-started flag is cleared in any case.
  void SetUpPhase();
  // The watch-only branch's world work: the upkeep and development; with a player corps
  // (a field battle) the alliance renewal offer.
  void RunWatchOnly();
  // A new game's first phase (no ten-day period, not resumed): under the recompute-hold
  // flag, the tutorial's step 1, the quest triggers with 1 and the workers of every corps of
  // the player's clan.
  // Then the phase-sequence-started flag is set; a resumed phase clears the resumed flag
  // and is answered kResumed.
  PhaseStart StartPhase();
  // The greeting of the player's corps (voice 80 or 81 and message 16793 by its best
  // officer), its merchant visit and treasures, and the month reports.
  void GreetAndReport();
  // The month reports of the game state's report flags, dated yesterday.
  void PostMonthReports(const CGundan* corps);
  // Clears the expense ledger; the upkeep of the player's corps' marked developments comes
  // off its gold and goes to ledger category 0; then every base of the world runs its
  // development of kinds 0, 1 and 2, forced.
  void ChargeDevelopmentUpkeep();
  // The tutorial's progress at the opening of a phase that starts in full (CTutorial::
  // OpenCommandPhase): its month limit, the steps the last phase's commands completed and
  // the steps this phase shows.
  void TutorialPhaseCheck();
  // After the computer turns: every clan's stratagem orders re-checked; the first unseen of
  // help pages 1..3 shown; for the player's valid corps the merchant visit again and the
  // development marks of its bases cleared.
  void AfterComputerTurns();
  // The start-of-phase offers and advice for the player's valid corps; the autosave check
  // unless a field battle runs.
  void RunStartEvents();
  // The player ended a phase that reached his commands (CTutorial::EndCommandPhase).
  void TutorialPhaseEnd();
  // The phase's end: the entry action when the configuration's month-entry flag is set and
  // records are not blocked, else the start countdown.
  PhaseEndRequest EndPhase() const;
};

// The sum of the pending-report counts of the corps' bases.
std::int32_t SumPendingReports(const CGundan* corps);
// The upkeep of the corps' marked developments (CalcDevelopmentCost per marked kind).
std::int32_t CalcMarkedDevelopmentUpkeep(const CGundan* corps);
