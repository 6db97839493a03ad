// The castle site, special building and tribe pages over the information fixture world: the
// castle site's officer and status icons, a special building without a base, and the tribe's
// two lines of clan support.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/screens/view/info/info_page_shisetsu.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/world.h"
#include "tests/game/screens/view/info/info_fixture_world.h"
#include "tests/game/screens/view/info/info_page_csv.h"
#include "tests/game/screens/view/info/info_pages_fixture.h"

namespace {

using namespace info_pages_test;
namespace ckp = chikujou_page;
namespace ssp = shisetsu_page;
namespace kjp = kokujin_page;

// Facility kinds the tests give their buildings: a tribe seat and a special building.
constexpr std::int32_t kPageTribeSeatKind = 60;
// PlaceBuilding writes this category into the kind record of the tribe's seat; the special
// building test passes 1 instead.
constexpr std::int32_t kPageTribeSeatCategory = 5;
constexpr std::int32_t kPageSpecialKind = 54;

class BuildingPagesTest : public InfoPagesTest {
 protected:
  // Rewrites the world's own record of the kind before placing a new building of it, so a second
  // call with the same kindId also renames the buildings placed earlier. The building is placed
  // standing and gets no owner here; a test that needs one sets it on the returned pointer and
  // shows the page again.
  CShisetsuObj* PlaceBuilding(std::int32_t kindId, std::int32_t category, const char* name) {
    CWorld& world = Fixture().World().World();
    CShisetsu* kind = world.GetShisetsu(kindId);
    // The copy is cut to the size of Name and stays terminated, so a long test name cannot run
    // over the record.
    std::snprintf(kind->Name, sizeof kind->Name, "%s", name);
    kind->SubName[0] = ' ';
    kind->Category = category;
    CShisetsuObj* building = world.AllocShisetsuObj();
    building->Place(kind, {}, 0, CShisetsuObj::kStateStanding, false);
    return building;
  }
  // The reference lives only for this call. The tests call Show again after each change to a
  // building, its order or its owner, before they read the page.
  void Show(CInfoPageBase& page, CShisetsuObj* building) {
    CEntityRef ref;
    ref.SetShisetsuObj(building);
    page.SetSubject(&ref);
  }
  // A castle-building order on the building, with the officer when one is given.
  void OrderCastleBuilding(CShisetsuObj* building, CBushou* officer) {
    // The order is created and registered first and gets its target and officer afterwards, so it
    // must be filled before the page is shown.
    CMeirei* order = CreateAndRegisterMeirei(ckp::kCastleBuildingOrder);
    // A failed ASSERT returns from this helper only, which is why the helper returns void; the
    // calling test carries on.
    ASSERT_NE(order, nullptr);
    CEntityRef target;
    target.SetShisetsuObj(building);
    order->AddTarget(target);
    // A null officer leaves the order without one, which is the case the page marks with the
    // unassigned icon.
    if (officer != nullptr) order->AddOfficer(officer);
  }
  // Hands out the playable tribe with every support slot emptied, so whatever support the fixture
  // world gave it cannot reach the expected lines.
  CKokujin* Tribe() {
    CKokujin* tribe = Fixture().World().World().GetKokujin(fixtures::kPlayableTribe);
    for (std::int32_t i = 0; i < CKokujin::kSupportSlots; ++i) tribe->SetSupport(i, {});
    return tribe;
  }
};

TEST_F(BuildingPagesTest, ACastleSiteShowsItsOfficerOrTheUnassignedIcon) {
  auto* page = MakePage<CInfoPageChikujou>();
  CShisetsuObj* site = Fixture().Base(info_test::kHqBase)->GetMainBuilding();
  struct Case {
    const char* name;
    bool order, officer;
  };
  // The sequence matters: the order made in the second pass is not removed again, so the case
  // without an order has to run first. Both cases expect the same picture, because a missing order
  // and an order without officer look alike on the page.
  for (const Case c :
       {Case{"no order", false, false}, Case{"an order without officer", true, false}}) {
    SCOPED_TRACE(c.name);
    if (c.order) OrderCastleBuilding(site, nullptr);
    Show(*page, site);
    ASSERT_TRUE(page->IsShown());
    EXPECT_TRUE(Shown(page->Label(ckp::kAssignedCaption)));
    EXPECT_FALSE(Shown(page->Label(ckp::kOfficerLabel)));
    EXPECT_FALSE(Shown(page->Picture(ckp::kOfficerCrest)));
    EXPECT_TRUE(Shown(page->Picture(ckp::kUnassignedIcon)));
    EXPECT_EQ(page->Picture(ckp::kUnassignedIcon)->GetImageId(), 29926);
    EXPECT_FALSE(Shown(page->Picture(ckp::kLinkedIcon)));
  }
  // Read after the loop, so this checks the page as the last case left it.
  EXPECT_EQ(Text(*page, ckp::kDurabilityLabel), std::to_string(site->GetTaikyuu()));
}

TEST_F(BuildingPagesTest, TheCastleSitesOfficerIsNamedAndTheLinkedIconShown) {
  auto* page = MakePage<CInfoPageChikujou>();
  CShisetsuObj* site = Fixture().Base(info_test::kHqBase)->GetMainBuilding();
  CBushou* officer = Fixture().World().World().GetBushou(info_test::kFirstSpareOfficer);
  OrderCastleBuilding(site, officer);
  Show(*page, site);
  EXPECT_TRUE(Shown(page->Label(ckp::kOfficerLabel)));
  // The label holds the two-line form of the name, so a comparison with GetName would not be the
  // same check.
  EXPECT_EQ(Text(*page, ckp::kOfficerLabel), officer->GetNameTwoLines());
  EXPECT_EQ(page->Picture(ckp::kOfficerCrest)->GetImageId(), officer->GetClanCrestPictureId());
  EXPECT_TRUE(Shown(page->Picture(ckp::kLinkedIcon)));
  EXPECT_FALSE(Shown(page->Picture(ckp::kUnassignedIcon)));
}

TEST_F(BuildingPagesTest, ASpecialBuildingOfNoBaseShowsOnlyItsName) {
  auto* page = MakePage<CInfoPageShisetsu>();
  CShisetsuObj* building = PlaceBuilding(kPageSpecialKind, 1, "Mine");
  Show(*page, building);
  ASSERT_TRUE(page->IsShown());
  EXPECT_EQ(Text(*page, ssp::kNameLabel), building->GetName());
  EXPECT_FALSE(Shown(page->Label(ssp::kBaseLabel)));
  EXPECT_FALSE(Shown(page->Picture(ssp::kCrestPicture)));
  // Follows from kPageSpecialKind being 54; another kind number for this building would need
  // another expectation.
  EXPECT_TRUE(page->IsKind54());
  // Owned by a base: its name and its clan's crest.
  CKyoten* base = Fixture().Base(info_test::kScoutedBase);
  // The same building and page are used again, so the base name and crest must appear on a page
  // that has just hidden them.
  building->SetOwnerKyoten(base);
  Show(*page, building);
  EXPECT_EQ(Text(*page, ssp::kBaseLabel), base->GetName());
  EXPECT_EQ(page->Picture(ssp::kCrestPicture)->GetImageId(),
            base->GetSeiryoku()->GetKamonPictureId(0));
}

TEST_F(BuildingPagesTest, TheTribesSupportLines) {
  CKokujin* tribe = Tribe();
  CShisetsuObj* seat = PlaceBuilding(kPageTribeSeatKind, kPageTribeSeatCategory, "Seat");
  // Seat and tribe are linked in both directions: the building names its owner tribe and the tribe
  // names its building.
  seat->SetOwnerKokujin(tribe);
  tribe->SetBuilding(seat);
  auto* page = MakePage<CInfoPageKokujin>();
  CSeiryoku* player = Fixture().Player();
  CSeiryoku* hostile = Fixture().Hostile();
  CSeiryoku* pact = Fixture().World().World().GetSeiryoku(fixtures::kPlayableClanPact);
  struct Line {
    std::string clan, ratio;
  };
  struct Case {
    const char* name;
    std::vector<KokujinSupport> supports;
    Line top, second;
  };
  // Worked shares: 70 for one clan leaves 100 - 70 = 30 for "Independence" on the second line,
  // while 100 leaves nothing and the line is empty. With 50, 30 and 20 the player's 20 takes the
  // second line ahead of the larger 30; once the player's share is 0, the 30 comes back.
  const Case cases[] = {
      {"nobody", {}, {"Independence", "100%"}, {"", ""}},
      {"one at 70", {{hostile, 0, 70}}, {hostile->GetName(), "70%"}, {"Independence", "30%"}},
      {"one at 100", {{hostile, 0, 100}}, {hostile->GetName(), "100%"}, {"", ""}},
      {"the player third",
       {{hostile, 0, 50}, {pact, 0, 30}, {player, 0, 20}},
       {hostile->GetName(), "50%"},
       {player->GetName(), "20%"}},
      {"the player without a share",
       {{hostile, 0, 50}, {pact, 0, 30}, {player, 0, 0}},
       {hostile->GetName(), "50%"},
       {pact->GetName(), "30%"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every slot is emptied before the case's supports go in, so a case with fewer clans than the
    // one before keeps none of the old ones.
    for (std::int32_t i = 0; i < CKokujin::kSupportSlots; ++i) tribe->SetSupport(i, {});
    for (std::size_t i = 0; i < c.supports.size(); ++i)
      tribe->SetSupport(std::int32_t(i), c.supports[i]);
    Show(*page, seat);
    ASSERT_TRUE(page->IsShown());
    EXPECT_EQ(Text(*page, kjp::kTopClanLabel), c.top.clan);
    EXPECT_EQ(Text(*page, kjp::kTopRatioLabel), c.top.ratio);
    EXPECT_EQ(Text(*page, kjp::kSecondClanLabel), c.second.clan);
    EXPECT_EQ(Text(*page, kjp::kSecondRatioLabel), c.second.ratio);
    // The crest belongs to a supporting clan, so it is hidden when the top line reads
    // "Independence".
    EXPECT_EQ(Shown(page->Picture(kjp::kTopCrest)), !c.supports.empty());
  }
  EXPECT_EQ(Text(*page, kjp::kNameLabel), tribe->GetName());
  // A building that is no tribe seat hides the page.
  Show(*page, Fixture().Base(info_test::kHqBase)->GetMainBuilding());
  // The page was visible until now, so this proves that an unsuitable subject hides it and does
  // not leave the old tribe standing.
  EXPECT_FALSE(page->IsShown());
}

}  // namespace
