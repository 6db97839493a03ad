// The base details panel on the playable fixture world: the host's base kinds, the header's
// soldier block for the player's and a foreign base, the popularity styles, the castle kind,
// the Upgrade page's space and level pips and the Facility page's slots.
#include "game/screens/details/details_info_castle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/map/town_builder.h"
#include "fixtures/world/scenario_builder.h"
#include "game/core/param_id.h"
#include "game/screens/details/details_info_bushou.h"
#include "game/screens/details/details_info_host.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/gauge_widgets.h"
#include "game/ui/controls/tab_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/shared/info_row_widget.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/info/base_info.h"
#include "game/world/officers/bushou.h"
#include "tests/game/ui/toolkit_frame_fixture.h"
#include "tests/game/world/columns/data_list_test_world.h"

namespace {

using Castle = CDetailsInfoCastle;

class BasePanelTest : public toolkit_test::ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    data_list_test::BuildDataListWorld(world_);
    root_ = MakeRoot();
    saved_page_ = Castle::GetRememberedPage();
    Castle::SetRememberedPage(Castle::kBasic);
  }
  void TearDown() override {
    Castle::SetRememberedPage(saved_page_);
    ToolkitFrameTest::TearDown();
  }
  // The first active base of the clan.
  CKyoten* BaseOf(std::int32_t clan) {
    for (std::int32_t id : fixtures::kPlayableBases) {
      CKyoten* base = world_.Record<CKyoten>(id);
      if (IsActiveMapObject(base) && base->GetSeiryoku() == &world_.Seiryoku(clan)) return base;
    }
    return nullptr;
  }
  Castle* Panel(CDetailsInfoHost& host, std::int32_t page, CKyoten* base) {
    Castle::SetRememberedPage(page);
    host.ShowPanel(details_kind::kBase, base);
    UpdateWidgets(0);
    return dynamic_cast<Castle*>(host.GetPanel());
  }
  CKaishuuDesign* Design(std::int32_t id, std::int32_t size) {
    CKaishuuDesign* design = world_.World().GetKaishuuDesign(id);
    std::strcpy(design->name, "Keep");
    std::strcpy(design->name2, " ");
    design->cost = static_cast<std::int8_t>(size);
    return design;
  }
  // A facility kind with a name, so that districts may hold it.
  void NameKind(std::int32_t kind, const char* name) {
    CShisetsu* record = world_.World().GetShisetsu(kind);
    ASSERT_NE(record, nullptr);
    std::strncpy(record->Name, name, sizeof record->Name - 1);
    std::strcpy(record->SubName, " ");
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  widget* root_ = nullptr;

 private:
  std::int32_t saved_page_ = 0;
};

TEST_F(BasePanelTest, TheHostKeepsOneBasePanelAndShowsAnOfficersBaseByKind21) {
  CKyoten* base = BaseOf(fixtures::kPlayableClanPlayer);
  ASSERT_NE(base, nullptr);
  CBushou* officer = nullptr;
  for (std::int32_t id = 0; id < fixtures::kPlayableOfficerCount && officer == nullptr; ++id)
    if (world_.Bushou(id).GetLocationKyoten() == base) officer = &world_.Bushou(id);
  ASSERT_NE(officer, nullptr);

  CDetailsInfoHost host(root_, 214, 93, 976, 450);
  host.ShowPanel(details_kind::kOfficer, officer);
  UpdateWidgets(0);
  host.ShowPanel(details_kind::kBase, base);
  EXPECT_EQ(root_->ChildCount(), 2) << "the officer panel waits for the deletion pass";
  UpdateWidgets(0);
  ASSERT_EQ(root_->ChildCount(), 1);
  auto* panel = dynamic_cast<Castle*>(root_->FirstChild());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetBase(), base);
  EXPECT_FALSE(panel->HasState(widget_state::kHidden));
  EXPECT_EQ(panel->CountFocusButtons(), 3);
  EXPECT_EQ(panel->GetFocusButton(0), nullptr) << "no data list is open";
  EXPECT_TRUE(panel->HasItems());

  host.ShowPanel(details_kind::kOfficerBase, officer);
  UpdateWidgets(0);
  panel = dynamic_cast<Castle*>(host.GetPanel());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetBase(), base);

  // An officer whose base is off the map: an empty base panel, and feeding him changes
  // nothing.
  world_.SetInactive(base);
  host.ShowPanel(details_kind::kOfficerBase, officer);
  UpdateWidgets(0);
  panel = dynamic_cast<Castle*>(host.GetPanel());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetBase(), nullptr);
  EXPECT_TRUE(panel->HasState(widget_state::kHidden));
  host.SetSubject(officer);
  EXPECT_EQ(panel->GetBase(), nullptr);
}

TEST_F(BasePanelTest, AForeignBaseShowsUnknownLimitsAndAnEstimate) {
  CKyoten* own = BaseOf(fixtures::kPlayableClanPlayer);
  CKyoten* foreign = BaseOf(fixtures::kPlayableClanHostile);
  ASSERT_NE(own, nullptr);
  ASSERT_NE(foreign, nullptr);
  foreign->SetFlag(CKyoten::kFlagSoldiersKnown, 0);
  CDetailsInfoHost host(root_, 0, 0, 976, 450);
  Castle* panel = Panel(host, Castle::kBasic, foreign);
  ASSERT_NE(panel, nullptr);
  const Castle::header_widgets& h = panel->GetBasic().header;
  EXPECT_STREQ(h.maxMilitia->GetValueLabel()->GetText(), "Unknown");
  EXPECT_STREQ(h.maxTroops->GetValueLabel()->GetText(), "Unknown");
  EXPECT_EQ(h.soldiers->GetValueLabel()->GetTextStyle(), 10);
  EXPECT_EQ(h.soldierGauge->value3, 0) << "the player is not shown a foreign base's fill";

  // Scouted: the same base shows its limits and exact soldiers.
  foreign->SetFlag(CKyoten::kFlagSoldiersKnown, 1);
  host.SetSubject(foreign);
  EXPECT_STRNE(h.maxMilitia->GetValueLabel()->GetText(), "Unknown");
  EXPECT_EQ(h.soldiers->GetValueLabel()->GetTextStyle(), 0);

  host.SetSubject(own);
  EXPECT_STRNE(h.maxTroops->GetValueLabel()->GetText(), "Unknown");
  EXPECT_EQ(h.soldiers->GetValueLabel()->GetTextStyle(), 0);
  EXPECT_EQ(h.soldierGauge->value3, own->GetSoldiers());
}

TEST_F(BasePanelTest, PopularityAndItsLimitTakeTheirStyles) {
  CKyoten* base = BaseOf(fixtures::kPlayableClanPlayer);
  ASSERT_NE(base, nullptr);
  CDetailsInfoHost host(root_, 0, 0, 976, 450);
  Castle* panel = Panel(host, Castle::kBasic, base);
  ASSERT_NE(panel, nullptr);
  const Castle::basic_widgets& b = panel->GetBasic();
  // The province's support parameter sets the limit (no design, trait or policy adds to it).
  const struct {
    std::int32_t provinceLimit;
    std::int32_t popularity;
    std::int32_t popularityStyle;
    std::int32_t limitStyle;
  } cases[] = {
      {60, 39, 2, 0}, {60, 60, 14, 0}, {60, 59, 0, 0}, {30, 35, 2, 2}, {45, 45, 14, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.provinceLimit << " " << c.popularity);
    for (std::int32_t p = 0; p < 76; ++p)
      params_.Set(
          static_cast<ParamId>(static_cast<std::int32_t>(ParamId::TAMICHUU_H07_KUNI_EZO) + p),
          c.provinceLimit);
    base->SetTamichuu(c.popularity);
    const std::int32_t limit = GetEffectivePopularityLimit(base);
    host.SetSubject(base);
    EXPECT_EQ(std::string(b.popularityLimit->GetText()), std::to_string(limit));
    EXPECT_EQ(std::string(b.popularity->GetText()), std::to_string(c.popularity));
    ASSERT_EQ(limit, c.provinceLimit) << "nothing but the province adds to the fixture's limit";
    EXPECT_EQ(b.popularity->GetTextStyle(), c.popularityStyle);
    EXPECT_EQ(b.popularityLimit->GetTextStyle(), c.limitStyle);
  }
}

TEST_F(BasePanelTest, AFortressIsNamedSoAndAnEmptyTownShowsDashes) {
  CKyoten* base = BaseOf(fixtures::kPlayableClanPlayer);
  ASSERT_NE(base, nullptr);
  CDetailsInfoHost host(root_, 0, 0, 976, 450);
  Castle* panel = Panel(host, Castle::kBasic, base);
  ASSERT_NE(panel, nullptr);
  const Castle::basic_widgets& b = panel->GetBasic();
  EXPECT_STREQ(b.header.castleKind->GetText(), "Castle");
  world_.SetHonjou(base, false);
  base->SetDistrictCount(0);
  host.SetSubject(base);
  EXPECT_STREQ(b.header.castleKind->GetText(), "Fortress");
  EXPECT_STREQ(b.districts.built->GetText(), "-");
  EXPECT_STREQ(b.districts.capacity->GetText(), "-");
  for (CInfoRowWidget* row : b.developments)
    EXPECT_STREQ(row->GetValueLabel()->GetText(), "    -/    -");
}

// Installed 30 and 40, a pending 50 over the 30 and a capacity of 120: built 70, planned 90.
TEST_F(BasePanelTest, TheSpaceBarShowsBuiltPlannedAndCapacityPips) {
  CKyoten* base = BaseOf(fixtures::kPlayableClanPlayer);
  ASSERT_NE(base, nullptr);
  for (std::int32_t slot = 0; slot < CKyoten::kDesignSlots; ++slot) base->SetDesign(slot, nullptr);
  base->SetDesign(0, Design(10, 30));
  base->SetDesign(1, Design(11, 40));
  base->SetPlannedDesign(0, Design(12, 50), 0);
  base->SetFlag(CKyoten::kFlagForcedCostMax, 1);
  params_.Set(ParamId::COST_H07ZV_HONJOU_HIRAJIRO_MAX_LV3, 120);
  const castle_space space = CastleSpaceOf(*base);
  EXPECT_EQ(space.built, 70);
  EXPECT_EQ(space.planned, 90);
  EXPECT_EQ(space.capacity, 120);

  CDetailsInfoHost host(root_, 0, 0, 976, 450);
  Castle* panel = Panel(host, Castle::kUpgrade, base);
  ASSERT_NE(panel, nullptr);
  ASSERT_FALSE(panel->GetPage(Castle::kUpgrade)->HasState(widget_state::kHidden));
  EXPECT_TRUE(panel->GetPage(Castle::kBasic)->HasState(widget_state::kHidden));
  const Castle::upgrade_widgets& u = panel->GetUpgrade();
  for (std::int32_t k = 1; k <= Castle::kSpacePips; ++k) {
    SCOPED_TRACE(k);
    const std::int32_t expected = k <= 7 ? 29562 : k <= 9 ? 29564 : k <= 12 ? 29563 : -1;
    EXPECT_EQ(CastleSpacePipImage(space, k), expected);
    // The toolkit fixture loads no pictures: the pips' images are read from the table above.
    EXPECT_EQ(u.spacePips[std::size_t(k - 1)]->HasState(widget_state::kHidden), expected == -1);
  }
  const auto shownLevels = [&u](std::int32_t part) {
    std::int32_t n = 0;
    for (const picture_widget* pip : u.levelPips[std::size_t(part)])
      n += pip->HasState(widget_state::kHidden) ? 0 : 1;
    return n;
  };
  EXPECT_EQ(shownLevels(0), 3);
  EXPECT_EQ(shownLevels(1), 4);
  EXPECT_EQ(shownLevels(2), 0);
  EXPECT_STREQ(u.parts[6]->GetCaptionLabel()->GetText(), "Castle Facility");
  EXPECT_STREQ(u.designs[0]->GetText(), "Keep");

  // Size 25 shows two pips, 50 and more all five; an emptied part keeps its old name.
  base->SetDesign(0, Design(10, 25));
  base->SetDesign(1, Design(11, 60));
  host.SetSubject(base);
  EXPECT_EQ(shownLevels(0), 2);
  EXPECT_EQ(shownLevels(1), 5);
  base->SetDesign(1, nullptr);
  host.SetSubject(base);
  EXPECT_EQ(shownLevels(1), 0);
  EXPECT_STREQ(u.designs[1]->GetText(), "Keep");
}

TEST_F(BasePanelTest, FacilitySlotsListKindsInAscendingOrderAndResourcesStopAtFive) {
  CKyoten* base = BaseOf(fixtures::kPlayableClanPlayer);
  ASSERT_NE(base, nullptr);
  fixtures::LayOutTown(*base, std::vector<fixtures::TownDistrictDesc>(10, {4, 0, 0, true}), {0, 0},
                       8, 2);
  // Kinds 30, 12, 30, 20 in four districts; resources of six kinds in the next six.
  const std::int32_t kinds[] = {30, 12, 30, 20};
  NameKind(12, "Market");
  NameKind(20, "Temple");
  NameKind(30, "Stable");
  for (std::int32_t d = 0; d < 4; ++d) {
    base->District(d).facility.kind = static_cast<std::uint8_t>(kinds[d]);
    base->District(d).facility.previousKind = CKukakuShisetsu::kNoKind;
  }
  for (std::int32_t r = 0; r < 6; ++r) {
    NameKind(66 + r, "Site");
    base->District(4 + r).specialKind = static_cast<std::int16_t>(66 + r);
    base->District(4 + r).specialShown = 1;
  }
  CDetailsInfoHost host(root_, 0, 0, 976, 450);
  Castle* panel = Panel(host, Castle::kFacility, base);
  ASSERT_NE(panel, nullptr);
  const Castle::facility_widgets& f = panel->GetFacility();
  const struct {
    const char* name;
    const char* count;
  } expected[] = {{"Market", "\xC6 1"}, {"Temple", "\xC6 1"}, {"Stable", "\xC6 2"}};
  for (std::size_t s = 0; s < f.facilities.size(); ++s) {
    SCOPED_TRACE(s);
    const Castle::slot_widgets& slot = f.facilities[s];
    const bool shown = s < std::size(expected);
    EXPECT_EQ(slot.frame->HasState(widget_state::kHidden), !shown);
    EXPECT_EQ(slot.name->HasState(widget_state::kHidden), !shown);
    EXPECT_EQ(slot.count->HasState(widget_state::kHidden), !shown);
    if (!shown) continue;
    EXPECT_STREQ(slot.name->GetText(), expected[s].name);
    EXPECT_STREQ(slot.count->GetText(), expected[s].count);
  }
  for (const Castle::slot_widgets& slot : f.resources) {
    EXPECT_FALSE(slot.frame->HasState(widget_state::kHidden));
    EXPECT_STREQ(slot.count->GetText(),
                 "\xC6"
                 "1");
  }
  EXPECT_STREQ(f.districts.capacity->GetText(), "10");

  // The page a panel opens on is the one chosen last.
  panel->GetTabs()->SelectTab(Castle::kUpgrade);
  EXPECT_EQ(Castle::GetRememberedPage(), Castle::kUpgrade);
  EXPECT_FALSE(panel->GetPage(Castle::kUpgrade)->HasState(widget_state::kHidden));
  EXPECT_TRUE(panel->GetPage(Castle::kFacility)->HasState(widget_state::kHidden));
}

}  // namespace
