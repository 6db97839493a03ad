// The travel days of the diplomacy commands: every envoy, messenger and gift travels its
// speed parameter in map cells a day, and each command keeps the days within 5..25.
#include "game/command/diplomacy/koushou_command.h"
#include "game/command/diplomacy/koushou_dialog.h"
#include "game/command/diplomacy/naitsuu_command.h"
#include "game/command/diplomacy/okurimono_command.h"
#include "game/command/diplomacy/rengou_command.h"
#include "game/command/diplomacy/yakushoku_command.h"

#include "fixtures/world/screens/message_id_presentation.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/world/live/live_map_contract.h"
#include "tests/game/command/diplomacy/line_clans.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Checks that the diplomacy commands share one travel rule: distance in map cells divided by a
// speed parameter, rounded down and held within 5 to 25 days. The clans stand in a line and
// MoveClanOne sets how far clan 1 is from clan 0. The test runs every command against every
// distance and speed, reading the days from wherever that command leaves them. The live map
// contract is installed for the test's lifetime, because lords must be found where their base now
// stands.
class EnvoyTravelDaysTest : public ::testing::Test {
 public:
  EnvoyTravelDaysTest() {
    bases_ = line_clans::PlaceLineClans(world_, params_, ParamId::GAIKOU_H07_KOUSHOU_SPEED,
                                        {0, 1, 2, 3, 4});
    Base(0)->GetGundan()->SetHeadquarters(Base(0));
    previousMap_ = SetMapContract(&map_);
  }
  // The contract is a global pointer to a member, so it has to be put back before map_ is
  // destroyed.
  ~EnvoyTravelDaysTest() override { SetMapContract(previousMap_); }

  CSeiryoku& Clan(std::int32_t id) { return world_.Seiryoku(id); }
  CKyoten* Base(std::int32_t id) { return bases_[static_cast<std::size_t>(id)]; }
  // Clan 1's base, and its lord with it, the cells east of clan 0's base.
  void MoveClanOne(std::int32_t cells) {
    // The target is measured from the start of the line, not from the present place, so repeated
    // calls do not add up. Cells are converted to site units along x.
    CShisetsuObj* building = Base(1)->GetMainBuilding();
    const MapPoint start = line_clans::kLineStart;
    building->Place(building->GetShisetsu(),
                    {start.x + cells * CShisetsuObj::kSiteUnitsPerCell, start.y}, 0,
                    CShisetsuObj::kStateStanding, false);
    // Moving the building is not enough: the base has to take over its new position before
    // distances are measured.
    Base(1)->RefreshPosition();
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::MessageIdPresentation ui_;
  // Officers stand where the map says their base is.
  CLiveMapContract map_;
  IMapContract* previousMap_ = nullptr;
  std::vector<CKyoten*> bases_;
};

TEST_F(EnvoyTravelDaysTest, EveryCommandTravelsItsSpeedInMapCellsADayWithinFiveToTwentyFive) {
  // The entries hide how each command reports its days behind one signature. Several of them use
  // the same speed parameter.
  const struct Command {
    const char* name;
    ParamId speed;
    std::function<std::int32_t(EnvoyTravelDaysTest&)> days;
  } commands[] = {
      {"negotiation", ParamId::GAIKOU_H07_KOUSHOU_SPEED,
       [](EnvoyTravelDaysTest& t) {
         // The negotiation returns no days here; they are read back from the receiving clan's
         // record, so the receiver comes first in the query.
         ExecuteKoushou(&t.Clan(0), &t.Clan(1), koushou::kKindVassal, nullptr);
         return GetNegotiationDays(&t.Clan(1), &t.Clan(0));
       }},
      {"negotiation dialog", ParamId::GAIKOU_H07_KOUSHOU_SPEED,
       [](EnvoyTravelDaysTest& t) {
         return OpenKoushouDialog(&t.Clan(0), t.Base(1)).proposal.extra5;
       }},
      {"collusion", ParamId::GAIKOU_H07_KOUSHOU_SPEED,
       [](EnvoyTravelDaysTest& t) {
         return GetNaitsuuArrivalDays(t.Base(0)->GetGundan(), t.Clan(1).GetDaimyou());
       }},
      {"gift", ParamId::GAIKOU_H07_OKURIMONO_SPEED,
       [](EnvoyTravelDaysTest& t) { return GetOkurimonoDays(&t.Clan(1), &t.Clan(0)); }},
      {"title grant", ParamId::GAIKOU_H07ZV_YAKUSHOKU_SPEED,
       [](EnvoyTravelDaysTest& t) { return CalcYakushokuDays(&t.Clan(1)); }},
      {"coalition reply", ParamId::GAIKOU_H07_KOUSHOU_SPEED,
       [](EnvoyTravelDaysTest& t) { return ScheduleRengouReply(&t.Clan(0), &t.Clan(1), 0); }},
  };
  // Rounding down shows in 38 / 3 = 12.67, which gives 12. The limits show in 36 / 12 = 3, raised
  // to 5, and 400 / 12 = 33, cut to 25. A speed of 0 must give the upper limit without dividing.
  const struct {
    const char* what;
    std::int32_t cells, speed, days;
  } cases[] = {
      {"three cells at one a day: at least 5", 3, 1, 5},
      {"twelve cells at one a day", 12, 1, 12},
      {"36 cells at three a day", 36, 3, 12},
      {"a day begun is not counted", 38, 3, 12},
      {"36 cells at the default twelve a day: at least 5", 36, 12, 5},
      {"240 cells at the default twelve a day", 240, 12, 20},
      {"400 cells at the default twelve a day: at most 25", 400, 12, 25},
      {"no speed: at most 25", 12, 0, 25},
  };
  for (const Command& command : commands) {
    for (const auto& c : cases) {
      MoveClanOne(c.cells);
      // Only the command's own parameter changes. The same 36 cells must give 12 days at speed 3
      // and 5 days at speed 12, so a command that read another speed would fail.
      params_.Set(command.speed, c.speed);
      EXPECT_EQ(command.days(*this), c.days) << command.name << ": " << c.what;
    }
    // The last case leaves the speed at 0; restoring it keeps that from reaching the next command.
    params_.Set(command.speed, line_clans::kSpeed);
  }
}

}  // namespace
