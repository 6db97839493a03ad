/*
 * Decides which traits an officer may acquire and applies the gain or loss to him. Learning runs
 * in two stages: an eligibility test reads a precomputed index of trait links, then LearnTokusei
 * drops what the new trait supersedes, sets the new bit, and handles the castle-lord bonus, the
 * report and the achievement collection. LearnTokusei does not repeat the test, so callers must
 * run it first, as GrowTokusei and ChangeTokusei do. GrowTokusei walks the whole table for one
 * officer, while ChangeTokusei handles a single trait. The index holds ids and pointers taken from
 * the trait table, so it is usable only while that table stays as it was when the index was built.
 */
#include "game/world/rules/officers/tokusei_rules.h"

#include "game/command/order_frame.h"
#include "game/resource/msg_args.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/officers/tokusei_functions.h"
#include "game/world/record_table.h"
#include "game/world/records/action_log.h"
#include "game/world/rules/clans/clan_tokusei_stock.h"
#include "game/world/rules/officers/court_rank.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"

#include <algorithm>
#include <optional>

namespace {

constexpr std::int32_t kCastleLordBonusFactor = 25;
constexpr std::int32_t kMsgTokuseiForgotten = 18737;
constexpr std::int32_t kSeTokuseiForgotten = 16;
// The action-log kind of the trait reports (clan reports).
constexpr std::int32_t kTokuseiLogCategory = 4;
// The reports of a learned trait: speech of an ordinary trait, a lord post, a court rank of
// the lord and of a retainer; the log texts of an ordinary trait and the title of a post or
// rank.
constexpr std::int32_t kMsgLearnedOrdinary = 16511;
constexpr std::int32_t kMsgLearnedPost = 16510;
constexpr std::int32_t kMsgLearnedRankLord = 16336;
constexpr std::int32_t kMsgLearnedRankRetainer = 16528;
constexpr std::int32_t kMsgLearnedOrdinaryLog = 18666;
constexpr std::int32_t kMsgLearnedLadderTitle = 18844;
constexpr std::int32_t kSeLearnedOrdinary = 42;
constexpr std::int32_t kSeLearnedLadder = 14;
// The scenes in which a learned trait is announced at once: time running and the command
// phase.
constexpr std::int32_t kSceneTimeRunningForTokusei = 10;
constexpr std::int32_t kSceneCommandPhaseForTokusei = 6;
// Trait groups whose members are collected together.
constexpr std::int32_t kTokuseiCollectionGroups[][3] = {
    {112, 113, 114}, {115, 116, 117}, {118, 119, 120}, {121, 122, 123}, {124, 125, -1}};
// The most lower links a line walk follows (a malformed table may loop).
constexpr std::int32_t kTokuseiLineSteps = kTokuseiCount;
// How far down its line learning a trait drops the held lower traits.
constexpr std::int32_t kLearnDropSteps = 3;
// Traits only a female officer may acquire.
constexpr std::int32_t kFemaleTokuseiA = 107;
constexpr std::int32_t kFemaleTokuseiB = 108;
// Requirement entries that keep a trait out of growth.
constexpr std::uint8_t kNoGrowthRequirementA = 0;
constexpr std::uint8_t kNoGrowthRequirementB = 22;
const std::vector<std::int32_t> kNoTokuseiIds;

// Line categories whose lower links block relearning.
bool IsBlockingLineCategory(std::int32_t category) {
  return (category >= 0 && category <= 3) || category == 5;
}

// A null trait counts as not held, so callers can pass the end of a link chain.
bool HoldsTokuseiRecord(const CBushou* officer, const CTokusei* trait) {
  return trait != nullptr && officer->HasTokusei(trait->GetIndex()) == 1;
}

// The growth type's requirement for the trait, met by the officer's stored abilities.
bool MeetsTokuseiProfile(const CBushou* officer, const CTokusei* trait,
                         const CTokuseiProfile* profile) {
  // Without a growth type no requirement can be met, so an eligibility test made with useProfile
  // refuses such an officer every trait.
  if (profile == nullptr) return false;
  const CTokuseiJouken* requirement = profile->GetRequirement(trait);
  return requirement != nullptr &&
         requirement->IsMet(officer->GetTousotsuExpBonus(), officer->GetBuyuuExpBonus(),
                            officer->GetChiryakuExpBonus(), officer->GetSeijiExpBonus(),
                            officer->IsFemale());
}

// Whether growth offers the trait to the officer at all: an officer without a growth type
// is offered every trait; otherwise every trait but those his type ties to requirement 0
// or 22.
bool IsGrowthCandidate(const CTokuseiProfile* profile, std::int32_t id, bool useProfile) {
  // The id bound also protects the read of the requirement array below; ids beyond it are let
  // through here and left to the eligibility test.
  if (!useProfile || profile == nullptr || id >= CTokuseiProfile::kTraitCount) return true;
  const std::uint8_t entry = profile->requirement[id];
  return entry != kNoGrowthRequirementA && entry != kNoGrowthRequirementB;
}

// The active base where the officer, a member of a clan, is castle lord; null otherwise.
CKyoten* CastleOfTokuseiHolder(const CBushou* officer) {
  // The result depends on where the officer stands and which post he has at the moment of the
  // call. Once he has moved or lost the castle, the residents of his former base can no longer be
  // reached through him.
  if (officer->GetSeiryoku() == nullptr || !officer->IsJoushu()) return nullptr;
  CKyoten* base = AsKyoten(officer->GetLocationObject());
  return base != nullptr && base->IsOnMap() ? base : nullptr;
}

// Every resident of the castle-lord officer's base but the clan lord (and, when learning,
// the officer himself) gets factor 25 set to value.
void SetCastleLordBonus(CBushou* officer, std::int32_t value, bool skipOfficer) {
  CKyoten* base = CastleOfTokuseiHolder(officer);
  if (base == nullptr) return;
  for (CBushou* resident : base->GetResidents()) {
    if (resident == nullptr || resident->IsDaimyou()) continue;
    if (skipOfficer && resident == officer) continue;
    resident->SetChuuseiFactor(kCastleLordBonusFactor, value);
  }
}

// The level of the first rung of the ladder the valid officer holds, or -1 for none.
std::int32_t HeldLadderLevel(const CBushou* officer, const std::vector<std::int32_t>& ladder) {
  // The ladder lists hold only ids that were looked up as valid when the index was built, which is
  // why the lookup result is used without a null test.
  for (const std::int32_t id : ladder) {
    if (officer->HasTokusei(id) == 1) return LookupRecord<CTokusei>(id)->GetByte302();
  }
  // -1 lies below a level of 0, so an officer without a rung can take even a rung of level 0.
  return -1;
}

}  // namespace

// The held test comes first, so forgetting a trait twice, or one never held, neither touches the
// residents' factor nor reports anything.
void ForgetTokusei(CBushou* officer, const CTokusei* trait, bool report) {
  if (officer == nullptr || trait == nullptr) return;
  const std::int32_t id = trait->GetIndex();
  if (officer->HasTokusei(id) == 0) return;
  officer->SetTokusei(id, 0);
  // Here the officer's own factor is cleared along with the others', whereas learning skips him.
  // He must still be castle lord of the base at this point, or no resident is changed.
  if (id == kCastleLordBonusTokusei) SetCastleLordBonus(officer, 0, false);
  if (report && officer->IsInPlayerLordCorps()) {
    ISimPresentation& ui = GetSimPresentation();
    ui.PlaySe(kSeTokuseiForgotten, 0, 0);
    const MsgArg args[] = {MsgArg::Of(officer), MsgArg::Text(trait->GetName())};
    PostActionLog(kTokuseiLogCategory, 0, ui.GetMsg(kMsgTokuseiForgotten, args, 2),
                  officer->GetSeiryoku());
  }
}

// Inverts the links of the trait table. A trait record knows only what it points to, while the
// eligibility test asks which held traits point at a candidate. If trait 40 has side link 12, the
// side list of 12 receives 40.
TokuseiLineIndex::TokuseiLineIndex()
    : sideReferrers_(static_cast<std::size_t>(kTokuseiCount)),
      lineBlockers_(static_cast<std::size_t>(kTokuseiCount)),
      validTraits_(static_cast<std::size_t>(kTokuseiCount), nullptr) {
  // The smaller of the two counts keeps ids inside both the record table and the vectors sized by
  // kTokuseiCount.
  const std::int32_t count = std::min(RecordCountOf<CTokusei>(), kTokuseiCount);
  for (std::int32_t id = 0; id < count; ++id) {
    const CTokusei* trait = LookupRecord<CTokusei>(id);
    if (trait == nullptr) continue;
    // Validity decides only the id lists and validTraits_. The links of a record that is present
    // but not valid are still indexed below.
    if (IsValidRecord(trait)) {
      validTraits_[static_cast<std::size_t>(id)] = trait;
      if (trait->GetCategory() == CTokusei::kCategoryRank)
        posts_.push_back(id);
      else if (trait->GetCategory() == CTokusei::kCategoryOffice)
        ranks_.push_back(id);
      else
        ordinary_.push_back(id);
    }
    if (const CTokusei* side = trait->GetPrevious()) {
      const std::int32_t sideId = side->GetIndex();
      if (sideId >= 0 && sideId < kTokuseiCount)
        sideReferrers_[static_cast<std::size_t>(sideId)].push_back(id);
    }
    if (!IsBlockingLineCategory(trait->GetCategory())) continue;
    // Every trait this one reaches along its lower links, in its category, is blocked by it.
    const CTokusei* step = trait->GetNext();
    // Suppose 5 links down to 4 and 4 to 3, all in one blocking category. Id 4 is entered for 3,
    // then id 5 for 4 and 3, so 3 ends with the blockers 4 and 5. A step of another category is
    // not recorded, but the walk goes on through it.
    for (std::int32_t i = 0; i < kTokuseiLineSteps && step != nullptr; ++i) {
      const std::int32_t stepId = step->GetIndex();
      if (step->GetCategory() == trait->GetCategory() && stepId >= 0 && stepId < kTokuseiCount) {
        std::vector<std::int32_t>& blockers = lineBlockers_[static_cast<std::size_t>(stepId)];
        // Ids are processed in ascending order, so a repeat of the current id can only be the last
        // entry. Testing that entry is enough to avoid duplicates when a looping line visits a
        // trait again.
        if (blockers.empty() || blockers.back() != id) blockers.push_back(id);
      }
      step = step->GetNext();
    }
  }
}

const std::vector<std::int32_t>& TokuseiLineIndex::SideReferrers(std::int32_t id) const {
  // An id out of range gets the shared empty list, so the returned reference stays valid. Other
  // results refer into this index and must not outlive it.
  if (id < 0 || id >= kTokuseiCount) return kNoTokuseiIds;
  return sideReferrers_[static_cast<std::size_t>(id)];
}

const std::vector<std::int32_t>& TokuseiLineIndex::LineBlockers(std::int32_t id) const {
  if (id < 0 || id >= kTokuseiCount) return kNoTokuseiIds;
  return lineBlockers_[static_cast<std::size_t>(id)];
}

const CTokusei* TokuseiLineIndex::ValidTrait(std::int32_t id) const {
  if (id < 0 || id >= kTokuseiCount) return nullptr;
  return validTraits_[static_cast<std::size_t>(id)];
}

std::int32_t TokuseiLineIndex::CountOrdinaryHeld(const CBushou* officer) const {
  std::int32_t count = 0;
  for (const std::int32_t id : ordinary_) count += officer->HasTokusei(id) == 1 ? 1 : 0;
  return count;
}

const std::vector<std::int32_t>& TokuseiLineIndex::LadderTraits(std::int32_t category) const {
  // The constant names and the lists cross over: kCategoryRank selects the lord posts and
  // kCategoryOffice the court ranks.
  if (category == CTokusei::kCategoryRank) return posts_;
  if (category == CTokusei::kCategoryOffice) return ranks_;
  return kNoTokuseiIds;
}

bool IsTokuseiLineFree(const CBushou* officer, const CTokusei* trait,
                       const TokuseiLineIndex& index) {
  if (officer == nullptr || trait == nullptr) return true;
  if (!IsBlockingLineCategory(trait->GetCategory())) return true;
  for (const std::int32_t blocker : index.LineBlockers(trait->GetIndex())) {
    if (officer->HasTokusei(blocker) == 1) return false;
  }
  return true;
}

namespace {

// The eligibility test for a valid officer with his growth type looked up once.
bool CanLearnTokuseiIndexed(const CBushou* officer, const CTokusei* trait, bool useProfile,
                            const TokuseiLineIndex& index, const CTokuseiProfile* profile) {
  // Callers must pass a trait that is not null, since it is used here unchecked.
  const std::int32_t id = trait->GetIndex();
  if (officer->HasTokusei(id) == 1) return false;
  if ((id == kFemaleTokuseiA || id == kFemaleTokuseiB) && !officer->IsFemale()) return false;
  // A held trait whose side link is the candidate refuses it at an equal or higher tier. Against a
  // held tier 2, a candidate of tier 2 is refused and one of tier 3 passes this test.
  for (const std::int32_t referrer : index.SideReferrers(id)) {
    if (officer->HasTokusei(referrer) == 1 &&
        LookupRecord<CTokusei>(referrer)->GetTier() >= trait->GetTier())
      return false;
  }
  if (useProfile && !MeetsTokuseiProfile(officer, trait, profile)) return false;
  if (!IsTokuseiLineFree(officer, trait, index)) return false;
  const std::int32_t category = trait->GetCategory();
  if (category == CTokusei::kCategoryRank && !officer->IsDaimyou()) return false;
  if (category == CTokusei::kCategoryRank || category == CTokusei::kCategoryOffice) {
    if (!IsValidRecord(officer)) return true;  // a record outside the table holds no rung
    // The comparison is strict, so the ladder is only climbed: an officer at level 3 is refused
    // another rung of level 3 and may take level 4. Intermediate levels may be skipped.
    return HeldLadderLevel(officer, index.LadderTraits(category)) < trait->GetByte302();
  }
  return true;
}

// An invalid growth-type record is turned into null, so the callers have one case to test for.
const CTokuseiProfile* TokuseiProfileOf(const CBushou* officer) {
  const CTokuseiProfile* profile = LookupRecord<CTokuseiProfile>(officer->tokuseiProfile);
  return IsValidRecord(profile) ? profile : nullptr;
}

}  // namespace

bool CanLearnTokusei(const CBushou* officer, const CTokusei* trait, bool useProfile,
                     const TokuseiLineIndex& index) {
  if (officer == nullptr || trait == nullptr) return false;
  return CanLearnTokuseiIndexed(officer, trait, useProfile, index, TokuseiProfileOf(officer));
}

bool CanLearnTokusei(const CBushou* officer, const CTokusei* trait, bool useProfile) {
  // The temporary index lives until the call returns. Building it scans the whole trait table, so
  // a loop over officers or traits should build one index and use the other overload.
  return CanLearnTokusei(officer, trait, useProfile, TokuseiLineIndex{});
}

bool TokuseiFitsProfile(const CTokusei* trait, const CTokuseiProfile* profile, bool female,
                        bool start) {
  const CTokuseiJouken* rule = profile != nullptr ? profile->GetRequirement(trait) : nullptr;
  if (rule == nullptr || (rule->femaleOnly != 0 && !female)) return false;
  // With minimums 0, 0, 0, 0 the rule passes whether or not start is set. With 0, 30, 0, 0 it
  // passes only without start; the officer's actual abilities are not compared here.
  return !start ||
         (rule->minLea == 0 && rule->minVal == 0 && rule->minInt == 0 && rule->minPol == 0);
}

bool TokuseiFitsProfile(std::int32_t traitId, std::int32_t growthType, bool female, bool start) {
  return TokuseiFitsProfile(LookupRecord<CTokusei>(traitId),
                            LookupRecord<CTokuseiProfile>(growthType), female, start);
}

const CTokusei* GetTokuseiToReplace(const CBushou* officer, const CTokusei* trait) {
  return FindHeldTraitInChain(officer, trait);
}

// The two negative results must be kept apart: -1 means there is room and nothing has to go, -2
// means the trait cannot be taken. At 19 counted traits the answer is -1; at 20 it is the id of
// the replaced trait or -2.
std::int32_t GetTokuseiToReplaceIndex(const CBushou* officer, const CTokusei* trait) {
  if (officer == nullptr) return -2;
  if (officer->CountTokusei(1, true) < kMaxOrdinaryTokusei) return -1;
  const CTokusei* replaced = GetTokuseiToReplace(officer, trait);
  return replaced != nullptr ? replaced->GetIndex() : -2;
}

namespace {

bool IsLadderCategory(std::int32_t category) {
  return category == CTokusei::kCategoryRank || category == CTokusei::kCategoryOffice;
}

bool IsServingPlayerOfficer(const CBushou* officer) {
  return officer->status == BushouStatus::General && officer->IsPlayerClan();
}

// The speech, sound and action-log entry of a trait the officer learned.
void ReportLearnedTokusei(CBushou* officer, const CTokusei* trait,
                          const LearnTokuseiOptions& options) {
  ISimPresentation& ui = GetSimPresentation();
  const std::int32_t category = trait->GetCategory();
  const std::int32_t scene = GetCurrentSceneType();
  // There are three outcomes. In the two listed scenes the officer speaks with a sound that fits
  // the category; in another scene only the ordinary sound plays, even for a post or rank; a
  // replayed past day gives neither. The log entry is written in all three.
  const bool speak = !options.past && (scene == kSceneTimeRunningForTokusei ||
                                       scene == kSceneCommandPhaseForTokusei);
  const MsgArg speechArgs[] = {MsgArg::Of(officer), MsgArg::Of(officer->GetDaimyou()),
                               MsgArg::Text(trait->GetName())};
  if (speak) {
    std::int32_t msg = kMsgLearnedOrdinary;
    if (category == CTokusei::kCategoryRank)
      msg = kMsgLearnedPost;
    else if (category == CTokusei::kCategoryOffice)
      msg = officer->IsDaimyou() ? kMsgLearnedRankLord : kMsgLearnedRankRetainer;
    ui.PlaySe(IsLadderCategory(category) ? kSeLearnedLadder : kSeLearnedOrdinary, 0, 0);
    ui.ShowBushouMessageAt(ui.GetMsg(msg, speechArgs, 3), officer, nullptr);
  } else if (!options.past) {
    ui.PlaySe(kSeLearnedOrdinary, 0, 0);
  }
  // The date keeps its default value when the day is not past and there is no game state.
  CGameDate date;
  if (options.past) {
    GetYesterdayDate(date);
  } else if (const CGameState* state = GetWorld()->GetGameState()) {
    date = state->GetCurrentDate();
  }
  const MsgArg logArgs[] = {MsgArg::Of(officer), MsgArg::Text(trait->GetName())};
  // Posts and ranks are logged with a title and the officer himself attached, ordinary traits with
  // a single text.
  if (IsLadderCategory(category)) {
    const std::string title = ui.GetMsg(kMsgLearnedLadderTitle, logArgs, 2);
    const std::string text = ui.GetMsg(kMsgLearnedPost, speechArgs, 3);
    PostActionLogDated(date, kTokuseiLogCategory, options.logFlag, text.c_str(),
                       officer->GetSeiryoku(), officer, title.c_str());
  } else {
    PostActionLogDated2(date, kTokuseiLogCategory, options.logFlag,
                        ui.GetMsg(kMsgLearnedOrdinaryLog, logArgs, 2), officer->GetSeiryoku());
  }
}

// A serving officer of the player's clan adds the trait (and its whole group) to the trait
// collection, which then unlocks its achievement once complete.
void CollectLearnedTokusei(const CBushou* officer, std::int32_t id) {
  // Nothing is recorded while records are blocked or the game counts as edited, so these tests
  // must stay ahead of the first mark.
  if (!IsServingPlayerOfficer(officer) || IsRecordBlocked() || IsInGameEdited() != 0) return;
  if (!CanUpdateRecords()) return;
  CAchievementRecord& record = CSystemConfig::GetInstance().GetAchievements();
  record.MarkTokusei(id);
  // Learning one member marks its whole group: 113 marks 112, 113 and 114. The last group has two
  // members, and its -1 filler is skipped by the sign test.
  for (const auto& group : kTokuseiCollectionGroups) {
    if (std::find(std::begin(group), std::end(group), id) == std::end(group)) continue;
    for (const std::int32_t member : group) {
      if (member >= 0) record.MarkTokusei(member);
    }
  }
  // The completeness check runs after all marks, so the trait that was just learned counts towards
  // it.
  record.CheckTokuseiCollection(true, true);
}

}  // namespace

// The superseded traits go before the new bit is set, and they go without a report, so the player
// is told only of the gain.
void LearnTokusei(CBushou* officer, const CTokusei* trait, const CTokusei* replaced,
                  const LearnTokuseiOptions& options) {
  if (officer == nullptr || trait == nullptr) return;
  if (replaced != nullptr) ForgetTokusei(officer, replaced, false);
  const CTokusei* lower = trait->GetNext();
  for (std::int32_t i = 0; i < kLearnDropSteps && lower != nullptr; ++i) {
    if (HoldsTokuseiRecord(officer, lower)) ForgetTokusei(officer, lower, false);
    lower = lower->GetNext();
  }
  const CTokusei* side = trait->GetPrevious();
  // A side trait of equal or higher tier is kept.
  if (side != nullptr && side->GetTier() < trait->GetTier() && HoldsTokuseiRecord(officer, side))
    ForgetTokusei(officer, side, false);
  officer->SetTokusei(trait->GetIndex(), 1);
  // The bonus is given once, to those resident at this moment, with the trait's first value as the
  // amount.
  if (trait->GetIndex() == kCastleLordBonusTokusei)
    SetCastleLordBonus(officer, trait->GetValue(0), true);
  if (options.report && IsServingPlayerOfficer(officer))
    ReportLearnedTokusei(officer, trait, options);
  // The collection does not depend on options.report, so a trait learned silently is still marked
  // unless noRecord is set.
  if (!options.noRecord) CollectLearnedTokusei(officer, trait->GetIndex());
}

void ChangeTokusei(CBushou* officer, const CTokusei* trait, bool learn) {
  if (officer == nullptr || trait == nullptr) return;
  if (!learn) {
    ForgetTokusei(officer, trait, true);
    return;
  }
  const std::int32_t category = trait->GetCategory();
  // The growth type is left out of this test, so a script can give a trait that growth would
  // refuse.
  if (CanLearnTokusei(officer, trait, false)) {
    if (IsLadderCategory(category)) {
      const CTokusei* held = nullptr;
      // The first held trait of the category, in id order, is taken as the rung to give up; null
      // when he holds none, and then nothing is replaced.
      for (std::int32_t id = 0; id < kTokuseiCount && held == nullptr; ++id) {
        const CTokusei* other = LookupRecord<CTokusei>(id);
        if (other != nullptr && other->GetCategory() == category && officer->HasTokusei(id) == 1)
          held = other;
      }
      LearnTokusei(officer, trait, held, LearnTokuseiOptions{.report = true});
      CGameState* state = GetWorld()->GetGameState();
      // The new post or rank is marked as unavailable only after the officer has it. The category
      // picks which of the two availability tables is changed.
      if (category == CTokusei::kCategoryRank)
        SetYakushokuAvailability(state, trait->GetIndex(), 0);
      else
        SetKaniAvailability(state, trait->GetIndex(), 0);
      return;
    }
    const std::int32_t replace = GetTokuseiToReplaceIndex(officer, trait);
    // With -2 the officer is full and nothing can make way, so control falls through and the trait
    // goes to the clan's stock, just as when the eligibility test refuses it.
    if (replace != -2) {
      const CTokusei* replaced = replace >= 0 ? LookupRecord<CTokusei>(replace) : nullptr;
      LearnTokusei(officer, trait, replaced, LearnTokuseiOptions{.report = true});
      return;
    }
  }
  if (IsLadderCategory(category)) return;
  GiveSeiryokuTokusei(officer->GetSeiryoku(), trait->GetIndex(), 1, false);
}

void ClearAllTokusei(CBushou* officer) {
  if (officer == nullptr) return;
  // This bypasses ForgetTokusei, and with it the step that clears the residents' factor 25 and the
  // report. A caller that needs those must forget the traits one by one.
  officer->ClearTokusei();
}

void GrowTokusei(const GrowTokuseiRequest& request) {
  CBushou* officer = request.officer;
  if (officer == nullptr || (request.logFlag == 0 && !IsValidRecord(officer))) return;
  std::optional<TokuseiLineIndex> ownIndex;
  // The index is built here only when the caller supplied none; ownIndex keeps it alive for the
  // whole loop.
  if (request.index == nullptr) ownIndex.emplace();
  const TokuseiLineIndex& index = request.index != nullptr ? *request.index : *ownIndex;
  const CTokuseiProfile* profile = TokuseiProfileOf(officer);
  const std::int32_t count = std::min(RecordCountOf<CTokusei>(), kTokuseiCount);
  // The ordinary count changes only when a trait is learned.
  std::int32_t ordinary = index.CountOrdinaryHeld(officer);
  // Each trait is tested against what was learned earlier in the same pass. If an officer
  // qualifies for 3, 4 and 5 of one line, he learns 3, then 4, which drops 3, then 5, which drops
  // 4, and ends with 5 alone.
  for (std::int32_t id = 0; id < count; ++id) {
    const CTokusei* trait = index.ValidTrait(id);
    if (trait == nullptr || !IsGrowthCandidate(profile, id, request.useProfile)) continue;
    // The requirement test runs here even when request.useProfile is false; that flag only widens
    // the candidate filter above.
    if (!CanLearnTokuseiIndexed(officer, trait, true, index, profile)) continue;
    const CTokusei* replaced = nullptr;
    // At the limit a trait with nothing to replace is passed over, but the loop goes on, since a
    // later id may still find a lower trait to replace.
    if (ordinary >= kMaxOrdinaryTokusei) {
      replaced = GetTokuseiToReplace(officer, trait);
      if (replaced == nullptr) continue;
    }
    LearnTokusei(officer, trait, replaced,
                 LearnTokuseiOptions{.report = request.report && request.learnedOfficers == nullptr,
                                     .past = request.past,
                                     .logFlag = request.logFlag});
    // A recount is needed because one gain may remove several traits: from 20 held, a new ordinary
    // trait that drops two lower ordinary ones leaves 19, which makes room for the next id.
    ordinary = index.CountOrdinaryHeld(officer);
    // When both lists are given they grow in step, so equal positions belong together. An officer
    // who learns three traits appears three times.
    if (officer->IsPlayerClan()) {
      if (request.learnedOfficers != nullptr) request.learnedOfficers->push_back(officer);
      if (request.learnedTraits != nullptr) request.learnedTraits->push_back(trait);
    }
  }
}
