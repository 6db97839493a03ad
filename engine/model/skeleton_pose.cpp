// Pose making: bind poses, motion application in both formats, modifiers and the world
// matrices of the chains.
#include "engine/model/skeleton_pose.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/math/fast_trig.h"
#include "engine/math/transform_math.h"
#include "engine/model/motion_data.h"
#include "engine/model/motion_data2.h"
#include "engine/scene/camera.h"
#include "platform/gfx9/d3dx_math.h"

namespace obgl {

namespace {

constexpr uint32_t kAttachedParentBit = 0x8000'0000u;

Vector4 PoseVector(const float* f) { return {f[0], f[1], f[2], f[3]}; }
void StoreVector(float* f, const Vector4& v) {
  f[0] = v.x;
  f[1] = v.y;
  f[2] = v.z;
  f[3] = v.w;
}
inline Vector4 LerpVector(const Vector4& a, const Vector4& b, float x) {
  return {a.x + (b.x - a.x) * x, a.y + (b.y - a.y) * x, a.z + (b.z - a.z) * x,
          a.w + (b.w - a.w) * x};
}
Vector4 NormalisedQuat(const Vector4& q) {
  const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return n > 0.0f ? Vector4{q.x / n, q.y / n, q.z / n, q.w / n} : Vector4{0, 0, 0, 1};
}
// One bone's sample of an "_A1G" list entry: scale, rotation (quaternion or Euler angles)
// and translation; bone -1 for an entry that sampled none.
struct BoneSample : BoneParts {
  int32_t bone = -1;
  bool quaternion = true;
  Vector4 Quaternion() const { return quaternion ? rotation : EulerToQuat(rotation); }
};

// Entries are sampled a block at a time into samples on the stack, and only then normalised
// and used: a sample's parts are stored one word at a time, and reading them back at once
// while the stores are still on their way stalls every bone.
constexpr uint32_t kSampleBlock = 32;

// Entries [start, start + n) of the list at the clamped time into out, those for which
// wanted(k) holds; the others, and entries without a bone or with a track type that samples
// nothing, get bone -1. The quaternions are normalised after the whole block is sampled.
template <class Wanted>
void SampleBlock(const PoseTarget& target, const MotionInput& m, uint32_t start, uint32_t n,
                 BoneSample* out, Wanted wanted) {
  const SkeletonHeader& skeleton = *target.skeleton;
  const float x = m.motion->ClampTime(m.time);
  // A list whose curves all end at the same times is searched once a block.
  CurveSegmentMemo listSegment;
  CurveSegmentMemo* segment = m.motion->ListSharesKeyTimes(m.list) ? &listSegment : nullptr;
  bool normalise[kSampleBlock];
  for (uint32_t k = 0; k < n; ++k) {
    BoneSample& s = out[k];
    s.bone = -1;
    normalise[k] = false;
    if (!wanted(k)) continue;
    const int32_t bone = m.motion->EntryBone(m.list, start + k, skeleton);
    if (bone < 0 || bone >= skeleton.boneCount) continue;
    const BonePartsKind kind = CMotionData::SampleBoneParts(m.motion->EntryTrack(m.list, start + k),
                                                            target.bones[bone], x, &s, segment);
    if (kind == BonePartsKind::kNone) continue;
    s.bone = bone;
    s.quaternion = kind != BonePartsKind::kEuler;
    normalise[k] = kind == BonePartsKind::kSampledQuaternion;
  }
  for (uint32_t k = 0; k < n; ++k) {
    if (normalise[k]) {
      CMotionData::NormaliseSampledRotation(&out[k].rotation, target.bones[out[k].bone].rotation);
    }
  }
}

// Calls use(entry, sample) for each entry of the list for which wanted(entry) holds and
// that samples a bone, in entry order.
template <class Wanted, class Use>
void ForEachSample(const PoseTarget& target, const MotionInput& m, Wanted wanted, Use use) {
  const uint32_t count = m.motion->EntryCount(m.list);
  BoneSample samples[kSampleBlock];
  for (uint32_t start = 0; start < count; start += kSampleBlock) {
    const uint32_t n = std::min(kSampleBlock, count - start);
    SampleBlock(target, m, start, n, samples, [&](uint32_t k) { return wanted(start + k); });
    for (uint32_t k = 0; k < n; ++k) {
      if (samples[k].bone >= 0) use(start + k, samples[k]);
    }
  }
}
template <class Use>
void ForEachSample(const PoseTarget& target, const MotionInput& m, Use use) {
  ForEachSample(
      target, m, [](uint32_t) { return true; }, use);
}

bool MotionUsesScale(const PoseTarget& target, const CMotionData& motion) {
  return target.skeleton->HasScale() || motion.UsesScale();
}

void SampleToMatrix(Matrix44* out, const BoneSample& s, bool useScale) {
  const Vector4 scale = useScale ? s.scale : Vector4{1, 1, 1, 0};
  if (s.quaternion) {
    MatrixFromTransform(out, useScale ? &scale : nullptr, s.rotation, s.translation);
  } else {
    MatrixFromEuler(out, scale, s.rotation, s.translation);
  }
}

// The matrix of a blend whose rotation q is already slerped: lerped scale (when `scale`)
// and translation.
void SlerpedPartsToMatrix(Matrix44* out, const Vector4& q, const Vector4& scaleA,
                          const Vector4& moveA, const Vector4& scaleB, const Vector4& moveB,
                          float x, bool scale) {
  const Vector4 s = LerpVector(scaleA, scaleB, x);
  const Vector4 t = LerpVector(moveA, moveB, x);
  MatrixFromAnyLengthTransform(out, scale ? &s : nullptr, q, t);
}

// The blend of two transforms' parts: slerped rotation, lerped scale (when `scale`) and
// translation.
void BlendPartsToMatrix(Matrix44* out, const Vector4& scaleA, const Vector4& rotationA,
                        const Vector4& moveA, const Vector4& scaleB, const Vector4& rotationB,
                        const Vector4& moveB, float x, bool scale) {
  SlerpedPartsToMatrix(out, QuatSlerp(rotationA, rotationB, x), scaleA, moveA, scaleB, moveB, x,
                       scale);
}

// Whether a blend of the two samples slerps quaternions (else it lerps Euler angles).
bool SlerpsQuaternions(const BoneSample& a, const BoneSample& b) {
  return a.quaternion || b.quaternion;
}

// The blend of two samples; `slerped` is the slerp of their quaternions when
// SlerpsQuaternions.
void BlendSamplesToMatrix(Matrix44* out, const BoneSample& a, const BoneSample& b,
                          const Vector4& slerped, float x, bool useScale, bool eulerAlternative) {
  constexpr Vector4 kUnitScale{1, 1, 1, 0};
  const Vector4& scaleA = useScale ? a.scale : kUnitScale;
  const Vector4& scaleB = useScale ? b.scale : kUnitScale;
  if (!SlerpsQuaternions(a, b)) {
    const Vector4 second = eulerAlternative ? EulerAlternative(a.rotation, b.rotation) : b.rotation;
    BlendEulerToMatrix(out, scaleA, a.rotation, a.translation, scaleB, second, b.translation, x);
    return;
  }
  SlerpedPartsToMatrix(out, slerped, scaleA, a.translation, scaleB, b.translation, x, useScale);
}

// The sample written into a pose record; the scale's fourth word (the parent) stays.
void StoreSample(BoneTransform* out, const BoneSample& s) {
  out->scale[0] = s.scale.x;
  out->scale[1] = s.scale.y;
  out->scale[2] = s.scale.z;
  StoreVector(out->rotation, s.Quaternion());
  StoreVector(out->translation, s.translation);
}

void BlendSampleInto(BoneTransform* out, const BoneSample& s, float x) {
  const Vector4 scale = LerpVector(PoseVector(out->scale), s.scale, x);
  out->scale[0] = scale.x;
  out->scale[1] = scale.y;
  out->scale[2] = scale.z;
  StoreVector(out->rotation,
              NormalisedQuat(QuatSlerp(PoseVector(out->rotation), s.Quaternion(), x)));
  StoreVector(out->translation, LerpVector(PoseVector(out->translation), s.translation, x));
}

// The pose slot of a "_A2G" track: its key as a bone id when the motion has flags, else the
// slot itself; -1 for an id without a bone.
int32_t Motion2Slot(const CMotionData2& motion, uint32_t track, const SkeletonHeader& skeleton) {
  const uint32_t key = motion.TrackKey(track);
  return motion.Flags() != 0 ? skeleton.BoneIndex(key) : static_cast<int32_t>(key);
}

// Calls visit(track, slot) for the tracks whose slot has a bone record; the walk ends at
// the first slot at or past the matrix count.
template <class Visit>
void WalkMotion2(const PoseTarget& target, const CMotionData2& motion, Visit visit) {
  for (uint32_t track = 0; track < motion.TrackCount(); ++track) {
    const int32_t slot = Motion2Slot(motion, track, *target.skeleton);
    if (slot >= target.skeleton->matrixCount) return;
    if (slot >= 0 && slot < target.skeleton->boneCount) visit(track, slot);
  }
}

Matrix44 OperandMatrix(const float* operand) {
  Matrix44 m{};
  std::memcpy(m.m, operand, sizeof m.m);
  return m;
}

void ApplyMatrixOperation(Matrix44* m, MatrixModifier operation, const Matrix44& operand) {
  switch (operation) {
    case MatrixModifier::kMultiply:
      *m = MatrixProduct(*m, operand);
      break;
    case MatrixModifier::kRotationProduct:
      RotationPartProduct(m, operand, *m);
      break;
    case MatrixModifier::kPremultiply:
      *m = MatrixProduct(operand, *m);
      break;
    case MatrixModifier::kReplace:
      *m = operand;
      break;
    case MatrixModifier::kScaleTranslation:
      for (int c = 0; c < 4; ++c) m->m[3][c] *= operand.m[3][c];
      break;
  }
}

// m with the rows of its 3x3 part of unit length: its rotation and translation.
Matrix44 WithoutScale(const Matrix44& m) {
  Matrix44 out = m;
  for (int r = 0; r < 3; ++r) {
    const float n =
        std::sqrt(m.m[r][0] * m.m[r][0] + m.m[r][1] * m.m[r][1] + m.m[r][2] * m.m[r][2]);
    if (n > 0.0f) {
      for (int c = 0; c < 3; ++c) out.m[r][c] = m.m[r][c] / n;
    }
  }
  return out;
}

// The world matrix a bone hangs on: the attached object's bone for a parent with bit 31,
// this pose's parent slot otherwise, the world matrix for a root.
Matrix44 ParentMatrix(const PoseTarget& target, const WorldMatrixOptions& o, int32_t parent,
                      const Matrix44& world) {
  const auto id = static_cast<uint32_t>(parent);
  if ((id & kAttachedParentBit) != 0) {
    if (o.attached == nullptr || parent == -1) return world;
    Matrix44 m{};
    o.attached->GetWorldMatrix(id & ~kAttachedParentBit, &m);
    return m;
  }
  return target.matrices[parent];
}

// The side-by-side walk takes skeletons of at most this many chains.
constexpr uint32_t kSideBySideChains = 64;

// The world walk of the common case: no attached object, no bone scales, no compensation,
// and every bone after a chain's root hanging on an earlier bone of its own chain. The chains
// are then independent, and bone k of every chain is multiplied before bone k + 1 of any:
// a product waits for its parent's, and one chain alone leaves the processor idle between
// them. The same products as the chains one after another; false (nothing changed) for a
// skeleton this walk does not take.
bool WalkChainsSideBySide(const PoseTarget& target, const Matrix44& world) {
  const SkeletonHeader& skeleton = *target.skeleton;
  struct ChainRun {
    uint32_t first;
    uint32_t count;  // bones, the root included
  };
  ChainRun chains[kSideBySideChains];
  uint32_t n = 0;
  uint32_t slot = 0;
  uint32_t longest = 0;
  for (uint32_t chain = 0; chain < skeleton.ChainCount() && slot < skeleton.boneCount; ++chain) {
    if (n == kSideBySideChains) return false;
    const uint32_t first = slot;
    const auto bones = static_cast<uint16_t>(skeleton.SecondEntry(chain));
    for (uint32_t k = 0; k < bones && slot + 1 < skeleton.boneCount; ++k) {
      ++slot;
      const int32_t parent = target.bones[slot].Parent();
      if (parent < static_cast<int32_t>(first) || parent >= static_cast<int32_t>(slot)) {
        return false;
      }
    }
    ++slot;
    chains[n++] = {first, slot - first};
    longest = std::max(longest, slot - first);
  }
  for (uint32_t c = 0; c < n; ++c) {
    Matrix44& root = target.matrices[chains[c].first];
    gfx9::D3DXMatrixMultiply(&root, &root, &world);
  }
  for (uint32_t k = 1; k < longest; ++k) {
    for (uint32_t c = 0; c < n; ++c) {
      if (k >= chains[c].count) continue;
      const uint32_t at = chains[c].first + k;
      Matrix44& m = target.matrices[at];
      gfx9::D3DXMatrixMultiply(&m, &m, &target.matrices[target.bones[at].Parent()]);
    }
  }
  return true;
}

}  // namespace

Vector4 EulerToQuat(const Vector4& angles) {
  float s = 0, c = 1;
  SinCos(angles.x * 0.5f, &s, &c);
  const Vector4 qx{s, 0, 0, c};
  SinCos(angles.y * 0.5f, &s, &c);
  const Vector4 qy{0, s, 0, c};
  SinCos(angles.z * 0.5f, &s, &c);
  const Vector4 qz{0, 0, s, c};
  return QuatMultiply(qz, QuatMultiply(qy, qx));
}

Vector4 EulerAlternative(const Vector4& first, const Vector4& second) {
  constexpr float kPi = 3.1415927f;
  const Vector4 other{second.x >= 0 ? second.x - kPi : second.x + kPi,
                      second.y >= 0 ? kPi - second.y : -kPi - second.y,
                      second.z >= 0 ? second.z - kPi : second.z + kPi, second.w};
  auto distance = [&](const Vector4& v) {
    return std::fabs(v.x - first.x) + std::fabs(v.y - first.y) + std::fabs(v.z - first.z);
  };
  return distance(other) < distance(second) ? other : second;
}

void BlendToMatrix(Matrix44* out, const BoneTransform& a, const BoneTransform& b, float x,
                   bool scale) {
  BlendPartsToMatrix(out, PoseVector(a.scale), PoseVector(a.rotation), PoseVector(a.translation),
                     PoseVector(b.scale), PoseVector(b.rotation), PoseVector(b.translation), x,
                     scale);
}

void BlendEulerToMatrix(Matrix44* out, const Vector4& scaleA, const Vector4& anglesA,
                        const Vector4& moveA, const Vector4& scaleB, const Vector4& anglesB,
                        const Vector4& moveB, float x) {
  MatrixFromEuler(out, LerpVector(scaleA, scaleB, x), LerpVector(anglesA, anglesB, x),
                  LerpVector(moveA, moveB, x));
}

void ComputeBindMatrices(const PoseTarget& target) {
  const bool scale = target.skeleton->HasScale();
  for (uint32_t i = 0; i < target.skeleton->boneCount; ++i) {
    const BoneTransform& b = target.bones[i];
    const Vector4 s = PoseVector(b.scale);
    MatrixFromTransform(&target.matrices[i], scale ? &s : nullptr, PoseVector(b.rotation),
                        PoseVector(b.translation));
  }
}

void CopyBindTransforms(const PoseTarget& target, BoneTransform* pose) {
  std::memcpy(static_cast<void*>(pose), target.bones,
              sizeof(BoneTransform) * target.skeleton->boneCount);
}

void CopyBindRotationVectors(const PoseTarget& target, BoneTransform* pose) {
  CopyBindTransforms(target, pose);
  for (uint32_t i = 0; i < target.skeleton->boneCount; ++i) {
    StoreVector(pose[i].rotation, QuatToRotVec(PoseVector(pose[i].rotation)));
  }
}

void TransformsToMatrices(const PoseTarget& target, const BoneTransform* pose,
                          bool rotationVectors) {
  for (uint32_t i = 0; i < target.skeleton->boneCount; ++i) {
    const BoneTransform& t = pose[i];
    Matrix44& m = target.matrices[i];
    if (rotationVectors) {
      RotVecToMatrix(&m, PoseVector(t.rotation));
      m.m[3][0] = t.translation[0];
      m.m[3][1] = t.translation[1];
      m.m[3][2] = t.translation[2];
      m.m[3][3] = 1.0f;
    } else {
      const Vector4 s = PoseVector(t.scale);
      MatrixFromTransform(&m, &s, PoseVector(t.rotation), PoseVector(t.translation));
    }
  }
}

void ApplyMotion(const PoseTarget& target, const CMotionData& motion, uint32_t list, float time) {
  const bool useScale = MotionUsesScale(target, motion);
  ForEachSample(target, {&motion, list, time}, [&](uint32_t, const BoneSample& s) {
    SampleToMatrix(&target.matrices[s.bone], s, useScale);
  });
}

void BlendMotionsMasked(const PoseTarget& target, const MotionInput& a, const MotionInput& b,
                        const BoneMask& mask, float weight, bool eulerAlternative) {
  const bool useScale = MotionUsesScale(target, *a.motion);
  const uint32_t count = a.motion->EntryCount(a.list);
  const uint32_t secondCount = b.motion->EntryCount(b.list);
  BoneSample first[kSampleBlock], second[kSampleBlock];
  uint8_t takes[kSampleBlock];
  Vector4 slerped[kSampleBlock] = {};
  for (uint32_t start = 0; start < count; start += kSampleBlock) {
    const uint32_t n = std::min(kSampleBlock, count - start);
    for (uint32_t k = 0; k < n; ++k) {
      takes[k] =
          mask.values == nullptr ? kMaskBlend : mask.At(a.motion->EntryKey(a.list, start + k));
    }
    SampleBlock(target, a, start, n, first,
                [&](uint32_t k) { return takes[k] >= kMaskFirst && takes[k] <= kMaskBlend; });
    SampleBlock(target, b, start, n, second,
                [&](uint32_t k) { return first[k].bone >= 0 && start + k < secondCount; });
    // The slerps in a loop of their own, like the palettes' rotations: the chains of several
    // bones run side by side.
    for (uint32_t k = 0; k < n; ++k) {
      const BoneSample& sa = first[k];
      const BoneSample& sb = second[k];
      if (sa.bone >= 0 && sb.bone == sa.bone && takes[k] == kMaskBlend &&
          SlerpsQuaternions(sa, sb)) {
        slerped[k] = QuatSlerp(sa.Quaternion(), sb.Quaternion(), weight);
      }
    }
    for (uint32_t k = 0; k < n; ++k) {
      const BoneSample& sa = first[k];
      if (sa.bone < 0) continue;
      const BoneSample& sb = second[k];
      const bool hasSecond = sb.bone == sa.bone;
      const uint8_t take = takes[k];
      Matrix44& out = target.matrices[sa.bone];
      if (take == kMaskFirst || (!hasSecond && take == kMaskBlend)) {
        SampleToMatrix(&out, sa, useScale);
      } else if (hasSecond && take == kMaskSecond) {
        SampleToMatrix(&out, sb, useScale);
      } else if (hasSecond) {
        BlendSamplesToMatrix(&out, sa, sb, slerped[k], weight, useScale, eulerAlternative);
      }
    }
  }
}

void BlendMotions(const PoseTarget& target, const MotionInput& a, const MotionInput& b,
                  float weight, bool eulerAlternative) {
  BlendMotionsMasked(target, a, b, BoneMask{}, weight, eulerAlternative);
}

void MotionToTransforms(const PoseTarget& target, BoneTransform* pose, const MotionInput& m) {
  ForEachSample(target, m, [&](uint32_t, const BoneSample& s) { StoreSample(&pose[s.bone], s); });
}

void BlendMotionToTransforms(const PoseTarget& target, BoneTransform* pose, const MotionInput& m,
                             float weight) {
  ForEachSample(target, m,
                [&](uint32_t, const BoneSample& s) { BlendSampleInto(&pose[s.bone], s, weight); });
}

void MaskMotionToTransforms(const PoseTarget& target, BoneTransform* pose, const MotionInput& m,
                            const BoneMask& mask, float weight) {
  auto take = [&](uint32_t entry) { return mask.At(m.motion->EntryKey(m.list, entry)); };
  ForEachSample(
      target, m,
      [&](uint32_t entry) { return take(entry) == kMaskSecond || take(entry) == kMaskBlend; },
      [&](uint32_t entry, const BoneSample& s) {
        if (take(entry) == kMaskSecond) {
          StoreSample(&pose[s.bone], s);
        } else {
          BlendSampleInto(&pose[s.bone], s, weight);
        }
      });
}

void ApplyMotion2(const PoseTarget& target, const CMotionData2& motion, float time) {
  const uint32_t position = motion.FramePosition(time);
  WalkMotion2(target, motion, [&](uint32_t track, int32_t slot) {
    motion.SampleTrackMatrixBind(&target.matrices[slot], track, position, target.bones, slot);
  });
}

void ApplyMotion2ToTransforms(const PoseTarget& target, BoneTransform* pose,
                              const CMotionData2& motion, float time) {
  const uint32_t position = motion.FramePosition(time);
  WalkMotion2(target, motion, [&](uint32_t track, int32_t slot) {
    motion.SampleTrackQuatBind(&pose[slot], track, position, target.bones, slot);
  });
}

void BlendMotions2(const PoseTarget& target, const CMotionData2& a, float timeA,
                   const CMotionData2& b, float timeB, float weight) {
  const uint32_t positionA = a.FramePosition(timeA);
  const uint32_t positionB = b.FramePosition(timeB);
  WalkMotion2(target, a, [&](uint32_t track, int32_t slot) {
    BoneTransform t = target.bones[slot];
    a.SampleTrackQuatBind(&t, track, positionA, target.bones, slot);
    if (track < b.TrackCount() && Motion2Slot(b, track, *target.skeleton) == slot) {
      b.BlendTrackQuatBind(&t, track, positionB, weight, target.bones, slot);
    }
    const Vector4 s = PoseVector(t.scale);
    MatrixFromAnyLengthTransform(&target.matrices[slot], &s, PoseVector(t.rotation),
                                 PoseVector(t.translation));
  });
}

void MaskMotion2ToTransforms(const PoseTarget& target, BoneTransform* pose,
                             const CMotionData2& motion, float time, const BoneMask& mask,
                             float weight) {
  const uint32_t position = motion.FramePosition(time);
  WalkMotion2(target, motion, [&](uint32_t track, int32_t slot) {
    const uint8_t take = mask.At(motion.TrackKey(track));
    if (take == kMaskSecond) {
      motion.SampleTrackQuatBind(&pose[slot], track, position, target.bones, slot);
    } else if (take == kMaskBlend) {
      motion.BlendTrackQuatBind(&pose[slot], track, position, weight, target.bones, slot);
    }
  });
}

void ApplyPoseModifiers(const PoseTarget& target, BoneTransform* pose,
                        const PoseModifier* modifiers, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const PoseModifier& mod = modifiers[i];
    const int32_t slot = target.skeleton->BoneIndex(mod.boneId);
    if (slot < 0 || slot >= target.skeleton->matrixCount) continue;
    BoneTransform& t = pose[slot];
    const float* v = mod.operand;
    switch (static_cast<TransformModifier>(mod.operation)) {
      case TransformModifier::kSetTranslation:
        for (int c = 0; c < 3; ++c) t.translation[c] = v[c];
        break;
      case TransformModifier::kAddTranslation:
        for (int c = 0; c < 3; ++c) t.translation[c] += v[c];
        break;
      case TransformModifier::kScaleTranslation:
        for (int c = 0; c < 3; ++c) t.translation[c] *= v[c];
        break;
      case TransformModifier::kSetScale:
        for (int c = 0; c < 3; ++c) t.scale[c] = v[c];
        break;
      case TransformModifier::kAddScale:
        for (int c = 0; c < 3; ++c) t.scale[c] += v[c];
        break;
      case TransformModifier::kMultiplyScale:
        for (int c = 0; c < 3; ++c) t.scale[c] *= v[c];
        break;
      case TransformModifier::kSetRotation:
        std::memcpy(t.rotation, v, sizeof t.rotation);
        break;
      case TransformModifier::kRotateAfter:
        StoreVector(t.rotation, QuatMultiply(PoseVector(t.rotation), PoseVector(v)));
        break;
      case TransformModifier::kRotateBefore:
        StoreVector(t.rotation, QuatMultiply(PoseVector(v), PoseVector(t.rotation)));
        break;
    }
  }
}

void ApplyMatrixModifiers(const PoseTarget& target, const PoseModifier* modifiers, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const PoseModifier& mod = modifiers[i];
    const int32_t slot = target.skeleton->BoneIndex(mod.boneId);
    if (slot < 0 || slot >= target.skeleton->matrixCount || mod.operation > 4) continue;
    ApplyMatrixOperation(&target.matrices[slot], static_cast<MatrixModifier>(mod.operation),
                         OperandMatrix(mod.operand));
  }
}

void ApplyMatrixArray(const PoseTarget& target, MatrixModifier operation, const Matrix44* array) {
  for (uint32_t slot = 0; slot < target.skeleton->matrixCount; ++slot) {
    ApplyMatrixOperation(&target.matrices[slot], operation, array[slot]);
  }
}

void ComputeWorldMatrices(const PoseTarget& target, const WorldMatrixOptions& o) {
  const SkeletonHeader& skeleton = *target.skeleton;
  const Matrix44 world = o.world != nullptr ? *o.world : IdentityMatrix44();
  if (o.attached == nullptr && o.boneScales == nullptr && !o.scaleCompensated &&
      WalkChainsSideBySide(target, world)) {
    return;
  }
  auto parentView = [&](const Matrix44& m) { return o.scaleCompensated ? WithoutScale(m) : m; };
  uint32_t slot = 0;
  for (uint32_t chain = 0; chain < skeleton.ChainCount() && slot < skeleton.boneCount; ++chain) {
    // The chain's root.
    Matrix44 rootParent = world;
    if (chain == 0 && o.attached != nullptr) {
      const int32_t attachTo =
          o.attachBoneId >= 0
              ? static_cast<int32_t>(static_cast<uint32_t>(o.attachBoneId) | kAttachedParentBit)
              : target.bones[0].Parent();
      rootParent = parentView(ParentMatrix(target, o, attachTo, world));
    }
    gfx9::D3DXMatrixMultiply(&target.matrices[slot], &target.matrices[slot], &rootParent);
    const auto bones = static_cast<uint16_t>(skeleton.SecondEntry(chain));
    for (uint32_t k = 0; k < bones && slot + 1 < skeleton.boneCount; ++k) {
      ++slot;
      const int32_t parent = target.bones[slot].Parent();
      Matrix44& m = target.matrices[slot];
      const bool own = parent >= 0;
      if (own && o.boneScales != nullptr) {
        const Vector4& s = o.boneScales[parent];
        m.m[3][0] *= s.x;
        m.m[3][1] *= s.y;
        m.m[3][2] *= s.z;
      }
      if (own && !o.scaleCompensated) {
        // The parent's world matrix as it is stored, without a copy.
        gfx9::D3DXMatrixMultiply(&m, &m, &target.matrices[parent]);
      } else {
        m = MatrixProduct(m, parentView(ParentMatrix(target, o, parent, world)));
      }
    }
    ++slot;
  }
  if (o.boneScales == nullptr) return;
  for (uint32_t i = 0; i < slot; ++i) {
    const float s[3] = {o.boneScales[i].x, o.boneScales[i].y, o.boneScales[i].z};
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 4; ++c) target.matrices[i].m[r][c] *= s[r];
    }
  }
}

}  // namespace obgl
