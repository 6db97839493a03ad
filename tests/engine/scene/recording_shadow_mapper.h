// A shadow mapper for tests: records every call it gets and can refuse to begin.
#pragma once

#include <string>

#include "engine/shadow/shadow_mapper.h"

namespace obgl::testing {

class RecordingShadowMapper final : public CShadowMapper {
 public:
  RecordingShadowMapper() : CShadowMapper(nullptr, nullptr) {}
  bool BeginRender(CDX9GraphicsDevice*, uint32_t slice) override {
    log_ += "begin" + std::to_string(slice) + ' ';
    return !refuseBegin_;
  }
  void EndRender(CDX9GraphicsDevice*) override { log_ += "end "; }
  void OnFrameBegin() override { log_ += "frame "; }
  void OnFrameEnd() override { log_ += "/frame "; }
  bool ApplyToShader(IShadowReceiver&) override {
    log_ += "prepare ";
    return true;
  }
  // Owned by the test: the last release only marks it.
  void Destroy() override { destroyed_ = true; }
  using CShadowMapper::SetActiveMapper;
  using CShadowMapper::SetParamBlock;
  using CShadowMapper::SetTargetFormat;

  std::string log_;
  bool refuseBegin_ = false;
  bool destroyed_ = false;
};

}  // namespace obgl::testing
