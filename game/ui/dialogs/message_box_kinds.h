// The kinds of message box, each laid out by its constructor: the plain message, the
// question (normal and tall), the one-of-n question, the officer speech and question, the
// corner message, the battle message and the camera move.
#pragma once

#include <cstdint>
#include <optional>

#include "game/core/map_point.h"
#include "game/ui/dialogs/message_box.h"
#include "platform/gfx9/d3dx_math.h"

class CBushou;
class message_body;
class officer_message_body;

// The text, wrapped into a 476 px wide box 84 px high for up to three lines and 20 px higher
// for every further line; with the indicator at the lower right. countsWait false: the box
// never closes by itself (its timer only blinks the indicator).
class plain_message_box : public message_box {
 public:
  plain_message_box(const char* text, const CPoint* position, bool dim, bool frame,
                    bool countsWait);

  message_body* GetBody() const { return body_; }
  CSize GetBoxSize() const { return size_; }

 private:
  message_body* body_ = nullptr;
  CSize size_{0, 0};
};

// Yes and no on the choice bar, Y and N on the keyboard; never cancelled. The timed form
// answers no after 150 ticks.
class question_box : public message_box {
 public:
  question_box(const char* text, const CPoint* position, bool dim, bool frame, bool timed,
               bool tall);
  void Initialize() override;
  void OnKeyUp(const input_event& event) override;

  message_body* GetBody() const { return body_; }

 private:
  message_body* body_ = nullptr;
  bool timed_;
};

// One of count choices (1..9) on the choice bar, captioned by the labels (null keeps the
// bar's captions); the result is the choice, or -1 for a cancel (right click or Backspace
// with option 43 on). The box widens to hold the bar.
class choice_question_box : public message_box {
 public:
  choice_question_box(const char* text, int32_t count, const char* const* labels);
  void OnChoice(int32_t index) override;
  void OnCancel() override;

 private:
  int32_t count_;
};

// The officer's face and name beside his words, 646 x 192, no dim. With a map point the
// camera goes there while the box is open and comes back afterwards.
class officer_speech_box : public message_box {
 public:
  officer_speech_box(const char* text, const CBushou* officer, const CPoint* position,
                     const MapPoint* mapPoint);
  void Initialize() override;
  void Finalize() override;

  officer_message_body* GetBody() const { return body_; }

 private:
  officer_message_body* body_ = nullptr;
  std::optional<MapPoint> map_point_;
  bool camera_pushed_ = false;
};

// The officer asks; yes and no as the question.
class officer_question_box : public message_box {
 public:
  officer_question_box(const char* text, const CBushou* officer, const CPoint* position);
  void OnKeyUp(const input_event& event) override;
};

// The officer's short notice at the lower right: closes by a click (without sound), Enter or
// after 21 ticks.
class corner_message_box : public message_box {
 public:
  corner_message_box(const char* text, const CBushou* officer, const MapPoint* mapPoint);
  void Initialize() override;
  void Finalize() override;
  void OnKeyUp(const input_event& event) override;
  void StartOpenTransition() override;

 private:
  std::optional<MapPoint> map_point_;
  bool camera_pushed_ = false;
};

// A notice during a field battle. Two-choice: yes goes on, no closes with 1. Otherwise the
// confirm button, Y or Enter releases the box: it moves out of view and runs the battle
// scene a step every 100 ms until strategic time runs again.
class battle_message_box : public message_box {
 public:
  battle_message_box(const char* text, const CBushou* officer, bool twoChoice);
  void Initialize() override;
  void Finalize() override;
  int32_t OnTimer(int32_t timerId, uint32_t count) override;
  void OnKeyUp(const input_event& event) override;
  void OnChoice(int32_t index) override;

  bool IsReleased() const { return released_; }

 private:
  void Release();

  bool two_choice_;
  bool has_officer_;
  bool released_ = false;
  int32_t battle_timer_ = -1;
};

// Nothing drawn: waits for the main game screen's camera to stop after a move (with a
// position) or a zoom (without one).
class camera_move_box : public message_box {
 public:
  camera_move_box(int32_t frames, float distance, const gfx9::D3DXVECTOR3* position);
  void Initialize() override;
  void Update() override;

 private:
  int32_t frames_;
  float distance_;
  std::optional<gfx9::D3DXVECTOR3> position_;
};

// Runs a box modally; its result.
int32_t RunMessageBox(message_box& box, const std::vector<widget*>* extras);
