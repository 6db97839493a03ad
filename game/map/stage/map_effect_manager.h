// The map effects: 319 effect kinds loaded once from the effect archive and played through
// the engine's effect system from two fixed instance pools (96 transient effects that the
// game starts and forgets, 512 persistent ones the callers or the map's ambient placements
// keep). Each frame the instances are updated, stepped on the layer's two worker channels,
// submitted and drawn by layer (map_effect_frame.cpp). The manager is the stage root's member
// and the map effect player of the effect handles and slots.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "engine/core/memory_allocator.h"
#include "engine/effect/channel/effect_channel.h"
#include "engine/effect/effect_display_list.h"
#include "engine/effect/effect_mesh_file.h"
#include "engine/effect/effect_object.h"
#include "engine/effect/effect_system.h"
#include "engine/math/matrix_builders.h"
#include "engine/scene/camera.h"
#include "game/map/stage/stage_material_table.h"
#include "game/units/presentation/map_effect_services.h"

namespace obgl {
class CSceneContext;
class CShader;
}  // namespace obgl

class CMapEffectManager;

inline constexpr int32_t kMapEffectKinds = 319;
inline constexpr int32_t kFreeMapEffect = 319;
inline constexpr int32_t kMapEffectLayers = 8;
inline constexpr int32_t kPersistentMapEffects = 512;
inline constexpr int32_t kTransientMapEffects = 96;
inline constexpr size_t kMapEffectArenaBytes = 0x900000;
inline constexpr int32_t kMaxEffectPlacements = 502;
inline constexpr uint32_t kMapEffectShaderFile = 608;
inline constexpr uint32_t kMapEffectTextureFile = 293;
inline constexpr uint32_t kMapEffectMeshFile = 294;

// One effect kind's record.
struct S_MAP_EFFECT_KIND {
  int32_t reserved = 0;
  int32_t usesSharedTextures = 0;
  int32_t transient = 1;
  int32_t battleFlag = 0;
  uint32_t packed = 0;  // bits 16..23 element count, 24..31 priority class, 0..15 running sum
  int32_t fileId = -1;  // -1: never loaded

  uint32_t ElementCount() const { return (packed >> 16) & 0xFF; }
  uint32_t PriorityClass() const { return packed >> 24; }
};

// The kind's static record (ids outside 0..318: a record that serves no kind).
const S_MAP_EFFECT_KIND& MapEffectKind(int32_t id);
// The battle flag of ids 0..318, else 0.
int32_t GetEffectBattleFlag(int32_t id);
// The kinds the render options' effect option can turn off, and the seven placement kinds.
bool IsOptionalMapEffect(int32_t id);
bool IsPlacementMapEffect(int32_t id);

// Where an effect hangs on a model.
struct S_MAP_EFFECT_ATTACHMENT {
  uint8_t container = 0;
  uint8_t node = 0;
  int16_t value = 0;
  int32_t offsetA = 0;
  int32_t offsetB = 0;
};

// What an instance calls every frame with itself and its transform, which the function may
// change (the map-object effects follow their subject so); flags and byte are 0.
struct S_MAP_EFFECT_CALLBACK {
  uint16_t flags = 0;
  uint8_t byte = 0;
  void (*function)(CMapEffect& effect, Matrix44& transform, void* context) = nullptr;
  void* context = nullptr;
};

// Drawn frames in view an effect may take to show its first pixels, while it still asks for
// frames: a quarter of a second of paced frames.
inline constexpr uint8_t kMapEffectStartFrames = 16;

// A layer with at most this many effects in view is stepped on the render thread: waking its
// two workers and waiting for them costs more than the steps of a handful of effects.
inline constexpr int32_t kMapEffectInlineLayerEffects = 16;

// Instance flag bits.
inline constexpr uint8_t kMapEffectStepped = 0x1;
inline constexpr uint8_t kMapEffectRegistered = 0x2;
inline constexpr uint8_t kMapEffectReserved = 0x8;

// One effect instance of a pool.
class CMapEffect final {
 public:
  explicit CMapEffect(obgl::IMemoryAllocator* allocator) : allocator_(allocator) {}
  CMapEffect(const CMapEffect&) = delete;
  CMapEffect& operator=(const CMapEffect&) = delete;
  // Releases the engine effect; the memory goes back to the manager's allocator.
  virtual ~CMapEffect();
  void operator delete(CMapEffect* effect, std::destroying_delete_t);

  // Immediate kills every container, otherwise they stop emitting; an instance left without
  // an effect drops its request (auto-freeing ones become free). Null is accepted.
  static void Stop(CMapEffect* effect, bool immediate);
  // The stop for reuse: the effect goes; auto-freeing instances (or any with force) are free.
  void Discard(bool force);

  int32_t GetId() const { return id_; }
  bool IsFree() const { return id_ == kFreeMapEffect; }
  bool IsPlaying() const { return effect_ != nullptr && !IsFree(); }
  bool IsWaiting() const { return effect_ == nullptr && !IsFree() && pending_ != 0; }
  bool IsFinished() const;
  Vector4 GetPosition() const;
  // Both are ignored unless the key is the instance's.
  void SetTransform(const Matrix44& transform, const void* key);
  void SetPosition(const Vector4& position, const void* key);
  void SetAttachment(const S_MAP_EFFECT_ATTACHMENT* attachment) { attachment_ = attachment; }
  // The record must outlive the instance's use of it; a freed instance forgets it.
  void SetCallback(const S_MAP_EFFECT_CALLBACK* callback) { callback_ = callback; }
  const S_MAP_EFFECT_CALLBACK* Callback() const { return callback_; }
  const void* GetKey() const { return key_; }

  obgl::CEffectObject* Effect() const { return effect_; }
  const Matrix44& Transform() const { return transform_; }
  int32_t Layer() const { return layer_; }
  int32_t Lod() const { return lod_; }
  int32_t Pending() const { return pending_; }
  bool AutoFree() const { return autoFree_ != 0; }
  uint8_t Flags() const { return flags_; }
  obgl::CEffectChannel* Channel() const { return channel_; }
  bool IsReserved() const { return (flags_ & kMapEffectReserved) != 0; }
  void SetReserved(bool reserved);

 private:
  friend class CMapEffectManager;
  void MakeFree();
  void DropEffect();

  obgl::IMemoryAllocator* allocator_;
  int32_t id_ = kFreeMapEffect;
  obgl::CEffectObject* effect_ = nullptr;
  Matrix44 transform_ = IdentityMatrix44();
  int32_t layer_ = 0;
  int32_t lod_ = 3;
  int32_t pending_ = 0;
  int32_t autoFree_ = 1;
  const void* key_ = nullptr;
  uint8_t flags_ = 0;
  // Frames drawn in view before its layer first showed something (up to the start's limit).
  uint8_t unshownFrames_ = 0;
  obgl::CEffectChannel* channel_ = nullptr;
  const S_MAP_EFFECT_ATTACHMENT* attachment_ = nullptr;
  const S_MAP_EFFECT_CALLBACK* callback_ = nullptr;
};

class CMapEffectManager final : public IMapEffectPlayer {
 public:
  CMapEffectManager();
  ~CMapEffectManager();
  CMapEffectManager(const CMapEffectManager&) = delete;
  CMapEffectManager& operator=(const CMapEffectManager&) = delete;

  // 0, or E_FAIL when the allocator, shader 608 or the effect system failed (the rest is
  // still loaded); a kind that does not load stays unloaded. Nothing when already initialised.
  int32_t Initialize();
  void Release();
  bool IsInitialized() const { return initialized_; }

  // The started instance when a key is given, else null (the effect still runs); null when
  // nothing starts. Also the map effect player's Play (the value is the layer).
  CMapEffect* Play(std::int32_t id, const Matrix44& transform, const void* key,
                   std::int32_t layer) override;
  CMapEffect* PlayAt(int32_t id, const Vector4& position, const void* key, int32_t layer);
  CMapEffect* PlayOriented(int32_t id, const Vector4& position, const Vector4& direction,
                           const void* key, int32_t layer);
  CMapEffect* PlayScaledOriented(int32_t id, const Vector4& position, const Vector4& direction,
                                 float scale, const void* key, int32_t layer);
  CMapEffect* PlayScaled(int32_t id, const Vector4& position, float scale, const void* key,
                         int32_t layer);
  void StopAllOfKind(int32_t id);
  void StopAll();
  bool IsBelowQuarterLoad() const;
  // True when less than a quarter of the effect system's elements is free: the scenery and
  // ambient effects then stop theirs. False without an effect system.
  bool IsNearlyFull() const;
  // Whether effects show and may change from frame to frame: a layer's last drawn list held
  // what an effect registered. Effects in view that register nothing (every particle hidden)
  // do not count: their frames look alike.
  bool HasPlayingEffects() const;
  // Whether effects may show at their next step: one was played since the last draw, or one
  // in view is starting (no particle born yet, within kMapEffectStartFrames). They show
  // nothing yet, but need a frame to be stepped.
  bool HasStartingEffects() const;
  obgl::CEffectSystem* GetEffectSystem() const { return system_; }
  // Whether a loaded kind has a pass that samples the stage's depth values: every played
  // effect is a copy of one, so without such a kind no effect ever reads them.
  bool ReadsSceneDepth() const { return readsSceneDepth_; }
  void EnableAmbientEffects() { ambientEnabled_ = true; }
  void DisableAmbientEffects() { ambientEnabled_ = false; }
  bool AmbientEffectsEnabled() const { return ambientEnabled_; }
  // The "SEFF" placements: 1 when every record was placed, 0 on a wrong magic or when a
  // record's effect could not be started (the rest are not placed).
  int32_t PlaceFromBlob(const uint8_t* blob, size_t size);
  void ResetAmbientEffects();

  // The frame (map_effect_frame.cpp); nothing while the effect engine is not active.
  void Update(bool refresh, const obgl::S_CAMERA* camera, float step, uint32_t layerMask);
  void Submit(const obgl::S_CAMERA* camera, uint32_t layerMask);
  void Draw(uint32_t layerMask);
  void DrawLayer4() { Draw(16); }
  static void ClearDisplayList(obgl::CEffectSystem* system, obgl::CDX9EffectDisplayList* list);

  // ---- the map effect player ------------------------------------------------------------
  bool Knows(const CMapEffect* effect) override;
  bool IsPlaying(const CMapEffect* effect) override;
  bool IsFinished(const CMapEffect* effect) override;
  bool HasOwner(const CMapEffect* effect) override;
  bool IsHeld(const CMapEffect* effect) override;
  void SetHeld(CMapEffect* effect, bool held) override;
  void Stop(CMapEffect* effect) override;
  void ReleaseThroughOwner(CMapEffect* effect) override;
  // The instance's own transform, under the key it was started with.
  void SetTransform(CMapEffect* effect, const Matrix44& transform) override;
  Vector4 MapPointToWorld(battle_math::IntVec point) override;

  // ---- what the frame, the tests and the start-up read ----------------------------------
  // Null: the archive's data-file loader.
  void SetFileLoader(StageFileLoader loader) { loadFile_ = std::move(loader); }
  // The threaded path (the default) or the inline one.
  void SetThreaded(bool threaded) { threaded_ = threaded; }
  // Whether the effects run at all (Update, Submit and Draw do nothing otherwise).
  void SetEffectsActive(bool active) { active_ = active; }
  bool EffectsActive() const { return active_; }
  // How often Draw drew a layer's list.
  uint32_t LayerDraws(int32_t layer) const { return layerDraws_[size_t(layer)]; }
  // The renderer's effect distances that choose the middle and far detail.
  void SetEffectDistances(float nearDistance, float farDistance);
  CMapEffect* PersistentInstance(int32_t i) const { return persistent_[size_t(i)]; }
  CMapEffect* TransientInstance(int32_t i) const { return transient_[size_t(i)]; }
  bool IsKindLoaded(int32_t id) const;
  int32_t LoadedKinds() const;
  const S_MAP_EFFECT_KIND& KindRecord(int32_t id) const;
  obgl::CDX9EffectDisplayList* DisplayList(int32_t layer) const { return lists_[size_t(layer)]; }
  obgl::CEffectChannel* Channel(int32_t layer, int32_t which) const {
    return channels_[size_t(layer * 2 + which)];
  }
  obgl::CShader* EffectShader() const { return effectShader_; }
  obgl::CShader* CurrentEffectShader() const { return currentShader_; }
  obgl::CSceneContext* SceneContext() const { return sceneContext_; }
  const obgl::CCamera& EffectCamera() const { return camera_; }

 private:
  // Whether an effect of the layer was registered for drawing this frame.
  bool LayerHasRegisteredEffects(int32_t layer) const;
  // How many instances of the layer have an effect their last update found in view.
  int32_t LayerEffectsInView(int32_t layer) const;
  CMapEffect* TakeTransient(int32_t id);
  CMapEffect* TakePersistent();
  bool Start(CMapEffect* instance, int32_t id, const Matrix44& transform, const void* key,
             int32_t layer, bool transientPool);
  bool LoadFile(uint32_t fileId, std::vector<uint8_t>& data) const;
  bool BuildEffectShader();
  void UpdateInstance(CMapEffect& instance, const obgl::S_CAMERA& camera, bool refresh,
                      int32_t layer, bool transientPool);
  void AttachEffect(CMapEffect& instance);
  void StepLayer(int32_t layer, float step, const obgl::S_CAMERA& camera);
  // The scene context a layer is built and drawn with.
  const obgl::CSceneContext* LayerContext(int32_t layer) const;
  void SubmitLayer(int32_t layer, const obgl::S_CAMERA& camera);
  bool Owns(const CMapEffect* effect) const;

  std::array<obgl::CEffectChannel*, kMapEffectLayers * 2> channels_{};
  bool initialized_ = false;
  obgl::CEffectSystem* system_ = nullptr;
  std::array<obgl::CDX9EffectDisplayList*, kMapEffectLayers> lists_{};
  // Each kind's prototype; a played effect is a copy of it.
  std::array<obgl::CEffectObject*, kMapEffectKinds> prototypes_{};
  std::array<CMapEffect*, kPersistentMapEffects> persistent_{};
  std::array<CMapEffect*, kTransientMapEffects> transient_{};
  obgl::CCamera camera_;
  obgl::CDX9TexContext* sharedTextures_ = nullptr;
  obgl::CEffectMeshFile* meshes_ = nullptr;
  int32_t transientRing_ = 0;
  int32_t persistentRing_ = 0;
  obgl::CSceneContext* sceneContext_ = nullptr;
  obgl::CShader* effectShader_ = nullptr;
  bool ambientEnabled_ = true;
  bool readsSceneDepth_ = false;

  std::array<S_MAP_EFFECT_KIND, kMapEffectKinds> kinds_{};
  std::unique_ptr<std::byte[]> arena_;
  obgl::CMemoryAllocator allocator_;
  StageFileLoader loadFile_;
  bool threaded_ = true;
  bool active_ = true;
  float nearEffectDistance_ = 250.0f;
  float farEffectDistance_ = 500.0f;
  obgl::CShader* currentShader_ = nullptr;
  // The channels that took a step in the layer's update (bit k: channel k).
  std::array<uint8_t, kMapEffectLayers> usedChannels_{};
  std::array<uint32_t, kMapEffectLayers> layerDraws_{};
  // Per layer: its last drawn display list held batches.
  std::array<bool, kMapEffectLayers> layerShown_{};
  bool playedSinceDrawn_ = false;
};
