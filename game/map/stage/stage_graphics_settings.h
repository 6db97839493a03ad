// The stage graphics settings: the few switches of the render options that the stage's model
// passes and light states branch on, under the names those passes use.
#pragma once

#include <cstdint>

struct CRenderOptions;

struct StageGraphicsSettings {
  int32_t highDetail = 0;     // the programmable shader path: colours are tinted in shaders
  uint8_t altFlag = 0;        // a limited device: tints come from the owner textures
  int32_t shadowFlag = 0;     // the shadow pass runs
  int32_t passFlag = 0;       // 0 or 1: the post-effect chain reads the colour passes
  int32_t optionValue = 0;    // the other-graphics level 0..2
  int32_t useInstancing = 0;  // the "UseInstansing" option, after the capability check

  // Whether models the library marks as instanced draw as its shared instances: instancing
  // on the shader path of a device that is not limited.
  bool SharesLibraryInstances() const {
    return highDetail != 0 && useInstancing != 0 && altFlag == 0;
  }
};

StageGraphicsSettings MakeStageGraphicsSettings(const CRenderOptions& options);
// From the render options the stage reads (the defaults before any are published).
StageGraphicsSettings CurrentStageGraphicsSettings();
