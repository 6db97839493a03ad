// The officer editor's trait choice rules.
#include "game/save/edit_trait_choice.h"

#include <algorithm>

#include "game/save/edit_bushou_data.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/officers/tokusei_functions.h"
#include "game/world/record_table.h"
#include "game/world/world.h"

namespace {

constexpr std::int32_t kTraitPlaces = kEditTraitSlots;

template <class T>
bool Holds(const std::vector<T*>& list, const CTokusei* trait) {
  return std::find(list.begin(), list.end(), trait) != list.end();
}

// Looks one way along the chain, unlike EditTraitsRelated: lower forms of the trait count, higher
// ones do not, and a direct link counts from either side. Both pointers must be non-null.
bool IsLineMember(const CTokusei* other, const CTokusei* trait) {
  return EditTraitPrecedes(other, trait) || trait->GetPrevious() == other ||
         other->GetPrevious() == trait;
}

}  // namespace

void ListEditGrowthTypes(const CWorld& world, std::vector<CTokuseiProfile*>& out) {
  out.clear();
  const std::int32_t count = GetRecordTableCount(RecordTable::TokuseiProfile);
  for (std::int32_t id = 0; id < count; ++id) {
    CTokuseiProfile* profile = world.GetTokuseiProfile(id);
    if (profile != nullptr && profile->IsValid()) out.push_back(profile);
  }
  std::stable_sort(out.begin(), out.end(), [](const CTokuseiProfile* a, const CTokuseiProfile* b) {
    return a->GetSortOrder() < b->GetSortOrder();
  });
}

void ListGrowthTypeTraits(const CWorld& world, const CTokuseiProfile& profile,
                          std::vector<CTokusei*>& out) {
  out.clear();
  for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
    CTokusei* trait = world.GetTokusei(id);
    if (trait != nullptr && profile.GetRequirement(trait) != nullptr) out.push_back(trait);
  }
  // The list was built in id order and the sort is stable, so traits with equal sort values stay
  // in id order.
  std::stable_sort(out.begin(), out.end(), [](const CTokusei* a, const CTokusei* b) {
    return a->GetSortOrder() < b->GetSortOrder();
  });
}

void FixEditDefaultTraits(CEditBushouData& record) {
  if (record.tokuseiChosen) return;
  record.SetDefaultTokusei();
  // Makes every later call return at once, so the defaults cannot overwrite traits chosen
  // afterwards.
  record.tokuseiChosen = true;
}

bool EditTraitPrecedes(const CTokusei* a, const CTokusei* b) { return IsInTraitChain(a, b); }

bool EditTraitsLinked(const CTokusei* a, const CTokusei* b) {
  return a != nullptr && b != nullptr && a != b && (a->GetPrevious() == b || b->GetPrevious() == a);
}

bool EditTraitsRelated(const CTokusei* a, const CTokusei* b) {
  return EditTraitPrecedes(a, b) || EditTraitPrecedes(b, a) || EditTraitsLinked(a, b);
}

// The profile and the sex are taken from the record here and kept, so a later change of either in
// the record needs a new Start before IsInnate and IsLearnable follow it.
void CEditTraitChoice::Start(const CWorld& world, const CEditBushouData& record) {
  profile_ = world.GetTokuseiProfile(record.growthType);
  female_ = record.male == 0;
  shown_.clear();
  for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
    CTokusei* trait = world.GetTokusei(id);
    if (trait != nullptr && trait->IsValid() &&
        trait->GetCategory() <= CTokusei::kLastOrdinaryCategory)
      shown_.push_back(trait);
  }
  std::stable_sort(shown_.begin(), shown_.end(), [](const CTokusei* a, const CTokusei* b) {
    return a->GetSortOrder() < b->GetSortOrder();
  });
  checked_.clear();
  for (const std::int32_t id : record.tokusei) {
    // Negative ids are empty slots, and a repeated id is taken once: slots 5, -1, 5 leave a single
    // checked trait.
    CTokusei* trait = id >= 0 ? world.GetTokusei(id) : nullptr;
    if (trait != nullptr && trait->IsValid() && !Holds(checked_, trait)) checked_.push_back(trait);
  }
  Refresh(record);
}

bool CEditTraitChoice::IsInnate(const CTokusei* trait) const {
  return MeetsTraitProfile(trait, profile_, female_, true);
}

bool CEditTraitChoice::IsLearnable(const CTokusei* trait) const {
  return MeetsTraitProfile(trait, profile_, female_, false);
}

bool CEditTraitChoice::IsChecked(const CTokusei* trait) const { return Holds(checked_, trait); }

bool CEditTraitChoice::IsUnavailable(const CTokusei* trait) const {
  return std::find(unavailable_.begin(), unavailable_.end(), trait) != unavailable_.end();
}

// Compares the new list with the checked one and applies one change per call: the first trait
// added or the first removed. If traits were both added and removed, the checked list stays as it
// was. The outcome can differ from the list passed in, so the caller has to read Checked()
// afterwards.
void CEditTraitChoice::ApplyChecked(const std::vector<CTokusei*>& now, CEditBushouData& record) {
  std::vector<CTokusei*> removed;
  // A checked trait that is not shown cannot be unchecked in the dialog, so its absence from the
  // new list is not a removal.
  for (CTokusei* trait : checked_)
    if (Holds(shown_, trait) && !Holds(now, trait)) removed.push_back(trait);
  std::vector<CTokusei*> added;
  for (CTokusei* trait : now)
    if (!Holds(checked_, trait)) added.push_back(trait);
  if (removed.empty() && !added.empty()) {
    CTokusei* chosen = added.front();
    // Members of one line exclude each other, so the new trait pushes out its shown relatives,
    // innate ones included. Unchecking it later brings innate lower forms back through the branch
    // below.
    std::erase_if(checked_, [&](const CTokusei* t) {
      return t != chosen && Holds(shown_, t) && EditTraitsRelated(t, chosen);
    });
    checked_.push_back(chosen);
  } else if (!removed.empty() && added.empty()) {
    CTokusei* dropped = removed.front();
    // An innate trait stays checked, whatever the new list says.
    if (!IsInnate(dropped)) {
      // The innate lower forms of the line come back.
      for (CTokusei* trait : shown_) {
        if (trait != dropped && IsInnate(trait) && IsLineMember(trait, dropped) &&
            !Holds(checked_, trait))
          checked_.push_back(trait);
      }
      std::erase(checked_, dropped);
    }
  }
  // The slots must be written before Refresh, whose gauge count classifies the traits from the
  // record.
  WriteSlots(record);
  Refresh(record);
}

void CEditTraitChoice::WriteSlots(CEditBushouData& record) const {
  // Clears all slots first so that a shorter list leaves no old ids behind: with 3 traits checked,
  // slots 0 to 2 are filled and the rest hold -1.
  record.tokusei.fill(-1);
  const std::size_t stored = std::min(checked_.size(), record.tokusei.size());
  for (std::size_t i = 0; i < stored; ++i) record.tokusei[i] = checked_[i]->GetIndex();
}

// Works in two passes over the unchecked shown traits: first those whose line an innate trait
// already covers, then, only when the gauge is full, those that would need a place of their own.
void CEditTraitChoice::Refresh(const CEditBushouData& record) {
  unavailable_.clear();
  std::vector<const CTokusei*> innate;
  for (const CTokusei* trait : shown_)
    if (IsInnate(trait)) innate.push_back(trait);
  for (const CTokusei* held : shown_) {
    if (IsChecked(held)) continue;
    for (const CTokusei* given : innate) {
      // A direct link blocks only the trait of the lower tier; one of equal or higher tier stays
      // available beside the innate one.
      const bool lower = held->GetTier() < given->GetTier();
      if (EditTraitPrecedes(held, given) || (given->GetPrevious() == held && lower) ||
          (held->GetPrevious() == given && lower)) {
        unavailable_.push_back(held);
        break;
      }
    }
  }
  std::int32_t held = 0;
  std::int32_t learnable = 0;
  CountGauge(record, held, learnable);
  // Learnable traits take up places too: 12 held and 8 learnable fill the 20, while 12 and 7 end
  // the method here.
  if (held + learnable < kTraitPlaces) return;
  std::vector<const CTokusei*> full;
  for (const CTokusei* trait : shown_) {
    if (IsChecked(trait) || IsUnavailable(trait) || IsLearnable(trait)) continue;
    // A trait related to a checked or learnable one stays available even when the gauge is full,
    // since it belongs to a line that is already counted.
    const bool related =
        std::any_of(checked_.begin(), checked_.end(),
                    [&](const CTokusei* c) { return EditTraitsRelated(trait, c); }) ||
        std::any_of(shown_.begin(), shown_.end(), [&](const CTokusei* s) {
          return s != trait && IsLearnable(s) && EditTraitsRelated(trait, s);
        });
    if (!related) full.push_back(trait);
  }
  unavailable_.insert(unavailable_.end(), full.begin(), full.end());
}

// Only shown traits are counted, so a checked trait outside the list takes a slot but does not
// move the gauge. States other than 1 and 2 add to neither number.
void CEditTraitChoice::CountGauge(const CEditBushouData& record, std::int32_t& held,
                                  std::int32_t& learnable) const {
  held = 0;
  learnable = 0;
  for (const CTokusei* trait : shown_) {
    const std::int32_t state = ClassifyEditTrait(trait, &record);
    if (state == 1) ++held;
    if (state == 2) ++learnable;
  }
}
