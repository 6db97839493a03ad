// A receiving shader for the mapper tests: its shadow settings are fields, and it records
// every parameter write, array binding, changed-row mark, shadow matrix and sample count.
#pragma once

#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "engine/shadow/shadow_mapper.h"

namespace obgl::testing {

// The comparison is bitwise over all four components: 0.0 and -0.0 count as different, and a NaN
// equals one with the same bits.
inline bool SameVector(const Vector4& a, const Vector4& b) {
  return std::memcmp(&a, &b, sizeof(Vector4)) == 0;
}

// The query methods answer from public fields that a test sets beforehand, and the setters store
// what they are given under the parameter's number, for the test to read afterwards.
class FakeReceivingShader final : public IShadowReceiver {
 public:
  bool ReceivesShadows() const override { return receives_; }
  int32_t FilterMode() const override { return mode_; }
  uint32_t ShadowVariant() const override { return variant_; }
  bool DeferredUpdate() const override { return deferred_; }
  void SetVector(uint32_t parameter, const Vector4& value) override {
    vectors_[parameter] = value;
    // The value map keeps only the last write, so this count is what reveals a redundant write of
    // an unchanged value.
    ++writes_[parameter];
  }
  Vector4 GetVector(uint32_t parameter) const override {
    const auto it = vectors_.find(parameter);
    // A parameter that was not written reads as zero, just like one written as zero; writes_ tells
    // them apart.
    return it != vectors_.end() ? it->second : Vector4{};
  }
  void BindArray(uint32_t parameter, const Vector4* rows, uint32_t rowCount) override {
    bound_[parameter] = rowCount;
    // Only the address is kept, so the bound array must outlive any read through rows_.
    rows_[parameter] = rows;
  }
  void MarkRows(uint32_t parameter, uint32_t first, uint32_t count) override {
    // Ranges are appended in call order and not merged, so repeated marks stay visible.
    marked_[parameter].emplace_back(first, count);
  }
  void SetShadowMatrices(const Matrix44* matrices, uint32_t count) override {
    // Each call replaces the previous matrices by a copy.
    matrices_.assign(matrices, matrices + count);
  }
  void SetSampleCount(int32_t count) override { sampleCounts_.push_back(count); }
  bool Revalidate() override {
    ++revalidated_;
    return revalidateResult_;
  }

  bool receives_ = false;
  int32_t mode_ = 0;
  uint32_t variant_ = 0;
  bool deferred_ = false;
  bool revalidateResult_ = true;
  std::map<uint32_t, Vector4> vectors_;
  std::map<uint32_t, int> writes_;
  std::map<uint32_t, uint32_t> bound_;
  std::map<uint32_t, const Vector4*> rows_;
  std::map<uint32_t, std::vector<std::pair<uint32_t, uint32_t>>> marked_;
  std::vector<Matrix44> matrices_;
  std::vector<int32_t> sampleCounts_;
  int revalidated_ = 0;
};

}  // namespace obgl::testing
