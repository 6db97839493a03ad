// What the model material shaders read of the bound material: the entry that the current
// pass records for a primary usage code, and whether that entry carries the code.
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/shaders/normal_map_shader_template.h"

namespace obgl {

// Word of a material entry holding its primary usage code.
inline constexpr uint32_t kEntryUsageWord = 2;

// The index of the material entry the pass recorded for `usage` when that entry lies inside
// the material and carries the code; -1 otherwise.
inline int32_t MaterialEntryForUsage(const CShader& shader, uint16_t usage) {
  const ModelMaterial& material = shader.GetStageList();
  const S_SAMPLER_REGISTER* record = shader.GetRegisterTable(false).Find(usage);
  const uint32_t a = record ? record->position : 0;
  const uint32_t count = std::min<uint32_t>(material.textureCount, kMaxMaterialTextures);
  if (a >= count || material.textures[a].values[kEntryUsageWord] != usage) return -1;
  return static_cast<int32_t>(a);
}

// The key-changed choice, the deferred pass-table refresh and the sampler assignment: what a
// class that changes its key inside the commit runs before and after changing it.
inline void RefreshTechniqueAndStages(CShader& shader) {
  if (shader.GetFlags() & shader_flag::kChooseTechnique) shader.ChooseTechnique();
  shader.UpdateDirtyParams();
  shader.RefreshStageBinding();
}

}  // namespace obgl
