// An officer's speech box under a window of his own: a click inside the window's rectangle
// (its lists, tabs and buttons) leaves the box open; a click beside it closes it as any
// speech box. The phase reports' windows (the tactical situations, the monthly report) run in
// one.
#pragma once

#include "game/ui/dialogs/message_box_kinds.h"

class CKeepOpenSpeechBox final : public officer_speech_box {
 public:
  // The speech at speechAt; keepOpen in screen coordinates.
  CKeepOpenSpeechBox(const char* text, const CBushou* officer, const CPoint& speechAt,
                     const CRect& keepOpen)
      : officer_speech_box(text, officer, &speechAt, nullptr), keepOpen_(keepOpen) {}
  void OnLButtonUp(const input_event& event) override {
    if (keepOpen_.PtInRect(CPoint(event.x, event.y))) return;
    officer_speech_box::OnLButtonUp(event);
  }

 private:
  CRect keepOpen_;
};
