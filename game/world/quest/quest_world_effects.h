// The effect operations the quest commands change the world through: resolving a clan
// operand, an officer joining a clan, one clan absorbing another, a ceasefire of at least
// some months, the portrait changes, three guarded officer setters, the quest ordering of
// bases, the camera moves that frame a place on the map, and the abandon pass that cancels
// every running quest. The per-pass state they share (the camera save slot, the base
// actions queued for the end of the pass) is a QuestPassState owned by the quest manager.
#pragma once

#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"

#include <cstdint>

class CBushou;
class CKyoten;
class CSeiryoku;
class CWorld;

// The base actions a pass queues for its end: a base pair for the base-pair conversion and
// one base (38 or 44) for the single-base conversion; -1 is none.
struct QuestPendingBaseActions {
  std::int32_t pairA = -1;
  std::int32_t pairB = -1;
  std::int32_t single = -1;

  void SetPair(std::int32_t a, std::int32_t b) {
    pairA = a;
    pairB = b;
  }
  void SetSingle(std::int32_t base) { single = base; }
  void Clear() { *this = QuestPendingBaseActions{}; }
};

// The state one trigger pass shares between its commands.
struct QuestPassState {
  QuestPendingBaseActions pendingBases;
  // The zoomed-out view a command saved; the pass restores it at its end.
  bool cameraSaved = false;
  CameraRecord savedCamera;
  // The manager has a current trigger request (the field-battle commands act only then).
  bool inTriggerPass = false;
};

// Runs the queued conversions once and clears the queue: the pair when both ids are bases
// 0..600 that are active on the map, the single base with kind 4 (base 38) or 5 (base 44)
// when active. Called at the end of every pass and by the event window half-way through an
// event, so that an action runs exactly once.
void ApplyPendingBaseActions(CWorld& world, QuestPassState& pass);

// ---- clans
// The clan of a quest operand: for -2 the player's clan index (-2 while there is none, as
// in watch mode), else the index of the first clan with the house code, or -1.
std::int32_t ResolveQuestClan(const CWorld& world, std::int32_t houseCode);
// The valid clan of a quest operand, or null.
CSeiryoku* FindQuestClan(const CWorld& world, std::int32_t houseCode);

// The officer joins the clan's main corps: at the lord's place when he comes from another
// clan, without a destination when he already serves it. Nothing for a gone, unborn or
// minor officer, a lord, or a clan without main corps or without a lord on the map. A
// commander who leaves his corps is replaced, or the corps is merged into its clan's main
// corps when nobody at its bases qualifies.
void JoinClanByQuest(CBushou* officer, CSeiryoku* clan);
// The target clan takes over the source clan's holdings: the officers of the source's
// garrison units and away orders are released, then its other officers but the lord, and
// its bases pass to the target's main corps (with the transfer's first flag when flag is 0).
void TakeOverClanHoldings(CSeiryoku* source, CSeiryoku* target, std::int32_t flag);
// TakeOverClanHoldings, then every officer the source clan had joins the target.
void AbsorbClanByQuest(CSeiryoku* source, CSeiryoku* target, std::int32_t flag);
// Announces the ceasefire to a player's clan among the two (sound 12, log 18282 naming the
// other clan), then raises the months both ways to `months` when A's months toward B are
// fewer, marking the related bases and units for refresh.
void SetCeasefireAtLeast(CSeiryoku* a, CSeiryoku* b, std::int32_t months);

// Quest stock 0..3 (0 supplies, 1 gold, 2 muskets, 3 horses: the order of command 420 and
// condition 550) as a corps stock index; -1 for any other stock.
constexpr std::int32_t QuestStockToCorpsStock(std::int32_t stock) {
  constexpr std::int32_t kCorpsStock[4] = {1, 0, 2, 3};
  return stock >= 0 && stock < 4 ? kCorpsStock[stock] : -1;
}

// ---- officers
// Row 0..9 of the portrait change table (other rows nothing): the officer whose face id is
// the row's match takes the new face id (and its voice set); his large portrait id takes
// the new id in every case.
void ApplyPortraitChange(CWorld& world, std::int32_t row);
inline constexpr std::int32_t kPortraitChangeRows = 10;
struct PortraitChangeRow {
  std::int32_t officer, match, newFace, voice, year;
};
extern const PortraitChangeRow kPortraitChanges[kPortraitChangeRows];

// Guarded setters (nothing for an invalid officer): flag bit 2, the death year and the
// 2-bit departure field (bits 45..46).
void SetBushouFlag2(CBushou* officer, std::int32_t value);
void SetBushouDeathYear(CBushou* officer, std::int32_t year);
void SetBushouDeparture(CBushou* officer, std::int32_t value);

// ---- bases
// The quest order of bases: empty main castles, then empty branch castles, then main
// castles; the rest keep their order (use with a stable sort).
bool QuestBaseOrder(const CKyoten* a, const CKyoten* b);
// The 2-bit settings A (bits 15..16) and B (bits 17..18) of a base's flag word.
std::int32_t GetQuestBaseSettingA(const CKyoten* base);
std::int32_t GetQuestBaseSettingB(const CKyoten* base);
void SetQuestBaseSettingA(CKyoten* base, std::int32_t value);
void SetQuestBaseSettingB(CKyoten* base, std::int32_t value);

// ---- camera
// The camera's move time over a distance in milliseconds: the larger of 500 and 0.8 per
// unit of the three-dimensional distance (truncated).
std::int32_t CameraMoveDuration(const WorldPoint& from, const WorldPoint& to);
inline constexpr std::int32_t kQuestZoomOutMs = 700;
inline constexpr std::int32_t kQuestZoomOutLevel = 3;
// Flies the map camera to the point in CameraMoveDuration from its focus, waiting for it.
void FlyQuestCamera(const WorldPoint& point);
// Zooms the camera out to level 3 over 700 ms, waiting for it.
void ZoomOutQuestCamera();
// Pushes the current view, zooms out, pushes the zoomed-out view and keeps it as the pass's
// saved camera; nothing when the pass saved one already.
void SaveQuestCamera(CWorld& world, QuestPassState& pass);
// Returns to the view before the save: back to the zoomed-out view in the move time from
// the focus to the saved state's focus (its first three coordinates), then over 700 ms to
// the view before; nothing when nothing is saved.
void RestoreQuestCamera(CWorld& world, QuestPassState& pass);

// ---- quests
// Cancels every running top-level quest (state 4 carried on to its open sub-quests),
// rebuilds the quest targets, and clears what quest scripts set: officer attributes B and C
// and base settings A and B at 1, the operations of computer main corps in mode 1 or 2, the
// units' quest flag and the map display switch.
void AbandonAllQuests(CWorld& world);
