// The castle sites of the town layout file: what the seam table installs for the castle
// rating and the new daimyou's site pick, read from the archives' file 725. A site's value is
// the plots of its first variant, which the rating bands as the castle advice reads them; a
// node the file lays no town out on is no site.
#include "game/world/bases/town_sites.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "fixtures/map/town_layout_writer.h"
#include "fixtures/owinsys/link_archive_builder.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/map/map_data_files.h"
#include "fixtures/world/map/map_graph_builder.h"
#include "game/command/domestic/chikujou_sites.h"
#include "game/world/bases/town_layout.h"
#include "game/world/map/map_graph.h"
#include "game/world/rules/start/new_daimyou_creation.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace {

// A site of the test file: its node, and the plots of its first variant (-1: a variant
// without districts).
struct TownSiteRow {
  std::int32_t node;
  std::int32_t plots;
};
constexpr std::array<TownSiteRow, 5> kTownSiteRows = {
    {{20, 30}, {21, 60}, {22, 89}, {23, 90}, {24, -1}}};
// A node of the map the file lays no town out on.
constexpr std::int32_t kNodeWithoutSite = 25;

std::vector<std::uint8_t> TownSiteFile() {
  std::vector<fixtures::TownLayoutSiteDesc> sites;
  for (const TownSiteRow& row : kTownSiteRows) {
    fixtures::TownLayoutVariantDesc variant = fixtures::SampleTownLayout(
        {row.node * 400, 2000}, row.plots < 0 ? 4 : row.plots, 2, row.node);
    if (row.plots < 0) {
      variant.blocks.clear();
      variant.pairs.clear();
      variant.innerLists.clear();
      variant.blockFirstInner.clear();
    }
    sites.push_back(
        {static_cast<std::uint32_t>(row.node), {fixtures::WriteTownLayoutVariant(variant)}});
  }
  return fixtures::WriteTownLayoutFile(sites);
}

class TownSitesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetHostFolder(archives_.Path().string());
    // Enough entries in the first archives to hold id 725.
    constexpr std::array<std::uint32_t, 8> kUpToTheTownLayouts = {322, 285, 31, 49, 30, 9, 1, 1};
    ASSERT_TRUE(fixtures::WriteResourceArchives(
        archives_.Path().string(), kUpToTheTownLayouts,
        {{static_cast<std::uint32_t>(kTownLayoutFileId), TownSiteFile()}}));
    ASSERT_TRUE(CDataFileLoader::Init());
    fixtures::MapGraphBuilder graph;
    for (std::int32_t node = 20; node <= kNodeWithoutSite; ++node)
      graph.AddVertex(node, {node * 4000, 40000});
    const std::vector<std::uint8_t> map = graph.Build();
    ASSERT_TRUE(CMapGraph::GetInstance().BuildFromData(map.data(), map.size()));
  }
  void TearDown() override {
    RemoveTownSites();
    CMapGraph::GetInstance().Release();
    CDataFileLoader::Destroy();
    SetHostFolder("");
  }
  static const CMapGraphElement* Site(std::int32_t node) {
    return CMapGraph::GetInstance().GetNodeVertex(static_cast<std::uint32_t>(node));
  }
  owtest::TempDir archives_;
  fixtures::ParamOverride params_;
};

TEST_F(TownSitesTest, ASitesValueIsItsFirstLayoutsPlotsRatedInTheAdvicesBands) {
  params_.Set(ParamId::NAISEI_H07_CHIKUJOU_HYOUKA_MID, 60)
      .Set(ParamId::NAISEI_H07_CHIKUJOU_HYOUKA_HI, 90);
  // Without the installed sources nothing is known of a site.
  EXPECT_EQ(RateChikujouSite(Site(20)), 0);
  InstallTownSites();
  EXPECT_TRUE(TownSiteValueAnswers());
  EXPECT_TRUE(TownSiteEntryAnswers());
  struct Case {
    std::int32_t node;
    bool site;
    std::int32_t value;
    std::int32_t rating;
  };
  const Case cases[] = {
      {20, true, 30, 1}, {21, true, 60, 2}, {22, true, 89, 2},
      {23, true, 90, 3}, {24, false, 0, 0}, {kNodeWithoutSite, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    std::int32_t value = 0;
    EXPECT_EQ(TownSiteValue(c.node, value), c.site);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(HasTownSite(c.node), c.site);
    EXPECT_EQ(RateChikujouSite(Site(c.node)), c.rating);
  }
  RemoveTownSites();
  EXPECT_FALSE(TownSiteValueAnswers());
  EXPECT_EQ(RateChikujouSite(Site(20)), 0);
}

// The demo data's file knows the demo map's free castle site, in the middle band.
TEST(TownSitesFileTest, TheDemoFileKnowsTheFreeCastleSiteAndTheBaseSites) {
  const std::map<std::int32_t, std::int32_t> sites = ReadTownSites(fixtures::DemoTownLayoutFile());
  ASSERT_EQ(sites.count(fixtures::kDemoCastleSiteNode), 1u);
  EXPECT_EQ(sites.at(fixtures::kDemoCastleSiteNode), fixtures::kDemoCastleSitePlots);
  EXPECT_EQ(sites.size(), fixtures::kDemoTownSiteCount + 1);
  // A refused file knows no site.
  EXPECT_TRUE(ReadTownSites(fixtures::MalformedTownLayoutFile(
                                fixtures::TownLayoutDefect::kDirectorySizeBelow8, 20))
                  .empty());
}

}  // namespace
