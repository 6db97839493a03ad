// The decision dialogs in the running program (drawing with OpenGL on EGL, the demo data, a
// new game from the start menu into the command phase, option 36 set to "enter"): the hover
// manager's base panel shown for the player's castle under the cursor has its captions' words
// inside their boxes and its quick-command button enabled; a click on it opens the soldier count
// entry over the range the sortie allows; 500 typed and OK send a unit of 500 soldiers out of the
// castle, and the game saved then equals the one the built sortie leaves, answered 500 by a script,
// on the same game loaded from a save of its first command phase. The common bar's "Quests" opens
// the quest information. A castle whose sortie left it too few soldiers shows the panel's order
// button disabled, in a look of its own. An army sent out of the castle while time runs is
// the target with its panel shown; once let go it is taken again by clicks on the keep (the
// first takes the castle, the second the army standing in it) and a click on a hostile base
// gives it the move order there.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "fixtures/world/checks/save_anatomy.h"
#include "game/app/app_fades.h"
#include "game/app/nested_frames.h"
#include "game/army/butai.h"
#include "game/command/military/quick_sortie.h"
#include "game/command/military/sortie_rules.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_projection.h"
#include "game/resource/text_measure.h"
#include "game/save/system_config.h"
#include "game/save/world_file_names.h"
#include "game/screens/dialogs/input_power_dlg.h"
#include "game/screens/dialogs/quest_info_dlg.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/menu/common_bar.h"
#include "game/screens/hud/widgets/label_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/box_presentation.h"
#include "game/ui/dialogs/number_edit_window.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/map/hover_manager.h"
#include "game/ui/map/hover_panels.h"
#include "game/ui/map/map_ui_seams.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "platform/win/window.h"
#include "tests/game/app/base_panel_steps.h"
#include "tests/game/app/drawn_castle_point.h"
#include "tests/game/app/forwarding_ui_host.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"
#include "tests/game/ui/text_contrast.h"

namespace app_test {
namespace {

namespace win = plat::win;

constexpr std::int32_t kEnterSortieShare = 4;
constexpr std::int32_t kTypedSoldiers = 500;
constexpr std::int32_t kDialogSettleFrames = 6;
constexpr std::int32_t kDialogGuardFrames = 300;
constexpr std::int32_t kLoadedMapFadeFrames = 60;
constexpr std::int32_t kCommandPhaseSlot = 1;

// The number entry answered by a script; every other call goes to the program's presentation.
class ScriptedNumberEntry final : public CForwardingPresentation {
 public:
  explicit ScriptedNumberEntry(std::int32_t answer)
      : CForwardingPresentation(GetSimPresentation()),
        answer_(answer),
        previous_(SetSimPresentation(this)) {}
  ~ScriptedNumberEntry() { SetSimPresentation(previous_); }
  ScriptedNumberEntry(const ScriptedNumberEntry&) = delete;
  ScriptedNumberEntry& operator=(const ScriptedNumberEntry&) = delete;
  std::int32_t AskNumber(std::int32_t minimum, std::int32_t maximum, std::int32_t) override {
    ++asked;
    return std::clamp(answer_, minimum, maximum);
  }
  std::int32_t asked = 0;

 private:
  std::int32_t answer_;
  ISimPresentation* previous_;
};

// The mean colour of a patch inside a button's bevel, left of its centred word, as the frame
// shows it.
std::array<std::int32_t, 3> ButtonFaceColour(const fixtures::FrameImage& frame,
                                             const widget& button) {
  const CPoint origin = button.GetAbsolutePosition();
  std::array<std::int32_t, 3> sum{};
  std::int32_t count = 0;
  for (std::int32_t y = origin.y + 3; y < origin.y + 7; ++y)
    for (std::int32_t x = origin.x + 3; x < origin.x + 8; ++x) {
      if (x < 0 || y < 0 || std::uint32_t(x) >= frame.width || std::uint32_t(y) >= frame.height)
        continue;
      const std::size_t i = (std::size_t(y) * frame.width + std::size_t(x)) * 4;
      for (std::size_t c = 0; c < 3; ++c) sum[c] += frame.rgba[i + c];
      ++count;
    }
  for (std::int32_t& channel : sum) channel /= std::max(count, 1);
  return sum;
}

class DialogsProgram : public StartupProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
  void TearDown() override {
    DropSteps();
    RemoveBoxPresentation();
    StartupProgram::TearDown();
  }
  // The stepping host goes before the program whose host it forwards to.
  void DropSteps() {
    if (steps_ != nullptr) SetUiHost(previousUiHost_);
    steps_.reset();
  }
  // A modal dialog's loop runs the program's main-loop frames: the test looks at the open
  // window before each and moves the manual clock a frame on.
  class SteppingUiHost final : public ForwardingUiHost {
   public:
    using ForwardingUiHost::ForwardingUiHost;
    void RunMainLoopStep() override {
      if (onStep) onStep();
      plat::os::AdvanceTestClockMs(16);
      ForwardingUiHost::RunMainLoopStep();
    }
    std::function<void()> onStep;
  };
  SteppingUiHost& Steps() {
    if (steps_ == nullptr) {
      steps_ = std::make_unique<SteppingUiHost>(GetUiHost());
      previousUiHost_ = SetUiHost(steps_.get());
    }
    return *steps_;
  }
  std::unique_ptr<SteppingUiHost> steps_;
  IUiHost* previousUiHost_ = nullptr;
  void MoveTo(CPoint point) {
    win::PostMessage(app_->GetWindow(), win::WM_MOUSEMOVE, 0, At(point));
    RunUnreadRedrawnFrames(*app_, 1);
  }
  void Click(CPoint point) {
    MoveTo(point);
    win::PostMessage(app_->GetWindow(), win::WM_LBUTTONDOWN, win::MK_LBUTTON, At(point));
    win::PostMessage(app_->GetWindow(), win::WM_LBUTTONUP, 0, At(point));
    RunUnreadRedrawnFrames(*app_, 1);
  }
  static win::LPARAM At(CPoint point) {
    return win::LPARAM((std::uint32_t(point.y) << 16) | std::uint32_t(point.x));
  }
  void Key(std::int32_t key) {
    win::PostMessage(app_->GetWindow(), win::WM_KEYDOWN, win::WPARAM(key), 0);
    win::PostMessage(app_->GetWindow(), win::WM_KEYUP, win::WPARAM(key), 0);
  }
  // The units on the map, by pointer.
  static std::vector<CButai*> Units() {
    std::vector<CButai*> units;
    for (CButai* unit : GetWorld()->GetButaiList())
      if (IsActiveMapObject(unit)) units.push_back(unit);
    return units;
  }
  static CButai* NewUnit(const std::vector<CButai*>& before) {
    for (CButai* unit : Units())
      if (std::find(before.begin(), before.end(), unit) == before.end()) return unit;
    return nullptr;
  }
  static bool Save(std::int32_t slot) {
    CWorld* world = GetWorld();
    CSaveManager* manager = world->SaveGame(slot, nullptr, "", nullptr);
    if (manager == nullptr || world->FinishSave(manager) < 0) {
      ADD_FAILURE() << "saving slot " << slot << ": " << world->GetLastErrorText();
      return false;
    }
    return true;
  }
  // What a save writes now, with the command phase scene's frame count zeroed: the count
  // is the frames the scene ran, and answering the dialogs with clicks takes frames that a
  // script's answers do not.
  static fixtures::WorldBodyImage WorldBodyWithoutTheFrameCount() {
    fixtures::WorldBodyImage image = fixtures::CaptureWorldBody();
    const auto scenes = std::find_if(image.marks.begin(), image.marks.end(), [](const auto& mark) {
      return std::string_view(mark.section) == "scenes";
    });
    EXPECT_NE(scenes, image.marks.end());
    if (scenes == image.marks.end()) return image;
    // A scene's record: its type in the stack's list, then the type again and the count.
    constexpr auto kType = std::uint8_t{scene_type::kStrategy};
    constexpr std::array<std::uint8_t, 8> kRecordStart = {kType, 0, 0, 0, kType, 0, 0, 0};
    const auto from = image.bytes.begin() + scenes->position;
    const auto at = std::search(from, image.bytes.end(), kRecordStart.begin(), kRecordStart.end());
    const bool found = image.bytes.end() - at >= std::ptrdiff_t(kRecordStart.size() + 4);
    EXPECT_TRUE(found) << "no command phase scene saved";
    if (found) std::fill_n(at + kRecordStart.size(), 4, std::uint8_t{0});
    return image;
  }
};

TEST_F(DialogsProgram, TheQuickCommandAsksTheSoldiersAndSendsTheTypedCount) {
  // The game both sorties start from: a new game's first command phase, saved. Each side
  // loads it, so that both stand on a loaded world.
  Start();
  host_->script = {"New game", "Demo Land", "", "Start the game"};
  ASSERT_TRUE(RunUntil(scene_type::kStrategy)) << Describe();
  ASSERT_TRUE(RunUntilCommandPhaseWaits());
  ASSERT_TRUE(Save(kCommandPhaseSlot));
  Stop();

  Start(plat::DriverKind::kReal);
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  ASSERT_NE(device, nullptr);
  if (!device->D3DDevice()->GetBackend().Rasterizes()) {
    gfx9::testing::FailIfEglRequired("the program fell back to the recorder");
    GTEST_SKIP() << "no EGL surfaceless context: no castle is drawn to be hovered";
  }
  host_->script = {"Load", GetSaveFileName(kCommandPhaseSlot), "Yes"};
  ASSERT_TRUE(RunUntil(scene_type::kStrategy)) << Describe();
  ASSERT_TRUE(RunUntilCommandPhaseWaits());
  CSystemConfig::GetInstance().GetOptions().Set(kOptionSortieShare, kEnterSortieShare);
  // The loaded map fades in before the castle takes the pointer.
  RunUnreadRedrawnFrames(*app_, kLoadedMapFadeFrames);
  CKyoten* own = GetWorld()->GetGameState()->GetPlayerKyoten();
  ASSERT_NE(own, nullptr);
  CPoint ownAt;
  for (int frame = 0; frame < 10 && (IsModalWindowOpen() || !DrawnCastlePoint(*own, &ownAt));
       ++frame)
    RunUnreadRedrawnFrames(*app_, 1);
  ASSERT_TRUE(DrawnCastlePoint(*own, &ownAt)) << "the player's castle is not on the screen";

  // The base panel comes with the cursor over the castle.
  hover_manager* hover = GetHoverManager();
  ASSERT_NE(hover, nullptr);
  base_hover_panel* panel = hover->GetBasePanel();
  ASSERT_NE(panel, nullptr);
  // A click on the castle makes it the scene's target; the manager then waits on it, and a
  // click on the castle's name plate opens the base panel.
  Click(ownAt);
  RunUnreadRedrawnFrames(*app_, 2);
  ASSERT_EQ(GetHoveredBase(), own) << "the click did not select the player's castle";
  EXPECT_FALSE(hover->IsBasePanelLive()) << "the panel opens only from the plate";
  CRect plate;
  ASSERT_TRUE(GetMapUiSeams().GetNamePlate(own, &plate)) << "the castle shows no name plate";
  Click(plate.CenterPoint());
  RunUnreadRedrawnFrames(*app_, 20);
  ASSERT_TRUE(hover->IsBasePanelLive()) << "the plate's click opened no base panel";
  ASSERT_EQ(panel->GetBase(), own) << "the base panel did not come for the player's castle";
  // Every caption's words fit its box, even at the smallest size the panel's texts take, and
  // read on the separator they stand on: its letters as drawn (the pixel of the caption's box
  // farthest from the separator's colour below the words) stand out from that colour. They
  // were drawn in half-strength navy on the dark blue separators.
  // The pointer rests on the panel, off the map: no page of the castle lies over the panel.
  const CPoint panelAt = panel->GetAbsolutePosition();
  const CPoint rest(panelAt.x + panel->width / 2, panelAt.y + panel->height / 2);
  plat::win::PostMessage(app_->GetWindow(), plat::win::WM_MOUSEMOVE, 0,
                         plat::win::LPARAM((std::uint32_t(rest.y) << 16) | std::uint32_t(rest.x)));
  RunUnreadRedrawnFrames(*app_, 4);
  ASSERT_TRUE(hover->IsBasePanelLive()) << "the panel stays with the pointer on it";
  const fixtures::FrameImage frame = ReadRootStageFrame(false, true);
  using Rgb = std::array<std::uint8_t, 3>;
  const auto pixel = [&frame](std::int32_t x, std::int32_t y) {
    const std::size_t i = (std::size_t(y) * frame.width + std::size_t(x)) * 4;
    return Rgb{frame.rgba[i], frame.rgba[i + 1], frame.rgba[i + 2]};
  };
  for (std::int32_t i = 0; i < base_hover_panel::kCaptionCount; ++i) {
    SCOPED_TRACE(i);
    const text_widget* caption = panel->GetCaption(i);
    ASSERT_NE(caption, nullptr);
    const text_element* text = caption->GetTextElement();
    ASSERT_NE(text, nullptr);
    EXPECT_LE(MeasureWordAt13(caption->GetText(), nullptr, true), text->GetWidth())
        << "caption " << i << ": \"" << caption->GetText() << "\"";
    const CPoint at = caption->GetAbsolutePosition();
    ASSERT_EQ(std::int32_t(frame.width), GetScreenSize().width) << "the frame was read";
    const Rgb back = pixel(at.x - 2, at.y + text->GetHeight() + 2);
    Rgb letters = back;
    for (std::int32_t y = at.y; y < at.y + text->GetHeight(); ++y)
      for (std::int32_t x = at.x; x < at.x + text->GetWidth(); ++x)
        if (const Rgb p = pixel(x, y);
            ui_pixel_test::ColourDistance(p, back) > ui_pixel_test::ColourDistance(letters, back))
          letters = p;
    ASSERT_GT(ui_pixel_test::ColourDistance(letters, back), 48) << "the caption is drawn";
    EXPECT_GE(ui_pixel_test::ContrastRatio(letters, back), 4.5)
        << "\"" << caption->GetText() << "\": letters " << int(letters[0]) << "," << int(letters[1])
        << "," << int(letters[2]) << " on " << int(back[0]) << "," << int(back[1]) << ","
        << int(back[2]);
  }
  image_button* quick = panel->GetButton(0);
  ASSERT_NE(quick, nullptr);
  ASSERT_TRUE(quick->IsEnabled()) << "the castle cannot send a unit out: reason "
                                  << GetMapUiSeams().TestBaseQuickCommand(own);

  // The entry answered inside its modal loop: the typing field, 500 and Tab, then OK once the
  // entry shows 500; every few frames the open window gets its next input.
  std::string range;
  std::int32_t step = 0;
  std::int32_t age = 0;
  std::int32_t frames = 0;
  bool typed = false;
  Steps().onStep = [&] {
    modal_window* top = GetTopModalWindow();
    if (top == nullptr) return;
    if (++frames > kDialogGuardFrames) {
      if (frames == kDialogGuardFrames + 1)
        ADD_FAILURE() << "a window was still open: " << typeid(*top).name();
      top->modal_window::EndModal();
      return;
    }
    auto* entry = dynamic_cast<CInputPowerDlg*>(top);
    const bool typing = dynamic_cast<number_edit_window*>(top) != nullptr;
    if (entry == nullptr && !typing) return;
    if (++age < kDialogSettleFrames) return;
    age = 0;
    if (typing && !typed) {
      for (const char digit : std::to_string(kTypedSoldiers)) Key(digit);
      Key('\t');
      typed = true;
    } else if (entry != nullptr && entry->GetValue() == kTypedSoldiers && typed) {
      PostClickAtCentre(*entry->GetButtonBar()->GetButton(CInputPowerDlg::kOkChoice));
      step = 2;
    } else if (entry != nullptr) {
      if (step == 0) range = entry->GetRangeBar()->LabelText()->GetText();
      typed = false;
      PostClickAtCentre(*entry->GetEntryButton(CInputPowerDlg::kTypingButton));
      step = 1;
    }
  };
  // The null window driver leaves the program's questions to the recorder: the dialogs
  // answer them as in a window.
  InstallBoxPresentation(&ModalPause, &FadeOutScreenAndWait);
  const std::vector<CButai*> before = Units();
  const std::int32_t soldiers = own->GetSoldiers();
  const CGundan* lordCorps = GetWorld()->GetGameState()->GetPlayerSeiryoku()->GetGundan(0);
  ASSERT_NE(lordCorps, nullptr);
  const std::int32_t supplies = lordCorps->GetSupplies();
  std::vector<std::int32_t> officerIds;
  for (const CBushou* officer : panel->GetOfficers()) officerIds.push_back(officer->GetIndex());
  PostClickAtCentre(*quick);
  for (int frame = 0; frame < 20 && step < 2; ++frame) RunUnreadRedrawnFrames(*app_, 1);
  RunUnreadRedrawnFrames(*app_, 2);
  Steps().onStep = nullptr;
  RemoveBoxPresentation();
  ASSERT_EQ(step, 2) << "the soldier count entry was not answered";
  ASSERT_FALSE(IsModalWindowOpen());
  CButai* sent = NewUnit(before);
  ASSERT_NE(sent, nullptr) << "no unit left the castle";
  EXPECT_EQ(sent->GetSoldiers(), kTypedSoldiers);
  EXPECT_EQ(own->GetSoldiers(), soldiers - kTypedSoldiers);
  // The entry's range ran from the smallest sortie to the smaller of the castle's soldiers and
  // the lord corps' supplies.
  const std::int32_t maximum = std::min(soldiers, supplies);
  EXPECT_NE(range.find(std::to_string(maximum)), std::string::npos)
      << "the entry's range \"" << range << "\" does not reach " << maximum;
  const fixtures::WorldBodyImage panelSortie = WorldBodyWithoutTheFrameCount();

  // The common bar's "Quests" opens the quest information dialog (after the save: viewing
  // the quests marks them seen).
  bool questsShown = false;
  Steps().onStep = [&] {
    modal_window* top = GetTopModalWindow();
    if (top == nullptr) return;
    questsShown = questsShown || dynamic_cast<CQuestInfoDlg*>(top) != nullptr;
    top->modal_window::EndModal();
  };
  CCommonCmndDlg* bar = GetMainHud().CommonBar();
  ASSERT_NE(bar, nullptr);
  bar->RunButton(common_bar::kQuestButton);
  RunUnreadRedrawnFrames(*app_, 2);
  Steps().onStep = nullptr;
  EXPECT_TRUE(questsShown) << "the quest information dialog did not open";
  DropSteps();
  Stop();

  // The built sortie on the same loaded game, the entry answered by a script.
  Start();
  host_->script = {"Load", GetSaveFileName(kCommandPhaseSlot), "Yes"};
  ASSERT_TRUE(RunUntil(scene_type::kStrategy)) << Describe();
  ASSERT_TRUE(RunUntilCommandPhaseWaits());
  CSystemConfig::GetInstance().GetOptions().Set(kOptionSortieShare, kEnterSortieShare);
  CKyoten* loadedOwn = GetWorld()->GetGameState()->GetPlayerKyoten();
  ASSERT_NE(loadedOwn, nullptr);
  std::vector<CBushou*> officers;
  for (const std::int32_t id : officerIds) officers.push_back(GetWorld()->GetBushou(id));
  {
    ScriptedNumberEntry entry(kTypedSoldiers);
    ExecuteSortieMenuItem(loadedOwn, officers, 0);
    EXPECT_EQ(entry.asked, 1);
  }
  EXPECT_EQ(fixtures::DescribeBodyDifferences(panelSortie, WorldBodyWithoutTheFrameCount()),
            std::vector<std::string>{});
}

TEST_F(DialogsProgram, TheOrderButtonOfACastleThatCannotSendAnArmyLooksDisabled) {
  bool drawn = false;
  ASSERT_TRUE(StartDemoLandUntil(scene_type::kStrategy, &drawn));
  if (!drawn) GTEST_SKIP() << "no EGL surfaceless context: no castle is drawn to be clicked";
  ASSERT_TRUE(RunUntilCommandPhaseWaits());
  RunUnreadRedrawnFrames(*app_, kLoadedMapFadeFrames);
  CKyoten* own = GetWorld()->GetGameState()->GetPlayerKyoten();
  ASSERT_NE(own, nullptr);

  base_hover_panel* panel = OpenBasePanelByClicks(*app_, *own);
  ASSERT_NE(panel, nullptr);
  image_button* quick = panel->GetButton(0);
  ASSERT_NE(quick, nullptr);
  ASSERT_TRUE(quick->IsEnabled()) << "the castle cannot send a unit out: reason "
                                  << GetMapUiSeams().TestBaseQuickCommand(own);
  const std::array<std::int32_t, 3> enabled =
      ButtonFaceColour(ReadRootStageFrame(false, true), *quick);

  // The order sends the castle's share out; what stays is too few for another army.
  const std::vector<CButai*> before = Units();
  PostClickAtCentre(*quick);
  RunUnreadRedrawnFrames(*app_, 20);
  ASSERT_NE(NewUnit(before), nullptr) << "no unit left the castle";
  ASSERT_EQ(GetMapUiSeams().TestBaseQuickCommand(own), std::int32_t(SortieReason::TooFewSoldiers))
      << own->GetSoldiers() << " soldiers stayed";

  panel = OpenBasePanelByClicks(*app_, *own);
  ASSERT_NE(panel, nullptr);
  quick = panel->GetButton(0);
  ASSERT_FALSE(quick->IsEnabled());
  const std::array<std::int32_t, 3> disabled =
      ButtonFaceColour(ReadRootStageFrame(false, true), *quick);
  std::int32_t difference = 0;
  for (std::size_t c = 0; c < 3; ++c) difference += std::abs(enabled[c] - disabled[c]);
  EXPECT_GT(difference, 60) << "the disabled order button looks as it does enabled: " << enabled[0]
                            << "," << enabled[1] << "," << enabled[2] << " and " << disabled[0]
                            << "," << disabled[1] << "," << disabled[2];
}

// Where a map point shows on the screen, away from its edges; false when it does not.
bool MapPointOnScreen(MapPoint point, CPoint* at) {
  const Vector4 world = MapPointToWorld(GetStageRoot()->Render(), point, true);
  const ScreenSizeRecord screen = GetScreenSize();
  const fixtures::FrameImage size{std::uint32_t(screen.width), std::uint32_t(screen.height), {}};
  return ProjectOnStageFrame(world, size, &at->x, &at->y, 80);
}

std::int64_t DistanceSquared(MapPoint a, MapPoint b) {
  const std::int64_t dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// The first active base of another clan in the world's list. In Demo Land that is Kurobe, the
// one hostile base a road from the player's castle reaches (through Nagase): the road on to
// Isawa cannot be passed and the road from Takane to Minase is closed, so a move order to
// either is refused with the route search's box.
const CKyoten* FirstHostileBase(const CKyoten& castle) {
  for (const CKyoten* base : GetWorld()->GetKyotenList())
    if (IsActiveMapObject(base) && base->GetSeiryoku() != castle.GetSeiryoku()) return base;
  return nullptr;
}

TEST_F(DialogsProgram, AnArmySentOutOfACastleIsTakenByClicksAndMarchesOnAClickedOrder) {
  bool drawn = false;
  ASSERT_NE(StartDemoLandUntilTimeRuns(&drawn), nullptr);
  if (!drawn) GTEST_SKIP() << "no EGL surfaceless context: no castle is drawn to be clicked";
  RunUnreadRedrawnFrames(*app_, kLoadedMapFadeFrames);
  CKyoten* own = GetWorld()->GetGameState()->GetPlayerKyoten();
  ASSERT_NE(own, nullptr);
  // The null window driver leaves the sortie's request to make its army the target unanswered:
  // here the game's boxes answer it as in a window.
  InstallBoxPresentation(&ModalPause, &FadeOutScreenAndWait);
  base_hover_panel* panel = OpenBasePanelByClicks(*app_, *own);
  ASSERT_NE(panel, nullptr);
  const std::vector<CButai*> before = Units();
  PostClickAtCentre(*panel->GetButton(0));
  RunUnreadRedrawnFrames(*app_, 20);
  CButai* army = NewUnit(before);
  ASSERT_NE(army, nullptr) << "no army left the castle";
  EXPECT_EQ(army->GetPosition(), own->GetPosition()) << "the army stands on its castle's point";
  hover_manager* hover = GetHoverManager();
  EXPECT_EQ(GetHoveredUnit(), army) << "the sortie did not make its army the target";
  EXPECT_TRUE(hover->IsUnitPanelLive());

  // A right click on open ground lets the army go; the keep, which covers it, takes the first
  // click and the army the second, whose panel shows again.
  const CPoint openGround{200, 560};
  win::PostMessage(app_->GetWindow(), win::WM_MOUSEMOVE, 0, At(openGround));
  RunUnreadRedrawnFrames(*app_, 2);
  win::PostMessage(app_->GetWindow(), win::WM_RBUTTONDOWN, win::MK_RBUTTON, At(openGround));
  win::PostMessage(app_->GetWindow(), win::WM_RBUTTONUP, 0, At(openGround));
  RunUnreadRedrawnFrames(*app_, 20);
  ASSERT_EQ(GetHoveredUnit(), nullptr);
  EXPECT_FALSE(hover->IsUnitPanelLive());
  CPoint keep;
  ASSERT_TRUE(DrawnCastlePoint(*own, &keep));
  Click(keep);
  RunUnreadRedrawnFrames(*app_, 2);
  EXPECT_EQ(GetHoveredBase(), own);
  Click(keep);
  RunUnreadRedrawnFrames(*app_, 20);
  ASSERT_EQ(GetHoveredUnit(), army) << "the second click on the keep did not take its army";
  EXPECT_TRUE(hover->IsUnitPanelLive());

  // The wheel takes the camera out until the hostile base shows; a click on it is the move
  // order's destination, and the army marches toward it. A box (the route search's refusal)
  // would wait for a click: it fails the test and is closed.
  const CKyoten* hostile = FirstHostileBase(*own);
  ASSERT_NE(hostile, nullptr);
  const CPoint middle{GetScreenSize().width / 2, GetScreenSize().height / 2};
  CPoint target;
  for (int notch = 0; notch < 6 && !MapPointOnScreen(hostile->GetPosition(), &target); ++notch) {
    MoveTo(middle);
    win::PostMessage(app_->GetWindow(), win::WM_MOUSEWHEEL,
                     win::WPARAM(std::uint32_t(std::uint16_t(std::int16_t(-120))) << 16), 0);
    RunUnreadRedrawnFrames(*app_, 34);
  }
  ASSERT_TRUE(MapPointOnScreen(hostile->GetPosition(), &target))
      << hostile->GetName() << " never showed";
  const std::int64_t apart = DistanceSquared(army->GetPosition(), hostile->GetPosition());
  bool boxed = false;
  Steps().onStep = [&boxed] {
    if (modal_window* top = GetTopModalWindow(); top != nullptr && !boxed) {
      ADD_FAILURE() << "a box opened on the move order";
      boxed = true;
      top->EndModal(top->GetCancelResult());
    }
  };
  Click(target);
  for (int frame = 0; frame < 400 && IsActiveMapObject(army) &&
                      DistanceSquared(army->GetPosition(), hostile->GetPosition()) >= apart;
       ++frame)
    RunPacedFrames(1);
  ASSERT_TRUE(IsActiveMapObject(army));
  EXPECT_LT(DistanceSquared(army->GetPosition(), hostile->GetPosition()), apart)
      << "the army stayed in its castle";
}

}  // namespace
}  // namespace app_test
