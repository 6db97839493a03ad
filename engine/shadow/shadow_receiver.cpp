// A material shader's receiving side: its shadow settings come from its lighting variation
// and the shader state manager's sampling mode, and its shadow parameters are the manager's
// per-draw and transform slots, which every material shader's programs read.

#include "engine/shaders/shader.h"
#include "engine/shaders/shader_param_block.h"
#include "engine/shaders/shader_state_manager.h"
#include "engine/shadow/shadow_mapper.h"

namespace obgl {

namespace {

class CMaterialShadowReceiver final : public IShadowReceiver {
 public:
  CMaterialShadowReceiver(const CShader& shader, CShaderStateManager& manager)
      : shader_(shader),
        manager_(manager),
        draw_(manager.Builtin(BuiltinBlock::PerDraw)),
        transforms_(manager.Builtin(BuiltinBlock::Transforms)) {}

  bool ReceivesShadows() const override { return shader_.GetLighting().shadowFlags != 0; }
  int32_t FilterMode() const override {
    return static_cast<int32_t>(manager_.ShadowSamplingMode());
  }
  uint32_t ShadowVariant() const override { return shader_.GetLighting().shadowType; }
  bool DeferredUpdate() const override { return false; }
  void SetVector(uint32_t parameter, const Vector4& value) override {
    if (draw_->Slot(parameter).type == ShaderParamType::Float)
      draw_->SetFloat(parameter, value.x);
    else
      draw_->SetVector(parameter, value);
  }
  Vector4 GetVector(uint32_t parameter) const override {
    const float* f = draw_->Slot(parameter).value.f;
    return {f[0], f[1], f[2], f[3]};
  }
  void BindArray(uint32_t parameter, const Vector4* rows, uint32_t rowCount) override {
    // The block reads a bound array and never writes it.
    draw_->SetArray(parameter, const_cast<Vector4*>(rows),
                    rows ? rowCount * static_cast<uint32_t>(sizeof(Vector4)) : 0);
  }
  void MarkRows(uint32_t parameter, uint32_t first, uint32_t count) override {
    draw_->MarkRangeDirty(parameter, first, count);
  }
  void SetShadowMatrices(const Matrix44* matrices, uint32_t count) override {
    transforms_->SetMatrixArray(transform_slot::mW2S, 0, count, matrices);
    transforms_->MarkRangeDirty(transform_slot::mP2S, 0, count);
  }
  void SetSampleCount(int32_t count) override { draw_->SetInt(draw_slot::nSSLoop, count); }
  bool Revalidate() override { return true; }

 private:
  const CShader& shader_;
  CShaderStateManager& manager_;
  CShaderParamBlock* draw_;
  CShaderParamBlock* transforms_;
};

}  // namespace

bool CShadowMapper::PrepareShader(CShader& shader) {
  CShaderStateManager* manager = CShaderStateManager::Instance();
  if (!manager) return false;
  CMaterialShadowReceiver receiver(shader, *manager);
  return ApplyToShader(receiver);
}

}  // namespace obgl
