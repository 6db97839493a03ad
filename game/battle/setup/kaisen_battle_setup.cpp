// Battle set-up: what is fixed for the length of a battle (site, type, castle side,
// initiative, lighting, figure budget, camera) and the two entry points that place a battle
// from an engagement or from a setup record.
#include "game/battle/setup/kaisen_battle_setup.h"

#include "game/army/butai.h"
#include "game/battle/commands/kaisen_command_queue.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_scene.h"
#include "game/battle/kaisen_stage.h"
#include "game/battle/setup/kaisen_battle_ids.h"
#include "game/battle/setup/kaisen_setup_record.h"
#include "game/battle/units/kaisen_butai_create.h"
#include "game/battle/units/kaisen_sub_unit.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object_hostility.h"
#include "game/world/map_managers.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Turns an engagement or a setup record into a placed battle, with two entry points that share the
// smaller steps. Both settle the site, the figure budget, the conditions and the initiative first,
// then the lighting, which depends on the initiative. Only then do they load the ground, build the
// castle structures, place the units, compute the side records and aim the camera at the
// commanders found there. The results live in the manager's own fields, so a step may read what an
// earlier one stored, and moving one can make it read the last battle's values. Each entry point
// returns false as soon as a side, the ground or the resources are lacking.
constexpr std::int32_t kSetupWorthFloor = 1;
// A smaller lead in worth never gives the initiative; from 16 on it is drawn for.
constexpr std::int32_t kSetupInitiativeMargin = 16;
constexpr std::int32_t kSetupEveningHour = 20;
constexpr std::int32_t kSetupRecordUnitsPerSide = 9;
// Shared by both sides: the figure ranges of all entries are laid end to end below this number.
constexpr std::int32_t kSetupTotalFigures = 1728;
// Keeps small battles from getting less than 20 soldiers per figure: 36000 / 1728 is 20 in whole
// numbers.
constexpr std::int32_t kSetupBudgetSoldiersFloor = 36000;
constexpr std::int32_t kSetupBudgetMaxFigures = 256;
constexpr std::int32_t kSetupReservedFigures = 20;
// Weights of the site key: the soldier sum fills the bits below.
constexpr std::uint32_t kSetupSiteKeyFlagShift = 28;
// The low 28 bits. Cutting the soldier sum to them keeps it from carrying into the four flag bits
// above.
constexpr std::uint32_t kSetupSiteSoldierMask = (1u << kSetupSiteKeyFlagShift) - 1;
// The yaw a tutorial camera and a special battle's first unit look along.
constexpr double kSetupTutorialYaw = std::numbers::pi;
constexpr double kSetupSpecialYawBase = 2.243995;

// The map's present lighting value. ChooseLighting copies it to savedLight before replacing it,
// and FinishBattle puts that copy back when asked to restore the lighting.
std::int32_t g_setupMapLighting = 0;

// Takes the clan of the first officer in slot order who has one; empty slots and officers without
// a clan are passed over. Null means that no officer of the unit has a clan.
const CSeiryoku* SetupUnitClan(const CKaisenButai& unit) {
  for (std::int32_t i = 0; i < kOfficerSlots; ++i) {
    const CKaisenSubUnit* block = unit.OfficerSlot(i);
    if (block == nullptr || block->Officer() == nullptr) continue;
    if (const CSeiryoku* clan = block->Officer()->GetSeiryoku(); clan != nullptr) return clan;
  }
  return nullptr;
}

// KaisenPassesAllegiance rules out null clans before it calls this.
bool SetupClansAtWar(const CSeiryoku* a, const CSeiryoku* b) {
  return CheckSeiryokuHostility(a, b, false, nullptr);
}

// Without a game state the hour is 0, which counts as before evening.
std::int32_t SetupCurrentHour() {
  const CGameState* state = GetGameState();
  return state != nullptr ? state->GetCurrentDate().hour : 0;
}

// Serves as a key of the lighting draw in ChooseLighting; 0 without a game state.
std::int32_t SetupCurrentDay() {
  const CGameState* state = GetGameState();
  return state != nullptr ? state->GetCurrentDate().ToDays() : 0;
}

// The greatest worth (the intelligence the battle ranks officers by, as the leader class
// does) among every officer of a side's participants, at least 1.
std::int32_t SetupBestWorth(const GameList<CMapObject*>& side) {
  // A side without officers still gets 1, so an opponent whose best worth is 60 leads it by 59.
  std::int32_t best = kSetupWorthFloor;
  for (const CMapObject* object : side) {
    if (object == nullptr) continue;
    for (const CBushou* officer : object->GetResidents())
      if (officer != nullptr) best = std::max(best, officer->GetChiryaku());
  }
  return best;
}

// The site key of an element: the occupants' flags over their soldier sum.
std::uint32_t SetupSiteKey(const CMapGraphElement& element) {
  const CMapGraph& graph = CMapGraph::GetInstance();
  // An element of no built graph has no occupants.
  std::int32_t id = graph.GetNodeIndex(&element);
  // The index counts only if looking it up gives back this very element. Otherwise the id becomes
  // -1, the loop below is skipped and the soldier sum stays 0.
  if (id >= 0 && graph.GetElementById(id) != &element) id = -1;
  std::uint32_t soldiers = 0;
  bool attackLink = false;
  bool anyComposed = false;
  bool engaging = false;
  for (const PoolNode* n = id >= 0 ? graph.GetOccupants(static_cast<std::uint32_t>(id)) : nullptr;
       n != nullptr; n = n->next) {
    const CButai* occupant = n->As<CButai>();
    if (!IsActiveMapObject(occupant)) continue;
    // A negative count is raised to 0 first; cast to unsigned it would become a huge number.
    soldiers += static_cast<std::uint32_t>(std::max(occupant->GetSoldiers(), 0));
    attackLink = attackLink || occupant->GetEngageTarget() != nullptr;
    // Enters the key inverted: the flag of weight 4 is set when no active occupant passes this
    // test, and so also for an element without active occupants.
    anyComposed = anyComposed || KaisenArmyArm(occupant) > 0;
    engaging = engaging || (occupant->GetFlags() & CButai::kFlagEngaging) != 0;
  }
  // The flags outweigh the soldiers. An element where one occupant has an engage target (8) and
  // 100 soldiers stand beats one that has the other three flags (4 + 2 + 1 = 7) with any number of
  // soldiers. The sum decides only between equal flags.
  const std::uint32_t flags = (attackLink ? 8u : 0u) | (!anyComposed ? 4u : 0u) |
                              (element.HasKyoten() ? 2u : 0u) | (engaging ? 1u : 0u);
  return (flags << kSetupSiteKeyFlagShift) + (soldiers & kSetupSiteSoldierMask);
}

// Sets w to 1 whatever the vector held, as the view is given points.
WorldPoint SetupWorldPoint(const Vector4& v) { return {v.x, v.y, v.z, 1.0f}; }

}  // namespace

std::int32_t KaisenMapLighting() { return g_setupMapLighting; }
void SetKaisenMapLighting(std::int32_t value) { g_setupMapLighting = value; }

// A castle outranks the kind of the site: with one the type is 3 or 4, without one 0 to 2.
// SetupFromRecord passes no castle, so types 3 and 4 reach it only through the record's own battle
// type.
std::int32_t KaisenBattleTypeOf(const CMapGraphElement* site, const CMapObject* castle) {
  if (castle != nullptr) {
    const CMapNode* node = site != nullptr ? GetObjectNode(site) : nullptr;
    return node != nullptr && (node->GetTerrainFlags() & CMapNode::kKeepKind8Flag) != 0 ? 4 : 3;
  }
  if (site == nullptr) return 0;
  // Kinds and types run crosswise here: kind 2 gives type 1 and kind 1 gives type 2.
  if (site->kind == 2) return 1;
  if (site->kind == 1) return 2;
  return 0;
}

// The base check must come before the cast to CKyoten. The limits themselves belong to the lower
// class: a durability of 2000 gives 0, 2001 gives 1, 5000 still 1 and 5001 gives 2.
std::int32_t KaisenCastleSizeClass(const CMapObject* castle) {
  if (castle == nullptr || !castle->IsKyoten()) return 0;
  const std::int32_t durability = CalcMaxTaikyuu(static_cast<const CKyoten*>(castle));
  if (durability > 5000) return 2;
  if (durability > 2000) return 1;
  return 0;
}

// The first live unit of each side, in list order, speaks for the whole side. The answer thus
// depends on who is in the list, so callers take it after the units have spawned.
KaisenSideAllegiance KaisenNoteSideAllegiance(const CKaisenButaiManager& manager) {
  KaisenSideAllegiance sides;
  std::array<bool, 2> noted{};
  for (auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
    const CKaisenButai* unit = node->payload;
    const std::int32_t side = unit->side & 1;
    if (noted[side]) continue;
    // Kept apart from the stored values because both the army object and the clan may be null. A
    // first unit without either still settles its side, and later units are not asked.
    noted[side] = true;
    sides.object[side] = unit->armyObject;
    sides.clan[side] = SetupUnitClan(*unit);
  }
  return sides;
}

// Decides whether a spawned unit may stay: it must not be hostile to its own side and must be
// hostile to the other. Army objects are compared first, clans second, and a comparison that lacks
// one of its partners is left out.
bool KaisenPassesAllegiance(const CKaisenButai& unit, const KaisenSideAllegiance& sides) {
  std::int32_t subUnits = 0;
  unit.CountSubUnits(&subUnits, nullptr);
  // Comes before the flag test, so an empty unit fails even when its allegiance is not to be
  // tested.
  if (subUnits == 0 || unit.troops <= 0) return false;
  if ((unit.flags & kUnitAllegianceTest) == 0) return true;
  const std::int32_t own = unit.side & 1;
  const std::int32_t other = own ^ 1;
  const CMapObject* object = unit.armyObject;
  const CSeiryoku* clan = SetupUnitClan(unit);
  if (object != nullptr) {
    if (sides.object[own] != nullptr && AreHostile(object, sides.object[own])) return false;
    if (sides.object[other] != nullptr && !AreHostile(object, sides.object[other])) return false;
  }
  if (clan != nullptr && sides.clan[own] != nullptr && SetupClansAtWar(clan, sides.clan[own]))
    return false;
  // With either clan unknown the unit passes, since nothing above has spoken against it.
  if (sides.clan[other] == nullptr || clan == nullptr) return true;
  return SetupClansAtWar(clan, sides.clan[other]);
}

// Gives its result in two parts. An element means the battle stands on the network; null with a
// point set means open ground; null with the point still {-1, -1} means that no place was found.
// Callers therefore test the point to learn of a failure, not the returned element.
CMapGraphElement* CKaisenButaiManager::FindBattleSite(const CKaisen& engagement,
                                                      battle_math::IntVec& point) const {
  point = {-1, -1};
  CMapGraphElement* best = nullptr;
  std::uint32_t bestKey = 0;
  for (auto it = engagement.ParticipantsBegin(); it != engagement.ParticipantsEnd(); ++it) {
    const CMapObject* object = it->object;
    if (!IsActiveMapObject(object) || object->IsKyoten() || !object->IsButai()) continue;
    const auto* unit = static_cast<const CButai*>(object);
    // Only heads of groups propose an element; their followers still count in its key, because
    // SetupSiteKey goes through all its occupants.
    if ((unit->GetFlags() & CButai::kFlagGroupHead) == 0) continue;
    CMapGraphElement* element = unit->GetCurrentElement();
    // Skipping the current best saves working out its key again when several heads stand on one
    // element.
    if (element == nullptr || element->kind == CMapGraphElement::kNoKind || element == best)
      continue;
    const std::uint32_t key = SetupSiteKey(*element);
    // On equal keys the element found first stays, so the order of the participants settles a tie.
    if (best == nullptr || key > bestKey) {
      best = element;
      bestKey = key;
    }
  }
  if (best != nullptr) {
    point = {best->mapPoint.x, best->mapPoint.y};
    return best;
  }
  // Nobody stands on the network: the participant nearest to the participants' centroid.
  const std::int32_t count = engagement.GetParticipantCount();
  if (count <= 0) return nullptr;
  std::int64_t cx = 0;
  std::int64_t cy = 0;
  for (auto it = engagement.ParticipantsBegin(); it != engagement.ParticipantsEnd(); ++it) {
    if (it->object == nullptr) continue;
    // Each position is divided before it is added, which drops fractions: x values of 100, 200 and
    // 300 give 33 + 66 + 100 = 199. The centroid only ranks distances here and is not used as the
    // battle point itself.
    cx += it->object->GetPosition().x / count;
    cy += it->object->GetPosition().y / count;
  }
  std::int64_t bestDistance = -1;
  for (auto it = engagement.ParticipantsBegin(); it != engagement.ParticipantsEnd(); ++it) {
    // Unlike the search above, this one also accepts bases and units that head no group.
    if (!IsActiveMapObject(it->object)) continue;
    const MapPoint p = it->object->GetPosition();
    const std::int64_t dx = p.x - cx;
    const std::int64_t dy = p.y - cy;
    const std::int64_t d = dx * dx + dy * dy;
    // A negative best means that none has been taken yet; on equal distances the first participant
    // stays.
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      point = {p.x, p.y};
    }
  }
  return nullptr;
}

// Settles castle, castleSide and the conditions together from the site and one participant of each
// side. Those two stand for their whole sides in the hostility tests, so both sides must have been
// found non-empty before.
void CKaisenButaiManager::DetermineConditions(const CMapGraphElement* siteElementIn,
                                              const CMapObject* firstOfSide0,
                                              const CMapObject* firstOfSide1) {
  const CMapNode* node = siteElementIn != nullptr ? GetObjectNode(siteElementIn) : nullptr;
  castle = siteElementIn != nullptr ? GetObjectNodeBase(siteElementIn) : nullptr;
  // A base counts as the battle's castle only if it is hostile to exactly one side. Hostile to
  // both or to neither, it has no side to defend it and the battle is treated as one without a
  // castle; the site field keeps the base.
  if (castle != nullptr && AreHostile(castle, firstOfSide0) == AreHostile(castle, firstOfSide1))
    castle = nullptr;
  conditions.openingValue = {0, 0};
  const bool validSite =
      siteElementIn != nullptr && siteElementIn->kind != CMapGraphElement::kNoKind;
  // A fort on the node takes precedence over the castle, for the side as well as for the opening
  // value. If there is neither, castleSide keeps its old value, but both opening values are 0, so
  // looking one up gives 0 for either side.
  if (validSite && node != nullptr && node->GetFortClan() != nullptr) {
    // The holder belongs to side 1 when hostile to side 0's first participant, otherwise to side
    // 0.
    castleSide = IsHostileToObject(node->GetFortClan(), firstOfSide0) ? 1 : 0;
    conditions.openingValue[castleSide] = static_cast<std::int8_t>(node->GetFortLevel());
  } else if (castle != nullptr) {
    castleSide = AreHostile(castle, firstOfSide0) ? 1 : 0;
    conditions.openingValue[castleSide] = KaisenCastleSizeClass(castle);
  }
  // Must follow the castle decision above, because a dropped castle changes the type from 3 or 4
  // to one of the site kinds.
  conditions.battleType = KaisenBattleTypeOf(siteElementIn, castle);
  conditions.reserved = 0;
  conditions.castleNodeBase =
      castle != nullptr && node != nullptr ? GetObjectNodeBase(siteElementIn) : nullptr;
}

// Leaves 0 or 1 in initiativeSide for the side that surprises the other, or 2 for no surprise. A
// preset of -1 asks for the draw, and without both side lists the draw is left out and the result
// is 2.
void CKaisenButaiManager::ChooseInitiative(const GameList<CMapObject*>* side0,
                                           const GameList<CMapObject*>* side1, std::int32_t preset,
                                           std::int32_t eveningPreset) {
  if (preset != -1) {
    initiativeSide = preset;
  } else {
    initiativeSide = 2;
    if (side0 != nullptr && side1 != nullptr) {
      const std::array<std::int32_t, 2> best = {SetupBestWorth(*side0), SetupBestWorth(*side1)};
      // The two leads are opposite numbers, so at most one side can reach the margin and at most
      // one draw is made.
      for (std::int32_t s = 0; s < 2; ++s) {
        const std::int32_t lead = best[s] - best[s ^ 1];
        if (lead < kSetupInitiativeMargin) continue;
        // The draw is compared with half the lead in whole numbers: a lead of 16 with 8, a lead of
        // 41 with 20. The side and both worths are part of its key.
        if (RandomKeyed(100, 1, s, best[0], best[1], 0) < lead / 2) {
          initiativeSide = s;
          break;
        }
      }
    }
  }
  // A surprise clears the evening flag whatever the preset or the clock says. Otherwise a preset
  // other than -1 wins, and only then is the hour compared with 20.
  if (initiativeSide == 0 || initiativeSide == 1)
    eveningFlag = 0;
  else
    eveningFlag =
        eveningPreset != -1 ? eveningPreset : (SetupCurrentHour() >= kSetupEveningHour ? 1 : 0);
}

// Reads initiativeSide, so the initiative must be settled before the call. A weather argument of 4
// means the field's own weather, which is why both callers run field.FromSite first.
void CKaisenButaiManager::ChooseLighting(std::int32_t weatherArgument, std::int32_t timeArgument) {
  weatherArg = weatherArgument;
  const std::int32_t weather = weatherArgument == 4 ? field.Weather() : weatherArgument;
  weather3Flag = weather == 3 ? 1 : 0;
  timeArg = timeArgument;
  // A given time overrides everything; -1 leaves the choice to the initiative and then to the
  // draw.
  if (timeArgument != -1) {
    lightPreset = timeArgument;
  } else if (initiativeSide == 0 || initiativeSide == 1) {
    lightPreset = 5;
  } else {
    lightPreset = RandomKeyed(5, 1, SetupCurrentDay(), 0, 0, 0);
    // Preset 3 is kept only together with weather 3; in other weather a drawn 3 becomes 2. A
    // preset passed in by the caller is not changed this way.
    if (lightPreset == 3 && weather3Flag == 0) lightPreset = 2;
  }
  // Has to be read before the new value is set, or FinishBattle would restore the battle's
  // lighting to the map.
  savedLight = KaisenMapLighting();
  const std::int32_t lighting = KaisenPresetLighting(lightPreset, eveningFlag != 0);
  SetKaisenMapLighting(lighting);
  GetKaisenStage().ApplyWeatherAndLighting(lighting, weather, 0.0f);
  GetKaisenStage().UpdateEnvironmentTime();
}

void CKaisenButaiManager::ComputeFigureBudgets(const KaisenSetupRecord* record,
                                               const CKaisen* context) {
  // The engagement defaults: six units a side of figures of up to 20 soldiers, at most 144.
  ResetFigureBudget();
  // A battle from an engagement passes no record and keeps the defaults just set.
  if (record == nullptr) return;
  KaisenFigureBudget& budget = GetFigureBudget();
  budget.unitsPerSide = kSetupRecordUnitsPerSide;
  std::int64_t total = 0;
  std::int32_t maximum = 0;
  for (std::size_t i = 0; i < record->entries.size(); ++i) {
    const KaisenSetupEntry& entry = record->entries[i];
    // An entry whose first officer id is -1 is unused; all the loops here skip it by the same
    // test, so its budget slots are not written.
    if (entry.officerIds[0] == -1) continue;
    KaisenEntrySpawn scratch;
    // A dry run into a scratch spawn, needed just for the troop number. The division gives the
    // side: entry 8 belongs to side 0 and entry 9 to side 1. An entry that cannot be built adds
    // nothing to the total.
    if (!BuildSpawnFromEntry(scratch, entry, context,
                             static_cast<std::int32_t>(i) / kSetupRecordUnitsPerSide,
                             KaisenSpawnBuild::kDryRun))
      continue;
    // Troops are held in hundredths of a soldier, as troopsOf below shows by multiplying by 100,
    // so this is the number of soldiers.
    const std::int32_t hundreds = scratch.record.troops / 100;
    total += hundreds;
    maximum = std::max(maximum, hundreds);
  }
  // Keeps the default budget when nobody would spawn, and rules out a zero divisor for the shares
  // below.
  if (total <= 0) return;
  // Soldiers per figure, rounded down: 20000 soldiers are raised to 36000 and give 20, while 60000
  // give 34.
  const std::int32_t perFigure = static_cast<std::int32_t>(
      std::max<std::int64_t>(total, kSetupBudgetSoldiersFloor) / kSetupTotalFigures);
  budget.soldiersFactor = perFigure;
  budget.applied = true;
  // Follows from the largest unit: 3000 soldiers at 20 a figure allow 150 figures. From 5120
  // soldiers at that rate the limit of 256 holds.
  budget.maxFigures = std::min(maximum / std::max(perFigure, 1), kSetupBudgetMaxFigures);

  const bool fromEngagement = GetSetupBlock().fromEngagement != 0;
  // For a battle from an engagement the officer's army is asked for its present soldiers, not the
  // entry; the factor 100 brings them to the unit of entry.troops. An officer without an active
  // army counts as 0.
  const auto troopsOf = [fromEngagement](const KaisenSetupEntry& entry) {
    if (!fromEngagement) return entry.troops;
    const CBushou* officer = GetBushou(entry.officerIds[0]);
    const CMapObject* army = officer != nullptr ? officer->GetLocation().GetUsableUnit() : nullptr;
    return IsActiveMapObject(army) ? army->GetSoldiers() * 100 : 0;
  };
  std::int32_t sum = 0;
  std::int32_t counted = 0;
  for (std::size_t i = 0; i < record->entries.size(); ++i) {
    const KaisenSetupEntry& entry = record->entries[i];
    if (entry.officerIds[0] == -1) continue;
    ++counted;
    const KaisenFigureSplit split =
        FigureSplit(troopsOf(entry), budget.soldiersFactor, budget.maxFigures);
    budget.figures[i] = split.figures;
    budget.soldiersPerFigure[i] = split.soldiersPerFigure;
    // The running sum gives each entry its own stretch of figures: with 100 and 80 figures the
    // first two entries start at 0 and 100, and the third at 180.
    budget.firstFigure[i] = sum;
    sum += split.figures;
  }
  if (sum <= kSetupTotalFigures) return;
  // Over the total: every unit keeps 20 figures and shares the rest by its troops.
  const std::int64_t share = kSetupTotalFigures - kSetupReservedFigures * counted;
  sum = 0;
  bool first = true;
  for (std::size_t i = 0; i < record->entries.size(); ++i) {
    const KaisenSetupEntry& entry = record->entries[i];
    if (entry.officerIds[0] == -1) continue;
    budget.firstFigure[i] = sum;
    const std::int64_t hundreds = troopsOf(entry) / 100;
    // With 18 entries 360 figures are reserved and 1368 shared. Of 40000 soldiers in all, a unit
    // of 4000 gets 4000 x 1368 / 40000 = 136 and its 20, so 156, unless maxFigures is lower.
    std::int32_t figures = static_cast<std::int32_t>(std::min<std::int64_t>(
        hundreds * share / total + kSetupReservedFigures, budget.maxFigures));
    // A later unit that would pass the total gets what is left, so the ranges end at 1728 at the
    // latest. The first needs no such cut, because maxFigures is at most 256.
    if (sum + figures > kSetupTotalFigures && !first) figures = kSetupTotalFigures - sum;
    budget.figures[i] = figures;
    sum += figures;
    first = false;
  }
}

// Tries three aims in turn: the saved camera of a continuation, the guide's unit in the two
// tutorial records, and the commanders' units. The last needs the side records, so the units must
// be placed and RecomputeSideRecords run before this.
void CKaisenButaiManager::SetupCamera(const KaisenCameraState& state) {
  ISimBattleView& view = GetSimBattleView();
  // An existing controller is used again; 0 means none, which is what DeleteCamera leaves behind.
  if (cameraController == 0) cameraController = view.CreateBattleCamera();
  view.ResetBattleCamera(cameraController);
  const KaisenSetupBlock& block = GetSetupBlock();
  if (block.HoldsContinuation()) {
    view.RestoreBattleCamera(cameraController, state.target, state.yaw, state.pitch,
                             state.distance);
    return;
  }
  const std::int32_t recordId = block.setupRecord.id;
  if (block.IsSpecial() && (recordId == kaisen_ids::kTutorialRecordFirst ||
                            recordId == kaisen_ids::kTutorialRecordSecond)) {
    view.SetBattleTutorialFlag(true);
    const CKaisenButai* guide = FindUnitByBushou(GetBushou(kaisen_ids::kTutorialGuideOfficer));
    // Without the guide's unit the camera takes the commanders' aim below.
    if (guide != nullptr) {
      // A guide concealed on side 1 is aimed at by its home point, not by where it is displayed.
      const bool hidden = (guide->flags & kUnitConcealed) != 0 && guide->side == 1;
      selectionPoint = TerrainPoint(hidden ? guide->HomePoint() : guide->displayPosition);
      view.AimBattleCamera(cameraController, SetupWorldPoint(selectionPoint), kSetupTutorialYaw);
      return;
    }
  }
  const CKaisenButai* lead0 = FindUnitByBushou(sideRecord[0].commander);
  const CKaisenButai* lead1 = FindUnitByBushou(sideRecord[1].commander);
  // The middle of the field, used as the target when side 0's commander has no unit.
  battle_math::IntVec target =
      CKaisenTerrainGrid::CellCorner(kKaisenGridCells / 2, kKaisenGridCells / 2);
  if (lead0 != nullptr) {
    const battle_math::IntVec p0 = lead0->displayPosition;
    // Two heading lengths in front of side 0's commander. The midpoint between the commanders
    // replaces it only if it lies nearer to him: with him at x 0 and a heading of 1000 the target
    // is 2000; an opponent at 3000 moves it to 1500, one at 10000 does not.
    target = {p0.x + 2 * lead0->heading.x, p0.y + 2 * lead0->heading.y};
    if (lead1 != nullptr) {
      const battle_math::IntVec mid = {(p0.x + lead1->displayPosition.x) / 2,
                                       (p0.y + lead1->displayPosition.y) / 2};
      const auto d2 = [](battle_math::IntVec a, battle_math::IntVec b) {
        const std::int64_t dx = a.x - b.x;
        const std::int64_t dy = a.y - b.y;
        return dx * dx + dy * dy;
      };
      if (d2(mid, p0) < d2(target, p0)) target = mid;
    }
  }
  selectionPoint = TerrainPoint(target);
  double yaw = state.yaw;
  if (block.IsSpecial() && lead0 != nullptr) {
    const battle_math::IntVec a = lead0->FormationPoint(0, false);
    const battle_math::IntVec b = lead0->FormationPoint(1, false);
    // Turns the view with the line from formation point 0 to point 1. When that line runs along
    // positive x the angle is 0 and the yaw is the base value.
    yaw = kSetupSpecialYawBase -
          std::atan2(static_cast<double>(b.y - a.y), static_cast<double>(b.x - a.x));
  } else if (castle != nullptr) {
    WorldPoint at{};
    castle->GetWorldPosition(at);
    const WorldPoint& reference = CKaisenScene::Get().BattlePoint();
    const double dx = reference.x - at.x;
    const double dz = reference.z - at.z;
    const double length = std::sqrt(dx * dx + dz * dz);
    // The test avoids dividing by zero when the castle stands on the battle point; the caller's
    // yaw then stays. With the battle point straight along negative z from the castle the arc
    // cosine is 0 and the yaw is turned by pi.
    if (length > 0.0) yaw = state.yaw - (std::acos(-dz / length) + std::numbers::pi);
  }
  view.AimBattleCamera(cameraController, SetupWorldPoint(selectionPoint), yaw);
}

void CKaisenButaiManager::DeleteCamera() {
  if (cameraController == 0) return;
  GetSimBattleView().DeleteBattleCamera(cameraController);
  cameraController = 0;
}

void CKaisenButaiManager::ResetColourRing() {
  colourRing_ = {};
  colourNext_ = 0;
}

namespace {

// A second mode of 10 means that no low cell bits are loaded at set-up.
constexpr std::int32_t kSetupNoSecondMode = 10;
constexpr std::int32_t kSetupStartingGaugeEven = 2500;
constexpr std::int32_t kSetupBattleSettings = 3;

// The structure strengths a resumed or continued battle posts, towers then fences in their
// live order, numbered across both and at most kStructures of them.
void SetupPostStrengths(const CKaisenButaiManager& manager,
                        const std::array<std::int16_t, KaisenResumeRecord::kStructures>& strengths,
                        bool immediate) {
  const IKaisenCastleStructures* structures = manager.castleStructures;
  const std::int32_t count =
      structures != nullptr ? structures->TowerCount() + structures->FenceCount() : 0;
  // The lesser of the two counts keeps the index within the strengths array and within the
  // structures that exist.
  const std::int32_t posted = std::min(count, KaisenResumeRecord::kStructures);
  for (std::int32_t i = 0; i < posted; ++i)
    GetKaisenCommandQueue().PostSetObjectStrength(i, strengths[std::size_t(i)], immediate);
}

// The world map object a setup record's battle stands on: the usable army unit of the first
// entry's officer, else his location; null for neither.
CMapObject* SetupRecordAnchor(const KaisenSetupRecord& record) {
  CBushou* officer = GetBushou(record.entries[0].officerIds[0]);
  if (!IsValidRecord(officer)) return nullptr;
  CMapObject* anchor = officer->GetLocation().GetUsableUnit();
  if (anchor == nullptr) anchor = officer->GetLocationObject();
  // An inactive anchor is treated like none, which leaves SetupFromRecord without a site element.
  return IsActiveMapObject(anchor) ? anchor : nullptr;
}

// An army gives the element it stands on now, a base its vertex in the network. Other objects, and
// null, give no element.
const CMapGraphElement* SetupElementOf(const CMapObject* object) {
  if (object == nullptr) return nullptr;
  if (object->IsButai()) return static_cast<const CButai*>(object)->GetCurrentElement();
  if (object->IsKyoten()) return GetKyotenNetworkVertex(static_cast<const CKyoten*>(object));
  return nullptr;
}

}  // namespace

// The order matters: the field is loaded for the battle type, then takes the site and the castle
// parts, and the terrain grid is built from it last. The conditions must be settled before the
// call. False means that the field or the grid failed.
bool CKaisenButaiManager::LoadBattleGround(const CMapObject* regionSite,
                                           obgl::IMemoryAllocator* allocator) {
  // The ground and its objects are the simulation's; the stage only shows them.
  if (!field.Load(conditions.battleType)) return false;
  field.FromSite(regionSite);
  if (castle != nullptr && !castlePose.empty()) field.AddCastleParts(castle, castlePose);
  IKaisenStage& stage = GetKaisenStage();
  stage.LoadBattleGround(conditions.battleType);
  stage.SampleCameraHeights();
  return terrain_.Init(allocator, &field) != 0;
}

void CKaisenButaiManager::EnterBattleSettings() {
  for (std::int32_t i = 0; i < kSetupBattleSettings; ++i)
    GetKaisenStage().SetBattleSetting(i, true);
  // The command screen stays off through the battle; FinishBattle enables it again.
  GetSimBattleView().SetCommandScreenEnabled(false);
}

// Places a fresh battle or resumes one, depending on whether the resume store knows the same
// sides, type and point. Some false returns come after the lighting and the site fields were
// already set.
bool CKaisenButaiManager::SetupFromEngagement(CKaisen* engagement, const KaisenCameraState& camera,
                                              obgl::IMemoryAllocator* allocator) {
  ResetTiming();
  tickCounter_ = 0;
  if (engagement == nullptr) return false;
  GameList<CMapObject*> side0;
  GameList<CMapObject*> side1;
  engagement->SplitSides(side0, side1, GetPlayerSeiryoku());
  // The calls to front() below need at least one participant on each side.
  if (side0.empty() || side1.empty()) return false;
  siteElement = FindBattleSite(*engagement, battlePoint);
  site = siteElement != nullptr ? GetObjectNodeBase(siteElement) : nullptr;
  // Provisional: DetermineConditions sets the castle anew and may drop it.
  castle = site;
  if (battlePoint == battle_math::IntVec{-1, -1}) return false;
  ComputeFigureBudgets(nullptr, engagement);
  // Must come before the search for a resume record, which compares the battle type.
  DetermineConditions(siteElement, side0.front(), side1.front());

  KaisenResumeRecord* resume =
      GetResumeStore().FindMatch(side0, side1, conditions.battleType, battlePoint);
  // Placement empties the record it uses; its gauges and strengths are read afterwards.
  const bool resumed = resume != nullptr;
  const std::array<std::int32_t, 2> resumeGauges =
      resumed ? std::array<std::int32_t, 2>{resume->gauge0, resume->gauge1}
              : std::array<std::int32_t, 2>{};
  // Without a record this gives an empty array; decltype only names the type, so the null pointer
  // is not read.
  const auto resumeStrengths =
      resumed ? resume->structureStrength : decltype(resume->structureStrength){};
  FillLedger(side0, side1, resume);
  // A resumed battle gets the preset 2, so neither side surprises the other and no draw is made.
  ChooseInitiative(&side0, &side1, resumed ? 2 : -1, -1);
  const CMapObject* regionSite = site != nullptr ? site : side0.front();
  // Gives the field its weather for ChooseLighting, which is asked for weather 4 here.
  // LoadBattleGround repeats the call once the field has been loaded.
  field.FromSite(regionSite);
  ChooseLighting(4, -1);

  if (!LoadBattleGround(regionSite, allocator) || !PrepareBattleResources(allocator)) return false;
  ResetColourRing();
  // A fresh battle opens with the value of the castle's side: the fort's level or the castle's
  // size class, or 0 with neither.
  openingMode =
      resumed ? resume->openingMode : conditions.openingValue[std::size_t(castleSide & 1)];
  SetupCastleStructures(openingMode);
  LoadCellHighBits();
  // Read before PlaceOpeningPositions, which empties the resume record.
  secondMode = resumed ? resume->secondMode : conditions.openingValue[std::size_t(castleSide & 1)];
  PlaceOpeningPositions(side0, side1, resume);
  EnterBattleSettings();

  ambientCue = 0;
  periodicCounter = 0;
  // Clears the commanders along with the gauges, so RecomputeSideRecords has to run before
  // SetupCamera looks for their units.
  sideRecord = {};
  if (resumed) {
    sideRecord[0].gauge = resumeGauges[0];
    sideRecord[1].gauge = resumeGauges[1];
  } else {
    // The side with the initiative starts with a full gauge and the other with 0; without
    // initiative both start at 2500.
    sideRecord[0].gauge = initiativeSide == 0   ? kGaugeMax
                          : initiativeSide == 1 ? 0
                                                : kSetupStartingGaugeEven;
    sideRecord[1].gauge = initiativeSide == 1   ? kGaugeMax
                          : initiativeSide == 0 ? 0
                                                : kSetupStartingGaugeEven;
  }
  RecomputeSideRecords();
  if (resumed) {
    // A resumed battle gets its stored strengths back in place of the opening breach, which only a
    // fresh battle runs.
    SetupPostStrengths(*this, resumeStrengths, true);
    sceneryDirty = 1;
  } else {
    BreachAllStructures();
  }
  if (secondMode != kSetupNoSecondMode) LoadCellLowBits(secondMode);
  SetupCamera(camera);
  return GetSimBattleView().StartBattleSelection(SetupWorldPoint(selectionPoint));
}

// Places the battle a setup record describes and, if the setup block holds a continuation,
// replaces that placement with the snapshot. Values of -1 in the record leave the battle type,
// opening mode and second mode to be worked out here.
bool CKaisenButaiManager::SetupFromRecord(const KaisenSetupRecord& record,
                                          const KaisenCameraState& camera,
                                          obgl::IMemoryAllocator* allocator) {
  ResetTiming();
  tickCounter_ = 0;
  const KaisenSetupBlock& block = GetSetupBlock();
  const CMapObject* anchor = SetupRecordAnchor(record);
  siteElement = SetupElementOf(anchor);
  site = siteElement != nullptr ? GetObjectNodeBase(siteElement) : nullptr;
  // With no castle set, LoadBattleGround adds no castle parts.
  castle = nullptr;
  const float scale = static_cast<float>(field.UnitScale()) / 5.0f;
  // Elements 0 and 2 of the area become x and y, scaled by a fifth of the unit scale: at a scale
  // of 10 an entry of 300 gives 600.
  battlePoint = {static_cast<std::int32_t>(block.battleArea[0] * scale),
                 static_cast<std::int32_t>(block.battleArea[2] * scale)};
  const CKaisen* context =
      block.fromEngagement != 0 ? GetKaisenManager().GetBattleKaisen() : nullptr;
  ComputeFigureBudgets(&record, context);

  conditions = KaisenConditions{};
  conditions.battleType =
      record.battleType != -1 ? record.battleType : KaisenBattleTypeOf(siteElement, nullptr);
  castleSide = record.castleSide & 1;
  // Set before ChooseLighting, which would otherwise take the initiative of the battle before; 2
  // also makes both gauges start even.
  initiativeSide = 2;
  eveningFlag = SetupCurrentHour() >= kSetupEveningHour ? 1 : 0;
  field.FromSite(anchor);
  ChooseLighting(record.weatherArg, record.timeArg);

  if (!LoadBattleGround(anchor, allocator) || !PrepareBattleResources(allocator)) return false;
  ResetColourRing();
  openingMode = record.openingMode != -1 ? record.openingMode
                                         : conditions.openingValue[std::size_t(castleSide)];
  SetupCastleStructures(openingMode);
  LoadCellHighBits();
  secondMode = record.secondMode != -1 ? record.secondMode
                                       : conditions.openingValue[std::size_t(castleSide)];

  for (std::size_t i = 0; i < record.entries.size(); ++i) {
    const KaisenSetupEntry& entry = record.entries[i];
    if (entry.officerIds[0] == -1) continue;
    // Entry i always goes to unit i. ArrivalsStep relies on the same index when it spawns a
    // claimed entry later.
    GetUnit(static_cast<std::int32_t>(i))
        ->PostSpawnFromEntry(entry, context,
                             static_cast<std::int32_t>(i / KaisenSetupRecord::kEntriesPerSide));
  }
  // Runs after all entries have spawned, so that each unit is checked against the full list.
  for (UnitList::Node* node = unitNodes_.Head(); node != nullptr; node = node->next)
    ResolveLeaderConflicts(node->payload);

  // Units that fail their side's allegiance leave first, held-back ones after them; the
  // rest enter the ledger.
  const KaisenSideAllegiance sides = KaisenNoteSideAllegiance(*this);
  KaisenSetupRecord& stored = GetSetupBlock().setupRecord;
  // The pointers are copied first because withdrawing a unit can change the list being walked.
  std::vector<CKaisenButai*> live;
  for (UnitList::Node* node = unitNodes_.Head(); node != nullptr; node = node->next)
    live.push_back(node->payload);
  for (CKaisenButai* unit : live) {
    if (KaisenPassesAllegiance(*unit, sides)) continue;
    const CKaisenSubUnit* leader = unit->OfficerSlot(0);
    if ((unit->flags & kUnitHeldBack) != 0 && leader != nullptr && leader->Officer() != nullptr) {
      const std::int32_t id = leader->Officer()->GetIndex();
      // Clears the state of a held-back entry whose unit failed, so ArrivalsStep, which waits for
      // state 2, does not take it up as it stands.
      for (KaisenSetupEntry& entry : stored.entries)
        if (entry.officerIds[0] == id) entry.state = 0;
    }
    GetKaisenCommandQueue().PostWithdraw(*unit);
  }
  // Listed afresh, so that units the first pass removed from the list are not handled again.
  live.clear();
  for (UnitList::Node* node = unitNodes_.Head(); node != nullptr; node = node->next)
    live.push_back(node->payload);
  for (CKaisenButai* unit : live) {
    // Held-back units that passed are withdrawn too, but their entries keep their state, and a
    // script can still call them in during the battle.
    if ((unit->flags & kUnitHeldBack) != 0) {
      GetKaisenCommandQueue().PostWithdraw(*unit);
    } else if (unit->armyObject != nullptr) {
      // Side times 3 selects bucket 0 or 3, the units now on the field; ArrivalsStep counts the
      // same buckets against the units allowed per side.
      ledger_.Append(static_cast<std::uint32_t>(unit->side & 1) * 3,
                     {unit->armyObject, -1, -1, {0, 0}});
    }
  }

  for (UnitList::Node* node = unitNodes_.Head(); node != nullptr; node = node->next) {
    CKaisenButai* unit = node->payload;
    const CKaisenSubUnit* lead = unit->OfficerSlot(0);
    const CBushou* leader = lead != nullptr ? lead->Officer() : nullptr;
    for (CKaisenSubUnit* s = unit->FirstSubUnit(); s != nullptr; s = CKaisenButai::NextSubUnit(s))
      unit->ApplyFigureLooks(*s, leader);
    if (unit->side == initiativeSide) unit->flags |= kUnitArrived;
  }

  EnterBattleSettings();
  ambientCue = 0;
  periodicCounter = 0;
  sideRecord = {};
  sideRecord[0].gauge = sideRecord[1].gauge = kSetupStartingGaugeEven;
  RecomputeSideRecords();
  if (secondMode != kSetupNoSecondMode) LoadCellLowBits(secondMode);
  SetupCamera(camera);

  if (block.HoldsContinuation()) {
    CKaisenCommandQueue& queue = GetKaisenCommandQueue();
    // These commands must be queued before ResetForPlacement: it releases the units and structures
    // placed above and then dispatches the queue, which rebuilds them from the snapshot.
    for (std::int32_t i = 0; i < block.continuationCount; ++i)
      queue.PostRestoreUnit(i, block.continuationUnits[std::size_t(i)]);
    queue.PostSetGauge(0, block.continuationGauge0, false);
    queue.PostSetGauge(1, block.continuationGauge1, false);
    SetupPostStrengths(*this, block.continuationStrength, false);
    sceneryDirty = 1;
    ResetForPlacement();
  } else {
    BreachAllStructures();
  }
  return GetSimBattleView().StartBattleSelection(SetupWorldPoint(selectionPoint));
}
