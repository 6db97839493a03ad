// CRouteArrowBatch: arched arrows through the air between two places of the strategy map
// (the diplomacy view's ties between lords, the route preview's way), each a band of 20
// segments with white edge bands that rises from its start, peaks in the middle and comes
// down at its end, fading in and out where it has no arrowhead. Built each frame between
// Begin and End straight into the locked vertex stream, drawn at once by Draw.
#pragma once

#include <array>
#include <cstdint>

#include "engine/math/matrix_builders.h"
#include "game/map/geometry/device_event_registry.h"

namespace obgl {
class CDX9GraphicsDevice;
class CDX9IndexStream;
class CDX9VertexDeclaration;
class CDX9VertexStream;
class CShader;
}  // namespace obgl
class CMapCameraController;
class CMapObject;
struct StageFrameState;

inline constexpr std::uint32_t kRouteArrowQuadCapacity = 1024;
inline constexpr std::uint32_t kRouteArrowSegments = 20;
// A body quad and two edge-band quads a segment.
inline constexpr std::uint32_t kRouteArrowQuadsPerArrow = kRouteArrowSegments * 3;
// An arrow is refused once the count plus its quads would pass this: 17 arrows a frame.
inline constexpr std::uint32_t kRouteArrowQuadLimit = 1023;

// Position and colour word 0xAARRGGBB, stored as the word (B, G, R, A in memory).
struct RouteArrowVertex {
  float position[3] = {};
  std::uint32_t colour = 0;
};
static_assert(sizeof(RouteArrowVertex) == 16);

// Where the arrowheads sit; a side without one fades out instead.
enum class RouteArrowEnds : std::uint8_t { kNone = 0, kAtEnd = 1, kAtStart = 2, kBoth = 3 };
// Moves the whole arrow sideways by three width units, towards heading + 90 or - 90 degrees.
enum class RouteArrowShift : std::uint8_t { kNone = 0, kRight = 1, kLeft = 2 };

struct RouteArrowRequest {
  Vector4 start{0.0f, 0.0f, 0.0f, 1.0f};
  Vector4 end{0.0f, 0.0f, 0.0f, 1.0f};
  std::uint32_t colourRow = 0;  // 0..7; rows 0 to 4 are alike
  RouteArrowEnds ends = RouteArrowEnds::kNone;
  RouteArrowShift shift = RouteArrowShift::kNone;
};

inline constexpr std::uint32_t kRouteArrowColourRows = 8;
// The body colour of a row, linear (0xFFRRGGBB); a row past the table takes row 0.
std::uint32_t RouteArrowRowColour(std::uint32_t row);

class CRouteArrowBatch final : public CDeviceResourceListener {
 public:
  explicit CRouteArrowBatch(obgl::CDX9GraphicsDevice* device) : device_(device) {}
  ~CRouteArrowBatch() override;
  CRouteArrowBatch(const CRouteArrowBatch&) = delete;
  CRouteArrowBatch& operator=(const CRouteArrowBatch&) = delete;

  // The game view's camera whose distance sets the width unit (distance / 300); without one
  // the unit is 0.
  void SetCamera(const CMapCameraController* camera) { camera_ = camera; }

  // Nesting: the first level empties the batch and locks the vertex stream.
  void Begin();
  // The last level unlocks the stream.
  void End();
  // An arrow between the two objects' world positions; 0 when the batch has no room for its
  // 60 quads, it is not open on a locked stream, or an object has no world position.
  std::int32_t AddArrowBetween(const CMapObject& from, const CMapObject& to,
                               std::uint32_t colourRow, RouteArrowEnds ends, RouteArrowShift shift,
                               std::int32_t spare);
  // Writes the arrow's 60 quads; the caller has checked the room. False (nothing written)
  // when the batch is not open on a locked stream.
  bool BuildArrow(const RouteArrowRequest& request);
  // One indexed triangle list over every quad, then the batch is empty. Fails (E_FAIL) for a
  // count past the capacity; 0 without drawing for none, a missing stream or shader.
  gfx9::HRESULT Draw(StageFrameState& frame, obgl::CShader* shader);

  // Init3DEnv / Delete3DEnv: the declaration. Restore3DEnv / Invalidate3DEnv: the streams.
  gfx9::HRESULT CreateDeviceObjects() override;
  gfx9::HRESULT RestoreDeviceObjects() override;
  gfx9::HRESULT InvalidateDeviceObjects() override;
  gfx9::HRESULT DeleteDeviceObjects() override;

  std::uint32_t QuadCount() const { return quadCount_; }
  // Test access to a corrupted count.
  void SetQuadCountForTest(std::uint32_t count) { quadCount_ = count; }
  obgl::CDX9VertexDeclaration* Declaration() const { return declaration_; }
  obgl::CDX9VertexStream* VertexStream() const { return vertices_; }
  obgl::CDX9IndexStream* IndexStream() const { return indices_; }

 private:
  float WidthUnit() const;
  void WriteQuad(const std::array<RouteArrowVertex, 4>& quad);

  obgl::CDX9GraphicsDevice* device_;
  const CMapCameraController* camera_ = nullptr;
  std::uint32_t quadCount_ = 0;
  obgl::CDX9VertexStream* vertices_ = nullptr;
  obgl::CDX9IndexStream* indices_ = nullptr;
  RouteArrowVertex* write_ = nullptr;
  std::int32_t nesting_ = 0;
  obgl::CDX9VertexDeclaration* declaration_ = nullptr;
};
