// The timed order: saved form, travel days, the families' target routes, the step wrapper
// and the release of officers.
#include "game/world/orders/meirei.h"

#include "fixtures/world/doubles/game_rules_double.h"
#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/save/archive.h"
#include "game/world/orders/meirei_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class MeireiOrderTest : public ::testing::Test {
 protected:
  // The manager is installed before the world is cleared and the game started. The date set here,
  // day 10 of month 5 at hour 8, is the "today" from which the tests count elapsed days.
  MeireiOrderTest() {
    InstallMeireiManager();
    world_.World().Clear();
    CGameDate today;
    today.Set(1560, 5, 10, 8);
    world_.StartGame(today);
  }
  // The speed parameter lives outside the fixture, so a value set by one test would carry over
  // into later ones if it were not put back.
  ~MeireiOrderTest() override { SetParam(ParamId::BUSYOUUNIT_IDOU_SPEED, speed_); }

  // A base at its own place on the map: its main building stands at the site.
  CKyoten* BaseAt(std::int32_t id, MapPoint site) {
    CKyoten* base = world_.PlaceKyoten(id, &world_.Seiryoku(1));
    map_.Of(base).point = site;
    return base;
  }
  MapPoint PointOf(const CKyoten* base) { return map_.Of(base).point; }
  static CEntityRef RefTo(CKyoten* base) {
    CEntityRef ref;
    ref.SetKyoten(base);
    return ref;
  }

  // The declaration order matters: map_ is built from world_, so world_ must be constructed before
  // it and destroyed after it.
  fixtures::TestWorld world_;
  fixtures::GameRulesDouble rules_;
  fixtures::MapDouble map_{world_};
  // Read while the members are initialised, before a test body can change the parameter, so the
  // destructor restores the value found at the start.
  std::int32_t speed_ = GetParam(ParamId::BUSYOUUNIT_IDOU_SPEED);
};

TEST_F(MeireiOrderTest, ATaskOrderSavesItsFieldsInOrder) {
  // The order is not registered, so its id stays -1 and the test has to delete it itself. The
  // unchecked cast relies on kind 3 being created as a CMeireiTask.
  CMeireiTask* order = static_cast<CMeireiTask*>(CreateMeirei(3));
  order->AddOfficer(&world_.Bushou(7));
  order->AddOfficer(&world_.Bushou(8));
  order->SetGundan(world_.World().GetGundan(3));
  order->SetOrigin({-5, 6});
  order->SetDestinationPoint({70, 80});
  order->SetAnnounce(true);
  order->SetValue1(-2);
  order->SetValue2(9);
  CGameDate end;
  end.Set(1560, 6, 1, 0);
  order->SetEndDate(end);

  std::vector<std::uint8_t> bytes(512);
  CArchive out;
  ASSERT_TRUE(out.OpenFixedBuffer(bytes.data(), 512, CArchive::kModeSave, false));
  ASSERT_TRUE(order->Serialize(out));
  // id 4, officers 4 + 2 x 2, corps 2, base 2, three flags, targets 4, running, two points,
  // announce, two dates of 5, two values of 4.
  ASSERT_EQ(out.GetPosition(), 4 + 8 + 2 + 2 + 3 + 4 + 1 + 16 + 1 + 10 + 8);
  // Numbers are stored low byte first: id -1 in four bytes, officer count 2 in four, officers 7
  // and 8 and corps 3 in two each, then FF FF for the missing base.
  const std::uint8_t head[] = {0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 7, 0, 8, 0, 3, 0, 0xFF, 0xFF};
  EXPECT_EQ(std::memcmp(bytes.data(), head, sizeof(head)), 0);

  // A stored -1 loads as 65535.
  CMeireiTask* copy = static_cast<CMeireiTask*>(CreateMeirei(3));
  CArchive in;
  // The load gets the written length and not the 512 of the buffer, so it has just the saved bytes
  // to read.
  ASSERT_TRUE(in.OpenFixedBuffer(bytes.data(), out.GetPosition(), CArchive::kModeLoad, false));
  ASSERT_TRUE(copy->Serialize(in));
  EXPECT_EQ(copy->GetId(), 65535);
  EXPECT_EQ(copy->GetOfficerCount(), 2);
  EXPECT_EQ(copy->GetLeader(), &world_.Bushou(7));
  EXPECT_EQ(copy->GetGundan(), world_.World().GetGundan(3));
  EXPECT_EQ(copy->GetKyoten(), nullptr);
  EXPECT_EQ(copy->GetOrigin(), (MapPoint{-5, 6}));
  EXPECT_EQ(copy->GetDestination(), (MapPoint{70, 80}));
  EXPECT_TRUE(copy->GetAnnounce());
  EXPECT_EQ(copy->GetEndDate().ToDays(), end.ToDays());
  EXPECT_EQ(copy->GetValue1(), -2);
  EXPECT_EQ(copy->GetValue2(), 9);
  delete order;
  delete copy;
}

TEST_F(MeireiOrderTest, TravelTimeDividesTheLengthBySpeedInMapCells) {
  // The length is 5000 map units; 5000 / 1024 is 4.88, which is cut to 4 at speed 1. Speed 0 gives
  // the plain length instead, 50 for (30, 40).
  EXPECT_EQ(CalcTravelTimeScaled({0, 0}, {3000, 4000}, 1), 4);
  EXPECT_EQ(CalcTravelTimeScaled({0, 0}, {30, 40}, 0), 50);
  // A total of 0 yields the start point, so nothing is divided by zero. One step of four gives x =
  // 10 + 10 / 4 = 12, cut from 12.5, and y = 10 + 20 / 4 = 15. A step past the total stops at the
  // end point.
  EXPECT_EQ(LerpMapPoint({10, 10}, {20, 30}, 0, 5), (MapPoint{10, 10}));
  EXPECT_EQ(LerpMapPoint({10, 10}, {20, 30}, 4, 1), (MapPoint{12, 15}));
  EXPECT_EQ(LerpMapPoint({10, 10}, {20, 30}, 4, 9), (MapPoint{20, 30}));
}

TEST_F(MeireiOrderTest, AMoveOrderCountsItsLegFromTheLastTargetChange) {
  SetParam(ParamId::BUSYOUUNIT_IDOU_SPEED, 10);
  CKyoten* near = BaseAt(100, {0, 0});
  // Four days at 10 map cells (of 1,024 map units) a day.
  CKyoten* far = BaseAt(101, {40 * 1024, 0});
  auto* order = static_cast<CMeireiMove*>(CreateMeirei(7));
  order->SetOrigin(PointOf(near));
  EXPECT_EQ(order->GetTotalDays(), 0);  // no destination yet: the origin itself
  EXPECT_EQ(order->GetRemainingDays(), 0);

  // The first target opens the leg: the start date becomes today and the destination the target's
  // place.
  order->AddTarget(RefTo(far));
  EXPECT_EQ(order->GetStartDate().ToDays(), GetTodayDays());
  EXPECT_EQ(order->GetDestination(), PointOf(far));
  const std::int32_t total = order->GetTotalDays();
  EXPECT_EQ(total, 4);
  EXPECT_EQ(total, CalcTravelTimeScaled(PointOf(near), PointOf(far), 10));

  // A second target leaves the leg as it is; the final target is the last one.
  CGameDate later;
  later.Set(1560, 5, 12, 8);
  world_.GameState().CurrentDate.Assign(later);
  order->AddTarget(RefTo(near));
  // Two days have passed since the leg began, so its start still lies on day 10. Had the second
  // target restarted the leg, the elapsed days below would be 0 and not 2.
  EXPECT_EQ(order->GetStartDate().ToDays(), later.ToDays() - 2);
  EXPECT_EQ(order->GetDestination(), PointOf(far));
  EXPECT_EQ(order->GetFinalTargetPosition(), PointOf(near));
  EXPECT_EQ(order->GetElapsedDays(), 2);
  EXPECT_EQ(order->GetRemainingDays(), std::max(total - 2, 0));

  // Popping starts a new leg toward the next target.
  order->PopTarget();
  EXPECT_EQ(order->GetStartDate().ToDays(), later.ToDays());
  EXPECT_EQ(order->GetDestination(), PointOf(near));
  order->PopTarget();
  // The second pop has emptied the target list. The start is set by hand to a later year, which
  // also serves as the mark that the next pop must leave alone.
  order->SetStartDate(CGameDate{}.Set(1561, 1, 1, 0));
  EXPECT_EQ(order->GetElapsedDays(), 0);  // a start in the future counts 0
  // Popping without targets touches nothing.
  order->PopTarget();
  EXPECT_EQ(order->GetStartDate().year, 1561);
  delete order;
}

TEST_F(MeireiOrderTest, ATaskOrderCountsDaysBetweenItsDates) {
  struct PlainTask final : CMeireiTask {
    std::int32_t Step() override { return 0; }
  };
  PlainTask order;
  order.SetStartDate(CGameDate{}.Set(1560, 5, 20, 0));
  order.SetEndDate(CGameDate{}.Set(1560, 6, 5, 0));
  // From day 20 of month 5 to day 5 of month 6 is 10 + 5 = 15 days, so the calendar counts 30 days
  // to a month.
  EXPECT_EQ(order.GetTotalDays(), 15);
  // Today is day 10 and the start day 20. A task order reports the negative difference, where a
  // move order with a future start reports 0.
  EXPECT_EQ(order.GetElapsedDays(), -10);
  EXPECT_EQ(order.GetTotalRemainingDays(), 0);
}

TEST_F(MeireiOrderTest, TheStepWrapperFinishesOnceAndMarksRunning) {
  struct CountingOrder final : CMeireiTask {
    std::int32_t result = 1;
    std::int32_t Step() override { return result; }
  };
  // Register hands the order to the manager, which deletes it in Update once it is finished. The
  // test must therefore not delete it, nor touch the reference after that call.
  auto* owned = new CountingOrder;
  ASSERT_TRUE(GetMeireiManager()->Register(owned));
  CountingOrder& order = *owned;
  order.AddOfficer(&world_.Bushou(3));
  // The result of Step steers the wrapper: 2 leaves the order not running, 1 marks it running and
  // 0 finishes it.
  order.result = 2;
  order.StepOnce();
  EXPECT_FALSE(order.IsRunning());
  order.result = 1;
  order.StepOnce();
  EXPECT_TRUE(order.IsRunning());
  EXPECT_FALSE(order.IsFinished());
  order.result = 0;
  order.StepOnce();
  // Finishing again and stepping a finished order must add nothing: the rules double has recorded
  // a single EndMeirei call, under the id that Register assigned.
  order.Finish();
  order.StepOnce();
  EXPECT_TRUE(order.IsFinished());
  EXPECT_EQ(rules_.calls, std::vector<std::string>{"EndMeirei 2280"});
  GetMeireiManager()->Update();  // deletes the finished order
  EXPECT_EQ(GetMeireiManager()->Find(2280), nullptr);
}

TEST_F(MeireiOrderTest, ReleaseFreesOfficersOrSendsThemBackAsAStayingOrder) {
  CKyoten* home = BaseAt(102, {0, 0});
  CMeirei* task = CreateAndRegisterMeirei(0);
  task->AddOfficer(&world_.Bushou(30));
  // The officer's own pointer to the order is set as well, so the null after Release shows that
  // both sides of the link are cleared.
  world_.Bushou(30).SetMeirei(task);
  EXPECT_EQ(task->Release(), nullptr);
  EXPECT_EQ(world_.Bushou(30).GetMeirei(), nullptr);
  EXPECT_EQ(task->GetOfficerCount(), 0);
  EXPECT_TRUE(task->IsOver());

  CMeirei* away = CreateAndRegisterMeirei(7);
  EXPECT_EQ(away->Release(), nullptr);  // no officers: no staying order

  away->AddOfficer(&world_.Bushou(31));
  away->AddOfficer(&world_.Bushou(32));
  away->SetKyoten(home);
  away->SetGundan(home->GetGundan());
  away->SetAnnounce(true);
  // An origin away from the home base at (0, 0) keeps the destination check at the end from
  // passing by coincidence.
  away->SetOrigin({500, 500});
  // Release moves the officers into a new order and copies base, corps and announce flag to it.
  // The officers keep their sequence, so 31 still leads, and the old order is left empty.
  CMeirei* staying = away->Release();
  ASSERT_NE(staying, nullptr);
  EXPECT_EQ(staying->GetKind(), CMeirei::kKindTaiki);
  EXPECT_TRUE(staying->IsValid());
  EXPECT_EQ(staying->GetKyoten(), home);
  EXPECT_EQ(staying->GetGundan(), home->GetGundan());
  EXPECT_TRUE(staying->GetAnnounce());
  EXPECT_EQ(staying->GetLeader(), &world_.Bushou(31));
  EXPECT_EQ(staying->GetOfficerCount(), 2);
  EXPECT_EQ(away->GetOfficerCount(), 0);
  EXPECT_EQ(world_.Bushou(32).GetLocation().GetMeireiRaw(), staying);
  // The staying order heads for its base, whatever its targets.
  staying->RefreshPosition();
  EXPECT_EQ(staying->GetDestination(), PointOf(home));
}

TEST_F(MeireiOrderTest, NamesAndOwnersAreEmptyWithoutOfficersOrCorps) {
  CMeirei* order = CreateMeirei(0);
  EXPECT_STREQ(order->GetName(), "");
  EXPECT_STREQ(order->GetClanName(), "");
  EXPECT_STREQ(order->GetGundanName(), "");
  EXPECT_EQ(order->GetClan(), nullptr);
  EXPECT_FALSE(order->IsPlayerClan());
  EXPECT_EQ(order->GetFirstTarget(), nullptr);
  // Removing null is accepted and changes nothing.
  order->RemoveOfficer(nullptr);
  order->AddOfficer(&world_.Bushou(4));
  order->AddOfficer(&world_.Bushou(5));
  // Officer 4 is added twice and removed once, yet just officer 5 remains: a duplicate leaves no
  // second entry behind. The order's name then follows officer 5.
  order->AddOfficer(&world_.Bushou(4));
  order->RemoveOfficer(&world_.Bushou(4));
  EXPECT_EQ(order->GetOfficerCount(), 1);
  EXPECT_STREQ(order->GetName(), world_.Bushou(5).GetName());
  delete order;
}

TEST_F(MeireiOrderTest, FindersLookAtTheBaseAwayOrders) {
  CKyoten* base = BaseAt(103, {0, 0});
  CMeirei* away = CreateAndRegisterMeirei(7);
  away->SetKyoten(base);
  away->AddOfficer(&world_.Bushou(40));
  away->AddTarget(RefTo(base));
  rules_.AttachMeirei(away);
  CMeirei* task = CreateAndRegisterMeirei(0);
  task->SetKyoten(base);
  task->AddOfficer(&world_.Bushou(41));
  task->AddTarget(RefTo(base));
  rules_.AttachMeirei(task);

  // Two orders stand at the base, but this finder sees the one of kind 7 alone. Kind -1 means no
  // filter, asking for kind 0 finds nothing, and a null base gives null.
  EXPECT_EQ(FindOrderAtBase(base, 7), away);
  EXPECT_EQ(FindOrderAtBase(base, -1), away);
  EXPECT_EQ(FindOrderAtBase(base, 0), nullptr);
  EXPECT_EQ(FindOrderAtBase(nullptr, -1), nullptr);
  GameList<CMeirei*> found;
  // Collecting goes by target and so takes in both kinds, unlike the finder above; a kind other
  // than -1 narrows the result.
  CollectOrdersTargeting(RefTo(base), found, -1);
  EXPECT_EQ(found.size(), 2U);
  found.clear();
  CollectOrdersTargeting(RefTo(base), found, 0);
  ASSERT_EQ(found.size(), 1U);
  EXPECT_EQ(found.front(), task);
}

}  // namespace
