// CTutorial: the tutorial's step machine. A game started in play mode 1 runs a fixed script
// of 24 steps: every command control asks IsActionAllowed whether its action id may be used,
// the strategy screen, the command executions, the clock, the base logic and the field battle
// report what happened, and each step that opens plays its event scenes, puts its instruction
// into the HUD and scripts its changes to the world. Success and failure end the game.
//
// The world owns the one tutorial for its whole life, so callers never test for it; an
// inactive tutorial (every game outside play mode 1) allows every action and ignores every
// report. Callers ask IsActive, never the step number (before step 1 it is -1).
#pragma once

#include <cstdint>

class CArchive;
class CSeiryoku;
class CWorld;

class CTutorial final {
 public:
  // Action ids by which the controls name themselves (0..20). 18 and 19 are always allowed;
  // 20 stands for every control the tutorial never allows.
  static constexpr std::int32_t kActionCount = 21;
  static constexpr std::int32_t kActionHover = 15;
  static constexpr std::int32_t kActionAlways = 18;
  static constexpr std::int32_t kActionCategory12 = 19;
  static constexpr std::int32_t kActionOther = 20;
  static constexpr std::int32_t kStepCount = 24;
  static constexpr std::int32_t kNoStep = -1;
  // The play mode that runs the tutorial.
  static constexpr std::int32_t kTutorialPlayMode = 1;
  // The saved form: active, current step, armed step (three 32-bit values).
  static constexpr std::int32_t kSavedBytes = 12;

  explicit CTutorial(CWorld& world) : world_(world) {}
  CTutorial(const CTutorial&) = delete;
  CTutorial& operator=(const CTutorial&) = delete;

  bool IsActive() const { return active_ != 0; }
  std::int32_t GetCurrentStep() const { return currentStep_; }
  std::int32_t GetArmedStep() const { return armedStep_; }

  // Game start: active with step 1 armed in play mode 1, else inactive; no step shown and
  // the battle fields cleared.
  void Reset();
  // Transfers active, current step and armed step; the battle fields stay as they are.
  // True when the archive counted no error.
  bool Serialize(CArchive& archive);

  // 1 when the control of the action may be used, else 0.
  std::int32_t IsActionAllowed(std::int32_t id) const;
  // The player did what step n asked: arms step n + 1, and shows it at once after the steps
  // whose follow-up belongs to the same command phase.
  void CompleteStep(std::int32_t n);
  // Shows step n when it is the armed one and runs its entry actions.
  void EnterStep(std::int32_t n);

  // ---- reports
  // The strategy screen opens a command phase (newGame: the first of a new game).
  void OpenCommandPhase(bool newGame);
  // The player ends the command phase.
  void EndCommandPhase();
  // A command panel carried out the player's command: its test over the world reports the
  // step the command completes (development 2, construction 9, renovation 17, diplomacy
  // budget 27, secret talks 35, collusion 36; other commands report nothing).
  void ReportCommandExecuted(std::int32_t command);
  // The clock moved to a new day.
  void OnDayChanged();
  // The field battle passes through its running state.
  void OnBattleUpdate();
  // The player accepted ending the field battle (question 17931): step 21 is shown without
  // its entry actions and step 22 armed. It does not test the active flag.
  void SkipToBattleEnd();
  // The stratagem pass carries out the scripted poaching of officer 425.
  void OnCollusionOfficer();
  // Base 111 fell to clan 48: the tutorial is lost.
  void FailBaseTaken();
  // The tutorial ran out of months.
  void TimeOut();
  // Ends the game: sound off, HUD closed, configuration saved, fade, back to the start-up
  // scene. The active flag stays set; the scene change ends the game.
  void Finish();

 private:
  void RunEntryActions(std::int32_t step);
  bool HasOrderOfKind(std::int32_t kind, const CSeiryoku* target) const;
  bool HasPactEntryOfKind(std::int32_t kind) const;
  void ShowText(std::int32_t msgId);
  void PlayEvent(std::int32_t event);
  void PrepareScenario();
  void RaisePoachingTargets();
  void SendCommander();
  void StartScriptedBattle();
  void OrderCommanderForward();
  void KeepClan48Friendly();

  CWorld& world_;
  std::int32_t active_ = 0;
  std::int32_t currentStep_ = kNoStep;
  std::int32_t armedStep_ = kNoStep;
  // Not saved: set by the field-battle passes and cleared by Reset.
  std::int32_t battleRan_ = 0;
  std::int32_t tookPart_ = 0;
  std::int32_t countdown_ = 0;
};

// Whether the tutorial of the program's world runs; false without a world.
bool IsTutorialRunning();
