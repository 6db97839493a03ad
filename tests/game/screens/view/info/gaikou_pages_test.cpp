// The clan relations pages over the information fixture world with more clans in play: their
// layouts against their transcriptions, the agreement texts and icons, the grid of tied clans
// with its "Others" count, the own clan's form, a vassal owner's grid and the pages' sizes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/resource/get_msg.h"
#include "game/screens/view/info/info_page_gaikou.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/world.h"
#include "tests/game/screens/view/info/info_page_csv.h"
#include "tests/game/screens/view/info/info_pages_fixture.h"

namespace {

using namespace info_pages_test;
using namespace info_test;
namespace gps = gaikou_pages;
namespace gpc = gaikou_page;
namespace gpk = gaikou_kyoten_page;

// The file is included as the initialiser itself, so its content must be written as a C++ string
// literal and not as bare comma-separated text.
constexpr const char* kGaikouPageCsv =
#include "tests/game/screens/view/info/info_page_gaikou.csv"
    ;
constexpr const char* kGaikouKyotenPageCsv =
#include "tests/game/screens/view/info/info_page_gaikou_kyoten.csv"
    ;

TEST(GaikouPageLayouts, EqualTheirTranscriptions) {
  {
    // The braces end this trace before the second layout is checked, so a failure there is
    // reported under its own name only.
    SCOPED_TRACE("clan relations");
    ExpectLayoutMatchesTranscription(gpc::kPage, kGaikouPageCsv);
  }
  SCOPED_TRACE("clan relations of a base");
  ExpectLayoutMatchesTranscription(gpk::kPage, kGaikouKyotenPageCsv);
}

// The first clan made valid beyond the fixture world's three.
constexpr std::int32_t kFirstExtraClan = 3;

// The tests show the pages for base_ and read the relations of owner_, the clan holding that base.
// Neither the ties nor the clans in play are fixed here; each test adds what it needs.
class GaikouPagesTest : public InfoPagesTest {
 protected:
  void SetUp() override {
    InfoPagesTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    base_ = Fixture().Base(kScoutedBase);
    owner_ = base_->GetSeiryoku();
    // The page has a separate form for the player's own clan, so the tests of the other form would
    // be meaningless if the player held this base.
    ASSERT_NE(owner_, Fixture().Player());
  }
  // Clans 3.. up to count extra ones in play beside the fixture's three.
  std::vector<CSeiryoku*> ExtraClans(std::int32_t count) {
    CWorld& world = Fixture().World().World();
    // Copied because the list of clans in play is replaced as a whole below; the clans already in
    // it have to be handed back along with the new ones.
    std::vector<CSeiryoku*> inPlay(world.GetSeiryokuList().begin(), world.GetSeiryokuList().end());
    std::vector<CSeiryoku*> extra;
    // Ids run on from 3, so a count of 13 takes clans 3 to 15. A second call in one test would add
    // the same ids to the list again.
    for (std::int32_t id = kFirstExtraClan; id < kFirstExtraClan + count; ++id) {
      CSeiryoku* clan = world.GetSeiryoku(id);
      extra.push_back(clan);
      inPlay.push_back(clan);
    }
    Fixture().World().SetSeiryokuInPlay(inPlay);
    return extra;
  }
  // Reads base_ at the time of the call, so a test turns the page to another clan by assigning
  // base_ first.
  void Show(CInfoPageBase& page) {
    const CEntityRef ref = BaseRef(base_);
    page.SetSubject(&ref);
  }
  // Counts crests, since a cell in use always has one in these tests, whereas the icon and value
  // beside it may be hidden, as for a suzerain.
  static std::int32_t ShownCells(const CInfoPageBase& page) {
    std::int32_t shown = 0;
    for (std::int32_t r = 0; r < gps::kGridCells; ++r)
      shown += Shown(page.Picture(gps::kFirstGridCrest + r)) ? 1 : 0;
    return shown;
  }

  CKyoten* base_ = nullptr;
  CSeiryoku* owner_ = nullptr;
};

TEST_F(GaikouPagesTest, TheAgreementWithThePlayerShowsItsIconAndMonths) {
  CSeiryoku* player = Fixture().Player();
  auto* clanPage = MakePage<CInfoPageGaikou>();
  auto* basePage = MakePage<CInfoPageGaikouKyoten>();
  struct Case {
    const char* name;
    std::int32_t alliance, truce;
    std::int32_t icon;
    const char* clanText;
    const char* baseText;
  };
  // The two pages differ only for long agreements: 150 months read "99 months left" on the clan
  // page and "150 months left" on the base page. Values below 10 are padded with a space, and 361
  // or 400 months count as unlimited. An icon of -1 stands for a hidden picture.
  const Case cases[] = {
      {"unlimited alliance", 400, 0, gps::kAllianceIcon, "Unlimited", "Unlimited"},
      {"long alliance", 150, 0, gps::kAllianceIcon, "99 months left", "150 months left"},
      {"short alliance", 7, 0, gps::kAllianceIcon, " 7 months left", " 7 months left"},
      {"truce", 0, 12, gps::kTruceIcon, "12 months left", "12 months left"},
      {"unlimited truce", 0, 361, gps::kTruceIcon, "Unlimited", "Unlimited"},
      {"none", 0, 0, -1, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both values are written in every case, zeros included, so an alliance from an earlier case
    // cannot hide the truce under test.
    player->SetDoumeiMonths(owner_, c.alliance);
    player->SetTeisenMonths(owner_, c.truce);
    Show(*clanPage);
    Show(*basePage);
    // Folds visibility and image into one number, so a hidden picture compares as -1 even if it
    // still holds an old image.
    const auto icon = [&](const CInfoPageBase& page, std::int32_t picture) {
      return Shown(page.Picture(picture)) ? page.Picture(picture)->GetImageId() : -1;
    };
    EXPECT_EQ(icon(*clanPage, gpc::kRoles.agreementIcon), c.icon);
    EXPECT_EQ(icon(*basePage, gpk::kRoles.agreementIcon), c.icon);
    EXPECT_EQ(Text(*clanPage, gpc::kRoles.agreementText), c.clanText);
    EXPECT_EQ(Text(*basePage, gpk::kRoles.agreementText), c.baseText);
  }
  // A suzerain either way takes precedence over the alliance.
  player->SetDoumeiMonths(owner_, 20);
  owner_->SetSuzerain(player);
  Show(*clanPage);
  EXPECT_EQ(clanPage->Picture(gpc::kRoles.agreementIcon)->GetImageId(), gps::kVassalageIcon);
  EXPECT_EQ(Text(*clanPage, gpc::kRoles.agreementText), "");
}

TEST_F(GaikouPagesTest, AgreementCShowsItsIconAndKeepsTheAgreementInPlace) {
  CSeiryoku* player = Fixture().Player();
  player->SetDoumeiMonths(owner_, 30);
  auto* page = MakePage<CInfoPageGaikou>();
  Show(*page);
  EXPECT_FALSE(Shown(page->Picture(gpc::kRoles.agreementCIcon)));
  // With the agreement C icon hidden, the agreement moves 48 to the left: the icon from 214 to 166
  // and its text from 267 to 219.
  EXPECT_EQ(page->Picture(gpc::kRoles.agreementIcon)->x, 214 - 48);
  EXPECT_EQ(page->Label(gpc::kRoles.agreementText)->x, 267 - 48);
  // Any months here bring up the extra icon, and the agreement must return to its places in the
  // table.
  owner_->SetEngunMonths(player, 3);
  Show(*page);
  EXPECT_TRUE(Shown(page->Picture(gpc::kRoles.agreementCIcon)));
  EXPECT_EQ(page->Picture(gpc::kRoles.agreementIcon)->x, 214);
  EXPECT_EQ(page->Label(gpc::kRoles.agreementText)->x, 267);
  EXPECT_EQ(Text(*page, gpc::kRoles.trustCaption), "Trust");
}

TEST_F(GaikouPagesTest, ThirteenTiedClansFillElevenCellsAndCountTheOthers) {
  const std::vector<CSeiryoku*> clans = ExtraClans(13);
  auto* page = MakePage<CInfoPageGaikou>();
  // Twelve: every cell, no "Others".
  for (std::size_t i = 0; i < 12; ++i) owner_->SetDoumeiMonths(clans[i], std::int32_t(10 + i));
  Show(*page);
  EXPECT_EQ(ShownCells(*page), 12);
  EXPECT_FALSE(Shown(page->Label(gpc::kRoles.othersLabel)));
  // Twelve cells in three lines, so four to a line; the line count is also the index into the
  // table of page heights.
  EXPECT_EQ(page->GridLines(), 3);
  EXPECT_EQ(page->height, gpc::kRoles.otherHeights[3]);
  // Thirteen: eleven cells and "2 Others"; the shortest alliances first.
  owner_->SetDoumeiMonths(clans[12], 5);
  Show(*page);
  EXPECT_EQ(ShownCells(*page), 11);
  EXPECT_EQ(Text(*page, gpc::kRoles.othersLabel), "2 Others");
  EXPECT_EQ(page->Picture(gps::kFirstGridCrest)->GetImageId(), clans[12]->GetKamonPictureId(0));
  EXPECT_EQ(Text(*page, gpc::kRoles.firstGridValue), "5");
  EXPECT_EQ(page->Picture(gps::kFirstGridIcon)->GetImageId(), gps::kGridAllianceIcon);
}

TEST_F(GaikouPagesTest, TiesSortByValueThenClanAndShowTheirMarks) {
  const std::vector<CSeiryoku*> clans = ExtraClans(4);
  owner_->SetDoumeiMonths(clans[0], 400);  // unlimited: " - "
  owner_->SetTeisenMonths(clans[1], 6);
  clans[2]->SetSuzerain(owner_);  // a vassal of the owner
  owner_->SetDoumeiMonths(clans[3], 6);
  // The collected list is checked before the page, so a wrong order can be told apart from a wrong
  // drawing of it.
  const std::vector<gps::Tie> ties = gps::CollectTies(*owner_, Fixture().Player());
  ASSERT_EQ(ties.size(), 4u);
  // The sort keys are 6, 6, 362 and 400. The two equal ones fall back to the clan index, which
  // puts the truce of clans[1] before the alliance of clans[3].
  EXPECT_EQ(ties[0].clan, clans[1]);  // 6, lower index first
  EXPECT_EQ(ties[1].clan, clans[3]);
  EXPECT_EQ(ties[2].clan, clans[2]);  // vassalage, 362
  EXPECT_EQ(ties[3].clan, clans[0]);  // 400
  auto* page = MakePage<CInfoPageGaikouKyoten>();
  Show(*page);
  struct Cell {
    std::int32_t icon;
    const char* value;
  };
  // Same order as the ties above. Neither the vassal nor the unlimited alliance has months to
  // show, so both read " - ", though they sort by 362 and 400.
  const Cell cells[] = {{gps::kGridTruceIcon, "6"},
                        {gps::kGridAllianceIcon, "6"},
                        {gps::kGridVassalIcon, " - "},
                        {gps::kGridAllianceIcon, " - "}};
  for (std::int32_t r = 0; r < 4; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(page->Picture(gps::kFirstGridIcon + r)->GetImageId(), cells[r].icon);
    EXPECT_EQ(Text(*page, gpk::kRoles.firstGridValue + r), cells[r].value);
  }
  // Four ties just fill one line.
  EXPECT_EQ(page->GridLines(), 1);
}

TEST_F(GaikouPagesTest, AVassalOwnerShowsOnlyItsSuzerain) {
  const std::vector<CSeiryoku*> clans = ExtraClans(3);
  // This alliance and the truce below would each fill a cell for an independent clan; they are set
  // to prove that a suzerain keeps them out of the grid.
  owner_->SetDoumeiMonths(clans[0], 12);
  owner_->SetSuzerain(clans[1]);
  owner_->SetTeisenMonths(clans[2], 4);
  auto* page = MakePage<CInfoPageGaikou>();
  Show(*page);
  EXPECT_EQ(ShownCells(*page), 1);
  EXPECT_EQ(page->Picture(gps::kFirstGridCrest)->GetImageId(), clans[1]->GetKamonPictureId(0));
  // The single cell carries the crest alone; the relation is told by the suzerain label instead of
  // an icon and months.
  EXPECT_FALSE(Shown(page->Picture(gps::kFirstGridIcon)));
  EXPECT_FALSE(Shown(page->Label(gpc::kRoles.firstGridValue)));
  EXPECT_TRUE(Shown(page->Label(gpc::kRoles.suzerainLabel)));
  EXPECT_EQ(Text(*page, gpc::kRoles.suzerainLabel), GetMsg(gps::kSuzerainMessage, clans[1]));
}

TEST_F(GaikouPagesTest, ThePlayersOwnClanShowsCourtTrustAndLiftsTheGrid) {
  // The headquarters base belongs to the player, which switches the page to its own-clan form.
  base_ = Fixture().Base(kHqBase);
  Fixture().Player()->SetCourtFavour(42);
  auto* page = MakePage<CInfoPageGaikou>();
  Show(*page);
  ASSERT_TRUE(page->IsShown());
  EXPECT_TRUE(page->IsOwnClan());
  EXPECT_EQ(Text(*page, gpc::kRoles.courtCaption), "Court Trust");
  EXPECT_EQ(Text(*page, gpc::kRoles.courtValue), "42");
  EXPECT_TRUE(Shown(page->Picture(gps::kTrustIcon)));
  for (const std::int32_t picture : {gpc::kRoles.attitudeIcon, gpc::kRoles.agreementIcon,
                                     gpc::kRoles.agreementCIcon, gpc::kRoles.budgetIcon})
    EXPECT_FALSE(Shown(page->Picture(picture))) << picture;
  EXPECT_FALSE(Shown(page->Label(gpc::kRoles.trustValue)));
  EXPECT_EQ(ShownCells(*page), 0);
  // Without the rows about relations to the player, the grid moves up by 26: the separator from
  // 128 to 102 and the first crest from 134 to 108. The "Others" label also moves 20 to the left,
  // from 302 to 282.
  EXPECT_EQ(page->Picture(gps::kSeparator)->y, 128 - 26);
  EXPECT_EQ(page->Picture(gps::kFirstGridCrest)->y, 134 - 26);
  EXPECT_EQ(page->Label(gpc::kRoles.othersLabel)->x, 302 - 20);
  // Own and other clans have separate height tables, both indexed by the number of grid lines,
  // here 0.
  EXPECT_EQ(page->height, gpc::kRoles.ownHeights[0]);
  EXPECT_EQ(page->width, 418);
  // Another clan's base: back at the table's places and the other-clan height.
  base_ = Fixture().Base(kScoutedBase);
  Show(*page);
  EXPECT_FALSE(page->IsOwnClan());
  EXPECT_EQ(page->Picture(gps::kFirstGridCrest)->y, 134);
  EXPECT_EQ(Text(*page, gpc::kRoles.courtCaption), "");
}

TEST_F(GaikouPagesTest, TheClanPageHeadsWithTheClansSize) {
  auto* page = MakePage<CInfoPageGaikou>();
  Show(*page);
  EXPECT_EQ(Text(*page, gpc::kRoles.clanName), owner_->GetName());
  EXPECT_EQ(Text(*page, gpc::kRoles.basesValue), std::to_string(owner_->CountKyoten(false)));
  auto* basePage = MakePage<CInfoPageGaikouKyoten>();
  Show(*basePage);
  EXPECT_EQ(Text(*basePage, gpk::kRoles.baseName), base_->GetName());
  EXPECT_EQ(basePage->width, 538);
  // No ties were set up, so the grid has no lines and the first entry of the height table applies.
  EXPECT_EQ(basePage->height, gpk::kRoles.otherHeights[0]);
}

}  // namespace
