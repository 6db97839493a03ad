// The normal-map switch over a material shader class T: the class's technique key gets three
// words more (variant, mode, kind flag) and each commit asks for the techniques that fit the
// bound material's normal-map entry (the entry of usage code 3): mode 1 while its factor is
// not 0, the kind flag while its second usage code is 2. A normal-mapped technique also
// serves a material without a normal map; the reverse never happens.
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/shaders/shader.h"

namespace obgl {

// The normal-map entry's usage code and the second usage code that sets the kind flag.
inline constexpr uint32_t kNormalMapUsage = 3;
inline constexpr uint16_t kNormalMapKindUsage = 2;
// Words of a stage-list entry as the normal-map switch reads them.
inline constexpr uint32_t kEntryFactorWord = 1;
inline constexpr uint32_t kEntrySecondUsageWord = 3;
// Bit 3 of the stage variation's flags keeps normal mapping on without a factor.
inline constexpr uint32_t kVariantKeepsNormalMap = 0x8;

// The stage variation in use (the record whose bit 3 the switch reads), null when the library
// has no stage table.
inline const S_STAGE_ENTRY* StageVariantRecord(const CShader& shader) {
  constexpr uint32_t kHasStageTable = 1u << 8;
  return (shader.GetCapabilities() & kHasStageTable) ? &shader.GetStageEntry() : nullptr;
}
// Whether a material with texture entries is bound: without one there is nothing to judge.
inline bool HasMaterialEntries(const CShader& shader) {
  return shader.GetStageList().textureCount > 0;
}

// `kVariantWord` is the first word behind T's own key words.
template <class T, uint32_t kVariantWord = 0>
class CNormalMapShaderTemplate : public T {
 public:
  static constexpr uint32_t kModeWord = kVariantWord + 1;
  static constexpr uint32_t kKindWord = kVariantWord + 2;

  using T::T;

  void CommitChanges() override {
    if (HasMaterialEntries(*this)) RequestNormalMapKey();
    T::CommitChanges();
  }

  bool IsTechniqueUsable(const uint8_t* candidate, uint8_t* request) override {
    if (!T::IsTechniqueUsable(candidate, request)) return false;
    const int32_t mode = this->KeyWord(candidate, kModeWord);
    const int32_t wanted = this->KeyWord(request, kModeWord);
    return this->KeyWord(candidate, kVariantWord) == this->KeyWord(request, kVariantWord) &&
           (this->KeyWord(candidate, kKindWord) != 0) == (this->KeyWord(request, kKindWord) != 0) &&
           (mode == wanted || (mode == 1 && wanted == 0));
  }

  bool IsNormalMapped() const { return this->CurrentKeyWord(kModeWord) == 1; }
  bool GetKindFlag() const { return this->CurrentKeyWord(kKindWord) != 0; }
  void SetNormalMapKey(bool on) { this->RequestKeyWord(kModeWord, on ? 1 : 0); }
  void SetKindFlagKey(bool on) { this->RequestKeyWord(kKindWord, on ? 1 : 0); }

  // The material entry that carries usage code 3 (entry 0 when none does).
  const ModelTextureEntry& NormalMapEntry() const {
    const S_SAMPLER_REGISTER* record = this->GetRegisterTable(false).Find(kNormalMapUsage);
    const uint32_t position = record ? record->position : 0;
    return this->GetStageList().textures[std::min(position, kMaxMaterialTextures - 1)];
  }

 protected:
  ~CNormalMapShaderTemplate() override = default;

 private:
  void RequestNormalMapKey() {
    if (this->GetFlags() & shader_flag::kChooseTechnique) this->ChooseTechnique();
    if (this->GetFlags() & shader_flag::kCombinationChanged) this->ResolvePassTable();
    this->RefreshStageBinding();
    const ModelTextureEntry& entry = NormalMapEntry();
    const bool hasKey = this->GetCurrentTechnique() != nullptr;
    const int32_t mode = this->CurrentKeyWord(kModeWord);
    if (entry.values[kEntryFactorWord] != 0) {
      if ((!hasKey || mode != 1) && this->RequestedKeyWord(kModeWord) != 1)
        this->RequestKeyWord(kModeWord, 1);
    } else {
      const S_STAGE_ENTRY* variant = StageVariantRecord(*this);
      const bool keep = variant && (variant->flags & kVariantKeepsNormalMap);
      if (hasKey && mode == 1 && !keep && this->RequestedKeyWord(kModeWord) != 0)
        this->RequestKeyWord(kModeWord, 0);
    }
    const bool kind = entry.values[kEntrySecondUsageWord] == kNormalMapKindUsage;
    const bool current = hasKey && this->CurrentKeyWord(kKindWord) != 0;
    if (kind != current && (this->RequestedKeyWord(kKindWord) != 0) != kind)
      this->RequestKeyWord(kKindWord, kind ? 1 : 0);
  }
};

}  // namespace obgl
