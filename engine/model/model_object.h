// One drawable use of a model: the model data bound to a primary mesh group, a matrix pose
// for that group's skeleton (world matrices after ComputeWorldMatrices), the textures and
// the instance context it draws with, and optionally a second model object it hangs on.
// As a model attachment it answers the world matrix of any of its bones by bone id (bit 31:
// a bone of the attached object); drawing takes its skinning palettes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/resource.h"
#include "engine/math/matrix_builders.h"
#include "engine/model/skeleton_pose.h"
#include "engine/scene/camera.h"

namespace obgl {

class CDX9TexContext;
class CModelData;
class CModelInstanceContext;
class CMotionData;
class CMotionData2;
class CShapeData;
class IShaderHook;
struct S_MODEL_VERTEX_STREAM_TABLE;

// The formats of a skinning palette entry.
enum class SkinPaletteFormat {
  kDualQuaternion,       // 48 bytes: rotation, dual part, translation row
  kDualQuaternionScale,  // 96 bytes: the same 32 bytes, then the stretch rows and translation
  kMatrix,               // 48 bytes: the first three columns of the matrix, each as a row
};
uint32_t SkinPaletteEntryBytes(SkinPaletteFormat format);

class CModelObject final : public IModelAttachment {
 public:
  CModelObject();
  ~CModelObject() override;
  CModelObject(const CModelObject&) = delete;
  CModelObject& operator=(const CModelObject&) = delete;

  // IModelAttachment over bone ids; an id without a bone (or with bit 31 and no attached
  // object) answers the fallback matrix, the identity.
  void GetWorldMatrix(uint32_t boneId, Matrix44* out) const override;
  // The affine inverse of the bone's world matrix; out untouched when it has none.
  void GetInverseWorldMatrix(uint32_t boneId, Matrix44* out) const override;
  void MultiplyWorldMatrix(uint32_t boneId, Matrix44* out, const Matrix44& in) const override;
  // The bone's bind-pose world matrix along its parents (into the attached object's bind
  // pose for a parent of that skeleton).
  void GetAttachmentMatrix(uint32_t boneId, Matrix44* out) const override;
  const Matrix44* GetStoredWorldMatrix(uint32_t boneId) const override;

  // Releases every resource, gives shape buffers back, and forgets the world matrix and
  // the attached object.
  void ReleaseResources();
  // ReleaseResources, then takes the four with a reference each.
  void SetResources(CModelData* model, CDX9TexContext* textures, CResource* auxiliary,
                    CModelInstanceContext* instanceContext);
  // Each releases the previous object and references the new one. A new model gives the
  // object a matrix pose of its primary group's skeleton, at the bind pose.
  void SetModel(CModelData* model);
  void SetTextureContext(CDX9TexContext* textures);
  void SetAuxiliaryResource(CResource* auxiliary);
  void SetInstanceContext(CModelInstanceContext* instanceContext);
  void SetTextureArray(CDX9TexContext* textures);

  CModelData* GetModel() const { return model_; }
  CDX9TexContext* GetTextureContext() const { return textures_; }
  CResource* GetAuxiliaryResource() const { return auxiliary_; }
  CModelInstanceContext* GetInstanceContext() const { return instanceContext_; }
  CDX9TexContext* GetTextureArray() const { return textureArray_; }

  // Shapes. SetShape gives the shape buffers back to the previous shape and makes new ones
  // for the current model. ApplyShapeToModel gives the object a clone of its (unshared)
  // model with a second set of shape buffers, so that blends exchange buffers without
  // touching the shared model; RemoveShapeFromModel exchanges every buffer back, gives the
  // clone's set back and returns to the source model: every stream count is as before.
  void SetShape(CShapeData* shape);
  CShapeData* GetShape() const { return shape_; }
  S_MODEL_VERTEX_STREAM_TABLE* GetShapeBuffers() const { return shapeBuffers_; }
  void ApplyShapeToModel();
  void RemoveShapeFromModel();
  // Blend a shape part into the shape buffers, then exchange its buffer with the model's:
  // given weights; a morph-weight "_A2G" motion (flags 2: its tracks' points are the
  // weights); a morph-weight "_A1G" motion (kind 4: the scalar tracks of list 0). The
  // motion forms without a part take the part the motion names.
  void ApplyShapeWeights(uint8_t part, const float* weights, uint32_t count);
  void ApplyShapePartMotion2(uint8_t part, const CMotionData2& motion, float time);
  void ApplyShapeMotion2(const CMotionData2& motion, float time);
  void ApplyShapePartMotion(uint8_t part, const CMotionData& motion, float time);
  void ApplyShapeMotion(const CMotionData& motion, float time);

  // The primary mesh group (0 by default); takes effect with the next model.
  void SetGroupNumber(int32_t group) { group_ = group; }
  int32_t GetGroupNumber() const { return group_; }
  // Hangs the first chain on `boneId` of `other` (-1: on bone record 0's parent); null
  // detaches.
  void Attach(const CModelObject* other, int32_t boneId);
  const CModelObject* GetAttachedObject() const { return attached_; }
  // Applied to every chain root; null = identity. The matrix must outlive its use.
  void SetWorldMatrix(const Matrix44* world) { world_ = world; }
  void SetScaleCompensated(bool on) { scaleCompensated_ = on; }
  // A caller-owned array of one vector per extra record of the model, or null.
  void SetProximityFactors(Vector4* factors) { proximity_ = factors; }

  // The pose the poses operate on (the group's skeleton, its bone records, the matrices).
  PoseTarget Pose() const;
  uint32_t MatrixCount() const;
  // Slot k of this object's matrices or, with bit 31, of the attached object's; the
  // fallback for a slot past the pose.
  const Matrix44& SlotMatrix(uint32_t k) const;
  Matrix44* Matrices() { return matrices_.data() + 1; }

  void ComputeWorldMatrices(const Matrix44* world, const Vector4* boneScales = nullptr);
  // The palette entries of the primary group: one per bone-map entry, the bone maps of the
  // entries' submeshes in order, a map equal to the previous one not repeated.
  uint32_t PaletteEntryCount() const;
  // Writes the palette into `out`; the number of entries written (0 when the buffer is
  // too small or there is no model).
  uint32_t BuildSkinPalette(SkinPaletteFormat format, void* out, uint32_t capacityBytes) const;
  // Several palettes of the pose in one walk, each entry's matrix (and, for the
  // dual-quaternion formats, its rotation) made once for all of them; each palette is the
  // one BuildSkinPalette writes. The entries each holds, or 0 (nothing written) when a
  // buffer is too small or there is no model.
  struct SkinPaletteRequest {
    SkinPaletteFormat format = SkinPaletteFormat::kMatrix;
    void* out = nullptr;
    uint32_t capacityBytes = 0;
  };
  uint32_t BuildSkinPalettes(std::span<const SkinPaletteRequest> requests) const;
  // The shader's hook 17 with the texture array's first texture and the array (both null
  // without an array).
  bool BindTextureArray(IShaderHook& shader) const;
  // Whether every key of a motion list is a bone of the skeleton.
  bool HasEveryKey(const CMotionData& motion, uint32_t list) const;
  // Whether every texture index of the group's materials is below `count`.
  bool TexturesBelow(uint32_t count) const;
  // Factor i = 1 up to the near distance of extra record i, 0 from the far one, linear
  // between; after ComputeWorldMatrices.
  void ComputeProximityFactors() const;
  bool BonesCarryScale() const;
  bool IsParentWordZero(uint32_t bone) const;
  // The box of the world translations from `first` to the bone count.
  void GetBonesBounds(Vector4* minimum, Vector4* maximum, uint32_t first) const;

 private:
  const MeshGroup* Group() const;
  // The bone's matrix slot in this object, or -1.
  int32_t SlotOf(uint32_t boneId) const;
  const Matrix44& BoneMatrix(uint32_t boneId) const;
  Matrix44 BindWorldMatrix(int32_t slot) const;
  // The entry's palette matrix: the bone's world matrix, after its table matrix when the
  // entry takes one.
  void PaletteMatrix(const BoneMapEntry& entry, Matrix44* out) const;

  int32_t group_ = 0;
  CModelData* model_ = nullptr;
  // Slot 0 is the fallback matrix; the pose follows.
  std::vector<Matrix44> matrices_;
  const CModelObject* attached_ = nullptr;
  CResource* auxiliary_ = nullptr;
  CDX9TexContext* textures_ = nullptr;
  CModelInstanceContext* instanceContext_ = nullptr;
  Vector4* proximity_ = nullptr;
  bool scaleCompensated_ = false;
  int32_t attachBoneId_ = -1;
  const Matrix44* world_ = nullptr;
  CDX9TexContext* textureArray_ = nullptr;
  CShapeData* shape_ = nullptr;
  S_MODEL_VERTEX_STREAM_TABLE* shapeBuffers_ = nullptr;
  // The model the clone of ApplyShapeToModel was made from, or null.
  CModelData* shapeSource_ = nullptr;
  S_MODEL_VERTEX_STREAM_TABLE* cloneShapeBuffers_ = nullptr;
};

}  // namespace obgl
