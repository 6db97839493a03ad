/*
 * Compares the level byte of an offered trait with that of the trait the officer holds on the same
 * ladder. The test is strict: holding level 3, he gains from 4 but not from another 3.
 */
#include "game/world/rules/court_rank.h"

#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/officers/tokusei_functions.h"

bool IsKaniHigher(const CBushou* officer, const CTokusei* rank) {
  if (officer == nullptr || rank == nullptr) return false;
  const CTokusei* held = FindOfficerOffice(officer);
  return held == nullptr || held->GetByte302() < rank->GetByte302();
}

bool IsYakushokuHigher(const CBushou* officer, const CTokusei* post) {
  if (officer == nullptr || post == nullptr) return false;
  if (post->GetCategory() != CTokusei::kCategoryRank || !officer->IsDaimyou()) return false;
  const CTokusei* held = FindOfficerRank(officer);
  return held == nullptr || held->GetByte302() < post->GetByte302();
}
