// The stage's castle part models: one model object per castle part model id, whose
// instance contexts follow the device events through the framework's device list; the
// part-id tests, the part colours and the pick tests on a part model's box.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/math/matrix_builders.h"
#include "engine/model/model_object.h"
#include "lib/owinsys/app/device_objects.h"

namespace obgl {
class CModelData;
class IMemoryAllocator;
struct S_CAMERA;
}  // namespace obgl

inline constexpr uint32_t kPartModelCount = 273;
inline constexpr uint32_t kPartTextureCount = 104;
inline constexpr uint32_t kPartAttachmentCount = 20;
inline constexpr uint32_t kPartColourCount = 4;

// A device resource that does nothing (registered beside the pool).
class CNullDeviceResource final : public IDeviceObject {
 public:
  static CNullDeviceResource& Instance();
  gfx9::HRESULT CreateDeviceObjects() override { return 0; }
  gfx9::HRESULT RestoreDeviceObjects() override { return 0; }
  gfx9::HRESULT InvalidateDeviceObjects() override { return 0; }
  gfx9::HRESULT DeleteDeviceObjects() override { return 0; }
};

// Advances the texture frames of one slot's model object.
using PartFrameAnimator = std::function<void(obgl::CModelObject& object)>;

class CPartModelPool final : public IDeviceObject {
 public:
  // Created on first use, destroyed at exit.
  static CPartModelPool& Instance();

  CPartModelPool();
  ~CPartModelPool() override;
  CPartModelPool(const CPartModelPool&) = delete;
  CPartModelPool& operator=(const CPartModelPool&) = delete;

  gfx9::HRESULT CreateDeviceObjects() override { return 0; }
  // Every slot with a model gets a fresh default instance context.
  gfx9::HRESULT RestoreDeviceObjects() override;
  // Every slot's instance context is dropped.
  gfx9::HRESULT InvalidateDeviceObjects() override;
  gfx9::HRESULT DeleteDeviceObjects() override { return 0; }

  // Slot id's model object; ids from 0 to 272.
  obgl::CModelObject* Slot(uint32_t id);
  // The slot takes the model (referenced); null empties it.
  void SetModel(uint32_t id, obgl::CModelData* model);
  obgl::CModelData* GetModel(uint32_t id) const;
  // The allocator instance contexts come from (null: the engine system's default).
  void SetAllocator(obgl::IMemoryAllocator* allocator) { allocator_ = allocator; }
  // Entry i of the pool's texture table takes the resource (referenced).
  void SetTexture(uint32_t i, obgl::CResource* texture);
  obgl::CResource* GetTexture(uint32_t i) const {
    return i < kPartTextureCount ? textures_[i] : nullptr;
  }
  void SetFrameAnimator(PartFrameAnimator animator) { animator_ = std::move(animator); }
  void AnimateFrames();

  // Every slot's model, the texture table and the instance contexts released.
  void Release();
  // The list the pool was added to, for the unload.
  void SetList(CDeviceObjectRegistry* list) { list_ = list; }
  CDeviceObjectRegistry* GetList() const { return list_; }

 private:
  std::array<obgl::CModelObject, kPartModelCount> slots_;
  std::array<obgl::CResource*, kPartTextureCount> textures_{};
  obgl::IMemoryAllocator* allocator_ = nullptr;
  PartFrameAnimator animator_;
  CDeviceObjectRegistry* list_ = nullptr;
};

// The castle objects' 20 model attachments, constructed on first use.
class CPartAttachmentArray {
 public:
  static CPartAttachmentArray& Instance();
  obgl::CModelObject& At(uint32_t i) { return objects_[i < kPartAttachmentCount ? i : 0]; }
  uint32_t GetCount() const { return count_; }
  void SetCount(uint32_t count) {
    count_ = count < kPartAttachmentCount ? count : kPartAttachmentCount;
  }

 private:
  std::array<obgl::CModelObject, kPartAttachmentCount> objects_;
  uint32_t count_ = 0;
};

// Loading steps reported while the pool comes up.
inline constexpr uint32_t kPartPoolStepStart = 0, kPartPoolStepCreated = 1, kPartPoolStepReady = 3,
                          kPartPoolStepRegistered = 5;
using PartPoolProgress = void (*)(void* user, uint32_t step);

// Creates the pool and the null resource and adds both to the list (the framework's when
// none is given); false when there is no list or an add fails.
bool LoadPartModelPool(PartPoolProgress progress, void* user);
bool LoadPartModelPool(PartPoolProgress progress, void* user, CDeviceObjectRegistry& list);
// Releases the pool and takes both resources off the list they were added to.
void UnloadPartModelPool();

// Animates the pool's frames only when instancing is on (the published render options'
// switch for the form without an argument).
void AnimatePartModels(bool instancing);
void AnimatePartModels();

struct S_PART_COLOUR {
  float r, g, b, a;
};
const S_PART_COLOUR& PartColour(uint32_t i);

constexpr bool IsInstancedPartId(uint32_t) { return true; }
constexpr bool IsRegularPartId(uint32_t id) {
  return !(id <= 5 || (id >= 44 && id <= 46) || (id >= 65 && id <= 67));
}
// The last id of each group of three from 41 to 67.
constexpr bool IsTopTierPartId(uint32_t id) { return id >= 43 && id <= 67 && (id - 43) % 3 == 0; }
constexpr bool IsSpecialPartId(uint32_t) { return false; }
constexpr bool IsDrawnPartId(uint32_t) { return true; }

// The model of a part id; the pool's slot model unless a lookup is set (null restores it).
using PartModelLookup = std::function<obgl::CModelData*(uint32_t id)>;
void SetPartModelLookup(PartModelLookup lookup);
const PartModelLookup& GetPartModelLookup();
obgl::CModelData* PartModel(uint32_t id);

// Whether the point, taken into the part's space by the matrix's inverse, lies in the part
// model's box grown to twice its size about its centre (bounds included).
bool PartPointInBox(uint32_t partId, const Matrix44& matrix, const Vector4& point);

// A rectangle in normalised device coordinates, top above bottom.
struct S_PART_SCREEN_RECT {
  float left, top, right, bottom;
};
struct S_PART_SCREEN_HIT {
  bool hit = false;
  uint32_t corner = 8;  // the first projected corner inside the rect, 8 for none
};
S_PART_SCREEN_HIT PartBoxOnScreen(uint32_t partId, const Matrix44& matrix,
                                  const obgl::S_CAMERA& camera, const S_PART_SCREEN_RECT& rect);
