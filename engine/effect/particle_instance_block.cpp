/*
 * Checks an effect's instance block before its elements run, then gives access to those elements
 * and wipes their run-time words. The check goes from block to element to type tail and recurses
 * through the child elements of groups; a helper that returns false ends it. One shared walk
 * gathers verified elements and generator targets, and compares them only at the end, because a
 * generator may be met before the element it feeds. The accessors and the clearing pass follow
 * links without bounds tests of their own, so they need a block that has passed.
 */
#include "engine/effect/particle_instance_block.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/effect/effect_curves.h"
#include "engine/effect/element_evaluation.h"
#include "engine/effect/particle/effect_data_image.h"
#include "engine/effect/particle/particle_attributes.h"
#include "engine/effect/particle/particle_birth_ops.h"
#include "engine/effect/particle/particle_emitter.h"
#include "engine/effect/particle/particle_generator.h"
#include "engine/effect/particle/particle_record_verifiers.h"
#include "engine/effect/particle_trail.h"

namespace obgl {
namespace {

// An array of `count` entries of `entryBytes` at the target of the link at `linkField`
// (both inside the image); a zero link is an empty array only when the count is 0.
bool ArrayInside(const S_EFFECT_BLOCK& image, uint32_t countField, uint32_t linkField,
                 uint32_t entryBytes, uint32_t* arrayAt, uint32_t* count,
                 bool countIsHalf = false) {
  uint32_t n = 0;
  if (countIsHalf) {
    uint16_t half = 0;
    if (!image.Read(countField, &half)) return false;
    n = half;
  } else if (!image.Read(countField, &n)) {
    return false;
  }
  int32_t link = 0;
  if (!image.Read(linkField, &link)) return false;
  *count = n;
  // No array passes with count 0 and fails with count 3. A nonzero link is followed and checked
  // even when the count is 0.
  if (link == 0) {
    *arrayAt = 0;
    return n == 0;
  }
  if (!image.Link(linkField, arrayAt)) return false;
  // The cast to 32 bits can wrap: 0x40000001 entries of 4 bytes become 4, which Holds could
  // accept. The 64-bit comparison with the image size refuses such a count.
  return image.Holds(*arrayAt, static_cast<uint32_t>(uint64_t{n} * entryBytes)) &&
         uint64_t{n} * entryBytes <= image.size;
}

// The link at `field`: 0 (none) or a target with `bytes` bytes inside the image.
bool OptionalLinkInside(const S_EFFECT_BLOCK& image, uint32_t field, uint32_t bytes,
                        uint32_t* target = nullptr) {
  int32_t link = 0;
  if (!image.Read(field, &link)) return false;
  uint32_t at = 0;
  // The raw link is tested before it is resolved, so zero passes as none and leaves the caller a
  // target of 0. On failure the target is not written.
  if (link != 0 && (!image.Link(field, &at) || !image.Holds(at, bytes))) return false;
  if (target != nullptr) *target = link == 0 ? 0 : at;
  return true;
}

// Every entry of a link array names `bytes` bytes inside the image.
bool LinkArrayInside(const S_EFFECT_BLOCK& image, uint32_t arrayAt, uint32_t count,
                     uint32_t bytes) {
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t target = 0;
    if (!image.Link(arrayAt + 4 * i, &target) || !image.Holds(target, bytes)) return false;
  }
  return true;
}

// Field offsets: -1 or a word inside the particle record, also after the split shift.
bool FieldsInsideParticle(const S_PARTICLE_ELEMENT& e, uint32_t particleBytes) {
  // A negative shift would move fields upwards, past the end tested in the loop, so it is refused
  // first.
  if (e.splitShift < 0) return false;
  for (int32_t offset : e.fields) {
    if (offset == -1) continue;
    // A field takes 4 bytes: in a 96-byte particle the last accepted offset is 92. The sum is done
    // in 64 bits so that it cannot wrap.
    if (offset < 0 || uint64_t{static_cast<uint32_t>(offset)} + 4 > particleBytes) return false;
    // Fields beyond the split point are also used at offset minus shift. With split point 32 and
    // shift 48, offset 40 would land at -8, before the particle, and fails.
    if (offset > e.splitPoint && offset - e.splitShift < 0) return false;
  }
  return true;
}

// Shared by the particle and group tails, which keep this list at different offsets. The particle
// size is passed on so that each animator record is checked against the particle it belongs to.
bool ModifiersValid(const S_EFFECT_BLOCK& image, uint32_t countField, uint32_t arrayField,
                    uint32_t particleBytes) {
  uint32_t array = 0;
  uint32_t count = 0;
  if (!ArrayInside(image, countField, arrayField, 4, &array, &count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t modifier = 0;
    if (!image.Link(array + 4 * i, &modifier)) return false;
    if (!VerifyPropertyAnimatorRecord(image, modifier, particleBytes)) return false;
  }
  return true;
}

// A parameter element's modifier list, when its record reaches that far, lies in the block.
bool ParameterTailValid(const S_EFFECT_BLOCK& image, uint32_t at, uint32_t size) {
  // The list's two words end at byte 524, so a minimal parameter record of 512 bytes has no list
  // and its missing words must not be read.
  if (size < kParameterModifierBytes) return true;
  uint32_t array = 0;
  uint32_t count = 0;
  return ArrayInside(image, at + kGroupModifierCount, at + kGroupModifierArray, 4, &array,
                     &count) &&
         LinkArrayInside(image, array, count, 4);
}

// What a block's check collects: every element verified, and every element a generator
// spawns into (each must be one of the former). Generators spawn from the block's own list
// (member B), from its emitters' tables (member A), from the groups' child emitters and from
// the groups' member B lists (a burst message).
struct BlockWalk {
  // Holds an offset only once that element has passed in full. Parameter elements are never added.
  std::vector<uint32_t> elements;
  // May hold the same offset several times, since several generators can feed one element; only
  // membership matters.
  std::vector<uint32_t> targets;

  // The generator linked at `linkAt` (0: none): its target, when it has one, is collected.
  bool AddGeneratorAt(const S_EFFECT_BLOCK& image, uint32_t linkAt) {
    uint32_t generator = 0;
    uint32_t target = 0;
    // Two links are followed: from the list entry to the generator, then from the generator's
    // target word to an element header. Either may be 0, which passes and collects nothing.
    if (!OptionalLinkInside(image, linkAt, 4, &generator) ||
        (generator != 0 &&
         !OptionalLinkInside(image, generator + kSpawnerTarget, kElementHeaderBytes, &target))) {
      return false;
    }
    if (target != 0) targets.push_back(target);
    return true;
  }
  // Every generator of a list of `count` links at `list`.
  bool AddGeneratorList(const S_EFFECT_BLOCK& image, uint32_t list, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
      if (!AddGeneratorAt(image, list + 4 * i)) return false;
    }
    return true;
  }

  // Meaningful only after the whole walk, when the element list is complete. A target that lies
  // inside the block but is not the start of a verified element fails here.
  bool TargetsAreElements() const {
    return std::all_of(targets.begin(), targets.end(), [&](uint32_t target) {
      return std::find(elements.begin(), elements.end(), target) != elements.end();
    });
  }
};

// The generators of the emitter at `emitter` (its table of `generatorCount` links).
bool EmitterGeneratorsCollected(const S_EFFECT_BLOCK& image, uint32_t emitter, BlockWalk& walk) {
  uint32_t list = 0;
  uint32_t count = 0;
  return image.Holds(emitter, sizeof(S_PARTICLE_EMITTER)) &&
         ArrayInside(image, emitter + offsetof(S_PARTICLE_EMITTER, generatorCount),
                     emitter + offsetof(S_PARTICLE_EMITTER, generators), 4, &list, &count) &&
         walk.AddGeneratorList(image, list, count);
}

// Declared ahead because it and GroupTailValid call each other.
bool VerifyElementAt(const S_EFFECT_BLOCK& image, uint32_t at, int depth, BlockWalk& walk);

// The child emitters of the group at `group`: each record inside the block, its state inside
// the parent particle (type 3: its own index among the group's emitters; type 8: the single
// record, which the emitter's chain flag selects), its group the one that holds it, its shape
// and every generator it feeds verified.
bool ChildEmittersValid(const S_EFFECT_BLOCK& image, uint32_t group, ElementType type,
                        BlockWalk& walk) {
  uint32_t array = 0;
  uint32_t count = 0;
  if (!ArrayInside(image, group + kGroupChildEmitterCount, group + kGroupChildEmitterArray, 4,
                   &array, &count)) {
    return false;
  }
  const bool chain = type == ElementType::OwnParticleGroup;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t emitter = 0;
    if (!image.Link(array + 4 * i, &emitter) || emitter % 4 != 0 ||
        !image.Holds(emitter, kChildEmitterRecordBytes)) {
      return false;
    }
    uint32_t flags = 0;
    int32_t index = 0;
    image.Read(emitter + kChildEmitterFlags, &flags);
    image.Read(emitter + kChildEmitterIndex, &index);
    // The flag must agree with the group's type in both directions, since it decides which state
    // layout the emitter uses in the parent particle.
    if (((flags & kEmitterOfChainGroup) != 0) != chain) return false;
    // With 3 emitters the index may be 0 to 2. Chain groups skip this test because they keep a
    // single state record.
    if (!chain && (index < 0 || static_cast<uint32_t>(index) >= count)) return false;
    uint32_t owner = 0;
    uint32_t shape = 0;
    // A zero owner or shape link is accepted, but a nonzero owner must lead back to this very
    // group.
    if (!OptionalLinkInside(image, emitter + kChildEmitterGroup, kElementHeaderBytes, &owner) ||
        (owner != 0 && owner != group) ||
        !OptionalLinkInside(image, emitter + kChildEmitterShape, 4, &shape) ||
        (shape != 0 && !VerifyEmissionShapeRecord(image, shape, 0))) {
      return false;
    }
    uint32_t list = 0;
    uint32_t generators = 0;
    if (!ArrayInside(image, emitter + kChildEmitterGeneratorCount,
                     emitter + kChildEmitterGenerators, 4, &list, &generators)) {
      return false;
    }
    for (uint32_t g = 0; g < generators; ++g) {
      uint32_t generator = 0;
      if (!OptionalLinkInside(image, list + 4 * g, 4, &generator)) return false;
      // Empty table slots are allowed and skipped before the generator check, which needs a real
      // record.
      if (generator == 0) continue;
      if (!VerifyParticleGeneratorRecord(image, generator, 0) ||
          !walk.AddGeneratorAt(image, list + 4 * g)) {
        return false;
      }
    }
  }
  return true;
}

bool ParticleTailValid(const S_EFFECT_BLOCK& image, uint32_t at, ElementType type,
                       uint32_t particleBytes) {
  uint32_t array = 0;
  uint32_t count = 0;
  if (!OptionalLinkInside(image, at + kParticleSubObjectA, 4) ||
      !OptionalLinkInside(image, at + kParticleSubObjectB, 4) ||
      !ModifiersValid(image, at + kParticleModifierCount, at + kParticleModifierArray,
                      particleBytes) ||
      !ArrayInside(image, at + kParticleMemberCount, at + kParticleMemberArray, 4, &array,
                   &count) ||
      !LinkArrayInside(image, array, count, 4) ||
      !OptionalLinkInside(image, at + kParticleSubEmitters, 4) ||
      !OptionalLinkInside(image, at + kParticleAttachment, 8)) {
    return false;
  }
  if (type == ElementType::Mesh) {
    uint32_t thresholds = 0;
    uint32_t levels = 0;
    uint32_t n = 0;
    uint32_t m = 0;
    // Both tables share one 16-bit count at byte 578. A 32-bit read there would take in half of
    // the threshold link at 580, hence the half-word form.
    return ArrayInside(image, at + kMeshLodCount, at + kMeshThresholds, 4, &thresholds, &n, true) &&
           ArrayInside(image, at + kMeshLodCount, at + kMeshLevels, 4, &levels, &m, true);
  }
  if (type == ElementType::ChainStrip) {
    uint32_t parent = 0;
    if (!OptionalLinkInside(image, at + kChainParentGroup, kElementHeaderBytes, &parent)) {
      return false;
    }
    uint32_t parentType = 0;
    // A strip may have no parent; otherwise the type word at byte 4 of the parent must say
    // OwnParticleGroup.
    return parent == 0 || (image.Read(parent + 4, &parentType) &&
                           parentType == static_cast<uint32_t>(ElementType::OwnParticleGroup));
  }
  return true;
}

bool GroupTailValid(const S_EFFECT_BLOCK& image, uint32_t at, ElementType type,
                    uint32_t particleBytes, int depth, BlockWalk& walk) {
  struct GroupArray {
    uint32_t countField;
    uint32_t arrayField;
  };
  constexpr GroupArray kArrays[] = {{kGroupChildEmitterCount, kGroupChildEmitterArray},
                                    {kGroupMemberBCount, kGroupMemberBArray},
                                    {kGroupMemberDCount, kGroupMemberDArray}};
  for (const GroupArray& a : kArrays) {
    uint32_t array = 0;
    uint32_t count = 0;
    if (!ArrayInside(image, at + a.countField, at + a.arrayField, 4, &array, &count) ||
        !LinkArrayInside(image, array, count, 4)) {
      return false;
    }
    // Member B entries are generators, so their targets join the walk. Child emitters are
    // collected later, in ChildEmittersValid.
    if (a.countField == kGroupMemberBCount && !walk.AddGeneratorList(image, array, count)) {
      return false;
    }
  }
  if (!OptionalLinkInside(image, at + kGroupSubObject, 4) ||
      !OptionalLinkInside(image, at + kGroupSubEmitters, 4) ||
      !OptionalLinkInside(image, at + kGroupAttachment, 8) ||
      !ModifiersValid(image, at + kGroupModifierCount, at + kGroupModifierArray, particleBytes)) {
    return false;
  }
  if (type == ElementType::OwnParticleGroup &&
      !OptionalLinkInside(image, at + kGroupFurtherSubObject, 4)) {
    return false;
  }
  uint32_t children = 0;
  uint32_t count = 0;
  if (!ArrayInside(image, at + kGroupChildElementCount, at + kGroupChildElementArray, 4, &children,
                   &count)) {
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t child = 0;
    // Children are verified in full, one level deeper, so they enter the walk's element list
    // before their group does.
    if (!image.Link(children + 4 * i, &child) || !VerifyElementAt(image, child, depth + 1, walk)) {
      return false;
    }
  }
  return true;
}

bool VerifyElementAt(const S_EFFECT_BLOCK& image, uint32_t at, int depth, BlockWalk& walk) {
  // The depth limit also stops cycles: a group that lists itself as a child reaches depth 4 and is
  // refused instead of recursing forever.
  if (depth >= kMaxElementDepth || at % 4 != 0 || !image.Holds(at, kElementHeaderBytes)) {
    return false;
  }
  S_PARTICLE_ELEMENT e;
  std::memcpy(&e, image.bytes + at, sizeof(e));
  // Must come before the type is used, as it indexes the size, template and family tables below.
  if (e.type >= kElementTypeCount) return false;
  const ElementType type = static_cast<ElementType>(e.type);
  // A record may be longer than its type's minimum, 600 bytes for a mesh for instance, but all of
  // its stated size must lie in the image.
  if (e.size < kElementRecordBytes[e.type] || !image.Holds(at, e.size)) return false;

  uint32_t d = 0;
  // Unlike the other links of the header, the template is required, for parameter elements too.
  if (e.templateLink == 0 || !image.Link(at + 20, &d) || d % 4 != 0 ||
      !image.Holds(d, kTemplateBytes[e.type])) {
    return false;
  }
  uint32_t particleBytes = 0;
  image.Read(d, &particleBytes);
  // The size must be a multiple of 4 from 32, the pool's item header, to 65536. Parameter elements
  // are exempt because they keep no particles.
  if (FamilyOf(type) != ElementFamily::Parameter &&
      (particleBytes < kItemHeaderBytes || particleBytes % 4 != 0 ||
       particleBytes > kMaxParticleBytes)) {
    return false;
  }
  // D is laid out like a particle: it holds a whole record.
  if (FamilyOf(type) != ElementFamily::Parameter && !image.Holds(d, particleBytes)) return false;
  if (!FieldsInsideParticle(e, particleBytes)) return false;
  // The source record and the record its link at 56 names (the sub-emitter resets read its
  // word at 12).
  uint32_t source = 0;
  if (!OptionalLinkInside(image, at + 24, 64, &source) ||
      (source != 0 && !OptionalLinkInside(image, source + 56, 16))) {
    return false;
  }
  uint32_t program = 0;
  uint32_t steps = 0;
  if (!OptionalLinkInside(image, at + 28, 4, &program)) return false;
  // The program is a step count followed by that many 4-byte words. The 64-bit comparison again
  // catches a count whose byte size wraps.
  if (program != 0 && (!image.Read(program, &steps) ||
                       !image.Holds(program + 4, static_cast<uint32_t>(uint64_t{steps} * 4)) ||
                       uint64_t{steps} * 4 > image.size)) {
    return false;
  }
  switch (FamilyOf(type)) {
    case ElementFamily::Particle:
      if (!ParticleTailValid(image, at, type, particleBytes)) return false;
      break;
    case ElementFamily::Group:
      if (!GroupTailValid(image, at, type, particleBytes, depth, walk)) return false;
      break;
    case ElementFamily::Parameter:
      // Parameter elements hold no particles: no generator may spawn into one.
      return ParameterTailValid(image, at, e.size);
  }
  // The type's fixed particle fields, the birth list and a trail's node ring must fit.
  uint32_t childEmitters = 0;
  if (IsGroupType(type)) image.Read(at + kGroupChildEmitterCount, &childEmitters);
  // The count stays 0 for particle types. The limit is tested first, so the minimum size is never
  // computed for more than 256 emitters.
  if (childEmitters > kMaxChildEmitters ||
      particleBytes < ParticleTypeMinimumBytes(e.type, childEmitters)) {
    return false;
  }
  if (IsGroupType(type) && !ChildEmittersValid(image, at, type, walk)) return false;
  if (!VerifyParticleBirthList(image, at, particleBytes)) return false;
  const bool trail = type == ElementType::SegmentTrail || type == ElementType::LineTrail ||
                     type == ElementType::RibbonTrail;
  if (trail && !VerifyTrailOptions(image, at, particleBytes)) return false;
  // Added last, so a generator target can match only an element that passed every test above.
  walk.elements.push_back(at);
  return true;
}

// Walks every element of a verified block, children after their group.
template <typename Visit>
void ForEachElement(S_PARTICLE_ELEMENT* e, int depth, Visit& visit) {
  // The visitor runs before the child list is read, so it must leave a group's child count and
  // links intact.
  visit(e);
  // Stops where verification does: a group at depth 3 is visited, and a verified one has no
  // children.
  if (!IsGroupType(TypeOf(e)) || depth + 1 >= kMaxElementDepth) return;
  const uint32_t count = RecordU32(e, kGroupChildElementCount);
  auto* links = static_cast<uint8_t*>(RelativeTarget(e, kGroupChildElementArray));
  for (uint32_t i = 0; i < count && links != nullptr; ++i) {
    ForEachElement(static_cast<S_PARTICLE_ELEMENT*>(RelativeTarget(links, 4 * i)), depth + 1,
                   visit);
  }
}

}  // namespace

// The element is checked alone, so its generators may feed only itself or elements nested in it.
bool VerifyElementRecord(const S_EFFECT_BLOCK& image, uint32_t offset, uint32_t) {
  BlockWalk walk;
  return VerifyElementAt(image, offset, 0, walk) && walk.TargetsAreElements();
}

bool VerifyParticleInstanceBlock(const S_EFFECT_BLOCK& image, uint32_t offset, uint32_t) {
  uint32_t size = 0;
  if (offset % 4 != 0 || !image.Read(offset, &size)) return false;
  if (size < kBlockHeaderBytes || !image.Holds(offset, size)) return false;
  // From here offsets count from the block's start and the block's size is the bound, so a link
  // that stays in the file but leaves the block fails.
  const S_EFFECT_BLOCK block{image.bytes + offset, size};
  constexpr uint32_t kMembers[] = {kBlockMemberAOffset, kBlockMemberBOffset, kBlockElementsOffset,
                                   kBlockMemberDOffset};
  BlockWalk walk;
  for (uint32_t member : kMembers) {
    uint32_t array = 0;
    uint32_t count = 0;
    if (!ArrayInside(block, member, member + 4, 4, &array, &count) ||
        !LinkArrayInside(block, array, count, 4)) {
      return false;
    }
    if (member == kBlockMemberBOffset && !walk.AddGeneratorList(block, array, count)) {
      return false;
    }
    // Member A entries are emitters; each one's generator table is searched for targets.
    if (member == kBlockMemberAOffset) {
      for (uint32_t i = 0; i < count; ++i) {
        uint32_t emitter = 0;
        if (!block.Link(array + 4 * i, &emitter) ||
            !EmitterGeneratorsCollected(block, emitter, walk)) {
          return false;
        }
      }
    }
    if (member != kBlockElementsOffset) continue;
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t element = 0;
      if (!block.Link(array + 4 * i, &element) || !VerifyElementAt(block, element, 0, walk)) {
        return false;
      }
    }
  }
  // Waits for the full loop, since members A and B are read before the elements they may feed.
  return walk.TargetsAreElements();
}

uint32_t InstanceElementCount(const uint8_t* block) {
  return RecordU32(block, kBlockElementsOffset);
}

S_PARTICLE_ELEMENT* InstanceElement(uint8_t* block, uint32_t index) {
  // An index past the end gives null. Below the count the link array exists, because verification
  // refuses a zero link with a nonzero count.
  if (index >= InstanceElementCount(block)) return nullptr;
  auto* links = static_cast<uint8_t*>(RelativeTarget(block, kBlockElementsOffset + 4));
  return static_cast<S_PARTICLE_ELEMENT*>(RelativeTarget(links, 4 * index));
}

void ClearInstanceRuntime(uint8_t* block) {
  auto clear = [](S_PARTICLE_ELEMENT* e) {
    ClearElementRuntime(e);
    // ClearElementRuntime leaves the renderer alone, so it is reset here. The old value is
    // overwritten without a release, as it came from the file and owns nothing.
    e->renderer = kNoEffectHandle;
    e->reserved420 = 0;
    if (TypeOf(e) == ElementType::ChainStrip) {
      // These 8 bytes end at 576, exactly the smallest chain strip record. Other types use the
      // same bytes differently, so the type test is needed.
      std::memset(ElementBytes(e) + kChainSpawnParent, 0, 8);
    }
    if (TypeOf(e) == ElementType::Mesh) std::memset(ElementBytes(e) + kMeshContainer, 0, 8);
  };
  for (uint32_t i = 0; i < InstanceElementCount(block); ++i) {
    ForEachElement(InstanceElement(block, i), 0, clear);
  }
}

}  // namespace obgl
