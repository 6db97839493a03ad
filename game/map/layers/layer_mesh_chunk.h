// What the map layers' CPU-built meshes become on the device: LayerMeshChunk, one uploaded
// piece of a layer's mesh (a vertex stream and a 16-bit index stream with their counts), the
// upload that makes one from the geometry scratch, the writer that fills the scratch chunk by
// chunk, and FloatToHalf, the truncating float-to-half conversion of the layers' vertex
// builders.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace obgl {
class CDX9GraphicsDevice;
class CDX9IndexStream;
class CDX9VertexStream;
}  // namespace obgl

// The half-precision bits of v with the mantissa truncated: 65536 and above (and NaN) become
// infinity, magnitudes below 2^-14 denormals, below 2^-24 signed zero.
std::uint16_t FloatToHalf(float v);

// Holds one reference to each stream; moving hands them on, destruction drops them.
class LayerMeshChunk {
 public:
  LayerMeshChunk() = default;
  LayerMeshChunk(obgl::CDX9VertexStream* vertices, obgl::CDX9IndexStream* indices,
                 std::uint32_t vertexCount, std::uint32_t indexCount)
      : vertices_(vertices),
        indices_(indices),
        vertexCount_(vertexCount),
        indexCount_(indexCount) {}
  ~LayerMeshChunk() { Release(); }
  LayerMeshChunk(LayerMeshChunk&& other) noexcept;
  LayerMeshChunk& operator=(LayerMeshChunk&& other) noexcept;
  LayerMeshChunk(const LayerMeshChunk&) = delete;
  LayerMeshChunk& operator=(const LayerMeshChunk&) = delete;

  // Drops both references and nulls them.
  void Release();

  obgl::CDX9VertexStream* Vertices() const { return vertices_; }
  obgl::CDX9IndexStream* Indices() const { return indices_; }
  std::uint32_t VertexCount() const { return vertexCount_; }
  std::uint32_t IndexCount() const { return indexCount_; }

 private:
  obgl::CDX9VertexStream* vertices_ = nullptr;
  obgl::CDX9IndexStream* indices_ = nullptr;
  std::uint32_t vertexCount_ = 0;
  std::uint32_t indexCount_ = 0;
};

using LayerMeshChunkList = std::vector<LayerMeshChunk>;

// Copies the vertex bytes (vertexCount vertices) and the 16-bit index bytes into new streams
// of the device and appends the chunk. False, with nothing appended and nothing held, when
// there is no device or a stream cannot be created or locked.
bool UploadLayerChunk(obgl::CDX9GraphicsDevice* device, std::span<const std::byte> vertices,
                      std::uint32_t vertexCount, std::span<const std::byte> indices,
                      LayerMeshChunkList* target);

// No chunk reaches this many vertices (the largest index stays below 0xFFFF).
inline constexpr std::uint32_t kLayerChunkVertexLimit = 65535;

// The scratch as one chunk in the making: vertices from the start of the scratch up to the
// index offset, 16-bit indices from the offset to the scratch's end, each bounded by its area
// and the chunk's vertex limit.
template <typename Vertex>
class LayerChunkWriter {
 public:
  LayerChunkWriter(std::span<std::byte> scratch, std::uint32_t indexOffset,
                   obgl::CDX9GraphicsDevice* device, LayerMeshChunkList* target)
      : device_(device), target_(target) {
    const std::size_t vertexBytes = std::min<std::size_t>(indexOffset, scratch.size());
    vertices_ = scratch.data();
    vertexCapacity_ = static_cast<std::uint32_t>(
        std::min<std::size_t>(vertexBytes / sizeof(Vertex), kLayerChunkVertexLimit - 1));
    if (scratch.size() > indexOffset) {
      indices_ = scratch.data() + indexOffset;
      indexCapacity_ = static_cast<std::uint32_t>((scratch.size() - indexOffset) / 2);
    }
  }

  std::uint32_t VertexCount() const { return vertexCount_; }
  bool HasRoom(std::uint32_t vertices, std::uint32_t indices) const {
    return vertexCount_ + vertices <= vertexCapacity_ && indexCount_ + indices <= indexCapacity_;
  }
  void AddVertex(const Vertex& v) {
    std::memcpy(vertices_ + std::size_t{vertexCount_} * sizeof(Vertex), &v, sizeof v);
    ++vertexCount_;
  }
  void AddIndex(std::uint32_t i) {
    const auto value = static_cast<std::uint16_t>(i);
    std::memcpy(indices_ + std::size_t{indexCount_} * 2, &value, 2);
    ++indexCount_;
  }
  // A strip's next left and right vertices with their indices (right, left).
  void Pair(const Vertex& left, const Vertex& right) {
    const std::uint32_t c = vertexCount_;
    AddVertex(left);
    AddVertex(right);
    AddIndex(c + 1);
    AddIndex(c);
  }
  // The degenerate triangles that leave the quad before the next pair undrawn.
  void Join() {
    AddIndex(vertexCount_ - 2);
    AddIndex(vertexCount_ + 1);
  }
  // Uploads what the scratch holds as a chunk and starts again; a chunk whose streams cannot
  // be made is left out, and one without indices draws nothing and is not made.
  void Flush() {
    if (vertexCount_ > 0 && indexCount_ > 0) {
      UploadLayerChunk(
          device_, std::span<const std::byte>(vertices_, vertexCount_ * sizeof(Vertex)),
          vertexCount_, std::span<const std::byte>(indices_, indexCount_ * 2u), target_);
    }
    vertexCount_ = 0;
    indexCount_ = 0;
  }

 private:
  obgl::CDX9GraphicsDevice* device_;
  LayerMeshChunkList* target_;
  std::byte* vertices_ = nullptr;
  std::byte* indices_ = nullptr;
  std::uint32_t vertexCapacity_ = 0;
  std::uint32_t indexCapacity_ = 0;
  std::uint32_t vertexCount_ = 0;
  std::uint32_t indexCount_ = 0;
};
