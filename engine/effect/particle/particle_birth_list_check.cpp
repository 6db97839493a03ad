// The load check of a particle element's birth list: the operation tables index only what
// they hold, every attribute an operation reads or writes lies inside the particle record
// (and its default inside the template), and every header field the header operations touch
// lies inside the record.
#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/effect/particle/particle_attribute_helpers.h"
#include "engine/effect/particle/particle_birth_ops.h"
#include "engine/effect/particle_trail.h"

namespace obgl {
namespace {

// The highest argument of each operation; -1 when the argument is not read.
constexpr std::int16_t kBirthArgumentLimit[kParticleBirthOpCount] = {
    10, 15, 2, 2, -1, 7, 4, 4, 4, 4, 3, 3, 75, 75, 75, 75, 2, -1, 3, 1};

constexpr std::uint32_t kNoTemplate = 0xFFFFFFFFu;

// Bytes of an attribute the operations move: matrices, vectors, words.
std::uint32_t BirthAttributeBytes(int id) {
  switch (id) {
    case 5:
    case 7:
    case 8:
    case 12:
    case 13:
    case 18:
    case 19:
      return 64;
    case 6:
    case 9:
    case 10:
    case 11:
    case 14:
    case 15:
    case 16:
    case 17:
    case 20:
    case 21:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
      return 16;
    default:
      return 4;
  }
}

// The attributes each operation may touch (besides its argument's own attribute).
constexpr std::pair<std::int8_t, std::int8_t> kTouchedAttributes[] = {
    {1, 5},   {1, 6},   {1, 7},   {1, 9},   {1, 12},  {1, 27},  {2, 10},  {3, 11},
    {4, 27},  {5, 4},   {5, 28},  {5, 29},  {5, 30},  {5, 31},  {5, 32},  {5, 40},
    {5, 41},  {6, 14},  {6, 33},  {6, 34},  {6, 35},  {7, 5},   {7, 14},  {7, 15},
    {7, 33},  {7, 34},  {7, 35},  {8, 14},  {8, 16},  {8, 28},  {8, 33},  {8, 34},
    {8, 35},  {9, 5},   {9, 14},  {9, 15},  {9, 16},  {9, 28},  {9, 33},  {9, 34},
    {9, 35},  {10, 1},  {10, 36}, {10, 37}, {10, 38}, {10, 39}, {11, 36}, {11, 37},
    {11, 38}, {11, 39}, {17, 58}, {18, 33}, {18, 34}, {18, 61}, {18, 62}, {19, 18}};

struct BirthListCheck {
  const S_EFFECT_BLOCK& image;
  const std::uint8_t* element;
  std::uint32_t elementOffset;
  std::uint32_t particleBytes;
  std::uint32_t templateOffset;  // kNoTemplate = none

  // Absent attributes are skipped by the operations; present ones must fit.
  bool Fits(int id, std::uint32_t bytes) const {
    const std::int32_t offset = ElementTableEntry(element, id);
    if (offset < 0) return true;
    return static_cast<std::uint32_t>(offset) <= particleBytes &&
           bytes <= particleBytes - static_cast<std::uint32_t>(offset);
  }
  bool Present(int id, std::uint32_t bytes) const {
    return ElementTableEntry(element, id) >= 0 && Fits(id, bytes);
  }
  bool DefaultFits(int id, std::uint32_t bytes) const {
    std::int32_t offset = ElementTableEntry(element, id);
    if (offset < 0) return true;
    if (templateOffset == kNoTemplate) return false;
    if (offset > ElementTableEntry(element, kElementSplitEntry)) {
      offset -= ElementTableEntry(element, kElementGapEntry);
    }
    return offset >= 0 && image.Holds(templateOffset + static_cast<std::uint32_t>(offset), bytes);
  }
  bool FieldFits(int end) const { return static_cast<std::uint32_t>(end) <= particleBytes; }
  // The template holds the defaults the header operations copy; it lies in the block.
  bool TemplateFits(int end) const {
    return templateOffset != kNoTemplate &&
           image.Holds(templateOffset, static_cast<std::uint32_t>(end));
  }
  bool Controller(int entry) const {
    if (!ElementHasController(element, entry)) return true;
    const std::uint32_t field =
        elementOffset + static_cast<std::uint32_t>(ElementEntryOffset(entry));
    std::int32_t rel = 0;
    if (!image.Read(field, &rel)) return false;
    if (rel == 0) return true;
    std::uint32_t at = 0;
    if (!image.Link(field, &at) || (at & 3u) != 0) return false;
    return VerifyFrameAnimation(image.bytes + at, image.size - at);
  }
  bool Layout(const ParticleHeaderLayout& l, int headerBytes) const {
    return FieldFits(l.command + 48) && FieldFits(l.frameState + 16) &&
           FieldFits(l.start + kParticleHeaderStartBytes) &&
           TemplateFits(l.command + headerBytes) &&
           TemplateFits(l.start + kParticleHeaderStartBytes) && TemplateFits(l.frameState + 8);
  }
  bool PickList() const {
    if (!ElementHolds(element, kElementPickMode, 12)) return true;
    std::uint32_t count = 0;
    std::int32_t rel = 0;
    if (!image.Read(elementOffset + kElementPickCount, &count) ||
        !image.Read(elementOffset + kElementPickList, &rel)) {
      return false;
    }
    if (rel == 0 || count == 0) return true;
    std::uint32_t at = 0;
    return image.Link(elementOffset + kElementPickList, &at) && (at & 3u) == 0 &&
           count <= (image.size - at) / 4;
  }

  // A trail draws through its custom command: the sprite-like headers would write their
  // frame number and tint over its builder and datum words, so only the trail header (and
  // the two that write nothing) may set one up.
  bool TrailRefuses(int argument) const {
    const std::uint32_t type = RecordU32(element, 4);
    return (type == 4 || type == 5 || type == 6) && argument != 2 && argument != 9 &&
           argument != 10;
  }

  bool Header(int argument) const {
    if (TrailRefuses(argument)) return false;
    const bool controllers = Controller(kElementController0Entry) &&
                             Controller(kElementController1Entry) &&
                             Controller(kElementController2Entry);
    switch (argument) {
      case 0:
      case 7:
      case 8:
        return controllers &&
               Layout(kFirstParticleHeader, argument == 0 || argument == 7 ? 16 : 32);
      case 1:
        return controllers && Layout(kSecondParticleHeader, 16);
      case 2:
        // The trail's command and node ring come whole from the template.
        return VerifyTrailOptions(image, elementOffset, particleBytes) &&
               TemplateFits(static_cast<int>(particleBytes));
      case 3:
      case 4:
        return controllers && Layout(kFirstParticleHeader, 32);
      case 5:
        return controllers && Layout(kSecondParticleHeader, 32);
      case 6:
        return controllers && Layout(kFirstParticleHeader, 16) && PickList();
      default:
        return true;
    }
  }

  // Every present attribute the operation (or its refresh) reads or writes fits its size.
  bool Touched(int operation) const {
    for (const auto& [op, id] : kTouchedAttributes) {
      if (op == operation && !Fits(id, BirthAttributeBytes(id))) return false;
    }
    return true;
  }

  bool Step(int operation, int argument) const {
    if (operation < 0 || operation >= kParticleBirthOpCount) return false;
    const std::int16_t limit = kBirthArgumentLimit[operation];
    if (limit >= 0 && (argument < 0 || argument > limit)) return false;
    if (!Touched(operation)) return false;
    switch (operation) {
      case 0:
        return Header(argument);
      case 6:
      case 7:
      case 8:
      case 9:
        return DefaultFits(33, 4) && DefaultFits(34, 4) && DefaultFits(35, 4) &&
               DefaultFits(14, 16) && DefaultFits(15, 16) && DefaultFits(16, 16);
      case 10:
        return Present(ParticleAttrColor, 4) && Present(ParticleAttrRed + argument, 4);
      case 11:
        return Present(ParticleAttrRed + argument, 4);
      case 12:
      case 13:
      case 14:
      case 15: {
        const int pair = ParticleAttrPairs[static_cast<std::size_t>(argument)];
        constexpr std::uint32_t kBytes[4] = {64, 64, 16, 4};
        return pair >= 0 && Present(argument, kBytes[operation - 12]) &&
               Present(pair, kBytes[operation - 12]);
      }
      case 16:
        if (argument == 2) return FieldFits(kChainParentField + 4);
        return FieldFits((argument == 0 ? kFirstParticleHeader : kSecondParticleHeader).frameState +
                         8);
      default:
        return true;
    }
  }
};

}  // namespace

bool VerifyParticleBirthList(const S_EFFECT_BLOCK& image, std::uint32_t elementOffset,
                             std::uint32_t particleBytes) {
  // The attribute table with its split and gap, and the record its size word names.
  constexpr std::uint32_t kTableBytes = ElementEntryOffset(kElementGapEntry) + 4;
  std::uint32_t recordBytes = 0;
  if ((elementOffset & 3u) != 0 || !image.Read(elementOffset, &recordBytes) ||
      recordBytes < kTableBytes || !image.Holds(elementOffset, recordBytes)) {
    return false;
  }
  const std::uint8_t* element = image.bytes + elementOffset;
  std::uint32_t templateOffset = kNoTemplate;
  std::int32_t rel = 0;
  image.Read(elementOffset + kElementTemplateLink, &rel);
  if (rel != 0) {
    if (!image.Link(elementOffset + kElementTemplateLink, &templateOffset) ||
        (templateOffset & 3u) != 0 || !image.Holds(templateOffset, 4)) {
      return false;
    }
  }
  image.Read(elementOffset + kElementBirthListLink, &rel);
  if (rel == 0) return true;
  std::uint32_t list = 0;
  std::uint32_t count = 0;
  if (!image.Link(elementOffset + kElementBirthListLink, &list) || (list & 3u) != 0 ||
      !image.Read(list, &count) || count > (image.size - list - 4) / 4) {
    return false;
  }
  const BirthListCheck check{image, element, elementOffset, particleBytes, templateOffset};
  for (std::uint32_t i = 0; i < count; ++i) {
    S_PARTICLE_BIRTH_STEP step{};
    image.Read(list + 4 + 4 * i, &step);
    if (!check.Step(step.operation, step.argument)) return false;
  }
  return true;
}

}  // namespace obgl
