// The monthly report on the toolkit frame at the fixture's screen size, with the HUD built under
// a stand-in of the strategy screen, a January game and action-log entries of December (and of
// the months around it): the close without a choice (0 -> 4 -> 5), a chosen Log entry through
// the camera's zoom onto the map with its landmark and back to the window on the Log tab, the
// return asked outside the map, the lists' months and filter, the tabs, the speaker's voice and
// the corps-less finish.
#include "game/screens/strategy/monthly_report_ctrl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "fixtures/world/sim_test_messages.h"
#include "fixtures/world/test_world.h"
#include "game/core/scene_types.h"
#include "game/map/view/map_camera.h"
#include "game/resource/get_msg.h"
#include "game/screens/hud/log/log_landmarks.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/screens/hud/menu/main_command_menu.h"
#include "game/screens/hud/widgets/gnrc_button.h"
#include "game/screens/strategy/phase_overlay.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/tab_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/dialogs/message_box.h"
#include "game/ui/map/hover_manager.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/koudou_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/player_view.h"
#include "lib/owinsys/system/system_clock.h"
#include "tests/game/screens/view/game_view_fixture.h"

namespace {

namespace win = toolkit_test::win;

namespace mr = monthly_report;
using MRS = MonthlyReportState;
using game_view_test::TestSceneType;

// The strategy screen as the HUD tests for it: a HUD screen of its toolkit type.
class MonthlyReportStrategyScreen final : public CMainHudScreen {
 public:
  int32_t GetTypeId() const override { return 213; }
  bool IsKindOf(int32_t id) const override { return id == 213 || CMainHudScreen::IsKindOf(id); }
};

// The entries, posted in this order: (year, month, day, kind, subject: 0 none, 1 the clan's
// officer 11, 2 an officer of another clan).
struct MonthlyReportLogRow {
  std::int32_t year;
  std::int32_t month;
  std::int32_t day;
  std::uint8_t kind;
  std::int32_t subject;
  const char* text;
};
constexpr MonthlyReportLogRow kMonthlyReportLogRows[] = {
    {1560, 12, 20, KoudouLogEntry::kKindDetail, 1, "Our officer was praised."},
    {1560, 12, 5, 0, 0, "Bandits crossed the pass."},
    {1561, 1, 3, KoudouLogEntry::kKindDetail, 1, "This month's praise."},
    {1560, 11, 28, KoudouLogEntry::kKindDetail, 1, "November's praise."},
    {1560, 12, 20, KoudouLogEntry::kKindDetail, 2, "A rival officer was praised."},
    {1560, 12, 12, KoudouLogEntry::kKindClanReport, 1, "Our officer reported."},
};

// The window's frame on which a click beside it closes it.
constexpr std::int32_t kMonthlyReportCloseFrame = 6;
// The middle of a Log row's kind icon, from the row's corner.
constexpr CPoint kMonthlyReportLogIcon{112, 13};

class MonthlyReportCtrlTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(fixtures::LoadCompleteSimTestMessages());
    GetHeadlessPresentation().Clear();
    CGameDate today;
    today.Set(1561, 1, 10, 0);
    world_.StartGame(today);
    clan_ = &world_.Seiryoku(6);
    world_.MakeSeiryokuValid(clan_, &world_.Bushou(10));
    world_.MakeSeiryokuValid(&world_.Seiryoku(7), &world_.Bushou(20));
    world_.SetSeiryokuInPlay({clan_, &world_.Seiryoku(7)});
    SetPlayerSeiryoku(clan_, true);
    corps_ = world_.CorpsOf(clan_);
    CKyoten* base = world_.PlaceKyoten(20, clan_);
    base->SetGundan(corps_);
    corps_->AddMemberBase(base);
    corps_->SetHeadquarters(base);
    for (std::int32_t id : {10, 11}) {
      CBushou* officer = &world_.Bushou(id);
      officer->SetStatus(BushouStatus::General);
      officer->SetGundan(corps_);
      officer->SetLocationKyoten(base);
      base->AddResident(0, officer);
      corps_->AddOfficer(officer);
    }
    corps_->SetCommander(&world_.Bushou(10));
    world_.GameState().SetPlayerGundan(corps_);
    world_.Bushou(20).SetStatus(BushouStatus::General);
    PostEntries();

    TestSceneType() = scene_type::kStrategy;
    ASSERT_TRUE(GetMainHud().Build());
    view_ = MakeScreen<MonthlyReportStrategyScreen>();
    shade_.Build(1280, 720);
    shade_.SetState(CPhaseOverlay::kShown);
    report_ = new CMonthlyReportCtrl(view_);
    report_->Initialize();
    host_.onStep = [this](std::int32_t) { OnModalStep(); };
  }
  void TearDown() override {
    host_.onStep = nullptr;
    GetMainHud().Teardown();
    GameViewTest::TearDown();
    GetHeadlessPresentation().Clear();
  }

  void PostEntries() {
    CKoudouLog& store = *GetKoudouLog();
    for (const MonthlyReportLogRow& row : kMonthlyReportLogRows) {
      CGameDate date;
      date.Set(row.year, row.month, row.day, 0);
      KoudouLogPost post;
      post.clan = row.subject == 2 ? &world_.Seiryoku(7) : clan_;
      post.kind = row.kind;
      post.point = row.kind == 0 ? MapPoint{380000, 190000} : MapPoint{-1, -1};
      post.subject = row.subject == 1   ? &world_.Bushou(11)
                     : row.subject == 2 ? &world_.Bushou(20)
                                        : nullptr;
      post.title = row.subject != 0 ? "Title" : nullptr;
      ASSERT_TRUE(store.AddDated(date, row.text, post)) << row.text;
    }
  }
  static std::vector<std::string> Texts(const CLogListWidget* list) {
    std::vector<std::string> texts;
    for (const KoudouLogEntry* entry : list->Entries())
      texts.emplace_back(entry ? entry->text : "-");
    return texts;
  }
  // The window runs frames of its own: on its second frame the script acts, on its fourth the
  // next script (and a box left open by them is ended by a click beside the window on the
  // sixth).
  void OnModalStep() {
    plat::os::AdvanceTestClockMs(16);
    if (report_->Box() == nullptr) return;
    ++boxFrames_;
    ++windowFrames_;
    if (boxFrames_ > 200) {
      ADD_FAILURE() << "the window stays open";
      report_->Box()->EndModal();
    }
    if (boxFrames_ == 2 && script_) script_();
    if (boxFrames_ == 4 && nextScript_) nextScript_();
    if (boxFrames_ == kMonthlyReportCloseFrame) PostClick({4, 4});
  }
  void PostClickOn(const widget& target) {
    const CPoint at = target.GetAbsolutePosition();
    PostClick({at.x + target.width / 2, at.y + target.height / 2});
  }
  void PostClick(CPoint at) {
    PostMouse(win::WM_MOUSEMOVE, at.x, at.y);
    PostMouse(win::WM_LBUTTONDOWN, at.x, at.y, win::MK_LBUTTON);
    PostMouse(win::WM_LBUTTONUP, at.x, at.y);
  }
  // Steps the report as the strategy screen does, a frame apart; the states it went through.
  std::vector<MRS> StepUntil(MRS until, std::int32_t maxSteps = 40) {
    std::vector<MRS> states;
    for (std::int32_t i = 0; i < maxSteps && report_->GetState() != until; ++i) {
      boxFrames_ = 0;
      report_->Step();
      if (states.empty() || states.back() != report_->GetState())
        states.push_back(report_->GetState());
      Frame();
      FinishShade();
    }
    return states;
  }
  void FinishShade() {
    for (std::int32_t i = 0; i < 40 && shade_.IsBusy(); ++i) {
      plat::os::AdvanceTestClockMs(phase_overlay::kMaxTickMs);
      shade_.Tick(std::uint32_t(GetTimeMs()));
    }
  }
  KoudouLogEntry* Find(const char* text) {
    for (KoudouLogEntry* entry : GetKoudouLog()->Entries())
      if (std::string(entry->text) == text) return entry;
    return nullptr;
  }
  std::vector<bool> UsableCategories() {
    std::vector<bool> usable;
    CMainCommandMenu* menu = GetMainHud().CommandMenu();
    for (std::int32_t c = 0; c < 7; ++c)
      usable.push_back(menu->CategoryButton(c)->IsButtonEnabled());
    return usable;
  }

  fixtures::TestWorld world_;
  CSeiryoku* clan_ = nullptr;
  CGundan* corps_ = nullptr;
  CGameViewScreen* view_ = nullptr;
  CPhaseOverlay shade_;
  CMonthlyReportCtrl* report_ = nullptr;
  std::int32_t boxFrames_ = 0;
  // Over every window of the test.
  std::int32_t windowFrames_ = 0;
  std::function<void()> script_;
  std::function<void()> nextScript_;
};

TEST_F(MonthlyReportCtrlTest, ClosedWithoutAChoiceTheReportRuns0Then4Then5) {
  EXPECT_EQ(report_->GetState(), MRS::kNotStarted);
  EXPECT_FALSE(report_->IsRunning());
  report_->Start(view_, &shade_);
  EXPECT_TRUE(report_->IsRunning());
  EXPECT_FALSE(GetHoverManager()->IsEnabled()) << "map hover stops while the report runs";
  std::vector<std::string> logTexts, reportTexts;
  std::int32_t tab = -1;
  bool backgroundShown = true;
  bool emptyShown = true;
  script_ = [&] {
    logTexts = Texts(report_->LogList());
    reportTexts = Texts(report_->ReportList());
    tab = report_->Tabs()->GetCurSel();
    backgroundShown = !report_->Background()->HasState(widget_state::kHidden);
    emptyShown = !report_->EmptyText()->HasState(widget_state::kHidden);
  };
  EXPECT_EQ(StepUntil(MRS::kFinished), (std::vector<MRS>{MRS::kFinishing, MRS::kFinished}));
  EXPECT_GE(windowFrames_, kMonthlyReportCloseFrame) << "the window ran until the click beside it";
  // In January, December's entries in date order (ties in store order); the Report list only
  // the detailed entries about the player clan's serving officers.
  EXPECT_EQ(logTexts,
            (std::vector<std::string>{"Bandits crossed the pass.", "Our officer reported.",
                                      "Our officer was praised.", "A rival officer was praised."}));
  EXPECT_EQ(reportTexts, (std::vector<std::string>{"Our officer was praised."}));
  EXPECT_EQ(tab, mr::kReportTab);
  EXPECT_FALSE(backgroundShown) << "the Report list has entries";
  EXPECT_FALSE(emptyShown);
  EXPECT_EQ(report_->Box(), nullptr) << "the window's parts went with its box";
  EXPECT_FALSE(report_->IsRunning());
  EXPECT_TRUE(GetHoverManager()->IsEnabled());
  EXPECT_TRUE(report_->ReturnButton()->HasState(widget_state::kHidden));
}

TEST_F(MonthlyReportCtrlTest, AChosenEntryZoomsOntoTheMapAndTheReturnReopensOnTheLogTab) {
  KoudouLogEntry* bandits = Find("Bandits crossed the pass.");
  ASSERT_NE(bandits, nullptr);
  report_->Start(view_, &shade_);
  // A click on the Log tab, then on the entry's icon in its row.
  script_ = [&] { PostClickOn(*report_->Tabs()->GetTabButton(mr::kLogTab)); };
  nextScript_ = [&] {
    for (const CLogListRow* row : report_->LogList()->Rows())
      if (row->Entry() == bandits) {
        const CPoint at = row->GetAbsolutePosition();
        PostClick({at.x + kMonthlyReportLogIcon.x, at.y + kMonthlyReportLogIcon.y});
      }
  };
  EXPECT_EQ(StepUntil(MRS::kZoom), (std::vector<MRS>{MRS::kZoom}));
  nextScript_ = nullptr;
  EXPECT_EQ(report_->ChosenEntry(), bandits);
  report_->ReturnToReport();
  EXPECT_EQ(report_->TabToOpen(), mr::kReportTab) << "no return outside the map";

  EXPECT_EQ(StepUntil(MRS::kOnMap), (std::vector<MRS>{MRS::kCameraWait, MRS::kOnMap}));
  EXPECT_EQ(view_->GetActiveCamera().GetZoomLevel(), mr::kMapZoomLevel);
  EXPECT_EQ(UsableCategories(), (std::vector<bool>{true, true, true, false, false, false, true}))
      << "the command menu's report mode";
  EXPECT_EQ(shade_.GetState(), CPhaseOverlay::kHidden) << "the shade faded out";
  ASSERT_NE(GetLogLandmarks(), nullptr);
  report_->Step();
  EXPECT_EQ(GetLogLandmarks()->PendingEntry(), bandits) << "the entry's landmark is shown";
  EXPECT_EQ(report_->ChosenEntry(), nullptr);
  EXPECT_FALSE(report_->ReturnButton()->HasState(widget_state::kHidden));

  // The return button: its effect runs out, the shade fades in, the window comes back on the
  // Log tab; closed again, the report ends.
  report_->ReturnButton()->OnButtonClicked(3);
  EXPECT_EQ(report_->TabToOpen(), mr::kLogTab);
  EXPECT_EQ(UsableCategories(), std::vector<bool>(7, true));
  std::int32_t tab = -1;
  bool logShown = false, backgroundShown = false;
  script_ = [&] {
    tab = report_->Tabs()->GetCurSel();
    logShown = !report_->LogList()->HasState(widget_state::kHidden);
    backgroundShown = !report_->Background()->HasState(widget_state::kHidden);
  };
  EXPECT_EQ(StepUntil(MRS::kFinished),
            (std::vector<MRS>{MRS::kOnMap, MRS::kWindow, MRS::kFinishing, MRS::kFinished}));
  EXPECT_EQ(tab, mr::kLogTab);
  EXPECT_TRUE(logShown);
  EXPECT_TRUE(backgroundShown);
  EXPECT_TRUE(GetHoverManager()->IsEnabled());
}

TEST_F(MonthlyReportCtrlTest, TheTabsShowTheirListAndTheEmptyTextOfAnEmptyOne) {
  // A November phase lists October: nothing.
  CGameDate today;
  today.Set(1560, 11, 2, 0);
  world_.GameState().SetCurrentDate(today);
  report_->Start(view_, &shade_);
  std::vector<std::string> empty;
  script_ = [&] {
    for (std::int32_t tab : {mr::kReportTab, mr::kLogTab}) {
      report_->Tabs()->SelectTab(tab);
      const text_widget* text = report_->EmptyText();
      empty.push_back(text->HasState(widget_state::kHidden) ? "" : text->GetText());
      EXPECT_EQ(report_->LogList()->HasState(widget_state::kHidden), tab != mr::kLogTab);
      EXPECT_EQ(report_->ReportList()->HasState(widget_state::kHidden), tab == mr::kLogTab);
      EXPECT_FALSE(report_->Background()->HasState(widget_state::kHidden))
          << "an empty list keeps its background";
    }
  };
  StepUntil(MRS::kFinished);
  EXPECT_EQ(empty,
            (std::vector<std::string>{GetMsg(mr::kEmptyReportMsg), GetMsg(mr::kEmptyLogMsg)}));
}

TEST_F(MonthlyReportCtrlTest, TheSpeakerSaysLine76OrLine77WhenSeniorToTheLord) {
  report_->Start(view_, &shade_);
  StepUntil(MRS::kFinished);
  // An older heir is senior to the lord and never the corps' pick: with him the only officer
  // at the base the corps' speaker is the stand-in officer, here an older heir of the clan.
  world_.Bushou(10).SetBirthYear(1530);
  world_.Bushou(11).SetBirthYear(1520);
  world_.Bushou(11).SetHeir(1);
  CBushou& standIn = world_.Bushou(kFallbackBushouId);
  std::snprintf(standIn.familyName, sizeof(standIn.familyName), "%s", "Stand-in");
  standIn.SetStatus(BushouStatus::General);
  standIn.SetGundan(corps_);
  standIn.SetBirthYear(1515);
  standIn.SetHeir(1);
  report_->Start(view_, &shade_);
  StepUntil(MRS::kFinished);
  const auto& voices = presentation_.bushouVoices;
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_EQ(voices[0].bushou, &world_.Bushou(11));
  EXPECT_EQ(voices[0].voice, mr::kVoice);
  EXPECT_EQ(voices[1].bushou, &standIn);
  EXPECT_EQ(voices[1].voice, mr::kSeniorVoice);
}

TEST_F(MonthlyReportCtrlTest, WithoutAPlayerCorpsNoWindowIsBuiltAndTheReportFinishes) {
  world_.GameState().SetPlayerGundan(nullptr);
  report_->Start(view_, &shade_);
  report_->Step();
  EXPECT_EQ(report_->GetState(), MRS::kFinishing);
  EXPECT_TRUE(host_.depths.empty()) << "no box was opened";
  report_->Step();
  EXPECT_EQ(report_->GetState(), MRS::kFinished);
  EXPECT_TRUE(presentation_.bushouVoices.empty());
}

TEST_F(MonthlyReportCtrlTest, StepWaitsWhileTheShadeFades) {
  report_->Start(view_, &shade_);
  shade_.SetState(CPhaseOverlay::kFadingIn);
  report_->Step();
  EXPECT_EQ(report_->GetState(), MRS::kWindow);
  EXPECT_TRUE(host_.depths.empty()) << "no box was opened";
}

}  // namespace
