/*
 * Translates the material alpha byte of a draw command into a render parameter record and back,
 * both directions choosing between a level table and a biased number through the same kind test.
 */
#include "engine/effect/effect_draw_cmd.h"

#include <array>

#include "engine/effect/effect_message.h"

namespace obgl {

namespace {

// Material alpha codes of the level kinds: entry i stands for level i / 10.
constexpr std::array<uint8_t, 21> kLevelCodes = {
    0, 12, 25, 38, 51, 64, 76, 89, 102, 115, 128, 140, 153, 166, 179, 192, 204, 217, 230, 243, 255};

bool IsLevelKind(uint16_t kind) {
  // The 146 to 149 range ignores the high byte, so kind 402 (256 + 146) passes while 279 (256 +
  // 23) does not.
  const uint32_t low = kind & 0xFFu;
  return kind == 23 || kind == 24 || kind == 25 || (low >= 146 && low <= 149);
}

}  // namespace

void GetRenderParams(const S_EFFECT_DRAW_CMD& command, S_EFFECT_RENDER_PARAMS* out) {
  if (IsLevelKind(command.materialKind)) {
    out->value = 2147483647;
    out->level = 0.0f;
    for (size_t i = 0; i < kLevelCodes.size(); ++i) {
      // Needs an exact match; a byte between entries, such as 13, leaves the level at 0.
      if (kLevelCodes[i] == command.materialAlpha) {
        out->level = static_cast<float>(i) / 10.0f;
        break;
      }
    }
  } else {
    out->value = static_cast<int32_t>(command.materialAlpha) - 16;
    out->level = -1.0f;
  }
  out->blendIndex = command.blendIndex;
  out->textureId = command.textureId;
}

void SetRenderParams(S_EFFECT_DRAW_CMD* command, const S_EFFECT_RENDER_PARAMS& params) {
  if (IsLevelKind(command->materialKind)) {
    // Out-of-range levels are held to the table ends: 2.5 gives 25 and stores 255.
    const int32_t index = TruncateEffectFloat(params.level * 10.0f);
    command->materialAlpha = index < 1     ? kLevelCodes[0]
                             : index >= 20 ? kLevelCodes[20]
                                           : kLevelCodes[static_cast<size_t>(index)];
  } else {
    // Keeps the low eight bits, so a value of 240 becomes 256 and is stored as 0.
    command->materialAlpha = static_cast<uint8_t>(static_cast<uint32_t>(params.value) + 16u);
  }
  command->blendIndex = static_cast<uint16_t>(params.blendIndex);
  command->textureId = static_cast<uint16_t>(params.textureId);
}

}  // namespace obgl
