// The officer editor's status and location page and its map job.
#include "game/screens/editor/bushou_joutai_dlg.h"

#include "game/core/worker_jobs.h"
#include "game/save/edit_bushou_store.h"
#include "game/screens/editor/bushou_joutai_list.h"
#include "game/screens/editor/bushou_joutai_map_pick.h"
#include "game/screens/startup/startup_screen.h"
#include "game/screens/system/edit_target_select_dlg.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/world/bases/kyoten.h"
#include "game/world/rules/start/scenario_list.h"
#include "game/world/turn/player_view.h"
#include "game/world/world.h"
#include "platform/os/sync.h"

namespace {

namespace be = bushou_edit;
namespace bj = bushou_joutai;

// Edits an officer's status and location in one of two modes, told apart by IsInGameMode. In the
// running game the arrows and a base chooser change the current values directly. For a registered
// officer a list click flips one scenario's status, while the Set buttons start a chain of states
// that Update drives: choose a scenario, load it on a worker thread, pick a base, then load the
// editor's world again. The frame stays hidden during the chain, and BackToIdle brings it back.
// Commit writes only the fields of the active mode.
constexpr EditPageLayout kJoutaiLayout{
    .size = {680, 511}, .titleImage = 31446, .titleSize = {228, 32}};
constexpr CSize kJoutaiInGameSize{680, 340};
constexpr const char* kJoutaiCaptionTexts[2] = {"Location", "Station"};
// The captions' places for a registered officer and in the running game.
constexpr layout_rect kJoutaiCaptions[2][2] = {{{86, 103, 120, 24}, {86, 143, 120, 24}},
                                               {{85, 183, 120, 24}, {85, 103, 120, 24}}};
// The five buttons: Set All, Set, the location and the two status arrows.
struct JoutaiButton {
  std::array<int32_t, 4> images;
  const char* label;
  layout_rect rect;
};
// A row's position is also the button's index in buttons_ and the value tested in the click
// handler, so rows cannot be moved without the bushou_joutai constants.
constexpr std::array<JoutaiButton, bushou_joutai::kButtonCount> kJoutaiButtons = {{
    {{31569, 31570, 31571, 31572}, "Set All", {258, 103, 92, 26}},
    {{31569, 31570, 31571, 31572}, "Set", {358, 103, 92, 26}},
    {{31585, 31586, 31587, 31588}, "", {225, 183, 270, 28}},
    {{31690, 31691, 31692, 31693}, "", {225, 103, 32, 28}},
    {{31694, 31695, 31696, 31697}, "", {463, 103, 32, 28}},
}};
constexpr int32_t kJoutaiButtonSound = 57;
// The running game's status plate and its label.
constexpr int32_t kJoutaiStatusPlate = 29074;
constexpr layout_rect kJoutaiStatusPlateRect{260, 103, 200, 24};
constexpr layout_rect kJoutaiStatusLabelRect{290, 105, 140, 20};
constexpr int32_t kJoutaiPickedSound = 35;
constexpr layout_rect kJoutaiListFrame{83, 172, 502, 228};
constexpr int32_t kJoutaiListFrameImage = 29497;
constexpr layout_rect kJoutaiList{84, 174, 522, 224};

}  // namespace

// ---- CEditMapJob ----------------------------------------------------------------------------

bool CEditMapJob::Start(int32_t scenario) {
  // Waits for an earlier run to end, so its thread cannot still be reading scenario_ when it
  // changes.
  Stop();
  scenario_ = scenario;
  // Cleared before the thread exists; otherwise a poll could take the previous run's result for
  // this one.
  done_.store(false, std::memory_order_release);
  loading_.emplace();
  // Each begin is matched by exactly one EndWorkerJob: in Run when the thread was created, or in
  // the failure branch below when it was not.
  BeginWorkerJob();
  if (!thread_.Create(&CEditMapJob::Run, this)) {
    loading_.reset();
    // After a failed start the job counts as done, so nobody waits for a thread that does not
    // exist.
    done_.store(true, std::memory_order_release);
    EndWorkerJob();
    return false;
  }
  thread_.Resume();
  return true;
}

// Runs on the worker thread. A missing world or a scenario outside the range skips the load but
// still sets done_ and ends the worker job, so Update does not wait forever.
plat::os::DWORD CEditMapJob::Run(void* self) {
  auto* job = static_cast<CEditMapJob*>(self);
  CWorld* world = GetWorld();
  if (world != nullptr && job->scenario_ >= bj::kFirstScenario &&
      job->scenario_ <= bj::kLastScenario)
    world->LoadScenario(job->scenario_);
  // Set after the load and with release order, so a reader that acquires the flag also sees the
  // loaded world. The job object is not touched after this.
  job->done_.store(true, std::memory_order_release);
  EndWorkerJob();
  return 0;
}

// Does not abort a load: it blocks the caller, without a time limit, until the thread has ended.
// loading_ is released only after that, so it covers the whole load.
void CEditMapJob::Stop() {
  thread_.WaitForExit(plat::os::INFINITE);
  thread_.Close();
  loading_.reset();
}

// ---- CBushouEditJoutaiDlg -------------------------------------------------------------------

CBushouEditJoutaiDlg::CBushouEditJoutaiDlg() : CBushouEditHensyuuBaseDlg(kJoutaiLayout) {}

CBushouEditJoutaiDlg::~CBushouEditJoutaiDlg() {
  // Never leave with the world half loaded.
  if (job_ != nullptr) job_->Stop();
}

void CBushouEditJoutaiDlg::Initialize() {
  const bool inGame = IsInGameMode();
  if (inGame) {
    // The size has to be changed before BuildPageFrame builds the frame.
    SetFrameSize(kJoutaiInGameSize);
  } else {
    if (job_ == nullptr) job_ = std::make_unique<CEditMapJob>();
    // Built only when empty, so a list that is already there is kept.
    if (scenarios_.empty()) BuildScenarioList(scenarios_, kScenarioListEditor);
  }
  BuildPageFrame();
  widget* frame = GetFrame();
  for (std::size_t i = 0; i < 2; ++i) {
    const layout_rect& r = kJoutaiCaptions[inGame ? 1 : 0][i];
    MakeEditCaption(frame, be::kCountFrame, kJoutaiCaptionTexts[i], r,
                    {r.x + 10, r.y + 2, r.width - 20, 20});
  }
  for (int32_t n = 0; n < bj::kButtonCount; ++n) {
    const JoutaiButton& b = kJoutaiButtons[static_cast<std::size_t>(n)];
    // The user values run from 2 to 6, while the click handler works with n itself, 0 to 4.
    image_button* button = MakeEditButton(frame, b.images, b.label, b.rect, n + 2);
    // Replaces the hover sound MakeEditButton has just set; the click sound keeps its default.
    button->enter_sound = kJoutaiButtonSound;
    // n is captured by value because the handler outlives the loop. Both arrows end in the default
    // case: with two statuses, stepping left or right is the same flip.
    button->sig_click.Connect([this, n](widget*) {
      switch (n) {
        case bj::kSetAll:
        case bj::kSet:
          StartChoice(n == bj::kSetAll);
          break;
        case bj::kLocation:
          ChooseLocation();
          break;
        default:
          ToggleStatus();
          break;
      }
    });
    const bool forRegistered = n == bj::kSetAll || n == bj::kSet;
    // For a registered officer the two Set buttons are on and the other three off; in the running
    // game it is the other way round.
    button->SetEnabled(forRegistered != inGame);
    buttons_[static_cast<std::size_t>(n)] = button;
  }
  if (inGame)
    BuildInGameParts(frame);
  else
    BuildRegisteredParts(frame);
  fade_dialog_base::Initialize();
}

void CBushouEditJoutaiDlg::BuildRegisteredParts(widget* frame) {
  auto* panel =
      new frame_widget(frame, kJoutaiListFrameImage, kJoutaiListFrame.x, kJoutaiListFrame.y,
                       kJoutaiListFrame.width, kJoutaiListFrame.height);
  panel->SetPassEventsToParent(true);
  list_ = new CBushouJoutaiList(frame, kJoutaiList.x, kJoutaiList.y, kJoutaiList.width,
                                kJoutaiList.height);
  list_->Initialize();
  RefillList();
  // Over the start-up screen the scenario choice and the base picker are the screen's map.
  if (pick_ == nullptr && GetRootStartupScreen() != nullptr) {
    // own_pick_ owns the object and pick_ is what the page works with. A pick_ that is already set
    // is used as it is and nothing is created.
    own_pick_ = std::make_unique<CJoutaiStartupMapPick>(this);
    pick_ = own_pick_.get();
  }
  // Without a map to pick on the location cannot be set.
  for (int32_t n : {bj::kSetAll, bj::kSet})
    buttons_[static_cast<std::size_t>(n)]->SetEnabled(pick_ != nullptr);
}

void CBushouEditJoutaiDlg::BuildInGameParts(widget* frame) {
  auto* plate = new frame_widget(frame, kJoutaiStatusPlate, kJoutaiStatusPlateRect.x,
                                 kJoutaiStatusPlateRect.y, kJoutaiStatusPlateRect.width,
                                 kJoutaiStatusPlateRect.height);
  plate->SetPassEventsToParent(true);
  status_label_ = CreateTextLabel(frame, be::kValueLook, kJoutaiStatusLabelRect);
  status_label_->SetPassEventsToParent(true);
  // A chooser that is already set is kept. The default one starts from null, so a selection that
  // sets no base returns null.
  if (!chooser_) {
    chooser_ = [] {
      CKyoten* chosen = nullptr;
      RunEditTargetSelect(edit_target::kBasePick, nullptr, &chosen);
      return chosen;
    };
  }
  ShowInGameValues();
}

// Every status other than kRoninStatus is shown as retainer. A location without a base gives an
// empty button text.
void CBushouEditJoutaiDlg::ShowInGameValues() {
  if (status_label_ != nullptr)
    status_label_->SetText(record_.currentStatus == bj::kRoninStatus ? joutai_list::kRoninText
                                                                     : joutai_list::kRetainerText);
  if (image_button* location = buttons_[bj::kLocation]) {
    const CWorld* world = GetWorld();
    const CKyoten* base = world != nullptr ? world->GetKyoten(record_.currentLocation) : nullptr;
    location->SetText(base != nullptr ? base->GetName() : "");
  }
}

// Any status other than ronin turns into ronin, and ronin turns into retainer.
void CBushouEditJoutaiDlg::ToggleStatus() {
  if (!IsInGameMode() || IsClosing()) return;
  record_.currentStatus =
      record_.currentStatus == bj::kRoninStatus ? joutai_list::kRetainerStatus : bj::kRoninStatus;
  ShowInGameValues();
}

void CBushouEditJoutaiDlg::ChooseLocation() {
  if (!IsInGameMode() || IsClosing() || !chooser_) return;
  // The page steps back while the selection runs over it.
  SetDisabled(true);
  // Null means nothing was chosen, and the old location stays.
  if (const CKyoten* base = chooser_()) record_.currentLocation = base->GetIndex();
  SetDisabled(false);
  ShowInGameValues();
}

// Called after every change of the scenario values, so the rows show record_ as it now stands.
void CBushouEditJoutaiDlg::RefillList() {
  if (list_ == nullptr) return;
  list_->SetData(&record_, false, scenarios_);
  list_->Refresh();
}

void CBushouEditJoutaiDlg::OnButtonClick(image_button* button) {
  // OK and Cancel lie in the hidden frame while a map state runs.
  if (state_ != State::kIdle) return;
  CBushouEditHensyuuBaseDlg::OnButtonClick(button);
}

// Refused while another choice runs, without a map or when the dialog is closing. all_ has to be
// remembered here because the base is known only several states later, in WriteLocation.
void CBushouEditJoutaiDlg::StartChoice(bool all) {
  if (state_ != State::kIdle || pick_ == nullptr || IsClosing()) return;
  all_ = all;
  SetTopBarCommandState(bj::kPickTopBarState);
  // Only the frame is hidden; the dialog itself lives on, and its Update drives the states.
  GetFrame()->SetHidden(true);
  pick_->OpenScenarioChoice();
  state_ = State::kChoosing;
}

// The state is set before the start, so that BackToIdle has the last word when the thread cannot
// be created. The other way round, the page would wait with a hidden frame.
void CBushouEditJoutaiDlg::StartJob(int32_t scenario, State next) {
  state_ = next;
  if (!job_->Start(scenario)) BackToIdle();
}

// With all_ every scenario slot gets the base; otherwise only the chosen one does: scenario_ 2 and
// base 17 write 17 to slot 2. A scenario outside the slots writes nothing.
void CBushouEditJoutaiDlg::WriteLocation(int32_t base) {
  if (all_) {
    record_.scenarioLocation.fill(base);
  } else if (scenario_ >= 0 && scenario_ < kEditScenarioSlots) {
    record_.scenarioLocation[static_cast<std::size_t>(scenario_)] = base;
  }
}

void CBushouEditJoutaiDlg::BackToIdle() {
  state_ = State::kIdle;
  SetTopBarCommandState(bj::kSetupTopBarState);
  GetFrame()->SetHidden(false);
  // A row still selected would be taken by the next idle Update as a new click and flip its
  // status.
  if (list_ != nullptr) list_->ClearSelectedScenario();
  RefillList();
}

// Takes at most one step per call and polls the map and the job instead of waiting for them. The
// usual path is kIdle, kChoosing, kLoading, kPicking, kReloadPicked and back to kIdle.
void CBushouEditJoutaiDlg::Update() {
  switch (state_) {
    case State::kIdle:
      if (list_ != nullptr && !IsClosing()) {
        // The list's selection serves as a click message. It is cleared in the same pass, so one
        // click flips the status once and not on every frame.
        const int32_t s = list_->GetSelectedScenario();
        if (s >= 0 && s < kEditScenarioSlots) {
          int32_t& status = record_.scenarioStatus[static_cast<std::size_t>(s)];
          status = status == joutai_list::kRetainerStatus ? bj::kRoninStatus
                                                          : joutai_list::kRetainerStatus;
          list_->ClearSelectedScenario();
          RefillList();
        }
      }
      break;
    case State::kChoosing: {
      const int32_t chosen = pick_->PollScenarioChoice();
      // The two marker values are handled before the range check, so an open or cancelled choice
      // is not taken for a scenario out of range.
      if (chosen == bj::kPickOpen) break;
      if (chosen == bj::kPickNone) {
        // The editor's world comes back after a cancelled choice too.
        StartJob(bj::kEditorScenario, State::kReloadCancelled);
      } else if (chosen < bj::kFirstScenario || chosen > bj::kLastScenario) {
        BackToIdle();
      } else {
        // Kept for WriteLocation, which uses it as the slot index once a base has been picked.
        scenario_ = chosen;
        StartJob(chosen, State::kLoading);
      }
      break;
    }
    case State::kPicking: {
      const int32_t base = pick_->PollBasePicker();
      if (base == bj::kPickOpen) break;
      // Giving up the base goes back one step, to the scenario choice, not to the page. The chosen
      // scenario is still the loaded world then, so cancelling that choice as well has to load the
      // editor's world.
      if (base == bj::kPickNone) {
        pick_->OpenScenarioChoice();
        state_ = State::kChoosing;
      } else {
        WriteLocation(base);
        StartJob(bj::kEditorScenario, State::kReloadPicked);
      }
      break;
    }
    case State::kLoading:
    case State::kReloadCancelled:
    case State::kReloadPicked:
      if (!job_->IsDone()) break;
      // The flag is set shortly before the thread ends, so Stop waits only for its last steps,
      // then closes it and releases loading_.
      job_->Stop();
      if (state_ == State::kLoading) {
        pick_->OpenBasePicker();
        state_ = State::kPicking;
      } else {
        // The reload after a pick brings back the world the editor's officers were in.
        if (state_ == State::kReloadPicked && store_ != nullptr) store_->ReapplyToWorld();
        BackToIdle();
      }
      break;
  }
  // The page's guide follows the pointer over the scenario rows; a button's hint stays.
  const int32_t shown = Guide().GetShown();
  // Only the page's own two messages are replaced, and only when the other one is now due.
  if (GetFadeState() == fade_state::kNone &&
      (shown == bj::kGuideMsg || shown == bj::kRowGuideMsg) && shown != DefaultGuide())
    ShowDefaultGuide();
  CBushouEditHensyuuBaseDlg::Update();
}

// The answer changes with the pointer, which is why Update compares it with the message on show.
int32_t CBushouEditJoutaiDlg::DefaultGuide() const {
  if (IsInGameMode()) return bj::kInGameGuideMsg;
  return list_ != nullptr && list_->GetHoveredRow().first ? bj::kRowGuideMsg : bj::kGuideMsg;
}

void CBushouEditJoutaiDlg::Draw() {
  // The world is being rewritten: only the loading display shows, nothing of the page.
  if (GetWorldLoadInProgress() != 0) return;
  CBushouEditHensyuuBaseDlg::Draw();
}

// Closing the open choice does not change state_ here; Update reacts when it next polls the map.
void CBushouEditJoutaiDlg::OnCancel() {
  // The right button steps back through the map states; the page's own cancel only when idle.
  if ((state_ == State::kChoosing || state_ == State::kPicking) && pick_ != nullptr)
    pick_->CloseOpen();
  else if (state_ == State::kIdle)
    CancelByOption();
}

// A confirmed base uses up the click; otherwise the event goes on to the base class as usual. The
// state moves on only in Update.
void CBushouEditJoutaiDlg::OnLButtonUp(const input_event& event) {
  // A click on the map confirms the base under the pointer.
  if (state_ == State::kPicking && pick_ != nullptr && pick_->ConfirmBase()) return;
  CBushouEditHensyuuBaseDlg::OnLButtonUp(event);
}

// The other mode's fields in record are left as they are, so a page from the running game cannot
// overwrite the scenario tables, nor the reverse.
void CBushouEditJoutaiDlg::Commit(CEditBushouData& record) const {
  if (IsInGameMode()) {
    record.currentStatus = record_.currentStatus;
    record.currentLocation = record_.currentLocation;
    return;
  }
  record.scenarioStatus = record_.scenarioStatus;
  record.scenarioLocation = record_.scenarioLocation;
}
