// A new game that carries the set-up's lord shuffle and new daimyou: the loading scene loads
// the scenario again and founds the creation and deals the shown dealing there, so that the
// player leads the new clan at its site, the bases' owners are those the set-up showed, and
// the save equals the headless runner's start given the same records.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "fixtures/map/town_layout_writer.h"
#include "fixtures/owinsys/link_archive_builder.h"
#include "fixtures/world/map/map_graph_builder.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/town_layout.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/officers/bushou.h"
#include "game/world/rules/start/daimyou_shuffle_state.h"
#include "game/world/rules/start/lord_shuffle.h"
#include "game/world/rules/start/new_daimyou_creation.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/lord_shuffle_memory.h"
#include "game/world/world.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "lib/owinsys/system/system_clock.h"
#include "platform/os/clock.h"
#include "tests/game/app/startup_flow_test_fixture.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace {

// A free map node of the playable world's first province: the new castle's site.
constexpr std::int32_t kSiteNode = 900;
constexpr MapPoint kSitePoint{4000, 4000};

class NewDaimyouStartTest : public StartupFlowTest {
 protected:
  void SetUp() override {
    StartupFlowTest::SetUp();
    // The playable scenario carries no map data and no free node: its files are written
    // again with one free node in the first base's province, and the graph gets one vertex
    // there.
    CWorld* world = GetWorld();
    CMapNode* node = world->GetMapNode(kSiteNode);
    CKuni* province = world->GetKyoten(fixtures::kPlayableBases[0])->GetKuni();
    ASSERT_NE(province, nullptr);
    node->SetName("Hinode");
    node->SetPoint(kSitePoint);
    node->SetKuni(province);
    province->Nodes().push_back(node);
    ASSERT_TRUE(fixtures::WritePlayableScenarioFiles(folder_.Path()));
    fixtures::MapGraphBuilder builder;
    builder.AddVertex(kSiteNode, kSitePoint);
    const std::vector<std::uint8_t> bytes = builder.Build();
    ASSERT_TRUE(CMapGraph::GetInstance().BuildFromData(bytes.data(), bytes.size()));
    // The stage's town layout file lays a town out on the node: the map knows it as a castle
    // site.
    SetHostFolder(archives_.Path().string());
    constexpr std::array<std::uint32_t, 8> kUpToTheTownLayouts = {322, 285, 31, 49, 30, 9, 1, 1};
    const fixtures::TownLayoutVariantDesc town =
        fixtures::SampleTownLayout({kSitePoint.x / 16, kSitePoint.y / 16}, 12, 2, 0);
    ASSERT_TRUE(fixtures::WriteResourceArchives(
        archives_.Path().string(), kUpToTheTownLayouts,
        {{static_cast<std::uint32_t>(kTownLayoutFileId),
          fixtures::WriteTownLayoutFile(
              {{kSiteNode, {fixtures::WriteTownLayoutVariant(town)}}})}}));
    ASSERT_TRUE(CDataFileLoader::Init());
  }
  void TearDown() override {
    CLordShuffleMemory::Get().Reset();
    StartupFlowTest::TearDown();
    CDataFileLoader::Destroy();
    SetHostFolder("");
    CMapGraph::GetInstance().Release();
  }
  owtest::TempDir archives_;
  static std::map<std::int32_t, std::int32_t> Owners() {
    std::map<std::int32_t, std::int32_t> owners;
    for (const CKyoten* base : GetWorld()->GetKyotenList()) {
      const CSeiryoku* clan = base->GetSeiryoku();
      owners[base->GetIndex()] = clan != nullptr ? clan->GetIndex() : -1;
    }
    return owners;
  }
  // The set-up on the loaded scenario: a dealing of every clan but the locked one, then a
  // creation in the first free clan record at the first site offered, led by a serving
  // officer who is no lord.
  NewDaimyouCreation SetUpOnTheScenario(std::int32_t locked) {
    CWorld* world = GetWorld();
    EXPECT_TRUE(world->LoadScenario(1)) << world->GetLastErrorText();
    RebuildWorldAfterLordShuffle({{world->GetSeiryoku(locked), 1}}, false);
    shown_ = Owners();
    NewDaimyouCreation creation;
    for (std::int32_t id = 0; id < 120 && creation.clan < 0; ++id)
      if (const CSeiryoku* clan = world->GetSeiryoku(id);
          !clan->IsValid() && clan->GetHouseCode() == -1)
        creation.clan = id;
    for (const CBushou* officer : world->GetBushouList())
      if (officer->IsGeneral() && officer->GetSeiryoku() != nullptr &&
          officer->GetSeiryoku()->GetDaimyou() != officer) {
        creation.lord = officer->GetIndex();
        break;
      }
    const std::vector<CMapGraphVertex*> sites = BuildNewDaimyouSites(nullptr);
    EXPECT_FALSE(sites.empty());
    if (!sites.empty()) {
      creation.siteNode = sites.front()->GetNodeIndex();
      creation.summary = ComputeNewDaimyouSummary(sites.front());
    }
    creation.crest = 5;
    return creation;
  }

  std::map<std::int32_t, std::int32_t> shown_;
};

TEST_F(NewDaimyouStartTest, TheLoadingSceneFoundsTheCreationAndDealsTheShownDealing) {
  constexpr std::int32_t kLocked = fixtures::kPlayableClanPlayer;
  const NewDaimyouCreation creation = SetUpOnTheScenario(kLocked);
  ASSERT_GE(creation.clan, 0);
  ASSERT_GE(creation.lord, 0);
  ASSERT_GE(creation.siteNode, 0);
  const PlayLordShuffle shuffle{{{kLocked, 1}}, true};
  const NewDaimyouCreations creations = {creation};

  CDataLoadScene& loading = *GetDataLoadScene();
  loading.SetScenario(1, creation.clan, shuffle, kClanLordStarts, std::nullopt, creations);
  loading.SetNoDisplay(true);
  Scenes().ChangeScene(scene_type::kDataLoad);
  ASSERT_TRUE(RunUntilScene(scene_type::kPhaseSelect, 1000)) << game_->GetError();
  const std::uint64_t began = GetTimeMs() - CHeadlessGame::kFrameMs;

  CWorld* world = GetWorld();
  const CSeiryoku* player = world->GetGameState()->GetPlayerSeiryoku();
  ASSERT_EQ(player, world->GetSeiryoku(creation.clan));
  EXPECT_EQ(player->GetKamon(), 5);
  EXPECT_EQ(player->GetDaimyou(), world->GetBushou(creation.lord));
  const CKyoten* castle =
      GetObjectNodeBase(CMapGraph::GetInstance().GetNodeVertex(std::uint32_t(creation.siteNode)));
  ASSERT_NE(castle, nullptr);
  EXPECT_EQ(castle->GetSeiryoku(), player);
  // Every base the set-up showed has the owner it showed.
  std::map<std::int32_t, std::int32_t> owners = Owners();
  owners.erase(castle->GetIndex());
  EXPECT_EQ(owners, shown_);
  ASSERT_TRUE(game_->SaveSlot(2)) << game_->GetError();

  // The headless runner's start at the same time of its clock, given the same records.
  game_.reset();
  game_ = std::make_unique<CHeadlessGame>();
  plat::os::AdvanceTestClockMs(began);
  ASSERT_TRUE(
      game_->StartFromScenario(1, creation.clan, &shuffle, kClanLordStarts, nullptr, &creations))
      << game_->GetError();
  ASSERT_TRUE(game_->RunFrame()) << game_->GetError();
  ASSERT_TRUE(game_->SaveSlot(1)) << game_->GetError();
  ExpectSlotsOneAndTwoAlike();
}

TEST_F(NewDaimyouStartTest, ACreationThatCannotBeFoundedFailsTheStart) {
  NewDaimyouCreation creation = SetUpOnTheScenario(fixtures::kPlayableClanPlayer);
  // The site of a standing base takes no new castle.
  creation.siteNode = GetWorld()->GetKyoten(fixtures::kPlayableBases[0])->GetNodeIndex();
  const NewDaimyouCreations creations = {creation};
  EXPECT_FALSE(
      game_->StartFromScenario(1, creation.clan, nullptr, kClanLordStarts, nullptr, &creations));
  EXPECT_NE(game_->GetError().find("new daimyou"), std::string::npos) << game_->GetError();
}

// The set-up's flow: the clan choice's side panels come back to it at its place on the path,
// a reset of the shuffle loads the scenario again, and the queued load carries the dealing
// and the creations.
TEST_F(NewDaimyouStartTest, TheSidePanelsComeBackToTheClanChoiceAndTheLoadCarriesTheirResults) {
  namespace step = startup_step;
  CStartupScene& startup = EnterStartup(step::kIdle);
  startup.SetWorldCalls({[] {}, [] {}, [] {}, [] {}});
  const auto panelShows = [&](const char* panel) {
    for (int frame = 0; frame < 40; ++frame) {
      if (startup.GetStep() == step::kPanelShown && !Flow().journal.empty() &&
          Flow().journal.back() == std::string("show:") + panel)
        return true;
      if (!game_->RunFrame()) return false;
    }
    return false;
  };
  startup.GetSetupRecord().scenario = 1;
  startup.SetPath(step::kNewGamePath, 1);
  startup.SetStep(step::kLoadChosenScenario);
  ASSERT_TRUE(panelShows("clans"));
  ASSERT_EQ(startup.GetPosition(), 2);
  // The shuffle: its close (29) comes back to the clan choice.
  startup.SetShuffleRequested(true);
  startup.SetStep(step::kForward);
  ASSERT_TRUE(panelShows("shuffle"));
  EXPECT_EQ(GetDaimyouShuffleState().viewActive, 1);
  startup.SetStep(startup_screen_id::kDone);
  ASSERT_TRUE(panelShows("clans"));
  EXPECT_EQ(startup.GetPosition(), 2);
  // A reset (24) loads the scenario again: the world's changes are gone.
  CWorld* world = GetWorld();
  const std::int32_t lord =
      world->GetSeiryoku(fixtures::kPlayableClanPlayer)->GetDaimyou()->GetIndex();
  world->GetBushou(lord)->SetChiryaku(1);
  startup.SetShuffleRequested(true);
  startup.SetStep(step::kForward);
  ASSERT_TRUE(panelShows("shuffle"));
  startup.SetStep(step::kLoadChosenScenario);
  ASSERT_TRUE(panelShows("clans"));
  EXPECT_NE(GetWorld()->GetBushou(lord)->GetChiryaku(), 1);
  EXPECT_EQ(startup.GetPosition(), 2);
  // The creation: back (30) comes back to the clan choice as well.
  startup.SetNewDaimyouRequested(true);
  startup.SetStep(step::kForward);
  ASSERT_TRUE(panelShows("creation"));
  startup.SetStep(startup_screen_id::kBack);
  ASSERT_TRUE(panelShows("clans"));
  EXPECT_EQ(startup.GetPosition(), 2);

  // The queued load takes the dealing applied and the creations recorded.
  StartupSetupRecord& setup = startup.GetSetupRecord();
  setup.clan = GetWorld()->GetSeiryoku(fixtures::kPlayableClanPlayer);
  setup.lord = setup.startLord = setup.clan->GetDaimyou();
  NewDaimyouCreation creation;
  creation.clan = 60;
  creation.lord = 7;
  creation.siteNode = kSiteNode;
  setup.creations = {creation};
  StoreLordShuffle({setup.clan}, {}, {{setup.clan, 1}}, 3);
  GetDaimyouShuffleState().applied = 1;
  startup.SetStep(step::kGameStart);
  startup.RunStep();
  const CDataLoadScene* loading = GetDataLoadScene();
  ASSERT_NE(loading, nullptr);
  ASSERT_TRUE(loading->GetLordShuffle().has_value());
  EXPECT_TRUE(loading->GetLordShuffle()->repeat);
  EXPECT_EQ(loading->GetLordShuffle()->selection,
            (std::map<std::int32_t, std::uint8_t>{{fixtures::kPlayableClanPlayer, 1}}));
  EXPECT_EQ(loading->GetCreations(), (NewDaimyouCreations{creation}));
}

}  // namespace
