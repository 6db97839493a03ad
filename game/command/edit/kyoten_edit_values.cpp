/*
 * Holds an editable copy of one base and works out, from the working numbers and designs, the
 * limits the dialog has to respect. InitFromKyoten fills the copy, the setters change it and
 * refresh the changed flag, and CommitKyotenEditValues carries it back to the base. Changing a
 * value or a design can lower the maximum of another value, so SetValue and ClampToMaxima follow a
 * change with clamps in a set order. Design costs are weighed against a capacity that depends on
 * the release flag, and TrimDesigns swaps in fallback designs when they exceed it.
 */
#include "game/command/edit/kyoten_edit_values.h"

#include "game/command/domestic/kaishuu_order.h"
#include "game/command/edit/edit_order_release.h"
#include "game/core/param_table.h"
#include "game/world/bases/building_work.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_cells.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/kyoten_sources.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/meirei_registry.h"
#include "game/world/rules/clans/clan_tokusei_stock.h"
#include "game/world/world.h"

#include <algorithm>
#include <vector>

namespace {

using I64 = std::int64_t;

// The fixed upper ends of the eight edited values.
constexpr std::array<std::int32_t, KyotenEditValues::kValueCount> kKyotenEditStaticMax = {
    CKyoten::kMaxDevelopment,
    CKyoten::kMaxDevelopment,
    CKyoten::kMaxDevelopment,
    CKyoten::kMaxJinkou,
    CKyoten::kMaxTamichuu,
    CKyoten::kMaxSoldiers,
    99999,
    CKyoten::kMaxDefence};

// The order in which TrimDesigns falls back to each category's base design.
struct KyotenTrimStep {
  std::int32_t category;
  std::int32_t design;
};
// Array order is the order of sacrifice: category 4 goes first and category 2 last. In every pair
// the design id is eight times the category.
constexpr KyotenTrimStep kKyotenTrimSteps[] = {{4, 32}, {3, 24}, {6, 48}, {5, 40},
                                               {1, 8},  {0, 0},  {2, 16}};

// A negative id gives null, which matches the -1 that Get returns for an empty category, so an id
// read with Get can be handed back to Set.
CKaishuuDesign* KyotenEditDesign(std::int32_t id) {
  const CWorld* world = GetWorld();
  return world != nullptr && id >= 0 ? world->GetKaishuuDesign(id) : nullptr;
}

std::int32_t KyotenEditClanEffect(const CKyoten* base, std::int32_t n) {
  IKyotenSources* sources = GetKyotenSources();
  const CSeiryoku* clan = GetKyotenValidClan(base);
  return sources != nullptr && clan != nullptr ? sources->GetClanEffect(clan, n, false) : 0;
}

bool IsKyotenEditMountain(const CKyoten* base) {
  IKyotenSources* sources = GetKyotenSources();
  return sources != nullptr && sources->IsMountainNode(base->GetNodeIndex());
}

// An empty slot costs nothing, so the sums can run over all categories without a null test.
std::int32_t KyotenEditCost(const CKaishuuDesign* design) {
  return design != nullptr ? design->GetCost() : 0;
}

std::int32_t KyotenEditDurability(const CKyoten* base) {
  const CShisetsuObj* building = base->GetMainBuilding();
  return building != nullptr ? building->GetTaikyuu() : 0;
}

}  // namespace

// The whole object is reset first, so nothing from an earlier base survives, and a null base
// leaves an unchanged copy with no designs.
void KyotenEditValues::InitFromKyoten(CKyoten* base) {
  *this = KyotenEditValues{};
  base_ = base;
  if (base == nullptr) return;
  // The entries for support, soldiers and durability are placeholders as far as Get is concerned:
  // it computes those three itself, so the 0 stored for soldiers is never returned as a maximum.
  maxima_ = {
      base->GetKokudakaMax(),
      base->GetShougyouMax(),
      base->GetHeishitsuMax(),
      CKyoten::kMaxJinkou,
      CKyoten::CalcTamichuuLimit(base, false, false, 0),
      0,
      base->GetMainBuilding() != nullptr ? base->GetMainBuilding()->GetRequiredBuildPoints() : 0,
      CKyoten::kMaxDefence};
  values_ = {base->GetKokudaka(),        base->GetShougyou(), base->GetHeishitsu(),
             base->GetJinkou(),          base->GetTamichuu(), base->GetSoldiers(),
             KyotenEditDurability(base), base->GetDefence()};
  for (std::int32_t c = 0; c < kCategories; ++c)
    designs_[static_cast<std::size_t>(c)] = base->GetDesign(c);
  release_ = base->TestFlag(CKyoten::kFlagForcedCostMax);
  UpdateChanged();
}

std::int32_t KyotenEditValues::SumDesignStat(std::int32_t n) const {
  std::int32_t sum = 0;
  for (const CKaishuuDesign* design : designs_) sum += CKyoten::GetDesignStat(base_, n, design);
  return sum;
}

std::int32_t KyotenEditValues::GetStored(std::int32_t index) const {
  if (index >= 0 && index < kFirstValue) return maxima_[static_cast<std::size_t>(index)];
  if (index < kEffectiveMax2) return values_[static_cast<std::size_t>(index - kFirstValue)];
  return 0;
}

// Computed entries come first in the switch, then the design ids, and what remains is read from
// the stored arrays. Nothing is cached, so a changed design or value shows in the next read.
std::int32_t KyotenEditValues::Get(std::int32_t index) const {
  switch (index) {
    case kMaxSupport:
      return base_ != nullptr ? CKyoten::CalcTamichuuLimit(base_, false, true, SumDesignStat(10))
                              : 0;
    case kMaxSoldiers: {
      if (base_ == nullptr) return 0;
      const I64 rate2 = GetParam(ParamId::JINKOU_MINPEI_RATE2);
      // A second rate below 2 becomes 1, which keeps the division below away from zero and
      // negative divisors.
      const I64 r = rate2 >= 2 ? rate2 : 1;
      // Integer division truncates at each step, so the order of the factors matters. With support
      // 50, population 20000, rate 10 and r 100, the bracket gives 2000 and the product over 100
      // gives 1000; a design sum of 20 without clan effect then makes 1000 * 120 / 100 = 1200.
      const I64 militia =
          static_cast<I64>(GetStored(kSupport)) *
          (static_cast<I64>(GetStored(kPopulation)) * GetParam(ParamId::JINKOU_MINPEI_RATE) / r) /
          100 * (SumDesignStat(8) + 10 * I64{KyotenEditClanEffect(base_, 11)} + 100) / 100;
      const I64 e = KyotenEditClanEffect(base_, base_->IsHonjou() ? 12 : 45);
      // The floor of -100 stops the factor b + 100 from going negative, so heavy penalties reduce
      // this share to zero at worst.
      const I64 b = std::max<I64>(-100, 10 * e + SumDesignStat(9));
      // With a coefficient of 4, a development value of 500 and b = 15, this is 4 * 500 / 2 =
      // 1000, then 1000 * 115 / 100 = 1150.
      const I64 core = GetParam(ParamId::HEISUU_KOKUDAKA_KEISUU) * I64{GetStored(kDevelopment2)} /
                       2 * (b + 100) / 100;
      // The sum is clamped while still 64 bits wide, so the narrowing cast cannot cut off a large
      // result.
      return static_cast<std::int32_t>(std::clamp<I64>(militia + core, 0, CKyoten::kMaxSoldiers));
    }
    case kMaxDurability: {
      if (base_ == nullptr) return 0;
      std::int32_t bonus = 0;
      // Uses the working designs, not the installed ones, so the durability limit moves as soon as
      // a design is picked.
      for (const CKaishuuDesign* design : designs_)
        if (design != nullptr) bonus += design->GetTaikyuuBonus();
      return GetTaikyuuMaxParam(base_->GetLevel(), base_->IsHonjou(), IsKyotenEditMountain(base_)) +
             bonus;
    }
    // Depends on the working value of development 0 as well as on the stored maximum, so editing
    // the first development value can lower the limit of the third.
    case kEffectiveMax2:
      return EffectiveHeishitsuMaxOf(GetStored(2), GetStored(kDevelopment0),
                                     base_ != nullptr && HasClanFlag21(base_));
    case kSavedDesign:
      return savedDesign_;
    case kChoosing:
      return choosing_;
    case kChanged:
      return changed_ ? 1 : 0;
    case kKyoten:
      return base_ != nullptr ? base_->GetIndex() : -1;
    case kRelease:
      return release_ ? 1 : 0;
    default:
      break;
  }
  if (index >= kFirstDesign && index < kFirstDesign + kCategories) {
    const CKaishuuDesign* design = GetDesign(index - kFirstDesign);
    return design != nullptr ? design->GetIndex() : -1;
  }
  return GetStored(index);
}

// Applies only the fixed upper ends; the limits that depend on other values are left to SetValue
// and ClampToMaxima. For example, soldiers at index 13 use position 5 in both arrays. An index
// that is not writable returns before UpdateChanged.
void KyotenEditValues::Set(std::int32_t index, std::int32_t value) {
  if (index >= kFirstValue && index < kEffectiveMax2) {
    const auto i = static_cast<std::size_t>(index - kFirstValue);
    values_[i] = std::clamp(value, 0, kKyotenEditStaticMax[i]);
  } else if (index >= kFirstDesign && index < kFirstDesign + kCategories) {
    designs_[static_cast<std::size_t>(index - kFirstDesign)] = KyotenEditDesign(value);
  } else if (index == kSavedDesign) {
    savedDesign_ = value;
  } else if (index == kChoosing) {
    choosing_ = value;
  } else if (index == kRelease) {
    release_ = value != 0;
  } else {
    return;
  }
  UpdateChanged();
}

void KyotenEditValues::UpdateChanged() {
  changed_ = false;
  if (base_ == nullptr) return;
  // The order must match that of values_ in InitFromKyoten, since the arrays are compared position
  // by position; a swapped pair would make an untouched copy look changed.
  const std::array<std::int32_t, kValueCount> live = {
      base_->GetKokudaka(), base_->GetShougyou(), base_->GetHeishitsu(),       base_->GetJinkou(),
      base_->GetTamichuu(), base_->GetSoldiers(), KyotenEditDurability(base_), base_->GetDefence()};
  changed_ = values_ != live || release_ != base_->TestFlag(CKyoten::kFlagForcedCostMax);
  // Designs are compared by pointer, and the loop stops at the first difference.
  for (std::int32_t c = 0; c < kCategories && !changed_; ++c)
    changed_ = designs_[static_cast<std::size_t>(c)] != base_->GetDesign(c);
}

CKaishuuDesign* KyotenEditValues::GetDesign(std::int32_t category) const {
  return category >= 0 && category < kCategories ? designs_[static_cast<std::size_t>(category)]
                                                 : nullptr;
}

// Leaves the values alone even if the new design lowers a maximum; ClampToMaxima brings them back
// into range.
void KyotenEditValues::SetDesign(std::int32_t category, CKaishuuDesign* design) {
  if (category < 0 || category >= kCategories) return;
  designs_[static_cast<std::size_t>(category)] = design;
  UpdateChanged();
}

// Reads the working flag rather than the base's, so toggling the release changes the capacity
// before anything is committed.
std::int32_t KyotenEditValues::GetCapacity() const {
  if (release_) return GetParam(ParamId::COST_H07ZV_HONJOU_HIRAJIRO_MAX_LV3);
  return CKyoten::GetMaxCost(base_, true);
}

std::int32_t KyotenEditValues::GetTotalCost() const {
  std::int32_t total = 0;
  for (const CKaishuuDesign* design : designs_) total += KyotenEditCost(design);
  return total;
}

std::int32_t KyotenEditValues::GetPlannedExtraCost() const {
  if (base_ == nullptr) return 0;
  std::int32_t extra = 0;
  for (std::int32_t c = 0; c < kCategories; ++c) {
    const CKaishuuDesign* installed = base_->GetDesign(c);
    const CKaishuuDesign* planned = base_->GetPlannedDesign(c);
    // A category the player changed drops its planned work at the commit.
    if (planned == nullptr || planned == installed || GetDesign(c) != installed) continue;
    // Only the increase counts: installed 10 and planned 25 add 15, while a planned design cheaper
    // than the installed one adds 0 and does not offset other categories.
    extra += std::max(0, KyotenEditCost(planned) - KyotenEditCost(installed));
  }
  return extra;
}

// The cost of the design now in the slot is taken out because the candidate would replace it. With
// capacity 100, total 90, a current design of 20 and a candidate of 30, the need is 30 + 90 - 20 =
// 100, which fits.
bool KyotenEditValues::FitsCapacity(const CKaishuuDesign* design) const {
  if (design == nullptr) return false;
  return GetCapacity() >=
         design->GetCost() + GetTotalCost() - KyotenEditCost(GetDesign(design->GetCategory()));
}

void KyotenEditValues::TrimDesigns() {
  if (base_ == nullptr) return;
  // These two replacements depend on the base, not on cost, so they happen even when the designs
  // already fit: 28 becomes 27 where the base is not a honjou, and 26 becomes 25 on a mountain.
  const CKaishuuDesign* keep = GetDesign(3);
  if (keep != nullptr && keep->GetIndex() == 28 && !base_->IsHonjou()) {
    SetDesign(3, KyotenEditDesign(27));
  } else if (keep != nullptr && keep->GetIndex() == 26 && IsKyotenEditMountain(base_)) {
    SetDesign(3, KyotenEditDesign(25));
  }
  for (const KyotenTrimStep& step : kKyotenTrimSteps) {
    // Tested before every step, so no more categories are replaced than needed. A step can also
    // remove the category's planned extra cost, which counts only while the working design equals
    // the installed one.
    if (GetCapacity() >= GetTotalCost() + GetPlannedExtraCost()) break;
    SetDesign(step.category, KyotenEditDesign(step.design));
  }
}

// Here i is the position 0..7 within the values, not an index of Get and Set. A negative maximum
// is treated as 0, because std::clamp needs its lower bound not to exceed the upper.
void KyotenEditValues::ClampValue(std::int32_t i, std::int32_t maximum) {
  if (i < 0 || i >= kValueCount) return;
  std::int32_t& value = values_[static_cast<std::size_t>(i)];
  value = std::clamp(value, 0, std::max(0, maximum));
  UpdateChanged();
}

void KyotenEditValues::SetValue(std::int32_t index, std::int32_t value) {
  if (index < kFirstValue || index >= kEffectiveMax2) return;
  Set(index, value);
  // Position 2 has to be settled before the soldiers: their maximum is computed from that
  // development value, so the other order would clamp them against a number about to shrink.
  ClampValue(2, Get(kEffectiveMax2));
  ClampValue(5, Get(kMaxSoldiers));
  ClampValue(6, Get(kMaxDurability));
}

void KyotenEditValues::ClampToMaxima() {
  ClampValue(2, Get(kEffectiveMax2));
  ClampValue(5, Get(kMaxSoldiers));
  ClampValue(6, Get(kMaxDurability));
  ClampValue(4, Get(kMaxSupport));
}

// Trimming runs only when the new capacity is too small. Designs replaced by it stay replaced:
// toggling the release back on does not restore them.
void KyotenEditValues::ToggleRelease() {
  Set(kRelease, release_ ? 0 : 1);
  if (GetCapacity() < GetTotalCost() + GetPlannedExtraCost()) {
    TrimDesigns();
    ClampToMaxima();
  }
}

void CommitKyotenEditValues(const KyotenEditValues& values) {
  CKyoten* base = values.GetKyoten();
  const CWorld* world = GetWorld();
  if (base == nullptr || world == nullptr) return;
  constexpr std::int32_t kCategories = KyotenEditValues::kCategories;
  // Taken before anything is written, because the planned extra cost is found by comparing the
  // working designs with those still installed in the base.
  const bool over = values.GetCapacity() < values.GetTotalCost() + values.GetPlannedExtraCost();

  // Renovation orders of the base: on a changed category, or on any while over capacity.
  std::vector<CMeirei*> ended;
  // Marks categories whose design stays but whose running order is ended for lack of capacity;
  // their planned design must be cleared too, though the design comparison below finds no change.
  std::array<bool, kCategories> reset{};
  if (const IMeireiRegistry* registry = world->GetMeireiRegistry()) {
    registry->ForEach([&](CMeirei* order) {
      if (order->IsOver() || order->GetKind() != CMeireiKaishuu::kKind ||
          order->GetKyoten() != base)
        return;
      const auto* renovation = static_cast<const CMeireiKaishuu*>(order);
      const CKaishuuDesign* target = renovation->GetDesign();
      // An order without a target design is assigned to a category by its part instead.
      const std::int32_t c = target != nullptr ? target->GetCategory() : renovation->GetPart();
      if (c < 0 || c >= kCategories) return;
      if (values.GetDesign(c) != base->GetDesign(c)) {
        ended.push_back(order);
      } else if (over) {
        ended.push_back(order);
        reset[static_cast<std::size_t>(c)] = true;
      }
    });
  }
  // Runs after the registry walk, so orders are not ended while being visited, and before the
  // designs are installed, while the base still shows its old ones.
  ReleaseEditedOrders(ended);

  CShisetsuObj* building = base->GetMainBuilding();
  for (std::int32_t c = 0; c < kCategories; ++c) {
    CKaishuuDesign* working = values.GetDesign(c);
    // Must be read before ApplyKaishuuDesign, since the planned work is cleared according to the
    // difference that existed before the install.
    const bool changed = working != base->GetDesign(c);
    if (changed) ApplyKaishuuDesign(base, c, working);
    if (changed || reset[static_cast<std::size_t>(c)]) {
      base->SetPlannedDesign(c, nullptr, 0);
      if (building != nullptr) building->GetDisplayModel();
    }
  }
  // Follows the designs because installing one affects durability; the durability chosen in the
  // dialog is therefore written last.
  ApplyKyotenEditValues(values, base);
  base->SetFlag(CKyoten::kFlagForcedCostMax, values.IsReleased() ? 1 : 0);
}

void ApplyKyotenEditValues(const KyotenEditValues& values, CKyoten* base) {
  if (base == nullptr) return;
  using V = KyotenEditValues;
  for (std::int32_t c = 0; c < 3; ++c) {
    base->SetDevelopment(c,
                         std::clamp(values.Get(V::kDevelopment0 + c), 0, CKyoten::kMaxDevelopment));
  }
  // A separate loop, so all three development values are in place before the first cell sync, and
  // the district check comes after all the syncs.
  for (std::int32_t c = 0; c < 3; ++c) SyncCellsToStock(base, c, nullptr, nullptr, true);
  CheckKukakuConstruction(base, false);
  base->SetJinkou(std::clamp(values.Get(V::kPopulation), 0, CKyoten::kMaxJinkou));
  base->SetTamichuu(std::clamp(values.Get(V::kSupport), 0, CKyoten::kMaxTamichuu));
  base->SetSoldiers(values.Get(V::kSoldiers));
  SetMainBuildingTaikyuu(base, values.Get(V::kDurability));
  base->SetDefence(std::clamp(values.Get(V::kMorale), 0, CKyoten::kMaxDefence));
}
