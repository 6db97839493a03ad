// The truce command (command 23) and the reconciliation command (command 25) without their
// panels. Both end a war of the player's clan with another clan: the truce through a third
// clan that mediates and loses trust toward the player, the reconciliation through the
// imperial court, paid with the clan's court trust. Both offer the same clans; the mediator
// codes are the relation rules' ceasefire mediator list (ListCeasefireMediators), and the
// agreement is concluded by the relation code's outcome (ApplyGaikouOutcome, kinds 3 and 4).
#pragma once

#include "game/command/command_refusal.h"
#include "game/command/diplomacy/pick_guide.h"
#include "game/core/node_pool.h"

#include <cstdint>
#include <vector>

class CMapObject;
class CSeiryoku;

// The clans the player may end a war with, in the world's clan-list order: valid, not the
// player's, no running truce with it, at war with it, among its diplomacy targets, without a
// valid suzerain and not in the rival coalition. targets receives the diplomacy targets.
void CollectTruceCandidates(GameList<CSeiryoku*>& targets, GameList<CSeiryoku*>& candidates);

// ---- truce
struct TeisenCommandState {
  CSeiryoku* truceClan = nullptr;
  CSeiryoku* mediator = nullptr;
  CSeiryoku* previousTruceClan = nullptr;
  GameList<CSeiryoku*> candidates;
  // One code per clan of the world's clan list for the truce clan (0: may mediate).
  std::vector<std::int32_t> mediatorCodes;
  bool hasMediator = false;
  GameList<CSeiryoku*> gaikouTargets;
};

// Rebuilds the lists; true at the first candidate some clan may mediate for.
bool CanExecuteTeisen(TeisenCommandState& state);
// Whether some clan may mediate for the clan; the state's mediator list is kept.
bool HasTeisenMediator(const TeisenCommandState& state, const CSeiryoku* clan);
// The mediator list for the truce clan; false (and 16224 spoken by the adviser) without any.
bool BuildTeisenMediators(TeisenCommandState& state);
// The refusal after CanExecuteTeisen failed: 16224 (candidates but no mediator), 16406
// (clans at war, none a candidate), 16225 (no clan at war), spoken by the adviser.
CommandRefusal CheckTeisenCommand(TeisenCommandState& state);
// The guide of a base hovered while the truce clan is picked.
PickGuide ExplainTeisenTrucePick(const TeisenCommandState& state, const CMapObject* object);
// The guide of a base hovered while the mediator is picked (the mediator codes 1..10 give
// 18272, 18279, 18273, 18274, 18275, 18276, 18277, 18279, 18338, 18537).
PickGuide ExplainTeisenMediatorPick(const TeisenCommandState& state, const CMapObject* object);
// The picks: the truce clan (a different one at the confirmation clears the mediator) and
// the mediator; only active objects of valid clans count.
void PickTeisenClan(TeisenCommandState& state, const CMapObject* object, bool atConfirmation);
void PickTeisenMediator(TeisenCommandState& state, const CMapObject* object);

// The mediator's trust toward the player's clan now and after the truce (its relation base
// as floor, at most 100); both 0 without a mediator.
struct TrustChange {
  std::int32_t current = 0;
  std::int32_t after = 0;
};
TrustChange CalcTeisenTrust(const CSeiryoku* mediator, const CSeiryoku* player);
// Concludes the truce (agreement kind 3) with the mediator; nothing without both clans.
void ExecuteTeisen(const TeisenCommandState& state);

// ---- reconciliation
struct WakaiCommandState {
  CSeiryoku* target = nullptr;
  CSeiryoku* previousTarget = nullptr;
  GameList<CSeiryoku*> candidates;
  GameList<CSeiryoku*> gaikouTargets;
};

// Rebuilds the lists; true with a candidate and court trust of at least the command's cost.
bool CanExecuteWakai(WakaiCommandState& state);
// 16313 (a candidate but too little court trust) or 16314 (no candidate), spoken by the
// adviser; no refusal while the command may be used.
CommandRefusal CheckWakaiCommand(WakaiCommandState& state);
PickGuide ExplainWakaiPick(const WakaiCommandState& state, const CMapObject* object);
void PickWakaiClan(WakaiCommandState& state, const CMapObject* object);
// The clan's court trust now and after the reconciliation, both within 0..100.
TrustChange CalcWakaiTrust(const CSeiryoku* clan);
// Concludes the reconciliation (agreement kind 4); nothing without target or player clan.
void ExecuteWakai(const WakaiCommandState& state);
