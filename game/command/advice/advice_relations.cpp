// The advice conditions on other clans, their officers and the tribes: negotiation,
// collusion, diplomacy budget, secret talks, tribe appeasement and treasure gifts.
#include "game/ai/analysis/kokuryoku.h"
#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/command/advice/advice_conditions.h"
#include "game/command/advice/advice_shared.h"
#include "game/command/diplomacy/gaikou_yosan_command.h"
#include "game/command/diplomacy/kaijuu_command.h"
#include "game/command/diplomacy/koushou_dialog.h"
#include "game/command/diplomacy/mitsudan_command.h"
#include "game/command/diplomacy/naitsuu_command.h"
#include "game/command/list_orders.h"
#include "game/command/officer_candidates.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/records/kahou.h"
#include "game/world/stratagems/keiryaku.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/seiryoku_power.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <vector>

namespace advice_condition {

namespace {

// The stratagem order the secret talks run as.
constexpr std::int32_t kSecretTalkOrderKind = 16;
// The least worth of a treasure that a gift advice counts.
constexpr std::int32_t kGiftKahouValue = 4;

// Copies the pointers into a vector the caller owns, in the same order, so AdviseDiplomacyBudget
// can erase entries without touching the clans themselves.
std::vector<CSeiryoku*> GaikouTargets(const CSeiryoku* clan) {
  GameList<CSeiryoku*> targets;
  CollectGaikouTargetClans(targets, clan, false);
  return {targets.begin(), targets.end()};
}

// The clan may be treated as an enemy and no negotiation with it is under way or bound.
bool IsOpenAdversary(const CSeiryoku* player, const CSeiryoku* clan) {
  // Hostility is asked from the other clan towards the player, the reverse of the direction used
  // for neighbours in AdviseNegotiation. Keep the argument order when changing either.
  return CheckSeiryokuHostility(clan, player, false, nullptr) &&
         GetNegotiationDays(clan, player) < 1 && !HasFriendlyTieOrCeasefire(player, clan);
}

// Null when the officer has no location; callers pass that on to IsAdviceProvinceListed.
const CKuni* KuniOfLocation(const CBushou* officer) {
  const CMapObject* place = officer->GetLocationObject();
  return place != nullptr ? place->GetKuni() : nullptr;
}

// Without an order manager nothing counts as running. Finished orders are tested for, so one that
// is still in the list does not block the advice.
bool HasRunningCorpsOrder(const CGundan* corps, std::int32_t kind) {
  const CMeireiManager* orders = GetMeireiManager();
  if (orders == nullptr) return false;
  const GameList<CMeirei*>& live = orders->LiveOrders();
  return std::any_of(live.begin(), live.end(), [corps, kind](const CMeirei* order) {
    return order->GetGundan() == corps && order->IsKind(kind) && !order->IsFinished();
  });
}

}  // namespace

// Two messages in order of priority: 15850 for a single open adversary among the targets,
// otherwise 15849 when several hostile neighbours and the targets' joint strength press on the
// player. A clan with a suzerain gets neither.
std::int32_t AdviseNegotiation(AdviceRound&) {
  const CSeiryoku* player = PlayerClan();
  if (player == nullptr || player->GetSuzerain() != nullptr) return 0;
  const std::vector<CSeiryoku*> targets = GaikouTargets(player);
  if (targets.empty()) return 0;
  // Clans that already receive a budget at the head of the list are passed over.
  auto first = std::find_if(targets.begin(), targets.end(),
                            [](const CSeiryoku* clan) { return FindBudgetOrder(clan) == nullptr; });
  // Only the leading run is skipped: with budgets going to the first and third of three targets,
  // the second and third are both tested. If every target has one, the range is empty and the
  // neighbour check follows.
  if (std::any_of(first, targets.end(),
                  [player](const CSeiryoku* clan) { return IsOpenAdversary(player, clan); }))
    return 15850;
  std::vector<const CSeiryoku*> neighbours;
  for (const CGundan* corps : player->GetGundanList())
    for (const CKyoten* castle : corps->MemberBases()) {
      // Only provinces where the clan holds a main castle are looked out from; other bases
      // contribute no neighbours.
      const CKuni* kuni = castle->IsHonjou() ? castle->GetKuni() : nullptr;
      if (kuni == nullptr) continue;
      for (const CKuni* next : kuni->Neighbours()) {
        const CKyoten* main = next->GetMainCastle();
        const CSeiryoku* owner = main != nullptr ? main->GetSeiryoku() : nullptr;
        // The search in the list keeps each owner once. Without it, a single clan holding two
        // adjoining provinces would pass the test for two neighbours.
        if (!IsValidRecord(owner) || !CheckSeiryokuHostility(player, owner, false, nullptr) ||
            GetNegotiationDays(owner, player) >= 1 ||
            std::find(neighbours.begin(), neighbours.end(), owner) != neighbours.end())
          continue;
        neighbours.push_back(owner);
      }
    }
  if (neighbours.size() < 2) return 0;
  std::int32_t scores = 0;
  // The sum runs over all diplomacy targets, not just the neighbours gathered above.
  for (const CSeiryoku* clan : targets) scores += SeiryokuPowerScore(clan);
  // The targets' lead must exceed the border. Scores of 900 against the player's 300 leave 600,
  // which is silent at a border of 600 and goes on at 599.
  if (scores - SeiryokuPowerScore(player) <=
      GetParam(ParamId::JYOGEN_H07_KOUSHOU_SENRYOKUP_BORDER_0))
    return 0;
  return std::any_of(
             targets.begin(), targets.end(),
             [player](const CSeiryoku* clan) { return AnyKoushouKindAllowed(player, clan); })
             ? 15849
             : 0;
}

// Answers the strongest opportunity first: 15942 if a candidate passes the hikinuki check, 15943
// if one passes the negaeri check, 15944 if there is merely a candidate in a listed province.
std::int32_t AdviseCollusion(AdviceRound&) {
  CGundan* corps = LordCorps();
  if (corps == nullptr) return 0;
  GameList<CBushou*> candidates;
  ComputeNaitsuuAvailability(corps, &candidates);
  // An answer of -1 is the one that counts as a fit. This search takes candidates anywhere, while
  // the two below are limited to the provinces of the lord's corps.
  if (std::any_of(candidates.begin(), candidates.end(), [corps](const CBushou* officer) {
        return CheckHikinukiTarget(corps, officer, false) == -1;
      }))
    return 15942;
  std::vector<const CKuni*> provinces;
  ListAdviceProvinces(provinces);
  // Shared by reference between both searches below, so a province confirmed once is found again
  // in the cache.
  std::vector<const CKuni*> cache;
  const auto inProvince = [&](const CBushou* officer) {
    return IsAdviceProvinceListed(KuniOfLocation(officer), provinces, cache);
  };
  if (std::any_of(candidates.begin(), candidates.end(), [&](const CBushou* officer) {
        return inProvince(officer) && CheckNegaeriTarget(corps, officer, false) == -1;
      }))
    return 15943;
  return std::any_of(candidates.begin(), candidates.end(), inProvince) ? 15944 : 0;
}

std::int32_t AdviseDiplomacyBudget(AdviceRound&) {
  const CSeiryoku* player = PlayerClan();
  const CGundan* corps = LordCorps();
  // Gold must be above the parameter, not equal to it, and the clan needs an idle officer.
  if (player == nullptr || corps == nullptr || player->GetSuzerain() != nullptr ||
      corps->GetGold() <= GetParam(ParamId::GAIKOU_H07_WORK_MONEY) || !ClanHasIdleOfficer(player))
    return 0;
  std::vector<CSeiryoku*> targets = GaikouTargets(player);
  // One budget running to any target silences this advice, so it is tested on the full list before
  // clans are removed.
  if (std::any_of(targets.begin(), targets.end(),
                  [](const CSeiryoku* clan) { return FindBudgetOrder(clan) != nullptr; }))
    return 0;
  // Removes clans whose attitude is Danzetsu and those with a suzerain other than the player. The
  // player's own vassals stay in.
  std::erase_if(targets, [player](const CSeiryoku* clan) {
    const CSeiryoku* suzerain = clan->GetSuzerain();
    return GetAttitudeToPlayer(clan) == GaikouStance::Danzetsu ||
           (IsValidRecord(suzerain) && suzerain != player);
  });
  const std::int32_t border = GetParam(ParamId::JYOGEN_H07_KOUSAKU_SHINYOU_BORDER_0);
  const std::int32_t reinforcement = GetParam(ParamId::GAIKOU_H07_COMMAND_ENGUN);
  // The lower bound is included and the upper is not: with bounds of 30 and 60, friendship 30 or
  // 59 fits and 60 does not.
  if (std::any_of(targets.begin(), targets.end(), [&](const CSeiryoku* clan) {
        const std::int32_t friendship = GetFriendship(clan, player);
        return friendship >= border && friendship < reinforcement;
      }))
    return 15847;
  // Friendship below the border is worth advice only in the early game, and only when no target
  // lies in the band above.
  if (IsAdviceEarlyGame() &&
      std::any_of(targets.begin(), targets.end(),
                  [&](const CSeiryoku* clan) { return GetFriendship(clan, player) < border; }))
    return 15848;
  return 0;
}

std::int32_t AdviseSecretTalks(AdviceRound&) {
  const CSeiryoku* player = PlayerClan();
  const CGundan* corps = LordCorps();
  // Secret talks already running for this corps suppress the advice; those of other corps do not.
  if (corps == nullptr || HasRunningCorpsOrder(corps, kSecretTalkOrderKind)) return 0;
  GameList<CBushou*> candidates;
  CheckMitsudanCommand(corps, &candidates);
  std::vector<const CBushou*> hostile;
  for (const CBushou* officer : candidates)
    if (CheckSeiryokuHostility(player, officer->GetSeiryoku(), false, nullptr))
      hostile.push_back(officer);
  if (hostile.empty()) return 0;
  const std::int32_t red = GetParam(ParamId::CHUUSEI_H07ZV_RED_BORDER);
  const std::int32_t blue = GetParam(ParamId::CHUUSEI_H07ZV_BLUE_BORDER);
  const std::int32_t able = GetParam(ParamId::KEIRYAKU_H07ZV_HIKINUKI_STATUS_BORDER);
  // The best of the four abilities decides, so one strong value is enough. This search ignores
  // where the officer is, and it runs over all hostile candidates before the local search gets a
  // turn.
  if (std::any_of(hostile.begin(), hostile.end(), [&](const CBushou* officer) {
        return BushouLoyaltyValue(officer) <= red &&
               std::max({officer->GetTousotsu(), officer->GetBuyuu(), officer->GetChiryaku(),
                         officer->GetSeiji()}) >= able;
      }))
    return 15947;
  std::vector<const CKuni*> provinces;
  ListAdviceProvinces(provinces);
  std::vector<const CKuni*> cache;
  const bool early = IsAdviceEarlyGame();
  for (const CBushou* officer : hostile) {
    const CMapObject* place = officer->GetLocationObject();
    // The place may hold at most two residents and must lie in a listed province. The null test
    // comes first because the other terms read the place.
    if (place == nullptr || place->GetResidents().size() > 2 ||
        !IsAdviceProvinceListed(place->GetKuni(), provinces, cache))
      continue;
    const std::int32_t loyalty = BushouLoyaltyValue(officer);
    // Red is tested first, so very low loyalty gets its own message. With borders of 30 and 60,
    // loyalty 45 gives 15946 in the early game and nothing later. The first officer that fits
    // decides, even if a later one is less loyal.
    if (loyalty <= red) return 15945;
    if (loyalty <= blue && early) return 15946;
  }
  return 0;
}

std::int32_t AdviseTribeAppeasement(AdviceRound&) {
  const CSeiryoku* player = PlayerClan();
  const CGundan* corps = LordCorps();
  const CWorld* world = GetWorld();
  if (corps == nullptr || world == nullptr || !IsAdviceEarlyGame()) return 0;
  std::vector<KaijuuTargetState> states;
  GetKaijuuTargetStates(corps, 0, states);
  const std::int32_t border = GetParam(ParamId::JYOGEN_H07_KAIJUU_SHIJIRITSU_BORDER_0);
  // Index into the states, which are read as parallel to the world's tribe list.
  std::size_t i = 0;
  for (const CKokujin* tribe : world->GetKokujinList()) {
    if (i >= states.size()) break;
    // The increment belongs to the first operand, so it happens for unselectable tribes too and
    // keeps both lists in step. Moving it behind the && would pair later tribes with the wrong
    // state.
    if (states[i++] == KaijuuTargetState::kSelectable && tribe->GetRate(player) < border)
      return 15860;
  }
  return 0;
}

std::int32_t AdviseTreasureGift(AdviceRound&) {
  const CSeiryoku* player = PlayerClan();
  if (player == nullptr || player->GetSuzerain() != nullptr || player->CountKahou() <= 0) return 0;
  const GameList<CKahou*>& treasures = player->GetKahouList();
  // A value of 4 falls short; 5 is the first that counts. Invalid entries are skipped before their
  // value is read.
  if (std::none_of(treasures.begin(), treasures.end(), [](const CKahou* treasure) {
        return IsValidRecord(treasure) && treasure->GetValue() > kGiftKahouValue;
      }))
    return 0;
  // Computed once ahead of the loop, as the player's figure is the same for each comparison.
  const std::int32_t power = CalcKokuryoku(player);
  for (const CSeiryoku* clan : GaikouTargets(player)) {
    const GaikouStance stance = GetAttitudeToPlayer(clan);
    // A gift is advised only towards a hostile clan that is strictly stronger than the player;
    // equal strength does not qualify. The strength calculation stands last, so it runs only for
    // clans that pass the other tests.
    if ((stance == GaikouStance::Tekishi || stance == GaikouStance::Keibu ||
         stance == GaikouStance::Konwaku) &&
        clan->GetGiftShort() <= 0 && clan->GetDiplomacyShort2() == 0 &&
        CheckSeiryokuHostility(player, clan, false, nullptr) && CalcKokuryoku(clan) > power)
      return 15852;
  }
  return 0;
}

}  // namespace advice_condition
