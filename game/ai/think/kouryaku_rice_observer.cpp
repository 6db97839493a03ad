// The observer seam of the campaign's census.
#include "game/ai/think/kouryaku_rice_observer.h"

#include <utility>

namespace {
IKouryakuRiceObserver* gObserver = nullptr;
}  // namespace

IKouryakuRiceObserver* SetKouryakuRiceObserver(IKouryakuRiceObserver* observer) {
  return std::exchange(gObserver, observer);
}

IKouryakuRiceObserver* KouryakuRiceObserver() { return gObserver; }
