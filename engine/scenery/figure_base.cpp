// Stream creation, binding and the life of the engine's generated figures.
#include "engine/scenery/figure_base.h"

#include "engine/core/system.h"
#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"

namespace obgl {

namespace {

// Nulls the caller's own pointer after the release, so a second call on the same member does
// nothing and nobody reads a released object.
template <class T>
void ReleaseFigurePart(T*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

// Fills a new stream by one of the two ways; `create` makes the stream from initial data
// (null: an empty one).
template <class Stream, class Create>
Stream* CreateFilledFigureStream(int32_t bytes, IMemoryAllocator* scratch,
                                 FigureStreamBuilder build, const void* context, Create create) {
  // Refused before the cast to size_t below, which would turn a negative count into a huge one.
  if (bytes <= 0) return nullptr;
  if (scratch != nullptr) {
    void* block = scratch->Allocate(static_cast<size_t>(bytes), kFigureAllocationTag);
    if (block == nullptr) return nullptr;
    // The stream is made only from a fully built block. The block is freed on both outcomes, so
    // `create` must be done with the data when it returns.
    Stream* stream = build(block, context) ? create(block) : nullptr;
    scratch->Free(block);
    return stream;
  }
  Stream* stream = create(nullptr);
  if (stream == nullptr) return nullptr;
  // A lock that yields no memory leaves the stream unfilled: the figure is not made.
  void* bits = stream->Lock(kFigureLockWrite);
  // A null lock short-circuits the builder. A lock that was obtained is undone below even when the
  // builder fails, before the stream can be released.
  const bool filled = bits != nullptr && build(bits, context);
  if (bits != nullptr) stream->Unlock();
  if (!filled) ReleaseFigurePart(stream);
  return stream;
}

}  // namespace

CFigureBase::~CFigureBase() {
  // The device goes last, so the parts made on it are released while the figure still holds its
  // reference. After a failed creation any of these may be null.
  ReleaseFigurePart(vertexStream_);
  ReleaseFigurePart(indexStream_);
  ReleaseFigurePart(declaration_);
  ReleaseFigurePart(device_);
}

void CFigureBase::Destroy() {
  // Copied out first, because members must not be read once the destructor has run.
  IMemoryAllocator* allocator = allocator_;
  // The destructor is virtual, so this runs the derived figure's destructor too.
  this->~CFigureBase();
  if (allocator != nullptr) allocator->Free(this);
}

IMemoryAllocator* CFigureBase::ResolveFigureAllocator(IMemoryAllocator* allocator) {
  if (allocator != nullptr) return allocator;
  CDX9System* system = CDX9System::Get();
  return system != nullptr ? system->GetDefaultAllocator() : nullptr;
}

void CFigureBase::HoldDevice(CDX9GraphicsDevice* device) {
  // Taken before the old reference is dropped, so passing the device already held cannot release
  // it in between.
  device->AddRef();
  ReleaseFigurePart(device_);
  device_ = device;
}

bool CFigureBase::CreateVertexStream(CDX9GraphicsDevice& device, int32_t bytes,
                                     IMemoryAllocator* scratch, FigureStreamBuilder build,
                                     const void* context) {
  // The old stream goes first, so a failed rebuild leaves null here, not the previous geometry.
  ReleaseFigurePart(vertexStream_);
  vertexStream_ = CreateFilledFigureStream<CDX9VertexStream>(
      bytes, scratch, build, context,
      [&](const void* data) { return device.CreateVertexStream(data, bytes, kFigureStaticUsage); });
  return vertexStream_ != nullptr;
}

bool CFigureBase::CreateIndexStream(CDX9GraphicsDevice& device, int32_t bytes,
                                    IMemoryAllocator* scratch, FigureStreamBuilder build,
                                    const void* context) {
  ReleaseFigurePart(indexStream_);
  indexStream_ = CreateFilledFigureStream<CDX9IndexStream>(
      bytes, scratch, build, context, [&](const void* data) {
        return device.CreateIndexStream(data, bytes, kFigureIndexFormat32, kFigureStaticUsage);
      });
  return indexStream_ != nullptr;
}

bool CFigureBase::CreateDeclaration(CDX9GraphicsDevice& device, const S_VERTEX_ELEMENT* elements,
                                    uint32_t count) {
  ReleaseFigurePart(declaration_);
  declaration_ = device.GetVertexDeclaration(elements, count);
  return declaration_ != nullptr;
}

// Needs `device_`, which CreateFigure sets only after initialisation has succeeded. Without an
// index stream, the device's current indices are left as they are.
void CFigureBase::BindStreams(int32_t stride) const {
  if (indexStream_ != nullptr) device_->SetIndices(indexStream_);
  device_->SetVertexDeclaration(declaration_);
  device_->SetStreamSource(0, vertexStream_, stride, 0);
}

}  // namespace obgl
