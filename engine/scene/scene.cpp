// Engine scenes: slots, frames, targets, shadow passes, context switching and binding a
// model's mesh entries to shader slots.
#include "engine/scene/scene.h"

#include <algorithm>
#include <new>

#include "engine/gfx/graphics_device.h"
#include "engine/model/model_data.h"
#include "engine/model/model_memory.h"
#include "engine/shaders/shader.h"
#include "engine/shaders/shader_state_manager.h"
#include "engine/shadow/shadow_mapper.h"

namespace obgl {

namespace {

// Replaces a counted reference.
template <class T>
void Exchange(T*& held, T* next) {
  if (held == next) return;
  // The new reference is taken before the old one is dropped, because releasing the held object
  // may destroy it along with whatever it kept alive, which could include `next`. Null on either
  // side is fine, so exchanging with null is how members are released.
  if (next) next->AddRef();
  if (held) held->Release();
  held = next;
}

// Level 0 picks the primary groups and every other level the secondary ones. A null table leaves
// `count` at 0, so a caller's loop or range check rejects it without another test.
const MeshGroup* GroupsOf(const MeshGroupTable* table, uint32_t level, uint32_t& count) {
  count = 0;
  if (!table) return nullptr;
  count = level == 0 ? table->primaryCount : table->secondaryCount;
  return level == 0 ? table->primary : table->secondary;
}

}  // namespace

CScene::CScene(IMemoryAllocator* allocator, CDX9GraphicsDevice* device)
    : allocator_(allocator), device_(device) {
  // The light set points at the scene's own camera, so Begin and BeginShadowPass only assign
  // `camera_` and the set follows.
  lights_.camera = &camera_;
}

CScene* CScene::Create(CDX9GraphicsDevice* device, IMemoryAllocator* allocator) {
  allocator = ResolveModelAllocator(allocator);
  if (!allocator) return nullptr;
  void* memory = allocator->AllocateZeroed(sizeof(CScene), kModelAllocationTag);
  if (!memory) return nullptr;
  auto* scene = new (memory) CScene(allocator, device);
  // The constructor only stores the device pointer; the reference is taken here and given back at
  // the end of ReleaseAll.
  if (device) device->AddRef();
  scene->AddRef();
  return scene;
}

void CScene::ReleaseAll() {
  // A scene dropped inside a frame gives back what the frame holds too.
  if (shadowPass_) EndShadowPass();
  // End must run before the shadow mapper is dropped, since it calls OnFrameEnd on that mapper.
  if (base_) End();
  EndTarget();
  Exchange(lights_.shadowMapper, static_cast<CShadowMapper*>(nullptr));
  for (CShader*& shader : shaders_) Exchange(shader, static_cast<CShader*>(nullptr));
  for (CResource*& resource : resources_) Exchange(resource, static_cast<CResource*>(nullptr));
  // The device goes last because ending a shadow pass above still passes it to the mapper.
  if (device_) device_->Release();
  device_ = nullptr;
}

void CScene::Destroy() {
  // The allocator is copied out first: after the destructor runs, the member may no longer be
  // read, yet the block must go back to the allocator it came from.
  IMemoryAllocator* allocator = allocator_;
  ReleaseAll();
  this->~CScene();
  allocator->Free(this);
}

void CScene::FlushBatch() {
  if (batch_) batch_->Flush();
  // The pointer is forgotten after the flush, so drawing code has to register its batch again with
  // SetBatch.
  batch_ = nullptr;
}

// ---- Slots ----------------------------------------------------------------------------

void CScene::SetShader(uint32_t slot, CShader* shader) {
  FlushBatch();
  if (slot < kSceneSlots) Exchange(shaders_[slot], shader);
}

CShader* CScene::GetShaderForEntry(const CModelData& model, uint32_t level, uint32_t group,
                                   uint32_t row, uint32_t column, int16_t offset) const {
  uint32_t groupCount = 0;
  const MeshGroup* groups = GroupsOf(model.GetMeshGroups(), level, groupCount);
  if (!groups || group >= groupCount) return nullptr;
  const MeshGroup& g = groups[group];
  // Entries lie row by row, `entryCountA` to a row: with 4 per row, row 2 and column 1 give index
  // 9. The product is computed in 64 bits so a huge row can't wrap round into a valid index.
  const uint64_t index = uint64_t{row} * g.entryCountA + column;
  if (index >= g.EntryCount()) return nullptr;
  const uint16_t bound = g.entries[index].shaderSlot;
  // This test must come before the offset is added. 0xFFFF read as a signed 16-bit number is -1,
  // so an unbound entry with offset 1 would otherwise yield slot 0.
  if (bound == kUnboundSlot) return nullptr;
  const int32_t slot = static_cast<int16_t>(bound) + offset;
  return slot >= 0 && slot < static_cast<int32_t>(kSceneSlots) ? shaders_[slot] : nullptr;
}

void CScene::SetSlotName(uint32_t slot, const char* name) { SetSlotHash(slot, HashName(name)); }

void CScene::SetSlotHash(uint32_t slot, uint32_t hash) {
  if (slot < kSceneSlots) slotHashes_[slot] = hash;
}

int32_t CScene::FindSlot(uint32_t hash) const {
  const uint32_t* found = std::find(std::begin(slotHashes_), std::end(slotHashes_), hash);
  return found == std::end(slotHashes_) ? -1 : static_cast<int32_t>(found - slotHashes_);
}

void CScene::SetResource(uint32_t slot, CResource* resource) {
  if (slot < kSceneSlots) Exchange(resources_[slot], resource);
}

void CScene::SetShadowMapper(CShadowMapper* mapper) { Exchange(lights_.shadowMapper, mapper); }

void CScene::CopySlotsFrom(const CScene* other) {
  if (!other || other == this) return;
  FlushBatch();
  // Exchange takes this scene's own references, so the two scenes can be released in either order.
  // Resources and the slot resolver are not copied.
  for (uint32_t i = 0; i < kSceneSlots; ++i) {
    Exchange(shaders_[i], other->shaders_[i]);
    slotHashes_[i] = other->slotHashes_[i];
  }
  SetShadowMapper(other->lights_.shadowMapper);
}

void CScene::SetSlotResolver(SceneSlotResolver resolver, void* user) {
  resolver_ = resolver;
  resolverUser_ = user;
}

// ---- Frames ---------------------------------------------------------------------------

bool CScene::Begin(const S_CAMERA& camera, const S_FOG* fog, CSceneContext* context) {
  // Every refusal comes before the first reference or state change, so a failed Begin leaves the
  // scene as it was.
  if (base_ || !context || context->GetKind() != kContextReplaces) return false;
  CShaderStateManager* manager = CShaderStateManager::Instance();
  if (!manager) return false;
  manager->SetReattachFlags();
  manager->AddRef();
  manager_ = manager;
  context->AddRef();
  camera_ = camera;
  // The light set receives pointers into the context's arrays, not copies; the reference taken
  // above keeps them valid for the frame.
  context->DescribeLights(lights_);
  if (fog)
    lights_.fog = *fog;
  else
    lights_.fog.type = kFogNone;
  // `base_` owns the reference taken above, while `applied_` only borrows it.
  base_ = applied_ = context;
  manager_->SetLightSet(&lights_);
  targetMode_ = 1;
  targetParameter_ = 0;
  if (lights_.shadowMapper) lights_.shadowMapper->OnFrameBegin();
  return true;
}

void CScene::End() {
  FlushBatch();
  if (!base_) return;
  // The extra lights live in the manager, which outlasts the frame, so they are taken out here
  // while `manager_` and `base_` are still held.
  if (applied_ && applied_->GetKind() == kContextAdds && manager_)
    applied_->RemoveLights(lights_, *manager_, *base_);
  applied_ = nullptr;
  selected_ = nullptr;
  Exchange(base_, static_cast<CSceneContext*>(nullptr));
  Exchange(manager_, static_cast<CShaderStateManager*>(nullptr));
  if (lights_.shadowMapper) lights_.shadowMapper->OnFrameEnd();
  // Begin loads fresh fog, so values saved in this frame must not be written back over it in the
  // next one.
  fogSuspended_ = false;
}

bool CScene::BeginTarget(CResource* target) {
  if (!base_ || !target || boundTarget_) return false;
  FlushBatch();
  target->AddRef();
  targetMode_ = 0;
  targetParameter_ = kBoundTargetParameter;
  // Both members share the single reference taken above; EndTarget releases it once.
  currentTarget_ = boundTarget_ = target;
  return true;
}

void CScene::EndTarget() {
  FlushBatch();
  if (!boundTarget_) return;
  targetMode_ = 1;
  targetParameter_ = 0;
  currentTarget_ = nullptr;
  CResource* target = boundTarget_;
  boundTarget_ = nullptr;
  target->Release();
}

bool CScene::BeginShadowPass(CShadowMapper* mapper, CResource* target, uint32_t argument,
                             int32_t parameter) {
  if (shadowPass_ || !mapper) return false;
  FlushBatch();
  // Outside a frame `manager_` is null and this is skipped. Within one, if the manager is reading
  // some other light set, this scene takes the mapper's camera and installs its own set again.
  if (manager_ && manager_->LightSet() != &lights_) {
    camera_ = mapper->GetCamera();
    manager_->SetLightSet(&lights_);
  }
  if (!mapper->BeginShadowMapUse(device_, argument)) return false;
  // The mapper is referenced only once it has accepted the pass, so a refusal leaves no reference
  // behind.
  mapper->AddRef();
  shadowPass_ = mapper;
  if (target) {
    target->AddRef();
    targetMode_ = 0;
    targetParameter_ = kBoundTargetParameter;
    currentTarget_ = target;
  } else {
    targetMode_ = 1;
    // The caller's `parameter` counts only without a target; with one, the bound-target value
    // replaces it.
    targetParameter_ = parameter;
  }
  shadowPassFlags_ = true;
  return true;
}

void CScene::EndShadowPass() {
  if (!shadowPass_) return;
  FlushBatch();
  CShadowMapper* mapper = shadowPass_;
  shadowPass_ = nullptr;
  mapper->EndShadowMapUse(device_);
  mapper->Release();
  // A current target that differs from the bound one belongs to the pass, so its reference is
  // dropped here. The one from BeginTarget stays until EndTarget.
  if (currentTarget_ && currentTarget_ != boundTarget_) {
    targetMode_ = 1;
    currentTarget_->Release();
  }
  currentTarget_ = boundTarget_;
  targetParameter_ = 0;
  selected_ = nullptr;
  shadowPassFlags_ = false;
}

// ---- Contexts -------------------------------------------------------------------------

void CScene::SwitchContext(CSceneContext* context) {
  if (!context || context == applied_ || !manager_ || !base_ || !applied_) return;
  if (context->GetKind() == kContextReplaces) {
    if (applied_->GetKind() == kContextAdds) {
      applied_->RemoveLights(lights_, *manager_, *base_);
      applied_ = base_;
      // Taking the added lights out has already brought the base context back, so nothing is left
      // to apply.
      if (base_ == context) return;
    }
    context->ApplyInPlaceOf(lights_, *manager_, *applied_);
  } else if (context->GetKind() == kContextAdds) {
    // An adding context always sits directly on the base, so whatever else is applied is undone
    // first: another replacing context by putting the base back, another adding one by removing
    // its lights.
    if (applied_->GetKind() == kContextReplaces && applied_ != base_) {
      base_->ApplyInPlaceOf(lights_, *manager_, *applied_);
    } else if (applied_->GetKind() == kContextAdds) {
      applied_->RemoveLights(lights_, *manager_, *base_);
    }
    applied_ = base_;
    context->AddLights(lights_, *manager_);
  } else {
    return;
  }
  // No reference is taken, so the caller must keep the context alive until another is applied or
  // the frame ends.
  applied_ = context;
}

bool CScene::SelectContext(CSceneContext* context, bool suspendFog) {
  if (shadowPass_ || !base_) return false;
  SwitchContext(context ? context : base_);
  selected_ = context;
  S_FOG& fog = lights_.fog;
  // Leaving early when the state already matches protects the saved values: a second suspend would
  // store the zeros written by the first, and resuming would then bring back no fog.
  if (fog.type == kFogNone || suspendFog == fogSuspended_) return true;
  // Scattering fog is suspended through its intensity and R scale, the others by colour.
  float* held[4] = {&fog.colour[0], &fog.colour[1], &fog.colour[2], &fog.colour[3]};
  if (fog.type == kFogScattering) {
    held[0] = &fog.intensity;
    held[1] = &fog.coefficientsR[3];
  }
  const uint32_t count = fog.type == kFogScattering ? 2 : 4;
  for (uint32_t i = 0; i < count; ++i) {
    if (suspendFog) {
      fogSave_[i] = *held[i];
      *held[i] = 0.0f;
    } else {
      *held[i] = fogSave_[i];
    }
  }
  fogSuspended_ = suspendFog;
  // The fog was edited in place, so the same set is handed to the manager again.
  if (manager_) manager_->SetLightSet(&lights_);
  return true;
}

// ---- Binding --------------------------------------------------------------------------

bool CScene::BindMaterialShaders(CModelData& model, bool includeSecondary) {
  const SubmeshTable* submeshes = model.GetSubmeshes();
  ModelShaderParamTable* params = model.GetShaderParams();
  // A missing shader only turns the result false; the walk goes on, so one bad entry doesn't keep
  // the others from being bound.
  bool all = true;
  for (uint32_t level = 0; level < 2; ++level) {
    uint32_t groupCount = 0;
    const MeshGroup* groups = GroupsOf(model.GetMeshGroups(), level, groupCount);
    for (uint32_t g = 0; groups && g < groupCount; ++g) {
      for (uint32_t e = 0; e < groups[g].EntryCount(); ++e) {
        MeshEntry& entry = groups[g].entries[e];
        int32_t slot = FindSlot(entry.nameHash);
        if (slot < 0 && resolver_) {
          resolver_(*this, entry.nameHash, level, resolverUser_);
          // The resolver returns nothing; it reports success by giving a slot this hash, so the
          // search is repeated.
          slot = FindSlot(entry.nameHash);
        }
        if (slot < 0) {
          entry.shaderSlot = kUnboundSlot;
          all = false;
          continue;
        }
        entry.shaderSlot = static_cast<uint16_t>(slot);
        CShader* shader = shaders_[slot];
        if (!shader) {
          // The entry keeps its slot number, so a shader set there later will be found, but its
          // parameters stay unresolved until the model is bound again.
          all = false;
          continue;
        }
        // `includeSecondary` governs only the parameter step. Secondary entries still receive
        // slots and still count towards the result.
        if (!includeSecondary && level != 0) continue;
        for (uint32_t s = 0; s < entry.submeshCount; ++s) {
          const uint32_t index = entry.submeshes[s];
          // Submesh and parameter set indices come from the model data, so both are range-checked
          // and bad ones are passed over without changing the result.
          if (!submeshes || index >= submeshes->count || !params) continue;
          const uint32_t set = submeshes->submeshes[index].paramSet;
          if (set < params->count) shader->ResolveParamRefs(params->sets[set]);
        }
      }
    }
  }
  return all;
}

}  // namespace obgl
