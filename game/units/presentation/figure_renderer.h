// The field battle's figure renderer as the strategy map draws to it: the town walkers hand
// it their figures every frame. Each frame first counts every figure by its type, then lets
// the renderer prepare its batches for those counts, then adds each figure at its place with
// its animation time. The army-unit work answers it; until then the map draws no figures.
#pragma once

#include <cstdint>

// The figure types of the town's walkers: kind 0 walks as type 9, kind 1 as type 10.
inline constexpr std::int32_t kWalkerFigureType = 9;
inline constexpr std::int32_t kWalkerFigureType2 = 10;

class IFigureRenderer {
 public:
  virtual ~IFigureRenderer() = default;
  // The per-frame instance bookkeeping: one more figure of the type this frame.
  virtual void RegisterFigure(std::int32_t type) = 0;
  // The batches sized for the figures registered this frame.
  virtual void PrepareBatches() = 0;
  // A figure of the type standing at (x, y, z), posed at the animation time.
  virtual void AddFigure(std::int32_t type, float x, float y, float z,
                         std::int32_t animationTime) = 0;
};
