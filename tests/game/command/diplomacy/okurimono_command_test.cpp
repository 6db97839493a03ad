// The gift command: the target codes and their guide lines, the availability, the delivery
// days, the treasure list and the sending.
#include "game/command/diplomacy/okurimono_command.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "fixtures/world/test_world.h"
#include "game/ai/analysis/kokuryoku.h"
#include "game/ai/diplomacy/attitude.h"
#include "game/world/records/kahou.h"
#include "game/world/rules/officers/kahou_rules.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// One map cell a day: a day is one cell of sites.
constexpr std::int32_t kGiftSpeed = 1;
// At a speed of one cell a day, a base placed n times this far along x lies n days of travel away.
constexpr std::int32_t kGiftSitePerDay = CShisetsuObj::kSiteUnitsPerCell;

// Fixture for the gift command. The player's clan and two others have bases on one line, 3, 10 and
// 40 travel days from the player's, and the player owns one treasure of value 3. Tests move a lord
// between these bases, or change a tie, an attitude or the treasure's state, and read back the
// code, the guide text or the days.
class OkurimonoCommandTest : public ::testing::Test {
 public:
  void SetUp() override {
    world_.SetSeiryokuInPlay({&P(), &T(), &Q()});
    world_.StartGame(CGameDate().Set(1560, 4, 1, 0));
    P().SetPlayer(true);
    params_.Set(ParamId::GAIKOU_H07_OKURIMONO_SPEED, kGiftSpeed)
        .Set(ParamId::GAIKOU_H07_TAISHOUSEIRYOKU_KYORI, 100000);
    ownBase_ = AddBase(40, P(), {100, 100});
    lordBase_ = AddBase(41, T(), {100 + 3 * kGiftSitePerDay, 100});
    otherBase_ = AddBase(42, T(), {100 + 10 * kGiftSitePerDay, 100});
    AddBase(43, Q(), {100 + 40 * kGiftSitePerDay, 100});
    world_.GameState().SetPlayerGundan(ownBase_->GetGundan());
    // A gift travels between lords, so both need a place. A clan whose lord has none gets a
    // delivery time of 0.
    P().GetDaimyou()->SetLocationKyoten(ownBase_);
    T().GetDaimyou()->SetLocationKyoten(lordBase_);
    bowl_ = Treasure(1, 3);
    GiveKahou(&P(), bowl_);
  }
  // Undoes what the target cases change. The third clan is left out because the cases only point
  // at it. The coalition records made for the rival case stay valid, but detaching both clans is
  // enough to end the rivalry.
  void ResetCase() {
    for (CSeiryoku* clan : {&P(), &T()}) {
      clan->SetSuzerain(nullptr);
      clan->SetRengou(nullptr);
      clan->SetAttitude(static_cast<std::int32_t>(GaikouStance::Futsuu));
      clan->SetGiftShort(0);
    }
    bowl_->SetState(CKahou::kStateOwned);
  }

  CSeiryoku& P() { return world_.Seiryoku(1); }
  CSeiryoku& T() { return world_.Seiryoku(2); }
  CSeiryoku& Q() { return world_.Seiryoku(3); }
  CKyoten* AddBase(std::int32_t id, CSeiryoku& clan, MapPoint site) {
    return world_.PlaceKyotenAt(id, clan, site);
  }
  CKahou* Treasure(std::int32_t id, std::int32_t value) {
    CKahou* treasure = world_.World().GetKahou(id);
    treasure->Reset();
    treasure->SetNameHead("Tea bowl");
    treasure->SetValue(value);
    // Starts without an owner; GiveKahou then hands the treasure to a clan and makes it one that
    // can be sent.
    treasure->SetState(CKahou::kStateUnowned);
    world_.World().AddKahou(treasure);
    return treasure;
  }
  // Collected afresh at each call, so the list reflects the ties a case has just arranged.
  GameList<CSeiryoku*> Targets() {
    GameList<CSeiryoku*> targets;
    CollectGaikouTargetClans(targets, &P(), false);
    return targets;
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::MessageIdPresentation ui_;
  CKyoten* ownBase_ = nullptr;
  CKyoten* lordBase_ = nullptr;
  CKyoten* otherBase_ = nullptr;
  CKahou* bowl_ = nullptr;
};

TEST_F(OkurimonoCommandTest, EachTargetCodeHasItsGuide) {
  const struct {
    const char* what;
    std::function<void(OkurimonoCommandTest&)> arrange;
    bool lordBase;
    std::int32_t code, guide;
  } cases[] = {
      {"not where the lord stands", [](OkurimonoCommandTest&) {}, false, 1, 18234},
      {"the target's suzerain is another clan",
       [](OkurimonoCommandTest& t) { t.T().SetSuzerain(&t.Q()); }, true, 2, 18236},
      {"trusting", [](OkurimonoCommandTest& t) { t.T().SetAttitude(6); }, true, 4, 18231},
      {"severed", [](OkurimonoCommandTest& t) { t.T().SetAttitude(1); }, true, 5, 18232},
      {"a gift on its way", [](OkurimonoCommandTest& t) { t.T().SetGiftShort(3); }, true, 6, 18233},
      {"no treasure", [](OkurimonoCommandTest& t) { t.bowl_->SetState(CKahou::kStateSetAside); },
       true, 7, 18235},
      {"the player's suzerain is another clan",
       [](OkurimonoCommandTest& t) { t.P().SetSuzerain(&t.Q()); }, true, 9, 18337},
      {"rival coalitions",
       [](OkurimonoCommandTest& t) {
         t.world_.MakeRengouValid(t.world_.World().GetRengou(0), &t.P());
         t.world_.MakeRengouValid(t.world_.World().GetRengou(1), &t.T());
         t.P().SetRengou(t.world_.World().GetRengou(0));
         t.T().SetRengou(t.world_.World().GetRengou(1));
       },
       true, 10, 18535},
      {"allowed", [](OkurimonoCommandTest&) {}, true, 0, 18237},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetCase();
    c.arrange(*this);
    const CMapObject* object = c.lordBase ? lordBase_ : otherBase_;
    const std::int32_t code = CheckOkurimonoTarget(object, Targets());
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(GetOkurimonoGuide(code, object).msgId, c.guide);
  }
  // Outside the diplomacy targets: 3.
  ResetCase();
  // An empty target list puts even an otherwise allowed clan out of reach.
  EXPECT_EQ(CheckOkurimonoTarget(lordBase_, {}), okurimono::kNotInReach);
  EXPECT_EQ(GetOkurimonoGuide(okurimono::kNotInReach, lordBase_).msgId, 18230);
}

TEST_F(OkurimonoCommandTest, TheCommandNeedsATreasureAndATarget) {
  EXPECT_EQ(CheckOkurimonoCommand(), okurimono::kUsable);
  EXPECT_TRUE(CheckOkurimonoAvailable().IsAvailable());
  T().SetGiftShort(5);
  EXPECT_EQ(CheckOkurimonoCommand(), okurimono::kNoTarget);
  EXPECT_EQ(CheckOkurimonoAvailable().msgId, 16203);
  // A target is still lacking here as well, so this shows that the missing treasure is reported
  // first.
  bowl_->SetState(CKahou::kStateSetAside);
  EXPECT_EQ(CheckOkurimonoCommand(), okurimono::kNoKahou);
  EXPECT_EQ(CheckOkurimonoAvailable().msgId, 16204);
}

TEST_F(OkurimonoCommandTest, TheDeliveryDaysStayWithinFiveToTwentyFive) {
  // Three days of travel are raised to 5, ten stay as they are and forty are cut to 25.
  EXPECT_EQ(GetOkurimonoDays(&T(), &P()), 5);  // 3 days of travel
  T().GetDaimyou()->SetLocationKyoten(otherBase_);
  EXPECT_EQ(GetOkurimonoDays(&T(), &P()), 10);
  T().GetDaimyou()->SetLocationKyoten(world_.World().GetKyoten(43));
  EXPECT_EQ(GetOkurimonoDays(&T(), &P()), 25);  // 40 days of travel
  T().GetDaimyou()->SetLocationKyoten(nullptr);
  EXPECT_EQ(GetOkurimonoDays(&T(), &P()), 0);
}

TEST_F(OkurimonoCommandTest, TreasuresAreListedByValueThenId) {
  CKahou* dear = Treasure(5, 9);
  CKahou* twin = Treasure(2, 3);
  CKahou* away = Treasure(3, 10);
  for (CKahou* treasure : {dear, twin, away}) GiveKahou(&P(), treasure);
  SetKahouState(away, CKahou::kStateSetAside);
  // The treasure of value 10 is missing despite being the dearest, because it is set aside. Of the
  // two worth 3, the bowl comes first with id 1 before id 2.
  EXPECT_EQ(CollectOkurimonoKahou(&P()), (GameList<CKahou*>{dear, bowl_, twin}));
}

TEST_F(OkurimonoCommandTest, TheAdvisorWeighsTheEarlierGiftTheRanksAndTheTreasure) {
  constexpr std::int32_t kPoint = 300;
  params_.Set(ParamId::GAIKOU_H07_SHISEI_KEISAN_OKURIMONO_POINT, kPoint);
  CBushou* ownLord = P().GetDaimyou();
  CBushou* otherLord = T().GetDaimyou();
  // The rows follow the order in which the advice is decided. A score of 300 settles it at once,
  // while 299 passes on to the ranks, and without ranks the treasure's value decides: 4 gives
  // 16208, 5 to 7 give 16207, and 8 to 10 give 16206.
  const struct {
    const char* what;
    std::int32_t score, value;
    std::int32_t ownRank, otherRank;  // 0: none
    bool treasure;
    std::int32_t msgId;
  } cases[] = {
      {"an earlier gift still counts", kPoint, 9, 97, 0, true, 16209},
      {"the ranks tell", kPoint - 1, 9, 96, 95, true, 16211},
      {"outranked by the receiver", kPoint - 1, 9, 95, 96, true, 16206},
      {"value 5", kPoint - 1, 5, 0, 0, true, 16207},
      {"value 7", kPoint - 1, 7, 0, 0, true, 16207},
      {"value 8", kPoint - 1, 8, 0, 0, true, 16206},
      {"value 10", kPoint - 1, 10, 0, 0, true, 16206},
      {"value 4", kPoint - 1, 4, 0, 0, true, 16208},
      {"no treasure chosen yet", -5, 0, 0, 0, false, 16208},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Sets all three ranks for both lords, so one left over from the row before is cleared. A rank
    // of 0 in the table matches none of them and leaves the lord without any.
    for (const std::int32_t rank : {95, 96, 97}) {
      ownLord->SetTokusei(rank, rank == c.ownRank ? 1 : 0);
      otherLord->SetTokusei(rank, rank == c.otherRank ? 1 : 0);
    }
    T().SetGiftPoints(c.score);
    bowl_->SetValue(c.value);
    // A null treasure stands for a choice not made yet. The bowl's value is set all the same but
    // plays no part in that row.
    const CommandRefusal advice = GetOkurimonoAdvice(&T(), c.treasure ? bowl_ : nullptr);
    EXPECT_EQ(advice.msgId, c.msgId);
    ASSERT_EQ(advice.args.size(), 2u);
    EXPECT_EQ(advice.args[1].record, ownLord) << "spoken to the player's lord";
  }
  // Without a receiver there is nothing to weigh, and a message of its own comes back.
  EXPECT_EQ(GetOkurimonoAdvice(nullptr, bowl_).msgId, 15807);
}

TEST_F(OkurimonoCommandTest, SendingPutsTheTreasureInTransitAsTheTargetsPendingGift) {
  ExecuteOkurimono({&T(), bowl_, 7});
  EXPECT_EQ(bowl_->GetState(), CKahou::kStateSetAside);
  EXPECT_EQ(T().GetGiftKahou(), bowl_);
  // The travel days become the clan's countdown for the pending gift, and a countdown above 0 is
  // what bars the next one.
  EXPECT_EQ(T().GetGiftShort(), 7);
  EXPECT_EQ(ui_.sounds, std::vector<std::int32_t>{22});
  EXPECT_EQ(ui_.messageLists, std::vector<std::string>{"msg 18239"});
  EXPECT_EQ(ui_.hudRefreshes, 1);
  // The gift on its way bars a second one.
  EXPECT_EQ(CheckOkurimonoTarget(lordBase_, Targets()), okurimono::kGiftUnderWay);
  // Nothing without a target or a treasure.
  CKahou* other = Treasure(4, 2);
  GiveKahou(&P(), other);
  // Either missing part stops the sending before anything is written: the treasure stays owned,
  // the clan gets no countdown, and the display is not refreshed a second time.
  SendOkurimono(nullptr, other, 9);
  SendOkurimono(&Q(), nullptr, 9);
  EXPECT_EQ(other->GetState(), CKahou::kStateOwned);
  EXPECT_EQ(Q().GetGiftKahou(), nullptr);
  EXPECT_EQ(Q().GetGiftShort(), 0);
  EXPECT_EQ(ui_.hudRefreshes, 1);
}

}  // namespace
