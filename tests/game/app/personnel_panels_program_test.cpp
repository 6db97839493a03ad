// The personnel command panels in the running program (the demo data, a new game of "Demo
// Land" from the start menu, on to the command phase's strategy screen): the strategy screen
// built the trait teaching panel from its command table; a trait brought into play, the clan
// given a stock of it and one of its officers who can learn it chosen, "Execute" teaches it: the
// world reads the trait back among his traits, the clan's stock one lower, and the command closed.
// Then two masterless officers at one of the clan's bases are hired through the hiring panel (the
// top bar's gold figure falls to the corps' gold), and two officers are sent from one of the clan's
// bases to another through the transfer panel (its officer page written as a PNG): one kind-7
// order is registered, and once the month's time runs the officers reach the new base.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fixtures/gfx/png/frame_png.h"
#include "game/command/order_frame.h"
#include "game/command/strategy/idou_command.h"
#include "game/core/scene_types.h"
#include "game/month/main_game_scene.h"
#include "game/resource/text_format.h"
#include "game/screens/command/panels/strategy/idou_cmd_ctrl.h"
#include "game/screens/command/panels/strategy/ronin_cmd_ctrl.h"
#include "game/screens/command/panels/tokusei_cmd_ctrl.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/command/wizard/strategy_sel_widgets.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/top_bar/top_bar.h"
#include "game/screens/hud/top_bar/top_bar_info.h"
#include "game/screens/view/progress_screen.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/meirei_registry.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_list_order.h"
#include "game/world/officers/tokusei.h"
#include "game/world/orders/kinds/officer_moves.h"
#include "game/world/record_table.h"
#include "game/world/records/koudou_log.h"
#include "game/world/rules/officers/tokusei_rules.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

// The trait the test brings into play, and the officer record it makes masterless.
constexpr std::int32_t kProgramTrait = 200;
constexpr std::int32_t kProgramRonin = 1500;
// The base list the hiring panel reads its masterless officers from.
constexpr std::int32_t kRoninResidents = 2;

std::vector<CMeirei*> TransferOrders() {
  std::vector<CMeirei*> found;
  GetWorld()->GetMeireiRegistry()->ForEach([&](CMeirei* order) {
    if (order != nullptr && order->GetKind() == CMeireiIdou::kKind) found.push_back(order);
  });
  return found;
}

class PersonnelPanelsProgram : public StartupProgram {
 protected:
  // Settle runs its frames with no pixel work.
  PersonnelPanelsProgram() { settling_.frames = FrameKind::kUnread; }
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
  // The current selection page's row of the item chosen, as a click on it leaves the list.
  static void Choose(CStrategyBaseWizardCmdCtrl& panel, void* item) {
    auto* page = dynamic_cast<CStrategySelListPage*>(panel.GetPage());
    ASSERT_NE(page, nullptr);
    const std::vector<void*> chosen = {item};
    static_cast<CListCtrl<void>*>(page->GetList())
        ->FocusRecords(chosen.begin(), chosen.end(), true);
  }
};

TEST_F(PersonnelPanelsProgram, ATraitTaughtAHireAndATransferThroughTheirPanelsReachTheWorld) {
  bool drawn = false;
  ASSERT_TRUE(StartDemoLandUntil(scene_type::kStrategy, &drawn));
  ASSERT_TRUE(RunUntilCommandPhaseWaitsKept());

  // The demo scenario names no traits: one ordinary trait comes into play, and the clan
  // holds a stock of it that an officer with room for it can learn.
  CSeiryoku* clan = GetWorld()->GetGameState()->GetPlayerSeiryoku();
  ASSERT_NE(clan, nullptr);
  CTokusei* trait = LookupRecord<CTokusei>(kProgramTrait);
  ASSERT_NE(trait, nullptr);
  std::snprintf(trait->name, sizeof trait->name, "Tea Master");
  trait->category = 4;
  trait->tier = 1;
  ASSERT_TRUE(IsValidRecord(trait));
  GameList<CBushou*> learners;
  CollectTokuseiLearners(clan, kProgramTrait, learners);
  CBushou* learner = nullptr;
  for (CBushou* officer : learners)
    if (learner == nullptr && GetTokuseiToReplaceIndex(officer, trait) == -1) learner = officer;
  ASSERT_NE(learner, nullptr) << "an officer of the clan can learn the trait";
  clan->AddTokuseiValue(trait->GetIndex(), 2);
  const std::int32_t stock = clan->GetTokuseiValue(trait->GetIndex());
  ASSERT_EQ(learner->HasTokusei(trait->GetIndex()), 0);

  auto* panel = dynamic_cast<CStrategyTokuseiCmdCtrl*>(
      CStrategyCmdContext::Instance6().FindPanel(tokusei_cmd::kCommand));
  ASSERT_NE(panel, nullptr) << "the strategy screen builds the trait teaching panel";
  CStrategyCmdContext::Instance6().OpenCommand(tokusei_cmd::kCommand);
  Settle(*panel);
  ASSERT_TRUE(panel->IsRunning()) << "reason: " << panel->GetDisabledReason();
  ASSERT_EQ(panel->GetStep(), 0);

  Choose(*panel, trait);
  panel->OnNext();
  Settle(*panel);
  ASSERT_EQ(panel->GetStep(), 1);
  Choose(*panel, learner);
  panel->OnNext();
  Settle(*panel);
  ASSERT_EQ(panel->GetStep(), tokusei_cmd::kConfirmStep);
  ASSERT_TRUE(panel->IsComplete());
  panel->OnExecute();
  Settle(*panel);

  EXPECT_EQ(learner->HasTokusei(trait->GetIndex()), 1) << "the world holds the taught trait";
  EXPECT_EQ(clan->GetTokuseiValue(trait->GetIndex()), stock - 1);
  EXPECT_NE(CStrategyCmdContext::Instance6().GetActivePanel(), panel) << "the command closed";

  // Hiring: two masterless officers stay at the clan's first base (so that the lord's corps
  // keeps two residents when two officers leave it below).
  CGundan* corps = GetWorld()->GetGameState()->GetPlayerGundan();
  ASSERT_NE(corps, nullptr);
  ASSERT_FALSE(corps->MemberBases().empty());
  CKyoten* host = corps->MemberBases().front();
  std::vector<CBushou*> ronin;
  for (const std::int32_t id : {kProgramRonin, kProgramRonin + 1}) {
    CBushou* wanderer = GetWorld()->GetBushou(id);
    BushouTemplate record;
    record.familyName = "Kaze";
    record.givenName = id == kProgramRonin ? "Tabi" : "Nagare";
    record.kaoId = 140;
    record.birthYear = GetWorld()->GetGameState()->GetCurrentDate().year - 25;
    record.tousotsu = 50;
    record.buyuu = 50;
    record.chiryaku = 50;
    record.seiji = 50;
    record.status = static_cast<std::int32_t>(BushouStatus::Ronin);
    wanderer->AssignFromTemplate(record);
    wanderer->SetLocationKyoten(host);
    host->AddResident(kRoninResidents, wanderer);
    GetWorld()->AddBushou(wanderer);
    ronin.push_back(wanderer);
  }
  auto* hiring = dynamic_cast<CStrategyRoninCmdCtrl*>(
      CStrategyCmdContext::Instance6().FindPanel(ronin_panel::kCommand));
  ASSERT_NE(hiring, nullptr) << "the strategy screen builds the hiring panel";
  CTopBar* bar = GetMainHud().TopBar();
  ASSERT_NE(bar, nullptr);
  const std::int32_t goldBefore = corps->GetGold();
  CStrategyCmdContext::Instance6().OpenCommand(ronin_panel::kCommand);
  Settle(*hiring);
  ASSERT_TRUE(hiring->IsRunning()) << "reason: " << hiring->GetDisabledReason();
  auto* hirePage = dynamic_cast<CStrategySelListPage*>(hiring->GetPage());
  ASSERT_NE(hirePage, nullptr);
  static_cast<CListCtrl<void>*>(hirePage->GetList())
      ->FocusRecords(ronin.begin(), ronin.end(), true);
  hiring->OnNext();
  Settle(*hiring);
  ASSERT_EQ(hiring->GetStep(), ronin_panel::kConfirmStep);
  hiring->OnExecute();
  Settle(*hiring);
  RunRedrawnFrames(*app_, 2);
  for (const CBushou* hired : ronin)
    EXPECT_EQ(hired->GetGundan(), corps) << "the masterless officers serve the corps";
  EXPECT_LT(corps->GetGold(), goldBefore);
  EXPECT_EQ(std::string(bar->Info()->Label(top_bar::kGoldLabel)->GetText()),
            NumToText(corps->GetGold()))
      << "the top bar shows the gold left";

  // Transfer: two officers of one base sent to another.
  CKyoten* newBase = nullptr;
  CKyoten* oldBase = nullptr;
  std::vector<CBushou*> movable;
  std::vector<CKyoten*> clanBases;
  for (CGundan* member : clan->GetGundanList())
    if (member != nullptr)
      clanBases.insert(clanBases.end(), member->MemberBases().begin(), member->MemberBases().end());
  for (CKyoten* to : clanBases)
    for (CKyoten* from : clanBases) {
      // From a base of the lord's corps, which may give up any of its officers.
      if (newBase != nullptr || to == from || from->GetGundan() != corps ||
          !IsIdouDestination(to, nullptr) || !IsIdouSource(to, from, nullptr))
        continue;
      movable.clear();
      CollectIdouCandidates(to, from, movable);
      // Officers without a running task (the trait's learner has one): no question asked.
      std::erase_if(movable,
                    [](const CBushou* officer) { return officer->GetMeirei() != nullptr; });
      if (movable.size() < 2) continue;
      newBase = to;
      oldBase = from;
    }
  ASSERT_NE(newBase, nullptr) << "no base of the clan can send two officers to another";
  SortIdouOfficers(movable);
  const std::vector<CBushou*> moving = {movable[0], movable[1]};
  auto* transfer = dynamic_cast<CStrategyIdouCmdCtrl*>(
      CStrategyCmdContext::Instance6().FindPanel(idou_panel::kCommand));
  ASSERT_NE(transfer, nullptr) << "the strategy screen builds the transfer panel";
  CStrategyCmdContext::Instance6().OpenCommand(idou_panel::kCommand);
  Settle(*transfer);
  ASSERT_TRUE(transfer->IsRunning()) << "reason: " << transfer->GetDisabledReason();
  ASSERT_EQ(transfer->GetStep(), idou_panel::kNewBaseStep);
  transfer->SetNewBase(newBase);
  Settle(*transfer);
  ASSERT_EQ(transfer->GetStep(), idou_panel::kOldBaseStep);
  transfer->SetOldBase(oldBase);
  Settle(*transfer);
  ASSERT_EQ(transfer->GetStep(), idou_panel::kOfficerStep);
  auto* page = dynamic_cast<CIdouSelBushouWidget*>(transfer->GetPage());
  ASSERT_NE(page, nullptr);
  static_cast<CListCtrl<CBushou>*>(page->GetCandidateList())
      ->FocusRecords(moving.begin(), moving.end(), true);
  page->OnCandidatesChanged();
  RunRedrawnFrames(*app_, 1);
  if (drawn) fixtures::WriteFramePng("personnel_transfer_page", ReadRootStageFrame(false, true));
  transfer->OnNext();
  Settle(*transfer);
  ASSERT_EQ(transfer->GetStep(), idou_panel::kConfirmStep) << Describe();
  ASSERT_EQ(transfer->Request().officers.size(), 2u);
  transfer->OnExecute();
  Settle(*transfer);
  ASSERT_EQ(TransferOrders().size(), 1u) << "one transfer order";
  EXPECT_NE(CStrategyCmdContext::Instance6().GetActivePanel(), transfer) << "the command closed";

  // The month's time runs: the officers travel to the new base.
  CScreenBase* view = RunUntilRootView(CProgressScreen::kTypeId, false, 600);
  ASSERT_NE(view, nullptr) << "time never came: " << Describe();
  plat::os::AdvanceTestClockMs(CMainGameScene::kStartWaitMs);
  const CGameDate start = GetWorld()->GetGameState()->GetCurrentDate();
  bool arrived = false;
  for (int frame = 0; frame < 3000 && !arrived; ++frame) {
    RunPacedFrames(1);
    arrived = std::all_of(moving.begin(), moving.end(), [newBase](const CBushou* officer) {
      return officer->GetLocationObject() == newBase;
    });
  }
  EXPECT_EQ(GetCurrentSceneType(), scene_type::kMainGame);
  const CGameDate now = GetWorld()->GetGameState()->GetCurrentDate();
  EXPECT_TRUE(arrived) << "the officers never reached the new base; days " << start.day << " to "
                       << now.day << ", first at "
                       << (moving[0]->GetLocationObject() != nullptr
                               ? moving[0]->GetLocationObject()->GetIndex()
                               : -1);
  EXPECT_TRUE(TransferOrders().empty()) << "the arrived transfer's order is over";
}

}  // namespace
}  // namespace app_test
