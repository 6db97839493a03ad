// movie_dialog: the modal dialog that plays one movie over the whole screen. It blacks the
// screen out, stops music, sounds and voices, fades out, resets the device into its playback
// mode, hands the movie to the application's player, resets back, fades in and gives the
// music and the cursor back. A six-state machine run by its per-frame update.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "game/ui/dialogs/dialog_base.h"
#include "platform/win/window.h"

class shape_element;

// What the movie dialog asks of the application and of the sound manager. The application's
// answers are the default; the start-up code, which owns the movie table, installs a class
// derived from it, and tests install a recorder.
class IMovieDialogServices {
 public:
  // ---- The application ---------------------------------------------------------------------
  // The file of a movie number (0..33); empty when there is none.
  virtual std::string GetMoviePath(int32_t movieId) = 0;
  virtual void ReleaseDeviceResources() = 0;
  // True for playback mode, false for the normal mode; false when the reset failed.
  virtual bool ResetDevice(bool playback) = 0;
  virtual void RestoreDeviceResources(bool keepCursor) = 0;
  // Plays the file into the rectangle; the flag in and out as od3d_app::PlayMovie has it.
  virtual bool PlayMovie(const char* path, uint8_t* flag, const plat::win::RECT* rect) = 0;
  virtual void RequestRedraw() = 0;
  // The screen comes back from a fade the dialog started.
  virtual void SetFadeBackFlag() = 0;

  // ---- Sound -------------------------------------------------------------------------------
  virtual void SuspendAutoBgm() = 0;
  virtual void ResumeAutoBgm() = 0;
  // -1 when no music plays.
  virtual int32_t GetCurrentBgm() = 0;
  virtual void StopBgm(int32_t fadeMs) = 0;
  virtual void StopAllSe() = 0;
  virtual void StopVoices(int32_t fadeMs) = 0;
  virtual void PlayBgm(int32_t id, int32_t fadeMs, int32_t flag) = 0;

 protected:
  ~IMovieDialogServices() = default;
};

// The application's answers: od3d_app's device steps and player, the sound manager's calls;
// no movie table (GetMoviePath answers empty until a derived class gives one).
class CApplicationMovieServices : public IMovieDialogServices {
 public:
  virtual ~CApplicationMovieServices() = default;
  std::string GetMoviePath(int32_t movieId) override;
  void ReleaseDeviceResources() override;
  bool ResetDevice(bool playback) override;
  void RestoreDeviceResources(bool keepCursor) override;
  bool PlayMovie(const char* path, uint8_t* flag, const plat::win::RECT* rect) override;
  void RequestRedraw() override;
  void SetFadeBackFlag() override {}
  void SuspendAutoBgm() override;
  void ResumeAutoBgm() override;
  int32_t GetCurrentBgm() override;
  void StopBgm(int32_t fadeMs) override;
  void StopAllSe() override;
  void StopVoices(int32_t fadeMs) override;
  void PlayBgm(int32_t id, int32_t fadeMs, int32_t flag) override;
};

// Installs the services (null: the application's); the previous ones (null for those).
IMovieDialogServices* SetMovieDialogServices(IMovieDialogServices* services);
IMovieDialogServices& GetMovieDialogServices();

class movie_dialog : public dialog_base {
 public:
  // The fade colour and time, the music fade, and the highest music situation restarted.
  static constexpr int32_t kFadeColour = 34;
  static constexpr float kFadeSeconds = 1.0f;
  static constexpr int32_t kBgmFadeMs = 2000;
  static constexpr int32_t kLastBgm = 75;
  static constexpr int32_t kNoCursorKind = -4;

  enum class movie_state : int32_t {
    fade_out = 0,
    wait_fade_out = 1,
    play = 2,
    fade_in = 3,
    wait_fade_in = 4,
    reset_back = 5,
  };

  // Over the whole screen, no dim. Hides the cursor (kind -4) unless the game runs in a
  // window, remembering the kind it found.
  movie_dialog(int32_t movieId, uint8_t playerFlag, const plat::win::RECT& target, bool fade);
  // Gives the cursor kind back.
  ~movie_dialog() override;

  // The black background, the music and sounds stopped, then the dialog's own start.
  void Initialize() override;
  // The music it found restarted.
  void Finalize() override;
  // One step of the state machine, then the dialog's update.
  void Update() override;
  void PostUpdate() override;
  // The black background under everything.
  void Draw() override;

  // 1 when the player left its flag non-zero.
  int32_t GetPlayerResult() const { return player_result_; }
  movie_state GetState() const { return state_; }
  int32_t GetSavedBgm() const { return saved_bgm_; }

  bool reset_device = true;
  bool reload_resources = true;

 private:
  // The three device steps into a mode; the redraw request after them.
  void ResetInto(bool playback);

  int32_t movie_id_;
  uint8_t player_flag_;
  int32_t player_result_ = 0;
  plat::win::RECT target_rect_;
  bool fade_;
  movie_state state_ = movie_state::fade_out;
  int32_t saved_bgm_ = -1;
  std::optional<int32_t> saved_cursor_;
  std::unique_ptr<shape_element> background_;
};
