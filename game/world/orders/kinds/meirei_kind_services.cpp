// The installed services of the order kinds.
#include "game/world/orders/kinds/meirei_kind_services.h"

#include <utility>

namespace {

IMeireiKindServices* gMeireiKindServices = nullptr;

}  // namespace

IMeireiKindServices* GetMeireiKindServices() { return gMeireiKindServices; }

IMeireiKindServices* SetMeireiKindServices(IMeireiKindServices* services) {
  return std::exchange(gMeireiKindServices, services);
}
