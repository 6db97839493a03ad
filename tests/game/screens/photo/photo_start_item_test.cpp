/*
 * Checks that the start menu's photo item follows the contents of the screenshot folder: disabled
 * without a folder, still disabled with a file that merely has a picture's name, enabled once a
 * JFIF picture is there. The menu is closed and reopened after each change to the folder, since
 * the item's state is checked after an opening.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/owinsys/screenshot_folder.h"
#include "game/screens/startup/startup_menu_ctrl.h"
#include "game/screens/startup/startup_widgets.h"
#include "tests/game/screens/startup/startup_test_host.h"

namespace {

class PhotoStartItem : public startup_test::StartupToolkitTest {};

TEST_F(PhotoStartItem, ThePhotoItemIsActiveOnceTheFolderHoldsAPicture) {
  widget* root = MakeRoot(sized_.size.cx, sized_.size.cy);
  auto* menu = new CStartupMenuCtrl(root);
  // The save scan is replaced by one that finds nothing.
  menu->saveScan = [] { return false; };
  menu->Initialize();
  menu->Open(false);
  EXPECT_FALSE(menu->Item(startup_menu_ctrl::kPhotoItem)->IsEnabled());
  const std::filesystem::path shots =
      env_->Root() / "home" / "Documents" / "BelduOrva" / "Hazumira??" / "SCREENSHOT";
  std::filesystem::create_directories(shots);
  // A PNG under a picture's name does not count; a JFIF picture does.
  fixtures::WriteBytes(shots / "S_1.jpg", "\x89PNG\r\n\x1a\n0123456789abcdef");
  menu->Deactivate();
  menu->Open(false);
  EXPECT_FALSE(menu->Item(startup_menu_ctrl::kPhotoItem)->IsEnabled());
  fixtures::WriteJfifPicture(shots / "2015_07_04-09-05-03-007.jpg", 0x102030);
  menu->Deactivate();
  menu->Open(false);
  EXPECT_TRUE(menu->Item(startup_menu_ctrl::kPhotoItem)->IsEnabled());
}

}  // namespace
