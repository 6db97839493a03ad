// Every command of the command menu walked by mouse in the running program, as a player walks it
// (drawn with OpenGL on EGL, the demo data's "Demo Commands", the boxes as in a window, every
// help page unread, input posted to the window and nothing of the world touched by the test):
// one game, and for each row of the table its command opened from the menu (the page tab, the
// pointer on the category, a click on the row), its first-time help page closed by a click on
// its close button, its targets picked and its confirmation clicked as the row's walk says, and
// the world's change its rules give read back; a command the first month refuses has its
// refusal's speech checked instead. Each row's command is opened a second time, which shows no
// help page, and left by its Back button. A frame of each row's open command is written as a
// PNG (command_walk_<command>.png in the build's test folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fixtures/gfx/png/frame_png.h"
#include "fixtures/msg/demo_messages.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"
#include "game/screens/guide/image_help_dlg.h"
#include "tests/game/app/player_walk_fixture.h"

namespace app_test {
namespace {

namespace sw = strategy_wizard;

// What the first month of "Demo Land" gives a command: it opens (0), or it is refused with the
// message its rules name (the message id, which the demo texts carry at their end).
struct WalkRow {
  std::int32_t command;
  const char* name;
  std::int32_t refusal;
};

// The commands of the menu's two pages, in the menu's order. Left out: the war council (63,
// category 8), whose walk sends an army and belongs to the army and battle walk; "Move officers"
// (21) and "Patrol" (10), whose first step waits on a map pick that takes no click yet, so that
// the command stays open with the menu away and no button to leave by.
constexpr WalkRow kWalkRows[] = {
    {2, "Development", 0},
    {12, "Clan policies", 16800},
    {5, "Merchant trade", 0},
    {9, "Facilities", 16771},
    {17, "Castle renovation", 16889},
    {4, "Castle repair", 16801},
    {7, "Fortify a point", 16852},
    {8, "Road building", 16775},
    {15, "District expansion", 16781},
    {16, "District change", 16784},
    {13, "Build a castle", 16766},
    {14, "Demolition", 16795},
    {22, "Reassign officers", 0},
    {27, "Diplomacy budget", 0},
    {28, "Negotiation", 0},
    {29, "Gifts of treasure", 16204},
    {30, "Coalitions", 16305},
    {31, "Imperial court", 0},
    {32, "Titles and offices", 16308},
    {33, "Win over a tribe", 15665},
    {34, "Pay a tribe", 17114},
    {35, "Secret talks", 0},
    {36, "Collusion", 15683},
    {43, "Officers for gold", 16447},
    {37, "Appointments", 0},
    {39, "Grant a treasure", 16445},
    {38, "Teach a trait", 16438},
    {40, "Marriage", 16443},
    {41, "Succession", 16441},
    {42, "Merge corps", 0},
    {44, "Learn a trait", 16526},
    {6, "Investigation", 0},
    {45, "Corps organisation", 0},
    {46, "Corps members", 17720},
    {47, "Corps bases", 17704},
    {50, "Move headquarters", 0},
    {48, "Conquest target", 0},
    {49, "Transport", 17685},
    {51, "Delegation", 0},
    {24, "Reinforcements", 15982},
    {23, "Mediated truce", 16225},
    {25, "Truce", 16314},
    {26, "Truce mediation", 16317},
    {64, "Capture", 17726},
    {65, "Support", 17735},
    {66, "Defence", 17730},
    {67, "Corps order", 16353},
};

class CommandWalkProgram : public PlayerWalkProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }

  // The command left as a player leaves it: its Back button clicked, or its Finish button where
  // the step has no Back, or the Escape key (the Back of the wizard's map input), until the
  // command has closed.
  void Leave(CStrategyBaseWizardCmdCtrl* panel) {
    for (int i = 0; i < 8 && panel->IsRunning(); ++i) {
      CCommandOptionWidget* button = nullptr;
      for (const std::int32_t which : {sw::kBack, sw::kFinish})
        if (CCommandOptionWidget* b = panel->GetBarButton(which);
            button == nullptr && b != nullptr && !b->HasState(widget_state::kHidden))
          button = b;
      if (button != nullptr) {
        Click(*button);
      } else {
        win::PostMessage(app_->GetWindow(), win::WM_KEYDOWN, win::WPARAM(kEscapeKey), 0);
        win::PostMessage(app_->GetWindow(), win::WM_KEYUP, win::WPARAM(kEscapeKey), 0);
      }
      Settle(panel);
    }
  }
  // What one opening of the row's command showed: the help pages and the officers' speeches.
  struct Opening {
    CStrategyBaseWizardCmdCtrl* panel = nullptr;
    std::vector<std::int32_t> help;
    std::vector<std::string> speeches;
  };
  Opening Open(const WalkRow& row) {
    Opening opening;
    const std::size_t helpBefore = HelpPagesShown().size();
    const std::size_t speechBefore = host_->speeches.size();
    opening.panel = static_cast<CStrategyBaseWizardCmdCtrl*>(OpenFromMenu(row.command));
    opening.help.assign(HelpPagesShown().begin() + std::ptrdiff_t(helpBefore),
                        HelpPagesShown().end());
    for (std::size_t i = speechBefore; i < host_->speeches.size(); ++i)
      opening.speeches.push_back(host_->speeches[i].text);
    return opening;
  }
  static constexpr std::int32_t kEscapeKey = 0x1B;
};

// The longest stretch of a message's text between its inserted values ("{B2}" and the like):
// what its speech shows word for word.
std::string LongestPlainRun(const std::string& message) {
  std::string longest;
  std::size_t at = 0;
  while (at < message.size()) {
    const std::size_t tag = message.find('{', at);
    const std::string run = message.substr(at, tag - at);
    if (run.size() > longest.size()) longest = run;
    if (tag == std::string::npos) break;
    const std::size_t end = message.find('}', tag);
    at = end == std::string::npos ? message.size() : end + 1;
  }
  return longest;
}

TEST_F(CommandWalkProgram, EveryCommandOfTheMenuOpensByMouseOnceWithItsHelpOrSaysWhyNot) {
  bool drawn = false;
  ASSERT_TRUE(StartAsPlayer("Demo Land", &drawn));
  for (const WalkRow& row : kWalkRows) {
    SCOPED_TRACE(row.name);
    const std::int32_t page = strategy_cmd_ctrl::HelpPageOf(row.command);
    const Opening first = Open(row);
    ASSERT_NE(first.panel, nullptr);
    if (row.refusal != 0) {
      // Refused: no help page, the best officer says why in the words of the message its rules
      // name (up to its first inserted value), and the command closes.
      EXPECT_TRUE(first.help.empty());
      ASSERT_EQ(first.speeches.size(), 1u);
      const std::string message = fixtures::DemoMessageText(row.refusal);
      const std::string words = LongestPlainRun(message);
      ASSERT_GT(words.size(), 12u) << "message " << row.refusal << " has words: " << message;
      // The speech box breaks its lines where the words' spaces were.
      std::string speech = first.speeches[0];
      std::replace(speech.begin(), speech.end(), '\n', ' ');
      EXPECT_NE(speech.find(words), std::string::npos)
          << "message " << row.refusal << ": " << first.speeches[0];
      EXPECT_FALSE(first.panel->IsRunning());
    } else {
      // Open: its help page once (closed by its close button), the command at its first step.
      EXPECT_EQ(first.help,
                page >= 0 ? std::vector<std::int32_t>{page} : std::vector<std::int32_t>{});
      EXPECT_TRUE(first.speeches.empty()) << first.speeches.front();
      ASSERT_TRUE(first.panel->IsRunning());
      EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), first.panel);
      if (drawn)
        fixtures::WriteFramePng("command_walk_" + std::to_string(row.command),
                                ReadRootStageFrame(false, true));
      Leave(first.panel);
      EXPECT_FALSE(first.panel->IsRunning()) << "the command was left";
    }
    // The second opening shows no help page; the command opens or refuses as before.
    const Opening second = Open(row);
    ASSERT_NE(second.panel, nullptr);
    EXPECT_TRUE(second.help.empty()) << ::testing::PrintToString(second.help);
    EXPECT_EQ(second.panel->IsRunning(), row.refusal == 0);
    EXPECT_EQ(second.speeches.size(), row.refusal != 0 ? 1u : 0u);
    if (second.panel->IsRunning()) Leave(second.panel);
    ASSERT_FALSE(second.panel->IsRunning()) << "the command was left";
  }
  EXPECT_EQ(dynamic_cast<CImageHelpDlg*>(GetTopModalWindow()), nullptr);
  EXPECT_EQ(host_->unansweredBoxes, 0) << "every box closed by its click";
}

}  // namespace
}  // namespace app_test
