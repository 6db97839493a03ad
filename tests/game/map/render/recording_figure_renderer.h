// A figure renderer that records what the map hands it: the types registered, when the
// batches were prepared (as the number of registrations before), and every figure added.
#pragma once

#include <cstdint>
#include <vector>

#include "game/units/presentation/figure_renderer.h"

struct RecordedFigure {
  std::int32_t type = 0;
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  std::int32_t animationTime = 0;
  // How many registrations and preparations came before it.
  std::size_t registeredBefore = 0;
  std::int32_t preparedBefore = 0;
};

class CRecordingFigureRenderer final : public IFigureRenderer {
 public:
  void RegisterFigure(std::int32_t type) override { registered.push_back(type); }
  void PrepareBatches() override {
    ++preparations;
    registeredAtPreparation = registered.size();
  }
  void AddFigure(std::int32_t type, float x, float y, float z,
                 std::int32_t animationTime) override {
    figures.push_back({type, x, y, z, animationTime, registered.size(), preparations});
  }
  void Clear() { *this = {}; }

  std::vector<std::int32_t> registered;
  std::int32_t preparations = 0;
  std::size_t registeredAtPreparation = 0;
  std::vector<RecordedFigure> figures;
};
