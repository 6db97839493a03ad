// Which officers the game edit offers: the reserved id ranges, the status, and the officers
// of army units and running orders.
#include "game/world/decisions/edit_targets.h"

#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/command/diplomacy/gaikou_orders.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Checks the rule that decides whether an officer may be edited, the comparison that orders the
// edit list, and the collected list that combines the two. Serving() gives an officer a status
// that passes the rule, so that a refusal in a test comes from the id, the unit or the order under
// test and not from the status.
class EditTargetsTest : public ::testing::Test {
 protected:
  CBushou& Serving(std::int32_t id) {
    CBushou& b = world_.Bushou(id);
    b.status = BushouStatus::General;
    return b;
  }

  fixtures::TestWorld world_;
};

TEST_F(EditTargetsTest, ReservedIdRangesAreNotEditable) {
  // The ids stand on both sides of each border. Refused are 1910 to 1929, 2100 to 2179 and 2280 to
  // 2621, both ends included.
  const struct {
    std::int32_t id;
    bool editable;
  } cases[] = {{1909, true},  {1910, false}, {1929, false}, {1930, true}, {2099, true},
               {2100, false}, {2179, false}, {2180, true},  {2279, true}, {2280, false},
               {2621, false}, {2622, true},  {3621, true},  {0, true}};
  for (const auto& c : cases) EXPECT_EQ(IsEditableOfficer(&Serving(c.id)), c.editable) << c.id;
  EXPECT_FALSE(IsEditableOfficer(nullptr));
}

TEST_F(EditTargetsTest, OnlyServingOfficersAndRoninAreEditable) {
  CBushou& b = world_.Bushou(100);
  for (std::int32_t s = -1; s <= 8; ++s) {
    b.status = static_cast<BushouStatus>(s);
    const bool expected = s == 3 || s == 7;  // ronin, serving
    EXPECT_EQ(IsEditableOfficer(&b), expected) << "status " << s;
  }
}

TEST_F(EditTargetsTest, UnitMembersAndOrderParticipantsAreRefused) {
  CBushou& marching = Serving(101);
  CBushou& working = Serving(102);
  // The control case: same status, but in no unit and no order.
  CBushou& idle = Serving(103);
  CButai* unit = world_.PlaceButai(40, &world_.Seiryoku(3));
  unit->Officers().push_back(&marching);
  CMeireiChoutei order;
  order.AddOfficer(&working);
  world_.Registry().Add(&order);
  EXPECT_FALSE(IsEditableOfficer(&marching));
  EXPECT_FALSE(IsEditableOfficer(&working));
  EXPECT_TRUE(IsEditableOfficer(&idle));
  // The order stays registered and only its officer list is emptied, so it is the listing in an
  // order that blocks an officer.
  order.ClearOfficers();
  EXPECT_TRUE(IsEditableOfficer(&working));
}

// The edit list: the player's clan, then the other clans by id, within a clan the serving
// officers at a base by base id, officers without a clan last; 1915 and a unit's officer left
// out.
TEST_F(EditTargetsTest, TheEditListOrdersByPlayerClanBaseAndLeavesOutWhomItMayNotEdit) {
  CSeiryoku& player = world_.Seiryoku(5);
  CSeiryoku& low = world_.Seiryoku(2);
  CSeiryoku& high = world_.Seiryoku(7);
  world_.SetSeiryokuInPlay({&player, &low, &high});
  // The base ids run against the expected order: the player's base has the highest and clan 7's
  // the lowest, so sorting by base before clan would fail.
  CKyoten* playerBase = world_.PlaceKyoten(30, &player);
  CKyoten* lowFirst = world_.PlaceKyoten(10, &low);
  CKyoten* lowSecond = world_.PlaceKyoten(20, &low, false);
  CKyoten* highBase = world_.PlaceKyoten(5, &high);
  // Officer ids rise from 201 to 204 while the expected places run the other way, so a sort by
  // officer id would fail too.
  CBushou* atHigh = world_.PlaceStratagemOfficer(201, highBase, 0, 50);
  CBushou* atLowSecond = world_.PlaceStratagemOfficer(202, lowSecond, 0, 50);
  CBushou* atLowFirst = world_.PlaceStratagemOfficer(203, lowFirst, 0, 50);
  CBushou* atPlayer = world_.PlaceStratagemOfficer(204, playerBase, 0, 50);
  CBushou& ronin = world_.Bushou(205);
  ronin.status = BushouStatus::Ronin;
  // He stays at clan 2's first base, yet must come last, because having no clan outweighs the
  // location.
  ronin.SetLocationKyoten(lowFirst);
  CBushou* reserved = world_.PlaceStratagemOfficer(1915, playerBase, 0, 50);
  CBushou* marching = world_.PlaceStratagemOfficer(206, playerBase, 0, 50);
  world_.PlaceButai(40, &player)->Officers().push_back(marching);
  // Nothing else here marks clan 5 as the player's, so this must come before the sort; by id alone
  // clan 2 would lead.
  world_.GameState().SetPlayerGundan(playerBase->GetGundan());

  std::vector<CBushou*> sorted = {atHigh, &ronin, atLowSecond, atPlayer, atLowFirst};
  std::stable_sort(sorted.begin(), sorted.end(), CompareOfficersForEditList);
  EXPECT_EQ(sorted, (std::vector<CBushou*>{atPlayer, atLowFirst, atLowSecond, atHigh, &ronin}));

  const std::vector<CBushou*> listed = CollectEditableOfficers();
  // The world may hold other editable officers, so the test checks the order and who is in or out,
  // not the exact list.
  EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end(), CompareOfficersForEditList));
  for (CBushou* officer : sorted)
    EXPECT_NE(std::find(listed.begin(), listed.end(), officer), listed.end())
        << officer->GetIndex();
  for (CBushou* officer : {reserved, marching})
    EXPECT_EQ(std::find(listed.begin(), listed.end(), officer), listed.end())
        << officer->GetIndex();
}

}  // namespace
