// The HUD's actions that screens share, in the least form the time-running screen needs;
// the HUD extends them.
#pragma once

#include <cstdint>

inline constexpr std::int32_t kHudProceedSound = 61;

// The HUD's proceed / pause control: in the time-running scene the HUD's current command
// becomes none, the scene proceeds or pauses, and sound 61 plays. Nothing in another scene.
void HudProceedOrPause();
