// The voice cues: which recorded line plays for a situation. Every cue draws its line with
// the game's generator and then plays it through the presentation seam, or hands it to the
// map view for the voices of map events. So a run with sound, one without a sound manager
// and a headless one draw the same numbers and play on alike.
#pragma once

#include <cstdint>

#include "game/world/sim_presentation.h"

class CBushou;

// The officer cues, each named by the first line of its set. Officers 338 and 453 have
// recorded extra lines for some of them and draw from a four-line set there.
enum class BushouVoiceCue : std::int32_t {
  k0 = 0,
  k2 = 2,
  k4 = 4,
  k6 = 6,
  k8 = 8,
  k12 = 12,
  k14 = 14,
  k16 = 16,
  k18 = 18,
  k20 = 20,
  k22 = 22,
  k24 = 24,
  k27 = 27,
  k30 = 30,
  k33 = 33,
  k36 = 36,
  k38 = 38,
  k40 = 40,
  k43 = 43,
  k46 = 46,
  k47 = 47,
  k49 = 49,
  k51 = 51,
  k53 = 53,
  k55 = 55,
  k56 = 56,
  k58 = 58,
  k60 = 60,
  k62 = 62,
  k64 = 64,
  k66 = 66,
  k67 = 67,
  k68 = 68,
  k69 = 69,
  k70 = 70,
  k72 = 72,
  k74 = 74,
  k75 = 75,
  k76 = 76,
  k77 = 77,
  k78 = 78,
  k79 = 79,
  k80 = 80,
};

// The cues of the first system voice pack, named by their first line.
enum class SystemVoiceCue : std::int32_t {
  k0 = 0,
  k2 = 2,
  k4 = 4,
  k6 = 6,
  k8 = 8,
  k10 = 10,
  k12 = 12,
  k14 = 14,
  k16 = 16,
  k18 = 18,
  k20 = 20,
  k22 = 22,
  k24 = 24,
  k25 = 25,
  k26 = 26,
  k27 = 27,
  k28 = 28,
  k30 = 30,
  k32 = 32,
  k34 = 34,
};

// The officers with lines of their own: the extra cue lines and the battle cry.
inline constexpr std::int32_t kVoiceCueOfficerA = 338;
inline constexpr std::int32_t kVoiceCueOfficerB = 453;

// The line the cue plays for the officer (any id, also an unknown one): one of the cue's set
// drawn with RandomInt, or its only line without a draw.
std::int32_t DrawBushouVoiceCueLine(BushouVoiceCue cue, std::int32_t officerId);
std::int32_t DrawSystemVoiceCueLine(SystemVoiceCue cue);

// The cue's line in the officer's voice; At: heard from a world point. The line is drawn
// also for a null officer, so that the draws do not depend on who speaks.
void PlayBushouVoiceCue(BushouVoiceCue cue, const CBushou* officer);
void PlayBushouVoiceCueAt(BushouVoiceCue cue, const CBushou* officer, const WorldPoint& at);
void PlaySystemVoiceCue(SystemVoiceCue cue);

// The second pack's line pair of the game state's cue variant v (0, 1, 2): the odd line
// 1, 3, 5 or the even line 0, 2, 4; any other v plays the first pair's. Nothing without a
// game state.
std::int32_t SystemVoice2CueOddLine(std::int32_t variant);
std::int32_t SystemVoice2CueEvenLine(std::int32_t variant);
void PlaySystemVoice2CueOdd();
void PlaySystemVoice2CueEven();

// The map events' forms: the cue's line handed to the map view's voice player.
void PlayMapVoiceCue(ISimMapView& view, BushouVoiceCue cue, const CBushou* officer,
                     const WorldPoint& at);
void PlayMapSystemVoiceCue(ISimMapView& view, SystemVoiceCue cue);

// An officer's battle voice line (the cry when the player's side destroys a unit or storms
// a base): officers 338 and 453 shout one of lines 103..105 (drawn), any other officer his
// own field-battle voice when it is a voice id 1..110; -1 (nothing to play) otherwise and for
// a null officer.
std::int32_t DrawBushouBattleVoiceLine(const CBushou* officer);
