/*
 * Tests the launcher's display mode list and the model behind its configuration dialog, with
 * headless services in place of real windows. The mode tests pass hand-made display snapshots to
 * BuildDisplayModeList and compare the sizes that remain. The dialog tests drive the model by
 * control ids and timer ticks, then compare three places: its controls, the settings table in
 * memory and the store on disk. The account tests add a fake social service over a loopback
 * transport and poll the check by hand. In them the order of calls matters, as an edit tick must
 * enable the button before it is pressed.
 */
#include "apps/launcher/model/config_dialog_model.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "apps/launcher/model/launcher_start.h"
#include "apps/launcher/model/outer_config.h"
#include "fixtures/net/loopback_transport.h"
#include "fixtures/net/social_fake.h"
#include "net/facebook/facebook.h"
#include "platform/toolui/services.h"
#include "platform/win/window.h"
#include "tests/apps/launcher/model/launcher_test_env.h"

namespace h07launcher {
namespace {

using fixtures::net::SocialFault;
namespace toolui = plat::toolui;

// Gives each size twice, at 60 and 75 Hz, so the tests that use it also show that a size is listed
// once whatever its refresh rates.
std::vector<ReportedMode> Modes(std::initializer_list<std::pair<int32_t, int32_t>> sizes) {
  std::vector<ReportedMode> modes;
  for (const auto& [w, h] : sizes) {
    modes.push_back({w, h, 60});
    modes.push_back({w, h, 75});  // refresh rates repeat a size
  }
  return modes;
}

// Two screens: the first offers the sizes of the usual list, the second a few of its own.
DisplaySnapshot TwoScreens() {
  // Both work areas are 40 lines lower than the screen's own mode, which matters in window mode:
  // the second holds 1280x720 but not 1024x768. Tests change their own copy of the snapshot.
  DisplaySnapshot snapshot;
  snapshot.displays.push_back(
      {DisplayDeviceName(0),
       "Screen A",
       {1920, 1040},
       Modes({{1920, 1080}, {1680, 1050}, {1280, 1024}, {1280, 720}, {800, 600}, {2560, 1080}})});
  snapshot.displays.push_back(
      {DisplayDeviceName(1), "Screen B", {1366, 728}, Modes({{1366, 768}, {1600, 900}})});
  return snapshot;
}

// Reduces modes to width and height in list order, so a comparison checks the order as well as the
// content.
std::vector<std::string> Sizes(const std::vector<DisplayMode>& list) {
  std::vector<std::string> sizes;
  for (const DisplayMode& m : list)
    sizes.push_back(std::to_string(m.width) + "x" + std::to_string(m.height));
  return sizes;
}

TEST(LauncherDisplayModes, TheWindowLayerGivesEveryScreenWithItsNameWorkAreaAndModes) {
  namespace win = plat::win;
  // The null driver takes its screens from SetNullScreens, so the result does not depend on the
  // machine that runs the test. Shutdown at the end pairs with this call.
  win::Initialize(plat::DriverKind::kNull);
  // A screen is given as its name, full rectangle, work area and modes. The right one starts at x
  // = 1920, so its width is 3286 - 1920 = 1366.
  win::SetNullScreens({
      {"Left", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, {{32, 1920, 1080, 60}, {32, 1280, 720, 60}}},
      {"Right", {1920, 0, 3286, 768}, {1920, 0, 3286, 728}, {{32, 1366, 768, 60}}},
  });
  const DisplaySnapshot snapshot = WindowLayerDisplays();
  // The default machine profile takes 32-bit textures.
  EXPECT_TRUE(snapshot.available);
  EXPECT_TRUE(snapshot.texturesOf32BitsAccepted);
  ASSERT_EQ(snapshot.displays.size(), 2u);
  EXPECT_EQ(snapshot.displays[0].deviceName, "\\\\.\\DISPLAY1");
  EXPECT_EQ(snapshot.displays[1].deviceName, "\\\\.\\DISPLAY2");
  EXPECT_EQ(snapshot.displays[0].description, "Left");
  EXPECT_EQ(snapshot.displays[1].description, "Right");
  EXPECT_EQ(snapshot.displays[1].workArea.width, 1366);
  EXPECT_EQ(snapshot.displays[1].workArea.height, 728);
  ASSERT_EQ(snapshot.displays[0].modes.size(), 2u);
  EXPECT_EQ(snapshot.displays[0].modes[1].width, 1280);
  // The second screen's list in window mode: its own mode and 1280 x 720, which its work area
  // holds, but not 1024 x 768.
  std::vector<DisplayMode> list;
  uint32_t errors = 0;
  ASSERT_TRUE(BuildDisplayModeList(snapshot, 1, true, list, errors));
  EXPECT_EQ(Sizes(list), (std::vector<std::string>{"1366x768", "1280x720"}));
  // The primary display answers the one-display calls too.
  win::RECT work{};
  ASSERT_TRUE(win::GetWorkArea(&work));
  EXPECT_EQ(work.bottom, 1040);
  std::string name;
  // Indexes count from 0, so with two screens 2 is the first one that does not exist.
  EXPECT_FALSE(win::GetDisplayName(2, &name));
  win::Shutdown();
}

// 800x600 is too small, and 2560x1080 at about 2.37 is wider than 16:9 at about 1.78. 1280x1024 is
// exactly 5:4, or 1.25, and 1920x1080 exactly 16:9, so both limits are inclusive.
TEST(LauncherDisplayModes, OnlySizesBetweenFiveToFourAndWideScreenOfAtLeast1024By720ListOnce) {
  std::vector<DisplayMode> list;
  uint32_t errors = 0;
  ASSERT_TRUE(BuildDisplayModeList(TwoScreens(), 0, false, list, errors));
  EXPECT_EQ(errors, 0u);
  // In the order reported; the dialog sorts.
  EXPECT_EQ(Sizes(list),
            (std::vector<std::string>{"1920x1080", "1680x1050", "1280x1024", "1280x720"}));
  // Sorting goes by width and then by height, which puts 1280x720 before 1280x1024.
  SortDisplayModes(list);
  EXPECT_EQ(Sizes(list),
            (std::vector<std::string>{"1280x720", "1280x1024", "1680x1050", "1920x1080"}));
}

TEST(LauncherDisplayModes, WindowModeAddsTheWindowSizesTheWorkAreaHolds) {
  DisplaySnapshot snapshot = TwoScreens();
  // With one reported mode left, the second entry of the expected list can only come from window
  // mode.
  snapshot.displays[1].modes = Modes({{1600, 900}});
  std::vector<DisplayMode> list;
  uint32_t errors = 0;
  BuildDisplayModeList(snapshot, 1, true, list, errors);
  // 1366 x 728: 1280 x 720 fits, 1024 x 768 does not.
  EXPECT_EQ(Sizes(list), (std::vector<std::string>{"1600x900", "1280x720"}));
  // The same list is passed again without being cleared; the expected single entry shows that a
  // call replaces the old content.
  BuildDisplayModeList(snapshot, 1, false, list, errors);
  EXPECT_EQ(Sizes(list), (std::vector<std::string>{"1600x900"}));
}

TEST(LauncherDisplayModes, FailuresSetTheirFlags) {
  DisplaySnapshot snapshot = TwoScreens();
  // The list starts with a made-up entry, so finding it empty afterwards proves that the call
  // cleared it.
  std::vector<DisplayMode> list{{1, 1, 32, 32}};
  uint32_t errors = 0;
  // An index without a display still returns true and reports the empty list through the flag;
  // false is what the call returns when no graphics are available.
  EXPECT_TRUE(BuildDisplayModeList(snapshot, 7, false, list, errors));  // no such display
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(errors, kModeErrorEmpty);
  snapshot.texturesOf32BitsAccepted = false;
  BuildDisplayModeList(snapshot, 0, false, list, errors);
  EXPECT_EQ(errors, kModeErrorEmpty);
  snapshot.available = false;
  // errors still holds the flag of the previous call here, and the exact comparison that follows
  // shows that it is overwritten, not added to.
  EXPECT_FALSE(BuildDisplayModeList(snapshot, 0, true, list, errors));
  EXPECT_EQ(errors, kModeErrorNoGraphics);
  EXPECT_EQ(DisplayDeviceName(0), "\\\\.\\DISPLAY1");
  // Four characters of prefix and eight of DISPLAY1 make 12, so the name carries no padding or
  // terminator in its length.
  EXPECT_EQ(DisplayDeviceName(0).size(), 12u);
}

// Gives each test a dialog model over the shared settings table, with two replaceable screens and
// a recorder for opened addresses. The test environment is declared first and the dialog last, so
// the dialog is destroyed while the environment, the screens and the recorder that its callbacks
// use still exist.
class ConfigDialogTest : public ::testing::Test {
 protected:
  ConfigDialogTest() {
    dialog_ = std::make_unique<CConfigH07DlgModel>(
        config_, [this] { return screens_; },
        [this](const std::string& address) {
          // Addresses are recorded instead of being opened, and true tells the model that opening
          // worked.
          opened_.push_back(address);
          return true;
        });
  }
  std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    // Returns the texts of the boxes recorded so far; a test that expects a second message resets
    // the services first to see only the new one.
    for (const auto& box : toolui::GetHeadlessServices().ShownMessageBoxes())
      texts.push_back(box.text);
    return texts;
  }

  testing::LauncherTestEnv env_{"dialog"};
  COuterConfig& config_ = COuterConfig::GetInstance();
  DisplaySnapshot screens_ = TwoScreens();
  std::vector<std::string> opened_;
  std::unique_ptr<CConfigH07DlgModel> dialog_;
};

TEST_F(ConfigDialogTest, OpeningFillsTheListsFromTheTableAndShowsTheFirstTab) {
  config_.SetInt(kWindowMode, 0);
  config_.SetInt(kWidth, 1680);
  config_.SetInt(kHeight, 1050);
  config_.SetText(kFbAccount, "stored name");
  config_.Save();
  // The table goes back to its defaults after saving, so the values checked below can only come
  // from Open loading the store.
  config_.ResetToDefaults();
  dialog_->Open();
  EXPECT_EQ(dialog_->SizeList().entries,
            (std::vector<std::string>{"1280x720", "1280x1024", "1680x1050", "1920x1080"}));
  // The stored 1680x1050 is entry 2 of the sorted list, though it was the second size reported.
  EXPECT_EQ(dialog_->SizeList().selection, 2);
  EXPECT_EQ(dialog_->DisplayList().entries,
            (std::vector<std::string>{"\\\\.\\DISPLAY1 Screen A", "\\\\.\\DISPLAY2 Screen B"}));
  EXPECT_EQ(dialog_->DisplayList().selection, 0);
  EXPECT_EQ(dialog_->EditText(kIdLoginEdit), "stored name");
  // 1028 is the full-screen button and 1029 the window one, so window mode 0 checks the first.
  EXPECT_TRUE(dialog_->Control(1028).checked);
  EXPECT_FALSE(dialog_->Control(1029).checked);
  EXPECT_TRUE(dialog_->Control(1016).checked);  // CG quality 1
  EXPECT_TRUE(dialog_->EditTimerRunning());
  // Tab 0's controls show, tab 1's do not.
  EXPECT_TRUE(dialog_->Control(1059).shown);
  EXPECT_TRUE(dialog_->Control(kIdSizeList).shown);
  EXPECT_FALSE(dialog_->Control(kIdLoginEdit).shown);
  EXPECT_FALSE(dialog_->Control(kIdAuthenticate).shown);
  EXPECT_TRUE(dialog_->Control(kIdDetails).shown);
  dialog_->SelectTab(1);
  EXPECT_FALSE(dialog_->Control(1059).shown);
  EXPECT_FALSE(dialog_->Control(kIdSizeList).shown);
  EXPECT_TRUE(dialog_->Control(kIdLoginEdit).shown);
  EXPECT_TRUE(dialog_->Control(kIdAddressEdit).shown);
  // The hints wait for an authorisation address.
  EXPECT_FALSE(dialog_->Control(kIdHintBrowser).shown);
  EXPECT_FALSE(dialog_->Control(kIdHintConfirm).shown);
}

// Width 1111 matches no listed size. The fallback also writes to the table: both width and height
// take the values of entry 0, so the settings agree with what the list shows.
TEST_F(ConfigDialogTest, AStoredSizeNotInTheListSelectsTheFirstEntry) {
  config_.SetInt(kWindowMode, 0);
  config_.SetInt(kWidth, 1111);
  config_.Save();
  dialog_->Open();
  EXPECT_EQ(dialog_->SizeList().selection, 0);
  EXPECT_EQ(config_.GetInt(kWidth), 1280);
  EXPECT_EQ(config_.GetInt(kHeight), 720);
}

TEST_F(ConfigDialogTest, WindowModeAddsTheWindowSizeAndFullScreenRemovesIt) {
  // The second screen offers only 1600x900 here, so 1280x720 can appear only as a window size that
  // fits its 1366x728 work area.
  screens_.displays[1].modes = Modes({{1600, 900}});
  config_.SetInt(kAdapterNo, 1);
  config_.SetInt(kWindowMode, 0);
  config_.SetInt(kWidth, 1600);
  config_.SetInt(kHeight, 900);
  config_.Save();
  dialog_->Open();
  EXPECT_EQ(dialog_->SizeList().entries, (std::vector<std::string>{"1600x900"}));
  dialog_->OnRadio(1029);
  EXPECT_EQ(config_.GetInt(kWindowMode), 1);
  EXPECT_TRUE(dialog_->Control(1029).checked);
  EXPECT_FALSE(dialog_->Control(1028).checked);
  EXPECT_EQ(dialog_->SizeList().entries, (std::vector<std::string>{"1280x720", "1600x900"}));
  // Going back to full screen rebuilds the list, and the added size disappears again.
  dialog_->OnRadio(1028);
  EXPECT_EQ(dialog_->SizeList().entries, (std::vector<std::string>{"1600x900"}));
}

TEST_F(ConfigDialogTest, ADisplayWithoutAnAcceptableModeGetsNoEntry) {
  screens_.displays.push_back({DisplayDeviceName(2), "Small", {1024, 600}, Modes({{800, 600}})});
  config_.SetInt(kWindowMode, 0);
  config_.Save();
  dialog_->Open();
  // The third screen is left out of the list the user sees but stays among the monitors, so the
  // two counts differ.
  EXPECT_EQ(dialog_->DisplayList().entries.size(), 2u);
  EXPECT_EQ(dialog_->Monitors().size(), 3u);
}

TEST_F(ConfigDialogTest, ChoosingTheSecondDisplayChangesTheAdapterAndItsSizes) {
  config_.SetInt(kWindowMode, 0);
  config_.Save();
  dialog_->Open();
  dialog_->OnDisplaySelected(1);
  EXPECT_EQ(config_.GetInt(kAdapterNo), 1);
  EXPECT_EQ(dialog_->DisplayList().selection, 1);
  // The window mode was set to 0 above, so the list holds just the second screen's own two sizes.
  EXPECT_EQ(dialog_->SizeList().entries, (std::vector<std::string>{"1366x768", "1600x900"}));
  // An invalid selection changes nothing but refreshes.
  dialog_->OnDisplaySelected(5);
  EXPECT_EQ(config_.GetInt(kAdapterNo), 1);
  // Off the first tab the lists ignore selections.
  dialog_->SelectTab(1);
  // Selecting 0 would switch the adapter back on the first tab; on tab 1 the setting has to remain
  // 1.
  dialog_->OnDisplaySelected(0);
  EXPECT_EQ(config_.GetInt(kAdapterNo), 1);
}

TEST_F(ConfigDialogTest, TheTenthDisplayCanBeChosen) {
  // Adds the displays with index 2 to 10, nine of them, which makes 11 with the two that the
  // fixture starts with.
  for (int i = 2; i < 11; ++i) {
    screens_.displays.push_back(
        {DisplayDeviceName(i), "More", {1920, 1040}, Modes({{1920, 1080}})});
  }
  dialog_->Open();
  ASSERT_EQ(dialog_->DisplayList().entries.size(), 11u);
  // Index 9 is the first name with a two-digit number, so the name and the selection are both
  // tested past a single digit.
  EXPECT_EQ(dialog_->Monitors()[9].deviceName, "\\\\.\\DISPLAY10");
  dialog_->OnDisplaySelected(9);
  EXPECT_EQ(config_.GetInt(kAdapterNo), 9);
}

TEST_F(ConfigDialogTest, RadioButtonsSetTheirSettings) {
  dialog_->Open();
  struct Case {
    int id;
    int setting;
    int32_t value;
  };
  // Each row gives a button, the setting it writes and the value. The window mode row comes last
  // because the check after the loop relies on its value of 2.
  const Case cases[] = {{1017, kCgQuality, 2},       {1015, kCgQuality, 0},
                        {1018, kInitializeBgm, 0},   {1021, kInitializeSe, 1},
                        {1022, kInitializeVoice, 0}, {1024, kMoviePlay, 0},
                        {1027, kHwCursor, 1},        {1030, kWindowMode, 2}};
  for (const Case& c : cases) {
    dialog_->OnRadio(c.id);
    EXPECT_EQ(config_.GetInt(c.setting), c.value) << c.id;
    EXPECT_TRUE(dialog_->Control(c.id).checked) << c.id;
  }
  // An id that is no radio button must leave the table as it was, so the mode is still the 2 set
  // by button 1030.
  dialog_->OnRadio(1031);  // not a radio button
  EXPECT_EQ(config_.GetInt(kWindowMode), 2);
}

// Default acts on the table and the radio buttons, not on the text fields. The account and the
// password kept in kBuffer are emptied in the table, while both edits still show what Open put
// there.
TEST_F(ConfigDialogTest, DefaultResetsTheTableAndKeepsTheEdits) {
  config_.SetText(kFbAccount, "name");
  config_.SetText(kBuffer, "secret");
  config_.SetInt(kFbAuth, 1);
  config_.SetInt(kCgQuality, 2);
  config_.Save();
  dialog_->Open();
  dialog_->OnDefault();
  EXPECT_EQ(config_.GetInt(kCgQuality), 1);
  EXPECT_TRUE(dialog_->Control(1016).checked);
  EXPECT_STREQ(config_.GetText(kFbAccount), "");
  EXPECT_EQ(config_.GetInt(kFbAuth), 0);
  EXPECT_EQ(dialog_->EditText(kIdLoginEdit), "name");
  EXPECT_EQ(dialog_->EditText(kIdPasswordEdit), "secret");
}

TEST_F(ConfigDialogTest, CancelSavesNothingAndConfirmSaves) {
  dialog_->Open();
  // The store is read as raw bytes after Open, so any write by Cancel, even of equal settings in
  // another form, would show up in the comparison.
  const std::string before = [&] {
    std::ifstream in(env_.StorePath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  dialog_->OnRadio(1017);
  dialog_->OnCancel();
  EXPECT_TRUE(dialog_->Closed());
  EXPECT_FALSE(dialog_->Confirmed());
  EXPECT_FALSE(dialog_->EditTimerRunning());
  std::ifstream in(env_.StorePath(), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);

  // The first dialog is closed by now, so a second one over the same table checks what was really
  // stored.
  CConfigH07DlgModel second(
      config_, [this] { return screens_; }, [](const std::string&) { return true; });
  second.Open();
  EXPECT_EQ(config_.GetInt(kCgQuality), 1);  // loaded back: the choice was not stored
  second.OnRadio(1017);
  second.OnConfirm();
  EXPECT_TRUE(second.Confirmed());
  // Resetting before the load makes sure that the 2 comes from the store and not from memory.
  config_.ResetToDefaults();
  ASSERT_TRUE(config_.Load());
  EXPECT_EQ(config_.GetInt(kCgQuality), 2);
}

TEST_F(ConfigDialogTest, AuthenticateIsEnabledOneTickAfterBothEditsHoldText) {
  dialog_->Open();
  dialog_->OnEditTimer();
  EXPECT_FALSE(dialog_->Control(kIdAuthenticate).enabled);
  dialog_->SetEditText(kIdLoginEdit, "name");
  dialog_->OnEditTimer();
  EXPECT_FALSE(dialog_->Control(kIdAuthenticate).enabled);
  dialog_->SetEditText(kIdPasswordEdit, "pw");
  EXPECT_FALSE(dialog_->Control(kIdAuthenticate).enabled);
  // Typing alone does not change the button. The edit timer looks at both fields on its tick, so
  // the button is still off right after the second text is set and turns on here.
  dialog_->OnEditTimer();
  EXPECT_TRUE(dialog_->Control(kIdAuthenticate).enabled);
  // The edits hold at most 256 characters.
  dialog_->SetEditText(kIdLoginEdit, std::string(300, 'n'));
  EXPECT_EQ(dialog_->EditText(kIdLoginEdit).size(), 256u);
}

TEST_F(ConfigDialogTest, WithoutServiceSettingsAuthenticateSendsNothingAndFails) {
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // The value is copied because a later setenv may invalidate the pointer that getenv returned.
  const std::string saved = old != nullptr ? old : "";
  setenv("XDG_CONFIG_HOME", (env_.Root() / "no_service").c_str(), 1);
  dialog_->Open();
  // Set to 1 after Open, so the 0 expected at the end shows that the failed attempt cleared it.
  config_.SetInt(kFbAuth, 1);
  dialog_->SetEditText(kIdLoginEdit, "name");
  dialog_->SetEditText(kIdPasswordEdit, "pw");
  dialog_->OnAuthenticate();
  // The environment is put back before the checks. A variable that was not set is removed again,
  // as an empty value would not be the same thing.
  if (old != nullptr) {
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
  EXPECT_FALSE(dialog_->AuthPollRunning());
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{LauncherString(10018)});
  EXPECT_EQ(config_.GetInt(kFbAuth), 0);
}

TEST(LauncherAuthorisationAddress, NamesTheWebHostTheApplicationAndItsPermissions) {
  // The id needs more than 32 bits, so a narrower type on the way into the address would change
  // the digits.
  EXPECT_EQ(CConfigH07DlgModel::AuthorisationAddress(1234567890123ull, "www.social.test"),
            "https://www.social.test/dialog/oauth/?client_id=1234567890123&redirect_uri=http://"
            "www.social.test/connect/login_success.html&scope=publish_actions,user_photos");
}

// The account check against the social fake over TLS, its settings in a private folder.
class ConfigDialogAccountTest : public ConfigDialogTest {
 protected:
  // The transport is declared before the fake because the fake is attached to its server. The body
  // points the configuration folder at a private one holding the service settings, and remembers
  // whether the variable was set at all.
  ConfigDialogAccountTest() : transport_(false, 60'000), fake_(transport_.server()) {
    const std::filesystem::path folder = env_.Root() / "xdg";
    std::filesystem::create_directories(folder / "BelduOrva");
    fixtures::net::WriteSocialSettings((folder / "BelduOrva" / "social.ini").string());
    const char* old = std::getenv("XDG_CONFIG_HOME");
    hadConfig_ = old != nullptr;
    savedConfig_ = hadConfig_ ? old : "";
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  }
  ~ConfigDialogAccountTest() override {
    // The dialog goes first, then the service layer, and both before the fake and the transport,
    // which are members and outlive this body. That way nothing of a running check is left when
    // its server disappears.
    dialog_.reset();
    bogsd::FacebookFinalize();
    if (hadConfig_) {
      setenv("XDG_CONFIG_HOME", savedConfig_.c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
  }
  // Types the fake's account and presses "Authenticate".
  void Authenticate(const std::string& password = fixtures::net::kSocialPassword) {
    dialog_->SetEditText(kIdLoginEdit, fixtures::net::kSocialUser);
    dialog_->SetEditText(kIdPasswordEdit, password);
    // The tick is needed, as only the edit timer enables the button. A failed ASSERT leaves this
    // helper but not the test that called it.
    dialog_->OnEditTimer();
    ASSERT_TRUE(dialog_->Control(kIdAuthenticate).enabled);
    dialog_->OnAuthenticate();
  }
  // Polls as the 10 ms timer would (without its wait) until the check ends; the polls taken.
  int PollToEnd() {
    int polls = 0;
    // The deadline keeps a check that never ends from hanging the test; the loop then stops with
    // polling still on, and the caller's next expectations fail.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (dialog_->AuthPollRunning() && std::chrono::steady_clock::now() < limit) {
      dialog_->OnAuthPollTimer();
      ++polls;
      // The pause gives the check time to exchange data with the fake between polls.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return polls;
  }

  fixtures::net::LoopbackTransport transport_;
  fixtures::net::SocialFake fake_;
  bool hadConfig_ = false;
  std::string savedConfig_;
};

TEST_F(ConfigDialogAccountTest, AConfirmedAccountReachesTheTableOnlyInMemory) {
  dialog_->Open();
  dialog_->SelectTab(1);
  Authenticate();
  EXPECT_TRUE(dialog_->AuthPollRunning());
  // While the check runs the dialog keeps handling input, and the button stays off.
  dialog_->OnEditTimer();
  EXPECT_FALSE(dialog_->Control(kIdAuthenticate).enabled);
  PollToEnd();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{LauncherString(10019)});
  // A confirmed login is written to two account entries and two password entries, so each pair is
  // checked.
  for (int i : {kFbAccount, kBaseFbAccount})
    EXPECT_STREQ(config_.GetText(i), fixtures::net::kSocialUser);
  for (int i : {kBuffer, kBaseBuffer})
    EXPECT_STREQ(config_.GetText(i), fixtures::net::kSocialPassword);
  EXPECT_EQ(config_.GetInt(kFbAuth), 1);
  EXPECT_TRUE(opened_.empty());
  // Nothing is stored before "Confirm".
  std::string stored;
  // The store may have no such value or an older one; only finding the new account there would be
  // wrong at this point.
  EXPECT_FALSE(plat::registry::QueryString(testing::kUser, kOwnConfigsKey, "FB_ACCOUNT", stored) &&
               stored == fixtures::net::kSocialUser);
  // The end of the check does not enable the button by itself; it takes the next edit tick.
  dialog_->OnEditTimer();
  EXPECT_TRUE(dialog_->Control(kIdAuthenticate).enabled);
}

TEST_F(ConfigDialogAccountTest, RejectedLoginAndUnauthorisedApplicationGiveTheirMessages) {
  dialog_->Open();
  dialog_->SelectTab(1);
  // Starting from 1 shows that a rejected login withdraws an earlier authorisation.
  config_.SetInt(kFbAuth, 1);
  fake_.SetFault(SocialFault::WrongPassword);
  Authenticate("wrong");
  PollToEnd();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{LauncherString(10016)});
  EXPECT_EQ(config_.GetInt(kFbAuth), 0);

  // Forgets the first message, so the comparison below sees only the one from the second attempt.
  toolui::GetHeadlessServices().Reset();
  fake_.SetFault(SocialFault::NoCode);
  Authenticate();
  PollToEnd();
  const std::string address =
      "https://www.social.test/dialog/oauth/?client_id=1234567890123&redirect_uri=http://"
      "www.social.test/connect/login_success.html&scope=publish_actions,user_photos";
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{LauncherString(10017)});
  EXPECT_EQ(dialog_->EditText(kIdAddressEdit), address);
  EXPECT_EQ(opened_, std::vector<std::string>{address});
  EXPECT_TRUE(dialog_->Control(kIdHintBrowser).shown);
  EXPECT_TRUE(dialog_->Control(kIdHintConfirm).shown);
  // Unlike a wrong password, a missing authorisation of the application keeps the account: the
  // flag and the password are in the table, and the user is sent to the address to grant it.
  EXPECT_EQ(config_.GetInt(kFbAuth), 1);
  EXPECT_STREQ(config_.GetText(kBuffer), fixtures::net::kSocialPassword);
  // The hints belong to the Facebook tab.
  dialog_->SelectTab(0);
  EXPECT_FALSE(dialog_->Control(kIdHintBrowser).shown);
  dialog_->SelectTab(1);
  EXPECT_TRUE(dialog_->Control(kIdHintConfirm).shown);
  // "Cancel" afterwards stores nothing of it.
  dialog_->OnCancel();
  // After a reset, the load brings back what is on disk. The flag reads 0 although the table held
  // 1 before Cancel, so nothing was written.
  config_.ResetToDefaults();
  config_.Load();
  EXPECT_EQ(config_.GetInt(kFbAuth), 0);
}

TEST_F(ConfigDialogAccountTest, ASilentServiceTimesOutAtThePollBoundAndTheNextClickSubmitsAfresh) {
  dialog_->Open();
  dialog_->SelectTab(1);
  fake_.SetFault(SocialFault::Silence);
  Authenticate();
  // Runs one poll fewer than the limit and without pauses, so the time-out is shown to depend on
  // the number of polls, not on the clock.
  for (int i = 0; i < kAuthPollLimit - 1; ++i) {
    dialog_->OnAuthPollTimer();
    if (i == 100) {
      // Input is handled meanwhile.
      dialog_->SelectTab(0);
      dialog_->OnRadio(1017);
      dialog_->SelectTab(1);
    }
  }
  EXPECT_TRUE(dialog_->AuthPollRunning());
  EXPECT_TRUE(BoxTexts().empty());
  // This poll reaches the limit: it ends the check, shows the message and leaves no request
  // pending.
  dialog_->OnAuthPollTimer();
  EXPECT_FALSE(dialog_->AuthPollRunning());
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{LauncherString(10015)});
  // The quality chosen at poll 100, in the middle of the check, was applied and survived the
  // time-out.
  EXPECT_EQ(config_.GetInt(kCgQuality), 2);
  EXPECT_EQ(bogsd::FacebookPendingCount(), 0);

  // The count is taken before the second attempt, so a larger one afterwards proves that a new
  // request was sent and no old result reused.
  const size_t before = transport_.server().Requests().size();
  fake_.SetFault(SocialFault::None);
  toolui::GetHeadlessServices().Reset();
  Authenticate();
  PollToEnd();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{LauncherString(10019)});
  EXPECT_GT(transport_.server().Requests().size(), before);
}

TEST_F(ConfigDialogAccountTest, ConfirmDuringACheckEndsItFirstAndSaves) {
  dialog_->Open();
  fake_.SetFault(SocialFault::Silence);
  Authenticate();
  dialog_->OnAuthPollTimer();
  const auto start = std::chrono::steady_clock::now();
  dialog_->OnConfirm();
  // The service never answers here, so a Confirm that waited for the reply would go past the 5
  // seconds. The check has to be dropped, with no request pending and no message shown.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_FALSE(dialog_->AuthPollRunning());
  EXPECT_TRUE(dialog_->Confirmed());
  EXPECT_EQ(bogsd::FacebookPendingCount(), 0);
  EXPECT_TRUE(BoxTexts().empty());
}

}  // namespace
}  // namespace h07launcher
