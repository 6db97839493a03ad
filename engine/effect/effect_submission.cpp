/*
 * Tests the live particles of one element against the effect camera's clip volume and registers
 * the draw commands of the visible ones, keyed by clip w as a fraction of the far distance.
 * SubmitElementParticles gathers the camera matrices and picks the test by element type: a
 * screen-space rectangle, a box or a sphere around a trail segment. A hidden particle is skipped,
 * or released if its element carries the cull-destroys flag. The mesh and chain walks also write
 * into the command before registering it and carry state from particle to particle, so their
 * results depend on list order.
 */
#include "engine/effect/effect_submission.h"

#include <algorithm>
#include <cmath>

#include "engine/effect/effect_draw_commands.h"
#include "engine/effect/effect_engine.h"
#include "engine/effect/element_cells.h"
#include "engine/effect/element_pools.h"
#include "engine/effect/element_walk.h"

namespace obgl {
namespace {

constexpr int kSubCommandStart = 32;
// Puts the smallest trail key just above nearZ / farZ: near 1 and far 100 give a floor of about
// 0.0100001.
constexpr float kSubTrailKeyNearScale = 1.0000119f;
// Compared with a squared length, so it stands for a cross product about 0.00345 long.
constexpr float kSubSideEpsilon = 1.1920929e-5f;

// Trails (command offsets).
constexpr int kSubTrailHeadAt = 32;
constexpr int kSubTrailEndAt = 49;
constexpr int kSubTrailHalfWidthAt = 60;
// Start of entry 0; entry n lies at 112 + 32 * n, so entry 3 starts at byte 208 of the command.
constexpr int kSubTrailRingAt = 112;
constexpr int kSubTrailEntrySize = 32;
constexpr int kSubRibbonPositionAt = 80;
constexpr int kSubRibbonEndAt = 97;
constexpr int kSubRibbonRadiusAt = 108;
constexpr int kSubRibbonRingAt = 208;
constexpr int kSubRibbonEntrySize = 48;
// Chains (command offsets).
constexpr int kSubChainLiveAt = 8;
constexpr int kSubChainSegmentAt = 10;
constexpr int kSubChainColourAt = 32;
constexpr int kSubChainNextColourAt = 36;
constexpr int kSubChainWidthAt = 40;
constexpr int kSubChainNextWidthAt = 44;
constexpr int kSubChainAxisAt = 64;
constexpr int kSubChainPositionAt = 96;
constexpr int kSubChainSideAt = 112;
constexpr int kSubChainNextPositionAt = 128;
constexpr int kSubChainNextSideAt = 144;
constexpr int kSubChainModeAt = 160;
constexpr int kSubChainParentAt = 168;
constexpr int kSubParentWidthAt = 52;  // in the parent particle record

struct ClipVec {
  float x = 0, y = 0, z = 0, w = 0;
};
ClipVec operator+(ClipVec a, ClipVec b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
ClipVec operator-(ClipVec a, ClipVec b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
ClipVec operator*(ClipVec a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
float ClipDot3(ClipVec a, ClipVec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
ClipVec ClipCross3(ClipVec a, ClipVec b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}
ClipVec SubLoad4(const uint8_t* p, int offset) {
  const float* f = RecordFloats(p, offset);
  return {f[0], f[1], f[2], f[3]};
}
void SubStore4(uint8_t* p, int offset, ClipVec v) {
  float* f = RecordFloats(p, offset);
  f[0] = v.x;
  f[1] = v.y;
  f[2] = v.z;
  f[3] = v.w;
}
ClipVec SubMatrixRow(const Matrix44& m, int r) {
  return {m.m[r][0], m.m[r][1], m.m[r][2], m.m[r][3]};
}
// Row vector times the view-projection.
ClipVec SubToClip(ClipVec p, const Matrix44& v) {
  return {p.x * v.m[0][0] + p.y * v.m[1][0] + p.z * v.m[2][0] + p.w * v.m[3][0],
          p.x * v.m[0][1] + p.y * v.m[1][1] + p.z * v.m[2][1] + p.w * v.m[3][1],
          p.x * v.m[0][2] + p.y * v.m[1][2] + p.z * v.m[2][2] + p.w * v.m[3][2],
          p.x * v.m[0][3] + p.y * v.m[1][3] + p.z * v.m[2][3] + p.w * v.m[3][3]};
}
ClipVec SubAbsClip(ClipVec a) {
  return {std::fabs(a.x), std::fabs(a.y), std::fabs(a.z), std::fabs(a.w)};
}

// What one call needs of the camera.
struct SubSubmitView {
  Matrix44 viewProjection;
  Matrix44 projection;
  const CEffectCameraOBGL* camera;
};

uint8_t* SubCommandOf(uint8_t* particle) { return particle + kSubCommandStart; }
void SubRegister(IEffectEngine* target, uint8_t* command, float key) {
  target->Register(reinterpret_cast<S_EFFECT_DRAW_CMD*>(command), key, 0);
}
bool SubReleasesInvisible(const S_PARTICLE_ELEMENT* e) {
  return (ElementField<uint8_t>(e, kParticleLifeFlags) & kLifeCullDestroys) != 0;
}

// The box test of types 2, 7 and chain segments: the clip-space centre and the summed
// absolute clip extents of the half axes. Returns the key, or a negative value when hidden.
float SubBoxKey(ClipVec c, ClipVec e) {
  // The box's own w extent widens the limit. A centre of (0.5, 0, 0.3, 0.4) with extents (0.1,
  // 0.1, 0.02, 0.02) gives w = 0.42; x passes since 0.5 < 0.1 + 0.42, and the key is 0.42. With
  // centre x at 0.6 the same box is hidden.
  const float w = std::fabs(c.w) + e.w;
  const bool visible = c.z + e.z > -std::fabs(c.w - e.w) && c.z - e.z < w &&
                       std::fabs(c.x) < e.x + w && std::fabs(c.y) < e.y + w;
  // Here w is a sum of absolute values when the extent comes from SubAbsClip, so a visible key is
  // never negative and callers can test key >= 0.
  return visible ? std::min(w, kEffectBoxKeyLimit) : -1.0f;
}
ClipVec SubAxisExtent(ClipVec axis, const Matrix44& v) {
  ClipVec a = axis;
  // An axis is a direction: with w at zero the translation row of the matrix adds nothing to the
  // extent.
  a.w = 0.0f;
  return SubAbsClip(SubToClip(a, v));
}

// These quads are measured on the screen, so their size needs just the projection's diagonal and
// no world axes.
void SubmitScreenQuads(S_PARTICLE_ELEMENT* e, IEffectEngine* target, const SubSubmitView& view,
                       bool radial) {
  const Matrix44& p = view.projection;
  const bool release = SubReleasesInvisible(e);
  ForEachLiveParticle(e, [&](uint8_t* particle, ParticlePoolBlock* block) {
    uint8_t* cmd = SubCommandOf(particle);
    const auto* sprite = reinterpret_cast<const S_EFFECT_SPRITE_CMD*>(cmd);
    const ClipVec c = SubToClip(SubLoad4(cmd, 48), view.viewProjection);
    const float w = std::fabs(c.w);
    // Depth is tested on the centre alone; the quad's size counts in x and y.
    bool visible = -w < c.z && c.z < w;
    if (visible) {
      float ex = 0, ey = 0;
      if (radial) {
        // Half of width + height is never less than half the diagonal, so the bound holds at every
        // rotation. For 3 by 4 it is 3.5 against a half diagonal of 2.5.
        const float r = sprite->width + sprite->height;
        ex = r * std::fabs(p.m[0][0] * 0.5f);
        ey = r * std::fabs(p.m[1][1] * 0.5f);
      } else {
        ex = std::fabs(sprite->width * p.m[0][0] * 0.5f);
        ey = std::fabs(sprite->height * p.m[1][1] * 0.5f);
      }
      visible = c.x + ex > -w && c.x - ex < w && c.y + ey > -w && c.y - ey < w;
    }
    if (visible) {
      SubRegister(target, cmd, w);
    } else if (release) {
      // Frees the particle the walk is standing on, so ForEachLiveParticle has to allow its
      // callback to do that.
      ReleaseParticle(e, particle, block);
    }
  });
}

void SubmitOrientedQuads(S_PARTICLE_ELEMENT* e, IEffectEngine* target, const SubSubmitView& view) {
  const bool release = SubReleasesInvisible(e);
  ForEachLiveParticle(e, [&](uint8_t* particle, ParticlePoolBlock* block) {
    uint8_t* cmd = SubCommandOf(particle);
    const auto* quad = reinterpret_cast<const S_EFFECT_QUAD_CMD*>(cmd);
    // World matrices are used with row vectors: row 3 is the quad's position, rows 0 and 1 are its
    // width and height axes. The scaled half axes are made absolute one by one and then added,
    // which bounds all four corners.
    const ClipVec centre = SubToClip(SubMatrixRow(quad->world, 3), view.viewProjection);
    const ClipVec extent =
        SubAxisExtent(SubMatrixRow(quad->world, 0) * (quad->width * 0.5f), view.viewProjection) +
        SubAxisExtent(SubMatrixRow(quad->world, 1) * (quad->height * 0.5f), view.viewProjection);
    const float key = SubBoxKey(centre, extent);
    if (key >= 0.0f) {
      SubRegister(target, cmd, key);
    } else if (release) {
      ReleaseParticle(e, particle, block);
    }
  });
}

// The bounding sphere of a trail's newest segment.
void SubmitTrails(S_PARTICLE_ELEMENT* e, IEffectEngine* target, const SubSubmitView& view,
                  bool ribbon) {
  const Matrix44& p = view.projection;
  const float nearKey = view.camera->nearZ / view.camera->farZ * kSubTrailKeyNearScale;
  const bool release = SubReleasesInvisible(e);
  const uint32_t ring = ElementField<uint16_t>(e, kTrailRingLength);
  ForEachLiveParticle(e, [&](uint8_t* particle, ParticlePoolBlock* block) {
    uint8_t* cmd = SubCommandOf(particle);
    const ClipVec a = SubLoad4(cmd, ribbon ? kSubRibbonPositionAt : kSubTrailHeadAt);
    // One byte holds the ring index. The return below leaves just the lambda, so the walk goes on
    // with the next particle and this one is neither registered nor released.
    const uint32_t end = cmd[ribbon ? kSubRibbonEndAt : kSubTrailEndAt];
    // An end index outside the ring names no history entry.
    if (end >= ring) return;
    const uint8_t* entry = cmd + (ribbon ? kSubRibbonRingAt + kSubRibbonEntrySize * end
                                         : kSubTrailRingAt + kSubTrailEntrySize * end);
    const ClipVec b = SubLoad4(entry, 0);
    ClipVec m = (a + b) * 0.5f;
    // The entry's fourth float is kept out of the midpoint; a w of 1 is assumed for it. A head w
    // of 1 thus gives a midpoint w of 1.
    m.w = a.w * 0.5f + 0.5f;
    const ClipVec d = b - a;
    // r is halved when the projection factors are applied below: a segment of length 4 with a
    // stored width value of 2 gives r = 6, a reach of 3 around the midpoint before projection.
    const float r = std::sqrt(ClipDot3(d, d)) +
                    RecordFloat(cmd, ribbon ? kSubRibbonRadiusAt : kSubTrailHalfWidthAt);
    const float ex = r * p.m[0][0] * 0.5f;
    const float ey = r * p.m[1][1] * 0.5f;
    const float ez = r * std::fabs(-p.m[2][2] - p.m[2][3]) * 0.5f;
    const ClipVec c = SubToClip(m, view.viewProjection);
    const float w = std::fabs(c.w);
    const bool visible = c.z + ez > -w && c.z - ez < w && c.x + ex > -w && c.x - ex < w &&
                         c.y + ey > -w && c.y - ey < w;
    if (visible) {
      // The clamp keeps the key between nearKey and the trail limit. A trail whose midpoint is at
      // or close behind the eye has a tiny w and is still registered, with nearKey; a w of 0.9995
      // becomes 0.9988079.
      SubRegister(target, cmd, std::max(std::min(w, kEffectTrailKeyLimit), nearKey));
    } else if (release) {
      ReleaseParticle(e, particle, block);
    }
  });
}

// The level of detail of one mesh particle; `level` carries the previous particle's index.
class SubMeshLevels {
 public:
  // Reads levels_[0] at once, so the element needs at least one level and a level table;
  // SubmitMeshes checks both first. The threshold table may be null, in which case the modes that
  // need it keep the first level.
  SubMeshLevels(S_PARTICLE_ELEMENT* e, uint32_t count)
      : e_(e),
        count_(count),
        mode_(ElementField<uint16_t>(e, kMeshLodMode)),
        thresholds_(static_cast<const float*>(RelativeTarget(e, kMeshThresholds))),
        levels_(static_cast<const uint32_t*>(RelativeTarget(e, kMeshLevels))) {
    primitive_ = levels_[0];
  }
  // Mode 0 picks by distance, mode 1 takes lodValue as the index, and modes 2 to 5 pick by
  // particle time. When a mode cannot pick, the result of the previous visible particle stands, or
  // level 0 if there was none.
  uint32_t Choose(const uint8_t* particle, const uint8_t* cmd, float clipW, float far) {
    const auto* instance = reinterpret_cast<const S_EFFECT_INSTANCE_CMD*>(cmd);
    switch (mode_) {
      case 0:
        // Clip w is a fraction of the far distance, so the product is a distance in the
        // thresholds' own units: 0.25 with a far plane at 200 gives 50.
        if (count_ > 1 && thresholds_ != nullptr) Pick(ByDistance(clipW * far));
        break;
      case 1: {
        // A value at or past the last level takes the last level.
        Pick(EffectCountOf(instance->lodValue, count_ - 1));
        break;
      }
      case 2:
      case 3:
      case 4:
      case 5:
        if (thresholds_ != nullptr) Cycle(particle, instance->lodValue);
        break;
      default:
        break;
    }
    return primitive_;
  }

 private:
  void Pick(uint32_t i) {
    last_ = i;
    primitive_ = levels_[i];
  }
  // The smallest index whose threshold exceeds d (the last when none does), searched from
  // the previous particle's index.
  uint32_t ByDistance(float d) const {
    // Thresholds must ascend, or the result would depend on the starting index. With {10, 30, 100}
    // and d = 20 a start at 2 steps down to 1 because 30 > 20, and stops there because 10 is not.
    // A d of 150 ends at 2, as the last threshold is not consulted here.
    uint32_t i = std::min(last_, count_ - 1);
    while (i > 0 && thresholds_[i - 1] > d) --i;
    while (i < count_ - 1 && !(thresholds_[i] > d)) ++i;
    return i;
  }
  // The thresholds are end times within a cycle and the last one is its period. With {0.2, 0.5,
  // 1.0} a time of 1.3 wraps to 0.3 and picks index 1.
  void Cycle(const uint8_t* particle, float lodValue) {
    const float period = thresholds_[count_ - 1];
    if (!(period > 0.0f)) return;
    const int32_t timeField = FieldOffset(e_, 3);
    if (timeField < 0) return;
    float t = RecordFloat(particle, timeField);
    // Modes 4 and 5 run the cycle over the share of life passed instead of over time. A missing or
    // zero life would mean dividing by zero, so the previous choice is kept.
    if (mode_ >= 4) {
      const int32_t lifeField = FieldOffset(e_, 4);
      const float life = lifeField >= 0 ? RecordFloat(particle, lifeField) : 0.0f;
      if (!(life != 0.0f)) return;
      t /= life;
    }
    // Modes 3 and 5 shift each particle's phase by its lodValue.
    const float offset = (mode_ == 3 || mode_ == 5) ? lodValue : 0.0f;
    float v = std::fmod(t + offset, period);
    // fmod keeps the sign of its first argument: with a period of 1, -0.3 stays -0.3 and becomes
    // 0.7 here.
    if (v < 0.0f) v += period;
    for (uint32_t i = 0; i < count_; ++i) {
      if (v < thresholds_[i]) {
        Pick(i);
        return;
      }
    }
  }

  S_PARTICLE_ELEMENT* e_;
  uint32_t count_;
  uint32_t mode_;
  const float* thresholds_;
  const uint32_t* levels_;
  uint32_t primitive_ = 0;
  uint32_t last_ = 0;
};

void SubmitMeshes(S_PARTICLE_ELEMENT* e, IEffectEngine* target, const SubSubmitView& view) {
  const uint32_t count = ElementField<uint16_t>(e, kMeshLodCount);
  // SubMeshLevels reads the level table in its constructor, so these checks must come before it is
  // built.
  if (count == 0 || ElementMeshContainer(e) == nullptr ||
      RelativeTarget(e, kMeshLevels) == nullptr) {
    return;
  }
  const float* meshScale = RecordFloats(e, kMeshScale);
  SubMeshLevels levels(e, count);
  const bool release = SubReleasesInvisible(e);
  ForEachLiveParticle(e, [&](uint8_t* particle, ParticlePoolBlock* block) {
    uint8_t* cmd = SubCommandOf(particle);
    auto* instance = reinterpret_cast<S_EFFECT_INSTANCE_CMD*>(cmd);
    // With the product taken once, rows 0 to 2 are the mesh axes in clip space and row 3 is its
    // centre.
    const Matrix44 clip = MatrixProduct(instance->world, view.viewProjection);
    const float scale[3] = {instance->scaleX * meshScale[0], instance->scaleY * meshScale[1],
                            instance->scaleZ * meshScale[2]};
    ClipVec extent;
    for (int r = 0; r < 3; ++r) extent = extent + SubAbsClip(SubMatrixRow(clip, r) * scale[r]);
    const ClipVec centre = SubMatrixRow(clip, 3);
    const float key = SubBoxKey(centre, extent);
    if (key >= 0.0f) {
      // Done for visible particles only, so hidden ones leave the level search's starting index
      // untouched.
      instance->primitive = levels.Choose(particle, cmd, centre.w, view.camera->farZ);
      SubRegister(target, cmd, key);
    } else if (release) {
      ReleaseParticle(e, particle, block);
    }
  });
}

// The side vectors a chain node's segment is drawn with (the strip orientation modes).
struct ChainFacing {
  uint32_t mode = 0;
  ClipVec eye;
  ClipVec fixed;
  // The side at the far node of the last segment drawn. The next segment starts with it, so both
  // use the same side at the node they share.
  ClipVec previousSide;
  bool haveSide = false;
};

ClipVec ChainEyeSide(ClipVec eye, ClipVec node, ClipVec next, ClipVec fallback) {
  // The cross product is perpendicular to both the line of sight and the segment. It vanishes when
  // the segment points at the eye or both nodes coincide, and the fallback is used then.
  const ClipVec c = ClipCross3(eye - node, next - node);
  const float length = ClipDot3(c, c);
  if (length <= kSubSideEpsilon) return fallback;
  const float inv = 1.0f / std::sqrt(length);
  return {c.x * inv, c.y * inv, c.z * inv, 0.0f};
}
ClipVec ChainNormalisedAxis(ClipVec a) {
  const float length = std::sqrt(ClipDot3(a, a));
  // A zero axis is returned unchanged to avoid dividing by zero.
  if (length <= 0.0f) return a;
  return {a.x / length, a.y / length, a.z / length, a.w};
}

// Writes the two side vectors of a_s from a_s, a_{s+1} and the particle after (or null).
void ChainFaceSegment(ChainFacing& f, uint8_t* cmd, const uint8_t* next, const uint8_t* after) {
  ClipVec side, nextSide;
  switch (f.mode) {
    // For nodes a, b, c the first segment takes its side from a and b and its next side from b and
    // c; the second segment reuses the latter as its side. The last segment has no node after it
    // and keeps one side for both ends.
    case 0: {
      const ClipVec p = SubLoad4(cmd, kSubChainPositionAt);
      const ClipVec q = SubLoad4(next, kSubChainPositionAt);
      side = f.haveSide ? f.previousSide : ChainEyeSide(f.eye, p, q, ClipVec{});
      nextSide = after != nullptr
                     ? ChainEyeSide(f.eye, q, SubLoad4(after, kSubChainPositionAt), side)
                     : side;
      f.previousSide = nextSide;
      f.haveSide = true;
      break;
    }
    case 1:
      side = ChainNormalisedAxis(SubLoad4(cmd, kSubChainAxisAt));
      nextSide = ChainNormalisedAxis(SubLoad4(next, kSubChainAxisAt));
      break;
    default:
      side = nextSide = f.fixed;
      break;
  }
  SubStore4(cmd, kSubChainSideAt, side);
  SubStore4(cmd, kSubChainNextSideAt, nextSide);
}

// Each segment is drawn by the command of its first node, so n particles in the first block give
// up to n - 1 segments and the last particle registers nothing.
void SubmitChain(S_PARTICLE_ELEMENT* e, IEffectEngine* target, const SubSubmitView& view) {
  ParticlePoolBlock* first = FirstPoolBlock(e);
  if (first == nullptr) return;
  // The first block's particles in list order.
  uint8_t* a = FirstLive(first);
  if (a == nullptr || NextLive(first, a) == nullptr) return;
  ChainFacing facing;
  // The first particle's mode is applied to the whole chain.
  facing.mode = RecordU32(SubCommandOf(a), kSubChainModeAt);
  if (facing.mode > 3) return;
  const CEffectCameraOBGL& camera = *view.camera;
  facing.eye = {camera.eye.x, camera.eye.y, camera.eye.z, camera.eye.w};
  if (facing.mode >= 2) {
    // Rows 0 and 1 of the inverse are the clip x and y axes taken back to world space. Modes 2 and
    // 3 use one of them as a fixed side for all nodes.
    Matrix44 inverse = IdentityMatrix44();
    gfx9::D3DXMatrixInverse(&inverse, nullptr, &camera.viewProjectionMatrix);
    ClipVec row = SubMatrixRow(inverse, facing.mode == 2 ? 0 : 1);
    const float w = row.w;
    row = ChainNormalisedAxis(row);
    facing.fixed = facing.mode == 2 ? row : ClipVec{-row.x, -row.y, -row.z, -w};
  }
  // Counted over all blocks before the loop can release anything, so every segment gets the same
  // total.
  uint32_t liveTotal = 0;
  for (ParticlePoolBlock* b = first; b != nullptr; b = NextPool(b)) liveTotal += b->inUse;
  const bool release = SubReleasesInvisible(e);
  SetPoolCursor(e, first);
  uint16_t segment = 0;
  // No more segments than the block has items: a damaged file can close the list into a cycle.
  for (uint8_t* next = NextLive(first, a); next != nullptr && segment < first->itemCount;
       ++segment) {
    // Read before the body can release a; the walk then continues from next and after without
    // touching the released record's links.
    uint8_t* after = NextLive(first, next);
    uint8_t* cmd = SubCommandOf(a);
    const uint8_t* nextCmd = SubCommandOf(next);
    const auto* parent = CEffectRuntimeHandles::Instance().Find<uint8_t>(
        RecordU32(cmd, kSubChainParentAt), EffectRuntimeKind::Particle);
    // Node widths are multipliers of the parent's half width: a parent width of 4 and a node width
    // of 0.5 reach 1 unit to each side. Without a parent h is 0 and the segment is tested as a
    // bare line.
    const float h = parent != nullptr ? RecordFloat(parent, kSubParentWidthAt) * 0.5f : 0.0f;
    RecordField<uint16_t>(cmd, kSubChainSegmentAt) = segment;
    RecordField<uint16_t>(cmd, kSubChainLiveAt) = static_cast<uint16_t>(liveTotal);
    const ClipVec pa = SubLoad4(cmd, kSubChainPositionAt);
    const ClipVec pb = SubLoad4(nextCmd, kSubChainPositionAt);
    const ClipVec m = (pa + pb) * 0.5f;
    // From the midpoint to the second node, thus half the segment. Adding the width extents of
    // both ends gives a box that covers the whole strip piece.
    const ClipVec d = pb - m;
    const ClipVec centre = SubToClip(m, view.viewProjection);
    const ClipVec extent =
        SubAbsClip(SubToClip(d, view.viewProjection)) +
        SubAxisExtent(SubLoad4(cmd, kSubChainAxisAt) * (RecordFloat(cmd, kSubChainWidthAt) * h),
                      view.viewProjection) +
        SubAxisExtent(
            SubLoad4(nextCmd, kSubChainAxisAt) * (RecordFloat(nextCmd, kSubChainWidthAt) * h),
            view.viewProjection);
    const float key = SubBoxKey(centre, extent);
    if (key >= 0.0f) {
      // The next node's colour, width and position are copied so that this command describes both
      // ends of its segment.
      RecordField<uint32_t>(cmd, kSubChainNextColourAt) = RecordU32(nextCmd, kSubChainColourAt);
      RecordFloat(cmd, kSubChainNextWidthAt) = RecordFloat(nextCmd, kSubChainWidthAt);
      SubStore4(cmd, kSubChainNextPositionAt, pb);
      ChainFaceSegment(facing, cmd, nextCmd, after != nullptr ? SubCommandOf(after) : nullptr);
      SubRegister(target, cmd, key);
    } else {
      // The eye-facing window moves on past the hidden segment.
      if (facing.mode == 0) facing.haveSide = false;
      // Only the segment's first node goes; next stays in the list and starts the following
      // segment.
      if (release) ReleaseParticle(e, a, first);
    }
    a = next;
    next = after;
  }
}

}  // namespace

void SubmitElementParticles(S_PARTICLE_ELEMENT* e, IEffectEngine* target, const void* view) {
  if (e == nullptr || target == nullptr || view == nullptr) return;
  const auto* camera = static_cast<const CEffectCameraOBGL*>(view);
  // Built again for each element, including the children reached through the recursion below.
  const SubSubmitView v{camera->EffectViewProjection(), camera->EffectProjection(), camera};
  switch (TypeOf(e)) {
    case ElementType::ScreenQuad:
      SubmitScreenQuads(e, target, v, false);
      break;
    case ElementType::RadialQuad:
      SubmitScreenQuads(e, target, v, true);
      break;
    case ElementType::OrientedQuad:
      SubmitOrientedQuads(e, target, v);
      break;
    case ElementType::SegmentTrail:
    case ElementType::LineTrail:
      SubmitTrails(e, target, v, false);
      break;
    case ElementType::RibbonTrail:
      SubmitTrails(e, target, v, true);
      break;
    case ElementType::Mesh:
      SubmitMeshes(e, target, v);
      break;
    case ElementType::ChainStrip:
      SubmitChain(e, target, v);
      break;
    case ElementType::ParticleGroup:
    case ElementType::OwnParticleGroup: {
      const uint32_t children = ElementField<uint32_t>(e, kGroupChildElementCount);
      // A null child is harmless, as the call returns at its first check.
      for (uint32_t i = 0; i < children; ++i) {
        SubmitElementParticles(GroupChild(e, static_cast<int32_t>(i)), target, view);
      }
      break;
    }
    case ElementType::ParameterA:
    case ElementType::ParameterB:
      break;
  }
}

void InstallEffectSubmission() { SetElementSubmitter(SubmitElementParticles); }

}  // namespace obgl
