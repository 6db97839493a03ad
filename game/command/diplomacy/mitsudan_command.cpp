// The secret talks command without its panel.
#include "game/command/diplomacy/mitsudan_command.h"

#include "game/command/diplomacy/keiryaku_orders.h"
#include "game/command/strategy/command_reports.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/rules/corps/meirei_membership.h"
#include "game/world/rules/officers/ronin_rules.h"
#include "game/world/sim_presentation.h"
#include "game/world/stratagems/keiryaku.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

// Carries secret talks from the availability check to the paid order. CheckMitsudanCommand and
// CheckMitsudanAtBase each reduce a set of officers to one code, which indexes the refusal and
// guide tables below. Once a target is chosen, BeginMitsudanChoice records the emissary already at
// work, and picking or stopping changes just that record. IssueMitsudanOrder then compares former
// with current, replaces the running order, moves the fee and reports the outcome. The month and
// style helpers turn an emissary's monthly gain into the values to show.
constexpr std::int32_t kMsgDevelopmentOfficer = 17605;
constexpr std::int32_t kMsgRelieve = 17249;
// The refusal message of each code 0..6.
constexpr std::array<std::int32_t, 7> kMitsudanRefusalMsgs = {15690, 15690, 15689, 15688,
                                                              15690, 15687, 15686};
// Code 6 is the one refusal whose message takes an argument, the fee, so CheckMitsudanAvailable
// handles it apart.
constexpr std::int32_t kMitsudanFeeCode = 6;
// The map pick's guide texts.
constexpr std::int32_t kGuideNoPlace = 17158;
constexpr std::int32_t kGuideCandidate = 17208;
constexpr std::int32_t kGuideOwnClan = 17228;
constexpr std::int32_t kGuideNoEnemy = 17248;
// Indexed by the same codes 0..6 as the refusal messages. A new code needs an entry in both
// tables, because GetMitsudanStatus reads a code past the end as usable and CheckMitsudanAvailable
// as no refusal.
constexpr std::array<std::int32_t, 7> kMitsudanPlaceGuides = {17163, 17290, 17162, 17161,
                                                              17163, 17160, 17159};
// The sound and the speech of each outcome.
constexpr std::array<std::int32_t, 3> kMitsudanOutcomeSe = {22, 18, 22};
// Both outcome tables follow the values of kStarted, kStopped and kChanged: kStopped is 1 and so
// gives sound 18 and speech 15692.
constexpr std::array<std::int32_t, 3> kMitsudanOutcomeMsgs = {15691, 15692, 15693};

std::int32_t MitsudanFee() { return GetParam(ParamId::KEIRYAKU_H07ZV_MITSUDAN_COMMAND_COST); }

bool HasFreeEmissaryBase(const CGundan* corps) {
  const GameList<CKyoten*>& bases = corps->MemberBases();
  return std::any_of(bases.begin(), bases.end(),
                     [](const CKyoten* base) { return HasIdleOfficerAtBase(base, 0); });
}

// Every officer but the lord of every corps of the clans that the corps' clan may treat as
// enemies goes to the scan, until it knows its answer.
void ScanMitsudanOfficers(const CSeiryoku* own, const GameList<CSeiryoku*>& clans,
                          MitsudanTargetScan& scan) {
  for (const CSeiryoku* clan : clans) {
    if (!CheckSeiryokuHostility(own, clan, false, nullptr)) continue;
    for (const CGundan* member : clan->GetGundanList()) {
      if (member == nullptr) continue;
      // A true from Visit leaves all three loops at once, not just the current corps.
      for (CBushou* officer : member->Officers())
        if (officer != nullptr && !officer->IsDaimyou() && scan.Visit(officer)) return;
    }
  }
}

CBushou* MitsudanLeaderOf(const CGundan* corps, const CBushou* target) {
  const CMeirei* order = FindKeiryakuOrderOnTarget(corps, target);
  return order != nullptr ? order->GetLeader() : nullptr;
}

// False when no order could be made (the emissary stands at no base).
bool StartMitsudanOrder(CBushou* target, CBushou* emissary) {
  auto* order = static_cast<CMeireiKeiryaku*>(
      CastMeirei(CreateAndRegisterMeirei(kKeiryakuOrderKind), kKeiryakuOrderKind));
  if (order == nullptr) return false;
  KeiryakuArgs args;
  args.target = target;
  args.officers.push_back(emissary);
  // The order is already registered at this point, so a failed setup must finish it; otherwise an
  // order without target and emissary would stay behind.
  if (!order->Setup(args)) {
    order->Finish();
    return false;
  }
  // The post is given up only after Setup has succeeded, so a failed start leaves a development
  // officer where he was.
  if (emissary->IsKaihatsuBushou()) ReleaseKaihatsuPost(emissary);
  return true;
}

// The outcome must be 0..2, since it indexes both tables unchecked. IssueMitsudanOrder returns
// before this call in its kNothing (-1) cases.
void ReportMitsudanOutcome(std::int32_t outcome, const CBushou* speaker, const CBushou* target) {
  const auto index = static_cast<std::size_t>(outcome);
  PlayCommandSe(kMitsudanOutcomeSe[index]);
  const MsgArg args[] = {MsgArg::Of(speaker), MsgArg::Of(LordOfBushou(speaker)),
                         MsgArg::Of(target)};
  const char* text = GetSimPresentation().GetMsg(kMitsudanOutcomeMsgs[index], args, 3);
  SpeakBushou(speaker, text != nullptr ? text : "");
}

std::int32_t CheckMitsudanOfficers(const CGundan* corps, const GameList<CSeiryoku*>& clans,
                                   const GameList<CBushou*>& officers,
                                   GameList<CBushou*>* targets) {
  return CheckMitsudanTargets(corps, officers, targets, HasFreeEmissaryBase(corps), false, &clans);
}

}  // namespace

// A missing corps gives 0 here, not kNoCorps as in CheckMitsudanCommand. A null base or one
// without a resident list gives 0 too, which TestMitsudanPick shows as guide 17163.
std::int32_t CheckMitsudanAtBase(const CGundan* corps, const CKyoten* base,
                                 GameList<CBushou*>* targets) {
  const GameList<CBushou*>* residents = base != nullptr ? base->Residents(0) : nullptr;
  if (corps == nullptr || residents == nullptr) return 0;
  GameList<CSeiryoku*> clans;
  CollectClansInRange(clans, corps->GetSeiryoku());
  return CheckMitsudanOfficers(corps, clans, *residents, targets);
}

GameList<CMapObject*> CollectMitsudanCandidatePlaces(const GameList<CBushou*>& targets) {
  GameList<CMapObject*> places;
  for (const CBushou* officer : targets) {
    CMapObject* place = officer != nullptr ? officer->GetLocationObject() : nullptr;
    // The search keeps the first occurrence, so two targets at one place give one entry and the
    // targets' order is kept.
    if (place != nullptr && std::find(places.begin(), places.end(), place) == places.end())
      places.push_back(place);
  }
  return places;
}

MitsudanPickTest TestMitsudanPick(const CGundan* corps, const CMapObject* object,
                                  const GameList<CMapObject*>& candidatePlaces) {
  if (!IsActiveMapObject(object)) return {false, kGuideNoPlace};
  // Highlighted places are accepted before the clan tests and without checking their officers
  // again, so the list must match the corps' present targets.
  if (std::find(candidatePlaces.begin(), candidatePlaces.end(), object) != candidatePlaces.end())
    return {true, kGuideCandidate};
  const CSeiryoku* own = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  const CSeiryoku* owner = object->GetSeiryoku();
  if (own == nullptr || owner == nullptr) return {};
  if (owner == own) return {false, kGuideOwnClan};
  if (!CheckSeiryokuHostility(own, owner, false, nullptr)) return {false, kGuideNoEnemy};
  // Reached only for a hostile clan's object that is not highlighted. No target list is needed,
  // just the code.
  const std::int32_t code = CheckMitsudanAtBase(corps, AsKyoten(object), nullptr);
  if (code == mitsudan::kAvailable) return {true, 0};
  if (code < 0 || code >= static_cast<std::int32_t>(kMitsudanPlaceGuides.size())) return {};
  return {false, kMitsudanPlaceGuides[static_cast<std::size_t>(code)]};
}

void SortMitsudanTargets(const CGundan* corps, GameList<CBushou*>& list) {
  // The passes run from the least to the most significant key, so the last one decides first. This
  // needs a stable sort: each pass must keep the earlier order among equals, or the id, loyalty
  // and discontent keys would be lost.
  list.sort([](const CBushou* a, const CBushou* b) { return a->GetIndex() < b->GetIndex(); });
  list.sort([](const CBushou* a, const CBushou* b) {
    return GetEffectiveLoyalty(a) < GetEffectiveLoyalty(b);
  });
  list.sort([](const CBushou* a, const CBushou* b) { return a->hanshin > b->hanshin; });
  list.sort([corps](const CBushou* a, const CBushou* b) {
    return FindKeiryakuOrderOnTarget(corps, a) != nullptr &&
           FindKeiryakuOrderOnTarget(corps, b) == nullptr;
  });
}

std::int32_t CheckMitsudanCommand(const CGundan* corps, GameList<CBushou*>* targets) {
  if (targets != nullptr) targets->clear();
  if (corps == nullptr) return mitsudan::kNoCorps;
  const CSeiryoku* own = corps->GetSeiryoku();
  GameList<CSeiryoku*> clans;
  CollectClansInRange(clans, own);
  if (clans.empty()) return 0;
  // Whether an officer is free depends on the corps and not on the target, so it is worked out
  // once and handed to the scan.
  MitsudanTargetScan scan(corps, targets, HasFreeEmissaryBase(corps), false, &clans);
  ScanMitsudanOfficers(own, clans, scan);
  return scan.Result();
}

std::int32_t GetMitsudanStatus(const CGundan* corps) {
  if (corps == nullptr) return mitsudan::kStatusNoCorps;
  const std::int32_t code = CheckMitsudanCommand(corps, nullptr);
  // The null corps is already handled, so kAvailable (-1) lands here as usable. A refusal is
  // shifted by 3: code 6 becomes status 9.
  if (code < 0 || code >= static_cast<std::int32_t>(kMitsudanRefusalMsgs.size()))
    return mitsudan::kStatusUsable;
  return mitsudan::kStatusRefusedBase + code;
}

CommandRefusal CheckMitsudanAvailable(const CGundan* corps) {
  const std::int32_t code = CheckMitsudanCommand(corps, nullptr);
  if (code == mitsudan::kNoCorps) return {CommandRefusal::kWithoutText, {}};
  if (code < 0 || code >= static_cast<std::int32_t>(kMitsudanRefusalMsgs.size())) return {};
  const std::int32_t msgId = kMitsudanRefusalMsgs[static_cast<std::size_t>(code)];
  if (code == kMitsudanFeeCode)
    return RefuseForCorps(corps, msgId, {MsgArg::Number(MitsudanFee())});
  return RefuseForCorps(corps, msgId);
}

MitsudanChoice BeginMitsudanChoice(CGundan* corps, CBushou* target) {
  MitsudanChoice choice;
  choice.corps = corps;
  choice.target = target;
  choice.former = MitsudanLeaderOf(corps, target);
  choice.current = choice.former;
  return choice;
}

GameList<CBushou*> CollectMitsudanEmissaries(const MitsudanChoice& choice) {
  GameList<CBushou*> out;
  if (choice.corps == nullptr || choice.target == nullptr) return out;
  // The running leader is added separately because the bases supply only officers free for a task.
  // He gets no fixed place at the top; the sort below ranks him with the rest.
  if (CBushou* running = MitsudanLeaderOf(choice.corps, choice.target); IsValidRecord(running))
    out.push_back(running);
  for (const CKyoten* base : choice.corps->MemberBases()) CollectObjectsAt(base, &out, 0);
  SortMitsudanEmissaries(choice.target, out);
  return out;
}

MitsudanEmissaryKey GetMitsudanEmissaryKey(const CBushou* target, const CBushou* emissary) {
  if (emissary == nullptr) return {};
  return {CalcHanshinGain(target, emissary, false), emissary->GetChiryaku(), emissary->GetIndex()};
}

// The id settles equal gain and worth, so officers with different ids never tie: with gain 8 and
// worth 60 each, id 12 comes before id 30.
bool CompareMitsudanEmissaries(const MitsudanEmissaryKey& a, const MitsudanEmissaryKey& b) {
  if (a.gain != b.gain) return a.gain > b.gain;
  if (a.worth != b.worth) return a.worth > b.worth;
  return a.id < b.id;
}

void SortMitsudanEmissaries(const CBushou* target, GameList<CBushou*>& list) {
  list.sort([target](const CBushou* a, const CBushou* b) {
    return CompareMitsudanEmissaries(GetMitsudanEmissaryKey(target, a),
                                     GetMitsudanEmissaryKey(target, b));
  });
}

bool PickMitsudanEmissary(MitsudanChoice& choice, CBushou* emissary) {
  if (emissary == nullptr) return false;
  if (emissary->IsKaihatsuBushou()) {
    const MsgArg arg = MsgArg::Of(emissary);
    // Only an answer of 1 goes on. The officer keeps his post for now; StartMitsudanOrder releases
    // it when the order is really made.
    if (GetSimPresentation().Ask(kMsgDevelopmentOfficer, {&arg, 1}, 0) != 1) return false;
  }
  choice.current = emissary;
  return true;
}

bool StopMitsudan(MitsudanChoice& choice) {
  // The question is asked only if talks were running and there is discontent to lose; otherwise
  // the choice is cleared at once. The running order itself is untouched until IssueMitsudanOrder.
  if (choice.target != nullptr && choice.target->hanshin > 0 && choice.former != nullptr &&
      GetSimPresentation().Ask(kMsgRelieve, {}, 0) != 1)
    return false;
  choice.current = nullptr;
  return true;
}

bool IsMitsudanChoiceChanged(const MitsudanChoice& choice) {
  return choice.current != choice.former;
}

// Adjusts the live order count by the unconfirmed choice. With 3 orders running, stopping gives 2,
// a new start 4 and a swap of emissaries 3. After a confirmed choice former equals current, so
// nothing is counted twice.
std::int32_t CountMitsudanAfterChoice(const MitsudanChoice& choice) {
  std::int32_t n = CollectOrdersOfKind(choice.corps, nullptr, kKeiryakuOrderKind, nullptr);
  if (choice.former != nullptr && choice.current == nullptr) --n;
  if (choice.former == nullptr && choice.current != nullptr) ++n;
  return n;
}

std::int32_t GetMitsudanMonthlyCost(const MitsudanChoice& choice) {
  return CountMitsudanAfterChoice(choice) * MitsudanFee();
}

std::int32_t IssueMitsudanOrder(MitsudanChoice& choice) {
  CGundan* corps = choice.corps;
  CBushou* target = choice.target;
  if (!IsValidRecord(corps) || !IsValidRecord(target) || !IsMitsudanChoiceChanged(choice))
    return mitsudan::kNothing;
  // The old order is aborted before a new one is made, on a swap as well as on a stop, so the
  // corps does not run two talks on one target.
  if (CMeirei* running = FindKeiryakuOrderOnTarget(corps, target); running != nullptr) {
    AbortMeirei(running);
    // Only an idle counter is set; one that already holds another value keeps it.
    if (GetNeglectCounter(target) == keiryaku::kNeglectIdle)
      SetNeglectCounter(target, GetParam(ParamId::KEIRYAKU_H07ZV_HANSHIN_NEGLECT_MONTH));
  }
  if (choice.current != nullptr && !StartMitsudanOrder(target, choice.current)) {
    // Talks that could not start are neither paid for nor reported.
    GetSimPresentation().RefreshHud();
    // Any order that former led was aborted above, so he is no longer the baseline. Current stays
    // set, so the choice still counts as changed.
    choice.former = nullptr;
    return mitsudan::kNothing;
  }
  std::int32_t outcome = mitsudan::kChanged;
  // Gold moves only when talks begin or end; swapping one emissary for another neither pays nor
  // refunds.
  if (choice.current == nullptr) {
    outcome = mitsudan::kStopped;
    AddGundanKin(corps, MitsudanFee());
  } else if (choice.former == nullptr) {
    outcome = mitsudan::kStarted;
    SubGundanKin(corps, MitsudanFee());
  }
  // The choice is known to have changed, so at least one of the two is set, and when talks stop
  // the former emissary speaks.
  ReportMitsudanOutcome(outcome, choice.current != nullptr ? choice.current : choice.former,
                        target);
  GetSimPresentation().RefreshHud();
  // Makes the confirmed state the new baseline, so confirming again without another change returns
  // kNothing.
  choice.former = choice.current;
  return outcome;
}

// Rounds the missing discontent up to whole months. At discontent 40 and increase 25 this is (25 +
// 99 - 40) / 25 = 3, as two months reach only 90. At 100 the division gives 0 and the minimum of 1
// applies.
std::int32_t MonthsToReady(std::int32_t discontent, std::int32_t increase) {
  if (increase <= 0) return 0;
  return std::max((increase + 99 - discontent) / increase, 1);
}

std::int32_t MonthsToReady(const CBushou* emissary, const CBushou* target) {
  if (emissary == nullptr || target == nullptr) return 0;
  return MonthsToReady(target->hanshin, CalcHanshinGain(target, emissary, false));
}

// The sum is not capped at 100: discontent 90 with a gain of 25 gives 115.
std::int32_t GetProjectedDiscontent(const CBushou* emissary, const CBushou* target) {
  if (target == nullptr) return 0;
  return target->hanshin + CalcHanshinGain(target, emissary, false);
}

std::int32_t GetProjectedDiscontentStyle(std::int32_t increase) {
  if (increase < 1) return mitsudan::kStylePlain;
  // Counts whole months from zero discontent, whatever the target has now, and rounds down: an
  // increase of 30 gives 3. The slow limit is tested first and wins if both limits match. The
  // early return above also keeps the divisor from being 0.
  const std::int32_t months = 100 / increase;
  if (months >= GetParam(ParamId::KEIRYAKU_H07ZV_HANSHIN_INCREASE_SLOW))
    return mitsudan::kStyleSlow;
  if (months <= GetParam(ParamId::KEIRYAKU_H07ZV_HANSHIN_INCREASE_FAST))
    return mitsudan::kStyleFast;
  return mitsudan::kStylePlain;
}
