// The recording model-draw queue the scenery draw pass's tests and benchmarks hand the
// table in place of the field scene's queue: every command as it came, and the count per
// draw bucket.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "game/map/scenery/scenery_table.h"

namespace scenerytest {

struct RecordedSceneryDraw {
  std::uint32_t type = 0;
  Matrix44 world{};
  std::uint32_t bucket = 0;
  std::optional<Vector4> colour;
};

class CRecordingSceneryDrawQueue final : public ISceneryDrawQueue {
 public:
  void QueueModelDraw(std::uint32_t modelType, const Matrix44& world, std::uint32_t bucket,
                      const Vector4* colour) override {
    RecordedSceneryDraw draw{modelType, world, bucket, std::nullopt};
    if (colour != nullptr) draw.colour = *colour;
    draws_.push_back(draw);
    ++perBucket_[bucket];
  }
  void Clear() {
    draws_.clear();
    perBucket_.clear();
  }
  const std::vector<RecordedSceneryDraw>& Draws() const { return draws_; }
  std::uint32_t InBucket(std::uint32_t bucket) const {
    const auto found = perBucket_.find(bucket);
    return found != perBucket_.end() ? found->second : 0;
  }

 private:
  std::vector<RecordedSceneryDraw> draws_;
  std::map<std::uint32_t, std::uint32_t> perBucket_;
};

}  // namespace scenerytest
