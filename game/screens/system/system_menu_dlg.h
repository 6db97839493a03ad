// CSystemMenuDlg: the in-game system menu the HUD's "Function" button and Esc open: a column
// of eleven entries (save, load, in-game edit, settings, options, feats, help, demo play,
// photo posting, main menu, exit) and a close button, a hint line naming the entry under the
// cursor, and side menus (CSystemSubMenu) that fade in beside settings, help and photo
// posting while the cursor rests on them. Most entries run another modal dialog over the
// disabled menu and come back; load, demo play, main menu and exit end it.
#pragma once

#include <array>
#include <cstdint>

#include "game/ui/controls/transition_widget.h"
#include "game/ui/dialogs/dialog_base.h"

class CSystemMenuDlg;
class framed_text_widget;
class image_button;

namespace system_menu {
inline constexpr std::int32_t kTypeId = 403;
inline constexpr std::int32_t kSubMenuTypeId = 413;
inline constexpr std::int32_t kEntryCount = 11;
inline constexpr std::int32_t kButtonCount = 12;
// Entries by index.
inline constexpr std::int32_t kSave = 0;
inline constexpr std::int32_t kLoad = 1;
inline constexpr std::int32_t kGameEdit = 2;
inline constexpr std::int32_t kSettings = 3;
inline constexpr std::int32_t kOptions = 4;
inline constexpr std::int32_t kFeats = 5;
inline constexpr std::int32_t kHelp = 6;
inline constexpr std::int32_t kDemoPlay = 7;
inline constexpr std::int32_t kPhotoPosting = 8;
inline constexpr std::int32_t kMainMenu = 9;
inline constexpr std::int32_t kExit = 10;
inline constexpr std::int32_t kClose = 11;
// The hint with no entry under the cursor.
inline constexpr std::int32_t kIdleHint = 17388;
inline constexpr std::int32_t kFrameImage = 30168;
inline constexpr std::int32_t kFrameWidth = 388;
inline constexpr std::int32_t kFrameHeight = 515;
// The side menu's fades.
inline constexpr std::int32_t kSubMenuFadeMs = 200;
inline constexpr std::int32_t kSubMenuShowParameter = 80;
inline constexpr std::int32_t kSubMenuHideParameter = 240;
// The photo-posting help page shown once before the first posting.
inline constexpr std::int32_t kPhotoHelpPage = 30;
// The game settings' In-Game Edit option: while it is off, the in-game edit is refused. (The
// flag word's bit 12, which the edit's lock once read, is the first-boot flag: set after the
// first start, it refused the edit in every game.)
inline constexpr std::int32_t kInGameEditOption = 63;
}  // namespace system_menu

// The photo-posting control of the game view: which map a posting shows and its start. The
// menu reaches it through this interface; without one the photo entries do nothing.
class ISystemMenuPhotoPosting {
 public:
  // 1 the creation map, 0 the advance map.
  virtual void SetMapChoice(std::int32_t choice) = 0;
  virtual void StartPosting() = 0;

 protected:
  ~ISystemMenuPhotoPosting() = default;
};

// The side menu of one entry: two or four sub-buttons in a frame (entries 3, 6 and 8); the
// other entries' side menus have no content.
class CSystemSubMenu final : public transition_widget {
 public:
  static constexpr std::int32_t kMaxButtons = 4;

  CSystemSubMenu(CSystemMenuDlg* owner, std::int32_t kind, std::int32_t x, std::int32_t y);

  std::int32_t GetTypeId() const override { return system_menu::kSubMenuTypeId; }
  bool IsKindOf(std::int32_t id) const override {
    return id == system_menu::kSubMenuTypeId || transition_widget::IsKindOf(id);
  }
  void Initialize() override;

  // Fades in unless shown already; Hide fades out.
  void Show();
  void Hide();

  std::int32_t GetKind() const { return kind_; }
  bool HasContent() const { return has_content_; }
  void ClearContent() { has_content_ = false; }
  image_button* GetButton(std::int32_t index) const { return buttons_[std::size_t(index)]; }

 private:
  CSystemMenuDlg* owner_;
  std::int32_t kind_;
  bool has_content_ = false;
  std::array<image_button*, kMaxButtons> buttons_{};
};

class CSystemMenuDlg final : public dialog_base {
 public:
  CSystemMenuDlg();

  std::int32_t GetTypeId() const override { return system_menu::kTypeId; }
  bool IsKindOf(std::int32_t id) const override {
    return id == system_menu::kTypeId || dialog_base::IsKindOf(id);
  }
  void Initialize() override;
  // Disables a side menu whose fade-out has ended.
  void Update() override;

  void OnButtonClicked(widget* button);
  void OnButtonEnter(widget* button);
  void OnButtonLeave(widget* button);
  void OnSubButtonClicked(CSystemSubMenu& menu, std::int32_t index);
  void OnSubButtonEnter(CSystemSubMenu& menu, std::int32_t index);
  void OnSubButtonLeave(CSystemSubMenu& menu);
  // Hides the open side menu; the form after a side-menu action also resets the hint.
  void CloseSubMenu();
  void CloseSubMenuAndResetHint();
  // Lays the menu out again for the current screen size.
  void OnScreenSizeChanged();

  // Set before the menu runs: the game view's photo-posting control (null: none).
  ISystemMenuPhotoPosting* photo_posting = nullptr;
  // Read by the opener: the player chose to end the program.
  bool quit_requested = false;

  widget* GetFrame() const { return frame_; }
  image_button* GetButton(std::int32_t index) const { return buttons_[std::size_t(index)]; }
  CSystemSubMenu* GetSubMenu(std::int32_t index) const { return sub_menus_[std::size_t(index)]; }
  std::int32_t GetOpenSubMenu() const { return open_sub_menu_; }
  // The message the hint line shows.
  std::int32_t GetHintMessage() const { return hint_message_; }

 private:
  void ShowHint(std::int32_t message, std::int32_t wrapWidth = 0);
  std::int32_t HintOf(std::int32_t index) const;
  void ApplyAvailability();
  void RunWithMenuDisabled(void (*run)());
  void ReturnToMainMenu();
  void StartDemoPlay();
  void PostPhoto(std::int32_t mapChoice);

  widget* frame_ = nullptr;
  std::array<image_button*, system_menu::kButtonCount> buttons_{};
  framed_text_widget* hint_label_ = nullptr;
  std::array<CSystemSubMenu*, system_menu::kButtonCount> sub_menus_{};
  std::int32_t open_sub_menu_ = -1;
  std::int32_t hint_message_ = system_menu::kIdleHint;
};

// Runs the menu modally with the game view's photo-posting control; true when the player
// chose to end the program.
bool RunSystemMenu(ISystemMenuPhotoPosting* photoPosting = nullptr);
