// The reply dialogs' texts and figures.
#include "game/ai/diplomacy/gaikou_reply_rules.h"

#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/gaikou_proposals.h"
#include "game/core/param_table.h"
#include "game/world/clans/gaikou_proposal.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/officers/tokusei_functions.h"
#include "game/world/sim_presentation.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace {

// Upper end of the range GetCourtGold returns. Since CanAcceptCourtReply compares that figure,
// corps gold above the cap does not help pay for a dearer post.
constexpr std::int32_t kCourtGoldCap = 10000000;

// The break-off's texts of an alliance by attitude (one id of the run is not used).
constexpr std::array<std::int32_t, kGaikouStanceCount> kBreakOffAllianceMsgs = {
    16009, 16010, 16011, 16013, 16014, 16015, 16016, 16017};

// Looks the message up through the presentation. A null result becomes an empty string, because
// building a std::string from a null pointer is undefined.
std::string ReplyMsg(std::int32_t id, const std::vector<MsgArg>& args) {
  const char* text =
      GetSimPresentation().GetMsg(id, args.data(), static_cast<std::int32_t>(args.size()));
  return text != nullptr ? text : "";
}

// Passes a null clan on as a null lord, so callers can look up the lord first and test it once
// with IsValidRecord.
CBushou* ReplyLord(const CSeiryoku* clan) { return clan != nullptr ? clan->GetDaimyou() : nullptr; }

// The n-th member of the coalition in joining order; null past its end.
CSeiryoku* RengouMember(const CRengou& coalition, std::size_t n) {
  // The size is tested before std::next, which must not step past the end of the container.
  const auto& members = coalition.Members();
  if (members.size() <= n) return nullptr;
  return *std::next(members.begin(), static_cast<std::ptrdiff_t>(n));
}

// Gives an empty string rather than null for a missing clan or one outside any coalition, so the
// result can go straight into MsgArg::Text.
const char* RengouNameOf(const CSeiryoku* clan) {
  const CRengou* coalition = clan != nullptr ? clan->GetRengou() : nullptr;
  return coalition != nullptr ? coalition->GetName() : "";
}

}  // namespace

// Choices outside 0..2 have no entry in the gain table. The explicit term, choice 3, therefore
// brings no gain, and the range test also guards the array index.
std::int32_t GetAgreementGain(std::int32_t dialogKind, std::int32_t termChoice) {
  switch (dialogKind) {
    case 0:
      return GetParam(ParamId::GAIKOU_H07_ENGUN_SHOUDAKU);
    case 1: {
      constexpr std::array<ParamId, 3> kTermGain = {ParamId::GAIKOU_H07_DOUMEI_SHOUDAKU0,
                                                    ParamId::GAIKOU_H07_DOUMEI_SHOUDAKU1,
                                                    ParamId::GAIKOU_H07_DOUMEI_SHOUDAKU2};
      return termChoice >= 0 && termChoice < 3
                 ? GetParam(kTermGain[static_cast<std::size_t>(termChoice)])
                 : 0;
    }
    case 2:
      return GetParam(ParamId::GAIKOU_H07_ENGUMI_SHOUDAKU);
    case 3:
      return GetParam(ParamId::GAIKOU_H07_TEISEN_SHOUDAKU);
    case 8:
      return GetParam(ParamId::GAIKOU_H07_SHINJUU_SHOUDAKU);
    case 10:
    case 11:
    case 12:
      return GetParam(ParamId::GAIKOU_H07ZV_RENGOU_SHOUDAKU);
    default:
      return 0;
  }
}

// Kind 9 has a floor here although GetAgreementGain gives it no gain, so the two switches cover
// different sets of kinds.
std::int32_t GetAgreementFloor(std::int32_t dialogKind) {
  switch (dialogKind) {
    case 1:
      return GetParam(ParamId::GAIKOU_H07_BASE_DOUMEI);
    case 2:
      return GetParam(ParamId::GAIKOU_H07_BASE_ENGUMI);
    case 8:
      return GetParam(ParamId::GAIKOU_H07_BASE_JUUZOKU);
    case 9:
    case 10:
    case 11:
    case 12:
      return GetParam(ParamId::GAIKOU_H07ZV_BASE_RENGOU);
    default:
      return 0;
  }
}

// The cap is applied before the floor. With a gain of 20 and a floor of 50, friendship 90 shows
// 100 and friendship 10 shows 50, because 30 lies below the floor.
std::int32_t GetAgreementFriendship(std::int32_t friendship, std::int32_t dialogKind,
                                    std::int32_t termChoice) {
  const std::int32_t shown = std::min(100, friendship + GetAgreementGain(dialogKind, termChoice));
  return std::max(shown, GetAgreementFloor(dialogKind));
}

// Choice 3 reads the months from the proposal's value. Any other choice goes through
// GetAllianceTermMonths, which takes it modulo 3, so choice 1 gives 12 months.
std::int32_t GetProposalTermMonths(const CGaikouProposal& proposal) {
  return proposal.amount == kExplicitAllianceTerm ? proposal.value
                                                  : GetAllianceTermMonths(proposal.amount);
}

CSeiryoku* GetReplyCounterpart(CSeiryoku* computer, const CGaikouProposal& proposal) {
  return proposal.mediator != nullptr ? proposal.mediator : computer;
}

// Picks a base message id by kind and mostly adds the attitude, 0..7, to reach the wording. Kinds
// 4, 5 and 13 pass the range test but have no text here and come back empty.
std::string GetProposalText(std::int32_t dialogKind, CSeiryoku* computer, CSeiryoku* player,
                            const CGaikouProposal& proposal) {
  CSeiryoku* counterpart = GetReplyCounterpart(computer, proposal);
  CBushou* other = ReplyLord(counterpart);
  CBushou* own = ReplyLord(player);
  // The lord tested is the counterpart's, which is the mediator's when there is one, because he is
  // the one who speaks.
  if (!IsValidRecord(computer) || !IsValidRecord(player) || !IsValidRecord(other) ||
      !IsValidRecord(own) || dialogKind < 0 || dialogKind >= kGaikouReplyKindCount)
    return {};
  const std::int32_t a =
      std::clamp(static_cast<std::int32_t>(GetAttitudeToPlayer(counterpart)), 0, 7);
  std::vector<MsgArg> args = {MsgArg::Of(other), MsgArg::Of(own)};
  // Appends to the shared argument list that already holds both lords, so it may run only once per
  // call; each branch returns its result directly.
  auto with = [&](std::int32_t id, std::initializer_list<MsgArg> more) {
    args.insert(args.end(), more.begin(), more.end());
    return ReplyMsg(id, args);
  };
  CSeiryoku* coalitionClan = proposal.thirdClan;
  switch (dialogKind) {
    case 0:
      return with(16001 + a, {});
    case 1:
      return with(15993 + a, {});
    case 2:
      return with(16034 + a, {});
    case 3:
      // The computer clan is named separately because the speaker may be the mediator's lord.
      return with(16044 + a, {MsgArg::Of(computer)});
    case 6:
      // The first tie found decides the wording: alliance, then marriage, then vassalage in either
      // direction. Clans without a tie get an empty text.
      if (computer->GetDoumeiMonths(player) >= 1)
        return with(kBreakOffAllianceMsgs[static_cast<std::size_t>(a)], {});
      if (IsEngumi(computer, player)) return with(16026 + a, {});
      if (IsSuzerain(computer, player) || IsSuzerain(player, computer)) return with(16018 + a, {});
      return {};
    case 7: {
      // There are only three wordings here. Attitude 0 takes the first, attitudes 3, 5 and 6 the
      // last, and 1, 2, 4 and 7 the middle one.
      const std::int32_t id = a == 0 ? 16364 : (a == 3 || a == 5 || a == 6) ? 16366 : 16365;
      return with(id, {MsgArg::Of(player)});
    }
    case 8:
    case 12:
      return with(16236 + a, {MsgArg::Of(player)});
    case 9:
    case 10:
      if (coalitionClan == nullptr) return {};
      if (proposal.coalitionIndex != -1)
        return with(16385 + a, {MsgArg::Of(ReplyLord(coalitionClan)),
                                MsgArg::Text(RengouNameOf(coalitionClan))});
      // Kind 9 has one fixed text for every attitude; only kind 10 adds the attitude to its id.
      return with(dialogKind == 9 ? 16374 : 16375 + a, {MsgArg::Of(ReplyLord(coalitionClan))});
    case 11: {
      const CRengou* coalition = computer->GetRengou();
      if (coalition == nullptr) return {};
      const bool slotOne = coalition->GetIndex() != 0;
      // A leader names the second member in joining order, worded by his attitude. Another member
      // uses a fixed text that names the second member and then the first.
      if (computer->IsRengouLeader()) {
        const CSeiryoku* second = RengouMember(*coalition, 1);
        if (slotOne)
          return with(16385 + a,
                      {MsgArg::Of(ReplyLord(second)), MsgArg::Text(RengouNameOf(second))});
        return with(16375 + a, {MsgArg::Of(ReplyLord(second))});
      }
      return with(slotOne ? 16383 : 16373, {MsgArg::Of(ReplyLord(RengouMember(*coalition, 1))),
                                            MsgArg::Of(ReplyLord(RengouMember(*coalition, 0)))});
    }
    default:
      return {};
  }
}

// A missing corps counts as having no gold, and a negative balance is raised to 0.
std::int32_t GetCourtGold(const CGundan* corps) {
  return corps != nullptr ? std::clamp(corps->GetGold(), 0, kCourtGoldCap) : 0;
}

std::int32_t GetPostCost(const CTokusei* post) { return KaniMoneyCost(post); }

// Gold 500 with cost 499 leaves 1; with cost 500 or more the result is 0, so the display does not
// go negative.
std::int32_t GetGoldAfterDonation(std::int32_t gold, std::int32_t cost) {
  return gold - cost < 1 ? 0 : gold - cost;
}

// Both pointers are tested before the cost is computed. A balance of exactly zero after payment is
// still enough.
bool CanAcceptCourtReply(std::int32_t mode, const CGundan* corps, const CTokusei* post) {
  if (mode != 0 && mode != 1) return true;
  return corps != nullptr && post != nullptr && GetCourtGold(corps) - GetPostCost(post) >= 0;
}

// Modes 0 and 1 share one argument order and differ in the clan named: the player's for mode 0,
// the subject's for mode 1. The title text leaves out the donation.
std::string GetCourtReplyText(std::int32_t mode, const CSeiryoku* player, const CSeiryoku* subject,
                              const CBushou* messenger, const CTokusei* post) {
  const CBushou* lord = ReplyLord(player);
  if (!IsValidRecord(player) || !IsValidRecord(messenger) || !IsValidRecord(lord) ||
      !IsValidRecord(post))
    return {};
  const char* name = post->GetName();
  // A post without a name is shown with an empty one, so the text call does not receive a null
  // pointer.
  const MsgArg postName = MsgArg::Text(name != nullptr ? name : "");
  if (mode == 2)
    return ReplyMsg(16363, {MsgArg::Of(messenger), MsgArg::Of(lord), MsgArg::Of(messenger),
                            MsgArg::Of(lord), postName});
  if (mode != 0 && mode != 1) return {};
  return ReplyMsg(mode == 0 ? 16333 : 16334, {MsgArg::Of(messenger), MsgArg::Of(lord),
                                              MsgArg::Of(mode == 0 ? player : subject), postName,
                                              MsgArg::Number(GetPostCost(post))});
}
