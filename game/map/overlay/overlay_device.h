// What the map's overlay batches share: the stage shaders they draw with, their quad index
// pattern and stream creation, the texture load by data-file id, and the unlit preparation
// of a shader for overlay geometry.
#pragma once

#include <cstdint>
#include <span>

namespace obgl {
class CDX9GraphicsDevice;
class CDX9IndexStream;
class CDX9TexContext;
class CDX9VertexDeclaration;
class CDX9VertexStream;
class CShader;
}  // namespace obgl
class CStageRoot;
struct StageFrameState;

// The stage shaders the overlays draw with; a missing one stays null.
struct MapOverlayShaders {
  obgl::CShader* plainColour = nullptr;      // arrows and outline ribbons
  obgl::CShader* plainTextured = nullptr;    // base icons
  obgl::CShader* depthGeometry = nullptr;    // stage shader 52: geometry batches, depth only
  obgl::CShader* opaqueGeometry = nullptr;   // 55: the opaque geometry batch
  obgl::CShader* blendedGeometry = nullptr;  // 56: the translucent and additive batches
};

// The stage material slots of the plain shaders: vertex colour alone (the sky backdrop's
// material), and a texture under the material colour (the grid's).
inline constexpr std::int32_t kOverlayPlainColourSlot = 30;
inline constexpr std::int32_t kOverlayPlainTexturedSlot = 26;
// The overlay shaders of the stage's material table: the one place every overlay takes them
// from.
MapOverlayShaders StageOverlayShaders(const CStageRoot& root);

// The lighting-state word of the unlit overlay draws (with an all-zero light block).
inline constexpr std::uint32_t kOverlayUnlitLightWord = 34;
// The device's blend words: source alpha over inverse source alpha, and added.
inline constexpr std::uint32_t kOverlayBlendNormal = 0x554400;
inline constexpr std::uint32_t kOverlayBlendAdditive = 0x114400;
// The engine's primitive type and comparison indices.
inline constexpr std::int32_t kOverlayTriangleList = 3;
inline constexpr std::int32_t kOverlayAlphaGreater = 4;
inline constexpr std::int32_t kOverlayLessEqual = 3;
// Four vertices and six indices a quad: (4k, 4k+1, 4k+2, 4k+1, 4k+2, 4k+3).
inline constexpr std::uint32_t kOverlayQuadIndices = 6;

template <class T>
void DropOverlayObject(T*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

// Writes the quad index pattern for out.size() / 6 quads.
void WriteOverlayQuadIndices(std::span<std::uint16_t> out);
// A dynamic vertex stream of that many bytes, or null (also for a null device).
obgl::CDX9VertexStream* CreateOverlayVertexStream(obgl::CDX9GraphicsDevice* device,
                                                  std::uint32_t bytes);
// A 16-bit index stream filled from the indices, or null.
obgl::CDX9IndexStream* CreateOverlayIndexStream(obgl::CDX9GraphicsDevice* device,
                                                std::span<const std::uint16_t> indices);
// The static index stream of `quads` quads in the quad pattern; null without a device.
obgl::CDX9IndexStream* CreateOverlayQuadIndexStream(obgl::CDX9GraphicsDevice* device,
                                                    std::uint32_t quads);
// The texture of the data file with all its frames, or null when the file or the device
// is missing or the file does not load.
obgl::CDX9TexContext* LoadOverlayTexture(obgl::CDX9GraphicsDevice* device, std::uint32_t fileId);

// Makes the shader the stage's current one in its technique 0; false when it is missing or
// does not begin.
bool PrepareOverlayShader(StageFrameState& frame, obgl::CShader* shader);
// The unlit state of the overlay draws: lighting-state word 34 with an all-zero light block,
// the texture (or none) as the material's texture, and an identity world matrix. The switch
// is the fourth field of the material's texture entry (the icons' second pass sets it).
void SetOverlayUnlitState(obgl::CShader& shader, obgl::CDX9TexContext* texture,
                          std::uint16_t entrySwitch = 0);

// Draws the first `quads` quads of a quad batch's streams (vertices of `stride` bytes, the
// quad index pattern) in the shader's first pass under the unlit state: alpha test above 0,
// blending on, and the depth test only when `depthTest` is set. Unbinds the vertex stream.
void DrawOverlayQuads(obgl::CDX9GraphicsDevice& device, StageFrameState& frame,
                      obgl::CShader* shader, obgl::CDX9VertexDeclaration* declaration,
                      obgl::CDX9VertexStream* vertices, std::uint32_t stride,
                      obgl::CDX9IndexStream* indices, std::uint32_t quads, bool depthTest);

// Components this close to 0 count as no direction.
inline constexpr float kOverlayDirectionEpsilon = 0.0000119f;
// The heading of a ground direction from +z towards +x, in [-pi, pi]; 0 for no direction.
float OverlayHeading(float dx, float dz);
// The colour word with its alpha replaced.
constexpr std::uint32_t WithOverlayAlpha(std::uint32_t colour, std::uint32_t alpha) {
  return (colour & 0x00FFFFFFu) | (alpha << 24);
}
