// The window movie player: the graph shows the movie in its own video window, a child of the
// application window, posts its events to that window, and the player keeps the
// application's message step running until the movie ends or the user stops it. It keeps
// the graph's log in "MOVIELOG.TXT" in the user folder and lists the graph's filters and pins
// in the process log when it ends. The game plays its movies through the texture player;
// nothing starts this one but its own callers.
#pragma once

#include <cstdint>
#include <string>

#include "lib/owinsys/app/d3dapp.h"
#include "lib/owinsys/file/file_object.h"
#include "lib/owinsys/types/geometry.h"
#include "platform/movie/dshow.h"

// The message the graph posts its events with (WM_USER + 13).
inline constexpr plat::win::UINT kMoviePlayGraphNotify = plat::win::WM_USER + 13;

class movie_play {
 public:
  enum State : int32_t { kStopped = 0, kPaused = 1, kRunning = 2 };

  movie_play() = default;
  ~movie_play();
  movie_play(const movie_play&) = delete;
  movie_play& operator=(const movie_play&) = delete;

  // Plays the movie in the window's client area (the rectangle: where, within it); true when
  // it ended or was stopped, false when it could not start. Skippable: a stop request (Space,
  // Enter, a click) ends it.
  bool play_view(HWND window, const char* path, bool skippable, const plat::win::RECT* rect);
  HRESULT initialize();
  HRESULT init_view_mode(HWND window, const char* path, const plat::win::RECT* rect);
  void terminate();
  HRESULT pause();
  HRESULT run();
  LRESULT OnOwnerMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnGraphEvent();
  // Polls the graph until it reports the state (at most 10 s of 10 ms polls); stores it.
  HRESULT WaitForState(int32_t state);
  // Appends the event code's name and a line feed; an unknown code appends a text of its own.
  static void GetEventName(plat::movie::LONG code, std::string& out);
  void LogFilters();
  // The inner rectangle's size centred in the outer one.
  static CRect CenterRect(const CRect& outer, const CRect& inner);

  void SetFullScreen(bool on) { full_screen_ = on; }
  void SetKeepAspect(bool on) { keep_aspect_ = on; }
  bool StopRequested() const { return stop_request_ != 0; }
  int32_t GetState() const { return state_; }

 private:
  void ReleaseInterfaces();

  uint8_t stop_request_ = 0;
  int32_t stop_requested_ = 0;
  CRect client_rect_{0, 0, 0, 0};
  CRect target_rect_{0, 0, 0, 0};
  CFileObject log_file_;
  plat::movie::IGraphBuilder* graph_ = nullptr;
  plat::movie::IMediaControl* control_ = nullptr;
  plat::movie::IUnknown* reserved_[2] = {nullptr, nullptr};
  plat::movie::IMediaEventEx* events_ = nullptr;
  plat::movie::IVideoWindow* video_window_ = nullptr;
  plat::movie::IBasicAudio* audio_ = nullptr;
  int32_t state_ = kStopped;
  FrameFunction saved_frame_ = nullptr;
  MessageHook saved_hook_ = nullptr;
  bool hooks_installed_ = false;
  HWND window_ = nullptr;
  uint8_t full_screen_ = 0;
  uint8_t keep_aspect_ = 0;
  uint8_t minimised_ = 0;
};
