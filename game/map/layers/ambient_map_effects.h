// CAmbientMapEffects: small ambient effects scattered over the 3D map through the stage's map
// effect player: effect 52 at random spots near the camera's target on the campaign map,
// effect 64 in the low parts of hilly terrain blocks near the target, and during a field
// battle up to eight instances of effect 111 around the camera. It decides where and when
// they start and stop; what they look like is the effect player's. A member of the
// strategy-map renderer, built with it and updated every frame. Its random draws come from
// the stage's stream, never from the game's sequence. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/math/matrix_builders.h"

class CMapEffect;
class CMapEffectManager;
class CRandomStream;
class CTerrainHeightField;
struct StageFrameState;

inline constexpr std::int32_t kAmbientSpotEffect = 52;
inline constexpr std::int32_t kAmbientReliefEffect = 64;
inline constexpr std::int32_t kAmbientBattleCameraEffect = 111;
// Frames between the spot and relief passes.
inline constexpr std::uint32_t kAmbientPassInterval = 60;
inline constexpr std::int32_t kAmbientSpotChance = 10;
inline constexpr float kAmbientSpotRadius = 20.0f;
// A block is hilly when its heights span more than this.
inline constexpr float kAmbientReliefSpan = 10.0f;
inline constexpr std::int32_t kAmbientReliefSpawnChance = 100;
inline constexpr std::int32_t kAmbientReliefRemovalChance = 3;
inline constexpr float kAmbientReliefRadiusSquared = 160000.0f;
// Relief effects start only where the ground lies in the lowest share of the block's span.
inline constexpr float kAmbientReliefHeightShare = 0.3f;
inline constexpr std::uint32_t kAmbientReliefMaxInstances = 24;
// The block state that makes the relief pass stop and skip a block.
inline constexpr std::uint8_t kAmbientSkippedBlockState = 7;
inline constexpr std::int32_t kAmbientCameraSpawnChance = 30;
inline constexpr std::int32_t kAmbientCameraRemovalChance = 1;
inline constexpr float kAmbientCameraRadius = 10.0f;
inline constexpr float kAmbientCameraKeepDistance = 15.0f;
inline constexpr std::size_t kAmbientCameraSlots = 16;
inline constexpr std::uint32_t kAmbientCameraMaxInstances = 8;

// A hilly block of the main terrain and its running relief effect.
struct ReliefBlockEffect {
  std::uint8_t bx = 0;
  std::uint8_t bz = 0;
  CMapEffect* effect = nullptr;
};

class CAmbientMapEffects {
 public:
  CAmbientMapEffects() = default;
  CAmbientMapEffects(const CAmbientMapEffects&) = delete;
  CAmbientMapEffects& operator=(const CAmbientMapEffects&) = delete;

  // Lists every block of the terrain whose heights span more than 10, bz outer and bx inner,
  // without effects (running relief effects of an earlier build are stopped). The terrain,
  // the player and the stream must outlive this object; a null player starts nothing.
  void Build(const CTerrainHeightField& terrain, CMapEffectManager* effects, CRandomStream& random);
  // Once per frame: the spot effect, the relief pass, then the battle-camera effects.
  void Update(const StageFrameState& frame);
  // The renderer's teardown: the effect player owns the instances, nothing to do.
  void Release() {}

  // The event presentation's question whether an event window is showing (until it answers
  // it, none is).
  void SetEventWindowQuery(std::function<bool()> query) { eventWindowOpen_ = std::move(query); }
  // The zoom level of the field-battle unit manager's camera controller (until it answers,
  // level 0).
  void SetBattleZoomQuery(std::function<std::int32_t()> query) { battleZoom_ = std::move(query); }

  // A point in the disc: r = RandomInt(100) x radius / 100 first, then the angle; (x, z).
  std::pair<float, float> RandomPointInDisc(float centreX, float centreZ, float radius);

  const std::vector<ReliefBlockEffect>& ReliefBlocks() const { return reliefBlocks_; }
  std::uint32_t ReliefEffectCount() const { return reliefEffectCount_; }
  const std::array<CMapEffect*, kAmbientCameraSlots>& CameraEffects() const {
    return cameraEffects_;
  }

 private:
  void SpawnNearTarget(const StageFrameState& frame);
  void UpdateReliefEffects(const StageFrameState& frame);
  void UpdateCameraEffects(const StageFrameState& frame);
  void StopReliefEffects();
  void StopCameraEffects();
  // Scaled, turned by a random angle about the vertical axis, moved to the point.
  Matrix44 SpawnTransform(float scale, float x, float y, float z);
  bool IsEventWindowOpen() const { return eventWindowOpen_ && eventWindowOpen_(); }

  std::vector<ReliefBlockEffect> reliefBlocks_;
  std::uint32_t reliefEffectCount_ = 0;
  std::array<CMapEffect*, kAmbientCameraSlots> cameraEffects_{};
  std::uint32_t spotCounter_ = 0;
  std::uint32_t reliefCounter_ = 0;
  const CTerrainHeightField* terrain_ = nullptr;
  CMapEffectManager* effects_ = nullptr;
  CRandomStream* random_ = nullptr;
  std::function<bool()> eventWindowOpen_;
  std::function<std::int32_t()> battleZoom_;
};
