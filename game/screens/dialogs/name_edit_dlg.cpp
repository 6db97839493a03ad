// The officer name entry.
#include "game/screens/dialogs/name_edit_dlg.h"

#include <cstring>

#include "game/resource/get_msg.h"
#include "game/screens/dialogs/bushou_edit_input_ctrl.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/message_boxes.h"
#include "game/world/officers/bushou.h"
#include "game/world/world.h"

namespace {

using K = dialog_part_kind;

// The panel's fixed parts, relative to the panel.
constexpr dialog_part kNameEditParts[] = {
    {K::kFrame, {0, 0, 580, 290}, 30168},
    {K::kPicture, {209, 10, 162, 32}, 29192},
    {K::kLine, {14, 41, 552, 2}, 30127},
    {K::kLine, {14, 207, 552, 2}, 30127},
    {K::kFrame, {111, 93, 120, 24}, 29074},
    {K::kFrame, {111, 143, 120, 24}, 29074},
    {K::kLabel, {141, 95, 60, 20}, -1, 12, "Last Name"},
    {K::kLabel, {141, 143, 60, 20}, -1, 12, "First Name"},
    {K::kFrame, {251, 93, 140, 24}, 29074},
};
// The y of 346 lies past the panel's height of 290. Both button records therefore go through
// OnDialog before they become children of the dialog.
constexpr dialog_part kNameEditOk = {
    K::kButton, {186, 346, 104, 48}, -1, 0, nullptr, {31035, 31036, 31037, 31038, 31038}, 35};
constexpr dialog_part kNameEditCancel = {
    K::kButton, {294, 346, 104, 48}, -1, 0, nullptr, {31023, 31024, 31025, 31026, 31026}, 37};
constexpr layout_rect kFamilyBox = {251, 93, 140, 28};
constexpr layout_rect kGivenBox = {251, 143, 140, 28};
constexpr CPoint kNameEditGuide{90, 53};
// The same sound as in the Cancel button's record. The right release does not click that button,
// so OnRButtonUp plays it itself.
constexpr int32_t kNameEditCancelSound = 37;
constexpr int32_t kNameEditCancelSoundMode = 3;

// Officers who share a name in the scenarios by design: never namesakes of each other.
constexpr std::pair<int32_t, int32_t> kAllowedNamesakes[] = {{458, 1185}, {818, 820}, {968, 970}};
// Officers of this id range never count as namesakes.
constexpr int32_t kNamesakeFreeRange = 9;

// A part placed relative to the panel, moved onto the dialog.
dialog_part OnDialog(dialog_part part, const widget* panel) {
  // The record is taken by value, so the constexpr original stays relative to the panel. On a 1024
  // x 768 screen the panel stands at (222, 239), which puts OK at (408, 585).
  part.rect.x += panel->x;
  part.rect.y += panel->y;
  return part;
}

bool IsAllowedNamesakePair(int32_t a, int32_t b) {
  // The pairs are listed in one order only, so both directions are compared: editing 1185 against
  // 458 matches just as 458 against 1185 does.
  for (const auto& [first, second] : kAllowedNamesakes)
    if ((a == first && b == second) || (a == second && b == first)) return true;
  return false;
}

}  // namespace

bool IsValidNameText(const char* text) {
  if (text == nullptr || text[0] == '\0') return false;
  // Testing both bytes keeps the step of two from jumping over the terminator; a last odd byte is
  // not examined. "AB @" splits into "AB" and " @" and is refused, while "A @B" splits into "A "
  // and "@B" and passes.
  for (const char* at = text; at[0] != '\0' && at[1] != '\0'; at += 2)
    if (at[0] == ' ' && at[1] == '@') return false;
  return true;
}

// The tests run in a fixed order: empty, invalid, too long. An empty name gets the same code as a
// good one, so a caller that needs a usable name must test for emptiness itself, as Validate does.
int32_t NameEditCheck(const char* family, const char* given) {
  const std::size_t f = family != nullptr ? std::strlen(family) : 0;
  const std::size_t g = given != nullptr ? std::strlen(given) : 0;
  if (f == 0 || g == 0) return name_edit_msg::kPrompt;
  if (!IsValidNameText(family) || !IsValidNameText(given)) return name_edit_msg::kInvalid;
  // The limit is on the sum in bytes: 6 + 6 = 12 passes, 6 + 7 = 13 does not.
  if (f + g > static_cast<std::size_t>(CNameEditDlg::kMaxNameLength))
    return name_edit_msg::kTooLong;
  return name_edit_msg::kPrompt;
}

const CBushou* FindNamesake(const CBushou* edited, const char* family, const char* given) {
  const CWorld* world = GetWorld();
  if (world == nullptr || family == nullptr || given == nullptr) return nullptr;
  // Without an edited officer the id is -1, which occurs in no allowed pair, so no pair exempts a
  // match then.
  const int32_t editedId = edited != nullptr ? edited->GetIndex() : -1;
  // Walks from the start of id range 0 to the end of the last range, so officers of each range are
  // visited.
  for (auto it = world->BushouRangeBegin(0); it != world->BushouRangeEnd(kBushouIdRangeCount - 1);
       ++it) {
    const CBushou* other = *it;
    if (other == nullptr || other == edited) continue;
    // The comparison is exact, byte for byte and case-sensitive, and both parts of the name must
    // match.
    if (std::strcmp(other->GetFamilyNameText(), family) != 0 ||
        std::strcmp(other->GetGivenNameText(), given) != 0)
      continue;
    const int32_t range = GetBushouIdRange(other);
    // An exempt officer only skips this entry. The search goes on, as a later officer with the
    // same name may still count.
    if (range == kNamesakeFreeRange || IsAllowedNamesakePair(editedId, other->GetIndex())) continue;
    // In id range 0 a namesake counts even when gone; in the other ranges only while not gone.
    if (range == 0 || !other->IsGone()) return other;
  }
  return nullptr;
}

// The dialog edits the officer directly: each edit writes the given name into the record, OK
// merely leaves it there, and Cancel copies the saved bytes back. The officer is not owned and has
// to outlive the dialog; null is accepted and leaves the boxes empty.
CNameEditDlg::CNameEditDlg(CBushou* officer) : officer_(officer) {}

void CNameEditDlg::Initialize() {
  // Building once also protects the saved name: a repeated Initialize does not replace it with one
  // already edited.
  if (panel_ == nullptr) {
    const CSize screen = GetUiHost().GetScreenSize();
    panel_ = new widget(this, (screen.cx - kPanelSize.cx) / 2, (screen.cy - kPanelSize.cy) / 2,
                        kPanelSize.cx, kPanelSize.cy, 1);
    for (const dialog_part& part : kNameEditParts) MakeDialogPart(panel_, part);
    const char* family = officer_ != nullptr ? officer_->GetFamilyNameText() : "";
    const char* given = officer_ != nullptr ? officer_->GetGivenNameText() : "";
    family_ = new CBushouEditInputCtrl(panel_, kFamilyBox.x, kFamilyBox.y, kFamilyBox.width,
                                       kFamilyBox.height, family, kMaxNameLength);
    // The family name is for display only, but its box is still read when OK looks for a namesake.
    family_->SetEnabled(false);
    given_ = new CBushouEditInputCtrl(panel_, kGivenBox.x, kGivenBox.y, kGivenBox.width,
                                      kGivenBox.height, given, kMaxNameLength);
    given_->edited.Connect([this](widget*) { ApplyGivenName(); });
    // The buttons stand below the panel: on the dialog, at their places from the panel's.
    ok_ = static_cast<image_button*>(MakeDialogPart(this, OnDialog(kNameEditOk, panel_)));
    ok_->sig_click.Connect([this](widget*) { OnOk(); });
    cancel_ = static_cast<image_button*>(MakeDialogPart(this, OnDialog(kNameEditCancel, panel_)));
    cancel_->sig_click.Connect([this](widget*) { OnCancel(); });
    // The copy must be taken before SetGivenName is called further down, or Cancel would restore
    // the rewritten name. It takes all 19 bytes of the array, so givenName must be at least that
    // long.
    if (officer_ != nullptr)
      std::memcpy(saved_given_.data(), officer_->givenName, saved_given_.size());
    guide_ = new CGuideMessageBar(this, guide_bar::kPlainMode);
    const CPoint at = panel_->GetAbsolutePosition() + kNameEditGuide;
    guide_->ShowAt(&at);
    SetGuideMessage(name_edit_msg::kPrompt);
    // The box's text once into the officer, unchecked: OK starts enabled.
    if (officer_ != nullptr) officer_->SetGivenName(given_->GetText().c_str());
  }
  CTextResultDlg::Initialize();
}

int32_t CNameEditDlg::DoModal() {
  // Cleared at each run, so a close that bypasses OnOk reports 0 and an earlier confirmation is
  // not repeated.
  result = 0;
  CTextResultDlg::DoModal();
  return result;
}

void CNameEditDlg::OnRButtonUp(const input_event& event) {
  OnCancel();
  GetUiHost().PlaySe(kNameEditCancelSound, 0, kNameEditCancelSoundMode);
  // The call names widget directly, so it steps over any handler of the classes between; the
  // cancelling has already been done by OnCancel.
  widget::OnRButtonUp(event);
}

void CNameEditDlg::ApplyGivenName() {
  if (officer_ == nullptr) return;
  // The field keeps at most its 18 bytes and the terminator.
  officer_->SetGivenName(given_->GetText().c_str());
  // The box is refilled from the record, so the player sees the name as it was stored, even if it
  // was cut. Validate then judges that stored text.
  given_->SetText(officer_->givenName);
  Validate();
}

// Judges the officer's stored name, not the box's text, so the name must be stored before this is
// called.
void CNameEditDlg::Validate() {
  const int32_t message = officer_ != nullptr ? NameEditCheck(officer_->GetFamilyNameText(),
                                                              officer_->GetGivenNameText())
                                              : name_edit_msg::kPrompt;
  // kPrompt does not prove the name usable, because NameEditCheck also returns it for an empty
  // part. With an empty given name the guide keeps the plain prompt while OK is disabled. The null
  // test comes first and guards the dereferences after it.
  const bool refused = message != name_edit_msg::kPrompt || officer_ == nullptr ||
                       officer_->GetFamilyNameText()[0] == '\0' ||
                       officer_->GetGivenNameText()[0] == '\0';
  ok_->SetEnabled(!refused);
  SetGuideMessage(message);
}

// Nothing is written here, since the name is already in the record. The validity check is not
// repeated; Validate governs it through the state of the OK button.
void CNameEditDlg::OnOk() {
  if (IsClosing()) return;
  const CBushou* namesake =
      FindNamesake(officer_, family_->GetText().c_str(), given_->GetText().c_str());
  // Answering no leaves the dialog open with result still 0, so the player can change the name or
  // press OK again.
  if (namesake != nullptr && !AskYesNo(GetMsg(name_edit_msg::kNamesake))) return;
  result = 1;
  Close();
}

void CNameEditDlg::OnCancel() {
  // Once OK has begun to close the dialog, a late cancel must not undo the confirmed name.
  if (IsClosing()) return;
  // Byte for byte, what follows the terminator too.
  if (officer_ != nullptr)
    std::memcpy(officer_->givenName, saved_given_.data(), saved_given_.size());
  result = 0;
  Close();
}

// Needs guide_, so Initialize calls it only after creating the bar.
void CNameEditDlg::SetGuideMessage(int32_t id) {
  guide_message_ = id;
  guide_->SetText(GetMsg(id), -1);
}

int32_t RunNameEditDlg(CBushou* officer) {
  CNameEditDlg dialog(officer);
  const int32_t confirmed = dialog.DoModal();
  // Finalizes the dialog while it still exists on this stack frame, unless that has happened
  // already. On 1 the new name is already in the officer, so the caller has nothing to copy.
  if (!dialog.HasState(widget_state::kFinalized)) dialog.Finalize();
  return confirmed;
}
