// What the launcher's settings dialog stores is what the game reads, and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "apps/launcher/model/config_dialog_model.h"
#include "apps/launcher/model/outer_config.h"
#include "fixtures/net/loopback_transport.h"
#include "fixtures/net/social_fake.h"
#include "fixtures/save/temp_cloud.h"
#include "game/save/registry_settings.h"
#include "game/save/system_options.h"
#include "net/facebook/facebook.h"
#include "platform/toolui/services.h"

namespace {

using h07launcher::CConfigH07DlgModel;
using h07launcher::COuterConfig;

// Two screens with the same sizes, so that choosing the second one changes the display number
// without changing which sizes can be picked.
h07launcher::DisplaySnapshot LauncherRoundTripScreens() {
  h07launcher::DisplaySnapshot snapshot;
  for (int i = 0; i < 2; ++i) {
    snapshot.displays.push_back({h07launcher::DisplayDeviceName(i),
                                 "Screen",
                                 {1920, 1040},
                                 {{1920, 1080, 60}, {1280, 720, 60}, {1600, 900, 60}}});
  }
  return snapshot;
}

// Gives each test its own configuration folder and social server, and puts back the process-wide
// state it touches: the environment variable, the headless services and the launcher's
// configuration singleton.
class LauncherSettingsRoundTrip : public ::testing::Test {
 protected:
  LauncherSettingsRoundTrip() : transport_(false, 60'000), fake_(transport_.server()) {
    folder_ = std::filesystem::path(stores_.KeyFolder()).parent_path() / "launcher_xdg";
    std::filesystem::create_directories(folder_ / "BelduOrva");
    fixtures::net::WriteSocialSettings((folder_ / "BelduOrva" / "social.ini").string());
    // The value is copied into a string before setenv, which may invalidate the pointer getenv
    // returned. hadConfig_ keeps an unset variable apart from one set to an empty string.
    const char* old = std::getenv("XDG_CONFIG_HOME");
    hadConfig_ = old != nullptr;
    savedConfig_ = hadConfig_ ? old : "";
    setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
    // Both objects outlive a single test. Message boxes left from an earlier one would upset the
    // count of exactly one below, and old settings could pass for the dialog's choices.
    plat::toolui::GetHeadlessServices().Reset();
    COuterConfig::GetInstance().ResetToDefaults();
  }
  ~LauncherSettingsRoundTrip() override {
    // Runs in the destructor's body, while the fake and the transport still exist; members are
    // destroyed only after it.
    bogsd::FacebookFinalize();
    COuterConfig::GetInstance().ResetToDefaults();
    plat::toolui::GetHeadlessServices().Reset();
    if (hadConfig_) {
      setenv("XDG_CONFIG_HOME", savedConfig_.c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    std::filesystem::remove_all(folder_);
  }

  // The order of declaration matters: fake_ is built from transport_'s server and so must come
  // after it, and members are destroyed in reverse.
  fixtures::CTempUserStores stores_;
  fixtures::net::LoopbackTransport transport_;
  fixtures::net::SocialFake fake_;
  std::filesystem::path folder_;
  bool hadConfig_ = false;
  std::string savedConfig_;
};

TEST_F(LauncherSettingsRoundTrip, TheDialogsChoicesAreWhatTheGameReads) {
  COuterConfig& config = COuterConfig::GetInstance();
  {
    // The block ends the dialog's life before the game's side reads, so the checks below see what
    // was stored and not what the dialog still holds.
    CConfigH07DlgModel dialog(config, LauncherRoundTripScreens,
                              [](const std::string&) { return true; });
    dialog.Open();
    dialog.OnRadio(1029);  // Window
    dialog.OnDisplaySelected(1);
    const auto& sizes = dialog.SizeList().entries;
    // OnSizeSelected takes a position in the list, so the size is looked up by its text and turned
    // into an index. The test then doesn't depend on how the list is sorted.
    const auto size = std::find(sizes.begin(), sizes.end(), "1280x720");
    ASSERT_NE(size, sizes.end());
    dialog.OnSizeSelected(static_cast<int>(size - sizes.begin()));
    for (int id : {1017, 1018, 1021, 1022, 1024, 1027}) dialog.OnRadio(id);
    dialog.SelectTab(1);
    dialog.SetEditText(h07launcher::kIdLoginEdit, fixtures::net::kSocialUser);
    dialog.SetEditText(h07launcher::kIdPasswordEdit, fixtures::net::kSocialPassword);
    dialog.OnEditTimer();
    dialog.OnAuthenticate();
    // No message loop runs here, so the test calls the poll timer itself and sleeps between calls
    // to let the login proceed. Reaching the 20 seconds only ends the loop; the message box check
    // after it decides whether the login finished.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (dialog.AuthPollRunning() && std::chrono::steady_clock::now() < limit) {
      dialog.OnAuthPollTimer();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(plat::toolui::GetHeadlessServices().ShownMessageBoxes().size(), 1u);
    // The password must not travel over a plain connection.
    EXPECT_EQ(transport_.server().plainConnections(), 0);
    dialog.OnConfirm();
  }

  // A fresh options object, filled by the read alone. Option 1 is the display index chosen above,
  // and 1280 by 720 is the size found by its text.
  CSystemOptions options;
  ReadRegistrySettings(options);
  EXPECT_EQ(options.Get(30), 1);
  EXPECT_EQ(options.GetWidth(), 1280);
  EXPECT_EQ(options.GetHeight(), 720);
  EXPECT_EQ(options.Get(1), 1);
  EXPECT_EQ(options.Get(13), 2);
  EXPECT_EQ(options.Get(14), 1);
  EXPECT_FALSE(options.GetFlag(0));
  EXPECT_TRUE(options.GetFlag(1));
  EXPECT_FALSE(options.GetFlag(2));
  EXPECT_FALSE(options.GetFlag(3));
  for (int flag = 37; flag <= 39; ++flag) EXPECT_TRUE(options.GetFlag(flag)) << flag;
  EXPECT_STREQ(options.GetAccountName(), fixtures::net::kSocialUser);
  EXPECT_STREQ(options.GetAccountCredential(), fixtures::net::kSocialPassword);

  // What the game writes back loads into the launcher's table, the credential included.
  options.SetAccountCredential("changed in game");
  // Option 13 was 2 after the dialog. Changing it and the credential lets the checks tell values
  // the game wrote from those the launcher stored earlier.
  options.Set(13, 0);
  WriteRegistrySettings(options);
  // Clears the launcher's table first, so that what is checked can only have come in through Load.
  config.ResetToDefaults();
  ASSERT_TRUE(config.Load());
  EXPECT_STREQ(config.GetText(h07launcher::kBuffer), "changed in game");
  EXPECT_STREQ(config.GetText(h07launcher::kFbAccount), fixtures::net::kSocialUser);
  EXPECT_EQ(config.GetInt(h07launcher::kCgQuality), 0);
  // The display and the width were not changed in between; they must survive the game's read and
  // write as the dialog left them.
  EXPECT_EQ(config.GetInt(h07launcher::kAdapterNo), 1);
  EXPECT_EQ(config.GetInt(h07launcher::kWidth), 1280);
}

}  // namespace
