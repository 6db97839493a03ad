// Allied supplies, the month-end check of diplomacy work and the marriage-tie check on a
// small world: the player's clan 0 and computer clans 1..3, each with one base in its main
// corps; the player's base lies in province 0.
#include "game/ai/diplomacy/allied_supplies.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_node.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "lib/owinsys/system/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kShinrai = static_cast<std::int32_t>(GaikouStance::Shinrai);
constexpr std::int32_t kFutsuu = static_cast<std::int32_t>(GaikouStance::Futsuu);

// The double puts itself in place of the marriage rules when it is built and puts the former rules
// back when it goes out of scope. Copying is deleted because a second object would restore them
// once more.
class MarriageTieRulesDouble final : public IMarriageTieRules {
 public:
  MarriageTieRulesDouble() : previous_(SetMarriageTieRules(this)) {}
  ~MarriageTieRulesDouble() { SetMarriageTieRules(previous_); }
  MarriageTieRulesDouble(const MarriageTieRulesDouble&) = delete;
  MarriageTieRulesDouble& operator=(const MarriageTieRulesDouble&) = delete;
  // Records the pair and clears the tie in both relation records.
  void BreakMarriageTie(CSeiryoku* a, CSeiryoku* b, bool) override {
    breaks.emplace_back(a, b);
    // Both records are cleared because the check goes over all clans. A tie left over from the
    // first case would be found again in the second and spoil the count of one break.
    a->GetRelation(b->GetIndex())->engumiBushou = nullptr;
    b->GetRelation(a->GetIndex())->engumiBushou = nullptr;
  }
  std::vector<std::pair<CSeiryoku*, CSeiryoku*>> breaks;

 private:
  IMarriageTieRules* previous_;
};

// The four clans start out alike: stance Futsuu, no alliance, no war and no province flags. Each
// test adds just the friend, the war or the flag it needs, so with nothing added
// GrantAlliedSupplies finds no donor.
class AlliedSuppliesTest : public ::testing::Test {
 protected:
  AlliedSuppliesTest() {
    for (std::int32_t id = 0; id < 4; ++id) {
      clans_.push_back(&world_.Seiryoku(id));
      world_.Bushou(10 + id).SetStatus(BushouStatus::General);
      world_.MakeSeiryokuValid(clans_.back(), &world_.Bushou(10 + id));
    }
    world_.SetSeiryokuInPlay(clans_);
    world_.StartGame(CGameDate().Set(1560, 4, 10, 18));
    for (std::int32_t id = 0; id < 4; ++id) {
      CKyoten* base = world_.PlaceKyoten(id, &Clan(id));
      // The links are made in both directions: the base goes into its corps' member list, the
      // corps into the clan's, and the lord is assigned to the corps. Main() then finds the corps
      // at place 0.
      base->GetGundan()->AddMemberBase(base);
      Clan(id).AddGundan(base->GetGundan(), false);
      Clan(id).GetDaimyou()->SetGundan(base->GetGundan());
      Clan(id).SetAttitude(kFutsuu);
    }
    province_ = world_.World().GetKuni(0);
    world_.MakeKuniValid(province_);
    CKyoten* own = Clan(0).GetGundan(0)->MemberBases().front();
    // A base reaches its province through its map node. Node 5 links the player's base to province
    // 0, and that link is how the flags set on province_ apply to the player.
    own->SetNodeIndex(5);
    world_.World().GetMapNode(5)->SetKuni(province_);
    world_.GameState().SetPlayerGundan(Clan(0).GetGundan(0));
    // With JIKKOUHANTEICHI at 100 the draw for a delivery succeeds whatever number comes up; a
    // test sets it to 0 to make it fail. The base amount is 1000, from which the expected
    // deliveries follow.
    params_.Set(ParamId::GAIKOU_H07_BONUS_JIKKOUKANKAKU, 10)
        .Set(ParamId::GAIKOU_H07_BONUS_JIKKOUHANTEICHI, 100)
        .Set(ParamId::GAIKOU_H07_BONUS_KIHONTEIKYOURYOU, 1000)
        .Set(ParamId::GAIKOU_H07_BONUS_YORYOKUKEISUU, 2)
        .Set(ParamId::GAIKOU_H07_BONUS_HOUSAKUKEISUU, 2)
        .Set(ParamId::GAIKOU_H07_BONUS_UMATEPPOUKEISUU, 50);
    // Messages recorded while the world was set up are dropped, so Shown() answers only for what
    // the test itself does.
    Headless().Clear();
  }

  CSeiryoku& Clan(std::int32_t id) { return *clans_[static_cast<std::size_t>(id)]; }
  CGundan& Main(std::int32_t id) { return *Clan(id).GetGundan(0); }
  CRecordingPresentation& Headless() { return GetHeadlessPresentation(); }
  bool Shown(std::int32_t msgId) {
    return std::any_of(Headless().messages.begin(), Headless().messages.end(),
                       [msgId](const auto& m) { return m.msgId == msgId; });
  }
  void Ally(std::int32_t id) {
    // The alliance months are set in both clans' records, since each side keeps its own.
    Clan(0).SetDoumeiMonths(&Clan(id), 24);
    Clan(id).SetDoumeiMonths(&Clan(0), 24);
  }
  // The elapsed-day counter moves until the supplies' draws (keys 1 and 2) fit.
  void ChooseDraws(const std::function<bool(std::int32_t, std::int32_t)>& fits) {
    for (std::int32_t d = 0; d < 5000; ++d) {
      world_.GameState().ElapsedDays = d;
      // The arguments have to match the supplies' own calls. The keyed draws depend on the elapsed
      // day, and the day that fits stays set, so the grant that follows gets the numbers tested
      // here.
      if (fits(RandomKeyed(100, 1, 1, 0, 0, 0), RandomKeyed(100, 1, 2, 0, 0, 0))) return;
    }
    // FAIL leaves only this helper. The test body goes on after it, but the test is already marked
    // as failed.
    FAIL() << "no day with the draws wanted";
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  std::vector<CSeiryoku*> clans_;
  CKuni* province_ = nullptr;
};

TEST_F(AlliedSuppliesTest, AProvinceWithTheSecondFlagBringsRiceEvenInWar) {
  province_->SetFlag(1, true);
  Clan(3).SetKousenMonths(&Clan(0), 6);  // at war
  Ally(1);
  Main(1).SetSupplies(5000);
  // The ally has horses to spare as well. War alone can bring horses, as the next test shows, so
  // the unchanged 5000 proves that the province flag is considered before the war.
  Main(1).SetHorses(5000);
  Main(0).SetSupplies(0);
  GrantAlliedSupplies();
  const std::int32_t gain = Main(0).GetSupplies();
  EXPECT_GE(gain, 1000);
  // The base amount of 1000 is scaled by 100 to 140 percent, which gives 1000 to 1400 in whole
  // hundreds.
  EXPECT_LE(gain, 1400);
  EXPECT_EQ(gain % 100, 0);
  EXPECT_EQ(Main(1).GetSupplies(), 5000 - gain);
  EXPECT_EQ(Main(1).GetHorses(), 5000);
  EXPECT_TRUE(Shown(15746));
  EXPECT_TRUE(Shown(15974));  // an ally, not a vassal
  EXPECT_TRUE(Shown(17962));
  EXPECT_TRUE(Shown(17961));
}

TEST_F(AlliedSuppliesTest, HorsesInWarAtPercent140AndHorseFactor50Are700) {
  // A first draw from 40 to 69 selects horses in war, and a second below 20 gives 140 percent. The
  // delivery is 1000 * 140 / 100 = 1400, then 1400 * 50 / 100 = 700, so the player goes from 100
  // to 800 and the ally from 5000 to 4300.
  ChooseDraws([](std::int32_t r1, std::int32_t r2) { return r1 >= 40 && r1 < 70 && r2 < 20; });
  Clan(3).SetKousenMonths(&Clan(0), 6);
  Ally(1);
  Main(1).SetHorses(5000);
  Main(0).SetHorses(100);
  GrantAlliedSupplies();
  EXPECT_EQ(Main(0).GetHorses(), 800);
  EXPECT_EQ(Main(1).GetHorses(), 4300);
  EXPECT_TRUE(Shown(15748));
  EXPECT_TRUE(Shown(17966));
}

TEST_F(AlliedSuppliesTest, EqualDonorsAShinraiClanListedLaterBeatsAFutsuuOne) {
  // The flag fixes the goods to rice, so comparing the supplies is enough to tell which clan gave.
  province_->SetFlag(1, true);
  const struct {
    std::int32_t first, second, donor;
  } cases[] = {{kFutsuu, kShinrai, 2},
               {kFutsuu, kFutsuu, 1},
               {kShinrai, kFutsuu, 1},
               {kShinrai, kShinrai, 1}};
  Ally(1);
  Ally(2);
  for (const auto& c : cases) {
    Clan(1).SetAttitude(c.first);
    Clan(2).SetAttitude(c.second);
    Main(1).SetSupplies(5000);
    Main(2).SetSupplies(5000);
    // Each delivery moves this date to the current day. It is set far back again, or the interval
    // would stop the cases after the first.
    world_.GameState().SetRelationDate(CGameDate().Set(1500, 1, 1, 0));
    GrantAlliedSupplies();
    EXPECT_LT(Main(c.donor).GetSupplies(), 5000) << c.first << " " << c.second;
    // The donor is clan 1 or 2, so 3 - donor names the other one, which must not have given
    // anything.
    EXPECT_EQ(Main(3 - c.donor).GetSupplies(), 5000) << c.first << " " << c.second;
  }
}

TEST_F(AlliedSuppliesTest, ADonorShortOfStockEndsAtZeroAndThePlayerGetsTheFullAmount) {
  province_->SetFlag(1, true);
  // At the fixture's value of 2 an ally with 100 in stock would be too poor to be asked; 0 lets
  // him qualify.
  params_.Set(ParamId::GAIKOU_H07_BONUS_YORYOKUKEISUU, 0);
  Ally(1);
  Main(1).SetSupplies(100);
  Main(0).SetSupplies(0);
  GrantAlliedSupplies();
  EXPECT_EQ(Main(1).GetSupplies(), 0);
  // The delivery is at least 1000 while the donor had 100. What the player receives is not cut to
  // what the donor could pay, so rice is not conserved here.
  EXPECT_GE(Main(0).GetSupplies(), 1000);
}

TEST_F(AlliedSuppliesTest, TheLastEventDateMovesOnlyWithADelivery) {
  province_->SetFlag(1, true);
  // The date lies 60 years back, so the interval has long passed and cannot be the reason why the
  // first two calls deliver nothing.
  const CGameDate before = CGameDate().Set(1500, 1, 1, 0);
  world_.GameState().SetRelationDate(before);
  Main(1).SetSupplies(5000);
  GrantAlliedSupplies();  // no friend
  EXPECT_EQ(world_.GameState().GetRelationDate().ToHours(), before.ToHours());
  Ally(1);
  params_.Set(ParamId::GAIKOU_H07_BONUS_JIKKOUHANTEICHI, 0);
  GrantAlliedSupplies();  // the draw fails
  EXPECT_EQ(world_.GameState().GetRelationDate().ToHours(), before.ToHours());
  params_.Set(ParamId::GAIKOU_H07_BONUS_JIKKOUHANTEICHI, 100);
  GrantAlliedSupplies();
  const CGameDate& today = world_.GameState().GetCurrentDate();
  EXPECT_EQ(world_.GameState().GetRelationDate().ToHours(), today.ToHours());
  // Within the interval nothing more comes.
  const std::int32_t rice = Main(0).GetSupplies();
  // No time has passed since the delivery, so the interval of 10 has not run out, although the
  // friend, the flag and the draw would all allow another one.
  GrantAlliedSupplies();
  EXPECT_EQ(Main(0).GetSupplies(), rice);
}

TEST_F(AlliedSuppliesTest, AHarvestGiftComesFromTheRichestQualifyingFriend) {
  CKuni* rich = world_.World().GetKuni(1);
  world_.MakeKuniValid(rich);
  rich->SetFlag(0, true);
  // Both vassals' bases lie in the flagged province 1, so both qualify and the stock decides: 9000
  // against 6000. The player's own province has no flag and there is no war, which leaves the
  // harvest as the occasion.
  for (std::int32_t id : {1, 2}) {
    CKyoten* base = Main(id).MemberBases().front();
    base->SetNodeIndex(10 + id);
    world_.World().GetMapNode(10 + id)->SetKuni(rich);
    Clan(id).SetSuzerain(&Clan(0));  // vassals of the player
  }
  Clan(1).SetAttitude(static_cast<std::int32_t>(GaikouStance::Tekishi));  // no attitude test
  Main(1).SetSupplies(9000);
  Main(2).SetSupplies(6000);
  GrantAlliedSupplies();
  EXPECT_LT(Main(1).GetSupplies(), 9000);
  EXPECT_EQ(Main(2).GetSupplies(), 6000);
  EXPECT_TRUE(Shown(15971));  // the vassal's message
}

TEST_F(AlliedSuppliesTest, ATieWhoseWifeDiedIsBrokenWithTheNoticeOnlyForThePlayer) {
  MarriageTieRulesDouble rules;
  const struct {
    std::int32_t a, b;
    bool notice;
  } cases[] = {{0, 1, true}, {2, 3, false}};
  for (const auto& c : cases) {
    // Messages and recorded breaks are emptied for each case, so the second one is not judged by
    // the notice and the pair of the first.
    Headless().Clear();
    rules.breaks.clear();
    // Officers 200 and 300 serve the first case, 202 and 302 the second, so no dead wife is
    // carried over between them.
    CBushou& wife = world_.Bushou(200 + c.a);
    CBushou& husband = world_.Bushou(300 + c.a);
    wife.SetFemale(1);
    wife.SetStatus(BushouStatus::Gone);
    husband.SetStatus(BushouStatus::General);
    // A's side names the husband, B's side the wife: o1 (B's record for A) is the wife.
    Clan(c.b).GetRelation(c.a)->engumiBushou = &wife;
    Clan(c.a).GetRelation(c.b)->engumiBushou = &husband;
    CheckAllMarriageTies();
    // The tie is recorded on both sides, but the pair is broken once, with the clan of lower index
    // given first.
    ASSERT_EQ(rules.breaks.size(), 1u);
    EXPECT_EQ(rules.breaks[0].first, &Clan(c.a));
    EXPECT_EQ(rules.breaks[0].second, &Clan(c.b));
    // The player is clan 0. The break between clans 2 and 3 takes place just the same, only
    // without the notice.
    EXPECT_EQ(Shown(16062), c.notice);
  }
}

TEST_F(AlliedSuppliesTest, TheWorkMonthEndReportsAndEndsByTheTargetsState) {
  // The pointer made by CreateMeirei is owned here and freed at the end of the test; the calls
  // below work on the plain pointer.
  const std::unique_ptr<CMeirei> owned(CreateMeirei(CMeirei::kKindTaiki));
  CMeirei* order = owned.get();
  CBushou& envoy = world_.Bushou(60);
  envoy.SetStatus(BushouStatus::General);
  order->AddOfficer(&envoy);
  // The distance limit is set so high that the target's distance does not end the work; friendship
  // and stance are left to decide.
  params_.Set(ParamId::GAIKOU_H07_TAISHOUSEIRYOKU_KYORI, 1000000);
  SetFriendship(&Clan(1), &Clan(0), 50);
  // A return of 0 lets the work go on and 1 ends it. At a friendship of 50 it goes on, and at 100
  // below it is finished and reported.
  EXPECT_EQ(FinishGaikouWorkMonth(order, 1), 0);
  SetFriendship(&Clan(1), &Clan(0), 100);
  EXPECT_EQ(FinishGaikouWorkMonth(order, 1), 1);
  EXPECT_TRUE(Shown(16063));
  EXPECT_TRUE(Shown(18122));
  Clan(1).SetAttitude(static_cast<std::int32_t>(GaikouStance::Danzetsu));
  Headless().Clear();
  // Friendship is still at 100 from the step before, yet the report is now 16064: the stance
  // Danzetsu is considered ahead of the reached goal.
  EXPECT_EQ(FinishGaikouWorkMonth(order, 1), 1);
  EXPECT_TRUE(Shown(16064));
  EXPECT_EQ(FinishGaikouWorkMonth(order, 119), 1);  // no valid target: no report
}

}  // namespace
