// The fortification and roadwork pages over the information fixture world on the minimal
// map's graph: the level rules by element and road type, the long form while a work order
// runs (the level after clamped to the maximum), and the short frame that widens for a long
// point name.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/world/map/map_data_files.h"
#include "game/resource/text_measure.h"
#include "game/screens/view/info/info_page_works.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/world.h"
#include "tests/game/screens/view/info/info_fixture_world.h"
#include "tests/game/screens/view/info/info_pages_fixture.h"

namespace {

using namespace info_pages_test;
namespace wp = works_pages;
namespace ysp = yousho_page;
namespace kdp = kaidou_page;

// The player's fort node of the playable world (level 2 of 3).
constexpr std::int32_t kFortNode = 11;
// The trait that adds a level to the works.
constexpr std::int32_t kWorksTraitId = wp::kWorksTrait;

// Loads the minimal map's graph on top of the information fixture. The graph is a single shared
// instance, so each test builds it in SetUp and releases it in TearDown. Vertices obtained from it
// must not be used after that.
class WorksPagesTest : public InfoPagesTest {
 protected:
  void SetUp() override {
    InfoPagesTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const std::vector<std::uint8_t> map = fixtures::MinimalMapGraph().Build();
    ASSERT_TRUE(CMapGraph::GetInstance().BuildFromData(map.data(), map.size()));
  }
  void TearDown() override {
    CMapGraph::GetInstance().Release();
    InfoPagesTest::TearDown();
  }
  // The result can be checked against null, as the fortification test does before it uses the
  // vertex.
  static CMapGraphVertex* Vertex(std::int32_t node) {
    return CMapGraph::GetInstance().GetNodeVertex(std::uint32_t(node));
  }
  void ShowPoint(CInfoPageBase& page, CMapGraphElement* element) {
    CEntityRef ref;
    ref.SetMapNetworkElement(element);
    page.SetSubject(&ref);
  }
  void ShowRoad(CInfoPageBase& page, CKaidou* road) {
    CEntityRef ref;
    ref.SetKaidou(road);
    page.SetSubject(&ref);
  }
  // A running work order of the kind on the target, led by an officer with or without the
  // works trait.
  void Work(std::int32_t kind, const CEntityRef& target, bool trait) {
    // The order is registered on creation. The page is never handed it and has to find it through
    // the target added below.
    CMeirei* order = CreateAndRegisterMeirei(kind);
    // A fatal assertion leaves only this helper, so the calling test would run on and fail at its
    // own checks.
    ASSERT_NE(order, nullptr);
    order->AddTarget(target);
    // Each call takes the next spare officer, so two orders in one test never share a leader.
    CBushou* officer = Fixture().World().World().GetBushou(spare_++);
    // The trait is written in both cases, so the result does not depend on what the officer had
    // before.
    officer->SetTokusei(kWorksTraitId, trait ? 1 : 0);
    order->AddOfficer(officer);
  }
  std::int32_t spare_ = info_test::kFirstSpareOfficer + 60;
};

TEST(WorksPageRules, RoadTypesAndTheLevelAfterTheWork) {
  struct Case {
    std::int32_t type, maximum, image;
  };
  // Types 0 and 2 share an image, and type 5 has none, given as -1.
  for (const Case c : {Case{0, 5, 30832}, Case{1, 3, 30834}, Case{2, 5, 30832}, Case{3, 5, 30833},
                       Case{4, 1, 30831}, Case{5, 1, -1}}) {
    EXPECT_EQ(wp::RoadTypeOf(c.type).maximum, c.maximum) << c.type;
    EXPECT_EQ(wp::RoadTypeOf(c.type).image, c.image) << c.type;
  }
  // The arguments are the stored level, the steps and the maximum. Stored levels count from 0, so
  // the sum is level + 1 + steps, cut at the maximum: 1 + 1 + 3 = 5 becomes 3, 0 + 1 + 1 = 2 stays
  // 2 under a maximum of 3 and becomes 1 under a maximum of 1.
  EXPECT_EQ(wp::LevelAfter(1, 3, 3), 3) << "level 2 of 3 and three steps: 3/3, not 5/3";
  EXPECT_EQ(wp::LevelAfter(0, 1, 3), 2);
  EXPECT_EQ(wp::LevelAfter(0, 1, 1), 1);
}

TEST_F(WorksPagesTest, AFortificationWithTwoTraitOfficersStopsAtTheMaximum) {
  CMapGraphVertex* fort = Vertex(kFortNode);
  ASSERT_NE(fort, nullptr);
  const CMapNode* node = GetObjectNode(fort);
  ASSERT_EQ(node->GetFortLevel(), 2);
  auto* page = MakePage<CInfoPageYousho>();
  ShowPoint(*page, fort);
  ASSERT_TRUE(page->IsShown());
  EXPECT_FALSE(page->IsInProgress());
  const std::int32_t maximum = wp::PointMaximum(*fort);
  // The label shows the stored level plus one, so a stored 2 reads as 3.
  EXPECT_EQ(Text(*page, ysp::kLevelLabel),
            std::to_string(node->GetFortLevel() + 1) + "/" + std::to_string(maximum));

  CEntityRef target;
  target.SetMapNetworkElement(fort);
  // Two separate orders on the same fort, each led by its own officer with the trait.
  Work(wp::kFortifyOrder, target, true);
  Work(wp::kFortifyOrder, target, true);
  ShowPoint(*page, fort);
  EXPECT_TRUE(page->IsInProgress());
  EXPECT_EQ(page->width, ysp::kWorkSize.cx);
  EXPECT_EQ(page->height, ysp::kWorkSize.cy);
  // The stored level 2 already reads as 3, so any added step would pass the maximum; the text
  // stays at 3/3.
  EXPECT_EQ(Text(*page, ysp::kAfterLabel), "3/3");
  EXPECT_TRUE(Shown(page->Label(ysp::kOfficerLabel)));
  // The long form replaces the short one: the officer label appears and the single level label
  // goes.
  EXPECT_FALSE(Shown(page->Label(ysp::kLevelLabel)));
}

TEST_F(WorksPagesTest, TheInProgressOnlyPageHidesWithoutWork) {
  auto* page = MakePage<CInfoPageYousho>();
  // Set before the subject, so the page already knows the restriction when it is given a fort with
  // no order on it.
  page->SetInProgressOnly(true);
  ShowPoint(*page, Vertex(kFortNode));
  EXPECT_FALSE(page->IsShown());
}

TEST_F(WorksPagesTest, ALongPointNameWidensTheShortFrame) {
  CMapGraphVertex* fort = Vertex(kFortNode);
  CMapNode* node = GetObjectNode(fort);
  auto* page = MakePage<CInfoPageYousho>();
  node->SetName("Fort");
  ShowPoint(*page, fort);
  EXPECT_EQ(page->width, ysp::kShortWidth);
  node->SetName("The Very Long Pass");
  ShowPoint(*page, fort);
  const std::int32_t nameWidth = MeasureTextBlock(node->GetName(), 18);
  // Guards the test itself: if the measured name were not wider than the narrow limit, the width
  // checks below would prove nothing, so the test stops here.
  ASSERT_GT(nameWidth, ysp::kNarrowNameWidth);
  // The frame leaves at least 16 beyond the measured name.
  EXPECT_GE(page->width, nameWidth + 16);
  EXPECT_GT(page->width, ysp::kShortWidth);
}

TEST_F(WorksPagesTest, ARoadOfType4ShowsMaximumOneAndItsIcon) {
  CKaidou* road = Fixture().World().World().GetKaidou(0);
  road->SetRoadKind(4);
  road->SetGrade(0);
  auto* page = MakePage<CInfoPageKaidou>();
  ShowRoad(*page, road);
  ASSERT_TRUE(page->IsShown());
  // Stored grade 0 reads as level 1, which is already the maximum for type 4.
  EXPECT_EQ(Text(*page, kdp::kLevelLabel), "1/1");
  EXPECT_EQ(page->Picture(kdp::kShortTypePicture)->GetImageId(), 30831);
  EXPECT_EQ(page->width, kdp::kShortSize.cx);
  EXPECT_EQ(Text(*page, kdp::kFromLabel), road->GetEndName(0));

  // Road building on a type-0 road with a trait officer: two levels.
  road->SetRoadKind(0);
  road->SetGrade(1);
  CEntityRef target;
  target.SetKaidou(road);
  Work(wp::kRoadOrder, target, true);
  ShowRoad(*page, road);
  EXPECT_TRUE(page->IsInProgress());
  EXPECT_EQ(Text(*page, kdp::kBeforeLabel), "2/5");
  // Stored grade 1 reads as 2. The order adds one level and its officer's trait another, giving 4,
  // which is below the maximum of 5 and so is not cut.
  EXPECT_EQ(Text(*page, kdp::kAfterLabel), "4/5");
  EXPECT_EQ(page->Picture(kdp::kWorkTypePicture)->GetImageId(), 30832);
  // The long form has its own type picture, so the one of the short form must be hidden once work
  // runs.
  EXPECT_FALSE(Shown(page->Picture(kdp::kShortTypePicture)));
}

}  // namespace
