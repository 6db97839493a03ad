/*
 * Places map effects at random points on the terrain and stops them again, in three passes that
 * Update runs once Build has supplied the terrain, the effect player and the random stream. The
 * spot and relief passes act only while IsKaisenRunning is false, the camera pass only while it is
 * true. Relief and camera effects are remembered as raw handles keyed by the address of the slot
 * that holds them, and a handle is checked against that key before its effect is used or stopped.
 * Slots must therefore keep a fixed address while an effect runs.
 */
#include "game/map/layers/ambient_map_effects.h"

#include <algorithm>
#include <cmath>

#include "engine/math/fast_trig.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/scenery/scenery_table.h"
#include "game/map/stage/map_effect_manager.h"
#include "game/map/terrain/terrain_height_field.h"
#include "game/world/turn/turn_predicates.h"
#include "lib/owinsys/system/random.h"

namespace {

constexpr float kAmbientTurn = 6.2831855f;
constexpr float kAmbientHalfTurn = 3.1415927f;
constexpr std::uint32_t kAmbientSteps = 100;
// Zoom levels above which the spot and relief effects stop, and the battle camera's.
constexpr std::int32_t kAmbientSpotMaxZoom = 2;
constexpr std::int32_t kAmbientReliefMaxZoom = 3;
constexpr std::int32_t kAmbientCameraMaxZoom = 1;
constexpr std::int32_t kBattleStageMode = 1;

// A handle the player may have freed and handed to another caller since it was started is
// no longer this owner's effect.
bool IsOwnEffect(const CMapEffect* effect, const void* owner) {
  return effect != nullptr && !effect->IsFree() && effect->GetKey() == owner;
}

// Stops the owner's effect and clears the handle; true when there was one to stop.
bool StopOwnEffect(CMapEffect*& effect, const void* owner) {
  // The test comes before the handle is cleared. A handle that now belongs to another caller is
  // only forgotten, so that caller's effect keeps running.
  const bool own = IsOwnEffect(effect, owner);
  if (own) CMapEffect::Stop(effect, false);
  effect = nullptr;
  return own;
}

// An index past the state list reads as 0, which differs from the skipped state 7, so such a block
// stays eligible.
std::uint8_t BlockState(const StageFrameState& frame, std::uint32_t index) {
  return index < frame.blockStates.size() ? frame.blockStates[index] : 0;
}

float Distance4(const Vector4& a, const Vector4& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z, dw = a.w - b.w;
  return std::sqrt(dx * dx + dy * dy + dz * dz + dw * dw);
}

}  // namespace

void CAmbientMapEffects::Build(const CTerrainHeightField& terrain, CMapEffectManager* effects,
                               CRandomStream& random) {
  // Running effects are stopped before the list is cleared, because the addresses of its records
  // are the keys that identify them.
  StopReliefEffects();
  StopCameraEffects();
  terrain_ = &terrain;
  effects_ = effects;
  random_ = &random;
  reliefBlocks_.clear();
  for (std::uint32_t bz = 0; bz < terrain.GetBlocksZ(); ++bz) {
    for (std::uint32_t bx = 0; bx < terrain.GetBlocksX(); ++bx) {
      const TerrainBlock* block = terrain.GetBlock(bx, bz);
      // The span must exceed the limit, not just reach it, which also keeps the divisor of the
      // height share in UpdateReliefEffects above zero. Indices are stored in one byte, so a side
      // may have at most 256 blocks.
      if (block != nullptr && block->maxHeight - block->minHeight > kAmbientReliefSpan)
        reliefBlocks_.push_back({std::uint8_t(bx), std::uint8_t(bz), nullptr});
    }
  }
  reliefEffectCount_ = 0;
}

void CAmbientMapEffects::Update(const StageFrameState& frame) {
  if (terrain_ == nullptr || effects_ == nullptr) return;
  SpawnNearTarget(frame);
  UpdateReliefEffects(frame);
  UpdateCameraEffects(frame);
}

std::pair<float, float> CAmbientMapEffects::RandomPointInDisc(float centreX, float centreZ,
                                                              float radius) {
  // With radius 20, a first draw of 50 and a second of 25 give r = 10 and an angle of -pi/2, so
  // the point lies at about (centreX - 10, centreZ). Because r is drawn linearly, points gather
  // toward the centre.
  const float r = float(random_->Int(kAmbientSteps)) * radius / float(kAmbientSteps);
  const float angle =
      float(random_->Int(kAmbientSteps)) * kAmbientTurn / float(kAmbientSteps) - kAmbientHalfTurn;
  float sine = 0.0f, cosine = 1.0f;
  SinCos(angle, &sine, &cosine);
  return {centreX + sine * r, centreZ + cosine * r};
}

Matrix44 CAmbientMapEffects::SpawnTransform(float scale, float x, float y, float z) {
  const float angle =
      float(random_->Int(kAmbientSteps)) * kAmbientTurn / float(kAmbientSteps) - kAmbientHalfTurn;
  Matrix44 transform{};
  MatrixScaling(&transform, {scale, scale, scale, 1.0f});
  MatrixThenRotationY(&transform, transform, angle);
  MatrixPostTranslate(&transform, transform, {x, y, z, 0.0f});
  return transform;
}

void CAmbientMapEffects::SpawnNearTarget(const StageFrameState& frame) {
  if (IsKaisenRunning() || !frame.hasCameraController || frame.zoomLevel > kAmbientSpotMaxZoom ||
      frame.stageMode == kBattleStageMode || IsEventWindowOpen())
    return;
  // Only frames that pass the gate above are counted. Sixty of them count up and the next one
  // makes the attempt, and the counter restarts whether or not the chance succeeds.
  if (spotCounter_ < kAmbientPassInterval) {
    ++spotCounter_;
    return;
  }
  spotCounter_ = 0;
  if (!random_->Percent(kAmbientSpotChance)) return;
  const float scale = frame.zoomLevel == 1 ? 2.0f : 1.0f;
  const float radius = std::min(kAmbientSpotRadius, frame.cameraDistance);
  auto [x, z] = RandomPointInDisc(frame.camera.target.x, frame.camera.target.z, radius);
  x = std::clamp(x, 0.0f, float(terrain_->GetCellsX()) * terrain_->GetCellSizeX());
  z = std::clamp(z, 0.0f, float(terrain_->GetCellsZ()) * terrain_->GetCellSizeZ());
  const float y = terrain_->GetHeightAt(x, z) + RandomInRange(*random_, 1.0f, 2.0f, kAmbientSteps);
  // The returned handle is not kept, so nothing here stops a spot effect later.
  effects_->Play(kAmbientSpotEffect, SpawnTransform(scale, x, y, z), this, 0);
}

void CAmbientMapEffects::StopReliefEffects() {
  for (ReliefBlockEffect& relief : reliefBlocks_) StopOwnEffect(relief.effect, &relief);
  reliefEffectCount_ = 0;
}

void CAmbientMapEffects::UpdateReliefEffects(const StageFrameState& frame) {
  // This exit leaves running effects and the counter untouched, while the next gate stops the
  // effects.
  if (IsKaisenRunning() || !frame.hasCameraController) return;
  // Checked ahead of the counter, so zooming out or opening an event window stops the effects at
  // once instead of at the next pass, and a nearly full player gets room back.
  if (frame.zoomLevel > kAmbientReliefMaxZoom || frame.stageMode == kBattleStageMode ||
      IsEventWindowOpen() || effects_->IsNearlyFull()) {
    StopReliefEffects();
    return;
  }
  if (reliefCounter_ < kAmbientPassInterval) {
    ++reliefCounter_;
    return;
  }
  const float blockWidth = float(terrain_->GetBlockCellsX()) * terrain_->GetCellSizeX();
  const float blockDepth = float(terrain_->GetBlockCellsZ()) * terrain_->GetCellSizeZ();
  const float targetX = frame.camera.target.x;
  const float targetZ = frame.camera.target.z;
  auto dropOne = [this] {
    reliefEffectCount_ = reliefEffectCount_ > 0 ? reliefEffectCount_ - 1 : 0;
  };
  for (ReliefBlockEffect& relief : reliefBlocks_) {
    // An effect that ended by itself leaves its place to a new one.
    if (relief.effect != nullptr && !IsOwnEffect(relief.effect, &relief)) {
      relief.effect = nullptr;
      dropOne();
    }
    const float dx = (float(relief.bx) + 0.5f) * blockWidth - targetX;
    const float dz = (float(relief.bz) + 0.5f) * blockDepth - targetZ;
    // States are indexed row by row, as bx + bz x blocks per row. The distance is compared
    // squared, 160000 being 400 x 400, which spares a square root.
    const bool out = BlockState(frame, relief.bx + relief.bz * terrain_->GetBlocksX()) ==
                         kAmbientSkippedBlockState ||
                     dx * dx + dz * dz > kAmbientReliefRadiusSquared;
    if (out) {
      if (StopOwnEffect(relief.effect, &relief)) dropOne();
    } else if (relief.effect == nullptr) {
      if (reliefEffectCount_ >= kAmbientReliefMaxInstances ||
          !random_->Percent(kAmbientReliefSpawnChance))
        continue;
      const float x0 = float(relief.bx) * blockWidth + terrain_->GetOriginX();
      const float z0 = float(relief.bz) * blockDepth + terrain_->GetOriginZ();
      const float x = RandomInRange(*random_, x0, x0 + blockWidth, kAmbientSteps);
      const float z = RandomInRange(*random_, z0, z0 + blockDepth, kAmbientSteps);
      const float h = terrain_->GetSurfaceHeight(x, z);
      const TerrainBlock* block = terrain_->GetBlock(relief.bx, relief.bz);
      // In a block from 10 to 30, a point at height 15 has share 0.25 and may get an effect, while
      // one at 18 has share 0.4 and does not. A refused block can try a new point in the next
      // pass.
      if (block == nullptr || (h - block->minHeight) / (block->maxHeight - block->minHeight) >=
                                  kAmbientReliefHeightShare)
        continue;
      const float y = h + RandomInRange(*random_, 2.0f, 5.0f, kAmbientSteps);
      relief.effect =
          effects_->Play(kAmbientReliefEffect, SpawnTransform(1.0f, x, y, z), &relief, 0);
      // Play may give no effect; the block then stays empty and uncounted.
      if (relief.effect != nullptr) ++reliefEffectCount_;
    } else if (random_->Percent(kAmbientReliefRemovalChance)) {
      if (StopOwnEffect(relief.effect, &relief)) dropOne();
    }
  }
  reliefCounter_ = 0;
}

void CAmbientMapEffects::StopCameraEffects() {
  for (CMapEffect*& slot : cameraEffects_) StopOwnEffect(slot, &slot);
}

void CAmbientMapEffects::UpdateCameraEffects(const StageFrameState& frame) {
  // This pass has no frame interval: it runs on each update while IsKaisenRunning holds.
  if (!IsKaisenRunning()) return;
  const std::int32_t zoom = battleZoom_ ? battleZoom_() : 0;
  if (zoom > kAmbientCameraMaxZoom) {
    StopCameraEffects();
    return;
  }
  const Vector4& eye = frame.camera.eye;
  const Vector4& target = frame.camera.target;
  // Ended, unlucky and distant effects go first, so that the live ones of every slot count
  // toward the cap before any empty slot is filled.
  std::uint32_t live = 0;
  for (CMapEffect*& slot : cameraEffects_) {
    if (slot == nullptr) continue;
    // Ownership is tested first, so the position is not read from an effect that is free or
    // belongs to another caller.
    if (!IsOwnEffect(slot, &slot) || random_->Percent(kAmbientCameraRemovalChance) ||
        Distance4(slot->GetPosition(), eye) > kAmbientCameraKeepDistance) {
      StopOwnEffect(slot, &slot);
    } else {
      ++live;
    }
  }
  for (CMapEffect*& slot : cameraEffects_) {
    // Sixteen slots share a cap of eight. With six live effects, at most two empty slots are
    // filled in this pass.
    if (slot != nullptr || live >= kAmbientCameraMaxInstances ||
        !random_->Percent(kAmbientCameraSpawnChance))
      continue;
    const float centreX = eye.x * 0.5f + target.x * 0.5f;
    const float centreZ = eye.z * 0.5f + target.z * 0.5f;
    const auto [x, z] = RandomPointInDisc(centreX, centreZ, kAmbientCameraRadius);
    const float y = terrain_->GetHeightAt(x, z) + 1.0f +
                    float(random_->Int(kAmbientSteps)) / float(kAmbientSteps);
    slot = effects_->Play(kAmbientBattleCameraEffect, SpawnTransform(1.0f, x, y, z), &slot, 0);
    if (slot != nullptr) ++live;
  }
}
