// The multi-BRDF shader: up to four reflectance models per material, taken from the BRDF
// table its library carries. A material picks the models by index ("MBIdx") or by name
// ("MBName", resolved into "MBIdx" when the material's parameters are bound); the commit
// copies the chosen entries into four per-slot arrays, binds the table's lookup texture at
// the stage of usage code 130 and asks for a technique built for that many models.
// Key: word 0 BRDF count (0..4), word 1 the state of usage code 129, word 2 that of code 128
// (-1 the material has no such entry, 0 present but not in effect, 1 in effect); the
// normal-mapped form appends the normal-map words at 3..5.
#pragma once

#include "engine/shaders/model/multi_brdf_block.h"
#include "engine/shaders/normal_map_shader_template.h"
#include "engine/shaders/shader_create.h"

namespace obgl {

namespace multi_brdf_slot {
inline constexpr uint32_t MBNum = 0, MBIdx = 1, rDirt = 2, MBOff = 3, MBSiz = 4, MBsc = 5,
                          MBAmb = 6;
}
namespace multi_brdf_key {
inline constexpr uint32_t kCount = 0, kState129 = 1, kState128 = 2, kWords = 3;
}
inline constexpr uint32_t kBrdfSlots = 4;
// Usage codes: the two entries whose effect the key follows, and the lookup texture's.
inline constexpr uint16_t kBrdfUsageA = 128, kBrdfUsageB = 129, kBrdfLookupUsage = 130;

class CMultiBRDFShader : public CShader {
 public:
  using CShader::CShader;
  static const S_SHADER_PARAM_DESC* OwnParamDescription();

  // Loads the library's BRDF table (when it has one), binds the four slot arrays and sets
  // the defaults; true with or without a table.
  bool OnInitialize() override;
  void CommitChanges() override;
  // The base binding, then the stage the pass gives usage code 130.
  void ApplySamplerList() override;
  bool IsTechniqueUsable(const uint8_t* candidate, uint8_t* request) override;
  // The base resolution; then each line of an "MBName" text names the entry for the
  // matching "MBIdx" element (a name no entry has leaves the element).
  void ResolveParamRefs(ModelShaderParamSet& params) override;

  // Value names of a parameter: for "MBIdx" the BRDF entries (their names, or their indices
  // in decimal without names); for any other the items of its ";"-separated description.
  uint32_t GetParamValueCount(const char* param, const char* description) const;
  uint32_t GetParamValueName(char* buffer, uint32_t length, const char* param,
                             const char* description, uint32_t i) const;

  // Slot s (0..3) from an entry; null clears ambient, scale (w 1) and size, keeping the offset.
  void SetBRDFSlot(uint32_t s, const S_BRDF_ENTRY* entry);
  // Swaps the held table (a reference is taken of the new one).
  void SetBRDFData(CMultiBRDFData* data);
  CMultiBRDFData* GetBRDFData() const { return data_; }
  // The stage the current pass gives the lookup texture; -1 before a pass named one (the
  // stages below belong to the material).
  int32_t GetBRDFStage() const { return stage_; }
  int32_t GetBRDFCountKey() const { return CurrentKeyWord(multi_brdf_key::kCount); }
  void SetBRDFCountKey(int32_t count) { RequestKeyWord(multi_brdf_key::kCount, count); }
  const Vector4* SizeRows() const { return size_; }
  const Vector4* ScaleRows() const { return scale_; }
  const Vector4* AmbientRows() const { return ambient_; }
  const Vector4* OffsetRows() const { return offset_; }

 protected:
  // Releases the BRDF table (its Destroy runs with the last reference).
  ~CMultiBRDFShader() override;

 private:
  void FillSlots();
  // The key state of a usage code for the bound material.
  int32_t UsageState(uint16_t usage) const;
  void RequestUsageStates();

  Vector4 size_[kBrdfSlots] = {};
  Vector4 scale_[kBrdfSlots] = {};
  Vector4 ambient_[kBrdfSlots] = {};
  Vector4 offset_[kBrdfSlots] = {};
  CMultiBRDFData* data_ = nullptr;
  int32_t stage_ = -1;
};

class CMultiBRDFNormalMapShader
    : public CNormalMapShaderTemplate<CMultiBRDFShader, multi_brdf_key::kWords> {
 public:
  using CNormalMapShaderTemplate::CNormalMapShaderTemplate;

 protected:
  ~CMultiBRDFNormalMapShader() override = default;
};

CShader* CreateMultiBRDFShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                               IMemoryAllocator* blobAllocator);
CShader* CreateMultiBRDFNormalMapShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                                        IMemoryAllocator* blobAllocator);

}  // namespace obgl
