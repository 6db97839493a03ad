// Engine vertex elements and index-stream limits.
#include "engine/gfx/vertex_elements.h"

#include <array>
#include <cstring>

namespace obgl {
namespace {

// Converts engine vertex element types to Direct3D types and back, hashes and classifies element
// lists, and derives index ranges and instance limits. One table serves both directions:
// ElementTypeToD3D indexes it and ElementTypeFromD3D searches it. The functions share no mutable
// state and need no call order.
constexpr uint8_t kNone = static_cast<uint8_t>(D3DDeclType::Unused);

// Engine element type index -> Direct3D declaration type (Unused: none).
constexpr std::array<uint8_t, 31> kElementTypes{
    0,     1,     2,     3,     kNone, 5,     6,     7,     kNone, kNone, 15,
    16,    kNone, 8,     4,     kNone, kNone, kNone, kNone, kNone, kNone, kNone,
    kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
};

}  // namespace

D3DDeclType ElementTypeToD3D(uint8_t engineType) {
  return engineType < kElementTypes.size() ? static_cast<D3DDeclType>(kElementTypes[engineType])
                                           : D3DDeclType::Unused;
}

bool HasD3DElementType(uint8_t engineType) {
  return ElementTypeToD3D(engineType) != D3DDeclType::Unused;
}

uint8_t ElementTypeFromD3D(D3DDeclType type) {
  for (size_t i = 0; i < kElementTypes.size(); ++i) {
    // Without the Unused test, a search for Unused would match the first empty slot and return 4
    // instead of 0xFF.
    if (kElementTypes[i] == static_cast<uint8_t>(type) && type != D3DDeclType::Unused)
      return static_cast<uint8_t>(i);
  }
  return 0xFF;
}

// Equal hashes do not prove equal lists. The reserved byte is hashed too, so it must be set
// consistently.
int32_t HashVertexElements(const S_VERTEX_ELEMENT* elements, uint32_t count) {
  const uint32_t bytes = count * sizeof(S_VERTEX_ELEMENT);
  if (bytes == 0) return 0;
  const auto* p = reinterpret_cast<const int8_t*>(elements);
  uint32_t h = static_cast<uint32_t>(static_cast<int32_t>(p[0]));
  uint32_t power = 31;
  for (uint32_t k = 0; k < bytes; ++k) {
    // A byte of 0xFF counts as -1, and unsigned arithmetic makes the wraparound well defined.
    // Bytes 1, 2 and then zeros give 1 + 31 + 2 x 961 = 1954.
    h += static_cast<uint32_t>(static_cast<int32_t>(p[k])) * power;
    power *= 31;
  }
  return static_cast<int32_t>(h);
}

uint32_t VertexBlendClass(const S_VERTEX_ELEMENT* elements, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    if (elements[i].usage != static_cast<uint8_t>(D3DDeclUsage::BlendIndices)) continue;
    switch (ElementTypeToD3D(elements[i].type)) {
      case D3DDeclType::Float1:
        return 2;
      case D3DDeclType::Float2:
        return 3;
      case D3DDeclType::Float3:
      case D3DDeclType::Float4:
        return 4;
      default:
        // The first BLENDINDICES element decides; later ones are not considered even when its type
        // has no class.
        return 0;
    }
  }
  return 0;
}

uint32_t MaxInstanceCount(int32_t indexCount) {
  if (indexCount > 65535) return 0;
  // This also keeps zero and negative counts away from the division.
  if (indexCount < 9) return 65535;
  // 524280 is 8 x 65535, so 9 indices allow 58253 instances and 65535 indices allow 8.
  return 524280u / static_cast<uint32_t>(indexCount);
}

bool ScanIndices(const void* indices, uint32_t count, uint32_t indexSize, int32_t& minimum,
                 int32_t& range) {
  if (indexSize != 2 && indexSize != 4) return false;
  uint32_t lo = 0xFFFF'FFFFu;
  uint32_t hi = 0;
  const auto* bytes = static_cast<const uint8_t*>(indices);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t v;
    if (indexSize == 2) {
      uint16_t s;
      // memcpy lets the index data start at an unaligned address.
      std::memcpy(&s, bytes + 2 * i, 2);
      v = s;
    } else {
      std::memcpy(&v, bytes + 4 * i, 4);
    }
    if (v < lo) lo = v;
    if (v > hi) hi = v;
  }
  // An empty stream reports minimum 0 and range 1 instead of the search's start values. Indices 5,
  // 9, 7 give minimum 5 and range 5.
  if (count == 0) lo = hi = 0;
  minimum = static_cast<int32_t>(lo);
  range = static_cast<int32_t>(hi - lo + 1);
  return true;
}

}  // namespace obgl
