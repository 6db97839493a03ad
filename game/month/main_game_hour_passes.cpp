// The hour-pass table of the real-time month.
#include "game/month/main_game_hour_passes.h"

#include <array>
#include <vector>

#include "game/ai/analysis/contribution_accounting.h"
#include "game/month/main_game_callees.h"
#include "game/world/bases/kyoten_siege.h"
#include "game/world/bases/kyoten_soldiers.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan_passes.h"
#include "game/world/stratagems/keiryaku_pass.h"
#include "game/world/tribes/kokujin_soldiers.h"
#include "game/world/world.h"

namespace {

// Calls pass for every clan of the world's clan list, in list order. The walk goes over a
// copy: a pass may run nested rules (base transfers, a clan's fall) that change the list.
template <class Pass>
void ForEveryClanOfTheList(Pass pass) {
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  const std::vector<CSeiryoku*> clans(world->GetSeiryokuList().begin(),
                                      world->GetSeiryokuList().end());
  for (CSeiryoku* clan : clans)
    if (clan != nullptr) pass(clan);
}

// The same over the live clans only.
template <class Pass>
void ForEveryLiveClan(Pass pass) {
  ForEveryClanOfTheList([&](CSeiryoku* clan) {
    if (IsValidRecord(clan)) pass(clan);
  });
}

void RunLoyaltyStages(IMainGameCallees&, const CGameDate&) { UpdateLoyaltyStages(); }
void RunClampAllTribes(IMainGameCallees&, const CGameDate&) { ClampAllTribes(); }
void RunMonthlyClanUpdate(IMainGameCallees& c, const CGameDate&) {
  ForEveryClanOfTheList([&](CSeiryoku* clan) { c.MonthlyClanUpdate(clan); });
}
void RunUpdateWeather(IMainGameCallees& c, const CGameDate&) { c.UpdateWeather(); }
// The month-end step's clan counters; the lord corps' risk counters and the player corps'
// proposal counters go down with the corps passes of the same hour.
void RunRestCounters(IMainGameCallees&, const CGameDate&) {
  ForEveryClanOfTheList([](CSeiryoku* clan) { clan->DecrementRestCounter(); });
}
void RunButaiDailyTraits(IMainGameCallees& c, const CGameDate&) { c.UpdateButaiDailyTraits(); }
void RunDailySupplyAndSiege(IMainGameCallees& c, const CGameDate&) {
  c.UpdateDailySupplyAndSiege();
}
// Bases that give up: once a day, after the day's siege effects.
void RunCheckSurrenderAll(IMainGameCallees&, const CGameDate&) { CheckSurrenderAll(); }
// The bases not under siege take in recruits and lose deserters on the soldier step's days.
void RunKyotenSoldierStep(IMainGameCallees&, const CGameDate& now) {
  ::RunKyotenSoldierStep(now.day);
}
// Each clan's requests are checked, then its defence aid as supporter is counted.
void RunCheckReinforcements(IMainGameCallees& c, const CGameDate&) {
  ForEveryLiveClan([&](CSeiryoku* clan) {
    c.CheckReinforcements(clan);
    AccountDefenceAid(clan);
  });
}
void RunShownCorpsPass(IMainGameCallees& c, const CGameDate& now) {
  const std::int32_t slot = GetShownGundanSlot(now.day);
  if (slot >= 0) c.ShownCorpsPass(slot);
}
void RunGrantAlliedSupplies(IMainGameCallees& c, const CGameDate&) { c.GrantAlliedSupplies(); }
void RunDeliverGift(IMainGameCallees& c, const CGameDate&) {
  ForEveryClanOfTheList([&](CSeiryoku* clan) { c.DeliverGift(clan); });
}
void RunCourtPetition(IMainGameCallees& c, const CGameDate&) {
  ForEveryClanOfTheList([&](CSeiryoku* clan) { c.ProcessCourtPetition(clan); });
}
void RunTitleGrant(IMainGameCallees& c, const CGameDate&) {
  ForEveryClanOfTheList([&](CSeiryoku* clan) { c.ProcessTitleGrant(clan); });
}
// A resolution may open modal loops that change the clan list (absorptions, base transfers,
// break-offs): the pass walks a copy taken before the first clan.
void RunNegotiations(IMainGameCallees& c, const CGameDate&) {
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  const auto& list = world->GetSeiryokuList();
  const std::vector<CSeiryoku*> clans(list.begin(), list.end());
  for (CSeiryoku* clan : clans)
    if (IsValidRecord(clan)) c.ProcessNegotiations(clan);
}
// KeiryakuDayPass: day 1 the monthly countdown and the neglect reset, day 30 the secret
// talks' pass, then the daily pass every day.
void RunKeiryakuDayPass(IMainGameCallees& c, const CGameDate& now) {
  if (now.day == 1) {
    CountDownKeiryakuActiveLimits();
    c.ResetMitsudanNeglect();
  }
  if (now.day == 30) c.MikkokuPass();
  KeiryakuDailyPass(now.day);
}
void RunCoalitionPass(IMainGameCallees& c, const CGameDate&) {
  c.FormRengou();
  c.RecruitIntoRengou();
}
void RunDiplomaticEvents(IMainGameCallees& c, const CGameDate&) { c.RunDiplomaticEvents(); }

constexpr MonthDays kWeatherDays = OnDays({10, 20, 30});

constexpr std::array kHourPassRows = {
    HourPassRow{kEveryDay, 0, "UpdateLoyaltyStages", &RunLoyaltyStages},
    HourPassRow{OnDays({1}), 0, "ClampAllTribes", &RunClampAllTribes},
    HourPassRow{OnDays({1}), 0, "MonthlyClanUpdate", &RunMonthlyClanUpdate},
    HourPassRow{kWeatherDays, 0, "UpdateWeather", &RunUpdateWeather},
    HourPassRow{OnDays({30}), 0, "DecrementRestCounter", &RunRestCounters},
    HourPassRow{kEveryDay, 2, "UpdateButaiDailyTraits", &RunButaiDailyTraits},
    HourPassRow{kEveryDay, 2, "UpdateDailySupplyAndSiege", &RunDailySupplyAndSiege},
    HourPassRow{kEveryDay, 2, "CheckSurrenderAll", &RunCheckSurrenderAll},
    HourPassRow{kEveryDay, 2, "RunKyotenSoldierStep", &RunKyotenSoldierStep},
    HourPassRow{kWeatherDays, 10, "UpdateWeather", &RunUpdateWeather},
    HourPassRow{kEveryDay, 16, "CheckReinforcements", &RunCheckReinforcements},
    HourPassRow{kEveryDay, 16, "ShownCorpsPass", &RunShownCorpsPass},
    HourPassRow{DayRange(5, 25), 18, "GrantAlliedSupplies", &RunGrantAlliedSupplies},
    HourPassRow{kEveryDay, 18, "DeliverGift", &RunDeliverGift},
    HourPassRow{kEveryDay, 18, "ProcessCourtPetition", &RunCourtPetition},
    HourPassRow{kEveryDay, 18, "ProcessTitleGrant", &RunTitleGrant},
    HourPassRow{kEveryDay, 18, "ProcessNegotiations", &RunNegotiations},
    HourPassRow{kEveryDay, 20, "KeiryakuDayPass", &RunKeiryakuDayPass},
    HourPassRow{OnDays({26}), 20, "FormRengou", &RunCoalitionPass},
    HourPassRow{OnDays({27}), 20, "RunDiplomaticEvents", &RunDiplomaticEvents},
};

}  // namespace

std::span<const HourPassRow> GetHourPassRows() { return kHourPassRows; }
