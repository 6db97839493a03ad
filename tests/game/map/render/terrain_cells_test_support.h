// What the coarse terrain level tests share: a material source double over plain slots and a
// 4 MiB scratch block, the reduced-detail pool's classes with few streams each to stay cheap,
// and readers of halves and streams.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "engine/gfx/streams.h"
#include "game/map/geometry/stream_pool.h"
#include "game/map/render/terrain_buffer_pool.h"
#include "game/map/render/terrain_cell_geometry.h"
#include "game/map/render/terrain_material_source.h"

namespace terrain_cells_test {

class MaterialDouble final : public ITerrainMaterialSource {
 public:
  obgl::CShader* StageShader(std::size_t slot) const override {
    return slot < shaders.size() ? shaders[slot] : nullptr;
  }
  obgl::CDX9TexContext* TextureSet(TerrainTextureSet set) const override {
    return sets[static_cast<std::size_t>(set)];
  }
  std::span<std::byte> MeshScratch(std::size_t offset, std::size_t bytes) const override {
    if (offset > scratch.size() || bytes > scratch.size() - offset) return {};
    return {scratch.data() + offset, bytes};
  }
  void Set(TerrainTextureSet set, obgl::CDX9TexContext* context) {
    sets[static_cast<std::size_t>(set)] = context;
  }

  std::array<obgl::CShader*, 11> shaders{};
  std::array<obgl::CDX9TexContext*, 7> sets{};
  mutable std::vector<std::byte> scratch = std::vector<std::byte>(std::size_t{4} << 20);
};

// The reduced-detail pool's classes for cells of cellWidth x cellHeight quads with
// perClass streams in each class that has any.
inline std::array<StreamGroupSize, kReducedDetailPoolClasses> ReducedPoolClasses(
    std::uint32_t cellWidth, std::uint32_t cellHeight, std::uint32_t perClass) {
  std::array<StreamGroupSize, kReducedDetailPoolClasses> classes =
      ReducedDetailPoolClasses(cellWidth, cellHeight);
  for (StreamGroupSize& c : classes) c.count = c.count == 0 ? 0 : perClass;
  return classes;
}

inline float CellHalfValue(std::uint16_t h) {
  const std::uint32_t sign = (h & 0x8000u) << 16;
  const std::uint32_t exponent = h >> 10 & 0x1F;
  const std::uint32_t mantissa = h & 0x3FF;
  if (exponent == 0) return (sign ? -1.0f : 1.0f) * std::ldexp(float(mantissa), -24);
  return std::bit_cast<float>(sign | (exponent + 112) << 23 | mantissa << 13);
}

template <class T, class Stream>
std::vector<T> ReadStream(Stream* stream, std::size_t count) {
  std::vector<T> out(count);
  if (stream == nullptr || count == 0) return out;
  const void* data = stream->Lock(0);
  if (data != nullptr) std::memcpy(out.data(), data, count * sizeof(T));
  stream->Unlock();
  return out;
}

}  // namespace terrain_cells_test
