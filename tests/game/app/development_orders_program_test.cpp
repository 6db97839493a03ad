// The development command's "Orders" list played as a player plays it (drawn with OpenGL on EGL
// in the release build, on the null driver under the sanitizers; the demo data's "Demo Land"
// with its first clan, the boxes as in a window, every help page unread, input posted to the
// window): Domestic's development row opened from the menu, its help page closed by its
// button, the lord's castle picked by a click on its name plate and its base page left by its
// Cancel button, the "Orders" toggle clicked, and each order of the list hovered (its guide line)
// and clicked in turn. Each order is told by the corps' best officer in a speech box that holds the
// order's own words, closed by a click on it, and moves gold as its rule says: the suggestions and
// the bulk orders pay for the developments they start, "Cancel All" gives all of it back, and an
// order the corps cannot pay for says so.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "fixtures/msg/demo_messages.h"
#include "game/command/domestic/development_command.h"
#include "game/screens/command/panels/domestic/kaihatsu_base_page.h"
#include "game/screens/command/panels/domestic/kaihatsu_cmd_ctrl.h"
#include "game/ui/map/map_ui_seams.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "tests/game/app/battle_mouse.h"
#include "tests/game/app/player_walk_fixture.h"

namespace app_test {
namespace {

class DevelopmentOrdersProgram : public PlayerWalkProgram {
 protected:
  // The demo data's map, messages, parameter and formula files and scenarios, as the
  // program's demo carries them.
  const std::filesystem::path& DataTemplate() override { return DemoBattleDataTemplate(); }

  // The gold the corps' running developments hold.
  static std::int64_t HeldByDevelopments(const CGundan& corps) {
    std::int64_t held = 0;
    for (const CKyoten* base : corps.MemberBases())
      for (std::int32_t kind = 0; kind < 3; ++kind)
        if (base->TestKaihatsuFlag(kind)) held += CalcDevelopmentCost(base);
    return held;
  }
};

TEST_F(DevelopmentOrdersProgram, EachOrderIsToldInItsOwnWordsAndMovesTheGoldItsRuleSays) {
  bool drawn = false;
  ASSERT_TRUE(
      StartAsPlayer("Demo Land", &drawn, "",
                    BuiltWithSanitizers() ? plat::DriverKind::kNull : plat::DriverKind::kReal));
  CGundan* corps = GetWorld()->GetGameState()->GetPlayerGundan();
  ASSERT_NE(corps, nullptr);
  const std::int64_t gold = corps->GetGold() + HeldByDevelopments(*corps);

  // The lord's castle and where its name plate stands.
  CKyoten* castle = corps->GetHeadquarters();
  ASSERT_NE(castle, nullptr);
  CRect plate;
  ASSERT_TRUE(GetMapUiSeams().GetNamePlate(castle, &plate)) << "the castle has its name plate";
  const CPoint onPlate{plate.left + 47, plate.top + 14};
  const std::size_t helpBefore = HelpPagesShown().size();
  auto* panel = dynamic_cast<CStrategyKaihatsuCmdCtrl*>(OpenFromMenu(kaihatsu_panel::kCommand));
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->IsRunning()) << panel->GetDisabledReason();
  EXPECT_EQ(HelpPagesShown().size(), helpBefore + 1) << "the command's first-time help page showed";
  ASSERT_NE(panel->GetOrdersPage(), nullptr) << "the Orders page stands while picking";

  // The castle picked by a click on its name plate (on its name), as on its building: its base
  // page opens, and its Cancel button brings the Orders page back.
  MoveTo(onPlate);
  ClickAt(onPlate);
  Settle(panel);
  ASSERT_NE(panel->GetBasePage(), nullptr) << "the click on the plate picked no base";
  EXPECT_EQ(panel->GetBasePage()->GetBase(), castle);
  Click(*panel->GetBasePage()->Button(kaihatsu_page::kCancel));
  Settle(panel);
  EXPECT_EQ(panel->GetBasePage(), nullptr);
  CNaiseiConfirmWidget* orders = panel->GetOrdersPage();
  ASSERT_NE(orders, nullptr) << "the Orders page is back";
  Click(*orders->Toggle());
  Settle(panel);
  ASSERT_TRUE(orders->IsListOpen()) << "the toggle opened the list";

  struct Row {
    KaihatsuOrder order;
    const char* name;
    std::int32_t report;
    // Set: the corps has no gold left as the order is clicked.
    bool broke = false;
  };
  const Row rows[] = {
      {KaihatsuOrder::kSuggestions, "Suggestions", 16877},
      {KaihatsuOrder::kCancelAll, "Cancel All", 16888},
      {KaihatsuOrder::kAgriculture, "Agriculture", 16885},
      {KaihatsuOrder::kCrafts, "Crafts", 16886},
      {KaihatsuOrder::kConscripts, "Conscripts", 16887},
      {KaihatsuOrder::kCancelAll, "Cancel All again", 16888},
      {KaihatsuOrder::kAgriculture, "Agriculture without gold", 16761, true},
  };
  const CBushou* speaker = PickBestOfficer(corps, nullptr);
  ASSERT_NE(speaker, nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.broke) corps->SetGold(0);
    const std::int64_t before = corps->GetGold() + HeldByDevelopments(*corps);
    image_button* button = orders->OrderButton(row.order);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->IsEnabled());
    MoveTo(CentreOf(*button));
    const std::size_t spoken = host_->speeches.size();
    Click(*button);
    Settle(panel);
    ASSERT_EQ(host_->speeches.size(), spoken + 1) << "the order is told in a speech box";
    const auto& speech = host_->speeches.back();
    EXPECT_EQ(speech.text, fixtures::DemoMessageText(row.report)) << "the box holds the words";
    EXPECT_FALSE(speech.text.empty());
    EXPECT_EQ(speech.speaker, BushouNameOrNewText(*speaker)) << "the best officer speaks";
    EXPECT_EQ(corps->GetGold() + HeldByDevelopments(*corps), before)
        << "the gold the corps lacks is what its developments hold";
    if (row.order == KaihatsuOrder::kCancelAll) {
      EXPECT_EQ(HeldByDevelopments(*corps), 0);
      EXPECT_EQ(corps->GetGold(), gold) << "every development's gold came back";
    } else if (!row.broke) {
      EXPECT_GT(HeldByDevelopments(*corps), 0) << "the order started developments";
    } else {
      EXPECT_EQ(HeldByDevelopments(*corps), 0) << "nothing started without gold";
    }
    ASSERT_TRUE(orders->IsListOpen()) << "the list stays open for the next order";
  }
  EXPECT_EQ(host_->unansweredBoxes, 0) << "every box closed by its click";
}

}  // namespace
}  // namespace app_test
