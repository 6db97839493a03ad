// Who takes a lord's place and who leads a group: the relation class of an officer to a
// lord, the succession order of candidates and the leader precedence of a group.
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

class CBushou;

// 1 son, 2 daughter, 3 grandson, 4 granddaughter (through a son), 5 same lineage, 6 kin,
// 7 same clan with both in a corps; -1 otherwise.
std::int32_t GetRelationClass(const CBushou* bushou, const CBushou* lord);

// Reorders the candidates into succession order: designated heir, eldest son, first
// grandson, relation classes 1..7, then the rest by house order without a lord.
void SortSuccessorCandidates(const CBushou* lord, std::vector<CBushou*>& candidates);

// The state of one leader-precedence run.
struct LeaderPrecedence {
  static constexpr std::int32_t kNotComputed = INT_MIN;
  const CBushou* lord = nullptr;
  std::int32_t eldestSonAge = kNotComputed;
  std::int32_t eldestGrandsonAge = kNotComputed;
  bool traitSwitch = false;

  // Largest age of the lord's children (INT_MAX for none or an invalid lord), cached.
  std::int32_t GetEldestSonAge();
  // Largest age of the children of the lord's sons of the eldest son age, cached.
  std::int32_t GetEldestGrandsonAge();
};

// True when a precedes b as the leader of a group; a missing officer precedes nobody.
bool CompareLeaderPrecedence(LeaderPrecedence& state, const CBushou* a, const CBushou* b);
// The officer of a list who precedes all others, judged against the lord of the first
// officer's clan; null for an empty list. Missing entries are passed over.
const CBushou* FindSeiryokuNearestBushou(const std::vector<const CBushou*>& list, bool traitSwitch);
