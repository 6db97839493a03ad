// The officer editor's name and biography pages.
#include "game/screens/editor/bushou_edit_name_dlg.h"

#include "game/resource/get_msg.h"
#include "game/resource/wrap_text.h"
#include "game/save/edit_bushou_checks.h"
#include "game/screens/dialogs/bushou_edit_input_ctrl.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/dialogs/text_input_window.h"

namespace {

namespace be = bushou_edit;
namespace bep = bushou_edit_page;

// Counted up from the bottom of the 290-high page, the rule lies at 216 and the buttons at 226,
// both below the second name box, which ends at 193.
constexpr EditPageLayout kNameLayout{.size = {580, 290},
                                     .titleImage = 31444,
                                     .titleSize = {228, 32},
                                     .guide = {60, 53, 460, 46},
                                     .titleY = 10,
                                     .buttonsFromBottom = 64,
                                     // Above the buttons, within the frame, as on the
                                     // other pages.
                                     .lowerRuleFromBottom = 74};
constexpr int32_t kNameGuide = 19632;
constexpr int32_t kNameGuideWrap = 460;
constexpr int32_t kNameGuideSize = 18;
// The refused OK's explanation by check result (empty, pair, long, wide).
constexpr int32_t kNameRefusals[4] = {19652, 19633, 19634, 19994};

struct NameRow {
  const char* caption;
  layout_rect plate;
  layout_rect label;
  layout_rect box;
};
// Row 0 is the family name and row 1 the given name; Initialize pairs its texts and boxes by this
// order.
constexpr NameRow kNameRows[2] = {
    {"Last Name", {111, 115, 120, 24}, {121, 117, 100, 20}, {251, 115, 140, 28}},
    {"First Name", {111, 165, 120, 24}, {121, 167, 100, 20}, {251, 165, 140, 28}},
};
constexpr CPoint kNameBoxInset{10, 2};

constexpr EditPageLayout kBiographyLayout{
    .size = {580, 370}, .titleImage = 31457, .titleSize = {228, 32}};
constexpr int32_t kBiographyGuide = 19741;
constexpr int32_t kBiographyRefused = 19651;
constexpr layout_rect kBiographyBox{40, 98, 520, 150};
constexpr CPoint kBiographyInset{40, 19};
constexpr int32_t kBiographyLines = 6;
// One less than the field's size, which leaves room for the closing zero.
constexpr int32_t kBiographyMax = static_cast<int32_t>(CEditBushouData::kBiographySize) - 1;

CBushouEditInputCtrl* MakeNameBox(widget* parent, const layout_rect& rect, const char* text,
                                  int32_t maxLength, int32_t lines, CPoint inset) {
  return new CBushouEditInputCtrl(parent, rect.x, rect.y, rect.width, rect.height, inset.x, inset.y,
                                  maxLength, lines, text, edit_value::kText, text_input_mode::kAny,
                                  12, false);
}

}  // namespace

// ---- CBushouEditNameDlg -----------------------------------------------------------------

CBushouEditNameDlg::CBushouEditNameDlg() : CBushouEditHensyuuBaseDlg(kNameLayout) {}

void CBushouEditNameDlg::Initialize() {
  BuildPageFrame();
  // These point into record_, the page's working copy, so the boxes open with its present names.
  const char* texts[2] = {record_.familyName, record_.givenName};
  CBushouEditInputCtrl* boxes[2] = {};
  for (std::size_t row = 0; row < 2; ++row) {
    const NameRow& r = kNameRows[row];
    MakeEditCaption(GetFrame(), be::kFieldPlate, r.caption, r.plate, r.label);
    boxes[row] = MakeNameBox(GetFrame(), r.box, texts[row], edit_name::kMaxChars, 1, kNameBoxInset);
  }
  family_ = boxes[0];
  given_ = boxes[1];
  // With two boxes, next and previous both lead to the other one, so moving on from either never
  // runs out.
  family_->SetNextCtrl(given_);
  family_->SetPrevCtrl(given_);
  given_->SetNextCtrl(family_);
  given_->SetPrevCtrl(family_);
  fade_dialog_base::Initialize();
}

int32_t CBushouEditNameDlg::CheckNames() const {
  // Checks the names as record_ holds them, already cut to the fields. Update and OnButtonEnter
  // check the typed text instead, so an overlong name can be judged differently there.
  return CheckEditName(record_.familyName, record_.givenName);
}

int32_t CBushouEditNameDlg::DefaultGuide() const { return kNameGuide; }

void CBushouEditNameDlg::ShowWrappedDefault() {
  std::string wrapped;
  // The text is wrapped to the guide's width of 460 before it is shown. The id goes along with it,
  // so GetShown reports the message.
  WrapText(GetMsg(kNameGuide), wrapped, kNameGuideWrap, kNameGuideSize);
  GuideLine().ShowText(kNameGuide, wrapped);
}

void CBushouEditNameDlg::Update() {
  // -1 means that no message has been shown yet, so the default appears once, after the fade-in.
  if (GuideLine().GetShown() == -1 && GetFadeState() == fade_state::kNone) ShowWrappedDefault();
  // The typed texts, kept whole so the check sees what was typed; the record's fields cut.
  for (CBushouEditInputCtrl* box : {family_, given_}) {
    // Only a box whose text changed is copied, and its mark is cleared so that the same edit is
    // not taken again on the next update.
    if (box == nullptr || !box->IsChanged()) continue;
    box->ClearChanged();
    if (box == family_)
      record_.SetFamilyName(box->GetText());
    else
      record_.SetGivenName(box->GetText());
  }
  // Both boxes are set together in Initialize, so testing family_ covers given_ too.
  if (GetOkButton() != nullptr && family_ != nullptr) {
    // Uses the box texts, not record_: a name cut to fit the field would no longer look too long.
    const bool ok = CheckEditName(family_->GetText(), given_->GetText()) == edit_name::kValid;
    if (GetOkButton()->IsEnabled() != ok) GetOkButton()->SetEnabled(ok);
  }
  CBushouEditHensyuuBaseDlg::Update();
}

void CBushouEditNameDlg::Commit(CEditBushouData& record) const {
  // Only the name fields are written, so the other pages' values in record are left alone. The
  // readings have no box here and pass through from record_ as they are.
  record.SetFamilyName(record_.familyName);
  record.SetGivenName(record_.givenName);
  // The size is taken from the target array, so the copy is bounded by the field being written.
  CEditBushouData::SetText(record.familyReading, sizeof record.familyReading,
                           record_.familyReading);
  CEditBushouData::SetText(record.givenReading, sizeof record.givenReading, record_.givenReading);
}

void CBushouEditNameDlg::OnButtonEnter(image_button* button) {
  // Only the OK button has an explanation, and only once the boxes exist.
  if (button == nullptr || button->user_value != bep::kOkIndex || family_ == nullptr) return;
  const int32_t check = CheckEditName(family_->GetText(), given_->GetText());
  // A valid result must leave here: kNameRefusals has entries only for the four refusals and is
  // indexed by the result.
  if (check == edit_name::kValid) return;
  const int32_t id = kNameRefusals[check];
  // The too-long message is the only one that takes a number.
  GuideLine().ShowText(id, check == edit_name::kTooLong ? GetMsg(id, 1) : GetMsg(id));
}

void CBushouEditNameDlg::OnButtonLeave(image_button* button) {
  // Brings the default back even if no refusal was shown, wrapped again rather than by its plain
  // id.
  if (button != nullptr && button->user_value == bep::kOkIndex) ShowWrappedDefault();
}

// ---- CBushouEditRetsudenDlg -------------------------------------------------------------

CBushouEditRetsudenDlg::CBushouEditRetsudenDlg() : CBushouEditHensyuuBaseDlg(kBiographyLayout) {}

void CBushouEditRetsudenDlg::Initialize() {
  BuildPageFrame();
  // One box of up to 6 lines, opened with the working copy's biography.
  box_ = new CBushouEditInputCtrl(GetFrame(), kBiographyBox.x, kBiographyBox.y, kBiographyBox.width,
                                  kBiographyBox.height, kBiographyInset.x, kBiographyInset.y,
                                  kBiographyMax, kBiographyLines, record_.biography,
                                  edit_value::kText, text_input_mode::kAny, 12, false);
  fade_dialog_base::Initialize();
}

int32_t CBushouEditRetsudenDlg::DefaultGuide() const { return kBiographyGuide; }

void CBushouEditRetsudenDlg::Update() {
  if (box_ != nullptr && box_->IsChanged()) {
    box_->ClearChanged();
    record_.SetBiography(box_->GetText());
    // The stored text goes back into the box, so the player sees exactly what the record keeps if
    // it was cut. The name page does not do this, as its check needs the full typed text.
    box_->SetText(record_.biography);
  }
  if (GetOkButton() != nullptr && box_ != nullptr) {
    // The box was just matched to the record, so this judges the text that Commit will write.
    const bool ok = IsAllowedText(box_->GetText());
    if (GetOkButton()->IsEnabled() != ok) GetOkButton()->SetEnabled(ok);
  }
  CBushouEditHensyuuBaseDlg::Update();
}

void CBushouEditRetsudenDlg::Commit(CEditBushouData& record) const {
  // Writes the biography alone; other changes in record_ are not carried over.
  record.SetBiography(record_.biography);
}

void CBushouEditRetsudenDlg::OnButtonEnter(image_button* button) {
  // The explanation appears only while the text is refused; with an allowed text the default guide
  // stays.
  if (button != nullptr && button->user_value == bep::kOkIndex && box_ != nullptr &&
      !IsAllowedText(box_->GetText()))
    GuideLine().Show(kBiographyRefused);
}

void CBushouEditRetsudenDlg::OnButtonLeave(image_button* button) {
  if (button != nullptr && button->user_value == bep::kOkIndex) GuideLine().Show(kBiographyGuide);
}
