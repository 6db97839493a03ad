/*
 * Takes a trait away from an officer and undoes the loyalty bonus it gave to others. The trait is
 * cleared first, then the residents' factors if it was the castle-lord trait, and the player is
 * told last.
 */
#include "game/world/rules/tokusei_rules.h"

#include "game/resource/msg_args.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"

namespace {

constexpr std::int32_t kCastleLordBonusFactor = 25;
constexpr std::int32_t kMsgTokuseiForgotten = 18737;
constexpr std::int32_t kSeTokuseiForgotten = 16;

// The active base where the officer, a member of a clan, is castle lord; null otherwise.
CKyoten* CastleOfTokuseiHolder(const CBushou* officer) {
  if (officer->GetSeiryoku() == nullptr || !officer->IsJoushu()) return nullptr;
  CKyoten* base = AsKyoten(officer->GetLocationObject());
  return base != nullptr && base->IsOnMap() ? base : nullptr;
}

}  // namespace

void ForgetTokusei(CBushou* officer, const CTokusei* trait, bool report) {
  if (officer == nullptr || trait == nullptr) return;
  const std::int32_t id = trait->GetIndex();
  // Leaving here keeps a trait that was not held from clearing loyalty factors or posting a
  // message.
  if (officer->HasTokusei(id) == 0) return;
  officer->SetTokusei(id, 0);
  if (id == kCastleLordBonusTokusei) {
    // An officer who is not castle lord of an active base has no residents to clear, so only the
    // trait itself goes.
    if (CKyoten* base = CastleOfTokuseiHolder(officer)) {
      for (CBushou* resident : base->GetResidents()) {
        // The clan's lord may live in the same base; his factor is left as it is.
        if (resident != nullptr && !resident->IsDaimyou())
          resident->SetChuuseiFactor(kCastleLordBonusFactor, 0);
      }
    }
  }
  if (report && officer->IsInPlayerLordCorps()) {
    ISimPresentation& ui = GetSimPresentation();
    ui.PlaySe(kSeTokuseiForgotten, 0, 0);
    const MsgArg args[] = {MsgArg::Of(officer), MsgArg::Text(trait->GetName())};
    PostActionLog(0, 0, ui.GetMsg(kMsgTokuseiForgotten, args, 2), officer->GetSeiryoku());
  }
}
