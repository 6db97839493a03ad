// The officer editor's face selection and face confirmation.
#include "game/screens/editor/bushou_edit_kao_dlgs.h"

#include <algorithm>
#include <utility>

#include "game/save/hist_edit_store.h"
#include "game/screens/startup/framed_panel.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/controls/tab_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_input.h"
#include "game/ui/lists/scrollbar.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/kao_picture.h"

namespace {

namespace be = bushou_edit;
namespace bek = bushou_edit_kao;

// ---- the confirmation -------------------------------------------------------------------

constexpr CSize kDecideFrame{388, 322};
// Inset 14 on both sides: 14 + 360 leaves 14 of the frame's 388.
constexpr layout_rect kDecideRule{14, 260, 360, 2};
constexpr CPoint kDecideFace{74, 10};
constexpr layout_rect kDecideButton{88, 269, be::kButtonWidth, be::kButtonHeight};
constexpr layout_rect kDecideBack{196, 269, be::kButtonWidth, be::kButtonHeight};
// Size selector handed to GetKaoPictureId, as kMediumKao is for the grid. It is not a picture
// number.
constexpr int32_t kLargeKao = 3;
// The large face drawn through the 240 x 240 portrait style.
constexpr int32_t kDecideFaceStyle = 17;

// ---- the selection ----------------------------------------------------------------------

constexpr EditPageLayout kKaoSelectLayout{
    .size = {1004, 543}, .titleImage = 31456, .titleSize = {228, 32}, .hasOk = false};
// Indexed by category number, not by tab position. Initialize looks captions up through tabs_, so
// the order here must follow the category numbering.
constexpr const char* kKaoCaptions[kKaoCategoryCount] = {
    "Unique", "In-game1", "In-game2", "In-game3", "In-game4", "Male", "Female",
    "Ex.1",   "Cap1",     "Cap2",     "Cap3",     "Cap4",     "Cap5"};
// Thirteen tabs of 74 take 962 pixels, so even a record offering all the categories fits the 976
// width.
constexpr layout_rect kKaoTabs{14, 75, 976, 28};
constexpr CSize kKaoTab{74, 28};
constexpr layout_rect kKaoPage{0, 32, 976, 370};
// The cell is the spacing and the button is 2 pixels smaller each way, which leaves a thin gap
// between faces.
constexpr CSize kKaoCell{136, 124};
constexpr CSize kKaoButton{134, 122};
constexpr CPoint kKaoPicture{14, 4};
constexpr layout_rect kKaoUser{6, 72, 120, 40};
constexpr CPoint kKaoBar{958, 0};
constexpr int32_t kKaoBarLength = 367;
// The thumb for three rows or fewer, and the span the thumb sizes share.
constexpr int32_t kKaoThumb = 329;
// Three times 329, so dividing by three rows gives 329 again and the thumb shrinks without a jump:
// four rows give 246.
constexpr int32_t kKaoThumbSpan = 987;
// The wheel answers from 32 to 452 pixels below the frame's top, 976 wide.
constexpr int32_t kKaoWheelTop = 32;
constexpr int32_t kKaoWheelBottom = 452;
constexpr int32_t kKaoWheelWidth = 976;
constexpr int32_t kKaoHoverSound = 57;
constexpr int32_t kMediumKao = 2;
// The medium face drawn through the 102 x 60 portrait style, whatever its picture's size (a
// custom portrait's medium picture is 204 x 120).
constexpr int32_t kKaoFaceStyle = 9;
constexpr state_image_ids kKaoButtonLook = {31470, 31473, 31471, 31472, -1, 31472};
// Differs from the plain look in the first and third entries, which both become 31472. Edit the
// two sets together.
constexpr state_image_ids kKaoMarkedLook = {31472, 31473, 31472, 31472, -1, 31472};

// Rounds up, so a part-filled last row counts as a row. No faces gives 0 rows.
int32_t RowsOf(std::size_t faces) {
  return static_cast<int32_t>((faces + bek::kColumns - 1) / bek::kColumns);
}

// Divides only when rows exceed kRows, so 0 rows never reaches the division.
int32_t ThumbOf(int32_t rows) { return rows <= bek::kRows ? kKaoThumb : kKaoThumbSpan / rows; }

}  // namespace

// ---- CBushouEditKaoDecideDlg ------------------------------------------------------------

CBushouEditKaoDecideDlg::CBushouEditKaoDecideDlg(int32_t kaoId)
    : fade_dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, true),
      kao_(kaoId) {
  // Starts as the refusal value, the same one Choose(false) passes to EndModal, so the caller
  // reads anything but an explicit acceptance as no.
  result = 0;
  cancelable = true;
}

// The frame is centred by halves: on a 1024 x 768 screen it starts at 318, 223. The children are
// placed relative to the frame, and the base Initialize runs once they exist.
void CBushouEditKaoDecideDlg::Initialize() {
  const CSize screen = GetUiHost().GetScreenSize();
  widget* frame =
      MakeFramedPanel(this, be::kFrameImage,
                      {screen.cx / 2 - kDecideFrame.cx / 2, screen.cy / 2 - kDecideFrame.cy / 2,
                       kDecideFrame.cx, kDecideFrame.cy});
  CreatePictureWidgetInRect(frame, kDecideRule, 1, true, be::kRuleImage);
  face_ = new styled_picture_widget(frame, GetKaoPictureId(kao_, kLargeKao), kDecideFace.x,
                                    kDecideFace.y, kDecideFaceStyle);
  decide_ = MakeEditButton(frame, be::kOkImages, "", kDecideButton, 1);
  back_ = MakeEditButton(frame, be::kBackImages, "", kDecideBack, 0, be::kBackSound);
  decide_->sig_click.Connect([this](widget*) { Choose(true); });
  back_->sig_click.Connect([this](widget*) { Choose(false); });
  fade_dialog_base::Initialize();
}

// Both buttons and OnCancel end here. The closing test makes the first choice stand, since later
// clicks during the close are dropped. Accepting leaves the back button visible, while refusing
// hides both.
void CBushouEditKaoDecideDlg::Choose(bool decide) {
  if (IsClosing()) return;
  decide_->SetHidden(true);
  if (!decide) back_->SetHidden(true);
  EndModal(decide ? 1 : 0);
}

// Works only while the cancel option is on. The sound is played here because no button was
// clicked, and after the tests, so an ignored cancel stays silent.
void CBushouEditKaoDecideDlg::OnCancel() {
  if (IsClosing() || !IsEditCancelOptionOn()) return;
  GetUiHost().PlaySe(be::kBackSound, 0, 3);
  Choose(false);
}

// ---- CBushouEditKaoSelectDlg ------------------------------------------------------------

CBushouEditKaoSelectDlg::CBushouEditKaoSelectDlg() : CBushouEditHensyuuBaseDlg(kKaoSelectLayout) {
  // -1 marks an empty cell. OnFaceClick ignores such cells, so nothing can be chosen before
  // RefreshPage fills them.
  shown_.fill(-1);
}

// Call before DoModal: Initialize builds the pages from tabs_ and the record. tabs_ maps a tab
// position to a category, while grid_ and bars_ are indexed by tab position.
void CBushouEditKaoSelectDlg::Setup(const CEditBushouData& record, bool inGame) {
  SetRecord(record);
  SetInGameMode(inGame);
  tabs_ = KaoTabCategories(record.sourceId);
}

// A negative selection is raised to 0, so the result can index grid_ and bars_ directly.
int32_t CBushouEditKaoSelectDlg::GetCurrentTab() const {
  return tab_widget_ != nullptr ? std::max(tab_widget_->GetCurSel(), 0) : 0;
}

// Scroll distance that stands for one row. Ten rows give a thumb of 98, and (329 - 98) / 7 hidden
// rows gives 33. It is 0 when all rows fit, so callers must not divide by it unchecked.
int32_t CBushouEditKaoSelectDlg::RowStep(int32_t tab) const {
  const int32_t rows = RowsOf(grid_[static_cast<std::size_t>(tab)].size());
  return rows > bek::kRows ? (kKaoThumb - ThumbOf(rows)) / (rows - bek::kRows) : 0;
}

void CBushouEditKaoSelectDlg::Initialize() {
  // Fallback for a page opened without tabs from Setup. Inputs supplied beforehand are likewise
  // kept, and gathered here only when absent.
  if (tabs_.empty()) tabs_ = KaoTabCategories(record_.sourceId);
  if (!has_inputs_) inputs_ = GatherKaoCategoryInputs(record_, store_);
  BuildPageFrame();
  GuideLine().Clear();
  const CPoint origin = GetFrameOrigin();
  tab_widget_ = new tab_widget(this, origin.x + kKaoTabs.x, origin.y + kKaoTabs.y, kKaoTabs.width,
                               kKaoTabs.height, 1);
  tab_widget_->SetPassEventsToParent(true);
  tab_widget_->hit_options |= widget_hit::kViaChildren;
  // All pages and face lists come first, because the buttons need page 0 as parent and the
  // scrollbars need the row counts.
  for (std::size_t t = 0; t < tabs_.size(); ++t) {
    const int32_t category = tabs_[t];
    grid_[t] = FillKaoCategory(category, inputs_);
    auto* page =
        new part_widget(tab_widget_, kKaoPage.x, kKaoPage.y, kKaoPage.width, kKaoPage.height);
    page->state |= widget_state::kInput;
    page->SetPassEventsToParent(true);
    AddStandardTab(*tab_widget_, page, kKaoCaptions[category], kKaoTab.cx, kKaoTab.cy);
  }
  tab_widget_->SetPassEventsAll(true);
  users_ = BuildKaoUsers(ActiveHistEditStore, store_);

  // One set of buttons serves every tab. It is created on the first page and moved by OnTabChange,
  // so a button's index means a cell on screen and not a face.
  widget* first = tab_widget_->GetPage(0);
  for (int32_t i = 0; i < bek::kButtons; ++i) {
    const layout_rect rect{(i % bek::kColumns) * kKaoCell.cx, (i / bek::kColumns) * kKaoCell.cy,
                           kKaoButton.cx, kKaoButton.cy};
    image_button* button = MakeEditButton(first, {31470, 31471, 31472, 31473}, "", rect, i);
    button->enter_sound = kKaoHoverSound;
    // The wheel over a face goes on to the page, which scrolls the faces.
    button->SetPassEventsToParent(true);
    button->SetStateImages(kKaoButtonLook);
    button->sig_click.Connect([this, i](widget*) { OnFaceClick(i); });
    buttons_[static_cast<std::size_t>(i)] = button;
    // Created without a picture (-1). RefreshPage supplies the image, the hidden state and the
    // user's name for the cell.
    auto* picture =
        new styled_picture_widget(button, -1, kKaoPicture.x, kKaoPicture.y, kKaoFaceStyle);
    picture->SetPassEventsToParent(true);
    pictures_[static_cast<std::size_t>(i)] = picture;
    users_labels_[static_cast<std::size_t>(i)] =
        MakeEditCaption(button, -1, "", {}, kKaoUser, be::kValueLook);
  }

  for (std::size_t t = 0; t < tabs_.size(); ++t) {
    const int32_t rows = RowsOf(grid_[t].size());
    const int32_t thumb = ThumbOf(rows);
    const int32_t step = RowStep(static_cast<int32_t>(t));
    // Built from whole steps so that rounding leaves no remainder: eight rows give thumb 123 and
    // step 41, hence 123 + 41 * 5 = 328 and not 329. What lies beyond the thumb is exactly one
    // step per hidden row.
    const int32_t range = thumb + step * std::max(rows - bek::kRows, 0);
    auto* bar = new scrollbar(tab_widget_->GetPage(static_cast<int32_t>(t)), kKaoBar.x, kKaoBar.y);
    bar->SetPassEventsToParent(true);
    bar->Create(kKaoBarLength, 0, 0, range);
    // At least 1 even where step is 0, for a tab whose rows all fit.
    bar->line_step = std::max(step, 1);
    bar->SetRange(0, range, thumb);
    bar->sig_changed.Connect([this](widget*) { RefreshPage(); });
    bars_[t] = bar;
  }

  // The first tab holding the current face, scrolled to its row.
  int32_t start = 0;
  // If no tab holds the face, both values stay 0 and the page opens at the top of the first tab.
  std::size_t index = 0;
  for (std::size_t t = 0; t < tabs_.size(); ++t) {
    const auto found = std::find(grid_[t].begin(), grid_[t].end(), current_);
    if (found == grid_[t].end()) continue;
    start = static_cast<int32_t>(t);
    index = static_cast<std::size_t>(found - grid_[t].begin());
    break;
  }
  // Connected before SelectTab, so a change signalled by that call already brings the buttons to
  // the chosen page.
  tab_widget_->sig_tab_changed.Connect([this](widget*) { OnTabChange(); });
  tab_widget_->SelectTab(start);
  // A face in the first row needs no scrolling. Otherwise row times step is the position
  // RefreshPage divides back: row 5 of ten is 5 * 33 = 165, and 165 / 33 is 5.
  if (index >= bek::kColumns) {
    bars_[static_cast<std::size_t>(start)]->SetScrollPosQuiet(
        static_cast<int32_t>(index / bek::kColumns) * RowStep(start));
  }
  // Called directly so the cells are filled whether or not the tab selection or the scroll
  // position raised a signal.
  RefreshPage();
  fade_dialog_base::Initialize();
}

// Moves the shared buttons to the page now showing, at their old x and y, so the grid looks the
// same on each tab. Pictures and name labels are children of the buttons and go with them.
void CBushouEditKaoSelectDlg::OnTabChange() {
  widget* page = tab_widget_->GetCurrentPage();
  if (page == nullptr) return;
  for (image_button* button : buttons_)
    if (button != nullptr && button->GetParent() != page)
      button->Reparent(page, button->x, button->y);
  RefreshPage();
}

// Recomputes every cell from the current tab and its scrollbar, and keeps nothing from the last
// pass. Tab changes, scrolling and Initialize all end here, so it must remain repeatable.
void CBushouEditKaoSelectDlg::RefreshPage() {
  if (tab_widget_ == nullptr) return;
  const int32_t tab = GetCurrentTab();
  const std::vector<int32_t>& faces = grid_[static_cast<std::size_t>(tab)];
  const int32_t step = RowStep(tab);
  const scrollbar* bar = bars_[static_cast<std::size_t>(tab)];
  // Division drops the remainder, so the grid moves by whole rows: with step 33, position 200
  // shows row 6 first. The test on step also avoids dividing by zero when all rows fit.
  first_row_ = step > 0 && bar != nullptr ? bar->GetPosition() / step : 0;
  for (int32_t i = 0; i < bek::kButtons; ++i) {
    const auto n = static_cast<std::size_t>(i);
    image_button* button = buttons_[n];
    const std::size_t at = static_cast<std::size_t>(first_row_ * bek::kColumns + i);
    // Cells past the end of the list get -1, which disables the button, hides the picture and
    // blanks the name.
    const int32_t kao = at < faces.size() ? faces[at] : -1;
    shown_[n] = kao;
    // The mark follows the record's face, while the opening tab and row follow current_.
    // RunKaoSelection gives both the same id.
    marked_[n] = kao != -1 && kao == record_.kaoId;
    button->SetEnabled(kao != -1);
    button->SetStateImages(marked_[n] ? kKaoMarkedLook : kKaoButtonLook);
    const int32_t picture = kao != -1 ? GetKaoPictureId(kao, kMediumKao) : -1;
    pictures_[n]->SetImage(picture);
    pictures_[n]->SetHidden(picture < 0);
    // Users are looked up by the medium picture number, not by the face id, so the lookup is
    // skipped when the face has no picture.
    const CBushou* user = picture >= 0 ? FirstKaoUser(users_, picture) : nullptr;
    users_labels_[n]->SetText(user != nullptr ? user->GetNameTwoLines() : "");
  }
  // After a wheel turn a new face may lie under a still pointer, so the hover sound is played
  // here. Clearing the flag keeps it to one sound per turn, and refreshes from other causes stay
  // silent.
  if (wheel_ && IsOverFaceButton(GetMousePosition())) {
    GetUiHost().PlaySe(kKaoHoverSound, 0, 3);
    wheel_ = false;
  }
}

// Right and lower edges are excluded, so the gaps between buttons count as outside. Every button
// must exist, since none is tested for null.
bool CBushouEditKaoSelectDlg::IsOverFaceButton(CPoint point) const {
  for (const image_button* button : buttons_) {
    const CPoint at = button->GetAbsolutePosition();
    if (point.x >= at.x && point.x < at.x + button->width && point.y >= at.y &&
        point.y < at.y + button->height)
      return true;
  }
  return false;
}

const char* CBushouEditKaoSelectDlg::GetUserName(int32_t i) const {
  const framed_text_widget* label = users_labels_[static_cast<std::size_t>(i)];
  return label != nullptr ? label->GetText() : "";
}

// The face is read from shown_, since the same button stands for different faces as the page
// scrolls. Refusing the confirmation returns to the grid with nothing changed. On acceptance
// selected_ is stored before the page ends, ready for Commit.
void CBushouEditKaoSelectDlg::OnFaceClick(int32_t i) {
  if (IsClosing()) return;
  const int32_t kao = shown_[static_cast<std::size_t>(i)];
  if (kao == -1) return;
  CBushouEditKaoDecideDlg decide(kao);
  if (decide.DoModal() == 0) return;
  selected_ = kao;
  EndModal(1);
}

void CBushouEditKaoSelectDlg::OnMouseWheel(const input_event& event) {
  const CPoint origin = GetFrameOrigin();
  const bool inFaces = event.x >= origin.x && event.x < origin.x + kKaoWheelWidth &&
                       event.y >= origin.y + kKaoWheelTop && event.y < origin.y + kKaoWheelBottom;
  if (inFaces && tab_widget_ != nullptr) {
    // Set before the scrollbar gets the event, because its change signal runs RefreshPage, which
    // reads the flag.
    if (IsOverFaceButton({event.x, event.y})) wheel_ = true;
    if (scrollbar* bar = bars_[static_cast<std::size_t>(GetCurrentTab())]) bar->OnMouseWheel(event);
  }
  // Passed on in every case, whether or not the faces were scrolled.
  CBushouEditHensyuuBaseDlg::OnMouseWheel(event);
}

void CBushouEditKaoSelectDlg::OnCancel() { CancelByOption(); }

// Writes the face id alone, and nothing if no face was confirmed, so the record's other fields are
// untouched.
void CBushouEditKaoSelectDlg::Commit(CEditBushouData& record) const {
  if (selected_ != -1) record.kaoId = selected_;
}

// The setters come before DoModal because Initialize reads what they store. The caller's face id
// changes only on result 1, and the return value tells the caller whether a face was confirmed,
// even if it is the same one as before.
bool RunKaoSelection(CEditBushouData& record, bool inGame, CEditBushouStore* store) {
  CBushouEditKaoSelectDlg page;
  page.Setup(record, inGame);
  page.SetCurrentKao(record.kaoId);
  page.SetStore(store);
  const int32_t result = page.DoModal();
  if (result == 1) page.Commit(record);
  return result == 1;
}
