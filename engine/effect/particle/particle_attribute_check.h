// The particle attributes a motion graph writes and reads, gathered from the mover at its
// root (its inner movers, forces, sources, rigid-body and torque nodes), so that the element
// that owns the graph refuses, when it is loaded, a graph whose attributes its records lack
// instead of writing through an absent (-1) offset.
#pragma once

#include <cstdint>

#include "engine/effect/particle/particle_attributes.h"

namespace obgl {

struct ParticleAttributeMask {
  std::uint64_t bits[2] = {0, 0};
  // A transformed mover (kinds 5..7) writes the drawn sizes wherever the base sizes exist.
  bool sizeUpdate = false;

  void Add(int id) { bits[id / 64] |= std::uint64_t{1} << (id % 64); }
  bool Has(int id) const { return (bits[id / 64] >> (id % 64) & 1u) != 0; }
};

// The attributes the graph of a verified mover needs.
ParticleAttributeMask RequiredParticleAttributes(const void* mover);
// Whether every attribute of `mask` has an offset in the element's table.
bool ElementHasAttributes(const ParticleElementView& element, const ParticleAttributeMask& mask);

}  // namespace obgl
