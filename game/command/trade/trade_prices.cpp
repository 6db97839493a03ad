// The market prices of the trade command.
#include "game/command/trade/trade_prices.h"

#include "game/core/param_table.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kuni.h"
#include "game/world/clans/seisaku.h"
#include "game/world/corps/gundan.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <algorithm>
#include <array>

namespace {

// The policy effect that moves the purchase prices.
constexpr std::int32_t kSoubaEffect = 16;
constexpr std::int32_t kSoubaMaxPrice = 9999;
// Purchase prices end at or above this even after the full district discount.
constexpr std::int32_t kSoubaMinBuyPrice = 100;
// In ten-thousandths: at the limit a purchase price keeps 6000/10000 of its value.
constexpr std::int32_t kSoubaMaxDiscount = -4000;
constexpr std::int32_t kSoubaAutumn = 2;

// The price change that each district of one kind brings. A kind of -1 fills an unused slot, which
// the row's discountCount keeps from being read.
struct SoubaDiscount {
  ParamId param;
  std::int32_t districtKind;
};

// One price of the market: its base price per class, inflation divisor and the trade
// districts that lower it (rice sale: none).
struct SoubaRow {
  // Indexed by market class 0, 1 or 2.
  std::array<ParamId, 3> base;
  ParamId inflation;
  std::array<SoubaDiscount, 2> discounts;
  std::int32_t discountCount;
  // Selects the clan and corps effect, the district discount and the 100..9999 bounds; a row
  // without it gets only the sale bounds.
  bool purchase;
  bool rice;
};

// The order must match the targets array in CalcSouba: rice, horse and gun purchase, then rice
// sale. The sale is row 3 here but item kind 4 in trade_item, so item kinds cannot index this
// table.
constexpr SoubaRow kSoubaRows[] = {
    {{ParamId::NAISEI_H07_TORIHIKI_KIHONSOUBA_0_0, ParamId::NAISEI_H07_TORIHIKI_KIHONSOUBA_1_0,
      ParamId::NAISEI_H07_TORIHIKI_KIHONSOUBA_2_0},
     ParamId::QUOTATION_INFLATION_KOME_BUY,
     {{{ParamId::NAISEI_H07_TORIHIKI_SOUBA_GERAKU_KOMEDONYA, 29},
       {ParamId::NAISEI_H07_TORIHIKI_SOUBA_GERAKU_KOMEKAISHO, 30}}},
     2,
     true,
     true},
    {{ParamId::NAISEI_H07_TORIHIKI_KIHONSOUBA_0_1, ParamId::NAISEI_H07_TORIHIKI_KIHONSOUBA_1_1,
      ParamId::NAISEI_H07_TORIHIKI_KIHONSOUBA_2_1},
     ParamId::QUOTATION_INFLATION_UMA_BUY,
     {{{ParamId::NAISEI_H07_TORIHIKI_SOUBA_GERAKU_KYUUSHA, 38},
       {ParamId::NAISEI_H07_TORIHIKI_SOUBA_GERAKU_BOKUJOU, 39}}},
     2,
     true,
     false},
    {{ParamId::NAISEI_H07_TORIHIKI_KIHONSOUBA_0_2, ParamId::NAISEI_H07_TORIHIKI_KIHONSOUBA_1_2,
      ParamId::NAISEI_H07_TORIHIKI_KIHONSOUBA_2_2},
     ParamId::QUOTATION_INFLATION_TEPPOU_BUY,
     {{{ParamId::NAISEI_H07_TORIHIKI_SOUBA_GERAKU_TEPPOUKAJI, 28},
       {ParamId::NAISEI_H07_TORIHIKI_SOUBA_GERAKU_TEPPOUKAJI, -1}}},
     1,
     true,
     false},
    {{ParamId::NAISEI_H07_TORIHIKI_KIHONSOUBA_0_3, ParamId::NAISEI_H07_TORIHIKI_KIHONSOUBA_1_3,
      ParamId::NAISEI_H07_TORIHIKI_KIHONSOUBA_2_3},
     ParamId::QUOTATION_INFLATION_KOME_SELL,
     {{{ParamId::NAISEI_H07_TORIHIKI_SOUBA_GERAKU_KOMEDONYA, -1},
       {ParamId::NAISEI_H07_TORIHIKI_SOUBA_GERAKU_KOMEDONYA, -1}}},
     0,
     false,
     true},
};

// Products and sums wrap as the 32-bit arithmetic of the prices does.
std::int32_t SoubaWrap(std::int64_t v) { return static_cast<std::int32_t>(v); }

// Adds up the districts of the kind over all member bases of the corps, so the discount grows with
// the whole corps and not with one base.
std::int32_t SoubaCorpsDistricts(const CGundan& corps, std::int32_t kind) {
  std::int32_t n = 0;
  for (const CKyoten* base : corps.MemberBases()) n += CountDistrictsOfKind(base, kind);
  return n;
}

// Each step works on the truncated result of the one before, so their order affects the price. For
// horses with base 500, 300 days over a divisor of 10 give 530, an effect of -10 gives 477, and a
// discount of -1000 gives 429.
std::int32_t SoubaPrice(const CGundan& corps, const SoubaRow& row, std::int32_t marketClass,
                        std::int32_t start) {
  std::int32_t price =
      marketClass >= 0 && marketClass <= 2 ? GetParam(row.base[marketClass]) : start;
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  const std::int32_t elapsed = state != nullptr ? state->ElapsedDays : 0;
  // Whole steps only: 45 days over a divisor of 30 add 1. The lower bound of 1 prevents a division
  // by zero.
  price = SoubaWrap(std::int64_t{price} + elapsed / std::max(GetParam(row.inflation), 1));
  if (row.purchase) {
    // The clan's and the corps' effects are summed first and applied once as a percentage, not one
    // after the other.
    const std::int32_t effect = GetClanEffect(corps.GetSeiryoku(), kSoubaEffect, false) +
                                corps.GetPolicyEffect(kSoubaEffect);
    price = SoubaWrap((100 + std::int64_t{effect}) * price / 100);
  }
  if (row.rice) price = AdjustKomeSoubaForHarvest(price);
  if (row.purchase) {
    std::int64_t discount = 0;
    for (std::int32_t i = 0; i < row.discountCount; ++i) {
      const SoubaDiscount& d = row.discounts[static_cast<std::size_t>(i)];
      // The parameter counts per district: two districts at -500 and one at -1000 make -2000, a
      // fifth off the price.
      discount += std::int64_t{GetParam(d.param)} * SoubaCorpsDistricts(corps, d.districtKind);
    }
    // The upper bound of 0 means that districts can lower a price but not raise it.
    discount = std::clamp<std::int64_t>(discount, kSoubaMaxDiscount, 0);
    price = SoubaWrap((10000 + discount) * price / 10000);
    return std::clamp(price, kSoubaMinBuyPrice, kSoubaMaxPrice);
  }
  const std::int32_t floor = GetParam(ParamId::NAISEI_H07_TORIHIKI_SOUBA_SELL_KOME_MIN);
  // std::clamp needs its lower bound first, so the bounds change places when the minimum parameter
  // lies above 9999.
  return floor <= kSoubaMaxPrice ? std::clamp(price, floor, kSoubaMaxPrice)
                                 : std::clamp(price, kSoubaMaxPrice, floor);
}

}  // namespace

std::int32_t AdjustKomeSoubaForHarvest(std::int32_t price) {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  if (state == nullptr || state->GetSeason() != kSoubaAutumn) return price;
  std::int32_t good = 0;
  std::int32_t bad = 0;
  // A province carrying both flags counts on both sides.
  for (const CKuni* kuni : world->GetKuniList()) {
    if (kuni == nullptr) continue;
    if (kuni->GetFlag(CKuni::kFlagBumperHarvest)) ++good;
    if (kuni->GetFlag(CKuni::kFlagBadHarvest)) ++bad;
  }
  const std::int32_t threshold = GetParam(ParamId::NAISEI_H07_TORIHIKI_HOUSAKUKYOUSAKU_HANTEI);
  ParamId percent = ParamId::NAISEI_H07_TORHIKI_AKI_HOSEI;
  // The bumper harvest is tested first and wins when both counts reach the threshold; with
  // neither, the plain autumn percentage stays.
  if (good >= threshold)
    percent = ParamId::NAISEI_H07_TORHIKI_HOUSAKU_HOSEI;
  else if (bad >= threshold)
    percent = ParamId::NAISEI_H07_TORHIKI_KYOUSAKU_HOSEI;
  // The parameter is a change added to 100: -20 turns a price of 400 into 320.
  return SoubaWrap(std::int64_t{price} * (100 + GetParam(percent)) / 100);
}

// For an invalid corps the caller's values stay as they were.
void CalcSouba(const CGundan* corps, std::int32_t marketClass, const SoubaPrices& out) {
  if (!IsValidRecord(corps)) return;
  std::int32_t* const targets[] = {out.komeBuy, out.umaBuy, out.teppouBuy, out.komeSell};
  for (std::size_t i = 0; i < std::size(kSoubaRows); ++i) {
    // The target's current value is passed in as the starting price, so each given variable must
    // be initialised by the caller.
    if (targets[i] != nullptr)
      *targets[i] = SoubaPrice(*corps, kSoubaRows[i], marketClass, *targets[i]);
  }
}
