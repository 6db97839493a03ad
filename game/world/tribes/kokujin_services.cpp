// The installed services of the tribe rules.
#include "game/world/tribes/kokujin_services.h"

#include <utility>

namespace {

IKokujinServices* gKokujinServices = nullptr;

}  // namespace

IKokujinServices* GetKokujinServices() { return gKokujinServices; }

IKokujinServices* SetKokujinServices(IKokujinServices* services) {
  return std::exchange(gKokujinServices, services);
}
