// The shared trait, court-rank and office functions.
#include "game/world/officers/tokusei_functions.h"

#include "game/core/param_table.h"
#include "game/save/edit_bushou_data.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/record_table.h"
#include "game/world/world_contract.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Bounds both chain walks below, so next links that loop back on themselves still end after 247
// steps instead of hanging.
constexpr std::int32_t kTraitChainSteps = 247;
// Size of both grade tables and the limit that GradeIndexOf checks against. Raising it without
// adding entries would leave the new grades at 0 in both tables.
constexpr std::int32_t kGrades = 15;
// Period term L and loyalty term V by grade; period factor S by the clan's stance.
constexpr std::array<std::int32_t, kGrades> kGradePeriodTerm = {1, 2, 3, 4,  4,  5,  5, 6,
                                                                7, 8, 9, 10, 11, 12, 13};
constexpr std::array<std::int32_t, kGrades> kGradeLoyaltyTerm = {6,  8,  10, 12, 13, 14, 16, 18,
                                                                 19, 21, 23, 25, 26, 26, 26};
// In tenths: 10, 13 and 16 scale a period by 1.0, 1.3 and 1.6 once the callers divide by 10.
constexpr std::array<std::int32_t, 3> kStancePeriodFactor = {10, 13, 16};
// Indexed directly by the officer's personality number, so the order of the entries matters, and
// there must be eight of them to cover the 3-bit mask in KaniLoyaltyCorrection.
constexpr std::array<ParamId, 8> kPersonalityLoyaltyParams = {
    ParamId::GAIKOU_H07ZV_KANI_CHUUSEIHOSEI_SHIDOU_MEI,
    ParamId::GAIKOU_H07ZV_KANI_CHUUSEIHOSEI_SHIDOU_KE,
    ParamId::GAIKOU_H07ZV_KANI_CHUUSEIHOSEI_SHIDOU_SAI,
    ParamId::GAIKOU_H07ZV_KANI_CHUUSEIHOSEI_SHIDOU_RI,
    ParamId::GAIKOU_H07ZV_KANI_CHUUSEIHOSEI_SHIDOU_SOUZOU,
    ParamId::GAIKOU_H07ZV_KANI_CHUUSEIHOSEI_SHIDOU_GI,
    ParamId::GAIKOU_H07ZV_KANI_CHUUSEIHOSEI_SHIDOU_DOU,
    ParamId::GAIKOU_H07ZV_KANI_CHUUSEIHOSEI_SHIDOU_SHI,
};
// Abilities the requirement tests of the editor assume.
constexpr std::int32_t kEditorAbility = 20;
constexpr std::int32_t kRelaxedAbility = 0;

// A null trait counts as not held, which lets callers pass an unchecked previous link. The officer
// must not be null.
bool HoldsTrait(const CBushou* officer, const CTokusei* trait) {
  return trait != nullptr && officer->HasTokusei(trait->GetIndex()) == 1;
}

bool IsRankOrOffice(const CTokusei* trait) {
  const std::int32_t category = trait->GetCategory();
  return category == CTokusei::kCategoryRank || category == CTokusei::kCategoryOffice;
}

const CTokusei* FindHeldTraitOfCategory(const CBushou* officer, std::int32_t category) {
  if (!IsValidRecord(officer)) return nullptr;
  // The officer's own trait bit first: most traits are not held, and the bit is cheaper
  // than the trait's record.
  for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
    if (officer->HasTokusei(id) != 1) continue;
    const CTokusei* trait = LookupRecord<CTokusei>(id);
    if (IsValidRecord(trait) && trait->GetCategory() == category) return trait;
  }
  return nullptr;
}

// The grade of a rank or office as a table index; -1 beyond the tables.
std::int32_t GradeIndexOf(const CTokusei* trait) {
  if (trait == nullptr) return -1;
  const std::int32_t grade = trait->GetByte302();
  // Grades 0 to 14 pass unchanged and 15 gives -1. Callers must test for the negative value before
  // they cast it to an array index.
  return grade >= 0 && grade < kGrades ? grade : -1;
}

std::int32_t StancePeriodFactorOf(const CSeiryoku* clan) {
  // A stance outside 0..2 takes the nearest factor rather than reading past the table.
  const std::int32_t stance = std::clamp(GetStance(clan), 0, 2);
  return kStancePeriodFactor[static_cast<std::size_t>(stance)];
}

bool IsInEditSlots(const CEditBushouData& edit, const CTokusei* trait) {
  const std::int32_t id = trait->GetIndex();
  // A negative id is refused before the search, since it could otherwise match a slot that holds
  // the same negative number.
  return id >= 0 && std::find(edit.tokusei.begin(), edit.tokusei.end(), id) != edit.tokusei.end();
}

}  // namespace

// ---- representative traits ---------------------------------------------------------------

std::int32_t PickRepresentativeTraits(const CBushou* officer, bool skipSpecial,
                                      const CTokusei*& rank, const CTokusei*& office,
                                      const CTokusei*& other) {
  // Cleared before the validity test, so the caller gets nulls rather than stale pointers even for
  // an invalid officer.
  rank = office = other = nullptr;
  if (!IsValidRecord(officer)) return 0;
  std::vector<const CTokusei*> held;
  bool anySpecial = false;
  for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
    const CTokusei* trait = LookupRecord<CTokusei>(id);
    if (!IsValidRecord(trait) || !HoldsTrait(officer, trait)) continue;
    held.push_back(trait);
    anySpecial = anySpecial || IsRankOrOffice(trait);
  }
  std::int32_t found = 0;
  // skipSpecial only leaves the rank and the office null. They stay out of the pool for the other
  // trait in either case, because the loop further down drops them.
  if (anySpecial && !skipSpecial) {
    for (const CTokusei* trait : held) {
      // The held list is in id order and only the first match is kept, so the lowest id wins, as
      // in FindOfficerOffice and FindOfficerRank.
      if (office == nullptr && trait->GetCategory() == CTokusei::kCategoryOffice) office = trait;
      if (rank == nullptr && trait->GetCategory() == CTokusei::kCategoryRank) rank = trait;
    }
    found += (office != nullptr) + (rank != nullptr);
  }
  std::vector<const CTokusei*> ranked;
  std::uint32_t tierSum = 0;
  for (const CTokusei* trait : held) {
    // Traits without a positive tier neither lower the average nor can be drawn.
    if (trait->GetTier() <= 0 || IsRankOrOffice(trait)) continue;
    ranked.push_back(trait);
    tierSum += static_cast<std::uint32_t>(trait->GetTier());
  }
  if (ranked.empty()) return found;
  // The division rounds down. Tiers 1, 3 and 5 average 3 and leave 3 and 5 in the draw; tiers 1, 2
  // and 2 average 1 and leave all three. The highest tier is never below the average, so at least
  // one trait remains and count is 1 or more.
  const std::uint32_t average = tierSum / static_cast<std::uint32_t>(ranked.size());
  std::erase_if(ranked, [average](const CTokusei* trait) {
    return static_cast<std::uint32_t>(trait->GetTier()) < average;
  });
  const auto count = static_cast<std::int32_t>(ranked.size());
  // The officer's index goes in as a key, and the clamp on the next line keeps the index inside
  // the list whatever the draw returns.
  const std::int32_t pick = RandomKeyed(count, 1, officer->GetIndex(), 0, 0, 0);
  other = ranked[static_cast<std::size_t>(std::clamp(pick, 0, count - 1))];
  return found + 1;
}

std::int32_t PickRepresentativeTraitList(const CBushou* officer, bool skipSpecial,
                                         GameList<const CTokusei*>& list) {
  const CTokusei* rank = nullptr;
  const CTokusei* office = nullptr;
  const CTokusei* other = nullptr;
  const std::int32_t count = PickRepresentativeTraits(officer, skipSpecial, rank, office, other);
  for (const CTokusei* trait : {rank, office, other}) {
    // The list is not cleared first, unlike in ListClanOffices, so a reused list keeps its earlier
    // entries while the returned count covers only those added here.
    if (trait != nullptr) list.push_back(trait);
  }
  return count;
}

const CTokusei* FindOfficerOffice(const CBushou* officer) {
  return FindHeldTraitOfCategory(officer, CTokusei::kCategoryOffice);
}

const CTokusei* FindOfficerRank(const CBushou* officer) {
  return FindHeldTraitOfCategory(officer, CTokusei::kCategoryRank);
}

std::int32_t ListClanOffices(const CSeiryoku* clan, GameList<const CTokusei*>& list) {
  // Cleared before the null test, so a null clan leaves an empty list and not the previous clan's
  // offices.
  list.clear();
  if (clan == nullptr) return 0;
  std::int32_t count = 0;
  for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
    if (id >= 95 && id <= 97) continue;  // offices the court never grants
    const CTokusei* trait = LookupRecord<CTokusei>(id);
    if (trait == nullptr || trait->GetCategory() != CTokusei::kCategoryOffice) continue;
    if (GetClanTokuseiEntry(clan, id) <= 0) continue;
    list.push_back(trait);
    ++count;
  }
  return count;
}

// ---- court ranks and offices -------------------------------------------------------------

std::int32_t KaniRecommendationPeriod(const CSeiryoku* clan, const CTokusei* rank) {
  const std::int32_t g = GradeIndexOf(rank);
  if (g < 0) return 0;
  // Multiplies before dividing so that the tenths are not lost early. With a parameter of 20,
  // grade 3 (term 4) and stance 1, the period is 24 * 13 / 10 = 31.
  return (GetParam(ParamId::GAIKOU_H07ZV_SHISEI_KEISAN_KANISUIKYO_YUUKOUKIKAN) +
          kGradePeriodTerm[static_cast<std::size_t>(g)]) *
         StancePeriodFactorOf(clan) / 10;
}

std::int32_t OfficePeriod(const CSeiryoku* clan, const CTokusei* office, bool& doubled) {
  doubled = false;
  if (office == nullptr) return 0;
  // Held in 64 bits so that the squared term times its parameter is also computed in 64 bits.
  const std::int64_t grade = office->GetByte302();
  IWorldContract* contract = GetWorldContract();
  // Without a contract the power is 0, and any threshold of 0 or more then doubles the period.
  const std::int64_t power = contract != nullptr ? contract->CalcKokuryoku(clan) : 0;
  // The threshold grows with the square of the grade. With A = 10, B = 100 and grade 2 it is 100 +
  // 16 * 10 = 260: a power of 173 gives 259 and doubles, a power of 174 gives 261 and does not.
  doubled =
      GetParam(ParamId::GAIKOU_H07ZV_CHOUTEI_KANI_KOKURYOKU_B) +
          (grade + 2) * (grade + 2) * GetParam(ParamId::GAIKOU_H07ZV_CHOUTEI_KANI_KOKURYOKU_A) >=
      power * 3 / 2;
  const std::int32_t g = GradeIndexOf(office);
  // doubled is already set by now, so a grade beyond the tables can return 0 with doubled true.
  if (g < 0) return 0;
  const std::int32_t period = (GetParam(ParamId::GAIKOU_H07ZV_SHISEI_KEISAN_YAKUSHOKU_YUUKOUKIKAN) +
                               kGradePeriodTerm[static_cast<std::size_t>(g)]) *
                              StancePeriodFactorOf(clan) / 10;
  // Doubles the rounded period: 23 * 13 / 10 is 29, which gives 58 and not 59.
  return doubled ? period * 2 : period;
}

std::int32_t KaniLoyaltyCorrection(const CBushou* officer, const CTokusei* rank) {
  const std::int32_t g = GradeIndexOf(rank);
  if (g < 0 || officer == nullptr) return 0;
  // The mask keeps the index within 0..7, the size of the parameter table.
  const auto personality = static_cast<std::size_t>(officer->GetPersonality() & 7);
  // The parameter counts in tenths: grade 4 (term 13) with a parameter of 15 gives 195 / 10 = 19.
  return kGradeLoyaltyTerm[static_cast<std::size_t>(g)] *
         GetParam(kPersonalityLoyaltyParams[personality]) / 10;
}

std::int32_t KaniMoneyCost(const CTokusei* rank) {
  if (rank == nullptr) return 0;
  // Uses the raw grade without the table limit, so a grade of 15 or more still has a cost. Grade 0
  // costs one unit, grade 4 five.
  return (rank->GetByte302() + 1) * GetParam(ParamId::GAIKOU_H07ZV_CHOUTEI_KANI_MONEY);
}

// ---- trait values ------------------------------------------------------------------------

bool CheckOkurimonoTraits(const CBushou* lord, const CBushou* otherLord) {
  constexpr std::int32_t kRank95 = 95;
  constexpr std::int32_t kRank96 = 96;
  constexpr std::int32_t kRank97 = 97;
  const auto holds = [](const CBushou* officer, std::int32_t id) {
    return officer != nullptr && officer->HasTokusei(id) == 1;
  };
  // Only higher ranks of the other lord are tested, so a tie goes to the first lord: 96 against 96
  // is true, 95 against 96 is false.
  return holds(lord, kRank97) || (holds(lord, kRank96) && !holds(otherLord, kRank97)) ||
         (holds(lord, kRank95) && !holds(otherLord, kRank96) && !holds(otherLord, kRank97));
}

std::int32_t OfficerTraitValue(const CBushou* officer, const CTokusei* trait) {
  if (!IsValidRecord(officer) || !HoldsTrait(officer, trait)) return 0;
  return trait->GetValue(0);
}

std::int32_t SumOfficerTraitValues(const CBushou* officer, std::int32_t index) {
  // Builds a column for this one call, which reads the whole trait table. A pass over many
  // officers should build one column and call SumFor for each of them.
  return TraitValueColumn(index).SumFor(officer);
}

TraitValueColumn::TraitValueColumn(std::int32_t index) : index_(index) {
  const RecordTableView traits = GetRecordTable(RecordTable::Tokusei);
  for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
    const auto* trait = static_cast<const CTokusei*>(traits.At(id));
    // A temporary trait counts through the timed list, not through its bit; most traits
    // hold nothing at the index, and their holders need no look.
    if (trait == nullptr || trait->IsTemporary()) continue;
    const std::int32_t value = trait->GetValue(index);
    if (value != 0) entries_.push_back({id, value});
  }
}

std::int32_t TraitValueColumn::SumFor(const CBushou* officer) const {
  if (!IsValidRecord(officer)) return 0;
  std::int32_t sum = 0;
  // Temporary traits are read from their records at the time of the call, while the other values
  // were copied when the column was built. An entry counts whatever its counter says.
  for (const auto& [trait, counter] : officer->tempTokusei) {
    if (trait != nullptr) sum += trait->GetValue(index_);
  }
  for (const Entry& entry : entries_) {
    if (officer->HasTokusei(entry.id) == 1) sum += entry.value;
  }
  return sum;
}

// ---- trait chains ------------------------------------------------------------------------

bool IsInTraitChain(const CTokusei* trait, const CTokusei* start) {
  if (trait == nullptr || start == nullptr || trait == start) return false;
  const CTokusei* step = start->GetNext();
  for (std::int32_t i = 0; i < kTraitChainSteps && step != nullptr; ++i) {
    if (step == trait) return true;
    step = step->GetNext();
  }
  return false;
}

const CTokusei* FindHeldTraitInChain(const CBushou* officer, const CTokusei* trait) {
  if (officer == nullptr || trait == nullptr) return nullptr;
  const CTokusei* previous = trait->GetPrevious();
  // Looks back one link only, and the tier test keeps a previous link of equal or higher tier from
  // counting as a lower form.
  if (HoldsTrait(officer, previous) && previous->GetTier() < trait->GetTier()) return previous;
  const CTokusei* step = trait->GetNext();
  for (std::int32_t i = 0; i < kTraitChainSteps && step != nullptr; ++i) {
    if (HoldsTrait(officer, step)) return step;
    step = step->GetNext();
  }
  return nullptr;
}

bool MeetsTraitProfile(const CTokusei* trait, const CTokuseiProfile* profile, bool allowBlocked,
                       bool relaxed) {
  if (trait == nullptr || profile == nullptr) return false;
  const CTokuseiJouken* requirement = profile->GetRequirement(trait);
  // One number stands for all four abilities, so a profile is tested at a flat 0 or a flat 20,
  // never at the edited officer's own values.
  const std::int32_t a = relaxed ? kRelaxedAbility : kEditorAbility;
  return requirement != nullptr && requirement->IsMet(a, a, a, a, allowBlocked);
}

std::int32_t ClassifyEditTrait(const CTokusei* trait, const CEditBushouData* editOfficer) {
  if (trait == nullptr || editOfficer == nullptr) return 0;
  const CTokuseiProfile* profile = LookupRecord<CTokuseiProfile>(editOfficer->growthType);
  if (profile == nullptr) return 0;
  // Comes before the profile test, so a trait already in a slot stays in class 1 even when the
  // growth type has no requirement for it.
  if (IsInEditSlots(*editOfficer, trait)) return 1;
  const bool allowBlocked = editOfficer->male == 0;
  if (!MeetsTraitProfile(trait, profile, allowBlocked, false)) return 0;
  // The first slot that is related to the trait decides, so slot order matters when several
  // related traits are held.
  for (const std::int32_t slot : editOfficer->tokusei) {
    const CTokusei* held = LookupRecord<CTokusei>(slot);
    if (held == nullptr) continue;
    if (IsInTraitChain(held, trait)) return 3;  // a later form is already held
    // Only direct neighbours are tested here. The second half catches a held trait that names this
    // one as its previous form although the next links did not lead to it.
    if (held == trait->GetPrevious() || held->GetPrevious() == trait) return 0;
  }
  std::vector<const CTokusei*> predecessors;
  const std::int32_t count = RecordCountOf<CTokusei>();
  for (std::int32_t id = 0; id < count; ++id) {
    const CTokusei* candidate = LookupRecord<CTokusei>(id);
    // Earlier forms are found by walking forward from every trait, not by previous links. In a
    // chain A, B, C this collects A and B for C.
    if (IsInTraitChain(trait, candidate)) predecessors.push_back(candidate);
  }
  // A separate pass before the learnable test, so an earlier form in a slot decides even when a
  // form with a lower id is learnable.
  for (const CTokusei* predecessor : predecessors) {
    if (IsInEditSlots(*editOfficer, predecessor)) return 0;
  }
  for (const CTokusei* predecessor : predecessors) {
    if (MeetsTraitProfile(predecessor, profile, allowBlocked, false)) return 3;
  }
  // The trait has already passed at abilities of 20, so this last test only separates those that
  // also pass at 0 (class 1) from the rest (class 2).
  return MeetsTraitProfile(trait, profile, allowBlocked, true) ? 1 : 2;
}
