// od3d_app: the window-and-device application base. It owns the main window, the
// single-instance lock, the engine system object and the graphics device bring-up; it runs
// the message loop with fixed-step pacing and draws frames; its window procedure keeps the
// game sensible in full screen and windowed mode; it holds the identity strings, the
// settings store and the user folders. Exactly one instance exists (the application
// singleton); the game derives its application class from it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "lib/owinsys/app/screen_fader.h"
#include "platform/gfx9/rect_set.h"
#include "platform/gfx9/types.h"
#include "platform/movie/filter_graph.h"
#include "platform/shell/shell.h"
#include "platform/win/window.h"

namespace obgl {
class CFontset;
class CResource;
class CDX9System;
class CDX9Texture;
class CSafeMemoryAllocator;
}  // namespace obgl
struct CursorImage;

using gfx9::HRESULT;
using plat::win::HWND;
using plat::win::LPARAM;
using plat::win::LRESULT;
using plat::win::MSG;
using plat::win::UINT;
using plat::win::WPARAM;

class od3d_app;

// A draw element of the widget toolkit that the application owns (the two overlays): the
// toolkit's image element showing one image at a position. Deleting it removes it.
class OverlayElement {
 public:
  virtual ~OverlayElement() = default;
};

// The widget toolkit's calls in the framework: its drawing passes and the mouse position it
// keeps (client coordinates) in the base render body, its per-frame update before every
// drawn frame, the reset of its input state, its modal test and its relayout request.
class WidgetFrameHooks {
 public:
  virtual ~WidgetFrameHooks() = default;
  virtual void DrawWidgets() = 0;
  virtual void UpdatePopupWindows() = 0;
  virtual void DrawPopupWindows() = 0;
  virtual plat::win::POINT GetMousePos() = 0;
  // At every paced frame that is due, drawn or not, and before every Render of CWaitCursor.
  virtual void UpdateWidgets(int32_t flag) { static_cast<void>(flag); }
  // After pending input was discarded and after a device reset: the key and button states
  // the toolkit keeps are cleared.
  virtual void ResetWidgetInput() {}
  // A modal window is open: the desktop's close request is refused meanwhile.
  virtual bool HasModalWindow() { return false; }
  // The screen may have changed size: the toolkit re-reads it at its next update.
  virtual void RequestRelayout() {}
  // Whether what the toolkit draws may differ from what it drew in the last drawn frame,
  // asked after UpdateWidgets; a toolkit that cannot tell answers yes, and every paced frame
  // is drawn.
  virtual bool HasDrawingChanged() { return true; }
  // DrawWidgets in its two layers, for a body that keeps the picture under the top modal
  // window: what lies under it (the root, the modal windows below it), then the top modal
  // window. A toolkit without the layers draws everything in the first.
  virtual void DrawWidgetsUnderTopModal() { DrawWidgets(); }
  virtual void DrawTopModalWindow() {}
  // Whether the layer under the top modal window may draw otherwise than when it was last
  // drawn: no only when the last HasDrawingChanged since that drawing found it unchanged, and
  // only once.
  virtual bool HasUnderTopModalChanged() { return true; }
  // After a HasDrawingChanged that found a change, until the widgets step or draw: every pixel
  // where what they draw may differ from the last drawn frame lies in `areas`. False when that
  // cannot be told, and the whole screen may then differ.
  virtual bool ChangedArea(gfx9::RectSet* areas) {
    static_cast<void>(areas);
    return false;
  }
};

// The software cursor: the toolkit's image element of the cursor image, drawn by the base
// render body in cursor mode 2.
class SoftwareCursorElement {
 public:
  virtual ~SoftwareCursorElement() = default;
  virtual void SetPosition(float x, float y) = 0;
  virtual void Update(int32_t arg) = 0;
  virtual void Draw() = 0;
};

// The application's image cache (image ids 0..51947; the game's texture cache derives from
// it): made by the application's frame-buffer step, deleted by Destroy before the device.
class ApplicationImageCache {
 public:
  virtual ~ApplicationImageCache() = default;
};

// Images of the two overlays.
inline constexpr int32_t kOverlay1ImageId = 31403;
inline constexpr int32_t kOverlay2ImageId = 31193;

using FrameFunction = void (*)(MSG* msg);
using MessageHook = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// Width and height of a laid-out text, in pixels.
struct TextSize {
  int32_t cx = 0;
  int32_t cy = 0;
};

// The font sets whose glyph widths measure text: the 13, 18 and 28 point sets, and the font
// of each (0 unless one set holds them all).
struct TextFontSets {
  const obgl::CFontset* set13 = nullptr;
  const obgl::CFontset* set18 = nullptr;
  const obgl::CFontset* set28 = nullptr;
  uint32_t font13 = 0;
  uint32_t font18 = 0;
  uint32_t font28 = 0;
};
// od3d_app::MeasureText and od3d_app::AlignText over the given font sets.
int32_t MeasureTextWith(const TextFontSets& fonts, const char* text, TextSize* size,
                        uint32_t flags);
void AlignTextWith(const TextFontSets& fonts, const char* text, uint32_t flags,
                   plat::win::RECT* rect, plat::win::POINT* position);

// Advance width of one character at a font size: the 13, 18 or 28 point set (size <= 13,
// size > 18, else 18) scaled to the size and rounded up; 0 without that set.
int32_t CharAdvance(const obgl::CFontset* set13, const obgl::CFontset* set18,
                    const obgl::CFontset* set28, uint8_t character, int32_t size);
// The same over the sets and fonts of a TextFontSets.
int32_t CharAdvance(const TextFontSets& fonts, uint8_t character, int32_t size);

// What a movie that holds the screen gives the application's frame step: every loop runs that
// one step (the window messages, the application's own per-frame work such as the stop
// signal, the pacing), and while a movie plays the step paces at the movie's period, steps the
// movie in place of the game and draws the movie's picture in place of the scene.
class MovieFrameSource {
 public:
  // The period of the movie's frames in milliseconds.
  virtual double FrameMs() const = 0;
  // A message taken from the queue, before it is dispatched: true when the movie keeps it
  // from the window (it ends the movie).
  virtual bool TakeMessage(const MSG& msg) = 0;
  // The movie has ended (played out or interrupted): no further message is pumped nor frame
  // stepped for it.
  virtual bool HasEnded() const = 0;
  // One paced step, in place of the game's update.
  virtual void Update() = 0;
  // The movie's frame inside the framework's frame (between its begin and its end), in place
  // of the render body.
  virtual void Draw() = 0;

 protected:
  ~MovieFrameSource() = default;
};

// The pacing state of the main loop; each application keeps its own.
struct FramePacingState {
  uint32_t lastYieldMs = 0;
  double lastUpdateMs = 0.0;
  double lagMs = 16.0;
  int32_t screenshotCounter = 0;
};

class od3d_app {
 public:
  // The application singleton; null before construction and after destruction.
  static od3d_app* GetInstance();
  // The command line that Create parses (the program entry sets it from its arguments).
  static void SetCommandLine(const std::string& text);

  od3d_app();
  virtual ~od3d_app();
  od3d_app(const od3d_app&) = delete;
  od3d_app& operator=(const od3d_app&) = delete;

  // ---- Virtual operations ---------------------------------------------------------------
  virtual HRESULT InitApp();
  virtual HRESULT EndApp();
  virtual HRESULT Create(void* instance, int32_t iconId);
  virtual HRESULT InitDevice(int32_t adapter);
  virtual HRESULT AfterInitDevice();
  virtual int MainLoop();
  virtual void Destroy();
  virtual void RunFrame(MSG* msg);
  virtual bool QueryClose();
  virtual HRESULT Render();
  virtual HRESULT OnRender();
  virtual void ClampFrameTime();
  virtual void RequestScreenRefresh();
  virtual void Restore();
  virtual bool ParseCommandLine(const char* text);
  virtual int32_t GetCursorId();
  virtual void SetCursorId(int32_t id, int32_t x, int32_t y);
  virtual bool IsSystemCursor(int32_t id);
  // Replace the first / second overlay by a new one showing its image at (x, y).
  virtual void SetOverlay1(int32_t x, int32_t y);
  virtual void SetOverlay2(int32_t x, int32_t y);
  virtual void WriteSystemInformation();
  virtual const char* GetMakerName();
  virtual const char* GetProfileName();
  virtual const char* GetProductFolderName();
  virtual const char* GetBaseFolderName();
  virtual const char* GetClassName();
  virtual const char* GetMutexName();
  virtual const char* GetTitleName();
  virtual const char* GetConfigSection();
  virtual int ShowMessage(const std::string& text, UINT type);
  // Window-message handlers.
  virtual void OnKeyDown(WPARAM key);
  virtual void OnActivateApp(bool active);
  virtual void OnActivate(UINT state, bool minimised);
  virtual void OnGetMinMaxInfo();
  virtual void OnDisplayChange(int32_t depth, int32_t width, int32_t height);
  virtual LRESULT OnQueryOpen();
  virtual void OnSize(UINT type, int32_t width, int32_t height);
  virtual void OnMove(int32_t x, int32_t y);
  virtual LRESULT OnSetCursor(int32_t hitTest, int32_t mouseMessage);
  virtual LRESULT OnNcHitTest(int32_t x, int32_t y);
  virtual bool OnSysCommand(UINT command, int32_t x, int32_t y);
  virtual void OnDestroy();
  virtual void OnClose();
  virtual LRESULT OnEraseBkgnd();
  virtual void OnPaint();
  virtual LRESULT OnWindowPosChanging();
  virtual void OnWindowPosChanged();
  virtual void GetFramePacing(double* step, double* bound);
  // Plays a movie file to its end, letter-boxed on a black screen (the rectangle is accepted
  // and not used), through the frame step (see MovieFrameSource); true when it could not be
  // played. The flag: non-zero on entry lets a click
  // skip; on return 1 when the user, minimising, a close request or a stop of the program
  // (OnMovieFrame) interrupted it, else 0.
  virtual bool PlayMovie(const char* path, uint8_t* interruptFlag, const plat::win::RECT* rect);

  // ---- Seams to the neighbouring subsystems (their owners fill them in) -----------------
  // The game update of one pacing step (scene manager, then sound manager).
  virtual void UpdateGame(double elapsedMs);
  // The scene manager's redraw request, taken and cleared.
  virtual bool TakeRedrawRequest();
  // Queues the close scene (scene 0) after a close request or a failed resize.
  virtual void QueueCloseScene();
  // The sound manager's activity (muted while inactive).
  virtual void SetSoundActive(bool active);
  // The configured adapter of the options.
  virtual int32_t GetConfiguredAdapter();
  // The music volume option, 0..100, that movies follow (100 without settings).
  virtual int32_t GetMusicVolume();
  // Applies pending sound-engine work at each step of a movie, which runs in place of the
  // game's update (nothing without a sound device).
  virtual void UpdateMovieSound();
  // The engine a movie's sound plays on, with a reference, and the voice it sends to; none
  // without a sound device.
  virtual plat::movie::MovieAudioOutput AcquireMovieAudioOutput();
  // After each frame a movie draws: true when the program has been asked to stop (a stop
  // signal its frame step took, the frame limit), which ends the movie as an interruption at
  // its next step. Never by default.
  virtual bool OnMovieFrame();
  // The option records' switch to full screen when the work area is too small.
  virtual void OnForceFullScreen();
  // Chooses the graphics driver for the window before the first Direct3D object is made.
  virtual void PrepareGraphics(HWND window);
  // The stage root's capture texture, a render-target texture whose level 0 receives the
  // finished frame on request; null while there is no stage or the stage has none.
  virtual obgl::CDX9Texture* GetStageCaptureTexture();
  // A toolkit image element showing the image at (x, y); null when it cannot be made.
  virtual std::unique_ptr<OverlayElement> MakeOverlayElement(int32_t imageId, int32_t x, int32_t y);
  // The widget toolkit's per-frame calls of the render body; null while there is no toolkit
  // (the render body then draws no UI and no software cursor).
  virtual WidgetFrameHooks* GetWidgetFrameHooks();
  // Whether what OnRender draws may differ from the last presented frame. The loop draws a
  // paced frame only when it may: the default answers yes, so a body that does not tell its
  // changes is drawn at every paced frame.
  virtual bool HasFrameContentChanged();
  // Whether the body wants a frame drawn although nothing it shows changed, for what its
  // drawing steps (the map's effects about to show their first pixels). Asked when nothing
  // else wants the frame; the frame is then drawn in an empty area where frames can be drawn
  // in areas. The default wants none.
  virtual bool WantsFrameForSteps() { return false; }
  // Whether OnRender can draw a frame in an area alone (DrawArea) over the last frame the back
  // buffer still holds: the default cannot, and every frame is drawn whole.
  virtual bool DrawsFrameAreas() const { return false; }
  // Whether the coming OnRender clears the whole back buffer itself before it draws anything
  // in a frame drawn whole: the frame then begins without a clear of its own (a second fill of
  // every target). The default does not, and the frame begins cleared to black.
  virtual bool ClearsWholeFrame() const { return false; }
  // During OnRender: the rectangles the frame draws in, or null when it draws the whole
  // frame. A frame asked for only by a change of the widgets' drawing, over a back buffer that
  // holds the last frame OnRender drew, begins without a clear and is drawn in the rectangles
  // where that drawing changed; outside them, the back buffer keeps the last frame's pixels.
  const gfx9::RectSet* DrawArea() const { return m_draw_area_on ? &m_draw_area : nullptr; }
  // The application's start-up steps after the base Create: its image cache, its font.
  virtual HRESULT InitFrameBuffer();
  virtual HRESULT InitFont();
  // A named screenshot was saved: the application plays its sound (the framework has no
  // sound manager). The white flash on m_fader follows.
  virtual void OnScreenshotSaved();
  // Prepares the fader's captured-frame fade: the next drawn frame is copied into the stage's
  // capture texture.
  virtual void RefreshFader();

  // ---- Non-virtual operations -----------------------------------------------------------
  // A message box of UTF-8 text with the title of GetTitleName, also written to stderr.
  int ShowMessageText(const std::string& text, UINT type);
  void SetFrameFunction(FrameFunction f);
  MessageHook SetMessageHook(MessageHook hook);
  void SetMinimizeEnabled(bool on);
  void LockClose(bool release);
  void SetFlushInput(bool on) { m_flush_input = on; }
  // The photo mode's capture: the next drawn frame is saved as the JPEG name (a bare file
  // name, at most 63 bytes) in the screenshot folder, with the print-screen key's sound and
  // flash; a print-screen key held meanwhile is saved under this name.
  void RequestNamedScreenshot(const char* name);
  // Whether a requested capture still waits for its frame.
  bool IsNamedScreenshotPending() const { return m_named_capture_pending; }
  static void SetActivationCode(int32_t code);
  static int32_t GetActivationCode();
  void RedrawBlack();
  // Registers m_fader with the stage's device objects and initialises it; its result.
  HRESULT InitFader();
  // The fader in the render body's 2D phase: advanced by this frame's time, then its cover
  // drawn; and after the 2D phase, the fading captured frame.
  void DrawFader();
  void DrawCapture();
  // The cursor of the render body: the software cursor image at the toolkit's mouse in
  // cursor mode 2, the device cursor moved to the mouse in full screen mode 0; none in a
  // frame that both screenshot keys capture.
  void DrawCursor();
  // An object released at the end of the next frame that saves no screenshot, or by Destroy
  // (one held before is released now); the application takes over the caller's reference.
  void SetPendingRelease(obgl::CResource* object);
  bool ResetDevice(bool flag);
  void RestoreAfterReset(bool keepCursor);
  // The device-dependent objects around a reset the application asks for itself (the movie
  // playback mode and back): invalidated before it, restored after it through
  // RestoreAfterReset (keepCursor leaves the cursor as it is).
  void ReleaseDeviceResources();
  void RestoreDeviceResources(bool keepCursor) { RestoreAfterReset(keepCursor); }
  bool GetCursorClientPos(plat::win::POINT* point);
  void SetCursorClientPos(const plat::win::POINT& point);
  // 0 device cursor, 1 window cursor, 2 software cursor image. In full screen a non-zero
  // mode hides the device cursor; mode 0 makes m_hcursor the device cursor and shows it.
  void SetCursorMode(int32_t mode);
  // Shows the cursor of the cursor id and mode: the window cursor (m_hcursor, or without it
  // the system cursor of id -2 or -3, else none) in mode 1 and in windowed mode 0, the device
  // cursor in full screen mode 0, none in mode 2 (the render body draws the software cursor).
  void ShowCurrentCursor();
  plat::win::HCURSOR CurrentWindowCursor() const;
  // Opens or closes the window's input method when its state differs.
  void SetImeOpen(bool open);
  bool IsImeOpen();
  // The system menu for the taskbar's request: sets the item states, shows it at the
  // cursor and posts the chosen command as WM_SYSCOMMAND.
  void ShowSystemMenu();
  bool CreateSingleInstanceMutex(const char* name, bool global);
  bool IsWindowsVersionAtLeast(int32_t major, int32_t minor, int32_t servicePack);
  void ForceForeground(HWND window);
  bool BootstrapGraphics(int32_t adapter);
  void PumpMessages(MSG* msg);
  void Run_sub_render();
  // The movie whose frames the frame step runs (null: the game's); the previous one. The
  // pacing starts afresh at both ends: the first frame of either is stepped at once.
  MovieFrameSource* SetMovieFrameSource(MovieFrameSource* source);
  bool IsMoviePlaying() const { return m_movie_frame != nullptr; }
  // The next pacing step is due at once, and its elapsed time counts from now.
  void RestartPacing();
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  MSG* GetMessageRecord() { return &m_msg; }
  void FlushInputMessages();
  void SetNormalRect(const plat::win::RECT& rect) { m_normal_rect = rect; }
  // Whether the loop sleeps until the next step's deadline when it is early (on by default).
  void SetIdleSleep(bool on) { m_idle_sleep = on; }
  bool IsIdleSleepOn() const { return m_idle_sleep; }
  // The window may show other than the last presented frame (it was exposed, resized or
  // shown black, the device was reset): the next paced frame is drawn. A presented frame
  // clears it.
  void InvalidateFrame() { m_frame_invalid = true; }
  FramePacingState& Pacing() { return m_pacing; }

  // Settings store under HKEY_CURRENT_USER "software\<maker>\<profile>\<section>", or,
  // with m_use_registry off, in the profile file "<user folder>\<profile>".
  int32_t ReadInt(const char* section, const char* key, int32_t defaultValue);
  bool WriteInt(const char* section, const char* key, int32_t value);
  float ReadFloat(const char* section, const char* key, float defaultValue);
  bool WriteFloat(const char* section, const char* key, float value);
  void ReadString(const char* section, const char* key, const char* defaultValue, std::string& out);
  bool WriteString(const char* section, const char* key, const char* value);
  bool ReadBinary(const char* section, const char* key, std::vector<uint8_t>& out);
  bool WriteBinary(const char* section, const char* key, const uint8_t* bytes, uint32_t length);
  plat::win::RECT ReadRect(const char* section, const char* name, const plat::win::RECT& defaults);
  bool WriteRect(const char* section, const char* name, const plat::win::RECT& rect);
  // <documents>\<maker>\<product> (and the base edition's), created when missing.
  void GetUserFolder(std::string& out);
  void GetBaseEditionUserFolder(std::string& out);

  // Text layout. The font sets whose glyph widths measure text (the 13, 18 and 28 point
  // sets, font 0 of each); the caller keeps them alive while they are set.
  void SetTextFonts(const obgl::CFontset* set13, const obgl::CFontset* set18,
                    const obgl::CFontset* set28);
  void SetTextFonts(const TextFontSets& fonts) { m_text_fonts = fonts; }
  // Size of a text in the style of the flags; "\n", "\r" and "\r\n" end lines, a backslash,
  // "c" and a digit are a colour escape without width. The number of lines (0 when empty).
  int32_t MeasureText(const char* text, TextSize* size, uint32_t flags);
  int32_t MeasureText(const std::string& text, TextSize* size, uint32_t flags);
  // Position of a text in a rectangle: bit 1 right, bit 3 centred, else left; bit 6 top,
  // else centred vertically. A rectangle without area grows to the text from its left-top.
  void AlignText(const char* text, uint32_t flags, plat::win::RECT* rect,
                 plat::win::POINT* position);
  void AlignText(const std::string& text, uint32_t flags, plat::win::RECT* rect,
                 plat::win::POINT* position);

  // Thin forms under the names other parts of the game use.
  int ShowSystemMessage(const std::string& text, UINT type) { return ShowMessageText(text, type); }
  int32_t GetCursor() { return GetCursorId(); }
  void SetCursor(int32_t id, int32_t x, int32_t y) { SetCursorId(id, x, y); }
  void ChangeCloseLock(bool release) { LockClose(release); }
  void EnableCloseCommand(bool enable) { LockClose(enable); }
  void EnableMinimizeBox(bool enable) { SetMinimizeEnabled(enable); }
  void RequestInputFlush(bool flush) { SetFlushInput(flush); }
  int32_t FrameTimeMs() const { return m_frame_ms; }
  // The configured screen size, kept in the display configuration and the registry
  // ("Configs" values "WIDTH" and "HEIGHT").
  void SetScreenSize(int32_t width, int32_t height);

  HWND GetWindow() const { return m_hwnd; }
  bool IsReady() const { return m_ready; }
  bool IsActive() const { return m_active; }

  // ---- Fields ----------------------------------------------------------------------------
  bool m_use_registry = true;
  void* m_hinstance = nullptr;
  HWND m_hwnd = nullptr;
  FrameFunction m_frame_func = nullptr;
  MessageHook m_msg_hook = nullptr;
  // The window cursor (not owned): that of cursor mode 1 and of windowed mode 0, and the
  // picture of the device cursor in full screen.
  const CursorImage* m_hcursor = nullptr;
  int32_t m_cursor_request = -2;
  int32_t m_cursor_id = -2;
  // The software cursor image of cursor mode 2 (set by the application's cursor code).
  std::unique_ptr<SoftwareCursorElement> m_p_cursor_image;
  // The image cache of InitFrameBuffer; null before it.
  std::unique_ptr<ApplicationImageCache> m_p_image_cache;
  int32_t m_cursor_mode = 0;
  uint32_t m_window_style = 0x00CA0000;
  int32_t m_adapter = -1;
  gfx9::HMONITOR m_hmonitor = nullptr;
  plat::win::RECT m_window_rect;
  plat::win::RECT m_monitor_rect;
  bool m_active = false;
  bool m_activated = false;
  MSG m_msg;
  std::unique_ptr<OverlayElement> m_p_overlay1;
  std::unique_ptr<OverlayElement> m_p_overlay2;
  uint32_t m_jpeg_press_ms = 0;
  uint32_t m_last_render_ms = 0;
  int32_t m_frame_ms = 0;
  uint32_t m_update_count = 0;
  uint32_t m_render_count = 0;
  bool m_ready = false;
  bool m_flush_input = false;
  bool m_bmp_request = false;
  bool m_jpeg_request = false;
  bool m_jpeg_time_only = false;
  bool m_display_changed = false;
  bool m_resize_pending = false;
  char m_jpeg_name[64] = {};
  bool m_named_capture_pending = false;
  bool m_capture_request = false;
  bool m_capture_failed = false;
  int32_t m_draw_hold = 0;
  int32_t m_close_lock = 0;
  plat::shell::InstanceLock m_mutex;
  HRESULT m_com_result = gfx9::E_FAIL;
  uint32_t m_background_colour = 0;
  // The screen fader: the game's fades and the screenshot flash.
  CFader m_fader;
  // Released at the end of a frame that saves no screenshot, and by Destroy.
  obgl::CResource* m_p_pending_release = nullptr;
  bool m_f9_enabled = false;
  bool m_switch_m = false;
  bool m_can_minimize = true;
  bool m_can_activate = true;
  bool m_clear_request = false;
  bool m_text_entry = false;
  // The game's frame state beside m_frame_ms: the fade switch the season change reads, the
  // fader-prepare request, and the fade-back flag a dialog sets when it faded the screen
  // back in.
  bool m_fade_switch = false;
  bool m_fader_prepare = false;
  bool m_fade_back = false;

 protected:
  // The resolver the graphics device calls around a device loss.
  class DeviceLostResolver final : public obgl::IDX9DeviceLostResolver {
   public:
    void Invalidate(obgl::CDX9GraphicsDevice* device) override;
    void Restore(obgl::CDX9GraphicsDevice* device) override;
  };
  DeviceLostResolver m_device_lost_resolver;

 private:
  std::string SettingsKey(const char* section);
  std::string ProfilePath();
  void MakeUserFolder(const char* lastLevel, std::string& out);
  void SaveScreenshots();
  void ReleasePending();
  void ReleaseGraphics();
  // The screenshot keys held while the application is active: F9 (when enabled) for the
  // numbered bitmap, Print for the named JPEG.
  struct ScreenshotKeys {
    bool bmp = false;
    bool jpeg = false;
  };
  ScreenshotKeys HeldScreenshotKeys() const;
  // Whether a paced frame would show anything new: the window's frame is invalid, the body's
  // content changed, a toolkit draws (it does not tell its changes), or the frame serves a
  // capture, a clear or a screenshot.
  bool IsFrameWanted();

  obgl::CDX9System* m_system = nullptr;
  void* m_system_block = nullptr;
  void* m_graphics_block = nullptr;
  obgl::CSafeMemoryAllocator* m_graphics_allocator = nullptr;
  obgl::CDX9GraphicsDevice* m_graphics = nullptr;
  plat::win::RECT m_normal_rect;
  bool m_was_minimised = false;
  bool m_idle_sleep = true;
  // Nothing is presented before the first frame.
  bool m_frame_invalid = true;
  // The area the widgets' drawing changed in, found by the frame's IsFrameWanted (known only
  // when that change alone wanted the frame), and the area the frame being drawn draws in.
  gfx9::RectSet m_changed_area;
  bool m_changed_area_known = false;
  gfx9::RectSet m_draw_area;
  bool m_draw_area_on = false;
  // The device's frame serial after the last frame OnRender drew whole or in an area (with
  // nothing cleared after it): while the device still shows it, the back buffer holds that frame.
  uint32_t m_composed_serial = 0;
  bool m_composed = false;
  bool m_close_frame_installed = false;
  FramePacingState m_pacing;
  MovieFrameSource* m_movie_frame = nullptr;
  TextFontSets m_text_fonts;
};

// Shows a cursor around a long operation: the constructor sets the cursor and draws two
// frames at once (or runs the given function twice), the destructor puts the previous
// cursor back.
class CWaitCursor {
 public:
  explicit CWaitCursor(int32_t cursorId, void (*function)() = nullptr);
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;

 private:
  int32_t previous_ = -2;
};

// The application's default and close frame functions.
void DefaultFrame(MSG* msg);
void CloseFrame(MSG* msg);
// While the window movie player plays: every waiting message up to WM_APP dispatched, then
// 50 ms of sleep.
void MovieFrame(MSG* msg);
// A message hook that ignores every message (installed with MovieFrame).
LRESULT NullMessageHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The registered window procedure: forwards to the singleton's HandleMessage.
LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Display-mode acceptance: at least 1,024 x 720, not wider than 1366:768, not taller than 5:4.
bool IsModeAcceptable(int32_t width, int32_t height);
// The first display mode of the monitor that is acceptable and at least min width x height.
bool IsModeAvailable(int32_t minWidth, int32_t minHeight);

// The current back-buffer size (the configured size before the device exists).
struct ScreenSizeRecord {
  int32_t width = 0;
  int32_t height = 0;
};
ScreenSizeRecord GetScreenSize();
inline void ForceForegroundWindow(HWND window) {
  if (od3d_app* app = od3d_app::GetInstance()) app->ForceForeground(window);
}

// Thin forms under the names other parts of the game use.
inline bool IsSelectableResolution(int32_t width, int32_t height) {
  return IsModeAcceptable(width, height);
}
