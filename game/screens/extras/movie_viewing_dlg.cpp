// The gallery's movie viewer.
#include "game/screens/extras/movie_viewing_dlg.h"

#include <string>

#include "game/core/sound/sound_manager.h"
#include "game/resource/get_msg.h"
#include "game/resource/wrap_text.h"
#include "game/save/system_config.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/screens/startup/framed_panel.h"
#include "game/screens/startup/startup_widgets.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/lists/scrollbar.h"

namespace {

namespace mv = movie_viewer;

// Shows the movie list as a grid of buttons on a full-screen fading dialog and plays the entry
// that is clicked. Initialize makes the buttons once; scrolling leaves them in place and has Fill
// load other entries into them, so a button's index names an entry only together with firstRow_. A
// click passes through OnClick, which adds that row offset, to PlayEntry, which turns the sound
// down around the movie through the services. The system configuration says what has been watched,
// both when a button is filled and again when an entry is played. The buttons and the scroll bar
// must exist before the first Fill.
constexpr CSize kMvPanel{1004, 515};
// The panel's height with the Back button under it (the origin centres this height).
constexpr std::int32_t kMvPanelWithBack = 574;
constexpr std::int32_t kMvFrameImage = 30168;
constexpr layout_rect kMvTitle{388, 10, 228, 32};
constexpr std::int32_t kMvTitleImage = 31424;
constexpr layout_rect kMvRule{14, 41, 976, 2};
constexpr CPoint kMvGuideAt{302, 53};
constexpr CPoint kMvScrollAt{972, 139};
constexpr CPoint kMvFirstButton{14, 139};
constexpr std::int32_t kMvColumnStep = 158;
constexpr CSize kMvButtonSize{150, 146};
constexpr state_image_ids kMvButtonImages = {31474, 31475, 31476, 31477, 31477, 31475};
constexpr CPoint kMvLabelAt{5, 93};
constexpr CSize kMvLabelBox{140, 40};
constexpr std::uint32_t kMvLabelFlags = 65;
constexpr std::int32_t kMvTitleWrap = 140;
constexpr std::int32_t kMvTitleSize = 18;
constexpr CPoint kMvThumbnailAt{5, 5};
constexpr std::int32_t kMvButtonHoverSound = 57;
constexpr CSize kMvBackSize{104, 48};
constexpr std::int32_t kMvBackSound = 37;
constexpr std::int32_t kMvBackHoverSound = 66;
constexpr std::uint32_t kMvPushButton = 1;

}  // namespace

// PlayEntry tests each service before calling it, so a viewer given this set with play still empty
// changes the volumes but starts no movie.
MovieViewerServices SoundManagerMovieViewerServices() {
  MovieViewerServices services;
  services.setMusicVolume = [](std::int32_t volume, std::int32_t fadeMs) {
    SetBgmVolume(volume, fadeMs);
  };
  services.setEffectsVolume = [](std::int32_t volume) { SetSeVolume(volume); };
  return services;
}

CMovieViewingButton::CMovieViewingButton(widget* parent, std::int32_t x, std::int32_t y,
                                         std::int32_t index)
    : image_button(parent, "", x, y, kMvButtonSize.cx, kMvButtonSize.cy, kMvButtonImages,
                   kMvPushButton, index) {}

// The picture is made only when there is none yet, so a second call does not stack another over
// the button. It covers most of the button, hence its events are passed on for the button to
// handle.
void CMovieViewingButton::Initialize() {
  if (picture_ == nullptr) {
    picture_ = new picture_widget(this, thumbnail_, kMvThumbnailAt.x, kMvThumbnailAt.y, nullptr);
    picture_->SetPassEventsToParent(true);
  }
  image_button::Initialize();
}

// Works before and after Initialize: the image is kept in thumbnail_, from which Initialize makes
// the picture, and an existing picture is changed at once.
void CMovieViewingButton::SetThumbnail(std::int32_t image) {
  thumbnail_ = image;
  if (picture_ != nullptr) picture_->SetImage(image);
}

// The dialog starts at (0, 0) and is as large as the screen, so positions worked out from the
// screen size can be used directly for its children.
CMovieViewingDlg::CMovieViewingDlg(MovieViewerServices services)
    : fade_dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, true),
      services_(std::move(services)) {
  cancelable = true;
}

void CMovieViewingDlg::Initialize() {
  const CSize screen = GetUiHost().GetScreenSize();
  // On a 1280 by 720 screen the origin is (138, 73): the panel then ends at y 588, and the Back
  // button, placed from the same origin, runs from y 599 to 647.
  const CPoint origin{(screen.cx - kMvPanel.cx) / 2, (screen.cy - kMvPanelWithBack) / 2};
  frame_ = MakeFramedPanel(this, kMvFrameImage, {origin.x, origin.y, kMvPanel.cx, kMvPanel.cy});
  CreatePictureWidgetById(frame_, kMvTitleImage, kMvTitle);
  for (std::int32_t i = 0; i < mv::kButtons; ++i) {
    // Buttons run left to right, then down: button 8 is column 2 of row 1, at x 14 + 2 * 158 = 330
    // and y 139 + 170 = 309.
    auto* button =
        new CMovieViewingButton(frame_, kMvFirstButton.x + (i % mv::kColumns) * kMvColumnStep,
                                kMvFirstButton.y + (i / mv::kColumns) * mv::kRowStep, i);
    button->enter_sound = kMvButtonHoverSound;
    button->SetTextOffset(kMvLabelAt);
    if (text_element* label = button->GetTextElement()) {
      label->SetBoxSize(float(kMvLabelBox.cx), float(kMvLabelBox.cy));
      label->SetTextFlags(kMvLabelFlags);
    }
    button->SetLabelAlignLeft();
    button->hit_options |= widget_hit::kRightUpBubbles;
    button->state |= widget_state::kRectangleHit;
    // The index is captured by value because the handler runs long after the loop variable is
    // gone.
    button->sig_click.Connect([this, i](widget*) { OnClick(i); });
    button->sig_enter.Connect([this, i](widget*) { OnEnter(i); });
    button->sig_leave.Connect([this](widget*) {
      if (!IsClosing()) ShowGuide(mv::kGuide);
    });
    buttons_[std::size_t(i)] = button;
  }
  const button_record backRecord{31023, 31024, 31025, 31026, 31026, ""};
  back_ = CreateImageButton3(
      this, backRecord,
      {screen.cx / 2 - kMvBackSize.cx / 2, origin.y + kMvPanelWithBack - kMvBackSize.cy,
       kMvBackSize.cx, kMvBackSize.cy});
  if (back_ != nullptr) {
    back_->SetTextOffset({0, -2});
    // One past the last movie button (0 to 11), so OnClick can tell Back from a movie by the index
    // alone.
    back_->user_value = mv::kBackIndex;
    back_->click_sound = kMvBackSound;
    back_->enter_sound = kMvBackHoverSound;
    back_->hit_options |= widget_hit::kRightUpBubbles;
    // The whole rectangle answers, the transparent edges of the pictures too.
    back_->state |= widget_state::kRectangleHit;
    back_->sig_click.Connect([this](widget*) { OnClick(mv::kBackIndex); });
  }
  scroll_ = new scrollbar(frame_, kMvScrollAt.x, kMvScrollAt.y);
  scroll_->SetPassEventsToParent(true);
  scroll_->Create(mv::kScrollLength, 0, 0, mv::kScrollMax);
  // One line step equals the height Fill counts as a row, so a step always brings in a whole new
  // row of six.
  scroll_->line_step = mv::kRowStep;
  scroll_->SetRange(0, mv::kScrollMax, mv::kScrollPage);
  // Connected after the range is set, so the setup above cannot start a Fill; the first one is the
  // explicit call below.
  scroll_->sig_changed.Connect([this](widget*) { Fill(); });
  CreatePictureWidgetInRect(frame_, kMvRule, 1, true, -1);
  guide_ = new CStartupGuideBar(frame_, guide_bar::kPlainMode);
  guide_->ShowAt(&kMvGuideAt);
  built_ = true;
  Fill();
  fade_dialog_base::Initialize();
}

void CMovieViewingDlg::Fill() {
  if (scroll_ == nullptr) return;
  scrollPos_ = scroll_->GetPosition();
  // The division rounds down, so the grid moves by whole rows: positions 0 to 169 show row 0 and
  // 170 is the first to show row 1.
  firstRow_ = scrollPos_ / mv::kRowStep;
  const std::int32_t first = firstRow_ * mv::kColumns;
  const CSystemConfig& config = CSystemConfig::GetInstance();
  for (std::int32_t i = 0; i < mv::kButtons; ++i) {
    CMovieViewingButton* button = buttons_[std::size_t(i)];
    const std::int32_t n = first + i;
    // The list's 32 entries do not fill its sixth row. At position 680 the first row is 4 and the
    // first entry 24, so buttons 0 to 7 get entries 24 to 31 and buttons 8 to 11 are switched off.
    if (n >= std::int32_t(kMovieList.size())) {
      button->SetDisabled(true);
      continue;
    }
    button->SetDisabled(false);
    const MovieListEntry& entry = kMovieList[std::size_t(n)];
    const bool watched = config.IsMovieWatched(entry.movie);
    // An unwatched movie keeps its button in the grid but not enabled; OnEnter reads this same
    // state to choose the guide text.
    button->SetEnabled(watched);
    if (watched) {
      button->SetThumbnail(entry.thumbnail);
      std::string title;
      WrapText(GetMsg(entry.title), title, kMvTitleWrap, kMvTitleSize);
      button->SetText(title.c_str());
    } else {
      button->SetThumbnail(mv::kLockImage);
      button->SetText(mv::kLockedLabel);
    }
  }
}

void CMovieViewingDlg::ShowGuide(std::int32_t message) {
  if (guide_ != nullptr) guide_->SetText(GetMsg(message), 0);
}

void CMovieViewingDlg::Update() {
  // The general guide text is set once, at the first update outside closing; after that the enter
  // and leave handlers change it.
  if (!IsClosing() && !guideShown_) {
    ShowGuide(mv::kGuide);
    guideShown_ = true;
  }
  fade_dialog_base::Update();
}

void CMovieViewingDlg::Finalize() {
  if (built_ && guide_ != nullptr) guide_->SetText("", 0);
  dialog_base::Finalize();
}

void CMovieViewingDlg::OnEnter(std::int32_t index) {
  if (IsClosing()) return;
  ShowGuide(buttons_[std::size_t(index)]->IsEnabled() ? mv::kGuide : mv::kLockedGuide);
}

void CMovieViewingDlg::OnClick(std::int32_t index) {
  if (IsClosing()) return;
  if (index == mv::kBackIndex) {
    EndModal(0);
    return;
  }
  // With the list scrolled to row 2, button 3 stands for entry 3 + 2 * 6 = 15.
  PlayEntry(index + firstRow_ * mv::kColumns);
}

void CMovieViewingDlg::PlayEntry(std::int32_t n) {
  if (n < 0 || n >= std::int32_t(kMovieList.size())) return;
  CSystemConfig& config = CSystemConfig::GetInstance();
  const std::int32_t movie = kMovieList[std::size_t(n)].movie;
  // A movie not yet watched cannot be chosen.
  if (!config.IsMovieWatched(movie)) return;
  std::uint8_t flag = 1;
  // The order matters: both volumes go down before play and come back as soon as it returns, so
  // play has to last until the movie is over. The levels restored are those in the configuration,
  // not ones remembered from before.
  if (services_.setMusicVolume) services_.setMusicVolume(0, mv::kMusicFadeMs);
  if (services_.setEffectsVolume) services_.setEffectsVolume(0);
  if (services_.play) services_.play(movie, &flag, true);
  if (services_.setEffectsVolume)
    services_.setEffectsVolume(config.GetOptions().GetEffectsVolume());
  if (services_.setMusicVolume) services_.setMusicVolume(config.GetBgmVolume(), mv::kMusicFadeMs);
}

void CMovieViewingDlg::OnMouseWheel(const input_event& event) {
  // The wheel scrolls the grid wherever the pointer is in the dialog, not just over the scroll
  // bar.
  if (scroll_ != nullptr) scroll_->OnMouseWheel(event);
  fade_dialog_base::OnMouseWheel(event);
}
