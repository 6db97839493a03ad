// IUiHost: what the widget toolkit asks of the program around it. The application installs
// its answers (its modal depth and close lock, cursor kinds, the sound manager, the main-loop
// step, the glyph bookkeeping, the stage's blur, the frames of a blocking step); tests install
// a recorder. Without an installed host the toolkit runs on a default that keeps the modal
// depth, plays nothing and whose main-loop step runs one widget frame, so a modal loop still
// sees its handlers.
#pragma once

#include <cstdint>

#include "lib/owinsys/types/geometry.h"

class IUiHost {
 public:
  // ---- The application ------------------------------------------------------------------
  // The modal depth went up (leaving false) or down (leaving true, not below 0); the game
  // window's Close command is greyed while it is above 0.
  virtual void ModalDepthChanged(bool leaving);
  virtual int32_t GetModalDepth() const { return modal_depth_; }
  // The application's current cursor kind and its change (kind, 0, 0).
  virtual int32_t GetCursorKind() { return cursor_kind_; }
  virtual void SetCursorKind(int32_t kind) { cursor_kind_ = kind; }
  // True while the cursor kind is -3, -2 or 7: key and button-press messages are dropped.
  virtual bool IsBusyCursor();
  // Pending command, mouse and key messages are discarded at the next message pump.
  virtual void RequestInputFlush(bool flush) { static_cast<void>(flush); }
  // A modal or popup window closed: the scene manager releases the on-demand images and
  // restores its cursor at its next update without a modal window.
  virtual void NotifyModalClosed() {}
  // One step of the main loop: the waiting window messages and, when a frame is due, a
  // whole frame. A modal loop calls it until its window ends.
  virtual void RunMainLoopStep();
  // The configured screen size in pixels.
  virtual CSize GetScreenSize();
  // The toolkit clock in milliseconds: the low 32 bits of the engine clock (the process
  // clock while no engine system exists), compared by unsigned differences.
  virtual uint32_t NowMs();
  // Whether the program is closing: a modal loop then ends with its window's cancel result.
  virtual bool IsClosing() { return false; }

  // ---- Sound ----------------------------------------------------------------------------
  // Plays an interface sound (id, parameter, mode); the channel or -1.
  virtual int32_t PlaySe(int32_t id, int32_t parameter, int32_t mode);

  // ---- Glyphs and faces -----------------------------------------------------------------
  // The frame's glyph bookkeeping around UpdateWidgets, and its save and restore around a
  // modal window.
  virtual void BeginGlyphFrame() {}
  virtual void EndGlyphFrame() {}
  virtual void SaveGlyphSet() {}
  virtual void RestoreGlyphSet() {}
  // The state of a downloadable-content face: -1 when the face is not available (the
  // default answers from the content scan).
  virtual int32_t GetFaceState(int32_t faceIndex);

  // ---- The stage ------------------------------------------------------------------------
  // The full-screen blur behind a screen and its strength.
  virtual void SetScreenBlur(bool on) { static_cast<void>(on); }
  virtual void SetScreenBlurPower(float power) { static_cast<void>(power); }

  // ---- Frames of a step that holds the main thread ---------------------------------------
  // One whole frame drawn and presented in place of the application's own: the screen black,
  // with the last picture of the map held by the application over it when asked, then the
  // cursor. Nothing is drawn without an application.
  virtual void PresentWaitFrame(bool withMap) { static_cast<void>(withMap); }
  // The application's fade-skip flag: the screen's fades and the pictures they fade from are
  // left out.
  virtual bool IsFadeSkipped() { return false; }

 protected:
  ~IUiHost() = default;

 private:
  int32_t modal_depth_ = 0;
  int32_t cursor_kind_ = 14;
};

// Installs the host (null: the default host); returns the previous one (null for the
// default).
IUiHost* SetUiHost(IUiHost* host);
IUiHost& GetUiHost();
