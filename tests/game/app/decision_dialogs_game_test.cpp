// The decision dialogs in the played game: a headless game in front of a window with the box
// presentation installed, its dialogs answered by clicks posted to that window, leaves the
// world the recorder's script leaves: an uprising in a month turn, the prisoners an army
// brings home from a won fight, and a quest the game's quest script starts.
#include "game/headless_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fixtures/world/map/map_data_files.h"
#include "fixtures/world/quest_files.h"
#include "game/ai/think/think_shared.h"
#include "game/army/butai.h"
#include "game/month/main_game_callees.h"
#include "game/screens/details/info_cards.h"
#include "game/screens/dialogs/bushou_select_dlg.h"
#include "game/screens/dialogs/confirm_dlg_base.h"
#include "game/screens/dialogs/quest_notice_dlg.h"
#include "game/screens/dialogs/treat_ikki_dlg.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/dialogs/box_presentation.h"
#include "game/ui/dialogs/dialog_base.h"
#include "game/ui/dialogs/message_box.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/decisions/uprising_choice.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_graph.h"
#include "game/world/officers/bushou.h"
#include "game/world/quest/quest_files.h"
#include "game/world/rules/officers/bushou_status.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_date.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "tests/game/app/box_game_fixture.h"

namespace {

constexpr std::int64_t kDecisionGameFrameBudget = 2 * 360 * 12 + 5000;

// The won fight's prisoners: the two officers of the hostile Isawa fort, held by an army of
// the player's Nagase fort that marches home to Takane castle, where the player decides.
constexpr std::int32_t kHomeCastle = 0;
constexpr std::int32_t kCaptorFort = 1;
constexpr std::int32_t kCapturedFort = 3;
constexpr std::int32_t kReturningSoldiers = 300;
// The loyalty factor a capture lowers, and the most captures an officer's record counts.
constexpr std::int32_t kCaptureLoyaltyFactor = 9;
constexpr std::int32_t kMostCaptures = 10;
constexpr std::int32_t kDaysHome = 10;
// The two selections' guidance: whom to employ, then whom of the rest to execute.
constexpr std::int32_t kEmployPrompt = 18633;
constexpr std::int32_t kExecutePrompt = 18767;

// The quest the game's quest script starts on the first day of a campaign game, and the
// scenario category of a campaign (category 1 plays the tutorial, which loads no quest
// script).
constexpr std::int32_t kStartedQuest = 1350;
constexpr std::uint8_t kQuestCampaignCategory = 2;
constexpr std::int32_t kQuestRunning = 1;
constexpr std::int32_t kQuestDays = 3;

// The minimal map's road graph while a test's army marches on it.
class MarchGraph {
 public:
  MarchGraph() {
    const std::vector<std::uint8_t> map = fixtures::MinimalMapGraph().Build();
    built = CMapGraph::GetInstance().BuildFromData(map.data(), map.size());
  }
  ~MarchGraph() { CMapGraph::GetInstance().Release(); }
  MarchGraph(const MarchGraph&) = delete;
  MarchGraph& operator=(const MarchGraph&) = delete;
  bool built = false;
};

const char* SelectionKind(std::int32_t prompt) {
  return prompt == kEmployPrompt ? "employ" : prompt == kExecutePrompt ? "execute" : "other";
}

// The box presentation in front of the game's while it lives: the window's dialogs answer.
class WindowDialogs {
 public:
  WindowDialogs() : box_(GetSimPresentation(), &ModalPause), previous_(SetSimPresentation(&box_)) {}
  ~WindowDialogs() { SetSimPresentation(previous_); }
  WindowDialogs(const WindowDialogs&) = delete;
  WindowDialogs& operator=(const WindowDialogs&) = delete;

 private:
  CBoxPresentation box_;
  ISimPresentation* previous_;
};

// In front of the box presentation while it lives: notes the prisoner questions the rules
// ask, which its dialogs then answer (the two confirmations follow each other in windows
// alike).
class PrisonerQuestionNotes final : public CForwardingPresentation {
 public:
  PrisonerQuestionNotes()
      : CForwardingPresentation(GetSimPresentation()), previous_(SetSimPresentation(this)) {}
  ~PrisonerQuestionNotes() { SetSimPresentation(previous_); }
  PrisonerQuestionNotes(const PrisonerQuestionNotes&) = delete;
  PrisonerQuestionNotes& operator=(const PrisonerQuestionNotes&) = delete;
  OfficerChoice ChooseOfficers(const OfficerChoiceRequest& request,
                               std::span<CBushou* const> candidates,
                               std::span<CBushou* const> preselected) override {
    asked.emplace_back(request.variant == OfficerChoiceVariant::kEmploy ? "employ" : "other");
    return CForwardingPresentation::ChooseOfficers(request, candidates, preselected);
  }
  std::vector<std::int32_t> SelectOfficers(std::span<CBushou* const> candidates,
                                           std::int32_t titleText,
                                           std::int32_t promptText) override {
    asked.emplace_back(SelectionKind(promptText));
    return CForwardingPresentation::SelectOfficers(candidates, titleText, promptText);
  }
  bool ConfirmOfficers(std::span<CBushou* const> chosen, const char* question,
                       std::int32_t titleText, std::int32_t promptText) override {
    asked.emplace_back("confirm");
    return CForwardingPresentation::ConfirmOfficers(chosen, question, titleText, promptText);
  }
  std::vector<std::string> asked;

 private:
  ISimPresentation* previous_;
};

class DecisionDialogsGameTest : public box_game::BoxGameTest {
 protected:
  // A base of the player's lord's corps with an officer other than the lord to meet an
  // uprising there; null when the world has none.
  static CKyoten* UprisingBase() {
    CSeiryoku* clan = GetWorld()->GetSeiryoku(fixtures::kPlayableClanPlayer);
    for (CGundan* corps : clan->GetGundanList()) {
      if (!corps->IsPlayerLordCorps()) continue;
      for (CKyoten* base : corps->MemberBases())
        for (CBushou* officer : *base->Residents(0))
          if (officer != nullptr && officer != clan->GetDaimyou()) return base;
    }
    return nullptr;
  }

  // A new run's answers: no window noted yet.
  void StartAnswering() {
    kinds_.clear();
    age_ = 0;
    shown_ = nullptr;
  }
  // The open dialog or message box when it is due an answer this step, else null: once its
  // fade is over (its fourth step), and again every eighth step while it stays open; first
  // tells the first answer. A closing window is due none, and the next window is a new one
  // even where it opens at the same place.
  modal_window* WindowDue(bool& first) {
    modal_window* top = GetTopModalWindow();
    const auto* dialog = dynamic_cast<const dialog_base*>(top);
    const auto* box = dynamic_cast<const message_box*>(top);
    if ((dialog == nullptr && box == nullptr) || (dialog != nullptr && dialog->IsClosing()) ||
        (box != nullptr && box->IsClosing())) {
      shown_ = nullptr;
      return nullptr;
    }
    if (top != shown_) age_ = 0;
    shown_ = top;
    if (++age_ % 8 != 4) return nullptr;
    first = age_ == 4;
    return top;
  }

  // The open window answered once its fade is over: the uprising dialog with its Repress
  // button, a message box with a click on the screen's centre; each window's kind noted.
  void AnswerWithRepress() {
    StartAnswering();
    host_.onStep = [this] {
      bool first = false;
      modal_window* top = WindowDue(first);
      if (top == nullptr) return;
      if (auto* ikki = dynamic_cast<CTreatIkkiDlg*>(top)) {
        if (first) kinds_.push_back("uprising");
        ClickOn(*ikki->GetButton(CTreatIkkiDlg::kRepress));
        return;
      }
      if (dynamic_cast<message_box*>(top) == nullptr) return;
      if (first) kinds_.push_back("box");
      Click(640, 360);
    };
  }

  // A new game whose uprising base has no public order left, played into the second day of
  // the next month (the month-start turn meets the uprising) and saved into the slot: with
  // the dialogs, the box presentation answers; else the recorder's script represses.
  void PlayUprisingMonth(bool dialogs, std::int32_t slot) {
    GetHeadlessPresentation().Clear();
    CHeadlessGame game;
    std::optional<WindowDialogs> window;
    if (dialogs)
      window.emplace();
    else
      GetHeadlessPresentation().ScriptAnswer(kUprisingQuestionMsg,
                                             std::int32_t(UprisingChoice::Repress));
    ASSERT_TRUE(game.StartFromScenario(1, fixtures::kPlayableClanPlayer)) << game.GetError();
    CKyoten* base = UprisingBase();
    ASSERT_NE(base, nullptr);
    base->SetTamichuu(0);
    CGameDate secondDay;
    game.GetDate().AddHoursTo(secondDay,
                              CGameDate::kHoursPerMonth + CGameDate::kHoursPerMonth / 30);
    EXPECT_TRUE(game.RunUntilDate(secondDay, kDecisionGameFrameBudget)) << game.GetError();
    EXPECT_TRUE(game.SaveSlot(slot)) << game.GetError();
    std::int32_t asked = 0;
    for (const auto& question : GetHeadlessPresentation().questions)
      asked += question.msgId == kUprisingQuestionMsg ? 1 : 0;
    EXPECT_EQ(asked, dialogs ? 0 : 1) << "the recorder heard the uprising only without dialogs";
    EXPECT_TRUE(GetHeadlessPresentation().questionFailures.empty());
  }

  // The fight's outcome as the capture leaves it: an army of Nagase's generals marching home
  // to Takane castle holds the officers of Isawa fort as its prisoners. Returns the army.
  static CButai* ArmyHomeWithPrisoners() {
    CWorld* world = GetWorld();
    CKyoten* fort = world->GetKyoten(kCaptorFort);
    CKyoten* castle = world->GetKyoten(kHomeCastle);
    const GameList<CBushou*> generals = GeneralsAt(fort);
    CEntityRef home;
    home.SetKyoten(castle);
    CButai* army = RaiseThinkUnit(fort->GetGundan(), fort, {generals.begin(), generals.end()},
                                  kReturningSoldiers, home);
    if (army == nullptr) return nullptr;
    SendThinkUnit(army, home, kOpRetreat, 0, 0, ThinkMarch::kDirect);
    CEntityRef captor;
    captor.SetMapObject(army);
    const GameList<CBushou*> taken = GeneralsAt(world->GetKyoten(kCapturedFort));
    for (CBushou* officer : std::vector<CBushou*>(taken.begin(), taken.end())) {
      // As a capture leaves him: once more captured (the first of them many times before,
      // which makes him ready to change sides), on this day, his loyalty lowered by it.
      officer->SetCounter41(officer == taken.front() ? kMostCaptures : officer->GetCounter41() + 1);
      officer->SetCaptureDate(GetWorld()->GetGameState()->GetCurrentDate());
      officer->SetChuuseiFactor(kCaptureLoyaltyFactor,
                                static_cast<std::int8_t>(-officer->GetCounter41()));
      SetBushouStatus(officer, BushouStatus::Prisoner, &captor);
    }
    return army;
  }

  // A click on the row of the officer in the selection's shown list.
  void ClickOfficerRow(const CSelectDlgBase& dialog, const CBushou* officer) {
    column_list_widget* rows = dialog.GetList()->GetCurrentList();
    const std::int32_t row = rows->IndexOfData(officer);
    ASSERT_GE(row, 0);
    const CPoint at = rows->GetLineScreenPos(rows->RowToLine(row));
    Click(at.x + 80, at.y + 10);
  }

  // The prisoners' dialogs answered once each one's fade is over: the employment with a click
  // on every prisoner's row and Confirm (again after a refuser is named and left out), nobody
  // chosen for execution, both confirmations confirmed, every message box clicked away; each
  // window's kind noted.
  void AnswerPrisoners(const std::vector<std::int32_t>& prisonerIds) {
    StartAnswering();
    rowsToClick_ = prisonerIds;
    host_.onStep = [this] {
      bool first = false;
      modal_window* top = WindowDue(first);
      if (top == nullptr) return;
      auto* box = dynamic_cast<message_box*>(top);
      if (auto* employ = dynamic_cast<CEmployOfficerSelectDlg*>(top)) {
        if (first) kinds_.push_back("employ");
        // The side page shows the officer the last click put the cursor on.
        if (const auto* card = dynamic_cast<const CBushouCard*>(employ->GetSidePage()))
          if (const auto* shown = static_cast<const CBushou*>(card->GetSubject())) {
            if (carded_.empty() || carded_.back() != shown->GetIndex())
              carded_.push_back(shown->GetIndex());
            if (std::string(card->GetName()->GetText()) != shown->GetNameTwoLines()) ++misnamed_;
          }
        if (!rowsToClick_.empty()) {
          ClickOfficerRow(*employ, GetWorld()->GetBushou(rowsToClick_.front()));
          rowsToClick_.erase(rowsToClick_.begin());
          return;
        }
        ClickOn(*employ->GetConfirmButton());
        return;
      }
      if (auto* select = dynamic_cast<CH07BushouSelectDlg*>(top)) {
        if (first) kinds_.emplace_back(SelectionKind(select->GetGuideMessage()));
        ClickOn(*select->GetConfirmButton());
        return;
      }
      if (auto* confirm = dynamic_cast<CConfirmDlgBase*>(top)) {
        if (first) kinds_.push_back("confirm");
        ClickOn(*confirm->GetButton(CConfirmDlgBase::kConfirm));
        return;
      }
      if (box == nullptr) return;
      if (first) kinds_.push_back("box");
      Click(640, 360);
    };
  }

  // A new game in which the army brings its prisoners home, played kDaysHome days and saved
  // into the slot: with the dialogs, the box presentation answers; else the recorder's script
  // employs the first prisoner it lists and executes nobody. Returns the id of the officer
  // employed (-1 when none joined the player's clan).
  std::int32_t PlayPrisonersHome(bool dialogs, std::int32_t slot) {
    GetHeadlessPresentation().Clear();
    MarchGraph graph;
    EXPECT_TRUE(graph.built);
    CHeadlessGame game;
    std::optional<WindowDialogs> window;
    std::optional<PrisonerQuestionNotes> notes;
    if (dialogs) {
      window.emplace();
      notes.emplace();
    } else {
      GetHeadlessPresentation().scriptedChoices = {{true, {0, 1}}};
      GetHeadlessPresentation().scriptedSelections = {{}};
    }
    EXPECT_TRUE(game.StartFromScenario(1, fixtures::kPlayableClanPlayer)) << game.GetError();
    const GameList<CBushou*> prisoners = GeneralsAt(GetWorld()->GetKyoten(kCapturedFort));
    EXPECT_EQ(prisoners.size(), 2u);
    prisonerIds_.clear();
    for (const CBushou* officer : prisoners) prisonerIds_.push_back(officer->GetIndex());
    EXPECT_NE(ArmyHomeWithPrisoners(), nullptr);
    CGameDate home;
    game.GetDate().AddHoursTo(home, kDaysHome * CGameDate::kHoursPerMonth / 30);
    EXPECT_TRUE(game.RunUntilDate(home, kDecisionGameFrameBudget)) << game.GetError();
    EXPECT_TRUE(game.SaveSlot(slot)) << game.GetError();
    const CRecordingPresentation& recorder = GetHeadlessPresentation();
    EXPECT_EQ(recorder.officerChoices.size(), dialogs ? 0u : 2u)
        << "employ both, then the one left after the refuser was named";
    EXPECT_EQ(recorder.officerQuestions.size(), dialogs ? 0u : 3u) << "execute, confirm, summary";
    if (dialogs) asked_ = notes->asked;
    EXPECT_TRUE(GetHeadlessPresentation().questionFailures.empty());
    const CSeiryoku* player = GetWorld()->GetSeiryoku(fixtures::kPlayableClanPlayer);
    std::int32_t employed = -1;
    for (const CBushou* officer : prisoners) {
      EXPECT_NE(officer->status, BushouStatus::Prisoner) << "every prisoner decided";
      if (officer->GetSeiryoku() == player) employed = officer->GetIndex();
    }
    return employed;
  }

  // The campaign scenario in the scenario folder, beside its quest folder: the information
  // file with the quest and a script file whose one event, without conditions, starts it.
  void WriteQuestScenario() {
    fixtures::ScenarioFileDesc desc;
    desc.category = kQuestCampaignCategory;
    fixtures::BuildPlayableWorld(world_, desc);
    ASSERT_TRUE(fixtures::WritePlayableScenarioFiles(folder_.Path(), desc));
    const std::string quests = folder_.Path() + "/" + quest::kQuestFolderName;
    std::filesystem::create_directories(quests);
    ASSERT_TRUE(fixtures::WriteQuestFile(
        quests + "/" + quest::kQuestInfoFileName,
        fixtures::WriteQuestInfoFile(1, {fixtures::QuestInfo(kStartedQuest, "Demo quest")})));
    fixtures::QuestEventDesc start;
    start.script0 = {fixtures::QuestCommand(200, {kStartedQuest, kQuestRunning})};
    fixtures::QuestScriptDesc script;
    script.events = {start};
    ASSERT_TRUE(
        fixtures::WriteQuestFile(quests + "/start.bsf", fixtures::WriteQuestScript(script)));
  }

  // The quest's windows answered: the notice closes by itself, the accept question gets the
  // Y key once its fade is over, every message box a click; each window's kind noted.
  void AcceptQuestWithY() {
    StartAnswering();
    host_.onStep = [this] {
      bool first = false;
      modal_window* top = WindowDue(first);
      if (top == nullptr) return;
      auto* box = dynamic_cast<message_box*>(top);
      if (dynamic_cast<CQuestNoticeDlg*>(top) != nullptr) {
        if (first) kinds_.push_back("notice");
        return;
      }
      if (dynamic_cast<CQuestAcceptDlg*>(top) != nullptr) {
        if (first) kinds_.push_back("accept");
        PostKey(plat::win::WM_KEYDOWN, 'Y');
        PostKey(plat::win::WM_KEYUP, 'Y');
        return;
      }
      if (first) kinds_.push_back(box != nullptr ? "box" : "other");
      if (box != nullptr) Click(640, 360);
    };
  }

  // A new campaign game played kQuestDays days, in which the quest starts and is accepted,
  // saved into the slot: with the dialogs, the box presentation asks; else the recorder's
  // script accepts.
  void PlayQuestDays(bool dialogs, std::int32_t slot) {
    GetHeadlessPresentation().Clear();
    CHeadlessGame game;
    std::optional<WindowDialogs> window;
    if (dialogs)
      window.emplace();
    else
      GetHeadlessPresentation().acceptAnswers.push_back(true);
    EXPECT_TRUE(game.StartFromScenario(1, fixtures::kPlayableClanPlayer)) << game.GetError();
    CGameDate end;
    game.GetDate().AddHoursTo(end, kQuestDays * CGameDate::kHoursPerMonth / 30);
    EXPECT_TRUE(game.RunUntilDate(end, kDecisionGameFrameBudget)) << game.GetError();
    EXPECT_TRUE(game.SaveSlot(slot)) << game.GetError();
    EXPECT_EQ(GetHeadlessPresentation().acceptQuestions,
              dialogs ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{kStartedQuest});
    EXPECT_TRUE(GetHeadlessPresentation().questionFailures.empty());
    EXPECT_EQ(GetWorld()->GetGameState()->GetQuestState(kStartedQuest), kQuestRunning)
        << "started and accepted";
  }

  std::vector<std::string> kinds_;
  std::vector<std::int32_t> rowsToClick_;
  // The officers the employment's side page showed in turn, and how often it named one wrong.
  std::vector<std::int32_t> carded_;
  std::int32_t misnamed_ = 0;
  // The officers of the captured fort, in its list's order.
  std::vector<std::int32_t> prisonerIds_;
  // The prisoner questions the dialogs answered.
  std::vector<std::string> asked_;
  std::int32_t age_ = 0;
  const modal_window* shown_ = nullptr;
};

TEST_F(DecisionDialogsGameTest, AnUprisingRepressedWithAClickLeavesTheScriptedWorld) {
  PlayUprisingMonth(false, 1);
  AnswerWithRepress();
  PlayUprisingMonth(true, 2);
  // The officer tells of the uprising, then the dialog asks once.
  EXPECT_EQ(std::count(kinds_.begin(), kinds_.end(), std::string("uprising")), 1);
  EXPECT_EQ(kinds_.front(), "box");
  ExpectSameWorld(1, 2);
}

TEST_F(DecisionDialogsGameTest, PrisonersEmployedWithClicksLeaveTheScriptedWorld) {
  // Both prisoners chosen: the one captured many times before joins, the other refuses.
  const std::int32_t employed = PlayPrisonersHome(false, 1);
  ASSERT_EQ(prisonerIds_.size(), 2u);
  EXPECT_EQ(employed, prisonerIds_.front());
  AnswerPrisoners(prisonerIds_);
  EXPECT_EQ(PlayPrisonersHome(true, 2), employed);
  // The advisor asks whom to employ; the refuser says so and is left out of the choice, which
  // is confirmed again; then whom of the rest to execute; the execution and the whole
  // decision are confirmed, and the lord tells of the employed and the released.
  EXPECT_EQ(asked_, (std::vector<std::string>{"employ", "execute", "confirm", "confirm"}));
  EXPECT_EQ(kinds_, (std::vector<std::string>{"box", "employ", "box", "employ", "box", "execute",
                                              "confirm", "box", "box"}));
  // Beside the list the officer card followed the clicks: each prisoner shown, by his name.
  for (const std::int32_t id : prisonerIds_)
    EXPECT_NE(std::find(carded_.begin(), carded_.end(), id), carded_.end()) << id;
  EXPECT_EQ(misnamed_, 0);
  ExpectSameWorld(1, 2);
}

TEST_F(DecisionDialogsGameTest, AQuestAcceptedWithYLeavesTheScriptedWorld) {
  WriteQuestScenario();
  PlayQuestDays(false, 1);
  AcceptQuestWithY();
  PlayQuestDays(true, 2);
  EXPECT_EQ(kinds_, (std::vector<std::string>{"notice", "accept"}));
  ExpectSameWorld(1, 2);
}

}  // namespace
