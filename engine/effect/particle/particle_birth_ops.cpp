/*
 * Fills a newly born particle record by running the element's birth list, a sequence of operation
 * and argument pairs. RunParticleBirthList gathers the element, the particle and the caller's
 * context in a Birth and passes it, step by step, to the handler that kParticleBirthOps holds for
 * the operation. The handlers share nothing but the particle record, so the list order matters:
 * pivot, inertia, colour unpack and pair steps read attributes that an earlier step must have
 * written. Handlers skip attributes the element lacks, but trust argument ranges and offsets to
 * the load check. The pair steps are also callable from outside through RunParticlePairStep.
 */
#include "engine/effect/particle/particle_birth_ops.h"

#include <cmath>
#include <cstring>

#include "engine/effect/effect_random.h"
#include "engine/effect/element_pools.h"
#include "engine/effect/element_runtime.h"
#include "engine/effect/particle/particle_attribute_helpers.h"
#include "engine/effect/particle/particle_motion.h"
#include "engine/effect/particle_element.h"
#include "engine/effect/particle_trail.h"

namespace obgl {

namespace {

// Maps a destination attribute to the attribute it is filled from. Most links run both ways: 33
// takes from 48 (28 + 5 and 43 + 5) and 48 takes from 33. The links of 8, 13, 61 and 62 run one
// way, since their sources name another partner or none.
constexpr std::array<std::int8_t, kParticleAttributeCount> MakeParticleAttrPairs() {
  std::array<std::int8_t, kParticleAttributeCount> p{};
  // The braces zero the array, and 0 would read as a valid attribute id, so entries without a
  // partner need -1.
  for (auto& v : p) v = -1;
  p[7] = 19;
  p[8] = 7;
  p[19] = 7;
  for (int i = 0; i < 3; ++i) {
    p[9 + i] = static_cast<std::int8_t>(20 + i);
    p[20 + i] = static_cast<std::int8_t>(9 + i);
  }
  p[13] = 12;
  for (int i = 0; i < 4; ++i) {
    p[14 + i] = static_cast<std::int8_t>(23 + i);
    p[23 + i] = static_cast<std::int8_t>(14 + i);
  }
  for (int i = 0; i < 14; ++i) {
    p[28 + i] = static_cast<std::int8_t>(43 + i);
    p[43 + i] = static_cast<std::int8_t>(28 + i);
  }
  // 61 takes from 48, while 48 keeps 33 as its own source; adding a reverse link here would break
  // the 33 and 48 pair.
  p[61] = 48;
  p[62] = 49;
  for (int i = 0; i < 5; ++i) {
    p[63 + i] = static_cast<std::int8_t>(68 + i);
    p[68 + i] = static_cast<std::int8_t>(63 + i);
  }
  return p;
}

}  // namespace

const std::array<std::int8_t, kParticleAttributeCount> ParticleAttrPairs = MakeParticleAttrPairs();

namespace {

// What one run of the list works on. The element and record pointers name the same memory, once as
// raw bytes for offset reads and once typed for the runtime calls. The context is held by
// reference, so a Birth must not outlive the run.
struct Birth {
  const std::uint8_t* element;
  S_PARTICLE_ELEMENT* record;
  std::uint8_t* particle;
  const ParticleBirthContext& context;

  // Null stands for an attribute the element does not carry; handlers test for it before they
  // write.
  float* Attr(int id) const { return GetParticleAttr(element, particle, id); }
  const CParticleGenerator& Generator() const { return *context.generator; }
  // Null without an attachment, and callers then leave out the world step instead of using an
  // identity matrix.
  const float* World() const {
    return context.attachment != nullptr ? &context.attachment->current.m[0][0] : nullptr;
  }
  Float4 P() const { return Float4::Load(context.position); }
  const float* M() const { return context.matrix; }
};

using BirthOp = void (*)(const Birth& b, int argument);

// ---- matrix and vector helpers --------------------------------------------------------------

void BirthCopyMatrix(float* out, const float* m) { std::memcpy(out, m, 16 * sizeof(float)); }
void BirthWithRow3(float* out, const float* m, Float4 row) {
  BirthCopyMatrix(out, m);
  row.Store(out + 12);
}
// Multiplied by the attachment's world matrix when there is one.
void BirthTimesWorld(float* m, const float* world) {
  // Works in place, so MultiplyMatrix must accept its output as its first input. Vectors are rows
  // here: the attachment's matrix goes on the right and applies last.
  if (world != nullptr) MultiplyMatrix(m, m, world);
}
Float4 BirthPointTimesWorld(Float4 p, const float* world) {
  return world != nullptr ? TransformRow(p, world) : p;
}
// P in M's frame: (P.xyz - P.w t) . row i of M's 3x3, w = P.w.
Float4 BirthInFrame(Float4 p, const float* m) {
  // The translation is weighted by P.w. A point with w = 1 at x = 5 in a frame at x = 2 gives 3,
  // while w = 0 keeps 5 and is treated as a direction.
  const Float4 t = MatrixRow(m, 3);
  const Float4 d{p.x - p.w * t.x, p.y - p.w * t.y, p.z - p.w * t.z, 0.0f};
  return {Dot3(d, MatrixRow(m, 0)), Dot3(d, MatrixRow(m, 1)), Dot3(d, MatrixRow(m, 2)), p.w};
}
// P.xyz rotated by the transpose of M's 3x3, w = P.w.
Float4 BirthByTranspose(Float4 p, const float* m) {
  return {Dot3(p, MatrixRow(m, 0)), Dot3(p, MatrixRow(m, 1)), Dot3(p, MatrixRow(m, 2)), p.w};
}
void BirthNormaliseRows3(float* out, const float* m) {
  // Starting from the identity leaves row 3 and the last column clean, so the result carries
  // neither the scale nor the translation of the input.
  std::memcpy(out, kIdentity44, sizeof(kIdentity44));
  for (int r = 0; r < 3; ++r) {
    const Float4 row = Normalized3(MatrixRow(m, r));
    out[r * 4] = row.x;
    out[r * 4 + 1] = row.y;
    out[r * 4 + 2] = row.z;
  }
}
void BirthStoreVector(float* out, Float4 v) {
  if (out != nullptr) v.Store(out);
}

// ---- op 1: placements -----------------------------------------------------------------------

void PlaceWorldPosition(const Birth& b) {
  BirthStoreVector(b.Attr(6), BirthPointTimesWorld(b.P(), b.World()));
}
void BirthMatrixWithPosition(const Birth& b) {
  if (float* m = b.Attr(12)) BirthWithRow3(m, b.M(), b.P());
}
void BirthMatrixTimesWorld(const Birth& b) {
  if (float* m = b.Attr(12)) BirthTimesWorld(m, b.World());
}
// Splits the position between two attributes: 12 holds M and 9 holds P in M's frame. Transforming
// 9 by 12 gives P back as long as M's 3x3 is orthonormal.
void PlaceInFrame(const Birth& b) {  // placement 6
  PlaceWorldPosition(b);
  if (float* m = b.Attr(12)) BirthCopyMatrix(m, b.M());
  BirthStoreVector(b.Attr(9), BirthInFrame(b.P(), b.M()));
}
// Like PlaceInFrame, but M's translation plays no part: 12 keeps its 3x3 with a zero row 3, and 9
// is P merely turned into those axes.
void PlaceRotated(const Birth& b) {  // placement 7
  PlaceWorldPosition(b);
  if (float* m = b.Attr(12)) BirthWithRow3(m, b.M(), {0.0f, 0.0f, 0.0f, 1.0f});
  BirthStoreVector(b.Attr(9), BirthByTranspose(b.P(), b.M()));
}
// The opposite split: 9 is the local origin and row 3 of attribute 12 carries the whole position.
void PlaceAtPosition(const Birth& b) {  // placement 5
  PlaceWorldPosition(b);
  BirthStoreVector(b.Attr(9), {0.0f, 0.0f, 0.0f, 1.0f});
  BirthMatrixWithPosition(b);
}
// The element table may give attributes 5 and 7 the same offset. Then one matrix serves both, and
// a separate write to 7 is pointless.
bool MatrixApart(const Birth& b) {
  return HasParticleAttr(b.element, 7) &&
         ElementTableEntry(b.element, 7) != ElementTableEntry(b.element, 5);
}
// Rotation placement: attribute 7 = Rot, attribute 5 = Rot x M with row 3 = P, times A.
void PlaceRotation(const Birth& b) {
  float rot[16];
  b.Generator().EvaluateRotation(rot);
  if (MatrixApart(b)) BirthCopyMatrix(b.Attr(7), rot);
  float t[16];
  MultiplyMatrix(t, rot, b.M());
  // P replaces row 3 after the rotation product, so M's translation is dropped, and before the
  // world product, so the attachment moves the position too.
  b.P().Store(t + 12);
  BirthTimesWorld(t, b.World());
  if (float* m = b.Attr(5)) BirthCopyMatrix(m, t);
}

// Many placements are variants of others: 2 to 4 are 5 to 7, and 10 to 12 are 13 to 15, with
// attribute 12 then multiplied by the attachment's world matrix. What attribute 7 receives
// separates the rest: the bare rotation in 13 to 15, the full world matrix in 8, and the matrix
// before the world step in 9.
void BirthPlacement(const Birth& b, int argument) {
  switch (argument) {
    case 0:
      PlaceWorldPosition(b);
      break;
    case 1:
      PlaceWorldPosition(b);
      BirthStoreVector(b.Attr(9), b.P());
      break;
    case 2:
    case 3:
    case 4: {
      // Index 0 is placement 5, so argument 2 runs PlaceAtPosition, 3 PlaceInFrame and 4
      // PlaceRotated.
      constexpr void (*kPlace[])(const Birth&) = {PlaceAtPosition, PlaceInFrame, PlaceRotated};
      kPlace[argument - 2](b);
      BirthMatrixTimesWorld(b);
      break;
    }
    case 5:
      PlaceAtPosition(b);
      break;
    case 6:
      PlaceInFrame(b);
      break;
    case 7:
      PlaceRotated(b);
      break;
    case 8: {
      float rot[16];
      b.Generator().EvaluateRotation(rot);
      float t[16];
      MultiplyMatrix(t, rot, b.M());
      b.P().Store(t + 12);
      BirthTimesWorld(t, b.World());
      if (float* m = b.Attr(5)) BirthCopyMatrix(m, t);
      if (MatrixApart(b)) BirthCopyMatrix(b.Attr(7), t);
      break;
    }
    case 9: {
      float rot[16];
      b.Generator().EvaluateRotation(rot);
      float t[16];
      MultiplyMatrix(t, rot, b.M());
      b.P().Store(t + 12);
      // Attribute 7 must be written before 5. Where both share one offset, the later write wins
      // and the record ends with the world matrix.
      if (float* m = b.Attr(7)) BirthCopyMatrix(m, t);
      BirthTimesWorld(t, b.World());
      if (float* m = b.Attr(5)) BirthCopyMatrix(m, t);
      break;
    }
    case 10:
    case 11:
    case 12:
      // Argument 10 runs 13, 11 runs 14 and 12 runs 15. Those cases do not call back, so the
      // recursion is one level deep.
      BirthPlacement(b, argument + 3);
      BirthMatrixTimesWorld(b);
      break;
    case 13:
      PlaceRotation(b);
      BirthMatrixWithPosition(b);
      break;
    case 14:
      PlaceRotation(b);
      if (float* m = b.Attr(12)) BirthCopyMatrix(m, b.M());
      BirthStoreVector(b.Attr(9), BirthInFrame(b.P(), b.M()));
      break;
    case 15:
      PlaceRotation(b);
      if (float* m = b.Attr(12)) BirthWithRow3(m, b.M(), {0.0f, 0.0f, 0.0f, 1.0f});
      BirthStoreVector(b.Attr(9), BirthByTranspose(b.P(), b.M()));
      break;
    default:
      break;
  }
}

// ---- ops 2, 3, 4: velocity, angular velocity, attachment ------------------------------------

void BirthVelocity(const Birth& b, int argument) {
  // Argument 0 turns the generator's velocity by the attachment's world matrix, 1 keeps it as it
  // came, and 2 turns it by M. The world matrix is not normalised here, so an attachment's scale
  // also scales the speed.
  Float4 v = b.Generator().EvaluateVelocity(b.M());
  if (argument == 0 && b.World() != nullptr) v = Rotate3(v, b.World());
  if (argument == 2) v = Rotate3(v, b.M());
  BirthStoreVector(b.Attr(ParticleAttrVelocity), v);
}

// Arguments 0 and 1 turn the value by M, and 0 then by the attachment. The world rows are
// normalised first, so a scaled attachment turns the axis without changing the spin rate. Argument
// 2 stores the generator's value unturned.
void BirthAngularVelocity(const Birth& b, int argument) {
  Float4 q = b.Generator().EvaluateAngularVelocity();
  if (argument <= 1) q = Rotate3(q, b.M());
  if (argument == 0 && b.World() != nullptr) {
    float n[16];
    BirthNormaliseRows3(n, b.World());
    q = Rotate3(q, n);
  }
  BirthStoreVector(b.Attr(ParticleAttrAngularVelocity), q);
}

void BirthAttachment(const Birth& b, int) {
  if (float* slot = b.Attr(ParticleAttrAttachment)) {
    RecordField<EffectHandle>(slot, 0) = b.context.attachmentHandle;
  }
  // The count depends on the context alone: it goes up for an attached birth even when the element
  // has no attribute to keep the handle in.
  if (b.context.attachment != nullptr && b.context.attachmentCount != nullptr) {
    ++*b.context.attachmentCount;
  }
}

// ---- op 5: scalar parameters ----------------------------------------------------------------

struct ScalarInit {
  // When set, the attribute gets 1.0 and the slot beside it is not read.
  bool constantOne;
  EGeneratorScalar slot;
  std::int8_t attribute;
};
// Indexed directly by the step's argument, so the row order is part of the data format. Argument 1
// evaluates Mass into attribute 28; argument 5 writes the constant 1.0 into 41.
constexpr ScalarInit kParticleScalarInits[8] = {
    {false, EGeneratorScalar::Param4, 4},   {false, EGeneratorScalar::Mass, 28},
    {false, EGeneratorScalar::Drag, 29},    {false, EGeneratorScalar::Coupling, 30},
    {false, EGeneratorScalar::Angle, 40},   {true, EGeneratorScalar::Angle, 41},
    {false, EGeneratorScalar::Param31, 31}, {false, EGeneratorScalar::Param32, 32},
};

// The row is fetched without a range test; the load check limits the argument to 0 to 7. An absent
// attribute also skips the generator's evaluation.
void BirthScalar(const Birth& b, int argument) {
  const ScalarInit& init = kParticleScalarInits[argument];
  if (float* out = b.Attr(init.attribute)) {
    *out = init.constantOne ? 1.0f : b.Generator().EvaluateScalar(init.slot);
  }
}

// ---- ops 6..9: sizes, pivot, inertia --------------------------------------------------------

float SizeFactor(const Birth& b, std::uint32_t unscaledBit) {
  return (ElementFlags(b.element) & unscaledBit) != 0
             ? 1.0f
             : b.Generator().EvaluateScalar(EGeneratorScalar::SizeFactor);
}

// Scales from the template's default and not from the particle's present value, so running a step
// again does not compound the factor. With three components the fourth is copied unscaled: (2, 4,
// 6, 1) by 0.5 gives (1, 2, 3, 1).
void ScaleDefault(const Birth& b, int id, float f, int components) {
  float* out = b.Attr(id);
  if (out == nullptr) return;
  // This lookup does no checking of its own. It relies on the load check having shown that the
  // defaults used by operations 6 to 9 lie inside the block.
  const float* d = GetAttributeDefaultUnchecked(b.element, id);
  for (int i = 0; i < components; ++i) out[i] = d[i] * f;
  if (components == 3) out[3] = d[3];
}

// One factor serves all the axes, which keeps the template's proportions. Arguments 1 to 3 scale
// that many of the attributes 33 to 35, and 4 scales the vector 14. Argument 0 writes nothing but
// still returns the factor, which the inertia step needs.
float BirthSize(const Birth& b, int argument) {
  const float f = SizeFactor(b, kElementSizeUnscaled);
  switch (argument) {
    case 1:
    case 2:
    case 3:
      for (int i = 0; i < argument; ++i) ScaleDefault(b, 33 + i, f, 1);
      break;
    case 4:
      ScaleDefault(b, 14, f, 3);
      break;
    default:
      break;
  }
  return f;
}

// Shifts the world matrix by the scaled pivot, turned into the matrix's axes. A placement must
// have written that matrix before, and a second pivot step would shift it again. The factor is
// evaluated apart from the size factor, under its own flag.
void BirthPivot(const Birth& b) {
  const float g = SizeFactor(b, kElementPivotUnscaled);
  ScaleDefault(b, ParticleAttrPivot, g, 3);
  const float* pivot = b.Attr(ParticleAttrPivot);
  float* world = b.Attr(ParticleAttrWorldMatrix);
  if (pivot == nullptr || world == nullptr) return;
  const Float4 moved = Rotate3(Float4::Load(pivot), world);
  world[12] += moved.x;
  world[13] += moved.y;
  world[14] += moved.z;
  world[15] += pivot[3];
}

// The factor must be the one BirthSize used, as a new evaluation could differ from the stored
// size. Inertia grows with its square: mass 3 at factor 2 scales the default by 2 x 2 x 3 = 12.
void BirthInertia(const Birth& b, float f) {
  const float* mass = b.Attr(ParticleAttrMass);
  // A mass attribute is read from the record, so the scalar step that fills it has to come earlier
  // in the list. Without the attribute the generator is asked.
  float c = mass != nullptr ? *mass : b.Generator().EvaluateScalar(EGeneratorScalar::Mass);
  if ((ElementFlags(b.element) & kElementSizeUnscaled) == 0) c = f * f * c;
  ScaleDefault(b, ParticleAttrInertia, c, 3);
}

void BirthSizeOnly(const Birth& b, int argument) { BirthSize(b, argument); }
void BirthSizePivot(const Birth& b, int argument) {
  BirthSize(b, argument);
  BirthPivot(b);
}
void BirthSizeInertia(const Birth& b, int argument) { BirthInertia(b, BirthSize(b, argument)); }
// The size factor is kept across the pivot step because BirthPivot evaluates a different one.
void BirthSizePivotInertia(const Birth& b, int argument) {
  const float f = BirthSize(b, argument);
  BirthPivot(b);
  BirthInertia(b, f);
}

// ---- ops 10, 11: colour ---------------------------------------------------------------------

constexpr int kChannelByte[4] = {kColourRed, kColourGreen, kColourBlue, kColourAlpha};

// Reads the particle's own packed colour, which must already be in the record. Argument 0 to 3
// picks both the byte, through kChannelByte, and the float attribute counted from ParticleAttrRed.
void BirthColourUnpack(const Birth& b, int argument) {
  const float* colour = b.Attr(ParticleAttrColor);
  float* out = b.Attr(ParticleAttrRed + argument);
  if (colour == nullptr || out == nullptr) return;
  *out = UnpackColourByte(RecordBytes(colour, 0)[kChannelByte[argument]]);
}

// Takes the channel straight from the generator, so unlike the unpack step it does not depend on
// an earlier colour write.
void BirthColourParameter(const Birth& b, int argument) {
  constexpr EGeneratorScalar kSlots[4] = {EGeneratorScalar::Red, EGeneratorScalar::Green,
                                          EGeneratorScalar::Blue, EGeneratorScalar::Alpha};
  if (float* out = b.Attr(ParticleAttrRed + argument)) {
    *out = b.Generator().EvaluateScalar(kSlots[argument]);
  }
}

// ---- ops 12..15: pair inverse and pair copies (the refresh pass runs them too) ---------------

}  // namespace

// The argument names the destination, and the pair table gives the source. Operation 15 with
// argument 61 copies attribute 48, so a step that fills 48 must run first. The argument indexes
// the table unchecked and must be a valid attribute id; a missing partner or an absent attribute
// makes the step do nothing.
void RunParticlePairStep(const void* element, std::uint8_t* particle, int operation, int argument) {
  float* out = GetParticleAttr(element, particle, argument);
  const int pair = ParticleAttrPairs[static_cast<std::size_t>(argument)];
  const float* in = pair < 0 ? nullptr : GetParticleAttr(element, particle, pair);
  if (out == nullptr || in == nullptr) return;
  switch (operation) {
    case 12:
      RigidInverse(out, in);
      break;
    case 13:
      // memmove stays defined when the element table gives both attributes the same or overlapping
      // storage.
      std::memmove(out, in, 16 * sizeof(float));
      break;
    case 14:
      std::memmove(out, in, 4 * sizeof(float));
      break;
    default:
      std::memmove(out, in, sizeof(float));
      break;
  }
}

namespace {

// The fixed numbers 12 to 15 in these four wrappers must match their places in kParticleBirthOps
// and the sizes the load check uses: 64, 64, 16 and 4 bytes.
void BirthPairInverse(const Birth& b, int argument) {
  RunParticlePairStep(b.element, b.particle, 12, argument);
}
void BirthPairCopy16(const Birth& b, int argument) {
  RunParticlePairStep(b.element, b.particle, 13, argument);
}
void BirthPairCopy4(const Birth& b, int argument) {
  RunParticlePairStep(b.element, b.particle, 14, argument);
}
void BirthPairCopy1(const Birth& b, int argument) {
  RunParticlePairStep(b.element, b.particle, 15, argument);
}

// ---- op 0 and op 16: particle headers and frame states ---------------------------------------

std::int32_t& HeaderFrameCounter(std::uint8_t* p, const ParticleHeaderLayout& l) {
  return RecordField<std::int32_t>(p, l.frameState);
}
float& HeaderFrameTime(std::uint8_t* p, const ParticleHeaderLayout& l) {
  return RecordFloat(p, l.frameState + 4);
}

// The template mirrors the particle record, so one offset serves both. The copy covers the frame
// number at +12 and, with 32 bytes, the colour at +16, so it must precede SetFrameNumber and
// SetTint.
void CopyHeader(const Birth& b, const ParticleHeaderLayout& l, int bytes) {
  const std::uint8_t* d = GetElementData(b.element);
  std::memcpy(b.particle + l.command, d + l.command, static_cast<std::size_t>(bytes));
}
// With the offset, the template's own number is the base: template 10 and pick 3 store 13, against
// 3 without it. The sum is narrowed to 16 bits.
void SetFrameNumber(const Birth& b, const ParticleHeaderLayout& l, bool withOffset) {
  std::int32_t frame = b.Generator().PickFrameNumber();
  if (withOffset) frame += RecordField<std::int16_t>(GetElementData(b.element), l.command + 12);
  RecordField<std::int16_t>(b.particle, l.command + 12) = static_cast<std::int16_t>(frame);
}
void SetTint(const Birth& b, const ParticleHeaderLayout& l) {
  TintColour(b.particle + l.command + 16, GetElementData(b.element) + l.command + 16,
             b.Generator());
}
// The controller picks the start frame with a random start, the counter cleared first; the
// frame time starts there and the first rectangle is written.
void PickStart(const Birth& b, const ParticleHeaderLayout& l, int entry) {
  // The counter is cleared even when there is no controller. The start bytes, frame time and
  // rectangle then keep what the record held.
  HeaderFrameCounter(b.particle, l) = 0;
  const S_FRAME_ANIMATION* controller = ElementController(b.element, entry);
  if (controller == nullptr) return;
  const std::int32_t start = PickStartIndex(*controller, DrawRandom16());
  b.particle[l.start] = static_cast<std::uint8_t>(start);
  b.particle[l.start + 1] = static_cast<std::uint8_t>(start);
  HeaderFrameTime(b.particle, l) = static_cast<float>(start);
  Vector4 rect;
  GetFrameRect(*controller, &rect, static_cast<float>(start), 0.0f);
  // The rectangle occupies +32 to +47 of the command, beyond both header copy sizes, so CopyHeader
  // cannot overwrite it.
  std::memcpy(b.particle + l.command + 32, &rect, sizeof(rect));
}

void SpriteHeader(const Birth& b, const ParticleHeaderLayout& l, bool fallback) {
  CopyHeader(b, l, 16);
  SetFrameNumber(b, l, true);
  PickStart(b, l, kElementController0Entry);
  SetTint(b, l);
  // Tests the command word just copied from the template; when it is 0, the template's word at
  // start + 8 is carried over as well.
  if (fallback && RecordU32(b.particle, l.command) == 0) {
    RecordField<std::uint32_t>(b.particle, l.start + 8) =
        RecordU32(GetElementData(b.element), l.start + 8);
  }
}

// Must follow the header copy, because the kind byte at +10 comes from it. The listed kinds store
// the size as a mantissa byte and an exponent word, others take the template's four bytes at +20
// unchanged.
void SizeCodeAndPick(const Birth& b, const ParticleHeaderLayout& l) {
  const std::uint8_t* d = GetElementData(b.element);
  const std::uint8_t kind = b.particle[l.command + 10];
  if ((kind >= 150 && kind <= 153) || kind == 156 || kind == 157) {
    float s = RecordFloat(d, l.command + 20);
    if ((ElementFlags(b.element) & kElementSizeUnscaled) == 0) {
      s *= b.Generator().EvaluateScalar(EGeneratorScalar::SizeFactor);
    }
    const ParticleSizeCode code = EncodeParticleSize(s);
    b.particle[l.command + 20] = code.mantissa;
    RecordField<std::int32_t>(b.particle, l.command + 24) = code.exponent;
  } else {
    std::memcpy(b.particle + l.command + 20, d + l.command + 20, sizeof(float));
  }
  // An element record too short for the pick fields ends here, leaving the word at +28 untouched.
  if (!ElementHolds(b.element, kElementPickMode, 12)) return;
  const std::uint32_t mode = RecordU32(b.element, kElementPickMode);
  const std::uint32_t count = RecordU32(b.element, kElementPickCount);
  const auto* list = static_cast<const float*>(RelativeTarget(b.element, kElementPickList));
  if (count == 0 || list == nullptr) return;
  const float u = EffectRand();
  if (mode == 1) {
    // A weighted pick, walked from the last entry to the first. With weights 0.2, 0.3, 0.5 and u =
    // 0.6, entry 2 leaves 0.1, which is below 0.3, so index 1 is stored. If the weights run out
    // before u does, the last index stands.
    float left = u;
    std::int32_t index = static_cast<std::int32_t>(count) - 1;
    for (std::int32_t i = static_cast<std::int32_t>(count) - 1; i >= 0; --i) {
      if (left < list[i]) {
        index = i;
        break;
      }
      left -= list[i];
    }
    RecordField<std::int32_t>(b.particle, l.command + 28) = index;
  } else if (mode == 3 || mode == 5) {
    // Here the list holds values, and i = 0 means none. With four entries, u = 0.6 gives 2.4, so i
    // = 2 and list[1] is stored; u = 0.1 gives i = 0 and stores 0. The clamp keeps i - 1 inside
    // the list.
    std::uint32_t i = static_cast<std::uint32_t>(static_cast<float>(count) * u);
    if (i > count) i = count;
    RecordFloat(b.particle, l.command + 28) = i == 0 ? 0.0f : list[i - 1];
  }
}

void LongHeader(const Birth& b, const ParticleHeaderLayout& l, bool secondController) {
  CopyHeader(b, l, 32);
  SetFrameNumber(b, l, false);
  PickStart(b, l, kElementController0Entry);
  // The second controller replaces the start bytes alone. The frame time and the rectangle stay
  // those of the first controller.
  if (secondController) {
    if (const S_FRAME_ANIMATION* c1 = ElementController(b.element, kElementController1Entry)) {
      const auto start = static_cast<std::uint8_t>(PickStartIndex(*c1, DrawRandom16()));
      b.particle[l.start] = start;
      b.particle[l.start + 1] = start;
    }
  }
  SetTint(b, l);
}

// A trail takes its custom draw command whole from the template (header, vertex builder and
// datum, head, colour word, half width or ribbon sizes) with the node ring after it, then
// starts a fresh history. Other elements have no trail to set up.
void TrailHeader(const Birth& b) {
  const TrailLayout* layout = TrailLayoutOf(b.record);
  if (layout == nullptr) return;
  const int capacity = RecordField<std::uint16_t>(b.element, kTrailCapacityOffset);
  const int start = kFirstParticleHeader.command;
  // The copy runs from the command to the end of the node ring, whose length is capacity times
  // node size. The load check requires the template to hold a whole particle record for this
  // argument.
  const int end = layout->nodes + capacity * layout->nodeBytes;
  std::memcpy(b.particle + start, GetElementData(b.element) + start,
              static_cast<std::size_t>(end - start));
  // Must come after the copy, which has just filled the ring with the template's bytes.
  ResetTrail(b.record, b.particle);
}

// Arguments 1 and 5 fill the second header, the others the first. Argument 4 is the long header
// without a controller: it leaves the frame state and start bytes alone, so an operation 16 step
// can set the state.
void BirthHeader(const Birth& b, int argument) {
  const ParticleHeaderLayout& first = kFirstParticleHeader;
  switch (argument) {
    case 0:
      SpriteHeader(b, first, true);
      break;
    case 1:
      SpriteHeader(b, kSecondParticleHeader, false);
      break;
    case 2:
      TrailHeader(b);
      break;
    case 3:
      LongHeader(b, first, true);
      break;
    case 4:
      CopyHeader(b, first, 32);
      SetFrameNumber(b, first, false);
      SetTint(b, first);
      break;
    case 5:
      LongHeader(b, kSecondParticleHeader, true);
      break;
    case 6:
      SpriteHeader(b, first, false);
      SizeCodeAndPick(b, first);
      break;
    case 7: {
      // Run values: the template's start value into time and the kept first value, counters 0.
      const float start = RecordFloat(GetElementData(b.element), first.frameState + 4);
      HeaderFrameCounter(b.particle, first) = 0;
      HeaderFrameTime(b.particle, first) = start;
      RecordFloat(b.particle, first.frameState + 8) = start;
      RecordField<std::int32_t>(b.particle, first.frameState + 12) = 0;
      CopyHeader(b, first, 16);
      SetFrameNumber(b, first, false);
      PickStart(b, first, kElementController2Entry);
      // PickStart has put the picked index into the frame time when a controller exists, so the
      // template's start value is written again.
      HeaderFrameTime(b.particle, first) = start;
      SetTint(b, first);
      break;
    }
    case 8:
      CopyHeader(b, first, 32);
      SetFrameNumber(b, first, false);
      HeaderFrameCounter(b.particle, first) = 0;
      SetTint(b, first);
      // Copied whatever the command word holds, whereas argument 0 does so just for a zero word.
      RecordField<std::uint32_t>(b.particle, first.start + 8) =
          RecordU32(GetElementData(b.element), first.start + 8);
      break;
    default:
      break;
  }
}

// Argument 2 stores the element's spawn parent entry, or 0 when its record is too short to have
// one. The others reset a header's counter and time; a later header step with a controller would
// overwrite that time.
void BirthFrameState(const Birth& b, int argument) {
  if (argument == 2) {
    RecordField<std::int32_t>(b.particle, kChainParentField) =
        ElementHolds(b.element, ElementEntryOffset(kElementSpawnParentEntry), 4)
            ? ElementTableEntry(b.element, kElementSpawnParentEntry)
            : 0;
    return;
  }
  const ParticleHeaderLayout& l = argument == 0 ? kFirstParticleHeader : kSecondParticleHeader;
  HeaderFrameCounter(b.particle, l) = 0;
  HeaderFrameTime(b.particle, l) = -1.0f;
}

// ---- ops 17, 18, 19 -------------------------------------------------------------------------

// The element's renderer is its attached-object source: a fresh record's handle field is
// cleared and the element attaches a new handle.
void BirthAttachedObject(const Birth& b, int) {
  if (ElementRenderer(b.record) == nullptr) return;
  const std::int32_t handle = ElementTableEntry(b.element, kFieldRenderHandle);
  if (handle < 0) return;
  RecordField<std::uint32_t>(b.particle, handle) = 0;
  AttachRenderHandle(b.record, b.particle);
}

// Arguments 0 and 1 multiply the base size in place by the attachment's row lengths, so it must be
// filled first and a repeat scales again: 1.5 with a row of length 2 becomes 3. Arguments 2 and 3
// copy the particle's current size instead. The odd arguments include y.
void BirthBaseSize(const Birth& b, int argument) {
  float* x = b.Attr(ParticleAttrBaseSizeX);
  float* y = b.Attr(ParticleAttrBaseSizeY);
  if (argument <= 1) {
    const float* w = b.World();
    if (w == nullptr) return;
    if (x != nullptr) *x *= Length3(MatrixRow(w, 0));
    if (argument == 1 && y != nullptr) *y *= Length3(MatrixRow(w, 1));
    return;
  }
  // A size the element's particles lack leaves the base size as it is.
  const float* sizeX = b.Attr(ParticleAttrSizeX);
  const float* sizeY = b.Attr(ParticleAttrSizeY);
  if (x != nullptr && sizeX != nullptr) std::memcpy(x, sizeX, sizeof(float));
  if (argument == 3 && y != nullptr && sizeY != nullptr) std::memcpy(y, sizeY, sizeof(float));
}

// Stores the transpose of the normalised frame, which for orthogonal axes is the inverse rotation.
// Both matrices lose their scale before they are multiplied.
void BirthAxes(const Birth& b, int argument) {
  float* out = b.Attr(ParticleAttrAxes);
  if (out == nullptr) return;
  float n[16];
  BirthNormaliseRows3(n, b.M());
  if (argument == 0 && b.World() != nullptr) {
    float nw[16];
    BirthNormaliseRows3(nw, b.World());
    MultiplyMatrix(n, n, nw);
  }
  std::memset(out, 0, 16 * sizeof(float));
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) out[c * 4 + r] = n[r * 4 + c];
  }
  out[15] = 1.0f;
}

// The position is the operation number stored in the list, so entries must not be reordered. The
// load check's limits and touched attributes are keyed by the same numbers.
constexpr BirthOp kParticleBirthOps[kParticleBirthOpCount] = {
    BirthHeader,      BirthPlacement,        BirthVelocity,     BirthAngularVelocity,
    BirthAttachment,  BirthScalar,           BirthSizeOnly,     BirthSizePivot,
    BirthSizeInertia, BirthSizePivotInertia, BirthColourUnpack, BirthColourParameter,
    BirthPairInverse, BirthPairCopy16,       BirthPairCopy4,    BirthPairCopy1,
    BirthFrameState,  BirthAttachedObject,   BirthBaseSize,     BirthAxes,
};

}  // namespace

// The generator's channels are factors on the base bytes: 0.5 on 200 gives 100. Evaluating into
// locals fixes the order red, green, blue, alpha, which function arguments would not guarantee.
void TintColour(std::uint8_t out[4], const std::uint8_t base[4],
                const CParticleGenerator& generator) {
  const float r = generator.EvaluateScalar(EGeneratorScalar::Red);
  const float g = generator.EvaluateScalar(EGeneratorScalar::Green);
  const float b = generator.EvaluateScalar(EGeneratorScalar::Blue);
  const float a = generator.EvaluateScalar(EGeneratorScalar::Alpha);
  SetColourBytes(out, r * base[kColourRed], g * base[kColourGreen], b * base[kColourBlue],
                 a * base[kColourAlpha]);
}

// frexp gives a mantissa from 0.5 up to 1, which is stretched over a byte, and the exponent is
// biased by 128. Size 3 is 0.75 x 2^2, so the byte is 127 (127.5 cut) and the exponent 130. Zero
// and negative sizes get mantissa byte 0.
ParticleSizeCode EncodeParticleSize(float size) {
  int e = 0;
  const float m = std::frexp(size, &e);
  const float byte = (m * 2.0f - 1.0f) * 255.0f;
  return {static_cast<std::uint8_t>(byte > 0.0f ? static_cast<int>(byte) : 0), e + 128};
}

void RunParticleBirthList(S_PARTICLE_ELEMENT* element, std::uint8_t* particle,
                          const ParticleBirthContext& context) {
  const auto* e = reinterpret_cast<const std::uint8_t*>(element);
  const std::uint8_t* list = GetBirthList(e);
  if (list == nullptr) return;
  const Birth birth{e, element, particle, context};
  const std::uint32_t count = RecordU32(list, 0);
  const auto* steps = reinterpret_cast<const S_PARTICLE_BIRTH_STEP*>(list + 4);
  for (std::uint32_t i = 0; i < count; ++i) {
    // The load checked the list; the table is still indexed only by an operation it holds,
    // as every table indexed by a file's value is.
    const auto operation = static_cast<std::uint32_t>(steps[i].operation);
    // The cast turned a negative operation into a huge value, so one comparison refuses both ends;
    // the step is skipped and the list goes on.
    if (operation >= kParticleBirthOpCount) continue;
    // The argument is passed on unchecked although handlers index tables with it, so the list must
    // have passed VerifyParticleBirthList.
    kParticleBirthOps[operation](birth, steps[i].argument);
  }
}

void InstallParticleBirthOperations(EffectElementRuntime& runtime) {
  // The untyped arguments pointer must point to a ParticleBirthContext. With null, no step runs
  // and the record is left as it was.
  runtime.initParticle = [](S_PARTICLE_ELEMENT* element, std::uint8_t* particle,
                            const void* arguments, void*) {
    if (arguments == nullptr) return;
    RunParticleBirthList(element, particle, *static_cast<const ParticleBirthContext*>(arguments));
  };
  runtime.updateTrail = UpdateTrail;
}

}  // namespace obgl
