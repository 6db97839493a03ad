// Declarations and streams as OpenGL vertex attributes.
#include "platform/gfx9/gl_vertex_input.h"

#include <algorithm>
#include <iterator>

#include "platform/gfx9/resources.h"

namespace gfx9 {
namespace {

// Declaration types in their numbering (FLOAT1 .. FLOAT16_4); size 0 marks the types
// OpenGL cannot read as Direct3D does. Components a type lacks read 0, and w reads 1, as
// OpenGL fills them.
constexpr GlAttributeFormat kVertexInputFormats[] = {
    {1, GL_FLOAT, false},
    {2, GL_FLOAT, false},
    {3, GL_FLOAT, false},
    {4, GL_FLOAT, false},
    {GL_BGRA, GL_UNSIGNED_BYTE, true},
    {4, GL_UNSIGNED_BYTE, false},
    {2, GL_SHORT, false},
    {4, GL_SHORT, false},
    {4, GL_UNSIGNED_BYTE, true},
    {2, GL_SHORT, true},
    {4, GL_SHORT, true},
    {2, GL_UNSIGNED_SHORT, true},
    {4, GL_UNSIGNED_SHORT, true},
    {0, 0, false},
    {0, 0, false},
    {2, GL_HALF_FLOAT, false},
    {4, GL_HALF_FLOAT, false},
};

}  // namespace

bool GlAttributeFormatOf(BYTE decl_type, GlAttributeFormat* format) {
  if (decl_type >= std::size(kVertexInputFormats) || kVertexInputFormats[decl_type].size == 0) {
    return false;
  }
  *format = kVertexInputFormats[decl_type];
  return true;
}

std::array<GlVertexInput, 11> FixedFunctionVertexInputs(bool pretransformed) {
  std::array<GlVertexInput, 11> inputs;
  inputs[0] = {0,
               pretransformed ? D3DDECLUSAGE_POSITIONT : D3DDECLUSAGE_POSITION,
               0,
               {0.0f, 0.0f, 0.0f, 1.0f}};
  inputs[1] = {1, D3DDECLUSAGE_COLOR, 0, {1.0f, 1.0f, 1.0f, 1.0f}};
  inputs[2] = {2, D3DDECLUSAGE_COLOR, 1, {0.0f, 0.0f, 0.0f, 0.0f}};
  for (BYTE i = 0; i < 8; ++i) {
    inputs[3 + i] = {
        static_cast<GLuint>(3 + i), D3DDECLUSAGE_TEXCOORD, i, {0.0f, 0.0f, 0.0f, 1.0f}};
  }
  return inputs;
}

void GlVertexStreams::Create() {
  glGenBuffers(static_cast<GLsizei>(buffers_.size()), buffers_.data());
}

void GlVertexStreams::Destroy() {
  glDeleteBuffers(static_cast<GLsizei>(buffers_.size()), buffers_.data());
  buffers_ = {};
}

void GlVertexStreams::Bind(const DeviceState& state, const DrawCall& call,
                           std::span<const GlVertexInput> inputs) {
  const StreamRepeat repeat = DrawRepeat(state, call.indexed);
  const int64_t first = call.indexed ? static_cast<int64_t>(call.base_vertex) + call.min_index
                                     : static_cast<int64_t>(call.start);
  // Each stream a matched element reads is uploaded once.
  uint32_t uploaded = 0;
  uint32_t enabled = 0;
  const std::vector<D3DVERTEXELEMENT9>& elements = state.declaration->Elements();
  for (const GlVertexInput& input : inputs) {
    const auto element = std::find_if(elements.begin(), elements.end(), [&](const auto& e) {
      return e.Usage == input.usage && e.UsageIndex == input.usage_index;
    });
    GlAttributeFormat format{};
    if (element == elements.end() || !GlAttributeFormatOf(element->Type, &format)) {
      glDisableVertexAttribArray(input.location);
      glVertexAttrib4fv(input.location, input.missing.data());
      continue;
    }
    const StreamBinding& stream = state.streams[element->Stream];
    const UINT divisor = InstanceDivisor(stream, repeat);
    glBindBuffer(GL_ARRAY_BUFFER, buffers_[element->Stream]);
    if (!(uploaded & (1u << element->Stream))) {
      uploaded |= 1u << element->Stream;
      // The device checked that the buffer holds these bytes up to the last element's end;
      // the last vertex may stop short of a whole stride.
      const uint64_t start =
          stream.offset + (divisor ? 0 : static_cast<uint64_t>(first) * stream.stride);
      const uint64_t count =
          divisor ? (call.instances + divisor - 1) / divisor : uint64_t{call.num_vertices};
      const uint64_t bytes = std::min<uint64_t>(
          count * stream.stride,
          stream.buffer->Size() - std::min<uint64_t>(start, stream.buffer->Size()));
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), stream.buffer->Data() + start,
                   GL_STREAM_DRAW);
    }
    glEnableVertexAttribArray(input.location);
    enabled |= 1u << input.location;
    glVertexAttribPointer(input.location, format.size, format.type,
                          format.normalized ? GL_TRUE : GL_FALSE,
                          static_cast<GLsizei>(stream.stride),
                          reinterpret_cast<const void*>(static_cast<uintptr_t>(element->Offset)));
    glVertexAttribDivisor(input.location, divisor);
  }
  // Locations the previous draw used and this one does not read stay off.
  for (uint32_t location = 0; location < 32; ++location) {
    if ((enabled_ & ~enabled) & (1u << location)) glDisableVertexAttribArray(location);
  }
  enabled_ = enabled;
}

}  // namespace gfx9
