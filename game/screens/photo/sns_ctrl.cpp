/*
 * Runs the photo mode: framing a map picture, saving it with its side file and posting it. Open
 * shows the panels for the current kind, hides the HUD and makes its own panel the view's active
 * one; Close undoes this. A button press reaches SaveScreenshot, which for the map kinds requests
 * a capture that finishes in a later frame. Update therefore carries the work on: it waits while
 * the capture is pending, then runs a waiting post, and it carries out a close asked for by a
 * successful post. The kind has to be set before Open, and Initialize must have built the panels.
 */
#include "game/screens/photo/sns_ctrl.h"

#include <memory>

#include "game/resource/get_msg.h"
#include "game/save/local_clock.h"
#include "game/save/screenshot_files.h"
#include "game/save/system_config.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/photo/facebook_wait_dlg.h"
#include "game/screens/photo/sns_comment_ctrl.h"
#include "game/screens/photo/sns_legend_panel.h"
#include "game/screens/photo/sns_notice_dlg.h"
#include "game/screens/photo/sns_title_panel.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/dialogs/message_box_kinds.h"
#include "game/ui/dialogs/message_boxes.h"
#include "game/world/turn/player_view.h"
#include "game/world/world.h"
#include "lib/owinsys/app/app_messages.h"
#include "lib/owinsys/app/d3dapp.h"
#include "platform/win/window.h"

namespace {

struct SnsButtonRow {
  std::int32_t action;
  CPoint at;
  state_image_ids images;
};
// Save and post in the middle, close on the right, save on the left.
constexpr SnsButtonRow kSnsButtons[sns_ctrl::kButtonCount] = {
    {sns_ctrl::kSaveAndPost, {235, 304}, {31167, 31168, 31169, 31170, 31170, -1}},
    {sns_ctrl::kClose, {343, 304}, {31023, 31024, 31025, 31026, 31026, -1}},
    {sns_ctrl::kSaveOnly, {127, 304}, {31163, 31164, 31165, 31166, 31166, -1}},
};
constexpr CSize kSnsButtonSize{104, 48};
// The framework's "the screenshot could not be saved".
constexpr std::int32_t kSaveFailedAppMessage = 32;
// The HUD's every part, and the top bar's photo states.
constexpr std::uint32_t kAllHudParts = 0xFFFFF;
constexpr std::int32_t kAdvanceTopBarState = 11;
constexpr std::int32_t kCreationTopBarState = 12;

// A right-button release on the map closes the photo mode.
class CSnsViewPanel final : public CGameViewSubPanel {
 public:
  explicit CSnsViewPanel(CSnsCtrl& owner) : owner_(owner) {}
  void OnRButtonUp(const input_event&) override { owner_.Close(); }

 private:
  CSnsCtrl& owner_;
};

}  // namespace

CSnsCtrl::CSnsCtrl(widget* parent, std::int32_t screenWidth, std::int32_t screenHeight)
    : widget(parent, 0, 0, screenWidth, screenHeight, 1),
      confirm_notice(&ConfirmScreenshotNotice),
      run_post_box([](const FacebookPhotoPost& post) { return RunFacebookPostPhotoDlg(post); }),
      show_message([](std::int32_t id) { ShowMessage(GetMsg(id)); }) {
  // Disabled until Open enables it; Close disables it again.
  SetDisabled(true);
}

CSnsCtrl::~CSnsCtrl() {
  GameViewCompanions& companions = GetGameViewCompanions();
  // The overlay is a member and dies with this object, so the shared pointer must not outlive it.
  // An overlay registered by someone else is left alone.
  if (companions.photo == &map_overlay_) companions.photo = nullptr;
}

void CSnsCtrl::Initialize() {
  // The legend stands in the lower right corner.
  legend_ = new CSnsLegendPanel(this, width - 194, height - 211);
  creation_title_ = new CSnsTitlePanel(this, CSnsTitlePanel::Kind::kCreation);
  advance_title_ = new CSnsTitlePanel(this, CSnsTitlePanel::Kind::kAdvance);
  comment_panel_ = new CSnsCommentWidget(this, 52, 120);
  BuildButtons();
  widget::Initialize();
  SetMapPanelsHidden();
  SetTitle(kind_ == sns_ctrl::kPosting ? GetMsg(sns_ctrl::kPostingTitleMsg) : "");
}

void CSnsCtrl::SetMapPanelsHidden() {
  // The null test lets this run before Initialize has created the panels.
  for (widget* panel : {static_cast<widget*>(legend_), static_cast<widget*>(creation_title_),
                        static_cast<widget*>(advance_title_)})
    if (panel != nullptr) panel->SetHidden(true);
}

void CSnsCtrl::SetComment(std::string comment) {
  // Before Initialize there is no view to hold the text, so the comment is dropped.
  if (comment_panel_ != nullptr) comment_panel_->GetCommentView()->SetText(std::move(comment));
}

std::string CSnsCtrl::GetComment() const {
  return comment_panel_ != nullptr ? comment_panel_->GetCommentView()->GetText() : std::string();
}

void CSnsCtrl::SetTitle(const std::string& title) {
  if (comment_panel_ != nullptr) comment_panel_->SetTitle(title);
}

std::string CSnsCtrl::GetTitle() const {
  return comment_panel_ != nullptr ? comment_panel_->GetTitle() : std::string();
}

void CSnsCtrl::BuildButtons() {
  for (const SnsButtonRow& row : kSnsButtons) {
    auto* button = new image_button(this, "", row.at.x, row.at.y, kSnsButtonSize.cx,
                                    kSnsButtonSize.cy, row.images, 0, row.action);
    const std::int32_t action = row.action;
    button->sig_click.Connect([this, action](widget*) { SaveScreenshot(action); });
    button->sig_enter.Connect([this, action](widget*) { OnButtonHover(action); });
    button->sig_leave.Connect([this, action](widget*) { OnButtonLeave(action); });
    // The action doubles as the index, so the actions in kSnsButtons have to be distinct and run
    // from 0 to kButtonCount - 1.
    buttons_[std::size_t(action)] = button;
  }
}

bool CSnsCtrl::IsLinked() const {
  return CSystemConfig::GetInstance().GetOptions().Get(sns_ctrl::kLinkOption) != 0;
}

// Covers the buttons and the comment panel, which must not appear in the picture. The legend and
// the title panels are left as they are.
void CSnsCtrl::SetPartsHidden(bool hidden) {
  parts_hidden_ = hidden;
  for (image_button* button : buttons_)
    if (button != nullptr) button->SetHidden(hidden);
  if (comment_panel_ != nullptr) comment_panel_->SetHidden(hidden);
}

void CSnsCtrl::Open() {
  // A kind outside the range is ignored before anything has changed.
  if (kind_ < sns_ctrl::kAdvanceMap || kind_ > sns_ctrl::kPosting) return;
  SetMapPanelsHidden();
  if (kind_ == sns_ctrl::kPosting) SetTitle(GetMsg(sns_ctrl::kPostingTitleMsg));
  if (kind_ == sns_ctrl::kAdvanceMap) {
    advance_title_->Refresh();
    advance_title_->SetHidden(false);
    map_overlay_.OpenAdvance();
    SetTopBarCommandState(kAdvanceTopBarState);
  }
  if (kind_ == sns_ctrl::kCreationMap) {
    legend_->SetHidden(false);
    creation_title_->Refresh();
    creation_title_->SetHidden(false);
    // Without the overlay or the border file the photo mode stays closed.
    if (!map_overlay_.OpenCreation(legend_)) {
      // The HUD, the active panel and the flags are still untouched here, so hiding the map panels
      // again is enough to back out.
      SetMapPanelsHidden();
      return;
    }
    SetTopBarCommandState(kCreationTopBarState);
  }
  if (kind_ == sns_ctrl::kAdvanceMap || kind_ == sns_ctrl::kCreationMap)
    GetGameViewCompanions().photo = &map_overlay_;
  // Clears what an earlier session may have left, or an old close or post request would act in the
  // first Update.
  close_requested_ = false;
  capture_pending_ = false;
  post_after_capture_ = false;
  ShowHud(false);
  SetPartsHidden(false);
  SetDisabled(false);
  first_update_done_ = false;
  // Under a parent that is not the game view there is no active panel to take over, and this step
  // is skipped.
  if (auto* view = dynamic_cast<CGameViewScreen*>(GetParent())) {
    // Made once and reused on later openings: the view owns the panel, and view_panel_ only points
    // to it.
    if (view_panel_ == nullptr) {
      auto panel = std::make_unique<CSnsViewPanel>(*this);
      view_panel_ = panel.get();
      view->AdoptPanel(std::move(panel));
    }
    // Remembered so that Close can give the view its former panel back.
    previous_panel_ = view->GetActivePanel();
    view->SetActivePanel(view_panel_);
  }
  active_ = true;
}

void CSnsCtrl::Close() {
  // Close may be called when the mode is not open. The HUD, the active panel and the top bar are
  // then left alone, because Open had not changed them.
  const bool wasActive = active_;
  active_ = false;
  // If another panel has become active in the meantime, it stays.
  if (auto* view = dynamic_cast<CGameViewScreen*>(GetParent());
      view != nullptr && wasActive && view->GetActivePanel() == view_panel_)
    view->SetActivePanel(previous_panel_);
  previous_panel_ = nullptr;
  GameViewCompanions& companions = GetGameViewCompanions();
  if (companions.photo == &map_overlay_) companions.photo = nullptr;
  map_overlay_.Close();
  SetMapPanelsHidden();
  if (wasActive) ShowHud(true);
  // Posting never set a top bar state, so it has none to bring back.
  if (wasActive && kind_ != sns_ctrl::kPosting) SyncTopBarCommandState();
  SetDisabled(true);
}

void CSnsCtrl::ShowHud(bool on) {
  CMainHud& hud = GetMainHud();
  if (hud.IsBuilt()) hud.SetPartsVisible(on, kAllHudParts);
}

void CSnsCtrl::Update() {
  widget::Update();
  const bool linked = IsLinked();
  for (std::int32_t i = 0; i < sns_ctrl::kButtonCount; ++i) {
    image_button* button = buttons_[std::size_t(i)];
    if (button == nullptr) continue;
    // Save and post needs a linked account, save alone has no use when posting an existing
    // picture, and close is always enabled.
    const bool on = i == sns_ctrl::kSaveAndPost ? linked
                    : i == sns_ctrl::kSaveOnly  ? kind_ != sns_ctrl::kPosting
                                                : true;
    button->SetEnabled(on);
  }
  // PostScreenshot sets this request late in an Update, so the closing happens at the start of the
  // next one.
  if (close_requested_) {
    close_requested_ = false;
    Close();
    return;
  }
  if (!active_) return;
  // The reminder about the missing link appears once per opening, in the first active Update
  // rather than in Open.
  if (!first_update_done_) {
    first_update_done_ = true;
    if (!linked) show_message(photo_post::kNotLinkedMsg);
  }
  // The parts stay hidden until the frame loop has taken the picture: a frame skipped to
  // catch up would otherwise show them in the picture, and a post would find no file yet.
  const od3d_app* app = od3d_app::GetInstance();
  if (capture_pending_ && app != nullptr && app->IsNamedScreenshotPending()) {
    SetPartsHidden(true);
    return;
  }
  // Reached when no capture is pending any more, or when there is no application object to ask.
  capture_pending_ = false;
  if (post_after_capture_) {
    // Cleared before posting, so an Update that ran while the post's boxes are open would not post
    // a second time.
    post_after_capture_ = false;
    PostScreenshot();
  }
  // The parts come back after the post has finished; active_ is tested again in case the mode was
  // closed meanwhile.
  if (active_) SetPartsHidden(false);
}

void CSnsCtrl::OnKeyUp(const input_event& event) {
  // Backspace closes an open photo mode; the event goes on to the base widget either way.
  if (GetEventKeyCode(event) == plat::win::VK_BACK && active_) Close();
  widget::OnKeyUp(event);
}

bool CSnsCtrl::AcceptNotice() {
  CSystemConfig& config = CSystemConfig::GetInstance();
  // A nonzero byte means the notice was accepted earlier, so it is not shown again.
  if (config.GetOptions().GetPhotoOptionByte() != 0) return true;
  // Declining stores nothing, and the next save asks again.
  if (!confirm_notice || !confirm_notice()) return false;
  CSystemOptions active = config.GetOptions();
  active.SetPhotoOptionByte(1);
  config.SetOptions(active);
  // The active and the stored options are separate sets. Each gets just this byte, so other
  // differences between them are not written to the file by accident.
  CSystemOptions stored = config.GetStoredOptions();
  stored.SetPhotoOptionByte(1);
  config.SetStoredOptions(stored);
  // The configuration file is written only while the world's worker is idle.
  if (CWorld* world = GetWorld()) world->WaitWorkerRequests();
  config.SystemSave();
  return true;
}

void CSnsCtrl::SaveScreenshot(std::int32_t action) {
  if (action == sns_ctrl::kClose) {
    Close();
    return;
  }
  // Posting works on a picture that already exists, so it goes straight to the post, with no
  // notice, capture or new file names.
  if (kind_ == sns_ctrl::kPosting) {
    if (action != sns_ctrl::kSaveAndPost) return;
    if (IsLinked())
      PostScreenshot();
    else
      show_message(photo_post::kNotLinkedMsg);
    return;
  }
  if (action != sns_ctrl::kSaveAndPost && action != sns_ctrl::kSaveOnly) return;
  if (!AcceptNotice()) return;

  // One time is used for both the file names and the side file's text, so they agree even if the
  // second changes in between.
  const LocalDateTime now = GetLocalDateTimeNow();
  const ScreenshotNames names = MakeScreenshotNames(
      kind_ == sns_ctrl::kCreationMap ? PhotoMapKind::kCreation : PhotoMapKind::kAdvance, now);
  // The names are kept because the post runs in a later frame and builds its path from
  // picture_name_.
  picture_name_ = names.picture;
  side_file_name_ = names.sideFile;
  const std::string text = FormatScreenshotSidecar(
      now,
      CollectSidecarFacts(GetWorld(), CSystemConfig::GetInstance().GetOption4(), GetComment()));
  if (RequestScreenshotCapture(names, text)) {
    capture_pending_ = true;
    // Hidden at once, since the picture is taken after this call returns.
    SetPartsHidden(true);
  } else if (od3d_app* app = od3d_app::GetInstance()) {
    app->ShowMessageText(FrameworkText(GetAppMessage(kSaveFailedAppMessage)),
                         plat::win::MB_ICONERROR);
  }
  if (action == sns_ctrl::kSaveAndPost) post_after_capture_ = true;
}

void CSnsCtrl::PostScreenshot() {
  const PostScreenshotResult result =
      PostScreenshotFile(BuildScreenshotPath(picture_name_), picture_name_, GetComment(),
                         CSystemConfig::GetInstance().GetOptions(), run_post_box);
  // The result brings a message for success and failure alike. Only a successful post asks to
  // close; after a failure the mode stays open and the comment is kept.
  show_message(result.messageId);
  if (result.posted) close_requested_ = true;
}

void CSnsCtrl::OnButtonHover(std::int32_t button) {
  // Close has no help text, so hovering over it leaves the title unchanged.
  if (button == sns_ctrl::kSaveAndPost)
    SetTitle(GetMsg(IsLinked() ? sns_ctrl::kPostHelpMsg : sns_ctrl::kPostNotLinkedHelpMsg));
  else if (button == sns_ctrl::kSaveOnly)
    SetTitle(GetMsg(sns_ctrl::kSaveHelpMsg));
}

void CSnsCtrl::OnButtonLeave(std::int32_t) {
  // Puts back the title that Initialize sets: the posting title, or none for the map kinds.
  SetTitle(kind_ == sns_ctrl::kPosting ? GetMsg(sns_ctrl::kPostingTitleMsg) : "");
}

bool ConfirmScreenshotNotice() {
  CSnsNoticeDlg notice;
  // Any answer other than yes counts as declined.
  return RunMessageBox(notice, nullptr) == message_result::kYes;
}

CSnsCtrl* GetPhotoMode(CGameViewScreen* view) {
  if (view == nullptr) return nullptr;
  // A view keeps one photo mode: an existing child is returned, so its comment and file names last
  // between openings.
  for (widget* child = view->FirstChild(); child != nullptr; child = child->NextSibling())
    if (auto* photo = dynamic_cast<CSnsCtrl*>(child)) return photo;
  auto* photo = new CSnsCtrl(view, view->width, view->height);
  // Needed before the caller can use Open, which reaches the legend and the title panels without a
  // null test.
  photo->Initialize();
  return photo;
}

void CPhotoModeEntry::StartPosting() {
  CSnsCtrl* photo = GetPhotoMode(CGameViewScreen::Current());
  if (photo == nullptr) return;
  // The kind comes first because Open chooses its panels and overlay by it.
  photo->SetKind(choice_);
  photo->Open();
}

bool RunGameSystemMenu() {
  // The entry lives on the stack, so the pointer handed to the menu is valid only during this
  // call.
  CPhotoModeEntry photoMode;
  return RunSystemMenu(&photoMode);
}
