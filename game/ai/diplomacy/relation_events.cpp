// Relation events: attitude refresh, start of hostilities and aggression.
#include "game/ai/diplomacy/relation_events.h"

#include "game/ai/analysis/kokuryoku.h"
#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/gaikou_rules.h"
#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <array>
#include <string>

namespace {

// Keeps a clan's stored stance toward the player current, applies the consequences of war and
// aggression between clans, and supplies two tests for the absorption of a vassal by the player.
// StartHostilities writes the hostility counters first and then hands over to
// RefreshAttitudeToPlayer, which recomputes the stance and posts the notice. RecordAggression
// stands apart from both and works on the pair record, a date and the officers' personal values.
// CanAbsorbVassal weighs goodwill and power, IsFreeForAbsorption looks for unfinished business,
// and neither calls the other.
constexpr std::int32_t kMsgAttitudeTitle = 18269;
constexpr std::int32_t kMsgAttitudeText = 18270;
constexpr std::int32_t kMsgAttitudeLostTrust = 16228;
constexpr std::int32_t kAttitudeLogCategory = 2;
constexpr std::int32_t kAttitudeChangeSound = 12;
constexpr std::int32_t kAggressionFactor = 18;
constexpr std::int32_t kAggressionDate = 3;
// Personal value 18 after an act of aggression, by the officer's personality.
constexpr std::array<std::int8_t, 8> kAggressionValues = {-4, -3, -2, -2, -5, -2, -2, -4};

// Indexed by the personality of the lord whose clan holds the counter, so the order of the entries
// must follow the personality numbers 0..7, as in the points table below.
constexpr std::array<ParamId, 8> kKousenMonths = {
    ParamId::GAIKOU_H07_KOUSEN_KIKAN_0,   ParamId::GAIKOU_H07_KOUSEN_KIKAN_1,
    ParamId::GAIKOU_H07_KOUSEN_KIKAN_2,   ParamId::GAIKOU_H07_KOUSEN_KIKAN_3,
    ParamId::GAIKOU_H07_KOUSEN_KIKAN_4,   ParamId::GAIKOU_H07_KOUSEN_KIKAN_5,
    ParamId::GAIKOU_H07ZV_KOUSEN_KIKAN_6, ParamId::GAIKOU_H07ZV_KOUSEN_KIKAN_7};
constexpr std::array<ParamId, 8> kKousenPoints = {
    ParamId::GAIKOU_H07_KOUSEN_POINT_0,   ParamId::GAIKOU_H07_KOUSEN_POINT_1,
    ParamId::GAIKOU_H07_KOUSEN_POINT_2,   ParamId::GAIKOU_H07_KOUSEN_POINT_3,
    ParamId::GAIKOU_H07_KOUSEN_POINT_4,   ParamId::GAIKOU_H07_KOUSEN_POINT_5,
    ParamId::GAIKOU_H07ZV_KOUSEN_POINT_6, ParamId::GAIKOU_H07ZV_KOUSEN_POINT_7};

// A clan without a lord counts as personality 0, so the table lookups in StartHostilities still
// get an index.
std::size_t LordPersonality(const CSeiryoku* clan) {
  const CBushou* lord = clan->GetDaimyou();
  return static_cast<std::size_t>(lord != nullptr ? lord->GetPersonality() : 0);
}

const CGameDate& EventToday() { return GetWorld()->GetGameState()->GetCurrentDate(); }

}  // namespace

void RefreshAttitudeToPlayer(CSeiryoku* c, bool notify, bool sound, bool monthly) {
  CSeiryoku* player = GetPlayerSeiryoku();
  if (player == nullptr || c == nullptr) return;
  // The old stance has to be read before SetAttitude overwrites it; both the change test and the
  // log entry need it.
  const std::int32_t old = c->GetAttitude();
  const AttitudeResult result = CalcAttitudeToPlayer(player, c);
  const std::int32_t a = static_cast<std::int32_t>(result.stance);
  c->SetAttitude(a);
  // All three reason slots are rewritten: with one reason found, slots 1 and 2 become empty, so no
  // reason of an earlier stance lingers.
  for (std::int32_t i = 0; i < 3; ++i)
    c->SetAttitudeReason(i, i < result.reasonCount ? result.reasons[i].c_str() : "");
  // The new stance and reasons are already stored here; the exits from this point on suppress the
  // notice and not the update.
  if (!notify || a == old || c->GetDaimyouLocation() == nullptr) return;
  const bool inReach = IsGaikouTarget(player, c);
  ISimPresentation& ui = GetSimPresentation();
  const MsgArg titleArgs[] = {MsgArg::Of(c), MsgArg::Number(a)};
  CGameDate yesterday;
  GetYesterdayDate(yesterday);
  if (monthly) {
    if (!inReach) return;
    // A monthly refresh that finds a formerly trusting clan (SHINRAI) now hostile to the player
    // posts a message of its own, spoken by an officer of the player's first corps. It replaces
    // the general notice, and no sound is played even when sound is set.
    if (old == static_cast<std::int32_t>(GaikouStance::Shinrai) &&
        CheckSeiryokuHostility(player, c, false, nullptr)) {
      CBushou* officer = PickBestOfficer(player->GetGundan(0), nullptr);
      const MsgArg textArgs[] = {MsgArg::Of(officer), MsgArg::Of(player->GetDaimyou()),
                                 MsgArg::Of(c)};
      const std::string title = ui.GetMsg(kMsgAttitudeTitle, titleArgs, 2);
      const std::string text = ui.GetMsg(kMsgAttitudeLostTrust, textArgs, 3);
      PostActionLogDated(yesterday, kAttitudeLogCategory, 0, text.c_str(), player, officer,
                         title.c_str());
      return;
    }
  }
  if (!inReach) return;
  const std::string title = ui.GetMsg(kMsgAttitudeTitle, titleArgs, 2);
  const std::string text = ui.GetMsg(kMsgAttitudeText, titleArgs, 2);
  const MapPoint point = c->GetDaimyouPosition();
  PostRelationChangeLog(monthly ? yesterday : EventToday(), &point, text.c_str(), player,
                        title.c_str(), c->GetAttitudeReason(0), c->GetAttitudeReason(1), old, a);
  if (sound) ui.PlaySe(kAttitudeChangeSound, 0, 3);
}

void StartHostilities(CSeiryoku* a, CSeiryoku* b) {
  if (a == nullptr || b == nullptr) return;
  const CSeiryoku* player = GetPlayerSeiryoku();
  const bool withPlayer = player != nullptr && (a == player || b == player);
  // When the player takes part, p is the player and o the other clan, whichever way round they
  // were passed. Between two other clans p is simply a and o is b.
  CSeiryoku* p = b == player ? b : a;
  CSeiryoku* o = p == a ? b : a;
  const std::size_t pp = LordPersonality(p);
  const std::size_t op = LordPersonality(o);
  // Read before the counters are overwritten below, since it decides whether this is a new
  // outbreak.
  const std::int32_t earlier = o->GetKousenMonths(p);
  const std::int32_t ikou = GetParam(ParamId::GAIKOU_H07_SHISEI_IKOU_KIKAN);
  // Each side's counter follows its own lord, so the two may differ. If o's table entry were 6
  // months and the transition parameter 3, o would get 6 hostility months and 9 transition months,
  // whatever p's lord is like.
  o->SetKousenMonths(p, GetParam(kKousenMonths[op]));
  p->SetKousenMonths(o, GetParam(kKousenMonths[pp]));
  o->SetShiseiIkouMonths(p, GetParam(kKousenMonths[op]) + ikou);
  p->SetShiseiIkouMonths(o, GetParam(kKousenMonths[pp]) + ikou);
  if (!withPlayer) return;
  // Fighting that flares up while o's counter still runs renews the months but costs no further
  // friendship, so one war is not charged twice.
  if (earlier <= 0) {
    AddFriendship(o, p, -GetParam(kKousenPoints[op]));
    o->SetCountdown(0);
  }
  // Comes last, so the refresh runs with the new months and the lowered friendship already stored.
  RefreshAttitudeToPlayer(o, true, true, false);
}

void RecordAggression(CSeiryoku* a, CSeiryoku* b) {
  if (a == nullptr || b == nullptr) return;
  const CGameDate& today = EventToday();
  AddClanPairSlot(today, a, b, kClanPairAggression);
  a->SetDate(kAggressionDate, today);
  const CBushou* lord = a->GetDaimyou();
  for (const CGundan* corps : a->GetGundanList()) {
    for (CBushou* officer : corps->Officers()) {
      // The lord is not marked for his own clan's deed, and officers who fail IsGeneral are passed
      // over as well.
      if (officer == lord || !officer->IsGeneral()) continue;
      // The value depends on the officer's personality alone: personality 4 gets -5 and
      // personality 2 gets -2, however many acts came before.
      officer->SetChuuseiFactor(
          kAggressionFactor,
          kAggressionValues[static_cast<std::size_t>(officer->GetPersonality())]);
    }
  }
}

bool CanAbsorbVassal(const CSeiryoku* c) {
  const CSeiryoku* player = GetPlayerSeiryoku();
  if (!IsValidRecord(c) || player == nullptr) return false;
  const auto stance = static_cast<GaikouStance>(c->GetAttitude());
  // Full friendship of exactly 100 makes up for a less favourable stance.
  const bool willing = stance == GaikouStance::Ifu || stance == GaikouStance::Kanshin ||
                       stance == GaikouStance::Shinrai || GetFriendship(c, player) == 100;
  if (!willing) return false;
  IGaikouRules* rules = GetGaikouRules();
  if (rules == nullptr || !rules->AreClansInContact(player, c)) return false;
  const std::int32_t own = CalcKokuryoku(player);
  const std::int32_t theirs = CalcKokuryoku(c);
  // The bar rises with C's standing as well as its power. With a standing of 40, a power of 300
  // and parameters of 10 and 2, needed is 400 + 600 = 1000. The player must reach that and also
  // keep the minimum lead over C, as either test alone can fail.
  const std::int32_t needed =
      c->GetSmallValue2() * GetParam(ParamId::GAIKOU_H07ZV_JUUZOKU_KYUUSHUU_KAKUDUKE) +
      theirs * GetParam(ParamId::GAIKOU_H07ZV_JUUZOKU_KYUUSHUU_KEISUU);
  return own - theirs >= GetParam(ParamId::GAIKOU_H07_JUUZOKU_KOKURYOKUSA) && own >= needed;
}

bool IsFreeForAbsorption(const CSeiryoku* c) {
  const CSeiryoku* player = GetPlayerSeiryoku();
  if (!IsValidRecord(c) || player == nullptr) return false;
  // Asked both ways, because a running request is kept in the supporter's record and either clan
  // may be the supporter.
  if (player->GetEngunMonths(c) > 0 || c->GetEngunMonths(player) > 0) return false;
  if (player->GetTeisenMonths(c) > 0) return false;
  if (c->GetGiftShort() >= 1) return false;             // gift days
  if (GetNegotiationDays(c, player) > 0) return false;  // the player's proposal under way
  if (c->GetCourtValue(0, 0) >= 1) return false;        // petition days
  if (c->GetCourtValue(1, 0) >= 1) return false;        // title days
  for (const CGundan* corps : c->GetGundanList()) {
    for (const CKyoten* base : corps->MemberBases()) {
      if (IsActiveMapObject(base) && base->TestFlag(2)) return false;
      // Units are looked at even when their base is not active; the siege flag above counts for
      // active bases alone.
      for (const CButai* unit : base->Units())
        if (IsActiveMapObject(unit)) return false;
    }
  }
  return true;
}
