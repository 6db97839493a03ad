// The officer move orders on a timeline driven step by step: arrival on the evening of the
// last travel day, cancellation of a move whose destination changed hands, the lord
// splitting off, the staying order's delivery, and the recruitment visit's waiting days,
// threshold and reports.
#include "game/world/orders/kinds/officer_moves.h"

#include "fixtures/world/game_rules_double.h"
#include "fixtures/world/game_step_driver.h"
#include "fixtures/world/map_double.h"
#include "fixtures/world/meirei_kind_services_double.h"
#include "fixtures/world/message_id_presentation.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/save/archive.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/records/koudou_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class OfficerMovesTest : public ::testing::Test {
 protected:
  OfficerMovesTest() {
    InstallMeireiManager();
    world_.World().Clear();
    world_.StartGame(CGameDate{}.Set(1560, 5, 10, 8));
    SetParam(ParamId::BUSYOUUNIT_IDOU_SPEED, 10);
    clan_ = &world_.Seiryoku(1);
    world_.MakeSeiryokuValid(clan_, &world_.Bushou(90));
    home_ = BaseAt(100, {0, 0});
    corps_ = home_->GetGundan();
    clan_->AddGundan(corps_, false);
    corps_->MemberBases().push_back(home_);
    world_.Bushou(90).SetGundan(corps_);
    // Residents at home, so that no traveller is the last officer of his corps.
    for (std::int32_t id : {60, 61}) Resident(id, home_);
  }
  ~OfficerMovesTest() override { SetParam(ParamId::BUSYOUUNIT_IDOU_SPEED, speed_); }

  CKyoten* BaseAt(std::int32_t id, MapPoint site, CSeiryoku* clan = nullptr) {
    CKyoten* base = world_.PlaceKyoten(id, clan != nullptr ? clan : clan_);
    map_.Of(base).point = site;
    return base;
  }
  // The clan is the player's, its first corps his own.
  void MakePlayer() {
    clan_->SetPlayer(true);
    world_.GameState().SetPlayerGundan(corps_);
  }
  CBushou* Resident(std::int32_t id, CKyoten* base) {
    CBushou* officer = &world_.Bushou(id);
    officer->SetGundan(base->GetGundan());
    officer->SetLocationKyoten(base);
    base->AddResident(0, officer);
    return officer;
  }
  CMeireiIdou* Move(std::vector<CBushou*> officers, CKyoten* to) {
    MoveRequest request;
    request.officers = std::move(officers);
    request.destination = to;
    return CreateMoveOrder(request, false);
  }
  std::vector<CMeirei*> LiveOrders() {
    const auto& live = GetMeireiManager()->LiveOrders();
    return {live.begin(), live.end()};
  }
  // Still registered (a finished order is deleted at the end of its step pass).
  bool IsLive(const CMeirei* order) {
    const std::vector<CMeirei*> live = LiveOrders();
    return std::find(live.begin(), live.end(), order) != live.end();
  }
  static std::vector<CBushou*> OfficersOf(const CMeirei* order) {
    return {order->Officers().begin(), order->Officers().end()};
  }
  // The ids of the action-log texts ("msg <id>") posted so far.
  static std::vector<std::string> LogTexts() {
    std::vector<std::string> texts;
    if (const CKoudouLog* log = GetKoudouLog(); log != nullptr) {
      for (const KoudouLogEntry* entry : log->Entries()) texts.emplace_back(entry->text);
    }
    return texts;
  }

  fixtures::TestWorld world_;
  fixtures::GameRulesDouble rules_;
  fixtures::MapDouble map_{world_};
  fixtures::MeireiKindServicesDouble services_;
  fixtures::MessageIdPresentation ui_;
  fixtures::GameStepDriver driver_{world_.GameState()};
  std::int32_t speed_ = GetParam(ParamId::BUSYOUUNIT_IDOU_SPEED);
  CSeiryoku* clan_ = nullptr;
  CKyoten* home_ = nullptr;
  CGundan* corps_ = nullptr;
};

TEST_F(OfficerMovesTest, AMoveArrivesOnTheEveningWhenAtMostOneTravelDayRemains) {
  struct Case {
    std::int32_t distance;
    std::int32_t arrivalDay;
  };
  for (const Case c : {Case{10, 10}, Case{20, 11}, Case{45, 13}}) {
    SCOPED_TRACE(c.distance);
    world_.GameState().CurrentDate.Set(1560, 5, 10, 8);
    CKyoten* dest = BaseAt(101, {c.distance, 0});
    CBushou* traveller = Resident(70, home_);
    CMeireiIdou* order = Move({traveller}, dest);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->GetKyoten(), home_);
    EXPECT_EQ(order->GetTotalDays(), c.distance / 10);

    // The evening before: two days remain, nothing happens.
    if (c.arrivalDay > 10) {
      driver_.StepUntil(1560, 5, c.arrivalDay - 1, 22);
      EXPECT_EQ(order->GetRemainingDays(), 2);
      EXPECT_EQ(services_.Count("ArriveAtBase"), 0);
      EXPECT_TRUE(IsLive(order));
    }
    driver_.StepUntil(1560, 5, c.arrivalDay, 22);
    EXPECT_EQ(services_.Count("ArriveAtBase"), 1);
    EXPECT_EQ(traveller->GetLocationKyoten(), dest);
    EXPECT_TRUE(LiveOrders().empty());
    services_.calls.clear();
    home_->Residents(0)->remove(traveller);
  }
}

TEST_F(OfficerMovesTest, ADestinationTakenByAnotherClanCancelsTheMoveNextMorning) {
  CKyoten* dest = BaseAt(101, {40, 0});
  CBushou* traveller = Resident(70, home_);
  MakePlayer();
  CMeireiIdou* order = Move({traveller}, dest);
  ASSERT_NE(order, nullptr);
  driver_.StepUntil(1560, 5, 10, 22);
  ASSERT_TRUE(IsLive(order));

  world_.SetMapObjectSeiryoku(dest, &world_.Seiryoku(2));
  driver_.StepUntil(1560, 5, 11, 8);
  EXPECT_EQ(services_.Count("ArriveAtBase"), 0);
  // The officer goes on as a staying order; the move is gone.
  const std::vector<CMeirei*> live = LiveOrders();
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(live.front()->GetKind(), 6);
  EXPECT_EQ(OfficersOf(live.front()), std::vector<CBushou*>{traveller});
  // The player's own corps is told once, with the one-officer text.
  EXPECT_EQ(LogTexts(), std::vector<std::string>{"msg 18815"});
  // The staying order heads for the order's base; its evening check finds it on its way and
  // reports nothing.
  EXPECT_EQ(live.front()->GetKyoten(), home_);
  driver_.StepUntil(1560, 5, 11, 22);
  EXPECT_EQ(LogTexts(), std::vector<std::string>{"msg 18815"});
}

TEST_F(OfficerMovesTest, TheLordSplitsOffAMoveToABaseOfAnotherCorps) {
  CGundan* other = world_.World().GetGundan(5);
  world_.MakeGundanValid(other, clan_);
  CKyoten* dest = BaseAt(101, {30, 0});
  dest->SetGundan(other);
  other->MemberBases().push_back(dest);
  CBushou* follower = Resident(70, home_);
  CBushou* lord = Resident(90, home_);
  ASSERT_TRUE(lord->IsDaimyou());
  CMeireiIdou* order = Move({follower, lord}, dest);
  ASSERT_NE(order, nullptr);

  driver_.StepUntil(1560, 5, 11, 8);
  EXPECT_TRUE(IsLive(order));
  EXPECT_EQ(OfficersOf(order), std::vector<CBushou*>{follower});
  const std::vector<CMeirei*> live = LiveOrders();
  const auto staying =
      std::find_if(live.begin(), live.end(), [](const CMeirei* o) { return o->GetKind() == 6; });
  ASSERT_NE(staying, live.end());
  EXPECT_EQ(OfficersOf(*staying), std::vector<CBushou*>{lord});

  // Alone, the lord's move is cancelled outright.
  CMeireiIdou* alone = Move({lord}, dest);
  driver_.StepUntil(1560, 5, 12, 8);
  EXPECT_FALSE(IsLive(alone));
}

TEST_F(OfficerMovesTest, AStayingOrderArrivesAtItsBaseAndDeliversWhatItCarries) {
  CKyoten* base = BaseAt(102, {20, 0});
  CBushou* officer = Resident(71, home_);
  auto* order = static_cast<CMeireiTaiki*>(CreateAndRegisterMeirei(6));
  ASSERT_NE(order, nullptr);
  order->SetOrigin({0, 0});
  order->InitFromOfficers({officer}, base);
  EXPECT_EQ(order->GetKyoten(), base);
  EXPECT_EQ(OfficersOf(order), std::vector<CBushou*>{officer});
  order->SetSoldiers(99999999);
  order->SetGold(300);
  const std::int32_t goldBefore = corps_->GetGold();
  base->SetSoldiers(0);

  // Steps only at 22:00; arrives once at most one day remains (two days of travel).
  driver_.StepUntil(1560, 5, 10, 22);
  EXPECT_EQ(services_.Count("ArriveAtBase"), 0);
  driver_.StepUntil(1560, 5, 11, 20);
  EXPECT_EQ(services_.Count("ArriveAtBase"), 0);
  driver_.StepUntil(1560, 5, 11, 22);
  EXPECT_EQ(services_.Count("ArriveAtBase"), 1);
  EXPECT_EQ(officer->GetLocationKyoten(), base);
  EXPECT_EQ(base->GetSoldiers(), CKyoten::CalcMaxSoldiers(base));
  EXPECT_EQ(corps_->GetGold(), goldBefore + 300);
  EXPECT_FALSE(IsLive(order));
}

TEST_F(OfficerMovesTest, TheStayingOrderSavesWhatItCarriesAfterItsFamilyPart) {
  auto* order = static_cast<CMeireiTaiki*>(CreateMeirei(6));
  order->SetSoldiers(1200);
  order->SetGold(-7);
  order->SetSenpouGroup(world_.Record<CSenpouGroup>(3));
  std::vector<std::uint8_t> bytes(512);
  CArchive out;
  ASSERT_TRUE(out.OpenFixedBuffer(bytes.data(), 512, CArchive::kModeSave, false));
  ASSERT_TRUE(order->Serialize(out));
  auto* copy = static_cast<CMeireiTaiki*>(CreateMeirei(6));
  CArchive in;
  ASSERT_TRUE(in.OpenFixedBuffer(bytes.data(), out.GetPosition(), CArchive::kModeLoad, false));
  ASSERT_TRUE(copy->Serialize(in));
  EXPECT_EQ(in.GetPosition(), out.GetPosition());
  EXPECT_EQ(copy->GetSoldiers(), 1200);
  EXPECT_EQ(copy->GetGold(), -7);
  EXPECT_EQ(copy->GetSenpouGroup(), world_.Record<CSenpouGroup>(3));

  // The kind-5 fields follow the family part the same way.
  auto* visit = static_cast<CMeireiKind5*>(CreateMeirei(5));
  EXPECT_EQ(visit->GetThreshold(), 0);
  visit->SetThreshold(40);
  visit->SetOffer(500);
  visit->SetWaitDays(3);
  CArchive out5;
  ASSERT_TRUE(out5.OpenFixedBuffer(bytes.data(), 512, CArchive::kModeSave, false));
  ASSERT_TRUE(visit->Serialize(out5));
  auto* visitCopy = static_cast<CMeireiKind5*>(CreateMeirei(5));
  CArchive in5;
  ASSERT_TRUE(in5.OpenFixedBuffer(bytes.data(), out5.GetPosition(), CArchive::kModeLoad, false));
  ASSERT_TRUE(visitCopy->Serialize(in5));
  EXPECT_EQ(visitCopy->GetThreshold(), 40);
  EXPECT_EQ(visitCopy->GetOffer(), 500);
  EXPECT_EQ(visitCopy->GetWaitDays(), 3);
  EXPECT_EQ(visitCopy->GetExtraDays(), 3);
  for (CMeirei* o : std::vector<CMeirei*>{order, copy, visit, visitCopy}) delete o;
}

class RecruitVisitTest : public OfficerMovesTest {
 protected:
  // A visit by officer 72 to a free officer standing at the same base.
  CMeireiKind5* Visit(std::int32_t threshold, std::int32_t waitDays) {
    leader_ = Resident(72, home_);
    target_ = &world_.Bushou(80);
    target_->SetStatus(BushouStatus::Ronin);
    target_->SetLocationKyoten(home_);
    CMeireiKind5* order = CreateKind5(true, threshold);
    if (order == nullptr) return nullptr;
    order->SetGundan(corps_);
    order->SetKyoten(home_);
    order->SetOrigin(map_.Of(home_).point);
    order->AddOfficer(leader_);
    CEntityRef ref;
    ref.SetBushou(target_);
    order->AddTarget(ref);
    order->SetWaitDays(waitDays);
    order->SetOffer(250);
    return order;
  }
  CBushou* leader_ = nullptr;
  CBushou* target_ = nullptr;
};

TEST_F(RecruitVisitTest, AVisitWaitingTwoDaysAttemptsOnTheThirdMorning) {
  services_.recruitChance = 60;
  CMeireiKind5* order = Visit(59, 2);
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(order->GetThreshold(), 59);
  for (std::int32_t day : {11, 12}) {
    driver_.StepUntil(1560, 5, day, 8);
    EXPECT_EQ(services_.Count("CalcRecruitChance"), 0) << day;
    EXPECT_TRUE(IsLive(order));
  }
  EXPECT_EQ(order->GetWaitDays(), 0);
  driver_.StepUntil(1560, 5, 13, 8);
  EXPECT_EQ(services_.Count("CalcRecruitChance 72 80 250"), 1);
  EXPECT_EQ(services_.Count("RecruitBushou 80"), 1);
  EXPECT_EQ(services_.Count("RaiseBushouStat 72 3 1 0 1"), 1);
  EXPECT_FALSE(IsLive(order));
}

TEST_F(RecruitVisitTest, TheChanceMustExceedTheThresholdAndEveryTextReachesTheLog) {
  MakePlayer();
  struct Case {
    std::int32_t chance;
    const char* text;
    std::int32_t sound;
  };
  // A chance equal to the threshold fails.
  for (const Case c : {Case{40, "msg 6968", 17}, Case{41, "msg 6956", 15}}) {
    SCOPED_TRACE(c.chance);
    services_.recruitChance = c.chance;
    CMeireiKind5* order = Visit(40, 0);
    ASSERT_NE(order, nullptr);
    driver_.StepDays(1);
    EXPECT_FALSE(IsLive(order));
    EXPECT_EQ(services_.Count("RecruitBushou"), c.chance > 40 ? 1 : 0);
    ASSERT_FALSE(LogTexts().empty());
    EXPECT_EQ(LogTexts().back(), c.text);
    EXPECT_NE(std::find(ui_.sounds.begin(), ui_.sounds.end(), c.sound), ui_.sounds.end());
    services_.calls.clear();
  }
  // The speech of the recruited officer (announce set, player's own corps).
  EXPECT_EQ(std::count(ui_.msgIds.begin(), ui_.msgIds.end(), 6958), 1);
}

TEST_F(RecruitVisitTest, AVisitToAnOfficerWhoWasHiredIsCalledOffWithItsText) {
  MakePlayer();
  CMeireiKind5* order = Visit(0, 0);
  ASSERT_NE(order, nullptr);
  target_->SetStatus(BushouStatus::General);
  driver_.StepUntil(1560, 5, 11, 8);
  EXPECT_FALSE(IsLive(order));
  EXPECT_EQ(services_.Count("CalcRecruitChance"), 0);
  EXPECT_EQ(LogTexts(), std::vector<std::string>{"msg 6979"});
}

}  // namespace
