// The three generated figure meshes of the engine: a closed cylinder, an open hemisphere (a
// dome) and a flat rectangle, each in one colour, with the free builders that write their
// vertex and index data and the count formulas those follow.
#pragma once

#include <cstdint>

#include "engine/scenery/figure_base.h"

namespace obgl {

// The smallest counts a figure is built with.
inline constexpr int32_t kCylinderMinSegments = 3;
inline constexpr int32_t kCylinderMinRings = 1;
inline constexpr int32_t kHemisphereMinSegments = 3;
inline constexpr int32_t kHemisphereMinRings = 2;
inline constexpr int32_t kPlaneVertexCount = 6;

// Counts of the clamped segment and ring numbers.
constexpr int32_t CylinderVertexCount(int32_t segments, int32_t rings) {
  return segments * (rings + 3) + 2;
}
constexpr int32_t CylinderIndexCount(int32_t segments, int32_t rings) {
  return segments * (rings + 1) * 6;
}
constexpr int32_t HemisphereVertexCount(int32_t segments, int32_t rings) {
  return segments * rings + 1;
}
constexpr int32_t HemisphereIndexCount(int32_t segments, int32_t rings) {
  return segments * (6 * rings - 3);
}

// Builders of already clamped shapes; a null destination writes nothing and answers false.
bool BuildCylinderVertices(S_FIGURE_VERTEX* out, uint32_t colour, float radius, float height,
                           int32_t segments, int32_t rings);
bool BuildCylinderIndices(uint32_t* out, int32_t segments, int32_t rings);
bool BuildHemisphereVertices(S_FIGURE_VERTEX* out, uint32_t colour, float radius, int32_t segments,
                             int32_t rings);
bool BuildHemisphereIndices(uint32_t* out, int32_t segments, int32_t rings);
bool BuildPlaneVertices(S_FIGURE_TEXTURED_VERTEX* out, uint32_t colour, float width, float height);

class CFigureCylinder final : public CFigureBase {
 public:
  CFigureCylinder() = default;
  ~CFigureCylinder() override = default;

  // A new cylinder with one reference, or null. Null allocator: the engine system's default;
  // null scratch allocator: the streams are filled through write locks.
  static CFigureCylinder* Create(CDX9GraphicsDevice* device, IMemoryAllocator* allocator,
                                 uint32_t colour, float radius, float height, int32_t segments,
                                 int32_t rings, IMemoryAllocator* scratch);
  bool Initialize(CDX9GraphicsDevice& device, uint32_t colour, float radius, float height,
                  int32_t segments, int32_t rings, IMemoryAllocator* scratch);
  bool Draw() override;

  int32_t Segments() const { return segments_; }
  int32_t Rings() const { return rings_; }
  int32_t VertexCount() const { return CylinderVertexCount(segments_, rings_); }
  int32_t IndexCount() const { return CylinderIndexCount(segments_, rings_); }

 private:
  int32_t segments_ = 0;
  int32_t rings_ = 0;
};

class CFigureHemisphere final : public CFigureBase {
 public:
  CFigureHemisphere() = default;
  ~CFigureHemisphere() override = default;

  static CFigureHemisphere* Create(CDX9GraphicsDevice* device, IMemoryAllocator* allocator,
                                   uint32_t colour, float radius, int32_t segments, int32_t rings,
                                   IMemoryAllocator* scratch);
  bool Initialize(CDX9GraphicsDevice& device, uint32_t colour, float radius, int32_t segments,
                  int32_t rings, IMemoryAllocator* scratch);
  bool Draw() override;
  // Draws the whole index stream through the device's whole-stream draw, passing the flags.
  bool DrawAll(uint32_t flags);

  int32_t Segments() const { return segments_; }
  int32_t Rings() const { return rings_; }
  int32_t VertexCount() const { return HemisphereVertexCount(segments_, rings_); }
  int32_t IndexCount() const { return HemisphereIndexCount(segments_, rings_); }

 private:
  int32_t segments_ = 0;
  int32_t rings_ = 0;
};

class CFigurePlane final : public CFigureBase {
 public:
  CFigurePlane() = default;
  ~CFigurePlane() override = default;

  static CFigurePlane* Create(CDX9GraphicsDevice* device, IMemoryAllocator* allocator,
                              uint32_t colour, float width, float height,
                              IMemoryAllocator* scratch);
  bool Initialize(CDX9GraphicsDevice& device, uint32_t colour, float width, float height,
                  IMemoryAllocator* scratch);
  bool Draw() override;
};

}  // namespace obgl
