/*
 * Creates and tears down the effect system, and uses its device, allocator, work heap and camera
 * to make effect data, objects, channels and display lists. Live systems share one reference to
 * the particle manager table, guarded with their count by the system lock: the first creation
 * stores it and the last destruction drops it. A shared frame runs from BeginFrameShared to
 * EndFrame, with the open list held by reference in between.
 */
#include "engine/effect/effect_system.h"

#include <new>
#include <utility>

#include "engine/core/system.h"
#include "engine/effect/effect_data.h"
#include "engine/effect/effect_draw_builder.h"
#include "engine/effect/effect_mesh_file.h"
#include "engine/effect/effect_object.h"
#include "engine/effect/effect_particle_manager_table.h"
#include "engine/effect/effect_random.h"
#include "engine/effect/effect_submission.h"
#include "engine/effect/effect_work_heap.h"
#include "engine/effect/particle/effect_collision_handler.h"
#include "engine/gfx/graphics_device.h"

namespace obgl {

namespace {

// Raised in Create and lowered in Destroy, both under the system lock.
int32_t g_liveEffectSystems = 0;
// The reference the live systems hold together on the particle manager table.
CEffectParticleManagerTable* g_systemsTable = nullptr;

}  // namespace

CEffectSystem* CEffectSystem::Create(CDX9GraphicsDevice* device,
                                     const S_EFFECT_SYSTEM_PARAMS* params,
                                     IMemoryAllocator* allocator) {
  if (device == nullptr || params == nullptr) return nullptr;
  if (allocator == nullptr && CDX9System::Get() != nullptr)
    allocator = CDX9System::Get()->GetDefaultAllocator();
  if (allocator == nullptr) return nullptr;
  // The object lives in allocator memory and is built by placement new, which is why Destroy calls
  // the destructor by hand and frees through the same allocator.
  void* memory = allocator->AllocateZeroed(sizeof(CEffectSystem), kEffectSystemTag);
  if (memory == nullptr) return nullptr;
  auto* system = new (memory) CEffectSystem();
  system->SetRefCount(1);
  system->allocator_ = allocator;
  system->device_ = device;
  {
    plat::os::CriticalSection& lock = CDX9System::SystemLock();
    lock.Enter();
    // Counted before the first step that can fail. From here on a failure goes through Release, so
    // that the teardown in Destroy can balance the count and the noise reference.
    ++g_liveEffectSystems;
    lock.Leave();
  }
  EffectNoiseAddRef();
  if (!system->renderer_.CreateResources(device)) {
    system->Release();
    return nullptr;
  }
  // Elements register their particles through the effect camera's culling.
  InstallEffectSubmission();
  // A size of 0 means no work heap: workHeap_ stays null and WorkHeapHandle reports 0.
  if (params->workHeapBytes != 0) {
    system->workHeap_ = CreateWorkHeap(allocator, params->workHeapBytes);
    if (system->workHeap_ == nullptr) {
      system->Release();
      return nullptr;
    }
  }
  {
    plat::os::CriticalSection& lock = CDX9System::SystemLock();
    lock.Enter();
    const bool needTable = g_systemsTable == nullptr;
    lock.Leave();
    if (needTable) {
      // Fetched outside the lock, so two threads creating systems can both arrive here with a
      // reference. The second check under the lock lets one store its table; the other still holds
      // a non-null table and releases it.
      CEffectParticleManagerTable* table = CEffectParticleManagerTable::GetInstance(allocator);
      lock.Enter();
      if (g_systemsTable == nullptr) {
        g_systemsTable = table;
        table = nullptr;
      }
      lock.Leave();
      if (table != nullptr) table->Release();
    }
  }
  system->camera_.Setup(Vector4{0, 0, 0, 0}, Vector4{0, 0, 1, 0}, Vector4{0, 1, 0, 0}, 0.0f,
                        0.7853982f, 1.0f, 10.0f, 1.0f, 1.0f);
  return system;
}

// Undoes Create, including one that stopped halfway, hence the null checks on the work heap and
// the open list.
void CEffectSystem::Destroy() {
  CEffectParticleManagerTable* table = nullptr;
  {
    plat::os::CriticalSection& lock = CDX9System::SystemLock();
    lock.Enter();
    // The last system takes the table out under the lock and releases it after leaving, so no
    // foreign code runs while the lock is held.
    if (--g_liveEffectSystems == 0) {
      table = g_systemsTable;
      g_systemsTable = nullptr;
    }
    lock.Leave();
  }
  if (table != nullptr) table->Release();
  if (workHeap_ != nullptr) DestroyHeap(workHeap_);
  if (openList_ != nullptr) openList_->Release();
  SetCollisionHandler(nullptr);
  renderer_.ReleaseResources();
  // Copied out first, because the member is gone once the destructor has run.
  IMemoryAllocator* allocator = allocator_;
  this->~CEffectSystem();
  allocator->Free(this);
  EffectNoiseRelease();
}

void CEffectSystem::SetCollisionHandler(CEffectCollisionHandler* handler) {
  if (handler == collisionHandler_) return;
  // The new handler is referenced and stored before the old one is released, so the member does
  // not point at a released handler at any moment. Null just clears it.
  if (handler != nullptr) handler->AddRef();
  CEffectCollisionHandler* previous = std::exchange(collisionHandler_, handler);
  if (previous != nullptr) previous->Release();
}

uint32_t CEffectSystem::WorkHeapHandle() const {
  return workHeap_ != nullptr ? obgl::WorkHeapHandle(workHeap_) : 0;
}

uint32_t CEffectSystem::WorkHeapCapacity() const {
  return workHeap_ != nullptr ? workHeap_->size : 0;
}

uint32_t CEffectSystem::WorkHeapUsed() const {
  if (workHeap_ == nullptr) return 0;
  // The lock keeps freeBytes steady while it is read. A heap of 1000 bytes with 300 free reports
  // 700.
  CHeapLock lock(workHeap_);
  return workHeap_->size - workHeap_->freeBytes;
}

CEffectData* CEffectSystem::LoadEffectData(IInputStream& stream, IMemoryAllocator* allocator) {
  return CEffectData::Load(stream, allocator != nullptr ? allocator : allocator_);
}

CDX9TexContext* CEffectSystem::LoadTextureList(IInputStream& stream) {
  return device_->LoadTexture(stream, 0, 0x7fffffff);
}

CEffectMeshFile* CEffectSystem::LoadMeshContainer(IInputStream& stream,
                                                  IMemoryAllocator* allocator) {
  return CEffectMeshFile::CreateEffectMeshContainer(
      device_, &stream, allocator != nullptr ? allocator : allocator_, nullptr);
}

// Returns the pointer without adding a reference, so the caller borrows it; it is null while no
// system holds the table.
CEffectParticleManagerTable* CEffectSystem::ParticleManagerTable() {
  plat::os::CriticalSection& lock = CDX9System::SystemLock();
  lock.Enter();
  CEffectParticleManagerTable* table = g_systemsTable;
  lock.Leave();
  return table;
}

int32_t CEffectSystem::LiveSystems() {
  plat::os::CriticalSection& lock = CDX9System::SystemLock();
  lock.Enter();
  const int32_t count = g_liveEffectSystems;
  lock.Leave();
  return count;
}

CDX9EffectDisplayList* CEffectSystem::CreateDisplayList(uint32_t bucketCount, uint32_t capacity,
                                                        uint32_t frameCount,
                                                        IMemoryAllocator* allocator,
                                                        uint32_t vertexCapacity) {
  if (allocator == nullptr && CDX9System::Get() != nullptr)
    allocator = CDX9System::Get()->GetDefaultAllocator();
  // Zero asks for the default of four vertices per unit of capacity: 256 gives 1024.
  if (vertexCapacity == 0) vertexCapacity = 4 * capacity;
  return CDX9EffectDisplayList::Create(device_, bucketCount, capacity, vertexCapacity, frameCount,
                                       allocator);
}

CEffectChannel* CEffectSystem::CreateChannel(const S_EFFECT_CHANNEL_DESC& desc,
                                             IMemoryAllocator* allocator) {
  return CEffectChannel::Create(allocator, this, desc);
}

// Each of the three ways to obtain an object calls this, so its containers are given this system's
// camera as their context before the caller sees it.
void CEffectSystem::GiveCamera(CEffectObject* object) {
  for (uint32_t i = 0; i < object->ContainerCount(); ++i)
    object->Container(i).SetContext(kContainerContextCamera, &camera_);
}

CEffectObject* CEffectSystem::CreateEffectObject(IInputStream& stream, CResource* textures,
                                                 IMemoryAllocator* allocator) {
  CEffectObject* object =
      CEffectObject::Load(stream, allocator != nullptr ? allocator : allocator_, WorkHeapHandle());
  if (object == nullptr) return nullptr;
  GiveCamera(object);
  object->SetSharedTextures(textures);
  return object;
}

CEffectObject* CEffectSystem::CreateEffectObjectFromData(const CEffectData& data,
                                                         CResource* textures,
                                                         IMemoryAllocator* allocator) {
  CEffectObject* object = CEffectObject::LoadFromData(
      data, allocator != nullptr ? allocator : allocator_, WorkHeapHandle());
  if (object == nullptr) return nullptr;
  GiveCamera(object);
  object->SetSharedTextures(textures);
  return object;
}

// Unlike the two loading functions this sets no shared textures; it just hands the copy the
// camera.
CEffectObject* CEffectSystem::Instantiate(const CEffectObject& prototype,
                                          IMemoryAllocator* allocator) {
  CEffectObject* copy =
      prototype.Clone(allocator != nullptr ? allocator : allocator_, WorkHeapHandle());
  if (copy != nullptr) GiveCamera(copy);
  return copy;
}

// The list is not recorded in openList_, so EndFrame does not close it and the caller must end it.
CDX9EffectDisplayList* CEffectSystem::BeginFrame(uint32_t pending, CDX9EffectDisplayList* list,
                                                 const S_CAMERA* camera,
                                                 const uint32_t* sceneParams,
                                                 const CSceneContext* context) {
  if (list == nullptr || camera == nullptr) return nullptr;
  return list->Begin(pending, camera, sceneParams, context) ? list : nullptr;
}

bool CEffectSystem::BeginFrameShared(CDX9EffectDisplayList* list, const S_CAMERA* camera,
                                     const uint32_t* sceneParams, const CSceneContext* context) {
  // One shared list can be open at a time; a second call fails until EndFrame has run. The
  // reference is taken after Begin succeeds, so a failed begin leaves nothing to undo.
  if (list == nullptr || camera == nullptr || openList_ != nullptr) return false;
  if (!list->Begin(1, camera, sceneParams, context)) return false;
  list->AddRef();
  openList_ = list;
  return true;
}

// The builder is needed just for End and lives on the stack. The result is what End reports, or 0
// if no shared list is open.
uint32_t CEffectSystem::EndFrame() {
  if (openList_ == nullptr) return 0;
  CEffectDrawBuilder builder;
  const uint32_t demand = openList_->End(&builder);
  CDX9EffectDisplayList* list = openList_;
  // Cleared before the release, so the system no longer points at a list that may go away with
  // this reference.
  openList_ = nullptr;
  list->Release();
  return demand;
}

bool CEffectSystem::DrawDisplayList(CDX9EffectDisplayList* list, IEffectShader* shader,
                                    const CSceneContext* context, CDX9TexContext* extraTexture,
                                    const S_CAMERA* camera, bool opaquePass, bool blendedPass,
                                    uint32_t opaqueFilter) {
  if (list == nullptr) return false;
  return list->Draw(&renderer_, shader, context, extraTexture, camera, opaquePass, blendedPass,
                    opaqueFilter);
}

// Assigns through the base type, so the S_CAMERA part is replaced and whatever else camera_ holds
// stays as it was.
void CEffectSystem::SetCamera(const S_CAMERA& camera) { static_cast<S_CAMERA&>(camera_) = camera; }

}  // namespace obgl
