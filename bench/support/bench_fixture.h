// A benchmark's own fixture: the device, world or stage a benchmark measures on, made on the
// benchmark's first use and dropped when its results are reported (the benchmark programs'
// main, bench_main.cpp, does that), so that no device, world or singleton a benchmark set up
// outlives it and the next benchmark starts from a clean process state.
#pragma once

#include <memory>
#include <mutex>
#include <typeindex>
#include <utility>
#include <vector>

namespace hzbench {

namespace detail {

struct FixtureSlot {
  virtual ~FixtureSlot() = default;
  std::type_index type = typeid(void);
  int key = 0;
};

template <class T>
struct TypedFixtureSlot final : FixtureSlot {
  template <class... Args>
  explicit TypedFixtureSlot(Args&&... args) : value(std::forward<Args>(args)...) {}
  T value;
};

struct FixtureRegistry {
  std::recursive_mutex mutex;
  // In the order they were made; dropped in the reverse order.
  std::vector<std::unique_ptr<FixtureSlot>> slots;
};

FixtureRegistry& Fixtures();

}  // namespace detail

// The running benchmark's fixture of type T (and key, for two of one type), made from args on
// its first use; every thread of a threaded benchmark gets the same one.
template <class T, int Key = 0, class... Args>
T& Fixture(Args&&... args) {
  detail::FixtureRegistry& registry = detail::Fixtures();
  std::lock_guard<std::recursive_mutex> lock(registry.mutex);
  for (const auto& slot : registry.slots) {
    if (slot->type == typeid(T) && slot->key == Key)
      return static_cast<detail::TypedFixtureSlot<T>&>(*slot).value;
  }
  auto slot = std::make_unique<detail::TypedFixtureSlot<T>>(std::forward<Args>(args)...);
  slot->type = typeid(T);
  slot->key = Key;
  T& value = slot->value;
  registry.slots.push_back(std::move(slot));
  return value;
}

// Drops every fixture, the last made first.
void ReleaseFixtures();

}  // namespace hzbench
