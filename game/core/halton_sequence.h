// The Halton points in bases 2, 3 and 5: the low-discrepancy sequence that the battle's
// formation layouts and the soldier figures' placement tables sample. A fixed sequence (no
// random input), the same on every run.
#pragma once

#include <cstdint>

// Each Step moves to the next index (the first step from 0 gives 0.5, 1/3 and 0.2); a
// sequence may start at any index.
class CHaltonSequence {
 public:
  explicit CHaltonSequence(std::uint32_t start = 0) : index_(start) {}
  void Step();
  std::uint32_t Index() const { return index_; }
  float H2() const { return h2_; }
  float H3() const { return h3_; }
  float H5() const { return h5_; }

 private:
  std::uint32_t index_;
  float h2_ = 0.0f;
  float h3_ = 0.0f;
  float h5_ = 0.0f;
};
