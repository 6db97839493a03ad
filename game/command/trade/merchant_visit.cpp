// The merchant visit: merchant kind, trade amounts and offered treasures.
#include "game/command/trade/merchant_visit.h"

#include "game/ai/analysis/kokuryoku.h"
#include "game/core/param_table.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/clans/seisaku.h"
#include "game/world/corps/gundan.h"
#include "game/world/records/kahou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace {

// The facility kind that CountGundanPorts counts; the ports found raise the chance of the Nanban
// merchant.
constexpr std::int32_t kMerchantPortKind = 54;
constexpr std::int32_t kMerchantHouseDesign = 50;
constexpr std::int32_t kMerchantHousePart = 6;
constexpr std::int32_t kMerchantSakaiEffect = 17;
constexpr std::int32_t kMerchantNanbanEffect = 18;
constexpr std::int32_t kMerchantAutumn = 2;
// The keyed draws last one day.
constexpr std::int32_t kMerchantPeriod = 1;

struct MerchantKindRow {
  std::array<ParamId, 4> amounts;
};

// Rows are indexed by merchant kind (0 ordinary, 1 Nanban, 2 Sakai), columns by the game state's
// trade stock slot (supplies, horses, muskets, then the supplies the market buys). Reordering
// either one would give a merchant or a good the wrong base amount.
constexpr MerchantKindRow kMerchantKinds[] = {
    {{ParamId::NAISEI_H07_TORIHIKI_KIHONRYOU_TSUUJOU_0,
      ParamId::NAISEI_H07_TORIHIKI_KIHONRYOU_TSUUJOU_1,
      ParamId::NAISEI_H07_TORIHIKI_KIHONRYOU_TSUUJOU_2,
      ParamId::NAISEI_H07_TORIHIKI_KIHONRYOU_TSUUJOU_3}},
    {{ParamId::NAISEI_H07_TORIHIKI_KIHONRYOU_NANBAN_0,
      ParamId::NAISEI_H07_TORIHIKI_KIHONRYOU_NANBAN_1,
      ParamId::NAISEI_H07_TORIHIKI_KIHONRYOU_NANBAN_2,
      ParamId::NAISEI_H07_TORIHIKI_KIHONRYOU_NANBAN_3}},
    {{ParamId::NAISEI_H07_TORIHIKI_KIHONRYOU_SAKAI_0,
      ParamId::NAISEI_H07_TORIHIKI_KIHONRYOU_SAKAI_1,
      ParamId::NAISEI_H07_TORIHIKI_KIHONRYOU_SAKAI_2,
      ParamId::NAISEI_H07_TORIHIKI_KIHONRYOU_SAKAI_3}},
};

// The main-castle bands: up to `most` main castles take the percentage parameter.
struct MerchantHonjouBand {
  std::int32_t most;
  ParamId percent;
};

// Kept in ascending order because ScaleByMainCastles takes the first band that fits; the last
// limit catches every remaining count.
constexpr MerchantHonjouBand kMerchantHonjouBands[] = {
    {0, ParamId::NAISEI_H07_TORIHIKI_SHOUNIN_HONJOUHOSEICHI_0},
    {2, ParamId::NAISEI_H07_TORIHIKI_SHOUNIN_HONJOUHOSEICHI_1},
    {4, ParamId::NAISEI_H07_TORIHIKI_SHOUNIN_HONJOUHOSEICHI_2},
    {std::numeric_limits<std::int32_t>::max(),
     ParamId::NAISEI_H07_TORIHIKI_SHOUNIN_HONJOUHOSEICHI_3},
};

// A treasure the merchant of the kind deals in: origin class (bits 2-4 of its state) and
// value within the kind's ranges.
bool MerchantDealsIn(std::int32_t kind, const CKahou& treasure) {
  // The ranges overlap: an origin 0 treasure of value 4 or 5 is dealt in by both the ordinary and
  // the Sakai merchant. The Nanban merchant has no value limit.
  const std::int32_t origin = treasure.GetEffectType();
  const std::int32_t value = treasure.GetValue();
  switch (kind) {
    case kMerchantOrdinary:
      return (origin == 0 && value >= 1 && value <= 5) || (origin == 2 && value >= 1 && value <= 4);
    case kMerchantNanban:
      return origin == 1 || origin == 2;
    case kMerchantSakai:
      return (origin == 0 || origin == 2) && value >= 4 && value <= 10;
    default:
      return false;
  }
}

// The visit chance of a merchant: the count's weight plus the threshold, raised by the
// clan effect and scaled by main castles, within 0 and the cap (whichever sign it has).
std::int32_t MerchantChance(const CSeiryoku* clan, std::int32_t count, ParamId weight,
                            ParamId threshold, std::int32_t effect, ParamId cap) {
  // Summed and raised in 64 bits, then clamped before narrowing, so large parameters cannot wrap.
  // With count 2, weight 5, threshold 10 and effect 20 the result is (2 * 5 + 10) * 120 / 100 =
  // 24, before the main castles scale it.
  const std::int64_t raw = (std::int64_t{count} * GetParam(weight) + GetParam(threshold)) *
                           (GetClanEffect(clan, effect, false) + 100) / 100;
  const std::int32_t scaled =
      ScaleByMainCastles(clan, static_cast<std::int32_t>(std::clamp<std::int64_t>(
                                   raw, std::numeric_limits<std::int32_t>::min(),
                                   std::numeric_limits<std::int32_t>::max())));
  const std::int32_t m = GetParam(cap);
  // The clamp needs its lower bound not to exceed the upper one, hence the min and max: a cap of
  // 30 limits to 0..30, a cap of -5 to -5..0.
  return std::clamp(scaled, std::min(0, m), std::max(0, m));
}

// The same corps, range and key give the same number for the whole day, so asking again does not
// reroll. DecideMerchantVisit relies on this when both set-up steps call it.
std::int32_t MerchantDraw(const CGundan* corps, std::int32_t n, std::int32_t key) {
  return RandomKeyed(n, kMerchantPeriod, corps->GetIndex(), key, 0, 0);
}

std::int32_t SaturateToInt32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The share in percent of the clan's diplomacy targets (other than itself) that are not
// hostile; 1 without targets.
std::int64_t MerchantSafeShare(const CSeiryoku* clan) {
  GameList<CSeiryoku*> targets;
  CollectGaikouTargetClans(targets, clan, true);
  // Also keeps the division below from dividing by zero.
  if (targets.empty()) return 1;
  std::int64_t friendly = 0;
  for (const CSeiryoku* other : targets) {
    if (other != clan && !CheckSeiryokuHostility(clan, other, false, nullptr)) ++friendly;
  }
  // Multiplied before dividing so the integer division keeps the percentage: 3 friendly clans of 4
  // targets give 75.
  return friendly * 100 / static_cast<std::int64_t>(targets.size());
}

std::int32_t CountBadHarvestProvinces(const CWorld& world) {
  return static_cast<std::int32_t>(std::count_if(
      world.GetKuniList().begin(), world.GetKuniList().end(),
      [](const CKuni* kuni) { return kuni != nullptr && kuni->GetFlag(CKuni::kFlagBadHarvest); }));
}

CGameState* MerchantState() {
  CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState() : nullptr;
}

}  // namespace

// Counts facilities and not bases, so one base with two ports adds 2. A null corps has none.
std::int32_t CountGundanPorts(const CGundan* corps) {
  if (corps == nullptr) return 0;
  std::int32_t n = 0;
  for (const CKyoten* base : corps->MemberBases())
    n += CountDistrictsOfKind(base, kMerchantPortKind);
  return n;
}

// Used by MerchantChance to scale the visit chance. A value of 45 at 150 percent gives 67, the
// fraction being dropped.
std::int32_t ScaleByMainCastles(const CSeiryoku* clan, std::int32_t value) {
  if (!IsValidRecord(clan)) return 0;
  const std::int32_t count = clan->CountHonjou();
  if (count < 0) return 0;
  for (const MerchantHonjouBand& band : kMerchantHonjouBands) {
    if (count <= band.most)
      return SaturateToInt32(std::int64_t{value} * GetParam(band.percent) / 100);
  }
  return 0;
}

// The two rarer merchants are tried in turn, and the ordinary one is what remains when neither
// comes. Nothing is stored, so the function can be called repeatedly in a day; SetupTradeVisit
// does the storing.
std::int32_t DecideMerchantVisit(const CGundan* corps) {
  if (!IsValidRecord(corps) || !IsValidRecord(corps->GetSeiryoku())) return -1;
  const CSeiryoku* clan = corps->GetSeiryoku();
  const auto houses = std::count_if(
      corps->MemberBases().begin(), corps->MemberBases().end(), [](const CKyoten* base) {
        // A base may be null or have nothing built as this part, and both simply do not count as a
        // merchant house.
        const CKaishuuDesign* design =
            base != nullptr ? base->GetDesign(kMerchantHousePart) : nullptr;
        return design != nullptr && design->GetIndex() == kMerchantHouseDesign;
      });
  const std::int32_t sakai =
      MerchantChance(clan, static_cast<std::int32_t>(houses),
                     ParamId::NAISEI_H07ZV_TORIHIKI_SHOUNIN_GOYOUSHOUKANHOSEI,
                     ParamId::NAISEI_H07_TORIHIKI_RAIHOUHANTEI_2, kMerchantSakaiEffect,
                     ParamId::NAISEI_H07_TORIHIKI_RAIHOU_SAKAI_MAX);
  // With a chance of 30 the draws 0 to 29 bring the Sakai merchant. This test comes first, so he
  // takes precedence even when the Nanban draw would succeed as well.
  if (MerchantDraw(corps, 100, 1) < sakai) return kMerchantSakai;
  const std::int32_t nanban = MerchantChance(
      clan, CountGundanPorts(corps), ParamId::NAISEI_H07_TORIHIKI_SHOUNIN_MINATOHOSEI,
      ParamId::NAISEI_H07_TORIHIKI_RAIHOUHANTEI_1, kMerchantNanbanEffect,
      ParamId::NAISEI_H07_TORIHIKI_RAIHOU_NANBAN_MAX);
  // A separate key keeps this draw apart from the Sakai one. A winning draw without the policy
  // flag falls through to the ordinary merchant.
  if (MerchantDraw(corps, 100, 2) < nanban && (clan->GetFlags() & CSeiryoku::kFlagPolicyGate2) != 0)
    return kMerchantNanban;
  return kMerchantOrdinary;
}

// The pointers are both input and output: a known kind overwrites them with its base amounts, any
// other kind scales what they already hold. A null pointer skips that amount.
void CalcTradeAmounts(const CGundan* corps, std::int32_t kind, std::int32_t* a0, std::int32_t* a1,
                      std::int32_t* a2, std::int32_t* a3) {
  const std::array<std::int32_t*, 4> outs{a0, a1, a2, a3};
  // The bounds test also covers the -1 that DecideMerchantVisit returns, which must not index the
  // table.
  if (kind >= 0 && kind < static_cast<std::int32_t>(std::size(kMerchantKinds))) {
    const MerchantKindRow& row = kMerchantKinds[kind];
    for (std::size_t i = 0; i < outs.size(); ++i)
      if (outs[i] != nullptr) *outs[i] = GetParam(row.amounts[i]);
  }
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  const std::int64_t share = MerchantSafeShare(clan);
  const std::int32_t divisorParam = GetParam(ParamId::NAISEI_H07_TORIHIKI_KOKURYKUDO_MAX);
  // A parameter of 0 or less would break the division below, so anything under 2 divides by 1.
  const std::int64_t divisor = divisorParam < 2 ? 1 : divisorParam;
  // National power as a percentage of the parameter's maximum, held within 1..100 so that a very
  // strong clan gains no more than the full bonus.
  const std::int64_t power =
      std::clamp<std::int64_t>(std::int64_t{CalcKokuryoku(clan)} * 100 / divisor, 1, 100);
  // A percentage that starts at 100, so power adds to the base amount: power 50 with a coefficient
  // of 100 gives 150. The safe share below works the same way.
  const std::int64_t o =
      power * GetParam(ParamId::NAISEI_H07_TORIHIKI_SAIDAITORIHIKIRYOU_KOKURYOKUDOKEISUU) / 100 +
      100;
  const std::int64_t l =
      share * GetParam(ParamId::NAISEI_H07_TORIHIKI_SAIDAITORIHIKIRYOU_UNSOUANZENDOKEISUU) / 100 +
      100;
  std::array<std::int64_t, 4> amounts{};
  // Both factors are percentages, so their product is 10,000 times too large; dividing by ten
  // times that and multiplying by 10 also cuts to a multiple of 10. Base 1,005 with factors 150
  // and 120 gives 18,090,000 / 100,000 = 180, so 1,800.
  for (std::size_t i = 0; i < outs.size(); ++i)
    if (outs[i] != nullptr) amounts[i] = o * *outs[i] * l / 100000 * 10;
  const CWorld* world = GetWorld();
  const CGameState* state = MerchantState();
  // The state test also covers the world dereferenced below, because MerchantState returns a state
  // only when there is a world.
  if (a0 != nullptr && state != nullptr && state->GetSeason() == kMerchantAutumn &&
      CountBadHarvestProvinces(*world) <
          GetParam(ParamId::NAISEI_H07_TORIHIKI_HOUSAKUKYOUSAKU_HANTEI))
    amounts[0] *= 2;
  // Written back only after the doubling, so saturation applies to the final amounts.
  for (std::size_t i = 0; i < outs.size(); ++i)
    if (outs[i] != nullptr) *outs[i] = SaturateToInt32(amounts[i]);
}

// Decides the merchant first, since the amounts depend on his kind, then stores both where the
// trade command's checks read them.
void SetupTradeVisit(const CGundan* corps) {
  if (!IsValidRecord(corps)) return;
  CGameState* state = MerchantState();
  const std::int32_t kind = DecideMerchantVisit(corps);
  if (state != nullptr) state->SetPanelKind(kind);
  // The zeros matter when no merchant kind is found: CalcTradeAmounts then scales these values,
  // and all four stocks become 0.
  std::array<std::int32_t, 4> amounts{};
  CalcTradeAmounts(corps, kind, &amounts[0], &amounts[1], &amounts[2], &amounts[3]);
  if (state == nullptr) return;
  for (std::size_t i = 0; i < amounts.size(); ++i)
    state->SetTradeStock(static_cast<std::int32_t>(i), amounts[i]);
}

// The offer is rebuilt from scratch on each call: clear the slots, draw whether there is a sale,
// collect what the merchant deals in, narrow it to a pool, then pick from the pool.
void ChooseMerchantTreasures(const CGundan* corps) {
  CWorld* world = GetWorld();
  CGameState* state = MerchantState();
  if (state == nullptr || corps == nullptr) return;
  // Null stands for all slots here. Clearing comes before every early return, so a visit without a
  // sale does not keep the previous offer.
  state->RemoveMerchantKahou(nullptr);
  // The keyed draw keeps no state: the sale chance is drawn before the treasures are
  // walked, so most visits, which offer nothing, skip the walk.
  if (MerchantDraw(corps, 100, 0) >= GetParam(ParamId::NAISEI_H07_TORIHIKI_KAHOU_SELLKAKURITSU))
    return;
  // Decided again and not read from the game state, so this step does not depend on
  // SetupTradeVisit having run before it.
  const std::int32_t kind = DecideMerchantVisit(corps);
  std::vector<CKahou*> candidates;
  for (CKahou* treasure : world->GetKahouList()) {
    // Owned treasures are left out, so the merchant cannot sell what a clan already holds.
    if (treasure != nullptr && treasure->IsUnowned() && MerchantDealsIn(kind, *treasure))
      candidates.push_back(treasure);
  }
  if (candidates.empty()) return;
  const std::int32_t range = GetParam(ParamId::NAISEI_H07_TORIHIKI_KAHOU_PICKUPRANGE);
  std::vector<CKahou*> pool;
  if (candidates.size() <= static_cast<std::uint32_t>(range)) {
    pool = candidates;
  } else {
    // Cheapest first; equal values keep their list order.
    std::stable_sort(candidates.begin(), candidates.end(), [](const CKahou* a, const CKahou* b) {
      return a->GetValue() < b->GetValue();
    });
    // The number of candidates that do not fit in the pool, which is also the furthest the pool's
    // start can move up the sorted list.
    const std::int64_t excess = static_cast<std::int64_t>(candidates.size()) - range;
    const CSeiryoku* clan = corps->GetSeiryoku();
    // The parameter load refuses a divisor below 1; a table set by hand still divides by 1.
    const std::int64_t perCastles =
        std::max(1, GetParam(ParamId::NAISEI_H07_TORIHIKI_KAHOU_HONJOUSUU));
    const std::int64_t castles = clan != nullptr ? clan->CountHonjou() : 0;
    // More main castles slide the window toward dearer treasures. With 30 candidates, range 10 and
    // 5 castles for the full shift, 2 castles give 20 * 40 / 100 = 8, so entries 8 to 17; 5 or
    // more give 20, the ten dearest. The lower bound of 1 leaves out the cheapest candidate even
    // with no castle.
    const std::int64_t start =
        std::clamp<std::int64_t>(excess * (castles * 100 / perCastles) / 100, 1, excess);
    const auto first = candidates.begin() + start;
    pool.assign(first, first + std::min<std::int64_t>(range, candidates.end() - first));
  }
  const std::int32_t count = MerchantDraw(corps, 3, 0) + 1;
  // A pool smaller than the drawn count ends the loop early and leaves the remaining slots empty.
  for (std::int32_t i = 0; i < count && !pool.empty(); ++i) {
    const std::int32_t j = MerchantDraw(corps, static_cast<std::int32_t>(pool.size()), i);
    state->SetMerchantKahou(i, pool[static_cast<std::size_t>(j)]);
    // Removed once placed, so the same treasure cannot fill two slots; the next draw uses the
    // smaller pool size.
    pool.erase(pool.begin() + j);
  }
}

// Adds the record validity test, as ChooseMerchantTreasures itself rejects only a null corps.
void SetupMerchantTreasures(const CGundan* corps) {
  if (IsValidRecord(corps)) ChooseMerchantTreasures(corps);
}
