// CNameEditDlg: the dialog in which the player gives an officer a new given name. It shows
// the family name, opens the text entry for the given name from its box, checks the name
// (the guide line tells why OK is refused), warns about a namesake on OK and returns 1 when
// the player confirms; a cancel puts the given name back as it was.
#pragma once

#include <array>
#include <cstdint>

#include "game/ui/dialogs/text_result_dlg.h"

class CBushou;
class CBushouEditInputCtrl;
class CGuideMessageBar;
class image_button;

namespace widget_type {
inline constexpr int32_t kNameEditDlg = 188;
}  // namespace widget_type

// The guide line's messages: the plain prompt, a text with a space before an at sign, a name
// too long; the namesake question.
namespace name_edit_msg {
inline constexpr int32_t kPrompt = 17575;
inline constexpr int32_t kInvalid = 17399;
inline constexpr int32_t kTooLong = 17400;
inline constexpr int32_t kNamesake = 17643;
}  // namespace name_edit_msg

// The name checks, on bytes of code page 1252. A text is valid when it is not empty and no
// byte pair read from its start (offsets 0, 2, 4, ...) is a space followed by an at sign.
bool IsValidNameText(const char* text);
// The guide message of a family and a given name: kPrompt when either is empty or the name
// is fine, kInvalid, or kTooLong when the two together pass 12 bytes.
int32_t NameEditCheck(const char* family, const char* given);
// The officer whose name would be the edited one's namesake: another officer of the table with
// the same family and given text, outside id range 9, not one of the allowed pairs, and of id
// range 0 or not gone. Null when there is none.
const CBushou* FindNamesake(const CBushou* edited, const char* family, const char* given);

class CNameEditDlg final : public CTextResultDlg {
 public:
  static constexpr CSize kPanelSize{580, 290};
  static constexpr int32_t kMaxNameLength = 12;

  explicit CNameEditDlg(CBushou* officer);

  int32_t GetTypeId() const override { return widget_type::kNameEditDlg; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kNameEditDlg || CTextResultDlg::IsKindOf(id);
  }
  void Initialize() override;
  // The right release cancels (sound 37).
  void OnRButtonUp(const input_event& event) override;
  // 1 when confirmed, else 0.
  int32_t DoModal() override;

  // The given-name box's text into the officer and the box, then the check.
  void ApplyGivenName();
  // Enables or disables OK and sets the guide text.
  void Validate();
  // The namesake check, then result 1 and close.
  void OnOk();
  // The saved given name back, result 0, close.
  void OnCancel() override;

  CBushouEditInputCtrl* GetFamilyBox() const { return family_; }
  CBushouEditInputCtrl* GetGivenBox() const { return given_; }
  image_button* GetOkButton() const { return ok_; }
  image_button* GetCancelButton() const { return cancel_; }
  CGuideMessageBar* GetGuide() const { return guide_; }
  int32_t GetGuideMessage() const { return guide_message_; }
  widget* GetPanel() const { return panel_; }

 private:
  void SetGuideMessage(int32_t id);

  CBushou* officer_;
  widget* panel_ = nullptr;
  CBushouEditInputCtrl* family_ = nullptr;
  CBushouEditInputCtrl* given_ = nullptr;
  image_button* ok_ = nullptr;
  image_button* cancel_ = nullptr;
  CGuideMessageBar* guide_ = nullptr;
  int32_t guide_message_ = 0;
  std::array<char, 19> saved_given_{};
};

// Runs the name entry for the officer: 1 when the player confirmed a new name.
int32_t RunNameEditDlg(CBushou* officer);
