// The model object: resources, bone lookups, world and bind matrices, skinning palettes
// and proximity factors.
#include "engine/model/model_object.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/gfx/streams.h"
#include "engine/gfx/texture.h"
#include "engine/math/transform_math.h"
#include "engine/model/model_data.h"
#include "engine/model/model_instance_context.h"
#include "engine/model/motion_data.h"
#include "engine/model/motion_data2.h"
#include "engine/model/shader_hook.h"
#include "engine/model/shape_data.h"
#include "platform/gfx9/d3dx_math.h"

namespace obgl {

namespace {

// Set in a bone id or slot number, this bit sends the lookup to the attached object, which gets
// the number with the bit cleared: 0x80000005 asks the attached object for 5.
constexpr uint32_t kOtherObjectBit = 0x8000'0000u;
// The tracks whose points a blend gathers as weights (63 weights).
constexpr uint32_t kMaxShapeWeightTracks = 21;

// Either pointer may be null, so one call can take a first reference, replace one or drop one.
template <class T>
void ExchangeReference(T*& held, T* next) {
  // The new reference is taken before the old one goes: when next is the object already held and
  // this was its last reference, releasing first would destroy it.
  if (next != nullptr) next->AddRef();
  if (held != nullptr) held->Release();
  held = next;
}

// Four floats of a palette row, each stored straight from its register: a row gathered in
// memory first and copied whole is read back before its parts are written, which stalls.
void PutPaletteFloats(uint8_t* out, float a, float b, float c, float d) {
  std::memcpy(out, &a, 4);
  std::memcpy(out + 4, &b, 4);
  std::memcpy(out + 8, &c, 4);
  std::memcpy(out + 12, &d, 4);
}

// The unit quaternion of m's rotation: its 3x3 part with rows of unit length (rows already
// of unit length, as in a rigid pose, are taken as they are).
Vector4 PaletteRotation(const Matrix44& m) {
  // A copy only when a row is rescaled.
  gfx9::D3DXMATRIX rows;
  const gfx9::D3DXMATRIX* from = &m;
  for (int r = 0; r < 3; ++r) {
    const float squared = m.m[r][0] * m.m[r][0] + m.m[r][1] * m.m[r][1] + m.m[r][2] * m.m[r][2];
    // The negated test also catches a NaN length, and a zero row is kept as it is instead of being
    // divided by zero. A row (0, 2, 0) has the squared length 4, so it is scaled by 0.5 to (0, 1,
    // 0).
    if (std::fabs(squared - 1.0f) <= 1e-6f || !(squared > 0.0f)) continue;
    // The first rescaled row copies the whole matrix, so that rows which need no rescaling are
    // still right in the copy.
    if (from == &m) {
      rows = m;
      from = &rows;
    }
    const float inverse = 1.0f / std::sqrt(squared);
    for (int c = 0; c < 3; ++c) rows.m[r][c] = m.m[r][c] * inverse;
  }
  gfx9::D3DXQUATERNION q{};
  gfx9::D3DXQuaternionRotationMatrix(&q, from);
  return {q.x, q.y, q.z, q.w};
}

// One palette entry of matrix m in the given format; q is m's PaletteRotation for the
// dual-quaternion formats.
void WritePaletteEntry(uint8_t* out, SkinPaletteFormat format, const Matrix44& m,
                       const Vector4& q) {
  if (format == SkinPaletteFormat::kMatrix) {
    // Row k of the entry is column k of m, so the translation in m's last row ends up as the
    // fourth float of the three rows. The fourth column is dropped.
    for (int k = 0; k < 3; ++k)
      PutPaletteFloats(out + k * 16, m.m[0][k], m.m[1][k], m.m[2][k], m.m[3][k]);
    return;
  }
  // The dual part is half the translation, as a quaternion with w 0, times the rotation. With no
  // rotation, a translation of (2, 4, 6) gives (1, 2, 3, 0).
  const Vector4 dual = QuatMultiply({m.m[3][0] * 0.5f, m.m[3][1] * 0.5f, m.m[3][2] * 0.5f, 0}, q);
  PutPaletteFloats(out, q.x, q.y, q.z, q.w);
  PutPaletteFloats(out + 16, dual.x, dual.y, dual.z, dual.w);
  if (format == SkinPaletteFormat::kDualQuaternion) {
    PutPaletteFloats(out + 32, m.m[3][0], m.m[3][1], m.m[3][2], m.m[3][3]);
    return;
  }
  // The stretch S with m's 3x3 = S x R: S = m's 3x3 x R transposed.
  const RotationRows rotation = QuaternionRotationRows(q, 2.0f);
  // R has orthonormal rows, so its transpose undoes it and leaves S; the index order [c][k] is
  // that transpose. A matrix without rotation that doubles x gives the rows (2, 0, 0), (0, 1, 0)
  // and (0, 0, 1).
  const auto stretch = [&](int r, int c) {
    float sum = 0.0f;
    for (int k = 0; k < 3; ++k) sum += m.m[r][k] * rotation.m[c][k];
    return sum;
  };
  for (int r = 0; r < 3; ++r)
    PutPaletteFloats(out + 32 + r * 16, stretch(r, 0), stretch(r, 1), stretch(r, 2), 0.0f);
  // Byte 80 follows 32 bytes of rotation and dual part and 48 of stretch rows, and these last 16
  // bytes complete the 96 of the format.
  PutPaletteFloats(out + 80, m.m[3][0], m.m[3][1], m.m[3][2], m.m[3][3]);
}

// Calls visit(map) for each bone map of the group's entries' submeshes, a map equal to the
// previous one skipped.
template <class Visit>
void WalkPaletteMaps(const CModelData& model, const MeshGroup& group, Visit visit) {
  const SubmeshTable* submeshes = model.GetSubmeshes();
  if (submeshes == nullptr) return;
  // Kept across entries as well as submeshes, so a repeat is also dropped at an entry's border.
  // Just neighbours are compared: the maps 3, 3, 5, 3 are visited as 3, 5, 3, and the palette
  // holds map 3 twice.
  uint32_t previous = UINT32_MAX;
  for (uint32_t e = 0; e < group.EntryCount(); ++e) {
    const MeshEntry& entry = group.entries[e];
    for (uint32_t k = 0; k < entry.submeshCount; ++k) {
      // A submesh number past the table is passed over and leaves the previous map as it was.
      if (entry.submeshes[k] >= submeshes->count) continue;
      const uint32_t mapIndex = submeshes->submeshes[entry.submeshes[k]].boneMap;
      if (mapIndex == previous) continue;
      previous = mapIndex;
      if (const BoneMap* map = model.GetBoneMap(mapIndex)) visit(*map);
    }
  }
}

}  // namespace

// Has to agree with what WritePaletteEntry writes, because BuildSkinPalettes both checks the
// buffers and steps through them with this size.
uint32_t SkinPaletteEntryBytes(SkinPaletteFormat format) {
  return format == SkinPaletteFormat::kDualQuaternionScale ? 96 : 48;
}

// The fallback matrix exists from the start, so matrices_ is never empty and MatrixCount can
// subtract one from its size.
CModelObject::CModelObject() : matrices_(1, IdentityMatrix44()) {}

CModelObject::~CModelObject() { ReleaseResources(); }

void CModelObject::ReleaseResources() {
  // A clone made for the shape goes first, so that its buffers go back to the shape.
  RemoveShapeFromModel();
  // Comes while the shape is still referenced, since the buffers are handed back through it.
  SetShape(nullptr);
  ExchangeReference(model_, static_cast<CModelData*>(nullptr));
  ExchangeReference(textures_, static_cast<CDX9TexContext*>(nullptr));
  ExchangeReference(auxiliary_, static_cast<CResource*>(nullptr));
  ExchangeReference(instanceContext_, static_cast<CModelInstanceContext*>(nullptr));
  ExchangeReference(textureArray_, static_cast<CDX9TexContext*>(nullptr));
  // Drops the pose but keeps the fallback, so bone lookups still have a matrix to answer with.
  matrices_.assign(1, IdentityMatrix44());
  // The world matrix and the attached object are held without references and are simply forgotten.
  // The group number, attach bone id, proximity array and scale flag stay as they were set.
  world_ = nullptr;
  attached_ = nullptr;
}

void CModelObject::SetResources(CModelData* model, CDX9TexContext* textures, CResource* auxiliary,
                                CModelInstanceContext* instanceContext) {
  // The old references go before the new ones are taken, so a caller passing in a resource that is
  // already held here needs a reference of its own. The shape and the texture array are dropped
  // too and have to be set again.
  ReleaseResources();
  SetModel(model);
  SetTextureContext(textures);
  SetAuxiliaryResource(auxiliary);
  SetInstanceContext(instanceContext);
}

void CModelObject::SetModel(CModelData* model) {
  // Brings the source model back first, so that the exchange below releases the source and not a
  // clone that still uses the shape's buffers.
  RemoveShapeFromModel();
  ExchangeReference(model_, model);
  matrices_.assign(1, IdentityMatrix44());
  const MeshGroup* group = Group();
  // Without a group or a skeleton the object keeps just the fallback matrix, and Pose answers an
  // empty target.
  if (group == nullptr || group->skeleton == nullptr) return;
  // One more than the skeleton asks for: 40 matrices make a vector of 41, with the fallback in
  // element 0. The resize comes before Pose is called, because it can move the storage that Pose
  // points into.
  matrices_.resize(size_t{group->skeleton->matrixCount} + 1, IdentityMatrix44());
  ComputeBindMatrices(Pose());
}

void CModelObject::SetTextureContext(CDX9TexContext* textures) {
  ExchangeReference(textures_, textures);
}
void CModelObject::SetAuxiliaryResource(CResource* auxiliary) {
  ExchangeReference(auxiliary_, auxiliary);
}
void CModelObject::SetInstanceContext(CModelInstanceContext* instanceContext) {
  ExchangeReference(instanceContext_, instanceContext);
}
void CModelObject::SetTextureArray(CDX9TexContext* textures) {
  ExchangeReference(textureArray_, textures);
}

void CModelObject::SetShape(CShapeData* shape) {
  // The buffers go back to the shape that made them, so this has to happen before shape_ changes.
  if (shape_ != nullptr) shape_->ReturnShapeBuffers(shapeBuffers_);
  shapeBuffers_ = nullptr;
  ExchangeReference(shape_, shape);
  // Without a model no buffers are made, and SetModel does not make them later, so the model is
  // set before the shape.
  if (shape_ != nullptr && model_ != nullptr) shapeBuffers_ = shape_->MakeShapeBuffers(*model_);
}

void CModelObject::ApplyShapeToModel() {
  // A model that reports a source model is not cloned again.
  if (shape_ == nullptr || model_ == nullptr || model_->GetSourceModel() != nullptr) return;
  CModelData* clone = model_->Clone();
  if (clone == nullptr) return;
  S_MODEL_VERTEX_STREAM_TABLE* buffers = shape_->MakeShapeBuffers(*clone);
  // On failure the clone is released and the object keeps drawing with its model as before.
  if (buffers == nullptr) {
    clone->Release();
    return;
  }
  clone->SetVertexBuffers(buffers);
  // Two sets are held from here on: this one belongs to the clone's drawing, while shapeBuffers_
  // takes the blends and is exchanged with it part by part.
  cloneShapeBuffers_ = buffers;
  shapeSource_ = model_;  // the object's reference to the source stays with the object
  // The reference that came with the new clone passes to model_; RemoveShapeFromModel releases it.
  model_ = clone;
}

void CModelObject::RemoveShapeFromModel() {
  if (model_ == nullptr) return;
  // Runs without a clone too, because ApplyShapeWeights exchanges streams with whatever model is
  // current, and that may be the shared one.
  S_MODEL_VERTEX_STREAM_TABLE* own = model_->GetVertexBuffers();
  if (own != nullptr && shapeBuffers_ != nullptr) {
    // A stream the shape buffers hold with more than their one reference is the clone's
    // own copy, left there by an odd number of exchanges.
    for (uint32_t i = 0; i < std::min(own->count, shapeBuffers_->count); ++i) {
      CDX9VertexStream*& mine = shapeBuffers_->entries[i].stream;
      if (own->entries[i].stream != mine && mine != nullptr && mine->GetRefCount() != 1) {
        // The two pointers trade places together with the references they stand for, so no count
        // has to change.
        std::swap(own->entries[i].stream, mine);
      }
    }
  }
  if (shapeSource_ == nullptr) return;
  model_->Release();
  if (shape_ != nullptr) shape_->ReturnShapeBuffers(cloneShapeBuffers_);
  cloneShapeBuffers_ = nullptr;
  // Takes back the reference that ApplyShapeToModel set aside, which is why nothing is added here.
  model_ = shapeSource_;
  shapeSource_ = nullptr;
}

void CModelObject::ApplyShapeWeights(uint8_t part, const float* weights, uint32_t count) {
  if (shape_ == nullptr || shapeBuffers_ == nullptr || model_ == nullptr) return;
  const CShapePartData* shapePart = shape_->GetPart(part);
  if (shapePart == nullptr) return;
  // The blend goes into the set the model is not using, and the exchange then puts the finished
  // part into the model. The buffer used until now becomes the target of the next blend.
  shapePart->ApplyWeights(*shapeBuffers_, weights, count);
  ExchangeShapeBuffer(*model_, *shapeBuffers_, *shapePart);
}

void CModelObject::ApplyShapePartMotion2(uint8_t part, const CMotionData2& motion, float time) {
  if (!motion.IsMorphWeightMotion() || shape_ == nullptr || shape_->GetPart(part) == nullptr) {
    return;
  }
  float weights[kMaxShapeWeightTracks * 3] = {};
  const uint32_t tracks = std::min<uint32_t>(motion.TrackCount(), kMaxShapeWeightTracks);
  // One track gives a point, that is three weights in a row: track 2 fills weights 6 to 8. Tracks
  // past the limit are ignored.
  motion.SampleTrackPoints(weights, tracks, motion.FramePosition(time));
  // The count is the smaller of the part's targets and the weights sampled: two tracks give 6
  // weights, so a part with 5 targets takes 5 and one with 10 takes 6.
  ApplyShapeWeights(part, weights, std::min(shape_->GetPart(part)->GetTargetCount(), tracks * 3));
}

void CModelObject::ApplyShapeMotion2(const CMotionData2& motion, float time) {
  if (shape_ != nullptr) {
    ApplyShapePartMotion2(static_cast<uint8_t>(motion.KeptByte()), motion, time);
  }
}

void CModelObject::ApplyShapePartMotion(uint8_t part, const CMotionData& motion, float time) {
  if (motion.Kind() != kMorphWeightMotionKind) return;
  // Unlike the point tracks of the other motion form, a scalar track here gives a single weight,
  // and track i drives weight i.
  float weights[kMaxShapeWeights] = {};
  const uint32_t count = std::min<uint32_t>(motion.EntryCount(0), kMaxShapeWeights);
  const float x = motion.ClampTime(time);
  for (uint32_t i = 0; i < count; ++i) motion.SampleScalarTrack(&weights[i], i, x);
  ApplyShapeWeights(part, weights, count);
}

void CModelObject::ApplyShapeMotion(const CMotionData& motion, float time) {
  if (shape_ != nullptr) ApplyShapePartMotion(motion.ShapePart(), motion, time);
}

// Takes no reference, so the other object has to outlive the attachment or be detached first.
// Lookups with bit 31 use it at once; this object's own matrices change with the next
// ComputeWorldMatrices.
void CModelObject::Attach(const CModelObject* other, int32_t boneId) {
  attached_ = other;
  attachBoneId_ = boneId;
}

// A result other than null also proves that there is a model, and callers such as
// PaletteEntryCount and TexturesBelow use model_ after this check alone.
const MeshGroup* CModelObject::Group() const {
  if (model_ == nullptr || model_->GetMeshGroups() == nullptr || group_ < 0) return nullptr;
  const MeshGroupTable& table = *model_->GetMeshGroups();
  if (table.primary == nullptr || static_cast<uint32_t>(group_) >= table.primaryCount) {
    return nullptr;
  }
  return &table.primary[group_];
}

PoseTarget CModelObject::Pose() const {
  const MeshGroup* group = Group();
  if (group == nullptr || group->skeleton == nullptr) return {};
  // Starts past the fallback, so slot k of the pose is element k + 1 of the vector. The pointer
  // goes stale when SetModel or ReleaseResources resizes the vector. The cast lets const methods
  // read through the same type that the posing functions write to.
  return {group->skeleton, group->bones, const_cast<Matrix44*>(matrices_.data()) + 1};
}

uint32_t CModelObject::MatrixCount() const { return static_cast<uint32_t>(matrices_.size() - 1); }

int32_t CModelObject::SlotOf(uint32_t boneId) const {
  const MeshGroup* group = Group();
  if (group == nullptr || group->skeleton == nullptr) return -1;
  const int32_t slot = group->skeleton->BoneIndex(boneId);
  // Checked against the matrices held and not just the skeleton, so a result other than -1 can
  // index the pose.
  return slot >= 0 && static_cast<uint32_t>(slot) < MatrixCount() ? slot : -1;
}

const Matrix44& CModelObject::BoneMatrix(uint32_t boneId) const {
  if ((boneId & kOtherObjectBit) != 0) {
    return attached_ != nullptr ? attached_->BoneMatrix(boneId & ~kOtherObjectBit) : matrices_[0];
  }
  const int32_t slot = SlotOf(boneId);
  // A bone that was not found has slot -1 and lands on element 0, the fallback, without a branch
  // of its own; slot 4 reads element 5.
  return matrices_[static_cast<size_t>(slot + 1)];
}

// Takes a matrix slot where BoneMatrix takes a bone id; the bone map entries carry slots, which
// spares the palette a search for every bone.
const Matrix44& CModelObject::SlotMatrix(uint32_t k) const {
  if ((k & kOtherObjectBit) != 0) {
    return attached_ != nullptr ? attached_->SlotMatrix(k & ~kOtherObjectBit) : matrices_[0];
  }
  return k < MatrixCount() ? matrices_[k + 1] : matrices_[0];
}

void CModelObject::GetWorldMatrix(uint32_t boneId, Matrix44* out) const {
  *out = BoneMatrix(boneId);
}

void CModelObject::GetInverseWorldMatrix(uint32_t boneId, Matrix44* out) const {
  AffineInverse(out, BoneMatrix(boneId));
}

// The product is complete before it is stored, so out and in may be the same matrix.
void CModelObject::MultiplyWorldMatrix(uint32_t boneId, Matrix44* out, const Matrix44& in) const {
  *out = MatrixProduct(in, BoneMatrix(boneId));
}

// Points into the pose itself: its contents follow the next ComputeWorldMatrices, and it is
// invalid once the matrices are resized.
const Matrix44* CModelObject::GetStoredWorldMatrix(uint32_t boneId) const {
  return &BoneMatrix(boneId);
}

// Built afresh from the bone records and not read from matrices_, so it gives the bind pose
// whatever pose the object holds now.
Matrix44 CModelObject::BindWorldMatrix(int32_t slot) const {
  const PoseTarget pose = Pose();
  if (slot < 0 || pose.skeleton == nullptr || slot >= pose.skeleton->boneCount) {
    return matrices_[0];
  }
  const bool scale = pose.skeleton->HasScale();
  auto local = [&](int32_t i) {
    const BoneTransform& b = pose.bones[i];
    const Vector4 s{b.scale[0], b.scale[1], b.scale[2], 0};
    Matrix44 m{};
    MatrixFromTransform(&m, scale ? &s : nullptr,
                        {b.rotation[0], b.rotation[1], b.rotation[2], b.rotation[3]},
                        {b.translation[0], b.translation[1], b.translation[2], 1});
    return m;
  };
  // Vectors are rows, so the bone's own matrix stands leftmost and its ancestors follow. For bone
  // 4 under bone 1 under bone 0 the result is local(4) x local(1) x local(0).
  Matrix44 m = local(slot);
  int32_t parent = pose.bones[slot].Parent();
  // Parents come before their bones, so the walk ends within the bone count.
  for (uint32_t steps = 0;
       parent >= 0 && parent < pose.skeleton->boneCount && steps < pose.skeleton->boneCount;
       ++steps) {
    m = MatrixProduct(m, local(parent));
    parent = pose.bones[parent].Parent();
  }
  // A parent of -1 ends the chain in this skeleton. Another value that stopped the walk names a
  // bone of the attached object, whose bind matrix goes on the right like a further parent.
  if (parent != -1 && attached_ != nullptr) {
    Matrix44 other{};
    attached_->GetAttachmentMatrix(static_cast<uint32_t>(parent) & ~kOtherObjectBit, &other);
    m = MatrixProduct(m, other);
  }
  return m;
}

// An id without a bone gives slot -1, for which BindWorldMatrix answers the fallback.
void CModelObject::GetAttachmentMatrix(uint32_t boneId, Matrix44* out) const {
  if ((boneId & kOtherObjectBit) != 0) {
    if (attached_ != nullptr) {
      attached_->GetAttachmentMatrix(boneId & ~kOtherObjectBit, out);
    } else {
      *out = matrices_[0];
    }
    return;
  }
  *out = BindWorldMatrix(SlotOf(boneId));
}

void CModelObject::ComputeWorldMatrices(const Matrix44* world, const Vector4* boneScales) {
  const PoseTarget pose = Pose();
  if (pose.skeleton == nullptr) return;
  WorldMatrixOptions options;
  // A matrix given with the call goes before the one kept by SetWorldMatrix, for this call alone.
  options.world = world != nullptr ? world : world_;
  options.boneScales = boneScales;
  options.scaleCompensated = scaleCompensated_;
  // The attached object answers from the matrices it holds now, so its own ComputeWorldMatrices
  // has to run before this one.
  options.attached = attached_;
  options.attachBoneId = attachBoneId_;
  // Qualified because the method of the same name hides the free function.
  obgl::ComputeWorldMatrices(pose, options);
}

void CModelObject::PaletteMatrix(const BoneMapEntry& entry, Matrix44* out) const {
  const Matrix44& world = SlotMatrix(entry.slot);
  const ModelMatrix* table = nullptr;
  // Equal slots mark an entry that takes no table matrix; its palette matrix is the world matrix
  // alone.
  if (entry.referenceSlot != entry.slot) {
    const CModelData* source = model_;
    uint32_t index = entry.boneId;
    // Bit 31 of the bone id picks the attached object's model as the source of the table matrix,
    // while the world matrix above goes by the bit in the slot.
    if ((index & kOtherObjectBit) != 0) {
      source = attached_ != nullptr ? attached_->model_ : nullptr;
      index &= ~kOtherObjectBit;
    }
    table = source != nullptr ? source->GetMatrix(index) : nullptr;
  }
  if (table == nullptr) {
    *out = world;
    return;
  }
  // The table's matrix times the world matrix, in place.
  std::memcpy(out->m, table->m, sizeof out->m);
  gfx9::D3DXMatrixMultiply(out, out, &world);
}

uint32_t CModelObject::PaletteEntryCount() const {
  const MeshGroup* group = Group();
  if (group == nullptr) return 0;
  uint32_t count = 0;
  // The same walk as in BuildSkinPalettes, so the count and the entries written cannot drift
  // apart.
  WalkPaletteMaps(*model_, *group, [&](const BoneMap& map) { count += map.count; });
  return count;
}

uint32_t CModelObject::BuildSkinPalette(SkinPaletteFormat format, void* out,
                                        uint32_t capacityBytes) const {
  const SkinPaletteRequest request{format, out, capacityBytes};
  return BuildSkinPalettes({&request, 1});
}

uint32_t CModelObject::BuildSkinPalettes(std::span<const SkinPaletteRequest> requests) const {
  const MeshGroup* group = Group();
  if (group == nullptr || requests.empty()) return 0;
  // 64 bits wide, so that entries times bytes does not wrap in the size test.
  const uint64_t entries = PaletteEntryCount();
  bool rotated = false;
  for (const SkinPaletteRequest& r : requests) {
    // Every buffer is tested before the first write, so one that is too small leaves the others
    // untouched as well. 100 entries need 9600 bytes with scale and 4800 in the other formats.
    if (entries * SkinPaletteEntryBytes(r.format) > r.capacityBytes) return 0;
    rotated = rotated || r.format != SkinPaletteFormat::kMatrix;
  }
  uint32_t written = 0;
  // A block of entries at a time: their matrices, then their rotations, then the entries.
  // A rotation is a long chain of a root and divisions; in a loop of its own the chains of
  // several bones run side by side.
  constexpr uint32_t kBlock = 32;
  Matrix44 matrices[kBlock];
  Vector4 rotations[kBlock] = {};
  WalkPaletteMaps(*model_, *group, [&](const BoneMap& map) {
    for (uint32_t start = 0; start < map.count; start += kBlock) {
      // A map of 70 entries is done in blocks of 32, 32 and 6.
      const uint32_t n = std::min(kBlock, map.count - start);
      for (uint32_t k = 0; k < n; ++k) PaletteMatrix(map.entries[start + k], &matrices[k]);
      // With matrix palettes alone the rotations stay zero, which is harmless since that format
      // does not read them.
      if (rotated) {
        for (uint32_t k = 0; k < n; ++k) rotations[k] = PaletteRotation(matrices[k]);
      }
      for (const SkinPaletteRequest& r : requests) {
        const uint32_t entryBytes = SkinPaletteEntryBytes(r.format);
        // Counted in entries and not bytes, so one counter serves palettes of different formats:
        // after 40 entries the next goes to byte 1920 at 48 bytes an entry and to byte 3840 at 96.
        uint8_t* cursor = static_cast<uint8_t*>(r.out) + size_t{written} * entryBytes;
        for (uint32_t k = 0; k < n; ++k, cursor += entryBytes) {
          WritePaletteEntry(cursor, r.format, matrices[k], rotations[k]);
        }
      }
      // Moves on after the last request has its block; any earlier and the later palettes would
      // start too far in.
      written += n;
    }
  });
  return written;
}

bool CModelObject::BindTextureArray(IShaderHook& shader) const {
  const void* first = nullptr;
  // An empty array leaves the first texture null, yet the array itself is still passed to the
  // hook.
  if (textureArray_ != nullptr && textureArray_->Count() > 0) first = textureArray_->Record(0);
  return shader.CallHook(kTextureArrayHookCode, first, textureArray_);
}

// Without a skeleton the answer is false even for an empty list; with one, an empty list is true.
bool CModelObject::HasEveryKey(const CMotionData& motion, uint32_t list) const {
  const PoseTarget pose = Pose();
  if (pose.skeleton == nullptr) return false;
  for (uint32_t i = 0; i < motion.EntryCount(list); ++i) {
    if (pose.skeleton->BoneIndex(motion.EntryKey(list, i)) < 0) return false;
  }
  return true;
}

bool CModelObject::TexturesBelow(uint32_t count) const {
  const MeshGroup* group = Group();
  // Nothing to draw means no index can be too large, so the answer is true.
  if (group == nullptr || model_->GetSubmeshes() == nullptr) return true;
  const SubmeshTable& submeshes = *model_->GetSubmeshes();
  for (uint32_t e = 0; e < group->EntryCount(); ++e) {
    const MeshEntry& entry = group->entries[e];
    for (uint32_t k = 0; k < entry.submeshCount; ++k) {
      if (entry.submeshes[k] >= submeshes.count) continue;
      const ModelMaterial* material =
          model_->GetMaterial(submeshes.submeshes[entry.submeshes[k]].material);
      if (material == nullptr) continue;
      const uint32_t textures = std::min<uint32_t>(material->textureCount, kMaxMaterialTextures);
      for (uint32_t t = 0; t < textures; ++t) {
        // With a count of 8, index 7 passes and 8 fails.
        if (material->textures[t].values[0] >= count) return false;
      }
    }
  }
  return true;
}

void CModelObject::ComputeProximityFactors() const {
  if (proximity_ == nullptr || model_ == nullptr) return;
  const ExtraRecordTable* records = model_->GetExtraRecords();
  // Records with a non-zero flag need the attached object; without it the factors keep their old
  // values.
  if (records == nullptr || (records->flag != 0 && attached_ == nullptr)) return;
  auto point = [&](uint32_t boneId, const float* p) {
    const Matrix44& m = BoneMatrix(boneId);
    float out[4] = {};
    const float in[4] = {p[0], p[1], p[2], 1.0f};
    // The point is a row vector with w 1, so the matrix's last row adds the translation.
    for (int c = 0; c < 4; ++c) {
      for (int k = 0; k < 4; ++k) out[c] += in[k] * m.m[k][c];
    }
    return Vector4{out[0] / out[3], out[1] / out[3], out[2] / out[3], 1.0f};
  };
  for (uint32_t i = 0; i < records->count; ++i) {
    const ExtraRecord& r = records->records[i];
    const Vector4 a = point(r.boneA, r.pointA);
    const Vector4 b = point(r.boneB, r.pointB);
    const float span = r.farDistance - r.nearDistance;
    const float distance = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) +
                                     (b.z - a.z) * (b.z - a.z));
    // How far the distance lies beyond the near one, held between 0 and the span. The inner max is
    // there because std::clamp needs an upper bound that is not below the lower one.
    const float d = std::clamp(distance - r.nearDistance, 0.0f, std::max(span, 0.0f));
    // With near 2 and far 6 the span is 4: distance 3 gives (4 - 1) / 4 = 0.75, and distance 8
    // gives 0. Without a positive span there is nothing to divide by, and the factor steps from 1
    // to 0 at the near distance.
    const float factor =
        span > 0.0f ? (span - d) / span : (distance <= r.nearDistance ? 1.0f : 0.0f);
    proximity_[i] = {factor, 0.0f, 0.0f, 0.0f};
  }
}

bool CModelObject::BonesCarryScale() const {
  const PoseTarget pose = Pose();
  return pose.skeleton != nullptr && pose.skeleton->HasScale();
}

// Zero is the number of the first bone record and not a mark for no parent; a bone past the
// skeleton answers false.
bool CModelObject::IsParentWordZero(uint32_t bone) const {
  const PoseTarget pose = Pose();
  return pose.skeleton != nullptr && bone < pose.skeleton->boneCount &&
         pose.bones[bone].Parent() == 0;
}

void CModelObject::GetBonesBounds(Vector4* minimum, Vector4* maximum, uint32_t first) const {
  const PoseTarget pose = Pose();
  const uint32_t bones = pose.skeleton != nullptr ? pose.skeleton->boneCount : 0;
  for (uint32_t i = first; i < bones; ++i) {
    const float* t = pose.matrices[i].m[3];
    // The first bone sets both corners, so no starting extremes are needed. When first is at or
    // past the bone count, the outputs are left untouched.
    if (i == first) {
      *minimum = *maximum = {t[0], t[1], t[2], 1.0f};
      continue;
    }
    *minimum = {std::min(minimum->x, t[0]), std::min(minimum->y, t[1]), std::min(minimum->z, t[2]),
                1.0f};
    *maximum = {std::max(maximum->x, t[0]), std::max(maximum->y, t[1]), std::max(maximum->z, t[2]),
                1.0f};
  }
}

}  // namespace obgl
