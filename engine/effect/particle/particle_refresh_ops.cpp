// The refresh pass: the birth list run backward through a second table that derives a
// particle's drawable values (world position and matrix, packed colour, frame state) from its
// own attributes. Its arguments line up with the placements, so the refresh of an entry
// recomputes what that entry's placement wrote.
#include <cstring>

#include "engine/effect/effect_runtime_handles.h"
#include "engine/effect/particle/particle_attribute_helpers.h"
#include "engine/effect/particle/particle_birth_ops.h"
#include "engine/effect/particle/particle_vector.h"
#include "engine/effect/particle_trail.h"

namespace obgl {
namespace {

// A tracker and a group particle's emitter transform block keep the current matrix here.
constexpr int kAttachmentCurrentMatrix = 16;

// What a refresh step works on. The element is held twice: as bytes for the attribute lookup and
// typed for ResetTrail. The references may be null, in which case only owner links can supply an
// attachment matrix.
struct RefreshPass {
  const std::uint8_t* element;
  S_PARTICLE_ELEMENT* record;
  std::uint8_t* particle;
  const CEffectReferenceTable* references;

  float* Attr(int id) const { return GetParticleAttr(element, particle, id); }
  // The current matrix of the particle's attachment (attribute 27), null for none.
  const float* World() const {
    const float* slot = Attr(ParticleAttrAttachment);
    if (slot == nullptr) return nullptr;
    // The attribute's first field is a handle. It is looked up first among the runtime's owner
    // links and, failing that, in the reference table.
    const EffectHandle handle = RecordField<EffectHandle>(slot, 0);
    if (const auto* link = CEffectRuntimeHandles::Instance().Find<std::uint8_t>(
            handle, EffectRuntimeKind::OwnerLink)) {
      return RecordFloats(link, kAttachmentCurrentMatrix);
    }
    if (references == nullptr) return nullptr;
    const S_EFFECT_REFERENCE* ref = references->Find(handle);
    // The size test keeps an object too small to be a tracker from being read as one.
    if (ref == nullptr || ref->object == nullptr || ref->size < sizeof(S_TRANSFORM_TRACKER)) {
      return nullptr;
    }
    // This points into the tracker itself, not at a copy, so the matrix is valid only as long as
    // the tracker is.
    return &static_cast<const S_TRANSFORM_TRACKER*>(ref->object)->current.m[0][0];
  }
};

using RefreshOp = void (*)(const RefreshPass& r, int argument);

// Fills the table rows that have nothing to derive, so the pass can call through any row without a
// null test.
void RefreshNothing(const RefreshPass&, int) {}

// attribute `out` = attribute `in` x attribute 12 (when `birth`), then x A (when `world`);
// a vector when `out` is 6, a matrix when 5.
void RefreshDerive(const RefreshPass& r, int out, int in, bool birth, bool world) {
  float* target = r.Attr(out);
  const float* source = r.Attr(in);
  if (target == nullptr || source == nullptr) return;
  const float* birthMatrix = birth ? r.Attr(ParticleAttrBirthMatrix) : nullptr;
  // A missing birth matrix leaves the target untouched, whereas a missing attachment below only
  // drops the second product.
  if (birth && birthMatrix == nullptr) return;
  const float* w = world ? r.World() : nullptr;
  if (out == ParticleAttrWorldPosition) {
    Float4 p = Float4::Load(source);
    // Vectors are rows, so the birth matrix applies first and the attachment's matrix second;
    // swapping them would change the result.
    if (birthMatrix != nullptr) p = TransformRow(p, birthMatrix);
    if (w != nullptr) p = TransformRow(p, w);
    p.Store(target);
    return;
  }
  float m[16];
  std::memcpy(m, source, sizeof(m));
  if (birthMatrix != nullptr) MultiplyMatrix(m, m, birthMatrix);
  if (w != nullptr) MultiplyMatrix(m, m, w);
  std::memcpy(target, m, sizeof(m));
}

// Repacks one channel and leaves the other three bytes of the colour alone. The channel must be
// 0..3, as it indexes kByte, which maps the attribute order to the byte order of the packed
// colour.
void RefreshPackChannel(const RefreshPass& r, int channel) {
  constexpr int kByte[4] = {kColourRed, kColourGreen, kColourBlue, kColourAlpha};
  float* colour = r.Attr(ParticleAttrColor);
  const float* value = r.Attr(ParticleAttrRed + channel);
  if (colour == nullptr || value == nullptr) return;
  RecordBytes(colour, 0)[kByte[channel]] = PackColourByte(*value);
}

// Arguments 1..7 derive the world position, 9..15 the world matrix and 16..19 one colour byte; any
// other value does nothing.
void RefreshDerived(const RefreshPass& r, int argument) {
  if (argument == 1) {
    // Without this test a particle with no attachment would have its plain position copied over
    // its world position.
    if (r.World() != nullptr)
      RefreshDerive(r, ParticleAttrWorldPosition, ParticleAttrPosition, false, true);
  } else if (argument >= 2 && argument <= 7) {
    // Argument 3 gives position x birth matrix; argument 6 multiplies that by the attachment's
    // matrix as well.
    RefreshDerive(r, ParticleAttrWorldPosition, ParticleAttrPosition, true, argument >= 5);
  } else if (argument == 9) {
    if (r.World() != nullptr)
      RefreshDerive(r, ParticleAttrWorldMatrix, ParticleAttrMatrix, false, true);
  } else if (argument >= 10 && argument <= 15) {
    // The same split for matrices: 12 stops after the birth matrix, 13 goes on to the attachment.
    RefreshDerive(r, ParticleAttrWorldMatrix, ParticleAttrMatrix, true, argument >= 13);
  } else if (argument >= 16 && argument <= 19) {
    // Argument 18, for example, repacks channel 2.
    RefreshPackChannel(r, argument - 16);
  }
}

void RefreshColour(const RefreshPass& r, int argument) { RefreshPackChannel(r, argument); }

// The table's function type carries only the argument, so the lambdas in the table supply the
// operation number 12..15.
void RefreshPair(const RefreshPass& r, int operation, int argument) {
  RunParticlePairStep(r.element, r.particle, operation, argument);
}

// Restart the frame state of a layout at its start frame.
void RestartFrames(const RefreshPass& r, const ParticleHeaderLayout& l) {
  const float start = static_cast<float>(r.particle[l.start]);
  RecordField<std::int32_t>(r.particle, l.frameState) = 0;
  RecordFloat(r.particle, l.frameState + 4) = start;
  // The rectangle is taken at age 0. Without a controller the one already in the draw command
  // stays.
  if (const S_FRAME_ANIMATION* c = ElementController(r.element, kElementController0Entry)) {
    Vector4 rect;
    GetFrameRect(*c, &rect, start, 0.0f);
    std::memcpy(r.particle + l.command + 32, &rect, sizeof(rect));
  }
}

// With a start byte of 7 and lastIndex set, the current frame becomes 7.0 and the word at start +
// 4 becomes -1. Without lastIndex the current frame becomes -1.0 and that word is left as it was.
// The byte after the start byte becomes 7 in both cases.
void RestartStepFrames(const RefreshPass& r, const ParticleHeaderLayout& l, bool lastIndex) {
  RecordField<std::int32_t>(r.particle, l.frameState) = 0;
  RecordFloat(r.particle, l.frameState + 4) =
      lastIndex ? static_cast<float>(r.particle[l.start]) : -1.0f;
  r.particle[l.start + 1] = r.particle[l.start];
  RecordField<std::int16_t>(r.particle, l.start + 2) = 0;
  if (lastIndex) RecordField<std::int32_t>(r.particle, l.start + 4) = -1;
}

void RefreshHeader(const RefreshPass& r, int argument) {
  const ParticleHeaderLayout& first = kFirstParticleHeader;
  switch (argument) {
    case 0:
    case 6:
      RestartFrames(r, first);
      break;
    case 1:
      RestartFrames(r, kSecondParticleHeader);
      break;
    case 2:
      ResetTrail(r.record, r.particle);
      break;
    case 3:
      RestartStepFrames(r, first, true);
      break;
    case 4:
      RecordField<std::int32_t>(r.particle, first.frameState) = 0;
      RecordFloat(r.particle, first.frameState + 4) = -1.0f;
      break;
    case 5:
      RestartStepFrames(r, kSecondParticleHeader, false);
      break;
    case 7:
      RecordField<std::int32_t>(r.particle, first.frameState) = 0;
      // The second word restarts from the third word of the frame state here, not from the start
      // byte.
      RecordFloat(r.particle, first.frameState + 4) = RecordFloat(r.particle, first.frameState + 8);
      RecordField<std::int32_t>(r.particle, first.frameState + 12) = 0;
      break;
    default:
      break;
  }
}

// Indexed by the birth step's operation number, so the row order must match the birth table: 0
// header, 1 derived values, 10 colour, 12..15 pair steps.
constexpr RefreshOp kParticleRefreshOps[kParticleBirthOpCount] = {
    RefreshHeader,
    RefreshDerived,
    RefreshNothing,
    RefreshNothing,
    RefreshNothing,
    RefreshNothing,
    RefreshNothing,
    RefreshNothing,
    RefreshNothing,
    RefreshNothing,
    RefreshColour,
    RefreshNothing,
    [](const RefreshPass& r, int a) { RefreshPair(r, 12, a); },
    [](const RefreshPass& r, int a) { RefreshPair(r, 13, a); },
    [](const RefreshPass& r, int a) { RefreshPair(r, 14, a); },
    [](const RefreshPass& r, int a) { RefreshPair(r, 15, a); },
    RefreshNothing,
    RefreshNothing,
    RefreshNothing,
    RefreshNothing,
};

}  // namespace

void RunParticleRefreshList(S_PARTICLE_ELEMENT* element, std::uint8_t* particle,
                            const CEffectReferenceTable* references) {
  const auto* e = reinterpret_cast<const std::uint8_t*>(element);
  const std::uint8_t* list = GetBirthList(e);
  if (list == nullptr) return;
  const RefreshPass refresh{e, element, particle, references};
  const std::uint32_t count = RecordU32(list, 0);
  const auto* steps = reinterpret_cast<const S_PARTICLE_BIRTH_STEP*>(list + 4);
  // The test comes before the decrement, so a count of 3 visits steps 2, 1, 0 and a count of 0
  // visits none, without the unsigned index wrapping.
  for (std::uint32_t i = count; i-- > 0;) {
    // The operation indexes the table directly and must be below kParticleBirthOpCount.
    kParticleRefreshOps[steps[i].operation](refresh, steps[i].argument);
  }
}

}  // namespace obgl
