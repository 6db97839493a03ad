// Poses of a skeleton: transform poses (one bone transform a matrix slot) and matrix poses
// (one 4x4 row-vector matrix a slot). Poses are made from the bind pose, from motions of
// both formats (alone, blended by a weight or mixed per bone by a mask), changed by pose
// modifiers, and turned into world matrices along the skeleton's chains.
#pragma once

#include <cstdint>

#include "engine/math/matrix_builders.h"
#include "engine/model/model_tables.h"

namespace obgl {

class CMotionData;
class CMotionData2;
class IModelAttachment;

// The skeleton a pose belongs to and its matrix pose (the skeleton's matrix count of
// entries).
struct PoseTarget {
  const SkeletonHeader* skeleton = nullptr;
  const BoneTransform* bones = nullptr;
  Matrix44* matrices = nullptr;
};

// Bone mask values: which motion a bone takes.
inline constexpr uint8_t kMaskFirst = 1;
inline constexpr uint8_t kMaskSecond = 2;
inline constexpr uint8_t kMaskBlend = 3;
// A mask of one byte per bone id; ids at or past the length are left alone.
struct BoneMask {
  const uint8_t* values = nullptr;
  uint32_t length = 0;
  uint8_t At(uint32_t boneId) const { return boneId < length ? values[boneId] : 0; }
};

// A change of one bone: the id maps through the skeleton's id table (an id without a bone
// changes nothing). Transform-pose operations 1..9, matrix-pose operations 0..4.
struct PoseModifier {
  uint16_t boneId = 0;
  uint8_t operation = 0;
  uint8_t unused = 0;
  const float* operand = nullptr;
};
enum class TransformModifier : uint8_t {
  kSetTranslation = 1,
  kAddTranslation = 2,
  kScaleTranslation = 3,
  kSetScale = 4,
  kAddScale = 5,
  kMultiplyScale = 6,
  kSetRotation = 7,
  kRotateAfter = 8,   // rotation = rotation (x) operand
  kRotateBefore = 9,  // rotation = operand (x) rotation
};
enum class MatrixModifier : uint8_t {
  kMultiply = 0,          // M = M x operand
  kRotationProduct = 1,   // M's 3x3 = M's 3x3 x operand's 3x3, fourth row (0, 0, 0, 1)
  kPremultiply = 2,       // M = operand x M
  kReplace = 3,           // M = operand
  kScaleTranslation = 4,  // fourth row x operand's fourth row, component-wise
};

// Matrices from the bind pose (with scale only when the skeleton's bone records carry one).
void ComputeBindMatrices(const PoseTarget& target);
// The bind pose as a transform pose (matrix count records, those past the bones untouched);
// or with every rotation turned into a rotation vector.
void CopyBindTransforms(const PoseTarget& target, BoneTransform* pose);
void CopyBindRotationVectors(const PoseTarget& target, BoneTransform* pose);
// A transform pose (quaternions, or rotation vectors) into the matrix pose.
void TransformsToMatrices(const PoseTarget& target, const BoneTransform* pose,
                          bool rotationVectors);

// "_A1G" motions into the matrix pose: alone; two lists blended by a weight (entry i of the
// second list with entry i of the first); two lists mixed by a mask.
void ApplyMotion(const PoseTarget& target, const CMotionData& motion, uint32_t list, float time);
struct MotionInput {
  const CMotionData* motion = nullptr;
  uint32_t list = 0;
  float time = 0;
};
void BlendMotions(const PoseTarget& target, const MotionInput& a, const MotionInput& b,
                  float weight, bool eulerAlternative);
void BlendMotionsMasked(const PoseTarget& target, const MotionInput& a, const MotionInput& b,
                        const BoneMask& mask, float weight, bool eulerAlternative);
// "_A1G" motions into a transform pose: replace, blend by a weight, or by a mask (2
// replaces, 3 blends).
void MotionToTransforms(const PoseTarget& target, BoneTransform* pose, const MotionInput& m);
void BlendMotionToTransforms(const PoseTarget& target, BoneTransform* pose, const MotionInput& m,
                             float weight);
void MaskMotionToTransforms(const PoseTarget& target, BoneTransform* pose, const MotionInput& m,
                            const BoneMask& mask, float weight);

// "_A2G" motions: alone into the matrix pose or a transform pose; two blended by a weight
// into the matrix pose; by a mask into a transform pose.
void ApplyMotion2(const PoseTarget& target, const CMotionData2& motion, float time);
void ApplyMotion2ToTransforms(const PoseTarget& target, BoneTransform* pose,
                              const CMotionData2& motion, float time);
void BlendMotions2(const PoseTarget& target, const CMotionData2& a, float timeA,
                   const CMotionData2& b, float timeB, float weight);
void MaskMotion2ToTransforms(const PoseTarget& target, BoneTransform* pose,
                             const CMotionData2& motion, float time, const BoneMask& mask,
                             float weight);

void ApplyPoseModifiers(const PoseTarget& target, BoneTransform* pose,
                        const PoseModifier* modifiers, uint32_t count);
void ApplyMatrixModifiers(const PoseTarget& target, const PoseModifier* modifiers, uint32_t count);
// The matrix operations 0..4 with the array's matrix of each slot.
void ApplyMatrixArray(const PoseTarget& target, MatrixModifier operation, const Matrix44* array);

// The second Euler angles, or their other form (the same turn) when that is closer to the
// first angles by the sum of absolute differences.
Vector4 EulerAlternative(const Vector4& first, const Vector4& second);
// The blend of two transforms: slerped rotation, lerped scale (when `scale`) and
// translation.
void BlendToMatrix(Matrix44* out, const BoneTransform& a, const BoneTransform& b, float x,
                   bool scale);
void BlendEulerToMatrix(Matrix44* out, const Vector4& scaleA, const Vector4& anglesA,
                        const Vector4& moveA, const Vector4& scaleB, const Vector4& anglesB,
                        const Vector4& moveB, float x);
// The quaternion of RotationX(a.x) x RotationY(a.y) x RotationZ(a.z).
Vector4 EulerToQuat(const Vector4& angles);

// World matrices along the chains. Roots take the world matrix (identity when null); each
// other bone is multiplied by its parent's world matrix. With an attached object, parents
// with bit 31 are that object's bones (by id), and the first chain's root hangs on its
// bone `attachBoneId` (or, when negative, on bone record 0's parent). Scale-compensated:
// a parent's scale does not reach its children. Bone scales: one vector a slot; each
// bone's translation row takes its parent's scale before the product, and every world
// matrix's rows 0..2 take the slot's scale afterwards.
struct WorldMatrixOptions {
  const Matrix44* world = nullptr;
  const Vector4* boneScales = nullptr;
  bool scaleCompensated = false;
  const IModelAttachment* attached = nullptr;
  int32_t attachBoneId = -1;
};
void ComputeWorldMatrices(const PoseTarget& target, const WorldMatrixOptions& options);

}  // namespace obgl
