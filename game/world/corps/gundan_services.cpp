// The installed corps services.
#include "game/world/corps/gundan_services.h"

#include "game/world/corps/gundan.h"

#include <utility>

namespace {

// Held but not owned: the installed object must outlive its installation, and the interface's
// protected destructor rules out deleting it through this pointer.
IGundanServices* gGundanServices = nullptr;

}  // namespace

IGundanServices* GetGundanServices() { return gGundanServices; }

// Handing back the previous pointer lets a caller put it back afterwards, as when a test installs
// a double for a while.
IGundanServices* SetGundanServices(IGundanServices* services) {
  return std::exchange(gGundanServices, services);
}

std::int32_t CorpsSoldierNeed(const CGundan* corps, std::int32_t flag) {
  IGundanServices* services = GetGundanServices();
  return services != nullptr && corps != nullptr ? services->CorpsSoldierNeed(corps, flag) : 0;
}

const char* GetGundanNameFor(const CBushou* officer, const CGundan* corps) {
  if (corps == nullptr) return "";
  IGundanServices* services = GetGundanServices();
  return services != nullptr ? services->GetGundanNameFor(officer, corps) : corps->GetName();
}
