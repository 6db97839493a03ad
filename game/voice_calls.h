// The scene flow's voice calls: thin forms over the sound manager's voice player that pick
// the line to play. The pick functions take the random draw, so that the choice itself is
// plain to see; the play functions draw with RandomInt.
#pragma once

#include <cstdint>

// A system voice cue: line first or first + 1 of the first system pack (the step notices
// use the cues 12 and 10).
std::int32_t PickVoiceCueLine(std::int32_t first, std::int32_t draw2);
void PlayVoiceCue(std::int32_t first);

// Officers 338 and 453 shout one of three cries of their own instead of their voice.
inline constexpr std::int32_t kBattleCryOfficerA = 338;
inline constexpr std::int32_t kBattleCryOfficerB = 453;
inline constexpr std::int32_t kBattleCryFirstLine = 103;
inline constexpr std::int32_t kBattleCryLines = 3;

// The line an officer's voice call plays: for officers 338 and 453 line 103, 104 or 105 by
// draw3 (0..2); for any other officer his own field-battle voice when it is a voice id
// 1..110, else -1 (nothing plays). -1 for an unknown officer.
std::int32_t PickBushouVoiceLine(std::int32_t officerId, std::int32_t draw3);
// Plays the officer's voice call (nothing when PickBushouVoiceLine gives -1).
void PlayBushouVoice(std::int32_t officerId);
