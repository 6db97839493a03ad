// The two small windows a quest's change of state opens:
//   CQuestNoticeDlg, the banner across the middle of the screen that a quest started, was
//     accomplished or failed: it fades in over 2.5 s with its jingle and map effect, holds
//     until the jingle ends, fades out over 0.5 s and closes by itself; a click (or key 0x2B)
//     during the fade-in shows it whole, after it starts the fade-out and stops the jingle.
//   CQuestAcceptDlg, the question whether the player takes a started top-level quest on:
//     its title and description with Accept (1) and Decline (0), or the Y and N keys.
// Neither closes on the right button. What the answer leads to is the quest rule's.
#pragma once

#include <cstdint>
#include <functional>

#include "game/ui/dialogs/dialog_base.h"

class framed_text_widget;
class image_button;
class picture_widget;

// What the banner plays through: the jingle (its channel, -1 for none), whether a channel
// still plays, a channel's stop with a fade, and the map effect (an instance the banner
// stops when it closes first; null for none).
struct quest_notice_services {
  std::function<int32_t(int32_t jingle)> play_jingle;
  std::function<bool(int32_t channel)> is_playing;
  std::function<void(int32_t channel, int32_t fadeMs)> stop_channel;
  std::function<void*(int32_t effect, const void* owner)> play_effect;
  std::function<void(void* effect)> stop_effect;
};
// The program's: the interface sounds and the stage's map effects at the camera's middle.
quest_notice_services LiveQuestNoticeServices();

class CQuestNoticeDlg final : public dialog_base {
 public:
  static constexpr int32_t kTypeId = 471;
  static constexpr int32_t kShowMs = 2500;
  static constexpr int32_t kFadeOutMs = 500;
  static constexpr int32_t kLongestStepMs = 67;
  static constexpr int32_t kFullAlpha = 128;
  static constexpr int32_t kSkipKey = 0x2B;

  CQuestNoticeDlg(int32_t quest, int32_t kind,
                  quest_notice_services services = LiveQuestNoticeServices());

  int32_t GetTypeId() const override { return kTypeId; }
  bool IsKindOf(int32_t id) const override { return id == kTypeId || dialog_base::IsKindOf(id); }
  void Initialize() override;
  void Finalize() override;
  void Update() override;
  void OnLButtonUp(const input_event& event) override;
  void OnKeyDown(const input_event& event) override;
  // The right button does nothing.
  void OnRButtonUp(const input_event& event) override { widget::OnRButtonUp(event); }

  picture_widget* GetBanner() const { return banner_; }
  framed_text_widget* GetCaption() const { return caption_; }
  framed_text_widget* GetTitle() const { return title_; }
  framed_text_widget* GetStatus() const { return status_; }
  int32_t GetBannerAlpha() const { return alpha_; }
  int32_t GetShowLeft() const { return showLeft_; }
  int32_t GetFadeLeft() const { return fadeLeft_; }
  int32_t GetJingleChannel() const { return channel_; }
  bool IsFadingOut() const { return fadingOut_; }

 private:
  void Skip();
  void SetBannerAlpha(int32_t alpha);

  int32_t quest_;
  int32_t kind_;
  quest_notice_services services_;
  int32_t channel_ = -1;
  bool fadingOut_ = false;
  uint32_t lastMs_ = 0;
  int32_t showLeft_ = kShowMs;
  int32_t fadeLeft_ = 0;
  int32_t alpha_ = 0;
  picture_widget* banner_ = nullptr;
  framed_text_widget* caption_ = nullptr;
  framed_text_widget* title_ = nullptr;
  framed_text_widget* status_ = nullptr;
  void* effect_ = nullptr;
};

class CQuestAcceptDlg final : public dialog_base {
 public:
  static constexpr int32_t kTypeId = 470;
  static constexpr CSize kSize{628, 237};
  static constexpr int32_t kAccept = 0;
  static constexpr int32_t kDecline = 1;

  explicit CQuestAcceptDlg(int32_t quest);

  int32_t GetTypeId() const override { return kTypeId; }
  bool IsKindOf(int32_t id) const override { return id == kTypeId || dialog_base::IsKindOf(id); }
  void Initialize() override;
  void OnKeyUp(const input_event& event) override;
  int32_t DoModal() override;

  void OnButton(widget* button);
  image_button* GetButton(int32_t index) const { return index == kAccept ? accept_ : decline_; }
  framed_text_widget* GetTitle() const { return title_; }
  framed_text_widget* GetDescription() const { return description_; }
  framed_text_widget* GetQuestion() const { return question_; }

 private:
  int32_t quest_;
  image_button* accept_ = nullptr;
  image_button* decline_ = nullptr;
  framed_text_widget* title_ = nullptr;
  framed_text_widget* description_ = nullptr;
  framed_text_widget* question_ = nullptr;
};

// The banner of the quest's change, run modally.
void RunQuestNoticeDlg(int32_t quest, int32_t kind);
// The accept question: true when the player takes the quest on.
bool RunQuestAcceptDlg(int32_t quest);
