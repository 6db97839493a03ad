// Geometry and drawing of the cylinder, hemisphere and plane figures.
#include "engine/scenery/figure_meshes.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "engine/math/fast_trig.h"

namespace obgl {

namespace {

constexpr float kFigureTwoPi = 6.2831855f;
constexpr float kFigureHalfPi = 1.5707964f;
// Each stride must match the vertex struct its builder writes: 28 bytes here, 36 for the textured
// one.
constexpr int32_t kFigureLitStride = static_cast<int32_t>(sizeof(S_FIGURE_VERTEX));
constexpr int32_t kFigureTexturedStride = static_cast<int32_t>(sizeof(S_FIGURE_TEXTURED_VERTEX));

// Carries the cylinder's parameters through the builder's `const void*` context, since a lambda
// that captures cannot become a plain function pointer. It lives on the stack of Initialize and is
// needed only while the streams are being filled.
struct CylinderShape {
  uint32_t colour;
  float radius, height;
  int32_t segments, rings;
};

struct HemisphereShape {
  uint32_t colour;
  float radius;
  int32_t segments, rings;
};

struct PlaneShape {
  uint32_t colour;
  float width, height;
};

// Multiplies in 32 bits, so the product must fit in int32_t. Example: 14 vertices of 28 bytes give
// 392.
int32_t FigureBytes(int32_t count, size_t size) { return count * static_cast<int32_t>(size); }

// The two triangles joining vertex j of ring a to ring b, j + 1 taken around the ring.
uint32_t* PutFigureBand(uint32_t* out, uint32_t a, uint32_t b, int32_t segments) {
  const auto count = static_cast<uint32_t>(segments);
  for (uint32_t j = 0; j < count; ++j) {
    // The modulo closes the ring without a duplicated seam vertex. With 3 segments, a = 8 and b =
    // 11, the last step (j = 2, next = 0) writes 10, 8, 13 and 8, 11, 13.
    const uint32_t next = (j + 1) % count;
    *out++ = a + j;
    *out++ = a + next;
    *out++ = b + j;
    *out++ = a + next;
    *out++ = b + next;
    *out++ = b + j;
  }
  // Returns the position after the 6 * segments indices written, so that calls can be chained.
  return out;
}

}  // namespace

// The index builder relies on this order, with c segments: top ring from 0, top centre at c,
// bottom ring from c + 1, bottom centre at 2c + 1, then the side rings from 2c + 2. That makes c *
// (rings + 3) + 2 vertices, the number CylinderVertexCount gives: 14 for 3 segments and 1 ring.
// Both counts are divisors here and must already be clamped.
bool BuildCylinderVertices(S_FIGURE_VERTEX* out, uint32_t colour, float radius, float height,
                           int32_t segments, int32_t rings) {
  if (out == nullptr) return false;
  const float step = kFigureTwoPi / static_cast<float>(segments);
  const float top = height * 0.5f;
  // Captures `out` by reference, so each call moves the shared write position on by one ring.
  const auto ring = [&](float y, float ny) {
    for (int32_t j = 0; j < segments; ++j) {
      const float theta = static_cast<float>(j) * step;
      PutFigureVertex(out++, radius * FastCos(theta), y, radius * FastSin(theta), 0.0f, ny, 0.0f,
                      colour);
    }
  };
  // The caps get rings of their own because their normals point straight up or down, while side
  // vertices at the same positions need radial normals. Sharing them would blur the shading at the
  // rim.
  ring(top, 1.0f);
  PutFigureVertex(out++, 0.0f, top, 0.0f, 0.0f, 1.0f, 0.0f, colour);
  ring(-top, -1.0f);
  PutFigureVertex(out++, 0.0f, -top, 0.0f, 0.0f, -1.0f, 0.0f, colour);
  const float ringStep = height / static_cast<float>(rings);
  // Inclusive, since n bands need n + 1 rings. They run from the top down, as the caps do: height
  // 2 with 2 rings gives y = 1, 0, -1.
  for (int32_t k = 0; k <= rings; ++k) {
    const float y = static_cast<float>(rings - k) * ringStep - top;
    for (int32_t j = 0; j < segments; ++j) {
      const float theta = static_cast<float>(j) * step;
      // The radial direction: (1, 0, 0) turned by -theta about the vertical axis.
      float sine = 0.0f, cosine = 0.0f;
      SinCos(-theta, &sine, &cosine);
      // The sine belongs to -theta, so negating it gives the normal (cos theta, 0, sin theta), in
      // line with the position. At a quarter turn, sine is -1 and the normal is (0, 0, 1).
      PutFigureVertex(out++, radius * FastCos(theta), y, radius * FastSin(theta), cosine, 0.0f,
                      -sine, colour);
    }
  }
  return true;
}

// Writes 3c indices for each cap and 6c for each band, c being the segments, which adds up to
// CylinderIndexCount: 9 + 9 + 18 = 36 for 3 segments and 1 ring.
bool BuildCylinderIndices(uint32_t* out, int32_t segments, int32_t rings) {
  if (out == nullptr) return false;
  const auto c = static_cast<uint32_t>(segments);
  // A fan around the top centre, vertex c. With 3 segments the last triangle is 3, 0, 2.
  for (uint32_t j = 0; j < c; ++j) {
    *out++ = c;
    *out++ = (j + 1) % c;
    *out++ = j;
  }
  // Takes the ring vertices in the opposite order to the top fan, so that this cap faces down and
  // the winding points outward over the whole surface. With 3 segments the first triangle is 7, 4,
  // 5.
  for (uint32_t j = 0; j < c; ++j) {
    *out++ = 2 * c + 1;
    *out++ = c + 1 + j;
    *out++ = c + 1 + (j + 1) % c;
  }
  // Skips both caps, each a ring plus its centre. With 3 segments and 1 ring the only band joins
  // the rings starting at 8 and 11.
  const uint32_t sides = 2 * c + 2;
  for (uint32_t k = 0; k < static_cast<uint32_t>(rings); ++k)
    out = PutFigureBand(out, sides + k * c, sides + (k + 1) * c, segments);
  return true;
}

// The pole is vertex 0 and ring i (from 1) starts at 1 + (i - 1) * segments, the layout the index
// builder expects. Both counts are divisors and must already be clamped.
bool BuildHemisphereVertices(S_FIGURE_VERTEX* out, uint32_t colour, float radius, int32_t segments,
                             int32_t rings) {
  if (out == nullptr) return false;
  PutFigureVertex(out++, 0.0f, radius, 0.0f, 0.0f, 1.0f, 0.0f, colour);
  // The rings share a quarter turn from the pole to the equator: 2 rings lie at 45 and 90 degrees.
  // The last one is the open rim, and no base is built under it.
  const float polarStep = kFigureHalfPi / static_cast<float>(rings);
  const float azimuthStep = kFigureTwoPi / static_cast<float>(segments);
  for (int32_t i = 1; i <= rings; ++i) {
    const float phi = static_cast<float>(i) * polarStep;
    const float sinPhi = FastSin(phi);
    const float cosPhi = FastCos(phi);
    for (int32_t j = 0; j < segments; ++j) {
      const float theta = static_cast<float>(j) * azimuthStep;
      float u[3] = {FastCos(theta) * sinPhi, cosPhi, FastSin(theta) * sinPhi};
      // Restores unit length after the trigonometry, because `u` serves both as the normal and,
      // times the radius, as the position.
      const float scale = 1.0f / std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
      for (float& c : u) c *= scale;
      PutFigureVertex(out++, radius * u[0], radius * u[1], radius * u[2], u[0], u[1], u[2], colour);
    }
  }
  return true;
}

bool BuildHemisphereIndices(uint32_t* out, int32_t segments, int32_t rings) {
  if (out == nullptr) return false;
  const auto c = static_cast<uint32_t>(segments);
  // The fan around the pole; the + 1 steps over the pole vertex. With 3 segments the last triangle
  // is 0, 1, 3.
  for (uint32_t j = 0; j < c; ++j) {
    *out++ = 0;
    *out++ = (j + 1) % c + 1;
    *out++ = j + 1;
  }
  // One band fewer than there are rings, as the fan already covers the first ring. For 3 segments
  // and 2 rings that is 9 + 18 = 27 indices, matching HemisphereIndexCount.
  for (uint32_t k = 0; k + 1 < static_cast<uint32_t>(rings); ++k)
    out = PutFigureBand(out, 1 + k * c, 1 + (k + 1) * c, segments);
  return true;
}

// The rectangle is centred on the origin in the z = 0 plane and faces +z.
bool BuildPlaneVertices(S_FIGURE_TEXTURED_VERTEX* out, uint32_t colour, float width, float height) {
  if (out == nullptr) return false;
  const float x = width * 0.5f, y = height * 0.5f;
  struct Corner {
    float x, y, u, v;
  };
  // Two separate triangles with the same winding. The corners on the shared diagonal appear twice
  // because the plane has no index stream. The v coordinate runs downward: the upper edge has v =
  // 0, the lower one v = 1.
  const Corner corners[kPlaneVertexCount] = {{-x, y, 0, 0}, {-x, -y, 0, 1}, {x, -y, 1, 1},
                                             {x, y, 1, 0},  {-x, y, 0, 0},  {x, -y, 1, 1}};
  for (const Corner& c : corners)
    *out++ = S_FIGURE_TEXTURED_VERTEX{{c.x, c.y, 0.0f}, {0.0f, 0.0f, 1.0f}, colour, {c.u, c.v}};
  return true;
}

// ---- Cylinder ------------------------------------------------------------------------------

CFigureCylinder* CFigureCylinder::Create(CDX9GraphicsDevice* device, IMemoryAllocator* allocator,
                                         uint32_t colour, float radius, float height,
                                         int32_t segments, int32_t rings,
                                         IMemoryAllocator* scratch) {
  // Capturing by reference is fine here, as CreateFigure runs the lambda before it returns.
  return CreateFigure<CFigureCylinder>(
      device, allocator, [&](CFigureCylinder& figure, CDX9GraphicsDevice& on) {
        return figure.Initialize(on, colour, radius, height, segments, rings, scratch);
      });
}

bool CFigureCylinder::Initialize(CDX9GraphicsDevice& device, uint32_t colour, float radius,
                                 float height, int32_t segments, int32_t rings,
                                 IMemoryAllocator* scratch) {
  SetColour(colour);
  // Clamped before anything is sized: VertexCount and IndexCount read these members, and the shape
  // hands the same values to the builders, so buffer size and written data agree. A request for 1
  // segment and 0 rings becomes 3 and 1, giving 392 vertex bytes and 144 index bytes.
  segments_ = std::max(kCylinderMinSegments, segments);
  rings_ = std::max(kCylinderMinRings, rings);
  const CylinderShape shape{colour, radius, height, segments_, rings_};
  // Stops at the first part that fails. CreateFigure then releases the figure, whose destructor
  // drops the parts already made. The device comes as a parameter because the figure does not hold
  // it yet.
  return CreateVertexStream(
             device, FigureBytes(VertexCount(), sizeof(S_FIGURE_VERTEX)), scratch,
             [](void* out, const void* context) {
               const auto& s = *static_cast<const CylinderShape*>(context);
               return BuildCylinderVertices(static_cast<S_FIGURE_VERTEX*>(out), s.colour, s.radius,
                                            s.height, s.segments, s.rings);
             },
             &shape) &&
         CreateDeclaration(device, kFigureLitColourElements, 3) &&
         CreateIndexStream(
             device, FigureBytes(IndexCount(), sizeof(uint32_t)), scratch,
             [](void* out, const void* context) {
               const auto& s = *static_cast<const CylinderShape*>(context);
               return BuildCylinderIndices(static_cast<uint32_t*>(out), s.segments, s.rings);
             },
             &shape);
}

bool CFigureCylinder::Draw() {
  BindStreams(kFigureLitStride);
  // The last argument is the number of indices, not of triangles: 36 for the smallest cylinder.
  Device()->DrawIndexedPrimitive(kFigureTriangleList, 0, VertexCount(), 0, IndexCount());
  return true;
}

// ---- Hemisphere ----------------------------------------------------------------------------

CFigureHemisphere* CFigureHemisphere::Create(CDX9GraphicsDevice* device,
                                             IMemoryAllocator* allocator, uint32_t colour,
                                             float radius, int32_t segments, int32_t rings,
                                             IMemoryAllocator* scratch) {
  return CreateFigure<CFigureHemisphere>(
      device, allocator, [&](CFigureHemisphere& figure, CDX9GraphicsDevice& on) {
        return figure.Initialize(on, colour, radius, segments, rings, scratch);
      });
}

bool CFigureHemisphere::Initialize(CDX9GraphicsDevice& device, uint32_t colour, float radius,
                                   int32_t segments, int32_t rings, IMemoryAllocator* scratch) {
  SetColour(colour);
  // At least two rings, so there is always one band below the pole fan. The smallest dome has 7
  // vertices (196 bytes) and 27 indices (108 bytes). As with the cylinder, the clamped members
  // must be set before the counts are read.
  segments_ = std::max(kHemisphereMinSegments, segments);
  rings_ = std::max(kHemisphereMinRings, rings);
  const HemisphereShape shape{colour, radius, segments_, rings_};
  return CreateVertexStream(
             device, FigureBytes(VertexCount(), sizeof(S_FIGURE_VERTEX)), scratch,
             [](void* out, const void* context) {
               const auto& s = *static_cast<const HemisphereShape*>(context);
               return BuildHemisphereVertices(static_cast<S_FIGURE_VERTEX*>(out), s.colour,
                                              s.radius, s.segments, s.rings);
             },
             &shape) &&
         CreateDeclaration(device, kFigureLitColourElements, 3) &&
         CreateIndexStream(
             device, FigureBytes(IndexCount(), sizeof(uint32_t)), scratch,
             [](void* out, const void* context) {
               const auto& s = *static_cast<const HemisphereShape*>(context);
               return BuildHemisphereIndices(static_cast<uint32_t*>(out), s.segments, s.rings);
             },
             &shape);
}

bool CFigureHemisphere::Draw() {
  BindStreams(kFigureLitStride);
  Device()->DrawIndexedPrimitive(kFigureTriangleList, 0, VertexCount(), 0, IndexCount());
  return true;
}

bool CFigureHemisphere::DrawAll(uint32_t flags) {
  BindStreams(kFigureLitStride);
  // Takes no counts, unlike Draw, so the streams bound just above must be this figure's own.
  Device()->DrawIndexedAll(kFigureTriangleList, flags);
  return true;
}

// ---- Plane ---------------------------------------------------------------------------------

CFigurePlane* CFigurePlane::Create(CDX9GraphicsDevice* device, IMemoryAllocator* allocator,
                                   uint32_t colour, float width, float height,
                                   IMemoryAllocator* scratch) {
  return CreateFigure<CFigurePlane>(device, allocator,
                                    [&](CFigurePlane& figure, CDX9GraphicsDevice& on) {
                                      return figure.Initialize(on, colour, width, height, scratch);
                                    });
}

bool CFigurePlane::Initialize(CDX9GraphicsDevice& device, uint32_t colour, float width,
                              float height, IMemoryAllocator* scratch) {
  SetColour(colour);
  const PlaneShape shape{colour, width, height};
  // Six vertices of 36 bytes, 216 in all. No index stream is made, so BindStreams skips that step
  // for planes.
  return CreateVertexStream(
             device, FigureBytes(kPlaneVertexCount, sizeof(S_FIGURE_TEXTURED_VERTEX)), scratch,
             [](void* out, const void* context) {
               const auto& s = *static_cast<const PlaneShape*>(context);
               return BuildPlaneVertices(static_cast<S_FIGURE_TEXTURED_VERTEX*>(out), s.colour,
                                         s.width, s.height);
             },
             &shape) &&
         CreateDeclaration(device, kFigureLitColourTexturedElements, 4);
}

bool CFigurePlane::Draw() {
  BindStreams(kFigureTexturedStride);
  // A draw without indices, which is why the vertices are stored as a complete triangle list. The
  // count passed is vertices, not triangles.
  Device()->DrawPrimitive(kFigureTriangleList, 0, kPlaneVertexCount);
  return true;
}

}  // namespace obgl
