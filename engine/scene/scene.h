// The engine's per-view render context. For one frame it holds a copy of the camera, the
// lights and fog the render-state manager reads, 256 shader slots addressed by the hash of
// a slot name, the render target being drawn into and the shadow pass in progress. Draw
// lists implement ISceneCoordinator and draw into the scene through the mesh routines.
#pragma once

#include <cstdint>

#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"
#include "engine/scene/scene_context.h"
#include "engine/scene/scene_light_set.h"

namespace obgl {

class CDX9GraphicsDevice;
class CModelData;
class CScene;
class CShader;
class CShaderStateManager;
class CShadowMapper;

// A draw list: draws itself into a scene.
class ISceneCoordinator {
 public:
  virtual ~ISceneCoordinator() = default;
  virtual void Render(CScene& scene) = 0;
};

// The drawing code's pending batch; the scene flushes and forgets it before every change of
// slot, target, pass or frame.
class ISceneBatch {
 public:
  virtual ~ISceneBatch() = default;
  virtual void Flush() = 0;
};

// Finds a slot for a name hash no slot holds (it may fill one); level 0 or 1.
using SceneSlotResolver = void (*)(CScene& scene, uint32_t hash, uint32_t level, void* user);

inline constexpr uint32_t kSceneSlots = 256;
inline constexpr uint16_t kUnboundSlot = 0xFFFF;
// Target parameter while a target is bound.
inline constexpr int32_t kBoundTargetParameter = 256;

class CScene final : public CSafeResource {
 public:
  // Zero-filled with one reference (the engine system's default allocator for null); null
  // when memory runs out.
  static CScene* Create(CDX9GraphicsDevice* device, IMemoryAllocator* allocator);
  void Destroy() override;

  // ---- Slots and resources --------------------------------------------------------------
  void SetShader(uint32_t slot, CShader* shader);
  CShader* GetShader(uint32_t slot) const { return slot < kSceneSlots ? shaders_[slot] : nullptr; }
  // The shader of a mesh entry's slot plus `offset`; null for an unbound entry (0xFFFF) or a
  // slot outside 0..255.
  CShader* GetShaderForEntry(const CModelData& model, uint32_t level, uint32_t group, uint32_t row,
                             uint32_t column, int16_t offset) const;
  void SetSlotName(uint32_t slot, const char* name);
  void SetSlotHash(uint32_t slot, uint32_t hash);
  uint32_t GetSlotHash(uint32_t slot) const { return slot < kSceneSlots ? slotHashes_[slot] : 0; }
  // The first slot with that hash, or -1.
  int32_t FindSlot(uint32_t hash) const;
  void SetResource(uint32_t slot, CResource* resource);
  CResource* GetResource(uint32_t slot) const {
    return slot < kSceneSlots ? resources_[slot] : nullptr;
  }
  void SetShadowMapper(CShadowMapper* mapper);
  CShadowMapper* GetShadowMapper() const { return lights_.shadowMapper; }
  // Another scene's shader slots, slot names and shadow mapper; nothing for null.
  void CopySlotsFrom(const CScene* other);
  void SetSlotResolver(SceneSlotResolver resolver, void* user);
  void SetBatch(ISceneBatch* batch) { batch_ = batch; }
  ISceneBatch* GetBatch() const { return batch_; }

  // ---- Frames, targets, shadow passes ---------------------------------------------------
  // False when a frame is begun, `context` is null or not of kind 0, or no render-state
  // manager exists. `fog` may be null (no fog).
  bool Begin(const S_CAMERA& camera, const S_FOG* fog, CSceneContext* context);
  void End();
  bool BeginTarget(CResource* target);
  void EndTarget();
  bool BeginShadowPass(CShadowMapper* mapper, CResource* target, uint32_t argument,
                       int32_t parameter);
  void EndShadowPass();
  // Switches to `context` (the base context for null); refused during a shadow pass or
  // outside a frame. Fog is suspended or resumed as asked.
  bool SelectContext(CSceneContext* context, bool suspendFog);
  void SwitchContext(CSceneContext* context);

  // Binds every mesh entry of the model to the slot of its name hash and resolves its
  // submeshes' parameters in the slot's shader; false when an entry found no filled slot.
  bool BindMaterialShaders(CModelData& model, bool includeSecondary);

  // ---- Reading --------------------------------------------------------------------------
  CDX9GraphicsDevice* GetDevice() const { return device_; }
  const S_SCENE_LIGHT_SET& GetLightSet() const { return lights_; }
  const S_CAMERA& GetCamera() const { return camera_; }
  CSceneContext* GetBaseContext() const { return base_; }
  CSceneContext* GetAppliedContext() const { return applied_; }
  bool IsInShadowPass() const { return shadowPass_ != nullptr; }
  bool IsFogSuspended() const { return fogSuspended_; }
  int32_t GetTargetMode() const { return targetMode_; }
  int32_t GetTargetParameter() const { return targetParameter_; }
  CResource* GetCurrentTarget() const { return currentTarget_; }

 private:
  CScene(IMemoryAllocator* allocator, CDX9GraphicsDevice* device);
  ~CScene() override = default;
  void FlushBatch();
  void ReleaseAll();

  IMemoryAllocator* allocator_;
  CDX9GraphicsDevice* device_;
  uint32_t slotHashes_[kSceneSlots] = {};
  CShader* shaders_[kSceneSlots] = {};
  CResource* currentTarget_ = nullptr;
  CResource* boundTarget_ = nullptr;
  ISceneBatch* batch_ = nullptr;
  CResource* resources_[kSceneSlots] = {};
  int32_t targetMode_ = 0;
  int32_t targetParameter_ = 0;
  S_CAMERA camera_{};
  CSceneContext* base_ = nullptr;
  S_SCENE_LIGHT_SET lights_;
  float fogSave_[4] = {};
  CSceneContext* selected_ = nullptr;
  bool shadowPassFlags_ = false;
  bool fogSuspended_ = false;
  CShadowMapper* shadowPass_ = nullptr;
  CShaderStateManager* manager_ = nullptr;
  CSceneContext* applied_ = nullptr;
  SceneSlotResolver resolver_ = nullptr;
  void* resolverUser_ = nullptr;
};

}  // namespace obgl
