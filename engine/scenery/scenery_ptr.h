// An owning pointer to a reference-counted engine object: drops its reference on reset.
#pragma once

#include <memory>

namespace obgl {

struct SceneryRelease {
  template <class T>
  void operator()(T* object) const {
    object->Release();
  }
};

template <class T>
using SceneryPtr = std::unique_ptr<T, SceneryRelease>;

}  // namespace obgl
