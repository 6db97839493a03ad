/*
 * Loads an image of effect records through CEffectDataImage with one check per record, first
 * intact and then with a single word damaged. LoadCase builds the image and the list of checks,
 * and Heap gives the loader an allocator whose use can be measured. The intact image must load.
 * Each damaged one must be refused with the allocator's used size back where it was before the
 * load.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/memory_allocator.h"
#include "engine/effect/particle/effect_data_image.h"
#include "engine/effect/particle/effect_record.h"
#include "engine/effect/particle/particle_record_verifiers.h"
#include "fixtures/effect/particle_fixture_records.h"
#include "fixtures/effect/particle_fixture_set.h"

namespace obgl {
namespace {

namespace fp = fixtures::particle;

constexpr std::uint32_t kParticleBytes = 512;

// An image of the whole dynamics set plus a shape and a trigger, with the loader's checks
// of every record in it.
struct LoadCase {
  fp::DynamicsSet set = fp::BuildDynamicsSet();
  std::vector<std::uint8_t> image;
  std::uint32_t shape = 0, trigger = 0;
  std::vector<S_EFFECT_RECORD_CHECK> checks;

  LoadCase() {
    fixtures::EffectDataBuilder b;
    // The set's bytes must go in first: its record offsets count from the start of its own image
    // and would be wrong with anything placed in front. The shape and the trigger get their
    // offsets from the builder.
    b.PutBytes(set.image);
    shape = fp::PutShape(b, EmissionShapeKind::SphereVolume);
    trigger = fp::PutRegionTrigger(b, 4, 3, EmissionShapeKind::Box);
    image = b.Bytes();
    // Turns a list of offsets into one check each; bytes is the size of the record that the
    // checked record works on, or 0 for kinds given none.
    const auto add = [this](EffectRecordVerifier verify, const std::vector<std::uint32_t>& at,
                            std::uint32_t bytes) {
      for (std::uint32_t offset : at) checks.push_back({verify, offset, bytes});
    };
    add(VerifyParticleMoverRecord, set.movers, kParticleBytes);
    add(VerifyParticleVectorSourceRecord, set.sources, kParticleBytes);
    add(VerifyParticleForceRecord, set.forces, kParticleBytes);
    add(VerifyRigidMotionRecord, set.rigid, kParticleBytes);
    add(VerifyRigidTorqueRecord, set.torques, kParticleBytes);
    add(VerifyPropertyAnimatorRecord, set.animators, fp::kAnimatedRecordBytes);
    add(VerifyForceFieldRecord, set.fields, 0);
    add(VerifyEmissionShapeRecord, {shape}, 0);
    add(VerifyRegionTriggerRecord, {trigger}, 0);
  }
  // Changes only the combined image, one 32-bit word at a byte offset; set and the checks stay as
  // built, so the checks still look at the same places.
  void Patch(std::uint32_t at, std::uint32_t value) {
    RecordField<std::uint32_t>(image.data(), at) = value;
  }
};

struct Heap {
  static constexpr std::size_t kBytes = 1 << 20;
  // The 64 extra bytes leave room to move the start up to an aligned address. block is declared
  // before allocator, so it is also destroyed after it.
  std::unique_ptr<std::uint8_t[]> block = std::make_unique<std::uint8_t[]>(kBytes + 64);
  CMemoryAllocator allocator;
  Heap() {
    // An address 16 past a multiple of 64 moves up by 48. The outer remainder turns a shift of 64
    // into 0 when the address is already aligned.
    auto* aligned = block.get() + (64 - reinterpret_cast<std::uintptr_t>(block.get()) % 64) % 64;
    EXPECT_TRUE(allocator.Initialize(aligned, kBytes, 4, 4, 16));
  }
};

TEST(ParticleRecordLoad, TheWholeSetLoads) {
  LoadCase c;
  Heap heap;
  // Declared after heap, so the loaded image is destroyed while its allocator still exists.
  const CEffectDataImage loaded = CEffectDataImage::Load(&heap.allocator, c.image, c.checks);
  EXPECT_TRUE(static_cast<bool>(loaded));
}

TEST(ParticleRecordLoad, EveryMalformedRecordRefusesTheBlockAndGivesItsMemoryBack) {
  struct Malformed {
    const char* what;
    // A function and not a fixed number, because the offset is known only once a LoadCase has been
    // built. The lambdas capture nothing, which lets them convert to this plain pointer.
    std::uint32_t (*at)(const LoadCase&);
    std::uint32_t value;
  };
  // Each row damages one word. Several kind values sit just past the valid range: the set holds 20
  // fields, 29 animators and 17 forces, and the rows use 20, 29 and 17.
  const Malformed cases[] = {
      {"shape kind 12", [](const LoadCase& c) { return c.shape + 4; }, 12},
      {"image-less shape of the wrong size", [](const LoadCase& c) { return c.shape; }, 100},
      {"trigger kind 5", [](const LoadCase& c) { return c.trigger + 4; }, 5},
      {"field kind 20", [](const LoadCase& c) { return c.set.fields[1] + 4; }, 20},
      {"group child count past the record", [](const LoadCase& c) { return c.set.fields[0] + 44; },
       40},
      {"animator kind 29", [](const LoadCase& c) { return c.set.animators[4] + 4; }, 29},
      {"impulse key count past the record",
       [](const LoadCase& c) { return c.set.animators[5] + 28; }, 99},
      {"animator target past the record", [](const LoadCase& c) { return c.set.animators[0] + 8; },
       4096},
      {"mover kind 12", [](const LoadCase& c) { return c.set.movers[3] + 4; }, 12},
      {"stored callback mover kind 11", [](const LoadCase& c) { return c.set.movers[3] + 4; }, 11},
      {"source kind 21", [](const LoadCase& c) { return c.set.sources[0] + 4; }, 21},
      {"slot index 4", [](const LoadCase& c) { return c.set.sources[13] + 16; }, 4},
      {"force kind 17", [](const LoadCase& c) { return c.set.forces[2] + 4; }, 17},
      {"rigid kind 19", [](const LoadCase& c) { return c.set.rigid[0] + 4; }, 19},
      {"torque kind 12", [](const LoadCase& c) { return c.set.torques[0] + 4; }, 12},
      {"integrator force link outside the block",
       [](const LoadCase& c) { return c.set.movers[0] + 20; }, 0x7FFFFFF0},
  };
  for (const Malformed& m : cases) {
    // Built anew for each row, so damage from an earlier row cannot cause the refusal.
    LoadCase c;
    c.Patch(m.at(c), m.value);
    Heap heap;
    // Read after Initialize, so whatever the allocator already counts as used is part of the
    // baseline.
    const std::size_t before = heap.allocator.GetUsedSize();
    const CEffectDataImage loaded = CEffectDataImage::Load(&heap.allocator, c.image, c.checks);
    EXPECT_FALSE(static_cast<bool>(loaded)) << m.what;
    // loaded is still alive here, so the memory must have been returned by the failed load itself
    // and not by the destructor.
    EXPECT_EQ(heap.allocator.GetUsedSize(), before) << m.what;
  }
}

}  // namespace
}  // namespace obgl
