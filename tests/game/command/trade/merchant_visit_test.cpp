// The merchant visit: which merchant comes (the Sakai merchant first, the Nanban merchant
// only with flag 0x200), the main-castle bands, the trade amounts with their scaling, the
// autumn doubling and the stored clamp, and the treasures the merchant offers from his pool.
#include "game/command/trade/merchant_visit.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/map/town_builder.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/save/archive.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/records/kahou.h"
#include "game/world/turn/game_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <set>
#include <vector>

namespace {

using fixtures::ParamOverride;
using fixtures::TestWorld;

constexpr std::int32_t kMerchantTestPortKind = 54;

// The fixture builds one clan with one corps and one main castle and flattens the tuning: both
// visit chances start at 0, their caps and the main-castle bands at 100. A test therefore changes
// just the parameters it is about, and until it does the ordinary merchant comes.
class MerchantVisitTest : public ::testing::Test {
 protected:
  MerchantVisitTest() {
    Today(5, 10);
    clan_ = &world_.Seiryoku(6);
    world_.MakeSeiryokuValid(clan_);
    corps_ = world_.Record<CGundan>(30);
    world_.MakeGundanValid(corps_, clan_);
    clan_->AddGundan(corps_, false);
    base_ = AddBase(20, true);
    // Every band keeps the whole value unless a test says otherwise.
    for (ParamId band : kBands) params_.Set(band, 100);
    params_.Set(ParamId::NAISEI_H07_TORIHIKI_RAIHOUHANTEI_1, 0)
        .Set(ParamId::NAISEI_H07_TORIHIKI_RAIHOUHANTEI_2, 0)
        .Set(ParamId::NAISEI_H07ZV_TORIHIKI_SHOUNIN_GOYOUSHOUKANHOSEI, 0)
        .Set(ParamId::NAISEI_H07_TORIHIKI_SHOUNIN_MINATOHOSEI, 0)
        .Set(ParamId::NAISEI_H07_TORIHIKI_RAIHOU_SAKAI_MAX, 100)
        .Set(ParamId::NAISEI_H07_TORIHIKI_RAIHOU_NANBAN_MAX, 100)
        .Set(ParamId::GAIKOU_H07_KOKURYOKU_HONJOU, 100)
        .Set(ParamId::GAIKOU_H07_KOKURYOKU_SHIJOU, 0)
        .Set(ParamId::GAIKOU_H07_TAISHOUSEIRYOKU_KYORI, 0)
        .Set(ParamId::NAISEI_H07_TORIHIKI_KOKURYKUDO_MAX, 200)
        .Set(ParamId::NAISEI_H07_TORIHIKI_SAIDAITORIHIKIRYOU_KOKURYOKUDOKEISUU, 200)
        .Set(ParamId::NAISEI_H07_TORIHIKI_SAIDAITORIHIKIRYOU_UNSOUANZENDOKEISUU, 100)
        .Set(ParamId::NAISEI_H07_TORIHIKI_HOUSAKUKYOUSAKU_HANTEI, 2)
        .Set(ParamId::NAISEI_H07_TORIHIKI_KAHOU_SELLKAKURITSU, 100)
        .Set(ParamId::NAISEI_H07_TORIHIKI_KAHOU_PICKUPRANGE, 20)
        .Set(ParamId::NAISEI_H07_TORIHIKI_KAHOU_HONJOUSUU, 1);
    const std::array<ParamId, 4> ordinary = {ParamId::NAISEI_H07_TORIHIKI_KIHONRYOU_TSUUJOU_0,
                                             ParamId::NAISEI_H07_TORIHIKI_KIHONRYOU_TSUUJOU_1,
                                             ParamId::NAISEI_H07_TORIHIKI_KIHONRYOU_TSUUJOU_2,
                                             ParamId::NAISEI_H07_TORIHIKI_KIHONRYOU_TSUUJOU_3};
    for (std::size_t i = 0; i < ordinary.size(); ++i)
      params_.Set(ordinary[i], 100 * static_cast<std::int32_t>(i + 1));
    std::strcpy(world_.World().GetShisetsu(kMerchantTestPortKind)->Name, "Port");
    // Walks a copy of the treasure list, because RemoveKahou changes the list itself. Starting
    // from an empty list lets a test name the whole set of candidates.
    for (CKahou* treasure : std::vector<CKahou*>(world_.World().GetKahouList().begin(),
                                                 world_.World().GetKahouList().end()))
      world_.World().RemoveKahou(treasure);
  }

  void Today(std::int32_t month, std::int32_t day) {
    CGameDate today;
    today.Set(1560, month, day, 8);
    world_.StartGame(today);
  }
  // Membership has two halves, the base's link to its corps and the corps' list of bases, and both
  // are set here. With honjou set the base counts as a main castle, which can move the clan to
  // another band and shift the treasure pool.
  CKyoten* AddBase(std::int32_t id, bool honjou) {
    CKyoten* base = world_.PlaceKyoten(id, clan_, honjou);
    base->SetGundan(corps_);
    corps_->AddMemberBase(base);
    return base;
  }
  // The Sakai and Nanban visit chances in percent before main castles and caps.
  void Chances(std::int32_t sakai, std::int32_t nanban) {
    // Mind the order: parameter 2 holds the Sakai chance and parameter 1 the Nanban chance.
    params_.Set(ParamId::NAISEI_H07_TORIHIKI_RAIHOUHANTEI_2, sakai)
        .Set(ParamId::NAISEI_H07_TORIHIKI_RAIHOUHANTEI_1, nanban);
  }
  // A free treasure of the origin class and value at the end of the world's list.
  CKahou* Treasure(std::int32_t id, std::int32_t origin, std::int32_t value) {
    // A treasure must be unowned to be a candidate, so the state is set before it joins the list.
    // The order of calls matters to the pool test, where treasures of equal value rank by their
    // place in the list.
    CKahou* treasure = world_.Record<CKahou>(id);
    treasure->SetNameHead("Treasure");
    treasure->SetState(CKahou::kStateUnowned);
    treasure->SetEffectType(origin);
    treasure->SetValue(value);
    world_.World().AddKahou(treasure);
    return treasure;
  }
  std::vector<CKahou*> Offered() {
    std::vector<CKahou*> offered;
    for (std::int32_t i = 0; i < CGameState::kMerchantSlots; ++i)
      if (CKahou* t = world_.GameState().GetMerchantKahou(i)) offered.push_back(t);
    return offered;
  }
  // The four outputs start at 0. That suits the ordinary merchant, whose starting amounts come
  // from parameters. A kind such as -1 would merely scale these zeros, so the tests of that kind
  // call CalcTradeAmounts themselves.
  std::array<std::int32_t, 4> Amounts(std::int32_t kind) {
    std::array<std::int32_t, 4> a{};
    CalcTradeAmounts(corps_, kind, &a[0], &a[1], &a[2], &a[3]);
    return a;
  }

  // The index is the band: 0 for no main castle, 1 for one or two, 2 for three or four, 3 for five
  // and six. MainCastleBandsScaleAValue checks these borders.
  static constexpr ParamId kBands[] = {ParamId::NAISEI_H07_TORIHIKI_SHOUNIN_HONJOUHOSEICHI_0,
                                       ParamId::NAISEI_H07_TORIHIKI_SHOUNIN_HONJOUHOSEICHI_1,
                                       ParamId::NAISEI_H07_TORIHIKI_SHOUNIN_HONJOUHOSEICHI_2,
                                       ParamId::NAISEI_H07_TORIHIKI_SHOUNIN_HONJOUHOSEICHI_3};

  TestWorld world_;
  ParamOverride params_;
  CSeiryoku* clan_ = nullptr;
  CGundan* corps_ = nullptr;
  CKyoten* base_ = nullptr;
};

// Chances of 0 and 100 take the luck out of the draw, so the outcome must be the same on all 28
// days. The first row fixes the order of the draws: Sakai comes before Nanban and wins although
// both would pass.
TEST_F(MerchantVisitTest, TheSakaiMerchantComesFirstAndTheNanbanMerchantNeedsTheFlag) {
  struct Case {
    std::int32_t sakai, nanban;
    bool flag;
    std::int32_t kind;
  };
  const Case cases[] = {
      {100, 100, true, kMerchantSakai},  // both pass: Sakai
      {0, 100, true, kMerchantNanban},
      {0, 100, false, kMerchantOrdinary},  // no flag 0x200: never Nanban
      {0, 0, true, kMerchantOrdinary},
  };
  for (const Case& c : cases) {
    Chances(c.sakai, c.nanban);
    clan_->SetPolicyGate2(c.flag);
    for (std::int32_t day = 1; day <= 28; ++day) {
      Today(5, day);
      EXPECT_EQ(DecideMerchantVisit(corps_), c.kind) << c.sakai << " " << c.nanban << " " << day;
    }
  }
  EXPECT_EQ(DecideMerchantVisit(nullptr), -1);
  CGundan* orphan = world_.Record<CGundan>(31);
  EXPECT_EQ(DecideMerchantVisit(orphan), -1);
}

TEST_F(MerchantVisitTest, PortsMerchantHousesAndCapsSetTheChances) {
  clan_->SetPolicyGate2(true);
  fixtures::LayOutTown(*base_, std::vector<fixtures::TownDistrictDesc>(4, {2, 0, 0, true}), {0, 0},
                       8, 64);
  for (std::int32_t d = 0; d < 4; ++d) {
    base_->District(d).facility.kind = kMerchantTestPortKind;
    base_->District(d).facility.previousKind = CKukakuShisetsu::kNoKind;
  }
  EXPECT_EQ(CountGundanPorts(corps_), 4);
  EXPECT_EQ(CountGundanPorts(nullptr), 0);
  // Four ports at 25 each make the Nanban merchant certain.
  params_.Set(ParamId::NAISEI_H07_TORIHIKI_SHOUNIN_MINATOHOSEI, 25);
  // The Nanban chance is 0 + 4 x 25 = 100. Sakai is drawn first, so this result also shows that
  // the ports did not make him certain.
  EXPECT_EQ(DecideMerchantVisit(corps_), kMerchantNanban);
  // A house of the Sakai merchants (renovation design 50 as part 6) at 100 makes him certain.
  params_.Set(ParamId::NAISEI_H07ZV_TORIHIKI_SHOUNIN_GOYOUSHOUKANHOSEI, 100);
  base_->SetDesign(6, world_.World().GetKaishuuDesign(50));
  EXPECT_EQ(DecideMerchantVisit(corps_), kMerchantSakai);
  // A cap of 0 or below lets no draw pass.
  for (const std::int32_t cap : {0, -5}) {
    // The port and house bonuses keep their full values. The cap applies after them, so a chance
    // of 100 is cut to 0 or -5 and both draws fail on each day.
    params_.Set(ParamId::NAISEI_H07_TORIHIKI_RAIHOU_SAKAI_MAX, cap)
        .Set(ParamId::NAISEI_H07_TORIHIKI_RAIHOU_NANBAN_MAX, cap);
    for (std::int32_t day = 1; day <= 28; ++day) {
      Today(5, day);
      EXPECT_EQ(DecideMerchantVisit(corps_), kMerchantOrdinary) << cap << " " << day;
    }
  }
}

TEST_F(MerchantVisitTest, MainCastleBandsScaleAValue) {
  const std::int32_t percent[] = {10, 20, 30, 40};
  for (std::size_t i = 0; i < std::size(kBands); ++i) params_.Set(kBands[i], percent[i]);
  struct Case {
    std::int32_t castles, scaled;
  };
  // The fixture's base is the first main castle; further ones join one by one.
  const Case cases[] = {{1, 20}, {2, 20}, {3, 30}, {4, 30}, {5, 40}, {6, 40}};
  // Id 20 belongs to the fixture's base, so the added castles start at 21. Castles only accumulate
  // over the loop, which is why the cases must stand in rising order of their count.
  std::int32_t id = 21;
  for (const Case& c : cases) {
    while (clan_->CountHonjou() < c.castles) AddBase(id++, true);
    EXPECT_EQ(ScaleByMainCastles(clan_, 100), c.scaled) << c.castles;
    // Negative values are cut toward zero: at 30 percent, -55 gives -1650 / 100 = -16, not -17.
    EXPECT_EQ(ScaleByMainCastles(clan_, -55), -55 * c.scaled / 100) << c.castles;
  }
  EXPECT_EQ(ScaleByMainCastles(nullptr, 100), 0);
  CSeiryoku* bare = &world_.Seiryoku(7);
  world_.MakeSeiryokuValid(bare);
  EXPECT_EQ(ScaleByMainCastles(bare, 100), 10);  // no main castle
}

// The division by 100,000 comes before the final times 10, so the last digit is lost: 200 x 400 x
// 101 / 100,000 is 80.8, kept as 80, and the amount is 800 rather than 808.
TEST_F(MerchantVisitTest, TradeAmountsScaleByPowerAndSafetyInStepsOfTen) {
  // Power 100 of 200 is 50 %: o = 50 x 200 / 100 + 100 = 200. No diplomacy target: share 1,
  // l = 1 x 100 / 100 + 100 = 101. Amount x becomes (200 x x x 101 / 100,000) x 10.
  EXPECT_EQ(Amounts(kMerchantOrdinary), (std::array<std::int32_t, 4>{200, 400, 600, 800}));
  params_.Set(ParamId::NAISEI_H07_TORIHIKI_KIHONRYOU_TSUUJOU_1, 1000);
  EXPECT_EQ(Amounts(kMerchantOrdinary)[1], 2020);
  // Another kind keeps the caller's starting amounts and scales them.
  std::int32_t a1 = 1000;
  CalcTradeAmounts(corps_, -1, nullptr, &a1, nullptr, nullptr);
  EXPECT_EQ(a1, 2020);
  // Power is kept within 1..100 %, and a divisor parameter below 2 counts as 1.
  params_.Set(ParamId::NAISEI_H07_TORIHIKI_KOKURYKUDO_MAX, 1);
  // o = 100 x 200 / 100 + 100 = 300.
  EXPECT_EQ(Amounts(kMerchantOrdinary)[3], (300 * 400 * 101 / 100000) * 10);
}

// Doubling needs two things at once: a month from 9 to 11, and fewer bad harvests than the
// parameter that the fixture sets to 2. One bad harvest in month 11 still doubles, two in month 10
// do not, and months 8 and 12 lie just outside.
TEST_F(MerchantVisitTest, InAutumnWithFewBadHarvestsAmountZeroDoubles) {
  struct Case {
    std::int32_t month;
    std::int32_t badHarvests;
    bool doubles;
  };
  std::vector<CKuni*> provinces;
  for (std::int32_t id : {10, 11, 12}) {
    provinces.push_back(world_.World().GetKuni(id));
    world_.MakeKuniValid(provinces.back());
  }
  world_.SetSeiryokuInPlay({clan_});
  ASSERT_EQ(world_.World().GetKuniList().size(), 3u);
  const Case cases[] = {{9, 0, true}, {11, 1, true}, {10, 2, false}, {8, 0, false}, {12, 0, false}};
  for (const Case& c : cases) {
    Today(c.month, 10);
    for (std::int32_t k = 0; k < 3; ++k)
      provinces[static_cast<std::size_t>(k)]->SetFlag(CKuni::kFlagBadHarvest, k < c.badHarvests);
    const std::array<std::int32_t, 4> a = Amounts(kMerchantOrdinary);
    EXPECT_EQ(a[0], c.doubles ? 400 : 200) << c.month << " " << c.badHarvests;
    EXPECT_EQ(a[0] % 10, 0);
    EXPECT_EQ(a[1], 400) << c.month;
  }
}

TEST_F(MerchantVisitTest, LargeCoefficientsComputeIn64BitsAndTheStoreClampsTo60000) {
  params_.Set(ParamId::NAISEI_H07_TORIHIKI_SAIDAITORIHIKIRYOU_KOKURYOKUDOKEISUU, 10000)
      .Set(ParamId::NAISEI_H07_TORIHIKI_SAIDAITORIHIKIRYOU_UNSOUANZENDOKEISUU, 10000)
      .Set(ParamId::NAISEI_H07_TORIHIKI_KOKURYKUDO_MAX, 1);
  for (ParamId amount : {ParamId::NAISEI_H07_TORIHIKI_KIHONRYOU_TSUUJOU_0,
                         ParamId::NAISEI_H07_TORIHIKI_KIHONRYOU_TSUUJOU_1})
    params_.Set(amount, 10000);
  params_.Set(ParamId::NAISEI_H07_TORIHIKI_KIHONRYOU_TSUUJOU_2, 1);
  // o = 100 x 10,000 / 100 + 100 = 10,100; l = 1 x 10,000 / 100 + 100 = 200.
  const std::int64_t expected = std::int64_t{10100} * 10000 * 200 / 100000 * 10;
  // The product 10,100 x 10,000 x 200 is 20,200,000,000 and does not fit in 32 bits. After the
  // division and the times 10 the result is 2,020,000, which does.
  EXPECT_EQ(Amounts(kMerchantOrdinary)[1], expected);
  std::int32_t huge = std::numeric_limits<std::int32_t>::max();
  CalcTradeAmounts(corps_, -1, &huge, nullptr, nullptr, nullptr);
  EXPECT_EQ(huge, std::numeric_limits<std::int32_t>::max());  // saturated, not wrapped
  // A negative start keeps its sign at this stage: -1,000,000 comes to -202,000,000, which still
  // fits in 32 bits. The lower bound of 0 belongs to the store, not to the calculation.
  std::int32_t negative = -1000000;
  CalcTradeAmounts(corps_, -1, nullptr, nullptr, &negative, nullptr);
  EXPECT_LT(negative, 0);
  // The visit stores the kind and the amounts, each within 0..60,000.
  world_.GameState().SetTradeStock(3, 5);
  // SetupTradeVisit works out the merchant and the amounts itself. Both chances are 0, so the kind
  // is ordinary, and nothing doubles in month 5. The 2,020,000 computed for slots 0 and 1 is cut
  // to 60,000.
  SetupTradeVisit(corps_);
  CGameState& state = world_.GameState();
  EXPECT_EQ(state.PanelKind, kMerchantOrdinary);
  EXPECT_EQ(state.GetTradeStock(0), 60000);
  EXPECT_EQ(state.GetTradeStock(1), 60000);
  EXPECT_EQ(state.GetTradeStock(2), 200);  // 10,100 x 1 x 200 / 100,000 = 20, times 10
  // 60,000 survives a save as the unsigned 16-bit value it is.
  std::vector<std::uint8_t> buffer(64 * 1024);
  CArchive save;
  save.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()), CArchive::kModeSave,
                       false);
  save.SetVersion(static_cast<std::int32_t>(GameStateVersion::Current));
  ASSERT_TRUE(state.Serialize(save));
  buffer.resize(static_cast<std::size_t>(save.GetPosition()));
  // Clears the live value first, so that 60,000 can only come back from the archive. Read as a
  // signed 16-bit value it would be -5536.
  state.SetTradeStock(0, 0);
  CArchive load;
  load.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()), CArchive::kModeLoad,
                       false);
  load.SetVersion(static_cast<std::int32_t>(GameStateVersion::Current));
  ASSERT_TRUE(state.Serialize(load));
  EXPECT_EQ(state.GetTradeStock(0), 60000);
}

TEST_F(MerchantVisitTest, AnInvalidCorpsLeavesTheStoredVisitAlone) {
  world_.GameState().SetPanelKind(kMerchantNanban);
  world_.GameState().SetTradeStock(0, 77);
  CGundan* orphan = world_.Record<CGundan>(31);
  SetupTradeVisit(orphan);
  SetupTradeVisit(nullptr);
  EXPECT_EQ(world_.GameState().PanelKind, kMerchantNanban);
  EXPECT_EQ(world_.GameState().GetTradeStock(0), 77);
  CKahou* offered = Treasure(1, 0, 3);
  world_.GameState().SetMerchantKahou(0, offered);
  // With an invalid corps the slots are not even emptied. That differs from a valid corps that
  // fails the sale chance, whose slots are cleared.
  SetupMerchantTreasures(orphan);
  EXPECT_EQ(Offered(), std::vector<CKahou*>{offered});
}

// The candidates probe what each merchant deals in. The ordinary one takes origins 0 and 2 but
// leaves the dear pieces: for origin 0 value 5 passes and 6 fails, for origin 2 value 4 passes and
// 9 fails. Nanban takes origins 1 and 2 and Sakai 0 and 2, cheap or dear.
TEST_F(MerchantVisitTest, EachMerchantOffersOnlyTheFreeTreasuresHeDealsIn) {
  // id, origin, value
  CKahou* plain = Treasure(1, 0, 5);
  CKahou* plainDear = Treasure(2, 0, 6);
  CKahou* mixedCheap = Treasure(3, 2, 4);
  CKahou* mixedDear = Treasure(4, 2, 9);
  CKahou* foreign = Treasure(5, 1, 1);
  CKahou* held = Treasure(6, 0, 3);
  held->SetState(CKahou::kStateOwned);
  CKahou* fine = Treasure(7, 0, 4);
  struct Case {
    std::int32_t sakai, nanban;
    std::set<CKahou*> deals;
  };
  clan_->SetPolicyGate2(true);
  const Case cases[] = {
      {0, 0, {plain, mixedCheap, fine}},
      {0, 100, {mixedCheap, mixedDear, foreign}},
      {100, 0, {plain, plainDear, mixedCheap, mixedDear, fine}},
  };
  for (const Case& c : cases) {
    // SetupTradeVisit is not called in this test, so the offers follow from the chances set here
    // and not from a merchant kind stored beforehand.
    Chances(c.sakai, c.nanban);
    for (std::int32_t day = 1; day <= 20; ++day) {
      Today(5, day);
      SetupMerchantTreasures(corps_);
      const std::vector<CKahou*> offered = Offered();
      EXPECT_FALSE(offered.empty());
      EXPECT_LE(offered.size(), 3u);
      for (CKahou* t : offered) EXPECT_EQ(c.deals.count(t), 1u) << t->GetIndex() << " " << day;
      EXPECT_EQ(std::set<CKahou*>(offered.begin(), offered.end()).size(), offered.size());
    }
  }
  // No sale this time: the slots are emptied all the same.
  params_.Set(ParamId::NAISEI_H07_TORIHIKI_KAHOU_SELLKAKURITSU, 0);
  SetupMerchantTreasures(corps_);
  EXPECT_TRUE(Offered().empty());
}

TEST_F(MerchantVisitTest, ThePoolHoldsEveryCandidateUpToTheRangeAndDearerOnesBeyondIt) {
  params_.Set(ParamId::NAISEI_H07_TORIHIKI_KAHOU_PICKUPRANGE, 2);
  // Values in list order 3, 1, 2: with R = 2 and three candidates the cheapest is never in
  // the pool; with two candidates both are.
  CKahou* three = Treasure(1, 0, 3);
  CKahou* one = Treasure(2, 0, 1);
  // Gathers the offers of 28 days. Equality with the expected pool then demands two things: no
  // treasure from outside it turns up, and each one inside it is drawn at least once.
  std::set<CKahou*> seen;
  for (std::int32_t day = 1; day <= 28; ++day) {
    Today(5, day);
    SetupMerchantTreasures(corps_);
    for (CKahou* t : Offered()) seen.insert(t);
  }
  EXPECT_EQ(seen, (std::set<CKahou*>{three, one}));
  // Sorted by value the candidates are 1, 2, 3, and the excess over R is 1. The pool starts one
  // place in and holds 2 and 3.
  CKahou* two = Treasure(3, 0, 2);
  seen.clear();
  for (std::int32_t day = 1; day <= 28; ++day) {
    Today(5, day);
    SetupMerchantTreasures(corps_);
    for (CKahou* t : Offered()) seen.insert(t);
  }
  EXPECT_EQ(seen, (std::set<CKahou*>{three, two}));
  // Six candidates, R = 2: excess 4. One main castle per HONJOUSUU (1) gives start 4 of
  // 1..4, the two dearest; at HONJOUSUU 4 the start is 4 x 25 / 100 = 1, which passes over
  // the first of the two cheapest.
  CKahou* four = Treasure(4, 0, 4);
  CKahou* five = Treasure(5, 0, 5);
  CKahou* alsoOne = Treasure(6, 2, 1);  // sorted after the earlier treasure of value 1
  struct Case {
    std::int32_t perCastles;
    std::set<CKahou*> pool;
  };
  // Sorted, the values are 1, 1, 2, 3, 4, 5, with places counted from 0. Start 4 covers places 4
  // and 5, the values 4 and 5. Start 1 covers places 1 and 2, which are the later treasure of
  // value 1 and the one of value 2.
  for (const Case& c : {Case{1, {four, five}}, Case{4, {alsoOne, two}}}) {
    params_.Set(ParamId::NAISEI_H07_TORIHIKI_KAHOU_HONJOUSUU, c.perCastles);
    seen.clear();
    for (std::int32_t day = 1; day <= 28; ++day) {
      Today(5, day);
      SetupMerchantTreasures(corps_);
      for (CKahou* t : Offered()) seen.insert(t);
    }
    EXPECT_EQ(seen, c.pool) << c.perCastles;
  }
  // A divisor of 0 set by hand (the parameter load refuses it) does not stop the merchant.
  params_.Set(ParamId::NAISEI_H07_TORIHIKI_KAHOU_HONJOUSUU, 0);
  SetupMerchantTreasures(corps_);
  EXPECT_FALSE(Offered().empty());
}

TEST(MerchantParameterTest, ATreasureDivisorBelowOneIsRefusedAtLoad) {
  ParamOverride params;
  SetParam(ParamId::NAISEI_H07_TORIHIKI_KAHOU_HONJOUSUU, 0);
  std::vector<ParamReplacement> replaced;
  // False means that something was replaced, and the list says what. The test looks for its own id
  // and does not fix the length of the list.
  EXPECT_FALSE(ValidateParams(&replaced));
  EXPECT_TRUE(std::any_of(replaced.begin(), replaced.end(), [](const ParamReplacement& r) {
    return r.id == ParamId::NAISEI_H07_TORIHIKI_KAHOU_HONJOUSUU;
  }));
  EXPECT_EQ(GetParam(ParamId::NAISEI_H07_TORIHIKI_KAHOU_HONJOUSUU), 20);
}

}  // namespace
