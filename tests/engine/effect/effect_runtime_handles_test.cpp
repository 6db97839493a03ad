// The runtime handle table: handles find their object only with their kind and generation,
// and every object finds its own handle.
#include "engine/effect/effect_runtime_handles.h"

#include <gtest/gtest.h>

#include <vector>

namespace obgl {
namespace effect_runtime_handles_test {

TEST(EffectRuntimeHandles, AHandleFindsItsObjectOnlyWithItsKindAndGeneration) {
  // The table is shared by the whole process, so a test has to remove what it adds; the entry
  // would otherwise point at a dead local.
  CEffectRuntimeHandles& handles = CEffectRuntimeHandles::Instance();
  int object = 0;
  const EffectHandle handle = handles.Add(&object, EffectRuntimeKind::Renderer);
  ASSERT_NE(handle, kNoEffectHandle);
  EXPECT_EQ(handles.Find(handle, EffectRuntimeKind::Renderer), &object);
  EXPECT_EQ(handles.Find(handle, EffectRuntimeKind::PoolBlock), nullptr);
  EXPECT_EQ(handles.HandleOf(&object, EffectRuntimeKind::Renderer), handle);
  EXPECT_EQ(handles.HandleOf(&object, EffectRuntimeKind::Element), kNoEffectHandle);
  // A removal with the wrong kind must fail and leave the entry in place, which the successful
  // removal after it confirms.
  EXPECT_FALSE(handles.Remove(handle, EffectRuntimeKind::Element));
  EXPECT_TRUE(handles.Remove(handle, EffectRuntimeKind::Renderer));
  EXPECT_EQ(handles.Find(handle, EffectRuntimeKind::Renderer), nullptr);
  EXPECT_EQ(handles.HandleOf(&object, EffectRuntimeKind::Renderer), kNoEffectHandle);
  EXPECT_FALSE(handles.Remove(handle, EffectRuntimeKind::Renderer));
  EXPECT_EQ(handles.Add(nullptr, EffectRuntimeKind::Renderer), kNoEffectHandle);
  EXPECT_EQ(handles.Find(kNoEffectHandle, EffectRuntimeKind::Renderer), nullptr);
}

TEST(EffectRuntimeHandles, ForgedWordsFindNothing) {
  CEffectRuntimeHandles& handles = CEffectRuntimeHandles::Instance();
  constexpr EffectHandle kForged[] = {0xFFFFFFFFu, 0x0000FFFFu, 0x12340001u, 0x00008001u};
  for (EffectHandle h : kForged) EXPECT_EQ(handles.Find(h, EffectRuntimeKind::PoolBlock), nullptr);
}

TEST(EffectRuntimeHandles, ManyObjectsKeepTheirOwnHandlesThroughRemovals) {
  CEffectRuntimeHandles& handles = CEffectRuntimeHandles::Instance();
  // Other code may already hold handles in the shared table, so the final count is compared with
  // this one and not with zero.
  const uint32_t before = handles.Count();
  // The vector gets its full size at once, because the table is keyed by the elements' positions
  // in memory and a reallocation would move them.
  std::vector<uint64_t> objects(3000);
  std::vector<EffectHandle> ids;
  for (uint64_t& o : objects) ids.push_back(handles.Add(&o, EffectRuntimeKind::Particle));
  // Every third object goes, 1000 of 3000, which leaves gaps among the survivors. The lookup from
  // object to handle must still reach the other 2000.
  for (size_t i = 0; i < objects.size(); i += 3) {
    EXPECT_TRUE(handles.Remove(ids[i], EffectRuntimeKind::Particle));
  }
  for (size_t i = 0; i < objects.size(); ++i) {
    const EffectHandle expected = i % 3 == 0 ? kNoEffectHandle : ids[i];
    ASSERT_EQ(handles.HandleOf(&objects[i], EffectRuntimeKind::Particle), expected) << i;
  }
  for (size_t i = 0; i < objects.size(); ++i) {
    if (i % 3 != 0) handles.Remove(ids[i], EffectRuntimeKind::Particle);
  }
  EXPECT_EQ(handles.Count(), before);
}

}  // namespace effect_runtime_handles_test
}  // namespace obgl
