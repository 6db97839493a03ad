// CSnsCtrl: the photo mode over the map. The player leaves the map as it stands for a
// picture: the HUD's parts give way to a title, a comment and three buttons (save and post,
// close, save), which hide while the frame loop takes the picture. A picture opened from the
// screenshot browser comes here in the posting kind, where the only action is to post it.
//
// The photo mode reads the world (for the side file) and writes nothing of it; the capture
// is the frame loop's.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "game/screens/photo/photo_post.h"
#include "game/screens/photo/sns_map_overlay.h"
#include "game/screens/system/system_menu_dlg.h"
#include "game/ui/core/widget.h"

class CGameViewScreen;
class CGameViewSubPanel;
class CSnsCommentWidget;
class CSnsLegendPanel;
class CSnsTitlePanel;
class image_button;

namespace sns_ctrl {
inline constexpr std::int32_t kTypeId = 219;
// Kinds (-1 until a caller sets one).
inline constexpr std::int32_t kNoKind = -1;
inline constexpr std::int32_t kAdvanceMap = 0;
inline constexpr std::int32_t kCreationMap = 1;
inline constexpr std::int32_t kPosting = 3;
// Button actions.
inline constexpr std::int32_t kSaveAndPost = 0;
inline constexpr std::int32_t kClose = 1;
inline constexpr std::int32_t kSaveOnly = 2;
inline constexpr std::int32_t kButtonCount = 3;
// The social-network link option.
inline constexpr std::int32_t kLinkOption = 53;
// Hover help of the buttons and the posting title.
inline constexpr std::int32_t kPostingTitleMsg = 17452;
inline constexpr std::int32_t kSaveHelpMsg = 17453;
inline constexpr std::int32_t kPostHelpMsg = 17454;
inline constexpr std::int32_t kPostNotLinkedHelpMsg = 17530;
}  // namespace sns_ctrl

class CSnsCtrl : public widget, public ISystemMenuPhotoPosting {
 public:
  // Full screen of the given size, hidden, without kind.
  CSnsCtrl(widget* parent, std::int32_t screenWidth, std::int32_t screenHeight);
  ~CSnsCtrl() override;

  int32_t GetTypeId() const override { return sns_ctrl::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == sns_ctrl::kTypeId || widget::IsKindOf(id);
  }
  void Initialize() override;
  void Update() override;
  void OnKeyUp(const input_event& event) override;

  virtual void Open();
  virtual void Close();

  // The system menu's photo entries: 0 the Advance Map, 1 the Creation Map.
  void SetMapChoice(std::int32_t choice) override { kind_ = choice; }
  void StartPosting() override { Open(); }

  // The button handler (0 save and post, 1 close, 2 save).
  void SaveScreenshot(std::int32_t action);
  void OnButtonHover(std::int32_t button);
  void OnButtonLeave(std::int32_t button);

  void SetKind(std::int32_t kind) { kind_ = kind; }
  std::int32_t GetKind() const { return kind_; }
  bool IsOpen() const { return active_; }
  // The parts stand hidden while a capture waits for its frame.
  bool ArePartsHidden() const { return parts_hidden_; }
  // The comment panel's text.
  void SetComment(std::string comment);
  std::string GetComment() const;
  CSnsCommentWidget* GetCommentPanel() const { return comment_panel_; }
  // The posting kind's picture (a bare name in the screenshot folder).
  void SetPictureName(std::string name) { picture_name_ = std::move(name); }
  const std::string& GetPictureName() const { return picture_name_; }
  const std::string& GetSideFileName() const { return side_file_name_; }
  // The comment panel's title.
  std::string GetTitle() const;
  image_button* GetButton(std::int32_t index) const { return buttons_[std::size_t(index)]; }
  CSnsLegendPanel* GetLegend() const { return legend_; }
  CSnsTitlePanel* GetCreationTitle() const { return creation_title_; }
  CSnsTitlePanel* GetAdvanceTitle() const { return advance_title_; }
  // The map kinds' territories and labels.
  CSnsMapOverlay& GetMapOverlay() { return map_overlay_; }

  // The first-use notice (yes: true), the post-photo box and the message box of a message
  // id; tests replace them.
  std::function<bool()> confirm_notice;
  PhotoPostRunner run_post_box;
  std::function<void(std::int32_t)> show_message;

 private:
  void BuildButtons();
  void SetPartsHidden(bool hidden);
  bool IsLinked() const;
  bool AcceptNotice();
  void PostScreenshot();

  void ShowHud(bool on);
  void SetMapPanelsHidden();
  void SetTitle(const std::string& title);

  std::int32_t kind_ = sns_ctrl::kNoKind;
  // The game view's sub-panel while the photo mode is open (the view owns it), and the one
  // it replaced.
  CGameViewSubPanel* view_panel_ = nullptr;
  CGameViewSubPanel* previous_panel_ = nullptr;
  std::array<image_button*, sns_ctrl::kButtonCount> buttons_{};
  std::string picture_name_;
  std::string side_file_name_;
  CSnsCommentWidget* comment_panel_ = nullptr;
  CSnsLegendPanel* legend_ = nullptr;
  CSnsTitlePanel* creation_title_ = nullptr;
  CSnsTitlePanel* advance_title_ = nullptr;
  CSnsMapOverlay map_overlay_;
  bool capture_pending_ = false;
  bool post_after_capture_ = false;
  bool active_ = false;
  bool close_requested_ = false;
  bool first_update_done_ = false;
  bool parts_hidden_ = false;
};

// The first-use notice before the first capture; true when the player answers yes.
bool ConfirmScreenshotNotice();

// The photo mode of a game view (a child of the view made on first use); null without view.
CSnsCtrl* GetPhotoMode(CGameViewScreen* view);

// The system menu's photo entries on the current game view's photo mode.
class CPhotoModeEntry final : public ISystemMenuPhotoPosting {
 public:
  void SetMapChoice(std::int32_t choice) override { choice_ = choice; }
  void StartPosting() override;

 private:
  std::int32_t choice_ = sns_ctrl::kNoKind;
};

// The game's system menu with its photo entries on the current game view's photo mode, as
// the top bar's Function button and the Esc key open it; true when the player chose to end
// the program there.
bool RunGameSystemMenu();
