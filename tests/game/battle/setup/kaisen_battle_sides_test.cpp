// The sides of an engagement's field battle: who joins from around the engagement, the cut
// to nine per side, the verdict of formula 35, and the setup record prepared with both
// sides' commanders.
#include "game/battle/setup/kaisen_battle_sides.h"

#include "fixtures/battle/battle_setup_files.h"
#include "fixtures/formula/formula_file_builder.h"
#include "fixtures/owinsys/link_archive_builder.h"
#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/map/map_graph_builder.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_scene.h"
#include "game/battle/setup/kaisen_battle_ids.h"
#include "game/core/formula.h"
#include "game/core/formula_file.h"
#include "game/world/formula_values.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/relation_cache.h"
#include "game/world/officers/bushou.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "tests/lib/owinsys/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

// Clans 1 (the player's) and 2 at war, clan 3 allied to clan 1. The engagement is fought
// between army unit 1 (clan 1) and unit 2 (clan 2) at map point (100,000, 100,000); every
// unit carries one officer of its own id + 100 (leadership and valour 50).
class BattleSidesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int id = 1; id <= 3; ++id) world_.Seiryoku(id).SetDaimyou(&world_.Bushou(id));
    world_.SetSeiryokuInPlay({&world_.Seiryoku(1), &world_.Seiryoku(2), &world_.Seiryoku(3)});
    world_.Seiryoku(1).SetDoumeiMonths(&world_.Seiryoku(3), 12);
    world_.Seiryoku(3).SetDoumeiMonths(&world_.Seiryoku(1), 12);
    world_.GameState().SetPlayerGundan(world_.CorpsOf(&world_.Seiryoku(1)));
    ASSERT_EQ(RelationCache::GetInstance().Init(&allocator_), 1);
    RelationCache::GetInstance().Reset();
    RelationCache::GetInstance().MarkPairsStale();

    ASSERT_TRUE(GetFormulaStore().Init(kFormulaStoreFormulas, kFormulaStoreNodes, &allocator_));
    folder_ = std::filesystem::path(::testing::TempDir()) / "battle_sides_formulas";
    std::filesystem::remove_all(folder_);
    ASSERT_TRUE(fixtures::WriteBattleFormulaFiles(folder_.string()));
    LoadFormulaFilesFrom(folder_.string());
    InstallFormulaValueTable();
    ResetFormulaArgs();

    kaisen_ = GetKaisenManager().CreateKaisen();
    ASSERT_NE(kaisen_, nullptr);
    ASSERT_TRUE(kaisen_->AddParticipant(Unit(1, 1, 0, 1000)));
    ASSERT_TRUE(kaisen_->AddParticipant(Unit(2, 2, 0, 1000)));
    GetSetupBlock() = {};
    CKaisenScene::Get().SetRequestFlag(0);
  }
  void TearDown() override {
    GetSetupBlock() = {};
    CKaisenScene::Get().SetRequestFlag(0);
    CDataFileLoader::Destroy();
    SetHostFolder("");
    ResetFormulaArgs();
    GetFormulaStore().SetValueTable(nullptr);
    GetFormulaStore().Release();
    std::filesystem::remove_all(folder_);
    RelationCache::GetInstance().Release();
  }

  // Army unit `id` of the clan, `offset` map units east of the engagement's point, with
  // `soldiers` and its officer id + 100.
  CButai* Unit(std::int32_t id, std::int32_t clan, std::int32_t offset, std::int32_t soldiers) {
    CButai* unit = world_.PlaceButai(id, &world_.Seiryoku(clan));
    unit->SetPosition({kCentre + offset, kCentre});
    unit->SetSoldiers(soldiers);
    CBushou* officer = &world_.Bushou(100 + id);
    officer->SetGundan(world_.CorpsOf(&world_.Seiryoku(clan)));
    officer->tousotsu = 50;
    officer->buyuu = 50;
    unit->AddBushou(officer);
    return unit;
  }
  std::int32_t Gather() {
    return GatherBattleSides(side0_, side1_, *kaisen_, kKaisenFormulaRadius);
  }
  static bool Holds(const GameList<CMapObject*>& side, const CMapObject* object) {
    return std::find(side.begin(), side.end(), object) != side.end();
  }
  void OpenSetupArchives() {
    SetHostFolder(dir_.Path().string());
    ASSERT_TRUE(fixtures::WriteResourceArchives(dir_.Path().string(), fixtures::kFullArchiveCounts,
                                                fixtures::BattleSetupFiles()));
    ASSERT_TRUE(CDataFileLoader::Init());
  }

  static constexpr std::int32_t kCentre = 100'000;

  owtest::TempDir dir_;
  fixtures::TestWorld world_;
  fixtures::CountingAllocator allocator_{8 * 1024 * 1024};
  std::filesystem::path folder_;
  CKaisen* kaisen_ = nullptr;
  GameList<CMapObject*> side0_;
  GameList<CMapObject*> side1_;
};

TEST_F(BattleSidesTest, NearbyUnitsJoinTheSideTheyBefriendAndOppose) {
  CButai* weak = Unit(3, 1, 500, 99);        // 99 troops: never
  CButai* friendOf0 = Unit(4, 1, 800, 100);  // clan 1: side 0
  CButai* enemyOf0 = Unit(5, 2, -800, 300);  // clan 2: side 1
  CButai* far = Unit(6, 1, 9000, 5000);      // beyond formula 34's radius
  CButai* ally = Unit(7, 3, 600, 400);       // clan 3: friendly to clan 1, hostile to 2
  const std::int32_t verdict = Gather();
  EXPECT_FALSE(Holds(side0_, weak));
  EXPECT_FALSE(Holds(side1_, weak));
  EXPECT_TRUE(Holds(side0_, friendOf0));
  EXPECT_TRUE(Holds(side1_, enemyOf0));
  EXPECT_FALSE(Holds(side0_, far));
  EXPECT_TRUE(Holds(side0_, ally));
  EXPECT_FALSE(Holds(side1_, ally));
  // Formula 35 is the sum of the two sides' troops handed over in slots 0 and 1.
  EXPECT_EQ(GetFormulaArgs()[0].value, 1000 + 100 + 400);
  EXPECT_EQ(GetFormulaArgs()[1].value, 1000 + 300);
  EXPECT_EQ(verdict, 1500 + 1300);
  EXPECT_TRUE(CanStartFieldBattle(*kaisen_, kKaisenFormulaRadius));
}

TEST_F(BattleSidesTest, TwelveQualifyingParticipantsAreCutToTheNineStrongest) {
  // Units 10..20 on side 0 with 200, 300, ... soldiers: with the engagement's own unit 1
  // (1,000) twelve qualify, and the three weakest (200, 300, 400) are cut.
  std::vector<CButai*> extra;
  for (std::int32_t i = 0; i < 11; ++i) extra.push_back(Unit(10 + i, 1, 100 + i, 200 + 100 * i));
  const std::int32_t verdict = Gather();
  ASSERT_EQ(side0_.size(), 9u);
  for (std::int32_t i = 0; i < 3; ++i) EXPECT_FALSE(Holds(side0_, extra[std::size_t(i)])) << i;
  // Strongest first: 1,200 (unit 20), 1,100, then unit 1's 1,000 and unit 19's 1,000.
  EXPECT_EQ(side0_.front(), extra[10]);
  std::int32_t kept = 0;
  for (const CMapObject* p : side0_) kept += p->GetSoldiers();
  EXPECT_EQ(kept, 1000 + (500 + 1200) * 8 / 2);
  EXPECT_EQ(GetFormulaArgs()[0].value, kept);
  EXPECT_EQ(verdict, kept + 1000);
}

TEST_F(BattleSidesTest, TheOrderPutsUnitsWithoutCommanderFirstThenDaimyouThenTheRest) {
  CButai* leaderless = Unit(3, 1, 100, 150);
  leaderless->RemoveBushou(&world_.Bushou(103));
  CButai* daimyou = Unit(4, 1, 200, 120);
  daimyou->RemoveBushou(&world_.Bushou(104));
  world_.Bushou(1).SetGundan(world_.CorpsOf(&world_.Seiryoku(1)));
  daimyou->AddBushou(&world_.Bushou(1));  // clan 1's lord
  CButai* strong = Unit(5, 1, 300, 5000);
  GameList<CMapObject*> side;
  for (CMapObject* p : std::initializer_list<CMapObject*>{strong, daimyou, leaderless})
    side.push_back(p);
  OrderBattleSide(side);
  const std::vector<CMapObject*> order(side.begin(), side.end());
  EXPECT_EQ(order, (std::vector<CMapObject*>{leaderless, daimyou, strong}));
}

TEST_F(BattleSidesTest, TooFewParticipantsAMissingRecordOrAFightOverABaseGiveNoBattle) {
  GameList<CMapObject*> none;
  // Formula 33 asks for one participant a side; an engagement without side 1 has none.
  CKaisen* lonely = GetKaisenManager().CreateKaisen();
  ASSERT_TRUE(lonely->AddParticipant(Unit(8, 1, 20000, 800)));
  EXPECT_EQ(GatherBattleSides(side0_, side1_, *lonely, kKaisenFormulaRadius), 0);
  EXPECT_FALSE(PrepareFieldBattle(*lonely, kKaisenFormulaRadius));

  // No archive holds record 10: the engagement is marked, but nothing is prepared.
  EXPECT_FALSE(PrepareFieldBattle(*kaisen_, kKaisenFormulaRadius));
  EXPECT_EQ(GetSetupBlock().fromEngagement, 1);
  EXPECT_EQ(GetSetupBlock().specialState, 0);

  GetSetupBlock() = {};
  kaisen_->SetKyoten(world_.PlaceKyoten(5, &world_.Seiryoku(2)));
  EXPECT_FALSE(PrepareFieldBattle(*kaisen_, kKaisenFormulaRadius));
  EXPECT_EQ(GetSetupBlock().specialState, 0);
}

TEST_F(BattleSidesTest, TheSiteKindPicksTheGenericRecord) {
  struct Case {
    std::int32_t kind;
    std::int32_t record;
  };
  const Case cases[] = {{-1, 10}, {0, 10}, {1, 12}, {2, 11}, {3, 10}};
  for (const Case& c : cases) EXPECT_EQ(KaisenSetupRecordForSiteKind(c.kind), c.record) << c.kind;
}

TEST_F(BattleSidesTest, PreparingWritesBothSidesCommandersLeadFirst) {
  OpenSetupArchives();
  // Side 0: unit 1 (1,000) and unit 3 (3,000, the lead by its troops); side 1: unit 2 and
  // unit 4 (200).
  Unit(3, 1, 100, 3000);
  Unit(4, 2, -100, 200);
  ASSERT_TRUE(PrepareFieldBattle(*kaisen_, kKaisenFormulaRadius));
  const KaisenSetupBlock& block = GetSetupBlock();
  EXPECT_EQ(block.specialState, 1);
  EXPECT_EQ(block.fromEngagement, 1);
  EXPECT_EQ(block.setupRecord.id, kaisen_ids::kSetupRecordOpenField);
  EXPECT_EQ(CKaisenScene::Get().GetRequestFlag(), 1u);
  const auto& entries = block.setupRecord.entries;
  EXPECT_EQ(entries[0].officerIds[0], 103);
  EXPECT_EQ(entries[1].officerIds[0], 101);
  EXPECT_EQ(entries[9].officerIds[0], 102);
  EXPECT_EQ(entries[10].officerIds[0], 104);
  // The battle area is the lead unit of side 0's world position (x and z first and third).
  EXPECT_NE(block.battleArea[0], -1.0f);
}

TEST_F(BattleSidesTest, TheBattleSitesKindPicksTheRecordThatIsPrepared) {
  OpenSetupArchives();
  struct Case {
    std::uint8_t kind;
    std::int32_t record;
  };
  const Case cases[] = {{1, kaisen_ids::kSetupRecordSiteKind1},
                        {2, kaisen_ids::kSetupRecordSiteKind2},
                        {0, kaisen_ids::kSetupRecordOpenField}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    fixtures::MapGraphBuilder builder;
    builder.AddVertex(30, {kCentre, kCentre}, c.kind);
    const std::vector<std::uint8_t> bytes = builder.Build();
    ASSERT_TRUE(CMapGraph::GetInstance().BuildFromData(bytes.data(), bytes.size()));
    CMapGraphElement* site = GetNodeNetworkVertex(world_.World().GetMapNode(30));
    ASSERT_NE(site, nullptr);
    for (std::int32_t id : {1, 2}) {
      CButai* unit = world_.World().GetButai(id);
      unit->SetFlags(unit->GetFlags() | CButai::kFlagGroupHead);
      unit->SetCurrentElement(site);
    }
    EXPECT_EQ(KaisenBattleSiteKind(*kaisen_), c.kind);
    GetSetupBlock() = {};
    ASSERT_TRUE(PrepareFieldBattle(*kaisen_, kKaisenFormulaRadius));
    EXPECT_EQ(GetSetupBlock().setupRecord.id, c.record);
    for (std::int32_t id : {1, 2}) world_.World().GetButai(id)->SetCurrentElement(nullptr);
    CMapGraph::GetInstance().Release();
  }
}

}  // namespace
