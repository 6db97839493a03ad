// The eleven environment apply steps: each hands one group of the selected environment table
// (the "HDR" table while option 58 is on, else the normal one) to the stage root or its
// post-effect chain. The data-load stage, the season change and the game view run them in
// the one order of kEnvApplySteps; without a stage root they do nothing.
#pragma once

#include <array>
#include <cstdint>

class CStageEnvTable;
class CStageRoot;

// The farthest zoom of the map camera: 4,190 on screens wider than 4:3, else 4,700.
inline constexpr float kMapCameraFarthestWide = 4190.0f;
inline constexpr float kMapCameraFarthestNarrow = 4700.0f;

// The table the steps read now: table 1 (file 603) while option 58 is on, else table 0.
int32_t SelectedEnvTableIndex();
CStageEnvTable& SelectedEnvTable(CStageRoot& root);

// The fog range for the camera's distance, blended while a crossfade runs.
void ApplyEnvFog();
// The entry's two words into the root's mode pair.
void ApplyEnvPair();
// The stream- and calm-water blocks, blended.
void ApplyEnvBlendBlock();
// The shading colours, blended.
void ApplyEnvColorSetA();
// The extra record to the post-effect chain (which ignores it).
void ApplyEnvPostEffectCall();
// Light matrices A and B, blended.
void ApplyEnvColorSetB();
void ApplyEnvColorSetC();
// The cloud and layer records, copied.
void ApplyEnvStageBlockA();
void ApplyEnvStageBlockB();
// Tone mapping and colour grading into the post-effect chain, copied.
void ApplyEnvPostEffectA();
void ApplyEnvPostEffectB();

struct EnvApplyStep {
  const char* name;
  void (*apply)();
};
inline constexpr std::array<EnvApplyStep, 11> kEnvApplySteps = {{
    {"ApplyEnvFog", &ApplyEnvFog},
    {"ApplyEnvPair", &ApplyEnvPair},
    {"ApplyEnvBlendBlock", &ApplyEnvBlendBlock},
    {"ApplyEnvColorSetA", &ApplyEnvColorSetA},
    {"ApplyEnvPostEffectCall", &ApplyEnvPostEffectCall},
    {"ApplyEnvColorSetB", &ApplyEnvColorSetB},
    {"ApplyEnvColorSetC", &ApplyEnvColorSetC},
    {"ApplyEnvStageBlockA", &ApplyEnvStageBlockA},
    {"ApplyEnvStageBlockB", &ApplyEnvStageBlockB},
    {"ApplyEnvPostEffectA", &ApplyEnvPostEffectA},
    {"ApplyEnvPostEffectB", &ApplyEnvPostEffectB},
}};

// The eleven steps in their order.
void ApplyEnvironmentSteps();
