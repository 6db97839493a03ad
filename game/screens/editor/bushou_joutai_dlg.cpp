// The officer editor's status and location page and its map job.
#include "game/screens/editor/bushou_joutai_dlg.h"

#include "game/screens/editor/bushou_joutai_list.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/core/ui_host.h"
#include "game/world/rules/start/scenario_list.h"
#include "game/world/world.h"
#include "platform/os/sync.h"

namespace {

namespace be = bushou_edit;
namespace bj = bushou_joutai;

constexpr EditPageLayout kJoutaiLayout{
    .size = {680, 511}, .titleImage = 31446, .titleSize = {228, 32}};
constexpr layout_rect kJoutaiCaptions[2] = {{86, 103, 120, 24}, {86, 143, 120, 24}};
constexpr const char* kJoutaiCaptionTexts[2] = {"Location", "Station"};
constexpr std::array<int32_t, 4> kJoutaiSetImages = {31569, 31570, 31571, 31572};
constexpr layout_rect kJoutaiSetRects[2] = {{258, 103, 92, 26}, {358, 103, 92, 26}};
constexpr const char* kJoutaiSetLabels[2] = {"Set All", "Set"};
constexpr int32_t kJoutaiButtonSound = 57;
constexpr layout_rect kJoutaiListFrame{83, 172, 502, 228};
constexpr int32_t kJoutaiListFrameImage = 29497;
constexpr layout_rect kJoutaiList{84, 174, 522, 224};

}  // namespace

// ---- CEditMapJob ----------------------------------------------------------------------------

bool CEditMapJob::Start(int32_t scenario) {
  Stop();
  scenario_ = scenario;
  done_.store(false, std::memory_order_release);
  loading_.emplace();
  if (!thread_.Create(&CEditMapJob::Run, this)) {
    loading_.reset();
    done_.store(true, std::memory_order_release);
    return false;
  }
  thread_.Resume();
  return true;
}

plat::os::DWORD CEditMapJob::Run(void* self) {
  auto* job = static_cast<CEditMapJob*>(self);
  CWorld* world = GetWorld();
  if (world != nullptr && job->scenario_ >= bj::kFirstScenario &&
      job->scenario_ <= bj::kLastScenario)
    world->LoadScenario(job->scenario_);
  job->done_.store(true, std::memory_order_release);
  return 0;
}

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
  if (job_ == nullptr) job_ = std::make_unique<CEditMapJob>();
  if (scenarios_.empty()) BuildScenarioList(scenarios_, kScenarioListEditor);
  BuildPageFrame();
  widget* frame = GetFrame();
  for (std::size_t i = 0; i < 2; ++i) {
    const layout_rect& r = kJoutaiCaptions[i];
    MakeEditCaption(frame, be::kCountFrame, kJoutaiCaptionTexts[i], r,
                    {r.x + 10, r.y + 2, r.width - 20, 20});
  }
  for (int32_t n : {bj::kSetAll, bj::kSet}) {
    image_button* button =
        MakeEditButton(frame, kJoutaiSetImages, kJoutaiSetLabels[n], kJoutaiSetRects[n], n + 2);
    button->enter_sound = kJoutaiButtonSound;
    button->sig_click.Connect([this, n](widget*) { StartChoice(n == bj::kSetAll); });
    // Without a map to pick on the location cannot be set.
    button->SetEnabled(pick_ != nullptr);
    buttons_[static_cast<std::size_t>(n)] = button;
  }
  auto* panel =
      new frame_widget(frame, kJoutaiListFrameImage, kJoutaiListFrame.x, kJoutaiListFrame.y,
                       kJoutaiListFrame.width, kJoutaiListFrame.height);
  panel->SetPassEventsToParent(true);
  list_ = new CBushouJoutaiList(frame, kJoutaiList.x, kJoutaiList.y, kJoutaiList.width,
                                kJoutaiList.height);
  list_->Initialize();
  RefillList();
  fade_dialog_base::Initialize();
}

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

void CBushouEditJoutaiDlg::StartChoice(bool all) {
  if (state_ != State::kIdle || pick_ == nullptr || IsClosing()) return;
  all_ = all;
  GetFrame()->SetHidden(true);
  pick_->OpenScenarioChoice();
  state_ = State::kChoosing;
}

void CBushouEditJoutaiDlg::StartJob(int32_t scenario, State next) {
  state_ = next;
  if (!job_->Start(scenario)) BackToIdle();
}

void CBushouEditJoutaiDlg::WriteLocation(int32_t base) {
  if (all_) {
    record_.scenarioLocation.fill(base);
  } else if (scenario_ >= 0 && scenario_ < kEditScenarioSlots) {
    record_.scenarioLocation[static_cast<std::size_t>(scenario_)] = base;
  }
}

void CBushouEditJoutaiDlg::BackToIdle() {
  state_ = State::kIdle;
  GetFrame()->SetHidden(false);
  if (list_ != nullptr) list_->ClearSelectedScenario();
  RefillList();
}

void CBushouEditJoutaiDlg::Update() {
  switch (state_) {
    case State::kIdle:
      if (list_ != nullptr && !IsClosing()) {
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
      if (chosen == bj::kPickOpen) break;
      if (chosen == bj::kPickNone) {
        // The editor's world comes back after a cancelled choice too.
        StartJob(bj::kEditorScenario, State::kReloadCancelled);
      } else if (chosen < bj::kFirstScenario || chosen > bj::kLastScenario) {
        BackToIdle();
      } else {
        scenario_ = chosen;
        StartJob(chosen, State::kLoading);
      }
      break;
    }
    case State::kPicking: {
      const int32_t base = pick_->PollBasePicker();
      if (base == bj::kPickOpen) break;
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
      job_->Stop();
      if (state_ == State::kLoading) {
        pick_->OpenBasePicker();
        state_ = State::kPicking;
      } else {
        BackToIdle();
      }
      break;
  }
  // The page's guide follows the pointer over the scenario rows; a button's hint stays.
  const int32_t shown = Guide().GetShown();
  if (GetFadeState() == fade_state::kNone &&
      (shown == bj::kGuideMsg || shown == bj::kRowGuideMsg) && shown != DefaultGuide())
    ShowDefaultGuide();
  CBushouEditHensyuuBaseDlg::Update();
}

int32_t CBushouEditJoutaiDlg::DefaultGuide() const {
  if (IsInGameMode()) return bj::kInGameGuideMsg;
  return list_ != nullptr && list_->GetHoveredRow().first ? bj::kRowGuideMsg : bj::kGuideMsg;
}

void CBushouEditJoutaiDlg::Draw() {
  // The world is being rewritten: only the loading display shows, nothing of the page.
  if (GetWorldLoadInProgress() != 0) return;
  CBushouEditHensyuuBaseDlg::Draw();
}

void CBushouEditJoutaiDlg::OnCancel() {
  if (state_ == State::kIdle) CancelByOption();
}

void CBushouEditJoutaiDlg::Commit(CEditBushouData& record) const {
  record.scenarioStatus = record_.scenarioStatus;
  record.scenarioLocation = record_.scenarioLocation;
}
