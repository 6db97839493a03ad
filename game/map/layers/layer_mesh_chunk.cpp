// Layer mesh chunks and their upload.
#include "game/map/layers/layer_mesh_chunk.h"

#include <bit>
#include <cstring>
#include <utility>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"

namespace {

constexpr std::int32_t kChunkIndexFormat16 = 1;
constexpr std::uint32_t kChunkLockWrite = 1;

// Takes the pointer by reference and nulls it, so a second call does nothing.
template <class Stream>
void DropStream(Stream*& stream) {
  if (stream != nullptr) stream->Release();
  stream = nullptr;
}

// False when the lock fails; the stream then still belongs to the caller, who has to drop it.
template <class Stream>
bool FillStream(Stream* stream, const void* data, std::size_t bytes) {
  void* bits = stream->Lock(kChunkLockWrite);
  if (bits == nullptr) return false;
  std::memcpy(bits, data, bytes);
  stream->Unlock();
  return true;
}

}  // namespace

// Rebiases the exponent from 127 to 15 and cuts the mantissa from 23 bits to 10. 1.5 is
// 0x3FC00000, which gives 0x3C00 | 0x200 = 0x3E00; 65535 truncates to 0x7BFF, which is 65504.
std::uint16_t FloatToHalf(float v) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
  const auto sign = static_cast<std::uint16_t>(bits >> 16 & 0x8000);
  const std::uint32_t magnitude = bits & 0x7FFFFFFF;
  // 65536 and above, infinity, NaN.
  if (magnitude >= 0x47800000) return static_cast<std::uint16_t>(sign | 0x7C00);
  if (magnitude < 0x33800000) return sign;  // below 2^-24
  const std::int32_t exponent = static_cast<std::int32_t>(magnitude >> 23) - 127;
  const std::uint32_t mantissa = (magnitude & 0x7FFFFF) | 0x800000;
  // Denormal halves have no implied leading one, so the explicit one is shifted in with the
  // mantissa: 2^-15 becomes 0x800000 >> 14 = 0x200. The lower bound checked above keeps the shift
  // at 23 or less.
  if (exponent < -14) {
    return static_cast<std::uint16_t>(sign | mantissa >> (-exponent - 1));
  }
  return static_cast<std::uint16_t>(sign | static_cast<std::uint32_t>(exponent + 15) << 10 |
                                    (magnitude & 0x7FFFFF) >> 13);
}

// The source keeps its counts; only its null streams show that it was emptied.
LayerMeshChunk::LayerMeshChunk(LayerMeshChunk&& other) noexcept
    : vertices_(std::exchange(other.vertices_, nullptr)),
      indices_(std::exchange(other.indices_, nullptr)),
      vertexCount_(other.vertexCount_),
      indexCount_(other.indexCount_) {}

LayerMeshChunk& LayerMeshChunk::operator=(LayerMeshChunk&& other) noexcept {
  // Without this check, assigning a chunk to itself would release its streams before taking them.
  if (this != &other) {
    Release();
    vertices_ = std::exchange(other.vertices_, nullptr);
    indices_ = std::exchange(other.indices_, nullptr);
    vertexCount_ = other.vertexCount_;
    indexCount_ = other.indexCount_;
  }
  return *this;
}

void LayerMeshChunk::Release() {
  DropStream(vertices_);
  DropStream(indices_);
}

bool UploadLayerChunk(obgl::CDX9GraphicsDevice* device, std::span<const std::byte> vertices,
                      std::uint32_t vertexCount, std::span<const std::byte> indices,
                      LayerMeshChunkList* target) {
  if (device == nullptr || vertices.empty() || indices.empty()) return false;
  obgl::CDX9VertexStream* vs =
      device->CreateVertexStream(nullptr, static_cast<std::int32_t>(vertices.size()), 0);
  obgl::CDX9IndexStream* is = device->CreateIndexStream(
      nullptr, static_cast<std::int32_t>(indices.size()), kChunkIndexFormat16, 0);
  // The order matters: both streams are known to exist before either is filled.
  const bool ok = vs != nullptr && is != nullptr &&
                  FillStream(vs, vertices.data(), vertices.size()) &&
                  FillStream(is, indices.data(), indices.size());
  if (!ok) {
    DropStream(vs);
    DropStream(is);
    return false;
  }
  // The new chunk takes over both references, so they are not dropped here. Indices are two bytes
  // each: 12 bytes count as 6.
  target->emplace_back(vs, is, vertexCount, static_cast<std::uint32_t>(indices.size() / 2));
  return true;
}
