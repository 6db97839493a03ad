// Succession while the lord lives: availability, candidates, questions and the executor.
#include "game/command/personnel/succession_command.h"

#include "game/ai/diplomacy/gaikou_proposals.h"
#include "game/command/order_frame.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/record_table.h"
#include "game/world/records/action_log.h"
#include "game/world/rules/clans/clan_ties.h"
#include "game/world/rules/lifecycle/officer_death.h"
#include "game/world/rules/officers/tokusei_rules.h"
#include "game/world/sim_presentation.h"
#include "game/world/world.h"
#include "game/world/world_record.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr std::int32_t kSuccessionMsgLordEngaged = 16432;
constexpr std::int32_t kSuccessionMsgLordAway = 16440;
constexpr std::int32_t kSuccessionMsgNoCandidate = 16441;
constexpr std::int32_t kSuccessionMsgMaidenQuestion = 18868;  // (successor)
constexpr std::int32_t kSuccessionMsgOneTieQuestion = 18856;  // (the other clan)
constexpr std::int32_t kSuccessionMsgTiesQuestion = 18857;
constexpr std::int32_t kSuccessionMsgLog = 18612;           // (old lord, successor)
constexpr std::int32_t kSuccessionMsgLordSpeech = 16416;    // (old lord, successor, successor)
constexpr std::int32_t kSuccessionMsgReply = 16417;         // (successor, old lord)
constexpr std::int32_t kSuccessionMsgTieLost = 18183;       // (the other clan)
constexpr std::int32_t kSuccessionMsgMaidenLog = 18744;     // (clan)
constexpr std::int32_t kSuccessionMsgMaidenSpeech = 16466;  // (maiden, successor)
constexpr std::int32_t kSuccessionSe = 14;
constexpr std::int32_t kSuccessionMaidenSe = 12;
constexpr std::int32_t kSuccessionPicture = 14102;
constexpr std::int32_t kSuccessionSeFadeMs = 1000;
constexpr std::int32_t kSuccessionLogCategory = 4;

// Searches the bases of all the clan's corps, not just those of the acting one. A lord who is on
// no base's resident list, for instance because he is out on the map, does not count as residing.
bool SuccessionLordResides(const CSeiryoku* clan, const CBushou* lord) {
  for (const CGundan* corps : clan->GetGundanList()) {
    if (corps == nullptr) continue;
    for (const CKyoten* base : corps->MemberBases()) {
      const GameList<CBushou*>* residents = base != nullptr ? base->Residents(0) : nullptr;
      if (residents != nullptr &&
          std::find(residents->begin(), residents->end(), lord) != residents->end())
        return true;
    }
  }
  return false;
}

// The other clans whose marriage tie with the clan does not outlive the successor: the
// clan's officer of the marriage is neither she herself nor (a man) his kin.
std::vector<CSeiryoku*> SuccessionLostTies(const CSeiryoku* clan, const CBushou* successor) {
  // ConfirmSuccessor and ExecuteSuccession both take their ties from here, so the player is asked
  // about the same ties that are later broken. Without a world the list is empty, and no tie is
  // asked about or broken.
  std::vector<CSeiryoku*> lost;
  const CWorld* world = GetWorld();
  if (world == nullptr) return lost;
  for (CSeiryoku* other : world->GetSeiryokuList()) {
    if (other == nullptr || other == clan || !IsEngumi(clan, other)) continue;
    if (IsEngumiKin(clan, other, successor, nullptr) == 0) lost.push_back(other);
  }
  return lost;
}

// Shared by the question and the report in the same way, so both concern the same maidens. A null
// entry is simply no such maiden.
bool SuccessionIsOtherLineageMaiden(const CBushou* maiden, const CBushou* successor) {
  return maiden != nullptr && maiden->IsHime() && !CBushou::IsSameLineage(maiden, successor);
}

// The old lord's lord post and court rank go to the successor when he can learn them (in
// place of the first he holds of that category); the old lord loses them either way.
void SuccessionPassLadderTraits(CBushou* oldLord, CBushou* successor, bool report) {
  // Goes through the trait ids in ascending order and handles only those the old lord holds in the
  // rank or office category; his other traits stay with him.
  for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
    const CTokusei* trait = LookupRecord<CTokusei>(id);
    if (!IsValidRecord(trait) || oldLord->HasTokusei(id) != 1) continue;
    const std::int32_t category = trait->GetCategory();
    if (category != CTokusei::kCategoryRank && category != CTokusei::kCategoryOffice) continue;
    // If the successor cannot learn the trait, it passes to nobody, since the old lord forgets it
    // below in either case.
    if (CanLearnTokusei(successor, trait, false)) {
      const CTokusei* replaced = nullptr;
      // The search starts at id 0 and ends at the first match, so among several traits of the
      // category the one with the lowest id is replaced: holding ids 40 and 42, he would give up
      // 40. With no match, replaced stays null and nothing is given up.
      for (std::int32_t held = 0; held < kTokuseiCount && replaced == nullptr; ++held) {
        const CTokusei* own = LookupRecord<CTokusei>(held);
        if (IsValidRecord(own) && own->GetCategory() == category &&
            successor->HasTokusei(held) == 1)
          replaced = own;
      }
      LearnTokuseiOptions options;
      options.report = report;
      LearnTokusei(successor, trait, replaced, options);
    }
    // Comes after the successor has learned the trait, so for a moment both hold it.
    ForgetTokusei(oldLord, trait, false);
  }
}

}  // namespace

// As the first failing test picks the message, a lord in an engagement is reported as such and not
// as being away, even if he also resides in no base.
CommandRefusal CheckSuccessionAvailable(const CGundan* corps) {
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (!IsValidRecord(corps) || !IsValidRecord(clan))
    return CommandRefusal{CommandRefusal::kWithoutText, {}};
  CBushou* lord = clan->GetDaimyou();
  const CBushou* speaker = PickBestOfficer(corps, nullptr);
  if (lord != nullptr && IsInKaisen(lord->GetLocationObject()))
    return CommandRefusal{kSuccessionMsgLordEngaged,
                          {MsgArg::Of(speaker), MsgArg::Of(lord), MsgArg::Of(clan)}};
  // Also catches a clan without a lord, which the engagement test lets through. The candidate
  // search below can then rely on a lord.
  if (lord == nullptr || !SuccessionLordResides(clan, lord))
    return CommandRefusal{kSuccessionMsgLordAway,
                          {MsgArg::Of(speaker), MsgArg::Of(lord), MsgArg::Of(clan)}};
  if (CollectSuccessorCandidates(lord).empty())
    return CommandRefusal{kSuccessionMsgNoCandidate, {MsgArg::Of(speaker), MsgArg::Of(lord)}};
  return CommandRefusal{};
}

// The availability test asks for this same list, so a command that passes it has at least one
// successor to offer.
std::vector<CBushou*> CollectSuccessorCandidates(CBushou* lord) {
  return CollectSuccessionCandidates(lord, true);
}

// Only asks and changes nothing. Up to two questions come one after the other, and any answer but
// 1 ends the call: with a maiden of another lineage and two ties at stake, 18868 is asked first,
// and 18857 only if that was accepted.
bool ConfirmSuccessor(const CBushou* successor) {
  const CSeiryoku* clan = successor != nullptr ? successor->GetSeiryoku() : nullptr;
  if (clan == nullptr) return false;
  ISimPresentation& ui = GetSimPresentation();
  const GameList<CBushou*>& maidens = clan->GetHime();
  // The question is put once, however many maidens it concerns, and names only the successor.
  const bool otherLineage = std::any_of(maidens.begin(), maidens.end(), [&](const CBushou* m) {
    return SuccessionIsOtherLineageMaiden(m, successor);
  });
  if (otherLineage) {
    const std::array<MsgArg, 1> args = {MsgArg::Of(successor)};
    if (ui.Ask(kSuccessionMsgMaidenQuestion, args, 0) != 1) return false;
  }
  // A single lost tie is asked about with the other clan's name. From two on, the general question
  // without names is used, and with none the question is dropped.
  const std::vector<CSeiryoku*> lost = SuccessionLostTies(clan, successor);
  if (lost.size() == 1) {
    const std::array<MsgArg, 1> args = {MsgArg::Of(lost.front())};
    if (ui.Ask(kSuccessionMsgOneTieQuestion, args, 0) != 1) return false;
  } else if (lost.size() > 1) {
    if (ui.Ask(kSuccessionMsgTiesQuestion, {}, 0) != 1) return false;
  }
  return true;
}

// Asks for no confirmation, so a caller acting for the player has to call ConfirmSuccessor first.
// The steps build on each other: the report, the broken ties and the maidens come while the old
// lord still rules, then the successor is installed, and last the traits pass over.
void ExecuteSuccession(const GameList<CBushou*>& officers, bool withMessages) {
  CBushou* successor = officers.empty() ? nullptr : officers.front();
  CSeiryoku* clan = successor != nullptr ? successor->GetSeiryoku() : nullptr;
  // Read before InstallSuccessor runs, while the successor's lord is still the old one; both later
  // steps need this pointer.
  CBushou* oldLord = successor != nullptr ? successor->GetDaimyou() : nullptr;
  // A successor who is already the lord is turned away here, since he would otherwise succeed
  // himself.
  if (!IsValidRecord(successor) || !IsValidRecord(clan) || oldLord == nullptr ||
      oldLord == successor)
    return;
  ISimPresentation& ui = GetSimPresentation();
  ui.RefreshHud();
  const bool player = clan->IsPlayer();
  if (withMessages && player) {
    const std::string log =
        OrderMsg(kSuccessionMsgLog, {MsgArg::Of(oldLord), MsgArg::Of(successor)});
    PostActionLog(kSuccessionLogCategory, 1, log.c_str(), clan);
    // The channel is kept so that the sound can last through speech and reply and then fade. The
    // stop is skipped for a negative channel.
    const std::int32_t channel = ui.PlaySeOnChannel(kSuccessionSe, 0, 3);
    const std::string speech =
        OrderMsg(kSuccessionMsgLordSpeech,
                 {MsgArg::Of(oldLord), MsgArg::Of(successor), MsgArg::Of(successor)});
    const std::string reply =
        OrderMsg(kSuccessionMsgReply, {MsgArg::Of(successor), MsgArg::Of(oldLord)});
    ui.ShowBushouEventMessage(speech.c_str(), oldLord, kSuccessionPicture);
    ui.ShowBushouEventMessage(reply.c_str(), successor, kSuccessionPicture);
    if (channel >= 0) ui.StopSeChannel(channel, kSuccessionSeFadeMs);
  }
  // The loop runs over a finished list, so breaking a tie cannot disturb the walk over the clans.
  // The log entry depends on neither withMessages nor the player, so ties lost by other clans are
  // recorded as well.
  for (CSeiryoku* other : SuccessionLostTies(clan, successor)) {
    BreakEngumi(clan, other, false);
    const std::string log = OrderMsg(kSuccessionMsgTieLost, {MsgArg::Of(other)});
    PostActionLog(kSuccessionLogCategory, 1, log.c_str(), clan);
  }
  // The pointers are copied, so the walk does not depend on the clan's own list staying the same
  // while messages are shown.
  const std::vector<CBushou*> maidens(clan->GetHime().begin(), clan->GetHime().end());
  for (const CBushou* maiden : maidens) {
    // For the maidens who pass this test the loop only writes the log entry and, for the player,
    // shows the farewell speech; it does not change their records itself.
    if (!SuccessionIsOtherLineageMaiden(maiden, successor)) continue;
    // The text is a temporary that lives until the end of this statement, long enough for the call
    // to read it.
    PostActionLogText(kSuccessionLogCategory, 1,
                      OrderMsg(kSuccessionMsgMaidenLog, {MsgArg::Of(clan)}).c_str());
    if (withMessages && player) {
      ui.PlaySe(kSuccessionMaidenSe, 0, 3);
      const std::string speech =
          OrderMsg(kSuccessionMsgMaidenSpeech, {MsgArg::Of(maiden), MsgArg::Of(successor)});
      ui.ShowBushouMessageAt(speech.c_str(), maiden, nullptr);
    }
  }
  // From here on the clan has its new lord. Lost ties and maidens are dealt with above because
  // they are judged against the clan as it stood under the old one.
  InstallSuccessor(oldLord, successor, withMessages, withMessages);
  // Runs last, so whether the successor can learn the old lord's traits is judged after his
  // installation. The old lord's record must still be usable at this point.
  SuccessionPassLadderTraits(oldLord, successor, withMessages);
}
