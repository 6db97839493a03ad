/*
 * Poses a placed castle's parts, binds a model to each, hangs its banners and decides whether it
 * is in view. Build fills the part matrices from the layout skeleton, the terrain and nearby
 * anchors; LoadModels then reads those matrices, so it has to come after Build. A zero matrix
 * means "this part has no place", and binding, banners and the view tests all check for it. The
 * pool at the end gives its castles their library and anchor source, and offers castles for
 * drawing once one of several boxes meets the camera's view.
 */
#include "game/map/stage/models/stage_castle_model.h"

#include "engine/model/model_data.h"
#include "engine/scene/camera.h"
#include "game/map/render/scenery_model_library.h"
#include "game/map/stage/models/part_model_pool.h"
#include "game/map/stage/models/stage_facing.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/terrain/terrain_height_field.h"

namespace {

// The fixed box of a castle whose bounding part has a model.
constexpr Vector4 kCastleBoxMin{-5.0f, 0.0f, -5.0f, 1.0f};
constexpr Vector4 kCastleBoxMax{5.0f, 5.0f, 5.0f, 1.0f};
// The box under part 2's matrix that keeps castles of kinds 1, 5 and 6 in view.
constexpr Vector4 kCastleWallBoxMin{-2.0f, 0.0f, -1.5f, 1.0f};
constexpr Vector4 kCastleWallBoxMax{2.0f, 0.0f, 1.5f, 1.0f};
// Category 3 shows the part model pool's model of this id plus the level of detail.
constexpr std::int32_t kCastlePoolModelFirst = 6;
// Parts whose grounded models stand on the terrain, in the order they are snapped.
constexpr std::array<std::int32_t, 4> kCastleGroundedParts{7, 8, 9, 36};
// From this level of detail on only part 0 is bound.
constexpr std::int32_t kCastleMainOnlyLod = 3;
// No banners from this level of detail on.
constexpr std::int32_t kCastleNoBannerLod = 2;

// A matrix the layout pose wrote; the pose starts from zeroed matrices, so a part whose
// bone the skeleton lacks keeps a zero translation row.
bool IsPosed(const Matrix44& m) { return m(3, 3) != 0.0f; }

// Matrices act on row vectors, so the translation sits in row 3.
Vector4 TranslationOf(const Matrix44& m) { return {m(3, 0), m(3, 1), m(3, 2), 1.0f}; }

// Banners are placed through this so that they take a part's or bone's position without its
// rotation or scale.
Matrix44 TranslationMatrix(const Vector4& position) {
  Matrix44 m = IdentityMatrix44();
  m(3, 0) = position.x;
  m(3, 1) = position.y;
  m(3, 2) = position.z;
  return m;
}

// Assumes an affine matrix: column 3 is ignored and w is set to 1. Under an unrotated matrix with
// translation (10, 0, 20), the point (5, 5, 5) becomes (15, 5, 25).
Vector4 TransformPoint(float x, float y, float z, const Matrix44& m) {
  return {x * m(0, 0) + y * m(1, 0) + z * m(2, 0) + m(3, 0),
          x * m(0, 1) + y * m(1, 1) + z * m(2, 1) + m(3, 1),
          x * m(0, 2) + y * m(1, 2) + z * m(2, 2) + m(3, 2), 1.0f};
}

bool BoxInView(const obgl::S_CAMERA& camera, const Matrix44& world, const Vector4& lo,
               const Vector4& hi) {
  float depth = 0.0f;
  return obgl::CullBox(&depth, camera, world, lo, hi);
}

// Build aligns parts 2 and 5 to an anchor for these kinds, and WallBoxInView tests the extra box
// for the same ones; keep both uses in step.
bool HasWallAnchors(std::int32_t kind) { return kind == 1 || kind == 5 || kind == 6; }

}  // namespace

// The rotation is written first and the translation row after it. Setting m(3, 3) to 1 also makes
// the result count as posed in IsPosed.
Matrix44 CastleAnchorMatrix(const CastleAnchor& anchor) {
  Matrix44 m{};
  MatrixRotationY(&m, anchor.yaw);
  m(3, 0) = anchor.position.x;
  m(3, 1) = anchor.position.y;
  m(3, 2) = anchor.position.z;
  m(3, 3) = 1.0f;
  return m;
}

// ---- CStageCastleModel

CStageCastleModel::CStageCastleModel() { partModelId_.fill(kNoCastleModel); }

// Kind, category and level of detail are kept outside look_, so they are laid over a copy on each
// call; whatever look_ holds in those three fields has no effect on the model ids chosen.
CastleAppearance CStageCastleModel::Appearance() const {
  CastleAppearance look = look_;
  look.kind = Kind();
  look.category = Category();
  look.lodLevel = LodLevel();
  return look;
}

std::optional<std::int32_t> CStageCastleModel::GetPartModelIdFor(std::int32_t part) const {
  return CastlePartModelId(Appearance(), part);
}

std::int32_t CStageCastleModel::GetMainModelId(std::int32_t /*variant*/) const {
  return CastleMainModelId(Appearance());
}

// The enum value is a bit position, not a mask. With flags 5, switching off bit 2 gives mask 4 and
// leaves 1.
void CStageCastleModel::SetFeatureFlag(CastleFeature bit, bool on) {
  const auto mask = std::uint8_t(1u << std::uint8_t(bit));
  look_.featureFlags =
      on ? std::uint8_t(look_.featureFlags | mask) : std::uint8_t(look_.featureFlags & ~mask);
}

// Callers must be ready for null: Build, the banners and the view test each check the result.
CMapSceneryModelLibrary* CStageCastleModel::Library() const {
  return pool_ != nullptr ? pool_->Library() : CMapSceneryModelLibrary::Get();
}

void CStageCastleModel::Build(CStageRender* stage) {
  // The half unit puts the castle at the centre of its map cell: cell 3 gives 3.5 times the unit.
  const Vector4 p{(float(MapX()) + 0.5f) * kWorldPerItemUnit, GroundHeight(),
                  (float(MapZ()) + 0.5f) * kWorldPerItemUnit, 1.0f};
  const Matrix44 placement = MakePlacementMatrix(DirectionToFacing(Direction()), p);

  // Value initialisation zeroes the matrices, which is what lets IsPosed tell the parts the
  // skeleton wrote from those it did not.
  std::array<Matrix44, kCastlePartCount> pose{};
  if (CMapSceneryModelLibrary* library = Library())
    library->ComputeCastlePose(placement, std::uint32_t(Kind()), look_.layoutVariant, pose.data());
  // Without a layout skeleton the castle still stands where it was placed.
  if (!IsPosed(pose[0])) pose[0] = placement;

  // Only the height is replaced; x and z stay as the skeleton posed them. This runs before the
  // pose is copied into partMatrix_. Without a stage the height is 0.
  for (const std::int32_t part : kCastleGroundedParts) {
    Matrix44& m = pose[std::size_t(part)];
    const auto id = GetPartModelIdFor(part);
    if (!IsPosed(m) || !id || !IsGroundedCastleModelId(*id)) continue;
    m(3, 1) = stage != nullptr ? stage->MainTerrain().GetHeightAt(m(3, 0), m(3, 2)) : 0.0f;
  }

  // For a main-only castle the other matrices keep their earlier contents; LoadModels binds no
  // model but part 0's in this category.
  if (Category() == std::int32_t(CastleCategory::kMainOnly))
    partMatrix_[0] = pose[0];
  else
    partMatrix_ = pose;

  // Anchors come last because they overwrite posed matrices: parts 2 and 5 for the wall kinds,
  // part 7 for kinds 0 to 2. Kind 1 gets both.
  const ICastleAnchorSource* anchors = pool_ != nullptr ? pool_->AnchorSource() : nullptr;
  if (anchors == nullptr) return;
  if (HasWallAnchors(Kind())) AlignCastleAnchors(*this, *anchors);
  if (Kind() >= 0 && Kind() <= 2) AlignCastleGateAnchor(*this, *anchors);
}

// Writing through this pointer skips SetPartModel and so leaves the local box unchanged.
obgl::CModelObject** CStageCastleModel::GetPartModelSlot(std::int32_t part) {
  return &partModel_[PartIndex(part)];
}

obgl::CModelObject* CStageCastleModel::GetPartAttachment(std::int32_t part) {
  return &partAttachment_[PartIndex(part)];
}

// The unsigned cast folds both range checks into one: -1 becomes 4294967295 and fails the
// comparison.
std::int32_t CStageCastleModel::GetPartModelId(std::int32_t part) const {
  if (std::uint32_t(part) >= std::uint32_t(kCastlePartCount)) return kNoCastleModel;
  return partModelId_[std::size_t(part)];
}

void CStageCastleModel::SetPartModelId(std::int32_t part, std::int32_t id) {
  if (std::uint32_t(part) < std::uint32_t(kCastlePartCount)) partModelId_[std::size_t(part)] = id;
}

// Stores the bare pointer, so the model object must outlive its use here. Clearing a part with
// null does not reset the local box.
void CStageCastleModel::SetPartModel(obgl::CModelObject* model, std::int32_t part) {
  if (std::uint32_t(part) >= std::uint32_t(kCastlePartCount)) return;
  partModel_[std::size_t(part)] = model;
  if (model != nullptr && IsCastleBoundingPart(Kind(), part))
    SetLocalBox(kCastleBoxMin, kCastleBoxMax);
}

Matrix44* CStageCastleModel::GetPartMatrix(std::int32_t part) {
  return &partMatrix_[PartIndex(part)];
}

const Matrix44* CStageCastleModel::GetPartMatrix(std::int32_t part) const {
  return &partMatrix_[PartIndex(part)];
}

void CStageCastleModel::SetPartMatrix(const Matrix44& matrix, std::int32_t part) {
  partMatrix_[PartIndex(part)] = matrix;
}

// With instancing the part points at the binding's shared object; otherwise the model is loaded
// into the castle's own attachment, and the part points there if that succeeds. The id is recorded
// even when no model was obtained.
void CStageCastleModel::BindPart(std::int32_t part, std::int32_t id,
                                 const StageModelBinding& binding) {
  obgl::CModelObject* model = nullptr;
  obgl::CModelObject& own = partAttachment_[std::size_t(part)];
  if (binding.models != nullptr) {
    if (binding.instancing && IsInstancedPartId(std::uint32_t(id)))
      model = binding.models->SharedModel(id);
    else if (binding.models->BindModel(id, own))
      model = &own;
  }
  SetPartModelId(part, id);
  SetPartModel(model, part);
}

// The id must be within the pool's 0 to 272, as the slot is dereferenced. With instancing the part
// points at the pool's own slot, filled or not; without it, the castle's attachment 0 takes the
// slot's model and texture context, and an empty slot leaves part 0 without a model.
void CStageCastleModel::BindPoolModel(std::int32_t id, const StageModelBinding& binding) {
  obgl::CModelObject* entry = CPartModelPool::Instance().Slot(std::uint32_t(id));
  obgl::CModelObject* model = nullptr;
  if (binding.instancing && IsInstancedPartId(std::uint32_t(id))) {
    model = entry;
  } else if (entry->GetModel() != nullptr) {
    obgl::CModelObject& own = partAttachment_[0];
    own.SetModel(entry->GetModel());
    own.SetTextureContext(entry->GetTextureContext());
    model = &own;
  }
  SetPartModelId(0, id);
  SetPartModel(model, 0);
}

bool CStageCastleModel::LoadModels(std::int32_t /*variant*/, const StageModelBinding& binding) {
  MarkModelsLoaded(true);
  if (Category() == std::int32_t(CastleCategory::kPoolModel)) {
    // Level of detail 0 picks pool id 6, level 2 picks id 8. The return below leaves the parts
    // other than 0 as they were.
    BindPoolModel(kCastlePoolModelFirst + LodLevel(), binding);
    return true;
  }
  const bool mainOnly =
      Category() == std::int32_t(CastleCategory::kMainOnly) || LodLevel() >= kCastleMainOnlyLod;
  for (std::int32_t part = 0; part < kCastlePartCount; ++part) {
    // The loop still visits every part of a main-only castle, so that ids and models left from a
    // nearer level of detail are cleared.
    const auto id = part == 0 || !mainOnly ? GetPartModelIdFor(part) : std::nullopt;
    // A part the layout skeleton did not pose has no place to be drawn at.
    if (id && *id <= kLastCastleModelId && IsPosed(partMatrix_[std::size_t(part)])) {
      BindPart(part, *id, binding);
    } else {
      SetPartModelId(part, kNoCastleModel);
      SetPartModel(nullptr, part);
    }
  }
  return true;
}

void CStageCastleModel::AddWallBanners(CBannerStripBatch& batch, std::int32_t part) {
  const auto id = GetPartModelIdFor(part);
  if (!id || !IsPosed(partMatrix_[std::size_t(part)])) return;
  const auto slotIndex = CastleBannerModelSlot(*id);
  CMapSceneryModelLibrary* library = Library();
  if (!slotIndex || library == nullptr) return;
  CSceneryModelSlot* slot = library->Slot(std::uint32_t(*slotIndex));
  if (slot == nullptr || !slot->HasSource()) return;
  // The library slot's pose is shared, so the bones are read right after posing it, before another
  // castle can pose the same slot.
  slot->PoseAt(partMatrix_[std::size_t(part)]);
  const Matrix44* bones = slot->BoneMatrices();
  // Bone 0 is skipped; each further bone carries one banner.
  for (std::uint32_t bone = 1; bone < slot->BoneCount(); ++bone)
    batch.AddBanner(OwnerMark(), BannerKind::kHeading,
                    TranslationMatrix(TranslationOf(bones[bone])));
}

void CStageCastleModel::AddBanners(CBannerStripBatch& batch, bool overview) {
  if (overview || LodLevel() >= kCastleNoBannerLod) return;
  // Pool-model castles skip the anchor banners, but parts 5 and 6 below are still tried and drop
  // out by their own checks.
  if (Category() != std::int32_t(CastleCategory::kPoolModel))
    for (std::int32_t i = 0; i < kCastleBannerAnchors; ++i) {
      // An anchor a short layout skeleton has no bone for has no place.
      const Matrix44& anchor = partMatrix_[std::size_t(kCastleFirstBannerPart + i)];
      if (IsPosed(anchor))
        batch.AddBanner(OwnerMark(), BannerKind::kHeading,
                        TranslationMatrix(TranslationOf(anchor)));
    }
  AddWallBanners(batch, 5);
  AddWallBanners(batch, 6);
}

void CStageCastleModel::Place(CStageRender* stage, std::int32_t kind, std::int32_t x,
                              std::int32_t z, std::int32_t direction) {
  // Build selects the layout by this field, so it is cleared before the base placement; the rest
  // of look_ is reset after it.
  look_.layoutVariant = 0;
  CStagePlacedObject::Place(stage, kind, x, z, direction);
  partModel_.fill(nullptr);
  SetCategory(std::int32_t(CastleCategory::kFull));
  look_ = CastleAppearance{};
}

void CStageCastleModel::Assign(const CStageCastleModel& other) {
  CopyFrom(other);
  partMatrix_ = other.partMatrix_;
}

// Without a model every corner is the castle's position and the result is false, so the array is
// filled either way.
bool CStageCastleModel::GetPartCorners(std::int32_t part, std::array<Vector4, 8>& corners) const {
  const obgl::CModelObject* model = partModel_[PartIndex(part)];
  const obgl::CModelData* data = model != nullptr ? model->GetModel() : nullptr;
  if (data == nullptr) {
    corners.fill(GetPosition());
    return false;
  }
  const obgl::ModelVector4& lo = data->GetPointA();
  const obgl::ModelVector4& hi = data->GetPointB();
  const Matrix44& m = partMatrix_[PartIndex(part)];
  // Bit 0 of k picks x, bit 1 z and bit 2 y. Corner 5 (binary 101) is high x, low z, high y.
  for (std::size_t k = 0; k < corners.size(); ++k)
    corners[k] = TransformPoint((k & 1) != 0 ? hi.x : lo.x, (k & 4) != 0 ? hi.y : lo.y,
                                (k & 2) != 0 ? hi.z : lo.z, m);
  return true;
}

// ---- anchors

void AlignCastleAnchors(CStageCastleModel& castle, const ICastleAnchorSource& anchors) {
  // The search starts from the castle's position, not from the part's. When no anchor is within
  // reach, parts 2 and 5 keep their skeleton pose.
  const Vector4 p = castle.GetPosition();
  const auto anchor = anchors.NearestAnchor(kCastleAnchorKind, p.x, p.z, kCastleAnchorReach);
  if (!anchor) return;
  const Matrix44 m = CastleAnchorMatrix(*anchor);
  castle.SetPartMatrix(m, 2);
  castle.SetPartMatrix(m, 5);
}

void AlignCastleGateAnchor(CStageCastleModel& castle, const ICastleAnchorSource& anchors) {
  const std::int32_t kind = castle.Kind();
  // The kind indexes the anchor kind table below, so the range is checked here as well as in
  // Build.
  if (kind < 0 || kind > 2) return;
  const Vector4 p = castle.GetPosition();
  const auto anchor = anchors.NearestAnchor(kCastleGateAnchorKinds[std::size_t(kind)], p.x, p.z,
                                            kCastleAnchorReach);
  if (anchor) castle.SetPartMatrix(CastleAnchorMatrix(*anchor), 7);
}

// ---- CStageCastleModelPool

CStageCastleModelPool::CStageCastleModelPool() : CStageObjectPoolOf(kCastlePoolCapacity) {
  // Each castle reaches the library and the anchor source through this pointer.
  for (std::int32_t i = 0; i < Capacity(); ++i) Element(i).SetPool(this);
}

std::int32_t CStageCastleModelPool::FindByBaseNode(std::uint32_t node) const {
  // The "no node" value is refused up front, so castles that carry it are not matched to each
  // other.
  if (node == kCastleNoBaseNode) return -1;
  for (std::int32_t k = 0; k < Capacity(); ++k)
    if (IsAlive(k) && GetElement(k).BaseNodeId() == node) return k;
  return -1;
}

CMapSceneryModelLibrary* CStageCastleModelPool::Library() const {
  return library_ != nullptr ? library_ : CMapSceneryModelLibrary::Get();
}

bool CStageCastleModelPool::Part7BoxInView(const CStageCastleModel& castle,
                                           const obgl::S_CAMERA& camera) const {
  // The cheap level test precedes the model and bounds lookups. The box used is the part's model
  // bounds under its own matrix, which an anchor may have moved.
  if (castle.Part7Level() != 2) return false;
  const auto id = castle.GetPartModelIdFor(7);
  CMapSceneryModelLibrary* library = Library();
  if (!id || *id > kLastCastleModelId || library == nullptr) return false;
  const SceneryModelBounds* bounds = library->ModelBounds(PartModelIndex(std::uint32_t(*id)));
  const Matrix44& gate = *castle.GetPartMatrix(7);
  return bounds != nullptr && IsPosed(gate) &&
         BoxInView(camera, gate, bounds->minimum, bounds->maximum);
}

bool CStageCastleModelPool::WallBoxInView(const CStageCastleModel& castle,
                                          const obgl::S_CAMERA& camera) {
  const Matrix44& wall = *castle.GetPartMatrix(2);
  return HasWallAnchors(castle.Kind()) && IsPosed(wall) &&
         BoxInView(camera, wall, kCastleWallBoxMin, kCastleWallBoxMax);
}

bool CStageCastleModelPool::CollectVisible(std::int32_t index, std::int32_t variant,
                                           const obgl::S_CAMERA& camera) {
  CStageCastleModel& castle = GetElement(index);
  // A castle already marked visible is refused, so it is not listed a second time.
  if (!castle.IsAlive() || castle.IsVisible()) return false;
  // A part without a pose (a zero matrix) would project everywhere and nowhere.
  const bool inView = LocalBoxInView(castle, camera) || Part7BoxInView(castle, camera) ||
                      WallBoxInView(castle, camera);
  if (!inView) return false;
  return ListIfDrawable(castle, variant, camera);
}
