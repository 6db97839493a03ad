// The repair term page and the trade page on the OpenGL backend (Mesa's software renderer on
// EGL surfaceless) at 1280 x 720, every picture of the interface-parts and wizard rows in a
// colour of its own: with three months offered the term page shows its three term buttons in
// their normal picture at the rows' offsets 0, 84 and 168 (the page centred at 246, 155), and
// nothing of a button above the first row; without muskets the trade page (centred at 246,
// 135) shows its muskets tab and its icon in the disabled images beside the supplies tab's
// normal ones, and the rate lines' icons but the muskets line's; the pointer over the supplies
// tab gives its icon the hovered image; the transfer's two-list page (two officers chosen)
// shows its group and candidate frames and the arrow between them at their places. The frames
// are written as PNGs.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "fixtures/ui/guide_ui_files.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "fixtures/ui/wizard_ui_files.h"
#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "game/screens/command/panels/strategy/baibai_cmd_ctrl.h"
#include "game/screens/command/panels/strategy/idou_cmd_ctrl.h"
#include "game/screens/command/panels/strategy/shuufuku_cmd_ctrl.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/command/wizard/strategy_2list_sel_bushou.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/corps/gundan.h"
#include "game/world/turn/game_state.h"
#include "game/world/world_accessors.h"
#include "tests/game/screens/command/panels/personnel_panel_world.h"
#include "tests/game/screens/view/game_view_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

using ui_pixel_test::Channels;
using ui_pixel_test::Near;

constexpr std::uint32_t kStrategyPixelClear = 0xFF000000u;
constexpr CPoint kTermPageOrigin{246, 155};
constexpr CPoint kTradePageOrigin{246, 135};
// The row of the goods' and gold icons and of the muskets tab's icons.
constexpr std::uint32_t kIconArchive = 649;

// Trade rules: every good tradeable but the muskets, which the clan may not buy.
class PixelTradeMarket final : public ITradeMarket {
 public:
  PixelTradeMarket() { previous_ = SetTradeMarket(this); }
  ~PixelTradeMarket() { SetTradeMarket(previous_); }
  PixelTradeMarket(const PixelTradeMarket&) = delete;
  PixelTradeMarket& operator=(const PixelTradeMarket&) = delete;

  TradeRates GetRates(const CGundan*, std::int32_t) override { return {125, 200, 300, 85}; }
  std::int32_t CheckLimit(std::int32_t kind, const CGundan*, std::int32_t, std::int32_t,
                          std::int32_t* max) override {
    if (kind == baibai_kind::kBuyMuskets) {
      if (max != nullptr) *max = 0;
      return baibai_panel::kMusketsBannedReason;
    }
    if (max != nullptr) *max = 400;
    return -1;
  }

 private:
  ITradeMarket* previous_ = nullptr;
};

class StrategyPagePixels
    : public ui_pixel_test::UiPixelTest<game_view_test::GameViewTest, 1280, 720> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    const auto entries = fixtures::UiResourceEntries();
    // The row of the trade tabs' state pictures and the field frames, each picture in a colour
    // of its own.
    return {{fixtures::kWizardButtonArchive,
             fixtures::BuildPalettedUiRowPack(fixtures::kWizardButtonArchive)},
            {fixtures::kPageBackgroundArchive, entries.at(fixtures::kPageBackgroundArchive)},
            {fixtures::kInterfacePartsArchive,
             fixtures::BuildPalettedUiRowPack(fixtures::kInterfacePartsArchive)},
            {kIconArchive, fixtures::BuildPalettedUiRowPack(kIconArchive)}};
  }
  void TearDown() override {
    GetMainHud().Teardown();
    ShutdownWidgets();
    UiPixelTest::TearDown();
  }
  void Settle(CStrategyCmdCtrl& panel) {
    for (std::int32_t i = 0; i < 10 && panel.GetPanelState() != strategy_cmd_ctrl::kNone; ++i)
      GameViewTest::Frame(200);
    GameViewTest::Frame(16);
  }
  CMainHudScreen* Stage() {
    auto* screen = MakeScreen<CMainHudScreen>();
    EXPECT_TRUE(GetMainHud().Build());
    GetMainHud().AttachTo(screen);
    game_view_test::TestSceneType() = 6;
    return screen;
  }
  template <class Panel>
  Panel* OpenPanel(CMainHudScreen* screen, std::int32_t command) {
    auto* panel = new Panel(screen);
    panel->Initialize();
    CStrategyCmdContext::Instance6().RegisterPanel(panel);
    CStrategyCmdContext::Instance6().OpenCommand(command);
    Settle(*panel);
    return panel;
  }
};

TEST_F(StrategyPagePixels, TheTermPagesThreeRowsStandAtTheirOffsets) {
  CMainHudScreen* screen = Stage();
  personnel_panel_test::PanelWorld world;
  // The base rules count the lord at the base as its officer.
  fixtures::KyotenRuleServicesDouble services;
  fixtures::ParamOverride params;
  params.Set(ParamId::SHUUFUKU_COMMAND_COST, 100).Set(ParamId::H07_REPAIR_RATE, 0);
  world.corpsA->SetGold(10000);
  world.corpsA->SetFreeWorkers(100);
  CKyoten* base = world.baseA;
  ASSERT_NE(base->GetMainBuilding(), nullptr);
  base->GetMainBuilding()->SetTaikyuuQuiet(0);
  ASSERT_GE(CalcMaxTaikyuu(base), 3 * 30 * 5) << "damage for three months of repair";
  for (std::int32_t i = 0; i < CGameState::kDelegationSettings; ++i)
    GetGameState()->SetDelegationSetting(i, 0);
  std::string reason;
  ASSERT_TRUE(CheckRepairPossible(&reason)) << reason;
  auto* panel = OpenPanel<CStrategyShuufukuCmdCtrl>(screen, shuufuku_panel::kCommand);
  panel->SetBase(base);
  Settle(*panel);
  auto* officers = dynamic_cast<CShuufukuSelBushouWidget*>(panel->GetPage());
  ASSERT_NE(officers, nullptr);
  officers->OnPicked({world.lord});
  Settle(*panel);
  const auto* page = dynamic_cast<CShuufukuSelTermWidget*>(panel->GetPage());
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->GetRowCount(), 3);

  const ui_pixel_test::PixelFrame frame = Frame("repair_term_rows", kStrategyPixelClear);
  // The middle of the button's three-part normal picture (29538) is picture 29539.
  const auto button = Channels(fixtures::PalettedPictureColour(29538 + 1));
  for (const std::int32_t offset : {0, 84, 168}) {
    const std::int32_t y = kTermPageOrigin.y + offset + 130 + 13;
    EXPECT_TRUE(Near(frame.At(kTermPageOrigin.x + 107 + 20, y), button, 8)) << offset;
  }
  EXPECT_FALSE(
      Near(frame.At(kTermPageOrigin.x + 107 + 20, kTermPageOrigin.y + 130 - 20), button, 8))
      << "no button above the first row";
}

TEST_F(StrategyPagePixels, TheTradePagesMusketsTabIsDisabledWithoutMuskets) {
  CMainHudScreen* screen = Stage();
  personnel_panel_test::PanelWorld world;
  PixelTradeMarket market;
  auto* panel = OpenPanel<CStrategyBaibaiCmdCtrl>(screen, baibai_panel::kCommand);
  auto* page = dynamic_cast<CBaibaiConfirmWidget*>(panel->GetPage());
  ASSERT_NE(page, nullptr);

  const ui_pixel_test::PixelFrame frame = Frame("trade_muskets_tab", kStrategyPixelClear);
  // Points of the page body (10 px in from the page's left edge).
  const auto at = [&](std::int32_t x, std::int32_t y) {
    return frame.At(kTradePageOrigin.x + 10 + x, kTradePageOrigin.y + y);
  };
  // A tab's state picture left of its icon, and the icon (27, 4, 20 x 20) within the tab.
  const auto tabAt = [&](std::int32_t x) { return at(x + 20, 80 + 14); };
  const auto tabIconAt = [&](std::int32_t x) { return at(x + 37, 80 + 14); };
  const auto colourOf = [](std::int32_t picture) {
    return Channels(fixtures::PalettedPictureColour(picture));
  };
  // The middle of each three-part state picture is the state's id + 1.
  EXPECT_TRUE(Near(tabAt(338), colourOf(31237 + 1), 8)) << "the muskets tab, disabled";
  EXPECT_FALSE(Near(tabAt(338), colourOf(31234 + 1), 8)) << "not in its normal picture";
  EXPECT_TRUE(Near(tabAt(190), colourOf(31252 + 1), 8)) << "the supplies tab, enabled";
  EXPECT_TRUE(Near(tabIconAt(338), colourOf(29900), 8)) << "the muskets tab's disabled icon";
  EXPECT_TRUE(Near(tabIconAt(190), colourOf(29580), 8)) << "the supplies tab's icon";
  // The rate lines' icons: supplies (P1) and its gold (P5); none on the muskets line (P3).
  EXPECT_TRUE(Near(at(187 + 10, 293 + 10), colourOf(30122), 8)) << "the supplies rate icon";
  EXPECT_TRUE(Near(at(257 + 10, 293 + 10), colourOf(30121), 8)) << "its gold icon";
  EXPECT_FALSE(Near(at(187 + 10, 341 + 10), colourOf(30113), 8)) << "no muskets rate icon";

  // The pointer over the supplies tab: its icon takes the hovered image.
  page->OnTabEnter(baibai_kind::kBuySupplies);
  const ui_pixel_test::PixelFrame hovered = Frame("trade_tab_hovered", kStrategyPixelClear);
  EXPECT_TRUE(Near(hovered.At(kTradePageOrigin.x + 10 + 190 + 37, kTradePageOrigin.y + 80 + 14),
                   colourOf(29582), 8))
      << "the supplies tab's hovered icon";
}

TEST_F(StrategyPagePixels, TheTransfersTwoListPageShowsItsTwoFramesAndTheArrowBetweenThem) {
  CMainHudScreen* screen = Stage();
  personnel_panel_test::PanelWorld world;
  // The groom and the learner go from the lord's base to the second corps' empty base.
  auto* panel = OpenPanel<CStrategyIdouCmdCtrl>(screen, idou_panel::kCommand);
  ASSERT_FALSE(panel->IsUnavailable()) << panel->GetDisabledReason();
  panel->SetNewBase(world.baseA2);
  Settle(*panel);
  panel->SetOldBase(world.baseA);
  Settle(*panel);
  auto* page = dynamic_cast<CIdouSelBushouWidget*>(panel->GetPage());
  ASSERT_NE(page, nullptr);
  const std::vector<CBushou*> moving = {world.groom, world.learner};
  static_cast<CListCtrl<CBushou>*>(page->GetCandidateList())
      ->FocusRecords(moving.begin(), moving.end(), true);
  page->OnCandidatesChanged();
  GameViewTest::Frame(16);

  const ui_pixel_test::PixelFrame frame = Frame("transfer_two_lists", kStrategyPixelClear);
  const CPoint origin = page->GetAbsolutePosition();
  const auto at = [&](std::int32_t x, std::int32_t y) {
    return frame.At(origin.x + x, origin.y + y);
  };
  namespace s2 = strategy_2list;
  // The middle of a frame's nine-part picture (30168) is picture 30172.
  const auto frameColour = Channels(fixtures::PalettedPictureColour(s2::kFrameImage + 4));
  // Each frame left of its list, halfway down; nothing of a frame in the gap above the arrow.
  const std::int32_t middle = s2::kFrameTop + s2::kFrameHeight / 2;
  EXPECT_TRUE(Near(at(s2::kLeftFrame.x + 6, middle), frameColour, 8)) << "the group's frame";
  EXPECT_TRUE(Near(at(s2::kRightFrame.x + 6, middle), frameColour, 8)) << "the candidates' frame";
  EXPECT_FALSE(Near(at(s2::kArrow.x + s2::kArrow.width / 2, s2::kFrameTop + 20), frameColour, 8))
      << "the gap between the frames";
  EXPECT_TRUE(Near(at(s2::kArrow.x + s2::kArrow.width / 2, s2::kArrow.y + s2::kArrow.height / 2),
                   Channels(fixtures::PalettedPictureColour(s2::kArrowImage)), 8))
      << "the arrow from the candidates to the group";
  // The group's list shows the two moving officers beside the base's residents.
  std::vector<void*> group;
  ASSERT_NE(page->GetGroupList()->GetCurrentList(), nullptr);
  page->GetGroupList()->GetCurrentList()->CollectAllItems(group);
  for (const CBushou* officer : moving)
    EXPECT_NE(std::find(group.begin(), group.end(), officer), group.end()) << officer->GetIndex();
}

}  // namespace
