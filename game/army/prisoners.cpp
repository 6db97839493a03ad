// Prisoners brought to a base: the capturing corps recruits, executes or releases each.
#include "game/army/prisoners.h"

#include "game/ai/analysis/force_estimates.h"
#include "game/ai/corps/planner_gates.h"
#include "game/core/param_table.h"
#include "game/save/first_time_help.h"
#include "game/save/system_config.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/decisions/officer_choice.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_relations.h"
#include "game/world/officers/tokusei_functions.h"
#include "game/world/records/action_log.h"
#include "game/world/rules/lifecycle/death_rules.h"
#include "game/world/rules/officers/bushou_transfer.h"
#include "game/world/rules/officers/kahou_rules.h"
#include "game/world/sim_presentation.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <span>
#include <vector>

namespace {

// Index of the option DecideForComputer reads. Its value decides whether player officers may be
// executed outright, and it scales the threshold of the draw.
constexpr std::int32_t kExecutionSetting = 4;
constexpr std::int32_t kSeAdvisor = 12;
constexpr std::int32_t kSePrisonerRecruited = 15;
constexpr std::int32_t kSeExecutedPrisoners = 30;
constexpr std::int32_t kSeReleasedPrisoners = 23;
constexpr std::int32_t kMsgAdvisorRecruit = 16473;
constexpr std::int32_t kMsgAdvisorExecute = 16474;
constexpr std::int32_t kExecuteTitle = 29217;
constexpr std::int32_t kExecuteHelp = 18767;
constexpr std::int32_t kExecuteConfirm = 18768;
constexpr std::int32_t kSummaryTitle = 29218;
constexpr std::int32_t kSummaryText = 15806;
constexpr std::int32_t kLogRecruitOne = 18636;
constexpr std::int32_t kLogRecruitMany = 18708;
constexpr std::int32_t kMsgRecruited = 16422;
constexpr std::int32_t kLogExecuteOne = 18709;
constexpr std::int32_t kLogExecuteMany = 18710;
constexpr std::int32_t kMsgExecuted = 16430;
constexpr std::int32_t kLogTreasureOne = 18836;
constexpr std::int32_t kLogTreasureMany = 18837;
constexpr std::int32_t kLogExecTreasureOne = 18834;
constexpr std::int32_t kLogExecTreasureMany = 18835;
constexpr std::int32_t kLogReleaseOne = 18770;
constexpr std::int32_t kLogReleaseMany = 18772;
constexpr std::int32_t kMsgReleased = 16483;
constexpr std::int32_t kRecruitHelpPage = 21;

// A clan whose AI grade is above this is ready to execute prisoners.
constexpr std::int32_t kExecutionGradeAbove = 2;

// The sum favours balanced officers: 60 in all four gives 240 and outranks 90, 20, 20, 20 with
// 150. PrisonerAbilityMax would rank those two the other way round.
std::int32_t PrisonerAbilitySum(const CBushou* b) {
  return b->GetTousotsu() + b->GetBuyuu() + b->GetChiryaku() + b->GetSeiji();
}

std::int32_t PrisonerAbilityMax(const CBushou* b) {
  return std::max({b->GetTousotsu(), b->GetBuyuu(), b->GetChiryaku(), b->GetSeiji()});
}

// By the sum of the four abilities, highest first, then by id.
void SortPrisonersByAbility(std::vector<CBushou*>& list) {
  // The id breaks ties, so the order does not depend on how the caller listed the officers. This
  // matters because front() is the officer the messages and log entries name.
  std::stable_sort(list.begin(), list.end(), [](const CBushou* a, const CBushou* b) {
    const std::int32_t sa = PrisonerAbilitySum(a);
    const std::int32_t sb = PrisonerAbilitySum(b);
    return sa != sb ? sa > sb : a->GetIndex() < b->GetIndex();
  });
}

bool PrisonerListHas(const std::vector<CBushou*>& list, const CBushou* officer) {
  return std::find(list.begin(), list.end(), officer) != list.end();
}

const char* PrisonerMsg(std::int32_t msgId, std::initializer_list<MsgArg> args) {
  const std::vector<MsgArg> list(args);
  return GetSimPresentation().GetMsg(msgId, list.data(), static_cast<std::int32_t>(list.size()));
}

// Turns dialog indices into officers in the order they were picked. Indices outside the list and
// repeats are dropped: with three officers, the indices 2, 5, 2, 0 give the officers at 2 and 0.
std::vector<CBushou*> PickPrisonersByIndex(const std::vector<CBushou*>& from,
                                           const std::vector<std::int32_t>& indices) {
  std::vector<CBushou*> out;
  for (const std::int32_t i : indices)
    if (i >= 0 && i < static_cast<std::int32_t>(from.size()) && !PrisonerListHas(out, from[i]))
      out.push_back(from[i]);
  return out;
}

// The player decides in the recruit, execute and summary dialogs until he confirms.
void DecideForPlayer(std::vector<CBushou*> prisoners, CGundan* corps,
                     std::vector<CBushou*>& recruit, std::vector<CBushou*>& execute) {
  const CSeiryoku* clan = corps->GetSeiryoku();
  CBushou* advisor = PickBestOfficer(corps, nullptr);
  CBushou* lord = clan != nullptr ? clan->GetDaimyou() : nullptr;
  // Officers willing to serve come first, then the higher ability sum, then the lower id. The list
  // is this function's own copy, so the caller's order is untouched.
  std::stable_sort(prisoners.begin(), prisoners.end(), [clan](const CBushou* a, const CBushou* b) {
    const bool wa = IsWillingToServe(a, clan);
    const bool wb = IsWillingToServe(b, clan);
    if (wa != wb) return wa;
    const std::int32_t sa = PrisonerAbilitySum(a);
    const std::int32_t sb = PrisonerAbilitySum(b);
    return sa != sb ? sa > sb : a->GetIndex() < b->GetIndex();
  });
  ISimPresentation& ui = GetSimPresentation();
  for (;;) {
    ui.PlaySe(kSeAdvisor, 0, 0);
    ui.ShowBushouMessageAt(PrisonerMsg(kMsgAdvisorRecruit, {MsgArg::Of(advisor), MsgArg::Of(lord)}),
                           advisor, nullptr);
    // The employment choice: those who refuse the clan are named and left out.
    recruit = ChooseEmployedOfficers(prisoners, clan, 0);
    // Everyone not employed lands here, including those who refused the clan, so a refusal still
    // leaves the player free to execute the officer.
    std::vector<CBushou*> rest;
    for (CBushou* p : prisoners)
      if (!PrisonerListHas(recruit, p)) rest.push_back(p);
    // Each round starts afresh. Without this, an execution chosen in an earlier round would
    // survive when the player now employs everyone and the execution dialog is skipped.
    execute.clear();
    // Starts as true so that an empty rest goes straight to the summary.
    bool confirmed = true;
    if (!rest.empty()) {
      ui.PlaySe(kSeAdvisor, 0, 0);
      ui.ShowBushouMessageAt(
          PrisonerMsg(kMsgAdvisorExecute, {MsgArg::Of(advisor), MsgArg::Of(lord)}), advisor,
          nullptr);
      execute = PickPrisonersByIndex(rest, ui.SelectOfficers(rest, kExecuteTitle, kExecuteHelp));
      confirmed = ui.ConfirmOfficers(execute, PrisonerMsg(kExecuteConfirm, {}), kExecuteTitle,
                                     kExecuteHelp);
    }
    // Declining the execution list goes back to the employment choice, not just to the selection
    // of officers to execute.
    if (!confirmed) continue;
    std::vector<CBushou*> decided = recruit;
    decided.insert(decided.end(), execute.begin(), execute.end());
    // The executed are picked from those not recruited, so the two lists share nobody. Of 5
    // prisoners with 2 recruited and 1 executed, 2 remain; DecidePrisoners later puts them on the
    // release list.
    const auto remaining = static_cast<std::int32_t>(prisoners.size() - decided.size());
    const char* summary = PrisonerMsg(
        kSummaryText, {MsgArg::Of(advisor), MsgArg::Of(lord), MsgArg::Number(remaining)});
    // Only a confirmed summary leaves the loop, and recruit and execute then hold the choices of
    // the last round. Declining it discards both and asks everything again.
    if (ui.ConfirmOfficers(decided, summary, kSummaryTitle, kExecuteConfirm)) return;
  }
}

// The computer's rules, with one keyed draw for officers of the player's clan.
void DecideForComputer(std::vector<CBushou*> prisoners, CGundan* corps,
                       std::vector<CBushou*>& recruit, std::vector<CBushou*>& execute,
                       std::vector<CBushou*>& release) {
  const CSeiryoku* clan = corps->GetSeiryoku();
  const CBushou* lord = clan != nullptr ? clan->GetDaimyou() : nullptr;
  // The sort below calls methods on the lord, so a corps whose clan or lord is missing releases
  // everybody before reaching it.
  if (lord == nullptr) {
    release = prisoners;
    return;
  }
  // Kin of the lord lead, then officers he likes, then the best single ability, then the id. Here
  // 90, 10, 10, 10 comes before 80 in all four, unlike the ordering by sum used for the player.
  std::stable_sort(prisoners.begin(), prisoners.end(), [lord](const CBushou* a, const CBushou* b) {
    const bool ka = CBushou::IsKin(lord, a);
    const bool kb = CBushou::IsKin(lord, b);
    if (ka != kb) return ka;
    const bool fa = lord->IsLiked(a);
    const bool fb = lord->IsLiked(b);
    if (fa != fb) return fa;
    const std::int32_t ma = PrisonerAbilityMax(a);
    const std::int32_t mb = PrisonerAbilityMax(b);
    return ma != mb ? ma > mb : a->GetIndex() < b->GetIndex();
  });
  const std::int32_t setting =
      CSystemConfig::GetInstance().GetOptions().GetSetting2(kExecutionSetting);
  const bool ready = GetClanAiGrade(clan) > kExecutionGradeAbove;
  for (CBushou* p : prisoners) {
    const bool wanted = IsValuableOfficer(corps, p);
    const bool playerOfficer = p->IsPlayerClan();
    const bool special = p->HasField51();
    // Recruitment needs both sides: the corps must value the officer and he must be willing. A
    // valued officer who refuses falls through; he cannot be executed outright, but if he belongs
    // to the player's clan the draw may still condemn him.
    if (wanted && IsWillingToServe(p, clan)) {
      recruit.push_back(p);
      continue;
    }
    // Filled by the call below but not read afterwards; only the call's result counts.
    GameList<const CTokusei*> traits;
    // Outright execution needs all of these at once. The last condition concerns the player's
    // officers alone: setting 0 exempts them, while officers of other clans can be executed at any
    // setting.
    if (ready && !wanted && PickRepresentativeTraitList(p, false, traits) > 0 && !special &&
        (setting != 0 || !playerOfficer)) {
      execute.push_back(p);
      continue;
    }
    // Officers of other clans and those with HasField51 set are released here, so only the
    // remaining officers of the player's clan reach the draw.
    if (!playerOfficer || special) {
      release.push_back(p);
      continue;
    }
    // The officer's id is the only part of the key that varies between prisoners. With setting 2
    // and a parameter of 10 the threshold is 20: a draw of 19 executes and a draw of 20 releases.
    // Setting 0 makes the threshold 0.
    const std::int32_t draw = RandomKeyed(100, 1, p->GetIndex(), 0, 0, 0);
    if (draw < setting * GetParam(ParamId::ALGO_H07_SHODAN_PER))
      execute.push_back(p);
    else
      release.push_back(p);
  }
}

// The treasure of the officer goes to the clan; true when one changed hands.
bool TakePrisonerTreasure(CBushou* officer, CSeiryoku* clan) {
  CKahou* treasure = officer->GetKahou();
  if (treasure == nullptr || clan == nullptr) return false;
  GiveKahou(clan, treasure);
  return true;
}

}  // namespace

// Invalid records and repeats are dropped first. Otherwise an officer listed twice could be
// decided twice, and then be moved or killed twice by ApplyPrisonerDecisions.
void DecidePrisoners(const std::vector<CBushou*>& prisoners, CGundan* corps) {
  std::vector<CBushou*> valid;
  for (CBushou* p : prisoners)
    if (IsValidRecord(p) && !PrisonerListHas(valid, p)) valid.push_back(p);
  if (valid.empty() || corps == nullptr) return;
  std::vector<CBushou*> recruit;
  std::vector<CBushou*> execute;
  std::vector<CBushou*> release;
  // The dialogs yield only the recruited and the executed, so for the player the release list is
  // whatever remains. DecideForComputer fills all three itself.
  if (corps->IsPlayerClan()) {
    DecideForPlayer(valid, corps, recruit, execute);
    for (CBushou* p : valid)
      if (!PrisonerListHas(recruit, p) && !PrisonerListHas(execute, p)) release.push_back(p);
  } else {
    DecideForComputer(valid, corps, recruit, execute, release);
  }
  ApplyPrisonerDecisions(recruit, execute, release, corps);
}

// Works in the order recruits, executions, releases. The parameters are copied because sorting
// must not change the caller's lists, and the sort decides which officer each message names.
void ApplyPrisonerDecisions(const std::vector<CBushou*>& recruitIn,
                            const std::vector<CBushou*>& executeIn,
                            const std::vector<CBushou*>& releaseIn, CGundan* corps) {
  if (corps == nullptr) return;
  std::vector<CBushou*> recruit = recruitIn;
  std::vector<CBushou*> execute = executeIn;
  std::vector<CBushou*> release = releaseIn;
  SortPrisonersByAbility(recruit);
  SortPrisonersByAbility(execute);
  SortPrisonersByAbility(release);
  CSeiryoku* clan = corps->GetSeiryoku();
  CSeiryoku* player = GetPlayerSeiryoku();
  const bool playerCorps = corps->IsPlayerClan();
  ISimPresentation& ui = GetSimPresentation();
  CBushou* lord = clan != nullptr ? clan->GetDaimyou() : nullptr;

  // Announced before the loop below moves anyone. A computer corps recruits without this entry,
  // even when it takes officers of the player's clan.
  if (playerCorps && !recruit.empty()) {
    PostActionLog(3, 0,
                  PrisonerMsg(recruit.size() == 1 ? kLogRecruitOne : kLogRecruitMany,
                              {MsgArg::Of(recruit.front()),
                               MsgArg::Number(static_cast<std::int32_t>(recruit.size()))}),
                  player);
    ui.PlaySe(kSePrisonerRecruited, 0, 0);
    ui.ShowBushouMessageAt(PrisonerMsg(kMsgRecruited, {MsgArg::Of(recruit.front())}),
                           recruit.front(), nullptr);
  }
  // Remembers the first officer, in ability order, whose treasure changed hands. If the second and
  // third of three recruits bring one, the log names the second and uses the text for several.
  CBushou* firstGiver = nullptr;
  std::int32_t treasures = 0;
  for (CBushou* p : recruit) {
    if (TakePrisonerTreasure(p, clan)) {
      if (firstGiver == nullptr) firstGiver = p;
      ++treasures;
    }
    // The officer's present place is read before the move and passed along as the place for
    // MoveBushou. An officer who is at no map object gives an empty reference, which is passed as
    // null.
    CEntityRef there;
    if (CMapObject* at = p->GetLocationObject()) there.SetMapObject(at);
    MoveBushou(p, corps, there.IsEmpty() ? nullptr : &there, false);
    // A recruit is no longer held by anyone once he has joined the corps. Officers on the release
    // list keep their holder in this function.
    p->SetHolderSeiryoku(nullptr);
  }
  if (treasures > 0)
    PostActionLog(4, 0,
                  PrisonerMsg(treasures == 1 ? kLogTreasureOne : kLogTreasureMany,
                              {MsgArg::Of(firstGiver), MsgArg::Of(clan)}),
                  clan);

  // Counts the officers of the player's clan, for the case where a computer corps decides their
  // fate and the player should hear only of his own people.
  const auto countPlayers = [](const std::vector<CBushou*>& list) {
    return static_cast<std::int32_t>(std::count_if(
        list.begin(), list.end(), [](const CBushou* b) { return b->IsPlayerClan(); }));
  };
  // The player's corps reports every execution, with sound and speech. A computer corps writes
  // only a log entry, and only for the player's officers: if it executes 4 and 1 is the player's,
  // the entry is the one for a single officer. Both run before the killing loop, while the records
  // are unchanged.
  if (playerCorps && !execute.empty()) {
    PostActionLog(3, 0,
                  PrisonerMsg(execute.size() == 1 ? kLogExecuteOne : kLogExecuteMany,
                              {MsgArg::Of(execute.front()),
                               MsgArg::Number(static_cast<std::int32_t>(execute.size()))}),
                  player);
    ui.PlaySe(kSeExecutedPrisoners, 0, 0);
    ui.ShowBushouMessageAt(
        PrisonerMsg(kMsgExecuted, {MsgArg::Of(lord), MsgArg::Of(execute.front())}), lord, nullptr);
  } else if (!playerCorps && player != nullptr && countPlayers(execute) > 0) {
    // The count in the condition above was over zero, so the search finds an officer and first can
    // be dereferenced. He need not be the front of the list.
    const auto first = std::find_if(execute.begin(), execute.end(),
                                    [](const CBushou* b) { return b->IsPlayerClan(); });
    const std::int32_t n = countPlayers(execute);
    PostActionLog(3, 0,
                  PrisonerMsg(n == 1 ? kLogExecuteOne : kLogExecuteMany,
                              {MsgArg::Of(*first), MsgArg::Number(n)}),
                  player);
  }
  // Both are reused from the recruits and must be reset, or the executions would report the
  // recruits' treasures again.
  firstGiver = nullptr;
  treasures = 0;
  // The holder is cleared and the treasure handed over before KillBushou, so the death comes last
  // for each officer.
  for (CBushou* p : execute) {
    p->SetHolderSeiryoku(nullptr);
    if (TakePrisonerTreasure(p, clan)) {
      if (firstGiver == nullptr) firstGiver = p;
      ++treasures;
    }
    KillBushouRequest request;
    request.officer = p;
    request.speaker = lord;
    KillBushou(request);
  }
  // Treasure entries are posted for the capturing clan, whichever it is, while the entries on the
  // prisoners' fates are posted for the player's clan.
  if (treasures > 0)
    PostActionLog(4, 0,
                  PrisonerMsg(treasures == 1 ? kLogExecTreasureOne : kLogExecTreasureMany,
                              {MsgArg::Of(firstGiver), MsgArg::Of(clan)}),
                  clan);

  // Releasing changes no record here; this part only informs the player. As with executions, a
  // computer corps mentions only officers of the player's clan.
  if (player != nullptr) {
    if (playerCorps && !release.empty()) {
      PostActionLog(3, 0,
                    PrisonerMsg(release.size() == 1 ? kLogReleaseOne : kLogReleaseMany,
                                {MsgArg::Of(release.front()),
                                 MsgArg::Number(static_cast<std::int32_t>(release.size()))}),
                    player);
      ui.PlaySe(kSeReleasedPrisoners, 0, 0);
      ui.ShowBushouMessageAt(
          PrisonerMsg(kMsgReleased, {MsgArg::Of(lord), MsgArg::Of(release.front())}), lord,
          nullptr);
    } else if (!playerCorps && countPlayers(release) > 0) {
      const std::int32_t n = countPlayers(release);
      const auto first = std::find_if(release.begin(), release.end(),
                                      [](const CBushou* b) { return b->IsPlayerClan(); });
      PostActionLog(3, 0,
                    PrisonerMsg(n == 1 ? kLogReleaseOne : kLogReleaseMany,
                                {MsgArg::Of(*first), MsgArg::Number(n)}),
                    player);
    }
  }
  // Shown last, after all three outcomes have been carried out and announced.
  if (playerCorps && !recruit.empty()) ShowFirstTimeHelp(kRecruitHelpPage);
}
