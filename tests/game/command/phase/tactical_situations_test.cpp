// The tactical situations over fixture engagements: the rounding of side strengths, the kinds
// of field engagements, engagements left out, the summary's cases and choice of base and the
// full table.
#include "game/command/phase/tactical_situations.h"

#include "fixtures/msg/msg_data_builder.h"
#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/map/map_graph_builder.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/resource/msg_data.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_siege.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/relation_cache.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Clans 1 (the player's), 2 and 4 are at war with one another; clan 3 is allied to clan 1.
// Field engagements take their place name from the nearest of two map points: node 12
// "Kawagoe" at the origin and node 13 "Hakone" far east of it.
class TacticalSituationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int id = 1; id <= 4; ++id) {
      // Lords are officers 1 to 4, the same ids as their clans. Unit leaders start from 100 + unit
      // id, so the two groups do not overlap.
      Clan(id).SetDaimyou(&Named(id, "Lord" + std::to_string(id)));
      world_.MakeSeiryokuValid(&Clan(id), &world_.Bushou(id));
    }
    world_.SetSeiryokuInPlay({&Clan(1), &Clan(2), &Clan(3), &Clan(4)});
    Clan(1).SetPlayer(true);
    // The alliance is entered on both sides, since each clan keeps its own count of months.
    Clan(1).SetDoumeiMonths(&Clan(3), 12);
    Clan(3).SetDoumeiMonths(&Clan(1), 12);
    world_.GameState().SetPlayerGundan(world_.CorpsOf(&Clan(1)));
    // The relation cache and the map graph are singletons that outlive a test, so they are set up
    // anew here and released in TearDown. The cache is prepared after the alliance is in place.
    ASSERT_EQ(RelationCache::GetInstance().Init(&allocator_), 1);
    RelationCache::GetInstance().Reset();
    RelationCache::GetInstance().MarkPairsStale();
    fixtures::MapGraphBuilder builder;
    // The two points lie 96,000 apart on the x axis, so the nearest one changes at x = 48,000.
    // Units that are given no position count as standing at the origin, near node 12.
    builder.AddVertex(12, {0, 0});
    builder.AddVertex(13, {96000, 0});
    const std::vector<std::uint8_t> bytes = builder.Build();
    ASSERT_TRUE(CMapGraph::GetInstance().BuildFromData(bytes.data(), bytes.size()));
    world_.World().GetMapNode(12)->SetName("Kawagoe");
    world_.World().GetMapNode(13)->SetName("Hakone");
  }
  // Runs before the fixture's members are destroyed, so allocator_ still exists while the cache
  // that was given it is released.
  void TearDown() override {
    CMapGraph::GetInstance().Release();
    RelationCache::GetInstance().Release();
  }

  CSeiryoku& Clan(int id) { return world_.Seiryoku(id); }
  // Texts show the given name first, as in "Speaker Test". Calling this again for the same id
  // renames the officer, which one test uses to give the player's lord another name.
  CBushou& Named(std::int32_t id, const std::string& given) {
    CBushou& officer = world_.Bushou(id);
    officer.SetGivenName(given.c_str());
    officer.SetFamilyName("Test");
    return officer;
  }
  // A unit of the clan led by officer 100 + id with the given soldiers.
  CButai* Unit(std::int32_t id, int clan, std::int32_t soldiers) {
    // Unit and leader are linked from both ends: the leader's location points to the unit and the
    // unit's officer list holds the leader. Unit 12, for example, is led by officer 112, named
    // "Leader12 Test".
    CButai* unit = world_.PlaceButai(id, &Clan(clan));
    unit->SetSoldiers(soldiers);
    CBushou& leader = Named(100 + id, "Leader" + std::to_string(id));
    leader.location.SetButai(unit);
    unit->Officers().push_back(&leader);
    return unit;
  }
  // The name is passed without a suffix; place names and texts add " Castle" to it, even for a
  // base with honjou false.
  CKyoten* Base(std::int32_t id, int clan, const char* name, bool honjou = true) {
    CKyoten* base = world_.PlaceKyoten(id, &Clan(clan), honjou);
    world_.World().GetKyotenName(id)->SetName(name);
    return base;
  }
  static CKaisen* Engage(const std::vector<CMapObject*>& participants) {
    CKaisen* kaisen = GetKaisenManager().CreateKaisen();
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
    // void.
    for (CMapObject* object : participants) EXPECT_TRUE(kaisen->AddParticipant(object));
    return kaisen;
  }
  // Takes two unit ids per call, the even one for clan 1 and the odd one for clan 2: 10 and 11
  // first, then 12 and 13. Tests that also pick ids by hand must keep clear of this run.
  CKaisen* Field(std::int32_t own, std::int32_t enemy) {
    const std::int32_t id = next_;
    next_ += 2;
    return Engage({Unit(id, 1, own), Unit(id + 1, 2, enemy)});
  }

  fixtures::TestWorld world_;
  fixtures::CountingAllocator allocator_{8 * 1024 * 1024};
  CTacticalSituations situations_;
  std::int32_t next_ = 10;
};

TEST_F(TacticalSituationsTest, SideStrengthsRoundToThousandsOrTensOfThousands) {
  struct Case {
    std::vector<std::int32_t> soldiers;
    std::int32_t rounded;
  };
  // Below 10,000 the sum drops to the full thousand, from there on to the full ten thousand: 9,999
  // gives 9,000 and 15,000 gives 10,000. Anything under 1,000, even 0, is raised to 1,000. Several
  // units are added up, so 50,000 + 49,999 = 99,999 gives 90,000.
  const std::vector<Case> cases = {
      {{9999}, 9000},           {{10000}, 10000},        {{1}, 1000},      {{500}, 1000},
      {{1999}, 1000},           {{2500}, 2000},          {{15000}, 10000}, {{25000}, 20000},
      {{60000, 60000}, 120000}, {{50000, 49999}, 90000}, {{0}, 1000},
  };
  for (const Case& c : cases) {
    std::vector<CMapObject*> side;
    for (std::int32_t soldiers : c.soldiers) side.push_back(Unit(next_++, 1, soldiers));
    EXPECT_EQ(SumSideSoldiers(side), c.rounded) << c.soldiers.front();
  }
  // A base on the side weighs nothing.
  CKyoten* base = Base(20, 1, "Edo");
  base->SetSoldiers(5000);
  // Counting the base's 5,000 as well would give 8,000.
  EXPECT_EQ(SumSideSoldiers({base, Unit(next_++, 1, 3000)}), 3000);
}

TEST_F(TacticalSituationsTest, FieldEngagementsAreOutnumberedEvenOrSuperiorByHalfAgain) {
  Field(2000, 3000);  // 2,000 x 150 / 100 = 3,000 is not below 3,000
  // Here 2,000 x 150 / 100 = 3,000 is below 4,000, so the player's side is outnumbered.
  Field(2000, 4000);
  // The same margin the other way round: the enemy's 2,000 x 150 / 100 = 3,000 is below the
  // player's 4,000.
  Field(4000, 2000);
  situations_.Collect();
  ASSERT_EQ(situations_.GetCount(), 3);
  EXPECT_EQ(situations_.GetKind(0), static_cast<std::int32_t>(SituationKind::kEven));
  EXPECT_EQ(situations_.GetKind(1), static_cast<std::int32_t>(SituationKind::kOutnumbered));
  EXPECT_EQ(situations_.GetKind(2), static_cast<std::int32_t>(SituationKind::kSuperior));
  EXPECT_EQ(situations_.GetOutnumberedCount(), 1);
  // Three engagements but one hostile clan, since the enemy is clan 2 each time; clans are counted
  // once.
  EXPECT_EQ(situations_.GetHostileClanCount(), 1);
  // Row 1 comes from the second Field call, hence units 12 and 13 and officer 112. The lord is
  // that of the player's clan, not the enemy's.
  const SituationEntry& outnumbered = *situations_.GetEntry(1);
  EXPECT_EQ(outnumbered.ownStrength, 2000);
  EXPECT_EQ(outnumbered.enemyStrength, 4000);
  EXPECT_EQ(outnumbered.unitA, world_.World().GetButai(12));
  EXPECT_EQ(outnumbered.unitB, world_.World().GetButai(13));
  EXPECT_EQ(outnumbered.officer, &world_.Bushou(112));
  EXPECT_EQ(outnumbered.lord, &world_.Bushou(1));
  EXPECT_EQ(outnumbered.insertion, 1);
  EXPECT_STREQ(situations_.GetPlaceName(1), "Kawagoe");
  // Outside the table every accessor answers its empty value.
  EXPECT_EQ(situations_.GetKind(192), -1);
  EXPECT_EQ(situations_.GetPlaceName(-1), nullptr);
  EXPECT_EQ(situations_.GetOfficer(192), nullptr);
  // Row 3 lies inside the table but is empty, as the three situations fill rows 0 to 2. Its text
  // is an empty string, not null.
  EXPECT_FALSE(situations_.IsFilled(3));
  EXPECT_STREQ(situations_.GetSituationText(3), "");

  // Reset has to clear the two counters along with the rows, or the next reading would still
  // report the old foes.
  situations_.Reset();
  EXPECT_EQ(situations_.GetCount(), 0);
  EXPECT_EQ(situations_.GetOutnumberedCount(), 0);
  EXPECT_EQ(situations_.GetHostileClanCount(), 0);
  EXPECT_FALSE(situations_.IsFilled(0));
}

TEST_F(TacticalSituationsTest, EngagementsWithoutAPlayerCorpsOrACountedEnemyYieldNothing) {
  // Fought only by the player's ally.
  Engage({Unit(10, 3, 3000), Unit(11, 2, 3000)});
  // An enemy base that is not besieged, beside it only a unit that lost its corps.
  CButai* detached = Unit(13, 2, 3000);
  Engage({Unit(12, 1, 3000), Base(20, 2, "Odawara"), detached});
  // The unit joins the engagement while it still has a corps and loses it afterwards, so only the
  // collection meets it without one.
  detached->SetGundan(nullptr);
  // No player corps at all.
  world_.GameState().SetPlayerGundan(nullptr);
  situations_.Collect();
  EXPECT_EQ(situations_.GetCount(), 0);
  // With the player's corps back, the next zero is due to the engagements themselves and no longer
  // to the missing corps.
  world_.GameState().SetPlayerGundan(world_.CorpsOf(&Clan(1)));
  situations_.Collect();
  EXPECT_EQ(situations_.GetCount(), 0);
  // Once the unit serves its corps again the engagement is a field engagement.
  detached->SetGundan(world_.CorpsOf(&Clan(2)));
  // The one row is the second engagement at 3,000 against 3,000. The ally's engagement still adds
  // nothing.
  situations_.Collect();
  ASSERT_EQ(situations_.GetCount(), 1);
  EXPECT_EQ(situations_.GetKind(0), static_cast<std::int32_t>(SituationKind::kEven));
}

TEST_F(TacticalSituationsTest, BesiegedEnemyBasesAreAssaultableUnlessTheBesiegerHasNoRoute) {
  CKyoten* open = Base(20, 2, "Odawara");
  CKyoten* closed = Base(21, 4, "Kofu");
  for (CKyoten* base : {open, closed}) base->SetFlag(kyoten_siege::kBitBesieged, 1);
  // The closed base carries both flags: it is besieged like the other one, and the missing route
  // alone makes the difference in kind.
  closed->SetFlag(kyoten_siege::kBitNoRoute, 1);
  Engage({Unit(10, 1, 5000), open});
  Engage({Unit(11, 1, 5000), closed});
  situations_.Collect();
  ASSERT_EQ(situations_.GetCount(), 2);
  EXPECT_EQ(situations_.GetKind(0),
            static_cast<std::int32_t>(SituationKind::kEnemyBaseAssaultable));
  EXPECT_EQ(situations_.GetEntry(0)->base, open);
  EXPECT_EQ(situations_.GetKind(1),
            static_cast<std::int32_t>(SituationKind::kEnemyBaseNotAssaultable));
  EXPECT_EQ(situations_.GetNotAssaultableBases(), std::vector<CKyoten*>{closed});
  EXPECT_EQ(situations_.GetHostileClanCount(), 2);
  EXPECT_STREQ(situations_.GetPlaceName(1), "Kofu Castle");
}

TEST_F(TacticalSituationsTest, AFieldEngagementIsNamedAfterTheNearestMapPoint) {
  CButai* own = Unit(40, 1, 3000);
  CButai* enemy = Unit(41, 2, 3000);
  own->SetPosition({90000, 0});
  enemy->SetPosition({80000, 0});
  Engage({own, enemy});
  Field(3000, 3000);  // at the origin
  situations_.Collect();
  ASSERT_EQ(situations_.GetCount(), 2);
  // The position is the midpoint of the two units, (90,000 + 80,000) / 2 = 85,000. That is 11,000
  // from Hakone and 85,000 from Kawagoe.
  EXPECT_EQ(situations_.GetPosition(0), (MapPoint{85000, 0}));
  EXPECT_STREQ(situations_.GetPlaceName(0), "Hakone");
  EXPECT_STREQ(situations_.GetPlaceName(1), "Kawagoe");
  // A lone addition outside a collection asks the map itself, alike.
  situations_.Reset();
  // The first engagement of the manager is the one between units 40 and 41, created before the
  // Field call, so the name must again be Hakone.
  situations_.AddSituation(SituationKind::kEven, *GetKaisenManager().GetFirstKaisen(), nullptr,
                           &Clan(1));
  EXPECT_STREQ(situations_.GetPlaceName(0), "Hakone");
}

// Adds message texts to the base fixture, for the tests that read whole summaries and rows.
class TacticalSituationTextsTest : public TacticalSituationsTest {
 protected:
  void SetUp() override {
    // The base set-up must be called explicitly, as this override replaces it; the clans and the
    // map come from there.
    TacticalSituationsTest::SetUp();
    folder_ = std::filesystem::path(::testing::TempDir()) / "tactical_situation_texts";
    // Clears what an interrupted earlier run may have left, so that only the files written below
    // are loaded.
    std::filesystem::remove_all(folder_);
    fixtures::MsgDataBuilder builder;
    // The texts are bare placeholders between bars, so an expected string shows which value landed
    // in which field. "Kofu Castle|2|2" fits {C1}|{N1}|{N2}: the base, the number of situations
    // and the number of hostile clans.
    builder.File("situation.h07", 16675, 16686)
        .Message(16675, "{B1}|{L1}|{C1}|{U1}|{N1}")
        .Message(16678, "{B1}|{U1}|{U2}|{N1}|{N2}|{T1}")
        .Message(16681, "{B1}|{L1}|{C1}|{C2}|{N1}|{N2}")
        .Message(16682, "{C1}|{N1}|{N2}")
        .Message(16683, "{T1}|{T2}|{N1}|{N2}")
        .Message(16684, "{T1}|{T2}|{N1}|{N2}")
        .Message(16685, "{C1}|{N1}|{N2}")
        .Message(16686, "{B1}|{L1}|{N1}|{N2}");
    builder.File("situation_marks.h07", 19020, 19023).Message(19023, "{U1}|{U2}|{N1}|{N2}|{T1}");
    ASSERT_TRUE(builder.Write(folder_.string()));
    ASSERT_EQ(CMsgData::Instance().Load(folder_.string()), MsgLoadError::None);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    TacticalSituationsTest::TearDown();
  }

  std::filesystem::path folder_;
};

TEST_F(TacticalSituationTextsTest, TwoOwnBasesBesiegedNameTheBaseThatIsNoMainCastleFirst) {
  CKyoten* castle = Base(20, 1, "Edo");
  CKyoten* outpost = Base(21, 1, "Kawagoe", false);
  Named(1, "Ujiyasu");
  CBushou& speaker = Named(300, "Speaker");
  speaker.SetLocationKyoten(castle);
  Engage({Unit(10, 2, 3000), castle});
  Engage({Unit(11, 2, 3000), outpost});
  situations_.Collect();
  ASSERT_EQ(situations_.GetCount(), 2);
  // This list keeps the order of the engagements, castle first. The summary below turns it round
  // and names the outpost first.
  EXPECT_EQ(situations_.GetOwnBesiegedBases(), (std::vector<CKyoten*>{castle, outpost}));
  const std::string summary = situations_.BuildSummaryText();
  // Only the end of the text is compared, leaving out the speaker and the lord. The 0 shows that
  // clan 2, which besieges both bases, is not counted as hostile.
  EXPECT_NE(summary.find("|Kawagoe Castle|Edo Castle|2|0"), std::string::npos) << summary;
  // The row of a besieged base names its lord (the stand-in without one) and the attacker.
  castle->SetJoushu(&speaker);
  // Collecting starts the table afresh, so row 0 is the castle's again, now with its new lord.
  situations_.Collect();
  EXPECT_EQ(situations_.GetOfficer(0), &speaker);
  const std::string row = situations_.GetSituationText(0);
  // A result of 0 from rfind with start 0 means that the row begins with this text. The last five
  // characters, the besieger's 3,000 soldiers, are checked on their own.
  EXPECT_EQ(row.rfind("Speaker Test|Ujiyasu Test|Edo Castle|Leader10 Test", 0), 0u) << row;
  EXPECT_EQ(row.substr(row.size() - 5), "|3000");
}

TEST_F(TacticalSituationTextsTest, TwoOutnumberedEngagementsNameTheLargestDeficitsFirst) {
  world_.World().GetMapNode(12)->SetName("Mikatagahara");
  Field(2000, 4000);
  // The deficit here is 8,000 against 2,000 in the engagement before. The third one is superior
  // and so counts only towards the total of 3.
  Field(1000, 9000);
  Field(3000, 1000);
  situations_.Collect();
  ASSERT_EQ(situations_.GetOutnumberedCount(), 2);
  EXPECT_EQ(std::string(situations_.BuildSummaryText()), "Mikatagahara|Mikatagahara|3|1");
  // The summary's sorting leaves the rows in their order of addition.
  for (std::int32_t i = 0; i < 3; ++i) EXPECT_EQ(situations_.GetEntry(i)->insertion, i);
  EXPECT_EQ(situations_.GetEntry(1)->enemyStrength, 9000);
  const std::string mark = situations_.GetLandmarkText(1);
  EXPECT_EQ(mark.rfind("Leader12 Test", 0), 0u) << mark;
  EXPECT_NE(mark.find("|Leader13 Test"), std::string::npos) << mark;
  // "|1000|9000|Mikatagahara" is 23 characters long; another place name would need another length
  // here.
  EXPECT_EQ(mark.substr(mark.size() - 23), "|1000|9000|Mikatagahara");
}

TEST_F(TacticalSituationTextsTest, TheSummaryTellsTheFirstCaseThatHolds) {
  // Two enemy castles hold fast against the player's units: the sturdier one is named.
  CKyoten* weak = Base(20, 2, "Odawara");
  CKyoten* sturdy = Base(21, 4, "Kofu");
  for (CKyoten* base : {weak, sturdy}) {
    base->SetFlag(kyoten_siege::kBitBesieged, 1);
    base->SetFlag(kyoten_siege::kBitNoRoute, 1);
    world_.RepairMainBuilding(base);
  }
  weak->GetMainBuilding()->SetTaikyuuQuiet(10);
  // The sturdier castle is entered second, so it cannot be named merely for coming first.
  sturdy->GetMainBuilding()->SetTaikyuuQuiet(50);
  Engage({Unit(30, 1, 5000), weak});
  Engage({Unit(31, 1, 5000), sturdy});
  situations_.Collect();
  EXPECT_EQ(std::string(situations_.BuildSummaryText()), "Kofu Castle|2|2");
  // One outnumbered field engagement goes before them, named alone.
  Field(1000, 9000);
  // The expected text has an empty second place, as there is only one outnumbered engagement. The
  // foes stay at 2 because the new enemy belongs to clan 2, already counted.
  situations_.Collect();
  EXPECT_EQ(std::string(situations_.BuildSummaryText()), "Kawagoe||3|2");
  // A besieged base of the player's goes before everything; its besieger's clan is not
  // counted among the foes.
  Engage({Unit(32, 4, 3000), Base(22, 1, "Edo")});
  situations_.Collect();
  EXPECT_EQ(std::string(situations_.BuildSummaryText()), "Edo Castle|4|2");
  // Without a player corps there is no summary.
  world_.GameState().SetPlayerGundan(nullptr);
  // The table still holds the four rows of the last collection, so the empty text comes from the
  // missing corps alone.
  EXPECT_STREQ(situations_.BuildSummaryText(), "");
}

TEST_F(TacticalSituationTextsTest, ThePlayerClanInNoEngagementHasAQuietSummary) {
  Engage({Unit(10, 2, 3000), Unit(11, 4, 3000)});
  situations_.Collect();
  EXPECT_EQ(situations_.GetCount(), 0);
  // Both numbers at the end are 0: no situations and no hostile clans, although clans 2 and 4 are
  // fighting each other.
  EXPECT_NE(std::string(situations_.BuildSummaryText()).find("|0|0"), std::string::npos);
}

TEST_F(TacticalSituationsTest, TheTableKeeps192SituationsAndDropsTheNext) {
  const CKaisen* kaisen = Field(3000, 3000);
  // Adds 193 situations from one engagement. The last is dropped without overwriting a row, so row
  // 191 still holds insertion 191.
  for (std::int32_t i = 0; i < kSituationCapacity + 1; ++i)
    situations_.AddSituation(SituationKind::kEven, *kaisen, nullptr, &Clan(1));
  EXPECT_EQ(situations_.GetCount(), kSituationCapacity);
  EXPECT_EQ(situations_.GetEntry(kSituationCapacity - 1)->insertion, kSituationCapacity - 1);
  // A situation that misses a value it needs is discarded: a base kind without its base.
  situations_.Reset();
  // A field kind accepts a null base, as the loop above shows; this kind does not, and the
  // rejected addition must leave row 0 unfilled.
  situations_.AddSituation(SituationKind::kOwnBaseBesieged, *kaisen, nullptr, &Clan(1));
  EXPECT_EQ(situations_.GetCount(), 0);
  EXPECT_FALSE(situations_.IsFilled(0));
}

}  // namespace
