// The far-view plane: its quad, placement, visibility, tint transitions and draw.
#include "game/map/layers/far_view_plane.h"

#include <cstring>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "engine/shaders/shader.h"
#include "game/map/layers/layer_mesh_chunk.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/layers/water_surface_shading.h"
#include "game/map/terrain/terrain_height_field.h"

namespace {

// Passed to Lock in Build, which writes the whole quad once.
constexpr std::uint32_t kFarPlaneLockWrite = 1;
constexpr std::int32_t kFarPlaneTriangleStrip = 4;
constexpr std::int32_t kFarPlaneLessEqual = 3;  // the engine's index of D3DCMP_LESSEQUAL
constexpr std::uint32_t kFarPlaneLightWord = 0x33;
constexpr float kFarPlaneWideScreen = 1.3333334f;
// The visibility threshold lies midway between the farthest zoom and this distance.
constexpr float kFarPlaneNearEdge = 1186.0f;

// Anchor position and the share of the terrain's depth the plane covers, chosen together by aspect
// ratio.
struct FarPlaneAnchor {
  Vector4 anchor;
  float depthFactor;
};
constexpr FarPlaneAnchor kFarPlaneWideAnchor{{1812.5f, 4069.35f, 1973.65f, 0.0f}, 0.72f};
constexpr FarPlaneAnchor kFarPlaneNarrowAnchor{{1812.5f, 4855.29f, 2169.61f, 0.0f}, 0.78f};

}  // namespace

// The comparison is strict, so a screen of exactly 4:3 takes the narrow anchor. The anchor's w is
// not used.
FarPlanePlacement PlaceFarPlane(const CTerrainHeightField& terrain, float aspect) {
  const FarPlaneAnchor& a =
      aspect > kFarPlaneWideScreen ? kFarPlaneWideAnchor : kFarPlaneNarrowAnchor;
  FarPlanePlacement out;
  // The unit quad spans 1 by 1, so the scale is its size in world units: 100 cells of 32 give 3200
  // * 0.7 = 2240 across. The y scale stays 1 because the quad is flat.
  out.scale = {static_cast<float>(terrain.GetCellsX()) * terrain.GetCellSizeX() * 0.7f, 1.0f,
               static_cast<float>(terrain.GetCellsZ()) * terrain.GetCellSizeZ() * a.depthFactor,
               1.0f};
  // Half of each anchor coordinate plus a fixed offset. The wide anchor comes out at (1812.5,
  // 2036.58, 1416.825), the narrow one at (1812.5, 2429.55, 1514.805).
  out.translation = {a.anchor.x * 0.5f + 906.25f, a.anchor.y * 0.5f + 1.905f,
                     a.anchor.z * 0.5f + 480.0f - 50.0f, 1.0f};
  return out;
}

bool CFarMapPlane::Build(const CTerrainHeightField* terrain, const StageLayerResources* resources) {
  // Drops what an earlier Build made, so building again does not lose those references.
  Release();
  terrain_ = terrain;
  resources_ = resources;
  visible_ = true;
  currentTint_ = 0;
  targetTint_ = kNoFarPlaneTint;
  transitionFrame_ = 0;
  transitionLength_ = 0;
  obgl::CDX9GraphicsDevice* device = resources_ != nullptr ? resources_->device : nullptr;
  if (device == nullptr) return false;
  declaration_ = device->GetVertexDeclaration(kFarPlaneVertexElements.data(),
                                              std::uint32_t{kFarPlaneVertexElements.size()});
  // Corners in triangle strip order, centred on the origin so that scaling keeps the quad centred
  // before it is translated.
  constexpr float kCorners[4][5] = {{-0.5f, 0, -0.5f, 0, 0},
                                    {0.5f, 0, -0.5f, 1, 0},
                                    {-0.5f, 0, 0.5f, 0, 1},
                                    {0.5f, 0, 0.5f, 1, 1}};
  FarPlaneVertex quad[4];
  for (int k = 0; k < 4; ++k) {
    quad[k] = {{kCorners[k][0], kCorners[k][1], kCorners[k][2]},
               {FloatToHalf(kCorners[k][3]), FloatToHalf(kCorners[k][4])},
               0xFFFFFFFF};
  }
  vertices_ = device->CreateVertexStream(nullptr, sizeof(quad), 0);
  void* bits = vertices_ != nullptr ? vertices_->Lock(kFarPlaneLockWrite) : nullptr;
  // On failure the stream is dropped and nulled, which is what makes Draw return early. The
  // declaration stays held until Release.
  if (bits == nullptr) {
    if (vertices_ != nullptr) vertices_->Release();
    vertices_ = nullptr;
    return false;
  }
  std::memcpy(bits, quad, sizeof(quad));
  vertices_->Unlock();
  return true;
}

void CFarMapPlane::Release() {
  if (vertices_ != nullptr) vertices_->Release();
  vertices_ = nullptr;
  if (declaration_ != nullptr) declaration_->Release();
  declaration_ = nullptr;
}

void CFarMapPlane::UpdateVisibility(const StageFrameState& frame) {
  if (!frame.hasCameraController) return;
  // With a farthest zoom of 2000 the threshold is (2000 + 1186) / 2 = 1593, and a distance of
  // exactly 1593 hides the plane.
  visible_ = frame.cameraDistance > (frame.farthestZoomDistance + kFarPlaneNearEdge) * 0.5f;
}

void CFarMapPlane::SetTint(std::int32_t index, std::uint32_t frames) {
  // During a blend currentTint_ still names the starting tint; CurrentTintColour replaces it when
  // the last step is taken.
  if (index == currentTint_) return;
  transitionFrame_ = 0;
  if (frames > 0) {
    targetTint_ = index;
    transitionLength_ = frames;
  } else {
    currentTint_ = index;
    transitionLength_ = 0;
  }
}

// Gives the colour for this draw and moves the transition on by one step, so it must be called
// once per drawn frame.
Vector4 CFarMapPlane::CurrentTintColour() {
  // An index outside the table, kNoFarPlaneTint included, reads as white.
  auto tint = [](std::int32_t i) {
    return i >= 0 && static_cast<std::size_t>(i) < kFarPlaneTints.size()
               ? kFarPlaneTints[static_cast<std::size_t>(i)]
               : kFarPlaneTints[0];
  };
  if (transitionLength_ == 0) return tint(currentTint_);
  // The frame is used before it is advanced: a length of 4 yields 0, 0.25, 0.5 and 0.75, and the
  // call after those returns the target tint itself. The length is not zero here, so the division
  // is defined.
  const float t = static_cast<float>(transitionFrame_) / static_cast<float>(transitionLength_);
  const Vector4 from = tint(currentTint_);
  const Vector4 to = tint(targetTint_);
  const Vector4 out{from.x * (1 - t) + to.x * t, from.y * (1 - t) + to.y * t,
                    from.z * (1 - t) + to.z * t, from.w * (1 - t) + to.w * t};
  if (++transitionFrame_ >= transitionLength_) {
    transitionLength_ = 0;
    currentTint_ = targetTint_;
    targetTint_ = kNoFarPlaneTint;
  }
  return out;
}

void CFarMapPlane::Draw(StageFrameState& frame) {
  // A stream exists only after Build found resources with a device, so the null check on vertices_
  // also covers resources_ below.
  if (!visible_ || vertices_ == nullptr || terrain_ == nullptr) return;
  obgl::CShader* shader = resources_->Shader(stage_shader_slot::kConstantColour);
  if (!SetStageShader(frame, shader)) return;
  obgl::CDX9GraphicsDevice& device = *resources_->device;
  // The device leaves depth states alone while the target has no depth.
  device.SetZEnable(true);
  device.SetZFunc(kFarPlaneLessEqual);
  device.SetAlphaTestEnable(false);
  device.SetAlphaBlendEnable(0, true);
  // The plane leaves no depth behind, so later draws are not tested against it. Writing is turned
  // on again at the end.
  device.SetZWriteEnable(false);
  // The quad winds clockwise seen from above, against the terrain's layers, which leave
  // clockwise faces culled: the plane is only ever seen from above, so it culls nothing.
  device.SetCullMode(gfx9::D3DCULL_NONE);
  const FarPlanePlacement placement = PlaceFarPlane(*terrain_, frame.camera.aspect);
  Matrix44 scaling;
  MatrixScaling(&scaling, placement.scale);
  Matrix44 translation;
  MatrixTranslation(&translation, placement.translation);
  SetStageWorldMatrix(*shader, MatrixProduct(scaling, translation));
  // The plane's shader keeps the neutral colour scale; the tint is its diffuse colour.
  constexpr float kNeutralScale[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  SetShaderColorScale(shader, kNeutralScale);
  // Reached only when the plane is visible and its shader is set, so a transition stands still
  // while the plane is hidden.
  const Vector4 colours[4] = {CurrentTintColour(), {}, {}, {}};
  SetLayerLightState(*shader, kFarPlaneLightWord, colours);
  shader->SetMaterial(LayerMaterial({1, 1, 0xFFFF, 0, 0, 0, 1, 0, 3, 0}),
                      resources_->farViewTexture, 0);
  device.SetVertexDeclaration(declaration_);
  device.SetStreamSource(0, vertices_, sizeof(FarPlaneVertex), 0);
  // Only the first pass is drawn.
  if (shader->GetPassCount() > 0 && shader->BeginPass(0)) {
    shader->CommitChanges();
    device.DrawPrimitive(kFarPlaneTriangleStrip, 0, 4);
    shader->EndPass();
    shader->EndPasses();
  }
  device.SetZWriteEnable(true);
}
