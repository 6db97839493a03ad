// The gift, court petition and title grant passes: daily checks, the day count and the
// arrival of each mission.
#include "game/ai/diplomacy/court_missions.h"

#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/gaikou_reply_rules.h"
#include "game/ai/diplomacy/relation_events.h"
#include "game/core/param_table.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/officers/tokusei_functions.h"
#include "game/world/records/action_log.h"
#include "game/world/records/kahou.h"
#include "game/world/rules/clans/clan_tokusei_stock.h"
#include "game/world/rules/officers/court_rank.h"
#include "game/world/rules/officers/kahou_rules.h"
#include "game/world/rules/officers/tokusei_rules.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/expense_ledger.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>

namespace {

constexpr std::int32_t kCourtLogCategory = 2;
constexpr std::int32_t kCourtSoundFail = 17;
constexpr std::int32_t kCourtSoundArrive = 15;
constexpr std::int32_t kCourtSoundGranted = 14;
constexpr std::int32_t kCourtSoundRankTaken = 42;
constexpr std::int32_t kCourtFavourCap = 100;
// The gold ledger's category of court payments (spent column).
constexpr std::int32_t kCourtLedgerCategory = 7;
// The gift's value bonus by treasure value 0..10.
constexpr std::array<std::int32_t, 11> kGiftValueBonus = {0, 0, 1, 2, 3, 4, 5, 7, 9, 11, 13};
// The gift's weight by the receiving lord's personality (rows) and the treasure's class.
constexpr std::array<std::array<std::int32_t, 8>, 8> kGiftWeight = {{
    {16, 16, 16, 13, 10, 10, 10, 10},
    {16, 13, 13, 13, 14, 14, 14, 14},
    {13, 13, 13, 16, 10, 10, 10, 10},
    {16, 16, 16, 14, 16, 16, 16, 16},
    {14, 14, 14, 14, 14, 14, 14, 14},
    {16, 13, 13, 16, 16, 16, 16, 16},
    {16, 16, 16, 14, 14, 14, 14, 14},
    {16, 13, 13, 16, 10, 10, 10, 10},
}};
// The traits whose values add to the gift's months when the player's lord holds them.
constexpr std::array<std::int32_t, 12> kGiftMonthTraits = {95,  96,  97,  238, 239, 240,
                                                           241, 242, 243, 244, 245, 246};

// The argument list and any text pointers in it need to live only until this call returns, because
// the result is copied into a std::string. Callers keep the trait name in a local string so that
// its pointer stays good for the whole statement.
std::string CourtMsg(std::int32_t id, std::initializer_list<MsgArg> args) {
  return GetSimPresentation().GetMsg(id, args.begin(), static_cast<std::int32_t>(args.size()));
}

// The trait's display name, kept apart from the scratch buffers of later lookups.
std::string CourtTraitName(const CTokusei* trait) {
  const char* name = trait != nullptr ? trait->GetName() : nullptr;
  return name != nullptr ? name : "";
}

void CourtSay(const CBushou* speaker, const std::string& text, const MapPoint* point = nullptr) {
  GetSimPresentation().ShowBushouMessageAt(text.c_str(), speaker, point);
}

void CourtSound(std::int32_t id) { GetSimPresentation().PlaySe(id, 0, 3); }

CGameState* CourtState() { return GetWorld() != nullptr ? GetWorld()->GetGameState() : nullptr; }

CBushou* CourtLord(const CSeiryoku* clan) { return clan != nullptr ? clan->GetDaimyou() : nullptr; }

// The best officer of the player's corps slot 0.
CBushou* CourtRetainer(const CSeiryoku* p) { return PickBestOfficer(p->GetGundan(0), nullptr); }

// The clan must not be null. All three missions are cancelled while the other clan has this
// stance.
bool CourtIsDanzetsu(const CSeiryoku* c) {
  return c->GetAttitude() == static_cast<std::int32_t>(GaikouStance::Danzetsu);
}

// The clan has a valid suzerain other than `other`.
bool CourtServesOther(const CSeiryoku* c, const CSeiryoku* other) {
  const CSeiryoku* s = c->GetSuzerain();
  return IsValidRecord(s) && s != other;
}

// Relations are directed, so both counters are cleared in A's record for B and in B's record for
// A. The result is the same whichever clan comes first.
void CourtEraseHostility(CSeiryoku* a, CSeiryoku* b) {
  a->SetKousenMonths(b, 0);
  b->SetKousenMonths(a, 0);
  a->SetShiseiIkouMonths(b, 0);
  b->SetShiseiIkouMonths(a, 0);
}

// The common day count: true when the mission arrives now.
template <class Store>
bool CourtCountDay(std::int32_t days, Store store) {
  const std::int32_t next = std::max(days, 1) >= 2 ? days - 1 : 0;
  store(next);
  return next == 0;
}

// Gives back favour when a petition ends without the rank being granted. The sum is capped at 100
// only from above: 95 plus a refund of 10 gives 100.
void CourtRaiseFavour(CSeiryoku* p, ParamId refund) {
  p->SetCourtFavour(std::min(p->GetCourtFavour() + GetParam(refund), kCourtFavourCap));
}

// A court rank is marked available again when its petition is cancelled, refused or declined. A
// granted rank is not freed here.
void FreeKani(const CTokusei* rank) {
  if (rank != nullptr) SetKaniAvailability(CourtState(), rank->GetIndex(), 1);
}

void FreeYakushoku(const CTokusei* title) {
  if (title != nullptr) SetYakushokuAvailability(CourtState(), title->GetIndex(), 1);
}

// A titled log entry without a map place, with an officer or a clan as subject.
void CourtLogTitled(const std::string& title, const std::string& text, const CSeiryoku* clan,
                    CBushou* subject) {
  PostActionLogClanDetail(kCourtLogCategory, 0, text.c_str(), clan, subject, title.c_str());
}

// The lord of the clan takes the court rank: a lower rank he holds goes into the clan's
// stock; when he holds one at least as high he keeps it and the new one goes into the stock.
void ChangeCourtRank(CSeiryoku* clan, CTokusei* rank) {
  CBushou* lord = CourtLord(clan);
  if (lord == nullptr || rank == nullptr) return;
  const CTokusei* cur = FindOfficerOffice(lord);
  // An equal rank counts as high enough, so the lord keeps the old one and the new one is stocked.
  if (cur != nullptr && cur->GetByte302() >= rank->GetByte302()) {
    GiveSeiryokuTokusei(clan, rank->GetIndex(), 1, false);
    return;
  }
  // The old rank is taken from the lord before it enters the stock and before the new one is
  // learned, so he does not hold two at once.
  if (cur != nullptr) {
    ForgetTokusei(lord, cur, false);
    GiveSeiryokuTokusei(clan, cur->GetIndex(), 1, false);
  }
  LearnTokusei(lord, rank, nullptr);
}

// The player pays the rank's price from the player's corps when the gold covers it.
void PayCourtPrice(const CTokusei* rank) {
  CGameState* state = CourtState();
  CGundan* corps = state != nullptr ? state->GetPlayerGundan() : nullptr;
  if (corps == nullptr) return;
  const std::int32_t price = KaniMoneyCost(rank);
  const std::int32_t gold = GetCourtGold(corps);
  if (gold - price < 0) return;
  corps->SetGold(gold - price);
  GetKinLedger().AddCategory(kCourtLedgerCategory, price, false);
}

// Looks through the bases of every corps of the clan, not just corps slot 0, for the base with
// kCourtKyotenId. The player's own petition uses this to decide whether an already sufficient rank
// cancels it.
bool CourtHoldsBase39(const CSeiryoku* clan) {
  for (const CGundan* corps : clan->GetGundanList()) {
    if (corps == nullptr) continue;
    for (const CKyoten* base : corps->MemberBases())
      if (base != nullptr && base->GetIndex() == kCourtKyotenId) return true;
  }
  return false;
}

// Without the court base the point is (-1, -1). Callers pass its address on, so the speech call
// still gets a non-null point in that case. The world itself must exist.
MapPoint CourtPoint() {
  const CKyoten* court = GetWorld()->GetKyoten(kCourtKyotenId);
  return court != nullptr ? court->GetPosition() : MapPoint{-1, -1};
}

// The court's reply dialog of the mode about the rank, on the presentation.
bool AskCourtReply(std::int32_t mode, CSeiryoku* p, CBushou* speaker, const CTokusei* rank) {
  return GetSimPresentation().AskCourtReply(mode, p, speaker, rank);
}

// The lord of the clan that receives the gift answers by his disposition.
std::int32_t GiftAnswerMsg(const CSeiryoku* x, const CBushou* xLord, const CBushou* pLord,
                           std::int32_t personality, std::int32_t value, std::int32_t weight) {
  if (x->GetDiplomacyShort2() >= 1) return 16222;
  if (CheckOkurimonoTraits(pLord, xLord)) return 16223;
  // Only the top weight of 16 in kGiftWeight passes the test above 15; personality 4, whose row is
  // 14 throughout, gets this answer through a treasure value of 6 or more instead.
  if ((personality == 4 && value >= 6) || weight > 15) return 16213;
  return 16214 + std::clamp(x->GetAttitude(), 0, 7);
}

// Completes a gift whose day count has run out. A missing lord on either side only skips the
// spoken answer; the points, months and treasure still go to the clan.
void ArriveGift(CSeiryoku* x, CSeiryoku* p, CKahou* treasure) {
  CBushou* xLord = CourtLord(x);
  CBushou* pLord = CourtLord(p);
  // Personality, class and value are clamped because they index the fixed tables below. A clan
  // without a lord uses personality row 0.
  const std::int32_t personality = xLord != nullptr ? std::clamp(xLord->GetPersonality(), 0, 7) : 0;
  const std::int32_t klass = std::clamp(treasure->GetCategory(), 0, 7);
  const std::int32_t value = std::clamp(treasure->GetValue(), 0, 10);
  const std::int32_t weight =
      kGiftWeight[static_cast<std::size_t>(personality)][static_cast<std::size_t>(klass)];
  const std::int32_t bonus = kGiftValueBonus[static_cast<std::size_t>(value)];
  CBushou* r0 = CourtRetainer(p);
  CourtSay(r0, CourtMsg(16212, {MsgArg::Of(r0), MsgArg::Of(pLord), MsgArg::Of(x)}));
  if (xLord != nullptr && pLord != nullptr) {
    const std::int32_t h = GiftAnswerMsg(x, xLord, pLord, personality, value, weight);
    CourtSay(xLord, CourtMsg(h, {MsgArg::Of(xLord), MsgArg::Of(pLord)}));
  }
  CourtSound(kCourtSoundArrive);
  PostActionLog(kCourtLogCategory, 0, CourtMsg(18240, {MsgArg::Of(x)}).c_str(), p);
  std::int32_t traitSum = 0;
  for (std::int32_t id : kGiftMonthTraits) traitSum += OfficerTraitValue(pLord, GetTokusei(id));
  // The points come straight from the parameter; the quality of the treasure affects only how many
  // months they last.
  x->SetGiftPoints(GetParam(ParamId::GAIKOU_H07_SHISEI_KEISAN_OKURIMONO_POINT));
  // Multiplying before dividing by 10 keeps the fraction of the weight. With no trait bonus, a
  // parameter of 3 and a treasure of value 5 (bonus 4), weight 16 gives 7 * 16 / 10 = 11 months.
  // Value 10 (bonus 13) would give 25, which is cut to 16.
  const std::int32_t months =
      (traitSum + GetParam(ParamId::GAIKOU_H07_SHISEI_KEISAN_OKURIMONO_YUUKOUKIKAN) + bonus) *
      weight / 10;
  x->SetGiftMonths(std::clamp(months, 0, 16));
  CourtEraseHostility(x, p);
  // Runs after the gift points, the months and the cleared hostility are written, so the attitude
  // is refreshed from the new values and not the old ones.
  RefreshAttitudeToPlayer(x, true, false, false);
  GiveKahou(x, treasure);
  SetKahouState(treasure, 1);
  // Dropping the treasure from the gift record ends the mission; the day count is already 0.
  x->SetGiftKahou(nullptr);
}

// The player's petition for the player's own lord (L is the player's clan).
void ProcessOwnPetition(CSeiryoku* p, CTokusei* rank) {
  CBushou* pLord = CourtLord(p);
  CBushou* r0 = CourtRetainer(p);
  const std::string name = CourtTraitName(rank);
  const CTokusei* cur = FindOfficerOffice(pLord);
  // A rank at least as high cancels the petition, unless the clan holds the court base. In that
  // case the petition goes on, and ChangeCourtRank later puts the granted rank into the clan's
  // stock because the lord keeps his own.
  if (cur != nullptr && cur->GetByte302() >= rank->GetByte302() && !CourtHoldsBase39(p)) {
    CourtLogTitled(CourtMsg(18542, {MsgArg::Of(p), MsgArg::Text(name.c_str())}),
                   CourtMsg(18548, {MsgArg::Of(p), MsgArg::Text(name.c_str())}), nullptr, r0);
    p->SetCourtRecord(0, nullptr);
    // The day count must be cleared by hand here because the mission ends before it has run out.
    // The endings after CourtCountDay find it at 0 already.
    p->SetCourtValue(0, 0, 0);
    CourtRaiseFavour(p, ParamId::GAIKOU_H07ZV_COMMAND_CHOUTEI_KANI);
    FreeKani(rank);
    return;
  }
  if (!CourtCountDay(p->GetCourtValue(0, 0), [p](std::int32_t n) { p->SetCourtValue(0, 0, n); }))
    return;
  const MapPoint court = CourtPoint();
  CourtSay(r0,
           CourtMsg(16331,
                    {MsgArg::Of(r0), MsgArg::Of(pLord), MsgArg::Of(p), MsgArg::Text(name.c_str())}),
           &court);
  CBushou* officer = GetBushou(kCourtOfficerId);
  // Tested only on the day of arrival, so the clan's situation may have changed since the petition
  // was sent. A refusal here skips the reply dialog altogether.
  if (!CanReceiveKani(p, rank, true, true, false)) {
    CourtSay(officer, CourtMsg(16332, {MsgArg::Of(officer), MsgArg::Of(pLord), MsgArg::Of(p),
                                       MsgArg::Text(name.c_str())}));
    CourtRaiseFavour(p, ParamId::GAIKOU_H07ZV_COMMAND_CHOUTEI_KANI);
    p->SetCourtRecord(0, nullptr);
    CourtSound(kCourtSoundFail);
    const MapPoint at = p->GetDaimyouPosition();
    const std::string title = CourtMsg(18545, {MsgArg::Of(p), MsgArg::Text(name.c_str())});
    const std::string text = CourtMsg(18551, {MsgArg::Of(p), MsgArg::Text(name.c_str())});
    PostActionLogNotice(&at, kCourtLogCategory, 0, text.c_str(), p, title.c_str());
    FreeKani(rank);
    return;
  }
  if (AskCourtReply(0, p, officer, rank)) {
    CourtSound(kCourtSoundGranted);
    CourtSay(nullptr, CourtMsg(18553, {MsgArg::Of(p), MsgArg::Text(name.c_str())}));
    // Built once because the same words are both spoken by the lord and stored as the text of the
    // log entry.
    const std::string speech = CourtMsg(
        16336, {MsgArg::Of(pLord), MsgArg::Of(pLord), MsgArg::Of(p), MsgArg::Text(name.c_str())});
    CourtSay(pLord, speech);
    CourtSound(kCourtSoundRankTaken);
    CourtLogTitled(CourtMsg(18554, {MsgArg::Of(p), MsgArg::Text(name.c_str())}), speech, nullptr,
                   pLord);
    ChangeCourtRank(p, rank);
    PayCourtPrice(rank);
  } else {
    CourtSay(officer, CourtMsg(16335, {MsgArg::Of(officer), MsgArg::Of(pLord)}));
    PostActionLog(kCourtLogCategory, 0,
                  CourtMsg(18546, {MsgArg::Of(p), MsgArg::Text(name.c_str())}).c_str(), p);
    CourtRaiseFavour(p, ParamId::GAIKOU_H07ZV_COMMAND_CHOUTEI_KANI);
    FreeKani(rank);
  }
  // Reached after both a grant and a declined reply; the earlier exits clear the record
  // themselves.
  p->SetCourtRecord(0, nullptr);
}

// The player's recommendation of L's lord for a court rank.
void ProcessRecommendation(CSeiryoku* l, CSeiryoku* p, CTokusei* rank) {
  CBushou* lLord = CourtLord(l);
  CBushou* pLord = CourtLord(p);
  CBushou* r0 = CourtRetainer(p);
  const std::string name = CourtTraitName(rank);
  const CTokusei* cur = FindOfficerOffice(lLord);
  std::int32_t cancelTitle = 0;
  // A sufficient rank is tested first, so it decides the message even when relations have broken
  // down too. Holding the court base makes no exception here, unlike in the player's own petition.
  if (cur != nullptr && cur->GetByte302() >= rank->GetByte302())
    cancelTitle = 18542;
  else if (CourtIsDanzetsu(l) || CourtServesOther(l, p) || IsRivalRengou(p, l) || !IsValidRecord(l))
    cancelTitle = 18543;
  if (cancelTitle != 0) {
    const std::int32_t cancelText = cancelTitle == 18542 ? 18548 : 18549;
    CourtLogTitled(CourtMsg(cancelTitle, {MsgArg::Of(lLord), MsgArg::Text(name.c_str())}),
                   CourtMsg(cancelText, {MsgArg::Of(lLord), MsgArg::Text(name.c_str())}), nullptr,
                   r0);
    l->SetCourtRecord(0, nullptr);
    l->SetCourtValue(0, 0, 0);
    // Recommendations refund their own parameter, not the one of the player's own petition, and
    // the refund goes to the player, not to the recommended clan.
    CourtRaiseFavour(p, ParamId::GAIKOU_H07ZV_COMMAND_CHOUTEI_SUIKYO);
    FreeKani(rank);
    return;
  }
  if (!CourtCountDay(l->GetCourtValue(0, 0), [l](std::int32_t n) { l->SetCourtValue(0, 0, n); }))
    return;
  const MapPoint court = CourtPoint();
  CourtSay(r0,
           CourtMsg(16331,
                    {MsgArg::Of(r0), MsgArg::Of(lLord), MsgArg::Of(l), MsgArg::Text(name.c_str())}),
           &court);
  CBushou* officer = GetBushou(kCourtOfficerId);
  if (AskCourtReply(1, l, officer, rank)) {
    CourtSound(kCourtSoundGranted);
    CourtSay(nullptr, CourtMsg(18553, {MsgArg::Of(l), MsgArg::Text(name.c_str())}));
    // The lord's thanks: the GetDiplomacyShort2 case comes before any attitude, the two hostile
    // stances share one message, and stances not listed keep the default 16337.
    std::int32_t m = 16337;
    const std::int32_t att = l->GetAttitude();
    if (l->GetDiplomacyShort2() >= 1)
      m = 16338;
    else if (att == static_cast<std::int32_t>(GaikouStance::Tekishi) ||
             att == static_cast<std::int32_t>(GaikouStance::Keibu))
      m = 16339;
    else if (att == static_cast<std::int32_t>(GaikouStance::Ifu))
      m = 16340;
    if (lLord != nullptr)
      CourtSay(lLord, CourtMsg(m, {MsgArg::Of(lLord), MsgArg::Of(pLord), MsgArg::Of(p),
                                   MsgArg::Text(name.c_str())}));
    CourtSound(kCourtSoundGranted);
    PostActionLog(kCourtLogCategory, 0,
                  CourtMsg(18554, {MsgArg::Of(l), MsgArg::Text(name.c_str())}).c_str(), l);
    ChangeCourtRank(l, rank);
    // Within court value slot 0, index 0 is the day count, index 1 the attitude points and index 2
    // their period. The period is worked out after ChangeCourtRank, when the lord's rank and the
    // clan's stock have already changed.
    l->SetCourtValue(0, 1, GetParam(ParamId::GAIKOU_H07ZV_SHISEI_KEISAN_KANISUIKYO_POINT));
    l->SetCourtValue(0, 2, KaniRecommendationPeriod(l, rank));
    PayCourtPrice(rank);
    // Hostility is cleared before the refresh, so the new attitude does not start from the old
    // hostile months.
    CourtEraseHostility(p, l);
    RefreshAttitudeToPlayer(l, true, false, false);
  } else {
    CourtSay(officer, CourtMsg(16335, {MsgArg::Of(officer), MsgArg::Of(pLord)}));
    PostActionLog(kCourtLogCategory, 0,
                  CourtMsg(18547, {MsgArg::Of(p), MsgArg::Text(name.c_str())}).c_str(), l);
    CourtRaiseFavour(p, ParamId::GAIKOU_H07ZV_COMMAND_CHOUTEI_SUIKYO);
    FreeKani(rank);
  }
  l->SetCourtRecord(0, nullptr);
}

// The grant ends without the title taken: no title to grant, no days, the title free.
void DropTitleGrant(CSeiryoku* x, const CTokusei* title) {
  x->SetCourtRecord(1, nullptr);
  x->SetCourtValue(1, 0, 0);
  FreeYakushoku(title);
}

// Unlike a court rank, a title costs no gold here and does not go into a clan stock: whichever
// title the lord does not end up with becomes available again.
void ArriveTitleGrant(CSeiryoku* x, CSeiryoku* p, CBushou* r0, CTokusei* title, std::int32_t months,
                      bool heavy) {
  CBushou* xLord = CourtLord(x);
  const std::string name = CourtTraitName(title);
  const MapPoint at = x->GetDaimyouPosition();
  CourtSay(r0,
           CourtMsg(16324,
                    {MsgArg::Of(r0), MsgArg::Of(xLord), MsgArg::Of(x), MsgArg::Text(name.c_str())}),
           &at);
  if (xLord != nullptr) {
    const std::int32_t att = x->GetAttitude();
    // The default answer depends on the title's GetByte302 value, below 7 or not. The cases that
    // follow replace it, with GetDiplomacyShort2 ahead of `heavy` and `heavy` ahead of the hostile
    // stances.
    std::int32_t g = title->GetByte302() < 7 ? 16329 : 16328;
    if (x->GetDiplomacyShort2() >= 1)
      g = 16325;
    else if (heavy)
      g = 16330;
    else if (att == static_cast<std::int32_t>(GaikouStance::Tekishi) ||
             att == static_cast<std::int32_t>(GaikouStance::Keibu))
      g = 16326;
    CourtSay(xLord,
             CourtMsg(g, {MsgArg::Of(xLord), MsgArg::Of(xLord), MsgArg::Text(name.c_str())}));
  }
  CourtSound(kCourtSoundGranted);
  PostActionLog(kCourtLogCategory, 0,
                CourtMsg(18533, {MsgArg::Of(x), MsgArg::Text(name.c_str())}).c_str(), x);
  if (xLord != nullptr) {
    const CTokusei* held = FindOfficerRank(xLord);
    LearnTokuseiOptions announce;
    announce.report = true;
    if (held == nullptr) {
      LearnTokusei(xLord, title, nullptr, announce);
    } else if (held->GetTier() < title->GetTier()) {
      // The held title is forgotten before it is marked available, so it is not on offer while the
      // lord still has it.
      ForgetTokusei(xLord, held, false);
      FreeYakushoku(held);
      LearnTokusei(xLord, title, nullptr, announce);
    } else {
      // The lord keeps his title: the offered one was not taken and is free again.
      FreeYakushoku(title);
    }
  }
  x->SetCourtRecord(1, nullptr);
  // The points and months are credited even when the lord kept his own title: the offer itself
  // counts toward the attitude.
  x->SetCourtValue(1, 1, GetParam(ParamId::GAIKOU_H07ZV_SHISEI_KEISAN_KANISUIKYO_POINT));
  x->SetCourtValue(1, 2, months);
  CourtEraseHostility(p, x);
  RefreshAttitudeToPlayer(x, true, false, false);
}

}  // namespace

// Cancellation is checked every day before the count, including the day of arrival, so a gift does
// not reach a clan whose relations have broken down on the way.
void DeliverGift(CSeiryoku* x) {
  CSeiryoku* p = GetPlayerSeiryoku();
  if (x == nullptr || p == nullptr || x == p || x->GetGiftShort() < 1) return;
  CKahou* treasure = x->GetGiftKahou();
  if (treasure == nullptr) return;
  std::int32_t title = 0;
  std::int32_t text = 0;
  // Two groups with their own messages: first the receiver's side (its stance, or a suzerain other
  // than the player), then the player's own suzerain or a rival coalition.
  if (CourtIsDanzetsu(x) || CourtServesOther(x, p)) {
    title = 18226;
    text = 18228;
  } else if (CourtServesOther(p, x) || IsRivalRengou(p, x)) {
    title = 18335;
    text = 18336;
  }
  if (title != 0) {
    CourtSound(kCourtSoundFail);
    const MapPoint at = x->GetDaimyouPosition();
    const std::string t = CourtMsg(title, {MsgArg::Of(x)});
    const std::string body = CourtMsg(text, {MsgArg::Of(x)});
    PostActionLogNotice(&at, kCourtLogCategory, 0, body.c_str(), p, t.c_str());
    // The treasure gets the same state as after a delivery, but GiveKahou is not called, so the
    // receiver does not get it.
    SetKahouState(treasure, 1);
    x->SetGiftKahou(nullptr);
    x->SetGiftShort(0);
    return;
  }
  if (!CourtCountDay(x->GetGiftShort(),
                     [x](std::int32_t n) { x->SetGiftShort(static_cast<std::int16_t>(n)); }))
    return;
  ArriveGift(x, p, treasure);
}

// The clan whose lord should get the rank carries the mission in court slot 0. When that clan is
// the player's it is an own petition, otherwise a recommendation. A count below 1 or a missing
// rank means nothing is under way.
void ProcessCourtPetition(CSeiryoku* l) {
  CSeiryoku* p = GetPlayerSeiryoku();
  if (l == nullptr || p == nullptr || l->GetCourtValue(0, 0) < 1) return;
  CTokusei* rank = l->GetCourtRecord(0);
  if (rank == nullptr) return;
  if (l == p)
    ProcessOwnPetition(p, rank);
  else
    ProcessRecommendation(l, p, rank);
}

void ProcessTitleGrant(CSeiryoku* x) {
  CSeiryoku* p = GetPlayerSeiryoku();
  if (x == nullptr || p == nullptr || x->GetCourtValue(1, 0) <= 0) return;
  CTokusei* title = x->GetCourtRecord(1);
  CBushou* r0 = CourtRetainer(p);
  // Without a retainer to carry the message the day is not counted, so the grant waits unchanged
  // until there is one.
  if (title == nullptr || r0 == nullptr) return;
  // The player may grant titles only while a lord of the player's clan holds title 94. Once that
  // is lost, the grant is dropped with no sound or log entry and the title becomes free.
  if (GetTitle94Clan() != p) {
    DropTitleGrant(x, title);
    return;
  }
  const std::string name = CourtTraitName(title);
  std::int32_t failTitle = 0;
  if (CourtIsDanzetsu(x) || CourtServesOther(x, p) || IsRivalRengou(p, x))
    failTitle = 18529;
  else if (CourtServesOther(p, x))
    failTitle = 18530;
  if (failTitle != 0) {
    CourtSound(kCourtSoundFail);
    // The text id lies two above the title id: 18529 goes with 18531 and 18530 with 18532.
    CourtLogTitled(CourtMsg(failTitle, {MsgArg::Of(x), MsgArg::Text(name.c_str())}),
                   CourtMsg(failTitle + 2, {MsgArg::Of(x), MsgArg::Text(name.c_str())}), nullptr,
                   r0);
    DropTitleGrant(x, title);
    return;
  }
  const bool arrives =
      CourtCountDay(x->GetCourtValue(1, 0), [x](std::int32_t n) { x->SetCourtValue(1, 0, n); });
  bool heavy = false;
  // Also fills `heavy`, which selects the lord's answer. It must run before ArriveTitleGrant,
  // which may change the title the lord holds.
  const std::int32_t months = OfficePeriod(x, title, heavy);
  if (arrives) ArriveTitleGrant(x, p, r0, title, months, heavy);
}

// Returns the clan of the first valid lord in the officer list who holds title 94. Null means that
// there is no world or no such lord; ProcessTitleGrant then drops the grant, as null never equals
// the player's clan.
CSeiryoku* GetTitle94Clan() {
  const CWorld* world = GetWorld();
  if (world == nullptr) return nullptr;
  for (const CBushou* officer : world->GetBushouList()) {
    if (!IsValidRecord(officer) || !officer->IsDaimyou()) continue;
    const CTokusei* title = FindOfficerRank(officer);
    if (title != nullptr && title->GetIndex() == kTitle94) return officer->GetSeiryoku();
  }
  return nullptr;
}
