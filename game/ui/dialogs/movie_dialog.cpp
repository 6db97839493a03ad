// The movie playback dialog and the application's answers to it.
#include "game/ui/dialogs/movie_dialog.h"

#include "game/core/sound/auto_bgm.h"
#include "game/core/sound/sound_manager.h"
#include "game/save/system_config.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/dialog_seams.h"
#include "game/ui/elements/shape_element.h"
#include "lib/owinsys/app/d3dapp.h"

namespace {

// The top byte is the alpha: 0xFF makes the black opaque, so nothing drawn earlier shows through.
constexpr uint32_t kMovieBackground = 0xFF000000;

// Not owned. An installed object must stay alive until another one, or null, replaces it.
IMovieDialogServices* g_movie_services = nullptr;

// Built on the first call, so it does not depend on the start-up order of other static objects.
CApplicationMovieServices& MovieApplicationServices() {
  static CApplicationMovieServices services;
  return services;
}

CSize MovieScreen() { return GetUiHost().GetScreenSize(); }

}  // namespace

// ---- The application's answers ---------------------------------------------------------------

std::string CApplicationMovieServices::GetMoviePath(int32_t movieId) {
  static_cast<void>(movieId);
  return std::string();
}

void CApplicationMovieServices::ReleaseDeviceResources() {
  if (od3d_app* app = od3d_app::GetInstance()) app->ReleaseDeviceResources();
}

bool CApplicationMovieServices::ResetDevice(bool playback) {
  od3d_app* app = od3d_app::GetInstance();
  return app != nullptr && app->ResetDevice(playback);
}

void CApplicationMovieServices::RestoreDeviceResources(bool keepCursor) {
  if (od3d_app* app = od3d_app::GetInstance()) app->RestoreDeviceResources(keepCursor);
}

// Without an application it answers true and leaves the flag untouched. The dialog ignores the
// answer and reads only the flag.
bool CApplicationMovieServices::PlayMovie(const char* path, uint8_t* flag,
                                          const plat::win::RECT* rect) {
  od3d_app* app = od3d_app::GetInstance();
  return app == nullptr || app->PlayMovie(path, flag, rect);
}

void CApplicationMovieServices::RequestRedraw() {
  if (od3d_app* app = od3d_app::GetInstance()) app->InvalidateFrame();
}

// The leading :: in these forwarders is required: without it the name would find the member itself
// and the call would recurse without end.
void CApplicationMovieServices::SuspendAutoBgm() { ::SuspendAutoBgm(); }
void CApplicationMovieServices::ResumeAutoBgm() { ::ResumeAutoBgm(); }
int32_t CApplicationMovieServices::GetCurrentBgm() { return ::GetCurrentBgm(); }
void CApplicationMovieServices::StopBgm(int32_t fadeMs) { ::StopBgm(fadeMs); }
void CApplicationMovieServices::StopAllSe() { ::StopAllSe(); }
void CApplicationMovieServices::StopVoices(int32_t fadeMs) { ::StopVoices(fadeMs); }
void CApplicationMovieServices::PlayBgm(int32_t id, int32_t fadeMs, int32_t flag) {
  ::PlayBgm(id, fadeMs, flag);
}

// Keep the returned pointer and pass it back to restore the earlier state. This also works when it
// is null, as null selects the application's services.
IMovieDialogServices* SetMovieDialogServices(IMovieDialogServices* services) {
  IMovieDialogServices* previous = g_movie_services;
  g_movie_services = services;
  return previous;
}

IMovieDialogServices& GetMovieDialogServices() {
  return g_movie_services != nullptr ? *g_movie_services : MovieApplicationServices();
}

// ---- movie_dialog ----------------------------------------------------------------------------

movie_dialog::movie_dialog(int32_t movieId, uint8_t playerFlag, const plat::win::RECT& target,
                           bool fade)
    : dialog_base(0, 0, MovieScreen().cx, MovieScreen().cy, false),
      movie_id_(movieId),
      player_flag_(playerFlag),
      target_rect_(target),
      fade_(fade) {
  // In a window the system cursor is shown and the dialog leaves it alone.
  if (CSystemConfig::GetInstance().GetOptions().GetFlag(option_flag::kWindowed)) return;
  IUiHost& host = GetUiHost();
  // Every kind is given back afterwards, the busy kinds too: the pointer never stays hidden.
  saved_cursor_ = host.GetCursorKind();
  // The kind must be read before this call, or the destructor would restore the hidden kind.
  host.SetCursorKind(kNoCursorKind);
}

movie_dialog::~movie_dialog() {
  // The value is present only if the constructor hid the cursor, so a change of the window option
  // while the dialog is open does not matter here.
  if (saved_cursor_) GetUiHost().SetCursorKind(*saved_cursor_);
}

void movie_dialog::Initialize() {
  ModalHook(0);
  // Made once, so a second Initialize keeps the existing shape.
  if (background_ == nullptr) {
    const CSize screen = MovieScreen();
    background_ = std::make_unique<shape_element>(CPoint(0, 0), shape_kind::triangle_strip, 0, 0,
                                                  screen.cx, screen.cy, kMovieBackground);
  }
  IMovieDialogServices& services = GetMovieDialogServices();
  // Automatic music is suspended first, so it cannot start a new piece after the stop. The current
  // number is then read before StopBgm, because it answers -1 once no music plays.
  services.SuspendAutoBgm();
  saved_bgm_ = services.GetCurrentBgm();
  services.StopBgm(kBgmFadeMs);
  services.StopAllSe();
  services.StopVoices(0);
  dialog_base::Initialize();
}

void movie_dialog::Finalize() {
  IMovieDialogServices& services = GetMovieDialogServices();
  // Numbers 0 to 75 are restarted. The -1 for silence and anything above 75 are left alone, but
  // automatic music is resumed in every case.
  if (saved_bgm_ >= 0 && saved_bgm_ <= kLastBgm) services.PlayBgm(saved_bgm_, kBgmFadeMs, 0);
  services.ResumeAutoBgm();
  dialog_base::Finalize();
}

// reload_resources counts only while reset_device is set. The release has to come before the
// reset, since Direct3D 9 refuses a reset while default-pool resources are still held.
void movie_dialog::ResetInto(bool playback) {
  IMovieDialogServices& services = GetMovieDialogServices();
  if (reset_device) {
    if (reload_resources) services.ReleaseDeviceResources();
    services.ResetDevice(playback);
    if (reload_resources) services.RestoreDeviceResources(true);
  }
}

// A call takes at most one step. The order is fade_out, wait_fade_out, play, reset_back, fade_in,
// wait_fade_in, so the enum's numbers do not give the sequence: reset_back is 5 but runs between 2
// and 3. The base update runs after every step, also after EndModal.
void movie_dialog::Update() {
  IDialogSeams& seams = GetDialogSeams();
  IMovieDialogServices& services = GetMovieDialogServices();
  switch (state_) {
    case movie_state::fade_out:
      // Without fade_ no fade is started, yet the wait state is still passed through and holds for
      // a fade begun elsewhere.
      if (fade_) seams.StartFade(kFadeColour, kFadeSeconds);
      state_ = movie_state::wait_fade_out;
      break;
    case movie_state::wait_fade_out:
      if (!seams.IsFadeBusy()) state_ = movie_state::play;
      break;
    case movie_state::play: {
      // Leaving the switch with the state unchanged retries this step on the next update, so
      // neither the device reset nor the movie starts while the window is minimised.
      if (seams.IsMainWindowMinimised()) break;
      const std::string path = services.GetMoviePath(movie_id_);
      ResetInto(true);
      // The player writes to a copy, so player_flag_ keeps the value the dialog was given.
      uint8_t flag = player_flag_;
      // A movie that cannot be played leaves the flag as the player left it.
      services.PlayMovie(path.c_str(), &flag, &target_rect_);
      player_result_ = flag != 0 ? 1 : 0;
      services.RequestRedraw();
      state_ = movie_state::reset_back;
      break;
    }
    case movie_state::reset_back:
      // The return to normal mode is a state of its own, so it can wait for the window again if
      // that was minimised in the meantime.
      if (seams.IsMainWindowMinimised()) break;
      ResetInto(false);
      services.RequestRedraw();
      state_ = movie_state::fade_in;
      break;
    case movie_state::fade_in:
      if (fade_) {
        seams.StartFadeIn(kFadeColour, kFadeSeconds);
        services.SetFadeBackFlag();
      }
      state_ = movie_state::wait_fade_in;
      break;
    case movie_state::wait_fade_in:
      if (!seams.IsFadeBusy()) EndModal();
      break;
  }
  dialog_base::Update();
}

void movie_dialog::PostUpdate() {
  if (background_ != nullptr && IsActive()) background_->Layout(nullptr);
  dialog_base::PostUpdate();
}

void movie_dialog::Draw() {
  // Drawn before the base class, so the dialog's own content lies over the black.
  if (background_ != nullptr && IsActive()) background_->Draw();
  dialog_base::Draw();
}
