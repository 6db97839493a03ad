// The installed services of the stratagem passes.
#include "game/world/stratagems/keiryaku_pass_services.h"

#include <utility>

namespace {
IKeiryakuPassServices* gKeiryakuPassServices = nullptr;
}  // namespace

IKeiryakuPassServices* GetKeiryakuPassServices() { return gKeiryakuPassServices; }

IKeiryakuPassServices* SetKeiryakuPassServices(IKeiryakuPassServices* services) {
  return std::exchange(gKeiryakuPassServices, services);
}
