// The full-size scenario played headless in watch mode with every system real: the new-game
// world of the fixture builders on the grid road map, written as a scenario file and loaded
// by the game's own path, runs through the month-cycle scenes as the program has them: the
// command phase's rows (upkeep, set-up, the computer turns of all 24 planners until the
// sequencer falls idle, the phase end), the delegated phase, the real-time days with every
// think module, and the month-start turns.
//
// Checked throughout: the world stays consistent after every month-start turn and every
// command phase; no corps stock is ever negative; the operation codes of the units stay
// known ones and no corps records two targets of one province; the live officers change
// only through births, comings of age, creations and the deaths the death rules carried
// out; each command phase finishes its computer turns, one corps phase a frame over the
// whole corps list, before its closing row. Two runs leave the same order registry and corps
// stocks after every command phase and save the same bytes.
//
// At every command phase's opening a look at the fields the monthly rules change shows each
// rule acting (or, for a rule that only the player sets going, staying still, and why).
//
// The default run plays three months; the soak (suite FullSizeGameSoak, CTest label soak,
// run by scripts/bench) plays three years (HZ_SOAK_YEARS sets another count), in which capture
// sorties march to their targets and take bases, bases change hands and the lords whose
// death year the fixture puts in the second year are succeeded.
#include "game/headless_game.h"

#include "tests/game/app/headless_scenario_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/game/full_size_game.h"
#include "fixtures/params/param_file_builder.h"
#include "fixtures/world/checks/world_consistency.h"
#include "fixtures/world/map/grid_road_world.h"
#include "fixtures/world/scenario_builder.h"
#include "game/ai/analysis/kokuryoku.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/plan/ai_turn_sequencer.h"
#include "game/ai/think/think_modules.h"
#include "game/ai/think/think_shared.h"
#include "game/army/ai_think_queue.h"
#include "game/army/butai.h"
#include "game/core/scene_types.h"
#include "game/month/ai_turn_wait_row.h"
#include "game/month/command_phase_scene.h"
#include "game/month/delegated_phase_scene.h"
#include "game/month/phase_hook_scene.h"
#include "game/save/save_header.h"
#include "game/save/scenario_header.h"
#include "game/save/system_config.h"
#include "game/scenes/scene_manager.h"
#include "game/world/bases/building_work.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/meirei_registry.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/rules/lifecycle/death_rules.h"
#include "game/world/rules/lifecycle/officer_death.h"
#include "game/world/turn/game_date.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"

namespace {

// Far more frames than a month takes at the slowest game speed (12 frames a step).
constexpr std::int64_t kWholeGameFramesPerMonth = 360 * 12 + 2000;
constexpr std::int32_t kWholeGameDefaultMonths = 3;
constexpr std::int32_t kWholeGameSoakYears = 3;
// Game settings 3 (the game level) and 4 in the settings word.

// The order registry, one line an order in registry order.
std::string DescribeWholeGameOrders() {
  std::ostringstream out;
  GetWorld()->GetMeireiRegistry()->ForEach([&out](CMeirei* order) {
    if (order == nullptr) return;
    out << "order " << order->GetId() << " kind " << order->GetKind() << " corps "
        << (order->GetGundan() != nullptr ? order->GetGundan()->GetIndex() : -1) << " base "
        << (order->GetKyoten() != nullptr ? order->GetKyoten()->GetIndex() : -1) << " days "
        << order->GetTotalRemainingDays() << " finished " << order->IsFinished() << " officers";
    for (const CBushou* officer : order->Officers())
      out << ' ' << (officer != nullptr ? officer->GetIndex() : -1);
    out << " targets";
    for (const CEntityRef& target : order->Targets())
      out << ' ' << static_cast<std::int32_t>(target.GetKind()) << ':' << target.GetIndex();
    out << '\n';
  });
  return out.str();
}

// Every corps' clan and stocks, one line a corps.
std::string DescribeWholeGameStocks() {
  std::ostringstream out;
  for (const CGundan* corps : GetWorld()->GetGundanList()) {
    const CSeiryoku* clan = corps->GetSeiryoku();
    out << "corps " << corps->GetIndex() << " clan " << (clan != nullptr ? clan->GetIndex() : -1)
        << " gold " << corps->GetGold() << " rice " << corps->GetSupplies() << " guns "
        << corps->GetMuskets() << " horses " << corps->GetHorses() << " workers "
        << corps->GetFreeWorkers() << '\n';
  }
  return out.str();
}

// What the monthly rules change, read when a command phase opens (the first one before any
// month-start turn, then one after each).
struct MonthStartLook {
  std::int64_t population = 0;
  // The bases' open districts (the level their population allows) and castle levels.
  std::int64_t openDistricts = 0;
  std::int64_t castleLevels = 0;
  // Commerce, rice yield and troop quality, and the main buildings' durability, summed.
  std::int64_t development = 0;
  std::int64_t durability = 0;
  // Bases whose main building has more durability than at the last look (repaired).
  std::int32_t repairedBases = 0;
  // Bases with more soldiers than at the last look.
  std::int32_t soldierRises = 0;
  std::int32_t supportMin = 100;
  std::int32_t supportMax = 0;
  std::int64_t supportSum = 0;
  // A checksum of every live officer's loyalty factors.
  std::int64_t loyaltyFactors = 0;
  // Live clans' friendship toward every other live clan, summed.
  std::int64_t friendship = 0;
  // The reinforcement months that supporters still owe, summed over every clan pair.
  std::int64_t aidMonths = 0;
  // Running diplomatic-budget (kind 11) and court (kind 17) orders.
  std::int32_t budgetOrders = 0;
  std::int32_t courtOrders = 0;
  // Active corps whose policy differs from the last look.
  std::int32_t policyChanges = 0;
  // Running orders, in all and of kind 7 (officers travelling to a base); live army units.
  std::int32_t runningOrders = 0;
  std::int32_t travelOrders = 0;
  std::int32_t liveUnits = 0;
  // The live clans' national power: the strongest's, and how many have none, and how many
  // distinct values there are.
  std::int32_t strongestPower = 0;
  std::int32_t powerlessClans = 0;
  std::int32_t distinctPowers = 0;
  // Capture sorties raised since the game's start.
  std::int32_t sortiesRaised = 0;
};

// Reads the look; soldiers, durability and policies hold the last look's values and take this
// one's.
MonthStartLook LookAtTheMonthStart(std::vector<std::int32_t>& soldiers,
                                   std::vector<std::int32_t>& durability,
                                   std::vector<const CGundanHoushin*>& policies) {
  const CWorld* world = GetWorld();
  MonthStartLook look;
  for (const CKyoten* base : world->GetKyotenList()) {
    look.population += base->GetJinkou();
    look.openDistricts += base->GetOpenDistrictCount();
    look.castleLevels += base->GetLevel();
    look.development += base->GetShougyou() + base->GetKokudaka() + base->GetHeishitsu();
    const std::int32_t wall = GetMainBuildingTaikyuu(base);
    look.durability += wall;
    look.supportMin = std::min<std::int32_t>(look.supportMin, base->GetTamichuu());
    look.supportMax = std::max<std::int32_t>(look.supportMax, base->GetTamichuu());
    look.supportSum += base->GetTamichuu();
    const auto id = static_cast<std::size_t>(base->GetIndex());
    if (soldiers.size() <= id) soldiers.resize(id + 1, 0);
    if (base->GetSoldiers() > soldiers[id]) ++look.soldierRises;
    soldiers[id] = base->GetSoldiers();
    if (durability.size() <= id) durability.resize(id + 1, wall);
    if (wall > durability[id]) ++look.repairedBases;
    durability[id] = wall;
  }
  for (const CBushou* officer : world->GetBushouList()) {
    for (std::size_t f = 0; f < std::size(officer->chuuseiFactors); ++f)
      look.loyaltyFactors = look.loyaltyFactors * 31 + officer->chuuseiFactors[f];
  }
  for (const CSeiryoku* clan : world->GetSeiryokuList()) {
    for (const CSeiryoku* other : world->GetSeiryokuList())
      if (other != clan) look.friendship += GetFriendship(clan, other);
    for (const auto& [supporter, months] : clan->GetEngunTable()) look.aidMonths += months;
  }
  GetWorld()->GetMeireiRegistry()->ForEach([&look](CMeirei* order) {
    if (order == nullptr || order->IsFinished()) return;
    ++look.runningOrders;
    if (order->GetKind() == 7) ++look.travelOrders;
    if (order->GetKind() == 11) ++look.budgetOrders;
    if (order->GetKind() == 17) ++look.courtOrders;
  });
  for (const CButai* unit : world->GetButaiList())
    if (unit->IsOnMap()) ++look.liveUnits;
  std::set<std::int32_t> powers;
  for (const CSeiryoku* clan : world->GetSeiryokuList()) {
    if (!clan->IsValid()) continue;
    const std::int32_t power = CalcKokuryoku(clan);
    look.strongestPower = std::max(look.strongestPower, power);
    if (power == 0) ++look.powerlessClans;
    powers.insert(power);
  }
  look.distinctPowers = static_cast<std::int32_t>(powers.size());
  for (const CGundan* corps : world->GetGundanList()) {
    const auto id = static_cast<std::size_t>(corps->GetIndex());
    if (policies.size() <= id) policies.resize(id + 1, nullptr);
    if (corps->IsActive() && corps->GetPolicy() != policies[id]) ++look.policyChanges;
    policies[id] = corps->GetPolicy();
  }
  return look;
}

// Whether a field moved between some two consecutive looks, or between every two.
template <class Field>
bool MovedOnce(const std::vector<MonthStartLook>& looks, Field field) {
  for (std::size_t i = 1; i < looks.size(); ++i)
    if (field(looks[i]) != field(looks[i - 1])) return true;
  return false;
}
template <class Field>
bool MovedEveryMonth(const std::vector<MonthStartLook>& looks, Field field) {
  for (std::size_t i = 1; i < looks.size(); ++i)
    if (field(looks[i]) == field(looks[i - 1])) return false;
  return looks.size() > 1;
}

// A monthly rule and how a watched game of the full-size world shows it acting.
struct MonthlyRuleRow {
  const char* rule;
  // The looks a run needs for the rule to have shown itself; a shorter run skips the row.
  std::size_t looksNeeded;
  bool (*acted)(const std::vector<MonthStartLook>& looks);
  // Why the rule leaves its field as it is in a watched game; null when it must act.
  const char* constantBecause;
};

constexpr MonthlyRuleRow kMonthlyRuleRows[] = {
    // The first month of the default game runs no event that moves a factor.
    {"loyalty factors follow the month's events (step 37)", 4,
     [](const auto& looks) {
       std::size_t moved = 0;
       for (std::size_t i = 1; i < looks.size(); ++i)
         if (looks[i].loyaltyFactors != looks[i - 1].loyaltyFactors) ++moved;
       return 4 * moved >= 3 * (looks.size() - 1);
     },
     nullptr},
    {"popular support moves and stays within 0..100 (step 29)", 4,
     [](const auto& looks) {
       for (const MonthStartLook& l : looks)
         if (l.supportMin < 0 || l.supportMax > 100) return false;
       return MovedOnce(looks, [](const MonthStartLook& l) { return l.supportSum; });
     },
     nullptr},
    {"populations grow (step 33)", 3,
     [](const auto& looks) {
       return MovedEveryMonth(looks, [](const MonthStartLook& l) { return l.population; });
     },
     nullptr},
    {"bases open districts as their population grows (step 33)", 3,
     [](const auto& looks) {
       return !MovedOnce(looks, [](const MonthStartLook& l) { return l.openDistricts; });
     },
     "the program's population thresholds of the district slots (JINKOU_SECT_JINKOU_1 to 7) "
     "are 1: every base has all its slots open from the start"},
    // The game starts every base at its maximum: the first rises follow the first sorties.
    {"bases regain soldiers (the soldier step)", 4,
     [](const auto& looks) {
       for (std::size_t i = 1; i < looks.size(); ++i)
         if (looks[i].soldierRises > 0) return true;
       return false;
     },
     nullptr},
    {"the corps review changes computer corps' policies (step 41)", 2,
     [](const auto& looks) {
       for (std::size_t i = 1; i < looks.size(); ++i)
         if (looks[i].policyChanges > 0) return false;
       return true;
     },
     "the review gives every computer lord corps the policy of its clan's AI grade unless the "
     "clan's house has a script or a goal or a neighbour's lord corps aims at one of its bases; "
     "the policies the review sets at the game's start stay while these stay as they are"},
    {"the relation pass recomputes attitudes and marriage ties (step 30)", 2,
     [](const auto& looks) {
       return !MovedOnce(looks, [](const MonthStartLook& l) { return l.friendship; });
     },
     "the attitudes it recomputes are those toward the player, whom a watched game lacks, and "
     "the full-size world's marriage ties hold"},
    {"computer corps develop their bases (the command phase's development)", 13,
     [](const auto& looks) {
       return MovedOnce(looks, [](const MonthStartLook& l) { return l.development; });
     },
     nullptr},
    {"repairs restore the main buildings that sieges wore down", 37,
     [](const auto& looks) {
       for (std::size_t i = 1; i < looks.size(); ++i)
         if (looks[i].repairedBases > 0) return true;
       return false;
     },
     nullptr},
    {"aid periods run out (step 21)", 13,
     [](const auto& looks) {
       for (std::size_t i = 1; i < looks.size(); ++i)
         if (looks[i].aidMonths < looks[i - 1].aidMonths) return true;
       return false;
     },
     nullptr},
    {"diplomatic-budget orders end (step 31)", 2,
     [](const auto& looks) {
       return !MovedOnce(looks, [](const MonthStartLook& l) { return l.budgetOrders; });
     },
     "only the player's diplomacy commands issue budget orders, and a watched game has no player"},
    {"court-order officers gain experience (step 49)", 2,
     [](const auto& looks) {
       return !MovedOnce(looks, [](const MonthStartLook& l) { return l.courtOrders; });
     },
     "only the player's court command issues court orders, and a watched game has no player"},
};

// Every row whose looks the run has: a rule that must act did; a constant one stayed so.
void ExpectTheMonthlyRulesActed(const std::vector<MonthStartLook>& looks) {
  for (const MonthlyRuleRow& row : kMonthlyRuleRows) {
    if (looks.size() < row.looksNeeded) continue;
    EXPECT_TRUE(row.acted(looks)) << row.rule
                                  << (row.constantBecause != nullptr ? ": stays as it is because "
                                                                     : "")
                                  << (row.constantBecause != nullptr ? row.constantBecause : "");
  }
}

// The running orders at a month start never come near the registry's 2,281 places: orders
// end.
constexpr std::int32_t kWholeGameMostRunningOrders = CMeirei::kIdCount / 3;

// One line a game year (the look at its last month start): sorties raised in the year, the
// orders running and the officers travelling, the live units, the national powers.
void LogTheYears(const std::vector<MonthStartLook>& looks) {
  for (std::size_t end = 12; end < looks.size(); end += 12) {
    const MonthStartLook& last = looks[end];
    std::printf(
        "year %zu: %d sorties raised, %d orders running (%d travelling), %d live units, "
        "strongest national power %d, %d of the clans without power, %d distinct powers\n",
        end / 12, last.sortiesRaised - looks[end - 12].sortiesRaised, last.runningOrders,
        last.travelOrders, last.liveUnits, last.strongestPower, last.powerlessClans,
        last.distinctPowers);
  }
}

// What every game year of a watched full-size game shows of the rules that issue and end
// orders: bases send armies every year, orders end (the registry stays far from full, and no
// travel order outlives a month), and national power ranks the clans.
void ExpectEveryYearPlays(const std::vector<MonthStartLook>& looks) {
  for (std::size_t end = 12; end < looks.size(); end += 12) {
    SCOPED_TRACE(end / 12);
    EXPECT_GT(looks[end].sortiesRaised, looks[end - 12].sortiesRaised);
  }
  for (std::size_t m = 1; m < looks.size(); ++m) {
    SCOPED_TRACE(m);
    EXPECT_LT(looks[m].runningOrders, kWholeGameMostRunningOrders);
    EXPECT_GT(looks[m].strongestPower, 0);
    EXPECT_GT(looks[m].distinctPowers, 1);
  }
}

// The program's think modules, noting the units each run of the capture sortie raised.
class WholeGameSortieWatch final : public IAiThinkModules {
 public:
  WholeGameSortieWatch() : previous_(SetAiThinkModules(this)) {}
  ~WholeGameSortieWatch() override { SetAiThinkModules(previous_); }
  WholeGameSortieWatch(const WholeGameSortieWatch&) = delete;
  WholeGameSortieWatch& operator=(const WholeGameSortieWatch&) = delete;

  void Run(AiThinkModule module, CGundan& corps) override {
    if (module != AiThinkModule::Kouryaku) {
      GetProgramThinkModules().Run(module, corps);
      return;
    }
    std::set<const CButai*> before;
    for (const CButai* unit : GetWorld()->GetButaiList())
      if (unit->IsOnMap()) before.insert(unit);
    GetProgramThinkModules().Run(module, corps);
    for (CButai* unit : GetWorld()->GetButaiList()) {
      if (!unit->IsOnMap() || before.count(unit) != 0) continue;
      CKyoten* goal = unit->UnitGoal().GetKind() == EntityKind::Kyoten
                          ? unit->UnitGoal().GetKyotenRaw()
                          : nullptr;
      if (goal == nullptr) continue;
      raised_[unit] = {goal, unit->GetSeiryoku()};
      ++raisedCount_;
    }
  }

  // A unit module 16 raised: the base it was sent against and the clan it marched for.
  struct Sortie {
    CKyoten* goal;
    const CSeiryoku* clan;
  };
  // The latest sortie of each unit record (a record taken again raises another sortie).
  const std::map<const CButai*, Sortie>& Raised() const { return raised_; }
  // Every sortie raised, also those of unit records taken again.
  std::int32_t RaisedCount() const { return raisedCount_; }

 private:
  IAiThinkModules* previous_ = nullptr;
  std::map<const CButai*, Sortie> raised_;
  std::int32_t raisedCount_ = 0;
};

// The program's death rules, noting every officer they were asked to take out of the game.
class WholeGameDeathLog final : public IDeathRules {
 public:
  WholeGameDeathLog() : previous_(SetDeathRules(this)) {}
  ~WholeGameDeathLog() { SetDeathRules(previous_); }
  WholeGameDeathLog(const WholeGameDeathLog&) = delete;
  WholeGameDeathLog& operator=(const WholeGameDeathLog&) = delete;

  void KillBushou(const KillBushouRequest& request) override {
    if (request.officer != nullptr) killed_.insert(request.officer->GetIndex());
    GetLiveDeathRules().KillBushou(request);
  }
  CBushou* ChooseSuccessor(CBushou* formerLord, CBushou* heir) override {
    return GetLiveDeathRules().ChooseSuccessor(formerLord, heir);
  }
  void DestroySeiryoku(CSeiryoku* clan, CGundan* corps, CKyoten* base, CBushou* officer,
                       bool show) override {
    GetLiveDeathRules().DestroySeiryoku(clan, corps, base, officer, show);
  }

  // The officers asked to die since the last call.
  std::set<std::int32_t> TakeKilled() { return std::exchange(killed_, {}); }

 private:
  IDeathRules* previous_ = nullptr;
  std::set<std::int32_t> killed_;
};

// The status of every officer record, day after day: a record that comes into play, or
// leaves it, must do so through a birth, a coming of age, a creation or a death.
class OfficerLedger {
 public:
  static constexpr std::int8_t kInvalid = -2;

  OfficerLedger() : status_(kBushouCount, kInvalid) { Observe(nullptr, nullptr); }

  // Compares with the previous look; a change that no life event explains goes to faults.
  void Observe(WholeGameDeathLog* deaths, std::vector<std::string>* faults) {
    const std::set<std::int32_t> killed =
        deaths != nullptr ? deaths->TakeKilled() : std::set<std::int32_t>{};
    std::int32_t live = 0;
    for (std::int32_t id = 0; id < kBushouCount; ++id) {
      const CBushou* officer = GetWorld()->GetBushou(id);
      const std::int8_t now = officer != nullptr && officer->IsValid()
                                  ? static_cast<std::int8_t>(officer->status)
                                  : kInvalid;
      const std::int8_t before = status_[static_cast<std::size_t>(id)];
      status_[static_cast<std::size_t>(id)] = now;
      if (IsLive(now)) ++live;
      if (faults == nullptr || now == before) continue;
      const bool died = killed.count(id) != 0;
      if (IsLive(before) && !IsLive(now)) {
        if (died) {
          ++deaths_;
        } else {
          faults->push_back("officer " + std::to_string(id) + " left play from status " +
                            std::to_string(before) + " to " + std::to_string(now));
        }
      } else if (!IsLive(before) && IsLive(now)) {
        if (before == kInvalid) {
          ++creations_;
        } else if (before == static_cast<std::int8_t>(BushouStatus::Underage)) {
          ++comingsOfAge_;
        } else {
          faults->push_back("officer " + std::to_string(id) + " came into play from status " +
                            std::to_string(before) + " to " + std::to_string(now));
        }
      } else if (before == static_cast<std::int8_t>(BushouStatus::NotBorn) &&
                 now == static_cast<std::int8_t>(BushouStatus::Underage)) {
        ++births_;
      }
    }
    for (const std::int32_t id : killed)
      if (IsLive(status_[static_cast<std::size_t>(id)]) && faults != nullptr)
        faults->push_back("officer " + std::to_string(id) + " was killed but stays in play");
    if (faults == nullptr) firstLive_ = live;
    live_ = live;
  }

  // Officers serving, held, at large or in a clan's house.
  static bool IsLive(std::int8_t status) {
    switch (static_cast<BushouStatus>(status)) {
      case BushouStatus::Ronin:
      case BushouStatus::Prisoner:
      case BushouStatus::Hostage:
      case BushouStatus::Hime:
      case BushouStatus::General:
        return true;
      default:
        return false;
    }
  }

  std::int32_t firstLive_ = 0;
  std::int32_t live_ = 0;
  std::int32_t births_ = 0;
  std::int32_t comingsOfAge_ = 0;
  std::int32_t creations_ = 0;
  std::int32_t deaths_ = 0;

 private:
  std::vector<std::int8_t> status_;
};

// Every order the registry held, poll after poll (every game hour the watch sees): its kind,
// when it appeared and left, and how long it stayed registered once finished. An id handed
// out again (the registry reuses freed ids) starts a new life: a poll that finds another order
// record, another kind or an unfinished order where a finished one stood.
class WholeGameOrderLedger {
 public:
  struct Life {
    std::int32_t id = -1;
    std::int32_t kind = -1;
    std::int32_t firstHour = 0;
    std::int32_t lastHour = 0;
    // The first poll that saw the order finished; -1 while it ran at every poll.
    std::int32_t finishedHour = -1;
    bool gone = false;
    std::int32_t goneHour = 0;
    // The most days the order planned while it ran (its travel days or its term, or the days
    // it has worked and the work it has left at its leader's rate of the day: an officer who
    // falls ill works at half his abilities), and the clan that pays for it.
    std::int32_t plannedDays = 0;
    std::int32_t clan = -1;

    // Hours from the first poll that saw it to the first that no longer did (or to now).
    std::int32_t HoursLived(std::int32_t now) const { return (gone ? goneHour : now) - firstHour; }
    // Hours the registry held it finished.
    std::int32_t HoursFinished(std::int32_t now) const {
      return finishedHour < 0 ? 0 : (gone ? goneHour : now) - finishedHour;
    }
  };

  // A kind's lives in short.
  struct KindSum {
    std::int32_t issued = 0;
    std::int32_t ended = 0;
    std::int32_t running = 0;
    std::int32_t longestHours = 0;
    std::int32_t longestFinishedHours = 0;
  };

  void Observe(std::int32_t hour) {
    now_ = hour;
    running_ = 0;
    finishedRegistered_ = 0;
    std::set<std::int32_t> seen;
    std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> runningByClan;
    const IMeireiRegistry* registry = GetWorld()->GetMeireiRegistry();
    registry->ForEach([&](CMeirei* order) {
      if (order == nullptr) {
        faults_.push_back(When() + "the registry lists a null order");
        return;
      }
      const std::int32_t id = order->GetId();
      if (id < 0 || id >= CMeirei::kIdCount || registry->Find(id) != order ||
          registry->GetId(order) != id || !seen.insert(id).second) {
        faults_.push_back(When() + "order " + std::to_string(id) + " is not listed by its id");
        return;
      }
      const bool finished = order->IsFinished();
      if (finished) {
        ++finishedRegistered_;
      } else {
        ++running_;
      }
      const auto open = open_.find(id);
      if (open == open_.end() || open->second.record != order ||
          lives_[open->second.life].kind != order->GetKind() ||
          (lives_[open->second.life].finishedHour >= 0 && !finished)) {
        if (open != open_.end()) End(open->second.life);
        open_[id] = {order, lives_.size()};
        lives_.push_back({id, order->GetKind(), hour, hour, finished ? hour : -1});
        lives_.back().clan = order->GetClan() != nullptr ? order->GetClan()->GetIndex() : -1;
      }
      Life& life = lives_[open_[id].life];
      life.lastHour = hour;
      if (finished && life.finishedHour < 0) life.finishedHour = hour;
      if (!finished) {
        life.plannedDays = std::max({life.plannedDays, order->GetTotalDays(),
                                     order->GetElapsedDays() + order->GetRemainingDays()});
        ++runningByClan[{life.kind, life.clan}];
      }
    });
    for (const auto& [kindAndClan, count] : runningByClan)
      mostRunningOfAClan_[kindAndClan.first] =
          std::max(mostRunningOfAClan_[kindAndClan.first], count);
    for (auto it = open_.begin(); it != open_.end();) {
      if (seen.count(it->first) != 0) {
        ++it;
        continue;
      }
      End(it->second.life);
      it = open_.erase(it);
    }
    if (running_ > mostRunning_) {
      mostRunning_ = running_;
      mostRunningHour_ = hour;
      mostRunningByKind_ = RegisteredByKind();
    }
  }

  // The orders running at the last poll, and those finished but still registered.
  std::int32_t Running() const { return running_; }
  std::int32_t FinishedRegistered() const { return finishedRegistered_; }
  std::int32_t MostRunning() const { return mostRunning_; }
  // When the most orders ran, and how they were made up: "hour h: 7:512+0 16:110+0".
  std::string DescribeTheMostRunning() const {
    std::ostringstream out;
    out << "hour " << mostRunningHour_ << ':';
    for (const auto& [kind, counts] : mostRunningByKind_)
      out << ' ' << kind << ':' << counts.first << '+' << counts.second;
    return out.str();
  }
  const std::vector<Life>& Lives() const { return lives_; }
  const std::vector<std::string>& Faults() const { return faults_; }
  std::int32_t Now() const { return now_; }
  // The most orders of the kind that one clan ran at once.
  std::int32_t MostRunningOfAClan(std::int32_t kind) const {
    const auto it = mostRunningOfAClan_.find(kind);
    return it != mostRunningOfAClan_.end() ? it->second : 0;
  }

  // The registered orders at the last poll by kind: running, finished.
  std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> RegisteredByKind() const {
    std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> kinds;
    for (const auto& [id, open] : open_) {
      const Life& life = lives_[open.life];
      auto& [running, finished] = kinds[life.kind];
      ++(life.finishedHour >= 0 ? finished : running);
    }
    return kinds;
  }

  std::map<std::int32_t, KindSum> SumByKind() const {
    std::map<std::int32_t, KindSum> kinds;
    for (const Life& life : lives_) {
      KindSum& sum = kinds[life.kind];
      ++sum.issued;
      ++(life.gone ? sum.ended : sum.running);
      sum.longestHours = std::max(sum.longestHours, life.HoursLived(now_));
      sum.longestFinishedHours = std::max(sum.longestFinishedHours, life.HoursFinished(now_));
    }
    return kinds;
  }

 private:
  struct Open {
    const CMeirei* record = nullptr;
    std::size_t life = 0;
  };

  void End(std::size_t life) {
    lives_[life].gone = true;
    lives_[life].goneHour = now_;
  }
  std::string When() const { return "hour " + std::to_string(now_) + ": "; }

  std::map<std::int32_t, Open> open_;
  std::vector<Life> lives_;
  std::vector<std::string> faults_;
  std::int32_t now_ = 0;
  std::int32_t running_ = 0;
  std::int32_t finishedRegistered_ = 0;
  std::int32_t mostRunning_ = 0;
  std::int32_t mostRunningHour_ = 0;
  std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> mostRunningByKind_;
  std::map<std::int32_t, std::int32_t> mostRunningOfAClan_;
};

// The month-start line of the order log: "1570/5/1: 37 orders running, 2 finished but
// registered; by kind (running+finished) 7:30+2 8:7+0".
std::string DescribeTheOrdersAtMonthStart(const CGameDate& date,
                                          const WholeGameOrderLedger& orders) {
  std::ostringstream out;
  out << date.year << '/' << static_cast<std::int32_t>(date.month) << '/'
      << static_cast<std::int32_t>(date.day) << ": " << orders.Running() << " orders running, "
      << orders.FinishedRegistered() << " finished but registered; by kind (running+finished)";
  for (const auto& [kind, counts] : orders.RegisteredByKind())
    out << ' ' << kind << ':' << counts.first << '+' << counts.second;
  return out.str();
}

// How an order kind that the computer clans issue ends, and what a watched game lets it live.
struct OrderKindRow {
  std::int32_t kind;
  const char* name;
  const char* endsWhen;
  // Timed kinds: no order outlives the days it planned (the most it planned while it ran, see
  // Life::plannedDays) by more than this. Negative for a kind without an end date of
  // its own, which ends by the rules only.
  std::int32_t daysBeyondPlan;
  // The most orders of the kind that one clan may run at once; 0 for no limit.
  std::int32_t mostOfAClan;
};

constexpr OrderKindRow kOrderKindRows[] = {
    {0, "camp tour", "the works at its last point are raised, or its check fails", 1, 0},
    {1, "castle repair", "its term (30 days for the planners) is over, or its check fails", 1, 0},
    {6, "staying", "its officers reach their base at 22:00 of the last travel day", 1, 0},
    {7, "travel", "its officers arrive at 22:00 of the last travel day, or the move is cancelled",
     1, 0},
    // The tribes' step of the month-start turn ends every winning-over of the month.
    {8, "facility construction",
     "at 8:00 of the day its work reaches the kind's build amount, or its check fails", 1, 0},
    {10, "winning over", "the month-start turn's tribe step ends it", -1, 0},
    {12, "district expansion",
     "at 8:00 of the day its leader's work needs at most one day more, or its check fails", 1, 0},
    {15, "castle renovation", "the 8:00 work reaches the design's work amount, or its check fails",
     1, 0},
    // The clan's talks record is single: a clan starts talks only without one.
    {16, "secret talks",
     "the clan gives them up, sets a stratagem on the target, or the target turns loyal, leaves "
     "or stops being hostile",
     -1, 1},
};

// Between two month starts the travel orders that the command phase issued run together, and
// in the first months every corps expands the districts of its bases, whose castle towns start
// at the first level, and builds on the basic facilities of their districts (about 600 travel,
// 600 expansion and 500 construction orders at the busiest hour): at every hour the running
// orders leave a sixth of the registry's places free.
constexpr std::int32_t kWholeGameMostRunningOrdersAtAnyHour = CMeirei::kIdCount * 5 / 6;
// A finished order leaves the registry at the next 8:00 or 22:00 pass, 14 hours at most.
constexpr std::int32_t kWholeGameMostHoursFinished = 14;

const OrderKindRow* FindOrderKindRow(std::int32_t kind) {
  for (const OrderKindRow& row : kOrderKindRows)
    if (row.kind == kind) return &row;
  return nullptr;
}

// One line a kind: issued, ended, still running, the longest life in days.
void LogTheOrderKinds(const WholeGameOrderLedger& orders) {
  std::printf("most orders running at once: %d (%s)\n", orders.MostRunning(),
              orders.DescribeTheMostRunning().c_str());
  for (const auto& [kind, sum] : orders.SumByKind()) {
    const OrderKindRow* row = FindOrderKindRow(kind);
    std::printf(
        "order kind %d (%s): %d issued, %d ended, %d running, longest life %.1f days, longest "
        "finished in the registry %d hours, at most %d of a clan at once\n",
        kind, row != nullptr ? row->name : "no row", sum.issued, sum.ended, sum.running,
        sum.longestHours / 24.0, sum.longestFinishedHours, orders.MostRunningOfAClan(kind));
  }
}

// What every run shows of the registry: the polls found every order under its id, the running
// orders stay far from the registry's places, and finished orders leave at the next pass.
void ExpectTheOrderLedgerConsistent(const WholeGameOrderLedger& orders) {
  EXPECT_EQ(orders.Faults(), std::vector<std::string>{});
  EXPECT_LT(orders.MostRunning(), kWholeGameMostRunningOrdersAtAnyHour)
      << orders.DescribeTheMostRunning();
  EXPECT_FALSE(orders.Lives().empty()) << "the planners issued no order at all";
  for (const WholeGameOrderLedger::Life& life : orders.Lives())
    EXPECT_LE(life.HoursFinished(orders.Now()), kWholeGameMostHoursFinished)
        << "order " << life.id << " of kind " << life.kind << " seen first at hour "
        << life.firstHour;
}

// Every kind the computer clans issued has a row, has orders that ended, and none of its
// orders lived longer than the row allows.
void ExpectEveryOrderKindEnds(const WholeGameOrderLedger& orders) {
  for (const auto& [kind, sum] : orders.SumByKind()) {
    SCOPED_TRACE("order kind " + std::to_string(kind));
    const OrderKindRow* row = FindOrderKindRow(kind);
    ASSERT_NE(row, nullptr) << "a kind the table has no row for: add how its design ends it";
    EXPECT_GT(sum.ended, 0) << row->name << " orders end when " << row->endsWhen;
    if (row->mostOfAClan > 0) {
      EXPECT_LE(orders.MostRunningOfAClan(kind), row->mostOfAClan);
    }
    if (row->daysBeyondPlan < 0) continue;
    for (const WholeGameOrderLedger::Life& life : orders.Lives()) {
      if (life.kind != kind) continue;
      EXPECT_LE(life.HoursLived(orders.Now()),
                (life.plannedDays + row->daysBeyondPlan) * CGameDate::kHoursPerDay)
          << row->name << " order " << life.id << " seen first at hour " << life.firstHour
          << " planned " << life.plannedDays << " days; it ends when " << row->endsWhen;
    }
  }
}

class FullSizeGameWorld : public HeadlessGameTest {
 protected:
  // The scenario carries game setting 4; a negative value leaves the default.
  explicit FullSizeGameWorld(std::int32_t setting4) : setting4_(setting4) {}

  // One command phase as it ended.
  struct CommandPhase {
    // The computer corps when the turns were requested; 0 when nothing was requested (a
    // field battle runs them in the delegated phase instead, and so does a watched game:
    // the delegated phase before this command phase runs them, counted here).
    std::int32_t corps = 0;
    // Updates the computer turns' rows were asked before they reported done.
    std::int32_t waits = 0;
    std::int32_t delegatedWaits = 0;
    bool turnsDone = false;
    bool idleAtTheEnd = false;
    std::string orders;
    std::string stocks;
  };

  struct Outcome {
    std::vector<CommandPhase> phases;
    std::vector<std::string> badOps;
    std::vector<std::string> doubleProvinceTargets;
    std::vector<std::string> inconsistencies;
    std::vector<std::string> negativeStocks;
    std::vector<std::string> officerFaults;
    std::int32_t monthTurns = 0;
    std::int32_t liveAtStart = 0;
    std::int32_t liveAtEnd = 0;
    std::int32_t births = 0;
    std::int32_t comingsOfAge = 0;
    std::int32_t creations = 0;
    std::int32_t deaths = 0;
    // Bases whose clan changed at least once.
    std::int32_t basesChangedHands = 0;
    // Of the lords the fixture lets die in the second year: those no longer their clan's
    // lord (or whose clan fell), and those whose clan went on under another lord.
    std::int32_t doomedLordsGone = 0;
    std::int32_t doomedLordsSucceeded = 0;
    std::int32_t sortiesRaised = 0;
    std::int32_t sortiesAtTarget = 0;
    std::int32_t basesCapturedBySorties = 0;
    // One look at every command phase's opening.
    std::vector<MonthStartLook> looks;
    // The order registry, polled every game hour, and one line at every command phase's
    // opening: the orders running and those finished but still registered, by kind.
    WholeGameOrderLedger orders;
    std::vector<std::string> orderMonths;
  };

  void SetUp() override {
    SetUpFolders();
    // The hard game: the capture sorties rest only for the first 30..149 days.
    fixtures::FullSizeGameSettings settings;
    settings.option4 = setting4_;
    fixtures::ApplyFullSizeGameSettings(settings);
    ASSERT_TRUE(params_.IsLoaded());
    ASSERT_TRUE(fixtures::WritePlayableScenarioFiles(folder_.Path(), desc_));
    // Every row as the program fills it; the computer turns' row is watched through its
    // asks.
    RestoreCommandPhaseHooks();
    SetCommandPhaseHook(CommandPhaseStep::kComputerTurns, [this] {
      if (current_.waits++ == 0 && !IsKaisenActive() && !GetGameState()->IsWatchMode()) {
        GameList<CGundan*> corps;
        CAiTurnSequencer::BuildCorpsList(CAiTurnSequencer::Request::kComputerTurns, corps);
        current_.corps = static_cast<std::int32_t>(corps.size());
      }
      if (!computerTurns_()) return false;
      current_.turnsDone = true;
      return true;
    });
    ClearDelegatedPhaseHooks();
    // A watched game runs the computer corps here (the watch mode is the full delegation).
    SetDelegatedPhaseHook(DelegatedPhaseStep::kCorpsTurns, [this] {
      if (current_.delegatedWaits++ == 0 && !IsKaisenActive() && GetGameState()->IsWatchMode()) {
        GameList<CGundan*> corps;
        CAiTurnSequencer::BuildCorpsList(CAiTurnSequencer::Request::kAllWithDelegatedClan, corps);
        current_.corps = static_cast<std::int32_t>(corps.size());
      }
      if (!delegatedTurns_()) return false;
      current_.waits += current_.delegatedWaits;
      current_.delegatedWaits = 0;
      return true;
    });
  }

  // The day's checks: operation codes and recorded targets.
  static void CheckDay(const CGameDate& date, Outcome& out) {
    const std::string when = std::to_string(date.year) + "/" + std::to_string(date.month) + "/" +
                             std::to_string(date.day) + ": ";
    for (CButai* unit : GetWorld()->GetButaiList()) {
      if (!unit->IsOnMap()) continue;
      const std::uint8_t op = GetOperation(unit);
      if (op > 7 && op != 9)
        out.badOps.push_back(when + "unit " + std::to_string(unit->GetIndex()) + " op " +
                             std::to_string(op));
    }
    for (CGundan* corps : GetWorld()->GetGundanList()) {
      std::set<const CKuni*> provinces;
      for (const CKyoten* base : corps->OperationBases()) {
        if (base == nullptr || base->GetKuni() == nullptr) continue;
        if (!provinces.insert(base->GetKuni()).second)
          out.doubleProvinceTargets.push_back(when + "corps " + std::to_string(corps->GetIndex()));
      }
    }
  }

  static void CheckStocks(std::int64_t frame, Outcome& out) {
    for (const CGundan* corps : GetWorld()->GetGundanList())
      if (corps->GetGold() < 0 || corps->GetSupplies() < 0 || corps->GetMuskets() < 0 ||
          corps->GetHorses() < 0 || corps->GetFreeWorkers() < 0)
        out.negativeStocks.push_back("frame " + std::to_string(frame) + " corps " +
                                     std::to_string(corps->GetIndex()));
  }

  static void CheckConsistency(const char* when, const CGameDate& date, Outcome& out) {
    const std::string report = fixtures::DescribeWorldInconsistencies();
    if (!report.empty())
      out.inconsistencies.push_back(std::string(when) + " " + std::to_string(date.year) + "/" +
                                    std::to_string(date.month) + ": " + report);
  }

  // The new game as the scenario loader and StartNewGame leave it.
  static void ExpectTheFullSizeNewGame() {
    CWorld* world = GetWorld();
    EXPECT_EQ(static_cast<std::int32_t>(world->GetSeiryokuList().size()), fixtures::kFullSizeClans);
    EXPECT_EQ(static_cast<std::int32_t>(world->GetKyotenList().size()), fixtures::kFullSizeBases);
    EXPECT_EQ(static_cast<std::int32_t>(world->GetGundanList().size()),
              fixtures::kFullSizeNewGameCorps);
    EXPECT_EQ(world->GetButaiList().size(), 0u);
    std::int32_t mainCastles = 0;
    for (CKuni* province : world->GetKuniList()) {
      if (!province->IsValid()) continue;
      ASSERT_NE(province->GetMainCastle(), nullptr) << province->GetIndex();
      ++mainCastles;
    }
    EXPECT_EQ(mainCastles, fixtures::GridRoadWorld::kProvinces);
    for (CKyoten* base : world->GetKyotenList()) {
      EXPECT_EQ(base->GetPosition(), fixtures::GridRoadWorld::PointOf(base->GetNodeIndex()))
          << base->GetIndex();
      EXPECT_EQ(base->GetSoldiers(), CKyoten::CalcMaxSoldiers(base)) << base->GetIndex();
      EXPECT_GT(base->GetSoldiers(), 0) << base->GetIndex();
      EXPECT_EQ(base->GetGundan()->GetSeiryoku(), base->GetSeiryoku()) << base->GetIndex();
    }
    for (CSeiryoku* clan : world->GetSeiryokuList()) {
      ASSERT_NE(clan->GetHomeBase(), nullptr) << clan->GetIndex();
      EXPECT_EQ(clan->GetHomeBase()->GetSeiryoku(), clan);
      // A falling base is taken by a corps of its conqueror's corps table: the table holds
      // every corps of the clan, the lord's in slot 0.
      ASSERT_NE(clan->GetGundan(0), nullptr) << clan->GetIndex();
      EXPECT_EQ(clan->GetGundan(0)->GetIndex(), clan->GetIndex());
    }
    for (CGundan* corps : world->GetGundanList()) {
      const CSeiryoku* clan = corps->GetSeiryoku();
      ASSERT_NE(clan, nullptr) << corps->GetIndex();
      bool listed = false;
      for (std::int32_t slot = 0; slot < clan->GetGundanSlotCount(); ++slot)
        listed = listed || clan->GetGundan(slot) == corps;
      EXPECT_TRUE(listed) << corps->GetIndex();
    }
    EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), "");
  }

  static constexpr std::int32_t kNoSave = -1;

  // Plays the months from the scenario's start in watch mode and saves into the slot (unless
  // kNoSave).
  void Watch(std::int32_t months, std::int32_t slot, Outcome& out) {
    current_ = {};
    WholeGameSortieWatch sorties;
    // The runner installs the program's death rules; the log goes in front of them.
    CHeadlessGame game;
    WholeGameDeathLog deaths;
    ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
    ASSERT_NO_FATAL_FAILURE(ExpectTheFullSizeNewGame());
    ASSERT_NO_FATAL_FAILURE(ExpectTheScenarioAsDescribed());
    CWorld* world = GetWorld();
    const auto* command =
        static_cast<const CPhaseHookScene*>(game.Scenes().GetScene(scene_type::kStrategy));
    ASSERT_NE(command, nullptr);

    OfficerLedger officers;
    std::vector<const CSeiryoku*> owners;
    for (const CKyoten* base : world->GetKyotenList()) owners.push_back(base->GetSeiryoku());
    std::set<const CKyoten*> changedHands;
    std::set<const CButai*> arrived;
    std::set<const CKyoten*> captured;
    std::vector<std::int32_t> soldiers;
    std::vector<std::int32_t> durability;
    std::vector<const CGundanHoushin*> policies;

    // The game's first command phase, then one after each month-start turn.
    const auto phases = static_cast<std::size_t>(months + 1);
    CGameDate end;
    game.GetDate().AddHoursTo(end, months * CGameDate::kHoursPerMonth);
    std::int32_t entries = command->GetEntryCount();
    bool phaseOver = command->IsPhaseOver();
    std::int32_t day = -1;
    for (std::int64_t frame = 0; frame < (months + 1) * kWholeGameFramesPerMonth; ++frame) {
      if (out.phases.size() == phases) break;
      ASSERT_TRUE(game.RunFrame()) << game.GetError();
      CheckStocks(frame, out);
      const CGameDate date = game.GetDate();
      // A new command phase follows the month-start turn (the first one the game's start).
      if (command->GetEntryCount() != entries) {
        if (entries > 0) ++out.monthTurns;
        entries = command->GetEntryCount();
        out.looks.push_back(LookAtTheMonthStart(soldiers, durability, policies));
        out.looks.back().sortiesRaised = sorties.RaisedCount();
        out.orders.Observe(date.ToHours());
        out.orderMonths.push_back(DescribeTheOrdersAtMonthStart(date, out.orders));
        CheckConsistency("after the month-start turn of", date, out);
      }
      if (command->IsPhaseOver() != phaseOver) {
        phaseOver = command->IsPhaseOver();
        if (phaseOver) {
          current_.idleAtTheEnd = CSceneManager::Instance().GetAiTurnSequencer().IsIdle();
          current_.orders = DescribeWholeGameOrders();
          current_.stocks = DescribeWholeGameStocks();
          out.phases.push_back(current_);
          current_ = {};
          CheckConsistency("after the command phase of", date, out);
        }
      }
      if (date.ToHours() != out.orders.Now()) out.orders.Observe(date.ToHours());
      if (date.day == day) continue;
      day = date.day;
      officers.Observe(&deaths, &out.officerFaults);
      CheckDay(date, out);
      std::size_t b = 0;
      for (const CKyoten* base : world->GetKyotenList()) {
        if (base->GetSeiryoku() != owners[b]) changedHands.insert(base);
        owners[b++] = base->GetSeiryoku();
      }
      // A unit record taken over by another order no longer counts.
      for (const auto& [unit, sortie] : sorties.Raised()) {
        CKyoten* goal = sortie.goal;
        if (goal->GetSeiryoku() == sortie.clan) captured.insert(goal);
        if (unit->IsOnMap() && GetOperation(unit) == kOpCapture &&
            unit->UnitGoal().GetKind() == EntityKind::Kyoten &&
            unit->UnitGoal().GetKyotenRaw() == goal && unit->GetCurrentElement() != nullptr &&
            unit->GetCurrentElement() ==
                static_cast<const CMapGraphElement*>(GetKyotenNetworkVertex(goal)))
          arrived.insert(unit);
      }
    }
    ASSERT_EQ(out.phases.size(), phases);
    EXPECT_EQ(game.GetDate().ToHours(), end.ToHours());
    officers.Observe(&deaths, &out.officerFaults);
    CheckConsistency("at the end", game.GetDate(), out);
    out.liveAtStart = officers.firstLive_;
    out.liveAtEnd = officers.live_;
    out.births = officers.births_;
    out.comingsOfAge = officers.comingsOfAge_;
    out.creations = officers.creations_;
    out.deaths = officers.deaths_;
    out.basesChangedHands = static_cast<std::int32_t>(changedHands.size());
    for (std::int32_t lord = 0; lord < fixtures::kFullSizeLordsDyingInSecondYear; ++lord) {
      const CSeiryoku* clan = world->GetSeiryoku(lord);
      if (clan->GetDaimyou() == world->GetBushou(lord)) continue;
      ++out.doomedLordsGone;
      if (clan->IsValid()) ++out.doomedLordsSucceeded;
    }
    out.sortiesRaised = sorties.RaisedCount();
    out.sortiesAtTarget = static_cast<std::int32_t>(arrived.size());
    out.basesCapturedBySorties = static_cast<std::int32_t>(captured.size());
    if (slot != kNoSave) {
      ASSERT_TRUE(game.SaveSlot(slot)) << game.GetError();
      ExpectTheSaveHeaderAsDescribed(slot, months);
    }
  }

  // What every run of the months must show.
  static void ExpectEveryCheckPassed(std::int32_t months, const Outcome& out) {
    EXPECT_EQ(out.inconsistencies, std::vector<std::string>{});
    EXPECT_EQ(out.negativeStocks, std::vector<std::string>{});
    EXPECT_EQ(out.badOps, std::vector<std::string>{});
    EXPECT_EQ(out.doubleProvinceTargets, std::vector<std::string>{});
    EXPECT_EQ(out.officerFaults, std::vector<std::string>{});
    EXPECT_EQ(out.liveAtEnd - out.liveAtStart, out.comingsOfAge + out.creations - out.deaths);
    EXPECT_EQ(out.monthTurns, months);
    EXPECT_EQ(static_cast<std::int32_t>(out.phases.size()), months + 1);
    std::int32_t turnsRun = 0;
    for (std::size_t m = 0; m < out.phases.size(); ++m) {
      const CommandPhase& phase = out.phases[m];
      SCOPED_TRACE(m);
      EXPECT_TRUE(phase.turnsDone);
      EXPECT_TRUE(phase.idleAtTheEnd);
      if (phase.corps == 0) continue;
      ++turnsRun;
      // Both phases of every corps, a frame each, before the sequencer fell idle.
      EXPECT_GT(phase.waits, 2 * phase.corps);
    }
    EXPECT_GT(turnsRun, 0);
    bool ordered = false;
    for (const CommandPhase& phase : out.phases) ordered = ordered || !phase.orders.empty();
    EXPECT_TRUE(ordered) << "the planners issued no order at all";
    ExpectTheOrderLedgerConsistent(out.orders);
    EXPECT_EQ(out.orderMonths.size(), out.phases.size());
  }

  // Two runs of the months: both pass every check and end alike.
  void WatchTwice(std::int32_t months, Outcome (&runs)[2]) {
    for (std::int32_t run = 0; run < 2; ++run) {
      SCOPED_TRACE(run);
      ASSERT_NO_FATAL_FAILURE(Watch(months, run + 1, runs[run]));
      ExpectEveryCheckPassed(months, runs[run]);
    }
    ASSERT_EQ(runs[0].phases.size(), runs[1].phases.size());
    for (std::size_t m = 0; m < runs[0].phases.size(); ++m) {
      SCOPED_TRACE(m);
      EXPECT_EQ(runs[0].phases[m].orders, runs[1].phases[m].orders);
      EXPECT_EQ(runs[0].phases[m].stocks, runs[1].phases[m].stocks);
    }
    EXPECT_EQ(runs[0].deaths, runs[1].deaths);
    EXPECT_EQ(runs[0].basesChangedHands, runs[1].basesChangedHands);
    ExpectSlotsOneAndTwoAlike();
  }

  // The scenario list shows the header's name and start date, and the game started from it
  // carries them.
  void ExpectTheScenarioAsDescribed() {
    std::vector<CScenarioHeader> list;
    ScanScenarioHeaders(list, {desc_.category}, desc_.number, desc_.number + 1);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(std::string(list[0].title), desc_.title);
    EXPECT_EQ(list[0].startYear, desc_.startYear);
    EXPECT_EQ(list[0].startMonth, desc_.startMonth);
    const CGameState* state = GetWorld()->GetGameState();
    EXPECT_EQ(std::string(state->Title), desc_.title);
    EXPECT_EQ(state->GetStartDate().year, desc_.startYear);
    EXPECT_EQ(state->GetStartDate().month, desc_.startMonth);
  }

  // The save header of a slot names the scenario and the date the months led to (offsets as
  // the save header lays them out).
  void ExpectTheSaveHeaderAsDescribed(std::int32_t slot, std::int32_t months) {
    const std::vector<std::uint8_t> bytes = SlotBytes(slot);
    ASSERT_GT(bytes.size(), static_cast<std::size_t>(CSaveHeader::kBodyOffset));
    const auto int16At = [&bytes](std::size_t at) {
      return static_cast<std::int16_t>(bytes[at] | bytes[at + 1] << 8);
    };
    const char* title = reinterpret_cast<const char*>(&bytes[54]);
    EXPECT_EQ(std::string(title, strnlen(title, 28)), desc_.title);
    const std::int32_t month = desc_.startMonth - 1 + months;
    EXPECT_EQ(int16At(246), desc_.startYear + month / 12);
    EXPECT_EQ(bytes[250], month % 12 + 1);
    // The header counts the years played in years of 365 days.
    EXPECT_EQ(int16At(274), months * CGameDate::kDaysPerMonth / 365) << "years played";
  }

  fixtures::ScenarioFileDesc desc_ = fixtures::FullSizeScenarioDesc();
  std::int32_t setting4_;
  // The game plays by the full-size world's parameter file, loaded before the world is built.
  fixtures::ScopedProgramParams params_{folder_.Path(), fixtures::FullSizeParamPairs()};
  // The program's order registry: the planners' orders are stepped, end and are saved.
  fixtures::GridRoadWorld grid_{fixtures::FullSizeShape::NewGame,
                                fixtures::TestOrderRegistry::kProgram};
  AiTurnWaitRow<&RequestCommandPhaseAiTurns> computerTurns_;
  AiTurnWaitRow<&RequestDelegatedPhaseAiTurns> delegatedTurns_;
  CommandPhase current_;
};

// Game setting 4 at 2 has no opening period for the transfers: the first command phase
// already issues orders.
class FullSizeGameTest : public FullSizeGameWorld {
 protected:
  FullSizeGameTest() : FullSizeGameWorld(2) {}
};

// One run: a watched month takes seconds under the sanitizers; the soak repeats its run.
TEST_F(FullSizeGameTest, ThreeWatchedMonthsWithEverySystemRealPassEveryCheck) {
  Outcome out;
  ASSERT_NO_FATAL_FAILURE(Watch(kWholeGameDefaultMonths, 1, out));
  ExpectEveryCheckPassed(kWholeGameDefaultMonths, out);
  ExpectTheMonthlyRulesActed(out.looks);
  // Travel orders end on arrival: none is still running when a command phase opens.
  for (const MonthStartLook& look : out.looks) EXPECT_EQ(look.travelOrders, 0);
}

// Three game years twice at the default setting 4: far beyond the default run's time budget
// under the sanitizers.
class FullSizeGameSoak : public FullSizeGameWorld {
 protected:
  FullSizeGameSoak() : FullSizeGameWorld(-1) {}

  static std::int32_t SoakYears() {
    const char* years = std::getenv("HZ_SOAK_YEARS");
    const std::int32_t n = years != nullptr ? std::atoi(years) : 0;
    return n > 0 ? n : kWholeGameSoakYears;
  }
};

TEST_F(
    FullSizeGameSoak,
    ThreeWatchedYearsRunEveryMonthlyRuleTakeBasesSucceedTheDoomedLordsAndPassEveryCheckAlikeTwice) {
  Outcome runs[2];
  WatchTwice(12 * SoakYears(), runs);
  LogTheYears(runs[0].looks);
  for (const std::string& line : runs[0].orderMonths) std::printf("orders %s\n", line.c_str());
  LogTheOrderKinds(runs[0].orders);
  for (const Outcome& out : runs) {
    ExpectTheMonthlyRulesActed(out.looks);
    ExpectEveryYearPlays(out.looks);
    EXPECT_GT(out.sortiesRaised, 0);
    EXPECT_GT(out.sortiesAtTarget, 0) << out.sortiesRaised << " sorties raised";
    EXPECT_GT(out.basesCapturedBySorties, 0) << out.sortiesAtTarget << " sorties at their target";
    EXPECT_GT(out.basesChangedHands, 0);
    EXPECT_GT(out.deaths, 0);
    EXPECT_EQ(out.doomedLordsGone, fixtures::kFullSizeLordsDyingInSecondYear);
    // A doomed lord's small clan may be taken before he dies; the others are succeeded.
    EXPECT_GT(out.doomedLordsSucceeded, 0);
    ExpectEveryOrderKindEnds(out.orders);
  }
}

}  // namespace
