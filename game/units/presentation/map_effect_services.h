// What the effect handles and slots use of their neighbours: the 3D stage's map effect
// player, the positional sound emitters and the bases. Each is an interface here so that
// the handles and slots stand on their own; the stage, the sound emitter manager and the
// base records answer through them once installed.
#pragma once

#include "engine/math/matrix_builders.h"
#include "game/core/int_vec.h"

#include <cstdint>

class CMapEffect;     // an effect instance of the map effect player
class CSoundEmitter;  // a positional sound of the sound emitter manager
class CKyoten;        // a base

class IMapEffectPlayer {
 public:
  // Starts effect `id` with the transform on behalf of `requester`; null when it fails.
  virtual CMapEffect* Play(std::int32_t id, const Matrix44& transform, const void* requester,
                           std::int32_t value) = 0;
  // Whether the player still knows the instance (it may have ended and gone).
  virtual bool Knows(const CMapEffect* effect) = 0;
  virtual bool IsPlaying(const CMapEffect* effect) = 0;
  virtual bool IsFinished(const CMapEffect* effect) = 0;
  virtual bool HasOwner(const CMapEffect* effect) = 0;
  // The held flag (value 8 of the instance's state flags).
  virtual bool IsHeld(const CMapEffect* effect) = 0;
  virtual void SetHeld(CMapEffect* effect, bool held) = 0;
  // Stops the effect at once, or has its owner release it.
  virtual void Stop(CMapEffect* effect) = 0;
  virtual void ReleaseThroughOwner(CMapEffect* effect) = 0;
  // Moves a started effect to the transform (a cannon shot's flight effect follows the
  // shot); a player that cannot move its effects leaves them where they started.
  virtual void SetTransform(CMapEffect* effect, const Matrix44& transform) {
    static_cast<void>(effect);
    static_cast<void>(transform);
  }
  // The world position of a map point, terrain height included.
  virtual Vector4 MapPointToWorld(battle_math::IntVec point) = 0;

 protected:
  ~IMapEffectPlayer() = default;
};

class ISlotSoundEmitters {
 public:
  // A looping positional sound at the position; null when none can be started.
  virtual CSoundEmitter* StartLoop(std::int32_t soundId, const Vector4& position) = 0;
  virtual bool IsPlaying(const CSoundEmitter* emitter) = 0;
  // Lets the sound end; the emitter is not used afterwards.
  virtual void Finish(CSoundEmitter* emitter) = 0;

 protected:
  ~ISlotSoundEmitters() = default;
};

// What the base slots read of a base.
class IEffectSlotBases {
 public:
  virtual bool IsActive(const CKyoten* base) = 0;
  virtual std::int32_t Durability(const CKyoten* base) = 0;
  virtual std::uint32_t StateFlags(const CKyoten* base) = 0;
  virtual bool IsShownOnMap(const CKyoten* base) = 0;
  virtual battle_math::IntVec MapPointOf(const CKyoten* base) = 0;
  virtual Vector4 WorldPositionOf(const CKyoten* base) = 0;
  // The map point of the base's map-network vertex; false when it has none.
  virtual bool NetworkVertexPointOf(const CKyoten* base, battle_math::IntVec* point) = 0;

 protected:
  ~IEffectSlotBases() = default;
};
