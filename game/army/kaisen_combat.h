// The unit-against-unit combat round of an engagement: officers' traits may fire, each
// side draws the troop class that leads its attack, the sides' momentum and resistance
// meet, and every defending unit gets its loss booked. Also the activation of an officer's
// trait and the expiry of temporary traits, which the daily unit pass uses too.
#pragma once

#include "game/army/combat_formulas.h"

#include <array>
#include <cstdint>

class CBushou;

// Troop classes of the draw.
inline constexpr std::int32_t kTroopCavalry = 0;
inline constexpr std::int32_t kTroopGuns = 1;
inline constexpr std::int32_t kTroopPlain = 2;

// Builds the side maps from the sides' units (each with its soldiers) and runs the round.
void ResolveKaisenRoundForSides(const KaisenSideList& sideA, const KaisenSideList& sideB,
                                KaisenDamageList& lossA, KaisenDamageList& lossB, bool effects,
                                std::array<std::int32_t, 2>* draw);
// The round over two soldier maps; lossA and lossB receive the losses of side 0 and 1.
// Without effects nothing fires, no troop class is drawn and no critical applies.
void ResolveKaisenRound(std::array<ButaiSoldierMap, 2>& sides, KaisenDamageList& lossA,
                        KaisenDamageList& lossB, bool effects, std::array<std::int32_t, 2>* draw);
// Tries to fire the trait of the officer; true when it fired.
bool TryActivateTokusei(CBushou* officer, std::int32_t tokuseiId);
// True when the trait has no condition, else when the officer's unit is present and the
// trait's unit condition holds.
bool CheckTokuseiCondition(const CBushou* officer, std::int32_t tokuseiId);
// Removes exhausted temporary traits (and, unless onlyExhausted, those whose condition no
// longer holds); true when any was removed.
bool ExpireTemporaryTokusei(CBushou* officer, bool onlyExhausted);
