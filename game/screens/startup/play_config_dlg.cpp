// The play configuration dialog, its control and the page base.
#include "game/screens/startup/play_config_dlg.h"

#include <array>

#include "game/core/sound/sound_manager.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/env_apply_steps.h"
#include "game/map/view/map_stage_load.h"
#include "game/resource/get_msg.h"
#include "game/save/system_config.h"
#include "game/screens/startup/config_system.h"
#include "game/screens/startup/startup_widgets.h"
#include "game/screens/view/progress_screen.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/message_boxes.h"
#include "game/world/turn/map_display_mode.h"
#include "game/world/world.h"
#include "lib/owinsys/app/d3d_system.h"
#include "lib/owinsys/app/d3dapp.h"
#include "platform/win/window.h"

namespace {

namespace pc = play_config;

// The graphics options a decide compares and what each change needs.
struct PcRefreshRow {
  int32_t option;
  uint32_t flags;
};
// The order of the rows carries no meaning, because their flags are combined; ApplyChanges fixes
// the order of the work. Each row asks for the stage settings to be reloaded, since the other
// refreshes build on them.
constexpr std::array<PcRefreshRow, 7> kPcRefreshRows = {{
    {17, pc::kReloadStageSettings | pc::kRefreshEnvironment},
    {20, pc::kReloadStageSettings},
    {21, pc::kReloadStageSettings | pc::kEffectManager},
    {22, pc::kReloadStageSettings | pc::kRebuildStageLayers | pc::kRecreateRenderTargets},
    {18, pc::kReloadStageSettings | pc::kRebuildStageLayers},
    {19, pc::kReloadStageSettings | pc::kRebuildStageLayers},
    {24, pc::kReloadStageSettings | pc::kRebuildStageLayers},
}};

// The options a decide stores, in their order; the voice language follows them.
constexpr std::array kPcStoredOptions = {2,  3,  7,  16, 13, 10, 11, 12, 17, 18, 19, 20,
                                         21, 23, 22, 24, 53, 42, 30, 43, 54, 32, 40, 44,
                                         48, 55, 56, 58, 57, 59, 61, 62, 64, 66, 67};

// Holds no state of its own: the stage, world, application and graphics system are looked up at
// each call, so the calls that need one do nothing, or give a fixed answer, while it does not
// exist.
class CProgramPlayConfigHost final : public IPlayConfigHost {
 public:
  // The post-effect chain is the part of the stage's effects that a settings change can
  // switch on or off: it lets its targets and effect go under the old render options and
  // makes them again (or not) under the new ones.
  void ReleaseEffects() override {
    if (CStageRoot* root = GetStageRoot()) root->PostEffect().InvalidateDeviceObjects();
  }
  void ReloadStageSettings() override {
    // The render options load first, so that the stage setup after them works with the new values.
    // They load even when there is no stage.
    if (CRenderOptions* options = GetRenderOptions()) options->Load();
    if (CStageRoot* root = GetStageRoot()) FinishStageSetup(*root);
  }
  void RecreateEffects() override {
    if (CStageRoot* root = GetStageRoot()) root->PostEffect().RestoreDeviceObjects();
  }
  void RebuildStageLayers() override {
    CStageRoot* root = GetStageRoot();
    // A stage whose render is not built yet has no blocks to redo.
    if (root != nullptr && root->Render().Built() != 0) root->Render().RebuildAllBlocks();
  }
  // The stage's device objects go and come back as after a device reset, so that each
  // layer takes the shader techniques and targets of the new settings.
  void RecreateRenderTargets() override {
    if (CStageRoot* root = GetStageRoot()) {
      root->Render().InvalidateDeviceObjects();
      root->Render().RestoreDeviceObjects();
    }
  }
  void RefreshEnvironment() override {
    if (GetStageRoot() != nullptr) ApplyEnvironmentSteps();
  }
  // The leading :: picks the global sound function. Without it the name would find this member,
  // which would call itself without end. The same holds for the calls below and for SystemSave.
  void SetBgmVolume(int32_t volume, int32_t fadeMs) override { ::SetBgmVolume(volume, fadeMs); }
  void SetSeVolume(int32_t volume) override { ::SetSeVolume(volume); }
  void SetVoiceVolume(int32_t volume) override { ::SetVoiceVolume(volume); }
  void ReloadVoiceLanguage(bool japanese) override { ::ReloadVoiceLanguage(japanese); }
  void PlayVoiceClip(int32_t clip, int32_t speaker) override { ::PlayVoiceClip(clip, speaker); }
  bool WaitWorkerRequests() override {
    if (CWorld* world = GetWorld()) world->WaitWorkerRequests();
    return true;
  }
  void SaveConfiguration() override { ::SystemSave(); }
  bool IsWindowed() override {
    const CD3D9System* system = CD3D9System::GetInstance();
    // With no graphics system the answer is windowed, whereas the size and mode queries below
    // answer false.
    return system == nullptr || system->IsWindowed();
  }
  bool IsMinimised() override {
    od3d_app* app = od3d_app::GetInstance();
    return app != nullptr && plat::win::IsIconic(app->GetWindow());
  }
  bool IsScreenTooSmall(int32_t width, int32_t height, bool monitor) override {
    const CD3D9System* system = CD3D9System::GetInstance();
    return system != nullptr && system->IsScreenTooSmall(width, height, monitor);
  }
  bool HasFullScreenMode(int32_t width, int32_t height) override {
    const CD3D9System* system = CD3D9System::GetInstance();
    // The lookup gives an index, and a negative one means that no mode has this size; index 0 is a
    // valid mode.
    return system != nullptr && system->FindFullScreenMode(uint32_t(width), uint32_t(height)) >= 0;
  }
  bool IsDeviceUsable() override {
    const CD3D9System* system = CD3D9System::GetInstance();
    return system != nullptr && system->IsReady();
  }
  void ToggleFullScreen() override {
    if (CD3D9System* system = CD3D9System::GetInstance()) system->ToggleFullScreen();
  }
  void SetFrameStyle(bool noFrame) override {
    od3d_app* app = od3d_app::GetInstance();
    CD3D9System* system = CD3D9System::GetInstance();
    if (app == nullptr || system == nullptr) return;
    // The style changes before the window is brought to the front. Both objects were checked
    // above, so the style is never changed without this second step.
    system->ApplyWindowStyle(noFrame);
    app->ForceForeground(app->GetWindow());
  }
  void ResizeWindow(int32_t width, int32_t height, bool noFrame) override {
    if (CD3D9System* system = CD3D9System::GetInstance())
      system->ResizeWindow(width, height, noFrame);
  }
  void ResetDevice() override {
    if (CD3D9System* system = CD3D9System::GetInstance()) system->Reset();
  }
  void SetMinimizeEnabled(bool on) override {
    if (od3d_app* app = od3d_app::GetInstance()) app->SetMinimizeEnabled(on);
  }
  // A window takes any size and reports success; full screen needs a matching mode and reports
  // false before the back buffer or the device is touched. Without a graphics system the result is
  // false as well.
  bool ApplyDisplaySize(int32_t width, int32_t height) override {
    CD3D9System* system = CD3D9System::GetInstance();
    if (system == nullptr) return false;
    const int32_t mode = system->FindDisplayMode(uint32_t(width), uint32_t(height));
    if (system->IsWindowed()) {
      // A window may take a size the monitor has no mode of (the appended sizes).
      if (mode >= 0) system->SelectDisplayMode(mode);
      // The current border style is passed on, so a change of size does not change the frame.
      system->ResizeWindow(width, height, system->IsBorderless());
      system->Reset();
      return true;
    }
    // The test for a negative index comes first, so SelectDisplayMode is not called with one here.
    if (mode < 0 || !system->SelectDisplayMode(mode)) return false;
    // A device reset takes its back buffer size from the parameters it is given, so the new size
    // has to be in place before Reset.
    system->ApplyBackBufferSize(width, height);
    system->Reset();
    if (od3d_app* app = od3d_app::GetInstance()) app->RequestScreenRefresh();
    return true;
  }
  void StoreScreenSize(int32_t width, int32_t height) override {
    if (od3d_app* app = od3d_app::GetInstance()) app->SetScreenSize(width, height);
  }
  void RelayoutGame(int32_t, int32_t) override {}
  // Reading consumes the flag: after one true answer the next call gives false until the
  // application raises the flag again.
  bool TakeDisplayChanged() override {
    od3d_app* app = od3d_app::GetInstance();
    if (app == nullptr || !app->m_display_changed) return false;
    app->m_display_changed = false;
    return true;
  }
  bool TakeModeSwitched() override { return false; }
};

}  // namespace

// The host is built at the first call and lives until the program ends, so a dialog can keep a
// pointer to it.
IPlayConfigHost& GetProgramPlayConfigHost() {
  static CProgramPlayConfigHost host;
  return host;
}

// Combines the flags of each row whose option differs. If options 17 and 21 changed, their rows
// give 9 and 17, and the result is 25: reload, environment and effect manager. With no listed
// option changed the result is 0 and ApplyChanges refreshes nothing.
uint32_t PlayConfigRefreshFlags(const CSystemOptions& before, const CSystemOptions& after) {
  uint32_t flags = 0;
  for (const PcRefreshRow& row : kPcRefreshRows)
    if (before.Get(row.option) != after.Get(row.option)) flags |= row.flags;
  return flags;
}

// Starts from the stored set, so an option outside the list keeps its stored value even if the
// working copy differs; option 5 is such a one. A new setting on the page therefore has to join
// kPcStoredOptions, or a decide will not save it.
CSystemOptions MergeDecidedOptions(const CSystemOptions& stored, const CSystemOptions& working) {
  CSystemOptions merged = stored;
  for (const int32_t option : kPcStoredOptions) merged.Set(option, working.Get(option));
  merged.Set(pc::kVoiceLanguageOption, working.Get(pc::kVoiceLanguageOption));
  return merged;
}

// Width and height count only as a pair: 1280 by 0 falls back to the whole screen size, not to a
// mix of the two sources.
CSize GetConfiguredScreenSize() {
  const CSystemOptions& active = CSystemConfig::GetInstance().GetOptions();
  if (active.GetWidth() > 0 && active.GetHeight() > 0)
    return CSize(active.GetWidth(), active.GetHeight());
  return GetUiHost().GetScreenSize();
}

// ---- the page base -------------------------------------------------------------------------

config_page_base::config_page_base(widget* parentWidget, CSystemOptions* options,
                                   CPlayConfigCtrl* owner, bool firstBoot)
    : part_widget(parentWidget, 0, 0, GetConfiguredScreenSize().cx, GetConfiguredScreenSize().cy),
      options_(options),
      owner_(owner),
      firstBoot_(firstBoot) {}

// Without an option set the answer is -1.
int32_t config_page_base::GetRowValue(int32_t option) const {
  return options_ != nullptr ? options_->Get(option) : -1;
}

void config_page_base::CreateGuideBar(int32_t px, int32_t py, widget* under) {
  // A null `under` hangs the bar on the page itself; otherwise px and py are relative to the given
  // widget.
  widget* host = under != nullptr ? under : this;
  guideBar_ = new CStartupGuideBar(host, guide_bar::kPlainMode);
  // The bar's place is its parent's point.
  const CPoint at(px, py);
  guideBar_->ShowAt(&at);
  guideBar_->SetText("", -1);
}

// ---- the control ---------------------------------------------------------------------------

CPlayConfigCtrl::CPlayConfigCtrl(CPlayConfigDlg* dialog, int32_t mode, CSystemOptions* options,
                                 IPlayConfigHost* host)
    : CStartupBaseCtrl(dialog, pc::kButtonFlags),
      dialog_(dialog),
      host_(host),
      mode_(mode),
      options_(options) {}

// The panel is a child of the backdrop, so the design point is turned into an offset from it. If
// the design origin maps to (289, 57), the control stands at (0, 0) and the backdrop at (40, 20),
// the panel moves to (249, 37).
void CPlayConfigCtrl::PlacePanel() {
  if (panel_ == nullptr) return;
  const CPoint at = DesignToScreen(pc::kPanelDesignOrigin) - Backdrop()->GetAbsolutePosition() +
                    GetAbsolutePosition();
  panel_->MoveTo(at.x, at.y);
}

void CPlayConfigCtrl::Initialize() {
  // An existing page means the set-up has run, and a second call must not build a second panel or
  // connect the buttons twice.
  if (page_ != nullptr) return;
  // The base goes first, because the backdrop and the buttons used below come from it.
  CStartupBaseCtrl::Initialize();
  // The panel is only the page's origin: it takes the hits its page's widgets take.
  panel_ = new part_widget(Backdrop(), 0, 0, 0, 0);
  panel_->state |= widget_state::kInput;
  panel_->hit_options |= widget_hit::kViaChildren;
  panel_->SetPassEventsToParent(true);
  PlacePanel();
  if (mode_ >= 0 && mode_ < 2) {
    // Mode 1 differs from mode 0 only in the last argument here; both get the same page, working
    // on the caller's option copy.
    page_ = new config_system(panel_, options_, this, mode_ == 1);
    page_->Initialize();
  }
  // Connects a slot's button to an action. A slot without a button is skipped, and a negative
  // message leaves out the guide texts. The action is captured by value, because the parameters of
  // this helper are gone when the click arrives.
  const auto bind = [this](int32_t slot, int32_t activeMsg, void (CPlayConfigCtrl::*action)()) {
    CStartupButton* button = Button(slot);
    if (button == nullptr) return;
    if (activeMsg >= 0) AttachGuideTexts(button, activeMsg, pc::kInactiveGuideMsg);
    button->sig_click.Connect([this, action](widget*) { (this->*action)(); });
  };
  bind(startup_base::kBackSlot, pc::kBackGuideMsg, &CPlayConfigCtrl::OnBack);
  bind(startup_base::kForwardSlot, pc::kDecideGuideMsg, &CPlayConfigCtrl::OnDecide);
  // The second pair of slots shares the handlers of the first, so whichever buttons exist behave
  // alike.
  bind(startup_base::kSecondBackSlot, -1, &CPlayConfigCtrl::OnBack);
  bind(startup_base::kNextSlot, -1, &CPlayConfigCtrl::OnDecide);
  // The control stays out of sight until the dialog calls Open.
  SetHidden(true);
}

void CPlayConfigCtrl::OnRelayout() {
  CStartupBaseCtrl::OnRelayout();
  Refresh();
  // Comes last because PlacePanel reads absolute positions, which the relayout before it may have
  // moved.
  PlacePanel();
}

void CPlayConfigCtrl::OnDecide() {
  // A click while the screen is opening or already closing is ignored, so a double click does not
  // apply the changes twice.
  if (GetState() != startup_state::kShown) return;
  ApplyChanges();
  // Must be set before Close, because OnControlClosed reads it to choose between saving and
  // putting the volumes back.
  decided_ = true;
  SetPendingRequest(0);
  Close(false);
}

void CPlayConfigCtrl::OnBack() {
  if (GetState() != startup_state::kShown) return;
  // The question appears only when the page reports changes, and a "no" leaves the screen open
  // with the edits kept.
  if (page_ != nullptr && page_->IsModified() && !AskYesNo(GetMsg(pc::kDiscardQuestion))) return;
  // Sends OnControlClosed down the branch that saves nothing.
  ClearDecided();
  SetPendingRequest(0);
  Close(false);
}

void CPlayConfigCtrl::RequestBack() {
  // OnBack makes the same test, but it is needed here too, or a right click during the closing
  // would still play the sound.
  if (GetState() != startup_state::kShown) return;
  GetUiHost().PlaySe(pc::kCancelSound, 0, 3);
  OnBack();
}

void CPlayConfigCtrl::ApplyChanges() {
  CSystemConfig& config = CSystemConfig::GetInstance();
  // A copy, not a reference: SetOptions below overwrites the active options, and the comparison
  // needs the values from before.
  const CSystemOptions old = config.GetOptions();
  // Runs before the set is stored and compared, so whatever the preset writes into the working
  // copy also counts as a change.
  options_->ApplyCgQualityPreset();
  config.SetOptions(*options_);
  const uint32_t flags = PlayConfigRefreshFlags(old, *options_);
  // The effects go under the old render options and come back under the new ones, so these two
  // calls must stand on either side of the reload. With only option 22 changed the flags are 7:
  // the settings reload, the layers and the render targets are redone, and the effects are left
  // alone.
  if ((flags & pc::kEffectManager) != 0) host_->ReleaseEffects();
  if ((flags & pc::kReloadStageSettings) != 0) host_->ReloadStageSettings();
  if ((flags & pc::kEffectManager) != 0) host_->RecreateEffects();
  if ((flags & pc::kRebuildStageLayers) != 0) host_->RebuildStageLayers();
  if ((flags & pc::kRecreateRenderTargets) != 0) host_->RecreateRenderTargets();
  if ((flags & pc::kRefreshEnvironment) != 0) host_->RefreshEnvironment();
}

// ---- the dialog ----------------------------------------------------------------------------

CPlayConfigDlg::CPlayConfigDlg(CSystemOptions* options, int32_t mode, IPlayConfigHost* host)
    : dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, false),
      mode_(mode),
      options_(options),
      host_(host != nullptr ? host : &GetProgramPlayConfigHost()) {}

void CPlayConfigDlg::Initialize() {
  // Built once: a parent's initialization reaches it again.
  if (control_ != nullptr) return;
  control_ = new CPlayConfigCtrl(this, mode_, options_, host_);
  control_->Initialize();
  // Registered before Open, so that no closing can go unnoticed. The dialog passes itself as the
  // context that OnControlClosed casts back.
  control_->SetClosedCallback(&CPlayConfigDlg::OnControlClosed, this);
  control_->SetHidden(true);
  control_->Open(true);
  opened_ = true;
  dialog_base::Initialize();
  // Cleared last, so a display change reported while the page was being built does not count as
  // the player's.
  displayChanged_ = false;
}

void CPlayConfigDlg::OnRButtonUp(const input_event& event) {
  if (control_ != nullptr &&
      CSystemConfig::GetInstance().GetOptions().Get(pc::kRightClickCancelOption) != 0)
    control_->RequestBack();
  dialog_base::OnRButtonUp(event);
}

int32_t CPlayConfigDlg::OnViewEvent(int32_t a, int32_t b) {
  return control_ != nullptr ? control_->OnViewEvent(a, b) : 0;
}

// Runs when the control has finished closing, for decide and back alike. The casts hold because
// Initialize registers this function on the CPlayConfigCtrl only, with the dialog as context.
void CPlayConfigDlg::OnControlClosed(void* context, CStartupBaseCtrl* screen) {
  auto* dialog = static_cast<CPlayConfigDlg*>(context);
  auto* control = static_cast<CPlayConfigCtrl*>(screen);
  IPlayConfigHost& host = *dialog->host_;
  CSystemConfig& config = CSystemConfig::GetInstance();
  dialog->closed_ = true;
  const bool decided = control->IsDecided();
  if (decided) {
    config.SetOptions(*dialog->options_);
    const CSystemOptions& stored = config.GetStoredOptions();
    // The voice language is compared with the stored one before SetStoredOptions replaces it;
    // afterwards the two would be equal and the voices would not reload.
    const int32_t language = dialog->options_->Get(pc::kVoiceLanguageOption);
    if (language != stored.Get(pc::kVoiceLanguageOption)) host.ReloadVoiceLanguage(false);
    config.SetStoredOptions(MergeDecidedOptions(stored, *dialog->options_));
    // The file is written only after the wait, so that it does not run alongside the world's
    // background requests.
    if (host.WaitWorkerRequests()) host.SaveConfiguration();
  } else {
    const CSystemOptions& stored = config.GetStoredOptions();
    // The volumes are the exception to a back that changes nothing: the page applies them while
    // the player adjusts them. The edits themselves stayed in the working copy, which is simply
    // dropped.
    host.SetBgmVolume(stored.Get(10), 0);
    host.SetSeVolume(stored.Get(11));
    host.SetVoiceVolume(stored.Get(12));
  }
  // The province list follows option 64 of the active options (the running game's display
  // mode decides whether it shows), on the time-running screen at once.
  if (CMapDisplayMode* display = GetMapDisplayMode()) display->ApplyProvinceInfoOption();
  RefreshProvinceInfo();
  // Ends the modal loop as the last step; RunPlayConfigDialog takes 1 as decided and 0 as back.
  dialog->EndModal(decided ? 1 : 0);
}

bool RunPlayConfigDialog(int32_t mode, bool* displayChanged) {
  // The dialog keeps a pointer to this copy, so it is declared first and therefore outlives the
  // dialog.
  CSystemOptions working = CSystemConfig::GetInstance().GetOptions();
  CPlayConfigDlg dialog(&working, mode);
  const bool decided = dialog.DoModal() == 1;
  // Filled in after a back as well, since the display may have changed without a decide.
  if (displayChanged != nullptr) *displayChanged = dialog.IsDisplayChanged();
  return decided;
}
