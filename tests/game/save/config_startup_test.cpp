/*
 * Puts display values into a temporary registry, runs the startup load, then checks that the
 * configuration file was created and that the display values match the registry. It then changes
 * one stored option, saves through the shutdown path and reads the result back.
 */
#include "game/save/config_startup.h"

#include <gtest/gtest.h>

#include "fixtures/save/temp_cloud.h"
#include "game/save/registry_settings.h"
#include "game/save/system_config.h"
#include "platform/store/store.h"

namespace {

TEST(ConfigStartup, FirstStartWritesTheFileAndDisplayValuesFollowTheRegistry) {
  fixtures::CTempUserStores stores;
  ASSERT_TRUE(RegWriteInt(kSectionConfigs, "WIDTH", 1920));
  ASSERT_TRUE(RegWriteInt(kSectionConfigs, "HEIGHT", 1080));
  ASSERT_TRUE(RegWriteInt(kSectionConfigs, "WINDOW_MODE", 0));
  ASSERT_TRUE(RegWriteInt(kSectionConfigs, "SWAPEFFECT", 2));
  ASSERT_TRUE(LoadSystemConfigAtStartup());
  EXPECT_TRUE(plat::store::FileExists(kSystemConfigFileName));
  const DisplayConfigValues display = GetDisplayConfigValues();
  EXPECT_EQ(display.width, 1920);
  EXPECT_EQ(display.height, 1080);
  EXPECT_TRUE(display.fullScreen) << "window mode 0 is full screen, as the launcher writes it";
  EXPECT_TRUE(display.discard);
  EXPECT_FALSE(display.flip);

  CSystemConfig::GetInstance().GetStoredOptions().Set(7, 0);
  ASSERT_TRUE(SaveSystemConfigAtShutdown());
  // A second configuration object has only the saved data to read, so the singleton's memory
  // cannot make this pass.
  CSystemConfig fresh;
  ASSERT_TRUE(fresh.LoadAtStartup());
  EXPECT_EQ(fresh.GetOptions().Get(7), 0);
}

}  // namespace
