// The trait-teaching step of a corps' strategy turn.
#pragma once

#include <vector>

class CBushou;
class CGundan;
class CTokusei;

void AiPlanDenju(CGundan* corps);

// The clan's teachable traits worth more than ALGO_H07_DENJU_TOKUSEI_NEUTRAL (traits), the
// corps' serving officers (generals) and those of them with years enough left to learn
// (pupils). False, with the lists emptied, when a gate fails or nobody can learn.
bool FindDenjuCandidates(CGundan* corps, std::vector<CBushou*>& pupils,
                         std::vector<CBushou*>& generals, std::vector<const CTokusei*>& traits);
// Teaches at most one trait: the most wanted trait of group 0 that finds a pupil, else the
// most wanted of groups 1 and 2, each to its best pupil.
void TeachTokusei(CGundan* corps, const std::vector<CBushou*>& pupils,
                  const std::vector<CBushou*>& generals,
                  const std::vector<const CTokusei*>& traits);
// The officer is a castle lord of at least ALGO_H07_DENJU_SENTOU_TOKUSEI_NOURYOKU_2
// leadership + valor at an active front-line base.
bool IsFrontCastleLord(const CBushou* officer);
// The held ordinary trait (category below 6) worth less than the new trait that the pupil
// gives up for it, the first by id; null when there is none.
const CTokusei* FindReplaceableTokusei(const CBushou* officer, const CTokusei* trait);
