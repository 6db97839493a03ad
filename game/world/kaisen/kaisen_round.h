// The combat round of an engagement (its damage, presentation and losses) and the helpers
// the round and the unit combat share. The round itself, the speech and the announcement
// are CKaisen members (kaisen.h), defined in kaisen_round.cpp and kaisen_speech.cpp.
#pragma once

#include "game/army/combat_formulas.h"

#include <array>
#include <cstdint>

class CKyoten;

// Both damage lists of a round, by side.
struct KaisenRoundDamage {
  std::array<KaisenDamageList, 2> lists;
};

// Fills the damage lists of the two sides: a field round when base is null, else the
// siege damage (baseSide indexes the base's side) with or without damage to the base.
void ComputeKaisenDamage(KaisenRoundDamage& out, std::array<std::int32_t, 2>& troopClasses,
                         const std::array<KaisenSideList, 2>& sides, CKyoten* base,
                         std::int32_t baseSide, bool baseDamageOn);
// The presentation of a round: effects, shouts, damage numbers and log lines.
void ShowKaisenDamage(const KaisenRoundDamage& damage, bool show,
                      const std::array<std::int32_t, 2>& troopClasses);
// Merit bookkeeping and losses of a round; wall accounting adds a base's damage to its
// accumulated durability damage while its main building stands.
void ApplyKaisenLosses(const KaisenRoundDamage& damage, bool skipWallAccounting);
// Moves the officer with the best key (commander first, then the ability: 0 valor,
// 1 leadership, else worth; then the id) to the front; unavailable officers are skipped.
void PickLeadBushou(BushouGroup& officers, std::int32_t ability);
