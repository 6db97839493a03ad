// CDoumeiKeizokuDlg: the extension of an alliance about to run out. Three terms (6, 12 or 24
// months) each cost the ally's friendship for the player; the longer terms open only while
// that friendship reaches their cost. Confirm answers 1 with the chosen term, a confirmed
// decline 0 with choice -1; the caller extends the alliance and pays the cost.
#pragma once

#include <array>
#include <cstdint>

#include "game/ui/dialogs/fade_dialog_base.h"

class CKoushouChoiceButton;
class CSeiryoku;
class CShinyouHintIcon;
class frame_widget;
class framed_text_widget;
class group_button;
class image_button;
class picture_widget;

namespace doumei_keizoku {
inline constexpr std::int32_t kFrameWidth = 476;
inline constexpr std::int32_t kFrameHeight = 191;
// The question asked before a decline while option 66 is on.
inline constexpr std::int32_t kDeclineOption = 66;
inline constexpr std::int32_t kDeclineQuestion = 17319;
inline constexpr std::int32_t kExplanationMsg = 18340;
inline constexpr std::int32_t kTooDearMsg = 18341;
inline constexpr std::int32_t kHelpKey = 112;
inline constexpr std::int32_t kHelpSound = 61;
inline constexpr std::int32_t kCancelSound = 37;
}  // namespace doumei_keizoku

class CDoumeiKeizokuDlg final : public fade_dialog_base {
 public:
  enum Label : std::size_t { kCaption, kExplanation, kFriendship, kFriendshipAfter, kLabelCount };
  enum Button : std::size_t { kConfirm, kDecline, kButtonCount };
  static constexpr std::int32_t kTermCount = 3;

  CDoumeiKeizokuDlg(const CSeiryoku* computer, const CSeiryoku* player);

  int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(int32_t id) const override { return id == -1 || fade_dialog_base::IsKindOf(id); }
  void Initialize() override;
  int32_t DoModal() override;
  // With option 43: the decline, as its button.
  void OnRButtonUp(const input_event& event) override;
  // F1 opens the help over the hidden dialog.
  void OnKeyUp(const input_event& event) override;
  // Backspace does not cancel.
  void OnKeyDown(const input_event& event) override { widget::OnKeyDown(event); }

  void OnChoicePressed(std::int32_t choice);
  void OnChoiceHover(std::int32_t choice);
  void Confirm();
  void Decline();
  void Refresh() override;

  std::int32_t GetChoice() const { return choice_; }
  framed_text_widget* GetLabel(Label l) const { return labels_[l]; }
  image_button* GetButton(Button b) const { return buttons_[b]; }
  CKoushouChoiceButton* GetTerm(std::int32_t i) const { return terms_[std::size_t(i)]; }

 private:
  void HideAll();
  void RefreshTexts();
  void RefreshChoiceStates();

  const CSeiryoku* computer_;
  const CSeiryoku* player_;
  std::int32_t choice_ = 0;
  frame_widget* main_ = nullptr;
  std::array<framed_text_widget*, kLabelCount> labels_{};
  std::array<image_button*, kButtonCount> buttons_{};
  group_button* group_ = nullptr;
  std::array<CKoushouChoiceButton*, kTermCount> terms_{};
  CShinyouHintIcon* hint_ = nullptr;
};

// The term the player extends the alliance by (0..2), or -1 when he declines.
std::int32_t RunDoumeiKeizokuDlg(const CSeiryoku* computer, const CSeiryoku* player);
