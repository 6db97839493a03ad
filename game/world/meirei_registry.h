// The world's order registry: the running timed orders, each under a registry id. The
// orders and their registry belong to the order subsystem, which installs the factory
// that makes a registry; the world makes a new registry at every clear and owns it. Without
// a factory the world has no registry and no order runs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class CMeirei;

class IMeireiRegistry {
 public:
  virtual ~IMeireiRegistry() = default;

  // The running order with a registry id; null when none.
  virtual CMeirei* Find(std::int32_t id) const = 0;
  // The registry id of an order; -1 for null or an order not registered.
  virtual std::int32_t GetId(const CMeirei* order) const = 0;
  // Every running order, in registry order.
  virtual void ForEach(const std::function<void(CMeirei*)>& visit) const = 0;
  // After a load: binds every officer that an order lists to that order again.
  virtual void RebindOfficers() = 0;
  // The registry's own fix-up after a load, run by the refresh pass.
  virtual void PostLoadFixUp() = 0;
};

using MeireiRegistryFactory = std::unique_ptr<IMeireiRegistry> (*)();
// Installs the factory (null removes it); returns the previous one.
MeireiRegistryFactory SetMeireiRegistryFactory(MeireiRegistryFactory factory);
// A new registry, or null without a factory.
std::unique_ptr<IMeireiRegistry> CreateMeireiRegistry();
