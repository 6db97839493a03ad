// The observer seam of tools that check references.
#include "game/world/saved_reference_observer.h"

#include <utility>

ISavedReferenceObserver* SetSavedReferenceObserver(ISavedReferenceObserver* observer) {
  return std::exchange(saved_reference_detail::gObserver, observer);
}
