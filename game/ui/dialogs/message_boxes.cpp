// The message box calls.
#include "game/ui/dialogs/message_boxes.h"

#include <cmath>

#include "game/ui/dialogs/dialog_seams.h"
#include "game/ui/dialogs/event_message_box.h"
#include "game/ui/dialogs/message_box_kinds.h"

namespace {

// Distances closer than this are the same.
constexpr float kCameraDistanceEpsilon = 1.1920929e-5f;
// ShowBattleMessage compares the scene state with this before it builds a box. In any other state
// nothing is shown and the scene is not told to continue.
constexpr int32_t kBattleRunningState = 4;

}  // namespace

int32_t ShowMessage(const char* text, const CPoint* position, const message_extras* extras,
                    bool dim, bool frame) {
  if (text == nullptr) return message_result::kNone;
  // The last argument is the only difference from ShowMessageList, which passes true to get the
  // box that also closes by itself.
  plain_message_box box(text, position, dim, frame, false);
  return RunMessageBox(box, extras);
}

int32_t ShowMessageList(const char* text, const CPoint* position, const message_extras* extras,
                        bool dim, bool frame) {
  if (text == nullptr) return message_result::kNone;
  plain_message_box box(text, position, dim, frame, true);
  return RunMessageBox(box, extras);
}

// c_str() is never null, so the null exit in ShowMessageList cannot be taken from here: an empty
// string still opens a box. The text ends at the first embedded zero character.
int32_t ShowMessageListStr(const std::string& text, const CPoint* position,
                           const message_extras* extras, bool dim, bool frame) {
  return ShowMessageList(text.c_str(), position, extras, dim, frame);
}

bool AskYesNo(const char* text, const CPoint* position, const message_extras* extras, bool dim,
              bool frame, bool timed) {
  if (text == nullptr) return false;
  question_box box(text, position, dim, frame, timed, false);
  // Only kYes reads as true. A no, a cancel, a timeout and a null text all come back as false, so
  // a caller cannot tell them apart.
  return RunMessageBox(box, extras) == message_result::kYes;
}

bool AskYesNoStr(const std::string& text, const CPoint* position, const message_extras* extras,
                 bool dim, bool frame, bool timed) {
  return AskYesNo(text.c_str(), position, extras, dim, frame, timed);
}

bool AskYesNoTall(const char* text, const CPoint* position, const message_extras* extras, bool dim,
                  bool frame) {
  if (text == nullptr) return false;
  // The two trailing flags are timed and tall. The tall question is never timed, which is why this
  // call has no timed parameter.
  question_box box(text, position, dim, frame, false, true);
  return RunMessageBox(box, extras) == message_result::kYes;
}

// The count and the labels go to the box unchecked, so the caller keeps count within 1..9 and
// supplies enough labels for it. The answer is returned as it is, and -1 stands for a cancel as
// well as for a null text.
int32_t AskChoice(const char* text, int32_t count, const char* const* labels) {
  if (text == nullptr) return -1;
  choice_question_box box(text, count, labels);
  return RunMessageBox(box, nullptr);
}

void ShowBushouMessage(const char* text, const CBushou* officer, const CPoint* position,
                       const message_extras* extras) {
  if (text == nullptr) return;
  officer_speech_box box(text, officer, position, nullptr);
  RunMessageBox(box, extras);
}

void ShowBushouMessageStr(const std::string& text, const CBushou* officer, const CPoint* position,
                          const message_extras* extras) {
  ShowBushouMessage(text.c_str(), officer, position, extras);
}

void ShowBushouMessageAt(const char* text, const CBushou* officer, const MapPoint* point) {
  // A null text becomes an empty one instead of an early return, so the box still opens and the
  // camera still goes to the point.
  officer_speech_box box(text != nullptr ? text : "", officer, nullptr, point);
  RunMessageBox(box, nullptr);
}

bool AskBushouYesNo(const char* text, const CBushou* officer, const CPoint* position,
                    const message_extras* extras) {
  if (text == nullptr) return false;
  officer_question_box box(text, officer, position);
  return RunMessageBox(box, extras) == message_result::kYes;
}

bool AskBushouYesNoStr(const std::string& text, const CBushou* officer, const CPoint* position,
                       const message_extras* extras) {
  return AskBushouYesNo(text.c_str(), officer, position, extras);
}

void ShowBushouCornerMessage(const char* text, const CBushou* officer, const message_extras* extras,
                             const MapPoint* point) {
  if (text == nullptr) return;
  corner_message_box box(text, officer, point);
  RunMessageBox(box, extras);
}

void ShowBushouEventMessage(const char* text, int32_t picture, const CBushou* officer,
                            bool officerLeft, const message_extras* extras, bool openTransition,
                            bool closeTransition) {
  if (text == nullptr) return;
  // The trailing false is what separates this box from the one in ShowEventPictureMessage, which
  // passes true for the animated picture. Keep the two argument lists in step otherwise.
  event_message_box box(text, picture, officer, officerLeft, openTransition, closeTransition,
                        false);
  RunMessageBox(box, extras);
}

void ShowEventPictureMessage(const char* text, int32_t picture, const CBushou* officer,
                             bool officerLeft, const message_extras* extras, bool openTransition,
                             bool closeTransition) {
  if (text == nullptr) return;
  event_message_box box(text, picture, officer, officerLeft, openTransition, closeTransition, true);
  RunMessageBox(box, extras);
}

int32_t ShowBattleMessage(const char* text, const CBushou* officer, const message_extras* extras,
                          bool twoChoice) {
  IDialogSeams& seams = GetDialogSeams();
  // The state is tested before the box exists, so a 0 from here means that the player was asked
  // nothing.
  if (seams.GetBattleSceneState() != kBattleRunningState) return 0;
  battle_message_box box(text != nullptr ? text : "", officer, twoChoice);
  const int32_t result = RunMessageBox(box, extras);
  // With two choices, any non-zero result leaves the scene uncontinued and answers 0. With one
  // choice the result does not matter: a box that ended with -1 still lets the battle go on and
  // returns 1.
  if (result != 0 && twoChoice) return 0;
  seams.ContinueBattleScene();
  return 1;
}

// Up to two boxes run one after the other, and each gets the whole frame count, so a zoom with a
// move at 30 frames is two steps of 30. A distance of zero or less skips the zoom and a null
// position skips the move. From a distance of 100, a target of 150 zooms out and then moves, while
// a target of 60 moves first and then zooms in.
void MoveCameraModal(int32_t frames, float distance, const gfx9::D3DXVECTOR3* position) {
  // Read once, before any box runs, so the choice between zooming out and zooming in cannot change
  // halfway and at most one of the two happens.
  const float current = GetDialogSeams().GetCameraDistance();
  const bool zooms = distance > 0.0f && std::fabs(distance - current) > kCameraDistanceEpsilon;
  if (zooms && distance > current) {
    camera_move_box zoomOut(frames, distance, nullptr);
    RunMessageBox(zoomOut, nullptr);
  }
  if (position != nullptr) {
    // The move passes -1 as its distance and the zooms pass a null position, so each box changes
    // one thing only.
    camera_move_box move(frames, -1.0f, position);
    RunMessageBox(move, nullptr);
  }
  if (zooms && distance < current) {
    camera_move_box zoomIn(frames, distance, nullptr);
    RunMessageBox(zoomIn, nullptr);
  }
}

void MoveCameraToMapPointModal(int32_t frames, float distance, const MapPoint* point) {
  if (point == nullptr) {
    MoveCameraModal(frames, distance, nullptr);
    return;
  }
  // The converted position lives on this stack frame. Its address may be passed on because the
  // boxes run to their end before the call returns.
  const gfx9::D3DXVECTOR3 position = GetDialogSeams().MapPointToWorld(*point, true);
  MoveCameraModal(frames, distance, &position);
}
