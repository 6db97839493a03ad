// CheckSeiryokuHostility: the one rule that decides whether clan A may treat clan B as an
// enemy. Only A's side of each relation is read (A's entries and agreements, or those of
// A's suzerain), so the answer depends on the order of the two clans.
#pragma once

#include <cstdint>

class CSeiryoku;

// Why two clans are not enemies; Hostile when they are.
enum class HostilityReason : std::int32_t {
  Hostile = -1,  // also reported when A or B is null
  ASuzerainOfB = 0,
  BSuzerainOfA = 1,
  MarriageTie = 2,  // A's relation entry for B has a marriage-tie officer
  Alliance = 3,     // A's alliance with B has more months left than the threshold
  Ceasefire = 4,    // likewise A's ceasefire
  SameClan = 5,
  SameCoalition = 6,
  TiedToSuzerainOfB = 7,  // B is a vassal; A is tied or allied to B's suzerain
  SuzerainTiedToB = 8,    // B is free, A is a vassal whose suzerain is tied or allied to B
  SameSuzerain = 9,
};

// With code null: the relation cache's answer for (A, B, strict). With a code: evaluates
// the rule, stores the reason and returns true exactly when it is Hostile.
bool CheckSeiryokuHostility(const CSeiryoku* a, const CSeiryoku* b, bool strict,
                            std::int32_t* code);

// The rule itself, without the cache.
HostilityReason EvaluateSeiryokuHostility(const CSeiryoku* a, const CSeiryoku* b, bool strict);
