// The clan choice's world writes on the playable world: the spare clan records reserved for
// new clans, the noted candidates, a created clan dissolved with its lord put back, and the
// clan list's order by the lord's province.
#include "game/world/rules/start/new_daimyou_setup.h"

#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/seiryoku_founding.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/rules/officers/ronin_rules.h"
#include "game/world/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr std::int32_t kStartYear = 1560;
// A registered officer's id (band 1).
constexpr std::int32_t kRegisteredOfficer = 1860;

class NewDaimyouSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::BuildPlayableWorld(world_);
    fixtures::PutPlayableClansInPlay(world_);
  }

  std::int32_t CountFreeClanRecords() {
    std::int32_t free = 0;
    for (std::int32_t id = 0; id < 120; ++id) {
      const CSeiryoku* clan = world_.World().GetSeiryoku(id);
      free += !clan->IsValid() && clan->GetHouseCode() == -1 ? 1 : 0;
    }
    return free;
  }
  // Makes clan records valid from id 3 upward until `free` records stay free.
  void LeaveFreeClanRecords(std::int32_t free) {
    for (std::int32_t id = 3; id < 120 && CountFreeClanRecords() > free; ++id)
      world_.MakeSeiryokuValid(world_.World().GetSeiryoku(id));
    ASSERT_EQ(CountFreeClanRecords(), free);
  }
  // A registered officer serving at the first base.
  CBushou* PlaceRegisteredOfficer(std::int16_t debutYear) {
    CBushou* officer = world_.World().GetBushou(kRegisteredOfficer);
    BushouTemplate t;
    t.familyName = "Kaneda";
    t.givenName = "Shin";
    t.status = static_cast<std::int32_t>(BushouStatus::General);
    t.debutYear = debutYear;
    officer->AssignFromTemplate(t);
    world_.World().AddBushou(officer);
    PlaceBushouAtKyoten(officer, world_.World().GetKyoten(fixtures::kPlayableBases[0]));
    return officer;
  }

  fixtures::TestWorld world_;
};

TEST_F(NewDaimyouSetupTest, SixteenFreeClanRecordsStayFree) {
  struct Case {
    std::int32_t free;
    std::int32_t answer;
    std::size_t reserved;
  };
  for (const Case c : {Case{20, 4, 4}, Case{17, 1, 1}, Case{16, 0, 0}, Case{10, -6, 0}}) {
    LeaveFreeClanRecords(c.free);
    std::vector<CSeiryoku*> list;
    EXPECT_EQ(ReserveFreeClanRecords(list), c.answer) << c.free;
    ASSERT_EQ(list.size(), c.reserved) << c.free;
    // The lowest free ids, in order.
    for (std::size_t i = 1; i < list.size(); ++i)
      EXPECT_LT(list[i - 1]->GetIndex(), list[i]->GetIndex());
  }
}

TEST_F(NewDaimyouSetupTest, CandidatesAreNotedOnlyWithSpareClanRecords) {
  NewDaimyouSetup setup;
  LeaveFreeClanRecords(20);
  // No registered officer yet.
  EXPECT_FALSE(PrepareNewDaimyouCandidates(setup, kStartYear));
  // One who comes into the game after the start is no candidate.
  CBushou* officer = PlaceRegisteredOfficer(kStartYear + 1);
  EXPECT_FALSE(PrepareNewDaimyouCandidates(setup, kStartYear));
  officer->SetDebutYear(kStartYear);
  ASSERT_TRUE(PrepareNewDaimyouCandidates(setup, kStartYear));
  EXPECT_EQ(setup.reservedClans.size(), 4u);
  EXPECT_EQ(setup.savedLocations.at(officer), officer->GetLocationObject());
  EXPECT_EQ(setup.savedStatus.at(officer), std::uint8_t(BushouStatus::General));
  EXPECT_FALSE(HasCreatedClans(setup));

  // With a candidate but no spare record: false and nothing noted.
  NewDaimyouSetup full;
  LeaveFreeClanRecords(16);
  EXPECT_FALSE(PrepareNewDaimyouCandidates(full, kStartYear));
  EXPECT_TRUE(full.savedLocations.empty());
  EXPECT_TRUE(full.savedStatus.empty());
  EXPECT_TRUE(full.reservedClans.empty());
}

TEST_F(NewDaimyouSetupTest, ADissolvedCreatedClanGivesItsLordBack) {
  LeaveFreeClanRecords(20);
  CBushou* officer = PlaceRegisteredOfficer(kStartYear);
  CKyoten* home = officer->GetLocationKyoten();
  CSeiryoku* homeClan = officer->GetSeiryoku();
  NewDaimyouSetup setup;
  ASSERT_TRUE(PrepareNewDaimyouCandidates(setup, kStartYear));
  CSeiryoku* created = setup.reservedClans.front();
  CKyoten* site = world_.PlaceKyoten(400, nullptr);
  ASSERT_EQ(FoundSeiryoku(officer, site, {}, 5, created), created);
  ASSERT_EQ(officer->GetSeiryoku(), created);
  EXPECT_TRUE(HasCreatedClans(setup));

  EXPECT_TRUE(DissolveCreatedClan(setup, created));
  EXPECT_FALSE(created->IsValid());
  const auto& clans = world_.World().GetSeiryokuList();
  EXPECT_EQ(std::find(clans.begin(), clans.end(), created), clans.end());
  EXPECT_EQ(officer->GetLocationKyoten(), home);
  EXPECT_TRUE(officer->IsGeneral());
  EXPECT_EQ(officer->GetSeiryoku(), homeClan);
  const auto& residents = home->GetResidents();
  EXPECT_NE(std::find(residents.begin(), residents.end(), officer), residents.end());
  EXPECT_FALSE(HasCreatedClans(setup));
  // A record that holds no clan is left alone.
  EXPECT_FALSE(DissolveCreatedClan(setup, created));
}

TEST_F(NewDaimyouSetupTest, AClanWhoseLordStandsOutsideAnyProvinceComesFirst) {
  const std::vector<CSeiryoku*> before = ClansInSelectionOrder();
  ASSERT_EQ(before.size(), fixtures::kPlayableClans.size());
  // The last clan's lord leaves the map (he stands nowhere).
  CSeiryoku* last = before.back();
  last->GetDaimyou()->SetLocationKyoten(nullptr);
  const std::vector<CSeiryoku*> after = ClansInSelectionOrder();
  EXPECT_EQ(after.front(), last);
  // The others keep their order.
  EXPECT_EQ(std::vector<CSeiryoku*>(after.begin() + 1, after.end()),
            std::vector<CSeiryoku*>(before.begin(), before.end() - 1));
}

TEST_F(NewDaimyouSetupTest, ClansWhoseLordsShareAProvinceKeepTheirOrder) {
  std::vector<CSeiryoku*> clans = ClansInSelectionOrder();
  CKyoten* place = clans.front()->GetDaimyou()->GetLocationKyoten();
  for (CSeiryoku* clan : clans) clan->GetDaimyou()->SetLocationKyoten(place);
  std::sort(clans.begin(), clans.end(),
            [](const CSeiryoku* a, const CSeiryoku* b) { return a->GetIndex() < b->GetIndex(); });
  EXPECT_EQ(ClansInSelectionOrder(), clans);
}

}  // namespace
