// Vertex input on OpenGL: the elements of a declaration, read from up to 16 streams, feed
// the vertex stage's inputs matched by (usage, usage index). Every stream a draw reads is
// uploaded to a buffer of its own: the vertices the draw uses, or for per-instance data the
// elements its instances step through (GL instancing with the stream's divisor).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include <epoxy/gl.h>

#include "platform/gfx9/backend.h"
#include "platform/gfx9/device_state.h"

namespace gfx9 {

// One input of the vertex stage: its attribute location, the element it takes (usage and
// usage index), and what it reads when the declaration has no such element.
struct GlVertexInput {
  GLuint location = 0;
  BYTE usage = 0;
  BYTE usage_index = 0;
  std::array<float, 4> missing{0.0f, 0.0f, 0.0f, 1.0f};
};

// How a declaration type reads as an OpenGL attribute; false for the packed 10-bit types,
// which OpenGL reads with a fourth component where Direct3D gives 1.
struct GlAttributeFormat {
  GLint size;  // components, or GL_BGRA for a D3DCOLOR's bytes B, G, R, A
  GLenum type;
  bool normalized;
};
bool GlAttributeFormatOf(BYTE decl_type, GlAttributeFormat* format);

// The inputs of the fixed-function vertex side, at the locations its program reads them:
// 0 the position (POSITIONT for pre-transformed vertices, else POSITION), 1 diffuse (white
// when missing), 2 specular (black), 3-10 texture coordinates 0-7.
std::array<GlVertexInput, 11> FixedFunctionVertexInputs(bool pretransformed);

class GlVertexStreams {
 public:
  // Creates the buffers (the context is current).
  void Create();
  void Destroy();
  // Uploads what the draw reads of each stream and points the inputs at it. The element
  // array's index 0 is then the draw's first vertex (base vertex + min index, or its start).
  void Bind(const DeviceState& state, const DrawCall& call, std::span<const GlVertexInput> inputs);

 private:
  std::array<GLuint, kMaxStreams> buffers_{};
  // Attribute locations enabled by the previous draw.
  uint32_t enabled_ = 0;
};

}  // namespace gfx9
