// The new daimyou's panels and the daimyou shuffle on the null window driver over a set-up
// scene of the test's, on the playable world with a two-vertex map: the creation's decide
// (a founded clan recorded in the set-up, a site that cannot take a castle keeping the panel
// and the earlier clan), the site pick's pauses and stage switch, the crest grid, the
// new-daimyou clan choice's single tick and the shuffle's buttons, Switch and decide.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "fixtures/save/temp_cloud.h"
#include "fixtures/world/map/map_graph_builder.h"
#include "game/map/stage/renderer/stage_render_frame.h"
#include "game/resource/get_msg.h"
#include "game/save/edit_bushou_entry.h"
#include "game/save/edit_bushou_store.h"
#include "game/save/system_config.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/screens/startup/daimyou_creation_ctrl.h"
#include "game/screens/startup/daimyou_select_ctrl.h"
#include "game/screens/startup/daimyou_shuffle_ctrl.h"
#include "game/screens/startup/kamon_select_dlg.h"
#include "game/screens/startup/new_daimyou_select_dlg.h"
#include "game/screens/startup/scenario_select_ctrl.h"
#include "game/screens/startup/startup_scene_link.h"
#include "game/screens/startup/startup_widgets.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/message_box.h"
#include "game/ui/lists/scrollbar.h"
#include "game/ui/map/map_info_display.h"
#include "game/ui/shared/info_row_widget.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/officers/bushou.h"
#include "game/world/rules/start/daimyou_shuffle_state.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/lord_shuffle_memory.h"
#include "game/world/world.h"
#include "platform/os/clock.h"
#include "tests/game/screens/startup/new_game_panels_world.h"
#include "tests/game/screens/startup/startup_test_host.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

// Two free nodes of the first base's province, far from every base.
constexpr std::int32_t kSiteA = 900;
constexpr std::int32_t kSiteB = 901;
constexpr MapPoint kSiteAPoint{40000, 40000};
constexpr MapPoint kSiteBPoint{60000, 40000};
constexpr std::int32_t kReservedClan = 60;

class NewDaimyouPanelsTest : public toolkit_test::ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    CSystemConfig::GetInstance().ResetToDefaults();
    CLordShuffleMemory::Get().Reset();
    ResetDaimyouShuffleState();
    ASSERT_TRUE(PrepareNewGamePanelsWorld(world_, folder_.Path(), scene_));
    root_ = new widget(nullptr, 0, 0, 1280, 720, 1);
    SetRootWidget(root_);
    root_->Initialize();
    CWorld& world = world_.World();
    CKuni* province = world.GetKyoten(fixtures::kPlayableBases[0])->GetKuni();
    fixtures::MapGraphBuilder builder;
    for (const auto& [node, point] :
         {std::pair{kSiteA, kSiteAPoint}, std::pair{kSiteB, kSiteBPoint}}) {
      CMapNode* mapNode = world.GetMapNode(node);
      mapNode->SetName("Hinode");
      mapNode->SetPoint(point);
      mapNode->SetKuni(province);
      builder.AddVertex(node, point);
    }
    const std::vector<std::uint8_t> bytes = builder.Build();
    ASSERT_TRUE(CMapGraph::GetInstance().BuildFromData(bytes.data(), bytes.size()));
  }
  void TearDown() override {
    StagePickSwitch() = 0;
    CMapGraph::GetInstance().Release();
    SetScenarioFolder("");
    ResetDaimyouSelectMode();
    SetHoveredClan(nullptr);
    CLordShuffleMemory::Get().Reset();
    ResetDaimyouShuffleState();
    CMapInfoDisplay::Get().Reset();
    CSystemConfig::GetInstance().ResetToDefaults();
    ToolkitFrameTest::TearDown();
  }
  template <class Panel, class... Args>
  Panel* MakePanel(Args... args) {
    auto* panel = new Panel(root_, args...);
    panel->Initialize();
    return panel;
  }
  // Every message box that opens is answered at its first step; the count of boxes.
  void AnswerBoxes(int32_t answer) {
    boxes_ = 0;
    host_.onStep = [this, answer](int32_t) {
      if (auto* box = dynamic_cast<message_box*>(GetTopModalWindow())) {
        ++boxes_;
        box->modal_window::EndModal(answer);
      }
    };
  }
  static CMapGraphVertex* Site(std::int32_t node) {
    return CMapGraph::GetInstance().GetNodeVertex(std::uint32_t(node));
  }
  // A serving officer of the player's clan who is not its lord.
  CBushou* Officer(std::size_t n) {
    const CSeiryoku* clan = world_.World().GetSeiryoku(fixtures::kPlayableClanPlayer);
    std::vector<CBushou*> officers;
    for (auto it = clan->BushouBegin(0), end = clan->BushouEnd(0); it != end; ++it)
      if (*it != clan->GetDaimyou()) officers.push_back(*it);
    return n < officers.size() ? officers[n] : nullptr;
  }
  // The clan choice with a reserved record picked, and the creation panel beside it, open.
  CDaimyouCreationCtrl* OpenCreation(CScenarioSelectCtrl* scenarios = nullptr) {
    if (clans_ == nullptr) {
      clans_ = MakePanel<CDaimyouSelectCtrl>(0, nullptr);
      clans_->SetDisabled(true);
      clans_->Setup().reservedClans = {world_.World().GetSeiryoku(kReservedClan)};
      clans_->SetChosenReservedClan(world_.World().GetSeiryoku(kReservedClan));
    }
    auto* panel = MakePanel<CDaimyouCreationCtrl>(scenarios, clans_);
    panel->Open(false);
    return panel;
  }

  fixtures::TestWorld world_;
  fixtures::CTempFolder folder_;
  startup_test::RecordingSetupScene scene_;
  widget* root_ = nullptr;
  CDaimyouSelectCtrl* clans_ = nullptr;
  int32_t boxes_ = 0;
};

// ---- the creation ---------------------------------------------------------------------------

TEST_F(NewDaimyouPanelsTest, DecideFoundsTheClanAndRecordsTheCreationForTheGameStart) {
  CDaimyouCreationCtrl* panel = OpenCreation();
  CSeiryoku* clan = world_.World().GetSeiryoku(kReservedClan);
  EXPECT_EQ(panel->GetClan(), clan);
  EXPECT_TRUE(IsNewDaimyouSite(panel->Candidates(), Site(kSiteA)));
  CStartupButton* decide = panel->Button(startup_base::kForwardSlot);
  ASSERT_NE(decide, nullptr);
  EXPECT_FALSE(decide->IsEnabled());
  CBushou* lord = Officer(0);
  panel->SetLord(lord);
  panel->SetRetainers({Officer(1), Officer(2)});
  panel->SetCrest(5);
  EXPECT_FALSE(panel->PickSite(nullptr, true));
  ASSERT_TRUE(panel->ChooseSite(Site(kSiteA)));
  panel->RefreshButtons();
  EXPECT_TRUE(decide->IsEnabled());
  EXPECT_STREQ(panel->InfoRow(2)->GetValueLabel()->GetText(), "3");  // the lord and two retainers
  panel->OnDecide();
  EXPECT_TRUE(panel->IsClosing());
  ASSERT_TRUE(clan->IsValid());
  EXPECT_EQ(clan->GetKamon(), 5);
  EXPECT_EQ(GetObjectNodeBase(Site(kSiteA))->GetSeiryoku(), clan);
  panel->FinishTransition();
  EXPECT_EQ(scene_.steps, (std::vector<std::int32_t>{29}));
  ASSERT_EQ(scene_.setup.creations.size(), 1u);
  const NewDaimyouCreation& creation = scene_.setup.creations.front();
  EXPECT_EQ(creation.clan, kReservedClan);
  EXPECT_EQ(creation.lord, lord->GetIndex());
  EXPECT_EQ(creation.crest, 5);
  EXPECT_EQ(creation.siteNode, kSiteA);
  EXPECT_EQ(creation.retainers.size(), 2u);
}

TEST_F(NewDaimyouPanelsTest, ASiteThatCannotTakeACastleKeepsThePanelOpenAndTheEarlierClan) {
  CDaimyouCreationCtrl* panel = OpenCreation();
  CBushou* lord = Officer(0);
  panel->SetLord(lord);
  panel->SetCrest(5);
  ASSERT_TRUE(panel->ChooseSite(Site(kSiteA)));
  panel->OnDecide();
  panel->FinishTransition();
  CSeiryoku* clan = world_.World().GetSeiryoku(kReservedClan);
  ASSERT_TRUE(clan->IsValid());

  // Reopened on the earlier creation: its lord, crest and castle's site.
  CDaimyouCreationCtrl* again = OpenCreation();
  EXPECT_EQ(again->GetLord(), lord);
  EXPECT_EQ(again->GetCrest(), 5);
  EXPECT_EQ(again->GetSite(), Site(kSiteA));
  EXPECT_TRUE(IsNewDaimyouSite(again->Candidates(), Site(kSiteA)));
  ASSERT_TRUE(again->ChooseSite(Site(kSiteB)));
  // Another base takes the site before the decide.
  world_.World().GetMapNode(kSiteB)->SetOccupantKyoten(
      world_.World().GetKyoten(fixtures::kPlayableBases[1]));
  AnswerBoxes(message_result::kYes);
  again->OnDecide();
  host_.onStep = nullptr;
  EXPECT_EQ(boxes_, 1);
  EXPECT_FALSE(again->IsClosing());
  EXPECT_TRUE(clan->IsValid());
  EXPECT_EQ(lord->GetSeiryoku(), clan);
  EXPECT_EQ(GetObjectNodeBase(Site(kSiteA))->GetSeiryoku(), clan);
}

TEST_F(NewDaimyouPanelsTest, DeleteOnAnEarlierCreationLetsDecideOnlyDissolveIt) {
  CDaimyouCreationCtrl* panel = OpenCreation();
  CBushou* lord = Officer(0);
  CKyoten* home = lord->GetLocationKyoten();
  // Where the clan choice noted the candidate before any creation.
  clans_->Setup().savedLocations[lord] = home;
  clans_->Setup().savedStatus[lord] = std::uint8_t(BushouStatus::General);
  panel->SetLord(lord);
  panel->SetCrest(5);
  ASSERT_TRUE(panel->ChooseSite(Site(kSiteA)));
  panel->OnDecide();
  panel->FinishTransition();
  CDaimyouCreationCtrl* again = OpenCreation();
  again->OnDeleteButton();
  CStartupButton* decide = again->Button(startup_base::kForwardSlot);
  EXPECT_TRUE(decide->IsEnabled());
  EXPECT_STREQ(decide->GetHint(), GetMsg(daimyou_creation::kDissolveGuide));
  again->OnDecide();
  CSeiryoku* clan = world_.World().GetSeiryoku(kReservedClan);
  EXPECT_FALSE(clan->IsValid());
  EXPECT_EQ(lord->GetSeiryoku(), world_.World().GetSeiryoku(fixtures::kPlayableClanPlayer));
  EXPECT_EQ(lord->GetLocationKyoten(), home);
  EXPECT_TRUE(scene_.setup.creations.empty());
}

TEST_F(NewDaimyouPanelsTest, TheSitePickTellsCandidatesAndACancelOnlyLeavesIt) {
  CDaimyouCreationCtrl* panel = OpenCreation();
  panel->OnMainBaseButton();
  ASSERT_TRUE(panel->IsSitePick());
  EXPECT_FALSE(panel->Button(startup_base::kForwardSlot)->IsEnabled());
  struct Case {
    const CMapGraphElement* site;
    bool candidate;
    int32_t guide;
  };
  for (const Case& c : {Case{nullptr, false, daimyou_creation::kNoSiteGuide},
                        Case{Site(kSiteA), true, daimyou_creation::kCandidateGuide}}) {
    EXPECT_EQ(panel->PickSite(c.site, true), c.candidate);
    EXPECT_STREQ(panel->GuideBar()->GetText(), GetMsg(c.guide));
  }
  panel->Cancel(false, false);
  EXPECT_FALSE(panel->IsSitePick());
  EXPECT_FALSE(panel->IsClosing());
  EXPECT_EQ(panel->GetSite(), nullptr);
  // Outside the pick the cancel closes the panel.
  panel->Cancel(true, false);
  EXPECT_TRUE(panel->IsClosing());
}

TEST_F(NewDaimyouPanelsTest, TheSitePickClearsTheMapsProvinceValuesAndItsEndPutsTheScenariosBack) {
  // The scenario selection with scenario 4 chosen.
  auto* scenarios = MakePanel<CScenarioSelectCtrl>(kScenarioListNewGame);
  scenarios->Open(false);
  scene_.setup.scenario = 4;
  scenarios->SelectScenario(nullptr, 4);
  const CScenarioHeader* chosen = scenarios->GetConfirmedScenarioSlot();
  ASSERT_NE(chosen, nullptr);
  CMapInfoDisplay::ProvinceValues crests{};
  std::copy(std::begin(chosen->provinceCrests), std::end(chosen->provinceCrests), crests.begin());
  ASSERT_NE(crests, CMapInfoDisplay::ProvinceValues{});

  CMapInfoDisplay& display = CMapInfoDisplay::Get();
  struct Case {
    const char* name;
    CScenarioSelectCtrl* scenarios;
    bool restored;  // the confirmed scenario's crests come back, else the values stay clear
  };
  for (const Case& c : {Case{"with a confirmed scenario", scenarios, true},
                        Case{"without a scenario selection", nullptr, false}}) {
    SCOPED_TRACE(c.name);
    CDaimyouCreationCtrl* panel = OpenCreation(c.scenarios);
    for (const bool byCancel : {false, true}) {
      display.SetProvinceValues(crests);
      panel->OnMainBaseButton();
      ASSERT_TRUE(panel->IsSitePick());
      EXPECT_FALSE(display.AreProvinceValuesSet());
      EXPECT_EQ(display.GetProvinceValues(), CMapInfoDisplay::ProvinceValues{});
      if (byCancel)
        panel->Cancel(false, false);
      else
        ASSERT_TRUE(panel->ChooseSite(Site(kSiteA)));
      EXPECT_FALSE(panel->IsSitePick());
      EXPECT_EQ(display.AreProvinceValuesSet(), c.restored) << byCancel;
      EXPECT_EQ(display.GetProvinceValues(),
                c.restored ? crests : CMapInfoDisplay::ProvinceValues{})
          << byCancel;
    }
  }
}

// Each panel's deactivate and finalize on the map display's flags: the second and third flag
// raised and the hover information off before each.
TEST_F(NewDaimyouPanelsTest, ThePanelsDeactivateAndFinalizeSetTheMapsDisplayFlags) {
  struct Case {
    const char* name;
    CStartupBaseCtrl* panel;
    bool clearsSecondAndThird;  // on deactivate (the finalize clears the third in every case)
  };
  CDaimyouCreationCtrl* creation = OpenCreation();
  auto* shuffle = MakePanel<CDaimyouShuffleCtrl>();
  CMapInfoDisplay& display = CMapInfoDisplay::Get();
  display.SetHoverInfo(false);
  shuffle->Open(false);
  EXPECT_TRUE(display.GetSecondFlag()) << "the shuffle raises the second flag as it opens";
  EXPECT_TRUE(display.IsHoverInfoOn()) << "and turns the hover information on";
  for (const Case& c : {Case{"clan choice", clans_, true}, Case{"creation", creation, false},
                        Case{"shuffle", shuffle, true}}) {
    SCOPED_TRACE(c.name);
    display.SetSecondFlag(true);
    display.SetThirdFlag(true);
    display.SetHoverInfo(false);
    c.panel->Deactivate();
    EXPECT_TRUE(display.IsHoverInfoOn());
    EXPECT_EQ(display.GetSecondFlag(), !c.clearsSecondAndThird);
    EXPECT_EQ(display.GetThirdFlag(), !c.clearsSecondAndThird);
    display.SetThirdFlag(true);
    display.SetHoverInfo(false);
    c.panel->Finalize();
    EXPECT_FALSE(display.GetThirdFlag());
    EXPECT_FALSE(display.IsHoverInfoOn()) << "the finalize leaves the hover information";
  }
}

// The site pick's pauses: each one's length and what shows as it runs.
struct SitePickPause {
  float seconds;
  bool guideShown;
  bool frameShown;
  bool stageSwitch;
  bool operator==(const SitePickPause&) const = default;
};

class SitePickPauses final : public CForwardingPresentation {
 public:
  SitePickPauses(ISimPresentation& inner, const CDaimyouCreationCtrl& panel)
      : CForwardingPresentation(inner), panel_(panel) {}
  void WaitSeconds(float seconds) override {
    pauses.push_back({seconds, Shown(panel_.GuideBar()), Shown(panel_.InfoRow(0)->GetParent()),
                      StagePickSwitch() != 0});
  }
  // Neither the widget nor a parent is hidden.
  static bool Shown(const widget* w) {
    for (; w != nullptr; w = w->GetParent())
      if (w->HasState(widget_state::kHidden)) return false;
    return true;
  }

  std::vector<SitePickPause> pauses;

 private:
  const CDaimyouCreationCtrl& panel_;
};

// As the pick begins the frame goes and the stage's pick switch is set, and the guide bar is
// hidden for a half-second pause, then shown for the pick's guides; as it ends the guide bar is
// hidden for another pause, then the switch is cleared and the guide bar and frame come back.
TEST_F(NewDaimyouPanelsTest, TheSitePickHidesTheGuideBarForHalfASecondAsItBeginsAndEnds) {
  CDaimyouCreationCtrl* panel = OpenCreation();
  SitePickPauses pauses(GetSimPresentation(), *panel);
  ISimPresentation* previous = SetSimPresentation(&pauses);
  panel->OnMainBaseButton();
  ASSERT_TRUE(panel->IsSitePick());
  EXPECT_TRUE(SitePickPauses::Shown(panel->GuideBar()));
  EXPECT_FALSE(SitePickPauses::Shown(panel->InfoRow(0)->GetParent()));
  EXPECT_EQ(StagePickSwitch(), 1);
  EXPECT_EQ(pauses.pauses, (std::vector<SitePickPause>{{0.5f, false, false, true}}));
  ASSERT_TRUE(panel->ChooseSite(Site(kSiteA)));
  SetSimPresentation(previous);
  EXPECT_FALSE(panel->IsSitePick());
  EXPECT_EQ(pauses.pauses,
            (std::vector<SitePickPause>{{0.5f, false, false, true}, {0.5f, false, false, true}}));
  EXPECT_EQ(StagePickSwitch(), 0);
  EXPECT_TRUE(SitePickPauses::Shown(panel->GuideBar()));
  EXPECT_TRUE(SitePickPauses::Shown(panel->InfoRow(0)->GetParent()));
  EXPECT_STREQ(panel->GuideBar()->GetText(), GetMsg(daimyou_creation::kDefaultGuide));

  // A panel that goes during the pick leaves the switch clear for the game's map.
  panel->OnMainBaseButton();
  ASSERT_EQ(StagePickSwitch(), 1);
  panel->Finalize();
  EXPECT_EQ(StagePickSwitch(), 0);
}

// ---- the crest grid and the clan choice -----------------------------------------------------

TEST_F(NewDaimyouPanelsTest, TheCrestGridStartsWithTheFavouritesAndScrollsARowAStep) {
  CKamonSelectDlg dialog(-1);
  int32_t result = -2;
  host_.steps = 0;
  host_.onStep = [&](int32_t step) {
    plat::os::AdvanceTestClockMs(50);
    if (step != 1) return;
    const std::vector<int32_t>& crests = dialog.Crests();
    EXPECT_EQ(std::vector<int32_t>(crests.begin(), crests.begin() + 6),
              (std::vector<int32_t>{182, 36, 86, 91, 92, 112}));
    EXPECT_NE(dialog.Marker()->state & widget_state::kHidden, 0u);  // no crest yet
    EXPECT_EQ(dialog.ScrollBar()->line_step, kamon_select::kRowStep);
    dialog.ScrollBar()->ScrollTo(kamon_select::kRowStep);
    EXPECT_EQ(dialog.GetScrollRow(), 1);
    dialog.OnSelect(2);  // row 1, column 2
  };
  result = dialog.DoModal();
  host_.onStep = nullptr;
  EXPECT_EQ(result, dialog.Crests()[8]);
}

TEST_F(NewDaimyouPanelsTest, TheNewDaimyouChoiceEndsOnTheFirstTick) {
  std::vector<CSeiryoku*> reserved = {world_.World().GetSeiryoku(60),
                                      world_.World().GetSeiryoku(61)};
  CNewDaimyouSelectDlg dialog(new_daimyou_select::kTitlePicture);
  dialog.SetCandidates(reserved, 0, true, "");
  EXPECT_EQ(dialog.GetMaxCount(), 1);
  host_.steps = 0;
  host_.onStep = [&](int32_t step) {
    plat::os::AdvanceTestClockMs(50);
    if (step == 1) {
      const std::vector<CSeiryoku*> one = {reserved[1]};
      dialog.List()->FocusRecords(one.begin(), one.end(), true);
      EXPECT_TRUE(dialog.IsDone());
      // A second tick during the fade changes nothing.
      const std::vector<CSeiryoku*> other = {reserved[0]};
      dialog.List()->FocusRecords(other.begin(), other.end(), true);
    } else if (step > 60) {
      dialog.modal_window::EndModal(0);
    }
  };
  EXPECT_EQ(dialog.DoModal(), 1);
  host_.onStep = nullptr;
  std::vector<CSeiryoku*> chosen;
  dialog.GetChosen(chosen);
  EXPECT_EQ(chosen, (std::vector<CSeiryoku*>{reserved[1]}));
}

// ---- the shuffle ----------------------------------------------------------------------------

TEST_F(NewDaimyouPanelsTest, TheShuffleButtonsFollowTheLocksAndSwitchDealsTheUnlockedClans) {
  auto* panel = MakePanel<CDaimyouShuffleCtrl>();
  panel->Open(false);
  DaimyouShuffleState& state = GetDaimyouShuffleState();
  ASSERT_EQ(state.validClanCount, 3);
  image_button* switchButton = panel->PanelButton(daimyou_shuffle::kSwitchButton);
  image_button* reset = panel->PanelButton(daimyou_shuffle::kResetButton);
  image_button* lockAll = panel->PanelButton(daimyou_shuffle::kLockAllButton);
  image_button* removeAll = panel->PanelButton(daimyou_shuffle::kRemoveAllButton);
  EXPECT_TRUE(switchButton->IsEnabled());
  EXPECT_FALSE(reset->IsEnabled());
  EXPECT_FALSE(removeAll->IsEnabled());
  panel->LockAll();
  panel->RefreshButtons();
  EXPECT_FALSE(switchButton->IsEnabled());
  EXPECT_FALSE(lockAll->IsEnabled());
  EXPECT_TRUE(removeAll->IsEnabled());
  panel->RemoveAllLocks();
  CSeiryoku* kept = world_.World().GetSeiryoku(fixtures::kPlayableClanPlayer);
  panel->ToggleLock(kept);
  panel->Switch();
  EXPECT_EQ(state.applied, 1);
  EXPECT_EQ(CLordShuffleMemory::Get().Stored().selection,
            (std::map<const CSeiryoku*, std::uint8_t>{{kept, 1}}));
  panel->RefreshButtons();
  EXPECT_TRUE(reset->IsEnabled());
  // With registered officers decide asks 19920, whether they follow their base's new lord;
  // then the dealing shown is committed and the set-up moves on.
  CEditBushouStore::Instance().AddEntry(std::make_unique<CEditBushouEntry>());
  AnswerBoxes(message_result::kYes);
  panel->OnDecide();
  host_.onStep = nullptr;
  CEditBushouStore::Instance().Clear();
  EXPECT_EQ(boxes_, 1);
  EXPECT_EQ(state.confirmAnswer, 1);
  EXPECT_EQ(CLordShuffleMemory::Get().GetEditPlacementAnswer(), 1);
  EXPECT_TRUE(HasCommittedShuffle(state));
  panel->FinishTransition();
  EXPECT_EQ(scene_.steps, (std::vector<std::int32_t>{29}));
  EXPECT_EQ(state.viewActive, 1);
  ASSERT_TRUE(ShuffleToPlay(state).has_value());
}

TEST_F(NewDaimyouPanelsTest, BackAfterASwitchRepeatsTheCommittedDealingOrAsksForTheReset) {
  auto* panel = MakePanel<CDaimyouShuffleCtrl>();
  panel->Open(false);
  DaimyouShuffleState& state = GetDaimyouShuffleState();
  panel->Switch();
  // Nothing committed: back asks 19945 and a yes resets to the scenario (screen id 24).
  AnswerBoxes(message_result::kYes);
  panel->OnBack();
  host_.onStep = nullptr;
  EXPECT_EQ(boxes_, 1);
  EXPECT_EQ(state.applied, 0);
  panel->FinishTransition();
  EXPECT_EQ(scene_.steps, (std::vector<std::int32_t>{daimyou_shuffle::kReloadScreenId}));

  // With a committed dealing, back deals it again instead.
  scene_.steps.clear();
  panel->Open(false);
  panel->Switch();
  CommitShuffleState(state);
  const LordShuffleSet committed = state.committed;
  panel->Switch();
  AnswerBoxes(message_result::kYes);
  panel->OnBack();
  host_.onStep = nullptr;
  EXPECT_EQ(state.applied, 1);
  EXPECT_EQ(CLordShuffleMemory::Get().Stored(), committed);
  panel->FinishTransition();
  EXPECT_EQ(scene_.steps, (std::vector<std::int32_t>{29}));
}

}  // namespace
