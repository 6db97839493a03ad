// The installed world services.
#include "game/world/world_services.h"

#include <utility>

namespace {

// Holds one installed pointer and a do-nothing fallback, so GetWorldServices gives a usable
// reference even before anything is installed.
class CNoWorldServices final : public IWorldServices {};

CNoWorldServices gNoWorldServices;
IWorldServices* gWorldServices = nullptr;

}  // namespace

IWorldServices* SetWorldServices(IWorldServices* services) {
  // Just the pointer is kept, so the object must outlive its installation.
  return std::exchange(gWorldServices, services);
}

IWorldServices& GetWorldServices() {
  return gWorldServices != nullptr ? *gWorldServices : gNoWorldServices;
}
