// Recruitment of the disloyal after a base fall.
#include "game/world/stratagems/disloyal_offer.h"

#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/action_log.h"
#include "game/world/records/kahou.h"
#include "game/world/sim_presentation.h"
#include "game/world/stratagems/keiryaku.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace {

// Null until SetDisloyalOfferServices installs an object; it is borrowed and not deleted here, so
// it must outlive its installation.
IDisloyalOfferServices* gDisloyalOfferServices = nullptr;

constexpr std::int32_t kOfferSound = 12;
constexpr std::int32_t kAcceptedSound = 15;
constexpr std::int32_t kRefusedSound = 23;
constexpr std::int32_t kOfferMsg = 15726;
constexpr std::int32_t kAcceptedMsg = 15727;
constexpr std::int32_t kRefusedMsg = 15728;
constexpr std::int32_t kConfirmMsg = 15806;
constexpr std::int32_t kSelectTitle = 29241;
constexpr std::int32_t kSelectPrompt = 18633;
constexpr std::int32_t kConfirmTitle = 29218;
constexpr std::int32_t kConfirmPrompt = 18768;
constexpr std::int32_t kOneJoinedLog = 18636;
constexpr std::int32_t kSeveralJoinedLog = 18708;
constexpr std::int32_t kOneTreasureLog = 18836;
constexpr std::int32_t kSeveralTreasuresLog = 18837;

// Each candidate lands in exactly one of the two lists, in candidate order, so the front of either
// list is its earliest candidate, the one AnnounceRecruits lets speak.
struct RecruitChoice {
  std::vector<CBushou*> accepted;
  std::vector<CBushou*> refused;
};

// The selection dialog, then the confirmation over the chosen; declining asks again.
RecruitChoice ChooseRecruits(const std::vector<CBushou*>& candidates, CBushou* speaker,
                             const CSeiryoku* clan) {
  ISimPresentation& ui = GetSimPresentation();
  ui.PlaySe(kOfferSound, 0, 0);
  const MsgArg clanArg = MsgArg::Of(clan);
  ui.ShowBushouMessageAt(GetMsgOfArgs(kOfferMsg, &clanArg, 1), speaker, nullptr);
  std::vector<bool> chosen(candidates.size(), false);
  for (;;) {
    // Marks from a declined round are wiped, so each new selection starts empty.
    std::fill(chosen.begin(), chosen.end(), false);
    std::vector<CBushou*> picked;
    for (std::int32_t index : ui.SelectOfficers(candidates, kSelectTitle, kSelectPrompt)) {
      const auto at = static_cast<std::size_t>(index);
      // Drops indices out of range and repeats: with three candidates, a reply of 2, 0, 2, 5 marks
      // only 2 and 0.
      if (index < 0 || at >= candidates.size() || chosen[at]) continue;
      chosen[at] = true;
    }
    // Rebuilt from the marks, the list follows candidate order rather than the order of picking:
    // 2, 0 becomes 0, 2.
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      if (chosen[i]) picked.push_back(candidates[i]);
    }
    const std::string question = GetMsgOfArgs(kConfirmMsg, nullptr, 0);
    // The only way out of the loop. An empty pick is put to the player as well, and confirming it
    // refuses everyone.
    if (ui.ConfirmOfficers(picked, question.c_str(), kConfirmTitle, kConfirmPrompt)) break;
  }
  RecruitChoice choice;
  for (std::size_t i = 0; i < candidates.size(); ++i)
    (chosen[i] ? choice.accepted : choice.refused).push_back(candidates[i]);
  return choice;
}

// The log names a lone recruit but gives only a count for several; no recruits means no join
// entry. One officer speaks for each non-empty list, so a mixed choice shows both messages,
// acceptance first.
void AnnounceRecruits(const RecruitChoice& choice) {
  ISimPresentation& ui = GetSimPresentation();
  if (choice.accepted.size() == 1) {
    const MsgArg arg = MsgArg::Of(choice.accepted.front());
    PostActionLogText(0, 0, GetMsgOfArgs(kOneJoinedLog, &arg, 1));
  } else if (choice.accepted.size() > 1) {
    const MsgArg arg = MsgArg::Number(static_cast<std::int32_t>(choice.accepted.size()));
    PostActionLogText(0, 0, GetMsgOfArgs(kSeveralJoinedLog, &arg, 1));
  }
  if (!choice.accepted.empty()) {
    CBushou* officer = choice.accepted.front();
    const MsgArg arg = MsgArg::Of(officer);
    ui.PlaySe(kAcceptedSound, 0, 0);
    ui.ShowBushouMessageAt(GetMsgOfArgs(kAcceptedMsg, &arg, 1), officer, nullptr);
  }
  if (!choice.refused.empty()) {
    CBushou* officer = choice.refused.front();
    const MsgArg arg = MsgArg::Of(officer);
    ui.PlaySe(kRefusedSound, 0, 0);
    ui.ShowBushouMessageAt(GetMsgOfArgs(kRefusedMsg, &arg, 1), officer, nullptr);
  }
}

// The accepted join the player's first corps; their treasures go to the player's clan.
void TakeInRecruits(const std::vector<CBushou*>& accepted, CSeiryoku* player) {
  CGundan* corps = player->GetGundan(0);
  IDisloyalOfferServices* services = GetDisloyalOfferServices();
  std::int32_t treasures = 0;
  for (CBushou* officer : accepted) {
    if (services != nullptr) {
      services->MoveBushouTo(officer, corps, corps != nullptr ? corps->GetHeadquarters() : nullptr);
      services->SetNewlyJoined(officer);
    }
    // This stands outside the services check, so the treasure changes clan even when no services
    // are installed.
    if (CKahou* treasure = officer->GetKahou(); IsValidRecord(treasure)) {
      treasure->SetOwnerClan(player);
      ++treasures;
    }
  }
  if (treasures == 0) return;
  // Runs once, after the loop, when every treasure already has its new owner.
  if (services != nullptr) services->UpdateTreasureRecords();
  PostActionLogText(
      0, 0, GetMsgOfArgs(treasures == 1 ? kOneTreasureLog : kSeveralTreasuresLog, nullptr, 0));
}

}  // namespace

IDisloyalOfferServices* GetDisloyalOfferServices() { return gDisloyalOfferServices; }

IDisloyalOfferServices* SetDisloyalOfferServices(IDisloyalOfferServices* services) {
  // The former services are handed back so that a caller can reinstall them later.
  IDisloyalOfferServices* previous = gDisloyalOfferServices;
  gDisloyalOfferServices = services;
  return previous;
}

std::vector<CBushou*> CollectDisloyalCandidates(const std::vector<CBushou*>& officers) {
  std::vector<CBushou*> candidates;
  const CSeiryoku* player = GetPlayerSeiryoku();
  if (!IsValidRecord(player)) return candidates;
  const CBushou* playerLord = player->GetDaimyou();
  const std::int32_t playerStance = GetStance(player);
  for (CBushou* officer : officers) {
    // Clan lords are never candidates, nor is anyone whose hanshin is zero or less, whatever the
    // roll.
    if (!IsValidRecord(officer) || officer->IsDaimyou() || officer->hanshin <= 0) continue;
    // Either match is enough: the stance of the player's clan or the temperament of its lord.
    // Without a lord only the stance counts.
    const bool leans =
        officer->GetInnovationStance() == playerStance ||
        (playerLord != nullptr && GetTemperament(officer) == GetTemperament(playerLord));
    if (!leans) continue;
    const CSeiryoku* clan = officer->GetSeiryoku();
    // The roll is keyed by officer and clan index, with -1 standing for no clan.
    const std::int32_t roll =
        RandomKeyed(100, 1, officer->GetIndex(), clan != nullptr ? clan->GetIndex() : -1, 0, 0);
    // A tie passes: hanshin 40 is taken on a roll of 40 but not on 41.
    if (officer->hanshin >= roll) candidates.push_back(officer);
  }
  return candidates;
}

// Filters the officers, asks the player, announces the outcome and only then moves anyone, so join
// entries reach the log before treasure entries. Nothing is shown or changed when no candidate
// remains.
void OfferDisloyalOfficers(const std::vector<CBushou*>& officers, const CSeiryoku* otherClan) {
  CSeiryoku* player = GetPlayerSeiryoku();
  if (officers.empty() || !IsValidRecord(player) || otherClan == player) return;
  // The first officer's clan stands for the whole list. If that record is invalid the clan stays
  // null, which differs from the player's, and the offer goes on.
  const CSeiryoku* clan =
      IsValidRecord(officers.front()) ? officers.front()->GetSeiryoku() : nullptr;
  if (clan == player) return;
  const std::vector<CBushou*> candidates = CollectDisloyalCandidates(officers);
  if (candidates.empty()) return;
  CBushou* speaker = PickBestOfficer(player->GetGundan(0), nullptr);
  const RecruitChoice choice = ChooseRecruits(candidates, speaker, clan);
  AnnounceRecruits(choice);
  TakeInRecruits(choice.accepted, player);
}
