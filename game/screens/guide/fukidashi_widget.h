// CFukidashiWidget: one officer's speech balloon, a line shown for three seconds beside its
// speaker. A free balloon has no speaker, is hidden, unparented and stands at (54, 3); the
// balloon manager (gaikou_hentou_manager.h) hands balloons out, and the map plates anchor
// them to a plate's element or a field battle's name plate takes one as its child.
#pragma once

#include <cstdint>

#include "game/ui/core/widget.h"

class CBushou;
class CMapObject;
class CSeiryoku;
class draw_element;
class frame_widget;
class framed_text_widget;
class picture_widget;

namespace widget_type {
inline constexpr int32_t kFukidashiWidget = 34;
}  // namespace widget_type

namespace fukidashi {
inline constexpr CPoint kFreePosition{54, 3};
inline constexpr CSize kFreeSize{332, 48};
// How long a line stays, in toolkit milliseconds.
inline constexpr uint32_t kShowMs = 3000;
inline constexpr int32_t kFrameImage = 30168;
// The badge's pictures by the speaker's side.
inline constexpr int32_t kOwnBadge = 32081;
inline constexpr int32_t kFriendBadge = 32080;
inline constexpr int32_t kOtherBadge = 32079;
// The badge's height for a two-line text outside a battle (the unit plates frame it taller).
inline constexpr int32_t kTallBadgeHeight = 40;
// System option 40 at this value hides every balloon while a field battle runs.
inline constexpr int32_t kHideInBattleOption = 40;
}  // namespace fukidashi

class CFukidashiWidget final : public widget {
 public:
  CFukidashiWidget();

  int32_t GetTypeId() const override { return widget_type::kFukidashiWidget; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kFukidashiWidget || widget::IsKindOf(id);
  }
  // Makes the frame, the badge and the label, and hides the balloon.
  void Initialize() override;
  // A line older than three seconds frees the balloon.
  void Update() override;
  // Visibility (suppressed, a battle about to start, option 40 in a battle, no anchor) and
  // the anchor's position.
  void PostUpdate() override;
  void OnRButtonUp(const input_event& event) override;

  // Fills the balloon with a line: the layout (plain frame for a base or a tribe, else the
  // side's badge), the size from the text, and the start time.
  void Setup(const char* text, const CBushou* speaker, const CMapObject* source);
  using widget::Setup;
  // Frees the balloon: no speaker, hidden, unparented, back at (54, 3).
  void Dismiss();

  // The line has stood longer than its three seconds at `now` (unsigned difference, so the
  // 32-bit clock's wrap neither ends a fresh line nor keeps an old one).
  bool IsExpired(uint32_t now) const;

  const CBushou* GetSpeaker() const { return speaker_; }
  const CMapObject* GetSource() const { return source_; }
  // The label's text ("" while free).
  const char* GetText() const;
  uint32_t GetStartTime() const { return startTime_; }
  draw_element* GetAnchor() const { return anchor_; }
  void SetAnchor(draw_element* anchor) { anchor_ = anchor; }
  frame_widget* GetFrame() const { return frame_; }
  picture_widget* GetBadge() const { return badge_; }
  framed_text_widget* GetLabel() const { return label_; }

  // While non-zero the balloon is hidden; the plates write it directly.
  uint32_t suppressed = 0;

 private:
  // The badge picture and the layout for the source's side; false for the plain frame.
  bool ChooseLayout(const CMapObject* source);
  void SizeToText(bool badgeLayout);

  const CBushou* speaker_ = nullptr;
  const CMapObject* source_ = nullptr;
  frame_widget* frame_ = nullptr;
  picture_widget* badge_ = nullptr;
  framed_text_widget* label_ = nullptr;
  uint32_t startTime_ = 0;
  draw_element* anchor_ = nullptr;
};

// The badge picture for a line whose source belongs to `owner` (null: no owner): the own
// side's, a friend's (agreement, marriage, vassalage either way, coalition, shared suzerain)
// or another side's, as the player's clan sees it.
int32_t FukidashiBadgeFor(const CSeiryoku* owner);
