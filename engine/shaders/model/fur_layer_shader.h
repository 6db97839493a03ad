// A second shell-fur shader without a ring or accessories: pass 0 draws the base, passes 1
// to "nLayer" the shells, each shell rewriting the state manager's material colours from
// the root and end colours (restored by EndPasses); a pore texture transform feeds a 2x3
// matrix. Technique key: word 0, the pore switch.
#pragma once

#include <cstdint>

#include "engine/shaders/shader_create.h"

namespace obgl {

namespace fur_layer_slot {
inline constexpr uint32_t furEm = 0, furRt = 1, furEnd = 2, PoreSc = 3, PoreIndSR = 4, PoreIndT = 5,
                          mIndPore = 6, lLen = 7, nLayer = 8, bEqInt = 9, RoC = 10, vFur = 11;
}  // namespace fur_layer_slot
namespace fur_layer_key {
inline constexpr uint32_t kPore = 0;
}

const S_SHADER_PARAM_DESC* FurLayerParamDescription();

class CFurLayerShader : public CShader {
 public:
  explicit CFurLayerShader(IMemoryAllocator* allocator);
  static const S_SHADER_PARAM_DESC* OwnParamDescription() { return FurLayerParamDescription(); }

  bool IsLayered() const override { return true; }
  // 0xffff; the layer count stays on the CPU side.
  uint32_t GetPassCount() override;
  // Fails past the last shell; pass 0 uses program pass 0, every shell program pass 1.
  bool BeginPass(int32_t index) override;
  // Writes the material colours saved at pass 0 back.
  void EndPasses() override;
  // Pass 0 saves the material colours, a shell writes its own; the pore matrix; the base's.
  void CommitChanges() override;
  bool OnInitialize() override;
  // Refuses a candidate without the pore switch when the request has it, and every
  // candidate of a library with several techniques (the technique in use stays).
  bool IsTechniqueUsable(const uint8_t* candidate, uint8_t* request) override;

  void RequestPoreSwitch(bool on) { RequestKeyWord(fur_layer_key::kPore, on ? 1 : 0); }
  bool GetPoreSwitch() const { return CurrentKeyWord(fur_layer_key::kPore) != 0; }
  int32_t GetEqualIntervals() const;
  int32_t GetLayerCount() const;
  float GetColourCurve() const;
  float GetSpecularCurve() const;
  // The caller's pass index of the pass being drawn (-1 outside a pass).
  int32_t GetLayer() const { return layer_; }
  // i / "nLayer" of the current pass, raised to 0.6 unless "bEqInt" is set.
  float GetLayerFraction() const;
  const float (&GetPoreMatrix() const)[2][3] { return poreMatrix_; }
  void ResetPoreMatrix();

  // x raised to the power exp(5.5 k |k|).
  static float WiiFurCurve(float x, float k);
  // Rows (cos(a) sx, -sin(a) sx, tx) and (sin(a) sy, cos(a) sy, ty), a in radians.
  static void MakePoreMatrix(float (&out)[2][3], float sx, float sy, float angle, float tx,
                             float ty);

 protected:
  ~CFurLayerShader() override = default;

 private:
  void UpdatePoreMatrix();

  float poreMatrix_[2][3] = {{1, 0, 0}, {0, 1, 0}};
  Vector4 savedDiffuse_{};
  Vector4 savedAmbient_{};
  Vector4 savedSpecular_{};
  int32_t savedLayerCount_ = 0;
  int32_t layer_ = -1;
  // The colours above were taken in this draw, so EndPasses has something to restore.
  bool coloursSaved_ = false;
};

CShader* CreateFurLayerShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                              IMemoryAllocator* blobAllocator);

}  // namespace obgl
