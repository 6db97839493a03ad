// Treasure grant: the predicted loyalty, the command's availability and the grant.
#include "game/command/personnel/kahou_grant.h"

#include "game/command/order_frame.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_list_order.h"
#include "game/world/records/action_log.h"
#include "game/world/records/kahou.h"
#include "game/world/rules/officers/kahou_rules.h"
#include "game/world/sim_presentation.h"
#include "game/world/world_record.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

// The names in brackets after a message id give the order of its arguments, and the calls below
// must pass them in that order.
constexpr std::int32_t kGrantMsgLordEngaged = 16432;
constexpr std::int32_t kGrantMsgNoOfficer = 16516;
constexpr std::int32_t kGrantMsgNoTreasure = 16445;
constexpr std::int32_t kGrantMsgNoRecipient = 16497;
constexpr std::int32_t kGrantMsgLog = 18643;     // (recipient)
constexpr std::int32_t kGrantMsgSpeech = 16423;  // (recipient, his lord, treasure name)
constexpr std::int32_t kGrantSe = 14;
constexpr std::int32_t kGrantLogCategory = 4;
// Both the prediction and the grant write this slot, which ties the loyalty shown in the list to
// the one the grant produces.
constexpr std::size_t kGrantFactorTreasure = 12;
// CalcRankScore receives a bare pointer with no length, so the local copy has to hold every slot
// it reads.
constexpr std::size_t kGrantFactorCount = 26;
// The recipient collection's threshold argument (the collection ignores it).
constexpr std::int32_t kGrantRecipientThreshold = 1;
// The predicted loyalty the treasure list sorts by when nobody's loyalty can be predicted.
constexpr std::int32_t kGrantNoPrediction = -2;

}  // namespace

// Works on a local copy of the factors, so asking for a prediction leaves the officer unchanged.
// The other 25 factors keep their present values.
std::int32_t PredictLoyaltyWithKahou(const CBushou* officer, const CKahou* treasure) {
  if (officer == nullptr) return 0;
  std::array<std::int8_t, kGrantFactorCount> factors{};
  std::copy_n(officer->chuuseiFactors, kGrantFactorCount, factors.begin());
  // Same affinity and same narrowing to a signed byte as in ExecuteKahouGrant. Change both
  // together, or the list will promise a loyalty the grant does not give.
  factors[kGrantFactorTreasure] = static_cast<std::int8_t>(CalcKahouAffinity(officer, treasure));
  return officer->CalcRankScore(factors.data());
}

GameList<CKahou*> CollectGrantTreasures(const CBushou* recipient) {
  GameList<CKahou*> treasures;
  if (recipient == nullptr) return treasures;
  CollectWantedKahou(&treasures, recipient, false);
  // ExecuteKahouGrant leaves a lord's treasure factor alone, so there is no new loyalty to predict
  // for him. All his treasures then compare equal at -2 and stay in value and index order.
  const bool predicts = !recipient->IsDaimyou();
  const auto predicted = [&](const CKahou* treasure) {
    return predicts ? PredictLoyaltyWithKahou(recipient, treasure) : kGrantNoPrediction;
  };
  // The keys are sorted from least to most important, which works only while sort keeps equal
  // elements in their earlier order. Take indices 1, 2, 3 with values 5, 9, 5 and predictions 12,
  // 10, 12: the index sort gives 1, 2, 3, the value sort 2, 1, 3, and the prediction sort 1, 3, 2.
  treasures.sort([](const CKahou* a, const CKahou* b) { return a->GetIndex() < b->GetIndex(); });
  treasures.sort([](const CKahou* a, const CKahou* b) { return a->GetValue() > b->GetValue(); });
  treasures.sort([&](const CKahou* a, const CKahou* b) { return predicted(a) > predicted(b); });
  return treasures;
}

// The tests run in a fixed order and the first that fails picks the message, so moving one changes
// which reason the player reads.
CommandRefusal CheckKahouGrantAvailable(const CGundan* corps) {
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (!IsValidRecord(corps) || !IsValidRecord(clan))
    return CommandRefusal{CommandRefusal::kWithoutText, {}};
  const CBushou* lord = clan->GetDaimyou();
  const CBushou* speaker = PickBestOfficer(corps, nullptr);
  if (lord != nullptr && IsInKaisen(lord->GetLocationObject()))
    return CommandRefusal{kGrantMsgLordEngaged,
                          {MsgArg::Of(speaker), MsgArg::Of(lord), MsgArg::Of(clan)}};
  // The loop stops at the first officer who is not the lord. Null entries are passed over and do
  // not count as officers.
  bool anyOfficer = false;
  const auto end = clan->BushouEnd(0);
  for (auto it = clan->BushouBegin(0); it != end && !anyOfficer; ++it)
    anyOfficer = *it != nullptr && !(*it)->IsDaimyou();
  if (!anyOfficer)
    return CommandRefusal{kGrantMsgNoOfficer, {MsgArg::Of(speaker), MsgArg::Of(lord)}};
  if (clan->CountKahou() == 0)
    return CommandRefusal{kGrantMsgNoTreasure, {MsgArg::Of(speaker), MsgArg::Of(lord)}};
  // The list is needed only for the call; just the returned count matters here.
  GameList<CBushou*> recipients;
  if (CollectKahouRecipients(clan, recipients, kGrantRecipientThreshold, false) == 0)
    return CommandRefusal{kGrantMsgNoRecipient, {MsgArg::Of(speaker), MsgArg::Of(lord)}};
  return CommandRefusal{};
}

// The flag withMessages governs the log entry, the sound and the speech. The transfer, the factor
// and the HUD refresh happen without it too.
void ExecuteKahouGrant(const KahouGrantParams& params, bool withMessages) {
  // This also guarantees that both lists have a front element to read below.
  if (!params.IsComplete()) return;
  CBushou* recipient = params.recipients.front();
  CKahou* treasure = params.treasures.front();
  CSeiryoku* clan = recipient != nullptr ? recipient->GetSeiryoku() : nullptr;
  if (!IsValidRecord(recipient) || !IsValidRecord(clan) || !IsValidRecord(treasure)) return;
  ISimPresentation& ui = GetSimPresentation();
  ui.RefreshHud();
  // The report comes before any change, so the recipient still has his old treasure and factor
  // while he speaks.
  if (withMessages && clan->IsPlayer()) {
    const std::string log = OrderMsg(kGrantMsgLog, {MsgArg::Of(recipient)});
    PostActionLog(kGrantLogCategory, 1, log.c_str(), clan);
    ui.PlaySe(kGrantSe, 0, 3);
    const std::string speech =
        OrderMsg(kGrantMsgSpeech, {MsgArg::Of(recipient), MsgArg::Of(recipient->GetDaimyou()),
                                   MsgArg::Text(treasure->GetName())});
    ui.ShowBushouMessageAt(speech.c_str(), recipient, nullptr);
  }
  if (!recipient->IsDaimyou())
    recipient->SetChuuseiFactor(static_cast<std::int32_t>(kGrantFactorTreasure),
                                static_cast<std::int8_t>(CalcKahouAffinity(recipient, treasure)));
  // The held treasure is read while it is still the old one, before the new one is handed over. If
  // he already holds the granted treasure, it is not sent back to the clan first.
  if (CKahou* held = recipient->GetKahou(); held != nullptr && held != treasure)
    GiveKahou(clan, held);
  GiveKahouToBushou(recipient, treasure);
}
