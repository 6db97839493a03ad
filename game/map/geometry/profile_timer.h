// A measurement of repeated intervals on the engine's counter: the total, the longest and
// the last interval and their count, given in milliseconds, seconds or microseconds of the
// counter's frequency.
#pragma once

#include <cstdint>

class ProfileTimer {
 public:
  // Ticks per second of the counter: the engine's, or 0 without an engine system (every
  // time then reads 0).
  static std::int64_t EngineFrequency();

  explicit ProfileTimer(std::int64_t frequency = EngineFrequency()) : frequency_(frequency) {}

  // Stores the engine's counter as the start, and as the stop with the interval recorded.
  void Start();
  void Stop();
  // The stop step at the given counter value.
  void StopAt(std::uint64_t ticks);
  void StartAt(std::uint64_t ticks) { start_ = ticks; }

  std::uint64_t Total() const { return total_; }
  std::uint64_t Longest() const { return longest_; }
  std::uint64_t Last() const { return last_; }
  std::uint32_t Count() const { return count_; }

  float LastMilliseconds() const { return Scaled(last_, 1000.0); }
  float TotalMilliseconds() const { return Scaled(total_, 1000.0); }
  float AverageMilliseconds() const { return ScaledAverage(1000.0); }
  float LastSeconds() const { return Scaled(last_, 1.0); }
  float TotalSeconds() const { return Scaled(total_, 1.0); }
  float AverageSeconds() const { return ScaledAverage(1.0); }
  float LastMicroseconds() const { return Scaled(last_, 1000000.0); }
  float TotalMicroseconds() const { return Scaled(total_, 1000000.0); }
  float AverageMicroseconds() const { return ScaledAverage(1000000.0); }

 private:
  // ticks / frequency x unitsPerSecond in double precision; 0 without a frequency.
  float Scaled(double ticks, double unitsPerSecond) const;
  float ScaledAverage(double unitsPerSecond) const;

  std::int64_t frequency_;
  std::uint64_t total_ = 0;
  std::uint64_t longest_ = 0;
  std::uint64_t last_ = 0;
  std::uint32_t count_ = 0;
  std::uint64_t start_ = 0;
  std::uint64_t stop_ = 0;
};
