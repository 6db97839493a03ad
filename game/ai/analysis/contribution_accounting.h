// What a clan earns by fighting for others: the aid contribution a supporter earns toward
// the clan whose reinforcement request it answers (from the damage its units deal near the
// request's target base, and from its presence near the base it was asked to defend), and
// the coalition contribution a coalition member earns by hurting the rival coalition. Also
// the queries over the bases named by running requests.
#pragma once

#include <cstdint>

class CKyoten;
class CMapObject;
class CSeiryoku;

// A hit's merit points: the soldier damage s (0 when negative); against a base also its
// share of the base's soldiers by morale damage m and by durability damage d, each scaled
// by its parameter.
std::int32_t CalcHitMeritPoints(const CMapObject* target, std::int32_t s, std::int32_t m,
                                std::int32_t d);
// The attacker's clan earns aid toward every requester whose target base lies within
// GAIKOU_H07_ENGUN_TASSEICOUNTER_KYORI_3 of the attacker: the full points for a hit on that
// base, a share for a hit on a unit at it or on a unit of the base's clan.
void AccountAttackAid(const CMapObject* attacker, const CMapObject* target, std::int32_t s,
                      std::int32_t m, std::int32_t d);
// The attacker's clan earns coalition contribution for a hit on a clan of the rival
// coalition (capped at 100,000).
void AccountRengouContribution(const CMapObject* attacker, const CMapObject* target, std::int32_t s,
                               std::int32_t m, std::int32_t d);
// The clan's daily aid as supporter for each requester whose request names a ward base:
// 100 while one of its units is at the ward base, else a step by the nearest unit's
// distance (capped at 100,000).
void AccountDefenceAid(CSeiryoku* clan);
// True when the supporter's target base for some live clan belongs to clan; base and owner
// (each may be null) receive the first such base in the world's clan order and its owner.
bool FindSupportTargetOf(const CSeiryoku* supporter, const CSeiryoku* clan, CKyoten** base,
                         CSeiryoku** owner);
// The base is the supporter's target base (ward base) of a request that still runs.
bool IsSupportTargetBase(const CSeiryoku* supporter, const CKyoten* base);
bool IsSupportWardBase(const CSeiryoku* supporter, const CKyoten* base);
