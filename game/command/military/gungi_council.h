// The war council of the player's corps without its panel: the player picks an enemy base
// or unit of the corps' area, the corps raises units from its bases until the target's need
// is met (and blocks the bases that would relieve a base target), the player sends or takes
// back units base by base, and confirms (the units keep marching) or cancels (every unit
// the council raised returns into its base). Shaped like the corps instructions
// (CGundanShijiCommand): the panel and the tests call the same steps.
#pragma once

#include "game/command/command_refusal.h"
#include "game/command/military/sortie_dispatch.h"
#include "game/command/military/war_council.h"
#include "game/core/node_pool.h"
#include "game/world/entity_ref.h"

#include <cstdint>
#include <map>

class CButai;
class CGundan;
class CKyoten;
class CMapObject;

// The council's steps. Start passes to PickTarget on the next Update; Confirmed and
// Cancelled close the council on the next Update.
enum class GungiStep : std::int32_t {
  Cancelled = -1,
  Start = 0,
  PickTarget = 1,
  Assemble = 2,
  Confirmed = 3,
};

// The notifications of the sortie popup and dialog, as the corps instructions get them.
enum class GungiUnitEvent : std::int32_t { Sent = 0, Left = 1, PopupClosed = 2 };

struct GungiCouncilState {
  GungiStep step = GungiStep::Start;
  bool available = false;
  CGundan* corps = nullptr;      // the player's corps while the council runs
  CMapObject* target = nullptr;  // the chosen base or unit; null until chosen
  GameList<CMapObject*> units;   // the units this council raised and still holds
  GameList<CMapObject*> candidates;
  GameList<CKyoten*> sortieBases;  // the corps' bases that can send a unit, ordered for the target
  // status: the commander's assessment (0..3 before the target, 4..8 of the plan; -1 none);
  // need: the target's required strength; reliefBases: the target's supporters;
  // committed: the council's units.
  CShijiPlan plan;
  CSortiePlan pendingSortie;  // a unit taken back through its base's button; base null: none
  // Where a base's taken-back unit marched, for the base's next sortie (used once).
  std::map<const CKyoten*, CEntityRef> keptDestinations;

  void Reset();
};

class CGungiCouncil {
 public:
  CGungiCouncil() = default;
  CGungiCouncil(const CGungiCouncil&) = delete;
  CGungiCouncil& operator=(const CGungiCouncil&) = delete;
  // Units still held when the council goes return into their bases.
  ~CGungiCouncil() { Close(); }

  const GungiCouncilState& State() const { return state_; }

  // Starts afresh for the player's corps; refused with 16656 (the corps' best officer, else
  // officer 2328) when no base of the corps can send a unit.
  CommandRefusal Open();
  // Start lists the sortie bases and the candidates (none: the commander says 16656 and the
  // council waits); Confirmed raises the HUD refresh and Cancelled returns every unit, and
  // both close the council.
  void Update();
  // The target pick: an active candidate base or unit is planned against (sound 61);
  // anything else is refused (sound 41). Without a unit raised the commander says 16657 and
  // the pick stays open.
  void PickTarget(CMapObject* object);
  // A click on a base while units are assembled: a base holding a council unit takes it back
  // (sound 37, its destination kept), another base of the corps sends a unit (sound 61),
  // anything else is refused (sound 41).
  void ClickBase(CKyoten* base);
  void TakeBackUnitOf(CKyoten* base);
  void SendUnitFrom(CKyoten* base);
  // The button over a council unit's home base: the unit returns into its base and becomes
  // the pending sortie that the popup shows (a pending one is dispatched first).
  void OnBaseButton(CKyoten* base);
  void OnUnitEvent(GungiUnitEvent kind, CMapObject* object);

  // The bar: Execute asks 18964 and Cancel 18965 while units are held (no: nothing); on yes
  // Execute plays 25 and confirms, Cancel cancels. Re-plan returns every unit and starts the
  // target pick again.
  void Execute();
  void Cancel();
  void Replan();
  // Closing before Execute (the phase end, another command, the screen going) returns every
  // unit the council raised, as Cancel does; confirmed units were handed over already.
  void Close();

  bool HoldsUnitOf(const CKyoten* base) const { return HasUnitOfKyoten(state_.units, base); }

 private:
  void Begin();
  void Assemble(CMapObject* target);
  void DispatchPending();

  GungiCouncilState state_;
};
