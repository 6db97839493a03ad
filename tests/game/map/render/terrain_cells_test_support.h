// What the coarse terrain level tests share: a material source double over plain slots and a
// 4 MiB scratch block, and the reduced-detail pool laid out as the map build lays it out
// (class 5 - i for step i), with few streams per class to stay cheap.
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

// Classes coarsest first: class 5 - i holds the vertices of step i; steps 0 and 5 get none.
inline std::array<StreamGroupSize, 6> ReducedPoolClasses(std::uint32_t cellWidth,
                                                         std::uint32_t cellHeight,
                                                         std::uint32_t perClass) {
  std::array<StreamGroupSize, 6> classes{};
  for (std::uint32_t i = 0; i < 6; ++i) {
    const std::uint32_t d = 1u << i;
    const std::uint32_t w = cellWidth / d + 1;
    const std::uint32_t h = cellHeight / d + 1;
    classes[5 - i] = {((w + 2) * h + 2 * w) * 36, i == 0 || i == 5 ? 0 : perClass};
  }
  return classes;
}

inline float HalfToFloat(std::uint16_t h) {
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
