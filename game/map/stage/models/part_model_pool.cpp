/*
 * Keeps one pool of part models and shared textures, ties it to the device's lifetime and answers
 * hit tests on the models' boxes. Loading registers the pool in a device object list, whose
 * restore and invalidate calls then build and drop the per-slot instance contexts while the models
 * stay in their slots. The hit tests fetch models through PartModel, which prefers an installed
 * lookup over the pool, so they also work without the pool being filled.
 */
#include "game/map/stage/models/part_model_pool.h"

#include <algorithm>
#include <utility>

#include "engine/gfx/streams.h"
#include "engine/model/model_data.h"
#include "engine/model/model_instance_context.h"
#include "engine/scene/camera.h"
#include "game/map/stage/render_options.h"
#include "lib/owinsys/app/d3d_system.h"

namespace {

constexpr std::array<S_PART_COLOUR, kPartColourCount> kPartColourTable = {{
    {1.0f, 1.0f, 1.0f, 1.0f},
    {1.0f, 1.0f, 1.0f, 1.0f},
    {1.0f, 1.0f, 1.0f, 1.0f},
    {1.0f, 1.0f, 1.0f, 1.0f},
}};

// The function-local static is built on first use, so the hook can be set or read at any point of
// start-up.
PartModelLookup& PartLookupHook() {
  static PartModelLookup lookup;
  return lookup;
}

// Corner k of the box: bit 0 picks x's max, bit 1 y's, bit 2 z's.
Vector4 PartBoxCorner(const obgl::ModelVector4& lo, const obgl::ModelVector4& hi, uint32_t k) {
  return Vector4{(k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z, 1.0f};
}

// Multiplies v as a row vector, so the translation comes from row 3 scaled by w. There is no
// divide by w here; callers that project do it themselves.
Vector4 TransformPartPoint(const Vector4& v, const Matrix44& m) {
  const float in[4] = {v.x, v.y, v.z, v.w};
  float out[4] = {};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) out[c] += in[r] * m(r, c);
  return Vector4{out[0], out[1], out[2], out[3]};
}

}  // namespace

CNullDeviceResource& CNullDeviceResource::Instance() {
  static CNullDeviceResource resource;
  return resource;
}

CPartModelPool& CPartModelPool::Instance() {
  static CPartModelPool pool;
  return pool;
}

CPartModelPool::CPartModelPool() = default;

CPartModelPool::~CPartModelPool() { Release(); }

// Gives each slot that has a model a fresh dynamic instance context. A slot whose context cannot
// be created is skipped and the result is still 0, so one failure does not keep the others from
// being restored.
gfx9::HRESULT CPartModelPool::RestoreDeviceObjects() {
  for (obgl::CModelObject& slot : slots_) {
    obgl::CModelData* model = slot.GetModel();
    if (!model) continue;
    obgl::CModelInstanceContext* state =
        obgl::CModelInstanceContext::Create(*model, obgl::kStreamUsageDynamic, 0, allocator_, 0);
    if (!state) continue;
    slot.SetInstanceContext(state);
    // Gives up the reference held here; the slot has to hold its own for the context to live on.
    state->Release();
  }
  return 0;
}

// Only the contexts go. The models stay, since RestoreDeviceObjects finds the slots to rebuild by
// them.
gfx9::HRESULT CPartModelPool::InvalidateDeviceObjects() {
  for (obgl::CModelObject& slot : slots_)
    if (slot.GetInstanceContext()) slot.SetInstanceContext(nullptr);
  return 0;
}

obgl::CModelObject* CPartModelPool::Slot(uint32_t id) {
  return id < kPartModelCount ? &slots_[id] : nullptr;
}

void CPartModelPool::SetModel(uint32_t id, obgl::CModelData* model) {
  if (id < kPartModelCount) slots_[id].SetModel(model);
}

obgl::CModelData* CPartModelPool::GetModel(uint32_t id) const {
  return id < kPartModelCount ? slots_[id].GetModel() : nullptr;
}

void CPartModelPool::SetTexture(uint32_t i, obgl::CResource* texture) {
  if (i >= kPartTextureCount) return;
  // The new reference is taken before the old one is dropped, so setting the texture that is
  // already there cannot destroy it in between.
  if (texture) texture->AddRef();
  if (textures_[i]) textures_[i]->Release();
  textures_[i] = texture;
}

void CPartModelPool::AnimateFrames() {
  if (!animator_) return;
  for (obgl::CModelObject& slot : slots_)
    if (slot.GetModel()) animator_(slot);
}

void CPartModelPool::Release() {
  for (obgl::CModelObject& slot : slots_) slot.ReleaseResources();
  for (obgl::CResource*& texture : textures_) {
    if (texture) texture->Release();
    // Cleared because Release can run twice, from UnloadPartModelPool and again from the
    // destructor.
    texture = nullptr;
  }
}

CPartAttachmentArray& CPartAttachmentArray::Instance() {
  static CPartAttachmentArray array;
  return array;
}

bool LoadPartModelPool(PartPoolProgress progress, void* user, CDeviceObjectRegistry& list) {
  const auto report = [&](uint32_t step) {
    if (progress) progress(user, step);
  };
  report(kPartPoolStepStart);
  CPartModelPool& pool = CPartModelPool::Instance();
  CNullDeviceResource& null = CNullDeviceResource::Instance();
  report(kPartPoolStepCreated);
  report(kPartPoolStepReady);
  // Set before the Add calls, so UnloadPartModelPool finds the list even when one of them fails. A
  // failed first Add also skips the second, and the registered step is then not reported.
  pool.SetList(&list);
  if (list.Add(&null) < 0 || list.Add(&pool) < 0) return false;
  report(kPartPoolStepRegistered);
  return true;
}

bool LoadPartModelPool(PartPoolProgress progress, void* user) {
  CD3D9System* system = CD3D9System::GetInstance();
  return system && LoadPartModelPool(progress, user, system->DeviceObjects());
}

// Takes the pool off the list before its contents are released, so the list no longer reaches it
// through a device event. Without a list only the contents are released.
void UnloadPartModelPool() {
  CPartModelPool& pool = CPartModelPool::Instance();
  if (CDeviceObjectRegistry* list = pool.GetList()) {
    list->Remove(&pool);
    list->Remove(&CNullDeviceResource::Instance());
    pool.SetList(nullptr);
  }
  pool.Release();
}

void AnimatePartModels(bool instancing) {
  if (instancing) CPartModelPool::Instance().AnimateFrames();
}

void AnimatePartModels() {
  const CRenderOptions* options = GetRenderOptions();
  AnimatePartModels(options && options->instancing != 0);
}

const S_PART_COLOUR& PartColour(uint32_t i) {
  // An index past the table falls back to entry 0.
  return kPartColourTable[i < kPartColourCount ? i : 0];
}

void SetPartModelLookup(PartModelLookup lookup) { PartLookupHook() = std::move(lookup); }

const PartModelLookup& GetPartModelLookup() { return PartLookupHook(); }

obgl::CModelData* PartModel(uint32_t id) {
  // An installed lookup replaces the pool entirely: a null from it is final, and it receives ids
  // the pool would reject as out of range.
  if (PartLookupHook()) return PartLookupHook()(id);
  return CPartModelPool::Instance().GetModel(id);
}

// Tests in the model's own space by taking the point through the inverse matrix, so a rotated part
// needs no special handling. A missing model or a matrix without an inverse counts as a miss.
bool PartPointInBox(uint32_t partId, const Matrix44& matrix, const Vector4& point) {
  const obgl::CModelData* model = PartModel(partId);
  if (!model) return false;
  Matrix44 inverse{};
  if (!gfx9::D3DXMatrixInverse(&inverse, nullptr, &matrix)) return false;
  const Vector4 p = TransformPartPoint(Vector4{point.x, point.y, point.z, 1.0f}, inverse);
  const obgl::ModelVector4& a = model->GetPointA();
  const obgl::ModelVector4& b = model->GetPointB();
  const float lo[3] = {a.x, a.y, a.z}, hi[3] = {b.x, b.y, b.z}, at[3] = {p.x, p.y, p.z};
  for (int axis = 0; axis < 3; ++axis) {
    // The box grows by half its size on both sides: from -2 to 2, half is 2 and -4 to 4 is
    // accepted, edges included.
    const float half = (hi[axis] - lo[axis]) * 0.5f;
    if (at[axis] < lo[axis] - half || at[axis] > hi[axis] + half) return false;
  }
  return true;
}

// Projects the eight corners and returns at the first one inside the rectangle, with its index.
// Index 8 means no corner was inside and the answer comes from the bounds of all corners.
S_PART_SCREEN_HIT PartBoxOnScreen(uint32_t partId, const Matrix44& matrix,
                                  const obgl::S_CAMERA& camera, const S_PART_SCREEN_RECT& rect) {
  const obgl::CModelData* model = PartModel(partId);
  if (!model) return {};
  const Matrix44 m = MatrixProduct(matrix, camera.viewProjectionMatrix);
  float minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (uint32_t k = 0; k < 8; ++k) {
    const Vector4 c =
        TransformPartPoint(PartBoxCorner(model->GetPointA(), model->GetPointB(), k), m);
    const float x = c.x / c.w, y = c.y / c.w;
    if (rect.left <= x && x <= rect.right && rect.bottom <= y && y <= rect.top) return {true, k};
    // Corner 0 seeds the bounds; starting from the zeros would wrongly pull the screen centre into
    // them.
    minX = k == 0 ? x : std::min(minX, x);
    maxX = k == 0 ? x : std::max(maxX, x);
    minY = k == 0 ? y : std::min(minY, y);
    maxY = k == 0 ? y : std::max(maxY, y);
  }
  // Catches a box larger than the rectangle: corners at -2 and 2 around a rectangle from -1 to 1
  // give {true, 8}. The bounds are axis-aligned, so a slanted box may count as overlapping when
  // only its bounds do.
  const bool overlap =
      minX <= rect.right && maxY >= rect.bottom && maxX >= rect.left && minY <= rect.top;
  return {overlap, 8};
}
