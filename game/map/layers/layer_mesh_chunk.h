// What the map layers' CPU-built meshes become on the device: LayerMeshChunk, one uploaded
// piece of a layer's mesh (a vertex stream and a 16-bit index stream with their counts), the
// upload that makes one from the geometry scratch, and FloatToHalf, the truncating
// float-to-half conversion of the layers' vertex builders.
#pragma once

#include <cstddef>
#include <cstdint>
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
