// The strategy screens' shortcut keys and the map object selection over a test world, on the
// toolkit frame at 1,280 x 720 with the HUD built under a stand-in of the scene's screen: the
// digit keys' bookmarks, Home, the speed keys by scene, the field battle, F1, Esc's close with
// and without the confirmation, and the selection's refusals, its swallowed click while a
// command panel is open and the hover panels closed for a unit and a tribe.
#include "game/screens/guide/shortcut_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/world/sim_test_messages.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/battle/kaisen_scene.h"
#include "game/core/scene_types.h"
#include "game/map/view/map_camera.h"
#include "game/save/system_config.h"
#include "game/save/system_options.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/guide/map_object_selection.h"
#include "game/screens/hud/jump/jump_lists.h"
#include "game/screens/hud/jump/main_jump_list.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/screens/hud/menu/common_bar.h"
#include "game/ui/map/hover_manager.h"
#include "game/ui/map/hover_panels.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_conversions.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/player_view.h"
#include "platform/win/window.h"
#include "tests/game/screens/command/test_command_panel.h"
#include "tests/game/screens/view/game_view_fixture.h"

namespace {

namespace sk = shortcut_keys;
namespace win = plat::win;
using game_view_test::TestSceneType;

// The clan index that Player() passes to the test world; both bases and the unit in these tests
// are placed for this clan.
constexpr std::int32_t kShortcutPlayer = 1;

// The scene's screen as the common bar tests for it: a HUD screen of the scene's toolkit type.
class ShortcutSceneScreen final : public CMainHudScreen {
 public:
  explicit ShortcutSceneScreen(std::int32_t type) : type_(type) {}
  int32_t GetTypeId() const override { return type_; }
  // Answers to the type given at construction as well as to the kinds of the HUD screen, so a
  // check for either id succeeds on the same object.
  bool IsKindOf(int32_t id) const override { return id == type_ || CMainHudScreen::IsKindOf(id); }

 private:
  std::int32_t type_;
};

// Takes the place of the real dialogs. Each call adds one word to the journal and returns at once,
// so a test can compare both which dialogs ran and in what order.
class ShortcutDialogRecorder final : public IShortcutDialogs {
 public:
  void RunHelp() override { journal.push_back("help"); }
  bool RunCloseDialog() override {
    journal.push_back("close dialog");
    // The player's answer, chosen by the test beforehand; it starts as false, so a test that sets
    // nothing sees the closing declined.
    return confirm;
  }
  void CloseGame() override { journal.push_back("close game"); }
  bool confirm = false;
  std::vector<std::string> journal;
};

class ShortcutKeysTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    // A skip or fatal failure in the base class returns only from the base's own SetUp, so without
    // this check the lines below would run on an unfinished fixture.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(fixtures::LoadCompleteSimTestMessages());
    // Both sets of options are copied before SetSpeed(0) changes the shared configuration; copied
    // later, TearDown would put back the test's speed instead of the one it found.
    savedOptions_ = CSystemConfig::GetInstance().GetOptions();
    savedStored_ = CSystemConfig::GetInstance().GetStoredOptions();
    SetSpeed(0);
    // The recorder is a member of the fixture and dies with it, so the dialogs it replaces are
    // kept and handed back in TearDown.
    previous_ = SetShortcutDialogs(&dialogs_);
    world_.MakeSeiryokuValid(&Player());
    SetPlayerSeiryoku(&Player(), true);
    world_.GameState().PlayerGundan = world_.CorpsOf(&Player());
    // The two bases lie far apart, so a glide that ends over the wrong one fails ExpectGlideTo.
    castle_ = world_.PlaceKyotenAt(1, Player(), MapPoint{6000, 4500});
    branch_ = world_.PlaceKyotenAt(2, Player(), MapPoint{12000, 9000});
    world_.SetHonjou(branch_, false);
    Open(scene_type::kMainGame);
  }
  void TearDown() override {
    SetShortcutDialogs(previous_);
    // The field battle's state is shared and outlives the fixture. Left at 1 by the battle test,
    // it would silence the jump, help and close keys in the tests that follow.
    CKaisenScene::Get().SetState(0);
    CSystemConfig::GetInstance().SetOptions(savedOptions_);
    CSystemConfig::GetInstance().SetStoredOptions(savedStored_);
    GameViewTest::TearDown();
  }
  // The HUD built under the stand-in of the scene's screen (6: the strategy screen, else the
  // time-running month's).
  void Open(std::int32_t scene) {
    TestSceneType() = scene;
    view_ = MakeScreen<ShortcutSceneScreen>(scene == scene_type::kStrategy ? 213 : 342);
    ASSERT_TRUE(GetMainHud().Build());
    GetMainHud().AttachTo(view_);
  }
  // Changes the current options only and leaves the stored ones alone, so a speed found among the
  // stored options afterwards came from a key.
  static void SetSpeed(std::int32_t speed) {
    CSystemOptions options = CSystemConfig::GetInstance().GetOptions();
    options.Set(option_number::kGameSpeed, speed);
    CSystemConfig::GetInstance().SetOptions(options);
  }
  static std::int32_t Speed() {
    return CSystemConfig::GetInstance().GetOptions().Get(option_number::kGameSpeed);
  }
  // Hands the key straight to the handler, with no window message in between; the event carries
  // nothing but the key code.
  static void Press(std::uint32_t key) {
    input_event event;
    event.wparam = key;
    HandleShortcutKey(event);
  }
  CSeiryoku& Player() { return world_.Seiryoku(kShortcutPlayer); }
  CMapCameraController& Camera() { return view_->GetActiveCamera(); }
  // The camera's glide ends over the object.
  void ExpectGlideTo(const CMapObject& object) {
    // The end of the planned move is compared, not the camera's present place, so no frames need
    // to run first. Height is left out: only x and z are checked.
    const MapPoint site = object.GetPosition();
    Vector4 expected;
    PointToWorld(&site, &expected);
    const Vector4 end = Camera().GetMoveEndPosition();
    EXPECT_NEAR(end.x, expected.x, 0.01);
    EXPECT_NEAR(end.z, expected.z, 0.01);
  }
  std::int32_t Count(std::int32_t sound) const {
    return std::int32_t(std::count(host_.sounds.begin(), host_.sounds.end(), sound));
  }

  fixtures::TestWorld world_;
  ShortcutDialogRecorder dialogs_;
  IShortcutDialogs* previous_ = nullptr;
  CSystemOptions savedOptions_;
  CSystemOptions savedStored_;
  CKyoten* castle_ = nullptr;
  CKyoten* branch_ = nullptr;
  CGameViewScreen* view_ = nullptr;
};

TEST_F(ShortcutKeysTest, ADigitJumpsToItsBookmarkOnlyWhenTheBookmarkHoldsAnActiveObject) {
  // Digits count from one and slots from zero: '5' looks at slot 4. The target is kept to show
  // that an empty slot leaves the camera where it was.
  const MapCameraPoint before = Camera().GetTarget();
  Press('5');
  EXPECT_TRUE(host_.sounds.empty()) << "bookmark 4 is empty";
  EXPECT_EQ(Camera().GetTarget().x, before.x);
  EXPECT_FALSE(Camera().IsMoving());

  world_.GameState().MapObjectSlots[4] = branch_;
  hud_jump::RefreshJumpLists();
  // The bookmark's base is the target already: the key's own sound alone.
  CStrategyCmdContext::Instance10().SetBaseTarget(branch_);
  // Drops whatever the set-up played, as the next check compares the whole list and would fail on
  // one extra sound.
  host_.sounds.clear();
  Press('5');
  EXPECT_EQ(host_.sounds, std::vector<std::int32_t>{sk::kJumpSound});
  ExpectGlideTo(*branch_);
  EXPECT_EQ(hud_jump::JumpList()->SelectedIndex(), 4);

  world_.SetInactive(branch_);
  host_.sounds.clear();
  // The same digit from the number pad. The test does not empty slot 4 itself; the base is only
  // made inactive, and that has to be enough to refuse the jump.
  Press(win::VK_NUMPAD0 + 5);
  EXPECT_TRUE(host_.sounds.empty()) << "the bookmarked base left the map";
}

TEST_F(ShortcutKeysTest, HomeGlidesToThePlayerCorpsHeadquartersWhileTheCameraIsFree) {
  world_.CorpsOf(&Player())->SetHeadquarters(branch_);
  // The same key is pressed twice with only the lock changed between, so the lock alone explains
  // the first silence.
  Camera().SetLocked(true);
  Press(sk::kHomeKey);
  EXPECT_TRUE(host_.sounds.empty()) << "a locked camera";
  Camera().SetLocked(false);
  Press(sk::kHomeKey);
  EXPECT_EQ(host_.sounds, std::vector<std::int32_t>{sk::kJumpSound});
  ExpectGlideTo(*branch_);
}

TEST_F(ShortcutKeysTest, TheSpeedKeysActOutsideTheCommandPhaseOnly) {
  struct Case {
    std::int32_t scene;
    std::uint32_t key;
    std::int32_t speed;
  };
  // Each row starts from speed 0. In the main game 190 gives 1, 191 gives 2 and 226 gives 3, while
  // 'A' is no speed key and leaves 0; in the strategy scene 190 and 191 leave 0 too.
  constexpr Case kCases[] = {
      {scene_type::kStrategy, 190, 0}, {scene_type::kStrategy, 191, 0},
      {scene_type::kMainGame, 190, 1}, {scene_type::kMainGame, 191, 2},
      {scene_type::kMainGame, 226, 3}, {scene_type::kMainGame, 'A', 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.scene << " " << c.key);
    TestSceneType() = c.scene;
    SetSpeed(0);
    // The stored options are reset along with the current ones, or a speed stored by one row could
    // pass for the result of the next.
    CSystemConfig::GetInstance().SetStoredOptions(savedStored_);
    Press(c.key);
    EXPECT_EQ(Speed(), c.speed);
    // A row that expects 0 expects nothing stored, so the value found at set-up must remain; after
    // 191 in the main game both the current and the stored speed are 2.
    EXPECT_EQ(CSystemConfig::GetInstance().GetStoredOptions().Get(option_number::kGameSpeed),
              c.speed == 0 ? savedStored_.Get(option_number::kGameSpeed) : c.speed)
        << "a changed speed is stored";
  }
}

TEST_F(ShortcutKeysTest, DuringAFieldBattleOnlyTheSpeedKeysAct) {
  // Slot 0 holds a live base and the closing would be confirmed, so '1' and Esc have something to
  // act on and only the battle can hold them back.
  world_.GameState().MapObjectSlots[0] = castle_;
  hud_jump::RefreshJumpLists();
  dialogs_.confirm = true;
  CKaisenScene::Get().SetState(1);
  // The cast gives the list a single element type; a plain char beside the key constants would not
  // let the compiler deduce one.
  for (std::uint32_t key : {std::uint32_t('1'), sk::kHomeKey, sk::kHelpKey, sk::kCloseKey})
    Press(key);
  EXPECT_TRUE(host_.sounds.empty());
  EXPECT_TRUE(dialogs_.journal.empty());
  EXPECT_FALSE(Camera().IsMoving());
  // Shows that the handler still works during the battle: the speed goes from the 0 of SetUp to 2.
  Press(191);
  EXPECT_EQ(Speed(), 2);
}

TEST_F(ShortcutKeysTest, F1OpensTheHelpWithItsSound) {
  Press(sk::kHelpKey);
  EXPECT_EQ(host_.sounds, std::vector<std::int32_t>{sk::kHelpSound});
  EXPECT_EQ(dialogs_.journal, std::vector<std::string>{"help"});
}

TEST_F(ShortcutKeysTest, EscClosesTheGameOnlyWhenConfirmedAndWhileTheFunctionButtonIsUsable) {
  // Needed first: with the button unusable from the start, the empty journal at the end would
  // prove nothing about the restriction.
  ASSERT_TRUE(GetMainHud().CommonBar()->IsButtonUsable(common_bar::kFunctionButton));
  Press(sk::kCloseKey);
  EXPECT_EQ(dialogs_.journal, std::vector<std::string>{"close dialog"}) << "not confirmed";
  dialogs_.journal.clear();
  dialogs_.confirm = true;
  Press(sk::kCloseKey);
  EXPECT_EQ(dialogs_.journal, (std::vector<std::string>{"close dialog", "close game"}));
  dialogs_.journal.clear();
  // The confirmation is still on here, so an empty journal means that the dialog was not even
  // asked for.
  GetMainHud().CommonBar()->RestrictButtons(true);
  Press(sk::kCloseKey);
  EXPECT_TRUE(dialogs_.journal.empty()) << "a command restricts the bar to its toggles";
}

// ---- map object selection

TEST_F(ShortcutKeysTest, SelectionIsRefusedForAnInactiveObjectAndOutsideTheCommandScenes) {
  world_.SetInactive(branch_);
  EXPECT_EQ(SelectMapObject(branch_), 0);
  EXPECT_EQ(SelectMapObject(nullptr), 0);
  TestSceneType() = scene_type::kAiTurn;
  EXPECT_EQ(SelectMapObject(castle_), 0);
  // Checked after all three refusals: none of them may leave a target behind. The same castle is
  // then accepted once the scene alone has changed.
  EXPECT_EQ(CStrategyCmdContext::Instance10().GetBaseTarget(), nullptr);
  TestSceneType() = scene_type::kMainGame;
  EXPECT_EQ(SelectMapObject(castle_), 1);
  EXPECT_EQ(CStrategyCmdContext::Instance10().GetBaseTarget(), castle_);
}

TEST_F(ShortcutKeysTest, AClickWhileACommandPanelIsOpenIsSwallowedAndTheTargetStays) {
  CStrategyCmdContext& context = CStrategyCmdContext::Instance10();
  auto* panel = new command_test::TestCommandPanel(view_, 4, "4", nullptr);
  panel->Initialize();
  context.RegisterPanel(panel);
  context.SetBaseTarget(castle_);
  // The number matches the one the panel was made with; the assertion below makes sure the panel
  // really is open before the click.
  context.ActivateCommand(4);
  ASSERT_EQ(context.GetActivePanel(), panel);
  // The result is 1 although the target stays at the castle: it tells that the click was dealt
  // with, not that the selection changed.
  EXPECT_EQ(SelectMapObject(branch_), 1);
  EXPECT_EQ(context.GetBaseTarget(), castle_);
}

TEST_F(ShortcutKeysTest, AUnitOrATribeBecomesTheUnitTargetOrTheTribeTarget) {
  CStrategyCmdContext& context = CStrategyCmdContext::Instance10();
  CButai* unit = world_.PlaceButai(7, &Player());
  unit->SetSoldiers(1000);
  EXPECT_EQ(SelectMapObject(unit), 1);
  EXPECT_EQ(context.GetUnitTarget(), unit);
  CKokujin* tribe = world_.PlaceKokujin(3, nullptr);
  // An inactive object is refused with 0, so the tribe must be on the map for the selection below
  // to mean anything.
  ASSERT_TRUE(IsActiveMapObject(tribe));
  // The base's hover panel is up: a base selected leaves it, a tribe closes it first.
  hover_manager* hover = GetHoverManager();
  ASSERT_NE(hover, nullptr);
  hover->Initialize();
  ASSERT_NE(hover->GetBasePanel(), nullptr);
  hover->GetBasePanel()->SetDisabled(false);
  // The panel must be live beforehand, or finding it closed after the tribe's selection would show
  // nothing.
  ASSERT_TRUE(hover->IsBasePanelLive());
  EXPECT_EQ(SelectMapObject(castle_), 1);
  EXPECT_TRUE(hover->IsBasePanelLive());
  EXPECT_EQ(SelectMapObject(tribe), 1);
  EXPECT_FALSE(hover->IsBasePanelLive());
  EXPECT_EQ(context.GetTarget().GetKokujinRaw(), tribe);
  // The unit chosen at the start is no longer the target once the base and then the tribe have
  // been selected.
  EXPECT_EQ(context.GetUnitTarget(), nullptr);
}

}  // namespace
