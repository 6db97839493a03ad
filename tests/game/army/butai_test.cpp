// The army-unit record: its save form across versions, soldiers, unit ids and the count
// limits, the think queue, the unit mode and the unit reports.
#include "game/army/butai.h"

#include "fixtures/world/map/map_graph_builder.h"
#include "fixtures/world/record_bytes.h"
#include "fixtures/world/test_world.h"
#include "game/army/ai_think_queue.h"
#include "game/army/route_search.h"
#include "game/army/unit_limits.h"
#include "game/army/unit_mode.h"
#include "game/army/unit_reports.h"
#include "game/core/param_table.h"
#include "game/save/archive.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Saves into a buffer of 64 KiB and cuts it to the archive's position, so callers compare just the
// bytes that were written.
std::vector<std::uint8_t> SaveButai(CButai& unit, std::int32_t version) {
  std::vector<std::uint8_t> buffer(64 * 1024);
  CArchive archive(version);
  archive.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()),
                          CArchive::kModeSave, false);
  // EXPECT_TRUE is used because the ASSERT macros return without a value and do not compile in a
  // function that returns one.
  EXPECT_TRUE(unit.Serialize(archive));
  buffer.resize(static_cast<std::size_t>(archive.GetPosition()));
  return buffer;
}

// Succeeds only when the record also uses up its bytes exactly, so a field read too narrow or left
// out shows up as a failed load. The bytes are taken by value, which gives the archive a buffer of
// its own.
bool LoadButai(CButai& unit, std::vector<std::uint8_t> bytes, std::int32_t version) {
  CArchive archive(version);
  archive.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                          CArchive::kModeLoad, false);
  return unit.Serialize(archive) && archive.GetRemaining() == 0;
}

// A world with a small map: vertices V0 and V1 joined by three links, and a dead end of
// 220 links from V1.
class ButaiRecordTest : public ::testing::Test {
 protected:
  // Ids follow the order of building: V0 is 0, V1 is 1, the three links between them are 2 to 4,
  // and the dead end starts at 5. The tests rely on these numbers through El. The graph must be
  // built before its bases are linked.
  void SetUp() override {
    const auto v0 = builder_.AddVertex(20, {0, 0});
    const auto v1 = builder_.AddVertex(21, {4000, 0});
    builder_.Chain(v0, {{1000, 0}, {2000, 0}, {3000, 0}}, v1);
    std::vector<MapPoint> bends;
    // The bends run from x 4100 to 26000 in steps of 100. 220 of them allow a route longer than
    // the 128 elements that a save holds.
    for (std::int32_t i = 1; i <= 220; ++i) bends.push_back({4000 + 100 * i, 0});
    builder_.DeadEnd(v1, bends);
    const std::vector<std::uint8_t> bytes = builder_.Build();
    ASSERT_TRUE(CMapGraph::GetInstance().BuildFromData(bytes.data(), bytes.size()));
    ASSERT_TRUE(CMapGraph::GetInstance().LinkKyotens());
    ASSERT_TRUE(CRouteSearch::GetInstance().Allocate());
  }
  // The graph and the route search are singletons that outlive the test, while units hold element
  // pointers and route ids. The units are therefore reset first, while both still exist.
  void TearDown() override {
    for (std::int32_t id = 0; id < CButai::kCount; ++id) world_.World().GetButai(id)->Reset();
    CRouteSearch::GetInstance().Free();
    CMapGraph::GetInstance().Release();
  }
  static CMapGraphElement* El(std::int32_t id) {
    return CMapGraph::GetInstance().GetElementById(id);
  }

  // Unit 7 with every saved field set.
  CButai& FilledUnit() {
    CButai& unit = *world_.World().GetButai(7);
    CSeiryoku& clan = world_.Seiryoku(3);
    unit.SetGundan(world_.CorpsOf(&clan));
    // The raw bit is added to the named flags so that the round trip also covers an order bit that
    // creation does not set.
    unit.SetFlags(CButai::kFlagsOnCreation | CButai::kFlagCavalry | 0x100000);
    unit.Officers() = {&world_.Bushou(10), &world_.Bushou(11)};
    unit.Members() = {&world_.Bushou(12)};
    unit.SetSoldiers(4321);
    // Taking 21 away after setting 4321 leaves 4300 current and 4321 initial soldiers, so a mix-up
    // of the two fields would be noticed.
    unit.AddSoldiers(-21);
    unit.Destination().SetKyoten(world_.World().GetKyoten(5));
    unit.RequestedDestination().SetMapNetworkElement(El(1));
    CEntityRef origin;
    origin.SetKyoten(world_.World().GetKyoten(6));
    unit.SetHome(origin);
    unit.SetPosition({1500, 20});
    unit.SetHeadingPoint({1600, 21});
    CEntityRef target;
    target.SetButai(world_.World().GetButai(9));
    // The counter 300 does not fit in one byte, so a save that narrowed it would come back as 44.
    unit.Actions().Push(2, target, 300);
    unit.Actions().Push(8, CEntityRef(), 5);
    unit.SetProvisions(77);
    // The route takes its id before elements are appended, and this id becomes part of the saved
    // record.
    EXPECT_TRUE(unit.GetRoute().EnsureId());
    // The elements are listed in marching order, V0, the three links, then V1, which is why id 1
    // comes last.
    for (std::int32_t id : {0, 2, 3, 4, 1}) unit.GetRoute().Append(El(id));
    unit.SetCurrentElement(El(3));
    unit.SetCurrentNode(El(0));
    unit.DepartureObject().SetKyoten(world_.World().GetKyoten(6));
    unit.Waypoints().emplace_back().SetMapNetworkElement(El(1));
    unit.RequestedWaypoints().emplace_back().SetKyoten(world_.World().GetKyoten(8));
    // Unit 600 lies in the second id range, which starts at 500, so the partner's id needs more
    // than one byte as well.
    unit.SetPartner(world_.World().GetButai(600));
    unit.UnitGoal().SetKyoten(world_.World().GetKyoten(5));
    unit.SetHaltCountdown(16);
    // Negative values here and in the nearby bases check that the sign survives the save.
    unit.SetMarchModifier(-40);
    unit.SetOrderFlags(0x18);
    unit.RouteConstraints().emplace_back().SetButai(world_.World().GetButai(9));
    unit.SetCurrentRoad(world_.World().GetKaidou(44));
    unit.SetPosture(2);
    unit.SetPostureState(1);
    unit.SetStepCounter(0, 18);
    unit.SetStepCounter(3, 36);
    unit.SetStationElement(El(0));
    unit.Contacts().emplace_back().SetButai(world_.World().GetButai(9));
    unit.NearbyBases()[world_.World().GetKyoten(5)] = 1200;
    unit.NearbyBases()[world_.World().GetKyoten(8)] = -3;
    unit.Opponents() = {world_.World().GetButai(9)};
    return unit;
  }

  fixtures::TestWorld world_;
  fixtures::MapGraphBuilder builder_;
};

TEST_F(ButaiRecordTest, TheRecordRoundTripsFieldByFieldAtVersion34) {
  CButai& unit = FilledUnit();
  const std::vector<std::uint8_t> saved = SaveButai(unit, 34);
  const std::uint32_t flags = unit.GetFlags();
  // The elements are copied out because Reset empties the route they are later compared with.
  const std::vector<CMapGraphElement*> route = unit.GetRoute().Elements();
  // The route id is written as held: freeing the unit lets the copy take the same id.
  unit.Reset();
  CButai& copy = *world_.World().GetButai(8);
  ASSERT_TRUE(LoadButai(copy, saved, 34));
  const std::vector<std::uint8_t> again = SaveButai(copy, 34);
  ASSERT_EQ(again.size(), saved.size());
  // Comparing the second save byte by byte covers each written field, including those that have no
  // expectation of their own below.
  for (std::size_t i = 0; i < saved.size(); ++i) ASSERT_EQ(again[i], saved[i]) << "byte " << i;
  EXPECT_TRUE(copy.IsOnMap());
  EXPECT_EQ(copy.GetFlags(), flags);
  EXPECT_EQ(copy.GetSoldiers(), 4300);
  EXPECT_EQ(copy.GetInitialSoldiers(), 4321);
  EXPECT_EQ(copy.GetCommander(), &world_.Bushou(10));
  EXPECT_EQ(copy.Members(), GameList<CBushou*>{&world_.Bushou(12)});
  EXPECT_EQ(copy.GetPosition(), (MapPoint{1500, 20}));
  // The unit loads with its previous position equal to its position, so it does not appear to have
  // just moved.
  EXPECT_EQ(copy.GetPreviousPosition(), (MapPoint{1500, 20}));
  EXPECT_EQ(copy.GetHeadingPoint(), (MapPoint{1600, 21}));
  EXPECT_EQ(copy.Actions().GetTopIndex(), 2);
  EXPECT_EQ(copy.Actions().At(1)->GetKind(), 2);
  EXPECT_EQ(copy.Actions().At(1)->GetCounter(), 300);
  EXPECT_EQ(copy.Actions().At(1)->Target().GetButaiRaw(), world_.World().GetButai(9));
  EXPECT_EQ(copy.GetProvisions(), 77);
  EXPECT_EQ(copy.GetRoute().Elements(), route);
  EXPECT_EQ(copy.GetCurrentElement(), El(3));
  EXPECT_EQ(copy.GetCurrentNode(), El(0));
  EXPECT_EQ(copy.GetPartner(), world_.World().GetButai(600));
  EXPECT_EQ(copy.GetMarchModifier(), -40);
  EXPECT_EQ(copy.GetOrderFlags(), 0x18);
  EXPECT_EQ(copy.GetCurrentRoad(), world_.World().GetKaidou(44));
  EXPECT_EQ(copy.GetPosture(), 2);
  EXPECT_EQ(copy.GetStepCounter(3), 36);
  EXPECT_EQ(copy.GetStationElement(), El(0));
  EXPECT_EQ(copy.NearbyBases().at(world_.World().GetKyoten(8)), -3);
  EXPECT_EQ(copy.Opponents(), GameList<CButai*>{world_.World().GetButai(9)});
  // The filled unit sets neither the rest value nor the mission kind, and the loaded unit has both
  // at their reset values.
  EXPECT_EQ(copy.GetRestValue(), CButai::kRestValueReset);
  EXPECT_EQ(copy.GetMissionKind(), CButai::kNoMission);
}

TEST_F(ButaiRecordTest, AUnitWrittenAtVersion9LoadsToTheSameRecord) {
  CButai& unit = FilledUnit();
  const std::vector<std::uint8_t> current = SaveButai(unit, 34);
  const std::vector<std::uint8_t> old = SaveButai(unit, 9);
  // Version 9 widens the three small fields, the two creation bits, the 8 action entries'
  // kinds and counters, and the march, posture and posture-state bytes.
  EXPECT_EQ(old.size(), current.size() + (2 + 4 + 4 + 3) + 8 * 5 + 3 * 3);
  // The original is freed so that the copy can take the same route id. With another id the
  // comparison of the two saves below would fail.
  unit.Reset();
  CButai& copy = *world_.World().GetButai(8);
  ASSERT_TRUE(LoadButai(copy, old, 9));
  // Saving the loaded copy at version 34 turns the old form into the current one, so a single
  // comparison checks the whole conversion.
  EXPECT_EQ(SaveButai(copy, 34), current);
  EXPECT_TRUE(copy.HasFlags(CButai::kFlagCavalry));
  EXPECT_FALSE(copy.HasFlags(CButai::kFlagGuns));
}

TEST_F(ButaiRecordTest, ALongRouteSavesItsFirst128ElementsAndStaysUnchanged) {
  CButai& unit = FilledUnit();
  CRoute& route = unit.GetRoute();
  // The route that FilledUnit built is dropped, so that the 200 links are the whole route.
  route.Clear();
  // 200 links of the dead end (ids 5 .. 204): a link-level route.
  for (std::int32_t id = 5; id < 205; ++id) route.Append(El(id));
  const std::vector<CMapGraphElement*> live = route.Elements();
  const std::vector<std::uint8_t> saved = SaveButai(unit, 34);
  EXPECT_EQ(route.Elements(), live) << "a save never changes the live route";
  CButai& copy = *world_.World().GetButai(8);
  // Unit 7 still holds its route id here, unlike in the round-trip tests, so the elements are
  // compared and not the record bytes.
  ASSERT_TRUE(LoadButai(copy, saved, 34));
  const std::vector<CMapGraphElement*> loaded = copy.GetRoute().Elements();
  ASSERT_EQ(loaded.size(), 128u);
  // The first 128 of the 200 links are ids 5 to 132. The cut falls at the far end, so the unit
  // keeps the part it walks first.
  EXPECT_TRUE(std::equal(loaded.begin(), loaded.end(), live.begin()));
  // Its saved form is what the load read back: the unit step keeps a route so.
  EXPECT_FALSE(route.IsInSavedForm());
  EXPECT_TRUE(copy.GetRoute().IsInSavedForm());
  // Shortens the live route to what a load would give, after which the running game and a loaded
  // one continue from the same elements.
  route.TakeSavedForm();
  EXPECT_EQ(route.Elements(), loaded);
}

TEST_F(ButaiRecordTest, TypedArchivesTransferNoUnitAndTribeOriginsSetTheTribeFlag) {
  CButai& unit = FilledUnit();
  // The true argument selects a typed archive, for which the record writes no bytes at all.
  EXPECT_TRUE(fixtures::SaveRecordPart(unit, true).empty());
  CButai& free = *world_.World().GetButai(8);
  std::vector<std::uint8_t> bytes = SaveButai(unit, 34);
  std::int32_t left = 0;
  EXPECT_TRUE(fixtures::LoadRecordPart(free, bytes, true, &left));
  // Everything is left unread, so the load consumed nothing and the free unit stayed free.
  EXPECT_EQ(left, static_cast<std::int32_t>(bytes.size()));
  EXPECT_FALSE(free.IsOnMap());

  CEntityRef tribe;
  tribe.SetKokujin(world_.World().GetKokujin(2));
  unit.SetHome(tribe);
  // Setting the home alone does not mark the unit as a tribe's. The load derives the flag from the
  // kind of the home reference, so the copy has it and the original does not.
  ASSERT_FALSE(unit.IsKokujinButai());
  ASSERT_TRUE(LoadButai(free, SaveButai(unit, 34), 34));
  EXPECT_TRUE(free.IsKokujinButai());
  EXPECT_EQ(free.GetKokujin(), world_.World().GetKokujin(2));
}

TEST_F(ButaiRecordTest, SoldiersStayWithinTheirBoundsAndResetRestoresTheFreeState) {
  CButai& unit = *world_.World().GetButai(3);
  // Counts are held to 65535, the largest 16-bit value, and the result is the count after the
  // limit was applied.
  EXPECT_EQ(unit.SetSoldiers(70000), 65535);
  EXPECT_EQ(unit.GetInitialSoldiers(), 65535);
  unit.SetSoldiers(100);
  // 100 + 2147483647 would overflow 32 bits and turn negative, which a limit applied afterwards
  // would take for 0.
  EXPECT_EQ(unit.AddSoldiers(2147483647), 65535) << "the sum is taken in 64 bits";
  EXPECT_EQ(unit.GetInitialSoldiers(), 65535);
  // 65535 - 70000 stops at 0 instead of wrapping around.
  EXPECT_EQ(unit.SubtractSoldiers(70000), 0);
  EXPECT_STREQ(unit.GetName(), "") << "no officer, no name";
  EXPECT_EQ(unit.GetTousotsu(), 0);
  EXPECT_EQ(unit.ToggleFlags(0x30), 0x30u);
  // The result is the flag word after the toggle: 0x30 with bit 0x10 switched off leaves 0x20.
  const std::uint32_t toggled = unit.ToggleFlags(0x10);
  EXPECT_EQ(toggled, 0x20u);
  EXPECT_EQ(unit.GetFlags(), 0x20u);
  unit.Reset();
  EXPECT_EQ(unit.GetFlags(), 0u);
  // A free unit has the position (-1, -1), which keeps it distinct from a unit standing at the
  // map's origin.
  EXPECT_EQ(unit.GetPosition(), (MapPoint{-1, -1}));
  EXPECT_EQ(unit.GetReportKind(), CButai::kNoReport);
  EXPECT_EQ(unit.Actions().GetTopIndex(), 0);
}

// ---- ids and limits -------------------------------------------------------------------------

class ButaiLimitTest : public ::testing::Test {
 protected:
  // lord_ and other_ are set up alike for the same clan, so it is their order that makes the first
  // the lord's corps. Swapping the two blocks would swap the expected shares.
  void SetUp() override {
    player_ = &world_.Seiryoku(1);
    computer_ = &world_.Seiryoku(2);
    player_->SetPlayer(true);
    CWorld& w = world_.World();
    lord_ = w.AllocGundan();
    world_.MakeGundanValid(lord_, player_);
    player_->AddGundan(lord_, false);
    other_ = w.AllocGundan();
    world_.MakeGundanValid(other_, player_);
    player_->AddGundan(other_, false);
    ai_ = w.AllocGundan();
    world_.MakeGundanValid(ai_, computer_);
    computer_->AddGundan(ai_, false);
    SetLimits(10, 4, 100, 100);
  }
  // The parameters live in a global table and would otherwise carry over into later tests.
  void TearDown() override {
    for (ParamId id : {ParamId::BUTAI_MAX_USER_SEIRYOKU, ParamId::BUTAI_MAX_GUNDAN,
                       ParamId::BUTAI_MAX_COM_SEIRYOKU_ALL, ParamId::BUTAI_MAX_ALL})
      SetParam(id, GetParamDecl(id).defaultValue);
  }
  static void SetLimits(std::int32_t user, std::int32_t corps, std::int32_t computer,
                        std::int32_t all) {
    SetParam(ParamId::BUTAI_MAX_USER_SEIRYOKU, user);
    SetParam(ParamId::BUTAI_MAX_GUNDAN, corps);
    SetParam(ParamId::BUTAI_MAX_COM_SEIRYOKU_ALL, computer);
    SetParam(ParamId::BUTAI_MAX_ALL, all);
  }
  // Puts n units of the corps on the map. A unit must become active before the next search, or
  // FindFreeButai would return the same one again.
  void Field(CGundan* corps, std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i) {
      CButai* unit = world_.World().FindFreeButai(0);
      ASSERT_NE(unit, nullptr);
      unit->SetGundan(corps);
      world_.SetActive(unit);
    }
  }

  fixtures::TestWorld world_;
  CSeiryoku* player_ = nullptr;
  CSeiryoku* computer_ = nullptr;
  CGundan* lord_ = nullptr;
  CGundan* other_ = nullptr;
  CGundan* ai_ = nullptr;
};

TEST_F(ButaiLimitTest, IdRangesAreSearchedApart) {
  CWorld& w = world_.World();
  for (std::int32_t id = 0; id < 500; ++id) w.GetButai(id)->SetActive(true);
  // Range 0 covers ids 0 to 499. When it is full the search gives null rather than taking an id
  // from range 1, which begins at 500.
  EXPECT_EQ(w.FindFreeButai(0), nullptr);
  EXPECT_EQ(w.FindFreeButai(1), w.GetButai(500));
  for (std::int32_t id = 0; id < 500; ++id) w.GetButai(id)->SetActive(false);
}

TEST_F(ButaiLimitTest, TheLordCorpsLeavesItsShareToTheOtherCorps) {
  // The player's clan may field 10 units and the other corps share 4 of them, which leaves 10 - 4
  // = 6 to the lord's corps.
  EXPECT_EQ(GetButaiAllowance(lord_), 6);
  EXPECT_EQ(GetButaiAllowance(other_), 4);
  Field(other_, 4);
  // The four units of the other corps fill their own share, so the lord's allowance stays at 6
  // even though the clan now has 4 units.
  EXPECT_EQ(GetButaiAllowance(lord_), 6);
  EXPECT_EQ(GetButaiAllowance(other_), 0);
  EXPECT_EQ(GetButaiLimitState(other_), 2);
  EXPECT_EQ(GetButaiLimitState(lord_), 0);
  // Six units use up the lord's share and bring the clan to its 10. State 1 names the lord's
  // share, the first limit checked, and not the clan's total.
  Field(lord_, 6);
  EXPECT_EQ(GetButaiLimitState(lord_), 1);
  EXPECT_EQ(GetButaiAllowance(lord_), 0);
  // A limit lowered below the present count never gives a negative allowance.
  SetLimits(2, 1, 100, 100);
  // The lord's share is now 2 - 1 = 1 with 6 units present. The difference of -5 is given as 0, as
  // is the other corps' 1 - 4 = -3.
  EXPECT_EQ(GetButaiAllowance(lord_), 0);
  EXPECT_EQ(GetButaiAllowance(other_), 0);
  EXPECT_EQ(GetButaiAllowance(nullptr), 0);
}

TEST_F(ButaiLimitTest, AComputerCorpsMeetsTheOverallLimitAsState5) {
  SetLimits(10, 4, 100, 3);
  Field(lord_, 1);
  Field(ai_, 2);
  // 1 + 2 = 3 units meet the overall limit of 3, while the computer clans' own limit of 100 is far
  // off. Below, a limit of 2 for the computer clans is met first and gives state 4.
  EXPECT_EQ(GetButaiLimitState(ai_), 5);
  EXPECT_EQ(GetButaiAllowance(ai_), 0);
  SetLimits(10, 4, 2, 100);
  EXPECT_EQ(GetButaiLimitState(ai_), 4);
  SetLimits(10, 4, 100, 100);
  EXPECT_EQ(GetButaiLimitState(ai_), 0);
  // Both limits are 100, but the overall one also counts the player's unit: 100 - 3 = 97 is less
  // than 100 - 2 = 98, and the smaller room decides.
  EXPECT_EQ(GetButaiAllowance(ai_), 97) << "100 - 3 units in all";
}

// The state follows the counts of each kind of corps for limits above, at and below them
// (zero and negative shares included), with units fielded one by one.
TEST_F(ButaiLimitTest, TheStateFollowsTheCountsOfEveryKindAtEveryLimit) {
  struct Limits {
    std::int32_t user, corps, computer, all;
  };
  // The rows differ in which limit is met first. {4, 4, ...} leaves the lord a share of 0 and {3,
  // 5, ...} a share of -2, so in both the lord's corps is at its limit before it has a unit.
  constexpr Limits kLimits[] = {{10, 4, 100, 100}, {6, 2, 3, 100}, {4, 4, 100, 100},
                                {10, 4, 100, 5},   {0, 0, 0, 0},   {3, 5, 2, 4}};
  // The test keeps its own counts, so the expected state does not come from the code under test.
  // Here player means the units of the player's other corps, without the lord's.
  std::int32_t lord = 0, player = 0, computer = 0;
  // The order of the checks decides when several limits are met. For {3, 5, 2, 4} with 2 lord, 1
  // player and 1 computer unit, the clan has 3 of 3 and the map 4 of 4, and the player's corps
  // reports 3, not 5.
  const auto expected = [&](const Limits& l, bool isLord, bool isPlayer) {
    if (isLord && lord >= l.user - l.corps) return 1;
    if (isPlayer && !isLord && player >= l.corps) return 2;
    if (isPlayer && lord + player >= l.user) return 3;
    if (!isPlayer && computer >= l.computer) return 4;
    if (lord + player + computer >= l.all) return 5;
    return 0;
  };
  const auto compare = [&](const char* after) {
    for (const Limits& l : kLimits) {
      SetLimits(l.user, l.corps, l.computer, l.all);
      EXPECT_EQ(GetButaiLimitState(lord_), expected(l, true, true)) << after << " " << l.user;
      EXPECT_EQ(GetButaiLimitState(other_), expected(l, false, true)) << after << " " << l.user;
      EXPECT_EQ(GetButaiLimitState(ai_), expected(l, false, false)) << after << " " << l.user;
    }
  };
  // The comparison before the first unit covers limits that are met by an empty map, such as the
  // row of zeros.
  compare("none");
  for (std::int32_t round = 0; round < 3; ++round) {
    Field(lord_, 1);
    ++lord;
    compare("a lord unit");
    Field(other_, 1);
    ++player;
    compare("a player unit");
    Field(ai_, 1);
    ++computer;
    compare("a computer unit");
  }
}

// ---- the think queue ------------------------------------------------------------------------

class RecordingThinkModules final : public IAiThinkModules {
 public:
  // Notes the module number and the corps in the order of the calls and does no thinking, so the
  // test sees just the queue's schedule.
  void Run(AiThinkModule module, CGundan& corps) override {
    runs.emplace_back(static_cast<std::int32_t>(module), &corps);
  }
  std::vector<std::pair<std::int32_t, CGundan*>> runs;
};

TEST(AiThinkQueueTest, TenCorpsOverSevenDaysRunThreeModulesPerStep) {
  fixtures::TestWorld world;
  RecordingThinkModules modules;
  // The module set is a global pointer to a local object here, so the previous one must be put
  // back before the test ends.
  IAiThinkModules* previous = SetAiThinkModules(&modules);
  SetParam(ParamId::ALGO_H07_PROGRESS_ALGO_INTERVAL, 7);
  std::vector<CGundan*> corps;
  for (std::int32_t i = 0; i < 10; ++i) {
    CGundan* c = world.World().AllocGundan();
    world.MakeGundanValid(c, &world.Seiryoku(i + 1));
    corps.push_back(c);
  }
  CGameDate today;
  // The queue is filled at hour 0. Starting at hour 2 shows that a step at another hour leaves an
  // empty queue empty.
  today.Set(1560, 3, 8, 2);
  CGameState& state = world.StartGame(today);
  CAiThinkQueue& queue = state.GetCommandCandidates();
  queue.Step();
  EXPECT_TRUE(queue.corps.empty()) << "no refill at hour 2";
  today.Set(1560, 3, 8, 0);
  state.SetCurrentDate(today);
  queue.Step();
  // The step that fills the queue also runs the first three modules, and the first corps stays
  // queued because it has 18 of its 21 left.
  ASSERT_EQ(queue.corps.size(), 10u);
  EXPECT_EQ(queue.stepsPerTick, 3);
  EXPECT_EQ(modules.runs.size(), 3u);
  // The queue round-trips through the archive.
  std::vector<std::uint8_t> buffer(1024);
  CArchive save;
  save.OpenFixedBuffer(buffer.data(), 1024, CArchive::kModeSave, false);
  ASSERT_TRUE(queue.Serialize(save));
  CAiThinkQueue loaded;
  CArchive load;
  load.OpenFixedBuffer(buffer.data(), save.GetPosition(), CArchive::kModeLoad, false);
  ASSERT_TRUE(loaded.Serialize(load));
  EXPECT_EQ(loaded.corps, queue.corps);
  EXPECT_EQ(loaded.stepsPerTick, 3);
  // Modules 0, 1 and 2 have run, so the saved index points at the next one. Without it a loaded
  // game would repeat them.
  EXPECT_EQ(loaded.moduleIndex, 3);
  // A corps that dies while queued still takes its 21 rounds.
  corps[4]->SetSeiryoku(nullptr);
  // The step that filled the queue counts as the first.
  std::int32_t steps = 1;
  while (!queue.corps.empty()) {
    queue.Step();
    ++steps;
  }
  // 10 corps with 21 modules each make 210 rounds, and at 3 per step these take 70 steps. The dead
  // corps does not shorten this, but only 9 * 21 = 189 runs are recorded.
  EXPECT_EQ(steps, 70);
  EXPECT_EQ(modules.runs.size(), 9u * 21u);
  EXPECT_EQ(modules.runs.front(), (std::pair<std::int32_t, CGundan*>{0, corps[0]}));
  // The last run is module 20 of the last corps, so the corps are worked through in the order in
  // which they were queued.
  EXPECT_EQ(modules.runs.back(), (std::pair<std::int32_t, CGundan*>{20, corps[9]}));
  SetParam(ParamId::ALGO_H07_PROGRESS_ALGO_INTERVAL,
           GetParamDecl(ParamId::ALGO_H07_PROGRESS_ALGO_INTERVAL).defaultValue);
  SetAiThinkModules(previous);
}

// ---- mode and reports -----------------------------------------------------------------------

class RecordingReportView final : public IButaiReportView {
 public:
  // The test switches this answer to imitate a unit that is off screen.
  bool IsShownOnMap(const CButai&) override { return shown; }
  // Stores what would have been displayed, so the number of entries tells whether a report reached
  // the view at all.
  void ShowReport(const CButai&, std::uint8_t kind, std::int32_t messageId, CBushou* speaker,
                  const CEntityRef&) override {
    reports.push_back({kind, messageId, speaker});
  }
  struct Report {
    std::uint8_t kind;
    std::int32_t messageId;
    CBushou* speaker;
  };
  bool shown = true;
  std::vector<Report> reports;
};

TEST(ButaiModeTest, ForcedPosturesAndTheCountdown) {
  fixtures::TestWorld world;
  CButai& unit = *world.PlaceButai(4, &world.Seiryoku(1));
  unit.SetFlags(unit.GetFlags() | CButai::kFlagPosture0 | CButai::kFlagPosture1);
  EXPECT_EQ(GetButaiMode(unit, true), kModeMarch) << "bit 15 is checked first";
  // SetFlags replaces the whole word, so the posture bits of the step before are gone and the
  // in-use bit has to be given again.
  unit.SetFlags(CButai::kFlagInUse | CButai::kFlagPosture2);
  EXPECT_EQ(GetButaiMode(unit, true), kModeSiege);
  unit.SetFlags(CButai::kFlagInUse);
  EXPECT_EQ(GetButaiMode(unit, true), kModeIdle) << "not on the move";
  unit.SetFlags(CButai::kFlagInUse | CButai::kFlagPostureHold);
  // The mode stays idle while the counter is above 0. GetButaiMode does not lower it, so the loop
  // does this by hand: 3, 2 and 1 give idle, and 0 gives the march and loads the counter anew.
  unit.SetStepCounter(1, 3);
  for (std::uint8_t left = 3; left > 0; --left) {
    EXPECT_EQ(GetButaiMode(unit, true), kModeIdle);
    unit.SetStepCounter(1, static_cast<std::uint8_t>(left - 1));
  }
  EXPECT_EQ(GetButaiMode(unit, true), kModeMarch);
  EXPECT_EQ(unit.GetStepCounter(1), kModeCountdown);
  EXPECT_EQ(GetButaiMode(unit, false), kModeMarch) << "without reevaluate no countdown";
  unit.SetPosition({1024, 0});
  // The radii add up to 1000 + 24 = 1024, which is just the distance, and touching circles do not
  // overlap. Moving the centre by 1 brings the distance to 1023.
  EXPECT_FALSE(ButaiCirclesOverlap({0, 0}, 1000, unit, 24)) << "at exactly the sum";
  EXPECT_TRUE(ButaiCirclesOverlap({1, 0}, 1000, unit, 24));
}

TEST(ButaiModeTest, TheWalksBodyTestAgreesWithTheBlockTestsOwn) {
  // The move's walk tests bodies by points before it asks IsButaiBlockedBy, whose first
  // test is the unit's circle: both must agree at the edge and far away.
  fixtures::TestWorld world;
  CButai& unit = *world.PlaceButai(4, &world.Seiryoku(1));
  unit.SetPosition({5000, -3000});
  const MapPoint at = unit.GetPosition();
  constexpr std::int32_t reach = 2 * kBodyRadius;
  // The diagonal points lie on either side of a circle of radius 2048: 2 * 1448 squared is
  // 4193408, below 4194304, and 2 * 1449 squared is 4199202, above it. For the last point the
  // squared distance needs 64 bits.
  for (const MapPoint p : {at, MapPoint{at.x + reach, at.y}, MapPoint{at.x + reach - 1, at.y},
                           MapPoint{at.x, at.y - reach}, MapPoint{at.x + 1448, at.y + 1448},
                           MapPoint{at.x + 1449, at.y + 1449}, MapPoint{INT32_MAX, INT32_MIN}}) {
    EXPECT_EQ(BodiesOverlap(p, at), ButaiCirclesOverlap(p, kBodyRadius, unit, kBodyRadius))
        << p.x << "," << p.y;
  }
  // The loop checks only that both tests agree, so these two lines fix what the answer at the edge
  // must be.
  EXPECT_FALSE(BodiesOverlap({at.x + reach, at.y}, at)) << "at exactly twice the radius";
  EXPECT_TRUE(BodiesOverlap({at.x + reach - 1, at.y}, at));
}

TEST(ButaiReportTest, UrgentReportsReplaceLessUrgentOnesAndTheTickShowsThem) {
  fixtures::TestWorld world;
  RecordingReportView view;
  // The view is a local object behind a global pointer, so the previous view is put back at the
  // end.
  IButaiReportView* previous = SetButaiReportView(&view);
  CButai& unit = *world.PlaceButai(4, &world.Seiryoku(1));
  CBushou* speaker = &world.Bushou(20);
  unit.Officers() = {speaker, &world.Bushou(21)};
  CBushou* other = &world.Bushou(21);
  // PostReport returns the kind that is pending after the call. A lower number is more urgent, so
  // 2 holds against 5 and gives way to 1.
  EXPECT_EQ(unit.PostReport(2, speaker, nullptr, false), 2);
  EXPECT_EQ(unit.PostReport(5, other, nullptr, false), 2) << "kind 5 is less urgent";
  EXPECT_EQ(unit.PostReport(1, other, nullptr, false), 1);
  EXPECT_EQ(unit.GetReportSpeaker(), other);
  // A report whose speaker left the unit is replaced by any report.
  unit.Officers() = {speaker};
  EXPECT_EQ(unit.PostReport(9, speaker, nullptr, false), 9);
  EXPECT_TRUE(view.reports.empty());
  // The last argument asks for the report to be shown at once. The calls before passed false and
  // reached no view.
  EXPECT_EQ(unit.PostReport(4, speaker, nullptr, true), 4);
  ASSERT_EQ(view.reports.size(), 1u);
  EXPECT_EQ(view.reports[0].kind, 4);
  EXPECT_EQ(view.reports[0].messageId, 16618);
  EXPECT_EQ(view.reports[0].speaker, speaker);
  EXPECT_EQ(unit.GetReportCountdown(), kReportShownCountdown);
  // The report stays pending until the countdown passes 37.
  for (std::int32_t i = 0; i < kReportShownCountdown - kReportDropCountdown - 1; ++i)
    unit.TickReport();
  // The loop stops one tick short of the drop, so the report is still pending here and the next
  // tick removes it.
  EXPECT_EQ(unit.GetReportKind(), 4);
  unit.TickReport();
  EXPECT_EQ(unit.GetReportKind(), CButai::kNoReport);
  // Off screen: the countdown is still set, nothing is shown.
  view.shown = false;
  unit.PostReport(3, &world.Bushou(21), nullptr, true);
  // The single entry is the report shown earlier, so the view received nothing new.
  EXPECT_EQ(view.reports.size(), 1u);
  EXPECT_EQ(unit.GetReportCountdown(), kReportShownCountdown);
  SetButaiReportView(previous);
}

}  // namespace

namespace {

// ---- orders -----------------------------------------------------------------------------------

class ButaiOrderTest : public ::testing::Test {
 protected:
  // The corps is made valid and joined to the player's clan before the unit is created, because
  // Init derives the unit's flags from its corps and base. AddButai puts the unit on the map once
  // it is filled.
  void SetUp() override {
    player_ = &world_.Seiryoku(1);
    player_->SetPlayer(true);
    lord_ = world_.World().AllocGundan();
    world_.MakeGundanValid(lord_, player_);
    player_->AddGundan(lord_, false);
    base_ = world_.PlaceKyoten(20, player_);
    unit_ = world_.World().GetButai(30);
    // The soldiers exceed the limit on purpose. The two numbers after them are the horses and the
    // guns, here 0 and 5, and the last is the provisions.
    unit_->Init({&world_.Bushou(40)}, {100, 200}, {300, 200}, base_, lord_, 70000, 0, 5, 90);
    world_.World().AddButai(unit_);
  }
  CEntityRef Ref(CKyoten* base) {
    CEntityRef ref;
    ref.SetKyoten(base);
    return ref;
  }

  fixtures::TestWorld world_;
  CSeiryoku* player_ = nullptr;
  CGundan* lord_ = nullptr;
  CKyoten* base_ = nullptr;
  CButai* unit_ = nullptr;
};

TEST_F(ButaiOrderTest, InitFillsTheUnitForANewMarch) {
  // 0 horses and 5 guns give the gun flag without the cavalry flag. The computer unit below has 3
  // and 0 and gets the cavalry flag.
  EXPECT_EQ(unit_->GetFlags(), CButai::kFlagsOnCreation | CButai::kFlagGuns);
  EXPECT_EQ(unit_->GetSoldiers(), 65535);
  EXPECT_EQ(unit_->GetInitialSoldiers(), 65535);
  EXPECT_EQ(unit_->GetHomeKyoten(), base_);
  EXPECT_EQ(unit_->GetProvisions(), 90);
  EXPECT_TRUE(unit_->IsPlayerDirect());
  EXPECT_EQ(unit_->GetHeadingPoint(), (MapPoint{300, 200}));
  CKyoten* other = world_.PlaceKyoten(21, &world_.Seiryoku(2));
  CButai& computer = *world_.World().GetButai(31);
  // Without a corps, the unit's origin can be judged by its base alone, which belongs to a clan
  // that is not the player's.
  computer.Init({}, {}, {}, other, nullptr, 10, 3, 0, 0);
  EXPECT_TRUE(computer.HasFlags(CButai::kFlagNotPlayerOrigin | CButai::kFlagCavalry));
}

TEST_F(ButaiOrderTest, ADirectUnitSentWhereItMarchesDropsItsConstraints) {
  CKyoten* target = world_.PlaceKyoten(22, &world_.Seiryoku(2));
  unit_->Destination() = Ref(target);
  unit_->RouteConstraints().push_back(Ref(base_));
  // Both bits are set beforehand to show that a new destination clears them: the unit is no longer
  // returning, and the forced posture 0 ends.
  unit_->SetFlags(unit_->GetFlags() | CButai::kFlagReturning | 0x4000);
  // The order names the base the unit already marches to. For a unit under the player's direct
  // control this means going straight there, so the constraints on the way are given up.
  unit_->SetDestination(Ref(target));
  EXPECT_TRUE(unit_->HasFlags(CButai::kFlagWaypointsDropped));
  EXPECT_TRUE(unit_->RouteConstraints().empty());
  EXPECT_TRUE(unit_->HasFlags(CButai::kFlagReroute));
  EXPECT_FALSE(unit_->HasFlags(CButai::kFlagReturning | 0x4000));
  EXPECT_EQ(unit_->RequestedDestination().GetKyotenRaw(), target);
  // A computer unit keeps its constraints.
  CButai& computer = *world_.World().GetButai(31);
  computer.Init({}, {}, {}, target, world_.CorpsOf(&world_.Seiryoku(2)), 10, 0, 0, 0);
  computer.Destination() = Ref(base_);
  computer.RouteConstraints().push_back(Ref(base_));
  computer.SetDestination(Ref(base_));
  EXPECT_EQ(computer.RouteConstraints().size(), 1u);
  EXPECT_FALSE(computer.HasFlags(CButai::kFlagWaypointsDropped));
  // A fixed unit ignores it.
  computer.SetFlags(computer.GetFlags() | CButai::kFlagFixed);
  computer.SetDestination(Ref(target));
  // The request still names base_ from the call before, so the order to the fixed unit changed
  // nothing.
  EXPECT_EQ(computer.RequestedDestination().GetKyotenRaw(), base_);
}

TEST_F(ButaiOrderTest, ReturnAndRequestedWaypoints) {
  CButai& tribeUnit = *world_.World().GetButai(32);
  // The unit has no home base, only a tribe, so OrderReturn leaves the requested destination empty
  // and the flags alone carry the order.
  tribeUnit.Init({}, {}, {}, nullptr, lord_, 10, 0, 0, 0);
  tribeUnit.SetKokujinOrigin(world_.World().GetKokujin(1));
  tribeUnit.OrderReturn();
  EXPECT_TRUE(tribeUnit.RequestedDestination().IsEmpty());
  EXPECT_TRUE(tribeUnit.HasFlags(CButai::kFlagReroute | CButai::kFlagReturning));
  EXPECT_TRUE(tribeUnit.HasFlags(CButai::kFlagOrderedMarch));

  CKyoten* a = world_.PlaceKyoten(23, player_);
  CKyoten* b = world_.PlaceKyoten(24, player_);
  unit_->PushRequestedDestination(Ref(a));
  EXPECT_TRUE(unit_->RequestedWaypoints().empty());
  // The first push filled the empty destination. The second moves that entry to the waypoints and
  // takes its place, so a is passed on the way to b.
  unit_->PushRequestedDestination(Ref(b));
  ASSERT_EQ(unit_->RequestedWaypoints().size(), 1u);
  EXPECT_EQ(unit_->RequestedWaypoints().front().GetKyotenRaw(), a);
  EXPECT_EQ(unit_->RequestedDestination().GetKyotenRaw(), b);
  // Takes the front waypoint into the destination. The b that stood there is overwritten and not
  // put back into the list.
  unit_->AdvanceRequestedWaypoint();
  EXPECT_EQ(unit_->RequestedDestination().GetKyotenRaw(), a);
  EXPECT_TRUE(unit_->RequestedWaypoints().empty());
  // A requested waypoint naming a fallen base moves nothing into the destination.
  unit_->RequestedDestination().Release();
  unit_->AddRequestedWaypoint(Ref(b));
  world_.SetInactive(b);
  unit_->ValidateDestinations();
  EXPECT_TRUE(unit_->RequestedDestination().IsEmpty());
  EXPECT_TRUE(unit_->RequestedWaypoints().empty());
}

TEST_F(ButaiOrderTest, PostureOrdersAndTheirAvailability) {
  unit_->SetPosture(1);
  EXPECT_TRUE(unit_->CanOrderPosture0());
  EXPECT_TRUE(unit_->CanOrderPosture1()) << "bit 2 set: the posture is not automatic";
  unit_->OrderPosture0();
  // The mask 0x1C004 joins the three forced postures, 0x4000, 0x8000 and 0x10000, with the hold
  // bit 0x4. Ordering a posture must leave exactly one of the four set.
  EXPECT_EQ(unit_->GetFlags() & 0x1C004u, 0x4000u);
  EXPECT_FALSE(unit_->CanOrderPosture0());
  unit_->OrderPosture2();
  EXPECT_EQ(unit_->GetFlags() & 0x1C004u, 0x10000u);
  // Switching the hold on removes the forced posture. Switching it off again leaves none of the
  // four bits, so the unit chooses its posture itself.
  unit_->TogglePostureHold();
  EXPECT_EQ(unit_->GetFlags() & 0x1C004u, 0x4u);
  unit_->TogglePostureHold();
  EXPECT_EQ(unit_->GetFlags() & 0x1C004u, 0u);
  EXPECT_FALSE(unit_->CanOrderPosture1()) << "already marching of itself";
  unit_->SetFlags(unit_->GetFlags() | 0x10);
  EXPECT_FALSE(unit_->CanTakeOrders());
  unit_->OrderMarch(Ref(base_));
  // The order is refused without an error, so a caller that needs to know has to ask CanTakeOrders
  // first.
  EXPECT_TRUE(unit_->RequestedDestination().IsEmpty()) << "driven by a trait";
  EXPECT_TRUE(unit_->IsFreeToAct());
  unit_->SetHaltCountdown(2);
  EXPECT_FALSE(unit_->IsFreeToAct());
}

}  // namespace

namespace {

// Both units stand on the same road at the same point with the same route, so nothing but the id
// can decide. Without such a rule each would wait for the other.
TEST_F(ButaiRecordTest, TheLowerIdGoesFirstAndStaleReferencesAreDropped) {
  CSeiryoku& clan = world_.Seiryoku(3);
  world_.MakeSeiryokuValid(&clan);
  CButai& first = *world_.PlaceButai(7, &clan);
  CButai& second = *world_.PlaceButai(8, &clan);
  CKaidou* road = world_.World().GetKaidou(12);
  for (CButai* unit : {&first, &second}) {
    unit->SetCurrentRoad(road);
    unit->SetPosition({2500, 0});
    ASSERT_TRUE(unit->GetRoute().EnsureId());
    unit->GetRoute().Append(El(4));
    unit->GetRoute().Append(El(1));
  }
  ButaiBlockReason why = ButaiBlockReason::None;
  EXPECT_FALSE(IsButaiBlockedBy(first, second, nullptr, nullptr, &why));
  EXPECT_TRUE(IsButaiBlockedBy(second, first, nullptr, nullptr, &why));
  EXPECT_EQ(why, ButaiBlockReason::AheadOnTheRoad);
  // Apart, the one nearer the next vertex is ahead.
  first.SetPosition({2000, 0});
  // The first unit is now 1000 from link 4 and the second 500, so the lower id no longer helps it.
  // The id counts only when the distances are equal.
  EXPECT_TRUE(IsButaiBlockedBy(first, second, nullptr, nullptr, &why));
  EXPECT_FALSE(IsButaiBlockedBy(second, first, nullptr, nullptr, &why));
  // The third argument tests the unit as if it stood at that point, which lets a move ask before
  // it is made.
  const MapPoint far = {9000, 9000};
  EXPECT_FALSE(IsButaiBlockedBy(first, second, &far, nullptr, &why)) << "not at that point";
  // The march left: to link 4 at (3000, 0), then on to V1 at (4000, 0).
  EXPECT_EQ(GetRemainingMarchLength(first), 1000 + 1000);

  // A friend in contact makes a marching unit wait; once it is gone the reference goes.
  first.Actions().Push(2, CEntityRef(), 0);
  first.Contacts().emplace_back().SetButai(&second);
  EXPECT_TRUE(first.IsBlockedByFriend());
  CEntityRef target;
  target.SetButai(&second);
  // The second unit is now named as a contact, as an action's target and as the partner, so one
  // call has to clear three kinds of reference.
  first.Actions().Push(4, target, 0);
  first.SetPartner(&second);
  world_.SetInactive(&second);
  // The contact is still in the list at this point. The check passes over an inactive unit by
  // itself and does not depend on DropStaleReferences having run.
  EXPECT_FALSE(first.IsBlockedByFriend());
  first.DropStaleReferences();
  EXPECT_TRUE(first.Contacts().empty());
  EXPECT_EQ(first.GetPartner(), nullptr);
  EXPECT_TRUE(first.Actions().Top().Target().IsEmpty());
  // The route is link 4 and then V1, and the next node skips the link because only vertices count
  // as nodes.
  EXPECT_EQ(first.GetNextNode(), El(1));
}

}  // namespace

namespace {

TEST_F(ButaiOrderTest, TheEngagementTogglesSwitchTheHeadsOrderBits) {
  CKyoten* target = world_.PlaceKyoten(25, &world_.Seiryoku(2));
  CEntityRef ref;
  ref.SetKyoten(target);
  EXPECT_FALSE(unit_->CanToggleEngagement()) << "no assault on the stack";
  unit_->Actions().Push(6, ref, 0);
  ASSERT_TRUE(unit_->CanToggleEngagement());
  EXPECT_FALSE(unit_->IsOrderAOn());
  // A pending request is put in to show that the toggle withdraws it, since the unit is meant to
  // stay at its target.
  unit_->RequestedDestination() = ref;
  unit_->ToggleOrderA();
  EXPECT_TRUE(unit_->RequestedDestination().IsEmpty());
  EXPECT_TRUE(unit_->HasFlags(0x100000)) << "assaulting: the hold order is switched on";
  EXPECT_TRUE(unit_->IsOrderAOn());
  EXPECT_FALSE(unit_->CanCancelOrders());
  unit_->ToggleOrderA();
  EXPECT_FALSE(unit_->IsOrderAOn());
  EXPECT_TRUE(unit_->CanCancelOrders());
  // Holding: toggling asks for a re-route, and toggling again takes it back.
  unit_->Actions().Push(7, ref, 0);
  // The order bit is off here, but a holding entry on top of the stack itself counts as the order
  // being on. Switching it off therefore needs the re-route flag rather than the bit.
  EXPECT_TRUE(unit_->IsOrderAOn());
  unit_->ToggleOrderA();
  EXPECT_TRUE(unit_->HasFlags(CButai::kFlagReroute));
  EXPECT_FALSE(unit_->IsOrderAOn());
  unit_->ToggleOrderA();
  EXPECT_FALSE(unit_->HasFlags(CButai::kFlagReroute));
  EXPECT_TRUE(unit_->IsOrderAOn());
  unit_->ToggleOrderB();
  // Order B has a bit of its own, apart from the 0x100000 of order A.
  EXPECT_TRUE(unit_->HasFlags(0x80000));
  EXPECT_TRUE(unit_->IsOrderBOn());
  unit_->SetFlags(unit_->GetFlags() | CButai::kFlagFixed);
  // The stack would still allow the toggle, so it is the fixed flag that refuses it.
  EXPECT_FALSE(unit_->CanToggleEngagement());
}

}  // namespace
