// Billboard and sprite accessories: they replace an object's rotation at draw time so that
// its mesh faces the camera (billboards turn about the object's up axis, sprites turn fully)
// or the shadow projection, in ten variants chosen by the library record's "Type", with an
// optional ground-plane direction turned by a fixed angle ("Switch") for the programs.
#pragma once

#include <cstdint>

#include "engine/scene/camera.h"
#include "engine/shaders/shader_accessory.h"
#include "engine/shaders/shader_param_block.h"

namespace obgl {

class CShader;

// "Type" values.
enum class BillboardType : int32_t {
  Sprite = 0,
  Billboard = 1,
  EyeOrient = 2,
  SpriteShadow = 3,
  BillboardShadow = 4,
  BillboardShadow2 = 5,
  SpriteShadowTypeC = 6,
  BillboardShadowTypeC = 7,
  EyeOrientShadowTypeC = 8,
  NoRotation = 9,
};
inline constexpr int32_t kBillboardTypeCount = 10;

// The centre camera that accessories with the stereo flag follow: a copy of `camera`, or off
// for null. Nothing in the game sets it.
void SetStereoCenterCamera(const S_CAMERA* camera);
const S_CAMERA* GetStereoCenterCamera();

// (a, b) normalised and turned by the switch's angle: 1 by 90 degrees, 2 by 135, 3 by 157.5;
// switch 4 by the angle the w of "BbStep" (slot `stepSlot` of `block`) names (2: 90, 4: 135,
// 0.70710677: 157.5, else none) when the technique reads it, else none. Any other switch
// leaves x and z as the caller preset them.
void TurnDirection(float& x, float& z, const CShaderParamBlock& block, uint32_t stepSlot,
                   int32_t switchValue, float a, float b);
// Rows X, Y, Z and (0, 0, 0, 1) of the frame that turns about `up` toward `direction`:
// X = normalize(up x direction), Y = normalize(up), Z = X x Y.
void MakeCylinderFrame(Matrix44& out, const Vector4& direction, const Vector4& up);
// Rows of the frame that looks along the shadow projection's direction (from the inverse of
// `worldToProjection`), turned toward `up`.
void MakeShadowFacingFrame(Matrix44& out, const Matrix44& worldToProjection, const Vector4& up);
// The lengths of the three axes (columns 0..2 of rows 0..2) of a local-to-world matrix.
void GetAxisScales(float out[3], const Matrix44& localToWorld);
// p = a d + b c, q = b d - a c.
void Rotate2D(float& p, float& q, float a, float b, float c, float d);

// The fields every variant shares; the parameter sets and variants derive from it.
class CBillboardAccessory : public CShaderAccessory {
 public:
  BillboardType GetType() const { return type_; }
  int32_t GetSwitch() const { return switch_; }
  bool IsStereo() const { return stereo_; }
  // Type, switch and stereo flag from the record; false without "Type", or without "S3D"
  // where it is read.
  bool ReadParams(const S_ACCESSORY_RECORD& record);

 protected:
  explicit CBillboardAccessory(BillboardType type) : type_(type) {}
  // The first slot of the accessory's own parameters in the shader's own block.
  uint32_t FirstSlot() const { return header_.first; }
  // Links the header of a set of `baseCount` parameters (+ "BbDir", + "BbStep").
  const S_SHADER_PARAM_DESC* LinkSet(const S_SHADER_PARAM_DESC* previous,
                                     const S_SHADER_PARAM_ENTRY* entries, uint32_t baseCount);
  // Writes "BbDir" from (a, b) when the switch is set and the technique reads it.
  void WriteDirection(CShaderParamBlock& block, uint32_t dirSlot, float a, float b) const;
  // The initial "BbDir" and "BbStep".
  void InitDirection(CShaderParamBlock& block, uint32_t dirSlot) const;

  BillboardType type_;
  int32_t switch_ = 0;
  bool stereo_ = false;
  S_SHADER_PARAM_DESC header_{};
};

// "mBbL2W", "mBbL2P", then "BbDir" and "BbStep".
class CBillboardDefaultParamAccessoryImplement : public CBillboardAccessory {
 public:
  using CBillboardAccessory::CBillboardAccessory;
  const S_SHADER_PARAM_DESC* LinkParamDescription(const S_SHADER_PARAM_DESC* previous) override;
  bool OnInitialize(CShader& shader) override;
  const Matrix44& GetLocalToWorld() const { return localToWorld_; }
  const Matrix44& GetLocalToProjection() const { return localToProjection_; }

 protected:
  static constexpr uint32_t kMatrixParams = 2;
  uint32_t DirSlot() const { return FirstSlot() + matrixParams_; }
  // Whether the technique reads one of the first `matrixParams_` parameters.
  bool ReadsMatrices(const CShaderParamBlock& block) const;
  // local-to-world := m, local-to-projection := m x second, both marked for three rows.
  void SetMatrices(CShaderParamBlock& block, const Matrix44& m, const Matrix44& second);
  void MarkMatrices(CShaderParamBlock& block) const;

  uint32_t matrixParams_ = kMatrixParams;
  Matrix44 localToWorld_{};
  Matrix44 localToProjection_{};
};

// "mBbL2W", "mBbL2P", "BbScl", then "BbDir" and "BbStep".
class CBillboardUseW2VParamAccessoryImplement : public CBillboardDefaultParamAccessoryImplement {
 public:
  explicit CBillboardUseW2VParamAccessoryImplement(BillboardType type);
  const S_SHADER_PARAM_DESC* LinkParamDescription(const S_SHADER_PARAM_DESC* previous) override;
  bool OnInitialize(CShader& shader) override;
};

// "BbPos", "BbAxisY", "BbL2WScl", then "BbDir" and "BbStep".
class CBillboardUsePosParamAccessoryImplement : public CBillboardAccessory {
 public:
  using CBillboardAccessory::CBillboardAccessory;
  const S_SHADER_PARAM_DESC* LinkParamDescription(const S_SHADER_PARAM_DESC* previous) override;
  bool OnInitialize(CShader& shader) override;
  void OnCommit(CShader& shader) override;

 protected:
  // Eye position, unit up axis and axis scales; false when the technique reads none of the
  // first two.
  bool WritePosition(CShader& shader) const;
};

class CSpriteAccessoryImplement final : public CBillboardUseW2VParamAccessoryImplement {
 public:
  CSpriteAccessoryImplement() : CBillboardUseW2VParamAccessoryImplement(BillboardType::Sprite) {}
  void OnCommit(CShader& shader) override;
};

class CBillboardAccessoryImplement final : public CBillboardDefaultParamAccessoryImplement {
 public:
  CBillboardAccessoryImplement()
      : CBillboardDefaultParamAccessoryImplement(BillboardType::Billboard) {}
  void OnCommit(CShader& shader) override;
};

class CEyeOrientBillboardAccessoryImplement final : public CBillboardUsePosParamAccessoryImplement {
 public:
  CEyeOrientBillboardAccessoryImplement()
      : CBillboardUsePosParamAccessoryImplement(BillboardType::EyeOrient) {}
};

class CSpriteShadowAccessoryImplement final : public CBillboardDefaultParamAccessoryImplement {
 public:
  CSpriteShadowAccessoryImplement()
      : CBillboardDefaultParamAccessoryImplement(BillboardType::SpriteShadow) {}
  void OnCommit(CShader& shader) override;
};

class CBillboardShadowAccessoryImplement final : public CBillboardDefaultParamAccessoryImplement {
 public:
  explicit CBillboardShadowAccessoryImplement(BillboardType type)
      : CBillboardDefaultParamAccessoryImplement(type) {}
  void OnCommit(CShader& shader) override;
};

class CSpriteShadowTypeCAccessoryImplement final : public CBillboardDefaultParamAccessoryImplement {
 public:
  CSpriteShadowTypeCAccessoryImplement()
      : CBillboardDefaultParamAccessoryImplement(BillboardType::SpriteShadowTypeC) {}
  void OnCommit(CShader& shader) override;
};

class CBillboardShadowTypeCAccessoryImplement final
    : public CBillboardDefaultParamAccessoryImplement {
 public:
  CBillboardShadowTypeCAccessoryImplement()
      : CBillboardDefaultParamAccessoryImplement(BillboardType::BillboardShadowTypeC) {}
  void OnCommit(CShader& shader) override;
};

class CEyeOrientBillboardShadowTypeCAccessoryImplement final
    : public CBillboardUsePosParamAccessoryImplement {
 public:
  CEyeOrientBillboardShadowTypeCAccessoryImplement()
      : CBillboardUsePosParamAccessoryImplement(BillboardType::EyeOrientShadowTypeC) {}
};

// Leaves the rotation alone and takes no parameter.
class CNoRotationBillboardAccessoryImplement final : public CBillboardAccessory {
 public:
  CNoRotationBillboardAccessoryImplement() : CBillboardAccessory(BillboardType::NoRotation) {}
};

// The creator of "Billboard" records; "BillboardShadow" records are served alike.
class CBillboardAccessoryCreator : public CShaderAccessoryCreator {
 public:
  CBillboardAccessoryCreator() : CBillboardAccessoryCreator("Billboard") {}
  // The base count of the record's "Type", + 1 for a "Switch" other than 0, + 1 more for 4.
  uint32_t GetParamCount(const S_ACCESSORY_RECORD& record) const override;
  uint32_t GetObjectSize(const S_ACCESSORY_RECORD& record) const override;
  // Null for a missing or out-of-range "Type" or options that cannot be read.
  CShaderAccessory* Construct(void* memory, const S_ACCESSORY_RECORD& record) override;
  // The process's creator, made and registered on the first call.
  static CBillboardAccessoryCreator& RegisterInstance();

 protected:
  explicit CBillboardAccessoryCreator(const char* name) : CShaderAccessoryCreator(name) {}
};

class CBillboardShadowAccessoryCreator final : public CBillboardAccessoryCreator {
 public:
  CBillboardShadowAccessoryCreator() : CBillboardAccessoryCreator("BillboardShadow") {}
  static CBillboardShadowAccessoryCreator& RegisterInstance();
};

}  // namespace obgl
