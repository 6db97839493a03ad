// The play configuration, the game's settings screen. A caller hands CPlayConfigDlg (type 360)
// a working copy of the active system options and runs it modally; inside it the start-up
// screen CPlayConfigCtrl (type 360) hosts the settings page (config_page_base, type 362; the
// one page is config_system). Decide commits the copy to the active and stored options and
// writes the configuration file once the world's background save requests have ended; back
// keeps the options but puts the volumes the page played at once back.
//
// Three places open it: the title's settings entry (mode 0), the first-boot settings and the
// in-game system menu (mode 1). RunPlayConfigDialog is the one entry other screens call.
#pragma once

#include <cstdint>
#include <map>

#include "game/save/system_options.h"
#include "game/screens/startup/startup_base_ctrl.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/dialogs/dialog_base.h"
#include "lib/owinsys/app/resolution_list.h"

class CPlayConfigCtrl;
class CStartupGuideBar;
class group_button;
class image_button;

namespace play_config {
inline constexpr int32_t kTypeId = 360;
inline constexpr int32_t kPageTypeId = 362;
// The back and decide buttons of the start-up base.
inline constexpr uint32_t kButtonFlags = 0x028;
// The panel's place in the 1280 x 720 design space.
inline constexpr CPoint kPanelDesignOrigin{289, 57};
inline constexpr int32_t kBackGuideMsg = 8143;
inline constexpr int32_t kDecideGuideMsg = 8155;
inline constexpr int32_t kInactiveGuideMsg = 8097;
// Asked before back drops changes the page reports.
inline constexpr int32_t kDiscardQuestion = 17582;
inline constexpr int32_t kRightClickCancelOption = 43;
inline constexpr int32_t kCancelSound = 37;
inline constexpr int32_t kVoiceLanguageOption = 68;

// What a decide must redo after the options changed (ApplyChanges' flags).
enum RefreshFlag : uint32_t {
  kReloadStageSettings = 1u << 0,
  kRebuildStageLayers = 1u << 1,
  kRecreateRenderTargets = 1u << 2,
  kRefreshEnvironment = 1u << 3,
  kEffectManager = 1u << 4,
};
}  // namespace play_config

// The refresh flags of the graphics options that differ between two option sets.
uint32_t PlayConfigRefreshFlags(const CSystemOptions& before, const CSystemOptions& after);
// The stored options after a decide: the stored copy with the page's options taken from the
// working copy (the voice language last).
CSystemOptions MergeDecidedOptions(const CSystemOptions& stored, const CSystemOptions& working);

// What the settings screens ask of the program beyond the toolkit: the stage's refresh after
// the graphics options changed, the volumes and voices, the display (window mode, screen
// size) and the world's background requests. The program's answer calls the application,
// the graphics system and the sound manager; tests hand the dialog a recorder.
class IPlayConfigHost {
 public:
  // ---- the stage, in the order a decide calls them --------------------------------------
  virtual void ReleaseEffects() = 0;
  virtual void ReloadStageSettings() = 0;
  virtual void RecreateEffects() = 0;
  virtual void RebuildStageLayers() = 0;
  virtual void RecreateRenderTargets() = 0;
  virtual void RefreshEnvironment() = 0;
  // ---- the sound ---------------------------------------------------------------------
  virtual void SetBgmVolume(int32_t volume, int32_t fadeMs) = 0;
  virtual void SetSeVolume(int32_t volume) = 0;
  virtual void SetVoiceVolume(int32_t volume) = 0;
  virtual void ReloadVoiceLanguage(bool japanese) = 0;
  virtual void PlayVoiceClip(int32_t clip, int32_t speaker) = 0;
  // ---- the world's background save requests and the configuration file ----------------
  // Returns once both requests have ended; false when one failed.
  virtual bool WaitWorkerRequests() = 0;
  virtual void SaveConfiguration() = 0;
  // ---- the display ---------------------------------------------------------------------
  virtual bool IsWindowed() = 0;
  virtual bool IsMinimised() = 0;
  // The work area (monitor: the monitor's rectangle) is smaller than the size.
  virtual bool IsScreenTooSmall(int32_t width, int32_t height, bool monitor) = 0;
  virtual bool HasFullScreenMode(int32_t width, int32_t height) = 0;
  virtual bool IsDeviceUsable() = 0;
  virtual void ToggleFullScreen() = 0;
  // The frame style of a window (the no-frame flag), brought to the front.
  virtual void SetFrameStyle(bool noFrame) = 0;
  virtual void ResizeWindow(int32_t width, int32_t height, bool noFrame) = 0;
  // The system object's pre-reset, the application's three reset steps, the post-reset.
  virtual void ResetDevice() = 0;
  virtual void SetMinimizeEnabled(bool on) = 0;
  // The size on the display: in full screen its mode (false when the monitor has none); in a
  // window the mode when there is one, else a window of the size.
  virtual bool ApplyDisplaySize(int32_t width, int32_t height) = 0;
  // The application's configured size ("Configs" "WIDTH" and "HEIGHT").
  virtual void StoreScreenSize(int32_t width, int32_t height) = 0;
  // After the screen size changed: the map overlay, the HUD, the view and the camera.
  virtual void RelayoutGame(int32_t width, int32_t height) = 0;
  // The application's display-change and outside mode-switch flags, cleared by the read.
  virtual bool TakeDisplayChanged() = 0;
  virtual bool TakeModeSwitched() = 0;

 protected:
  ~IPlayConfigHost() = default;
};
IPlayConfigHost& GetProgramPlayConfigHost();

// The base of a settings page: the working options, its owner control and the rows it
// registers.
class config_page_base : public part_widget {
 public:
  struct Row {
    int32_t kind = 0;
    group_button* group = nullptr;
  };

  config_page_base(widget* parent, CSystemOptions* options, CPlayConfigCtrl* owner, bool firstBoot);

  int32_t GetTypeId() const override { return play_config::kPageTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == play_config::kPageTypeId || part_widget::IsKindOf(id);
  }

  // Whether back would drop changes worth a question.
  virtual bool IsModified() const { return false; }
  virtual int32_t GetRowValue(int32_t option) const;
  virtual int32_t GetChangeEffect(int32_t, int32_t) const { return 0; }
  // The guide bar at the place under the page.
  virtual void CreateGuideBar(int32_t x, int32_t y, widget* under);
  // State 0..6 of the social-network account link; 0 is usable.
  virtual int32_t GetSocialState() const = 0;
  virtual void SetFacebookChoice(bool) {}
  // The button a failed link falls back to.
  virtual image_button* GetFallbackButton() const { return nullptr; }

  CSystemOptions* Options() const { return options_; }
  CPlayConfigCtrl* Owner() const { return owner_; }
  CStartupGuideBar* GuideBar() const { return guideBar_; }
  bool IsFirstBoot() const { return firstBoot_; }
  const std::map<int32_t, Row>& Rows() const { return rows_; }

 protected:
  std::map<int32_t, Row> rows_;
  CSystemOptions* options_ = nullptr;
  CPlayConfigCtrl* owner_ = nullptr;
  CStartupGuideBar* guideBar_ = nullptr;
  bool firstBoot_ = false;
};

class CPlayConfigDlg;

class CPlayConfigCtrl final : public CStartupBaseCtrl {
 public:
  CPlayConfigCtrl(CPlayConfigDlg* dialog, int32_t mode, CSystemOptions* options,
                  IPlayConfigHost* host);

  int32_t GetTypeId() const override { return play_config::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == play_config::kTypeId || CStartupBaseCtrl::IsKindOf(id);
  }
  // Once: the panel, the page of modes 0 and 1, the bottom buttons; hidden.
  void Initialize() override;
  void OnRelayout() override;

  void ClearDecided() { decided_ = false; }
  void OnDecide();
  void OnBack();
  // The right click's back: sound 37, then as back.
  void RequestBack();
  // The working copy becomes the active options; the stage redoes what the change needs.
  void ApplyChanges();

  bool IsDecided() const { return decided_; }
  int32_t GetMode() const { return mode_; }
  config_page_base* Page() const { return page_; }
  CPlayConfigDlg* Dialog() const { return dialog_; }
  IPlayConfigHost& Host() const { return *host_; }
  part_widget* Panel() const { return panel_; }

 private:
  void PlacePanel();

  CPlayConfigDlg* dialog_ = nullptr;
  IPlayConfigHost* host_ = nullptr;
  int32_t mode_ = 0;
  bool decided_ = false;
  config_page_base* page_ = nullptr;
  CSystemOptions* options_ = nullptr;
  part_widget* panel_ = nullptr;
};

class CPlayConfigDlg final : public dialog_base {
 public:
  // Null host: the program's.
  CPlayConfigDlg(CSystemOptions* options, int32_t mode, IPlayConfigHost* host = nullptr);

  int32_t GetTypeId() const override { return play_config::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == play_config::kTypeId || dialog_base::IsKindOf(id);
  }
  void Initialize() override;
  // With option 43 on, the control's back; then the dialog's own handling.
  void OnRButtonUp(const input_event& event) override;
  int32_t OnViewEvent(int32_t a, int32_t b);

  bool IsOpened() const { return opened_; }
  bool IsClosed() const { return closed_; }
  bool IsDisplayChanged() const { return displayChanged_; }
  void SetDisplayChanged() { displayChanged_ = true; }
  int32_t GetMode() const { return mode_; }
  CPlayConfigCtrl* Control() const { return control_; }

 private:
  static void OnControlClosed(void* context, CStartupBaseCtrl* control);

  int32_t mode_ = 0;
  CSystemOptions* options_ = nullptr;
  IPlayConfigHost* host_ = nullptr;
  CPlayConfigCtrl* control_ = nullptr;
  bool opened_ = false;
  bool closed_ = false;
  bool displayChanged_ = false;
};

// The configured screen size (the active options', else the screen's).
CSize GetConfiguredScreenSize();

// Runs the play configuration modally on a copy of the active options in the mode (0: the
// title's settings, 1: the first boot and the game's system menu); true when the player
// decided. The display-changed flag goes to *displayChanged when it is given.
bool RunPlayConfigDialog(int32_t mode, bool* displayChanged = nullptr);
