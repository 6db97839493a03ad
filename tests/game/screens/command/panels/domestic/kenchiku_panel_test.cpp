// The construction panel over a fixture world (a base of the player's lord corps with an
// agriculture district holding the basic kind at full development, a commerce district with
// rice wholesalers beside it and a military one not yet developed, and a base of another
// corps): the whole construction driven through its steps issues the order the built
// execution issues and leaves the same world; the map picks' guide texts, sounds and
// cursor; the design tree's buttons; the officer page's order and Term column; the
// development officer's question; the confirmation page's rows, offsets and advice.
#include "game/screens/command/panels/domestic/kenchiku_cmd_ctrl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "fixtures/ui/guide_ui_files.h"
#include "fixtures/ui/map_finding_ui_files.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "fixtures/ui/wizard_ui_files.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/map/town_builder.h"
#include "game/command/domestic/construction_command.h"
#include "game/command/domestic/kenchiku_candidates.h"
#include "game/command/domestic/kenchiku_order.h"
#include "game/map/view/map_camera.h"
#include "game/screens/command/panels/domestic/kenchiku_confirm_page.h"
#include "game/screens/command/panels/domestic/kenchiku_design_page.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kukaku_bonuses.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/columns/bushou_columns_status.h"
#include "tests/game/screens/command/panels/corps_panel_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

namespace kkp = kenchiku_panel;
namespace kkd = kenchiku_design;
namespace kkc = kenchiku_confirm;
namespace kksw = strategy_wizard;

// Set into the parameters before the world is built; with 100 free workers at the start, one
// construction leaves 100 - 4 = 96.
constexpr std::int32_t kKenchikuTestWorkers = 4;
// District 0: agriculture with the basic kind 9; 1: commerce with the basic kind 21; 2:
// military with 33 below the upgrade level; 3..5: commerce districts with rice wholesalers.
constexpr std::int32_t kFarm = 0;
constexpr std::int32_t kMarket = 1;
constexpr std::int32_t kBarracks = 2;
// Kind 10 is linked to kind 9, which stands in district 0, so it is the upgrade most of these
// tests build. It sits in slot 2 of the agriculture tree and costs 100.
constexpr std::int32_t kMill = 10;
constexpr std::int32_t kHiddenKind = 46;
// Costs 20000 against the corps' starting 10000 gold, so the design tree has a kind that is
// refused for its price alone.
constexpr std::int32_t kCostlyKind = 13;
constexpr std::int32_t kWholesaler = 29;

// Leads the panel through base, district, facility, officer and confirmation. The helpers feed the
// map picker and the pages directly and then let the panel settle, so a test can read the next
// step's page straight after a helper returns. ArrangeWorld defines the world and runs again on
// BuildWorld, which lets a test compare two runs from the same start.
class KenchikuPanelTest : public panel_test::PanelWorldTest {
 protected:
  // The parameters go in before the base class sets up, because that builds the world and what
  // follows reads them.
  void SetUp() override {
    params_.Set(ParamId::H07NUMWOKER_CMDNAISEIKENCHIKU, kKenchikuTestWorkers);
    for (const ParamId id : {ParamId::NAISEI_H07_TORIHIKI_SOUBA_GERAKU_KOMEDONYA,
                             ParamId::NAISEI_H07_TORIHIKI_SOUBA_GERAKU_KOMEKAISHO,
                             ParamId::NAISEI_H07_TORIHIKI_SOUBA_GERAKU_KYUUSHA,
                             ParamId::NAISEI_H07_TORIHIKI_SOUBA_GERAKU_BOKUJOU,
                             ParamId::NAISEI_H07_TORIHIKI_SOUBA_GERAKU_TEPPOUKAJI})
      params_.Set(id, -1000);
    PanelWorldTest::SetUp();
    // After a skip or a fatal failure there may be no world to open a panel on. googletest does
    // not run the test body then, so panel_ may stay null.
    if (IsSkipped() || HasFatalFailure()) return;
    panel_ = MakePanel<CStrategyKenchikuCmdCtrl>();
  }
  void ArrangeWorld() override {
    // The defaults come first: kinds 9 to 50 get a cost of 100 and no parent. The calls after this
    // loop overwrite single kinds with their parent and cost, so moving the loop below them would
    // wipe out the links.
    for (std::int32_t id = 9; id <= 50; ++id) Kind(id, 100, -1);
    // These become upgrades of kind 9. Kind 13 is left out of the list because it gets the same
    // parent below with its own cost.
    for (const std::int32_t id : {10, 11, 12, 14, 15, 16}) Kind(id, 100, 9);
    Kind(kHiddenKind, 100, 9)->Param7 = 5;  // another region's kind
    Kind(kCostlyKind, 20000, 9);
    // An upgrade of kind 21, the one standing in the market district. Its cost of 200 is the exact
    // sum the build-another test leaves the corps with.
    Kind(kWholesaler, 200, 21);
    // Entry i of this list describes the district that receives entry i of the kinds list below,
    // so the two must stay the same length and in the same order. The second number is the
    // district type: 0 agriculture, 1 commerce, 2 military.
    std::vector<fixtures::TownDistrictDesc> town = {{4, 0, 1, true}, {4, 1, 1, true},
                                                    {4, 2, 1, true}, {4, 1, 1, true},
                                                    {4, 1, 1, true}, {4, 1, 1, true}};
    std::vector<std::int32_t> kinds = {9, 21, 33, kWholesaler, kWholesaler, kWholesaler};
    // Adds district 6 with a fourth standing wholesaler. Both lists grow together, or the facility
    // loop would address a district that was not laid out.
    if (extraWholesaler_) {
      town.push_back({4, 1, 1, true});
      kinds.push_back(kWholesaler);
    }
    fixtures::LayOutTown(*base_, town, {0, 0}, 8, 64);
    for (std::int32_t d = 0; d < static_cast<std::int32_t>(kinds.size()); ++d) {
      SetDistrictFacility(base_, d, kinds[static_cast<std::size_t>(d)],
                          CKukakuShisetsu::kStateComplete, 0);
      // The barracks get 99, one short of the 100 the other districts hold, which is enough for
      // the district pick to refuse them.
      base_->District(d).furtherByte = d == kBarracks ? 99 : 100;
    }
    // Its farm is as far developed as the one in base_, so what sets this base apart in the
    // refusal test is the corps that holds it.
    other_ = MemberBase(21, otherCorps_);
    fixtures::LayOutTown(*other_, {{4, 0, 1, true}}, {0, 0}, 8, 64);
    SetDistrictFacility(other_, 0, 9, CKukakuShisetsu::kStateComplete, 0);
    other_->District(0).furtherByte = 100;
    // Politics of 80 and 120 lie on either side of the leader's, so the officer list has one
    // expected order: officer 12, the leader, officer 11.
    Officer(11, base_, lordCorps_)->SetSeiji(80);
    Officer(12, base_, lordCorps_)->SetSeiji(120);
  }
  // Fills the world's own record of the kind and returns it, so a caller can change single fields
  // afterwards. A second call for the same id resets the fields set here, including Param7 back to
  // -1. A negative parent means the kind upgrades nothing.
  CShisetsu* Kind(std::int32_t id, std::int32_t gold, std::int32_t parent) {
    CShisetsu* kind = world_.World().GetShisetsu(id);
    std::snprintf(kind->Name, sizeof kind->Name, "Kind%d", id);
    kind->SubName[0] = ' ';
    // The cost is narrowed to 16 bits, so a test cost must not exceed 32767; the largest one here
    // is 20000.
    kind->Param8 = static_cast<std::int16_t>(gold);
    kind->Param7 = -1;
    kind->BuildAmount = 300;
    kind->LinkedShisetsu = parent >= 0 ? world_.World().GetShisetsu(parent) : nullptr;
    return kind;
  }
  // The cast is unchecked and holds as long as the panel's map input is its own picker.
  CKenchikuMapPicker& Picker() { return *static_cast<CKenchikuMapPicker*>(panel_->GetMapInput()); }
  // Sets what the pointer is over and refreshes the picker at once, without a frame. Guide text,
  // cursor and target can be read straight after, and the step does not change.
  void Hover(const CEntityRef& hovered) {
    screen_->Tracker().SetHovered(hovered);
    Picker().Refresh();
  }
  // The hover has to come first, because the click takes the target that the refresh has worked
  // out.
  void PickOnMap(const CEntityRef& hovered) {
    Hover(hovered);
    Picker().Click();
    SettlePanel(*panel_);
  }
  static CEntityRef BaseRef(CKyoten* base) {
    CEntityRef ref;
    ref.SetKyoten(base);
    return ref;
  }
  CEntityRef DistrictRef(std::int32_t d) {
    CEntityRef ref;
    ref.SetKukaku(&base_->District(d));
    return ref;
  }
  // Null while another page is up, so the tests also use it to check which page the panel shows.
  CKenchikuSelDesignWidget* DesignPage() const {
    return dynamic_cast<CKenchikuSelDesignWidget*>(panel_->GetPage());
  }
  CKenchikuConfirmPage* ConfirmPage() const {
    return dynamic_cast<CKenchikuConfirmPage*>(panel_->GetPage());
  }
  // A missing guide bar gives an empty text, so a comparison with a message fails normally instead
  // of reading through a null pointer.
  std::string GuideText() const {
    const CGuideMessageBar* bar = panel_->GetProgressBar()->GetGuideBar();
    return bar != nullptr ? bar->GetText() : "";
  }
  // Opened and led through base, district and facility to the officer page.
  void LeadToOfficers(std::int32_t d, std::int32_t kind) {
    Open(*panel_);
    PickOnMap(BaseRef(base_));
    ASSERT_EQ(panel_->GetStep(), kkp::kDistrictStep);
    PickOnMap(DistrictRef(d));
    ASSERT_NE(DesignPage(), nullptr);
    // The facility is found by its kind rather than by a fixed slot. With the farm's tree, kind 10
    // gives slot 2. The loop has no break, so the last matching slot would win.
    std::int32_t slot = -1;
    for (std::int32_t s = 0; s < kkd::kSlots; ++s)
      if (DesignPage()->GetKindAtSlot(s) == kind) slot = s;
    ASSERT_NE(DesignPage()->GetButton(slot), nullptr) << kind;
    DesignPage()->OnDesignClicked(slot);
    SettlePanel(*panel_);
    ASSERT_EQ(panel_->GetStep(), kkp::kOfficerStep);
  }
  // Hands the officer to the panel without a click on his row. It does not assert the final step,
  // because a question answered with no leaves the panel on the officer page; callers check the
  // page themselves.
  void LeadToConfirmation(std::int32_t d, std::int32_t kind, CBushou* officer) {
    LeadToOfficers(d, kind);
    panel_->SetOfficers({officer});
    SettlePanel(*panel_);
  }

  fixtures::ParamOverride params_;
  CStrategyKenchikuCmdCtrl* panel_ = nullptr;
  CKyoten* other_ = nullptr;
  // Read by ArrangeWorld, so it takes effect at the next BuildWorld. googletest makes a new
  // fixture for each test, which starts it at false again.
  bool extraWholesaler_ = false;
};

// Runs the construction through the panel, keeps the saved bytes and the log, rebuilds the
// starting world and issues the same order directly. Anything the panel changed beyond the order
// itself shows up as a difference between the two saves.
TEST_F(KenchikuPanelTest, TheConstructionThroughThePanelLeavesTheWorldTheBuiltExecutionLeaves) {
  LeadToConfirmation(kFarm, kMill, leader_);
  ASSERT_NE(ConfirmPage(), nullptr);
  ClickBar(*panel_, kksw::kExecute);
  // The loop ends as soon as the command closes. The limit of ten frames turns a command that
  // stays open into a failed check instead of an endless loop.
  for (std::int32_t i = 0; i < 10 && ActiveCommand() == kkp::kCommand; ++i) Frame(200);
  EXPECT_EQ(ActiveCommand(), -1) << "the command closes";
  const std::vector<CMeirei*> orders = Orders(CMeireiKenchiku::kKind);
  ASSERT_EQ(orders.size(), 1u);
  const auto* order = static_cast<const CMeireiKenchiku*>(orders.front());
  EXPECT_EQ(order->GetTargetKukakuIndex(), kFarm);
  EXPECT_EQ(order->GetShisetsu(), world_.World().GetShisetsu(kMill));
  EXPECT_EQ(lordCorps_->GetGold(), 10000 - 100);
  EXPECT_EQ(lordCorps_->GetFreeWorkers(), 100 - kKenchikuTestWorkers);
  // These are copies taken before BuildWorld replaces the world. The checks on the order itself
  // also have to stay above that call.
  const std::vector<std::uint8_t> panelWorld = SaveWorld();
  const fixtures::WorldBodyImage panelImage = fixtures::CaptureWorldBody();
  const std::vector<std::string> panelLog = LogTexts();

  BuildWorld();
  // The request is filled after the rebuild, so base_, leader_ and the facility refer to the world
  // the order is issued in.
  KenchikuRequest request;
  request.base = base_;
  request.district = kFarm;
  request.facility = world_.World().GetShisetsu(kMill);
  request.officers = {leader_};
  IssueConstructionOrder(request, true);
  // Compares inside EXPECT_TRUE so that a failure prints the described differences and not two
  // complete saves as bytes.
  EXPECT_TRUE(SaveWorld() == panelWorld) << ::testing::PrintToString(
      fixtures::DescribeBodyDifferences(panelImage, fixtures::CaptureWorldBody()));
  EXPECT_EQ(LogTexts(), panelLog);
}

TEST_F(KenchikuPanelTest, TheMapPicksExplainRefusalsAndTakeOnlyWhatCanBeBuilt) {
  Open(*panel_);
  ASSERT_EQ(panel_->GetStep(), kkp::kBaseStep);
  // Another corps' base: its refusal, the pointer that picks nothing, and a refused click.
  Hover(BaseRef(other_));
  EXPECT_EQ(GuideText(), Msg(17372));
  EXPECT_EQ(GetUiHost().GetCursorKind(), kksw::kNormalCursor);
  // Emptied before the click so that the sound checked below belongs to this click and not to the
  // opening or the hover.
  host_.sounds.clear();
  Picker().Click();
  ASSERT_FALSE(host_.sounds.empty());
  EXPECT_EQ(host_.sounds.back(), kkp::kRefusedSound);
  EXPECT_EQ(panel_->GetStep(), kkp::kBaseStep);
  // The corps' own base: the pick's guide, the default pointer, sound 61 and step 1.
  Hover(BaseRef(base_));
  EXPECT_EQ(GuideText(), Msg(kkp::kGuideBaseHovered));
  EXPECT_EQ(GetUiHost().GetCursorKind(), 0);
  host_.sounds.clear();
  Picker().Click();
  SettlePanel(*panel_);
  ASSERT_FALSE(host_.sounds.empty());
  // The first sound is checked here, not the last, because settling into the next step may add
  // sounds after the pick's own.
  EXPECT_EQ(host_.sounds.front(), kkp::kPickSound);
  EXPECT_EQ(panel_->GetStep(), kkp::kDistrictStep);
  EXPECT_TRUE(panel_->IsCameraPushed());
  // A district below the upgrade level tells why and is not taken.
  Hover(DistrictRef(kBarracks));
  EXPECT_EQ(GuideText(), Msg(19309));
  EXPECT_EQ(Picker().GetTargetDistrict(), nullptr);
  EXPECT_EQ(GetUiHost().GetCursorKind(), kksw::kNormalCursor);
  Hover(DistrictRef(kFarm));
  EXPECT_EQ(GuideText(), Msg(kkp::kGuideDistrictHovered));
  EXPECT_EQ(Picker().GetTargetDistrict(), &base_->District(kFarm));
}

TEST_F(KenchikuPanelTest, ABasePickAtTheFarthestZoomChangesNothing) {
  Open(*panel_);
  CMapCameraController& camera = screen_->GetActiveCamera();
  // The distance is derived from the zoom level and the level is then read back, so the test stops
  // here if the two do not agree.
  camera.SetDistance(camera.GetZoomLevelDistance(kkp::kIgnoredZoomLevel));
  ASSERT_EQ(camera.GetZoomLevel(), kkp::kIgnoredZoomLevel);
  // Calls the panel directly, past the picker, which shows that the zoom check also holds without
  // a map click.
  panel_->SetBase(base_);
  SettlePanel(*panel_);
  EXPECT_EQ(panel_->GetBase(), nullptr);
  EXPECT_EQ(panel_->GetStep(), kkp::kBaseStep);
}

TEST_F(KenchikuPanelTest, TheDesignTreeShowsTheDistrictTypesKindsWithTheirStates) {
  Open(*panel_);
  PickOnMap(BaseRef(base_));
  PickOnMap(DistrictRef(kFarm));
  CKenchikuSelDesignWidget* page = DesignPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetDistrictType(), 0);
  const kkd::DesignRow& row = kkd::RowOfType(0);
  for (std::int32_t slot = 0; slot < kkd::kSlots; ++slot) {
    // A negative kind marks an empty slot of the tree, which has no button.
    const std::int32_t kind = row[static_cast<std::size_t>(slot)].kind;
    image_button* button = page->GetButton(slot);
    // A button for every kind of the tree but the other region's one.
    EXPECT_EQ(button != nullptr, kind >= 0 && kind != kHiddenKind) << slot;
    if (button == nullptr) continue;
    // The expected state comes from the same rule the command uses, so button and rule cannot
    // drift apart unnoticed. The fixed slots checked further down keep the rule itself from being
    // wrong in the same way on both sides.
    const bool buildable = CanKenchikuShisetsuByIndex(base_, kFarm, kind, false, nullptr, nullptr);
    EXPECT_EQ(button->IsEnabled(), buildable) << kind;
  }
  // The hidden kind's lines go with it.
  for (const std::int32_t line : row[1].lines)
    if (line >= 0) EXPECT_TRUE((page->GetLine(line)->state & widget_state::kHidden) != 0) << line;
  EXPECT_TRUE(page->GetButton(2)->IsEnabled()) << "the mill upgrades the farm";
  EXPECT_FALSE(page->GetButton(0)->IsEnabled()) << "the farm stands already";
  EXPECT_FALSE(page->GetButton(3)->IsEnabled()) << "too dear";
  // Hovering: the refusal of a refused kind, 19242 for a buildable one, 19102 on leaving.
  page->OnDesignHover(0);
  EXPECT_EQ(page->GetGuide(), Msg(19103));
  // Two refused kinds give two different texts: slot 0 is refused because it stands already, slot
  // 3 because 20000 is more than the 10000 gold at hand.
  page->OnDesignHover(3);
  EXPECT_EQ(page->GetGuide(), Msg(19095));
  page->OnDesignHover(2);
  EXPECT_EQ(page->GetGuide(), Msg(kkd::kBuildableMsg));
  EXPECT_STREQ(page->LabelText(kkd::kFacilityName), "Kind10");
  EXPECT_STREQ(page->LabelText(kkd::kCostValue), "100");
  // The mill's neighbour bonus for commerce only: that type's count stands out.
  world_.World().GetShisetsu(kMill)->ByteParams[kShisetsuByteNeighbourBonus + 1] = 2;
  // The bonus was changed while the page was open; hovering again makes the page read the
  // facility's record anew.
  page->OnDesignHover(2);
  EXPECT_TRUE(page->IsLabelShown(kkd::kNeighbourCaption));
  // The three counts run in district type order: agriculture, commerce, military. The bonus byte
  // was set at offset 1, so count 1 gets the bonus style while the other two are still shown in
  // the plain one.
  for (std::size_t c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    const bool bonus = c == 1;
    EXPECT_TRUE(page->IsLabelShown(kkd::kNeighbourCount0 + c));
    EXPECT_EQ(page->LabelStyle(kkd::kNeighbourCount0 + c),
              bonus ? kkd::kBonusCountStyle : kkd::kNoBonusCountStyle);
  }
  world_.World().GetShisetsu(kMill)->ByteParams[kShisetsuByteNeighbourBonus + 1] = 0;
  page->OnDesignHover(2);
  EXPECT_FALSE(page->IsLabelShown(kkd::kNeighbourCaption)) << "no bonus, no neighbour row";
  page->OnDesignLeave();
  EXPECT_EQ(page->GetGuide(), Msg(kkd::kGuideMsg));
  EXPECT_FALSE(page->IsLabelShown(kkd::kFacilityName));
  // A click on a refused button chooses nothing; on an enabled one the facility.
  page->OnDesignClicked(0);
  EXPECT_EQ(panel_->GetFacility(), nullptr);
  page->OnDesignClicked(2);
  SettlePanel(*panel_);
  EXPECT_EQ(panel_->GetFacility(), world_.World().GetShisetsu(kMill));
  EXPECT_EQ(panel_->GetStep(), kkp::kOfficerStep);
}

TEST_F(KenchikuPanelTest, TheOfficerPageSortsByPoliticsAndItsTermIsEachOfficersAlone) {
  LeadToOfficers(kFarm, kMill);
  auto* page = dynamic_cast<CKenchikuBushouPage*>(panel_->GetPage());
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->GetList(), nullptr);
  // Descending politics: 120, the leader's, 80.
  const std::vector<CBushou*> expected = {&world_.Bushou(12), leader_, &world_.Bushou(11)};
  const column_list_widget* rows = page->GetList()->GetCurrentList();
  ASSERT_NE(rows, nullptr);
  ASSERT_EQ(rows->GetRowCount(), 3);
  for (std::int32_t i = 0; i < 3; ++i)
    EXPECT_EQ(rows->GetRowData(i), expected[static_cast<std::size_t>(i)]) << i;
  const CShisetsu* mill = world_.World().GetShisetsu(kMill);
  for (CBushou* officer : expected) {
    GameList<CBushou*> alone;
    alone.push_back(officer);
    // Without this check, a calculation that gave 0 on both sides would pass the comparison below.
    EXPECT_GT(CalcKenchikuDays(mill, alone), 0);
    // The column must match a list that holds this officer alone. The panel has no officers chosen
    // at this point, as its own total of 0 days shows below.
    EXPECT_EQ(GetBushouTermDays(*officer), CalcKenchikuDays(mill, alone)) << officer->GetIndex();
  }
  EXPECT_EQ(panel_->GetConstructionDays(), 0) << "no officer yet";
}

TEST_F(KenchikuPanelTest, AClickOnAnOfficersRowTakesHimAloneAndOpensTheConfirmation) {
  LeadToOfficers(kFarm, kMill);
  auto* page = dynamic_cast<CKenchikuBushouPage*>(panel_->GetPage());
  ASSERT_NE(page, nullptr);
  column_list_widget* rows = page->GetList()->GetCurrentList();
  ASSERT_NE(rows, nullptr);
  // Looked up by officer, so the test does not depend on where the sorting puts him.
  const std::int32_t row = rows->IndexOfData(leader_);
  ASSERT_GE(row, 0);
  // The row index is turned into a line of the list and then into a screen position; the offset of
  // 80 and 10 moves the click from there into the row.
  const CPoint at = rows->GetLineScreenPos(rows->RowToLine(row));
  Click(at.x + 80, at.y + 10);
  SettlePanel(*panel_);
  ASSERT_EQ(panel_->GetOfficers().size(), 1u);
  EXPECT_EQ(panel_->GetOfficers().front(), leader_);
  EXPECT_EQ(panel_->GetStep(), kkp::kConfirmStep);
  EXPECT_NE(ConfirmPage(), nullptr);
}

TEST_F(KenchikuPanelTest, ADevelopmentOfficerIsAskedAboutAndNoReturnsToTheOfficers) {
  base_->SetKaihatsuBushou(leader_);
  // Questions whose message number is in this list are answered with no. Clearing it further down
  // makes the same choice of officer go through.
  ui_->refused.push_back(17605);
  LeadToConfirmation(kFarm, kMill, leader_);
  EXPECT_EQ(ui_->questions.back(), 17605);
  EXPECT_EQ(panel_->GetStep(), kkp::kOfficerStep);
  EXPECT_EQ(ConfirmPage(), nullptr);
  ui_->refused.clear();
  panel_->SetOfficers({leader_});
  SettlePanel(*panel_);
  EXPECT_EQ(panel_->GetStep(), kkp::kConfirmStep);
  EXPECT_NE(ConfirmPage(), nullptr);
}

TEST_F(KenchikuPanelTest, TheConfirmationShowsTheFirstTwoOfThreeRowsTenPixelsLower) {
  // Three bonuses: the first two rows show; the page stands 10 px lower.
  CShisetsu* mill = world_.World().GetShisetsu(kMill);
  mill->ByteParams[kShisetsuByteSelfBonus] = 1;
  mill->ByteParams[kShisetsuByteSelfBonus + 1] = 1;
  mill->ByteParams[kShisetsuByteSelfBonus + 2] = 1;
  LeadToConfirmation(kFarm, kMill, leader_);
  CKenchikuConfirmPage* page = ConfirmPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetEffectRows().kinds[0], kenchiku_views::kMaxAgriculture);
  EXPECT_EQ(page->GetEffectRows().kinds[1], kenchiku_views::kMaxCrafts);
  // Three bonuses are set but two rows fit, so the page has the offset of a two-row layout: 74 - 2
  // * 32 = 10.
  EXPECT_EQ(page->GetOffset(), 10);
  EXPECT_STREQ(page->ValueText(kkc::RowCaption(0)), "Max Agriculture");
  EXPECT_STREQ(page->ValueText(kkc::RowCaption(1)), "Max Crafts");
  EXPECT_STREQ(page->ValueText(kkc::kWorkersNow), "100");
  // 10000 gold less the mill's 100.
  EXPECT_STREQ(page->ValueText(kkc::kGoldAfter), "9900");
  const std::int32_t days = CalcKenchikuDays(mill, panel_->GetOfficers());
  EXPECT_EQ(panel_->GetConstructionDays(), days);
  EXPECT_EQ(page->GetAdviceMsg(), kkc::AdviceMsg(kMill, false, false, days));
}

TEST_F(KenchikuPanelTest, TheFourthWholesalerOfABaseGetsNoWarningAndTheFifthDoes) {
  // Three stand: the fourth is no warning; a wholesaler changes none of the values.
  LeadToConfirmation(kMarket, kWholesaler, leader_);
  ASSERT_NE(ConfirmPage(), nullptr);
  EXPECT_NE(ConfirmPage()->GetAdviceMsg(), kenchiku_views::kPriceWarningMsg);
  // No value row at all gives the largest offset, 74.
  EXPECT_EQ(ConfirmPage()->GetOffset(), 74);
  // The command is backed out completely before the world is rebuilt, so the panel does not go on
  // with a request made for the old world.
  ClickBar(*panel_, kksw::kBack);
  for (std::int32_t i = 0; i < 10 && ActiveCommand() == kkp::kCommand; ++i) panel_->StepBack();
  SettlePanel(*panel_);
  // A fourth standing in a seventh district: the fifth warns.
  extraWholesaler_ = true;
  // Now four wholesalers stand, in districts 3 to 6, and the one being chosen would be the fifth.
  BuildWorld();
  LeadToConfirmation(kMarket, kWholesaler, leader_);
  ASSERT_NE(ConfirmPage(), nullptr);
  EXPECT_EQ(ConfirmPage()->GetAdviceMsg(), kenchiku_views::kPriceWarningMsg);
}

TEST_F(KenchikuPanelTest, ExecuteAndBuildAnotherStartsAgainUntilNothingCanBePaidFor) {
  LeadToConfirmation(kFarm, kMill, leader_);
  ClickBar(*panel_, kksw::kExecuteAndContinue);
  // 9900 gold is left after the mill, enough for another construction, so the panel returns to the
  // base pick instead of closing.
  SettlePanel(*panel_);
  EXPECT_EQ(Orders(CMeireiKenchiku::kKind).size(), 1u);
  EXPECT_EQ(ActiveCommand(), kkp::kCommand);
  EXPECT_EQ(panel_->GetStep(), kkp::kBaseStep);
  // The wholesaler takes the last 200 gold: nothing more can be paid for, the best officer
  // says so and the command closes.
  lordCorps_->SetGold(200);
  PickOnMap(BaseRef(base_));
  PickOnMap(DistrictRef(kMarket));
  ASSERT_NE(DesignPage(), nullptr);
  // Slot 5 of the commerce tree is the wholesaler; paying its 200 brings the gold to 0.
  DesignPage()->OnDesignClicked(5);
  SettlePanel(*panel_);
  panel_->SetOfficers({leader_});
  SettlePanel(*panel_);
  ASSERT_NE(ConfirmPage(), nullptr);
  ClickBar(*panel_, kksw::kExecuteAndContinue);
  for (std::int32_t i = 0; i < 10 && ActiveCommand() == kkp::kCommand; ++i) Frame(200);
  EXPECT_EQ(Orders(CMeireiKenchiku::kKind).size(), 2u);
  EXPECT_EQ(lordCorps_->GetGold(), 0);
  EXPECT_TRUE(Said(16770));
  EXPECT_EQ(ActiveCommand(), -1);
}

TEST_F(KenchikuPanelTest, TheRecommendationEndsTheCommandAndTurnsAutoOffUntilTheMonthTurn) {
  Open(*panel_);
  ASSERT_TRUE(panel_->GetProgressBar()->IsAutoButtonEnabled());
  panel_->OnAuto();
  for (std::int32_t i = 0; i < 10 && ActiveCommand() == kkp::kCommand; ++i) Frame(200);
  EXPECT_EQ(ActiveCommand(), -1);
  // The flag lives in the game state and not in the panel, which is why the reopened panel still
  // finds it and disables the button.
  EXPECT_TRUE(world_.GameState().TestHelpFlag(kkp::kAutoUsedHelpBit));
  // How many constructions the planner issues is not fixed here; the report is checked against the
  // count found: 15904 for none, 15905 for one, 15906 for more.
  const std::size_t built = Orders(CMeireiKenchiku::kKind).size();
  EXPECT_EQ(panel_->GetRecommendedBases().size(), built);
  EXPECT_TRUE(Said(built == 0 ? 15904 : built == 1 ? 15905 : 15906));
  Open(*panel_);
  EXPECT_FALSE(panel_->GetProgressBar()->IsAutoButtonEnabled());
}

TEST_F(KenchikuPanelTest, ARecommendationThatBuildsMarksWhereItsConstructionsBegin) {
  // A mill of grade 2 is what the planner builds on the farm.
  world_.World().GetShisetsu(kMill)->Grade = 2;
  Open(*panel_);
  panel_->OnAuto();
  for (std::int32_t i = 0; i < 10 && ActiveCommand() == kkp::kCommand; ++i) Frame(200);
  const std::vector<CMeirei*> orders = Orders(CMeireiKenchiku::kKind);
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders.front()->GetKyoten(), base_);
  EXPECT_EQ(panel_->GetRecommendedBases(), std::vector<CKyoten*>{base_});
  EXPECT_TRUE(Said(15905)) << "one construction is reported with its base";
  EXPECT_EQ(ActiveCommand(), -1);
}

TEST_F(KenchikuPanelTest, TheCurrentFacilitysButtonHasTheCurrentColour) {
  Open(*panel_);
  PickOnMap(BaseRef(base_));
  PickOnMap(DistrictRef(kFarm));
  ASSERT_NE(DesignPage(), nullptr);
  for (const auto& [slot, colour] :
       {std::pair{0, kkd::kCurrentKindColour}, std::pair{2, kkd::kDefaultLabelColour}}) {
    // One colour per button state; they are expected to be equal, so hovering or disabling the
    // button does not change its label's colour.
    const state_image_ids* colours = DesignPage()->GetButton(slot)->GetTextColours();
    ASSERT_NE(colours, nullptr);
    for (const std::int32_t c : *colours) EXPECT_EQ(c, colour) << slot;
  }
}

// Needs no world, as the layout depends on the row count alone. For n rows from 0 to 2 the offset
// is 74 - 32n, with 8 + 2n parts, 8 + 3n values and 2 + n arrows. One row gives 42, 10, 11 and 3.
TEST(KenchikuConfirmLayout, TheRowsStandLowerTheFewerValueRowsThereAre) {
  struct Case {
    std::int32_t rows, offset;
    std::size_t parts, values, arrows;
  };
  // Three bands, three dividers and two icons always; a band and a divider, three labels and
  // an arrow more a value row.
  const Case cases[] = {{0, 74, 8, 8, 2}, {1, 42, 10, 11, 3}, {2, 10, 12, 14, 4}};
  for (const Case& c : cases) {
    const PanelPageLayout& layout = kkc::LayoutForRows(c.rows);
    EXPECT_EQ(layout.parts.size(), c.parts) << c.rows;
    EXPECT_EQ(layout.values.size(), c.values) << c.rows;
    EXPECT_EQ(layout.arrows.size(), c.arrows) << c.rows;
    EXPECT_EQ(layout.parts[0].rect.y, 72 + c.offset) << c.rows;
    EXPECT_EQ(layout.parts[0].image, panel_values::kBandFrameImage);
    EXPECT_EQ(layout.values[0].rect.y, 74 + c.offset) << c.rows;
    EXPECT_EQ(layout.arrows[0].y, 100 + c.offset) << c.rows;
  }
}

TEST_F(KenchikuPanelTest, TheConfirmationPageLeavesTheSaveAsItWas) {
  CShisetsu* mill = world_.World().GetShisetsu(kMill);
  // Bonuses on the mill give the confirmation page effects to work out, so a value it changed in
  // the world and did not restore would show in the save.
  mill->ByteParams[kShisetsuByteSelfBonus] = 2;
  mill->ByteParams[12] = 1;
  LeadToOfficers(kFarm, kMill);
  // The first save sets the action log's record up; later ones leave it.
  SaveWorld();
  // The second save is the baseline; the first would differ from later ones through the action
  // log's record alone.
  const std::vector<std::uint8_t> before = SaveWorld();
  const fixtures::WorldBodyImage beforeImage = fixtures::CaptureWorldBody();
  panel_->SetOfficers({leader_});
  SettlePanel(*panel_);
  ASSERT_NE(ConfirmPage(), nullptr);
  panel_->StepBack();
  SettlePanel(*panel_);
  EXPECT_EQ(ConfirmPage(), nullptr);
  EXPECT_TRUE(SaveWorld() == before) << ::testing::PrintToString(
      fixtures::DescribeBodyDifferences(beforeImage, fixtures::CaptureWorldBody()));
}

TEST_F(KenchikuPanelTest, TheAutoButtonsHintOffersTheRecommendationOnlyOnTheMap) {
  Open(*panel_);
  panel_->OnAutoEnter();
  EXPECT_EQ(panel_->GetHintText(), Msg(kkp::kHintWithAutoMsg));
  panel_->OnAutoLeave();
  EXPECT_EQ(panel_->GetHintText(), "");
  PickOnMap(BaseRef(base_));
  // The same hover that gave a hint at the base pick gives none once a base is taken.
  panel_->OnAutoEnter();
  EXPECT_EQ(panel_->GetHintText(), "");
}

// ---- on OpenGL (Mesa's software renderer, EGL surfaceless), every picture of the
// interface-parts row in a colour of its own and the wizard's frames in theirs

constexpr std::uint32_t kKenchikuPixelClear = 0xFF000000u;

// Puts the panel fixture, with its world and helpers, on a 1280 by 720 rendering surface, so the
// pixel tests reach a page in the same way as the tests above.
class KenchikuPixelTest : public ui_pixel_test::UiPixelTest<KenchikuPanelTest, 1280, 720> {
 protected:
  // The interface parts come from a generated pack in which a picture is recognised by its colour;
  // one sampled pixel is therefore enough to tell which picture was drawn.
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    const auto entries = fixtures::UiResourceEntries();
    return {{fixtures::kWizardButtonArchive, entries.at(fixtures::kWizardButtonArchive)},
            {fixtures::kPageBackgroundArchive, entries.at(fixtures::kPageBackgroundArchive)},
            {fixtures::kMapFindingArchive, entries.at(fixtures::kMapFindingArchive)},
            {fixtures::kInterfacePartsArchive,
             fixtures::BuildPalettedUiRowPack(fixtures::kInterfacePartsArchive)}};
  }
  // The layout rectangles are relative to the page, so this origin is added to them to get a
  // position in the frame.
  static CPoint PageOrigin() {
    return {strategy_wizard_page::CentredPageX(),
            strategy_wizard_page::CentredPageY(strategy_wizard_page::kHeight)};
  }
  static ui_pixel_test::Rgb Colour(std::int32_t picture) {
    return ui_pixel_test::Channels(fixtures::PalettedPictureColour(picture));
  }
};

TEST_F(KenchikuPixelTest, TheDesignTreeDrawsEachButtonsStateAndTheConnectorLinesAtTheirPlaces) {
  Open(*panel_);
  PickOnMap(BaseRef(base_));
  PickOnMap(DistrictRef(kFarm));
  CKenchikuSelDesignWidget* page = DesignPage();
  ASSERT_NE(page, nullptr);
  const ui_pixel_test::PixelFrame frame = Frame("kenchiku_design_tree", kKenchikuPixelClear);
  const CPoint origin = PageOrigin();
  const kkd::DesignRow& row = kkd::RowOfType(0);
  for (std::int32_t slot = 0; slot < kkd::kSlots; ++slot) {
    const image_button* button = page->GetButton(slot);
    if (button == nullptr) continue;
    // A corner inside the button, clear of its label.
    const layout_rect rect = kkd::SlotRect(row[static_cast<std::size_t>(slot)]);
    const std::int32_t image =
        button->IsEnabled() ? kkd::kDesignButton.normal : kkd::kDesignButton.disabled;
    EXPECT_TRUE(ui_pixel_test::Near(frame.At(origin.x + rect.x + 3, origin.y + rect.y + 3),
                                    Colour(image), 8))
        << "slot " << slot;
  }
  // Row 0 of the line table belongs to district type 0, the same type as the button row above; the
  // two indices have to change together.
  const auto& lines = kkd::kLineRects[0];
  for (std::int32_t i = 0; i < kkd::kLines; ++i) {
    const layout_rect& r = lines[static_cast<std::size_t>(i)];
    const picture_widget* line = page->GetLine(i);
    // Unused entries have no width, and the lines of a kind without a button are hidden, so
    // neither has a pixel to check.
    if (r.width <= 0 || line == nullptr || (line->state & widget_state::kHidden) != 0) continue;
    EXPECT_TRUE(
        ui_pixel_test::Near(frame.At(origin.x + r.x + r.width / 2, origin.y + r.y + r.height / 2),
                            Colour(kkd::LineImage(r)), 8))
        << "line " << i;
  }
}

TEST_F(KenchikuPixelTest, TheConfirmationsFirstBandStandsAtItsOffset) {
  LeadToConfirmation(kFarm, kMill, leader_);
  CKenchikuConfirmPage* page = ConfirmPage();
  ASSERT_NE(page, nullptr);
  const std::int32_t d = page->GetOffset();
  const ui_pixel_test::PixelFrame frame = Frame("kenchiku_confirmation", kKenchikuPixelClear);
  const CPoint origin = PageOrigin();
  const ui_pixel_test::Rgb band = ui_pixel_test::Channels(fixtures::kWizardBarFrameColour);
  // The band's frame starts at 72 + d, so the first sample lies 2 pixels inside it and the second,
  // at 68 + d, lies 4 pixels above it. A page drawn at a wrong offset fails one of the two.
  EXPECT_TRUE(ui_pixel_test::Near(frame.At(origin.x + 180, origin.y + 74 + d), band, 8)) << d;
  EXPECT_FALSE(ui_pixel_test::Near(frame.At(origin.x + 180, origin.y + 74 + d - 6), band, 8))
      << "nothing of the band above it";
}

}  // namespace
