// The road building panel (command 8) over the panel fixture world with a chain of nodes
// 20..27 whose roads 30 + i join node 20 + i and 21 + i, the player's base at node 20: the
// pick's guide texts from the candidate lists, on a road the selection's bases cannot serve and
// beside another clan's base, a road raised to its
// kind's ceiling and taken out, the selection info widget's rows (four, then "+n") and place, the
// refusal at the opening, the recommendation, and a two-road order through the panel that leaves
// the world IssueRoadOrder leaves.
#include "game/screens/command/panels/domestic/kaidou_cmd_ctrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/map/map_graph_builder.h"
#include "game/command/domestic/kaidou_order.h"
#include "game/screens/command/panels/domestic/kaidou_select_info.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/world/bases/kuni.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "tests/game/screens/command/panels/corps_panel_fixture.h"

namespace {

namespace kdp = kaidou_panel;
namespace ksi = kaidou_select_info;

constexpr std::int32_t kKaidouTestNodes = 8;
constexpr std::int32_t kKaidouTestCost = 50;

bool KaidouListed(const GameList<CKaidou*>& list, const CKaidou* road) {
  return std::find(list.begin(), list.end(), road) != list.end();
}

class KaidouPanelTest : public panel_test::PanelWorldTest {
 protected:
  void SetUp() override {
    params_.Set(ParamId::KAIDOU_COST, kKaidouTestCost)
        .Set(ParamId::SEIBI_H07ZV_ROAD_NUM_MAX, 8)
        .Set(ParamId::H07NUMWOKER_CMDNAISEIKAIDOU, 3);
    CKaidouMarkSet::Create();
    PanelWorldTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    panel_ = MakePanel<CStrategyKaidouCmdCtrl>();
  }
  void TearDown() override {
    CKaidouMarkSet::Destroy();
    CMapGraph::GetInstance().Release();
    PanelWorldTest::TearDown();
  }
  void ArrangeWorld() override {
    CKuni* kuni = world_.World().GetKuni(6);
    fixtures::MapGraphBuilder builder;
    std::vector<fixtures::MapGraphBuilder::Handle> points;
    for (std::int32_t i = 0; i < kKaidouTestNodes; ++i) {
      CMapNode* node = world_.World().GetMapNode(20 + i);
      std::strcpy(node->name, ("Node" + std::to_string(i)).c_str());
      // With the far base the chain's last two nodes lie in the next province, its own.
      node->SetKuni(farBase_ && i >= kKaidouTestNodes - 2 ? world_.World().GetKuni(7) : kuni);
      node->SetPoint({1000 * i, 0});
      points.push_back(builder.AddVertex(20 + i, {1000 * i, 0}));
    }
    for (std::int32_t i = 0; i + 1 < kKaidouTestNodes; ++i) {
      builder.Chain(points[std::size_t(i)], {{1000 * i + 500, 0}}, points[std::size_t(i) + 1]);
      CKaidou* road = Road(i);
      road->ends[0] = world_.World().GetMapNode(20 + i);
      road->ends[1] = world_.World().GetMapNode(21 + i);
      road->SetRoadKind(0);
      road->SetGrade(0);
    }
    const std::vector<std::uint8_t> bytes = builder.Build();
    CMapGraph& graph = CMapGraph::GetInstance();
    graph.Release();
    ASSERT_TRUE(graph.BuildFromData(bytes.data(), bytes.size()));
    graph.LinkKyotens();
    graph.AssignRoads();
    base_->SetNodeIndex(20);
    kuni->Bases().push_back(base_);
    if (farBase_) {
      // A second base of the corps at the chain's end, with its own officer.
      secondBase_ = MemberBase(26, lordCorps_, false);
      Officer(13, secondBase_, lordCorps_);
      secondBase_->SetNodeIndex(20 + kKaidouTestNodes - 1);
      world_.World().GetKuni(7)->Bases().push_back(secondBase_);
    }
    if (hostileBase_) {
      // Another clan's base two nodes up the chain.
      CSeiryoku* hostile = &world_.Seiryoku(7);
      world_.MakeSeiryokuValid(hostile);
      CKyoten* base = world_.PlaceKyoten(27, hostile);
      base->SetNodeIndex(23);
      kuni->Bases().push_back(base);
    }
  }
  CKaidou* Road(std::int32_t i) { return world_.World().GetKaidou(30 + i); }
  CKaidouMapPicker& Picker() { return *static_cast<CKaidouMapPicker*>(panel_->GetMapInput()); }
  // The pointer over the road (null: over nothing), then a release there.
  void Hover(CKaidou* road) {
    CEntityRef ref;
    if (road != nullptr) ref.SetKaidou(road);
    screen_->Tracker().SetHovered(ref);
    Picker().Refresh();
  }
  void PickRoad(CKaidou* road) {
    Hover(road);
    Picker().OnLButtonUp(input_event{});
  }
  std::string GuideText() const {
    const CGuideMessageBar* bar = panel_->GetProgressBar()->GetGuideBar();
    return bar != nullptr && bar->GetText() != nullptr ? bar->GetText() : "";
  }

  fixtures::ParamOverride params_;
  CStrategyKaidouCmdCtrl* panel_ = nullptr;
  bool hostileBase_ = false;
  bool farBase_ = false;
  CKyoten* secondBase_ = nullptr;
};

TEST_F(KaidouPanelTest, HoverGuidesFollowTheCandidateListsAndTheLimits) {
  // Road 31 is under another road order, led by a second officer of the base.
  MeireiRequest other;
  other.officers = {Officer(12, base_, lordCorps_)};
  other.roads = {Road(1)};
  other.cost = kKaidouTestCost;
  IssueRoadOrder(other, 0);
  ASSERT_EQ(Orders(CMeireiKaidou::kKind).size(), 1u);
  Open(*panel_);
  ASSERT_EQ(ActiveCommand(), kdp::kCommand);
  const CRoadSelection& selection = panel_->Selection();
  ASSERT_FALSE(selection.Buildable().empty());
  Hover(nullptr);
  EXPECT_EQ(GuideText(), Msg(kdp::kGuideNoRoad));
  EXPECT_EQ(host_.GetCursorKind(), 14);
  Hover(Road(0));
  EXPECT_EQ(GuideText(), Msg(kdp::kGuidePickable));
  EXPECT_EQ(host_.GetCursorKind(), 0);
  Hover(Road(1));
  EXPECT_EQ(GuideText(), Msg(kdp::kGuideUnderWork));
  // Every road of the chain is told by the list it stops in.
  for (std::int32_t i = 0; i + 1 < kKaidouTestNodes; ++i) {
    SCOPED_TRACE(i);
    Hover(Road(i));
    EXPECT_EQ(GuideText(), Msg(KaidouHoverGuide(selection, Road(i))));
  }
  // A road closed for good and out of every list says so.
  CKaidou* closed = Road(6);
  closed->SetClosedForGood(true);
  panel_->Selection().SetCorps(lordCorps_);
  RefreshRoadCandidates(panel_->Selection());
  ASSERT_EQ(std::find(selection.InReach().begin(), selection.InReach().end(), closed),
            selection.InReach().end());
  Hover(closed);
  EXPECT_EQ(GuideText(), Msg(kdp::kGuideNoRoad));
  // Too little gold for one more step, then the road limit.
  lordCorps_->SetGold(0);
  RefreshRoadCandidates(panel_->Selection());
  Hover(Road(2));
  EXPECT_EQ(GuideText(), Msg(kdp::kGuideCannotAfford));
  lordCorps_->SetGold(10000);
  params_.Set(ParamId::SEIBI_H07ZV_ROAD_NUM_MAX, 1);
  RefreshRoadCandidates(panel_->Selection());
  PickRoad(Road(0));
  Hover(Road(2));
  EXPECT_EQ(GuideText(), Msg(kdp::kGuideLimit));
  Hover(Road(0));
  EXPECT_EQ(GuideText(), Msg(kdp::kGuidePickable)) << "a selected road can still be raised";
}

// A road that no base of the selection can serve: the chain's far end lies in the next
// province, whose base alone works it, and a road near the first base is picked.
TEST_F(KaidouPanelTest, ARoadTheSelectionsBasesCannotServeSaysWhyItIsRefused) {
  farBase_ = true;
  BuildWorld();
  Open(*panel_);
  ASSERT_EQ(ActiveCommand(), kdp::kCommand);
  const CRoadSelection& selection = panel_->Selection();
  CKaidou* far = Road(kKaidouTestNodes - 2);
  ASSERT_TRUE(KaidouListed(selection.Buildable(), far)) << "the second base serves the far road";
  PickRoad(Road(0));
  ASSERT_EQ(selection.CountDistinctRoads(), 1);
  ASSERT_FALSE(KaidouListed(selection.Buildable(), far));
  ASSERT_TRUE(KaidouListed(selection.NotExcluded(), far));
  Hover(far);
  EXPECT_EQ(GuideText(), Msg(kdp::kGuideNoOfficer));
  EXPECT_EQ(host_.GetCursorKind(), 14);
}

// A road beside another clan's base: it passes the work test but not the hostile one.
TEST_F(KaidouPanelTest, ARoadBesideAHostileBaseSaysWhyItIsRefused) {
  hostileBase_ = true;
  BuildWorld();
  Open(*panel_);
  ASSERT_EQ(ActiveCommand(), kdp::kCommand);
  const CRoadSelection& beside = panel_->Selection();
  CKaidou* near = nullptr;
  for (CKaidou* road : beside.NotUnderWork())
    if (!KaidouListed(beside.NotExcluded(), road)) near = road;
  ASSERT_NE(near, nullptr) << "no road is excluded by the hostile base";
  Hover(near);
  EXPECT_EQ(GuideText(), Msg(kdp::kGuideHostileNear));
  EXPECT_EQ(host_.GetCursorKind(), 14);
}

TEST_F(KaidouPanelTest, AKindOneRoadPickedTwiceReachesLevelTwoAndThenGoesOut) {
  Road(0)->SetRoadKind(1);
  Road(0)->SetGrade(1);
  Open(*panel_);
  EXPECT_EQ(panel_->GetTargetLevel(Road(0)), -1);
  EXPECT_EQ(panel_->GetTargetLevel(nullptr), 0);
  PickRoad(Road(0));
  EXPECT_EQ(panel_->GetTargetLevel(Road(0)), 2);
  EXPECT_EQ(CKaidouMarkSet::Get() != nullptr ? CKaidouMarkSet::Get()->PanelOverride() : nullptr,
            static_cast<const IKaidouGradePlan*>(panel_))
      << "the road markers read the panel's plan";
  EXPECT_STREQ(panel_->GetSelectInfo()->LevelText(0),
               "2\xD0"
               "3");
  PickRoad(Road(0));
  EXPECT_EQ(panel_->GetTargetLevel(Road(0)), -1);
  EXPECT_FALSE(panel_->GetSelectInfo()->IsRowShown(0));
}

TEST_F(KaidouPanelTest, TheInfoWidgetShowsFourRowsThenTheCountOfTheRestAndStandsAtItsPlace) {
  Open(*panel_);
  CKaidouSelectInfo* info = panel_->GetSelectInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(CPoint(info->x, info->y), CPoint(52, 720 - 366));
  EXPECT_EQ(CSize(info->width, info->height), CSize(310, 266));
  std::vector<KaidouInfoRow> rows;
  for (std::int32_t i = 0; i < 6; ++i) rows.push_back({"Road " + std::to_string(i), i, i + 1});
  info->ShowRows(6, rows);
  for (std::size_t r = 0; r < ksi::kRows; ++r) {
    EXPECT_TRUE(info->IsRowShown(r)) << r;
    EXPECT_EQ(info->NameText(r), rows[r].name);
  }
  EXPECT_STREQ(info->MoreText(), "+2");
  EXPECT_STREQ(info->LevelText(3),
               "4\xD0"
               "5");
  EXPECT_STREQ(info->NameText(ksi::kRows), "") << "nothing beyond the four rows";
  info->ShowRows(1, std::span<const KaidouInfoRow>(rows).first(1));
  EXPECT_STREQ(info->MoreText(), "");
  EXPECT_TRUE(info->IsRowShown(0));
  EXPECT_FALSE(info->IsRowShown(1));
  // The selection's rows: both ends, the range glyph between.
  PickRoad(Road(0));
  EXPECT_STREQ(info->NameText(0), "Node0\n\xC7 Node1");
  EXPECT_STREQ(info->TotalText(), "1");
}

TEST_F(KaidouPanelTest, OpeningWithTooLittleGoldSpeaksTheReasonAndCloses) {
  lordCorps_->SetGold(kKaidouTestCost - 1);
  Open(*panel_);
  for (std::int32_t i = 0; i < 5 && ActiveCommand() == kdp::kCommand; ++i) Frame(200);
  EXPECT_TRUE(Said(16774));
  EXPECT_EQ(ActiveCommand(), -1);
}

TEST_F(KaidouPanelTest, TheRecommendationLeavesTheRoadsToThePlannerAndEndsTheCommand) {
  Open(*panel_);
  panel_->OnAuto();
  EXPECT_TRUE(Said(kdp::kRecommendNone) || Said(kdp::kRecommendOne) ||
              Said(kdp::kRecommendSeveral));
  EXPECT_EQ(panel_->GetStep(), panel_wizard::kDoneStep);
  for (std::int32_t i = 0; i < 5 && ActiveCommand() == kdp::kCommand; ++i) Frame(200);
  EXPECT_EQ(ActiveCommand(), -1);
}

TEST_F(KaidouPanelTest, ATwoRoadOrderThroughThePanelLeavesTheWorldIssueRoadOrderLeaves) {
  // Both sides on a rebuilt world: the units of the first one differ from every later one's.
  BuildWorld();
  Open(*panel_);
  PickRoad(Road(0));
  PickRoad(Road(1));
  ASSERT_EQ(panel_->Selection().CountDistinctRoads(), 2);
  ASSERT_NE(panel_->GetBarButton(strategy_wizard::kNext), nullptr);
  EXPECT_TRUE(panel_->GetBarButton(strategy_wizard::kNext)->IsButtonEnabled());
  panel_->OnNext();
  SettlePanel(*panel_);
  ASSERT_EQ(panel_->GetStep(), panel_wizard::kOfficerStep);
  auto* page = dynamic_cast<CKaidouBushouPage*>(panel_->GetPage());
  ASSERT_NE(page, nullptr);
  page->OnPicked({leader_});
  SettlePanel(*panel_);
  ASSERT_EQ(panel_->GetStep(), panel_wizard::kConfirmStep);
  auto* confirm = dynamic_cast<CKaidouConfirmPage*>(panel_->GetPage());
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(confirm->ValueText(CKaidouConfirmPage::kGoldAfter),
            std::to_string(10000 - 2 * kKaidouTestCost));
  EXPECT_EQ(confirm->ValueText(CKaidouConfirmPage::kTerm), std::to_string(panel_->GetTermDays()));
  const MeireiRequest request = panel_->GetRequest();
  ClickBar(*panel_, strategy_wizard::kExecute);
  for (std::int32_t i = 0; i < 5 && ActiveCommand() == kdp::kCommand; ++i) Frame(200);
  EXPECT_EQ(ActiveCommand(), -1);
  ASSERT_EQ(Orders(CMeireiKaidou::kKind).size(), 1u);
  const std::vector<std::uint8_t> panelWorld = SaveWorld();
  const fixtures::WorldBodyImage panelImage = fixtures::CaptureWorldBody();
  const std::vector<std::string> panelLog = LogTexts();
  const auto panelSpeech = ui_->boxes;

  BuildWorld();
  ui_->boxes.clear();
  MeireiRequest headless;
  headless.officers = {leader_};
  headless.roads = {Road(0), Road(1)};
  headless.cost = 2 * kKaidouTestCost;
  EXPECT_EQ(request.roads.size(), headless.roads.size());
  IssueRoadOrder(headless, 1);
  EXPECT_TRUE(SaveWorld() == panelWorld) << ::testing::PrintToString(
      fixtures::DescribeBodyDifferences(panelImage, fixtures::CaptureWorldBody()));
  EXPECT_EQ(LogTexts(), panelLog);
  EXPECT_EQ(ui_->boxes, panelSpeech);
}

}  // namespace
