/*
 * Plays a movie file in a window through a DirectShow filter graph and holds the caller until it
 * ends or is stopped. play_view runs the sequence: initialize clears old state and opens the
 * graph's log, init_view_mode builds and starts the graph, a message loop follows, and terminate
 * undoes it all. During playback the application's frame function and message hook are replaced,
 * and the hook leads window messages to OnOwnerMessage, which raises the stop flags and collects
 * graph events. WaitForState records the graph's real state in state_, and the loop ends once that
 * is kStopped.
 */
#include "lib/owinsys/movie/movie_play.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "engine/gfx/graphics_device.h"
#include "lib/owinsys/app/d3d_system.h"
#include "lib/owinsys/app/dx_error.h"
#include "lib/owinsys/system/process_log.h"
#include "platform/fs/drives.h"
#include "platform/movie/filter_graph.h"
#include "platform/text/code_page.h"

namespace movie = plat::movie;
namespace win = plat::win;
using plat::movie::FAILED;
using plat::movie::SUCCEEDED;

namespace {

constexpr const char* kSrcMoviePlay = "..\\lib\\owinsys\\movie\\movie_play";
constexpr const char* kMoviePlayLogName = "MOVIELOG.TXT";
// Characters of the wide path, terminator included.
constexpr std::size_t kMoviePlayPathChars = 260;
// WaitForState: polls of 10 ms, 10 s in all.
constexpr movie::LONG kMoviePlayPollMs = 10;
constexpr int kMoviePlayPolls = 1'000;
// The video window's show command (ShowWindow's SW_SHOW).
constexpr movie::LONG kMoviePlayShow = 5;

struct MoviePlayEventName {
  movie::LONG code;
  const char* name;
};
// The array size must equal the number of rows: a larger one would add rows with code 0 and a null
// name, which GetEventName could then append.
constexpr std::array<MoviePlayEventName, 30> kMoviePlayEventNames = {{
    {movie::EC_COMPLETE, "EC_COMPLETE"},
    {movie::EC_USERABORT, "EC_USERABORT"},
    {movie::EC_ERRORABORT, "EC_ERRORABORT"},
    {movie::EC_REPAINT, "EC_REPAINT"},
    {movie::EC_STREAM_ERROR_STOPPED, "EC_STREAM_ERROR_STOPPED"},
    {movie::EC_STREAM_ERROR_STILLPLAYING, "EC_STREAM_ERROR_STILLPLAYING"},
    {movie::EC_ERROR_STILLPLAYING, "EC_ERROR_STILLPLAYING"},
    {movie::EC_PALETTE_CHANGED, "EC_PALETTE_CHANGED"},
    {movie::EC_VIDEO_SIZE_CHANGED, "EC_VIDEO_SIZE_CHANGED"},
    {movie::EC_QUALITY_CHANGE, "EC_QUALITY_CHANGE"},
    {movie::EC_SHUTTING_DOWN, "EC_SHUTTING_DOWN"},
    {movie::EC_CLOCK_CHANGED, "EC_CLOCK_CHANGED"},
    {movie::EC_PAUSED, "EC_PAUSED"},
    {movie::EC_OPENING_FILE, "EC_OPENING_FILE"},
    {movie::EC_BUFFERING_DATA, "EC_BUFFERING_DATA"},
    {movie::EC_FULLSCREEN_LOST, "EC_FULLSCREEN_LOST"},
    {movie::EC_ACTIVATE, "EC_ACTIVATE"},
    {movie::EC_NEED_RESTART, "EC_NEED_RESTART"},
    {movie::EC_WINDOW_DESTROYED, "EC_WINDOW_DESTROYED"},
    {movie::EC_DISPLAY_CHANGED, "EC_DISPLAY_CHANGED"},
    {movie::EC_STARVATION, "EC_STARVATION"},
    {movie::EC_OLE_EVENT, "EC_OLE_EVENT"},
    {movie::EC_NOTIFY_WINDOW, "EC_NOTIFY_WINDOW"},
    {movie::EC_STREAM_CONTROL_STOPPED, "EC_STREAM_CONTROL_STOPPED"},
    {movie::EC_STREAM_CONTROL_STARTED, "EC_STREAM_CONTROL_STARTED"},
    {movie::EC_END_OF_SEGMENT, "EC_END_OF_SEGMENT"},
    {movie::EC_SEGMENT_STARTED, "EC_SEGMENT_STARTED"},
    {movie::EC_DEVICE_LOST, "EC_DEVICE_LOST"},
    {movie::EC_STEP_COMPLETE, "EC_STEP_COMPLETE"},
    {movie::EC_GRAPH_CHANGED, "EC_GRAPH_CHANGED"},
}};
constexpr const char* kMoviePlayUnknownEvent = "不明なエラーコード";

// The player whose message hook is installed; the hook is a plain function.
movie_play* g_movie_play_hooked = nullptr;

LRESULT MoviePlayMessageHook(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  return g_movie_play_hooked != nullptr
             ? g_movie_play_hooked->OnOwnerMessage(message, wParam, lParam)
             : 0;
}

void MoviePlayLog(const char* text) { CProcessLog::Instance().Write(text); }

// Some callers pass a result without testing it first, so code may also be a success value.
HRESULT MoviePlayError(const char* text, HRESULT code, int32_t line) {
  return DxErrorLine(text, code, kSrcMoviePlay, line);
}

// Takes the pointer by reference and clears it, so releasing the same member twice does nothing
// the second time.
template <class T>
void ReleaseMoviePlayInterface(T*& p) {
  if (p != nullptr) p->Release();
  p = nullptr;
}

// A successful query adds a COM reference, which ReleaseInterfaces later gives back.
template <class T>
HRESULT QueryMoviePlayInterface(movie::IGraphBuilder* graph, const movie::IID& iid, T*& out) {
  return graph->QueryInterface(iid, reinterpret_cast<void**>(&out));
}

// The application's message step: its current frame function with the message record.
void RunMoviePlayMessageStep() {
  if (od3d_app* app = od3d_app::GetInstance()) app->RunFrame(app->GetMessageRecord());
}

// Frames of opaque black, so that nothing of the game shows around the movie.
void DrawMoviePlayBlackFrames(int count) {
  CD3D9System* system = CD3D9System::GetInstance();
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  if (system == nullptr || device == nullptr) return;
  for (int i = 0; i < count; ++i) {
    // A frame whose PreRender fails is skipped but still counts, so the loop ends even when the
    // device stays unavailable.
    if (system->PreRender() < 0) continue;
    if (device->BeginFrame(obgl::kClearColour | obgl::kClearDepth | obgl::kClearStencil,
                           0xFF000000u, 1.0f, 0)) {
      device->EndFrame();
    }
    system->Present();
  }
}

// Without a Direct3D system the result is E_FAIL, which makes windowed playback fail in
// init_view_mode.
HRESULT ApplyMoviePlayBackBuffer() {
  CD3D9System* system = CD3D9System::GetInstance();
  return system != nullptr ? system->ApplyBackBufferSize(-1, -1) : gfx9::E_FAIL;
}

void ApplyMoviePlaySettings() {
  if (CD3D9System* system = CD3D9System::GetInstance()) system->ApplyCurrentSettings();
}

void InvalidateMoviePlayTarget() {
  if (od3d_app* app = od3d_app::GetInstance()) app->InvalidateFrame();
}

CRect MoviePlayRect(const plat::win::RECT& r) { return CRect(r.left, r.top, r.right, r.bottom); }

bool IsMoviePlayEndMessage(UINT message) {
  return message == win::WM_SYSCOMMAND || message == win::WM_LBUTTONDOWN ||
         message == win::WM_LBUTTONDBLCLK || message == win::WM_RBUTTONDOWN;
}

}  // namespace

// Clears the global first, so that a hook still installed finds no player instead of a destroyed
// one. Putting back the application's frame function is left to terminate.
movie_play::~movie_play() {
  if (g_movie_play_hooked == this) g_movie_play_hooked = nullptr;
  ReleaseInterfaces();
}

// The graph goes last because the log file has to be detached from it with SetLogFile(0) before
// the file is closed. Null members are skipped, so this also serves a graph that was only partly
// built.
void movie_play::ReleaseInterfaces() {
  ReleaseMoviePlayInterface(video_window_);
  ReleaseMoviePlayInterface(audio_);
  ReleaseMoviePlayInterface(control_);
  ReleaseMoviePlayInterface(events_);
  for (movie::IUnknown*& p : reserved_) ReleaseMoviePlayInterface(p);
  if (log_file_.IsOpen()) {
    if (graph_ != nullptr) MoviePlayError(" SetLogFile error", graph_->SetLogFile(0), __LINE__);
    log_file_.Close();
  }
  ReleaseMoviePlayInterface(graph_);
}

// Returns S_OK even when the log file does not open; init_view_mode tests IsOpen and then plays
// without a log.
HRESULT movie_play::initialize() {
  ReleaseInterfaces();
  state_ = kStopped;
  stop_request_ = 0;
  stop_requested_ = 0;
  std::string path;
  if (od3d_app* app = od3d_app::GetInstance()) app->GetUserFolder(path);
  path += "\\";
  path += kMoviePlayLogName;
  std::replace(path.begin(), path.end(), '/', '\\');
  std::string native;
  std::error_code error;
  // The disk is asked only if the path converts, and the error_code overload keeps exists from
  // throwing. kCreate is added below only when no file was found.
  const bool exists = plat::fs::ToNativePath(path, &native) == plat::fs::SysError::Success &&
                      std::filesystem::exists(native, error);
  const uint32_t mode = file_open_mode::kWrite | 0x10 |
                        (exists ? 0u : static_cast<uint32_t>(file_open_mode::kCreate));
  log_file_.Open(path, mode);
  ApplyMoviePlaySettings();
  return gfx9::S_OK;
}

// Expects initialize to have run, since the interface pointers are overwritten here without being
// released. On failure it returns at once and leaves what it has built in the members; the caller
// must then call terminate, as play_view does.
HRESULT movie_play::init_view_mode(HWND window, const char* path, const plat::win::RECT* rect) {
  window_ = window;
  // A null rectangle keeps the target rectangle already set.
  if (rect != nullptr) target_rect_ = MoviePlayRect(*rect);
  HRESULT hr = movie::CoCreateInstance(movie::CLSID_FilterGraph, nullptr, movie::CLSCTX_INPROC,
                                       movie::IID_IGraphBuilder, reinterpret_cast<void**>(&graph_));
  if (FAILED(hr)) return MoviePlayError(" CoCreateInstance CLSID_FilterGraph error", hr, __LINE__);
  if (log_file_.IsOpen()) {
    MoviePlayError(" SetLogFile error",
                   graph_->SetLogFile(static_cast<movie::DWORD_PTR>(log_file_.EngineHandle())),
                   __LINE__);
  }
  if (FAILED(hr = QueryMoviePlayInterface(graph_, movie::IID_IMediaControl, control_))) {
    return MoviePlayError(" QueryInterface IID_IMediaControl error", hr, __LINE__);
  }
  if (FAILED(hr = QueryMoviePlayInterface(graph_, movie::IID_IMediaEventEx, events_))) {
    return MoviePlayError(" QueryInterface IID_IMediaEventEx error", hr, __LINE__);
  }
  if (FAILED(hr = QueryMoviePlayInterface(graph_, movie::IID_IVideoWindow, video_window_))) {
    return MoviePlayError(" QueryInterface IID_IVideoWindow error", hr, __LINE__);
  }
  if (FAILED(hr = QueryMoviePlayInterface(graph_, movie::IID_IBasicAudio, audio_))) {
    return MoviePlayError(" QueryInterface IID_IBasicAudio error", hr, __LINE__);
  }

  const std::string name = path != nullptr ? path : "";
  CProcessLog::Instance().Printf("OpenFile %s \n", name.c_str());
  // With the terminator counted, at most 259 UTF-16 units fit. A longer name becomes empty.
  std::u16string wide = plat::text::Cp1252ToUtf16(name);
  // A name the wide buffer cannot hold is not opened: cut short it would name another file.
  if (wide.size() + 1 > kMoviePlayPathChars) wide.clear();
  if (FAILED(hr = graph_->RenderFile(wide.c_str(), nullptr))) {
    return MoviePlayError(" RenderFile error", hr, __LINE__);
  }

  const auto owner = reinterpret_cast<movie::OAHWND>(window);
  if (FAILED(hr = video_window_->put_Owner(owner))) {
    return MoviePlayError(" put_Owner error", hr, __LINE__);
  }
  // From here the graph posts kMoviePlayGraphNotify to the window when an event is waiting;
  // OnOwnerMessage answers it by calling OnGraphEvent.
  if (FAILED(hr = events_->SetNotifyWindow(owner, kMoviePlayGraphNotify, 0))) {
    return MoviePlayError("SetNotifyWindow error", hr, __LINE__);
  }
  if (FAILED(hr = video_window_->put_WindowStyle(movie::WS_CHILD))) {
    return MoviePlayError(" put_WindowStyle error", hr, __LINE__);
  }
  // Mouse and keyboard messages of the video window are passed to the owner, so a click on the
  // picture can stop the movie too.
  if (FAILED(hr = video_window_->put_MessageDrain(owner))) {
    return MoviePlayError("put_MessageDrain error", hr, __LINE__);
  }

  plat::win::RECT client{};
  win::GetClientRect(window, &client);
  client_rect_ = MoviePlayRect(client);
  CRect place = target_rect_;
  const int32_t cw = client_rect_.Width();
  const int32_t ch = client_rect_.Height();
  const int32_t tw = target_rect_.Width();
  const int32_t th = target_rect_.Height();
  // Fits the target's proportions into the client area, filling the height if the resulting width
  // leaves room and the width otherwise. A 640 x 480 target in a 1920 x 1080 client gives 640 *
  // 1080 / 480 = 1440, so 1440 x 1080 at left 240. In an 800 x 1000 client the width would be
  // 1333, so it becomes 800 x 600 at top 200. With keep_aspect_ 0 the target rectangle is used as
  // it is.
  if (keep_aspect_ != 0 && tw > 0 && th > 0) {
    if (tw * ch / th < cw) {
      place = CenterRect(client_rect_, CRect(0, 0, tw * ch / th, ch));
    } else {
      place = CenterRect(client_rect_, CRect(0, 0, cw, th * cw / tw));
    }
  } else if (keep_aspect_ != 0) {
    // No target size to keep: the whole client area.
    place = client_rect_;
  }
  if (FAILED(hr = video_window_->SetWindowPosition(place.left, place.top, place.Width(),
                                                   place.Height()))) {
    return MoviePlayError(" SetWindowPosition error", hr, __LINE__);
  }

  if (full_screen_ != 0 && FAILED(hr = video_window_->put_FullScreenMode(movie::OATRUE))) {
    return MoviePlayError(" put_FullScreenMode error", hr, __LINE__);
  }
  // The results of these three calls are only reported; a failure here does not stop playback. The
  // window stays hidden until play_view shows it.
  MoviePlayError(" HideCursor error", video_window_->HideCursor(movie::OATRUE), __LINE__);
  MoviePlayError(" put_AutoShow error", video_window_->put_AutoShow(movie::OATRUE), __LINE__);
  MoviePlayError(" put_WindowState error", video_window_->put_WindowState(movie::SW_HIDE_STATE),
                 __LINE__);

  // Windowed playback first waits until the window is no longer minimised, then applies the back
  // buffer size and draws black frames before the graph starts. Full screen needs none of this.
  if (full_screen_ != 0) {
    run();
  } else {
    while (win::IsIconic(window)) RunMoviePlayMessageStep();
    MoviePlayLog("ReInit2 \n");
    if (FAILED(hr = ApplyMoviePlayBackBuffer()))
      return MoviePlayError(" ReInit error", hr, __LINE__);
    DrawMoviePlayBlackFrames(2);
    run();
    InvalidateMoviePlayTarget();
  }

  MoviePlayLog("movie_play::run!!\n");
  // Installed last, so every earlier failure leaves hooks_installed_ false and terminate does not
  // put back values that were never saved. The global is set before the hook, which needs it to
  // find the player.
  if (od3d_app* app = od3d_app::GetInstance()) {
    saved_frame_ = app->m_frame_func;
    app->m_frame_func = MovieFrame;
    g_movie_play_hooked = this;
    saved_hook_ = app->SetMessageHook(MoviePlayMessageHook);
    hooks_installed_ = true;
  }
  return gfx9::S_OK;
}

// Returns false only when the setup fails. Once the loop has been reached the result is true,
// whether the movie ran out, was stopped or could not resume after being minimised.
bool movie_play::play_view(HWND window, const char* path, bool skippable,
                           const plat::win::RECT* rect) {
  // Set before initialize because terminate, which also runs when initialize fails, works on
  // window_.
  window_ = window;
  if (rect != nullptr) target_rect_ = MoviePlayRect(*rect);
  MoviePlayLog("movie_play::play_view\n");
  HRESULT hr = initialize();
  if (FAILED(hr)) {
    MoviePlayError("play_view::initialize Error!!\n", hr, __LINE__);
    terminate();
    return false;
  }
  MoviePlayLog("movie_play::initialize ok \n");
  hr = init_view_mode(window, path, rect);
  if (FAILED(hr)) {
    MoviePlayError("play_view::init_view_mode Error!!\n", hr, __LINE__);
    terminate();
    return false;
  }
  MoviePlayLog("movie_play::init_view_mode ok \n");
  video_window_->put_WindowState(movie::SW_SHOWMINIMIZED_STATE);
  video_window_->put_WindowState(kMoviePlayShow);

  // Each pass takes at most one message, handles minimising and runs one application step. At the
  // movie's end the loop stops because OnGraphEvent has brought state_ to kStopped.
  while (state_ != kStopped) {
    win::MSG msg;
    if (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
      // An end message leaves the loop without being dispatched.
      if (IsMoviePlayEndMessage(msg.message)) {
        stop_request_ = 1;
        stop_requested_ = 1;
        break;
      }
      win::TranslateMessage(&msg);
      win::DispatchMessage(&msg);
    }
    // The flag may have been raised by OnOwnerMessage while a message was dispatched; it counts
    // only for a skippable movie.
    if (skippable && stop_request_ != 0) {
      pause();
      break;
    }
    const bool iconic = win::IsIconic(window);
    // minimised_ remembers the minimised state between passes, so the resume branch runs once, on
    // the first pass that finds the window restored.
    if (iconic) {
      minimised_ = 1;
    } else if (minimised_ != 0) {
      // Back from minimised: the device lost its back buffer meanwhile.
      minimised_ = 0;
      // Paused while the back buffer is rebuilt and black frames are drawn, then started again.
      pause();
      if (full_screen_ == 0) {
        MoviePlayLog("ReInit3 \n");
        if (FAILED(hr = ApplyMoviePlayBackBuffer())) {
          MoviePlayError("play_view ReInit error", hr, __LINE__);
          break;
        }
        DrawMoviePlayBlackFrames(2);
      }
      run();
      InvalidateMoviePlayTarget();
    }
    RunMoviePlayMessageStep();
    // The window is tested afresh, because the message step just before may have changed its
    // state.
    if (!win::IsIconic(window) && video_window_ != nullptr) {
      MoviePlayError(" SetWindowForeground error",
                     video_window_->SetWindowForeground(movie::OATRUE), __LINE__);
    }
  }
  // Whatever ended the movie, its graph and the application's frame function and hook are
  // put back before the caller goes on.
  terminate();
  return true;
}

// Also cleans up after a setup that failed halfway: each interface is tested for null, and the
// hooks are put back only if they were installed. The graph is stopped, logged and detached from
// the window before ReleaseInterfaces drops the pointers these steps need.
void movie_play::terminate() {
  stop_request_ = 0;
  stop_requested_ = 0;
  if (window_ != nullptr) {
    // The back buffer is not touched while the window is minimised. In full screen the window is
    // restored actively; otherwise application steps run until it has been restored by other
    // means.
    while (win::IsIconic(window_)) {
      if (full_screen_ != 0) win::ShowWindow(window_, win::SW_RESTORE);
      RunMoviePlayMessageStep();
    }
  }
  MoviePlayLog("ReInit1 \n");
  ApplyMoviePlayBackBuffer();
  DrawMoviePlayBlackFrames(3);
  // Stop may finish later than the call returns, so the stopped state is awaited before the
  // interfaces are released.
  if (state_ == kRunning && control_ != nullptr) {
    MoviePlayError("m_pControl->Stop", control_->Stop(), __LINE__);
    WaitForState(kStopped);
  }
  // LogFilters uses graph_ without testing it, and it must run while the graph still holds its
  // filters.
  if (graph_ != nullptr) LogFilters();
  // Ends the notifications before the event interface is released, so the graph posts no more of
  // them to the window.
  if (events_ != nullptr) {
    MoviePlayError(" SetNotifyWindow ", events_->SetNotifyWindow(0, 0, 0), __LINE__);
  }
  if (video_window_ != nullptr) {
    MoviePlayError("HideCursor false error ", video_window_->HideCursor(movie::OAFALSE), __LINE__);
    MoviePlayError("terminate put_Visible error", video_window_->put_Visible(movie::OAFALSE),
                   __LINE__);
    MoviePlayError("terminate SetWindowPosition error",
                   video_window_->SetWindowPosition(-1, -1, 1, 1), __LINE__);
  }
  ReleaseInterfaces();
  state_ = kStopped;
  // Clearing hooks_installed_ keeps a second terminate from writing the saved values over a frame
  // function set since.
  if (hooks_installed_) {
    if (od3d_app* app = od3d_app::GetInstance()) {
      app->m_frame_func = saved_frame_;
      app->SetMessageHook(saved_hook_);
    }
    hooks_installed_ = false;
    if (g_movie_play_hooked == this) g_movie_play_hooked = nullptr;
  }
  ApplyMoviePlaySettings();
  MoviePlayLog("terminate ...OK\n");
}

// Pause is not sent again when state_ is already kPaused, but the wait still runs and refreshes
// state_ from the graph. E_FAIL means there is no control interface or the state was not reached
// in time.
HRESULT movie_play::pause() {
  if (control_ == nullptr) return gfx9::E_FAIL;
  if (state_ != kPaused) control_->Pause();
  return WaitForState(kPaused);
}

// Works like pause, for the running state; init_view_mode uses it for the first start and
// play_view to resume.
HRESULT movie_play::run() {
  if (control_ == nullptr) return gfx9::E_FAIL;
  if (state_ != kRunning) control_->Run();
  return WaitForState(kRunning);
}

// Reached through the message hook. Stop keys count on release and mouse buttons on press; either
// only raises the flags, and the loop in play_view decides what follows.
LRESULT movie_play::OnOwnerMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const bool key_stop =
      message == win::WM_KEYUP && (wParam == win::VK_SPACE || wParam == win::VK_RETURN);
  if (key_stop || message == win::WM_LBUTTONDOWN || message == win::WM_RBUTTONDOWN) {
    stop_request_ = 1;
    stop_requested_ = 1;
  }
  if (message == kMoviePlayGraphNotify) OnGraphEvent();
  // DirectShow expects the owner window to forward its messages, since a child video window does
  // not receive some of them itself.
  if (video_window_ != nullptr) {
    video_window_->NotifyOwnerMessage(
        reinterpret_cast<movie::OAHWND>(window_), static_cast<movie::LONG>(message),
        static_cast<movie::LONG_PTR>(wParam), static_cast<movie::LONG_PTR>(lParam));
  }
  return 0;
}

void movie_play::OnGraphEvent() {
  if (events_ == nullptr) return;
  movie::LONG code = 0;
  movie::LONG_PTR param1 = 0;
  movie::LONG_PTR param2 = 0;
  // A timeout of 0 makes GetEvent return at once, and anything but S_OK means the queue is empty.
  // Draining it matters because one notification can stand for several events. The state test ends
  // the loop after a stop.
  while (state_ != kStopped && events_->GetEvent(&code, &param1, &param2, 0) == gfx9::S_OK) {
    // Each event fetched must have its parameters freed; code is a local copy and remains usable
    // afterwards.
    events_->FreeEventParams(code, param1, param2);
    // The graph does not stop itself when playback completes. Without this Stop, state_ would not
    // become kStopped and play_view would keep looping.
    if (code == movie::EC_COMPLETE && control_ != nullptr) {
      control_->Stop();
      WaitForState(kStopped);
    }
  }
}

// GetState itself waits up to 10 ms for a pending change, so the loop needs no sleep; calls that
// fail at once make the total wait shorter.
HRESULT movie_play::WaitForState(int32_t state) {
  if (control_ == nullptr) return gfx9::E_FAIL;
  movie::OAFilterState now = -1;
  for (int i = 0; i < kMoviePlayPolls; ++i) {
    if (SUCCEEDED(control_->GetState(kMoviePlayPollMs, &now)) && now == state) break;
  }
  // Stores the last state read, even if it is not the one asked for; it is -1 when no poll
  // delivered a state.
  state_ = static_cast<int32_t>(now);
  return now == state ? gfx9::S_OK : gfx9::E_FAIL;
}

// Appends to out and does not clear it. A known name is followed by a newline, the text for an
// unknown code is not.
void movie_play::GetEventName(movie::LONG code, std::string& out) {
  for (const MoviePlayEventName& e : kMoviePlayEventNames) {
    if (e.code == code) {
      out += e.name;
      out += '\n';
      return;
    }
  }
  out += kMoviePlayUnknownEvent;
}

// Requires a non-null graph_. A failed query is logged and the walk goes on with the next item;
// only a failure to list the filters ends it.
void movie_play::LogFilters() {
  CProcessLog& log = CProcessLog::Instance();
  movie::IEnumFilters* filters = nullptr;
  HRESULT hr = graph_->EnumFilters(&filters);
  if (FAILED(hr)) {
    MoviePlayError("全フィルター取得失敗(ファイル登録)\n", hr, __LINE__);
    return;
  }
  movie::IBaseFilter* filter = nullptr;
  for (int n = 0; filters->Next(1, &filter, nullptr) == gfx9::S_OK; ++n) {
    movie::FILTER_INFO info{};
    if (FAILED(hr = filter->QueryFilterInfo(&info))) {
      MoviePlayError("フィルター情報取得失敗(ファイル登録)\n", hr, __LINE__);
    } else {
      log.Printf("FilterInfo[%d]:%s\n", n, plat::text::Utf16ToUtf8(info.achName).c_str());
      // QueryFilterInfo hands out a counted reference to the graph, which would keep it alive if
      // not released here.
      ReleaseMoviePlayInterface(info.pGraph);
    }
    movie::LPWSTR vendor = nullptr;
    // Vendor information is optional for a filter, so a failure is not logged. The string belongs
    // to the caller and is freed with CoTaskMemFree.
    if (SUCCEEDED(filter->QueryVendorInfo(&vendor)) && vendor != nullptr) {
      log.Printf("FilterVender[%d]:%s\n", n, plat::text::Utf16ToUtf8(vendor).c_str());
      movie::CoTaskMemFree(vendor);
    }
    movie::IEnumPins* pins = nullptr;
    if (FAILED(hr = filter->EnumPins(&pins))) {
      MoviePlayError("ピン取得失敗(ファイル登録)\n", hr, __LINE__);
    } else {
      movie::IPin* pin = nullptr;
      for (int m = 0; pins->Next(1, &pin, nullptr) == gfx9::S_OK; ++m) {
        log.Printf(" Pin[%2d:%2d]\n", n, m);
        movie::PIN_INFO pin_info{};
        if (FAILED(hr = pin->QueryPinInfo(&pin_info))) {
          MoviePlayError("ピン情報取得失敗(ファイル登録)\n", hr, __LINE__);
        } else {
          log.Printf(" Name:%s\n", plat::text::Utf16ToUtf8(pin_info.achName).c_str());
          // As with the filter's graph pointer, the pin's information carries a counted reference
          // to its filter.
          ReleaseMoviePlayInterface(pin_info.pFilter);
        }
        ReleaseMoviePlayInterface(pin);
      }
      ReleaseMoviePlayInterface(pins);
    }
    ReleaseMoviePlayInterface(filter);
  }
  ReleaseMoviePlayInterface(filters);
}

// Only the size of inner matters, not its position. An inner rectangle wider than outer overhangs
// on both sides: 120 in 100 starts 10 to the left of it.
CRect movie_play::CenterRect(const CRect& outer, const CRect& inner) {
  const int32_t left = outer.left + (outer.Width() - inner.Width()) / 2;
  const int32_t top = outer.top + (outer.Height() - inner.Height()) / 2;
  return CRect(left, top, left + inner.Width(), top + inner.Height());
}
