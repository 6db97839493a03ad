// Corps instructions and the periodic corps passes.
#include "game/world/corps/gundan_passes.h"

#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/world/bases/kuni_neighbourhood.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_siege.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/hostility_predicates.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/corps/gundan_policy.h"
#include "game/world/corps/gundan_remarks.h"
#include "game/world/corps/gundan_services.h"
#include "game/world/corps/gundan_targets.h"
#include "game/world/game_rules.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/orders/meirei.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/record_table.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_contract.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Behaviour bits of the corps policies read by the proposals.
constexpr std::int32_t kBehaviourTransport = 2;
constexpr std::int32_t kBehaviourCooperate = 3;
constexpr std::int32_t kBehaviourGarrison = 4;
constexpr std::int32_t kBehaviourInnovation = 5;
constexpr std::int32_t kBehaviourDefensive = 6;
constexpr std::int32_t kBehaviourPacts = 8;

// Proposal countdowns.
constexpr std::int32_t kCountdownTransport = 3;
constexpr std::int32_t kCountdownInnovationChange = 4;
constexpr std::int32_t kCountdownInnovationStop = 5;
constexpr std::int32_t kCountdownNotice = 6;

constexpr std::int32_t kPassSeModeAlways = 3;
constexpr std::int32_t kSeTraitTaught = 42;
constexpr std::int32_t kMsgTraitTaught = 16577;
constexpr std::int32_t kLogTraitTaught = 18666;
constexpr std::int32_t kMsgTransportProposal = 16566;
constexpr std::int32_t kAskTransport = 18872;
constexpr std::int32_t kMsgInnovationChange = 16567;
constexpr std::int32_t kAskInnovationChange = 18871;
constexpr std::int32_t kMsgInnovationStop = 16568;
constexpr std::int32_t kAskInnovationStop = 18870;
// ProposeGeneralNotice adds the index of the chosen list to this id, so the messages 16578 to
// 16582 have to stay in the order of its five lists.
constexpr std::int32_t kMsgFirstNotice = 16578;
constexpr std::int32_t kMsgTargetTitle = 19047;
constexpr std::int32_t kMsgTargetLost = 19048;
constexpr std::int32_t kTargetLogCategory = 3;
constexpr std::int32_t kTraitLogCategory = 4;

// A target whose deadline is this near (90 days after it was set) is checked.
constexpr std::int32_t kTargetCheckDays = 270;
// Trait ids and the tiers that can be taught.
constexpr std::int32_t kTraitCount = 247;
// TeachCommanderTrait enters a trait 5 - tier times in its draw, so that weight stays at least 1
// only while this limit is at most 4.
constexpr std::int32_t kLastTeachableTier = 4;
constexpr std::int32_t kExpReasonCorps = 19;

// Reference clan policies of the three innovation stances.
constexpr std::int32_t kProgressivePolicy = 21;
constexpr std::int32_t kNeutralPolicy = 32;
constexpr std::int32_t kConservativePolicy = 44;
// Indexed by the stance ClassifyInnovation returns, the same order as the reference policies: 0
// progressive, 1 neutral, 2 conservative.
constexpr std::array<const char*, 3> kStanceNames = {"PRGS", "NTRL", "CNSV"};
// Indexed by the good number of ProposeTransport, which differs from both the stock index and the
// level index of the same good.
constexpr std::array<const char*, 4> kGoodNames = {"Gold", "Supplies", "Horses", "Muskets"};

// A missing corps or policy counts as having no behaviour. The negated tests for the defensive
// behaviour therefore hold for a corps without a policy.
bool HasBehaviour(const CGundan* corps, std::int32_t n) {
  const CGundanHoushin* policy = corps != nullptr ? corps->GetPolicy() : nullptr;
  return policy != nullptr && policy->HasBehaviour(n);
}

// Falls back to a default-constructed date while there is no world or game state.
CGameDate PassToday() {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  return state != nullptr ? state->GetCurrentDate() : CGameDate{};
}

CSeiryoku* PassPlayerClan() {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  return state != nullptr ? state->GetPlayerSeiryoku() : nullptr;
}

// The corps of the clan's list, or of the world's active list without a clan.
std::vector<CGundan*> PassCorpsOf(const CSeiryoku* clan) {
  // The result is a copy without null entries, so a caller's loop does not depend on the list
  // staying unchanged while it works on the corps.
  std::vector<CGundan*> out;
  const CWorld* world = GetWorld();
  const GameList<CGundan*>* list = clan != nullptr    ? &clan->GetGundanList()
                                   : world != nullptr ? &world->GetGundanList()
                                                      : nullptr;
  if (list == nullptr) return out;
  for (CGundan* corps : *list) {
    if (corps != nullptr) out.push_back(corps);
  }
  return out;
}

// Filters the copy and leaves the list's order as it was; the later stable sorts fall back on that
// order for ties.
std::vector<CGundan*> ActiveCorpsOf(const CSeiryoku* clan) {
  std::vector<CGundan*> out = PassCorpsOf(clan);
  std::erase_if(out, [](const CGundan* c) { return !c->IsActive(); });
  return out;
}

// The other corps of the clan that are active or led by the clan's lord.
std::vector<CGundan*> TransportCandidates(const CGundan* corps) {
  std::vector<CGundan*> out;
  const CSeiryoku* clan = corps->GetSeiryoku();
  if (clan == nullptr) return out;
  for (CGundan* other : clan->GetGundanList()) {
    if (other == nullptr || other == corps) continue;
    // The lord's corps qualifies even when it is inactive. The null test matters: without it a
    // corps lacking a commander would match a clan lacking a lord.
    if (other->IsActive() ||
        (other->GetCommander() != nullptr && other->GetCommander() == clan->GetDaimyou()))
      out.push_back(other);
  }
  return out;
}

template <class T>
bool PassListHas(const std::vector<T*>& list, const T* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Takes only the cooperation flag from the units of the corps' bases and leaves their other flags
// as they are.
void ClearCooperationMarks(const CGundan* corps) {
  for (CKyoten* base : corps->MemberBases()) {
    if (base == nullptr) continue;
    for (CButai* unit : base->Units()) {
      if (unit != nullptr) unit->SetFlags(unit->GetFlags() & ~kButaiFlagCooperation);
    }
  }
}

// The target's clan is hostile to the corps' clan and no pact covers the target.
bool IsValidEnemyTarget(const CGundan* corps, const CMapObject* target) {
  const CSeiryoku* clan = corps->GetSeiryoku();
  if (target == nullptr || clan == nullptr) return false;
  if (!CheckSeiryokuHostility(target->GetSeiryoku(), clan, false, nullptr)) return false;
  // Bases and units have separate pact tests; whatever is not a base is tested as a unit.
  return target->IsKyoten() ? !IsKyotenCoveredByPact(target, clan)
                            : !IsButaiCoveredByPact(target, clan);
}

std::vector<const CBushou*> CorpsResidents(const CGundan* corps) {
  std::vector<const CBushou*> out;
  const std::vector<CKyoten*> bases(corps->MemberBases().begin(), corps->MemberBases().end());
  CollectResidentsOfBases(bases, out, nullptr);
  return out;
}

// The collected residents are const, so the writable officer is fetched again from the world by
// record id. The result can be null and has to be filtered before use.
CBushou* MutableBushou(const CBushou* officer) {
  const CWorld* world = GetWorld();
  return world != nullptr && officer != nullptr ? world->GetBushou(RecordIdOf(officer)) : nullptr;
}

// The commander's message box with the message and its arguments (commander and lord
// first).
void CommanderSays(const CGundan* corps, std::int32_t msgId, std::vector<MsgArg> extra) {
  // Commander and lord take the first two argument places, so the first entry of extra is the
  // third argument of the message.
  const CBushou* commander = corps->GetCommander();
  std::vector<MsgArg> args = {MsgArg::Of(commander), MsgArg::Of(corps->GetDaimyou())};
  args.insert(args.end(), extra.begin(), extra.end());
  ISimPresentation& ui = GetSimPresentation();
  ui.ShowBushouMessageAt(ui.GetMsg(msgId, args.data(), static_cast<std::int32_t>(args.size())),
                         commander, nullptr);
}

// Without the services the answer counts as no, which sends the proposals down their refusal
// branch and starts the countdown.
bool AskPlayer(const char* text) {
  IGundanServices* services = GetGundanServices();
  return services != nullptr && services->AskYesNo(text);
}

// The innovation bounds of the three reference policies.
struct InnovationReferences {
  // Both arrays share the stance index: 0 progressive, 1 neutral, 2 conservative.
  std::int32_t lower[3];
  std::int32_t upper[3];
};

bool GetInnovationReferences(InnovationReferences& refs) {
  IGundanServices* services = GetGundanServices();
  if (services == nullptr) return false;
  constexpr std::int32_t kPolicies[3] = {kProgressivePolicy, kNeutralPolicy, kConservativePolicy};
  // When a policy has no bounds the function stops at once, so refs may be only partly filled and
  // is to be used only after a true result.
  for (std::size_t i = 0; i < 3; ++i) {
    if (!services->GetPolicyInnovationBounds(kPolicies[i], refs.lower[i], refs.upper[i]))
      return false;
  }
  return true;
}

// The value already lies in a stance's range: at or above the progressive lower bound,
// within the neutral bounds, or at or below the conservative upper bound.
bool IsInnovationSettled(const InnovationReferences& refs, std::int32_t v) {
  // If, say, progressive began at 700, neutral ran from 400 to 600 and conservative ended at 300,
  // then 650 and 350 would be unsettled while 600 and 300 would be settled.
  return v >= refs.lower[0] || (v >= refs.lower[1] && v <= refs.upper[1]) || refs.upper[2] >= v;
}

// Past the first year of the game.
bool PassedFirstYear() {
  // The integer division gives 0 for months 0 to 11 and 1 from month 12 on.
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  return state != nullptr && state->ElapsedMonths / 12 >= 1;
}

// Highest GetChiryaku first, with ties left in their former order. Both sides are dereferenced
// unchecked, so every corps passed in needs a commander; the two innovation proposals filter for
// that beforehand.
void SortByCommanderWorth(std::vector<CGundan*>& corps) {
  std::stable_sort(corps.begin(), corps.end(), [](const CGundan* a, const CGundan* b) {
    return a->GetCommander()->GetChiryaku() > b->GetCommander()->GetChiryaku();
  });
}

}  // namespace

// Replaces the whole instruction at once: a null link or zero setting passed here overwrites the
// former value. The links are stored unchecked; ValidateCorpsLinks is what drops those that do not
// fit. A parameter other than 0 also keeps ProposeInnovationChange from asking.
void SetCorpsInstruction(CGundan* corps, CGundan* rival, CGundan* cooperating,
                         std::int32_t settingA, std::int32_t settingB, bool option1, bool option2,
                         std::int32_t parameter) {
  if (!IsValidRecord(corps)) return;
  corps->SetRivalCorps(rival);
  corps->SetCooperatingCorps(cooperating);
  corps->SetSettingA(settingA);
  corps->SetSettingB(settingB);
  corps->SetOption1(option1);
  corps->SetOption2(option2);
  corps->SetInstructionParameter(parameter);
}

// Drops the rival, cooperation and transport links that are no longer among the candidates for the
// active corps holding them. Without a clan it goes through the active corps of the whole world.
void ValidateCorpsLinks(const CSeiryoku* clan, const CGundan* corps) {
  IGundanServices* services = GetGundanServices();
  // With a corps given, only links that point to it are examined, not the links it holds itself;
  // without one, every link that is set is examined.
  const auto examined = [corps](const CGundan* link) {
    return link != nullptr && (corps == nullptr || link == corps);
  };
  for (CGundan* c : ActiveCorpsOf(clan)) {
    // Without the services there is no candidate list to compare with, so rival and cooperation
    // links are kept. The transport check further down needs only the clan's own list and runs
    // regardless.
    if (services != nullptr && examined(c->GetRivalCorps())) {
      std::vector<CGundan*> rivals;
      services->CollectRivalCandidates(c, &rivals);
      if (!PassListHas<CGundan>(rivals, c->GetRivalCorps())) c->SetRivalCorps(nullptr);
    }
    if (services != nullptr && examined(c->GetCooperatingCorps())) {
      std::vector<CGundan*> partners;
      services->CollectCooperationCandidates(c, &partners);
      if (!PassListHas<CGundan>(partners, c->GetCooperatingCorps())) {
        // The link and the units' marks go together; otherwise units would keep the cooperation
        // flag with no partner behind it.
        c->SetCooperatingCorps(nullptr);
        ClearCooperationMarks(c);
      }
    }
    if (examined(c->GetTransportPartner()) &&
        !PassListHas<CGundan>(TransportCandidates(c), c->GetTransportPartner()))
      c->ClearTransport();
  }
}

// Adds to the three counters instead of setting them, so the caller has to start them at zero. For
// a null corps they stay as they were.
void CountBasesByThreat(const CGundan* corps, std::int32_t& front, std::int32_t& near,
                        std::int32_t& rest) {
  if (corps == nullptr) return;
  constexpr std::int32_t kFrontLineBit = 23;
  for (const CKyoten* base : corps->MemberBases()) {
    if (base == nullptr) continue;
    // The front-line flag is tested first, so a base that would also pass the second test still
    // counts once, as front.
    if (base->TestFlag(kFrontLineBit)) {
      ++front;
    } else if (IsBaseThreatenedOnlyAtTwo(base)) {
      ++near;
    } else {
      ++rest;
    }
  }
}

// Gives up a target base that has stopped being a valid enemy target, for instance because a pact
// now covers it. This happens only when the deadline is near enough, units had been sent at it and
// no strength is aimed at it any more. The player is told through the action log.
void CheckTargetProgress(CGundan* corps) {
  if (!IsValidRecord(corps) || !corps->IsActive() || !corps->IsPlayerClan()) return;
  CMapObject* target = corps->GetTarget();
  if (target == nullptr || IsValidEnemyTarget(corps, target) || !target->IsKyoten()) return;
  auto* base = static_cast<CKyoten*>(target);
  // With 271 days left the target is left alone; with 270 the check goes on.
  if (corps->GetTargetDeadline().ToDays() - PassToday().ToDays() > kTargetCheckDays) return;
  // Looks for at least one unit of the corps' own bases that carries the corps target mark and has
  // this very object as its goal. Without such a unit the target stays set.
  bool bound = false;
  for (const CKyoten* home : corps->MemberBases()) {
    if (home == nullptr) continue;
    for (const CButai* unit : home->Units()) {
      bound =
          bound || (HasCorpsTargetMark(unit) && unit->UnitGoal().GetMapObjectDirect() == target);
    }
  }
  if (!bound) return;
  ISiegeServices* siege = GetSiegeServices();
  // Any strength still aimed at the base keeps the target. Without the siege services this
  // condition is skipped.
  if (siege != nullptr && siege->GetAimingUnitsStrength(base) > 0) return;
  ISimPresentation& ui = GetSimPresentation();
  const MsgArg titleArgs[] = {MsgArg::Of(target)};
  const std::string title = ui.GetMsg(kMsgTargetTitle, titleArgs, 1);
  const MsgArg textArgs[] = {MsgArg::Of(corps->GetCommander()), MsgArg::Of(target),
                             MsgArg::Text(corps->GetName())};
  PostActionLogClanDetail(kTargetLogCategory, 0, ui.GetMsg(kMsgTargetLost, textArgs, 3),
                          corps->GetSeiryoku(), corps->GetCommander(), title.c_str());
  // Cleared last, after the log entry naming the target has been posted.
  ClearCorpsTarget(corps);
}

// A commander with enough experience may pass one of his traits to a resident of his corps. A
// first draw chooses the trait and often misses; a second chooses the learner among those able to
// take it. Computer corps teach as well, but only a learner of the player's clan is announced.
void TeachCommanderTrait(CGundan* corps) {
  if (!IsValidRecord(corps) || !corps->IsActive()) return;
  CBushou* commander = corps->GetCommander();
  const CWorld* world = GetWorld();
  if (!IsValidRecord(commander) || world == nullptr) return;
  const std::int32_t exp = commander->GetCommanderExp();
  if (exp < GetParam(ParamId::GUNDANCHOUTOKUGI_EXP)) return;

  // A trait stands in this list several times, so a plain index draw is already weighted by tier.
  std::vector<CTokusei*> weighted;
  for (std::int32_t id = 0; id < kTraitCount; ++id) {
    CTokusei* trait = world->GetTokusei(id);
    // Only the result 1 counts as having the trait; any other value leaves it out.
    if (trait == nullptr || commander->HasTokusei(id) != 1) continue;
    const std::int32_t tier = trait->GetTier();
    if (tier < 1 || tier > kLastTeachableTier || trait->GetCategory() == 6 ||
        trait->GetCategory() == 7)
      continue;
    // Tier 1 is entered four times and tier 4 once, so low tiers are the likelier ones to be
    // taught.
    weighted.insert(weighted.end(), static_cast<std::size_t>(5 - tier), trait);
  }
  if (weighted.empty()) return;
  // The more experience, the smaller the draw and the likelier it falls on a trait.
  const std::int32_t n = std::max(200 - exp / 100, 0);
  const std::int32_t i = RandomKeyed(n, 1, RecordIdOf(corps), 0, 0, 0);
  // An index past the end of the list means nothing is taught this time. With 5000 experience the
  // bound is 200 - 50 = 150, so a list of 10 entries is hit only by 0 to 9; with 15000 the bound
  // falls to 50.
  if (i < 0 || i >= static_cast<std::int32_t>(weighted.size())) return;
  CTokusei* trait = weighted[static_cast<std::size_t>(i)];
  const std::int32_t traitId = RecordIdOf(trait);

  IGameRules* rules = GetGameRules();
  IWorldContract* contract = GetWorldContract();
  if (rules == nullptr || contract == nullptr) return;
  std::vector<CBushou*> candidates;
  for (const CBushou* resident : CorpsResidents(corps)) {
    if (resident == commander || !rules->CanBeTaught(resident) ||
        !contract->CanLearnTokusei(resident, traitId, 0))
      continue;
    candidates.push_back(MutableBushou(resident));
  }
  // Failed lookups have to go before the list's size is used as the bound of the next draw.
  std::erase(candidates, nullptr);
  if (candidates.empty()) return;
  // The clamp keeps the index inside the list, which is not empty at this point.
  const std::int32_t pick =
      std::clamp(RandomKeyed(static_cast<std::int32_t>(candidates.size()), 1,
                             RecordIdOf(commander) + RecordIdOf(corps), 0, 0, 0),
                 0, static_cast<std::int32_t>(candidates.size()) - 1);
  CBushou* learner = candidates[static_cast<std::size_t>(pick)];
  rules->LearnTokusei(learner, traitId);
  // The trait has been learned by now whichever clan it is; what follows is sound, message and log
  // for the player alone.
  if (!learner->IsPlayerClan()) return;
  ISimPresentation& ui = GetSimPresentation();
  ui.PlaySe(kSeTraitTaught, 0, kPassSeModeAlways);
  const MsgArg args[] = {MsgArg::Of(learner), MsgArg::Of(learner->GetDaimyou()),
                         MsgArg::Of(commander), MsgArg::Text(trait->GetName())};
  ui.ShowBushouMessageAt(ui.GetMsg(kMsgTraitTaught, args, 4), learner, nullptr);
  const MsgArg logArgs[] = {MsgArg::Of(learner), MsgArg::Text(trait->GetName())};
  PostActionLogDated2(PassToday(), kTraitLogCategory, 0, ui.GetMsg(kLogTraitTaught, logArgs, 2),
                      learner->GetSeiryoku());
}

// The commander offers to send one kind of goods to another corps of the clan. Computer corps are
// turned away here, which lets the caller pass in every active corps.
void ProposeTransport(CGundan* corps) {
  if (!IsValidRecord(corps) || !corps->IsActive() || !corps->IsPlayerClan()) return;
  // A running countdown from an earlier refusal or an existing transport partner keeps the
  // commander silent.
  if (!HasBehaviour(corps, kBehaviourTransport) || corps->GetCountdown(kCountdownTransport) >= 1 ||
      IsValidRecord(corps->GetTransportPartner()))
    return;
  std::int8_t levels[4] = {};
  // Besides choosing the recipient, the call fills levels, which TransportAmount and the final
  // instruction both read.
  CGundan* recipient = FindSupplyRecipient(corps, levels);
  if (recipient == nullptr) return;

  // Goods: 0 gold, 1 supplies, 2 horses, 3 muskets; the first strictly largest amount wins,
  // muskets when none is.
  std::array<std::int32_t, 4> amounts{};
  for (std::int32_t g = 0; g < 4; ++g)
    amounts[static_cast<std::size_t>(g)] = TransportAmount(corps, g, levels);
  std::int32_t good = 3;
  // Amounts of 800, 500, 300 and 100 choose gold. With 500, 500, 300 and 100 gold and supplies
  // tie, neither is strictly largest, and good stays 3 with an amount of 100.
  for (std::int32_t g = 0; g < 3 && good == 3; ++g) {
    bool largest = true;
    for (std::int32_t h = 0; h < 4; ++h)
      largest = largest && (h == g || amounts[static_cast<std::size_t>(g)] >
                                          amounts[static_cast<std::size_t>(h)]);
    if (largest) good = g;
  }
  const std::int32_t amount = amounts[static_cast<std::size_t>(good)];
  // Too small an amount ends the proposal without a countdown, so the next pass may try again.
  if (amount < GetParam(ParamId::GUNDAN_TEIAN_YUSOU_BASE)) return;

  const auto stockOf = [good](const CGundan* c) {
    // Horses are good 2 here but stock 3, and muskets are good 3 but stock 2; using the good
    // number directly would show the player the wrong stocks.
    constexpr std::int32_t kStockOfGood[4] = {0, 1, 3, 2};  // the corps' stock indexes
    return c->GetStock(kStockOfGood[good]);
  };
  const char* goodName = kGoodNames[static_cast<std::size_t>(good)];
  CommanderSays(
      corps, kMsgTransportProposal,
      {MsgArg::Text(goodName), MsgArg::Text(GetGundanNameFor(corps->GetCommander(), recipient))});
  ISimPresentation& ui = GetSimPresentation();
  const MsgArg askArgs[] = {MsgArg::Number(stockOf(corps)), MsgArg::Number(stockOf(recipient)),
                            MsgArg::Number(amount),         MsgArg::Text(goodName),
                            MsgArg::Text(corps->GetName()), MsgArg::Text(recipient->GetName())};
  if (AskPlayer(ui.GetMsg(kAskTransport, askArgs, 6))) {
    // Levels are kept in the order gold, horses, supplies, muskets.
    constexpr std::int32_t kLevelOfGood[4] = {0, 2, 1, 3};
    // Only the level of the proposed good is carried over and the other three stay 0, so the
    // player's yes covers no other goods. For horses, good 2, that is level 1.
    std::int8_t only[4] = {};
    only[kLevelOfGood[good]] = levels[kLevelOfGood[good]];
    SetTransportInstruction(corps, recipient, only, false);
  } else {
    // A refusal silences this commander until the countdown has run out.
    corps->SetCountdown(kCountdownTransport, GetParam(ParamId::GUNDAN_TEIAN_YUSOU_INTERVAL));
  }
}

// Sorts the clan's active corps into five lists, one for each kind of notice, then lets a single
// randomly drawn entry speak. A corps that meets several conditions stands in several lists and is
// the likelier to be drawn.
void ProposeGeneralNotice(CSeiryoku* clan) {
  if (!IsValidRecord(clan) || !clan->IsPlayer()) return;
  IGundanServices* services = GetGundanServices();
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  std::array<std::vector<CGundan*>, 5> lists;
  // Has to grow in step with list 2, since the same index later reads both.
  std::vector<std::int32_t> missing;  // list 2's missing residents, by entry
  for (CGundan* corps : ActiveCorpsOf(clan)) {
    if (corps->GetCountdown(kCountdownNotice) >= 1) continue;
    // With a null list only the count is wanted. Without the services both counts are 0, which
    // keeps lists 0 and 1 empty and satisfies the last condition of list 4.
    const std::int32_t frontRivals =
        services != nullptr ? services->CollectFrontRivals(corps, nullptr) : 0;
    const std::int32_t partners =
        services != nullptr ? services->CollectCooperationCandidates(corps, nullptr) : 0;
    if (corps->GetRivalCorps() == nullptr && !HasBehaviour(corps, kBehaviourDefensive) &&
        frontRivals > 0)
      lists[0].push_back(corps);
    if (corps->GetCooperatingCorps() == nullptr && HasBehaviour(corps, kBehaviourCooperate) &&
        partners > 0)
      lists[1].push_back(corps);
    if (HasBehaviour(corps, kBehaviourGarrison)) {
      std::int32_t front = 0, near = 0, rest = 0;
      CountBasesByThreat(corps, front, near, rest);
      // Threatened bases want two residents and the others one: 2 front, 1 near and 3 remaining
      // bases want 4 + 2 + 3 = 9, so a corps with 7 residents is reported as 2 short.
      const std::int32_t wanted = 2 * front + 2 * near + rest;
      const std::int32_t residents = corps->CountResidents(0);
      if (residents < wanted) {
        lists[2].push_back(corps);
        missing.push_back(wanted - residents);
      }
    }
    if (HasBehaviour(corps, kBehaviourPacts) && state != nullptr) {
      // One occupied pact slot whose target officer belongs to this corps is enough; the loop
      // stops there.
      bool pact = false;
      for (std::int32_t i = 0; i < CGameState::kPactSlots && !pact; ++i) {
        const CKeiryakuSlot& slot = state->PactTable[i];
        if (slot.disloyalty == 255) continue;  // byte 7: the slot is free
        const CBushou* officer = world->GetBushou(slot.target);
        pact = officer != nullptr && officer->GetGundan() == corps;
      }
      if (pact) lists[3].push_back(corps);
    }
    if (!HasBehaviour(corps, kBehaviourDefensive) && corps->GetSettingA() == 0 &&
        corps->GetSettingB() == 0 && frontRivals == 0)
      lists[4].push_back(corps);
  }
  std::int32_t total = 0;
  for (const auto& list : lists) total += static_cast<std::int32_t>(list.size());
  if (total == 0) return;
  // The draw runs over all entries of the five lists as if they were joined end to end, so each
  // list weighs as much as it has entries.
  std::int32_t k = std::clamp(RandomKeyed(total, 1, total, 0, 0, 0), 0, total - 1);
  for (std::size_t l = 0; l < lists.size(); ++l) {
    const auto size = static_cast<std::int32_t>(lists[l].size());
    // With sizes 2, 0 and 3 and k = 3, the first list lowers k to 1, the empty one is passed over
    // and entry 1 of list 2 is chosen.
    if (k >= size) {
      k -= size;
      continue;
    }
    CGundan* chosen = lists[l][static_cast<std::size_t>(k)];
    std::vector<MsgArg> extra;
    if (l == 2) extra.push_back(MsgArg::Number(missing[static_cast<std::size_t>(k)]));
    CommanderSays(chosen, kMsgFirstNotice + static_cast<std::int32_t>(l), extra);
    // Only the corps that spoke has to wait; the others can still be drawn in the next pass.
    chosen->SetCountdown(kCountdownNotice, GetParam(ParamId::GUNDAN_TEIAN_HANYOU_INTERVAL));
    return;
  }
}

// Adds to the clan's present innovation what its live construction orders will change, so that the
// proposals judge the value to which the work already ordered leads.
std::int32_t ProjectedInnovation(const CSeiryoku* clan) {
  if (clan == nullptr) return 0;
  std::int32_t value = clan->GetInnovation();
  IGundanServices* services = GetGundanServices();
  const CMeireiManager* registry = GetMeireiManager();
  // Without the services or the order registry the present value is returned unprojected.
  if (services == nullptr || registry == nullptr) return value;
  constexpr std::int32_t kConstructionKind = 8;
  for (const CMeirei* order : registry->LiveOrders()) {
    if (order->IsKind(kConstructionKind) && order->GetClan() == clan)
      value += services->GetConstructionInnovationChange(order);
  }
  return value;
}

// Returns the stance whose range has its middle nearest to the value, or -1 without reference
// bounds. Both callers fetch the bounds first, because they use the result as an index into
// kStanceNames.
std::int32_t ClassifyInnovation(std::int32_t value, bool* above) {
  InnovationReferences refs{};
  if (!GetInnovationReferences(refs)) return -1;
  // The progressive range is taken to end at 1000 and the conservative one to start at 0. Lower
  // bounds of 700 and 400 and upper bounds of 600 and 300 would give the middles 850, 500 and 150.
  const std::int32_t mid[3] = {(refs.lower[0] + 1000) / 2, (refs.lower[1] + refs.upper[1]) / 2,
                               refs.upper[2] / 2};
  const auto distance = [&](std::int32_t i) { return std::abs(mid[i] - value); };
  std::int32_t stance = 2;
  // A tie goes to the lower stance number. With the middles 850, 500 and 150, a value of 675 is
  // 175 away from the first two and becomes progressive, while 650 becomes neutral.
  if (distance(0) <= distance(1) && distance(0) <= distance(2)) {
    stance = 0;
  } else if (distance(1) <= distance(2)) {
    stance = 1;
  }
  // True when the value has to rise to reach the middle: with a neutral middle of 500 it is true
  // for 350 and false for 650.
  if (above != nullptr) *above = mid[stance] > value;
  return stance;
}

// When the projected innovation lies between the stances, a fitting commander proposes to build
// toward the nearest one. A yes is kept as the instruction parameter of his corps.
void ProposeInnovationChange(CSeiryoku* clan) {
  if (!IsValidRecord(clan) || !clan->IsPlayer() || !PassedFirstYear()) return;
  const std::vector<CGundan*> active = ActiveCorpsOf(clan);
  bool anyInnovating = false;
  // One corps that already has an instruction or is still counting down ends the proposal for the
  // whole clan, hence the return instead of a continue.
  for (const CGundan* corps : active) {
    if (corps->GetInstructionParameter() != 0 ||
        corps->GetCountdown(kCountdownInnovationChange) > 0)
      return;
    anyInnovating = anyInnovating || HasBehaviour(corps, kBehaviourInnovation);
  }
  InnovationReferences refs{};
  if (!anyInnovating || !GetInnovationReferences(refs)) return;
  const std::int32_t v = ProjectedInnovation(clan);
  if (IsInnovationSettled(refs, v)) return;
  bool above = false;
  const std::int32_t s = ClassifyInnovation(v, &above);
  std::vector<CGundan*> candidates;
  for (CGundan* corps : active) {
    const CBushou* commander = corps->GetCommander();
    if (!HasBehaviour(corps, kBehaviourInnovation) || commander == nullptr) continue;
    const std::int32_t stance = commander->GetInnovationStance();
    // For a neutral goal a progressive commander may speak too, provided the value has to rise;
    // otherwise the commander's own stance must equal the goal.
    const bool fits = s == 1 ? stance == 1 || (stance == 0 && above) : stance == s;
    if (fits) candidates.push_back(corps);
  }
  if (candidates.empty()) return;
  // Two stable sorts in this order make the number of bases the main key and the commander's worth
  // the tie-breaker; swapped, they would rank by worth first.
  SortByCommanderWorth(candidates);
  std::stable_sort(candidates.begin(), candidates.end(), [](const CGundan* a, const CGundan* b) {
    return a->MemberBases().size() > b->MemberBases().size();
  });
  CGundan* speaker = candidates.front();
  CommanderSays(speaker, kMsgInnovationChange,
                {MsgArg::Text(kStanceNames[static_cast<std::size_t>(s)])});
  ISimPresentation& ui = GetSimPresentation();
  const MsgArg askArgs[] = {MsgArg::Text(above ? "Raise" : "Lower")};
  if (AskPlayer(ui.GetMsg(kAskInnovationChange, askArgs, 1))) {
    // 1 stands for raising and 2 for lowering; 0 means no instruction, which is what
    // ProposeInnovationStop restores.
    speaker->SetInstructionParameter(above ? 1 : 2);
  } else {
    // Only the speaker counts down, but the loop at the start of this function makes that hold
    // back the whole clan.
    speaker->SetCountdown(kCountdownInnovationChange,
                          GetParam(ParamId::GUNDAN_TEIAN_KENSETSUKAISHI_INTERVAL));
  }
}

// The counterpart of ProposeInnovationChange: once the projected value lies in a stance's range
// while some corps still has an instruction, a commander suggests ending it. Since one needs an
// unsettled value and the other a settled one, the same value never lets both ask.
void ProposeInnovationStop(CSeiryoku* clan) {
  if (!IsValidRecord(clan) || !clan->IsPlayer() || !PassedFirstYear()) return;
  const std::vector<CGundan*> active = ActiveCorpsOf(clan);
  std::int32_t instructed = 0;
  std::vector<CGundan*> candidates;
  for (CGundan* corps : active) {
    // As in the change proposal, one running countdown silences the whole clan.
    if (corps->GetCountdown(kCountdownInnovationStop) > 0) return;
    if (corps->GetInstructionParameter() != 0) ++instructed;
    if (HasBehaviour(corps, kBehaviourInnovation) && corps->GetCommander() != nullptr)
      candidates.push_back(corps);
  }
  InnovationReferences refs{};
  if (instructed == 0 || candidates.empty() || !GetInnovationReferences(refs)) return;
  const std::int32_t v = ProjectedInnovation(clan);
  if (!IsInnovationSettled(refs, v)) return;
  const std::int32_t s = ClassifyInnovation(v, nullptr);
  SortByCommanderWorth(candidates);
  const auto find = [&](auto test) {
    const auto it = std::find_if(candidates.begin(), candidates.end(), test);
    return it != candidates.end() ? *it : nullptr;
  };
  // The speaker is the worthiest commander who shares the stance reached, failing that the
  // worthiest whose corps has no instruction, and failing that the worthiest of all.
  CGundan* speaker =
      find([s](const CGundan* c) { return c->GetCommander()->GetInnovationStance() == s; });
  if (speaker == nullptr)
    speaker = find([](const CGundan* c) { return c->GetInstructionParameter() == 0; });
  if (speaker == nullptr) speaker = candidates.front();

  ISimPresentation& ui = GetSimPresentation();
  const CBushou* commander = speaker->GetCommander();
  const MsgArg args[] = {MsgArg::Of(commander), MsgArg::Of(speaker->GetDaimyou()),
                         MsgArg::Text(kStanceNames[static_cast<std::size_t>(s)])};
  IGundanServices* services = GetGundanServices();
  // Two questions have to be answered with yes: the commander's own, then the general one. A no to
  // either, or missing services, leads to the countdown.
  const bool confirmed =
      services != nullptr &&
      services->AskBushouYesNo(ui.GetMsg(kMsgInnovationStop, args, 3), commander);
  if (confirmed && AskPlayer(ui.GetMsg(kAskInnovationStop, nullptr, 0))) {
    // Ends the instruction of every active corps, not just the speaker's or the candidates'.
    for (CGundan* corps : active) corps->SetInstructionParameter(0);
  } else {
    speaker->SetCountdown(kCountdownInnovationStop,
                          GetParam(ParamId::GUNDAN_TEIAN_KENSETSUCHUUSHI_INTERVAL));
  }
}

// Tells whether corps a could gather enough strength near any one attackable base of corps b. The
// bar is set by all attackable bases of b together, while the strength is summed anew for each
// target.
bool PredictCorpsStrike(const CGundan* a, const CGundan* b) {
  if (!IsValidRecord(a) || !IsValidRecord(b)) return false;
  IGundanServices* services = GetGundanServices();
  ISiegeServices* siege = GetSiegeServices();
  if (services == nullptr || siege == nullptr) return false;
  GameList<CKyoten*> agreed;
  services->ListAgreementTargetBases(a->GetSeiryoku(), agreed);
  std::vector<CKyoten*> candidates;
  for (CKyoten* base : b->MemberBases()) {
    if (base != nullptr && services->IsAttackTargetAllowed(a, base, agreed))
      candidates.push_back(base);
  }
  if (candidates.empty()) return false;
  // 64-bit sums leave room for many bases and for the multiplication by the percentage below.
  std::int64_t strength = 0;
  std::int64_t durability = 0;
  for (const CKyoten* base : candidates) {
    strength += siege->GetBaseStrength(base);
    const CShisetsuObj* building = base->GetMainBuilding();
    if (building != nullptr) durability += building->GetTaikyuu();
  }
  // The larger of the two totals counts. With a parameter of 120, a strength of 30000 and a
  // durability of 20000, the bar is 120 x 30000 / 100 = 36000.
  const std::int64_t threshold =
      GetParam(ParamId::ALGO_H07ZV_KEIRYAKU_YOSOKU_PARAM) * std::max(strength, durability) / 100;
  const std::int32_t days = GetParam(ParamId::ALGO_H07ZV_KEIRYAKU_YOSOKU_DAY);
  for (const CKyoten* target : candidates) {
    std::int64_t reach = 0;
    bool any = false;
    for (const CKyoten* own : a->MemberBases()) {
      if (own == nullptr || services->IsFartherThan(own, target, days)) continue;
      any = true;
      reach += siege->GetBaseStrength(own);
    }
    // At least one base of a has to be in range; without that test a threshold of 0 would be met
    // by a corps that reaches nothing.
    if (any && reach >= threshold) return true;
  }
  return false;
}

// Uses the last digit of the day: days 1, 11 and 21 give slot 1, days 10, 20 and 30 give slot 0,
// and days 9, 19 and 29 give -1, meaning no slot.
std::int32_t GetShownGundanSlot(std::int32_t day) {
  const std::int32_t slot = day % 10;
  return slot <= 8 ? slot : -1;
}

CGundan* GetShownGundan(std::int32_t slot) {
  const CSeiryoku* player = PassPlayerClan();
  CGundan* corps = IsValidRecord(player) ? player->GetGundan(slot) : nullptr;
  return IsValidRecord(corps) ? corps : nullptr;
}

// The commander gains his experience even when there is no remark board, because it is granted
// before the board is asked. A null buffer or an invalid corps ends the call before either step.
char* RunShownGundanPass(CGundan* corps, char* out) {
  if (!IsValidRecord(corps) || out == nullptr) return nullptr;
  AddCommanderSkillExp(corps, GetParam(ParamId::SEICHOU_GUNDANEXP_GUNDANCHOU), kExpReasonCorps,
                       true, false);
  CGundanRemarkBoard* board = GetGundanRemarkBoard();
  return board != nullptr ? board->TakeRemark(corps, out) : nullptr;
}

// Dispatches the periodic work by hour first and by day within the hour; at other hours nothing
// happens. Some passes concern the player's clan alone and are skipped without one, others cover
// the corps of the whole world.
void RunGundanPasses(const CGameDate& now) {
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  const std::int32_t day = now.day;
  CSeiryoku* player = PassPlayerClan();
  switch (now.hour) {
    case 0:
      // Remarks are generated for the player's corps only, and before the policy effects of all
      // corps are applied.
      if (day == 1) {
        if (player != nullptr) {
          for (CGundan* corps : PassCorpsOf(player)) GenerateGundanRemarks(corps);
        }
        for (CGundan* corps : PassCorpsOf(nullptr)) ApplyPolicyEffects(corps);
      }
      if (day == 30) {
        for (CSeiryoku* clan : world->GetSeiryokuList()) {
          // Slot 0 holds the lord's corps, whose risk counter ticks in computer clans too.
          if (CGundan* lordCorps = clan != nullptr ? clan->GetGundan(0) : nullptr)
            lordCorps->TickRiskCounter();
        }
        if (player != nullptr) {
          // The countdowns are ticked on day 30 only, so the proposal intervals are measured in
          // months. Corps that are inactive on that day do not count down.
          for (CGundan* corps : ActiveCorpsOf(player)) corps->TickCountdowns();
        }
        for (CGundan* corps : PassCorpsOf(nullptr)) {
          const std::int32_t id = RecordIdOf(corps);
          // A corps loses its harvest score only when the draw out of 12 equals its id modulo 12,
          // about one month in twelve. Corps 25, for instance, needs a 1.
          if (corps->GetHarvestScore() > 0 && RandomKeyed(12, 1, id, 0, 0, 0) == id % 12)
            corps->ClearHarvestScore();
        }
      }
      break;
    case 10:
      if ((day == 10 || day == 20 || day == 30) && player != nullptr) {
        for (std::int32_t slot = 0; slot < CGundan::kNoSlot; ++slot) {
          CGundan* corps = player->GetGundan(slot);
          if (corps != nullptr && corps->IsActive()) CheckTargetProgress(corps);
        }
      }
      break;
    case 12:
      for (CGundan* corps : ActiveCorpsOf(nullptr)) {
        // Spreads the teaching over the month: id 1 gives day 5, id 5 gives day 25, and id 6 gives
        // remainder 0 and so day 30. Each corps gets one day a month, always a multiple of 5.
        const std::int32_t remainder = RecordIdOf(corps) * 5 % 30;
        if (day == (remainder == 0 ? 30 : remainder)) TeachCommanderTrait(corps);
      }
      if (day == 25) {
        for (CGundan* corps : ActiveCorpsOf(nullptr)) ProposeTransport(corps);
      }
      // The parameter acts as a chance in percent, so the general notice is not attempted every
      // month.
      if (day == 20 && player != nullptr && world->GetGameState() != nullptr &&
          RandomKeyed(100, 1, world->GetGameState()->GetGameRandomKey(), 0, 0, 0) <
              GetParam(ParamId::GUNDAN_TEIAN_HANYOU_RND))
        ProposeGeneralNotice(player);
      // Both may run on the same day: an instruction accepted in the first call leaves the
      // projected value unsettled, and the second call then returns without asking.
      if (day == 15 && player != nullptr) {
        ProposeInnovationChange(player);
        ProposeInnovationStop(player);
      }
      break;
    case 16:
      // Unlike the target check at hour 10, this one runs daily and covers inactive and computer
      // corps as well.
      for (CGundan* corps : PassCorpsOf(nullptr)) CheckTargetDeadline(corps, now.ToDays());
      break;
    case 22:
      if (CGundanRemarkBoard* board = GetGundanRemarkBoard(); board != nullptr)
        board->TickRemarks();
      break;
    default:
      break;
  }
}
