// The clan tray over a test world: the ranked totals (ties to the smaller clan id, an empty
// total after every positive one), the counts, the best officers, the buttons without
// tooltips, its place above the others also in a field battle, and no selected target.
#include "game/screens/hud/trays/clan_tray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "fixtures/world/sim_test_messages.h"
#include "fixtures/world/test_world.h"
#include "game/battle/kaisen_scene.h"
#include "game/core/scene_types.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/trays/tray_actions.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/elements/text_element.h"
#include "game/world/columns/seiryoku_columns.h"
#include "tests/game/screens/hud/trays/tray_test_fixture.h"

namespace {

namespace cln = clan_tray;

// Each test fills its own clans and bases in the inherited world and hands one to the tray; the
// texts are read back after SetSubject, so a change to the world needs another SetSubject before
// it can be checked.
class ClanTrayTest : public tray_test::TrayTest {
 protected:
  void SetUp() override {
    TrayTest::SetUp();
    // A skip or fatal failure in the base SetUp returns from that function alone, so without this
    // check the code below would run on a HUD that may not be built.
    if (IsSkipped() || HasFatalFailure()) return;
    tray_ = GetMainHud().ClanTray();
    ASSERT_NE(tray_, nullptr);
  }
  std::string Text(std::int32_t index) const { return tray_->Value(index)->GetText(); }

  CMainInfoTrayDaimyou* tray_ = nullptr;
};

// A clan's population: the sum of its bases' people.
std::int32_t FirstBasePopulation(void* record) { return GetClanColumn(3)->value_getter(record); }

TEST_F(ClanTrayTest, TotalsRankLargerFirstTiesToTheSmallerIdAndEmptyLast) {
  // Clans 1 and 2 tie, clan 3 is larger, clan 4 has nothing.
  for (std::int32_t id : {1, 2, 3, 4}) world_.MakeSeiryokuValid(&world_.Seiryoku(id));
  // The clans go into play as 4, 2, 1, 3, neither by id nor by total, so the expected ranks can't
  // come from the list's order. Clan 2 stands before clan 1, yet the tie must still go to clan 1.
  world_.SetSeiryokuInPlay(
      {&world_.Seiryoku(4), &world_.Seiryoku(2), &world_.Seiryoku(1), &world_.Seiryoku(3)});
  struct Place {
    std::int32_t clan, base, people;
  };
  // Clan 4 gets no base here, which leaves its total empty.
  for (const Place& p : {Place{1, 10, 5000}, Place{2, 11, 5000}, Place{3, 12, 9000}}) {
    CKyoten* base = world_.PlaceKyotenAt(p.base, world_.Seiryoku(p.clan), MapPoint{p.base * 10, 5});
    base->SetJinkou(p.people);
  }
  // The tie and a positive total are checked through the same getter that does the ranking;
  // without them the ranks below would prove nothing about ties or empty totals.
  ASSERT_EQ(FirstBasePopulation(&world_.Seiryoku(1)), FirstBasePopulation(&world_.Seiryoku(2)));
  ASSERT_GT(FirstBasePopulation(&world_.Seiryoku(1)), 0);
  struct Case {
    std::int32_t clan, rank;
  };
  // Clan 3 leads with 9000 people, clans 1 and 2 share 5000 and take ranks 2 and 3 by id, and clan
  // 4 comes last.
  for (const Case& c : {Case{3, 1}, Case{1, 2}, Case{2, 3}, Case{4, 4}})
    EXPECT_EQ(RankClanBy(world_.Seiryoku(c.clan), FirstBasePopulation), c.rank) << c.clan;
  tray_->SetSubject(&world_.Seiryoku(2));
  const std::string population = Text(cln::kFirstTotalText);
  // The rank follows the total in brackets, padded to two characters, so rank 3 reads "( 3)".
  EXPECT_EQ(population, std::to_string(FirstBasePopulation(&world_.Seiryoku(2))) + "( 3)");
  EXPECT_EQ(Text(2), "1") << "one base";
  EXPECT_EQ(Text(0), world_.Seiryoku(2).GetName());
}

TEST_F(ClanTrayTest, BestOfficersAndButtonsWithoutTooltips) {
  CSeiryoku& clan = world_.Seiryoku(5);
  world_.MakeSeiryokuValid(&clan);
  CKyoten* base = world_.PlaceKyotenAt(30, clan, MapPoint{10, 10});
  tray_->SetSubject(&clan);
  for (std::int32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(Text(cln::kFirstBestName + k), "") << "a clan without officers names none " << k;
    EXPECT_EQ(Text(cln::kFirstBestValue + k), "") << k;
    EXPECT_FALSE(tray_->Parts()->IsPartVisible(cln::kFirstBestPart + k)) << "no portrait " << k;
  }
  // One officer is enough to fill the third best slot, offset 2, which shows chiryaku. The tray is
  // given the same clan again because its texts were set while the base had no residents.
  CBushou& sage = world_.Bushou(400);
  std::strcpy(sage.familyName, "Sage");
  sage.SetChiryaku(98);
  base->AddResident(0, &sage);
  tray_->SetSubject(&clan);
  EXPECT_EQ(Text(3), "1");
  EXPECT_EQ(Text(cln::kFirstBestName + 2), sage.GetNameTwoLines());
  EXPECT_EQ(Text(cln::kFirstBestValue + 2), "98");
  for (std::int32_t b : {0, 1}) EXPECT_STREQ(tray_->Button(b)->GetTooltip(), "") << b;
  // The clicks run in button order, so the recorder's entry 0 belongs to button 0 and entry 1 to
  // button 1.
  for (std::int32_t b : {0, 1}) tray_->Button(b)->sig_click(tray_->Button(b));
  ASSERT_EQ(actions_.lists.size(), 2u);
  EXPECT_EQ(actions_.lists[0].mode, 0) << "the base list";
  EXPECT_EQ(actions_.lists[1].mode, 1) << "the officer list";
}

TEST_F(ClanTrayTest, SitsAboveTheOthersAlsoInABattleAndIsNoSelectedTarget) {
  CSeiryoku& clan = world_.Seiryoku(6);
  world_.MakeSeiryokuValid(&clan);
  // The battle state is global and outlives the test; the base fixture's TearDown sets it back to
  // 0.
  CKaisenScene::Get().SetState(3);
  ASSERT_TRUE(GetMainHud().ShowClanTray(&clan));
  EXPECT_EQ(GetMainHud().TrayKind(), tray_kind::kClan);
  EXPECT_EQ(CPoint(tray_->home_x, tray_->home_y), CPoint(1280 - 232, 20));
  CEntityRef ref;
  // The reference starts out holding the clan, so finding it empty afterwards proves that the HUD
  // cleared it and didn't merely leave it alone.
  ref.SetSeiryoku(&clan);
  GetMainHud().GetSelectedTarget(ref);
  EXPECT_TRUE(ref.IsEmpty());
  EXPECT_FALSE(GetMainHud().ShowClanTray(&world_.Seiryoku(7))) << "an invalid clan";
}

}  // namespace
