// The corps instructions without their panel: the player tells one corps of his clan to
// march on a target; the corps raises units from its bases, the player looks at them,
// sends or takes back units base by base, and commits, after which the corps keeps the
// instruction for 360 days. What differs between the instruction commands (which corps and
// targets count, the strength a target needs, the texts) comes from a derived command; the
// steps, the plan, the sorties and the commit are shared here.
#pragma once

#include "game/command/command_refusal.h"
#include "game/command/military/sortie_dispatch.h"
#include "game/command/military/war_council.h"
#include "game/core/node_pool.h"
#include "game/world/entity_ref.h"

#include <cstdint>
#include <map>
#include <vector>

class CButai;
class CGundan;
class CKyoten;
class CMapObject;

// The steps of an instruction. FindTargets, Finished and Cancelled pass on the next Update.
enum class ShijiStep : std::int32_t {
  Cancelled = -1,
  Start = 0,
  PickCorps = 1,
  FindTargets = 2,
  PickTarget = 3,
  Review = 4,
  Finished = 5,
};

// The notifications about the units of a plan: a unit was sent out, a unit left, the
// sortie popup closed.
enum class ShijiUnitEvent : std::int32_t { Sent = 0, Left = 1, PopupClosed = 2 };

// Everything one instruction holds while it is planned.
struct GundanShijiState {
  ShijiStep step = ShijiStep::Start;
  bool available = false;
  CGundan* corps = nullptr;      // the corps chosen to act; null until chosen
  CMapObject* target = nullptr;  // the chosen base or unit; null until chosen
  GameList<CMapObject*> plannedUnits;
  GameList<CMapObject*> targetCandidates;
  GameList<CKyoten*> sortieBases;  // the corps' bases that can send a unit, ordered for the target
  std::vector<CKyoten*> corpsCandidateBases;  // the bases whose corps may take the instruction
  // status: the commander's assessment (0..3 of the corps, 4..8 of the plan; -1 none);
  // need: the strength the target requires; reliefBases: the target's supporters;
  // committed: the planned units.
  CShijiPlan plan;
  CSortiePlan pendingSortie;  // a unit taken back for a new sortie; base null: none
  // The destination of a base whose planned unit was taken back, for its next sortie.
  std::map<const CKyoten*, CEntityRef> keptDestinations;

  // Corps, target, lists, plan and pending sortie back to nothing; the step to Start.
  void Reset();
};

class CGundanShijiCommand {
 public:
  explicit CGundanShijiCommand(std::int32_t command) : command_(command) {}
  virtual ~CGundanShijiCommand() = default;
  CGundanShijiCommand(const CGundanShijiCommand&) = delete;
  CGundanShijiCommand& operator=(const CGundanShijiCommand&) = delete;

  std::int32_t Command() const { return command_; }
  const GundanShijiState& State() const { return state_; }

  // ---- what a command supplies
  // The targets of the corps for the player's corps: their number, appended to out when
  // given.
  virtual std::int32_t CollectTargets(const CGundan* player, const CGundan* corps,
                                      GameList<CMapObject*>* out) const = 0;
  virtual std::int32_t RequiredStrengthOfBase(CKyoten* base) const = 0;
  virtual std::int32_t RequiredStrengthOfUnit(const CButai* unit) const = 0;
  // The assessment of the chosen corps (0..3) and of the finished plan (4..8).
  virtual std::int32_t AssessChoice(const CShijiPlan& plan) const;
  virtual std::int32_t AssessPlan(const CShijiPlan& plan) const = 0;
  // The message of an assessment, 0 for none.
  virtual std::int32_t StatusMessageId(std::int32_t status) const;
  // Whether the command can be used now; the refusal names why.
  virtual CommandRefusal CheckAvailable() const = 0;
  // Whether the corps may take the instruction; a refusal tells the player itself.
  virtual bool AcceptsCorps(CGundan* corps) = 0;
  // The units raised for the plan march on their target as their goal.
  virtual bool SetsGoal() const = 0;
  // The units raised for the plan carry the instruction mark and return afterwards.
  virtual bool MarksUnits() const = 0;
  // The bases the player clicks to choose a corps: by default the bases under the player
  // clan's command whose corps has a sortie base and a target, corps by corps.
  virtual void CollectCorpsCandidateBases(const CGundan* player, std::vector<CKyoten*>& out) const;
  // The player's yes to carrying out (Execute, Execute-and-continue) or to dropping the
  // planned units (Cancel): by default questions 17728 and 18965 without arguments.
  virtual bool ConfirmPlan(bool cancelling) const;

  // ---- the steps, as the player takes them
  // Starts the command afresh; the availability is checked (and answered).
  CommandRefusal Open();
  // Runs the current step's own work: Start lists the corps that may act and waits for the
  // pick; FindTargets lists the chosen corps' sortie bases and targets and waits for the
  // target; Finished commits and Cancelled cancels, and both close the command.
  void Update();
  // The player clicks a base while a corps is picked: a base of a candidate corps chooses it
  // (sound 61), anything else is refused (sound 41).
  void PickCorpsAt(CKyoten* base);
  // The corps is chosen when it accepts the instruction.
  void SelectCorps(CGundan* corps);
  // The player clicks a target: an active candidate base or unit is planned against
  // (sound 61); anything else is refused (sound 41).
  void PickTarget(CMapObject* object);
  // Raises the units of the plan: from the ordered sortie bases until the need is met and,
  // against a hostile base, one unit from the nearest remaining base against each of its
  // supporters. Then FinishPlan.
  void PlanAgainstBase(CKyoten* base);
  void PlanAgainstUnit(CButai* unit);
  // Without a planned unit the corps' commander says 16696 and the target pick stays open;
  // otherwise the units are ordered by soldiers (most first, stable) and the plan is
  // reviewed.
  void FinishPlan(CMapObject* target);

  // The player takes back the planned unit of the base: its destination is kept for the
  // base's next sortie.
  void TakeBackUnitOf(CKyoten* base);
  // The player sends a unit from the base toward its kept destination or the target.
  void SendUnitFrom(CKyoten* base);
  // The button over the home base of a planned unit: the unit returns into its base and
  // becomes the pending sortie for the popup (a pending one is dispatched first).
  void OnBaseButton(CKyoten* base);
  void OnUnitEvent(ShijiUnitEvent kind, CMapObject* object);

  // The bar buttons. Execute and Execute-and-continue ask ConfirmPlan(false) and Cancel
  // ConfirmPlan(true) while units are planned; on yes Execute finishes (the next Update commits),
  // Execute-and- continue commits now and opens again, Cancel cancels. Re-plan returns every
  // planned unit and finds the targets of the same corps again.
  void Execute();
  void ExecuteAndContinue();
  void Cancel();
  void Replan();
  // One step back: from the corps pick the command is cancelled, from the target pick the
  // corps is chosen again, from the review the plan is made again.
  void Back();
  // Closes the command: planned units that were not committed return into their bases,
  // whether the command was cancelled, closed or the phase ended.
  void Close();

  // The corps' instruction becomes the target with the planned units (an earlier one is
  // cleared first); the HUD refreshes. No target: only the clearing.
  void CommitInstruction(CGundan* corps, CMapObject* target);
  // Every planned unit returns into its base.
  void CancelInstruction();

 protected:
  // The player's corps, its clan valid; null otherwise.
  static CGundan* PlayerCorps();
  // The availability rule of the instruction commands: a clan without a base of an active
  // corps is refused with noBaseMsgId, a clan none of whose active corps has a sortie base
  // and a target with 16656.
  CommandRefusal CheckAvailableWith(std::int32_t noBaseMsgId) const;
  // The corps' commander says the refusal (sound 37) unless the corps has a target.
  bool AcceptsCorpsWith(CGundan* corps, std::int32_t refusalMsgId) const;

 private:
  void CollectCorpsCandidates();
  void FindTargets();
  void DispatchPending();
  void RecallPlannedUnit(CKyoten* base);
  void ClosePlan();

  std::int32_t command_;
  GundanShijiState state_;
};
