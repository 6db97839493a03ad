// The battle scene's map-level managers come and go with the strategy map's managers.
#include "game/battle/scene/map_scene_managers.h"

#include "game/battle/scene/sound_emitter_manager.h"
#include "game/world/map_managers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

TEST(MapSceneManagers, TheSoundEmittersComeUpAndGoWithTheMapManagers) {
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) / "map_scene_managers";
  std::filesystem::create_directories(folder);
  auto block = std::make_unique<std::uint8_t[]>(CMapManagerBlock::kBlockBytes);
  obgl::CMemoryAllocator allocator;
  ASSERT_TRUE(allocator.Initialize(block.get(), CMapManagerBlock::kBlockBytes, 4, 4, 16));
  IMapSceneManagers* previous = SetMapSceneManagers(&GetMapSceneManagers());
  ASSERT_TRUE(MapManagersInitFrom(&allocator, folder.string()));
  CSoundEmitter* e = GetSoundEmitterManager().PlaySoundAt(300, {0, 0, 0, 1}, false, false);
  ASSERT_NE(e, nullptr);
  // No sound manager answers: it waits for a channel.
  EXPECT_EQ(e->flags & kEmitterWaiting, kEmitterWaiting);
  MapManagersRelease();
  EXPECT_EQ(GetSoundEmitterManager().PlaySoundAt(300, {0, 0, 0, 1}, false, false), nullptr);
  EXPECT_EQ(allocator.GetAllocatedBlockCount(), 0);
  SetMapSceneManagers(previous);
  allocator.Clear();
  std::filesystem::remove_all(folder);
}

}  // namespace
