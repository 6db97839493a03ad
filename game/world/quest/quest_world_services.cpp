/*
 * Supplies the default answers behind the quest commands' service interface, mostly by forwarding
 * to the rule functions for diplomacy, officers and bases. Callers go through
 * GetQuestWorldServices, which picks an installed object or else one shared default. The default
 * class overrides nothing, so an installed subclass can replace single operations and inherit the
 * rest.
 */
#include "game/world/quest/quest_world_services.h"

#include "game/ai/diplomacy/gaikou_proposals.h"
#include "game/command/order_frame.h"
#include "game/core/scene_types.h"

#include "game/world/bases/kyoten.h"
#include "game/world/coalitions/rengou_membership.h"
#include "game/world/entity_ref.h"
#include "game/world/game_rules.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/rules/bases/kyoten_placement.h"
#include "game/world/rules/lifecycle/death_rules.h"
#include "game/world/rules/lifecycle/officer_death.h"
#include "game/world/rules/officers/bushou_release.h"
#include "game/world/rules/officers/bushou_transfer.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <array>

namespace {

// The fixed scenario scripts' seven alternative clan names.
constexpr std::array<const char*, 7> kAlternativeClanNames = {
    "Hokuriku", "Tokai", "Kinai", "San'in", "San'yo", "Nankai", "Saikai"};

// The default: the rules of this layer called directly.
class DefaultQuestWorldServices final : public IQuestWorldServices {};

// Built on first use and kept for the whole run, so the switches stored in it last between calls.
DefaultQuestWorldServices& DefaultServices() {
  static DefaultQuestWorldServices services;
  return services;
}

// Returns a reference to the pointer, which lets the setter assign through it.
IQuestWorldServices*& InstalledServices() {
  static IQuestWorldServices* installed = nullptr;
  return installed;
}

}  // namespace

// The script's value is the request's quiet flag, as with its proposals; the requests take
// no join flag.
void IQuestWorldServices::DemandKyoten(CSeiryoku* demander, CSeiryoku* holder, CKyoten* base,
                                       std::int32_t value) {
  RequestReinforcement(demander, holder, base, value != 0);
}
void IQuestWorldServices::RequestAgainst(CSeiryoku* requester, CSeiryoku* asked, CSeiryoku* target,
                                         std::int32_t value, bool) {
  RequestMediatedCeasefire(requester, asked, target, value != 0);
}
// Covers both records of the coalition table, ids 0 and 1.
void IQuestWorldServices::EndRengouConfrontation() {
  DissolveRengou(0);
  DissolveRengou(1);
}
void IQuestWorldServices::RetireBushou(CBushou* officer) {
  if (!IsValidRecord(officer)) return;
  KillBushouRequest request;
  request.officer = officer;
  KillBushou(request);
}
void IQuestWorldServices::DismissBushou(CBushou* officer, CSeiryoku*) {
  ReleaseBushouFromClan(officer);
}
// An officer without an active place is left unchanged, because the place supplies his corps.
void IQuestWorldServices::ComeOfAge(CBushou* officer) {
  if (officer == nullptr) return;
  CMapObject* place = officer->GetLocationObject();
  if (!IsActiveMapObject(place)) return;
  // A local copy of the location, so the move does not work from a reference it may itself be
  // changing.
  const CEntityRef here = officer->GetLocation();
  MoveBushou(officer, place->GetGundan(), &here, false);
  if (const CWorld* world = GetWorld(); world != nullptr && world->GetGameState() != nullptr)
    officer->SetJoinDate(world->GetGameState()->GetCurrentDate());
  // Runs after the move, so the choice of lord can take the new officer into account.
  if (IGameRules* rules = GetGameRules()) rules->RefreshCastleLord(place);
}
void IQuestWorldServices::ConvertBasePair(CKyoten* a, CKyoten* b) {
  // The swap works on ids, so the null test must come before they are read.
  if (a != nullptr && b != nullptr) SwapKyotenRoles(a->GetIndex(), b->GetIndex());
}
void IQuestWorldServices::ConvertBase(CKyoten* base, std::int32_t kind) {
  RebuildKyotenMainBuilding(base, kind, nullptr);
}

const char* IQuestWorldServices::GetAlternativeClanName(std::int32_t index) const {
  return index >= 0 && index < std::int32_t(kAlternativeClanNames.size())
             ? kAlternativeClanNames[std::size_t(index)]
             : nullptr;
}
bool IQuestWorldServices::IsStrategyScene() const {
  return GetCurrentSceneType() == scene_type::kStrategy;
}

IQuestWorldServices& GetQuestWorldServices() {
  IQuestWorldServices* installed = InstalledServices();
  return installed != nullptr ? *installed : DefaultServices();
}

// Does not take ownership: the object must outlive its installation. Passing the returned pointer
// back restores the earlier state, null included.
IQuestWorldServices* SetQuestWorldServices(IQuestWorldServices* services) {
  IQuestWorldServices* previous = InstalledServices();
  InstalledServices() = services;
  return previous;
}
