// The periodic stratagem passes.
#include "game/world/stratagems/keiryaku_pass.h"

#include "game/army/butai.h"
#include "game/army/butai_services.h"
#include "game/command/base_candidates.h"
#include "game/command/diplomacy/keiryaku_orders.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/corps/gundan_passes.h"
#include "game/world/entity_ref.h"
#include "game/world/game_rules.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/records/action_log.h"
#include "game/world/records/kahou.h"
#include "game/world/rules/officers/bushou_transfer.h"
#include "game/world/sim_presentation.h"
#include "game/world/stratagems/keiryaku.h"
#include "game/world/stratagems/keiryaku_pass_services.h"
#include "game/world/stratagems/negaeri.h"
#include "game/world/stratagems/report_msg.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/tutorial.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

// Carries plots, kept in numbered slots of the game state, from their delay to their effect or
// cancellation, and also handles loyalty stages and informers. KeiryakuDailyPass checks units for
// pledges to activate, counts down running effects, cancels slots that lost their ground, then
// lowers delays. A delay reaching zero hands the slot to MatureKeiryaku, which arms it, tries it
// at once and passes poaching on to ExecuteHikinuki. In a slot, target -1 means free, clan id 255
// no clan, and remainingDays -1 no effect running. Nested calls can free a slot, so callers look
// it up or test it again.
constexpr std::int32_t kPassSoundReport = 15;
// Played when a pledge's effect runs out, while kPassSoundCancel marks a plot of the player that
// was cancelled or aborted.
constexpr std::int32_t kPassSoundEnd = 12;
constexpr std::int32_t kPassSoundCancel = 17;
// The scenes during which reports are dated the previous day (the month-start turn) or
// play no sound (also the command phase's strategy scene).
constexpr std::int32_t kPassSceneStrategy = 6;
constexpr std::int32_t kPassSceneMonthTurn = 9;
// The officer who speaks the field battle's message line.
constexpr std::int32_t kPassBattleNarrator = 2332;
// The field battle's event kind of an activated pledge.
constexpr std::int32_t kPassBattleEventPledge = 2;
// The loyalty factor a poached officer holds for a while.
constexpr std::int32_t kPassHeldLoyaltyFactor = 7;
// The tutorial's scripted poaching.
constexpr std::int32_t kPassTutorialOfficer = 425;
// Achievement and collection item of a successful poaching by the player.
constexpr std::int32_t kPassPoachAchievement = 12;
constexpr std::int32_t kPassPoachItem = 36;
// The informing cooldown a clan waits after an informer spoke.
constexpr std::int32_t kPassInformCooldown = 3;

CGameState* PassGameState() {
  const CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState() : nullptr;
}

// Looks the slot up anew on each call and gives null without a game state. The other helpers and
// passes reach slots by index through this method.
CKeiryakuSlot* PassSlot(std::int32_t index) {
  CGameState* state = PassGameState();
  return state != nullptr ? state->GetPactSlot(index) : nullptr;
}

// Needs an existing world, which holds for a slot obtained through PassSlot. A negative target
// gives null.
CBushou* SlotTarget(const CKeiryakuSlot& slot) {
  return slot.target >= 0 ? GetWorld()->GetBushou(slot.target) : nullptr;
}

// Id 255 stands for no clan. Like SlotTarget, it needs the world to exist.
CSeiryoku* SlotClan(std::uint8_t id) { return id != 255 ? GetWorld()->GetSeiryoku(id) : nullptr; }

bool StandsInUnit(const CBushou* officer) {
  return officer->GetLocation().GetKind() == EntityKind::Butai;
}

// Tests the target's present clan, not the recorded one, against the plotting clan. Callers first
// make sure that he has a clan and that it is still the recorded one.
bool StillHostile(const CBushou* target, const CKeiryakuSlot& slot) {
  return CheckSeiryokuHostility(target->GetSeiryoku(), SlotClan(slot.plottingClan), false, nullptr);
}

// A snapshot of indices, not pointers. A slot listed here may be free by the time a loop reaches
// it, so loops that free slots have to test target again.
std::vector<std::int32_t> UsedSlots() {
  std::vector<std::int32_t> used;
  for (std::int32_t i = 0; i < keiryaku::kSlotCount; ++i) {
    const CKeiryakuSlot* slot = PassSlot(i);
    if (slot != nullptr && slot->target != -1) used.push_back(i);
  }
  return used;
}

// The 255 test keeps a slot without a clan from ever counting as the player's.
bool IsPlayerClanId(std::uint8_t id) {
  const CSeiryoku* player = GetPlayerSeiryoku();
  return IsValidRecord(player) && id != 255 && player->GetIndex() == id;
}

// The -1 for missing services matches no scene, so a cancellation then counts as outside the month
// turn: undated and with sound.
std::int32_t PassSceneKind() {
  IButaiServices* services = GetButaiServices();
  return services != nullptr ? services->GetCurrentSceneKind() : -1;
}

void PassPlaySe(std::int32_t id) { GetSimPresentation().PlaySe(id, 0, 0); }

void PassSay(std::int32_t msgId, std::initializer_list<ReportArg> args, const CBushou* speaker) {
  GetSimPresentation().ShowBushouMessageAt(GetReportMsg(msgId, args), speaker, nullptr);
}

// A message in the field battle's message line.
void PassBattleLine(std::int32_t msgId, std::initializer_list<ReportArg> args) {
  const CWorld* world = GetWorld();
  GetSimPresentation().ShowBushouMessageAt(GetReportMsg(msgId, args),
                                           world->GetBushou(kPassBattleNarrator), nullptr);
}

// An action-log notice at the point about the officer; dated the previous day when asked.
void PassLog(std::int32_t titleId, std::int32_t textId, std::initializer_list<ReportArg> args,
             const MapPoint* point, const CSeiryoku* clan, CBushou* subject, bool yesterday) {
  // A negative titleId gives an empty title, which EndFusen uses. Both strings are locals so that
  // the pointers handed to the log stay valid during the call.
  const std::string title = titleId >= 0 ? GetReportMsg(titleId, args) : "";
  const std::string text = GetReportMsg(textId, args);
  if (yesterday) {
    CGameDate date;
    PostActionLogNoticeDated(GetYesterdayDate(date), point, 0, 0, text.c_str(), clan, subject,
                             title.c_str());
  } else {
    PostActionLogNoticeDetail(point, 0, 0, text.c_str(), clan, subject, title.c_str());
  }
}

// The speaker is sought in the clan's corps slot 0 only, and is null if there is no clan.
CBushou* BestOfClan(const CSeiryoku* clan) {
  return clan != nullptr ? PickBestOfficer(clan->GetGundan(0), nullptr) : nullptr;
}

CGundan* PlayerGundan() {
  CGameState* state = PassGameState();
  CGundan* corps = state != nullptr ? state->GetPlayerGundan() : nullptr;
  return IsValidRecord(corps) ? corps : nullptr;
}

std::string NumberText(std::int32_t value) { return std::to_string(value); }

// Where a cancellation or abort points: the target's map object; for the reasons that say
// he left the target clan, the headquarters of that clan's first corps (the player's clan)
// or the map object of its lord.
MapPoint SlotReportPoint(const CKeiryakuSlot& slot, const CBushou* target, bool clanPoint) {
  // Stays default-constructed if the target is null or has no map object and no clan point
  // replaces it.
  MapPoint point;
  if (target != nullptr) {
    if (const CMapObject* at = target->GetLocationObject()) point = at->GetPosition();
  }
  const CSeiryoku* clan = SlotClan(slot.targetClan);
  if (!clanPoint || !IsValidRecord(clan)) return point;
  if (clan->IsPlayer()) {
    // If the player's first corps has no headquarters, the target's own place found above is used
    // after all.
    const CGundan* first = clan->GetGundan(0);
    if (first != nullptr && first->GetHeadquarters() != nullptr)
      return first->GetHeadquarters()->GetPosition();
  } else if (const CMapObject* at = clan->GetDaimyouLocation()) {
    return at->GetPosition();
  }
  return point;
}

// The player's clan warning gate of game option 4 (kinds 1 and 2): 0 always warns, 1 and 2
// only when the lord is worth at least the target and his stance class passes.
bool PlayerIsWarned(const CBushou* target) {
  const CSeiryoku* player = GetPlayerSeiryoku();
  const CBushou* lord = player != nullptr ? player->GetDaimyou() : nullptr;
  // Only the low two bits count, and the value 3 never warns. Setting 0 returns before the lord is
  // looked at, so it warns even in a clan without one.
  const std::int32_t setting = CSystemConfig::GetInstance().GetOption4() & 3;
  if (setting == 0) return true;
  if (lord == nullptr || lord->GetChiryaku() < target->GetChiryaku()) return false;
  // Shifts the stance up by one: a stance of 1 becomes 2, which passes setting 1 (above 1) but not
  // setting 2 (above 2).
  const std::int32_t attribute = lord->GetInnovationStance() + 1;
  return setting == 1 ? attribute > 1 : setting == 2 && attribute > 2;
}

// Speaks to the plotter's side if that is the player, otherwise only if the target serves the
// player. Plots between two other clans stay unreported.
void ReportMatured(const CKeiryakuSlot& slot, CBushou* target) {
  CSeiryoku* plotting = SlotClan(slot.plottingClan);
  const std::string limit = NumberText(slot.activeLimit);
  const std::initializer_list<ReportArg> args = {
      ReportArg::B(target), ReportArg::B(BestOfClan(plotting)), ReportArg::T(limit.c_str())};
  const MapPoint point = SlotReportPoint(slot, target, false);
  if (IsPlayerClanId(slot.plottingClan)) {
    static constexpr std::array<std::int32_t, 3> kSpeech = {15695, 15696, 15697};
    static constexpr std::array<std::int32_t, 3> kTitle = {17185, 17187, 17189};
    static constexpr std::array<std::int32_t, 3> kText = {17186, 17188, 17190};
    // The three arrays are indexed by kind minus 1, so the kind has to lie between 1 and 3.
    const auto k = static_cast<std::size_t>(slot.kind - 1);
    CBushou* best = BestOfClan(plotting);
    PassSay(15694, args, best);
    PassSay(kSpeech[k], args, best);
    PassLog(kTitle[k], kText[k], args, &point, plotting, target, false);
    PassPlaySe(kPassSoundReport);
    return;
  }
  const CSeiryoku* player = GetPlayerSeiryoku();
  if (!IsValidRecord(player) || target->GetSeiryoku() != player) return;
  // The target is excluded so that he cannot be picked as the officer who warns about himself.
  const std::vector<const CBushou*> exclusion = {target};
  CBushou* warner = PickBestOfficer(player->GetGundan(0), &exclusion);
  // Poaching is announced by the target and then the warner whatever the game option says; the
  // other kinds pass through PlayerIsWarned first.
  if (slot.kind == keiryaku::kKindHikinuki) {
    const CBushou* plottingLord = plotting != nullptr ? plotting->GetDaimyou() : nullptr;
    const std::initializer_list<ReportArg> poachArgs = {ReportArg::B(target), ReportArg::B(warner),
                                                        ReportArg::L(plottingLord)};
    PassSay(15731, poachArgs, target);
    PassSay(15732, poachArgs, warner);
  } else if (PlayerIsWarned(target)) {
    PassSay(15730, args, warner);
  }
}

}  // namespace

void UpdateLoyaltyStages() {
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  const CSeiryoku* player = GetPlayerSeiryoku();
  const std::int32_t blue = GetParam(ParamId::CHUUSEI_H07ZV_BLUE_BORDER);
  const std::int32_t red = GetParam(ParamId::CHUUSEI_H07ZV_RED_BORDER);
  for (CBushou* officer : world->GetBushouList()) {
    const CSeiryoku* clan = officer != nullptr ? officer->GetSeiryoku() : nullptr;
    if (clan == nullptr || clan == player) continue;
    const std::int32_t loyalty = GetEffectiveLoyalty(officer);
    // With borders of, say, 40 and 70, loyalty 70 is stage 0, 41 is stage 1 and 40 is stage 2,
    // while a lord is stage 0 at any loyalty. KeiryakuMonthPass compares this stored stage with
    // current loyalty, so refreshing it before that pass would hide the changes it reports.
    const std::int32_t stage = officer->IsDaimyou() || loyalty >= blue ? 0 : loyalty > red ? 1 : 2;
    SetLoyaltyStage(officer, stage);
  }
}

void CountDownKeiryakuActiveLimits() {
  for (std::int32_t index : UsedSlots()) {
    CKeiryakuSlot& slot = *PassSlot(index);
    // Only the two kinds that ArmKeiryakuSlot gives a limit are counted. Stopping at 0 matters
    // because 0 is what CheckKeiryakuSlotReason reads as expired.
    if ((slot.kind == keiryaku::kKindFusen || slot.kind == keiryaku::kKindNegaeri) &&
        slot.activeLimit > 0)
      --slot.activeLimit;
  }
}

// Sets the targets of the player corps' talks back to idle, so that after the talks the neglect
// period is armed afresh and does not resume from an old count.
void ResetMitsudanNeglect() {
  const CGundan* corps = PlayerGundan();
  if (corps == nullptr) return;
  GameList<CMeirei*> talks;
  CollectOrdersOfKind(corps, nullptr, kKeiryakuOrderKind, &talks);
  for (const CMeirei* order : talks) {
    const CEntityRef* ref = order->GetFirstTarget();
    CBushou* target = ref != nullptr ? ref->GetBushou() : nullptr;
    if (target != nullptr && GetNeglectCounter(target) != keiryaku::kNeglectIdle)
      SetNeglectCounter(target, keiryaku::kNeglectIdle);
  }
}

// Returns -1 while the plot may stand, otherwise a reason from 0 to 5 that serves as the column in
// CancelKeiryaku's text table. New reasons or a new order here must be matched there.
std::int32_t CheckKeiryakuSlotReason(std::int32_t index) {
  const CKeiryakuSlot* slot = PassSlot(index);
  if (slot == nullptr || slot->target == -1 || slot->kind < keiryaku::kKindFusen ||
      slot->kind > keiryaku::kKindHikinuki)
    return -1;
  // Expired means no limit left, no effect running and no delay pending. With limit 0 and
  // remainingDays 12 the effect may run out first; with a delay still pending the slot has not
  // been armed yet, so its limit says nothing.
  if (slot->activeLimit == 0 && slot->remainingDays <= 0 && slot->delay == 0) return 0;
  const CBushou* target = SlotTarget(*slot);
  if (!IsValidRecord(target)) return 1;
  if (!target->IsGeneral() || target->IsDaimyou()) return 2;
  const CSeiryoku* clan = target->GetSeiryoku();
  // Testing for a missing clan here also protects the hostility test below, which uses the
  // target's clan.
  if (clan == nullptr || clan->GetIndex() != slot->targetClan) return 3;
  if (!StillHostile(target, *slot)) return 4;
  // An officer out with a unit cannot be poached; the other kinds allow it.
  if (slot->kind == keiryaku::kKindHikinuki && StandsInUnit(target)) return 5;
  return -1;
}

// Covers slots still in their delay, with its own numbering: an invalid target is 0 here but 1 in
// CheckKeiryakuSlotReason. These codes fit AbortKeiryaku's table only, so the two sets must not be
// mixed. Being a lord is not tested here.
std::int32_t CountDownKeiryakuReason(std::int32_t index) {
  const CKeiryakuSlot* slot = PassSlot(index);
  if (slot == nullptr || slot->target == -1 || slot->delay == 0) return -1;
  const CBushou* target = SlotTarget(*slot);
  if (!IsValidRecord(target)) return 0;
  if (!target->IsGeneral()) return 1;
  const CSeiryoku* clan = target->GetSeiryoku();
  if (clan == nullptr || clan->GetIndex() != slot->targetClan) return 2;
  if (!StillHostile(target, *slot)) return 3;
  if (slot->kind == keiryaku::kKindHikinuki && StandsInUnit(target)) return 4;
  return -1;
}

// Gives a matured plot of the first two kinds its time limit. Poaching returns early without one
// because it is carried out as soon as it matures.
void ArmKeiryakuSlot(std::int32_t index) {
  CKeiryakuSlot* slot = PassSlot(index);
  if (slot == nullptr) return;
  ParamId limit = ParamId::KEIRYAKU_H07ZV_FUSEN_ACTIVATE_LIMIT_DUE;
  if (slot->kind == keiryaku::kKindNegaeri)
    limit = ParamId::KEIRYAKU_H07ZV_NEGAERI_ACTIVATE_LIMIT_DUE;
  else if (slot->kind != keiryaku::kKindFusen)
    return;
  const std::int32_t months = GetParam(limit);
  // A negative parameter leaves the old limit in place. The cast keeps eight bits, so a value
  // above 255 would wrap.
  if (months >= 0) slot->activeLimit = static_cast<std::uint8_t>(months);
}

void CheckFusenActivation(CButai* unit) {
  if (unit == nullptr) return;
  IKeiryakuPassServices* services = GetKeiryakuPassServices();
  // Works on a copy, so the loop and the officer count do not depend on later changes to the
  // unit's list.
  const std::vector<CBushou*> officers(unit->Officers().begin(), unit->Officers().end());
  const auto officerCount = static_cast<std::int32_t>(officers.size());
  for (CBushou* officer : officers) {
    CKeiryakuSlot* slot = GetKeiryakuSlot(officer);
    // Only an armed pledge whose effect is not yet running qualifies. A limit of 0 covers both a
    // slot not matured yet and one that has expired.
    if (slot == nullptr || slot->target == -1 || slot->kind != keiryaku::kKindFusen ||
        slot->activeLimit == 0 || slot->remainingDays != -1)
      continue;
    CSeiryoku* plotting = SlotClan(slot->plottingClan);
    if (plotting == nullptr || services == nullptr) continue;
    const std::vector<CSeiryoku*> near =
        services->ListHostileClansNear(unit, GetParam(ParamId::KEIRYAKU_H07ZV_FUSEN_NOTICE_NODE));
    // The pledge takes effect only when the very clan that plotted it is among the hostile clans
    // near the unit.
    if (std::find(near.begin(), near.end(), plotting) == near.end()) continue;

    // In a field battle the pledge is passed on as a battle event and no duration is set here.
    // Elsewhere the slot gets its days, which depend on whether the officer commands the unit and
    // on how many officers it has.
    const bool inBattle = IsKaisenRunning() && services->HasBattleUnit(unit);
    if (inBattle) {
      if (INegaeriServices* battle = GetNegaeriServices())
        battle->PostBattleEvent(kPassBattleEventPledge, officer, plotting);
    } else {
      slot->remainingDays = static_cast<std::int16_t>(
          CalcFusenEffectTime(officer == unit->GetCommander(), officerCount));
    }
    // Whole months for the text: 95 days read as 3. In battle remainingDays may still be -1, and
    // the clamp turns that into 0.
    const std::string months = NumberText(std::max<std::int32_t>(slot->remainingDays, 0) / 30);
    const MapPoint point = unit->GetPosition();
    if (IsPlayerClanId(slot->plottingClan)) {
      CBushou* best = PickBestOfficer(PlayerGundan(), nullptr);
      const std::initializer_list<ReportArg> args = {ReportArg::B(officer), ReportArg::B(best),
                                                     ReportArg::M(unit),
                                                     ReportArg::T(months.c_str())};
      if (inBattle) {
        PassBattleLine(16721, args);
      } else {
        PassSay(15714, args, officer);
        PassSay(15795, args, best);
      }
      PassLog(17240, 17242, args, &point, plotting, officer, false);
      PassPlaySe(kPassSoundReport);
    } else if (IsPlayerClanId(slot->targetClan)) {
      const CSeiryoku* player = GetPlayerSeiryoku();
      CBushou* best = PickBestOfficer(PlayerGundan(), nullptr);
      const std::initializer_list<ReportArg> args = {ReportArg::B(officer), ReportArg::B(best),
                                                     ReportArg::M(unit),
                                                     ReportArg::T(months.c_str())};
      if (inBattle) {
        PassBattleLine(16722, args);
      } else {
        PassSay(15742, args, officer);
        PassSay(15796, args, best);
      }
      PassLog(17241, 17243, args, &point, player, officer, false);
    }
  }
}

void EndFusen(std::int32_t index) {
  CKeiryakuSlot* slot = PassSlot(index);
  if (slot == nullptr || slot->target == -1) return;
  CBushou* target = SlotTarget(*slot);
  // An invalid target or a running battle drops the report, but the slot is freed all the same.
  if (IsValidRecord(target) && !IsKaisenRunning()) {
    const MapPoint point = SlotReportPoint(*slot, target, false);
    const std::initializer_list<ReportArg> args = {ReportArg::B(target)};
    const CSeiryoku* player = GetPlayerSeiryoku();
    if (IsPlayerClanId(slot->plottingClan)) {
      PassSay(15713, args, target);
      PassLog(17230, 17231, args, &point, player, target, false);
      // The player as victim hears of the end only while his officer is still a general out in a
      // unit with an active map object.
      PassPlaySe(kPassSoundEnd);
    } else if (IsValidRecord(player) && target->GetSeiryoku() == player && StandsInUnit(target) &&
               IsActiveMapObject(target->GetLocationObject()) && target->IsGeneral()) {
      PassSay(15743, args, target);
      PassLog(-1, 17294, args, &point, player, target, false);
      PassPlaySe(kPassSoundEnd);
    }
  }
  // Freed last, since the report still reads the slot's target and clans.
  ClearKeiryakuSlotAt(index);
}

// Frees the slot whatever the reason; the report is made only for the player's own plots of the
// first three kinds.
void CancelKeiryaku(std::int32_t index, std::int32_t reason) {
  CKeiryakuSlot* slot = PassSlot(index);
  if (slot == nullptr || slot->target == -1) return;
  if (IsPlayerClanId(slot->plottingClan) && slot->kind >= keiryaku::kKindFusen &&
      slot->kind <= keiryaku::kKindHikinuki && reason >= 0 && reason <= 5) {
    static constexpr std::array<std::int32_t, 3> kTitles = {17191, 17192, 17171};
    // Rows are the kind minus 1, columns the reason from CheckKeiryakuSlotReason: kind 2 with
    // reason 3 gives 17201. Reason 5 arises for poaching only, hence the -1 in the other two rows,
    // which suppresses the report.
    static constexpr std::array<std::array<std::int32_t, 6>, 3> kTexts = {{
        {17193, 17194, 17195, 17196, 17197, -1},
        {17198, 17199, 17200, 17201, 17202, -1},
        {17180, 17180, 17181, 17182, 17183, 17184},
    }};
    const auto k = static_cast<std::size_t>(slot->kind - 1);
    const std::int32_t text = kTexts[k][static_cast<std::size_t>(reason)];
    if (text >= 0) {
      CBushou* target = SlotTarget(*slot);
      // Reasons 1 to 3 say that the target is gone, not eligible or in another clan, so his own
      // place would mislead and the old clan's is shown.
      const MapPoint point = SlotReportPoint(*slot, target, reason >= 1 && reason <= 3);
      // During the month turn the entry carries the previous day's date and no sound is played.
      const bool monthTurn = PassSceneKind() == kPassSceneMonthTurn;
      PassLog(kTitles[k], text, {ReportArg::B(target)}, &point, GetPlayerSeiryoku(),
              IsValidRecord(target) ? target : nullptr, monthTurn);
      if (!monthTurn) PassPlaySe(kPassSoundCancel);
    }
  }
  ClearKeiryakuSlotAt(index);
}

// Counterpart of CancelKeiryaku for plots still in their delay. The reasons are those of
// CountDownKeiryakuReason, and the entry is never dated back.
void AbortKeiryaku(std::int32_t index, std::int32_t reason) {
  CKeiryakuSlot* slot = PassSlot(index);
  if (slot == nullptr || slot->target == -1) return;
  if (IsPlayerClanId(slot->plottingClan) && slot->kind >= keiryaku::kKindFusen &&
      slot->kind <= keiryaku::kKindHikinuki && reason >= 0 && reason <= 4) {
    static constexpr std::array<std::int32_t, 3> kTitles = {17169, 17170, 17171};
    // Columns follow the delay's own numbering: kind 3 with reason 4 gives 17184.
    static constexpr std::array<std::array<std::int32_t, 5>, 3> kTexts = {{
        {17172, 17173, 17174, 17175, 17172},
        {17176, 17177, 17178, 17179, 17176},
        {17180, 17181, 17182, 17183, 17184},
    }};
    const auto k = static_cast<std::size_t>(slot->kind - 1);
    CBushou* target = SlotTarget(*slot);
    // The reasons about the target and his clan are 0 to 2 here, one lower than in CancelKeiryaku.
    const MapPoint point = SlotReportPoint(*slot, target, reason <= 2);
    PassLog(kTitles[k], kTexts[k][static_cast<std::size_t>(reason)], {ReportArg::B(target)}, &point,
            GetPlayerSeiryoku(), IsValidRecord(target) ? target : nullptr, false);
    PassPlaySe(kPassSoundCancel);
  }
  ClearKeiryakuSlotAt(index);
}

// Returns true only if a poaching was carried out, which tells the daily pass to refresh the
// world.
bool MatureKeiryaku(std::int32_t index) {
  CKeiryakuSlot* slot = PassSlot(index);
  if (slot == nullptr || slot->target == -1) return false;
  // Arming comes first because CheckFusenActivation skips a slot whose limit is 0.
  ArmKeiryakuSlot(index);
  CBushou* target = SlotTarget(*slot);
  if (!IsValidRecord(target)) return false;
  // Kind and plotting clan are copied now, because the steps below may free the slot.
  const std::int32_t kind = slot->kind;
  CSeiryoku* plotting = SlotClan(slot->plottingClan);

  // Act at once where the target already meets the plotting clan: in the unit he stands in
  // (his place itself; the place's map object would be the unit's home base), or in the base
  // he stands in.
  IButaiServices* units = GetButaiServices();
  CButai* unit = target->GetLocation().GetButaiRaw();
  CMapObject* place = StandsInUnit(target) ? nullptr : target->GetLocationObject();
  // The unit reference is trusted only if the unit itself lists the officer; otherwise he is
  // treated as being in no unit.
  if (unit != nullptr &&
      std::find(unit->Officers().begin(), unit->Officers().end(), target) == unit->Officers().end())
    unit = nullptr;
  if (kind == keiryaku::kKindFusen && unit != nullptr) {
    CheckFusenActivation(unit);
    CKaisen* kaisen = units != nullptr ? units->FindKaisenOf(unit) : nullptr;
    if (kaisen != nullptr) units->RefreshKaisen(kaisen);
  } else if (kind == keiryaku::kKindNegaeri && units != nullptr) {
    // A defection happens at once only if a battle is found for his unit or base. Otherwise the
    // slot stays armed and the maturing is reported.
    if (unit != nullptr) {
      if (CKaisen* kaisen = units->FindKaisenOf(unit)) {
        DefectFromUnit(kaisen, target, unit, plotting);
        units->RefreshKaisen(kaisen);
      }
    } else if (place != nullptr && place->IsKyoten()) {
      if (CKaisen* kaisen = FindKaisenOf(place, true)) {
        DefectFromBase(kaisen, target, static_cast<CKyoten*>(place), plotting);
        units->RefreshKaisen(kaisen);
      }
    }
  }
  const CKeiryakuSlot* after = PassSlot(index);
  // The slot is looked up again, and counts as freed also when it now belongs to another target.
  const bool freed = after == nullptr || after->target != target->GetIndex();
  // A pledge already in effect has been announced by CheckFusenActivation, so the report on
  // maturing is left out.
  const bool activated = kind == keiryaku::kKindFusen && !freed && after->remainingDays != -1;

  const bool tutorial = kind == keiryaku::kKindHikinuki && IsTutorialRunning() &&
                        target->GetIndex() == kPassTutorialOfficer;
  // The tutorial's scripted officer triggers the tutorial's own step in place of the normal
  // report; the poaching below still goes ahead.
  if (tutorial) {
    GetWorld()->GetTutorial().OnCollusionOfficer();
  } else if (!freed && !activated) {
    ReportMatured(*after, target);
  }
  return kind == keiryaku::kKindHikinuki && !freed && ExecuteHikinuki(index);
}

bool ExecuteHikinuki(std::int32_t index) {
  CKeiryakuSlot* slot = PassSlot(index);
  if (slot == nullptr || slot->target == -1) return false;
  CBushou* target = SlotTarget(*slot);
  CSeiryoku* targetClan = SlotClan(slot->targetClan);
  CSeiryoku* plotting = SlotClan(slot->plottingClan);
  // Nothing has been changed up to here, so a false return leaves both slot and officer as they
  // were.
  if (!IsValidRecord(target) || !IsValidRecord(targetClan) || !IsValidRecord(plotting))
    return false;
  const bool playerPlots = plotting->IsPlayer();
  // A valid treasure of his goes over to the plotting clan with him; the log mentions it only when
  // the player plots.
  if (CKahou* treasure = target->GetKahou(); IsValidRecord(treasure)) {
    treasure->SetOwnerClan(plotting);
    if (playerPlots) PostActionLogText(0, 0, GetReportMsg(18836, {ReportArg::B(target)}));
  }
  // Only officers won by other clans lose their hanshin here; one won by the player keeps his
  // value.
  if (!playerPlots) target->SetHanshin(0);
  ResignCorpsCommand(target, true);
  // His old place is read before the move, as the stay order and the castle lord's refresh below
  // need it.
  CMapObject* from = target->GetLocationObject();
  CGundan* first = plotting->GetGundan(0);
  MoveBushou(target, first, nullptr, false);
  target->SetChuuseiFactor(
      kPassHeldLoyaltyFactor,
      static_cast<std::int8_t>(GetParam(ParamId::KEIRYAKU_H07ZV_HIKINUKI_CHUUSEI_HOSEI_LIMIT)));
  // The destination: the first corps' headquarters for the player, else where the lord is
  // (his base; the first corps' headquarters while he is away from any base).
  CKyoten* destination = first != nullptr ? first->GetHeadquarters() : nullptr;
  if (!playerPlots) {
    CMapObject* lordAt = plotting->GetDaimyouLocation();
    // A lord standing anywhere but in a base leaves the first corps' headquarters as the
    // destination.
    if (lordAt != nullptr && lordAt->IsKyoten()) destination = static_cast<CKyoten*>(lordAt);
  }
  if (IGameRules* rules = GetGameRules()) {
    rules->CreateStayOrder(target, from, destination);
    rules->LeaveCurrentOrder(target);
    if (destination != nullptr) rules->RefreshKyotenPosts(destination);
    if (from != nullptr) rules->RefreshCastleLord(from);
  }
  // The slot is cleared by officer, not by index, and only after the steps that use its clans.
  ClearKeiryakuSlot(target);
  if (playerPlots && CanUpdateRecords()) {
    CAchievementRecord& records = CSystemConfig::GetInstance().GetAchievements();
    records.Unlock(kPassPoachAchievement);
    // Only state 0 is raised to 1, so an item already in another state is not set back.
    if (records.GetItemState(kPassPoachItem) == 0) records.SetItemState(kPassPoachItem, 1);
    records.UnlockCompletion();
  }
  return true;
}

// Order matters: activation precedes the day count, cancellation precedes the delays, and a slot
// maturing today is first tested for expiry tomorrow.
void KeiryakuDailyPass(std::int32_t day) {
  bool refresh = false;
  const std::vector<std::int32_t> used = UsedSlots();
  if (const CWorld* world = GetWorld()) {
    const std::int32_t cycle = GetParam(ParamId::KEIRYAKU_H07ZV_FUSEN_CHECK_CYCLE);
    const std::vector<CButai*> units(world->GetButaiList().begin(), world->GetButaiList().end());
    for (CButai* unit : units) {
      // Spreads the units over the cycle by their index: with a cycle of 5, day 3 checks units 2,
      // 7 and 12. A cycle of 0 or less turns the check off and avoids a division by zero.
      if (unit != nullptr && cycle > 0 && (day + unit->GetIndex()) % cycle == 0)
        CheckFusenActivation(unit);
    }
  }
  for (std::int32_t index : used) {
    CKeiryakuSlot& slot = *PassSlot(index);
    if (slot.target == -1 || slot.kind != keiryaku::kKindFusen || slot.remainingDays == -1)
      continue;
    // A pledge activated in the loop above loses its first day in this same pass: 30 becomes 29.
    if (slot.remainingDays > 0) --slot.remainingDays;
    if (slot.remainingDays == 0) EndFusen(index);
  }
  for (std::int32_t index : used) {
    const std::int32_t reason = CheckKeiryakuSlotReason(index);
    if (reason >= 0) CancelKeiryaku(index, reason);
  }
  for (std::int32_t index : used) {
    CKeiryakuSlot& slot = *PassSlot(index);
    // The slot may have been freed by the loops above, and a delay of 0 means it matured earlier.
    if (slot.target == -1 || slot.delay == 0) continue;
    const std::int32_t reason = CountDownKeiryakuReason(index);
    if (reason >= 0) {
      AbortKeiryaku(index, reason);
      continue;
    }
    // A delay of 3 matures in the third pass. MatureKeiryaku is called only on the step to 0, so
    // once per plot.
    if (--slot.delay == 0 && MatureKeiryaku(index)) refresh = true;
  }
  // One refresh after the loop serves all poachings of the day.
  if (refresh) {
    if (IGameRules* rules = GetGameRules()) rules->RefreshWorld();
  }
}

// Finds at most one officer of another clan who informs the player, and returns null if there is
// none or a battle is running.
CBushou* MikkokuPass() {
  const CWorld* world = GetWorld();
  CGundan* playerCorps = PlayerGundan();
  CSeiryoku* player = GetPlayerSeiryoku();
  if (world == nullptr || playerCorps == nullptr || !IsValidRecord(player)) return nullptr;
  std::vector<CSeiryoku*> candidates;
  for (CSeiryoku* clan : world->GetSeiryokuList()) {
    if (!IsValidRecord(clan) || clan == player) continue;
    const std::int32_t cooldown = clan->GetMikkokuCooldown();
    // Lowered before it is tested: a clan set to 3 goes to 2, then 1, and can inform again in the
    // third pass. This happens before the battle test, so cooldowns run on during battles.
    if (cooldown > 0) clan->SetMikkokuCooldown(cooldown - 1);
    if (clan->GetMikkokuCooldown() == 0) candidates.push_back(clan);
  }
  if (IsKaisenRunning()) return nullptr;

  // The resident total over the player's corps serves only as a key for the roll below.
  std::int32_t residents = 0;
  for (std::int32_t i = 0; i < CSeiryoku::kGundanSlots; ++i) {
    if (const CGundan* corps = player->GetGundan(i)) residents += corps->CountResidents(0);
  }
  const std::int32_t border = GetParam(ParamId::KEIRYAKU_H07ZV_MIKKOKU_HANSHIN_BORDER);
  CBushou* informer = nullptr;
  for (CBushou* officer : world->GetBushouList()) {
    if (!IsValidRecord(officer) || !officer->IsGeneral()) continue;
    CSeiryoku* clan = officer->GetSeiryoku();
    if (std::find(candidates.begin(), candidates.end(), clan) == candidates.end()) continue;
    if (clan->GetKousenMonths(player) >= 1 || officer->hanshin < border) continue;
    const std::int32_t roll = RandomKeyed(240, 1, officer->GetIndex(), residents, 0, 0) + 1;
    // His two abilities together must reach the roll: 70 and 60 succeed on 130 and fail on 131.
    if (officer->GetChiryaku() + officer->GetSeiji() < roll) continue;
    // He has something to tell only if his own corps is predicted to strike the player's.
    if (!PredictCorpsStrike(officer->GetGundan(), playerCorps)) continue;
    // The lowest index wins, so the choice does not depend on the order of the officer list.
    if (informer == nullptr || officer->GetIndex() < informer->GetIndex()) informer = officer;
  }
  if (informer == nullptr) return nullptr;
  CBushou* best = PickBestOfficer(playerCorps, nullptr);
  PassSay(15733, {ReportArg::B(informer), ReportArg::L(player->GetDaimyou())}, best);
  // Only the informer's clan starts waiting; other clans whose officers also qualified can inform
  // in the next pass.
  informer->GetSeiryoku()->SetMikkokuCooldown(kPassInformCooldown);
  return informer;
}
