// Functions over the trait table that several subsystems share: the traits that represent
// an officer, the periods, corrections and costs of court ranks (category 6) and offices
// (category 7), sums of trait values, walks along trait chains, and the learnability
// classes of the officer editor. A trait's grade (0..14) indexes the rank and office
// tables; grades beyond them give periods and corrections of 0.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>
#include <vector>

class CBushou;
class CEditBushouData;
class CSeiryoku;
class CTokusei;
class CTokuseiProfile;

// The officer's court rank and office (unless skipSpecial) and one other trait of at least
// his average tier, picked by a keyed draw; each output is null when not found. Returns the
// number found (0..3).
std::int32_t PickRepresentativeTraits(const CBushou* officer, bool skipSpecial,
                                      const CTokusei*& rank, const CTokusei*& office,
                                      const CTokusei*& other);
// The same, appending the rank, the office and the other trait (when found, in that order)
// to list; returns the count.
std::int32_t PickRepresentativeTraitList(const CBushou* officer, bool skipSpecial,
                                         GameList<const CTokusei*>& list);
// The lowest-id office (category 7) / court rank (category 6) the officer holds, or null.
const CTokusei* FindOfficerOffice(const CBushou* officer);
const CTokusei* FindOfficerRank(const CBushou* officer);
// Clears list and appends the offices (but 95..97) whose entry in the clan's per-trait
// table is positive; returns the count.
std::int32_t ListClanOffices(const CSeiryoku* clan, GameList<const CTokusei*>& list);

// Validity period of a court-rank recommendation, by grade and the clan's stance.
std::int32_t KaniRecommendationPeriod(const CSeiryoku* clan, const CTokusei* rank);
// Validity period of an office; doubled (and doubled set) while the office's national-power
// threshold reaches one and a half times the clan's national power.
std::int32_t OfficePeriod(const CSeiryoku* clan, const CTokusei* office, bool& doubled);
// Loyalty correction of a court rank for the officer, by grade and his personality.
std::int32_t KaniLoyaltyCorrection(const CBushou* officer, const CTokusei* rank);
// Money cost of a court rank: (grade + 1) times the money parameter.
std::int32_t KaniMoneyCost(const CTokusei* rank);

// The gift ranks 95 < 96 < 97: the giving lord's rank beats the receiving lord's (97 beats
// everything, 96 beats all but 97, 95 beats no rank). A null lord holds no rank.
bool CheckOkurimonoTraits(const CBushou* lord, const CBushou* otherLord);

// Effect value 0 of the trait when the valid officer holds it, else 0.
std::int32_t OfficerTraitValue(const CBushou* officer, const CTokusei* trait);
// Effect value index summed over the officer's temporary traits and the other traits he
// holds; 0 for an invalid officer.
std::int32_t SumOfficerTraitValues(const CBushou* officer, std::int32_t index);

// The traits that hold a value at one effect index and count through their bits (a
// temporary trait counts through the officer's timed list instead), read once from the trait
// table for a pass over many officers: the table must stay as it is while the column lives.
class TraitValueColumn {
 public:
  explicit TraitValueColumn(std::int32_t index);
  // SumOfficerTraitValues(officer, index).
  std::int32_t SumFor(const CBushou* officer) const;

 private:
  struct Entry {
    std::int32_t id;
    std::int32_t value;
  };
  std::int32_t index_;
  // In trait id order.
  std::vector<Entry> entries_;
};

// Whether trait is reached from start by its next links (at most 247 steps); false when
// either is null, they are equal, or start has no next link.
bool IsInTraitChain(const CTokusei* trait, const CTokusei* start);
// The trait's lower previous form when the officer holds it, else the first held trait
// along the trait's next links (at most 247 steps), or null.
const CTokusei* FindHeldTraitInChain(const CBushou* officer, const CTokusei* trait);
// The growth type names a requirement for the trait that abilities of 0 (relaxed) or 20
// each meet; allowBlocked stands for the female-only allowance.
bool MeetsTraitProfile(const CTokusei* trait, const CTokuseiProfile* profile, bool allowBlocked,
                       bool relaxed);
// The editor's class of a trait for the edited officer (his growth type and 20 trait
// slots; a male officer never meets a requirement for female officers only): 0 not
// learnable, 1 held or learnable from nothing, 2 learnable only with abilities, 3 reached
// through a held or learnable earlier form.
std::int32_t ClassifyEditTrait(const CTokusei* trait, const CEditBushouData* editOfficer);
