// Trait teaching: the clan's teachable traits, the command's availability, the trait given
// up and the teaching.
#include "game/command/personnel/tokusei_teaching.h"

#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/record_table.h"
#include "game/world/rules/clans/clan_tokusei_stock.h"
#include "game/world/rules/officers/tokusei_rules.h"
#include "game/world/sim_presentation.h"
#include "game/world/world_record.h"

#include <algorithm>

namespace {

// This refusal and the one below are the only texts CheckTokuseiTeachingAvailable gives. Both are
// filled with speaker, lord and clan in that order, so a change to the argument list must suit
// both messages.
constexpr std::int32_t kTeachMsgLordEngaged = 16432;
constexpr std::int32_t kTeachMsgNoTrait = 16438;

// Both the clan's teachable list and the officer's give-up list pass through this test, so lord
// posts and court ranks can be neither taught nor offered up.
bool TeachIsOrdinary(const CTokusei* trait) {
  const std::int32_t category = trait->GetCategory();
  return category != CTokusei::kCategoryRank && category != CTokusei::kCategoryOffice;
}

}  // namespace

void CollectClanTraits(const CSeiryoku* clan, std::vector<const CTokusei*>& out) {
  out.clear();
  if (!IsValidRecord(clan)) return;
  std::vector<const CBushou*> officers;
  const auto end = clan->BushouEnd(0);
  for (auto it = clan->BushouBegin(0); it != end; ++it)
    if (*it != nullptr) officers.push_back(*it);
  // One index serves the whole scan: it supplies the valid trait for each id and is handed to each
  // test in the trait-by-officer loop.
  const TokuseiLineIndex index;
  for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
    const CTokusei* trait = index.ValidTrait(id);
    // The stock test comes before the officer scan, so traits the clan cannot hand out cost no
    // learnability tests.
    if (trait == nullptr || !TeachIsOrdinary(trait) || clan->GetTokuseiValue(id) <= 0) continue;
    // With no officers this is false for each trait, so the list stays empty and the command is
    // refused with 16438.
    const bool learnable = std::any_of(officers.begin(), officers.end(), [&](const CBushou* b) {
      return CanLearnTokusei(b, trait, false, index);
    });
    if (learnable) out.push_back(trait);
  }
}

CommandRefusal CheckTokuseiTeachingAvailable(const CGundan* corps) {
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (!IsValidRecord(corps) || !IsValidRecord(clan))
    return CommandRefusal{CommandRefusal::kWithoutText, {}};
  const CBushou* lord = clan->GetDaimyou();
  const CBushou* speaker = PickBestOfficer(corps, nullptr);
  // The engagement is tested before the stock, so its message wins when both reasons apply.
  if (lord != nullptr && IsInKaisen(lord->GetLocationObject()))
    return CommandRefusal{kTeachMsgLordEngaged,
                          {MsgArg::Of(speaker), MsgArg::Of(lord), MsgArg::Of(clan)}};
  std::vector<const CTokusei*> traits;
  CollectClanTraits(clan, traits);
  if (traits.empty())
    return CommandRefusal{kTeachMsgNoTrait,
                          {MsgArg::Of(speaker), MsgArg::Of(lord), MsgArg::Of(clan)}};
  return CommandRefusal{};
}

const CTokusei* GetTokuseiToDelete(const CBushou* officer, const CTokusei* trait) {
  if (officer == nullptr || trait == nullptr) return nullptr;
  // The result is an id or a code: 35 would name trait 35, -1 sends the choice to
  // GetTokuseiToReplace, and -2 yields null. Null therefore does not tell "nothing is lost" from
  // "no room"; ApplyTokuseiTeaching tests for -2 itself.
  const std::int32_t displaced = GetTokuseiToReplaceIndex(officer, trait);
  if (displaced == -1) return GetTokuseiToReplace(officer, trait);
  return displaced >= 0 ? LookupRecord<CTokusei>(displaced) : nullptr;
}

void CollectTokuseiToGiveUp(const CBushou* officer, std::vector<const CTokusei*>& out) {
  out.clear();
  if (officer == nullptr) return;
  for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
    const CTokusei* trait = LookupRecord<CTokusei>(id);
    if (!IsValidRecord(trait) || officer->HasTokusei(id) != 1) continue;
    if (TeachIsOrdinary(trait) && trait->GetTier() != 0) out.push_back(trait);
  }
  // The less important key is sorted first, and the second sort must be stable to keep it.
  // Tier/order pairs 2/1, 1/5, 1/3 become 2/1, 1/3, 1/5 here, then 1/3, 1/5, 2/1 by tier.
  std::stable_sort(out.begin(), out.end(), [](const CTokusei* a, const CTokusei* b) {
    return a->GetSortOrder() < b->GetSortOrder();
  });
  std::stable_sort(out.begin(), out.end(), [](const CTokusei* a, const CTokusei* b) {
    return a->GetTier() < b->GetTier();
  });
}

std::int32_t CountTokuseiAfterTeaching(const CBushou* officer, bool givesOneUp) {
  if (officer == nullptr) return 0;
  const std::int32_t all = officer->CountTokusei(1, false);
  const std::int32_t ordinary = officer->CountTokusei(1, true);
  // One trait lost and one learned cancel out.
  if (givesOneUp) return all;
  // Posts and ranks are kept apart from the cap. With 23 traits, 19 of them ordinary, the result
  // is 23 - 19 + 20 = 24; with 20 ordinary it is 23 - 20 + 20 = 23.
  return all - ordinary + std::min(ordinary + 1, kMaxOrdinaryTokusei);
}

// Every test precedes the first change, so a false return leaves officer and stock as they were.
bool ApplyTokuseiTeaching(const TokuseiRequest& request) {
  CBushou* officer = request.officers.empty() ? nullptr : request.officers.front();
  const CTokusei* trait = request.traits.empty() ? nullptr : request.traits.front();
  CSeiryoku* clan = officer != nullptr ? officer->GetSeiryoku() : nullptr;
  const CTokusei* deleted = request.deletedTrait;
  if (!IsValidRecord(officer) || !IsValidRecord(clan) || !IsValidRecord(trait)) return false;
  if (!CanLearnTokusei(officer, trait, false)) return false;
  // The last step takes one unit from the stock, so there must be one to take.
  if (clan->GetTokuseiValue(trait->GetIndex()) <= 0) return false;
  if (deleted != nullptr && officer->HasTokusei(deleted->GetIndex()) != 1) return false;
  // -2 means the officer is full and the new trait displaces nothing, so the caller must name a
  // trait, for example one from CollectTokuseiToGiveUp.
  if (deleted == nullptr && GetTokuseiToReplaceIndex(officer, trait) == -2) return false;
  GetSimPresentation().RefreshHud();
  LearnTokuseiOptions options;
  options.report = true;
  LearnTokusei(officer, trait, deleted, options);
  GiveSeiryokuTokusei(clan, trait->GetIndex(), -1, false);
  return true;
}
