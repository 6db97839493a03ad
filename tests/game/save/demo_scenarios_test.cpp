// The demo data's scenario files: the scenario list over both, and each loads into a world.
#include "fixtures/save/temp_cloud.h"
#include "fixtures/world/map/map_data_files.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/save/archive_services.h"
#include "game/save/scenario_header.h"
#include "game/save/system_config.h"
#include "game/save/world_file_manager.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_setup.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/rules/start/new_daimyou_creation.h"
#include "game/world/world.h"
#include "lib/owinsys/system/diag_log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

class DemoScenariosTest : public ::testing::Test {
 protected:
  // The demo set is written (and proved by loading each scenario) once for the suite; the
  // tests only read it.
  static void SetUpTestSuite() {
    demoCloud_ = std::make_unique<fixtures::CTempCloud>();
    demoFolder_ = std::make_unique<fixtures::CTempFolder>();
    CSystemConfig::GetInstance().ResetToDefaults();
    demoWritten_ = fixtures::WriteDemoScenarioFiles(demoFolder_->Path());
  }
  static void TearDownTestSuite() {
    demoFolder_.reset();
    demoCloud_.reset();
  }
  void SetUp() override {
    ASSERT_TRUE(demoWritten_);
    CSystemConfig::GetInstance().ResetToDefaults();
    fixtures::UseScenarioFolder(demoFolder_->Path());
    logPath_ = logFolder_.Path() + "/diag.txt";
    std::ofstream(logPath_).close();
    log_.OpenPath(logPath_);
  }
  void TearDown() override {
    SetScenarioFolder("");
    GetCarriedBlock() = {};
  }

  std::string LogText() const {
    std::ifstream in(logPath_);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  static inline std::unique_ptr<fixtures::CTempCloud> demoCloud_;
  static inline std::unique_ptr<fixtures::CTempFolder> demoFolder_;
  static inline bool demoWritten_ = false;
  fixtures::CTempFolder logFolder_;
  std::string logPath_;
  DiagLog log_;
};

TEST_F(DemoScenariosTest, TheListHoldsThePlayableDemoScenariosInNumberOrder) {
  std::vector<CScenarioHeader> list;
  ScanScenarioHeaders(list, {0, 2, 4, 5, 6}, 1, 20, &log_);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].GetScenarioNumber(), 1);
  EXPECT_EQ(list[1].GetScenarioNumber(), 2);
  EXPECT_EQ(list[2].GetScenarioNumber(), fixtures::kDemoFrontierScenario);
  EXPECT_EQ(GetScenarioEntryText(list[0]), "4/1560 Demo Land   ");
  EXPECT_EQ(GetScenarioEntryText(list[1]), "11/1565 Demo Winter ");
  EXPECT_EQ(GetScenarioEntryText(list[2]), "4/1560 Demo Frontier");
  EXPECT_EQ(list[0].category, 0);
  EXPECT_EQ(list[1].category, 2);
  EXPECT_EQ(list[2].category, 0);
  // Scenarios 3..19 have no file but 4 and 7, the editors' reference scenario, which stays
  // out of the list without its play record.
  std::string expected;
  for (int n = 3; n < 20; ++n)
    if (n != fixtures::kDemoFrontierScenario)
      expected += n == 7 ? "error: PlayRecord\n" : "error: Open\n";
  EXPECT_EQ(LogText(), expected);
}

TEST_F(DemoScenariosTest, TheCategoryFilterKeepsOneOfThem) {
  std::vector<CScenarioHeader> list;
  ScanScenarioHeaders(list, {2}, 1, 3, &log_);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].GetScenarioNumber(), 2);
  EXPECT_EQ(LogText(), "error: filter not found\n");
}

TEST_F(DemoScenariosTest, EachDemoScenarioLoadsIntoAWorld) {
  const SaveManagerFactory previous = SetSaveManagerFactory(nullptr);
  InstallWorldFileManager();
  {
    // Read as the program reads them, with its order manager.
    fixtures::TestWorld world(fixtures::TestOrderRegistry::kProgram);
    for (const fixtures::ScenarioFileDesc& desc : fixtures::DemoScenarioDescs()) {
      SCOPED_TRACE(desc.number);
      ASSERT_TRUE(world.World().LoadScenario(desc.number)) << world.World().GetLastErrorText();
      EXPECT_EQ(world.World().GetScenarioNo(), desc.number);
      EXPECT_STREQ(world.World().GetBushou(0)->GetFamilyNameText(), "Aki");
      EXPECT_TRUE(world.World().GetKyoten(fixtures::kPlayableBases.back())->IsValid());
    }
  }
  SetSaveManagerFactory(previous);
}

// The demo map's castle site: on the frontier it is a new daimyou's one site and takes his
// castle, in the player's province under its own name; in the other demo scenarios it lies
// in no province, so nothing offers it there and they play as before.
TEST_F(DemoScenariosTest, OnlyTheFrontierOffersTheDemoMapsCastleSite) {
  const SaveManagerFactory previous = SetSaveManagerFactory(nullptr);
  InstallWorldFileManager();
  {
    fixtures::TestWorld world(fixtures::TestOrderRegistry::kProgram);
    const std::vector<std::uint8_t> map = fixtures::DemoMapGraph().Build();
    ASSERT_TRUE(CMapGraph::GetInstance().BuildFromData(map.data(), map.size()));
    const auto siteNodes = [] {
      std::vector<std::int32_t> nodes;
      for (const CMapGraphVertex* site : BuildNewDaimyouSites(nullptr))
        nodes.push_back(site->GetNodeIndex());
      return nodes;
    };
    for (const fixtures::ScenarioFileDesc& desc : fixtures::DemoScenarioDescs()) {
      SCOPED_TRACE(desc.number);
      ASSERT_TRUE(world.World().LoadScenario(desc.number)) << world.World().GetLastErrorText();
      const bool frontier = desc.number == fixtures::kDemoFrontierScenario;
      EXPECT_EQ(siteNodes(), frontier ? std::vector<std::int32_t>{fixtures::kDemoCastleSiteNode}
                                      : std::vector<std::int32_t>{});
    }
    ASSERT_TRUE(world.World().LoadScenario(fixtures::kDemoFrontierScenario));
    const CMapGraphVertex* site =
        CMapGraph::GetInstance().GetNodeVertex(std::uint32_t(fixtures::kDemoCastleSiteNode));
    ASSERT_NE(site, nullptr);
    const CKyoten* castle = FoundKyotenAtNode(site);
    ASSERT_NE(castle, nullptr);
    EXPECT_EQ(GetObjectNodeBase(site), castle);
    EXPECT_EQ(castle->GetKuni(), world.World().GetKyoten(fixtures::kPlayableBases[0])->GetKuni());
    EXPECT_NE(std::string(castle->GetName()).find(fixtures::kDemoCastleSiteName), std::string::npos)
        << castle->GetName();
    CMapGraph::GetInstance().Release();
  }
  SetSaveManagerFactory(previous);
}

// Forwards to the system codec: installed, the scenario files are compressed afresh.
class ForwardingCodec final : public CArchiveCodec {
 public:
  CodecResult Compress(const void* data, uint32_t size, void** out, uint32_t* outSize,
                       CArchiveMemory& memory) override {
    ++compressed;
    return SystemArchiveCodec().Compress(data, size, out, outSize, memory);
  }
  CodecResult Decompress(const void* data, uint32_t size, void** out, uint32_t* outSize,
                         CArchiveMemory& memory) override {
    return SystemArchiveCodec().Decompress(data, size, out, outSize, memory);
  }
  std::int32_t compressed = 0;
};

std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The scenario files a process writes again (their compressed bodies remembered) are the
// files the codec makes afresh, byte for byte.
TEST_F(DemoScenariosTest, ScenarioFilesWrittenAgainAreTheFilesCompressedAfresh) {
  fixtures::CTempFolder again;
  ASSERT_TRUE(fixtures::WriteDemoScenarioFiles(again.Path()));
  fixtures::CTempFolder afresh;
  ForwardingCodec codec;
  SetArchiveCodec(&codec);
  const bool written = fixtures::WriteDemoScenarioFiles(afresh.Path());
  SetArchiveCodec(nullptr);
  ASSERT_TRUE(written);
  EXPECT_GT(codec.compressed, 0);
  std::int32_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(demoFolder_->Path())) {
    if (!entry.is_regular_file()) continue;
    const std::string name = std::filesystem::relative(entry.path(), demoFolder_->Path()).string();
    SCOPED_TRACE(name);
    const std::vector<std::uint8_t> first = FileBytes(entry.path().string());
    EXPECT_TRUE(FileBytes(again.Path() + "/" + name) == first);
    EXPECT_TRUE(FileBytes(afresh.Path() + "/" + name) == first);
    ++files;
  }
  EXPECT_GT(files, 1);
}

}  // namespace
