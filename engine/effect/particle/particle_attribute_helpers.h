// The particle element's record read as the birth and refresh operations need it: the
// attribute offset table (one int32 per attribute id from byte 32, -1 when absent) with the
// split offset and gap of the default-value block after it, the particle template that holds
// the defaults, the birth list, the flag bits, the frame animation controllers and the
// colour packing both passes share.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/effect/particle/effect_record.h"
#include "engine/effect/particle/frame_animation.h"
#include "engine/effect/particle/particle_attributes.h"

namespace obgl {

inline constexpr int kElementFlagsOffset = 8;
inline constexpr int kElementTemplateLink = 20;
inline constexpr int kElementBirthListLink = 28;
inline constexpr int kElementAttributeTable = 32;
// Entries past the 76 attribute ids in the same table.
inline constexpr int kElementSplitEntry = 76;
inline constexpr int kElementGapEntry = 77;
inline constexpr int kElementController0Entry = 120;
inline constexpr int kElementSpawnParentEntry = 134;
inline constexpr int kElementController1Entry = 136;
inline constexpr int kElementController2Entry = 137;

inline constexpr std::uint32_t kElementNoInheritance = 0x2;
inline constexpr std::uint32_t kElementSizeUnscaled = 0x20000;
inline constexpr std::uint32_t kElementPivotUnscaled = 0x40000;

inline constexpr int ElementEntryOffset(int entry) { return kElementAttributeTable + 4 * entry; }
inline std::int32_t ElementTableEntry(const void* element, int entry) {
  return RecordI32(element, ElementEntryOffset(entry));
}
inline std::uint32_t ElementFlags(const void* element) {
  return RecordU32(element, kElementFlagsOffset);
}
inline const std::int32_t* GetAttributeTable(const void* element) {
  return &RecordField<std::int32_t>(element, kElementAttributeTable);
}
// The particle template (whose first word is the particle record size): the element's data.
inline const std::uint8_t* GetElementData(const void* element) {
  return static_cast<const std::uint8_t*>(RelativeTarget(element, kElementTemplateLink));
}
inline const std::uint8_t* GetBirthList(const void* element) {
  return static_cast<const std::uint8_t*>(RelativeTarget(element, kElementBirthListLink));
}

// Each bit test answers the bit in the low byte.
inline std::uint8_t IsSizeUnscaled(const void* element) {
  return (ElementFlags(element) & kElementSizeUnscaled) != 0 ? 1 : 0;
}
inline std::uint8_t IsPivotUnscaled(const void* element) {
  return (ElementFlags(element) & kElementPivotUnscaled) != 0 ? 1 : 0;
}
inline std::uint8_t ScalesWithTransform(const void* element) {
  return (ElementFlags(element) & kElementScaleSizesWithTransform) != 0 ? 1 : 0;
}

inline bool HasParticleAttr(const void* element, int id) {
  return ElementTableEntry(element, id) >= 0;
}
// The attribute's address in the particle, null when the element's records lack it.
inline float* GetParticleAttr(const void* element, void* particle, int id) {
  const std::int32_t offset = ElementTableEntry(element, id);
  return offset < 0 ? nullptr : RecordFloats(particle, offset);
}
inline const float* GetParticleAttr(const void* element, const void* particle, int id) {
  const std::int32_t offset = ElementTableEntry(element, id);
  return offset < 0 ? nullptr : RecordFloats(particle, offset);
}
// The default of a present attribute in the template: its offset, less the gap above the
// split offset.
inline const float* GetAttributeDefaultUnchecked(const void* element, int id) {
  std::int32_t offset = ElementTableEntry(element, id);
  if (offset > ElementTableEntry(element, kElementSplitEntry)) {
    offset -= ElementTableEntry(element, kElementGapEntry);
  }
  return RecordFloats(GetElementData(element), offset);
}
inline const float* GetAttributeDefault(const void* element, int id) {
  if (!HasParticleAttr(element, id) || GetElementData(element) == nullptr) return nullptr;
  return GetAttributeDefaultUnchecked(element, id);
}

// Whether the element's record (its size in word 0) holds `bytes` bytes at `offset`: the
// entries past the common header exist only in the types whose tail holds them.
inline bool ElementHolds(const void* element, int offset, int bytes) {
  return static_cast<std::uint32_t>(offset + bytes) <= RecordU32(element, 0);
}
// A frame animation controller of the element (entries 120, 136, 137 hold self-relative
// links to the records), null when none.
// Whether the element's record has the frame-animation controller `entry`: a mesh element
// (type 7) keeps its levels of detail where controllers 1 and 2 would be.
inline bool ElementHasController(const void* element, int entry) {
  if (!ElementHolds(element, ElementEntryOffset(entry), 4)) return false;
  return RecordU32(element, 4) != 7 ||
         (entry != kElementController1Entry && entry != kElementController2Entry);
}
inline const S_FRAME_ANIMATION* ElementController(const void* element, int entry) {
  if (!ElementHasController(element, entry)) return nullptr;
  return static_cast<const S_FRAME_ANIMATION*>(RelativeTarget(element, ElementEntryOffset(entry)));
}

// A relative link: store a target relative to the field (0 for null), resolve it back.
inline void StoreRelative(void* record, std::ptrdiff_t field, const void* target) {
  RecordField<std::int32_t>(record, field) =
      target == nullptr ? 0
                        : static_cast<std::int32_t>(static_cast<const std::uint8_t*>(target) -
                                                    RecordBytes(record, field));
}

// Colour bytes in memory: blue, green, red, alpha.
inline constexpr int kColourBlue = 0;
inline constexpr int kColourGreen = 1;
inline constexpr int kColourRed = 2;
inline constexpr int kColourAlpha = 3;

// A byte as a 12-bit fixed-point ratio rounded up: 255 gives exactly 1.0, 0 gives 0.
inline float UnpackColourByte(std::uint8_t b) {
  return static_cast<float>((static_cast<int>(b) * 4096 + 254) / 255) * 0.00024414063f;
}
// trunc(x x 255 + 0.5) clamped to 0..255; the inverse of the unpacking for every byte.
inline std::uint8_t PackColourByte(float x) {
  const float v = x * 255.0f + 0.5f;
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<std::uint8_t>(static_cast<int>(v));
}
// Clamped to 0..255, converted by truncation.
inline std::uint8_t ClampColourByte(float v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<std::uint8_t>(static_cast<int>(v));
}
// Packs r, g, b, a (each clamped to 0..255) into bytes 2, 1, 0 and 3.
inline void SetColourBytes(std::uint8_t out[4], float r, float g, float b, float a) {
  out[kColourRed] = ClampColourByte(r);
  out[kColourGreen] = ClampColourByte(g);
  out[kColourBlue] = ClampColourByte(b);
  out[kColourAlpha] = ClampColourByte(a);
}

}  // namespace obgl
