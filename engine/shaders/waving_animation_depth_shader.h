// The depth pass of the waving shader (the waving key's two words, then the alpha word).
// No create function makes it: the shadow pass uses the shadow-map form.
#pragma once

#include "engine/shaders/map/waving_animation_shader.h"
#include "engine/shaders/write_depth_shader_template.h"

namespace obgl {

class CWavingAnimationDepthShader
    : public CWriteDepthShaderTemplate<CWavingAnimationShader, waving_key::kOption + 1> {
 public:
  using CWriteDepthShaderTemplate::CWriteDepthShaderTemplate;

 protected:
  ~CWavingAnimationDepthShader() override = default;
};

}  // namespace obgl
