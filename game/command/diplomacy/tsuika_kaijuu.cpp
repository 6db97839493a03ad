// The additional winning-over offer.
#include "game/command/diplomacy/tsuika_kaijuu.h"

#include "game/command/diplomacy/kaijuu_order.h"
#include "game/command/order_frame.h"
#include "game/command/strategy/command_reports.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/sim_presentation.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/tribes/kokujin_support.h"
#include "game/world/turn/expense_ledger.h"
#include "game/world/world_accessors.h"

#include <array>

namespace {

// Offers the player an extra payment to win over a tribe, and on consent charges the first corps
// of the given clan and marks the tribe as paid. The speaker is an officer already working on that
// tribe where there is one. All tests and the question come before the first change, so a false
// result leaves gold, ledger and tribe as they were.
constexpr std::int32_t kTsuikaSeAsk = 12;
constexpr std::int32_t kTsuikaMsgAsk = 15648;
constexpr std::int32_t kTsuikaMsgPaid = 15649;

}  // namespace

CBushou* PickTsuikaKaijuuSpeaker(const CKokujin* tribe) {
  const CSeiryoku* player = GetPlayerSeiryoku();
  if (player == nullptr) return nullptr;
  CBushou* speaker = nullptr;
  if (const CMeireiManager* manager = GetMeireiManager(); manager != nullptr && tribe != nullptr) {
    // The registry's live list keeps the orders in the order they were registered.
    for (const CMeirei* order : manager->LiveOrders()) {
      const CEntityRef* target = order->GetFirstTarget();
      // There is no break, so among several unfinished orders for the tribe the last registered
      // one supplies the speaker. The test for officers guards the front() call.
      if (order->IsKind(CMeireiKaijuu::kKind) && !order->IsFinished() &&
          !order->Officers().empty() && target != nullptr && target->GetKokujin() == tribe)
        speaker = order->Officers().front();
    }
  }
  // With no matching order, the best officer of the player's first corps speaks.
  return speaker != nullptr ? speaker : PickBestOfficer(player->GetGundan(0), nullptr);
}

bool OfferTsuikaKaijuu(CKokujin* tribe, CSeiryoku* clan) {
  const CSeiryoku* player = GetPlayerSeiryoku();
  if (player == nullptr || tribe == nullptr || clan == nullptr) return false;
  // The price is worked out for the player's clan, though the gold comes from the clan passed in.
  const std::int32_t price = CalcExtraWinOverCost(tribe, player);
  CGundan* corps = clan->GetGundan(0);
  // An offer the corps cannot pay would empty its treasury for a partial price.
  if (!IsValidRecord(corps) || corps->GetGold() < price) return false;
  CBushou* speaker = PickTsuikaKaijuuSpeaker(tribe);
  const CBushou* lord = player->GetDaimyou();
  ISimPresentation& ui = GetSimPresentation();
  ui.PlaySe(kTsuikaSeAsk, 0, 3);
  const std::array<MsgArg, 4> question = {MsgArg::Of(speaker), MsgArg::Of(lord), MsgArg::Of(tribe),
                                          MsgArg::Number(price)};
  // Any answer other than 1 counts as a refusal.
  if (ui.Ask(kTsuikaMsgAsk, question, 0) != 1) return false;
  SpeakBushou(speaker,
              OrderMsg(kTsuikaMsgPaid, {MsgArg::Of(speaker), MsgArg::Of(lord), MsgArg::Of(tribe)}));
  // The ledger books the gold that really left the corps, measured before and after, rather than
  // the quoted price.
  const std::int32_t before = corps->GetGold();
  SubGundanKin(corps, price);
  const std::int32_t taken = before - corps->GetGold();
  if (corps->IsPlayerLordCorps())
    GetKinLedger().AddCategory(CMeireiKaijuu::kCostCategory, taken, false);
  tribe->SetExtraWinOverPaid(true);
  return true;
}
