// CFarMapPlane: one large textured quad over the strategy map, placed between the farthest
// camera position and the ground, that fills the view while the camera is zoomed out far.
// Its tint switches between white and a warm yellow, at once or over a number of frames.
#pragma once

#include <array>
#include <cstdint>

#include "engine/gfx/vertex_elements.h"
#include "engine/math/matrix_builders.h"

namespace obgl {
class CDX9VertexDeclaration;
class CDX9VertexStream;
}  // namespace obgl
class CTerrainHeightField;
struct StageFrameState;
struct StageLayerResources;

// Position, texture coordinates (halves), colour 0xAARRGGBB.
struct FarPlaneVertex {
  float position[3] = {};
  std::uint16_t uv[2] = {};
  std::uint32_t colour = 0;
};
static_assert(sizeof(FarPlaneVertex) == 20);

inline constexpr std::array<obgl::S_VERTEX_ELEMENT, 3> kFarPlaneVertexElements = {{
    {0, 0, 2, 0, 0, 0},    // position, three floats
    {0, 12, 10, 0, 5, 0},  // texture coordinate, two halves
    {0, 16, 13, 0, 10, 0}  // colour, four normalised bytes
}};

// The tints by index: white, and the warm yellow.
inline constexpr std::array<Vector4, 2> kFarPlaneTints = {
    Vector4{1.0f, 1.0f, 1.0f, 1.0f}, Vector4{0.8901961f, 0.8352941f, 0.42745098f, 1.0f}};
inline constexpr std::int32_t kNoFarPlaneTint = -1;

// Where the unit quad goes: scaled, then translated.
struct FarPlanePlacement {
  Vector4 scale{};
  Vector4 translation{};
};
// For the main terrain on a screen of the given width / height (wider than 4:3 or not).
FarPlanePlacement PlaceFarPlane(const CTerrainHeightField& terrain, float aspect);

class CFarMapPlane {
 public:
  CFarMapPlane() = default;
  ~CFarMapPlane() { Release(); }
  CFarMapPlane(const CFarMapPlane&) = delete;
  CFarMapPlane& operator=(const CFarMapPlane&) = delete;

  // The declaration and the quad's stream; visible, white, no transition. The terrain and the
  // resources must outlive the plane. False when the stream cannot be made (nothing drawn).
  bool Build(const CTerrainHeightField* terrain, const StageLayerResources* resources);
  void Release();

  // With a camera controller: visible while its distance is past the middle of the farthest
  // zoom distance and 1186; without one the plane keeps its state.
  void UpdateVisibility(const StageFrameState& frame);
  // Blends to tint `index` over `frames` drawn frames (0: at once); the current tint again
  // changes nothing.
  void SetTint(std::int32_t index, std::uint32_t frames);
  void SetVisible() { visible_ = true; }
  void SetHidden() { visible_ = false; }
  std::int32_t GetTint() const { return currentTint_; }
  // The quad, when visible, with stage slot 8; a transition advances one frame.
  void Draw(StageFrameState& frame);

  bool IsVisible() const { return visible_; }
  std::int32_t TargetTint() const { return targetTint_; }
  std::uint32_t TransitionFrame() const { return transitionFrame_; }
  std::uint32_t TransitionLength() const { return transitionLength_; }
  obgl::CDX9VertexStream* Vertices() const { return vertices_; }

 private:
  Vector4 CurrentTintColour();

  const CTerrainHeightField* terrain_ = nullptr;
  const StageLayerResources* resources_ = nullptr;
  obgl::CDX9VertexDeclaration* declaration_ = nullptr;
  obgl::CDX9VertexStream* vertices_ = nullptr;
  bool visible_ = false;
  std::int32_t currentTint_ = 0;
  std::int32_t targetTint_ = kNoFarPlaneTint;
  std::uint32_t transitionFrame_ = 0;
  std::uint32_t transitionLength_ = 0;
};
