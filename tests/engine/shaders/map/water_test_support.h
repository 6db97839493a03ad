// What the water shaders' tests share: a scene context whose lights reach the render-state
// manager, the material colour, the clock, and reading a water parameter back.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/scene_context.h"
#include "engine/shaders/map/water_shader.h"
#include "engine/shaders/shader_state_manager.h"

namespace obgl::testing {

class WaterScene {
 public:
  WaterScene(CShaderStateManager* manager, IMemoryAllocator* allocator) : manager_(manager) {
    context_ = CSceneContext::Create(PackContextWord(2, 0, 0, 1, true), allocator);
    camera_.Setup({0, 10, 10, 1}, {0, 0, 0, 1}, {0, 1, 0, 0}, 0.0f, 1.0f, 1.0f, 100.0f, 1.0f, 0.0f);
  }
  ~WaterScene() {
    manager_->SetLightSet(nullptr);
    if (context_) context_->Release();
  }
  WaterScene(const WaterScene&) = delete;
  WaterScene& operator=(const WaterScene&) = delete;

  // Directional lights as (direction, colour) pairs, hemisphere lights as (axis, sky,
  // ground) triples, and the ambient colour.
  void Light(const std::vector<Vector4>& directional, const Vector4& ambient,
             const std::vector<Vector4>& hemisphere = {}) {
    context_->SetDirectionalLights(static_cast<uint32_t>(directional.size() / 2),
                                   directional.empty() ? nullptr : directional.data());
    context_->SetHemisphereLights(static_cast<uint32_t>(hemisphere.size() / 3),
                                  hemisphere.empty() ? nullptr : hemisphere.data());
    context_->SetAmbient(ambient);
    lights_ = S_SCENE_LIGHT_SET{};
    context_->DescribeLights(lights_);
    lights_.camera = &camera_;
    manager_->SetLightSet(&lights_);
  }
  void Material(const Vector4& diffuse) {
    manager_->Builtin(BuiltinBlock::Material)->SetVector(material_slot::cDiff, diffuse);
  }
  void Clock(float t, float periods, float period = 3600.0f) {
    manager_->Builtin(BuiltinBlock::PerDraw)
        ->SetVector(draw_slot::vTimer, Vector4{t, periods, period, 0.0f});
  }
  CCamera& Camera() { return camera_; }

 private:
  CShaderStateManager* manager_;
  CSceneContext* context_ = nullptr;
  CCamera camera_;
  S_SCENE_LIGHT_SET lights_;
};

inline Vector4 ParamOf(const CShader& shader, uint32_t slot) {
  const float* f = shader.GetOwnBlock()->Slot(slot).value.f;
  return Vector4{f[0], f[1], f[2], f[3]};
}

// One draw's protocol without the draw: make current, pass 0, commit, end the pass.
inline void CommitOnce(CShader& shader) {
  ASSERT_TRUE(shader.Begin());
  ASSERT_TRUE(shader.BeginPass(0));
  shader.CommitChanges();
  shader.EndPass();
}

}  // namespace obgl::testing
