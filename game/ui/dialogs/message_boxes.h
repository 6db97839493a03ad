// The message boxes as calls: each builds its box on the stack, runs it modally and returns
// its answer. A null text returns at once (-1, false or nothing) except for the officer
// speech at a map point and the battle message, which show an empty text. Positions are
// screen points (null: centred); extras are the caller's widgets drawn over the box; frame
// selects the second frame image; dim darkens the screen under plain and question boxes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/map_point.h"
#include "lib/owinsys/types/geometry.h"
#include "platform/gfx9/d3dx_math.h"

class CBushou;
class widget;

using message_extras = std::vector<widget*>;

// The plain message that waits for a click; its result (0 clicked or cancelled, -1 for no
// text).
int32_t ShowMessage(const char* text, const CPoint* position = nullptr,
                    const message_extras* extras = nullptr, bool dim = true, bool frame = false);
// The plain message that also closes after the message wait (result 1 then).
int32_t ShowMessageList(const char* text, const CPoint* position = nullptr,
                        const message_extras* extras = nullptr, bool dim = true,
                        bool frame = false);
int32_t ShowMessageListStr(const std::string& text, const CPoint* position = nullptr,
                           const message_extras* extras = nullptr, bool dim = true,
                           bool frame = false);
// Yes (true) or no; the timed form answers no after 15 s.
bool AskYesNo(const char* text, const CPoint* position = nullptr,
              const message_extras* extras = nullptr, bool dim = true, bool frame = false,
              bool timed = false);
bool AskYesNoStr(const std::string& text, const CPoint* position = nullptr,
                 const message_extras* extras = nullptr, bool dim = true, bool frame = false,
                 bool timed = false);
// The tall question (room for four lines).
bool AskYesNoTall(const char* text, const CPoint* position = nullptr,
                  const message_extras* extras = nullptr, bool dim = true, bool frame = false);
inline bool AskYesNoLarge(const char* text, const CPoint* position = nullptr,
                          const message_extras* extras = nullptr, bool dim = true,
                          bool frame = false) {
  return AskYesNoTall(text, position, extras, dim, frame);
}
// One of count choices (1..9) captioned by labels (null: the bar's own captions); the
// chosen index, -1 when cancelled or for no text.
int32_t AskChoice(const char* text, int32_t count, const char* const* labels);

// The officer's words.
void ShowBushouMessage(const char* text, const CBushou* officer, const CPoint* position = nullptr,
                       const message_extras* extras = nullptr);
void ShowBushouMessageStr(const std::string& text, const CBushou* officer,
                          const CPoint* position = nullptr, const message_extras* extras = nullptr);
// Centred, with the camera at the map point (when given) while the box is open.
void ShowBushouMessageAt(const char* text, const CBushou* officer, const MapPoint* point);
bool AskBushouYesNo(const char* text, const CBushou* officer, const CPoint* position = nullptr,
                    const message_extras* extras = nullptr);
bool AskBushouYesNoStr(const std::string& text, const CBushou* officer,
                       const CPoint* position = nullptr, const message_extras* extras = nullptr);
void ShowBushouCornerMessage(const char* text, const CBushou* officer,
                             const message_extras* extras = nullptr,
                             const MapPoint* point = nullptr);
// The full-screen event message (picture, text, the officer left or right).
void ShowBushouEventMessage(const char* text, int32_t picture, const CBushou* officer,
                            bool officerLeft, const message_extras* extras = nullptr,
                            bool openTransition = true, bool closeTransition = true);
// The same with the picture's animation.
void ShowEventPictureMessage(const char* text, int32_t picture, const CBushou* officer,
                             bool officerLeft, const message_extras* extras = nullptr,
                             bool openTransition = true, bool closeTransition = true);
// Only while the field-battle scene is in its running state 4 (else 0 at once): 0 when the
// two-choice box was answered no, otherwise the battle goes on and 1.
int32_t ShowBattleMessage(const char* text, const CBushou* officer,
                          const message_extras* extras = nullptr, bool twoChoice = false);
inline int32_t ShowKaisenNoticeDialog(const char* text, const CBushou* officer,
                                      const message_extras* extras = nullptr,
                                      bool twoChoice = false) {
  return ShowBattleMessage(text, officer, extras, twoChoice);
}
// The camera's zoom to the distance (out before the move, in after it) and its move to the
// position, each waited for.
void MoveCameraModal(int32_t frames, float distance, const gfx9::D3DXVECTOR3* position);
void MoveCameraToMapPointModal(int32_t frames, float distance, const MapPoint* point);
