// The relation cache over map doubles: tribe alignment, node arrangement, near-node
// registration, incursion reports, order interruption and province bookkeeping.
#include "game/world/map/relation_cache.h"

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/world/clans/hostility_predicates.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/map_node.h"
#include "game/world/records/koudou_log.h"
#include "game/world/sim_presentation.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using fixtures::TestMapObject;

// Clans 1 and 2 are at war; clan 3 is allied to both and both to it; clan 4 is the
// player's.
class RelationCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Sets the support rate from which a clan counts for reinforcement to 70, so the tests do not
    // hang on a loaded parameter table.
    SetParam(ParamId::KOKUJIN_H07_ENGUN_KANOU_SHIJIRITSU, 70);
    for (int id = 1; id <= 6; ++id) world_.Seiryoku(id).SetDaimyou(&world_.Bushou(id));
    // Each clan keeps its own count of treaty months, so the alliance is entered from both sides.
    // Clans 1 and 2 get none with each other and are therefore hostile.
    for (int id : {1, 2}) {
      C(3).SetDoumeiMonths(&C(id), 12);
      C(id).SetDoumeiMonths(&C(3), 12);
    }
    C(4).SetPlayer(true);
    ASSERT_EQ(Cache().Init(&allocator_), 1);
    Cache().Reset();
    // The treaties were written straight to the clans, so relations worked out earlier must not be
    // reused.
    Cache().MarkPairsStale();
    // The recorder is shared between tests; without clearing, the counts of messages and sounds
    // would include earlier ones.
    GetHeadlessPresentation().Clear();
  }
  // The cache is a singleton holding memory from this fixture's allocator, so it has to let go
  // before the members are destroyed.
  void TearDown() override { Cache().Release(); }

  static RelationCache& Cache() { return RelationCache::GetInstance(); }
  CKeiryakuSlot& Pact(std::int32_t i) { return world_.GameState().PactTable[i]; }
  static void SetRate(TestMapObject& tribe, std::int32_t slot, std::int32_t rate) {
    // Reads the whole entry and writes it back, so the clan in the slot stays while the rate
    // changes.
    KokujinSupport support = tribe.Kokujin().GetSupport(slot);
    support.rate = static_cast<std::int8_t>(rate);
    tribe.Kokujin().SetSupport(slot, support);
  }
  CSeiryoku& C(int id) { return world_.Seiryoku(id); }

  // A unit of the given id standing at a vertex.
  TestMapObject& UnitAt(CSeiryoku* clan, CMapGraphVertex* v, std::int32_t id) {
    TestMapObject& u = map_.AddButai(clan, id);
    u.vertex = v;
    u.currentVertex = v;
    // Adds the unit to the node's list directly. Slots and the lead flag are not worked out here;
    // that takes ArrangeNode or a query that arranges the node.
    Cache().MutableNodeUnits().Append(ToPoolValue(u.Object()),
                                      static_cast<std::uint32_t>(v->mapNodeIndex));
    return u;
  }

  fixtures::TestWorld world_;
  fixtures::MapDouble map_{world_};
  fixtures::CountingAllocator allocator_{8 * 1024 * 1024};
};

// A tribe aligns with the first slot that has at least 50 support, and that clan gains
// reinforcement at 70. Reinforcement once gained outlasts a fall below 70 while the clan stays
// aligned, so the steps depend on their order.
TEST_F(RelationCacheTest, TribeAlignmentFollowsSupportAcrossUpdates) {
  TestMapObject& tribe = map_.AddKokujin(nullptr, 9);
  tribe.Kokujin().SetSupport(2, {&C(2), 0, 30});
  tribe.Kokujin().SetSupport(5, {&C(1), 0, 50});
  tribe.Kokujin().SetSupport(9, {&C(3), 0, 90});
  struct Step {
    std::int8_t support;
    CSeiryoku* aligned;
    CSeiryoku* reinforcement;
  };
  // At 50 clan 1 is aligned but short of 70. At 70 it gains reinforcement and at 60 keeps it. At
  // 49 it falls out, and clan 3 in slot 9 with 90 takes both places; clan 2 with 30 never
  // qualifies.
  const Step steps[] = {
      {50, &C(1), nullptr}, {70, &C(1), &C(1)}, {60, &C(1), &C(1)}, {49, &C(3), &C(3)}};
  for (const Step& s : steps) {
    SCOPED_TRACE(static_cast<int>(s.support));
    SetRate(tribe, 5, s.support);
    Cache().UpdateKokujinAlignment(tribe.Object());
    const KokujinAlignment a = Cache().GetKokujinAlignment(9);
    EXPECT_EQ(a.aligned, s.aligned);
    EXPECT_EQ(a.reinforcement, s.reinforcement);
  }
  // The rates are now 30, 49 and 10, so no slot reaches 50 and the alignment empties, with slot
  // -1.
  SetRate(tribe, 9, 10);
  Cache().UpdateKokujinAlignment(tribe.Object());
  const KokujinAlignment none = Cache().GetKokujinAlignment(9);
  EXPECT_EQ(none.aligned, nullptr);
  EXPECT_EQ(none.reinforcement, nullptr);
  EXPECT_EQ(none.slot, -1);
}

TEST_F(RelationCacheTest, TribeUnitsCountForTheirOwnerOrFirstSupportedClan) {
  TestMapObject& tribe = map_.AddKokujin(nullptr, 3);
  // Slot 3 has 60 and slot 10 has 90: the lower slot wins although its support is weaker.
  tribe.Kokujin().SetSupport(3, {&C(1), 0, 60});
  tribe.Kokujin().SetSupport(10, {&C(2), 0, 90});
  TestMapObject& tribeUnit = map_.AddButai(nullptr);
  map_.SetTribeUnit(tribeUnit, &tribe);
  TestMapObject& enemyOf1 = map_.AddButai(&C(2));
  EXPECT_EQ(GetKokujinHostilityClan(tribeUnit.Object()), &C(1));
  EXPECT_TRUE(IsButaiHostileToButai(tribeUnit.Object(), enemyOf1.Object()));
  EXPECT_TRUE(IsButaiHostileToButai(enemyOf1.Object(), tribeUnit.Object()));
  map_.SetOwner(tribe, &C(2));  // the owner takes precedence
  EXPECT_EQ(GetKokujinHostilityClan(tribeUnit.Object()), &C(2));
  // With clan 2 as owner the tribe's unit is on the same side as the clan 2 unit, so the hostility
  // seen above is gone.
  EXPECT_FALSE(IsButaiHostileToButai(tribeUnit.Object(), enemyOf1.Object()));
  map_.SetOwner(tribe, nullptr);
  // Both rates fall just below 50, and with the owner removed the unit stands for no clan. It is
  // then hostile to nobody here.
  SetRate(tribe, 3, 49);
  SetRate(tribe, 10, 49);
  EXPECT_EQ(GetKokujinHostilityClan(tribeUnit.Object()), nullptr);
  EXPECT_FALSE(IsButaiHostileToButai(tribeUnit.Object(), enemyOf1.Object()));
}

TEST_F(RelationCacheTest, PactCoversOnlyUnitsAndOnlyEntriesInForce) {
  TestMapObject& unit = map_.AddButai(&C(1));
  TestMapObject& base = map_.AddKyoten(&C(2));
  CBushou& officer = world_.Bushou(30);
  unit.Members().push_back(&officer);
  // The same officer is put in the base as well, so the tests below can tell whose members a pact
  // is read from.
  base.Members().push_back(&officer);
  officer.pactIndex = 7;
  Pact(7).plottingClan = 2;
  Pact(7).remainingDays = 0;
  // A pact with 0 days left is no longer in force, and a negative count is treated alike; 1 is the
  // smallest that covers.
  EXPECT_TRUE(IsKyotenHostileToButai(base.Object(), unit.Object()));
  Pact(7).remainingDays = -1;
  EXPECT_FALSE(IsButaiCoveredByPact(unit.Object(), &C(2)));
  Pact(7).remainingDays = 1;
  EXPECT_TRUE(IsButaiCoveredByPact(unit.Object(), &C(2)));
  EXPECT_FALSE(IsButaiCoveredByPact(base.Object(), &C(1)));
  // The unit's pact with clan 2 excuses both directions, base against unit and unit against base.
  EXPECT_FALSE(IsKyotenHostileToButai(base.Object(), unit.Object()));
  EXPECT_FALSE(IsButaiHostileToButai(unit.Object(), base.Object()));
  officer.pactIndex = 252;  // beyond the table: no pact
  EXPECT_FALSE(IsButaiCoveredByPact(unit.Object(), &C(2)));
  // A pact of the base's own officer for the unit's clan does not excuse the base here.
  CBushou& keeper = world_.Bushou(31);
  base.Members().push_back(&keeper);
  keeper.pactIndex = 8;
  Pact(8).plottingClan = 1;
  Pact(8).remainingDays = 5;
  EXPECT_TRUE(IsKyotenCoveredByPact(base.Object(), &C(1)));
  // The officer's index was moved beyond the table, so the unit itself has no pact now. The base's
  // own pact is found when asked for directly but does not enter this check.
  EXPECT_TRUE(IsKyotenHostileToButai(base.Object(), unit.Object()));
  map_.SetActive(unit, false);
  // Hostility ends as soon as the unit is inactive.
  EXPECT_FALSE(IsKyotenHostileToButai(base.Object(), unit.Object()));
}

TEST_F(RelationCacheTest, ArrangeNodeGivesEachSideOneLeadAndBystandersTheirOwn) {
  CMapGraphVertex* v = map_.AddVertex(12, {0, 0});
  // The ids are mixed on purpose: within a clan the higher id ranks first, so the result has to
  // come from sorting and not from the order of arrival.
  TestMapObject& a1 = UnitAt(&C(1), v, 10);
  TestMapObject& n1 = UnitAt(&C(3), v, 6);
  TestMapObject& b1 = UnitAt(&C(2), v, 8);
  TestMapObject& a2 = UnitAt(&C(1), v, 9);
  TestMapObject& n2 = UnitAt(&C(3), v, 5);
  TestMapObject& b2 = UnitAt(&C(2), v, 7);
  // Writes three things together: each unit's slot, its lead flag and the order of the node's
  // list. The leader and group queries below rely on them.
  Cache().ArrangeNode(12);
  struct Expect {
    TestMapObject* unit;
    std::uint8_t slot;
    bool lead;
  };
  // Clans 1 and 2 are the two sides, each counting from 0. Clan 3 is allied to both and forms a
  // third group, marked by 0xF0 with the ordinal in the low four bits: 0xF0, then 0xF1.
  for (const Expect& e :
       {Expect{&a1, 0, true}, Expect{&a2, 1, false}, Expect{&b1, 0, true}, Expect{&b2, 1, false},
        Expect{&n1, 0xF0, true}, Expect{&n2, 0xF1, false}}) {
    EXPECT_EQ(e.unit->nodeSlot, e.slot) << e.unit->Object()->GetIndex();
    EXPECT_EQ((e.unit->Butai().GetFlags() & kButaiFlagNodeLead) != 0, e.lead)
        << e.unit->Object()->GetIndex();
  }
  std::vector<CMapObject*> order;
  for (PoolNode* n = Cache().NodeUnits().Head(12); n != nullptr; n = n->next)
    order.push_back(n->As<CMapObject>());
  EXPECT_EQ(order, (std::vector<CMapObject*>{a1.Object(), a2.Object(), b1.Object(), b2.Object(),
                                             n1.Object(), n2.Object()}));
  EXPECT_EQ(Cache().GetGroupLeader(a2.Object()), a1.Object());
  EXPECT_EQ(Cache().GetGroupLeader(b2.Object()), b1.Object());
  EXPECT_EQ(Cache().GetGroupLeader(n2.Object()), n1.Object());
  EXPECT_EQ(Cache().CountGroupAtNode(a2.Object(), 12), 2);
  // A null unit asks for the whole node, which holds 2 + 2 + 2 = 6.
  EXPECT_EQ(Cache().CountGroupAtNode(nullptr, 12), 6);
  CMapObject* group[RelationCache::kNodeGroupMax];
  EXPECT_EQ(Cache().CollectGroupAtNode(b2.Object(), group), 2);
  // The group is collected in list order, so the lead comes first.
  EXPECT_EQ(group[0], b1.Object());
}

TEST_F(RelationCacheTest, UnitsOfEqualStandingRankByTheirIdAndOthersKeepTheirSlots) {
  CMapGraphVertex* v = map_.AddVertex(3, {0, 0});
  TestMapObject& first = UnitAt(&C(1), v, 4);
  TestMapObject& second = UnitAt(&C(1), v, 3);
  TestMapObject& stronger = UnitAt(&C(1), v, 2);
  // This unit has the lowest id of the ranked three; an officer with 90 puts it ahead, which shows
  // that the id decides just between equals.
  stronger.Butai().Officers() = {&world_.Bushou(100)};
  world_.Bushou(100).tousotsu = 90;
  TestMapObject& tribeUnit = UnitAt(&C(1), v, 9);
  map_.SetTribeUnit(tribeUnit, nullptr);
  // Odd slot values set beforehand show whether arranging touches a unit it should not rank.
  tribeUnit.nodeSlot = 0x33;
  TestMapObject& inactive = UnitAt(&C(1), v, 1);
  map_.SetActive(inactive, false);
  inactive.nodeSlot = 0x44;
  // The lead flag is set by hand to check that an inactive unit keeps it too.
  inactive.Butai().SetFlags(inactive.Butai().GetFlags() | kButaiFlagNodeLead);
  Cache().ArrangeNode(3);
  std::vector<CMapObject*> order;
  for (PoolNode* n = Cache().NodeUnits().Head(3); n != nullptr; n = n->next)
    order.push_back(n->As<CMapObject>());
  // Ranked units come first in the list; the tribe's unit and the inactive one follow behind them
  // with their old slots.
  EXPECT_EQ(order, (std::vector<CMapObject*>{stronger.Object(), first.Object(), second.Object(),
                                             inactive.Object(), tribeUnit.Object()}));
  EXPECT_EQ(first.nodeSlot, 1);
  EXPECT_EQ(second.nodeSlot, 2);
  EXPECT_EQ(tribeUnit.nodeSlot, 0x33);
  EXPECT_EQ(inactive.nodeSlot, 0x44);
  EXPECT_NE(inactive.Butai().GetFlags() & kButaiFlagNodeLead, 0u);
}

// Nodes of up to sixteen units are ranked by insertion and larger ones by the library's
// sort: at both sizes units listed lowest first come out highest first.
TEST_F(RelationCacheTest, NodesOfEverySizeRankTheirUnitsAlike) {
  // The counts sit on both sides of the switch at sixteen, so the two sorting paths are each
  // tried. Each count uses its own node, 50 plus the count.
  for (const int count : {2, 16, 17, 24}) {
    CMapGraphVertex* v = map_.AddVertex(50 + count, {0, 0});
    std::vector<CMapObject*> expected;
    // Ids rise as units are added and each goes to the front, giving the expected list from
    // highest id to lowest.
    for (int i = 0; i < count; ++i)
      expected.insert(expected.begin(), UnitAt(&C(1), v, 200 + i).Object());
    Cache().ArrangeNode(static_cast<std::uint32_t>(50 + count));
    std::vector<CMapObject*> order;
    for (PoolNode* n = Cache().NodeUnits().Head(static_cast<std::uint32_t>(50 + count));
         n != nullptr; n = n->next)
      order.push_back(n->As<CMapObject>());
    EXPECT_EQ(order, expected) << count << " units";
  }
}

TEST_F(RelationCacheTest, AUnitAtAnEnemyBasesVertexRanksFirst) {
  CMapGraphVertex* v = map_.AddVertex(3, {0, 0});
  CMapGraphVertex* w = map_.AddVertex(4, {64, 0});
  TestMapObject& plain = UnitAt(&C(1), v, 4);
  TestMapObject& besieging = UnitAt(&C(1), v, 3);
  // The unit stays in node 3's list while its vertex is that of node 4, so its rank can depend on
  // a base standing there.
  besieging.vertex = w;
  // Reads the list afresh on each call, so it can be compared before and after the node is
  // arranged again.
  auto order = [] {
    std::vector<CMapObject*> seen;
    for (PoolNode* n = Cache().NodeUnits().Head(3); n != nullptr; n = n->next)
      seen.push_back(n->As<CMapObject>());
    return seen;
  };
  Cache().ArrangeNode(3);  // no base at w: the higher id first
  EXPECT_EQ(order(), (std::vector<CMapObject*>{plain.Object(), besieging.Object()}));
  // The base standing on w's map node is clan 2's, at war with clan 1.
  TestMapObject& base = map_.AddKyoten(&C(2));
  // The base is found through the map node of the unit's vertex, so it must be entered as occupant
  // before the second arrangement. The enemy base then outweighs the lower id.
  world_.World().GetMapNode(4)->SetOccupantKyoten(&base.Kyoten());
  Cache().ArrangeNode(3);
  EXPECT_EQ(order(), (std::vector<CMapObject*>{besieging.Object(), plain.Object()}));
  // Unhooks the base again, so the node does not go on naming it during teardown.
  world_.World().GetMapNode(4)->ClearOccupant();
}

TEST_F(RelationCacheTest, ManyUnitsOfOneSideSaturateTheOrdinal) {
  CMapGraphVertex* v = map_.AddVertex(40, {0, 0});
  std::vector<TestMapObject*> own;
  // Ids run down from 100, so the order of creation is already the expected rank and the index can
  // serve as the ordinal.
  for (int i = 0; i < 20; ++i) own.push_back(&UnitAt(&C(1), v, 100 - i));
  std::vector<TestMapObject*> neutral;
  for (int i = 0; i < 20; ++i) neutral.push_back(&UnitAt(&C(3), v, 50 - i));
  // One unit of clan 2 supplies the opposing side; clan 3, allied to both, is then a bystander
  // group.
  UnitAt(&C(2), v, 10);
  Cache().ArrangeNode(40);
  for (int i = 0; i < 20; ++i) {
    // The ordinal has four bits and stops at 15, so the units at positions 15 to 19 share that
    // value. Without the stop, 16 would spill into the bits that mark bystanders: their last slots
    // read 0xFF.
    EXPECT_EQ(own[static_cast<std::size_t>(i)]->nodeSlot, std::min(i, 15));
    EXPECT_EQ(neutral[static_cast<std::size_t>(i)]->nodeSlot, 0xF0 | std::min(i, 15));
    // Sharing the highest ordinal does not affect the lead, which stays with the first unit.
    EXPECT_EQ((own[static_cast<std::size_t>(i)]->Butai().GetFlags() & kButaiFlagNodeLead) != 0,
              i == 0);
  }
}

TEST_F(RelationCacheTest, NearNodeRadiusAndStackingLimit) {
  CMapGraphVertex* near = map_.AddVertex(5, {0, 0});
  CMapGraphVertex* far = map_.AddVertex(6, {10000, 0});
  CKaidou* road = map_.AddRoad(1, {0, 0}, near, far);
  TestMapObject& at2047 = map_.AddButai(&C(1));
  at2047.road = road;
  // The node at (0, 0) is 2047 away and takes the unit in. The next unit, at exactly 2048, is
  // outside, so the radius is strict; the other node is far off for both.
  at2047.point = {2047, 0};
  Cache().RegisterNearNodes(at2047.Object(), false);
  EXPECT_EQ(at2047.nearNodes.count, 1);
  TestMapObject& at2048 = map_.AddButai(&C(1));
  at2048.road = road;
  at2048.point = {0, 2048};
  Cache().RegisterNearNodes(at2048.Object(), false);
  EXPECT_EQ(at2048.nearNodes.count, 0);

  // With the unit above these make three of clan 1 at the node, which is as many friendly units as
  // it takes.
  for (int i = 0; i < 2; ++i) {
    TestMapObject& u = map_.AddButai(&C(1));
    u.currentVertex = near;
    Cache().RegisterNearNodes(u.Object(), true);
    EXPECT_EQ(u.nearNodes.count, 1);
  }
  TestMapObject& enemy = map_.AddButai(&C(2));
  enemy.currentVertex = near;
  Cache().RegisterNearNodes(enemy.Object(), true);
  EXPECT_EQ(enemy.nearNodes.count, 1);  // hostile units do not count
  TestMapObject& fourth = map_.AddButai(&C(1));
  fourth.currentVertex = near;
  Cache().RegisterNearNodes(fourth.Object(), true);
  // The limit applies when the second argument is true, so the fourth friendly unit is turned
  // away.
  EXPECT_EQ(fourth.nearNodes.count, 0);
  EXPECT_EQ(Cache().FindFullNearNode(fourth.Object(), {0, 0}), near);
  EXPECT_EQ(Cache().FindFullNearNode(at2047.Object(), {0, 0}), nullptr);  // registered there itself
  // With false the limit is skipped and the unit is entered all the same: three friendly, one
  // enemy and this one make five.
  Cache().RegisterNearNodes(fourth.Object(), false);
  EXPECT_EQ(Cache().NearNodeUnits().Count(5), 5);
  Cache().UnregisterNearNodes(fourth.Object());
  // Leaving takes out one entry and sets the unit's own count back to 0, so the two records of the
  // registration agree.
  EXPECT_EQ(Cache().NearNodeUnits().Count(5), 4);
  EXPECT_EQ(fourth.nearNodes.count, 0);
}

TEST_F(RelationCacheTest, IncursionsAgainstAPlayerBaseGiveOneReport) {
  TestMapObject& base = map_.AddKyoten(&C(4));
  base.Kyoten().SetJoushu(&world_.Bushou(20));
  TestMapObject& u1 = map_.AddButai(&C(5));
  u1.soldiers = 1200;
  u1.point = {7, 8};
  TestMapObject& u2 = map_.AddButai(&C(6));
  u2.soldiers = 800;
  u2.point = {9, 10};
  // Queueing collects units per base and shows nothing yet; the report is made in one go by
  // ReportIncursions.
  Cache().QueueIncursion(base.Object(), u1.Object());
  Cache().QueueIncursion(base.Object(), u2.Object());
  Cache().ReportIncursions();
  CRecordingPresentation& ui = GetHeadlessPresentation();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].msgId, 16669);
  // The last argument is the summed strength, 1200 + 800 = 2000.
  EXPECT_EQ(ui.messages[0].args.back().number, 2000);
  ASSERT_EQ(ui.sounds.size(), 1u);
  EXPECT_EQ(ui.sounds[0].id, 24);
  EXPECT_EQ(ui.sounds[0].parameter, 0);
  EXPECT_EQ(ui.sounds[0].mode, 3);
  EXPECT_EQ(ui.voices.size(), 1u);
  ASSERT_EQ(ui.messageBoxes.size(), 1u);
  EXPECT_EQ(ui.messageBoxes[0].bushou, &world_.Bushou(20));
  // The officer set for the base speaks, and the box points at the unit queued last.
  EXPECT_EQ(ui.messageBoxes[0].point, (MapPoint{9, 10}));
  // The attacks are noted per unit even though the player sees one message, while the follow-up
  // happens once for the base.
  ASSERT_EQ(map_.attacks.size(), 2u);
  EXPECT_EQ(map_.attacks[0].attacker, &C(5));
  EXPECT_EQ(map_.followUps.size(), 1u);
  // Reporting empties the queue, so the same incursion is not announced again on the next call.
  EXPECT_EQ(Cache().GetIncursionCount(), 0);

  ui.Clear();
  Cache().QueueIncursion(base.Object(), u1.Object());
  Cache().ReportIncursions();
  ASSERT_EQ(ui.messages.size(), 1u);
  // A single unit gets another message, whose third argument is the unit itself.
  EXPECT_EQ(ui.messages[0].msgId, 16646);
  EXPECT_EQ(ui.messages[0].args[2].record, u1.Object());
}

TEST_F(RelationCacheTest, FifthBaseIsIgnoredAndResetDropsQueuedUnits) {
  std::vector<TestMapObject*> bases;
  for (int i = 0; i < 5; ++i) bases.push_back(&map_.AddKyoten(&C(4)));
  bases[0]->Kyoten().SetJoushu(&world_.Bushou(21));
  TestMapObject& u = map_.AddButai(&C(5));
  u.soldiers = 10;
  for (TestMapObject* b : bases) Cache().QueueIncursion(b->Object(), u.Object());
  // Four bases can wait at a time; the fifth is dropped without disturbing those already queued.
  EXPECT_EQ(Cache().GetIncursionCount(), 4);
  Cache().Reset();
  EXPECT_EQ(Cache().GetIncursionCount(), 0);
  TestMapObject& other = map_.AddButai(&C(6));
  other.soldiers = 5;
  Cache().QueueIncursion(bases[0]->Object(), other.Object());
  ASSERT_NE(Cache().Incursions().Head(), nullptr);
  // After the reset the base's entry starts over. If the earlier unit were still in it, the report
  // below would give 15 and not 5.
  EXPECT_EQ(Cache().Incursions().Head()->values.size(), 1u);
  Cache().ReportIncursions();
  ASSERT_EQ(GetHeadlessPresentation().messages.size(), 1u);
  EXPECT_EQ(GetHeadlessPresentation().messages[0].args.back().number, 5);
}

TEST_F(RelationCacheTest, EnemyRoadOrderIsAbortedAndReportedOnlyForThePlayerMainCorps) {
  CMapGraphVertex* a = map_.AddVertex(1, {0, 0}, "Kiyosu");
  CMapGraphVertex* b = map_.AddVertex(2, {100, 0}, "Nagoya");
  CKaidou* road = map_.AddRoad(4, {50, 0}, a, b);
  // This order belongs to the player and to the main corps, which is what makes its abortion worth
  // reporting. The next one is equally hostile to the unit but lacks both.
  fixtures::TestOrder& player = map_.AddOrder();
  player.kind = 9;
  player.road = road;
  player.clan = &C(4);
  player.mainCorps = true;
  player.officer = &world_.Bushou(11);
  fixtures::TestOrder& other = map_.AddOrder();
  other.kind = 9;
  other.road = road;
  other.clan = &C(5);
  fixtures::TestOrder& friendly = map_.AddOrder();
  friendly.kind = 9;
  friendly.road = road;
  friendly.clan = &C(1);
  TestMapObject& unit = map_.AddButai(&C(1));
  // The orders were added behind the cache's back, so its index by road and node has to be rebuilt
  // before the lookup.
  Cache().MarkMeireiIndexesDirty();
  Cache().InterruptRoadMeirei(unit.Object(), road);
  EXPECT_EQ(player.aborts, 1);
  EXPECT_EQ(other.aborts, 1);
  // An order of the unit's own clan on the same road is left alone.
  EXPECT_EQ(friendly.aborts, 0);
  CRecordingPresentation& ui = GetHeadlessPresentation();
  // Two orders were aborted, yet the log holds one entry, that of the player.
  ASSERT_EQ(GetKoudouLog()->GetCount(), 1);
  const KoudouLogEntry& entry = *GetKoudouLog()->Entries().front();
  EXPECT_EQ(entry.point, (MapPoint{50, 0}));
  // The text is built from a message number and the names of the nodes at the two road ends, in
  // the order of the ends.
  EXPECT_STREQ(entry.text, "msg 19254 Kiyosu Nagoya");
  EXPECT_STREQ(entry.title, "msg 19255 Kiyosu Nagoya");
  EXPECT_EQ(entry.kind, 0);  // a notice at the place
  EXPECT_EQ(entry.clanCode, C(4).GetHouseCode());
  ASSERT_EQ(ui.sounds.size(), 1u);
  EXPECT_EQ(ui.sounds[0].id, 17);
}

TEST_F(RelationCacheTest, ProvinceListsAndRefreshQueue) {
  CKuni* k1 = world_.Record<CKuni>(1);
  CKuni* k2 = world_.Record<CKuni>(2);
  CKuni* k3 = world_.Record<CKuni>(3);
  for (CKuni* kuni : {k1, k2, k3}) world_.MakeKuniValid(kuni);
  map_.LinkKuni(k1, k3);
  TestMapObject& u = map_.AddButai(&C(1));
  u.kuni = k1;
  // This unit has no province, so the rebuild has to pass over it; the total below stays at 1.
  TestMapObject& homeless = map_.AddButai(&C(1));
  Cache().RebuildKuniUnits();
  EXPECT_EQ(Cache().KuniUnits().Count(1), 1);
  // Adding a unit where it is already listed must not create a second entry.
  Cache().AddToKuni(u.Object(), k1);
  EXPECT_EQ(Cache().KuniUnits().Count(1), 1);
  EXPECT_EQ(Cache().KuniUnits().Total(), 1);
  static_cast<void>(homeless);
  // Moving removes the old entry as well as adding the new one, so a unit stands in one province
  // list at a time.
  Cache().MoveToKuni(u.Object(), k2);
  EXPECT_EQ(Cache().KuniUnits().Count(1), 0);
  EXPECT_EQ(Cache().KuniUnits().Count(2), 1);

  TestMapObject& b1 = map_.AddKyoten(&C(1));
  k1->Bases().push_back(&b1.Kyoten());
  TestMapObject& b3 = map_.AddKyoten(&C(1));
  k3->Bases().push_back(&b3.Kyoten());
  TestMapObject& b2 = map_.AddKyoten(&C(1));
  k2->Bases().push_back(&b2.Kyoten());
  Cache().QueueKuniRefresh(k1);
  Cache().QueueKuniRefresh(k1);
  // A province already waiting is not queued twice.
  EXPECT_EQ(Cache().KuniRefreshQueue().Count(), 1);
  Cache().ProcessKuniRefresh();
  // The refresh reaches the bases of the queued province and of its neighbour k3. The province k2
  // has no link to k1, so its base is untouched.
  EXPECT_TRUE(b1.Kyoten().IsRefreshPending());
  EXPECT_TRUE(b3.Kyoten().IsRefreshPending());
  EXPECT_FALSE(b2.Kyoten().IsRefreshPending());
  EXPECT_EQ(Cache().KuniRefreshQueue().Count(), 0);
}

TEST_F(RelationCacheTest, RebuildsFillTheRoadNodeAndNearestBaseTables) {
  CMapGraphVertex* v = map_.AddVertex(8, {0, 0});
  CKaidou* road = map_.AddRoad(17, {1000, 0}, v, map_.AddVertex(18, {5000, 0}));
  TestMapObject& nearBase = map_.AddKyoten(&C(1));
  nearBase.point = {900, 0};
  TestMapObject& tie = map_.AddKyoten(&C(2));
  // Both bases are 100 from the road at x = 1000. On a tie the one met first stays, as a later
  // base must be strictly nearer.
  tie.point = {1100, 0};
  TestMapObject& onRoad = map_.AddButai(&C(1));
  onRoad.road = road;
  TestMapObject& atNode = map_.AddButai(&C(1));
  atNode.vertex = v;
  Cache().RebuildNearestKyoten();
  EXPECT_EQ(Cache().GetNearestKyoten(17), nearBase.Object());
  // The rebuild reads the road from the unit itself; nothing was entered in the table by hand.
  Cache().RebuildRoadUnits();
  EXPECT_EQ(Cache().RoadUnits().Count(17), 1);
  Cache().RebuildNodeUnits();
  EXPECT_EQ(Cache().NodeUnits().Count(8), 1);
  // Rebuilding the node lists also arranges them, so a unit alone at its node already carries the
  // lead flag.
  EXPECT_NE(atNode.Butai().GetFlags() & kButaiFlagNodeLead, 0u);
}

TEST_F(RelationCacheTest, RebuildingTheNodeUnitsArrangesEveryHeldNodeWhateverTheUnitOrder) {
  // The table's first and last nodes and one between, met out of node order in the list.
  CMapGraphVertex* last = map_.AddVertex(RelationCache::kNodeCount - 1, {9000, 0});
  CMapGraphVertex* middle = map_.AddVertex(3, {3000, 0});
  CMapGraphVertex* first = map_.AddVertex(0, {0, 0});
  CMapGraphVertex* later = map_.AddVertex(5, {5000, 0});
  TestMapObject& lastA = map_.AddButai(&C(1));
  lastA.vertex = last;
  TestMapObject& atMiddle = map_.AddButai(&C(1));
  atMiddle.vertex = middle;
  TestMapObject& lastB = map_.AddButai(&C(1));
  lastB.vertex = last;
  TestMapObject& atFirst = map_.AddButai(&C(1));
  atFirst.vertex = first;
  auto leads = [](TestMapObject& u) { return (u.Butai().GetFlags() & kButaiFlagNodeLead) != 0; };

  Cache().RebuildNodeUnits();
  EXPECT_EQ(Cache().NodeUnits().Count(RelationCache::kNodeCount - 1), 2);
  EXPECT_EQ(Cache().NodeUnits().Count(3), 1);
  EXPECT_EQ(Cache().NodeUnits().Count(0), 1);
  EXPECT_EQ(Cache().NodeUnits().Total(), 4);
  EXPECT_TRUE(leads(atMiddle));
  EXPECT_TRUE(leads(atFirst));
  // Two units share the last node, and exactly one of them may lead; which one does not matter
  // here.
  EXPECT_NE(leads(lastA), leads(lastB));

  // A unit that moved is arranged at its new node alone; its old node holds nothing.
  atMiddle.vertex = later;
  Cache().RebuildNodeUnits();
  EXPECT_EQ(Cache().NodeUnits().Count(3), 0);
  EXPECT_EQ(Cache().NodeUnits().Count(5), 1);
  // The total stays at 4, so the rebuild starts from empty lists and does not add to the old ones.
  EXPECT_EQ(Cache().NodeUnits().Total(), 4);
  EXPECT_TRUE(leads(atMiddle));
  EXPECT_TRUE(leads(atFirst));
  EXPECT_NE(leads(lastA), leads(lastB));
}

}  // namespace

namespace {

TEST_F(RelationCacheTest, TribeAreasCoverTheTribesProvinceAndItsNeighbours) {
  CKuni* home = world_.Record<CKuni>(10);
  // Province 30 is valid but linked to nothing, so it serves below as one outside the tribe's
  // area.
  for (std::int32_t id : {10, 11, 12, 30}) world_.MakeKuniValid(world_.Record<CKuni>(id));
  map_.LinkKuni(home, world_.Record<CKuni>(11));
  map_.LinkKuni(home, world_.Record<CKuni>(12));
  TestMapObject& tribe = map_.AddKokujin(nullptr, 4);
  tribe.kuni = home;
  tribe.Kokujin().SetSupport(1, {&C(2), 0, 80});
  TestMapObject& gone = map_.AddKokujin(nullptr, 5);
  gone.kuni = home;
  map_.SetActive(gone, false);
  Cache().RebuildKokujinAreas();
  // The tribe's own province and two linked ones make three. The inactive tribe in the same
  // province gets no area at all.
  EXPECT_EQ(Cache().KokujinAreas().Count(4), 3);
  EXPECT_NE(Cache().KokujinAreas().Find(ToPoolValue(world_.Record<CKuni>(12)), 4), nullptr);
  EXPECT_EQ(Cache().KokujinAreas().Count(5), 0);
  // The rebuild works out the alignment too: 80 is above the 70 needed for reinforcement.
  EXPECT_EQ(Cache().GetKokujinAlignment(4).reinforcement, &C(2));

  SetRate(tribe, 1, 10);
  Cache().UpdateAllKokujinAlignments(world_.Record<CKuni>(30));  // another province
  // The rate is already down to 10, but the tribe's area does not include province 30, so its
  // stored alignment is left as it was until its own province is named.
  EXPECT_EQ(Cache().GetKokujinAlignment(4).aligned, &C(2));
  Cache().UpdateAllKokujinAlignments(home);
  EXPECT_EQ(Cache().GetKokujinAlignment(4).aligned, nullptr);
}

TEST_F(RelationCacheTest, EnemyNodeOrderIsAbortedWithTheNodeMessages) {
  CMapGraphVertex* v = map_.AddVertex(9, {300, 400}, "Sekigahara");
  fixtures::TestOrder& order = map_.AddOrder();
  order.kind = 0;
  order.node = 9;
  order.clan = &C(4);
  order.mainCorps = true;
  order.officer = &world_.Bushou(12);
  fixtures::TestOrder& stale = map_.AddOrder();
  stale.kind = 0;
  stale.node = 9;
  stale.clan = &C(4);
  // The order matches the node and is as hostile as the first, so its validity alone keeps it from
  // being aborted.
  stale.valid = false;
  TestMapObject& unit = map_.AddButai(&C(5));
  Cache().MarkMeireiIndexesDirty();
  Cache().InterruptNodeMeirei(unit.Object(), v);
  EXPECT_EQ(order.aborts, 1);
  EXPECT_EQ(stale.aborts, 0);
  ASSERT_EQ(GetKoudouLog()->GetCount(), 1);
  const KoudouLogEntry& entry = *GetKoudouLog()->Entries().front();
  // The node messages carry one name, where the road messages carry two, and the entry points at
  // the vertex.
  EXPECT_STREQ(entry.text, "msg 19252 Sekigahara");
  EXPECT_STREQ(entry.title, "msg 19253 Sekigahara");
  EXPECT_EQ(entry.point, (MapPoint{300, 400}));
  EXPECT_EQ(entry.clanCode, C(4).GetHouseCode());
  // The order left the index: a second unit finds nothing to interrupt.
  Cache().InterruptNodeMeirei(unit.Object(), v);
  EXPECT_EQ(order.aborts, 1);
}

TEST_F(RelationCacheTest, TribeUnitFollowsAFriendlyLeadStandingOnItsPoint) {
  TestMapObject& tribe = map_.AddKokujin(nullptr, 6);
  tribe.Kokujin().SetSupport(0, {&C(1), 0, 90});
  TestMapObject& tribeUnit = map_.AddButai(nullptr);
  map_.SetTribeUnit(tribeUnit, &tribe);
  tribeUnit.point = {5, 5};
  TestMapObject& elsewhere = map_.AddButai(&C(1));
  elsewhere.Butai().SetFlags(elsewhere.Butai().GetFlags() | kButaiFlagNodeLead);
  // A friendly lead one map unit away: nearness is not enough, the points have to be equal.
  elsewhere.point = {6, 5};
  TestMapObject& enemy = map_.AddButai(&C(2));
  enemy.Butai().SetFlags(enemy.Butai().GetFlags() | kButaiFlagNodeLead);
  enemy.point = {5, 5};
  TestMapObject& friendLead = map_.AddButai(&C(1));
  friendLead.Butai().SetFlags(friendLead.Butai().GetFlags() | kButaiFlagNodeLead);
  friendLead.point = {5, 5};
  // Each entry before the last fails for a different reason: the unit itself, a friendly lead on
  // another point, and an enemy lead on the same point.
  tribeUnit.secondList = {&tribeUnit, &elsewhere, &enemy, &friendLead};
  EXPECT_EQ(Cache().GetGroupLeader(tribeUnit.Object()), friendLead.Object());
  tribeUnit.secondList.pop_back();
  // With no suitable lead left, the unit is its own leader, so the answer is not null.
  EXPECT_EQ(Cache().GetGroupLeader(tribeUnit.Object()), tribeUnit.Object());
}

TEST_F(RelationCacheTest, GroupLeaderArrangesTheNodeOnce) {
  CMapGraphVertex* v = map_.AddVertex(20, {0, 0});
  TestMapObject& a = UnitAt(&C(1), v, 5);
  TestMapObject& b = UnitAt(&C(1), v, 4);
  // The node has not been arranged yet; asking for the leader does it, and the slot checked next
  // is the trace of that.
  EXPECT_EQ(Cache().GetGroupLeader(b.Object()), a.Object());
  EXPECT_EQ(b.nodeSlot, 1);
  TestMapObject& wandering = map_.AddButai(&C(1));
  // A unit that stands at no node has no group to follow and leads itself.
  EXPECT_EQ(Cache().GetGroupLeader(wandering.Object()), wandering.Object());
}

TEST_F(RelationCacheTest, ReinforcementTargetsOffTheMapAreDropped) {
  // The ids given here tie the doubles to the base records 30 and 31 that are used as targets
  // below.
  TestMapObject& active = map_.AddKyoten(&C(1), 30);
  TestMapObject& lost = map_.AddKyoten(&C(1), 31);
  map_.SetActive(lost, false);
  static_cast<void>(active);
  C(1).SetEngunTarget(2, world_.Record<CKyoten>(30));
  C(1).SetEngunDefence(3, world_.Record<CKyoten>(31));
  C(1).SetEngunTarget(4, world_.Record<CKyoten>(99));  // no map object at all
  // Goes through targets and defence entries alike and clears those whose base is inactive or has
  // no object, while the active one keeps its slot.
  C(1).DropInactiveEngunTargets();
  EXPECT_EQ(C(1).GetEngunTarget(2), world_.Record<CKyoten>(30));
  EXPECT_EQ(C(1).GetEngunDefence(3), nullptr);
  EXPECT_EQ(C(1).GetEngunTarget(4), nullptr);
  // Nothing was ever put in slot 120, and the lookup answers null for it.
  EXPECT_EQ(C(1).GetEngunTarget(120), nullptr);
}

}  // namespace
