// The scenery's effect attachments: small map effects (smoke, activity) kept on individual
// instances of the visible cells, at most kSceneryEffectCapacity at a time, district and
// special buildings first. Finished effects restart every frame; every kSceneryEffectPeriod
// frames some expire and new ones are spawned. The map effect player plays and stops them.
#include <algorithm>
#include <array>

#include "engine/math/matrix_builders.h"
#include "game/map/scenery/scenery_instances.h"
#include "game/map/scenery/scenery_table.h"
#include "game/map/stage/map_effect_manager.h"

namespace {

struct TypeRangeEffect {
  std::uint16_t first;
  std::uint16_t last;
  std::int16_t effect;
};

// Model types a..b carry the effect; every other type none.
constexpr TypeRangeEffect kSceneryTypeEffects[] = {
    {2, 3, 25},   {4, 5, 26},    {433, 434, 26}, {445, 446, 26}, {8, 9, 27},     {10, 11, 28},
    {22, 23, 29}, {24, 25, 30},  {26, 27, 31},   {28, 29, 32},   {36, 37, 33},   {38, 39, 34},
    {40, 41, 35}, {54, 55, 36},  {82, 83, 36},   {56, 57, 37},   {58, 59, 38},   {66, 67, 39},
    {68, 69, 40}, {158, 169, 3}, {172, 191, 3},  {439, 440, 3},  {441, 442, 11}, {449, 450, 10},
};

constexpr std::array<std::int16_t, kStageModelTypeCount> BuildTypeEffects() {
  std::array<std::int16_t, kStageModelTypeCount> effects{};
  effects.fill(std::int16_t(kSceneryNoEffect));
  for (const TypeRangeEffect& range : kSceneryTypeEffects)
    for (std::uint32_t type = range.first; type <= range.last; ++type) effects[type] = range.effect;
  return effects;
}
constexpr auto kSceneryEffectOfType = BuildTypeEffects();

// Where the effect sits on the models that are neither district nor special models, by row
// (type - 172) / 2 for types 172..183 and row 0 for the others (model space).
struct EffectOffset {
  float x, y, z;
};
constexpr EffectOffset kSceneryEffectOffsets[] = {
    {0.0f, 0.14f, 0.0f},  {0.0f, 0.13f, 0.0f},  {0.6f, 0.07f, 0.14f},
    {0.16f, 0.16f, 0.0f}, {0.0f, 0.17f, 0.11f}, {0.2f, 0.28f, 0.0f},
};

constexpr std::int32_t kSceneryEffectExpiryChance = 10;
constexpr std::int32_t kSceneryBuildingSpawnChance = 100;
constexpr std::int32_t kSceneryOtherSpawnChance = 3;
// The effect that never expires (it is still stopped with all the others).
constexpr std::int32_t kSceneryLastingEffect = 10;
constexpr std::int32_t kSceneryScaleSteps = 100;
// Detail states below this have instances to carry effects.
constexpr std::uint8_t kSceneryDrawnDetail = 3;

// Stop modes of the map effect player: at once (mode 0), or through its own stop path, which
// lets the effect end by itself (mode 1).
void StopAtOnce(CMapEffect* effect) { CMapEffect::Stop(effect, true); }
void StopThroughPlayer(CMapEffect* effect) { CMapEffect::Stop(effect, false); }

bool IsEffectActive(const CMapEffect* effect) { return effect != nullptr && !effect->IsFree(); }

EffectOffset SpecialModelOffset(std::uint32_t type) {
  if (type == 433 || type == 434) return {-0.25f, 0.0f, 0.0f};
  if (type == 441 || type == 442) return {0.0f, 0.0f, 0.25f};
  if (type == 445 || type == 446) return {-0.4f, 0.0f, 0.0f};
  return {0.0f, 0.0f, 0.0f};
}

}  // namespace

std::int32_t SceneryEffectIdForType(const SceneryInstance& slot) {
  return slot.type < kSceneryEffectOfType.size() ? kSceneryEffectOfType[slot.type]
                                                 : kSceneryNoEffect;
}

CMapEffect* CSceneryTable::PlayInstanceEffect(std::int32_t effectId, const SceneryInstance& slot) {
  CMapEffectManager* player = links_.effects;
  if (player == nullptr) return nullptr;
  const std::uint32_t type = slot.type;
  EffectOffset offset{0.0f, 0.0f, 0.0f};
  float scale = 1.0f;
  if (IsDistrictModelType(type)) {
    scale = float(Random().Int(kSceneryScaleSteps)) * 0.2f / 100.0f + 0.9f;
  } else if (IsSpecialModelType(type)) {
    offset = SpecialModelOffset(type);
    scale = effectId == kSceneryLastingEffect ? 0.1f : 1.0f;
  } else {
    const std::size_t row = type >= 172 && type <= 183 ? (type - 172) / 2 : 0;
    offset = kSceneryEffectOffsets[row];
    scale = float(Random().Int(kSceneryScaleSteps)) * 0.5f / 100.0f + 0.5f;
  }
  // The slot's world matrix as the draw pass composes it (it may not have drawn it yet).
  SceneryInstance placed = slot;
  placed.ComputeWorld();
  const Matrix44& world = placed.world;
  const Vector4 at{offset.x * world.m[0][0] + offset.y * world.m[1][0] + offset.z * world.m[2][0] +
                       world.m[3][0],
                   offset.x * world.m[0][1] + offset.y * world.m[1][1] + offset.z * world.m[2][1] +
                       world.m[3][1],
                   offset.x * world.m[0][2] + offset.y * world.m[1][2] + offset.z * world.m[2][2] +
                       world.m[3][2],
                   0.0f};
  Matrix44 transform{};
  MatrixScaling(&transform, {scale, scale, scale, 1.0f});
  MatrixThenRotationY(&transform, transform, slot.rotation);
  MatrixPostTranslate(&transform, transform, at);
  // The slot's world matrix is the effect's parent.
  return player->Play(effectId, transform, &slot.world, 0);
}

void CSceneryTable::AttachEffect(std::uint32_t entry, std::uint32_t instance,
                                 std::int32_t effectId) {
  // Keys name a used entry's instance inside the pool; anything else has no slot.
  const SceneryEntry* owner = Entry(entry);
  if (owner == nullptr || instance >= owner->instanceCount) return;
  const SceneryInstance* slot = owner->Instance(instance);
  if (slot == nullptr) return;
  const SceneryEffectKey key{entry, instance};
  if (const auto it = effects_.find(key); it != effects_.end()) {
    StopAtOnce(it->second);
    effects_.erase(it);
  }
  if (CMapEffect* effect = PlayInstanceEffect(effectId, *slot)) effects_[key] = effect;
}

void CSceneryTable::UpdateEffects() {
  if (effectsSuspended_ != 0) return;
  CMapEffectManager* player = links_.effects;
  if (IsEventWindowOpen() || (player != nullptr && player->IsNearlyFull())) {
    for (const auto& [key, effect] : effects_)
      if (IsEffectActive(effect)) StopAtOnce(effect);
    effects_.clear();
    return;
  }
  if (player == nullptr) return;

  // Restart what finished; a key whose instance is gone keeps its node as it is.
  for (auto& [key, effect] : effects_) {
    if (effect != nullptr && !effect->IsFinished()) continue;
    const SceneryEntry* owner = Entry(key.entry);
    if (owner == nullptr || key.instance >= owner->instanceCount) continue;
    const SceneryInstance* slot = owner->Instance(key.instance);
    if (slot == nullptr) continue;
    const std::int32_t id = SceneryEffectIdForType(*slot);
    if (id < kSceneryNoEffect) effect = PlayInstanceEffect(id, *slot);
  }

  if (effectPassRequested_ != 0) {
    effectTimer_ = kSceneryEffectPeriod;
    effectPassRequested_ = 0;
  }
  if (effectTimer_ < kSceneryEffectPeriod) {
    ++effectTimer_;
    return;
  }
  effectTimer_ = 0;

  // Expiry.
  for (auto it = effects_.begin(); it != effects_.end();) {
    CMapEffect* effect = it->second;
    if ((effect != nullptr && effect->GetId() == kSceneryLastingEffect) ||
        !Random().Percent(kSceneryEffectExpiryChance)) {
      ++it;
      continue;
    }
    StopThroughPlayer(effect);
    it = effects_.erase(it);
  }

  // Spawn, nearest cells first, buildings first within a cell.
  const auto isBuildingNode = [this](const auto& node) {
    const SceneryEntry* owner = Entry(node.first.entry);
    return owner != nullptr && IsBuildingSceneryKind(owner->kind);
  };
  for (const SceneryCell* cell : visibleCells_) {
    for (SceneryEntry* entry : cell->entries) {
      if (entry->detailState >= kSceneryDrawnDetail) continue;
      const bool building = IsBuildingSceneryKind(entry->kind);
      const std::int32_t chance = building ? kSceneryBuildingSpawnChance : kSceneryOtherSpawnChance;
      const std::uint32_t index = IndexOf(entry);
      for (std::uint32_t n = 0; n < entry->instanceCount; ++n) {
        const bool full = effects_.size() >= kSceneryEffectCapacity;
        if (full && !building) break;
        if (effects_.count({index, n}) != 0) continue;
        const SceneryInstance* slot = entry->Instance(n);
        if (slot == nullptr) break;
        const std::int32_t id = SceneryEffectIdForType(*slot);
        if (id >= kSceneryNoEffect || !Random().Percent(chance)) continue;
        if (full) {
          // A building takes the place of the lowest-keyed effect of any other object.
          const auto victim = std::find_if_not(effects_.begin(), effects_.end(), isBuildingNode);
          if (victim == effects_.end()) break;
          StopThroughPlayer(victim->second);
          effects_.erase(victim);
        }
        AttachEffect(index, n, id);
      }
    }
  }
}
