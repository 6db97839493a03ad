// The tribe tray over a test world: its support rows ("Other", "Independence", ties to the
// later entry), the boss and soldiers, its button, and the HUD showing it for a tribe.
#include "game/screens/hud/trays/tribe_tray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fixtures/world/sim_test_messages.h"
#include "fixtures/world/test_world.h"
#include "game/core/scene_types.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/trays/tray_actions.h"
#include "game/ui/controls/gauge_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/elements/text_element.h"
#include "tests/game/screens/hud/trays/tray_test_fixture.h"

namespace {

namespace tt = tribe_tray;

// Five valid clans and one tribe without an owner are ready before each test. A test writes the
// tribe's support table through Support, then calls SetSubject to have the tray sort and label it.
// Texts 3 to 6 are the row names and 7 to 10 the ratios of the same rows.
class TribeTrayTest : public tray_test::TrayTest {
 protected:
  void SetUp() override {
    TrayTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (std::int32_t id = 1; id <= 5; ++id) world_.MakeSeiryokuValid(&world_.Seiryoku(id));
    tribe_ = world_.PlaceKokujin(3, nullptr);
    tray_ = GetMainHud().TribeTray();
    ASSERT_NE(tray_, nullptr);
  }
  // Support entries in table order: (clan id, ratio).
  void Support(const std::vector<std::pair<std::int32_t, std::int32_t>>& entries) {
    // All slots are cleared first, since the cases reuse one tribe and a longer earlier table
    // would otherwise leave entries behind.
    for (std::int32_t i = 0; i < CKokujin::kSupportSlots; ++i) tribe_->SetSupport(i, {});
    // Entries start at slot 2 and keep their order, so a later pair sits in a later slot, which
    // the tie test relies on. The list must fit in the slots left after the first two.
    for (std::size_t i = 0; i < entries.size(); ++i)
      tribe_->SetSupport(std::int32_t(i) + 2,
                         {&world_.Seiryoku(entries[i].first), 0, std::int8_t(entries[i].second)});
  }
  std::string Text(std::int32_t index) const { return tray_->Value(index)->GetText(); }
  std::string Name(std::int32_t clan) { return world_.Seiryoku(clan).GetName(); }

  CKokujin* tribe_ = nullptr;
  CMainInfoTrayShoseiryoku* tray_ = nullptr;
};

TEST_F(TribeTrayTest, SupportRowsEndInOtherOrIndependence) {
  struct Case {
    std::vector<std::pair<std::int32_t, std::int32_t>> support;
    std::vector<std::string> ratios;  // texts 7..10
    std::vector<std::string> labels;  // texts 5 and 6
  };
  // The last used row takes what the listed clans leave of 100. With 50, 20, 10 and 5, three clans
  // are listed and "Other" gets 100 - 80 = 20, the fourth clan's 5 included. With 30 and 20 the
  // remaining 50 is "Independence", and a full 60 and 40 adds no row.
  const std::vector<Case> cases = {
      {{{1, 60}, {2, 40}}, {"60%", "40%", "", ""}, {"", ""}},
      {{{1, 50}, {2, 20}, {3, 10}, {4, 5}}, {"50%", "20%", "10%", "20%"}, {Name(3), "Other"}},
      {{{1, 30}, {2, 20}}, {"30%", "20%", "50%", ""}, {"Independence", ""}},
      {{{1, 40}, {2, 30}, {3, 20}}, {"40%", "30%", "20%", "10%"}, {Name(3), "Independence"}},
      {{}, {"100%", "", "", ""}, {"", ""}},
  };
  for (const Case& c : cases) {
    // The first ratio differs in each case, so it is enough to tell which one failed.
    SCOPED_TRACE(c.ratios[0]);
    Support(c.support);
    tray_->SetSubject(tribe_);
    for (std::int32_t i = 0; i < 4; ++i) EXPECT_EQ(Text(7 + i), c.ratios[std::size_t(i)]) << i;
    EXPECT_EQ(Text(5), c.labels[0]);
    EXPECT_EQ(Text(6), c.labels[1]);
  }
  Support({{1, 30}, {2, 20}});
  tray_->SetSubject(tribe_);
  EXPECT_TRUE(tray_->Parts()->IsPartVisible(tt::kFirstSupporterCrestPart + 1));
  EXPECT_FALSE(tray_->Parts()->IsPartVisible(tt::kFirstSupporterCrestPart + 2))
      << "the independence row has no crest";
  // With no supporters, independence moves up to the first row, whose name is text 3.
  Support({});
  tray_->SetSubject(tribe_);
  EXPECT_EQ(Text(3), "Independence");
}

TEST_F(TribeTrayTest, EqualRatiosListTheLaterEntryFirst) {
  // Clan 3 leads with 40; clans 1 and 2 tie at 30, and clan 2 comes first because its slot is
  // later.
  Support({{1, 30}, {2, 30}, {3, 40}});
  tray_->SetSubject(tribe_);
  EXPECT_EQ(Text(3), Name(3));
  EXPECT_EQ(Text(4), Name(2));
  EXPECT_EQ(Text(5), Name(1));
}

TEST_F(TribeTrayTest, TheHudShowsTheTribeAndItsButtonOpensTheDetails) {
  CBushou& boss = world_.Bushou(200);
  std::strcpy(boss.familyName, "Boss");
  tribe_->SetHead(&boss);
  tribe_->SetSoldierCap(1000);
  tribe_->SetSoldiers(700);
  ASSERT_TRUE(GetMainHud().ShowTribeTray(tribe_));
  EXPECT_EQ(GetMainHud().TrayKind(), tray_kind::kTribe);
  EXPECT_TRUE(tray_->IsTrayShown());
  EXPECT_EQ(Text(1), boss.GetNameTwoLines());
  EXPECT_EQ(Text(2), "700");
  EXPECT_EQ(tray_->Gauge()->value4, 700);
  EXPECT_EQ(tray_->Gauge()->range, 1000);
  CEntityRef ref;
  // Unlike the clan tray, this tray's subject counts as the HUD's selected target.
  GetMainHud().GetSelectedTarget(ref);
  EXPECT_EQ(ref.GetKokujinRaw(), tribe_);
  EXPECT_STRNE(tray_->Button()->GetTooltip(), "");
  tray_->Button()->sig_click(tray_->Button());
  ASSERT_EQ(actions_.lists.size(), 1u);
  EXPECT_EQ(actions_.lists[0].list, TrayList::kDetails);
  EXPECT_EQ(actions_.lists[0].subject, static_cast<CWorldRecord*>(tribe_));
  // Once the tribe is inactive, both ways in must refuse it: the refresh of the tray already
  // showing it and a new request to the HUD.
  world_.SetInactive(tribe_);
  EXPECT_FALSE(tray_->RefreshSubject());
  EXPECT_FALSE(GetMainHud().ShowTribeTray(tribe_));
}

}  // namespace
