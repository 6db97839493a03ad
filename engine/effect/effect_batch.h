// The 20-byte batch record the draw command builder writes for every run of vertices of a
// built frame, and the effect shaders read back when they draw it. Two forms share the
// record: the general form (sprites, quads, strips, runs) and the mesh-instance form, told
// apart by the state number (above 43: mesh instances).
#pragma once

#include <cstdint>

namespace obgl {

// The highest state number of the general form; the renderer draws the numbers above it
// instanced.
inline constexpr uint32_t kEffectLastPlainStateNumber = 43;
// Texture lists are named by the batch's sort key: 0 for none, k for entry k - 1 of the
// frame's texture-list table.
inline constexpr uint32_t kEffectNoTextureList = 0;

struct S_EFFECT_BATCH {
  // General form: bits 0-2 primitive type, 3-5 blend index, 6-7 stencil mode, 8-19 texture
  // index, 20-31 vertex count. Mesh form: bits 0-27 the sort key, 28-30 blend index,
  // bit 31 depth writes on.
  uint32_t word0 = 0;
  // General form: first vertex. Mesh form: bits 0-1 culling (0 none, 1 clockwise, 2 both
  // faces in two draws, 3 none), bits 2-13 texture index.
  uint32_t word1 = 0;
  // General form: the sort key, which names the texture list. Mesh form: bits 0-21 the
  // instance records' offset in the frame's vertex stream in 32-byte units.
  uint32_t word2 = 0;
  // Mesh form: index of the primitive in the frame's mesh file.
  uint32_t word3 = 0;
  uint16_t stateNumber = 0;
  // Alpha test reference; 0 draws without the alpha test.
  uint8_t alphaRef = 0;
  uint8_t reserved = 0;

  // General form.
  constexpr uint32_t PrimitiveType() const { return word0 & 7u; }
  constexpr uint32_t BlendIndex() const { return (word0 >> 3) & 7u; }
  constexpr uint32_t StencilMode() const { return (word0 >> 6) & 3u; }
  constexpr uint32_t TextureIndex() const { return (word0 >> 8) & 0xFFFu; }
  constexpr uint32_t VertexCount() const { return word0 >> 20; }
  constexpr uint32_t FirstVertex() const { return word1; }
  constexpr uint32_t TextureList() const { return word2; }
  // Mesh form.
  constexpr uint32_t MeshTextureList() const { return word0 & 0x0FFFFFFFu; }
  constexpr uint32_t MeshBlendIndex() const { return (word0 >> 28) & 7u; }
  constexpr bool MeshDepthWrite() const { return (word0 >> 31) != 0; }
  constexpr uint32_t MeshCulling() const { return word1 & 3u; }
  constexpr uint32_t MeshTextureIndex() const { return (word1 >> 2) & 0xFFFu; }
  constexpr uint32_t MeshInstanceOffset() const { return word2 & 0x3FFFFFu; }
  constexpr uint32_t MeshPrimitive() const { return word3; }
};
static_assert(sizeof(S_EFFECT_BATCH) == 20);

// A general-form word 0.
constexpr uint32_t PackEffectBatchWord0(uint32_t primitiveType, uint32_t blendIndex,
                                        uint32_t stencilMode, uint32_t textureIndex,
                                        uint32_t vertexCount) {
  return (primitiveType & 7u) | (blendIndex & 7u) << 3 | (stencilMode & 3u) << 6 |
         (textureIndex & 0xFFFu) << 8 | (vertexCount & 0xFFFu) << 20;
}

}  // namespace obgl
