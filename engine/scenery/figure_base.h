// The common base of the engine's generated figures: a reference-counted mesh of one colour
// with its vertex stream, an optional index stream and a shared vertex declaration on one
// device, drawn as one triangle list. The map view derives its district figures from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"
#include "engine/gfx/vertex_elements.h"

namespace obgl {

class CDX9GraphicsDevice;
class CDX9IndexStream;
class CDX9VertexDeclaration;
class CDX9VertexStream;

// Memory of figures and of their scratch blocks.
inline constexpr S_ALLOCATION_TAG kFigureAllocationTag{13, 0};
// The colour a figure has before its geometry is built: opaque black.
inline constexpr uint32_t kFigureDefaultColour = 0xff000000u;
// The device's numbers the figures draw and index with.
inline constexpr int32_t kFigureTriangleList = 3;
inline constexpr int32_t kFigureIndexFormat32 = 2;
inline constexpr uint32_t kFigureStaticUsage = 0;
inline constexpr uint32_t kFigureLockWrite = 1;

// Engine vertex element types and usages of the figure layouts.
inline constexpr uint8_t kFigureElementFloat2 = 1;
inline constexpr uint8_t kFigureElementFloat3 = 2;
inline constexpr uint8_t kFigureElementUByte4N = 13;
inline constexpr uint8_t kFigureUsagePosition = 0;
inline constexpr uint8_t kFigureUsageNormal = 3;
inline constexpr uint8_t kFigureUsageTexCoord = 5;
inline constexpr uint8_t kFigureUsageColour = 10;

// Position, normal and colour (bytes red, green, blue, alpha in memory order).
struct S_FIGURE_VERTEX {
  float position[3];
  float normal[3];
  uint32_t colour;
};
static_assert(sizeof(S_FIGURE_VERTEX) == 28);

// The same with a texture coordinate.
struct S_FIGURE_TEXTURED_VERTEX {
  float position[3];
  float normal[3];
  uint32_t colour;
  float uv[2];
};
static_assert(sizeof(S_FIGURE_TEXTURED_VERTEX) == 36);

inline constexpr S_VERTEX_ELEMENT kFigureLitColourElements[3] = {
    {0, 0, kFigureElementFloat3, 0, kFigureUsagePosition, 0},
    {0, 12, kFigureElementFloat3, 0, kFigureUsageNormal, 0},
    {0, 24, kFigureElementUByte4N, 0, kFigureUsageColour, 0},
};
inline constexpr S_VERTEX_ELEMENT kFigureLitColourTexturedElements[4] = {
    {0, 0, kFigureElementFloat3, 0, kFigureUsagePosition, 0},
    {0, 12, kFigureElementFloat3, 0, kFigureUsageNormal, 0},
    {0, 24, kFigureElementUByte4N, 0, kFigureUsageColour, 0},
    {0, 28, kFigureElementFloat2, 0, kFigureUsageTexCoord, 0},
};

// Writes a stream's bytes into the destination; false (nothing written) for a null one.
using FigureStreamBuilder = bool (*)(void* destination, const void* context);

class CFigureBase : public CResource {
 public:
  // Runs the destructor, then gives the memory back to the figure's allocator.
  void Destroy() override;
  // Binds and draws the figure on its device; true.
  virtual bool Draw() = 0;
  virtual int32_t GetPrimitiveType() const { return kFigureTriangleList; }

  uint32_t Colour() const { return colour_; }
  CDX9GraphicsDevice* Device() const { return device_; }
  IMemoryAllocator* Allocator() const { return allocator_; }
  CDX9VertexDeclaration* Declaration() const { return declaration_; }
  CDX9VertexStream* VertexStream() const { return vertexStream_; }
  CDX9IndexStream* IndexStream() const { return indexStream_; }

 protected:
  CFigureBase() = default;
  // Releases the streams, the declaration and the device reference that are present.
  ~CFigureBase() override;

  // The creation every kind shares: memory from the allocator (null: the engine system's
  // default), the figure constructed with one reference, `initialize` run on it with the
  // device; on failure the figure is released and the answer is null. On success the figure
  // holds a reference to the device and keeps the allocator.
  template <class Figure, class Initialize>
  static Figure* CreateFigure(CDX9GraphicsDevice* device, IMemoryAllocator* allocator,
                              Initialize&& initialize) {
    allocator = ResolveFigureAllocator(allocator);
    if (allocator == nullptr || device == nullptr) return nullptr;
    void* memory = allocator->Allocate(sizeof(Figure), kFigureAllocationTag);
    if (memory == nullptr) return nullptr;
    Figure* figure = new (memory) Figure();
    figure->allocator_ = allocator;
    figure->SetRefCount(1);
    if (!initialize(*figure, *device)) {
      figure->Release();
      return nullptr;
    }
    figure->HoldDevice(device);
    return figure;
  }

  // A static stream of `bytes` filled by the builder: through a scratch block handed over as
  // the stream's initial data when a scratch allocator is given, else by a write lock of the
  // new stream. False when the scratch block, the stream, the lock or the builder fails.
  bool CreateVertexStream(CDX9GraphicsDevice& device, int32_t bytes, IMemoryAllocator* scratch,
                          FigureStreamBuilder build, const void* context);
  // The same for 32-bit indices.
  bool CreateIndexStream(CDX9GraphicsDevice& device, int32_t bytes, IMemoryAllocator* scratch,
                         FigureStreamBuilder build, const void* context);
  bool CreateDeclaration(CDX9GraphicsDevice& device, const S_VERTEX_ELEMENT* elements,
                         uint32_t count);
  void SetColour(uint32_t colour) { colour_ = colour; }
  // Binds the index stream (when there is one), the declaration and the vertex stream with
  // the stride on stream 0.
  void BindStreams(int32_t stride) const;

 private:
  static IMemoryAllocator* ResolveFigureAllocator(IMemoryAllocator* allocator);
  void HoldDevice(CDX9GraphicsDevice* device);

  CDX9GraphicsDevice* device_ = nullptr;
  IMemoryAllocator* allocator_ = nullptr;
  CDX9VertexDeclaration* declaration_ = nullptr;
  CDX9VertexStream* vertexStream_ = nullptr;
  CDX9IndexStream* indexStream_ = nullptr;
  uint32_t colour_ = kFigureDefaultColour;
};

// Writes a figure vertex.
inline void PutFigureVertex(S_FIGURE_VERTEX* out, float x, float y, float z, float nx, float ny,
                            float nz, uint32_t colour) {
  *out = S_FIGURE_VERTEX{{x, y, z}, {nx, ny, nz}, colour};
}

}  // namespace obgl
