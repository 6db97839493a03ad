// The unit manager's running battle beside the tick itself: the slow drift of lighting and
// weather, the ambient battle loop, the membership update that keeps the battle in step
// with the world's engagement, and the leader-conflict check of new units.
#include "game/battle/commands/kaisen_command_queue.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_stage.h"
#include "game/battle/setup/kaisen_battle_setup.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_object.h"
#include "game/world/map/map_object_hostility.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"
#include "game/world/world_accessors.h"
#include "game/world/world_record.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace {

constexpr std::int32_t kDriftPresets = 7;
constexpr std::uint32_t kDriftPeriod = 600;
// The preset only a battle that allows weather 3 drifts into.
constexpr std::int32_t kDriftWeather3Preset = 3;
constexpr std::int32_t kDriftMapWeather = 4;
constexpr float kDriftTransition = 8.0f;
// The chance in percent that the preset of the row moves to the preset of the column: the
// first column whose chance lies above one draw wins.
constexpr std::array<std::array<std::int32_t, kDriftPresets>, kDriftPresets> kDriftChance{{
    {70, 30, 0, 0, 0, 0, 0},
    {40, 20, 20, 20, 20, 0, 0},
    {0, 50, 50, 50, 0, 0, 0},
    {0, 50, 50, 50, 0, 0, 0},
    {0, 50, 0, 0, 50, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
}};
// The stage's lighting id of each preset by day, then by evening.
constexpr std::array<std::int32_t, 2 * kDriftPresets> kDriftLighting{5,  6,  7,  8,  9,  15, 1,
                                                                     10, 11, 12, 13, 14, 15, 1};
// Preset 2 shows sky effect 117 with the rain loop, preset 3 sky effect 118.
constexpr std::int32_t kDriftRainSkyPreset = 2;
constexpr std::int32_t kDriftStormSkyPreset = 3;
constexpr std::int32_t kDriftRainSky = 117;
constexpr std::int32_t kDriftStormSky = 118;
constexpr std::int32_t kDriftRainCue = 147;

constexpr std::int32_t kAmbientFightCue = 138;
constexpr std::int32_t kAmbientMarchCue = 148;
constexpr float kAmbientPresent = 1.1920929e-05f;
// Above this zoom class the camera is far out and every unit is heard.
constexpr std::int32_t kAmbientNearZoom = 2;

bool AmbientPresent(float sum) { return sum < -kAmbientPresent || sum > kAmbientPresent; }

// The officer holds slot 0 of a live unit other than `unit`.
bool SyncLeadsAnotherUnit(const CKaisenButaiManager& manager, const CBushou* officer,
                          const CKaisenButai* unit) {
  for (const auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
    const CKaisenButai* other = node->payload;
    const CKaisenSubUnit* leader = other->officerSlots[0];
    if (other != unit && leader != nullptr && leader->officer == officer) return true;
  }
  return false;
}

bool SyncListed(const GameList<CMapObject*>& list, const CMapObject* object) {
  return std::find(list.begin(), list.end(), object) != list.end();
}

bool SyncInBucket(CKaisenButaiManager::Ledger& ledger, std::uint32_t bucket,
                  const CMapObject* object) {
  for (const auto* node = ledger.Head(bucket); node != nullptr; node = node->next)
    if (node->payload.object == object) return true;
  return false;
}

// An officer who no longer stands in a unit-like object leaves his battle unit, unless he
// still serves and his army unit is no enemy of his: stepping out of the army without
// changing sides keeps him in the battle.
bool SyncOfficerLeaves(const CKaisenButai& unit, const CBushou* officer) {
  if (officer->GetLocationUnitObject()) return false;
  if (!officer->IsGeneral()) return true;
  return IsActiveMapObject(unit.armyObject) && IsHostileToOfficer(unit.armyObject, officer);
}

}  // namespace

std::int32_t KaisenPresetLighting(std::int32_t preset, bool evening) {
  const std::int32_t row = std::clamp(preset, 0, kDriftPresets - 1);
  return kDriftLighting[std::size_t(row + (evening ? kDriftPresets : 0))];
}

void CKaisenButaiManager::UpdateLightingDrift() {
  const std::uint32_t tick = tickCounter_;
  std::int32_t candidate = lightPreset;
  if (tick > 0 && tick % kDriftPeriod == 0) {
    if (timeArg != -1) {
      candidate = timeArg;
    } else {
      // One draw for the whole search: every candidate is compared with the same value.
      const std::int32_t draw = RandomKeyed(100, 1, static_cast<std::int32_t>(tick),
                                            sideRecord[0].troopsNow, sideRecord[1].troopsNow, 0);
      const auto& row = kDriftChance[std::size_t(std::clamp(lightPreset, 0, kDriftPresets - 1))];
      for (std::int32_t b = 0; b < kDriftPresets; ++b) {
        if (b == kDriftWeather3Preset && weather3Flag == 0) continue;
        if (draw < row[std::size_t(b)]) {
          candidate = b;
          break;
        }
      }
    }
  }
  // At tick 0 the preset is applied once more: that sets the lighting up.
  if (tick != 0 && candidate == lightPreset) return;
  lightPreset = candidate;
  const std::int32_t preset = std::clamp(lightPreset, 0, kDriftPresets - 1);
  const std::int32_t weather = weatherArg == kDriftMapWeather ? field.Weather() : weatherArg;
  const std::int32_t lighting = KaisenPresetLighting(preset, eveningFlag != 0);
  // The map's lighting value is what the stage shows now.
  if (lighting != KaisenMapLighting()) {
    SetKaisenMapLighting(lighting);
    IKaisenStage& stage = GetKaisenStage();
    stage.ApplyWeatherAndLighting(lighting, weather, kDriftTransition);
    stage.UpdateEnvironmentTime();
  }
  ISimBattleView& view = GetSimBattleView();
  const std::int32_t sky = preset == kDriftRainSkyPreset    ? kDriftRainSky
                           : preset == kDriftStormSkyPreset ? kDriftStormSky
                                                            : 0;
  if ((skyEffect != 0 ? view.EffectId(skyEffect) : 0) != sky) {
    if (skyEffect != 0) view.ReleaseEffect(skyEffect);
    skyEffect = sky != 0 ? view.PlayEffect(sky, IdentityMatrix44()) : 0;
  }
  const std::int32_t cue = preset == kDriftRainSkyPreset ? kDriftRainCue : 0;
  if ((weatherCue != 0 ? view.CueId(weatherCue) : 0) != cue) {
    if (weatherCue != 0) view.StopCue(weatherCue);
    weatherCue = cue != 0 ? view.StartLoopingCue(cue) : 0;
  }
}

void CKaisenButaiManager::UpdateAmbientSound() {
  float fight = 0.0f;
  float march = 0.0f;
  for (const UnitList::Node* node = unitNodes_.Head(); node != nullptr; node = node->next) {
    const CKaisenButai& unit = *node->payload;
    if (unit.side == 1 && (unit.flags & kUnitConcealed) != 0) continue;
    if (viewZoomClass <= kAmbientNearZoom && (unit.flags & kUnitShowsCasualties) == 0) continue;
    const Vector4 at = unit.GetBounds();
    const float dx = at.x - viewTarget.x;
    const float dy = at.y - viewTarget.y;
    const float dz = at.z - viewTarget.z;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    if ((unit.flags & (kUnitInMelee | kUnitCollisionOnly)) != 0 ||
        unit.EngagedByList().Count() != 0)
      fight -= d;
    else if (unit.position != unit.previousPosition)
      march -= d;
  }
  const bool fighting = AmbientPresent(fight);
  const bool marching = AmbientPresent(march);
  // The sums are negative distances: the greater sum is the nearer group.
  const std::int32_t wanted = fighting && (!marching || fight > march) ? kAmbientFightCue
                              : marching                               ? kAmbientMarchCue
                                                                       : 0;
  ISimBattleView& view = GetSimBattleView();
  if (ambientCue != 0 && (!view.IsCuePlaying(ambientCue) || view.CueId(ambientCue) != wanted)) {
    view.StopCue(ambientCue);
    ambientCue = 0;
  }
  if (ambientCue == 0 && wanted != 0) ambientCue = view.StartLoopingCue(wanted);
}

CKaisenButai* CKaisenButaiManager::ResolveLeaderConflicts(CKaisenButai* unit) {
  if (unit == nullptr) return nullptr;
  CKaisenCommandQueue& queue = GetKaisenCommandQueue();
  for (std::int32_t i = 1; i < unit->officerCount && i < kOfficerSlots;) {
    const CKaisenSubUnit* block = unit->officerSlots[i];
    const std::int32_t before = unit->officerCount;
    if (block != nullptr && block->officer != nullptr &&
        SyncLeadsAnotherUnit(*this, block->officer, unit)) {
      queue.PostRemoveSubUnit(*unit, block, true);
      // The remaining adjutants moved up: the same slot holds the next one.
      if (unit->officerCount < before) continue;
    }
    ++i;
  }
  return unit;
}

void CKaisenButaiManager::SyncParticipants(CKaisen* engagement) {
  if (engagement == nullptr) return;
  CKaisenCommandQueue& queue = GetKaisenCommandQueue();
  for (UnitList::Node* node = unitNodes_.Head(); node != nullptr;) {
    CKaisenButai& unit = *node->payload;
    node = node->next;
    for (std::int32_t i = 0; i < unit.officerCount && i < kOfficerSlots;) {
      const CKaisenSubUnit* block = unit.officerSlots[i];
      const std::int32_t before = unit.officerCount;
      if (block != nullptr && block->officer != nullptr &&
          SyncOfficerLeaves(unit, block->officer)) {
        queue.PostRemoveSubUnit(unit, block, true);
        if (unit.officerCount < before) continue;
      }
      ++i;
    }
    if (unit.IsOutOfPlay()) continue;
    if (!IsActiveMapObject(unit.armyObject))
      queue.PostRout(unit, true);
    else if (unit.FirstSubUnit() == nullptr)
      unit.Defeat(false, true);
  }

  GameList<CMapObject*> sides[2];
  engagement->SplitSides(sides[0], sides[1], GetPlayerSeiryoku());
  for (std::uint32_t s = 0; s < 2; ++s) {
    const std::uint32_t placed = 3 * s;
    for (Ledger::Node* entry = ledger_.Head(placed); entry != nullptr;) {
      CMapObject* object = entry->payload.object;
      if (!IsActiveMapObject(object)) {
        entry = ledger_.Remove(placed, entry);
        continue;
      }
      if (SyncListed(sides[0], object) || SyncListed(sides[1], object)) {
        // Still in the engagement: it stays placed and is no newcomer.
        sides[s].remove(object);
        entry = entry->next;
        continue;
      }
      ledger_.Append(placed + 2, {object, -1, -1, {0, 0}});
      CBushou* commander = KaisenCommanderOf(object);
      if (IsValidRecord(commander))
        if (const CKaisenButai* unit = FindUnitByBushou(commander)) queue.PostRout(*unit, true);
      entry = ledger_.Remove(placed, entry);
    }
  }
  for (std::uint32_t k = 0; k < 2; ++k) {
    for (CMapObject* object : sides[k]) {
      if (SyncInBucket(ledger_, 3 * k + 2, object) || SyncInBucket(ledger_, 3 * k + 1, object) ||
          SyncInBucket(ledger_, 3 * (1 - k), object))
        continue;
      ledger_.Append(3 * k + 1, {object, -1, -1, {0, 0}});
    }
  }
  ArrivalsStep(true);
}
