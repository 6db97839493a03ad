// Interval measurements on the engine counter.
#include "game/map/geometry/profile_timer.h"

#include <algorithm>

#include "engine/core/system.h"

std::int64_t ProfileTimer::EngineFrequency() {
  const obgl::CDX9System* system = obgl::CDX9System::Get();
  return system != nullptr ? system->GetCounterFrequency() : 0;
}

void ProfileTimer::Start() { StartAt(static_cast<std::uint64_t>(obgl::GetEngineTicks())); }

void ProfileTimer::Stop() { StopAt(static_cast<std::uint64_t>(obgl::GetEngineTicks())); }

void ProfileTimer::StopAt(std::uint64_t ticks) {
  stop_ = ticks;
  // Unsigned subtraction stays right across one wrap of the counter. The start is kept, so a
  // second stop without a new start measures from the same start again.
  last_ = stop_ - start_;
  total_ += last_;
  longest_ = std::max(longest_, last_);
  ++count_;
}

float ProfileTimer::Scaled(double ticks, double unitsPerSecond) const {
  if (frequency_ <= 0) return 0.0f;
  return static_cast<float>(ticks / static_cast<double>(frequency_) * unitsPerSecond);
}

float ProfileTimer::ScaledAverage(double unitsPerSecond) const {
  if (count_ == 0) return 0.0f;
  // The zero count was answered above; total_ is turned into a double first, so the mean keeps its
  // fraction of a tick.
  return Scaled(static_cast<double>(total_) / count_, unitsPerSecond);
}
