// The sortie menu and the sortie from a base.
#include "game/command/military/quick_sortie.h"

#include "game/army/butai_create.h"
#include "game/command/military/sortie_rules.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"
#include "game/world/world_accessors.h"

#include <algorithm>

namespace {

// This is both the option value for an amount typed by the player and the number from which
// GetSortieShareCode counts down.
constexpr std::int32_t kSortieShareEntered = 4;
// The share code of every soldier above the reserve.
constexpr std::int32_t kSortieShareAboveReserve = 4;

std::int32_t QuickSortieOption(std::int32_t n) {
  return CSystemConfig::GetInstance().GetOptions().Get(n);
}

// The options are changed in a copy and handed back whole through SetOptions, so the other options
// keep their values.
void SetQuickSortieOption(std::int32_t n, std::int32_t value) {
  CSystemConfig& config = CSystemConfig::GetInstance();
  CSystemOptions options = config.GetOptions();
  options.Set(n, value);
  config.SetOptions(options);
}

// Any value other than 0 counts as on and becomes 0.
void ToggleQuickSortieOption(std::int32_t n) {
  SetQuickSortieOption(n, QuickSortieOption(n) != 0 ? 0 : 1);
}

// The amount the player enters, or -1 when nothing is to be sent.
std::int32_t EnterSortieTroops(const CKyoten* base) {
  // The supplies that limit the amount are those of the player clan's corps 0, whichever corps the
  // base belongs to. Without a player clan or that corps they are 0.
  const CSeiryoku* player = GetPlayerSeiryoku();
  const CGundan* lordCorps = player != nullptr ? player->GetGundan(0) : nullptr;
  const std::int32_t supplies = lordCorps != nullptr ? lordCorps->GetSupplies() : 0;
  const std::int32_t minimum = GetParam(ParamId::SHUTSUJIN_HEIRYOKU_MIN);
  // With 5000 soldiers at the base and 3200 supplies the player can enter at most 3200.
  const std::int32_t maximum = std::min(base->GetSoldiers(), supplies);
  // Below the minimum there is no amount the entry could accept.
  if (maximum < minimum) return -1;
  const std::int32_t entered = GetSimPresentation().AskNumber(minimum, maximum, maximum);
  // A negative answer means no sortie. Any other answer is forced into the range, so the caller
  // gets either -1 or an amount that both limits allow.
  return entered < 0 ? -1 : std::clamp(entered, minimum, maximum);
}

}  // namespace

std::int32_t GetSortieShareCode() {
  const std::int32_t share = QuickSortieOption(kOptionSortieShare);
  return share >= 0 && share <= kSortieShareEntered ? kSortieShareEntered - share : -1;
}

SortieReason TestSortieFromBase(const CKyoten* base) {
  const std::int32_t share = QuickSortieOption(kOptionSortieShare) == kSortieShareEntered
                                 ? kSortieShareAboveReserve
                                 : GetSortieShareCode();
  // The reason starts as NoBase, so that is the answer should CanSortie leave it untouched.
  SortieReason reason = SortieReason::NoBase;
  CanSortie(base, &reason, share, -1);
  return reason;
}

// Within the preference and share groups the value already set is the disabled one: with the share
// option at 1, item 4 is off and items 3, 5, 6 and 7 are on.
bool IsSortieMenuItemEnabled(const CKyoten* base, std::int32_t item) {
  if (base == nullptr || item < 0 || item >= kSortieMenuItems) return false;
  if (item == 0) return TestSortieFromBase(base) == SortieReason::Allowed;
  if (item <= 2) return QuickSortieOption(kOptionSortiePreference) != item - 1;
  if (item <= 7) return QuickSortieOption(kOptionSortieShare) != item - 3;
  return true;
}

void ExecuteSortieMenuItem(CKyoten* base, std::vector<CBushou*>& officers, std::int32_t item) {
  // After this test the base is not null and the item lies within 0..11, which the branches below
  // rely on.
  if (!IsSortieMenuItemEnabled(base, item)) return;
  if (item == 0) {
    SortieFromBase(base, officers);
  } else if (item <= 2) {
    SetQuickSortieOption(kOptionSortiePreference, item - 1);
  } else if (item <= 7) {
    SetQuickSortieOption(kOptionSortieShare, item - 3);
  } else {
    // Items 8 to 11 flip an option and do not set a fixed value, so choosing the same item twice
    // restores the earlier state.
    ToggleQuickSortieOption(item % 2 == 0 ? kOptionSortieNoHorses : kOptionSortieNoGuns);
  }
  GetSimPresentation().RefreshHud();
}

CButai* SortieFromBase(CKyoten* base, std::vector<CBushou*>& officers) {
  if (!IsActiveMapObject(base)) return nullptr;
  // The caller's own list is shortened, and it stays so even if the player then cancels the
  // amount.
  std::erase_if(officers, [base](const CBushou* officer) {
    return officer == nullptr || officer->GetLocationObject() != base;
  });
  if (officers.empty()) return nullptr;
  std::int32_t entered = 0;
  // The amount is asked only after an officer is known to be present, so the player is not
  // questioned about a sortie that nobody could lead.
  if (QuickSortieOption(kOptionSortieShare) == kSortieShareEntered) {
    entered = EnterSortieTroops(base);
    if (entered < 0) return nullptr;
  }
  ISimPresentation& ui = GetSimPresentation();
  const CGundan* corps = base->GetGundan();
  const std::int32_t troops = SortieTroopsByOption(base, entered);
  CButai* unit = nullptr;
  if (troops > 0) {
    const std::int32_t horseStock = corps != nullptr ? corps->GetHorses() : 0;
    const std::int32_t gunStock = corps != nullptr ? corps->GetGuns() : 0;
    // The rule's amount is cut to the stock: 1500 horses wanted with 900 in stock gives 900.
    // Without a corps both stocks are 0 and the unit gets neither horses nor guns.
    const std::int32_t horses = std::clamp(CalcSortieHorses(troops, corps), 0, horseStock);
    const std::int32_t guns = std::clamp(CalcSortieGuns(troops, corps), 0, gunStock);
    // The unit is raised with an empty destination, and the view request below then lets its
    // target be chosen.
    unit = DispatchButaiFromKyoten(officers, base, troops, horses, guns,
                                   GetParam(ParamId::BUTAI_CARRY_FOOD_PARAM), CEntityRef{}, false,
                                   false, false);
    if (unit != nullptr) ui.RequestView(ISimPresentation::ViewRequest::kSetCommandTarget, unit, 0);
  }
  ui.RefreshHud();
  return unit;
}
