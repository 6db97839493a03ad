// The officer directory's filter, detail and zoom dialogs.
#include "game/screens/extras/bushou_directory_dlgs.h"

#include <cstdio>
#include <string>

#include "game/resource/get_msg.h"
#include "game/resource/wrap_text.h"
#include "game/screens/extras/bushou_directory_top_ctrl.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/screens/label_tables.h"
#include "game/screens/startup/framed_panel.h"
#include "game/screens/startup/startup_widgets.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/shared/info_row_widget.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/kao_picture.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace {

namespace bd = bushou_directory;

constexpr int32_t kBddLetters = 26;
// The letter the filter stands at, 0 for A to 25 for Z. It outlives the dialogs, so the filter
// opens at the letter last confirmed; writes go through SetDirectoryInitial, which keeps it in
// range for the 'A' + index sums below.
int32_t g_directoryInitial = 0;

// The filter dialog.
constexpr CSize kBddFilterSize{580, 250};
constexpr layout_rect kBddFilterTitleRect{14, 10, 132, 28};
constexpr layout_rect kBddFilterCaptionRect{85, 93, 120, 24};
constexpr layout_rect kBddFilterLetterRect{260, 93, 200, 24};
constexpr std::array<int32_t, 4> kBddPreviousImages = {31690, 31691, 31692, 31693};
constexpr std::array<int32_t, 4> kBddNextImages = {31694, 31695, 31696, 31697};
constexpr std::array<int32_t, 4> kBddConfirmImages = {31035, 31036, 31037, 31038};
constexpr std::array<int32_t, 4> kBddFilterBackImages = {31027, 31028, 31029, 31030};
constexpr layout_rect kBddPreviousRect{225, 93, 32, 28};
constexpr layout_rect kBddNextRect{463, 93, 32, 28};
constexpr layout_rect kBddConfirmRect{186, 186, 104, 48};
constexpr layout_rect kBddFilterBackRect{294, 186, 104, 48};
constexpr layout_rect kBddFilterRules[] = {{14, 41, 552, 2}, {14, 167, 552, 2}};

// The detail page, in its body frame's coordinates unless said otherwise.
constexpr layout_rect kBddDetailHeaderRect{0, 0, bd::kPanelWidth, 76};
constexpr layout_rect kBddDetailTitleRect{14, 8, 128, 32};
constexpr layout_rect kBddDetailHeaderRule{14, 39, 976, 2};
constexpr CPoint kBddDetailGuideAt{18, 49};
constexpr layout_rect kBddSideListRect{14, 12, 186, 412};
constexpr int32_t kBddSideListWiden = 20;
constexpr layout_rect kBddDetailFrameRect{194, 44, 796, 386};
constexpr layout_rect kBddDetailFaceRect{200, 50, 240, 240};
constexpr layout_rect kBddFullNameCaptionRect{450, 52, 90, 20};
constexpr layout_rect kBddDetailNameRect{540, 52, 130, 20};
constexpr layout_rect kBddDetailRules[] = {{450, 74, 526, 2}, {200, 319, 776, 2}};
// Six columns by two rows: ShowOfficer's picture of kind 8 sits in column 8 % 6 = 2 and row 8 / 6
// = 1, at x 648, y 207. The tables hold places for twelve kinds, so bd::kVariantKinds must not
// exceed that.
constexpr std::array<int32_t, 6> kBddVariantXs = {470, 559, 648, 737, 826, 915};
constexpr std::array<int32_t, 2> kBddVariantYs = {84, 207};
constexpr std::array<int32_t, 2> kBddVariantCaptionYs = {170, 293};
constexpr CSize kBddVariantSize{64, 80};
constexpr CSize kBddVariantCaptionSize{80, 20};
constexpr info_row_layout kBddLifespanRow{200, 399, 80, "Lifespan", 126, 2, 1, 0};
constexpr layout_rect kBddBioFrameRect{414, 327, 560, 96};
constexpr layout_rect kBddBioCaptionRect{424, 329, 40, 20};
constexpr layout_rect kBddBioRect{469, 329, 490, 90};
// The wrapping width equals the width of kBddBioRect; change both together, or the lines will no
// longer match the label.
constexpr int32_t kBddBioWidth = 490;
constexpr int32_t kBddBioFontSize = 18;
constexpr std::array<int32_t, 4> kBddPortraitButtonImages = {31052, 31064, 31076, 31088};
constexpr CSize kBddPortraitButtonSize{60, 28};
constexpr int32_t kBddPortraitButtonY = 290;
// Indexed by portrait button, so it needs an entry for each element of portraitButtons_, in the
// same order.
constexpr std::array<int32_t, 4> kBddPortraitGuideTexts = {19719, 19720, 19943, 19721};
constexpr int32_t kBddDetailBackInset = 138;
constexpr int32_t kBddSideColumns[] = {176, kColumnListEnd};
constexpr ListDefinition kBddSideTabs[] = {{kBddSideColumns, "", list_cell_kind::kDefault, 1}, {}};
// The range glyph of the lifespan.
constexpr char kBddRangeGlyph[] = "\xC7";

// The zoom dialog.
constexpr CSize kBddZoomSize{442, 672};
constexpr CPoint kBddZoomPictureAt{10, 10};
constexpr CPoint kBddZoomBackAt{169, 617};

CStartupButton* BddMakeDirectoryButton(widget* parent, const std::array<int32_t, 4>& images,
                                       const layout_rect& r, const char* label = "") {
  auto* button = new CStartupButton(images, parent, label, r.x, r.y, r.width, r.height, 0, 0);
  button->state |= widget_state::kRectangleHit;
  return button;
}

// A screen-centred panel of the size with the directory's outer frame.
part_widget* BddCentredFrame(widget* parent, CSize size) {
  // On a 1024 by 768 screen the 580 by 250 filter panel is placed at ((1024 - 580) / 2, (768 -
  // 250) / 2) = (222, 259).
  const CSize screen = GetUiHost().GetScreenSize();
  return MakeFramedPanel(parent, bd::kFrameImage,
                         {(screen.cx - size.cx) / 2, (screen.cy - size.cy) / 2, size.cx, size.cy});
}

// The officer must not be null; ShowOfficer tests for that before it calls. A single-word name is
// held in the family name alone, so joining both parts there would add a stray space.
std::string BddOfficerDisplayName(const CBushou* officer) {
  if (officer->IsSingleWordName()) return officer->GetFamilyNameText();
  return std::string(officer->GetGivenNameText()) + " " + officer->GetFamilyNameText();
}

}  // namespace

int32_t GetDirectoryInitial() { return g_directoryInitial; }
void SetDirectoryInitial(int32_t index) {
  // The remainder of a negative number is negative in C++, so 26 is added before the second
  // remainder: -1 gives -1, then 25, which is Z. Going past Z, 26 gives 0, then 26, then 0, which
  // is A.
  g_directoryInitial = ((index % kBddLetters) + kBddLetters) % kBddLetters;
}

// ---- the filter --------------------------------------------------------------------------

CBushouDirectoryNarrowDownDlg::CBushouDirectoryNarrowDownDlg(DirectoryList* target, int32_t)
    : fade_dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, true),
      target_(target) {}

void CBushouDirectoryNarrowDownDlg::Initialize() {
  // Previous and Next change the shared letter at once, not on confirming, so the starting value
  // is kept here for Back to restore.
  remembered_ = GetDirectoryInitial();
  part_widget* frame = BddCentredFrame(this, kBddFilterSize);
  CreatePictureWidgetById(frame, bd::kFilterTitleImage, kBddFilterTitleRect);
  for (const layout_rect& rule : kBddFilterRules)
    CreatePictureWidgetInRect(frame, rule, 1, true, -1);
  auto* captionBox =
      new frame_widget(frame, bd::kBoxFrameImage, kBddFilterCaptionRect.x, kBddFilterCaptionRect.y,
                       kBddFilterCaptionRect.width, kBddFilterCaptionRect.height);
  captionBox->SetPassEventsToParent(true);
  CreateTextLabel(frame, {"ABC", 12, 19}, kBddFilterCaptionRect);
  auto* letterBox =
      new frame_widget(frame, bd::kBoxFrameImage, kBddFilterLetterRect.x, kBddFilterLetterRect.y,
                       kBddFilterLetterRect.width, kBddFilterLetterRect.height);
  letterBox->SetPassEventsToParent(true);
  letter_ = CreateTextLabel(frame, {"", 12, 0}, kBddFilterLetterRect);
  BddMakeDirectoryButton(frame, kBddPreviousImages, kBddPreviousRect)
      ->sig_click.Connect([this](widget*) { Previous(); });
  BddMakeDirectoryButton(frame, kBddNextImages, kBddNextRect)->sig_click.Connect([this](widget*) {
    Next();
  });
  BddMakeDirectoryButton(frame, kBddConfirmImages, kBddConfirmRect)
      ->sig_click.Connect([this](widget*) { Confirm(); });
  CStartupButton* back = BddMakeDirectoryButton(frame, kBddFilterBackImages, kBddFilterBackRect);
  back->click_sound = startup_base::kCloseSound;
  back->sig_click.Connect([this](widget*) { Back(); });
  // The label was created with empty text; this puts in the current letter and must come after
  // letter_ is set, as ShowLetter does nothing without it.
  ShowLetter();
  fade_dialog_base::Initialize();
}

void CBushouDirectoryNarrowDownDlg::ShowLetter() {
  if (letter_ == nullptr) return;
  // The second element ends the string: index 2 gives "C".
  const char text[2] = {char('A' + GetDirectoryInitial()), '\0'};
  letter_->SetText(text);
}

void CBushouDirectoryNarrowDownDlg::Previous() {
  SetDirectoryInitial(GetDirectoryInitial() - 1);
  ShowLetter();
}

void CBushouDirectoryNarrowDownDlg::Next() {
  SetDirectoryInitial(GetDirectoryInitial() + 1);
  ShowLetter();
}

// Filters from a freshly built list and not from what the target holds now; otherwise picking B
// after A would search a list already cut down to A. Without a world the full list stays empty,
// and the filter is run on that.
void CBushouDirectoryNarrowDownDlg::Confirm() {
  if (target_ != nullptr) {
    DirectoryList full;
    if (const CWorld* world = GetWorld()) BuildDirectoryList(*world, full, true);
    const char low[2] = {char('A' + GetDirectoryInitial()), '\0'};
    // The upper bound is the next character code: for C the bounds are "C" and "D", and for Z they
    // are "Z" and "[", the character after Z in ASCII.
    const char high[2] = {char(low[0] + 1), '\0'};
    FilterByInitial(*target_, full, low, high);
  }
  // Records that the dialog was left by confirming; Back closes without setting this. It is set
  // even when there is no target list.
  applied_ = true;
  Close();
}

// Undoes the letter changes made through Previous and Next. The target list needs no undoing,
// since Confirm alone writes to it.
void CBushouDirectoryNarrowDownDlg::Back() {
  SetDirectoryInitial(remembered_);
  Close();
}

// ---- the detail page ---------------------------------------------------------------------

CBushouDirectoryDetailDlg::CBushouDirectoryDetailDlg(const DirectoryList& officers,
                                                     CBushou* officer, int32_t scrollOffset,
                                                     CBushouDirectoryTopCtrl* owner)
    : fade_dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, true),
      officers_(officers),
      opening_(officer),
      scrollOffset_(scrollOffset),
      owner_(owner) {}

// Builds the widgets empty and leaves their content to ShowOfficer, so the first officer and later
// ones take the same path. The header parts use the panel's coordinates, the officer's details the
// body's, and the back button those of the dialog.
void CBushouDirectoryDetailDlg::Initialize() {
  const CSize screen = GetUiHost().GetScreenSize();
  const int32_t bodyY = DirectoryBodyY(screen);
  // The panel ends with the body, above the back button.
  auto* panel = new part_widget(this, (screen.cx - bd::kPanelWidth) / 2, bd::kPanelY,
                                bd::kPanelWidth, bodyY + bd::kBodyHeight);
  panel->state |= widget_state::kInput;
  panel->SetPassEventsToParent(true);
  MakeFramedPanel(panel, bd::kFrameImage, kBddDetailHeaderRect);
  CreatePictureWidgetById(panel, bd::kTitleImage, kBddDetailTitleRect);
  CreatePictureWidgetInRect(panel, kBddDetailHeaderRule, 1, true, -1);
  guide_ = new CGuideMessageBar(panel, guide_bar::kPlainMode);
  guide_->MoveTo(kBddDetailGuideAt.x, kBddDetailGuideAt.y);
  part_widget* body =
      MakeFramedPanel(panel, bd::kFrameImage, {0, bodyY, bd::kPanelWidth, bd::kBodyHeight});

  // The frame first: the list draws over it.
  auto* sideFrame =
      new frame_widget(body, bd::kInnerFrameImage, kBddSideListRect.x, kBddSideListRect.y,
                       kBddSideListRect.width + kBddSideListWiden + 2, kBddSideListRect.height);
  sideFrame->SetPassEventsToParent(true);
  side_ = new CListCtrl<CBushou>(body, kBddSideListRect.x, kBddSideListRect.y,
                                 kBddSideListRect.width, kBddSideListRect.height, 1, 1, nullptr);
  side_->SetupWithItems(kBddSideTabs, officers_.begin(), officers_.end(), &GetOfficerColumn, 0,
                        false, false);
  auto* detail =
      new frame_widget(body, bd::kPreviewFrameImage, kBddDetailFrameRect.x, kBddDetailFrameRect.y,
                       kBddDetailFrameRect.width, kBddDetailFrameRect.height);
  detail->SetPassEventsToParent(true);
  face_ = CreatePictureWidgetById(body, -1, kBddDetailFaceRect);
  CreateTextLabel(body, {"Full Name", 12, 19}, kBddFullNameCaptionRect);
  name_ = CreateTextLabel(body, {"", 12, 0}, kBddDetailNameRect);
  for (const layout_rect& rule : kBddDetailRules)
    CreatePictureWidgetInRect(body, rule, 1, true, -1);
  for (int32_t kind = 0; kind < bd::kVariantKinds; ++kind) {
    const int32_t x = kBddVariantXs[std::size_t(kind % 6)];
    const std::size_t row = std::size_t(kind / 6);
    variants_[std::size_t(kind)] = CreatePictureWidgetById(
        body, -1, {x, kBddVariantYs[row], kBddVariantSize.cx, kBddVariantSize.cy});
    // The caption is 80 wide and the picture 64, so starting 8 to the left centres it below the
    // picture.
    CreatePictureWidgetById(
        body, bd::kFirstVariantCaption + kind,
        {x - 8, kBddVariantCaptionYs[row], kBddVariantCaptionSize.cx, kBddVariantCaptionSize.cy});
  }
  // The table fills rows_ from index 0 and the lifespan takes index 4, so the table must keep
  // exactly four rows. ShowOfficer writes the four ability values by the same indices.
  for (std::size_t i = 0; i < label_tables::kDirectoryAbilityRows.size(); ++i) {
    const label_tables::InfoRow& row = label_tables::kDirectoryAbilityRows[i];
    rows_[i] = new CInfoRowWidget(
        body, info_row_layout{row.x, row.y, row.captionWidth, row.caption, row.valueWidth,
                              row.values[0], row.values[1], row.values[2]});
  }
  rows_[4] = new CInfoRowWidget(body, kBddLifespanRow);
  // The pointers are used without a test, so all the rows must have been created by this point.
  for (CInfoRowWidget* row : rows_) row->SetPassEventsToParent(true);
  auto* bioFrame =
      new frame_widget(body, bd::kBioFrameImage, kBddBioFrameRect.x, kBddBioFrameRect.y,
                       kBddBioFrameRect.width, kBddBioFrameRect.height);
  bioFrame->SetPassEventsToParent(true);
  CreateTextLabel(body, {"Bio", 12, 19}, kBddBioCaptionRect);
  bio_ = CreateTextLabel(body, {"", 1, 0}, kBddBioRect);
  // The x of 0 is provisional: which buttons show, and where, depends on the officer, and
  // ShowOfficer moves them.
  for (std::size_t k = 0; k < portraitButtons_.size(); ++k) {
    CStartupButton* button = BddMakeDirectoryButton(
        body, kBddPortraitButtonImages,
        {0, kBddPortraitButtonY, kBddPortraitButtonSize.cx, kBddPortraitButtonSize.cy});
    button->user_value = int32_t(k);
    // The button passes its own index, and Zoom looks up the picture at the time of the click. The
    // connection therefore stays right when another officer is shown.
    button->sig_click.Connect([this, k](widget*) { Zoom(int32_t(k)); });
    button->sig_enter.Connect([this, k](widget*) {
      if (guide_ != nullptr) guide_->SetText(GetMsg(kBddPortraitGuideTexts[k]), -1);
    });
    button->sig_leave.Connect([this](widget*) {
      if (guide_ != nullptr) guide_->SetText(GetMsg(bd::kGuideText), -1);
    });
    portraitButtons_[k] = button;
  }
  CStartupButton* back = BddMakeDirectoryButton(
      this, bd::kBackImages,
      {screen.cx / 2 - startup_base::kButtonWidth / 2, screen.cy - kBddDetailBackInset,
       startup_base::kButtonWidth, startup_base::kButtonHeight});
  back->sig_click.Connect([this](widget*) { CloseDetail(); });
  back->sig_enter.Connect([this](widget*) {
    if (guide_ != nullptr) guide_->SetText(GetMsg(bd::kBackGuideText), -1);
  });
  back->sig_leave.Connect([this](widget*) {
    if (guide_ != nullptr) guide_->SetText(GetMsg(bd::kGuideText), -1);
  });
  // Tells Update to do its one-time work on the list, the scroll offset and the row focus, on its
  // first call.
  firstFrame_ = true;
  ShowOfficer(opening_);
  fade_dialog_base::Initialize();
}

// Refills the whole page for one officer, which may be null or unregistered. Each part is then
// blanked and not skipped, so nothing of the previous officer's text remains. The name depends
// only on a non-null officer, so an unregistered one still shows it while the abilities, lifespan
// and biography are empty.
void CBushouDirectoryDetailDlg::ShowOfficer(CBushou* officer) {
  current_ = officer;
  const bool registered = IsBushouRegistered(officer);
  if (face_ != nullptr) face_->SetImage(GetDirectoryKaoPicture(officer));
  if (name_ != nullptr) name_->SetText(officer != nullptr ? BddOfficerDisplayName(officer) : "");
  for (int32_t kind = 0; kind < bd::kVariantKinds; ++kind) {
    picture_widget* slot = variants_[std::size_t(kind)];
    if (slot == nullptr) continue;
    const int32_t picture = GetDirectoryVariantPicture(officer, kind);
    // Without a variant table the slots stay empty.
    slot->SetDisabled(picture == -1);
    // For -1 the slot is not given a new image; being disabled is what keeps the previous
    // officer's variant from counting.
    if (picture != -1) slot->SetImage(picture);
  }
  // Matched to rows_ by position: column 14 fills row 0 and column 17 row 3. The order must follow
  // that of label_tables::kDirectoryAbilityRows.
  static constexpr int32_t kAbilityColumns[] = {14, 15, 16, 17};
  for (std::size_t i = 0; i < 4; ++i) {
    if (rows_[i] == nullptr) continue;
    // The column is read only for a registered officer, so a null record is not handed to it.
    rows_[i]->SetValueText(registered ? GetColumnCellText(*GetOfficerColumn(kAbilityColumns[i]),
                                                          static_cast<void*>(officer))
                                      : "");
  }
  if (rows_[4] != nullptr) {
    char lifespan[32] = "";
    if (registered)
      std::snprintf(lifespan, sizeof lifespan, "%4d%s%4d", int32_t(officer->birthYear),
                    kBddRangeGlyph, int32_t(officer->deathYear));
    rows_[4]->SetValueText(lifespan);
  }
  if (bio_ != nullptr) {
    // Stays empty for an unregistered officer, and setting it then clears the biography shown
    // before.
    std::string wrapped;
    if (registered) WrapText(officer->GetBiography(), wrapped, kBddBioWidth, kBddBioFontSize);
    bio_->SetText(wrapped);
  }
  std::array<bool, bd::kPortraitButtons> visible{};
  for (std::size_t k = 0; k < visible.size(); ++k) {
    const int32_t face = GetDirectoryPortraitFace(officer, int32_t(k));
    visible[k] = face != -1;
    // The stored picture is -1 exactly when the button is disabled for lack of a face, and Zoom
    // tests for the same value.
    portraitPictures_[k] = visible[k] ? GetKaoPictureId(face, kLargestKaoSize) : -1;
  }
  // The layout needs to know all the visible buttons together, so it runs after the loop above is
  // complete. The positions of hidden buttons are ignored.
  const std::array<int32_t, bd::kPortraitButtons> xs = LayOutPortraitButtons(visible);
  for (std::size_t k = 0; k < portraitButtons_.size(); ++k) {
    image_button* button = portraitButtons_[k];
    if (button == nullptr) continue;
    button->SetDisabled(!visible[k]);
    if (visible[k]) button->MoveTo(xs[k], kBddPortraitButtonY);
  }
}

// The first call applies the opening officer and scroll offset to the side list; later calls poll
// its selection and refill the page when another officer is selected. Comparing with current_
// avoids rebuilding the page on each update, and an empty selection leaves the last officer on
// show.
void CBushouDirectoryDetailDlg::Update() {
  if (firstFrame_ && side_ != nullptr) {
    firstFrame_ = false;
    ShowOfficer(opening_);
    if (column_list_widget* list = side_->GetCurrentList()) {
      // The offset handed to the constructor goes in first, then the opening officer's row gets
      // the focus, so the focus call has the last word on the list's state.
      list->SetScrollOffset(scrollOffset_);
      list->FocusRowsOfData(opening_, true, false);
    }
    if (guide_ != nullptr) guide_->SetText(GetMsg(bd::kGuideText), -1);
  } else if (side_ != nullptr) {
    std::vector<CBushou*> selected;
    side_->GetSelectedRecords(selected);
    if (!selected.empty() && selected.front() != current_) ShowOfficer(selected.front());
  }
  fade_dialog_base::Update();
}

// Picks the officer the directory should return to: the selected one, otherwise the side list's
// first row, otherwise null. The owner is told before closing begins.
void CBushouDirectoryDetailDlg::CloseDetail() {
  CBushou* shown = nullptr;
  if (side_ != nullptr) {
    std::vector<CBushou*> selected;
    side_->GetSelectedRecords(selected);
    if (!selected.empty()) {
      shown = selected.front();
    } else if (column_list_widget* list = side_->GetCurrentList();
               list && list->GetRowCount() > 0) {
      // Row data comes untyped; the cast holds because the side list was filled with CBushou
      // records.
      shown = static_cast<CBushou*>(list->GetRowData(0));
    }
  }
  if (owner_ != nullptr) owner_->SetReturnFocus(shown);
  // A second request while the dialog is already closing, such as a right click after the back
  // button, must not start the closing again.
  if (!IsClosing()) Close();
}

void CBushouDirectoryDetailDlg::OnRButtonUp(const input_event& event) {
  if (IsDialogCancelAllowed()) {
    // A right click presses no button, so the cancel sound is played here by hand.
    GetUiHost().PlaySe(kDialogCancelSound, 0, 3);
    CloseDetail();
  }
  // Calls widget's handler by name, so one in fade_dialog_base would not run; the cancelling has
  // been dealt with above through CloseDetail, which also reports the return focus.
  widget::OnRButtonUp(event);
}

void CBushouDirectoryDetailDlg::Zoom(int32_t button) {
  const int32_t picture = portraitPictures_[std::size_t(button)];
  // The officer shown has no portrait for this button, so there is nothing to enlarge.
  if (picture == -1) return;
  CBushouDirectoryKaoZoomDlg zoom(picture, 1);
  // The dialog is a local object, so it has to finish its modal run before this function returns.
  zoom.DoModal();
}

// ---- the zoom dialog ---------------------------------------------------------------------

CBushouDirectoryKaoZoomDlg::CBushouDirectoryKaoZoomDlg(int32_t picture, int32_t)
    : fade_dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, true),
      picture_(picture) {}

void CBushouDirectoryKaoZoomDlg::Initialize() {
  part_widget* frame = BddCentredFrame(this, kBddZoomSize);
  picture_widget_ =
      CreatePictureWidget(frame, kBddZoomPictureAt.x, kBddZoomPictureAt.y, 0, 0, 0, true, picture_);
  CStartupButton* back =
      BddMakeDirectoryButton(frame, bd::kBackImages,
                             {kBddZoomBackAt.x, kBddZoomBackAt.y, startup_base::kButtonWidth,
                              startup_base::kButtonHeight});
  // The button has no click handler of its own: OnLButtonUp closes the dialog and plays the close
  // sound, so the button's own sound is turned off to keep two from playing.
  back->click_sound = -1;
  fade_dialog_base::Initialize();
}

// Closes on a left release wherever it falls, as the position in the event is not examined; a
// click on the picture serves as well as one on the back button.
void CBushouDirectoryKaoZoomDlg::OnLButtonUp(const input_event& event) {
  GetUiHost().PlaySe(startup_base::kCloseSound, 0, 3);
  Close();
  widget::OnLButtonUp(event);
}
