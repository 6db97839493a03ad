// The officer move orders on a timeline driven step by step, over the live order rules:
// arrival on the evening of the last travel day (the officers enter the base and the order
// ends), cancellation of a move whose destination changed hands, the lord splitting off,
// the staying order's delivery, one report for the moves that reach a base together, a
// registry of many moves emptying as they arrive, and the recruitment visit's waiting days,
// roll, chance and reports.
#include "game/world/orders/kinds/officer_moves.h"

#include "fixtures/world/checks/world_consistency.h"
#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/game_step_driver.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "fixtures/world/test_world.h"
#include "game/command/order_routines.h"
#include "game/core/param_table.h"
#include "game/save/archive.h"
#include "game/world/live/live_game_rules.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/records/koudou_log.h"
#include "game/world/rules/corps/meirei_transfer.h"
#include "game/world/rules/officers/bushou_transfer.h"
#include "lib/owinsys/system/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Officers travel 10 map cells of 1,024 map units a day here.
constexpr std::int32_t kMovesTestDay = 10 * 1024;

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
    corps_->AddMemberBase(home_);
    corps_->SetCommander(Resident(90, home_));
    // Residents at home, so that no traveller is the last officer of his corps.
    for (std::int32_t id : {60, 61}) Resident(id, home_);
  }
  ~OfficerMovesTest() override { SetParam(ParamId::BUSYOUUNIT_IDOU_SPEED, speed_); }
  void TearDown() override { EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), ""); }

  CKyoten* BaseAt(std::int32_t id, MapPoint site, CSeiryoku* clan = nullptr) {
    CKyoten* base = world_.PlaceKyoten(id, clan != nullptr ? clan : clan_);
    map_.Of(base).point = site;
    world_.World().AddKyoten(base);
    return base;
  }
  // The clan is the player's, its first corps his own.
  void MakePlayer() {
    clan_->SetPlayer(true);
    world_.GameState().SetPlayerGundan(corps_);
  }
  // A serving officer of the base's corps resident at the base.
  CBushou* Resident(std::int32_t id, CKyoten* base) {
    CBushou* officer = &world_.Bushou(id);
    officer->SetStatus(BushouStatus::General);
    SetBushouGundan(officer, base->GetGundan());
    officer->SetLocationKyoten(base);
    base->AddResident(0, officer);
    world_.World().AddBushou(officer);
    return officer;
  }
  CMeireiIdou* Move(std::vector<CBushou*> officers, CKyoten* to, bool announce = false) {
    MoveRequest request;
    request.officers = std::move(officers);
    request.destination = to;
    return CreateMoveOrder(request, announce);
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
  static bool IsResidentOf(const CBushou* officer, const CKyoten* base) {
    const GameList<CBushou*>& residents = *base->Residents(0);
    return officer->GetLocationKyoten() == base &&
           std::count(residents.begin(), residents.end(), officer) == 1;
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
  CLiveGameRules rules_;
  IGameRules* previousRules_ = SetGameRules(&rules_);
  fixtures::MapDouble map_{world_};
  fixtures::MessageIdPresentation ui_;
  fixtures::GameStepDriver driver_{world_.GameState()};
  std::int32_t speed_ = GetParam(ParamId::BUSYOUUNIT_IDOU_SPEED);
  CSeiryoku* clan_ = nullptr;
  CKyoten* home_ = nullptr;
  CGundan* corps_ = nullptr;

 private:
  struct RulesRestore {
    IGameRules** previous;
    ~RulesRestore() { SetGameRules(*previous); }
  } restoreRules_{&previousRules_};
};

TEST_F(OfficerMovesTest, AMoveArrivesOnTheEveningWhenAtMostOneTravelDayRemains) {
  struct Case {
    std::int32_t distance;
    std::int32_t arrivalDay;
  };
  std::int32_t destId = 101;
  // Distances in tenths of a day: one, two and four and a half days.
  for (const Case c : {Case{10, 10}, Case{20, 11}, Case{45, 13}}) {
    SCOPED_TRACE(c.distance);
    world_.GameState().CurrentDate.Set(1560, 5, 10, 8);
    CKyoten* dest = BaseAt(destId++, {c.distance * kMovesTestDay / 10, 0});
    CBushou* traveller = Resident(70, home_);
    CMeireiIdou* order = Move({traveller}, dest);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->GetKyoten(), home_);
    EXPECT_EQ(order->GetTotalDays(), c.distance / 10);
    // He is away: no longer at home, standing in the order.
    EXPECT_FALSE(IsResidentOf(traveller, home_));
    EXPECT_EQ(traveller->GetLocation().GetMeireiRaw(), order);

    // The evening before: two days remain, he is still on his way.
    if (c.arrivalDay > 10) {
      driver_.StepUntil(1560, 5, c.arrivalDay - 1, 22);
      EXPECT_EQ(order->GetRemainingDays(), 2);
      EXPECT_EQ(traveller->GetLocation().GetMeireiRaw(), order);
      EXPECT_TRUE(IsLive(order));
    }
    driver_.StepUntil(1560, 5, c.arrivalDay, 22);
    EXPECT_TRUE(IsResidentOf(traveller, dest));
    EXPECT_EQ(traveller->GetGundan(), dest->GetGundan());
    EXPECT_TRUE(LiveOrders().empty());
    EXPECT_EQ(GetMeireiManager()->GetOrderCount(), 0);
    // Back home for the next case.
    dest->RemoveResident(0, traveller);
    traveller->SetLocationKyoten(home_);
    home_->AddResident(0, traveller);
  }
}

TEST_F(OfficerMovesTest, ARegistryOfManyMovesEmptiesAsTheyArrive) {
  // 300 officers leave for five bases one to five travel days away.
  std::vector<CKyoten*> destinations;
  for (std::int32_t i = 0; i < 5; ++i)
    destinations.push_back(BaseAt(101 + i, {kMovesTestDay * (i + 1), 0}));
  std::vector<CBushou*> travellers;
  for (std::int32_t i = 0; i < 300; ++i) {
    CBushou* officer = Resident(200 + i, home_);
    travellers.push_back(officer);
    ASSERT_NE(Move({officer}, destinations[static_cast<std::size_t>(i % 5)]), nullptr);
  }
  EXPECT_EQ(GetMeireiManager()->GetOrderCount(), 300);
  // Each evening the moves with at most one day left arrive: 60 a day.
  struct Evening {
    std::int32_t day;
    std::int32_t running;
  };
  for (const Evening e :
       {Evening{10, 240}, Evening{11, 180}, Evening{12, 120}, Evening{13, 60}, Evening{14, 0}}) {
    driver_.StepUntil(1560, 5, e.day, 22);
    EXPECT_EQ(GetMeireiManager()->GetOrderCount(), e.running) << e.day;
  }
  for (std::size_t i = 0; i < travellers.size(); ++i)
    EXPECT_TRUE(IsResidentOf(travellers[i], destinations[i % 5])) << i;
  EXPECT_TRUE(GetMeireiManager()->DeleteList().empty());
}

TEST_F(OfficerMovesTest, MovesReachingABaseTogetherAreReportedOnceWithTheirOfficers) {
  MakePlayer();
  CKyoten* dest = BaseAt(101, {2 * kMovesTestDay, 0});
  CMeireiIdou* first = Move({Resident(70, home_), Resident(71, home_)}, dest, true);
  CMeireiIdou* second = Move({Resident(72, home_)}, dest, true);
  // A move that does not ask for the report is counted neither.
  Move({Resident(73, home_)}, dest, false);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  driver_.StepUntil(1560, 5, 11, 22);
  const std::vector<std::string> log = LogTexts();
  EXPECT_EQ(std::count(log.begin(), log.end(), "msg 18818"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "msg 18817"), 0);
  EXPECT_EQ(std::count(ui_.sounds.begin(), ui_.sounds.end(), 18), 1);
  EXPECT_EQ(dest->Residents(0)->size(), 4u);
}

TEST_F(OfficerMovesTest, ADestinationTakenByAnotherClanCancelsTheMoveNextMorning) {
  CKyoten* dest = BaseAt(101, {4 * kMovesTestDay, 0});
  CBushou* traveller = Resident(70, home_);
  MakePlayer();
  CMeireiIdou* order = Move({traveller}, dest);
  ASSERT_NE(order, nullptr);
  driver_.StepUntil(1560, 5, 10, 22);
  ASSERT_TRUE(IsLive(order));

  world_.MakeSeiryokuValid(&world_.Seiryoku(2), &world_.Bushou(91));
  world_.SetMapObjectSeiryoku(dest, &world_.Seiryoku(2));
  driver_.StepUntil(1560, 5, 11, 8);
  // The officer goes on as a staying order; the move is gone.
  const std::vector<CMeirei*> live = LiveOrders();
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(live.front()->GetKind(), 6);
  EXPECT_EQ(OfficersOf(live.front()), std::vector<CBushou*>{traveller});
  EXPECT_EQ(traveller->GetLocation().GetMeireiRaw(), live.front());
  EXPECT_FALSE(IsResidentOf(traveller, dest));
  // The player's own corps is told once, with the one-officer text.
  EXPECT_EQ(LogTexts(), std::vector<std::string>{"msg 18815"});
  // The staying order heads for the order's base from the officer's place, which is that
  // base: its evening check finds it on its way, reports nothing, and it arrives.
  EXPECT_EQ(live.front()->GetKyoten(), home_);
  EXPECT_EQ(live.front()->GetTotalDays(), 0);
  driver_.StepUntil(1560, 5, 11, 22);
  EXPECT_EQ(LogTexts(), std::vector<std::string>{"msg 18815"});
  EXPECT_TRUE(IsResidentOf(traveller, home_));
  EXPECT_EQ(GetMeireiManager()->GetOrderCount(), 0);
}

TEST_F(OfficerMovesTest, TheLordSplitsOffAMoveToABaseOfAnotherCorps) {
  CGundan* other = world_.World().GetGundan(5);
  world_.MakeGundanValid(other, clan_);
  clan_->AddGundan(other, false);
  CKyoten* dest = BaseAt(101, {3 * kMovesTestDay, 0});
  dest->SetGundan(other);
  other->AddMemberBase(dest);
  CBushou* follower = Resident(70, home_);
  CBushou* lord = &world_.Bushou(90);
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
  EXPECT_EQ(lord->GetLocation().GetMeireiRaw(), *staying);

  // Both arrive: the follower at the other corps' base, the lord back where he stood.
  driver_.StepUntil(1560, 5, 12, 22);
  EXPECT_TRUE(IsResidentOf(follower, dest));
  EXPECT_TRUE(IsResidentOf(lord, home_));
  EXPECT_EQ(GetMeireiManager()->GetOrderCount(), 0);

  // Alone, the lord's move is cancelled outright and he stays where he is.
  CMeireiIdou* alone = Move({lord}, dest);
  driver_.StepUntil(1560, 5, 13, 8);
  EXPECT_FALSE(IsLive(alone));
  driver_.StepUntil(1560, 5, 13, 22);
  EXPECT_TRUE(IsResidentOf(lord, home_));
}

// The corps keeps one resident once two of its three officers leave for a base of another
// corps: the leader splits off into a staying order and the other officer goes on.
TEST_F(OfficerMovesTest, ALeaderWhoseCorpsKeepsOneResidentSplitsOffAndTheOtherGoesOn) {
  CGundan* other = world_.World().GetGundan(5);
  world_.MakeGundanValid(other, clan_);
  clan_->AddGundan(other, false);
  CKyoten* dest = BaseAt(101, {3 * kMovesTestDay, 0});
  dest->SetGundan(other);
  other->AddMemberBase(dest);
  CBushou* leader = &world_.Bushou(60);
  CBushou* follower = &world_.Bushou(61);
  CMeireiIdou* order = Move({leader, follower}, dest);
  ASSERT_NE(order, nullptr);

  driver_.StepUntil(1560, 5, 11, 8);
  EXPECT_EQ(OfficersOf(order), std::vector<CBushou*>{follower});
  driver_.StepUntil(1560, 5, 14, 22);
  EXPECT_TRUE(IsResidentOf(follower, dest));
  EXPECT_TRUE(IsResidentOf(leader, home_));
  EXPECT_EQ(GetMeireiManager()->GetOrderCount(), 0);
}

TEST_F(OfficerMovesTest, AStayingOrderArrivesAtItsBaseAndDeliversWhatItCarries) {
  CKyoten* base = BaseAt(102, {2 * kMovesTestDay, 0});
  CBushou* officer = Resident(71, home_);
  // The rules send him from home to stay at the base.
  StayAtKyoten(officer, map_.Of(home_).point, base);
  auto* order = static_cast<CMeireiTaiki*>(
      CastMeirei(officer->GetLocation().GetMeireiRaw(), CMeireiTaiki::kKind));
  ASSERT_NE(order, nullptr);
  EXPECT_FALSE(IsResidentOf(officer, home_));
  EXPECT_EQ(order->GetKyoten(), base);
  EXPECT_EQ(OfficersOf(order), std::vector<CBushou*>{officer});
  EXPECT_EQ(officer->GetLocation().GetMeireiRaw(), order);
  order->SetSoldiers(99999999);
  order->SetGold(300);
  const std::int32_t goldBefore = base->GetGundan()->GetGold();
  base->SetSoldiers(0);

  // Steps only at 22:00; arrives once at most one day remains (two days of travel).
  driver_.StepUntil(1560, 5, 10, 22);
  EXPECT_TRUE(IsLive(order));
  driver_.StepUntil(1560, 5, 11, 20);
  EXPECT_TRUE(IsLive(order));
  driver_.StepUntil(1560, 5, 11, 22);
  EXPECT_TRUE(IsResidentOf(officer, base));
  EXPECT_EQ(base->GetSoldiers(), CKyoten::CalcMaxSoldiers(base));
  EXPECT_EQ(base->GetGundan()->GetGold(), goldBefore + 300);
  EXPECT_FALSE(IsLive(order));
  EXPECT_EQ(GetMeireiManager()->GetOrderCount(), 0);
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
  // A visit by the leader to a free officer standing at the same base.
  CMeireiKind5* Visit(std::int32_t leaderId, std::int32_t targetId, std::int32_t waitDays,
                      std::int32_t offer = 250) {
    CBushou* leader = Resident(leaderId, home_);
    CBushou* target = &world_.Bushou(targetId);
    target->SetStatus(BushouStatus::Ronin);
    target->SetLocationKyoten(home_);
    home_->AddResident(2, target);
    world_.World().AddBushou(target);
    CMeireiKind5* order = CreateKind5(true);
    if (order == nullptr) return nullptr;
    order->SetGundan(corps_);
    order->SetKyoten(home_);
    order->SetOrigin(map_.Of(home_).point);
    order->AddOfficer(leader);
    CEntityRef at;
    at.SetMeirei(order);
    home_->RemoveResident(0, leader);
    leader->CopyLocation(at);
    CEntityRef ref;
    ref.SetBushou(target);
    order->AddTarget(ref);
    order->SetWaitDays(waitDays);
    order->SetOffer(offer);
    return order;
  }
  // The chance of a recruiter with the politics and no other modifier: (3 p - 99) / 2 +
  // offer / 25 - 20 - 30.
  void MakeRecruiter(std::int32_t id, std::int32_t politics) {
    CBushou& officer = world_.Bushou(id);
    officer.SetSeiji(politics);
    officer.seijiExp = 0;
  }
};

TEST_F(RecruitVisitTest, AVisitWaitingTwoDaysAttemptsOnTheThirdMorning) {
  CMeireiKind5* order = Visit(72, 80, 2);
  ASSERT_NE(order, nullptr);
  CBushou* leader = &world_.Bushou(72);
  CBushou* target = &world_.Bushou(80);
  // A free officer who favours the recruiter joins with certainty.
  target->likedBushou.push_back(leader);
  EXPECT_EQ(CalcTouyouChance(leader, target, 250), 100);
  const std::int32_t politics = leader->GetSeiji();
  for (std::int32_t day : {11, 12}) {
    driver_.StepUntil(1560, 5, day, 8);
    EXPECT_TRUE(target->IsRonin()) << day;
    EXPECT_TRUE(IsLive(order));
  }
  EXPECT_EQ(order->GetWaitDays(), 0);
  driver_.StepUntil(1560, 5, 13, 8);
  EXPECT_FALSE(IsLive(order));
  // He serves the visit's corps and goes on with the leader as a staying order.
  EXPECT_TRUE(target->IsGeneral());
  EXPECT_EQ(target->GetGundan(), corps_);
  CMeirei* staying = leader->GetLocation().GetMeireiRaw();
  ASSERT_NE(staying, nullptr);
  EXPECT_EQ(staying->GetKind(), CMeireiTaiki::kKind);
  EXPECT_EQ(OfficersOf(staying), (std::vector<CBushou*>{leader, target}));
  // The leader's politics rises only by a chance test that never passes.
  EXPECT_EQ(leader->GetSeiji(), politics);
  // The staying order is at home already: both enter it that evening.
  driver_.StepUntil(1560, 5, 13, 22);
  EXPECT_TRUE(IsResidentOf(leader, home_));
  EXPECT_TRUE(IsResidentOf(target, home_));
}

TEST_F(RecruitVisitTest, TheChanceOfTheFormulaMustExceedTheVisitsRollAndEveryTextReachesTheLog) {
  MakePlayer();
  struct Case {
    std::int32_t politics;
    std::int32_t offer;
    std::int32_t chance;
    std::int32_t roll;
    bool joins;
    const char* text;
    std::int32_t sound;
  };
  // Politics 90 gives (270 - 99) / 2 - 50 = 35, an offer of 250 adds 10, politics 60 gives
  // 40 - 50; a chance equal to the roll fails.
  const Case cases[] = {
      {90, 0, 35, 35, false, "msg 6968", 17},
      {90, 0, 35, 34, true, "msg 6956", 15},
      {90, 250, 45, 44, true, "msg 6956", 15},
      {60, 0, -10, 0, false, "msg 6968", 17},
  };
  std::int32_t id = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.politics * 1000 + c.roll);
    MakeRecruiter(id, c.politics);
    CMeireiKind5* order = Visit(id, id + 1, 0, c.offer);
    ASSERT_NE(order, nullptr);
    CBushou* target = &world_.Bushou(id + 1);
    EXPECT_EQ(CalcTouyouChance(&world_.Bushou(id), target, c.offer), c.chance);
    order->SetThreshold(c.roll);
    ui_.sounds.clear();
    driver_.StepDays(1);
    EXPECT_FALSE(IsLive(order));
    EXPECT_EQ(target->IsGeneral(), c.joins);
    ASSERT_FALSE(LogTexts().empty());
    EXPECT_EQ(LogTexts().back(), c.text);
    EXPECT_NE(std::find(ui_.sounds.begin(), ui_.sounds.end(), c.sound), ui_.sounds.end());
    id += 2;
  }
  // The speech of each recruited officer (announce set, player's own corps).
  EXPECT_EQ(std::count(ui_.msgIds.begin(), ui_.msgIds.end(), 6958), 2);
  // The staying orders the visits left bring their officers home that evening.
  driver_.StepDays(1);
  EXPECT_EQ(GetMeireiManager()->GetOrderCount(), 0);
}

TEST_F(RecruitVisitTest, VisitsSucceedAtTheRateTheirChanceGives) {
  // 300 recruiters of politics 90 (chance 35) each visit their own free officer; each visit
  // draws its roll of 0..99 from the game's sequence when it is made.
  SetRandomState(20260101);
  constexpr std::int32_t kVisits = 300;
  std::vector<CBushou*> targets;
  std::vector<std::int32_t> rolls;
  for (std::int32_t i = 0; i < kVisits; ++i) {
    MakeRecruiter(1000 + i, 90);
    CMeireiKind5* order = Visit(1000 + i, 1500 + i, 0, 0);
    ASSERT_NE(order, nullptr);
    ASSERT_GE(order->GetThreshold(), 0);
    ASSERT_LT(order->GetThreshold(), 100);
    rolls.push_back(order->GetThreshold());
    targets.push_back(&world_.Bushou(1500 + i));
  }
  EXPECT_EQ(CalcTouyouChance(&world_.Bushou(1000), targets.front(), 0), 35);
  driver_.StepUntil(1560, 5, 11, 8);
  const auto joined = std::count_if(targets.begin(), targets.end(),
                                    [](const CBushou* t) { return t->IsGeneral(); });
  // 35 % of 300 is 105, with a standard deviation of 8.3: four of them either way.
  EXPECT_GE(joined, 72);
  EXPECT_LE(joined, 138);
  // The rolls are spread over the hundred values.
  EXPECT_GT(std::set<std::int32_t>(rolls.begin(), rolls.end()).size(), 80u);
  driver_.StepUntil(1560, 5, 11, 22);
  EXPECT_EQ(GetMeireiManager()->GetOrderCount(), 0);
}

TEST_F(RecruitVisitTest, AVisitToAnOfficerWhoWasHiredIsCalledOffWithItsText) {
  MakePlayer();
  CMeireiKind5* order = Visit(72, 80, 0);
  ASSERT_NE(order, nullptr);
  CBushou* target = &world_.Bushou(80);
  CEntityRef atHome;
  atHome.SetKyoten(home_);
  MoveBushou(target, corps_, &atHome, false);
  driver_.StepUntil(1560, 5, 11, 8);
  EXPECT_FALSE(IsLive(order));
  EXPECT_EQ(LogTexts(), std::vector<std::string>{"msg 6979"});
  driver_.StepUntil(1560, 5, 11, 22);
  EXPECT_TRUE(IsResidentOf(&world_.Bushou(72), home_));
}

}  // namespace
