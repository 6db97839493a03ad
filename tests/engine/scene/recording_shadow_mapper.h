// A shadow mapper for tests: records every call it gets and can refuse to begin.
#pragma once

#include <string>

#include "engine/scene/shadow_mapper.h"

namespace obgl::testing {

class RecordingShadowMapper final : public CShadowMapper {
 public:
  RecordingShadowMapper() { SetRefCount(1); }
  bool BeginShadowMap(CDX9GraphicsDevice*, uint32_t argument) override {
    log_ += "begin" + std::to_string(argument) + ' ';
    return !refuseBegin_;
  }
  void EndShadowMap(CDX9GraphicsDevice*) override { log_ += "end "; }
  void OnBeginFrame() override { log_ += "frame "; }
  void OnEndFrame() override { log_ += "/frame "; }
  void PrepareShader(CShader&) override { log_ += "prepare "; }
  // Owned by the test: the last release only marks it.
  void Destroy() override { destroyed_ = true; }
  using CShadowMapper::SetActiveMapper;
  using CShadowMapper::SetJitterTexture;
  using CShadowMapper::SetKind;
  using CShadowMapper::SetParamBlock;
  using CShadowMapper::SetShadowTexture;

  std::string log_;
  bool refuseBegin_ = false;
  bool destroyed_ = false;
};

}  // namespace obgl::testing
