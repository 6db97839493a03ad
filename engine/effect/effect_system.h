// The effect engine's entry point: it owns the work heap that effect elements take their
// particle pools from, the camera that effects see by default, and the draw command builder
// and renderer that display lists are built and drawn with. Through it an application makes
// display lists, channels and effect objects, opens and closes a frame's registration on a
// list and draws a list.
#pragma once

#include <cstdint>

#include "engine/core/input_stream.h"
#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"
#include "engine/effect/channel/effect_channel.h"
#include "engine/effect/effect_display_list.h"
#include "engine/effect/effect_frame_record.h"
#include "engine/effect/fixed_func_effect_renderer.h"
#include "engine/scene/camera.h"

namespace obgl {
class CDX9GraphicsDevice;
class CDX9TexContext;
class CEffectMeshFile;
class CEffectParticleManagerTable;
struct S_EFFECT_BLOCK_NODE;
}  // namespace obgl

namespace obgl {

class CEffectData;
class CEffectObject;
class CEffectCollisionHandler;

inline constexpr S_ALLOCATION_TAG kEffectSystemTag{9, 0};
// The work heap the map stage asks for.
inline constexpr uint32_t kStageEffectWorkHeapBytes = 0x200000;

struct S_EFFECT_SYSTEM_PARAMS {
  uint32_t workHeapBytes = 0;  // 0: no work heap
};

class CEffectSystem final : public CSafeResource {
 public:
  // Null without device or parameters, or when the renderer's resources, the heap or the
  // system cannot be made. A null allocator means the engine system's default.
  static CEffectSystem* Create(CDX9GraphicsDevice* device, const S_EFFECT_SYSTEM_PARAMS* params,
                               IMemoryAllocator* allocator);

  // A list on this system's device; a null allocator means the engine system's default, a
  // vertex capacity of 0 four vertices per registration.
  CDX9EffectDisplayList* CreateDisplayList(uint32_t bucketCount, uint32_t capacity,
                                           uint32_t frameCount, IMemoryAllocator* allocator,
                                           uint32_t vertexCapacity);
  CEffectChannel* CreateChannel(const S_EFFECT_CHANNEL_DESC& desc, IMemoryAllocator* allocator);

  // What effect data is read with: an effect file kept in memory, the texture set of a
  // texture file, the mesh container of an effect mesh file. Null on failure.
  CEffectData* LoadEffectData(IInputStream& stream, IMemoryAllocator* allocator);
  CDX9TexContext* LoadTextureList(IInputStream& stream);
  CEffectMeshFile* LoadMeshContainer(IInputStream& stream, IMemoryAllocator* allocator);

  // An effect object read from effect data in a stream or in memory, its containers seeing
  // this system's camera, the texture set attached (one reference); null on failure.
  CEffectObject* CreateEffectObject(IInputStream& stream, CResource* textures,
                                    IMemoryAllocator* allocator);
  CEffectObject* CreateEffectObjectFromData(const CEffectData& data, CResource* textures,
                                            IMemoryAllocator* allocator);
  // A copy of a prototype with this system's work heap and camera; null on failure.
  CEffectObject* Instantiate(const CEffectObject& prototype, IMemoryAllocator* allocator);

  // Opens the list's next frame for `pending` parties; the list, or null when the list or
  // camera is null or the list refuses.
  CDX9EffectDisplayList* BeginFrame(uint32_t pending, CDX9EffectDisplayList* list,
                                    const S_CAMERA* camera, const uint32_t* sceneParams,
                                    const CSceneContext* context);
  // Opens the frame for one party and keeps the list open until EndFrame.
  bool BeginFrameShared(CDX9EffectDisplayList* list, const S_CAMERA* camera,
                        const uint32_t* sceneParams, const CSceneContext* context);
  // Ends the open list with a draw command builder; its vertex demand, 0 without an open list.
  uint32_t EndFrame();
  // The list's current frame with this system's renderer; nothing for a null list. A null
  // shader means the renderer's own, a null camera the frame's.
  bool DrawDisplayList(CDX9EffectDisplayList* list, IEffectShader* shader,
                       const CSceneContext* context, CDX9TexContext* extraTexture,
                       const S_CAMERA* camera, bool opaquePass = true, bool blendedPass = true,
                       uint32_t opaqueFilter = 0);

  void SetCamera(const S_CAMERA& camera);
  const CCamera& Camera() const { return camera_; }
  CCamera* CameraPointer() { return &camera_; }
  CDX9GraphicsDevice* Device() const { return device_; }
  S_EFFECT_BLOCK_NODE* WorkHeap() const { return workHeap_; }
  // The work heap's handle as effect objects take it (0 without one).
  uint32_t WorkHeapHandle() const;
  // The work heap's usable bytes and those its particle pools hold (0 without one).
  uint32_t WorkHeapCapacity() const;
  uint32_t WorkHeapUsed() const;
  CDX9FixedFuncEffectRenderer& Renderer() { return renderer_; }
  CDX9EffectDisplayList* OpenList() const { return openList_; }

  // The collision handler that particle collision shapes submit to: the system holds one
  // reference, gives up the previous one and releases the last with itself.
  void SetCollisionHandler(CEffectCollisionHandler* handler);
  CEffectCollisionHandler* CollisionHandler() const { return collisionHandler_; }

  // The particle manager table of the process; null while no effect system lives.
  static CEffectParticleManagerTable* ParticleManagerTable();
  static int32_t LiveSystems();

  bool IsThreadSafe() const override { return true; }
  void Destroy() override;

 private:
  CEffectSystem() = default;
  ~CEffectSystem() override = default;
  void GiveCamera(CEffectObject* object);

  IMemoryAllocator* allocator_ = nullptr;
  CDX9EffectDisplayList* openList_ = nullptr;
  S_EFFECT_BLOCK_NODE* workHeap_ = nullptr;
  CDX9GraphicsDevice* device_ = nullptr;
  CEffectCollisionHandler* collisionHandler_ = nullptr;
  CDX9FixedFuncEffectRenderer renderer_;
  CCamera camera_;
};

}  // namespace obgl
