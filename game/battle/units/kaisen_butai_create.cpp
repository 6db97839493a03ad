// Battle unit creation: the spawn records of setup entries and world army objects, a unit
// built from its spawn record (officers, troops split into sub-units at their formation
// slots, the figures' looks, base stats and timers) and a saved snapshot laid over a fresh
// unit to resume it.
#include "game/battle/units/kaisen_butai_create.h"

#include "game/army/butai.h"
#include "game/army/combat_formulas.h"
#include "game/battle/commands/kaisen_command_queue.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_record_log.h"
#include "game/battle/units/formation_arranger.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/core/param_table.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_object.h"
#include "game/world/map/map_object_hostility.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

using battle_math::IntVec;

namespace {

// Floor for a unit's troops, applied both when an entry builds a record and again in Spawn.
// ApplySavedState uses the same number to recognise a snapshot whose real troop count Spawn had to
// raise.
constexpr std::int32_t kSpawnMinTroops = 10000;
constexpr std::int32_t kSpawnLastFigureId = std::int32_t(kKaisenSubUnitCapacity) - 1;
constexpr std::int32_t kSpawnBlockFigures = 6;
constexpr std::int32_t kSpawnCastleCores = 4;
// Length of the opening reach vector: 0x3000 is 12288, or 12 of the 1024-wide cells that setup
// entry coordinates are scaled by.
constexpr std::int32_t kSpawnReach = 0x3000;
constexpr std::uint8_t kSpawnNoTarget = KaisenUnitSnapshot::kNoTarget;

// A budget global that was never set counts as the engagement default.
std::int32_t BudgetValueOr(std::int32_t value, std::int32_t fallback) {
  // Negative values count as unset too, so the result is positive as long as the fallback is.
  return value > 0 ? value : fallback;
}

IntVec SpawnVec(KaisenPoint p) { return {p.x, p.y}; }

// The block kind a slot template asks for: 3 guard (officer slots, and spread slots that keep
// the 0x20 anchors), 1 and 2 for the 0x8 and 0x10 anchors, else 0.
std::uint8_t SpawnBlockKind(std::uint16_t slotFlags) {
  // A spread slot is a guard only when it has both bits of the pair; with the spread bit alone it
  // falls through to the later tests. The officer and pair tests come first, so they win over the
  // 0x8 and 0x10 anchors.
  const std::uint16_t guardPair = kKaisenAnchorFlag20 | kKaisenAnchorSpread;
  if ((slotFlags & kKaisenAnchorOfficer) != 0 || (slotFlags & guardPair) == guardPair)
    return kGuardBlockKind;
  if ((slotFlags & kKaisenAnchorFlag8) != 0) return 1;
  if ((slotFlags & kKaisenAnchorFlag10) != 0) return 2;
  return 0;
}

// A snapshot names only what a battle can hold: units 0..17, castle cores 0..3, sides 0
// and 1 and effect kinds below 32.
bool SnapshotAcceptable(const KaisenUnitSnapshot& s) {
  if (s.side > 1) return false;
  // The counts are checked before the loops below use them as bounds for the snapshot's fixed
  // arrays. ApplySavedState relies on this too and does not check them again.
  if (s.waypointCount > KaisenUnitSnapshot::kMaxWaypoints ||
      s.effectCount > KaisenUnitSnapshot::kMaxEffects)
    return false;
  for (std::size_t i = 0; i < s.waypointCount; ++i) {
    const std::uint8_t unit = s.waypointTargetUnits[i];
    const std::uint8_t core = s.waypointTargetCores[i];
    // kNoTarget lies outside the valid range but is legal: it says the waypoint has no unit, and
    // the core test treats it the same way.
    if (unit != kSpawnNoTarget && unit >= kKaisenUnits) return false;
    if (core != kSpawnNoTarget && core >= kSpawnCastleCores) return false;
  }
  for (std::size_t e = 0; e < s.effectCount; ++e)
    if (s.effects[e].kind >= kEffectKinds) return false;
  return true;
}

bool ClanHasAnyFlag(const CSeiryoku& clan, std::initializer_list<std::int32_t> bits) {
  return std::any_of(bits.begin(), bits.end(), [&](std::int32_t n) { return clan.TestFlag(n); });
}

// One budget shared by all units. Spawn reads it through GetFigureBudget, so whoever fills it must
// do so before the units spawn.
KaisenFigureBudget g_figureBudget;

constexpr std::int32_t kSpawnPanicTrait = 104;
// The ordinary looks are the closed range 43..46. KaisenFigureLook wraps the class byte into it,
// and ApplyFigureLooks uses the same bounds to decide which figures keep the unit's colour.
constexpr std::uint8_t kLookFirstOrdinary = 43;
constexpr std::uint8_t kLookLastOrdinary = 46;
constexpr std::uint8_t kLookOfficer = 47;
constexpr std::uint8_t kUntintedColour = 255;

// Sine of the twelve twelfths of a turn, 32768 for 1.
constexpr std::array<std::int32_t, 12> kTwelfthSine = {0, 16384,  28378,  32768,  28378,  16384,
                                                       0, -16384, -28378, -32768, -28378, -16384};

// An officer who can take the field: serving, or standing in a unit on the map.
bool SpawnOfficerPresent(const CBushou& officer) {
  return officer.IsGeneral() || officer.GetLocationUnitObject();
}

void SpawnColourOf(KaisenSpawnRecord& r, const CSeiryoku* clan) {
  if (clan == nullptr) {
    r.colour = {0xFF, 0xFF, 0xFF};
    return;
  }
  // The packed colour holds its first channel in the low byte: 0x112233 becomes {0x33, 0x22,
  // 0x11}.
  const std::uint32_t packed = clan->GetColour();
  r.colour = {static_cast<std::uint8_t>(packed), static_cast<std::uint8_t>(packed >> 8),
              static_cast<std::uint8_t>(packed >> 16)};
}

// The panic a commander's trait 104 opens the battle with: PANIC_TIME_BASE x 30 scaled by his
// value of the trait over its base (a holder without a value of his own takes the base).
std::int16_t SpawnOpeningPanic(const CBushou* commander) {
  if (commander == nullptr || commander->HasTokusei(kSpawnPanicTrait) != 1) return 0;
  const CTokusei* trait = GetTokusei(kSpawnPanicTrait);
  const std::int32_t base = trait != nullptr ? trait->GetValue(0) : 0;
  // A missing trait or a zero base value ends here, before the base is used as a divisor.
  if (base == 0) return 0;
  const std::int32_t own = commander->GetTempTokusei(trait);
  const std::int64_t value = own != 0 ? own : base;
  // With PANIC_TIME_BASE at 10 the ticks are 300; an own value of 75 over a base of 50 makes that
  // 450. The product is kept in 64 bits and clamped before it is narrowed to the record's 16-bit
  // field.
  const std::int64_t ticks = std::int64_t{GetParam(ParamId::PANIC_TIME_BASE)} * 3000 / 100;
  return static_cast<std::int16_t>(
      std::clamp<std::int64_t>(ticks * value / base, 0, std::numeric_limits<std::int16_t>::max()));
}

// The engagement `context` holds the army object on side `value`.
bool SpawnEngagementAccepts(const CMapObject* object, const CKaisen* context, std::int32_t value) {
  // The side is asked for only once the object is known to belong to this engagement. `context`
  // must not be null here; the caller tests it first.
  return FindKaisenOf(object, false) == context && context->GetSideOf(object) == value;
}

}  // namespace

// Turns a twelfth-of-a-turn number into a Q15 direction. 0 gives (0, -32768) and 3 gives (32768,
// 0), so the count starts at negative y and turns toward positive x.
KaisenPoint SetupEntryDirection(std::int32_t twelfths) {
  // The second modulo brings negative input into 0..11: -1 becomes 11, which gives (-16384,
  // -28378).
  const std::size_t d = static_cast<std::size_t>((twelfths % 12 + 12) % 12);
  // Reading the sine table three twelfths further on gives the cosine, so one table serves both
  // axes.
  return {kTwelfthSine[d], -kTwelfthSine[(d + 3) % 12]};
}

// False for anything that cannot be judged: an invalid clan, an inactive object, or an object for
// which no clan is found. A tribe's object without a clan of its own is judged by the clan
// TribeEffectiveClan names.
bool IsHostileToObject(const CSeiryoku* clan, const CMapObject* object) {
  if (clan == nullptr || !clan->IsValid() || !IsActiveMapObject(object)) return false;
  const CSeiryoku* own = object->GetSeiryoku();
  if (own == clan) return false;
  if (own == nullptr && IsKokujinProper(object)) own = TribeEffectiveClan(object);
  return own != nullptr && CheckSeiryokuHostility(clan, own, false, nullptr);
}

// Returns 1 for cavalry, 2 for guns, 0 for neither and -1 when the object is no army unit. An army
// with both flags counts as cavalry because that test comes first.
std::int32_t KaisenArmyArm(const CMapObject* armyObject) {
  if (armyObject == nullptr || !armyObject->IsButai()) return -1;
  const std::uint32_t flags = AsButai(armyObject)->GetFlags();
  if ((flags & CButai::kFlagCavalry) != 0) return 1;
  if ((flags & CButai::kFlagGuns) != 0) return 2;
  return 0;
}

// Class 3 is reserved for units without a clan. The -1 of KaisenArmyArm is clamped to 0, so an
// unknown arm is classed like an army with neither flag.
std::uint8_t KaisenTroopClass(const CSeiryoku* clan, std::int32_t armValue) {
  if (clan == nullptr) return 3;
  return static_cast<std::uint8_t>(std::clamp(armValue, 0, 2));
}

std::uint8_t KaisenFigureLook(std::uint8_t modelClass, const CBushou* officer, bool officerMark,
                              std::uint8_t lookByte, std::uint8_t classByte) {
  // The officer's own figure carries his standard, in one of two cuts; an officer model
  // without its officer mark is a bodyguard and arms as the troops do.
  if (officerMark && officer != nullptr && modelClass == kOfficerModelClass)
    return static_cast<std::uint8_t>(kLookOfficer + lookByte % 2);
  // The modulo keeps any class byte inside the four ordinary looks: 3 gives 46 and 5 gives 44.
  return static_cast<std::uint8_t>(kLookFirstOrdinary +
                                   classByte % (kLookLastOrdinary - kLookFirstOrdinary + 1));
}

// Refusal is not reported: an unusable object gives back a default record, so a caller has to test
// the object itself before it posts the result.
KaisenSpawnRecord BuildSpawnFromArmyObject(const CMapObject* armyObject, KaisenPoint position,
                                           KaisenPoint direction, std::int32_t side) {
  KaisenSpawnRecord r;
  if (!IsActiveMapObject(armyObject) || !armyObject->IsButai()) return r;
  r.position = position;
  r.direction = direction;
  // Counts only the officers written, so a null resident leaves no gap in the ids. Residents after
  // the record is full are dropped.
  std::size_t listed = 0;
  for (const CBushou* officer : armyObject->GetResidents()) {
    if (listed == r.officerIds.size()) break;
    if (officer != nullptr) r.officerIds[listed++] = static_cast<std::int16_t>(officer->GetIndex());
  }
  // The army counts soldiers in hundreds and the record in single men: 120 becomes 12000. No floor
  // is applied here; that is left to the callers and Spawn.
  r.troops = armyObject->GetSoldiers() * 100;
  r.side = static_cast<std::uint8_t>(side);
  const std::uint32_t flags = AsButai(armyObject)->GetFlags();
  r.flagA = (flags & CButai::kFlagCavalry) != 0 ? 1 : 0;
  r.flagB = (flags & CButai::kFlagGuns) != 0 ? 1 : 0;
  const CSeiryoku* clan = armyObject->GetSeiryoku();
  r.classByte = KaisenTroopClass(clan, KaisenArmyArm(armyObject));
  const CBushou* commander = KaisenCommanderOf(armyObject);
  r.panicTime = SpawnOpeningPanic(commander);
  if (commander == nullptr) {
    r.colourClass = 2;
  } else {
    const CSeiryoku* player = GetPlayerSeiryoku();
    const CMapObject* place = commander->GetLocationObject();
    // A commander who stands somewhere is judged by that map object, which also covers tribes;
    // only one without a location is judged clan against clan.
    const bool hostile =
        place != nullptr ? IsHostileToObject(player, place)
                         : CheckSeiryokuHostility(player, commander->GetSeiryoku(), false, nullptr);
    // Class 2 marks a hostile commander, 0 one in the player lord's corps and 1 the rest. A unit
    // without a commander was given 2 above.
    r.colourClass = hostile ? 2 : commander->IsInPlayerLordCorps() ? 0 : 1;
  }
  SpawnColourOf(r, clan);
  r.stance = 0;
  return r;
}

// Works from the entry's first listed officer: either his own army supplies the record, or one is
// put together from the entry. Officers, troops and flags are then settled in that order, since
// the troop source decides which army object the engagement check looks at. After a false result
// `out` may be partly filled and must not be used.
bool BuildSpawnFromEntry(KaisenEntrySpawn& out, const KaisenSetupEntry& entry,
                         const CKaisen* context, std::int32_t side, KaisenSpawnBuild build) {
  out = {};
  // Cell coordinates are cut to 0..255 and scaled to field units, so x = 5 becomes 5120.
  const KaisenPoint at{(entry.x & 0xFF) * 1024, (entry.y & 0xFF) * 1024};
  const KaisenPoint facing = SetupEntryDirection(entry.direction);
  const bool presentOnly = entry.presentOnly != 0;
  // -1 marks an empty id, and the first real one need not be in slot 0. That officer decides army,
  // clan and location for the whole entry; if he cannot be used the entry fails, even when others
  // are listed.
  const auto* first = std::find_if(entry.officerIds.begin(), entry.officerIds.end(),
                                   [](std::int32_t id) { return id != -1; });
  if (first == entry.officerIds.end()) return false;
  CBushou* officer = GetBushou(*first);
  if (officer == nullptr || (presentOnly && !SpawnOfficerPresent(*officer))) return false;

  KaisenSpawnRecord& r = out.record;
  // Copies slot by slot, so a -1 between two ids stays where it is; Spawn skips such gaps.
  const auto copyIds = [&r, &entry] {
    for (std::size_t i = 0; i < r.officerIds.size(); ++i)
      r.officerIds[i] = static_cast<std::int16_t>(entry.officerIds[i]);
  };
  CMapObject* commanded = officer->GetLocation().GetUsableUnit();
  // The officer's army is used only if it is active, has soldiers and is commanded by him. An
  // officer who merely rides in another's army takes the other branch.
  const bool armyUsed = IsActiveMapObject(commanded) && commanded->GetSoldiers() > 0 &&
                        KaisenCommanderOf(commanded) == officer;
  if (armyUsed) {
    r = BuildSpawnFromArmyObject(commanded, at, facing, side);
    out.armyObject = commanded;
    out.clan = commanded->GetSeiryoku();
    // A non-zero keepIds leaves the army's own residents in the record; otherwise the entry's list
    // replaces them.
    if (entry.keepIds == 0) copyIds();
  } else {
    CSeiryoku* clan = officer->GetSeiryoku();
    if (clan == nullptr) clan = GetSeiryoku(entry.clanId);
    out.clan = clan;
    r.position = at;
    r.direction = facing;
    SpawnColourOf(r, clan);
    // A zero classWord means no class was given, and passing -1 then yields class 0. Without a
    // clan the entry's word is taken even when it is zero.
    r.classByte = entry.classWord != 0 || clan == nullptr
                      ? static_cast<std::uint8_t>(entry.classWord & 0xFF)
                      : KaisenTroopClass(clan, -1);
    // -1 asks for the default by side: 2 for side 1, otherwise 0.
    r.colourClass = static_cast<std::uint8_t>(entry.colourClass != -1 ? entry.colourClass
                                                                      : (side == 1 ? 2 : 0));
    copyIds();
  }

  if (presentOnly) {
    // Closes the gaps left by absent officers: ids 12, 7, 30 with 7 absent become 12, 30, -1. The
    // order is kept because Spawn makes the first officer it places the leader.
    std::array<std::int16_t, 3> kept = {-1, -1, -1};
    std::size_t n = 0;
    for (const std::int16_t id : r.officerIds) {
      const CBushou* b = id != -1 ? GetBushou(id) : nullptr;
      if (b != nullptr && SpawnOfficerPresent(*b)) kept[n++] = id;
    }
    r.officerIds = kept;
  }
  if (std::all_of(r.officerIds.begin(), r.officerIds.end(),
                  [](std::int16_t id) { return id == -1; }))
    return false;

  CMapObject* place = officer->GetLocationObject();
  // Three sources of troops, in order: the officer's army, the place he is in, the entry's plain
  // number. An army is passed over when useArmyTroops is zero, and out.armyObject then follows the
  // source chosen.
  if (armyUsed && entry.useArmyTroops != 0) {
    r.troops = commanded->GetSoldiers() * 100;
  } else if (place != nullptr && entry.useLocationTroops != 0) {
    // The entry cannot draw more than the place holds: 12000 asked of a place with 150 hundreds
    // stays 12000. Only a hand-over build takes the men away, 120 hundreds here; other builds
    // leave the place unchanged.
    r.troops = std::min(entry.troops, place->GetSoldiers() * 100);
    if (build == KaisenSpawnBuild::kHandOver) place->SubtractSoldiers(r.troops / 100);
    out.armyObject = place;
  } else {
    r.troops = entry.troops;
    // With no army object behind the troops, the engagement check below is skipped.
    out.armyObject = nullptr;
  }
  r.troops = std::max(r.troops, kSpawnMinTroops);

  // A negative contextValue turns this check off. Otherwise the object must belong to `context` on
  // exactly that side.
  if (out.armyObject != nullptr && context != nullptr && entry.contextValue >= 0 &&
      !SpawnEngagementAccepts(out.armyObject, context, entry.contextValue))
    return false;
  // The army's own cavalry and gun flags survive only when an army was used and keepArmyFlags is
  // set.
  if (!armyUsed || entry.keepArmyFlags == 0) {
    r.flagA = entry.flagA != 0 ? 1 : 0;
    r.flagB = entry.flagB != 0 ? 1 : 0;
  }
  r.stance = static_cast<std::uint8_t>(entry.stance);
  r.side = static_cast<std::uint8_t>(side);
  return true;
}

// Carries over just what Spawn needs. The rest of the snapshot, such as waypoints, flags and
// effects, is laid over the unit afterwards by ApplySavedState.
KaisenSpawnRecord SpawnRecordOf(const KaisenUnitSnapshot& state) {
  KaisenSpawnRecord r;
  r.officerIds = state.officerIds;
  r.stance = state.stance;
  r.troops = state.troops;
  r.position = state.position;
  r.direction = state.direction;
  r.side = state.side;
  r.flagA = state.flagA;
  r.flagB = state.flagB;
  r.classByte = state.classByte;
  r.colour = state.colour;
  r.colourClass = state.colourClass;
  r.panicTime = state.spawnPanicTime;
  return r;
}

KaisenFigureBudget& GetFigureBudget() { return g_figureBudget; }

void ResetFigureBudget() { g_figureBudget = KaisenFigureBudget{}; }

// Splits troops into figures and men per figure; larger forces get more men per figure, up to 100
// x soldiersFactor. With factor 10 and at most 100 figures, 50000 men give 100 + 900 x 50000 /
// 100000 = 550 per figure and 90 figures. The 500 left by the rounding are not part of the split.
KaisenFigureSplit FigureSplit(std::int32_t troops, std::int32_t soldiersFactor,
                              std::int32_t maxFigures) {
  const std::int64_t top = std::int64_t{100} * std::max(soldiersFactor, 1);
  const std::int64_t t = std::max(troops, 0);
  std::int64_t perFigure = std::max<std::int64_t>(std::min(top, 100 + (top - 100) * t / 100000), 1);
  std::int64_t figures = std::min<std::int64_t>(t / perFigure, maxFigures);
  const std::int64_t floor = std::min<std::int64_t>(t / 100, 50);
  // Keeps small forces from looking too thin: 10000 men at factor 30 would give 390 per figure and
  // 25 figures, so the floor makes it 50 figures of 200. The floor also overrides a lower
  // maxFigures. For a maxFigures of 0 or more, this branch implies a floor of at least 1, so the
  // division is valid.
  if (figures < floor) {
    figures = floor;
    perFigure = std::max<std::int64_t>(std::min(t / floor, top), 1);
  }
  return {static_cast<std::int32_t>(figures), static_cast<std::int32_t>(perFigure)};
}

// Fills every part of the record in dependency order: officers and figure split, then the
// arranger's layout, the blocks placed on it, and last the stats and counters that read the
// officer slots. The unit's index must already be set, as it keys the layout, the block pool and
// the id range.
void CKaisenButai::Spawn(const KaisenSpawnRecord& r) {
  if (IsActive()) return;
  CKaisenButaiManager& manager = GetUnitManager();
  side = r.side;
  classByte = r.classByte;
  flags = kUnitActive | kUnitConcealed;
  if (r.flagA != 0) flags |= kUnitFlagA;
  if (r.flagB != 0) flags |= kUnitFlagB;
  position = previousPosition = displayPosition = homePoint = SpawnVec(r.position);
  heading = desiredHeading = spawnDirection = SpawnVec(r.direction);
  waypoints.Clear();
  forcedDirection = kKaisenNoPoint;
  appliedFormation = 1;
  stepColumn = 1;
  moveSpeed = 64;
  for (CKaisenSubUnit*& slot : officerSlots) slot = nullptr;
  officerCount = 0;

  // Ids that are empty or name no officer are skipped, so the list is packed and its first entry
  // is the leader.
  CBushou* officers[kOfficerSlots]{};
  std::int32_t officersListed = 0;
  for (const std::int16_t id : r.officerIds) {
    if (id == -1) continue;
    if (CBushou* officer = GetBushou(id)) officers[officersListed++] = officer;
  }

  // The floor is repeated here because records made from an army object or a snapshot have not
  // been through the entry builder's floor.
  const std::int32_t troopsIn = std::max(r.troops, kSpawnMinTroops);
  const KaisenFigureBudget& budget = GetFigureBudget();
  const KaisenFigureBudget defaults;
  const std::int32_t unitsPerSide = BudgetValueOr(budget.unitsPerSide, defaults.unitsPerSide);
  // A prepared budget is used only when it was applied and has a row for this unit; otherwise the
  // split is worked out from the troops.
  const bool budgeted = budget.applied && index >= 0 && index < KaisenFigureBudget::kUnits;
  KaisenFigureSplit split =
      budgeted
          ? KaisenFigureSplit{budget.figures[std::size_t(index)],
                              budget.soldiersPerFigure[std::size_t(index)]}
          : FigureSplit(troopsIn, BudgetValueOr(budget.soldiersFactor, defaults.soldiersFactor),
                        BudgetValueOr(budget.maxFigures, defaults.maxFigures));
  const std::int32_t blocks = std::max(split.figures, 1);
  const std::int32_t perBlock = std::max(split.soldiersPerFigure, 1);

  const std::int32_t layoutOfficers = std::min(officersListed, kOfficerSlots);
  // Number of spread slots: a tenth of the blocks up to 8, but 2 in a small unit with room for
  // them. 50 blocks and 3 officers give max(2, 5) = 5; 2 blocks and 3 officers give max(-2, 0) =
  // 0.
  const std::int32_t spread =
      std::max(std::min(blocks - layoutOfficers - 1, 2), std::min(blocks / 10, 8));
  // Slot spacing grows with the block count and is rounded down to a multiple of 64: 50 blocks
  // give 64 + 184 = 248, so 192, and 100 give 312, so 256.
  const std::int32_t cell = std::max(blocks * 123 / 96 + 184, 184) / 64 * 64;
  CKaisenArranger& arranger = GetArranger();
  // The layout has to be rebuilt before the block loop, which reads its slot templates and slot
  // points.
  arranger.ResetUnit(index, r.flagA != 0, r.flagB != 0);
  arranger.LayoutSlots(layoutOfficers, spread, blocks, index, 0, cell, 1024);

  // 128 maps to 1.0, so brighter channels go above one: 255 becomes about 1.99.
  colourIndex = manager.AllocateColour(
      {r.colour[0] / 128.0f, r.colour[1] / 128.0f, r.colour[2] / 128.0f, 1.0f});
  // Without a budget the id space is divided evenly over both sides' units and each index starts
  // at its own share. If the capacity were 1800 with 9 units a side, unit 4 would start at 400.
  figureBase = budgeted ? budget.firstFigure[std::size_t(index)]
                        : index * (std::int32_t(kKaisenSubUnitCapacity) / (2 * unitsPerSide));

  const std::int32_t allowancePer = budgeted ? troopsIn / 5000 + 300 : troopsIn / 2500 + 200;
  // Figures the whole unit may show, at most 4 per block on average. 50 blocks and 10000 men
  // without a budget give 50 x 204 / 100 = 102.
  std::int32_t allowance = blocks * std::min(allowancePer, 400) / 100;
  std::int32_t left = troopsIn;
  std::int32_t nextOfficer = 0;
  CKaisenSubUnitPool& pool = GetSubUnitPool();
  for (std::int32_t j = 0; j < blocks && allowance >= 0 && left > 0; ++j) {
    // Ids past the last record belong to no block: the troops they would hold stay in reserve.
    const std::int32_t id = figureBase + j;
    if (id > kSpawnLastFigureId) break;
    CKaisenSubUnit* block = pool.TakeId(index, static_cast<std::uint16_t>(id));
    // An id that cannot be taken ends the loop, and the troops not yet placed go to the reserve.
    if (block == nullptr) break;
    block->SetSlotNumber(static_cast<std::uint16_t>(j));
    const KaisenAnchor* slotTemplate = arranger.SlotTemplate(index, j);
    const std::uint16_t slotFlags = slotTemplate != nullptr ? slotTemplate->flags : 0;
    IntVec at{};
    arranger.SlotPoint(&at, position, heading, index, 0, j, {0, 0});
    // 52 blocks of 190 men hold 9880 of 10000; the other 120 end up in reserveTroops.
    left -= std::min(perBlock, left);
    const std::int32_t toMake = blocks - j;
    // Shares the remaining allowance over the blocks still to come, rounded up by one and capped
    // at 6. With 102 left for 50 blocks the first asks for 102 / 50 + 1 = 3. Once the allowance no
    // longer covers the blocks after this one, it gets a single figure.
    const std::int32_t blockFigures =
        allowance > toMake - 1 ? std::min(allowance / toMake + 1, kSpawnBlockFigures) : 1;
    block->Init(this, colourIndex, SpawnBlockKind(slotFlags), blockFigures, at, heading);
    // Charges the figures actually standing, not the number asked for, so a shortfall is passed on
    // to later blocks.
    allowance -= static_cast<std::int32_t>(block->StandingCount());

    // Officers go to officer slots in list order, which leaves officerSlots without gaps and the
    // leader in slot 0. An officer with no such slot among the blocks created is not placed.
    if ((slotFlags & kKaisenAnchorOfficer) != 0 && nextOfficer < officersListed &&
        officerCount < kOfficerSlots) {
      block->officer = officers[nextOfficer++];
      if (CKaisenFigure* lead = block->GetLeadFigure()) {
        lead->flags |= kKaisenFigureOfficerMark;
        lead->variant = 0;
      }
      if (officerCount == 0) block->flags |= kSubUnitLeaderMark;
      officerSlots[officerCount++] = block;
    }
    // Has to follow the officer assignment: the look depends on the block's officer and on the
    // mark just set on its lead figure.
    ApplyFigureLooks(*block, officersListed > 0 ? officers[0] : nullptr);
  }
  reserveTroops = left;
  subUnitsAtSpawn = static_cast<std::int32_t>(pool.Count(index));
  figuresAtSpawn = CountFigures();
  // Needs the officers in place, since officer blocks are left out of the choice.
  MarkSoundBlocks();

  // All troop marks start equal, so no loss shows before the first casualty. The total includes
  // the reserve.
  troops = troopsAtShedding = troopsAtDisplay = maxTroops = troopsIn;
  std::fill(std::begin(troopHistory), std::end(troopHistory), troopsIn);
  // A tenth of the starting troops, at most 10000: 50000 men give 5000 and 200000 give 10000.
  routThreshold = std::min(troopsIn / 10, 10000);
  std::fill(std::begin(inflictedLosses), std::end(inflictedLosses), 0);
  moraleSwing = combatMemory = confusion = 0;
  troopHistoryIndex = 0;
  statusCountdown = static_cast<std::uint16_t>(RandomInt(90));
  // A negative panic time is raised to 0 first; cast directly, -1 would become 65535.
  panicTime = highestPanicTime = static_cast<std::uint16_t>(std::max<std::int16_t>(r.panicTime, 0));
  reachOrigin = {0, 0};
  battle_math::ScaleIntVec(&reachVector, heading, kSpawnReach, battle_math::kQ15One);
  casualtySum = 0;
  casualtyCountdown = static_cast<std::uint8_t>(RandomInt(8));
  statusMarker = 0;
  pendingMarkerEffect = -1;

  if (officerCount > 0) {
    BushouGroup group;
    for (std::int32_t i = 0; i < officerCount; ++i) group.push_back(officerSlots[i]->officer);
    const std::int32_t bonus = GetParam(ParamId::ATTACK_DAMAGE_PARAM);
    // Raw strength uses empty ability lists, so it leaves out the trait and clan bonuses that
    // ComputeBaseStats puts into combatBase.
    rawStrength[0] = rawStrength[1] = SelectBestBushou(group, 1, AbilityLists{}) + bonus;
    mobilityBase = SelectBestBushou(group, 0, AbilityLists{}) + bonus;
  }
  speedBase = 100;
  furtherBases[0] = furtherBases[1] = 100;
  areaBase = 100;
  ComputeBaseStats();
  std::fill(std::begin(tacticHolds), std::end(tacticHolds), 0);
  std::fill(std::begin(effectElapsed), std::end(effectElapsed), 0);
  std::fill(std::begin(effectTotal), std::end(effectTotal), 0);
  effects.Clear();
  specialCountdowns[0] = specialCountdowns[1] = 0;
  // Comes after the bases are computed and the effects emptied, because the current stats are
  // derived from both.
  ComputeCurrentStats();
  leaderClass = KaisenLeaderClass(officerSlots[0] != nullptr ? officerSlots[0]->officer : nullptr);
  stance = r.stance;
  orderCountdown = 0;
  unitRadius = 1;
  ComputeFootprint();
  combatHeat = 0;
  concealCountdown = 0;
  colourClass = r.colourClass;
  // The unit joins the live list and the record log only at the end, when the fields set above are
  // complete.
  manager.AddLiveUnit(this);
  battleLogEntry = GetRecordLog().RegisterUnit(*this);
}

bool CKaisenButai::PostSpawnFromEntry(const KaisenSetupEntry& entry, const CKaisen* context,
                                      std::int32_t side) {
  if (IsActive()) return false;
  KaisenEntrySpawn built;
  if (!BuildSpawnFromEntry(built, entry, context, side)) return false;
  // The record goes to the queue first; army object, clan and flags are touched only after it was
  // accepted, so a refusal leaves the unit as it was.
  if (!GetKaisenCommandQueue().PostSpawnFromRecord(*this, built.record)) return false;
  armyObject = built.armyObject;
  clan = built.clan;
  flags = entry.state != 0 ? flags | kUnitHeldBack : flags & ~kUnitHeldBack;
  flags = entry.allegianceTest != 0 ? flags | kUnitAllegianceTest : flags & ~kUnitAllegianceTest;
  return true;
}

void CKaisenButai::PostSpawnFromArmyObject(CMapObject* object, KaisenPoint at,
                                           KaisenPoint direction, std::int32_t side) {
  // A zeroed record would bring a leaderless unit of 10,000 troops in at the field's corner.
  if (IsActive() || !IsActiveMapObject(object) || !object->IsButai()) return;
  if (!GetKaisenCommandQueue().PostSpawnFromRecord(
          *this, BuildSpawnFromArmyObject(object, at, direction, side)))
    return;
  armyObject = object;
  clan = object->GetSeiryoku();
}

void CKaisenButai::ApplyFigureLooks(CKaisenSubUnit& block, const CBushou* leader) const {
  const CBushou* officer = block.officer;
  const KaisenAnchor* slotTemplate = block.GetSlotTemplate();
  // A spread block without an officer borrows the leader, so an officer figure with the mark can
  // still get a standard there. Other blocks without an officer pass null and get ordinary looks.
  if (officer == nullptr && slotTemplate != nullptr &&
      (slotTemplate->flags & kKaisenAnchorSpread) != 0)
    officer = leader;
  const auto unitClass = static_cast<std::uint8_t>(classByte);
  for (CKaisenSubUnit::FigureNode* node = GetFigurePools().Standing().Head(block.id);
       node != nullptr; node = node->next) {
    CKaisenFigure& figure = node->payload;
    figure.weaponLook =
        KaisenFigureLook(figure.modelClass, officer, (figure.flags & kKaisenFigureOfficerMark) != 0,
                         figure.lookByte, unitClass);
    // Standard looks lie outside 43..46 and drop the unit's tint; ordinary figures keep the colour
    // they have.
    if (figure.weaponLook < kLookFirstOrdinary || figure.weaponLook > kLookLastOrdinary)
      figure.colourIndex = kUntintedColour;
  }
}

// Picks the best officer value for each base, with lists of traits and clan effects that depend on
// the unit's two flags. Spawn must have filled officerSlots and the flags before calling it.
void CKaisenButai::ComputeBaseStats() {
  BushouGroup group;
  const CSeiryoku* officersClan = nullptr;
  for (const CKaisenSubUnit* block : officerSlots) {
    if (block == nullptr || block->officer == nullptr) continue;
    group.push_back(block->officer);
    const CSeiryoku* own = block->officer->GetSeiryoku();
    // The first valid clan in slot order supplies the effects, which need not be the leader's if
    // he has none.
    if (officersClan == nullptr && own != nullptr && own->IsValid()) officersClan = own;
  }
  // Without officers the bases keep their current values.
  if (group.empty()) return;
  const bool a = (flags & kUnitFlagA) != 0;
  const bool b = (flags & kUnitFlagB) != 0;
  AbilityLists lists;
  lists.traitFlag = true;
  if (officersClan != nullptr) {
    const CSeiryoku& c = *officersClan;
    // The clan flags add effect kinds to the lookup. A unit with only flag A whose clan has flags
    // 1 and 38, but not 25 or 11, collects 38 and 39.
    if (c.TestFlag(1)) lists.effectKinds.push_back(a && b ? 37 : 38);
    if (a && ClanHasAnyFlag(c, {4, 15, 38})) lists.effectKinds.push_back(39);
    if (b && ClanHasAnyFlag(c, {9, 15, 25, 11, 10, 18})) lists.effectKinds.push_back(41);
    if (!a && c.TestFlag(38)) lists.effectKinds.push_back(40);
    if (!b && ClanHasAnyFlag(c, {25, 11})) lists.effectKinds.push_back(42);
  }
  lists.extra1.push_back(23);
  if (a) lists.extra1.push_back(31);
  if (b) lists.extra1.push_back(32);
  lists.extra2.push_back(20);
  const std::int32_t bonus = GetParam(ParamId::ATTACK_DAMAGE_PARAM);
  combatBase = defenceBase = SelectBestBushou(group, 1, lists) + bonus;
  // Mobility is looked up with empty lists, so the clan effects and traits gathered above do not
  // change it.
  mobilityBase = SelectBestBushou(group, 0, AbilityLists{}) + bonus;
}

void CKaisenButai::MarkSoundBlocks() {
  for (CKaisenSubUnit* s = FirstSubUnit(); s != nullptr; s = NextSubUnit(s))
    s->flags &= static_cast<std::uint16_t>(~kSubUnitSoundMark);
  std::int32_t guards = 0;
  std::int32_t flagged = 0;
  std::int32_t kindOne = 0;
  for (CKaisenSubUnit* s = FirstSubUnit(); s != nullptr; s = NextSubUnit(s)) {
    // Blocks with an officer or without figures get no mark and do not use up a place in the
    // limits.
    if (s->officer != nullptr || !s->HasFigures()) continue;
    bool mark = false;
    // Up to 3 guard blocks and 6 of each other group are marked in bucket order. The groups
    // exclude one another: a fourth guard block is not tried as an anchor or kind 1 block.
    if (s->kind == kGuardBlockKind)
      mark = guards++ < 3;
    else if ((s->SlotFlags() & kKaisenAnchorFlag10) != 0)
      mark = flagged++ < 6;
    else if (s->kind == 1)
      mark = kindOne++ < 6;
    if (mark) s->flags |= kSubUnitSoundMark;
  }
  // Stopping waits until the marks are final, so a block that is chosen again keeps its sounds
  // running.
  for (CKaisenSubUnit* s = FirstSubUnit(); s != nullptr; s = NextSubUnit(s))
    if ((s->flags & kSubUnitSoundMark) == 0) s->StopSounds();
}

bool CKaisenButai::ApplySavedState(const KaisenUnitSnapshot& state, bool partial) {
  // The whole snapshot is checked before the first change, which is what lets a refusal leave the
  // unit untouched.
  if (!SnapshotAcceptable(state)) return false;
  waypoints.Clear();
  if (!partial) {
    CKaisenButaiManager& manager = GetUnitManager();
    for (std::size_t i = 0; i < state.waypointCount; ++i) {
      const std::uint8_t unit = state.waypointTargetUnits[i];
      const std::uint8_t core = state.waypointTargetCores[i];
      // A waypoint with neither point nor target ends the list; later entries are ignored even if
      // the count includes them.
      if (state.waypoints[i] == kKaisenInvalidPoint && unit == kSpawnNoTarget &&
          core == kSpawnNoTarget)
        break;
      WaypointList::Node* node = waypoints.Take(true);
      if (node == nullptr) break;
      // A target that is gone enters the list all the same, with a null target.
      node->payload = {SpawnVec(state.waypoints[i]),
                       unit != kSpawnNoTarget ? manager.GetUnit(unit) : nullptr,
                       core != kSpawnNoTarget ? manager.FindCastleCore(core) : nullptr, core};
    }
    homePoint = SpawnVec(state.homePoint);
    spawnDirection = SpawnVec(state.spawnDirection);
    desiredHeading = SpawnVec(state.desiredHeading);
    forcedDirection = SpawnVec(state.forcedDirection);
    // The record stays active whatever the saved word says: it is in the live list.
    flags = state.flags | (flags & kUnitActive);
    concealCountdown =
        static_cast<std::uint16_t>(std::max<std::int16_t>(state.concealCountdown, 0));
    // Keeps the larger of the saved peak and the one Spawn set from the opening panic.
    highestPanicTime =
        std::max(highestPanicTime,
                 static_cast<std::uint16_t>(std::max<std::int16_t>(state.highestPanicTime, 0)));
  }
  // Spawn raises a worn-down unit to 10000, so a saved 8000 is put back here while maxTroops stays
  // at 10000. Larger counts already came in through the spawn record.
  if (state.troops < kSpawnMinTroops) troops = state.troops;
  effects.Clear();
  for (std::size_t e = 0; e < state.effectCount; ++e)
    effects.Append(state.effects[e].kind, state.effects[e]);
  // The restored effects count at once, in the sums and in the stats they change.
  SumEffects();
  ComputeCurrentStats();
  return true;
}

bool CKaisenButai::SpawnFromState(const KaisenUnitSnapshot& state) {
  // The snapshot is tested before Spawn because spawning cannot be undone here; ApplySavedState
  // repeats the same test, so it does not refuse after the unit has become active.
  if (IsActive() || !SnapshotAcceptable(state)) return false;
  Spawn(SpawnRecordOf(state));
  return ApplySavedState(state, false);
}
