// The tribe panels' stage: the command panels' world (the player's lord corps at bases
// 20..22, clan 7 beyond) with tribes whose seats stand next to base 20, each seat a tribe
// building the map's hover reaches; the tribe costs and the district thresholds set.
#pragma once

#include <algorithm>
#include <iterator>
#include <vector>

#include "fixtures/world/doubles/kokujin_services_double.h"
#include "game/command/diplomacy/kaijuu_command.h"
#include "game/command/diplomacy/kaijuu_order.h"
#include "game/map/view/map_camera.h"
#include "game/screens/command/panels/stratagem/place_pick.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"
#include "game/screens/view/game_view_screen.h"
#include "game/screens/view/info/info_page_garrison.h"
#include "game/screens/view/info/info_panel_host.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/transition_widget.h"
#include "game/ui/dialogs/screen_layout.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/tutorial.h"
#include "tests/game/screens/command/panels/panel_world_fixture.h"

namespace tribe_panel_test {

inline constexpr std::int32_t kTribeCost = 300;
inline constexpr std::int32_t kTribeExtraFactor = 7;
inline constexpr std::int32_t kAbsorbCost = 500;
// The facility kind of the tribe seats (category 5: a tribe's building).
inline constexpr std::int32_t kSeatKind = 60;
inline constexpr std::int32_t kSeatCategory = 5;

class TribePanelTest : public panel_world_test::PanelWorldTest {
 protected:
  void SetUp() override {
    PanelWorldTest::SetUp();
    params_.Set(ParamId::KOKUJIN_H07_KAIJUU_COMMAND_COST, kTribeCost)
        .Set(ParamId::KOKUJIN_H07_TSUIKA_KAIJUU_COST, kTribeExtraFactor)
        .Set(ParamId::KOKUJIN_H07_TORIKOMI_COMMAND_COST, kAbsorbCost)
        .Set(ParamId::KOKUJIN_H07_TORIKOMI_JINKOU_RATE, 10)
        .Set(ParamId::H07NUMWOKER_CMDNAISEISECTEXPAND, 50)
        .Set(ParamId::JINKOU_SECT_JINKOU_1, 20000)
        .Set(ParamId::JINKOU_SECT_JINKOU_2, 30000)
        .Set(ParamId::JINKOU_SECT_JINKOU_3, 40000)
        .Set(ParamId::JINKOU_SECT_JINKOU_4, 50000)
        .Set(ParamId::JINKOU_SECT_JINKOU_5, 60000)
        .Set(ParamId::JINKOU_SECT_JINKOU_6, 70000)
        .Set(ParamId::JINKOU_SECT_JINKOU_7, 80000);
    world_.Record<CShisetsu>(kSeatKind)->Category = kSeatCategory;
  }

  // A tribe with a leader and a seat next to the player's base 20, the player's clan at
  // `rate` (none for 0).
  CKokujin* Tribe(std::int32_t id, std::int32_t rate) {
    CKokujin* tribe = world_.PlaceKokujin(id, nullptr);
    tribe->SetHead(&world_.Bushou(200 + id));
    tribe->NearbyBases().push_back({base_, 1});
    if (rate > 0) tribe->SetRate(player_, rate);
    CShisetsuObj* seat = world_.World().AllocShisetsuObj();
    seat->Place(world_.Record<CShisetsu>(kSeatKind), {100 * id, 500}, 0,
                CShisetsuObj::kStateStanding, false);
    seat->SetOwnerKokujin(tribe);
    tribe->SetBuilding(seat);
    tribe->PlaceAtBuilding();
    return tribe;
  }
  // A free serving officer of the lord corps staying at the base.
  CBushou* Resident(std::int32_t id, CKyoten* base, std::int32_t chiryaku) {
    CBushou* officer = &world_.Bushou(id);
    officer->SetStatus(BushouStatus::General);
    officer->SetGundan(lordCorps_);
    officer->SetLocationKyoten(base);
    officer->SetChiryaku(chiryaku);
    base->Residents(0)->push_back(officer);
    return officer;
  }
  // The index of the tribe in the world's list.
  std::size_t TribeIndex(const CKokujin* tribe) const {
    const auto& list = GetWorld()->GetKokujinList();
    return static_cast<std::size_t>(
        std::distance(list.begin(), std::find(list.begin(), list.end(), tribe)));
  }
  // The rows of the open officer page, in their order.
  std::vector<CBushou*> PageOfficers() const {
    std::vector<CBushou*> out;
    auto* page = dynamic_cast<CStrategySelListPage*>(Page());
    if (page == nullptr || page->GetList() == nullptr) return out;
    std::vector<void*> items;
    if (column_list_widget* rows = page->GetList()->GetCurrentList()) rows->CollectAllItems(items);
    for (void* item : items) out.push_back(static_cast<CBushou*>(item));
    return out;
  }

  // The player's clan down to its one castle (base 20): the zoom a command's opening takes
  // then tells the commands' camera areas apart (with more castles they zoom alike).
  void KeepOneCastle() {
    for (std::int32_t i : {1, 2}) lordCorps_->RemoveMemberBase(Base(i));
    ASSERT_EQ(player_->CountKyoten(true), 1);
  }
  // The zoom level once the opening's camera move (500 ms) is over.
  std::int32_t SettledZoomLevel() {
    stage_->RunFrame(600);
    return CGameViewScreen::Current()->GetActiveCamera().GetZoomLevel();
  }
  // The category the information panels describe first, with its priority.
  static InfoPickPriority FirstInfoPick() {
    return CGameViewScreen::Current()->Host().PickPriorities().front();
  }
  // Whether the garrison page counts the officers short of full discontent.
  static bool GarrisonInStratagemMode() {
    const auto* page = dynamic_cast<const CInfoPageKyotenBushou*>(
        CGameViewScreen::Current()->Host().Page(InfoPageSlot::kKyotenBushou));
    return page != nullptr && page->InStratagemMode();
  }

  // The "List" button is shown at its place under the top bar; a click posted on it.
  void ExpectListButtonAtItsPlace(const CStratagemListButton& list) {
    stage_->RunFrame(400);  // its fade in
    const transition_widget* holder = list.GetHolder();
    ASSERT_NE(holder, nullptr);
    EXPECT_FALSE(holder->HasState(widget_state::kHidden));
    const CPoint at = holder->GetAbsolutePosition();
    EXPECT_EQ(at.x, CenteredPanelX2() + 142);
    EXPECT_EQ(at.y, TopBarHeight() + 13);
    EXPECT_EQ(holder->width, 72);
    EXPECT_EQ(holder->height, 26);
    EXPECT_TRUE(list.GetButton()->IsEnabled());
  }
  void ClickListButton(const CStratagemListButton& list) {
    const image_button* button = list.GetButton();
    ASSERT_NE(button, nullptr);
    const CPoint at = button->GetAbsolutePosition();
    stage_->PostClick(at.x + button->width / 2, at.y + button->height / 2);
    stage_->RunFrame(16);
    Settle();
  }

  // The tutorial running at step n, waiting for what the player does there (its saved form:
  // active, current step, no armed step).
  static void TutorialAtStep(std::int32_t n) {
    std::vector<std::uint8_t> bytes;
    for (const std::int32_t value : {1, n, CTutorial::kNoStep})
      for (std::int32_t shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> shift));
    CArchive archive;
    ASSERT_TRUE(archive.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                                        CArchive::kModeLoad, false));
    ASSERT_TRUE(GetWorld()->GetTutorial().Serialize(archive));
    ASSERT_EQ(GetWorld()->GetTutorial().GetCurrentStep(), n);
  }
  // Whether the tutorial took step n as done (the next one armed or already shown).
  static bool TutorialStepDone(std::int32_t n) {
    const CTutorial& tutorial = GetWorld()->GetTutorial();
    return tutorial.GetArmedStep() == n + 1 || tutorial.GetCurrentStep() == n + 1;
  }

  fixtures::KokujinServicesDouble services_;
};

}  // namespace tribe_panel_test
