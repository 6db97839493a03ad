#include "game/world/quest/quest_world_services.h"

#include "game/world/coalitions/rengou_membership.h"
#include "game/world/rules/lifecycle/officer_death.h"
#include "game/world/rules/officers/bushou_release.h"

namespace {

// The default: no proposal routine or conversion is known here; the rules that exist in
// this layer (death, release, coalition dissolution) are called directly.
class DefaultQuestWorldServices final : public IQuestWorldServices {};

DefaultQuestWorldServices& DefaultServices() {
  static DefaultQuestWorldServices services;
  return services;
}

IQuestWorldServices*& InstalledServices() {
  static IQuestWorldServices* installed = nullptr;
  return installed;
}

}  // namespace

void IQuestWorldServices::Propose(CSeiryoku*, CSeiryoku*, std::int32_t, const CGaikouProposal&,
                                  std::int32_t, bool) {}
void IQuestWorldServices::DemandKyoten(CSeiryoku*, CSeiryoku*, CKyoten*, std::int32_t) {}
void IQuestWorldServices::RequestAgainst(CSeiryoku*, CSeiryoku*, CSeiryoku*, std::int32_t, bool) {}
void IQuestWorldServices::EndRengouConfrontation() {
  DissolveRengou(0);
  DissolveRengou(1);
}
void IQuestWorldServices::RetireBushou(CBushou* officer) {
  KillBushouNaturally(officer, nullptr, true);
}
void IQuestWorldServices::DismissBushou(CBushou* officer, CSeiryoku*) {
  ReleaseBushouFromClan(officer);
}
void IQuestWorldServices::ReturnBushou(CBushou*, CMapObject*, bool) {}
void IQuestWorldServices::ComeOfAge(CBushou*) {}
void IQuestWorldServices::RefreshAllegiance() {}
void IQuestWorldServices::ConvertBasePair(CKyoten*, CKyoten*) {}
void IQuestWorldServices::ConvertBase(CKyoten*, std::int32_t) {}

IQuestWorldServices& GetQuestWorldServices() {
  IQuestWorldServices* installed = InstalledServices();
  return installed != nullptr ? *installed : DefaultServices();
}

IQuestWorldServices* SetQuestWorldServices(IQuestWorldServices* services) {
  IQuestWorldServices* previous = InstalledServices();
  InstalledServices() = services;
  return previous;
}
