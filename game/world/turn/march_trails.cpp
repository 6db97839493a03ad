// March trails and site histories.
#include "game/world/turn/march_trails.h"

#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/site_history.h"
#include "game/world/officers/bushou.h"
#include "game/world/rules/world_passes.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <array>
#include <map>

namespace {

// Maintains two fixed tables of world records: march trails, which tie a unit to its officers and
// positions, and site histories, which tie a base to a list of crests. Attaching fills a record
// and points the unit or base at it; closing stamps the date and clears that pointer but leaves
// the record in the table. When the pointer is missing, a trail is searched for by officer and a
// history by network vertex. After a load, the units' pointers are rebuilt from the officers of
// the running trails.
constexpr std::uint8_t kTrailRunning = 0;
constexpr std::uint8_t kTrailClosedByKind = 1;
constexpr std::uint8_t kTrailEnded = 2;
constexpr std::uint8_t kTrailPlayerClan = 0;
constexpr std::uint8_t kTrailFriendly = 1;
constexpr std::uint8_t kTrailHostile = 2;
constexpr std::int32_t kTrailCount = 256;
constexpr std::int32_t kSiteHistoryCount = 350;

CGameDate TrailToday() {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  return state != nullptr ? state->GetCurrentDate() : CGameDate{};
}

// The first free trail; else the last closed one in table order.
CMarchTrail* TakeMarchTrail() {
  const CWorld* world = GetWorld();
  CMarchTrail* lastClosed = nullptr;
  for (std::int32_t id = 0; id < kTrailCount; ++id) {
    CMarchTrail* trail = world->GetMarchTrail(id);
    // The first null record ends the scan, so the records are expected to fill the ids from 0
    // without gaps.
    if (trail == nullptr) break;
    if (!trail->IsValid()) return trail;
    // Each match replaces the one before, so with no free record and trails 3 and 200 closed, 200
    // is reused. When every trail is running the result is null.
    if (trail->GetState() != kTrailRunning) lastClosed = trail;
  }
  return lastClosed;
}

bool TrailHolds(const CMarchTrail* trail, const CBushou* officer) {
  for (std::int32_t slot = 0; slot < CMarchTrail::kOfficerSlots; ++slot)
    if (trail->GetOfficer(slot) == officer) return true;
  return false;
}

// The unit's trail; else the last running valid trail that lists the officer. No officer (a
// unit without a commander) is listed by no trail, whatever slots a trail has free.
CMarchTrail* FindTrailOf(const CButai* unit, const CBushou* officer) {
  // The unit's own link wins without checking that the trail lists the officer; the search below
  // only serves units that have lost their link.
  if (CMarchTrail* own = unit->GetMarchTrail()) return own;
  const CWorld* world = GetWorld();
  if (officer == nullptr) return nullptr;
  CMarchTrail* found = nullptr;
  for (std::int32_t id = 0; id < kTrailCount; ++id) {
    CMarchTrail* trail = world->GetMarchTrail(id);
    if (trail == nullptr) break;
    if (trail->IsValid() && trail->GetState() == kTrailRunning && TrailHolds(trail, officer))
      found = trail;
  }
  return found;
}

// Today's date, the closing state and the position in front of the points (at most 180).
void EndTrail(CMarchTrail* trail, const CButai* unit, std::uint8_t state) {
  trail->SetDate(TrailToday());
  trail->SetState(state);
  // The points must move back before point 0 is written, or the newest stored position would be
  // lost. A trail of 5 points then has 6, while a full one keeps its count and still takes the new
  // position in front.
  ShiftMarchTrail(trail);
  if (trail->GetCount() < CMarchTrail::kPointCount)
    trail->SetCount(static_cast<std::int16_t>(trail->GetCount() + 1));
  *trail->GetPoint(0) = unit->GetPosition();
}

std::uint8_t TrailRelationToPlayer(const CSeiryoku* clan) {
  const CSeiryoku* player = GetPlayerSeiryoku();
  if (player != nullptr && player == clan) return kTrailPlayerClan;
  // Without a player clan every unit counts as hostile, even one that has no clan itself.
  if (player == nullptr || CheckSeiryokuHostility(player, clan, false, nullptr))
    return kTrailHostile;
  return kTrailFriendly;
}

std::int32_t CrestOf(const CSeiryoku* clan) {
  return clan != nullptr ? clan->GetKamonPictureId(0) : -1;
}

}  // namespace

void AttachMarchTrail(CButai* unit) {
  if (!IsActiveMapObject(unit) || GetWorld() == nullptr) return;
  CMarchTrail* trail = TakeMarchTrail();
  // The commander is checked before the Reset below, so a unit that is turned away does not wipe
  // the record picked for reuse.
  if (trail == nullptr || !IsValidRecord(unit->GetCommander())) return;
  trail->Reset();
  std::int32_t slot = 0;
  for (CBushou* officer : unit->Officers()) {
    if (slot >= CMarchTrail::kOfficerSlots) break;
    trail->SetOfficer(slot++, officer);
  }
  trail->SetState(kTrailRunning);
  const CSeiryoku* clan = unit->GetSeiryoku();
  trail->SetRelationToPlayer(TrailRelationToPlayer(clan));
  trail->SetCrestPictureId(CrestOf(clan));
  trail->SetDate(TrailToday());
  trail->SetCount(1);
  *trail->GetPoint(0) = unit->GetPosition();
  unit->SetMarchTrail(trail);
}

void AddBushouToMarchTrail(CBushou* officer, CButai* unit) {
  if (officer == nullptr || unit == nullptr || GetWorld() == nullptr) return;
  // The search goes by the commander because the joining officer is not on the trail yet.
  CMarchTrail* trail = FindTrailOf(unit, unit->GetCommander());
  if (trail == nullptr) return;
  for (std::int32_t slot = 0; slot < CMarchTrail::kOfficerSlots; ++slot) {
    if (trail->GetOfficer(slot) == nullptr) {
      trail->SetOfficer(slot, officer);
      return;
    }
  }
}

void RemoveBushouFromMarchTrail(CBushou* officer, CButai* unit) {
  if (officer == nullptr || unit == nullptr || GetWorld() == nullptr) return;
  // Here the leaving officer is the search key, so this must run while the trail still lists him.
  CMarchTrail* trail = FindTrailOf(unit, officer);
  if (trail == nullptr) return;
  // The slots are copied first and the branches work from the copy. They close the gap: A, B, C
  // without A becomes B, C, empty, and without B becomes A, C, empty. Each branch needs another
  // officer to remain, so a lone officer falls through to the last one.
  std::array<CBushou*, CMarchTrail::kOfficerSlots> slots{};
  for (std::int32_t i = 0; i < CMarchTrail::kOfficerSlots; ++i) slots[i] = trail->GetOfficer(i);
  if (slots[0] == officer && (slots[1] != nullptr || slots[2] != nullptr)) {
    trail->SetOfficer(0, slots[1]);
    trail->SetOfficer(1, slots[2]);
    trail->SetOfficer(2, nullptr);
  } else if (slots[1] == officer && (slots[0] != nullptr || slots[2] != nullptr)) {
    trail->SetOfficer(1, slots[2]);
    trail->SetOfficer(2, nullptr);
  } else if (slots[2] == officer && (slots[0] != nullptr || slots[1] != nullptr)) {
    trail->SetOfficer(2, nullptr);
  } else if (TrailHolds(trail, officer)) {
    // The last officer is not taken out of his slot, so the ended trail still names him.
    EndTrail(trail, unit, kTrailEnded);
    unit->SetMarchTrail(nullptr);
  }
}

void CloseMarchTrail(CButai* unit, bool kind) {
  if (!IsActiveMapObject(unit) || GetWorld() == nullptr) return;
  CMarchTrail* trail = FindTrailOf(unit, unit->GetCommander());
  if (trail == nullptr) return;
  EndTrail(trail, unit, kind ? kTrailClosedByKind : kTrailEnded);
  unit->SetMarchTrail(nullptr);
}

void RemoveBushouFromTrails(const CBushou* officer) {
  const CWorld* world = GetWorld();
  if (officer == nullptr || world == nullptr) return;
  for (std::int32_t id = 0; id < kTrailCount; ++id) {
    CMarchTrail* trail = world->GetMarchTrail(id);
    if (trail == nullptr) break;
    if (!trail->IsValid()) continue;
    // The remaining officers are packed to the front in their old order, and the unused entries
    // stay null, which empties the slots behind them: A, B, C without B becomes A, C, empty.
    std::array<CBushou*, CMarchTrail::kOfficerSlots> kept{};
    std::size_t n = 0;
    for (std::int32_t slot = 0; slot < CMarchTrail::kOfficerSlots; ++slot) {
      CBushou* held = trail->GetOfficer(slot);
      if (held != nullptr && held != officer) kept[n++] = held;
    }
    for (std::int32_t slot = 0; slot < CMarchTrail::kOfficerSlots; ++slot)
      trail->SetOfficer(slot, kept[static_cast<std::size_t>(slot)]);
    // Unlike EndTrail, this adds no closing position, as no unit is passed in. The owner has to be
    // found by walking all units, so that none keeps pointing at an ended trail.
    if (n == 0) {
      trail->SetDate(TrailToday());
      trail->SetState(kTrailEnded);
      for (CButai* unit : world->GetButaiList())
        if (unit->GetMarchTrail() == trail) unit->SetMarchTrail(nullptr);
    }
  }
}

void RelinkMarchTrails() {
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  std::map<const CBushou*, CMarchTrail*> running;
  for (std::int32_t id = 0; id < kTrailCount; ++id) {
    CMarchTrail* trail = world->GetMarchTrail(id);
    if (trail == nullptr) break;
    if (!trail->IsValid() || trail->GetState() != kTrailRunning) continue;
    // emplace keeps an existing entry, so an officer listed on two running trails is tied to the
    // one with the lower id.
    for (std::int32_t slot = 0; slot < CMarchTrail::kOfficerSlots; ++slot)
      if (const CBushou* officer = trail->GetOfficer(slot)) running.emplace(officer, trail);
  }
  for (CButai* unit : world->GetButaiList()) {
    // Clearing first leaves a unit without a link when none of its officers is on a running trail;
    // otherwise the first listed officer with one decides.
    unit->SetMarchTrail(nullptr);
    for (const CBushou* officer : unit->Officers()) {
      if (const auto found = running.find(officer); found != running.end()) {
        unit->SetMarchTrail(found->second);
        break;
      }
    }
  }
}

void AttachSiteHistory(CKyoten* base) {
  const CWorld* world = GetWorld();
  if (!IsActiveMapObject(base) || world == nullptr) return;
  CSiteHistory* history = nullptr;
  for (std::int32_t id = 0; id < kSiteHistoryCount && history == nullptr; ++id) {
    CSiteHistory* candidate = world->GetSiteHistory(id);
    if (candidate == nullptr) break;
    if (!candidate->IsValid()) history = candidate;
  }
  // Valid histories are not reused, unlike closed trails: once all records are taken, the base
  // simply gets none.
  if (history == nullptr) return;
  history->Reset();
  history->SetElement(GetKyotenNetworkVertex(base));
  history->SetDate(TrailToday());
  history->SetCount(1);
  *history->GetValue(0) = CrestOf(base->GetSeiryoku());
  base->SetSiteHistory(history);
}

void CloseSiteHistory(CKyoten* base, bool closeFlag) {
  const CWorld* world = GetWorld();
  if (!IsActiveMapObject(base) || world == nullptr) return;
  CSiteHistory* history = base->GetSiteHistory();
  if (history == nullptr) {
    const CMapGraphElement* element = GetKyotenNetworkVertex(base);
    for (std::int32_t id = 0; id < kSiteHistoryCount && history == nullptr; ++id) {
      CSiteHistory* candidate = world->GetSiteHistory(id);
      if (candidate == nullptr) break;
      // The null test keeps a base without a vertex from matching a history that has none either.
      if (candidate->IsValid() && element != nullptr && candidate->GetElement() == element)
        history = candidate;
    }
  }
  if (history == nullptr) return;
  history->SetDate(TrailToday());
  if (!closeFlag) {
    // As with trails, the values move back before value 0 is overwritten, and the count stops at
    // its maximum.
    ShiftSiteHistory(history);
    if (history->GetCount() < CSiteHistory::kValueCount)
      history->SetCount(static_cast<std::int16_t>(history->GetCount() + 1));
    *history->GetValue(0) = CrestOf(base->GetSeiryoku());
  }
  // Only the link is dropped. The record stays valid, so a later close of the same base can find
  // it again by its vertex.
  base->SetSiteHistory(nullptr);
}
