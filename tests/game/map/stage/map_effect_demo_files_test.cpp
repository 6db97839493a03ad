// The demo data's map effect files: every kind of the stage's catalogue has a real effect
// file that loads into an effect object, and a played effect runs for its duration.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/effect/effect_object.h"
#include "engine/gfx/texture_file.h"
#include "fixtures/effect/effect_pool.h"
#include "fixtures/map/demo_stage_data.h"
#include "fixtures/map/map_effect_data.h"
#include "game/map/stage/map_effect_manager.h"

namespace {

using obgl::CEffectObject;

// The returned object lives in the allocator's memory, so a caller must Release() it while the
// pool still exists.
CEffectObject* LoadEffectFile(const std::vector<std::uint8_t>& bytes,
                              obgl::IMemoryAllocator* allocator) {
  obgl::CByteArrayInputStream stream;
  stream.Open(bytes.data(), 0, std::uint32_t(bytes.size()));
  return CEffectObject::Load(stream, allocator, 0);
}

TEST(MapEffectDemoFiles, EveryKindsFileLoadsIntoAnEffectObject) {
  const std::map<std::uint32_t, std::vector<std::uint8_t>> entries = fixtures::DemoStageEntries();
  std::map<fixtures::MapEffectPayload, int> payloads;
  for (std::int32_t id = 0; id < kMapEffectKinds; ++id) {
    const std::uint32_t fileId = std::uint32_t(MapEffectKind(id).fileId);
    const auto entry = entries.find(fileId);
    // A fatal assertion, because the lines below dereference the iterator and must not run on
    // end().
    ASSERT_NE(entry, entries.end()) << "kind " << id << " file " << fileId;
    // A fresh pool for each kind, so that blocks still live after the Release() below can only
    // belong to this kind's file.
    fixtures::EffectPool pool;
    CEffectObject* object = LoadEffectFile(entry->second, pool.Allocator());
    ASSERT_NE(object, nullptr) << "kind " << id << " file " << fileId;
    EXPECT_EQ(object->ContainerCount(), 1u);
    EXPECT_EQ(object->Container(0).EffectCount(), 1u);
    // Only the distinct keys matter: the size checked after the loop is the number of different
    // payloads met, not of kinds.
    ++payloads[fixtures::MapEffectPayloadOf(fileId)];
    object->Release();
    EXPECT_EQ(pool.LiveBlocks(), 0) << "kind " << id;
  }
  EXPECT_EQ(payloads.size(), 3u) << "every payload serves some kind";
}

TEST(MapEffectDemoFiles, APlayedEffectRunsForItsDurationAndThenIsFinished) {
  // A burst: an emitter feeding a sprite element.
  std::uint32_t fileId = 0;
  while (fixtures::MapEffectPayloadOf(fileId) != fixtures::MapEffectPayload::kBurst) ++fileId;
  fixtures::EffectPool pool;
  CEffectObject* object = LoadEffectFile(fixtures::MapEffectFile(fileId), pool.Allocator());
  ASSERT_NE(object, nullptr);
  obgl::CEffectContainer& container = object->Container(0);
  container.SetActive(true);
  constexpr float kStep = 0.1f;
  // Adding 0.5 rounds to the nearest whole step, since 0.1f is inexact and plain truncation could
  // lose one; a duration of 2 s would give 20 steps.
  const int steps = int(fixtures::kMapEffectFileDuration / kStep + 0.5f);
  // Stops one step short of the duration: with 20 steps it makes 19 updates, and the container
  // must be unfinished after each.
  for (int i = 0; i < steps - 1; ++i) {
    container.Update(kStep);
    EXPECT_FALSE(container.IsFinished()) << "step " << i;
  }
  EXPECT_GT(object->LiveParticleCount(), 0) << "the burst emitted";
  // The first update brings the time to about the duration and the second a whole step past it, so
  // the rounding summed over the steps cannot decide the result.
  container.Update(kStep);
  container.Update(kStep);
  EXPECT_TRUE(container.IsFinished());
  object->Release();
  EXPECT_EQ(pool.LiveBlocks(), 0);
}

TEST(MapEffectDemoFiles, TheSharedTextureSetIsATextureFileOfThreeTextures) {
  const std::map<std::uint32_t, std::vector<std::uint8_t>> entries = fixtures::DemoStageEntries();
  const std::vector<std::uint8_t>& set = entries.at(kMapEffectTextureFile);
  // The parser takes a pointer without a length, so a set that is too short has to end the test
  // here.
  ASSERT_GE(set.size(), 28u);
  obgl::S_GT1G_HEADER header;
  const obgl::TextureHeaderResult result = obgl::ParseTextureFileHeaderStart(set.data(), header);
  EXPECT_TRUE(result == obgl::TextureHeaderResult::Ok ||
              result == obgl::TextureHeaderResult::NeedsLongHeader);
  EXPECT_EQ(header.textureCount, 3u);
}

}  // namespace
