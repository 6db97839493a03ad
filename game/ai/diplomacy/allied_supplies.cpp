// Allied supplies, the month-end check of diplomacy work and the monthly relation checks.
#include "game/ai/diplomacy/allied_supplies.h"

#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/relation_events.h"
#include "game/core/param_table.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/game_rules.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/system/random.h"

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kSupplyLogCategory = 2;
constexpr std::int32_t kSupplySound = 15;
constexpr std::int32_t kWorkExpKind = 8;
constexpr std::int32_t kWorkReportTitle = 18122;
constexpr std::int32_t kTieBrokenTitle = 18114;
constexpr std::int32_t kTieBrokenText = 16062;
// The province state flags the supplies read.
constexpr std::int32_t kProvinceHarvestFlag = 0;
constexpr std::int32_t kProvinceSecondFlag = 1;

enum class SupplyGoods : std::int32_t { Rice, Horses, Guns };

struct SupplyKind {
  SupplyGoods goods;
  std::int32_t messengerMsg;
  std::int32_t donorMsgVassal;
  std::int32_t donorMsg;
  std::int32_t listMsg;
  std::int32_t logMsg;
};

// Kind 0: a player's base in a province with the second state flag; 1..3: the player at
// war (rice, horses, guns); 4: a friendly clan's good harvest.
constexpr std::array<SupplyKind, 5> kSupplyKinds = {{
    {SupplyGoods::Rice, 15746, 15975, 15974, 17962, 17961},
    {SupplyGoods::Rice, 15746, 15973, 15972, 17962, 17961},
    {SupplyGoods::Horses, 15748, 15973, 15972, 17966, 17965},
    {SupplyGoods::Guns, 15747, 15973, 15972, 17964, 17963},
    {SupplyGoods::Rice, 15746, 15971, 15970, 17962, 17961},
}};
constexpr std::int32_t kHarvestKind = 4;

// Amount percent by the fifth of the draw (0..19, 20..39, ...): kinds 0 to 3, and kind 4.
constexpr std::array<std::int32_t, 5> kSupplyPercent = {140, 130, 120, 110, 100};
constexpr std::array<std::int32_t, 5> kHarvestPercent = {160, 160, 140, 140, 120};

// The repeatable draw 0..99 of the supplies and the diplomatic events.
std::int32_t SupplyDraw(std::int32_t key) { return RandomKeyed(100, 1, key, 0, 0, 0); }

std::string SupplyMsg(std::int32_t id, std::initializer_list<MsgArg> args) {
  return GetSimPresentation().GetMsg(id, args.begin(), static_cast<std::int32_t>(args.size()));
}

std::vector<CSeiryoku*> SupplyClanSnapshot() {
  const CWorld* world = GetWorld();
  if (world == nullptr) return {};
  const auto& list = world->GetSeiryokuList();
  return {list.begin(), list.end()};
}

std::int32_t SupplyStock(const CGundan* corps, SupplyGoods goods) {
  switch (goods) {
    case SupplyGoods::Horses:
      return corps->GetHorses();
    case SupplyGoods::Guns:
      return corps->GetGuns();
    case SupplyGoods::Rice:
      break;
  }
  return corps->GetSupplies();
}

void MoveSupply(CGundan* to, CGundan* from, SupplyGoods goods, std::int32_t amount) {
  switch (goods) {
    case SupplyGoods::Horses:
      to->AddHorses(amount);
      from->SubHorses(amount);
      return;
    case SupplyGoods::Guns:
      to->AddMuskets(amount);
      from->SubMuskets(amount);
      return;
    case SupplyGoods::Rice:
      to->AddSupplies(amount);
      from->SubSupplies(amount);
      return;
  }
}

bool CorpsHasFlaggedProvince(const CGundan* corps, std::int32_t flag) {
  for (const CKyoten* base : corps->MemberBases()) {
    const CKuni* province = base != nullptr ? base->GetKuni() : nullptr;
    if (IsValidRecord(province) && province->GetFlag(flag)) return true;
  }
  return false;
}

// The friendly tie reason of P toward C (0 suzerain, 2 marriage tie, 3 alliance), or -1.
std::int32_t SupplyTieReason(const CSeiryoku* p, const CSeiryoku* c) {
  std::int32_t code = -1;
  if (CheckSeiryokuHostility(p, c, false, &code)) return -1;
  return code == 0 || code == 2 || code == 3 ? code : -1;
}

// The harvest donor among the friends, or null.
CSeiryoku* FindHarvestDonor(const std::vector<CSeiryoku*>& friends) {
  const std::int32_t need = GetParam(ParamId::GAIKOU_H07_BONUS_HOUSAKUKEISUU) *
                            GetParam(ParamId::GAIKOU_H07_BONUS_KIHONTEIKYOURYOU);
  CSeiryoku* donor = nullptr;
  std::int32_t best = 0;
  for (CSeiryoku* c : friends) {
    const CGundan* corps = c->GetGundan(0);
    if (!IsValidRecord(corps) || !CorpsHasFlaggedProvince(corps, kProvinceHarvestFlag)) continue;
    const std::int32_t rice = corps->GetSupplies();
    if (rice < need) continue;
    if (donor == nullptr || rice > best) {
      donor = c;
      best = rice;
    }
  }
  return donor;
}

// The donor of kinds 0 to 3: the most stock among FUTSUU and SHINRAI friends; on equal
// stock a SHINRAI clan replaces a FUTSUU one chosen before it.
CSeiryoku* FindSupplyDonor(const std::vector<CSeiryoku*>& friends, SupplyGoods goods) {
  const std::int32_t need = GetParam(ParamId::GAIKOU_H07_BONUS_YORYOKUKEISUU) *
                            GetParam(ParamId::GAIKOU_H07_BONUS_KIHONTEIKYOURYOU);
  constexpr std::int32_t kFutsuu = static_cast<std::int32_t>(GaikouStance::Futsuu);
  constexpr std::int32_t kShinrai = static_cast<std::int32_t>(GaikouStance::Shinrai);
  CSeiryoku* donor = nullptr;
  std::int32_t best = 0;
  for (CSeiryoku* c : friends) {
    const CGundan* corps = c->GetGundan(0);
    if (!IsValidRecord(corps)) continue;
    const std::int32_t att = c->GetAttitude();
    if (att != kFutsuu && att != kShinrai) continue;
    const std::int32_t stock = SupplyStock(corps, goods);
    if (stock < need) continue;
    const bool better = donor == nullptr || stock > best ||
                        (stock == best && att == kShinrai && donor->GetAttitude() == kFutsuu);
    if (better) {
      donor = c;
      best = stock;
    }
  }
  return donor;
}

bool PlayerIsAtWar(const std::vector<CSeiryoku*>& clans, const CSeiryoku* p) {
  for (const CSeiryoku* c : clans)
    if (c != nullptr && c != p && c->GetKousenMonths(p) > 0) return true;
  return false;
}

IMarriageTieRules* g_marriageTieRules = nullptr;

}  // namespace

void GrantAlliedSupplies() {
  CSeiryoku* p = GetPlayerSeiryoku();
  CGundan* main = p != nullptr ? p->GetGundan(0) : nullptr;
  if (!IsValidRecord(p) || !IsValidRecord(main)) return;
  CGameState* state = GetWorld()->GetGameState();
  const CGameDate today = state->GetCurrentDate();
  if (today.ToDays() - state->GetRelationDate().ToDays() <
      GetParam(ParamId::GAIKOU_H07_BONUS_JIKKOUKANKAKU))
    return;
  if (SupplyDraw(0) >= GetParam(ParamId::GAIKOU_H07_BONUS_JIKKOUHANTEICHI)) return;
  const std::vector<CSeiryoku*> clans = SupplyClanSnapshot();
  std::vector<CSeiryoku*> friends;
  for (CSeiryoku* c : clans)
    if (c != nullptr && c != p && SupplyTieReason(p, c) >= 0) friends.push_back(c);
  if (friends.empty()) return;

  std::int32_t kind = -1;
  CSeiryoku* donor = nullptr;
  if (CorpsHasFlaggedProvince(main, kProvinceSecondFlag)) {
    kind = 0;
  } else if (PlayerIsAtWar(clans, p)) {
    const std::int32_t r1 = SupplyDraw(1);
    kind = r1 < 40 ? 1 : (r1 < 70 ? 2 : 3);
  } else {
    donor = FindHarvestDonor(friends);
    if (donor == nullptr) return;
    kind = kHarvestKind;
  }
  const SupplyKind& row = kSupplyKinds[static_cast<std::size_t>(kind)];
  if (kind != kHarvestKind) donor = FindSupplyDonor(friends, row.goods);
  if (donor == nullptr) return;

  const std::size_t fifth = static_cast<std::size_t>(SupplyDraw(2) / 20);
  const std::int32_t percent =
      kind == kHarvestKind ? kHarvestPercent[fifth] : kSupplyPercent[fifth];
  const std::int32_t factor =
      row.goods == SupplyGoods::Rice ? 100 : GetParam(ParamId::GAIKOU_H07_BONUS_UMATEPPOUKEISUU);
  const std::int32_t amount =
      percent * factor * GetParam(ParamId::GAIKOU_H07_BONUS_KIHONTEIKYOURYOU) / 10000;

  ISimPresentation& ui = GetSimPresentation();
  const bool vassal = SupplyTieReason(p, donor) == 0;
  CBushou* messenger = GetBushou(kGaikouMessengerId);
  CBushou* pLord = p->GetDaimyou();
  CBushou* dLord = donor->GetDaimyou();
  ui.ShowBushouMessageAt(
      SupplyMsg(row.messengerMsg, {MsgArg::Of(messenger), MsgArg::Of(pLord), MsgArg::Of(donor)})
          .c_str(),
      messenger, nullptr);
  ui.ShowBushouMessageAt(
      SupplyMsg(vassal ? row.donorMsgVassal : row.donorMsg, {MsgArg::Of(dLord), MsgArg::Of(pLord)})
          .c_str(),
      dLord, nullptr);
  ui.PlaySe(kSupplySound, 0, 3);
  ui.ShowBushouMessageAt(
      SupplyMsg(row.listMsg, {MsgArg::Of(donor), MsgArg::Number(amount)}).c_str(), nullptr,
      nullptr);
  PostActionLog(kSupplyLogCategory, 0,
                SupplyMsg(row.logMsg, {MsgArg::Of(donor), MsgArg::Number(amount)}).c_str(), p);
  if (CGundan* from = donor->GetGundan(0)) MoveSupply(main, from, row.goods, amount);
  state->SetRelationDate(today);
}

std::int32_t FinishGaikouWorkMonth(const CMeirei* order, std::int32_t targetClanId) {
  CBushou* envoy = order != nullptr ? order->GetLeader() : nullptr;
  CSeiryoku* target = GetSeiryoku(targetClanId);
  CSeiryoku* p = GetPlayerSeiryoku();
  if (!IsValidRecord(envoy) || !IsValidRecord(target) || !IsValidRecord(p)) return 1;
  if (IGameRules* rules = GetGameRules())
    rules->GiveSeichouExp(envoy, GetParam(ParamId::SEICHOU_EXP_KOUSAKU), kWorkExpKind);
  std::int32_t m = 0;
  if (target->GetAttitude() == static_cast<std::int32_t>(GaikouStance::Danzetsu))
    m = 16064;
  else if (!IsGaikouTarget(p, target))
    m = 16065;
  else if (GetFriendship(target, p) >= 100)
    m = 16063;
  else if (IsRivalRengou(target, p) && target->IsRengouLeader())
    m = 16341;
  if (m == 0) return 0;
  CGameDate yesterday;
  GetYesterdayDate(yesterday);
  const std::string title = SupplyMsg(kWorkReportTitle, {MsgArg::Of(target)});
  const std::string text =
      SupplyMsg(m, {MsgArg::Of(envoy), MsgArg::Of(p->GetDaimyou()), MsgArg::Of(target)});
  PostActionLogDated(yesterday, kSupplyLogCategory, 0, text.c_str(), p, envoy, title.c_str());
  return 1;
}

void RunMonthlyRelationChecks() {
  RefreshAllAttitudes();
  CheckAllMarriageTies();
}

void RefreshAllAttitudes() {
  const CSeiryoku* p = GetPlayerSeiryoku();
  for (CSeiryoku* c : SupplyClanSnapshot())
    if (c != nullptr && c != p) RefreshAttitudeToPlayer(c, true, false, true);
}

void CheckAllMarriageTies() {
  // A break changes the clans' records, never the clan list; the snapshot keeps the walk
  // safe should a nested rule change the list all the same.
  const std::vector<CSeiryoku*> clans = SupplyClanSnapshot();
  for (CSeiryoku* a : clans) {
    if (a == nullptr) continue;
    for (CSeiryoku* b : clans)
      if (b != nullptr && a->GetIndex() < b->GetIndex()) CheckMarriageTie(a, b);
  }
}

void CheckMarriageTie(CSeiryoku* a, CSeiryoku* b) {
  if (a == nullptr || b == nullptr) return;
  CBushou* o1 = nullptr;
  CBushou* o2 = nullptr;
  GetEngumiBushouPair(a, b, o1, o2);
  if (o1 == nullptr || o2 == nullptr) return;
  const bool firstIsWife = o1->IsFemale();
  CBushou* wife = firstIsWife ? o1 : o2;
  CBushou* husband = firstIsWife ? o2 : o1;
  CSeiryoku* wifeClan = firstIsWife ? a : b;
  CSeiryoku* husbandClan = firstIsWife ? b : a;
  const CBushou* wifeLord = IsValidRecord(wifeClan) ? wifeClan->GetDaimyou() : nullptr;
  const CBushou* husbandLord = IsValidRecord(husbandClan) ? husbandClan->GetDaimyou() : nullptr;
  const bool holds = !wife->IsGone() && !husband->IsGone() && wife->IsSpouseOf(husband) &&
                     (wife->IsHime() || wife->GetSeiryoku() == husbandClan) &&
                     wifeLord != nullptr && CBushou::IsSameLineage(wife, wifeLord) &&
                     husband->IsSpouseOf(wife) && IsValidRecord(husbandClan) &&
                     husband->GetSeiryoku() == husbandClan && CBushou::IsKin(husband, husbandLord);
  if (holds) return;
  CSeiryoku* p = GetPlayerSeiryoku();
  if (p != nullptr && (a == p || b == p)) {
    const CSeiryoku* other = a == p ? b : a;
    CBushou* r0 = PickBestOfficer(p->GetGundan(0), nullptr);
    CGameDate yesterday;
    GetYesterdayDate(yesterday);
    const std::string title = SupplyMsg(kTieBrokenTitle, {MsgArg::Of(other)});
    const std::string text =
        SupplyMsg(kTieBrokenText, {MsgArg::Of(r0), MsgArg::Of(p->GetDaimyou()), MsgArg::Of(other)});
    PostActionLogDated(yesterday, kSupplyLogCategory, 0, text.c_str(), p, r0, title.c_str());
  }
  if (g_marriageTieRules != nullptr) g_marriageTieRules->BreakMarriageTie(a, b, false);
}

IMarriageTieRules* GetMarriageTieRules() { return g_marriageTieRules; }

IMarriageTieRules* SetMarriageTieRules(IMarriageTieRules* rules) {
  IMarriageTieRules* previous = g_marriageTieRules;
  g_marriageTieRules = rules;
  return previous;
}
