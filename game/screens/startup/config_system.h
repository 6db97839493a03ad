// config_system (type 364): the system settings page of the play configuration. Single-choice
// button groups and three ten-step volume rows over three sub-pages edit the working options;
// the help text of the hovered button shows in the guide bar. The window mode and the screen
// size change the display and the stored options at once, the volumes are heard at once; the
// rest waits in the working copy for the control's decide.
//
// A new screen size in full screen (and without a frame) is kept only when the player answers
// question 19567 yes within its 15 s; "WIDTH" and "HEIGHT" are written only then.
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/startup/play_config_dlg.h"

class bar_frame_widget;
class frame_widget;
class framed_text_widget;
class picture_widget;

namespace config_system_page {
inline constexpr int32_t kTypeId = 364;
inline constexpr int32_t kButtonCount = 81;
inline constexpr int32_t kGroupCount = 22;
inline constexpr int32_t kSubPageCount = 3;
// Buttons by index.
inline constexpr int32_t kWindowButton = 0;
inline constexpr int32_t kFullScreenButton = 1;
inline constexpr int32_t kNoFrameButton = 2;
inline constexpr int32_t kChangeButton = 3;
inline constexpr int32_t kFacebookOnButton = 44;
inline constexpr int32_t kFacebookOffButton = 45;
inline constexpr int32_t kNextPageButton = 46;
inline constexpr int32_t kPreviousPageButton = 47;
// The first button ("Mute") of each volume row: BGM, effects, voice.
inline constexpr std::array<int32_t, 3> kVolumeRowFirst = {48, 59, 70};
inline constexpr int32_t kVolumeSteps = 10;
inline constexpr std::array<int32_t, 3> kVolumeOptions = {10, 11, 12};
// Options 25..27 switch the BGM, the effects and the voices on.
inline constexpr std::array<int32_t, 3> kVolumeSwitchOptions = {25, 26, 27};
inline constexpr int32_t kWindowModeOption = 30;
inline constexpr int32_t kScreenSizeOption = 0;
inline constexpr int32_t kFacebookOption = 53;
inline constexpr int32_t kClickSound = 61;
inline constexpr int32_t kVoiceSampleClip = 338;
inline constexpr int32_t kDefaultHelpMsg = 19566;
inline constexpr int32_t kKeepSizeQuestion = 19567;
// The camera's far limits by the screen's shape.
inline constexpr float kWideCameraFar = 4190.0f;
inline constexpr float kNarrowCameraFar = 4700.0f;
inline constexpr float kWideAspect = 1.3333334f;
}  // namespace config_system_page

// One button of the page as its table gives it.
struct ConfigButtonDesc {
  int32_t group = -1;   // -1: no group
  int32_t option = -1;  // the option it writes (-1: none)
  int32_t value = 0;
  int32_t subPage = 1;  // 0: the page buttons shown on two sub-pages
  int32_t x = 0, y = 0, width = 0, height = 0;
  int32_t labelIndex = -1;      // the option caption's index; -1: the literal label
  const char* label = nullptr;  // literal label (null: none)
  int32_t helpMsg = 0;
};
// Button i of the page's table (0..80).
const ConfigButtonDesc& GetConfigButton(int32_t index);
// Its six state pictures: normal, hover, pressed, disabled, selected, selected-hover.
std::array<int32_t, 6> GetConfigButtonImages(int32_t index);
// The group's option (-1 for none).
int32_t GetConfigGroupOption(int32_t group);

// The social-network account's link state: without a linked service 1 (not linked); else the
// enable-application box asks the service to authorise the game for the account of the
// options, and its outcome is the state (0 authorised, 4 the login failed, ...).
int32_t GetSocialAccountState();

class config_system final : public config_page_base {
 public:
  config_system(widget* parent, CSystemOptions* options, CPlayConfigCtrl* owner, bool firstBoot);

  int32_t GetTypeId() const override { return config_system_page::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == config_system_page::kTypeId || config_page_base::IsKindOf(id);
  }
  void Initialize() override;
  void Update() override;

  bool IsModified() const override;
  int32_t GetChangeEffect(int32_t option, int32_t value) const override;
  int32_t GetSocialState() const override { return GetSocialAccountState(); }
  void SetFacebookChoice(bool on) override;
  image_button* GetFallbackButton() const override { return Button(45); }

  void OnClick(image_button* button);
  void OnButtonEnter(image_button* button);
  void OnButtonLeave(image_button* button);

  // Selects every group's button from the active options (with the volume rows and the
  // volume switches) or, after clearing, from the working copy.
  void SelectFromOptions();
  void Refresh() override;
  void ShowSubPage();
  // Applies the size to the display (and, when store, to the application's size and the
  // active and stored options); the owner dialog is told its display changed.
  void ApplyScreenSize(int32_t width, int32_t height, bool store);

  image_button* Button(int32_t index) const { return buttons_[std::size_t(index)]; }
  group_button* Group(int32_t index) const { return groups_[std::size_t(index)]; }
  int32_t GetSubPage() const { return subPage_; }
  int32_t GetVolumeCursor(int32_t row) const { return cursors_[std::size_t(row)]; }
  framed_text_widget* WidthLabel() const { return widthLabel_; }
  framed_text_widget* HeightLabel() const { return heightLabel_; }
  framed_text_widget* PageLabel() const { return pageLabel_; }
  framed_text_widget* Title(int32_t group) const { return titles_[std::size_t(group)]; }

 private:
  IPlayConfigHost& Host() const;
  void OnWindowMode(int32_t button);
  void OnChangeSize();
  void OnVolumeButton(int32_t index);
  void OnFacebookOn();
  void SelectGroups(const CSystemOptions& from);
  void SetWindowModeAvailability();
  void RedrawVolumes();
  void SelectVolumeRow(int32_t row, int32_t steps);
  void WriteSizeLabels(int32_t width, int32_t height);
  void ShowHelp(int32_t msg);
  void SaveWhenRequestsEnd();

  frame_widget* root_ = nullptr;
  std::array<frame_widget*, 11> headers_{};
  bar_frame_widget* sizeBar_ = nullptr;
  picture_widget* sizePicture_ = nullptr;
  std::array<image_button*, config_system_page::kButtonCount> buttons_{};
  std::array<group_button*, config_system_page::kGroupCount> groups_{};
  std::array<framed_text_widget*, config_system_page::kGroupCount> titles_{};
  framed_text_widget* sizeTitle_ = nullptr;
  framed_text_widget* widthLabel_ = nullptr;
  framed_text_widget* separator_ = nullptr;
  framed_text_widget* heightLabel_ = nullptr;
  framed_text_widget* pageLabel_ = nullptr;
  int32_t subPage_ = 1;
  std::array<int32_t, 3> cursors_{};
  bool volumeRedraw_ = false;
  bool firstGuideShown_ = false;
  bool facebookFallback_ = false;
};
