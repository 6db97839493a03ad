// The declaration decoder of the reference interpreter.
#include "tests/platform/gfx9/shader/vertex_declaration_decoder.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace gfx9::reference {
namespace {

// Turns the bytes of vertex streams into attributes of four floats, keeping no state between
// calls. DecodeVertex walks the declaration, works out where each element starts from its stream's
// offset and stride, and passes just that element's bytes to DecodeDeclarationElement, which
// converts them by type. A type is readable only if DeclarationTypeSize gives it a nonzero size.
// The small readers at the top use memcpy because an element may start at any byte; they check no
// bounds, so the size must be tested before they are called.
float DecoderFloatAt(std::span<const uint8_t> bytes, size_t at) {
  float value = 0.0f;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

int16_t DecoderShortAt(std::span<const uint8_t> bytes, size_t at) {
  int16_t value = 0;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

uint16_t DecoderHalfAt(std::span<const uint8_t> bytes, size_t at) {
  uint16_t value = 0;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

}  // namespace

// A type added here also needs a case in DecodeDeclarationElement; without one its default returns
// none and DecodeVertex drops the element.
uint32_t DeclarationTypeSize(BYTE type) {
  switch (type) {
    case D3DDECLTYPE_FLOAT1:
    case D3DDECLTYPE_D3DCOLOR:
    case D3DDECLTYPE_UBYTE4:
    case D3DDECLTYPE_UBYTE4N:
    case D3DDECLTYPE_SHORT2:
    case D3DDECLTYPE_FLOAT16_2:
      return 4;
    case D3DDECLTYPE_FLOAT2:
    case D3DDECLTYPE_SHORT4:
    case D3DDECLTYPE_FLOAT16_4:
      return 8;
    case D3DDECLTYPE_FLOAT3:
      return 12;
    case D3DDECLTYPE_FLOAT4:
      return 16;
    default:
      return 0;
  }
}

float HalfToFloat(uint16_t bits) {
  const float sign = (bits & 0x8000) ? -1.0f : 1.0f;
  const int exponent = (bits >> 10) & 0x1F;
  const int mantissa = bits & 0x3FF;
  // Exponent 0 has no implicit leading one, so 0x0001 gives 2^-24. Multiplying by the sign keeps
  // negative zero.
  if (exponent == 0) return sign * std::ldexp(static_cast<float>(mantissa), -24);
  if (exponent == 31) {
    return mantissa ? std::numeric_limits<float>::quiet_NaN()
                    : sign * std::numeric_limits<float>::infinity();
  }
  // Adding 1024 restores the implicit leading one; 25 is the exponent bias 15 plus the 10 mantissa
  // bits. 0xC000 has exponent 16 and mantissa 0, so it gives -(1024 * 2^-9) = -2.
  return sign * std::ldexp(static_cast<float>(mantissa + 1024), exponent - 25);
}

std::optional<Float4> DecodeDeclarationElement(BYTE type, std::span<const uint8_t> bytes) {
  const uint32_t size = DeclarationTypeSize(type);
  if (size == 0 || bytes.size() < size) return std::nullopt;
  // The loops below overwrite only the components the type holds. SHORT2 takes 4 bytes, so two are
  // written and z = 0, w = 1 remain.
  Float4 v{0.0f, 0.0f, 0.0f, 1.0f};
  switch (type) {
    case D3DDECLTYPE_FLOAT1:
    case D3DDECLTYPE_FLOAT2:
    case D3DDECLTYPE_FLOAT3:
    case D3DDECLTYPE_FLOAT4:
      for (uint32_t c = 0; c < size / 4; ++c) v[c] = DecoderFloatAt(bytes, 4 * c);
      return v;
    case D3DDECLTYPE_D3DCOLOR:
      return Float4{bytes[2] / 255.0f, bytes[1] / 255.0f, bytes[0] / 255.0f, bytes[3] / 255.0f};
    case D3DDECLTYPE_UBYTE4:
      return Float4{static_cast<float>(bytes[0]), static_cast<float>(bytes[1]),
                    static_cast<float>(bytes[2]), static_cast<float>(bytes[3])};
    case D3DDECLTYPE_UBYTE4N:
      return Float4{bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, bytes[3] / 255.0f};
    case D3DDECLTYPE_SHORT2:
    case D3DDECLTYPE_SHORT4:
      for (uint32_t c = 0; c < size / 2; ++c) v[c] = DecoderShortAt(bytes, 2 * c);
      return v;
    case D3DDECLTYPE_FLOAT16_2:
    case D3DDECLTYPE_FLOAT16_4:
      for (uint32_t c = 0; c < size / 2; ++c) v[c] = HalfToFloat(DecoderHalfAt(bytes, 2 * c));
      return v;
    default:
      return std::nullopt;
  }
}

VertexAttributes DecodeVertex(std::span<const D3DVERTEXELEMENT9> elements,
                              std::span<const ReferenceStream> streams, uint32_t vertex,
                              uint32_t instance) {
  VertexAttributes attributes;
  for (const D3DVERTEXELEMENT9& e : elements) {
    // The end marker has to be tested before the stream range; otherwise it would be skipped as an
    // unknown stream and the elements after it would be read.
    if (e.Stream == D3DDECL_END.Stream) break;
    if (e.Stream >= streams.size()) continue;
    const ReferenceStream& stream = streams[e.Stream];
    // A divider of 0 counts as 1, which avoids a division by zero.
    const uint64_t element =
        stream.instance_data ? instance / (stream.divider ? stream.divider : 1) : vertex;
    // The 64-bit element index keeps the product and sum from wrapping at 32 bits. Vertex 1 with
    // stride 28 and element offset 24 starts at 52.
    const uint64_t at = stream.offset + element * stream.stride + e.Offset;
    const uint32_t size = DeclarationTypeSize(e.Type);
    // This must come before subspan, whose behaviour is undefined for a range outside the span.
    if (size == 0 || at + size > stream.bytes.size()) continue;
    const auto value = DecodeDeclarationElement(e.Type, stream.bytes.subspan(at, size));
    if (!value) continue;
    attributes.push_back({static_cast<shader::DeclUsage>(e.Usage), e.UsageIndex, *value});
  }
  return attributes;
}

}  // namespace gfx9::reference
