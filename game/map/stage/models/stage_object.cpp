/*
 * Runs the life of the map's 3D objects: taking a slot, choosing what to draw each frame, picking
 * and model release. The pools share one frame singleton whose list holds raw pointers to the
 * objects that passed the view test and loaded their models. A frame's path is to release the
 * models of the old list, clear the visible flags with ResetFrame, then let CollectVisible cull,
 * choose a level, load and list. The visible flag ties the steps together, because it blocks a
 * second listing and the searches skip objects without it. Closing the frame keeps the list, so
 * the models can still be released later.
 */
#include "game/map/stage/models/stage_object.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/model/model_data.h"
#include "engine/scene/camera.h"
#include "game/map/stage/models/stage_scenery_part_models.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/renderer/stage_object_cells.h"
#include "game/map/stage/stage_graphics_settings.h"

namespace {

// A signed integer, so the cell getters below divide and multiply in whole numbers.
constexpr auto kObjectCellUnits = std::int32_t(kSpatialCellUnits);

// Rows by draw-distance option 0..4.
constexpr std::array<StageLodDistances, 5> kLodDistanceRows = {{
    {30.0f, 60.0f, 100.0f},
    {40.0f, 80.0f, 150.0f},
    {40.0f, 120.0f, 300.0f},
    {50.0f, 160.0f, 380.0f},
    {160.0f, 380.0f, 500.0f},
}};

// Treats the vector as a row on the left of the matrix, so row 3 is the translation: w = 1 moves a
// point by it, w = 0 leaves a direction unmoved.
Vector4 TransformRow(const Vector4& v, const Matrix44& m) {
  return {v.x * m(0, 0) + v.y * m(1, 0) + v.z * m(2, 0) + v.w * m(3, 0),
          v.x * m(0, 1) + v.y * m(1, 1) + v.z * m(2, 1) + v.w * m(3, 1),
          v.x * m(0, 2) + v.y * m(1, 2) + v.z * m(2, 2) + v.w * m(3, 2),
          v.x * m(0, 3) + v.y * m(1, 3) + v.z * m(2, 3) + v.w * m(3, 3)};
}

// Whether the ray from `origin` along `direction` (object space) meets the box at t >= 0.
bool RayMeetsBox(const Vector4& origin, const Vector4& direction, const float lo[3],
                 const float hi[3]) {
  const float o[3] = {origin.x, origin.y, origin.z};
  const float d[3] = {direction.x, direction.y, direction.z};
  // Starting at 0 rejects boxes behind the origin, and a ray that starts inside the box still
  // hits.
  float tNear = 0.0f;
  float tFar = std::numeric_limits<float>::max();
  for (int axis = 0; axis < 3; ++axis) {
    // A ray parallel to this pair of faces never crosses them, so it can hit only if it starts
    // between them. Dividing by 0 instead would give NaN for an origin exactly on a face.
    if (d[axis] == 0.0f) {
      if (o[axis] < lo[axis] || o[axis] > hi[axis]) return false;
      continue;
    }
    // Entry and exit along this axis. With origin -5, direction 2 and a box from -1 to 1, t0 is 2
    // and t1 is 3. A negative direction yields them in reverse, hence the swap. The ray hits when
    // the intervals of the three axes overlap.
    float t0 = (lo[axis] - o[axis]) / d[axis];
    float t1 = (hi[axis] - o[axis]) / d[axis];
    if (t0 > t1) std::swap(t0, t1);
    tNear = std::max(tNear, t0);
    tFar = std::min(tFar, t1);
    if (tNear > tFar) return false;
  }
  return true;
}

}  // namespace

StageModelBinding StageModelBinding::FromRenderOptions(IStagePartModels* models) {
  const CRenderOptions* options = GetRenderOptions();
  StageModelBinding binding;
  binding.models = models;
  // Without published options the model source is still set, so models load with both switches
  // off.
  if (options == nullptr) return binding;
  const StageGraphicsSettings settings = MakeStageGraphicsSettings(*options);
  binding.useShaders = settings.highDetail != 0;
  binding.instancing = settings.SharesLibraryInstances();
  return binding;
}

// ---- CStageObject

void CStageObject::CopyBase(const CStageObject& other) {
  // Ground height, mark timer, level of detail and local box also stay those of the target.
  mapX_ = other.mapX_;
  mapZ_ = other.mapZ_;
  userWord_ = other.userWord_;
  alive_ = other.alive_;
  visible_ = other.visible_;
  greyed_ = other.greyed_;
  kind_ = other.kind_;
  ownerMark_ = other.ownerMark_;
}

void CStageObject::Update(float seconds) {
  if (!(markTimer_ > 0.0f)) return;
  markTimer_ -= seconds;
  if (markTimer_ < 0.0f) {
    markTimer_ = 0.0f;
    // The hook runs before the switch: an override still finds the old mark in OwnerMark() and the
    // new one in PendingOwnerMark().
    OnMarkChanged();
    ownerMark_ = pendingMark_;
    pendingMark_ = {kStageNoOwnerCode, kStageUnsetRelation};
  }
}

bool CStageObject::HitTestScreen(const obgl::S_CAMERA& camera,
                                 const S_PART_SCREEN_RECT& rect) const {
  const std::int32_t id = GetMainModelId(0);
  // Turns away 273 and negative ids alike, so the cast to unsigned below keeps the value.
  if (!IsStageModelId(id)) return false;
  return PartBoxOnScreen(std::uint32_t(id), *GetPartMatrix(0), camera, rect).hit;
}

bool CStageObject::ContainsPoint(const Vector4& point) const {
  const std::int32_t id = GetMainModelId(0);
  if (!IsStageModelId(id)) return false;
  return PartPointInBox(std::uint32_t(id), *GetPartMatrix(0), point);
}

bool CStageObject::HitTestRay(const StageRay& ray, std::int32_t variant) const {
  const std::int32_t id = GetMainModelId(variant);
  if (!IsStageModelId(id)) return false;
  const obgl::CModelData* model = PartModel(std::uint32_t(id));
  if (model == nullptr) return false;
  Matrix44 inverse{};
  // The inverse is null for a matrix that cannot be inverted, such as one with a zero scale; such
  // an object is not hit.
  if (gfx9::D3DXMatrixInverse(&inverse, nullptr, GetPartMatrix(0)) == nullptr) return false;
  // Moving the ray into object space lets a rotated object be tested against its unrotated box.
  // The direction is not normalised again, which is harmless because only the sign and order of
  // the t values matter.
  const Vector4 origin = TransformRow({ray.origin.x, ray.origin.y, ray.origin.z, 1.0f}, inverse);
  const Vector4 direction =
      TransformRow({ray.direction.x, ray.direction.y, ray.direction.z, 0.0f}, inverse);
  const obgl::ModelVector4& a = model->GetPointA();
  const obgl::ModelVector4& b = model->GetPointB();
  const float lo[3] = {a.x, a.y, a.z};
  const float hi[3] = {b.x, b.y, b.z};
  return RayMeetsBox(origin, direction, lo, hi);
}

Vector4 CStageObject::GetPosition() const { return GetPartPosition(0); }

Vector4 CStageObject::GetPartPosition(std::int32_t part) const {
  const Matrix44& m = *GetPartMatrix(part);
  return {m(3, 0), m(3, 1), m(3, 2), m(3, 3)};
}

// Ignores the part index, as does GetPartAttachment. A class with several parts has to override
// both, or its parts would share one pointer and one instance.
obgl::CModelObject** CStageObject::GetPartModelSlot(std::int32_t /*part*/) { return &partModel_; }

obgl::CModelObject* CStageObject::GetPartAttachment(std::int32_t /*part*/) { return &attachment_; }

void CStageObject::SetPartModel(obgl::CModelObject* model, std::int32_t part) {
  if (part < 0 || part >= GetPartCount()) return;
  obgl::CModelObject** slot = GetPartModelSlot(part);
  if (*slot != model) *slot = model;
  // A null model clears the slot but leaves the box as it was, so culling can go on using the last
  // known extent.
  if (model == nullptr || model->GetModel() == nullptr) return;
  // Part 0 restarts the box, so it must be set before the other parts; setting it later would
  // discard what they had added.
  if (part == 0) ResetLocalBoxForGrowth();
  GrowLocalBox(*model);
}

void CStageObject::ResetLocalBoxForGrowth() {
  // An empty box: any model's box replaces it whole, also one lying below zero.
  constexpr float kLarge = std::numeric_limits<float>::max();
  localMin_ = {kLarge, kLarge, kLarge, 1.0f};
  localMax_ = {-kLarge, -kLarge, -kLarge, 1.0f};
}

bool CStageObject::GrowLocalBox(const obgl::CModelObject& model) {
  const obgl::CModelData* data = model.GetModel();
  if (data == nullptr) return false;
  const obgl::ModelVector4& a = data->GetPointA();
  const obgl::ModelVector4& b = data->GetPointB();
  // Point A feeds only the minimum and point B only the maximum, so A is taken to be the lower
  // corner on each axis.
  localMin_.x = std::min(localMin_.x, a.x);
  localMin_.y = std::min(localMin_.y, a.y);
  localMax_.x = std::max(localMax_.x, b.x);
  localMax_.y = std::max(localMax_.y, b.y);
  localMin_.z = std::min(localMin_.z, a.z);
  localMax_.z = std::max(localMax_.z, b.z);
  return true;
}

bool CStageObject::IsPartInstanced(std::int32_t part, const StageModelBinding& binding) const {
  return binding.instancing && binding.models != nullptr &&
         binding.models->IsInstanced(GetPartModelId(part));
}

bool CStageObject::LoadSingleModel(std::int32_t id, const StageModelBinding& binding) {
  MarkModelsLoaded(true);
  if (!IsStageModelId(id)) return false;
  obgl::CModelObject* model = nullptr;
  if (binding.models != nullptr) {
    // Asks about the id passed in rather than through IsPartInstanced, which reads the stored id,
    // and that is not updated until below.
    if (binding.instancing && binding.models->IsInstanced(id))
      model = binding.models->SharedModel(id);
    else if (binding.models->BindModel(id, attachment_))
      model = &attachment_;
  }
  SetPartModelId(0, id);
  SetPartModel(model, 0);
  // True means the id names a model, not that one is bound: with no source or a failed bind the
  // slot holds null and the object still counts as drawable.
  return true;
}

bool CStageObject::LoadModels(std::int32_t variant, const StageModelBinding& binding) {
  return LoadSingleModel(GetMainModelId(variant), binding);
}

// Releases what the parts' own instances hold, while a shared library instance merely loses the
// pointer to it. Part ids and the local box survive, so the next frame can cull before loading.
void CStageObject::ReleaseModels() {
  MarkModelsLoaded(false);
  const std::int32_t parts = GetPartCount();
  for (std::int32_t part = 0; part < parts; ++part) {
    // An instance that binds nothing has nothing to reset (most castle parts in a frame).
    obgl::CModelObject* own = GetPartAttachment(part);
    if (own != nullptr &&
        (own->GetModel() != nullptr || own->GetTextureContext() != nullptr ||
         own->GetInstanceContext() != nullptr || own->GetAuxiliaryResource() != nullptr))
      own->ReleaseResources();
    *GetPartModelSlot(part) = nullptr;
  }
}

void CStageObject::SetOwnerMark(std::int32_t code, std::int32_t relation) {
  ownerMark_ = {code, relation};
  pendingMark_ = {kStageNoOwnerCode, kStageUnsetRelation};
}

void CStageObject::SetPendingOwnerMark(std::int32_t code, std::int32_t relation) {
  pendingMark_ = {code, relation};
  // A further call replaces the waiting mark and starts the full delay again.
  markTimer_ = kStageMarkDelay;
}

void CStageObject::SetLodHint(std::int32_t level) {
  if (level >= 0 && level <= 3) lodLevel_ = level;
}

// Division truncates toward zero: with 32-unit cells, map x 70 lies in cell 2.
std::int32_t CStageObject::GetCellX() const { return mapX_ / kObjectCellUnits; }
std::int32_t CStageObject::GetCellY() const { return mapZ_ / kObjectCellUnits; }
std::int32_t CStageObject::GetFootprintWidthUnits() const {
  return GetFootprintX() * kObjectCellUnits;
}
std::int32_t CStageObject::GetFootprintDepthUnits() const {
  return GetFootprintZ() * kObjectCellUnits;
}
std::int32_t CStageObject::GetFirstCellX() const {
  // The order of the integer divisions matters: the offset is always even, so it moves by whole
  // map cells of two spatial cells. Footprints 2 and 4 give 0, 6 and 8 give 2, and 10 gives 4.
  return GetCellX() - (GetFootprintX() / 2 - 1) / 2 * 2;
}
std::int32_t CStageObject::GetFirstCellY() const {
  return GetCellY() - (GetFootprintZ() / 2 - 1) / 2 * 2;
}

// ---- CStagePlacedObject

void CStagePlacedObject::CopyFrom(const CStagePlacedObject& other) {
  CopyBase(other);
  direction_ = other.direction_;
}

void CStagePlacedObject::Place(CStageRender* stage, std::int32_t kind, std::int32_t x,
                               std::int32_t z, std::int32_t direction) {
  // The unsigned comparison also catches negative kinds: -1 becomes a huge number and falls back
  // to 0. Kind, position and facing are set before Build, which computes the matrices from them.
  SetKind(std::uint32_t(kind) < std::uint32_t(GetKindCount()) ? kind : 0);
  SetMapPosition(x, z);
  direction_ = std::uint8_t(std::uint32_t(direction) & 0xFFu);
  SetVisible(false);
  SetAlive(true);
  Build(stage);
  SetTintIndex(0);
}

// ---- CStageObjectFrame

CStageObjectFrame& CStageObjectFrame::Get() {
  static CStageObjectFrame frame;
  return frame;
}

bool CStageObjectFrame::Open(std::size_t capacity) {
  // The frame is shared, so the first pool to open it decides the reservation. Later pools may
  // still list more objects, as the vector grows by itself.
  if (open_) return false;
  if (visible_.capacity() < capacity) visible_.reserve(capacity);
  arenaUsed_ = 0;
  open_ = true;
  return true;
}

void CStageObjectFrame::Close() {
  if (!open_) return;
  arenaUsed_ = 0;
  open_ = false;
}

std::byte* CStageObjectFrame::TakeInstanceBlock() {
  // Room for 1024 / 64 = 16 blocks per frame; the 17th request gets null, which callers must
  // handle. Opening or closing the frame hands the same bytes out again, so a block must not be
  // kept beyond that.
  if (kInstanceArenaBytes - arenaUsed_ < kInstanceBlockBytes) return nullptr;
  std::byte* block = arena_.data() + arenaUsed_;
  arenaUsed_ += kInstanceBlockBytes;
  return block;
}

void CStageObjectFrame::ReleaseVisible() {
  // Dereferences each listed pointer, so a pool has to remove its elements through Forget before
  // they are destroyed.
  for (CStageObject* object : visible_) object->ReleaseModels();
  visible_.clear();
}

void CStageObjectFrame::Forget(const void* first, const void* last) {
  // Compared as integers, because the list mixes objects from different pools and ordering
  // pointers into unrelated arrays is not defined by the language.
  const auto lo = reinterpret_cast<std::uintptr_t>(first);
  const auto hi = reinterpret_cast<std::uintptr_t>(last);
  std::erase_if(visible_, [lo, hi](const CStageObject* object) {
    const auto at = reinterpret_cast<std::uintptr_t>(object);
    return at >= lo && at < hi;
  });
}

// ---- pools

StageLodDistances LodDistancesForOption(std::int32_t option) {
  // Out-of-range options take the nearest row: -1 reads row 0 and 9 reads row 4.
  return kLodDistanceRows[std::size_t(std::clamp(option, 0, 4))];
}

CStageObjectPool::CStageObjectPool(std::int32_t capacity) : capacity_(capacity) {
  binding_.models = &ProgramSceneryPartModels();
}

CStageObjectPool::~CStageObjectPool() { EndFrame(); }

void CStageObjectPool::BeginFrame() {
  CStageObjectFrame::Get().Open(std::size_t(capacity_));
  deferred_.clear();
}

// The open flag belongs to all pools, so this ends the frame for the others too.
void CStageObjectPool::EndFrame() { CStageObjectFrame::Get().Close(); }

void CStageObjectPool::UpdateAll(float seconds) {
  for (std::int32_t i = 0; i < capacity_; ++i) {
    CStageObject& object = GetElement(i);
    // Visibility is not tested, so mark timers also run for objects out of view.
    if (object.IsAlive()) object.Update(seconds);
  }
}

bool CStageObjectPool::LocalBoxInView(const CStageObject& object, const obgl::S_CAMERA& camera) {
  float depth = 0.0f;
  // Uses the box left by an earlier load, since this frame's models are bound only after the test
  // passes.
  return obgl::CullBox(&depth, camera, *object.GetPartMatrix(0), object.LocalMin(),
                       object.LocalMax());
}

bool CStageObjectPool::ListIfDrawable(CStageObject& object, std::int32_t variant,
                                      const obgl::S_CAMERA& camera) {
  const Vector4 p = object.GetPosition();
  const float dx = p.x - camera.eye.x, dy = p.y - camera.eye.y, dz = p.z - camera.eye.z;
  const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
  // Set before LoadModels, which may choose parts by level. With distances 40, 120 and 300, an
  // object at 150 gets level 2, and one at exactly 40 stays at level 0.
  object.SetLodLevel(d > lod_.lodFar ? 3 : d > lod_.lodMid ? 2 : d > lod_.lodNear ? 1 : 0);
  if (!object.LoadModels(variant, binding_)) return false;
  CStageObjectFrame::Get().Visible().push_back(&object);
  object.SetVisible(true);
  return true;
}

bool CStageObjectPool::CollectVisible(std::int32_t index, std::int32_t variant,
                                      const obgl::S_CAMERA& camera) {
  CStageObject& object = GetElement(index);
  // The flag stays set until ResetFrame clears it, so without that call an object listed once
  // would not be collected again.
  if (!object.IsAlive() || object.IsVisible()) return false;
  if (!LocalBoxInView(object, camera)) return false;
  return ListIfDrawable(object, variant, camera);
}

std::int32_t CStageObjectPool::FindByScreenRect(const obgl::S_CAMERA& camera,
                                                const S_PART_SCREEN_RECT& rect) const {
  for (std::int32_t i = 0; i < capacity_; ++i) {
    const CStageObject& object = GetElement(i);
    if (object.IsAlive() && object.IsVisible() && object.HitTestScreen(camera, rect)) return i;
  }
  return -1;
}

std::int32_t CStageObjectPool::FindByWorldPoint(const Vector4& point) const {
  for (std::int32_t i = 0; i < capacity_; ++i) {
    const CStageObject& object = GetElement(i);
    if (object.IsAlive() && object.IsVisible() && object.ContainsPoint(point)) return i;
  }
  return -1;
}

std::int32_t CStageObjectPool::Pick(std::int32_t variant, const StageRay& ray) const {
  // Answers the lowest index that is hit, not the object nearest to the ray's origin.
  for (std::int32_t i = 0; i < capacity_; ++i) {
    const CStageObject& object = GetElement(i);
    if (object.IsAlive() && object.IsVisible() && object.HitTestRay(ray, variant)) return i;
  }
  return -1;
}

std::int32_t CStageObjectPool::FindFreeSlot() {
  for (std::int32_t i = nextFree_; i < capacity_; ++i)
    if (!GetElement(i).IsAlive()) {
      // Only the cursor moves; the slot counts as free until something marks it alive, as Place
      // does. With capacity 4, taking slot 3 leaves the cursor at 4, so the next search skips the
      // first loop and wraps to slot 0.
      nextFree_ = i + 1;
      return i;
    }
  for (std::int32_t i = 0; i < nextFree_ && i < capacity_; ++i)
    if (!GetElement(i).IsAlive()) {
      nextFree_ = i + 1;
      return i;
    }
  return -1;
}

std::int32_t CStageObjectPool::CountAlive() const {
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < capacity_; ++i) count += GetElement(i).IsAlive() ? 1 : 0;
  return count;
}

std::int32_t CStageObjectPool::CountVisibleAlive() const {
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < capacity_; ++i) {
    const CStageObject& object = GetElement(i);
    count += object.IsAlive() && object.IsVisible() ? 1 : 0;
  }
  return count;
}

bool CStageObjectPool::ReleaseFrame() {
  // Must come before the list is refilled, since it empties it. The visible flags are left alone;
  // ResetFrame clears those.
  CStageObjectFrame::Get().ReleaseVisible();
  BeginFrame();
  return true;
}

void CStageObjectPool::ResetFrame(std::int32_t drawDistanceOption) {
  for (std::int32_t i = 0; i < capacity_; ++i) GetElement(i).SetVisible(false);
  lod_ = LodDistancesForOption(drawDistanceOption);
  // Passes the current model source back in, so a source set through SetBinding is kept while the
  // switches are read afresh.
  binding_ = StageModelBinding::FromRenderOptions(binding_.models);
}

void CStageObjectPool::FinishPlaced(std::int32_t index) {
  // Calling an empty std::function would throw, so a pool without a finisher skips the step.
  if (finisher_) finisher_(GetElement(index));
}

void CStageObjectPool::ForgetElements(const void* first, const void* last) {
  CStageObjectFrame::Get().Forget(first, last);
}
