// The castle renovation step of a corps' strategy turn, also run by the renovation panel's
// recommendation button: which bases renovate which part, with which design, by whom.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>

class CBushou;
class CGundan;
class CKaishuuDesign;
class CKyoten;

// basesOut and designsOut, when given, are emptied and receive the base and the design of
// every renovation issued, in order (the recommendation button; its renovations are really
// issued). In its own turn a corps renovates a random few of its candidate bases; the
// recommendation goes through all of them. Nothing for a null or clanless corps.
void AiPlanKaishuu(CGundan* corps, GameList<CKyoten*>* basesOut,
                   GameList<CKaishuuDesign*>* designsOut, bool recommend, std::int32_t a,
                   std::int32_t b);

// Fills (after emptying) the member bases, in member order, with a part to renovate, a free
// officer and no renovation under way; true when there is one.
bool CollectKaishuuCandidates(CGundan* corps, GameList<CKyoten*>& list, bool recommend,
                              std::int32_t a, std::int32_t b);
void ExecAiKaishuu(CGundan* corps, GameList<CKyoten*>& list, GameList<CKyoten*>* basesOut,
                   GameList<CKaishuuDesign*>* designsOut, bool recommend, std::int32_t a,
                   std::int32_t b);

// How many candidate bases a corps renovates in its own turn: its main castles divided by
// ALGO_H07ZV_KAISHUU_ASHIKIRI_BUNBO, at least ALGO_H07ZV_KAISHUU_ASHIKIRI_MIN (without a main
// castle 1 for the player's clan, else 0), at most the candidates.
std::int32_t KaishuuTurnQuota(std::int32_t mainCastles, bool playerClan, std::int32_t candidates);
// The design the base renovates next among the offered ones, or null.
CKaishuuDesign* ChooseKaishuuDesign(const CGundan* corps, CKyoten* base, std::int32_t a,
                                    std::int32_t b);
