// The overlay batches' shared device work: index pattern, streams, texture, unlit state.
#include "game/map/overlay/overlay_device.h"

#include <cmath>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "engine/math/matrix_builders.h"
#include "engine/shaders/shader.h"
#include "game/map/layers/sky_dome_layer.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/layers/water_surface_shading.h"
#include "game/map/overlay/geometry_batch.h"
#include "game/map/stage/stage_root.h"

namespace {

constexpr std::int32_t kOverlayIndexFormat16 = 1;
constexpr std::uint32_t kOverlayStaticUsage = 0;

}  // namespace

MapOverlayShaders StageOverlayShaders(const CStageRoot& root) {
  MapOverlayShaders shaders;
  shaders.plainColour = root.GetShader(kOverlayPlainColourSlot);
  shaders.plainTextured = root.GetShader(kOverlayPlainTexturedSlot);
  shaders.depthGeometry = root.GetShader(static_cast<std::int32_t>(kGeometryDepthShader));
  shaders.opaqueGeometry = root.GetShader(static_cast<std::int32_t>(kGeometryOpaqueShader));
  shaders.blendedGeometry = root.GetShader(static_cast<std::int32_t>(kGeometryBlendedShader));
  return shaders;
}

// Quad k uses vertices 4k to 4k+3. For i = 7 the quad is 1, first is 4 and the pattern gives 1, so
// the index is 5. Sixteen bits reach vertex 65,535, which limits one stream to 16,384 quads.
void WriteOverlayQuadIndices(std::span<std::uint16_t> out) {
  // Corners 1 and 2 are the shared diagonal. The two triangles wind in opposite directions, so
  // back-face culling would drop one of them.
  constexpr std::uint16_t kPattern[kOverlayQuadIndices] = {0, 1, 2, 1, 2, 3};
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto first = static_cast<std::uint16_t>(i / kOverlayQuadIndices * 4);
    out[i] = static_cast<std::uint16_t>(first + kPattern[i % kOverlayQuadIndices]);
  }
}

obgl::CDX9VertexStream* CreateOverlayVertexStream(obgl::CDX9GraphicsDevice* device,
                                                  std::uint32_t bytes) {
  if (device == nullptr) return nullptr;
  // No initial data is passed; the batches fill the stream through Lock between Begin and End.
  return device->CreateVertexStream(nullptr, static_cast<std::int32_t>(bytes),
                                    obgl::kStreamUsageDynamic);
}

obgl::CDX9IndexStream* CreateOverlayIndexStream(obgl::CDX9GraphicsDevice* device,
                                                std::span<const std::uint16_t> indices) {
  if (device == nullptr) return nullptr;
  // The size is in bytes, two for each index.
  return device->CreateIndexStream(indices.data(), static_cast<std::int32_t>(indices.size_bytes()),
                                   kOverlayIndexFormat16, kOverlayStaticUsage);
}

obgl::CDX9IndexStream* CreateOverlayQuadIndexStream(obgl::CDX9GraphicsDevice* device,
                                                    std::uint32_t quads) {
  // For 3072 quads this is 18,432 indices, or 36,864 bytes.
  std::vector<std::uint16_t> pattern(std::size_t(quads) * kOverlayQuadIndices);
  WriteOverlayQuadIndices(pattern);
  return CreateOverlayIndexStream(device, pattern);
}

obgl::CDX9TexContext* LoadOverlayTexture(obgl::CDX9GraphicsDevice* device, std::uint32_t fileId) {
  return device != nullptr ? LoadArchiveTexture(*device, fileId) : nullptr;
}

bool PrepareOverlayShader(StageFrameState& frame, obgl::CShader* shader) {
  if (!SetStageShader(frame, shader)) return false;
  // Reached only once SetStageShader has succeeded, which is what makes the dereference valid for
  // a missing shader.
  shader->SetTechnique(0);
  return true;
}

void SetOverlayUnlitState(obgl::CShader& shader, obgl::CDX9TexContext* texture,
                          std::uint16_t entrySwitch) {
  const Vector4 zeroLights[4] = {};
  SetLayerLightState(shader, kOverlayUnlitLightWord, zeroLights);
  // The same 0 or 1 fills the first two material fields, so a draw without a texture has both at
  // 0.
  const std::uint16_t textures = texture != nullptr ? 1 : 0;
  shader.SetMaterial(LayerMaterial({textures, textures, 0xFFFF, 0, 0, 0, 1, entrySwitch, 3, 0}),
                     texture, 0);
  // Overlay vertices are already written in world coordinates, so the world matrix must leave them
  // unchanged.
  SetStageWorldMatrix(shader, IdentityMatrix44());
}

void DrawOverlayQuads(obgl::CDX9GraphicsDevice& device, StageFrameState& frame,
                      obgl::CShader* shader, obgl::CDX9VertexDeclaration* declaration,
                      obgl::CDX9VertexStream* vertices, std::uint32_t stride,
                      obgl::CDX9IndexStream* indices, std::uint32_t quads, bool depthTest) {
  // The reset comes first, since it would undo the states set after it.
  device.ResetRenderStates();
  device.SetAlphaTestEnable(true);
  // Pixels with alpha 0, such as the far end of a faded arrow, are dropped.
  device.SetAlphaFunc(kOverlayAlphaGreater, 0);
  device.SetAlphaBlendEnable(0, true);
  // With depthTest set, the state left by the reset stands.
  if (!depthTest) device.SetZEnable(false);
  device.SetVertexDeclaration(declaration);
  device.SetStreamSource(0, vertices, stride, 0);
  device.SetIndices(indices);
  // If the shader cannot be prepared, the draw is skipped but the stream is still unbound below.
  if (PrepareOverlayShader(frame, shader)) {
    SetOverlayUnlitState(*shader, nullptr);
    if (shader->GetPassCount() > 0 && shader->BeginPass(0)) {
      shader->CommitChanges();
      // The last argument counts indices, not triangles: 10 quads pass 40 vertices and 60 indices.
      device.DrawIndexedPrimitive(kOverlayTriangleList, 0, static_cast<std::int32_t>(quads * 4), 0,
                                  static_cast<std::int32_t>(quads * kOverlayQuadIndices));
      shader->EndPass();
      shader->EndPasses();
    }
  }
  // The stream belongs to the batch, which may release it later, so it is not left bound on the
  // device.
  device.SetStreamSource(0, nullptr, 0, 0);
}

float OverlayHeading(float dx, float dz) {
  // Both components must be tiny to count as no direction; a leg straight along one axis keeps its
  // heading.
  if (std::fabs(dx) <= kOverlayDirectionEpsilon && std::fabs(dz) <= kOverlayDirectionEpsilon)
    return 0.0f;
  // Passing dx first measures the angle from +z: (0, 1) gives 0, (1, 0) gives pi/2 and (0, -1)
  // gives pi.
  return std::atan2(dx, dz);
}
