// Post appointment: the posts an officer can take, the command's availability, the trait
// limit confirmation of the trait grants and the appointment.
#include "game/command/personnel/post_appointment.h"

#include "game/command/command_corps.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/officers/tokusei_functions.h"
#include "game/world/rules/clans/clan_tokusei_stock.h"
#include "game/world/rules/officers/tokusei_rules.h"
#include "game/world/sim_presentation.h"
#include "game/world/world_record.h"

#include <string>

namespace {

constexpr std::int32_t kPostMsgLordEngaged = 16432;
constexpr std::int32_t kPostMsgNoPost = 16526;
constexpr std::int32_t kPostMsgNoCandidate = 16527;
// ConfirmTokuseiGrant uses these in two successive calls: the limit message when no trait to give
// up is chosen yet, the question once one is.
constexpr std::int32_t kGrantMsgTraitLimit = 16485;
constexpr std::int32_t kGrantMsgConfirmGiveUp = 18776;
// The loyalty factor that holds the value of an officer's post.
constexpr std::int32_t kPostLoyaltyFactor = 1;

// The single source of the stock for the post list, the candidate list and the availability test,
// which keeps the three in agreement. The clan is not tested here; each caller has done so
// already.
std::vector<const CTokusei*> ClanPostsInStock(const CSeiryoku* clan) {
  GameList<const CTokusei*> posts;
  ListClanOffices(clan, posts);
  return {posts.begin(), posts.end()};
}

}  // namespace

// The comparison is strict, so a post of equal grade is refused: an officer whose post has grade 3
// can take one of grade 4 but not another of grade 3.
bool CanTakePost(const CBushou* officer, const CTokusei* post) {
  if (officer == nullptr || post == nullptr) return false;
  const CTokusei* held = FindOfficerOffice(officer);
  return held == nullptr || held->GetByte302() < post->GetByte302();
}

// An invalid clan yields an empty list, not the previous contents, because the list is cleared
// before the test.
void ListTakablePosts(const CSeiryoku* clan, const CBushou* officer,
                      std::vector<const CTokusei*>& out) {
  out.clear();
  if (!IsValidRecord(clan)) return;
  for (const CTokusei* post : ClanPostsInStock(clan))
    if (officer == nullptr || CanTakePost(officer, post)) out.push_back(post);
}

void ListPostCandidates(const CSeiryoku* clan, std::vector<CBushou*>& out) {
  out.clear();
  if (!IsValidRecord(clan)) return;
  // The stock is fetched once, before the loop, and serves for all officers.
  const std::vector<const CTokusei*> posts = ClanPostsInStock(clan);
  const CBushou* lord = clan->GetDaimyou();
  const auto end = clan->BushouEnd(0);
  for (auto it = clan->BushouBegin(0); it != end; ++it) {
    CBushou* officer = *it;
    // The lord is left out of the candidates only here; CanTakePost and ApplyPostAppointment do
    // not turn him away.
    if (officer == nullptr || officer == lord) continue;
    // One takable post is enough. Leaving the loop at the first keeps an officer from being listed
    // once per post.
    for (const CTokusei* post : posts) {
      if (CanTakePost(officer, post)) {
        out.push_back(officer);
        break;
      }
    }
  }
}

CommandRefusal CheckPostAppointmentAvailable(const CGundan* corps) {
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (!IsValidRecord(corps) || !IsValidRecord(clan))
    return CommandRefusal{CommandRefusal::kWithoutText, {}};
  const CBushou* lord = clan->GetDaimyou();
  const auto refuse = [&](std::int32_t msgId) {
    return RefuseForCorps(corps, msgId, {MsgArg::Of(clan)});
  };
  if (lord != nullptr && IsInKaisen(lord->GetLocationObject())) return refuse(kPostMsgLordEngaged);
  // Has to precede the candidate test: an empty stock also leaves no candidates, so in the other
  // order 16526 would never be given.
  if (ClanPostsInStock(clan).empty()) return refuse(kPostMsgNoPost);
  std::vector<CBushou*> candidates;
  ListPostCandidates(clan, candidates);
  if (candidates.empty()) return refuse(kPostMsgNoCandidate);
  return CommandRefusal{};
}

// At the trait limit this takes two calls on the same request. The first stores the chosen trait
// in deletedTrait and returns false; the second finds it there and asks for confirmation. The
// caller must therefore keep the request between calls and not read false as a final refusal.
bool ConfirmTokuseiGrant(const CGundan* corps, TokuseiRequest& request) {
  const CBushou* officer = request.officers.empty() ? nullptr : request.officers.front();
  const CTokusei* trait = request.traits.empty() ? nullptr : request.traits.front();
  if (officer == nullptr || trait == nullptr) return false;
  if (officer->CountTokusei(1, true) < kMaxOrdinaryTokusei ||
      FindHeldTraitInChain(officer, trait) != nullptr)
    return true;
  ISimPresentation& ui = GetSimPresentation();
  if (request.deletedTrait != nullptr) {
    // Names are copied: a trait's name lives in a scratch buffer.
    const std::string given = request.deletedTrait->GetName();
    const std::string taken = trait->GetName();
    const MsgArg args[] = {MsgArg::Text(given.c_str()), MsgArg::Text(taken.c_str())};
    // Only the answer 1 confirms. Any other leaves deletedTrait set, so a further call with this
    // request asks the same question again.
    return ui.Ask(kGrantMsgConfirmGiveUp, args, 0) == 1;
  }
  SpeakForCorps(corps, kGrantMsgTraitLimit);
  std::vector<const CTokusei*> traits;
  CollectTokuseiToGiveUp(officer, traits);
  if (traits.empty()) return false;
  // A choice outside the list, such as a negative one, leaves deletedTrait null, and the next call
  // starts again with the limit message.
  const std::int32_t choice = ui.ChooseTraitToGiveUp(traits);
  if (choice >= 0 && choice < static_cast<std::int32_t>(traits.size()))
    request.deletedTrait = traits[static_cast<std::size_t>(choice)];
  return false;
}

// All tests come before the first change, so a false result leaves officer and stock as they were.
// The grade rule is not tested here: callers are expected to offer posts that CanTakePost admits.
bool ApplyPostAppointment(const TokuseiRequest& request) {
  CBushou* officer = request.officers.empty() ? nullptr : request.officers.front();
  const CTokusei* post = request.traits.empty() ? nullptr : request.traits.front();
  CSeiryoku* clan = officer != nullptr ? officer->GetSeiryoku() : nullptr;
  if (!IsValidRecord(officer) || !IsValidRecord(clan) || !IsValidRecord(post)) return false;
  if (clan->GetTokuseiValue(post->GetIndex()) <= 0) return false;
  GetSimPresentation().RefreshHud();
  // The old post is looked up and returned before the new one is learned, while it is still the
  // office the officer holds. With A held and a stock of A 0 and B 1, taking B leaves A 1 and B 0.
  if (const CTokusei* old = FindOfficerOffice(officer); old != nullptr) {
    ForgetTokusei(officer, old, false);
    GiveSeiryokuTokusei(clan, old->GetIndex(), 1, false);
  }
  LearnTokuseiOptions options;
  options.report = true;
  // A null deletedTrait means that no trait is replaced.
  LearnTokusei(officer, post, request.deletedTrait, options);
  GiveSeiryokuTokusei(clan, post->GetIndex(), -1, false);
  if (!officer->IsDaimyou())
    officer->SetChuuseiFactor(kPostLoyaltyFactor,
                              static_cast<std::int8_t>(KaniLoyaltyCorrection(officer, post)));
  return true;
}
