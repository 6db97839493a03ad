// Coalition logic: formation, recruitment and the corps' turn on the target.
#include "game/world/coalitions/rengou_logic.h"

#include "game/ai/diplomacy/clan_relations.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_stats.h"
#include "game/world/coalitions/rengou_membership.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/officers/tokusei_functions.h"
#include "game/world/records/action_log.h"
#include "game/world/records/quest.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "game/world/world_contract.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

namespace {

// Forms a coalition against a leading clan, recruits for both sides while it stands, and turns the
// corps of computer clans on a target. FormRengou runs the chain: gate tests, target, candidates,
// leader, members, creation of both coalitions, invitations into slot 0, then
// RecruitCounterRengou. RecruitIntoRengou works later on the two standing coalitions, slot 0 being
// the one against the target and slot 1 its counter. Eligibility and invitations go through the
// installed formation rules; while none are installed no clan is eligible, so no coalition forms.
IRengouFormationRules* gRengouFormationRules = nullptr;

// Bit 10 of the game state's help flags: coalitions may form.
constexpr std::int32_t kRengouFormedHelpBit = 10;
// The game setting of the coalition period and the difficulty option of the joiners' share.
constexpr std::int32_t kRengouPeriodSetting = 13;
constexpr std::int32_t kRengouDifficultyOption = 4;
// Attitude classes toward the player that keep a clan out of a coalition.
constexpr std::array<std::int32_t, 3> kRengouBarredAttitudes = {3, 5, 6};
constexpr std::int32_t kRengouSoundFormed = 17;
constexpr std::int32_t kRengouSoundPlayerSide = 15;
constexpr std::int32_t kRengouOperationMode = 4;
// The counter side gives up after this many additions.
constexpr std::int32_t kRengouCounterRounds = 50;
// A campaign puts the corps' current jobs below every other (their harvest score).
constexpr std::int32_t kRengouCampaignJobScore = -10000;
// The attitude class of a clan at ease with the player (trust).
constexpr std::int32_t kRengouAtEaseAttitude = 6;
// The war record state that doubles a clan's weight in the merit share.
constexpr std::int32_t kRengouDoublingWarRecordState = 4;
constexpr std::int32_t kMsgRengouCallToPlayer = 16362;
constexpr std::int32_t kMsgRengouPulledAway = 15799;
constexpr std::int32_t kMsgTruceEndsFirst = 16393;
constexpr std::int32_t kMsgTruceEndsSecond = 16394;
constexpr std::int32_t kMsgProposalReason = 16360;
constexpr std::int32_t kMsgProposalNoReason = 16361;
constexpr std::int32_t kMsgProposalNoReasonLog = 18563;

CGameState* RengouGameState() {
  const CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState() : nullptr;
}

// Returns a fresh list in world order, so callers can change memberships while walking it. The
// order matters where equal scores are settled in favour of the earlier clan.
std::vector<CSeiryoku*> LiveClans() {
  std::vector<CSeiryoku*> clans;
  if (const CWorld* world = GetWorld()) {
    for (CSeiryoku* clan : world->GetSeiryokuList())
      if (IsValidRecord(clan)) clans.push_back(clan);
  }
  return clans;
}

std::int32_t Power(const CSeiryoku* clan) {
  IWorldContract* contract = GetWorldContract();
  return contract != nullptr && clan != nullptr ? contract->CalcKokuryoku(clan) : 0;
}

// Without a contract or a player the class is 0, which is neither a barred attitude nor one of the
// classes that open the lower joiner tiers.
std::int32_t AttitudeClass(const CSeiryoku* clan) {
  IWorldContract* contract = GetWorldContract();
  const CSeiryoku* player = GetPlayerSeiryoku();
  return contract != nullptr && player != nullptr ? contract->GetAttitudeToPlayer(clan, player) : 0;
}

bool Eligible(const CSeiryoku* clan, const CSeiryoku* other) {
  IRengouFormationRules* rules = GetRengouFormationRules();
  return rules != nullptr && rules->IsRengouEligible(clan, other);
}

// Missing rules answer false here as in Eligible, with opposite effect: no clan is held back by a
// lock, yet none is eligible either.
bool Locked(const CSeiryoku* clan) {
  IRengouFormationRules* rules = GetRengouFormationRules();
  return rules != nullptr && rules->IsDiplomacyLocked(clan);
}

void Invite(std::int32_t slot, CSeiryoku* clan) {
  if (IRengouFormationRules* rules = GetRengouFormationRules()) rules->InviteIntoRengou(slot, clan);
}

// An alliance (agreement A) or a marriage tie between the two clans.
bool IsTied(const CSeiryoku* clan, const CSeiryoku* other) {
  // Both the months and the marriage are read from the first clan's side. A null on either side
  // means no tie, so callers may pass a coalition leader without testing it.
  return clan != nullptr && other != nullptr &&
         (clan->GetDoumeiMonths(other) > 0 || clan->HasMarriageTieWith(other));
}

bool HoldsAnyAgreementC(const CSeiryoku* clan) {
  for (const auto& [other, months] : clan->GetEngunTable()) {
    static_cast<void>(other);
    // An entry whose months have run down to 0 does not count; one with months left is enough.
    if (months > 0) return true;
  }
  return false;
}

bool InCoalition(const CSeiryoku* clan) { return IsValidRecord(clan->GetRengou()); }

std::int32_t CourtRankLevel(const CBushou* lord) {
  const CTokusei* rank = lord != nullptr ? FindOfficerOffice(lord) : nullptr;
  return rank != nullptr ? rank->GetByte302() : 0;
}

std::int32_t LordPostLevel(const CBushou* lord) {
  const CTokusei* post = lord != nullptr ? FindOfficerRank(lord) : nullptr;
  return post != nullptr ? post->GetByte302() : 0;
}

// The share of the target side's power the joiners must pass, by the difficulty option.
std::int32_t JoinerShare() {
  std::int32_t d = 0;
  // A deduction lowers the share and with it the power the joiners have to reach, so fewer clans
  // are drawn in. With a base of 80 and a deduction of 30 the share is 50 percent; option values
  // other than 1 and 2 deduct nothing.
  switch (CSystemConfig::GetInstance().GetOptions().Get(kRengouDifficultyOption)) {
    case 2:
      d = GetParam(ParamId::GAIKOU_H07ZV_RENGOU_COMKESSEIKIBO_SHOKYUU);
      break;
    case 1:
      d = GetParam(ParamId::GAIKOU_H07ZV_RENGOU_COMKESSEIKIBO_CHUUKYUU);
      break;
    default:
      break;
  }
  return GetParam(ParamId::GAIKOU_H07ZV_RENGOU_COMKESSEIKIBO_KIHON) - d;
}

std::int32_t SumPower(const std::vector<CSeiryoku*>& clans) {
  std::int32_t sum = 0;
  for (const CSeiryoku* clan : clans) sum += Power(clan);
  return sum;
}

void AddUnique(std::vector<CSeiryoku*>& list, CSeiryoku* clan) {
  if (clan != nullptr && std::find(list.begin(), list.end(), clan) == list.end())
    list.push_back(clan);
}

bool Listed(const std::vector<CSeiryoku*>& list, const CSeiryoku* clan) {
  return std::find(list.begin(), list.end(), clan) != list.end();
}

// The player follows the formation: he leads or is its target, his suzerain is one of the
// two, he holds ties with the target, or a member is his clan or his suzerain.
bool PlayerConcerned(const CSeiryoku* leader, const CSeiryoku* target,
                     const std::vector<CSeiryoku*>& members) {
  const CSeiryoku* player = GetPlayerSeiryoku();
  // Without a valid player nobody follows the formation, and FormRengou then gives up.
  if (!IsValidRecord(player)) return false;
  const CSeiryoku* suzerain = player->GetSuzerain();
  if (leader == player || target == player) return true;
  // The null test comes first because a missing suzerain would otherwise match a null leader or
  // target.
  if (suzerain != nullptr && (suzerain == leader || suzerain == target)) return true;
  if (IsTied(player, target)) return true;
  return Listed(members, player) || (suzerain != nullptr && Listed(members, suzerain));
}

// The clan's lord tells the player's lord the message.
void TellPlayer(const CSeiryoku* speaker, std::int32_t msgId, std::initializer_list<MsgArg> args) {
  const CSeiryoku* player = GetPlayerSeiryoku();
  if (!IsValidRecord(player)) return;
  ISimPresentation& ui = GetSimPresentation();
  const std::string text = ui.GetMsg(msgId, args.begin(), static_cast<std::int32_t>(args.size()));
  ui.ShowBushouMessageAt(text.c_str(), speaker != nullptr ? speaker->GetDaimyou() : nullptr,
                         nullptr);
}

// When the player leads: the strongest member at ease with the player goes first; null
// when no member is.
CSeiryoku* PutStrongestAtEaseFirst(std::vector<CSeiryoku*>& members) {
  // The end iterator stands for "none found yet". Only greater power replaces the pick, so the
  // earlier of two equal members stays.
  auto best = members.end();
  for (auto it = members.begin(); it != members.end(); ++it) {
    if (AttitudeClass(*it) != kRengouAtEaseAttitude) continue;
    if (best == members.end() || Power(*it) > Power(*best)) best = it;
  }
  if (best == members.end()) return nullptr;
  // Moves the pick to the front and keeps the order of the rest: with C as the pick, A, B, C
  // becomes C, A, B. FormRengou then sends its invitations in that order.
  std::rotate(members.begin(), best, best + 1);
  return members.front();
}

void AnnounceFormation(CSeiryoku* leader, CSeiryoku* target) {
  const CSeiryoku* player = GetPlayerSeiryoku();
  const CRengou* anti = GetRengou(0);
  // The other sound is left for a player who already belongs to a coalition other than slot 0; no
  // player, or one in no coalition, counts as this side.
  const bool playerSide =
      player == nullptr || !InCoalition(player) || (anti != nullptr && anti->HasMember(player));
  ISimPresentation& ui = GetSimPresentation();
  ui.PlaySe(playerSide ? kRengouSoundPlayerSide : kRengouSoundFormed, 0, 0);
  // Held in a named string because the argument array keeps a pointer to its text, which has to
  // stay valid through both GetMsg calls.
  const std::string base = std::to_string(GetParam(ParamId::GAIKOU_H07ZV_BASE_RENGOU));
  const MsgArg args[] = {MsgArg::Of(leader), MsgArg::Of(target), MsgArg::Text(base.c_str())};
  const std::string title = ui.GetMsg(18448, args, 3);
  PostActionLogNotice(nullptr, 0, 0, ui.GetMsg(18449, args, 3), leader, title.c_str());
}

// The unaffiliated clans without suzerain, tied to neither side, related to a member or to
// the rival's leader, that the rival coalition may recruit.
std::vector<CSeiryoku*> ListRecruitsForRival(const CRengou& own, const CRengou& rival,
                                             const CSeiryoku* player) {
  std::vector<CSeiryoku*> listed;
  for (CSeiryoku* clan : LiveClans()) {
    if (InCoalition(clan) || clan->GetSuzerain() != nullptr) continue;
    bool tied = false;
    bool related = Eligible(clan, rival.GetLeader());
    // Members of both coalitions are checked for both questions: one tie to any of them rules the
    // clan out, while one eligible relation is enough to let it in.
    for (const CRengou* side : {&own, &rival}) {
      for (const CSeiryoku* member : side->Members()) {
        tied = tied || IsTied(clan, member);
        related = related || Eligible(clan, member);
      }
    }
    if (tied || !related) continue;
    const std::int32_t attitude = AttitudeClass(clan);
    // A clan with neither an alliance nor a truce with the player is listed whatever its attitude;
    // one that has either needs attitude class 1, 2, 4 or 7.
    const bool noPact = clan->GetDoumeiMonths(player) <= 0 && clan->GetTeisenMonths(player) <= 0;
    if (noPact || attitude == 1 || attitude == 2 || attitude == 4 || attitude == 7)
      listed.push_back(clan);
  }
  return listed;
}

// One clan of the player's coalition G with a large enough merit share may be drawn to the
// rival coalition F: the first that passes its chance is invited into F and the player is
// told.
void PullMemberAway(const CRengou& own, const CRengou& rival, std::int32_t rivalSlot,
                    CSeiryoku* player) {
  std::int64_t total = 0;
  for (const CSeiryoku* member : own.Members()) total += member->GetRengouValue();
  // Guards the division by total below; a positive total also proves there is at least one member,
  // so count is not 0 either.
  if (total < 1) return;
  // The coalitions occupy slots 0 and 1, so subtracting from 1 gives the other. The game state is
  // read without a null test because RecruitIntoRengou has already made it.
  const std::int32_t ownSlot = 1 - rivalSlot;
  const std::int64_t k =
      RengouGameState()->GetCoalitionRecord(ownSlot).state == kRengouDoublingWarRecordState ? 2 : 1;
  const auto count = static_cast<std::int64_t>(own.Members().size());
  // Walks a copy so that an invitation that alters the coalition's membership cannot disturb the
  // loop.
  const std::vector<CSeiryoku*> members(own.Members().begin(), own.Members().end());
  for (CSeiryoku* clan : members) {
    if (clan == player) continue;
    // The threshold is half an equal share, rounded down: with 4 members it is 12 percent. A clan
    // with 40 of 400 merit has 10 percent and is passed over, but with the doubling its 20 percent
    // qualifies.
    if (clan->GetRengouValue() * k * 100 / total < 50 / count) continue;
    bool related = false;
    for (const CSeiryoku* member : rival.Members()) related = related || Eligible(clan, member);
    // The chance runs from 30 (25 + 0 + 5) to 80 (25 + 25 + 30): more merit than the player and an
    // eligible relation to a rival member both raise it.
    const std::int32_t chance =
        25 + (clan->GetRengouValue() > player->GetRengouValue() ? 25 : 0) + (related ? 30 : 5);
    if (RandomInt(100) >= chance) continue;
    Invite(rivalSlot, clan);
    TellPlayer(clan, kMsgRengouPulledAway,
               {MsgArg::Of(clan->GetDaimyou()), MsgArg::Of(player->GetDaimyou()),
                MsgArg::Text(rival.GetName())});
    // At most one clan is drawn per call, and members earlier in the list get their roll first.
    return;
  }
}

}  // namespace

IRengouFormationRules* GetRengouFormationRules() { return gRengouFormationRules; }

// Hands back the previous rules so that a caller can restore them later; neither object is freed.
IRengouFormationRules* SetRengouFormationRules(IRengouFormationRules* rules) {
  return std::exchange(gRengouFormationRules, rules);
}

bool IsCoalitionPeriod() {
  const CGameState* state = RengouGameState();
  if (state == nullptr) return false;
  const std::int32_t setting = CSystemConfig::GetInstance().GetOptions().Get(kRengouPeriodSetting);
  const std::int32_t p = GetParam(setting >= 2 ? ParamId::ALGO_H07_SHUTSUJIN_NG_PERIOD_HARD
                                               : ParamId::ALGO_H07_SHUTSUJIN_NG_PERIOD);
  // The days played so far, from the start date to the current date, a third of them.
  const std::int32_t c =
      setting != 0 ? 0 : (state->GetCurrentDate().ToDays() - state->GetStartDate().ToDays()) / 3;
  // The factor is 3, 2 or 1 for settings 0, 1 and 2 or more. With setting 0, a parameter of 60 and
  // 300 days played, c is 100 and 3 * 100 = 300 elapsed days are needed; setting 1 with the same
  // parameter needs 2 * 60 = 120.
  return state->ElapsedDays >= (3 - std::min(setting, 2)) * std::max(p, c);
}

bool IsRengouGateOpen() {
  const CWorld* world = GetWorld();
  const CGameState* state = RengouGameState();
  if (world == nullptr || state == nullptr) return false;
  for (std::int32_t i = 0; i < CGameState::kQuests; ++i) {
    const CQuest* quest = world->GetQuest(i);
    // One valid quest of kind 0 in state 1 closes the gate for both formation and later
    // recruitment.
    if (IsValidRecord(quest) && state->GetQuestState(i) == 1 && quest->GetQuestKind() == 0)
      return false;
  }
  return true;
}

CSeiryoku* FindRengouTarget() {
  std::int32_t maxPower = 0;
  std::int32_t maxSoldiers = 0;
  CSeiryoku* target = nullptr;
  const std::int32_t powerBorder = GetParam(ParamId::GAIKOU_H07ZV_RENGOU_HYOUTEKI_KOKURYOKU);
  const std::int32_t soldierBorder =
      GetParam(ParamId::GAIKOU_H07ZV_RENGOU_HYOUTEKI_COMKESSEI_HEISUU);
  for (CSeiryoku* clan : LiveClans()) {
    const std::int32_t power = Power(clan);
    const std::int32_t soldiers = clan->CountSoldiers();
    // Both comparisons must be made before the maxima are raised, or no clan could ever exceed
    // them.
    const bool raisesPower = power > maxPower;
    const bool raisesSoldiers = soldiers > maxSoldiers;
    maxPower = std::max(maxPower, power);
    maxSoldiers = std::max(maxSoldiers, soldiers);
    // A clan has to raise both maxima at its turn. With power and soldiers of 500/100, 600/90 and
    // 550/120, the second raises only power and the third only soldiers, so the first stays the
    // target. Vassals and clans below the borders still raise the maxima although they cannot be
    // picked.
    if (raisesPower && raisesSoldiers && clan->GetSuzerain() == nullptr && power >= powerBorder &&
        soldiers >= soldierBorder)
      target = clan;
  }
  return target;
}

std::vector<CSeiryoku*> CollectRengouCandidates(const CSeiryoku* target) {
  std::vector<CSeiryoku*> candidates;
  const CSeiryoku* player = GetPlayerSeiryoku();
  for (CSeiryoku* clan : LiveClans()) {
    // Vassals are kept out here; those of the chosen leader enter through FormRengou instead.
    if (clan == target || clan->GetSuzerain() != nullptr || Locked(clan)) continue;
    if (!Eligible(clan, target) || HoldsAnyAgreementC(clan)) continue;
    // The player's own clan skips the attitude test, as does everyone when there is no valid
    // player.
    if (IsValidRecord(player) && clan != player) {
      const std::int32_t attitude = AttitudeClass(clan);
      if (std::find(kRengouBarredAttitudes.begin(), kRengouBarredAttitudes.end(), attitude) !=
          kRengouBarredAttitudes.end())
        continue;
    }
    candidates.push_back(clan);
  }
  return candidates;
}

CSeiryoku* PickRengouLeader(const std::vector<CSeiryoku*>& candidates) {
  const std::int32_t powerBorder = GetParam(ParamId::GAIKOU_H07ZV_RENGOU_MEISHU_KOKURYOKU);
  const std::int32_t rankBorder = GetParam(ParamId::GAIKOU_H07ZV_RENGOU_MEISHU_IKAI);
  const std::int32_t a = GetParam(ParamId::GAIKOU_H07ZV_CHOUTEI_KANI_KOKURYOKU_A);
  const std::int32_t b = GetParam(ParamId::GAIKOU_H07ZV_CHOUTEI_KANI_KOKURYOKU_B);
  CSeiryoku* leader = nullptr;
  std::int64_t bestScore = 0;
  for (CSeiryoku* clan : candidates) {
    const CBushou* lord = clan->GetDaimyou();
    const std::int32_t power = Power(clan);
    // Power or court rank alone is enough to qualify; only a clan short of both is passed over.
    // The lord's post does not help here, it counts only in the score.
    if (power < powerBorder && CourtRankLevel(lord) < rankBorder) continue;
    const std::int64_t r = std::max(CourtRankLevel(lord), LordPostLevel(lord));
    // With power 1000, r = 3, a = 10 and b = 50 the score is 1000 + 25 * 10 + 50 = 1300. Since r
    // is 64 bits wide the product is too, and b shifts all scores alike without changing their
    // order.
    const std::int64_t score = power + (r + 2) * (r + 2) * a + b;
    // The null test admits the first qualified clan whatever its score; after that an equal score
    // leaves the earlier clan in place.
    if (leader == nullptr || score > bestScore) {
      leader = clan;
      bestScore = score;
    }
  }
  return leader;
}

// Appends to members until their summed power exceeds a share of the target side's power. Entries
// already in the list count toward that goal and are neither moved nor removed, which lets a
// caller tell the additions by their index.
void SelectRengouJoiners(const CSeiryoku* leader, const CSeiryoku* target,
                         const std::vector<CSeiryoku*>& candidates,
                         std::vector<CSeiryoku*>& members, std::int32_t maxRounds) {
  // The cast only makes the target fit the list type; the list is read, and no clan is changed
  // through it. Allies of the target are added so that they raise the goal and are kept from
  // joining.
  std::vector<CSeiryoku*> targetSide = {const_cast<CSeiryoku*>(target)};
  for (CSeiryoku* clan : LiveClans()) {
    if (clan != target && target != nullptr && target->GetDoumeiMonths(clan) > 0)
      targetSide.push_back(clan);
  }
  // Widened before the multiplication so that the product cannot overflow. A target of 900 with an
  // ally of 300 and a share of 75 percent gives a goal of 900.
  const std::int64_t goal = static_cast<std::int64_t>(SumPower(targetSide)) * JoinerShare() / 100;
  // The three tiers, each the weakest first.
  std::vector<CSeiryoku*> tiers[3];
  // The first tier is taken as given and may contain the leader; FormRengou removes it from the
  // result afterwards.
  tiers[0] = candidates;
  for (CSeiryoku* clan : LiveClans()) {
    // The player is left out of the two lower tiers and so can enter only as one of the given
    // candidates.
    if (clan == target || clan == leader || clan->IsPlayer()) continue;
    const std::int32_t attitude = AttitudeClass(clan);
    if (attitude == 1) tiers[1].push_back(clan);
    if (attitude == 2 && (Eligible(clan, target) || Eligible(clan, leader)))
      tiers[2].push_back(clan);
  }
  std::int32_t rounds = 0;
  for (std::vector<CSeiryoku*>& tier : tiers) {
    std::stable_sort(tier.begin(), tier.end(),
                     [](const CSeiryoku* x, const CSeiryoku* y) { return Power(x) < Power(y); });
    for (CSeiryoku* clan : tier) {
      // Tested before each addition, so the last clan added may overshoot. The goal must be
      // exceeded: at a goal of 900, members of 500 and 400 are not enough and another clan is
      // taken.
      if (SumPower(members) > goal) return;
      // A limit of 0 means no limit. Clans skipped below do not use up a round.
      if (maxRounds > 0 && rounds >= maxRounds) return;
      if (clan == target || Listed(members, clan) || Listed(targetSide, clan)) continue;
      members.push_back(clan);
      ++rounds;
    }
  }
}

bool FormRengou() {
  CGameState* state = RengouGameState();
  // Every test down to the creation of the coalition only reads the world, so a false return up to
  // there leaves nothing to undo.
  if (state == nullptr || BothRengouValid() || state->QuestScriptValue != 0) return false;
  if (!IsRengouGateOpen() || !state->TestHelpFlag(kRengouFormedHelpBit) || !IsCoalitionPeriod() ||
      state->CoalitionFormationCounter > 0)
    return false;
  CSeiryoku* target = FindRengouTarget();
  if (target == nullptr) return false;
  const std::vector<CSeiryoku*> candidates = CollectRengouCandidates(target);
  // The leader comes from this list, so three candidates mean a leader and at least two others.
  if (candidates.size() < 3) return false;
  CSeiryoku* leader = PickRengouLeader(candidates);
  if (leader == nullptr) return false;

  std::vector<CSeiryoku*> members;
  // The leader's vassals come first, before any other choice, so their power already counts when
  // joiners are measured against the goal.
  for (CSeiryoku* clan : LiveClans()) {
    if (clan->GetSuzerain() == leader) AddUnique(members, clan);
  }
  const CSeiryoku* player = GetPlayerSeiryoku();
  if (IsValidRecord(player) && target == player) {
    // Against the player the side is built up only to the difficulty's share; against any other
    // target all candidates join, together with clans tied to the leader but not to the target.
    SelectRengouJoiners(leader, target, candidates, members, 0);
  } else {
    for (CSeiryoku* clan : candidates) AddUnique(members, clan);
    for (CSeiryoku* clan : LiveClans()) {
      if (clan != leader && clan != target && IsTied(clan, leader) && !IsTied(clan, target))
        AddUnique(members, clan);
    }
  }
  // The leader is itself a candidate and must not be invited into its own coalition; the count
  // below is therefore of members besides the leader, and at least two are needed.
  std::erase(members, leader);
  if (members.size() <= 1 || !PlayerConcerned(leader, target, members)) return false;

  if (CreateAntiRengou(leader, target, false) == nullptr) return false;
  // Has no effect when the player leads, since SetCorpsOnTarget leaves the player's corps alone.
  SetCorpsOnTarget(leader, target);
  CreateProRengou(-1);
  AnnounceFormation(leader, target);
  const CSeiryoku* suzerain = IsValidRecord(player) ? player->GetSuzerain() : nullptr;
  if (leader == player) {
    // Done before the invitations because it reorders members: the clan that speaks to the player
    // is also the first to be invited. With no member at ease the order stays as it was and no
    // call is shown.
    if (const CSeiryoku* first = PutStrongestAtEaseFirst(members);
        first != nullptr && IsCoalitionPeriod()) {
      const CRengou* anti = GetRengou(0);
      TellPlayer(first, kMsgRengouCallToPlayer,
                 {MsgArg::Of(first->GetDaimyou()), MsgArg::Of(player->GetDaimyou()),
                  MsgArg::Of(target), MsgArg::Text(anti != nullptr ? anti->GetName() : "")});
    }
  }
  for (CSeiryoku* clan : members) {
    Invite(0, clan);
    // The player is asked only after its suzerain's own invitation has gone out.
    if (clan == suzerain) {
      if (IRengouFormationRules* rules = GetRengouFormationRules()) rules->AskPlayerToJoin(0, clan);
    }
  }
  // Comes after the invitations because it passes over clans that already belong to a coalition.
  RecruitCounterRengou();
  return true;
}

void RecruitCounterRengou() {
  CRengou* anti = GetRengou(0);
  CRengou* pro = GetRengou(1);
  if (anti == nullptr || pro == nullptr) return;
  CSeiryoku* antiLeader = anti->GetLeader();
  CSeiryoku* proLeader = pro->GetLeader();
  for (CSeiryoku* clan : LiveClans()) {
    if (InCoalition(clan) || !Eligible(clan, proLeader)) continue;
    // These clans join slot 0 directly instead of being invited: they are eligible toward the
    // counter side's leader, and tied to the first coalition's leader but not to the counter
    // side's.
    if (IsTied(clan, antiLeader) && !IsTied(clan, proLeader)) JoinRengou(0, clan, false);
  }
  CSeiryoku* player = GetPlayerSeiryoku();
  if (!IsValidRecord(player)) return;
  // A truce of the player's with the counter-coalition's leader ends when the player leads
  // no coalition: the player is told, and the truce is reset on both sides.
  if (player != antiLeader && player != proLeader && player->GetTeisenMonths(proLeader) > 0) {
    // A named initializer list keeps its array alive for as long as the list itself, so both
    // messages can share it.
    const std::initializer_list<MsgArg> args = {MsgArg::Of(proLeader->GetDaimyou()),
                                                MsgArg::Of(player->GetDaimyou()),
                                                MsgArg::Text(anti->GetName())};
    TellPlayer(proLeader, kMsgTruceEndsFirst, args);
    TellPlayer(proLeader, kMsgTruceEndsSecond, args);
    player->SetTeisenMonths(proLeader, 0);
    proLeader->SetTeisenMonths(player, 0);
  }
  // Only a counter side that includes the player is filled up further.
  if (!pro->HasMember(player)) return;
  std::vector<CSeiryoku*> members(pro->Members().begin(), pro->Members().end());
  // Marks where the additions start: SelectRengouJoiners only appends, so everything from this
  // index on is new and still needs an invitation.
  const std::size_t before = members.size();
  std::vector<CSeiryoku*> free;
  for (CSeiryoku* clan : LiveClans()) {
    if (!InCoalition(clan) && clan->GetSuzerain() == nullptr) free.push_back(clan);
  }
  // The roles are turned round: the first coalition's leader is now the target, and its power with
  // that of its allies sets the goal. The present members already count toward it.
  SelectRengouJoiners(proLeader, antiLeader, free, members, kRengouCounterRounds);
  for (std::size_t i = before; i < members.size(); ++i) Invite(1, members[i]);
}

CSeiryoku* RecruitIntoRengou() {
  CGameState* state = RengouGameState();
  CSeiryoku* player = GetPlayerSeiryoku();
  // Runs only in months 3, 6, 9 and 12, and only while the player is in one of two valid
  // coalitions.
  if (state == nullptr || !BothRengouValid() || !IsRengouGateOpen() || !IsValidRecord(player) ||
      !InCoalition(player) || !IsCoalitionPeriod() || state->CoalitionRecruitCounter > 30 ||
      state->GetCurrentDate().month % 3 != 0)
    return nullptr;
  const CRengou* own = player->GetRengou();
  const std::int32_t fSlot = own == GetRengou(0) ? 1 : 0;
  const CRengou* rival = GetRengou(fSlot);
  const std::int64_t g = own->GetTotalPower();
  const std::int64_t h = rival->GetTotalPower();
  CSeiryoku* chosen = nullptr;
  // The rival is helped when it is no stronger than the difficulty's share of the player's side:
  // with g = 1000 and a share of 80 percent, h may be at most 800.
  if (g * JoinerShare() / 100 >= h) {
    const std::vector<CSeiryoku*> listed = ListRecruitsForRival(*own, *rival, player);
    if (!listed.empty()) {
      chosen =
          listed[static_cast<std::size_t>(RandomInt(static_cast<std::int32_t>(listed.size())))];
      Invite(fSlot, chosen);
    }
  }
  // Independent of the recruitment above, so both can happen in one call: g = 1000 and h = 800
  // pass both tests. Both powers were measured before any invitation. A member drawn away here is
  // not reported in the return value.
  if (g < 2 * h && state->CoalitionMessageLock == 0 && own->GetLeader() == player)
    PullMemberAway(*own, *rival, fSlot, player);
  return chosen;
}

void SetCorpsOnTarget(CSeiryoku* clan, const CSeiryoku* target) {
  if (clan == nullptr || target == nullptr || clan->IsPlayer()) return;
  std::vector<CKyoten*> bases;
  // The base where the target's lord stays takes the first place in the list; a lord who is
  // elsewhere adds nothing, and the target's other bases follow in world order.
  if (const CMapObject* lordAt = target->GetDaimyouLocation(); lordAt != nullptr) {
    if (lordAt->IsKyoten())
      bases.push_back(const_cast<CKyoten*>(static_cast<const CKyoten*>(lordAt)));
  }
  if (const CWorld* world = GetWorld()) {
    for (CKyoten* base : world->GetKyotenList()) {
      // The list stops at the number of designation places a corps has, which keeps the index in
      // the loop below in range.
      if (bases.size() >= static_cast<std::size_t>(CGundan::kDesignatedBases)) break;
      if (base != nullptr && base->GetSeiryoku() == target && IsActiveMapObject(base) &&
          std::find(bases.begin(), bases.end(), base) == bases.end())
        bases.push_back(base);
    }
  }
  for (std::int32_t slot = 0; slot < CSeiryoku::kGundanSlots; ++slot) {
    CGundan* corps = clan->GetGundan(slot);
    if (corps == nullptr) continue;
    // Old designations go first, since fewer new bases than before would leave earlier ones in the
    // later places.
    corps->ClearDesignatedBases();
    for (std::size_t i = 0; i < bases.size(); ++i)
      corps->SetDesignatedBase(static_cast<std::int32_t>(i), bases[i]);
    corps->SetOperationMode(kRengouOperationMode);
    corps->SetHarvestScore(kRengouCampaignJobScore);
  }
}

// Takes back the designations and the operation mode given by SetCorpsOnTarget, and passes over
// the player's clan in the same way.
void ClearCorpsTargets(CSeiryoku* clan) {
  if (clan == nullptr || clan->IsPlayer()) return;
  for (std::int32_t slot = 0; slot < CSeiryoku::kGundanSlots; ++slot) {
    CGundan* corps = clan->GetGundan(slot);
    if (corps == nullptr) continue;
    corps->ClearDesignatedBases();
    corps->SetOperationMode(0);
  }
}

// Shows at most one of two warnings per call and records it in shownFlags. The caller has to keep
// that value between calls, since it alone stops a warning from being repeated.
void ProposeToPlayer(CSeiryoku* clan, CSeiryoku* other, std::uint32_t& shownFlags) {
  CSeiryoku* player = GetPlayerSeiryoku();
  if (!IsValidRecord(player) || !IsValidRecord(clan)) return;
  const CRengou* own = player->GetRengou();
  std::vector<RengouProposalReason> reasons;
  // Reasons are gathered only for a player who leads a coalition and has not yet seen this
  // warning; in any other case the list stays empty and the general message below gets its turn.
  if (IsValidRecord(own) && own->GetLeader() == player &&
      (shownFlags & kRengouMapWarningShown) == 0) {
    if (IRengouFormationRules* rules = GetRengouFormationRules())
      reasons = rules->GetProposalReasons(clan, other, shownFlags);
  }
  ISimPresentation& ui = GetSimPresentation();
  if (!reasons.empty()) {
    shownFlags |= kRengouMapWarningShown;
    const RengouProposalReason& chosen =
        reasons[static_cast<std::size_t>(RandomInt(static_cast<std::int32_t>(reasons.size())))];
    const MsgArg args[] = {MsgArg::Of(chosen.officer), MsgArg::Of(player->GetDaimyou()),
                           MsgArg::Number(chosen.reason)};
    const std::string text = ui.GetMsg(kMsgProposalReason, args, 3);
    ui.ShowBushouMessageAt(text.c_str(), chosen.officer, nullptr);
    return;
  }
  // Reached also on a later call after a reason was shown, so both warnings can appear over time,
  // each once per set of flags.
  if ((shownFlags & kRengouLogWarningShown) != 0) return;
  shownFlags |= kRengouLogWarningShown;
  const CRengou* anti = GetRengou(0);
  const char* name = anti != nullptr ? anti->GetName() : "";
  TellPlayer(
      clan, kMsgProposalNoReason,
      {MsgArg::Of(clan->GetDaimyou()), MsgArg::Of(player->GetDaimyou()), MsgArg::Text(name)});
  const MsgArg logArgs[] = {MsgArg::Of(anti != nullptr ? anti->GetLeader() : nullptr),
                            MsgArg::Text(name)};
  PostActionLog(0, 0, ui.GetMsg(kMsgProposalNoReasonLog, logArgs, 2), player);
}

CSeiryoku* FindRivalRengouNeighbour(const CSeiryoku* clan) {
  // A clan in no coalition has no rival, so the neighbour search is not started for it.
  if (clan == nullptr || !IsValidRecord(clan->GetRengou())) return nullptr;
  return FindNeighbourSeiryoku(clan, [clan](const CSeiryoku* other) {
    return IsValidRecord(other) && !IsSameRengou(clan, other) && IsRivalRengou(clan, other);
  });
}
