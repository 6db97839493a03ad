// The officer editor's sheet.
#include "game/screens/editor/bushou_edit_dlg.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/command/edit/bushou_edit_transfer.h"
#include "game/resource/get_msg.h"
#include "game/resource/text_tables.h"
#include "game/resource/wrap_text.h"
#include "game/save/edit_bushou_checks.h"
#include "game/save/edit_bushou_store.h"
#include "game/screens/editor/bushou_edit_kao_dlgs.h"
#include "game/screens/editor/bushou_edit_life_pages.h"
#include "game/screens/editor/bushou_edit_name_dlg.h"
#include "game/screens/editor/bushou_edit_pages.h"
#include "game/screens/editor/bushou_joutai_dlg.h"
#include "game/screens/editor/bushou_joutai_list.h"
#include "game/screens/startup/framed_panel.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/message_boxes.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/kao_picture.h"
#include "game/world/officers/tokusei.h"
#include "game/world/officers/tokusei_functions.h"
#include "game/world/rules/start/scenario_list.h"
#include "game/world/tactics/senpou.h"
#include "game/world/world.h"

namespace {

namespace be = bushou_edit;
namespace bed = bushou_edit_dlg;

// The half sizes place the frame from the screen centre. On a 1280 x 720 screen its top left
// corner is at 640 - 502 = 138 and 360 - 231 = 129.
constexpr int32_t kSheetHalfWidth = 502;
constexpr int32_t kSheetHalfHeight = 231;
constexpr CSize kSheetSize{1004, 442};
constexpr layout_rect kSheetButtonPanel{14, 9, 130, 424};
constexpr layout_rect kSheetBioPanel{406, 297, 480, 132};
constexpr layout_rect kSheetStatusList{398, 271, 520, 160};
constexpr layout_rect kSheetBars[2] = {{18, 179, 122, 2}, {162, 237, 816, 2}};
constexpr CPoint kSheetFaceAt{168, 19};
constexpr int32_t kSheetFaceSize = 3;
constexpr int32_t kSheetFaceStyle = 16;
constexpr int32_t kSheetBioWrap = 440;
constexpr int32_t kSheetWrapSize = 18;
// Counted upwards from the bottom edge of the screen: at a height of 720 the OK and Cancel buttons
// start at 720 - 138 = 582 and end at 630.
constexpr int32_t kSheetBarInset = 138;
constexpr const char* kYearJoin = "\xC7";

// Title plates and messages per mode: title, its width, the guide, the cancel question.
struct SheetMode {
  int32_t title;
  int32_t titleWidth;
  int32_t guide;
  int32_t cancelQuestion;
};
// Indexed by the mode number, so the order must follow kRegistered, kHistorical and kRunningGame.
// Readers raise the initial mode -1 to 0 before they index.
constexpr SheetMode kSheetModes[3] = {
    {31441, 368, 19630, 19653}, {31545, 196, 19916, 19918}, {31542, 128, 17881, 17767}};
constexpr int32_t kSheetFaceRefused = 17883;
constexpr int32_t kSheetConditionRefused = 17880;
constexpr int32_t kSheetNameMissing = 19652;

// The rows: caption, plate picture (-1 none), place, display page (-1 every page).
struct SheetRow {
  const char* caption;
  // The first of three consecutive picture ids: Initialize passes plate, plate + 1 and plate + 2
  // to the bar frame.
  int32_t plate;
  layout_rect rect;
  int32_t page;
};
constexpr int32_t kH = be::kHeadingPlate;
constexpr int32_t kF = be::kFieldPlate;
// A row's position is its identity. RefreshSheet, ApplyModeLimits, kYearRowsFirst, kYearRowsLast,
// kBioRow and kVoiceRow address rows by index, so inserting or moving an entry means changing all
// of them. Pages reuse the same area of the frame, as rows 12 and 19 do at {162, 243}, and
// ShowPage keeps them apart.
constexpr SheetRow kSheetRows[bed::kRowCount] = {
    {"Name", kH, {406, 19, 80, 24}, -1},         {"Full Name", kF, {406, 45, 390, 24}, -1},
    {"Birth", kH, {406, 75, 80, 24}, -1},        {"Gender", kF, {506, 75, 143, 24}, -1},
    {"Voice", kF, {654, 75, 236, 24}, -1},       {"Father", kF, {406, 101, 390, 24}, -1},
    {"Relative", kF, {406, 127, 390, 24}, -1},   {"Personality", kH, {406, 157, 130, 24}, -1},
    {"Tenet", kF, {406, 183, 160, 24}, -1},      {"REQ Loyalty", kF, {406, 209, 230, 24}, -1},
    {"Tier", kF, {646, 209, 113, 24}, -1},       {"Ideals", kF, {570, 183, 170, 24}, -1},
    {"Tactic", kH, {162, 243, 90, 24}, 0},       {"", kF, {162, 269, 204, 24}, 0},
    {"Lifespan", kH, {162, 295, 105, 24}, 0},    {"", kF, {162, 321, 154, 24}, 0},
    {"Active Year", kF, {162, 347, 216, 24}, 0}, {"Lifespan", kF, {162, 373, 154, 24}, 0},
    {"Condition", kH, {396, 243, 115, 24}, 0},   {"Abilities", kH, {162, 243, 105, 24}, 1},
    {"LEA", kF, {278, 243, 100, 24}, 1},         {"VAL", kF, {382, 243, 100, 24}, 1},
    {"INT", kF, {486, 243, 100, 24}, 1},         {"POL", kF, {590, 243, 100, 24}, 1},
    {"Growth Type", kF, {694, 243, 270, 24}, 1}, {"Traits", kH, {162, 277, 100, 24}, 1},
    {"Bio", kH, {406, 269, 80, 24}, 2},          {"", -1, {426, 305, 440, 92}, 2},
};
constexpr int32_t kCaptionInset = 10;
constexpr int32_t kFieldCaptionWidth = 90;
// Rows 14 to 17 are the Lifespan heading, the birth and death years, the active year and the
// lifespan. ShowPage takes them away together when YearsHidden is true.
constexpr int32_t kYearRowsFirst = 14;
constexpr int32_t kYearRowsLast = 17;
constexpr int32_t kBioRow = 27;

// The buttons: caption, pictures, place (screen place for OK and Cancel), display page.
struct SheetButton {
  const char* caption;
  std::array<int32_t, 4> images;
  layout_rect rect;
  int32_t page;
};
constexpr std::array<int32_t, 4> kPageImages = {31569, 31570, 31571, 31572};
// The index is the button number that OnButton switches on, so the order must match the button
// constants in the header. Tactic, Abilities and Bio share one place because they belong to pages
// 0, 1 and 2.
constexpr SheetButton kSheetButtons[bed::kButtonCount] = {
    {"Face", kPageImages, {23, 19, 112, 26}, -1},
    {"Name", kPageImages, {23, 59, 112, 26}, -1},
    {"Birth", kPageImages, {23, 99, 112, 26}, -1},
    {"Personality", kPageImages, {23, 139, 112, 26}, -1},
    {"Tactic", kPageImages, {23, 197, 112, 26}, 0},
    {"Lifespan", kPageImages, {23, 237, 112, 26}, 0},
    {"Condition", kPageImages, {23, 277, 112, 26}, 0},
    {"Abilities", kPageImages, {23, 197, 112, 26}, 1},
    {"Bio", kPageImages, {23, 197, 112, 26}, 2},
    {"", {31690, 31691, 31692, 31693}, {23, 399, 32, 26}, -1},
    {"", {31694, 31695, 31696, 31697}, {103, 399, 32, 26}, -1},
    {"", be::kOkImages, {-106, kSheetBarInset, 104, 48}, -1},
    {"", be::kCancelImages, {2, kSheetBarInset, 104, 48}, -1},
};

constexpr layout_rect kIndicatorPlate{58, 399, 41, 22};
constexpr layout_rect kIndicatorText{64, 400, 30, 20};
// Trait rows: icon plate, name, the held and learnable looks.
constexpr CPoint kTraitPlateAt{267, 277};
constexpr CPoint kTraitNameAt{275, 279};
constexpr CSize kTraitPlateSize{150, 24};
constexpr CSize kTraitNameSize{134, 20};
// Distance from one trait cell to the next, for the plate and the name alike.
constexpr CSize kTraitStep{154, 28};
constexpr int32_t kTraitColumns = 4;

// The officers whose birth the editor leaves as it is.
constexpr int32_t kFixedBirthOfficers[] = {123, 298, 338, 362, 453, 481, 967};

bool IsFixedBirthBushou(int32_t id) {
  return std::find(std::begin(kFixedBirthOfficers), std::end(kFixedBirthOfficers), id) !=
         std::end(kFixedBirthOfficers);
}

CBushou* WorldOfficer(int32_t id) { return FindEditOfficer(nullptr, id); }

std::string Number(int32_t value) { return std::to_string(value); }

// Each year is padded to at least four characters around the one-byte join, so 1534 and 1582 give
// nine bytes. Even two extreme int values need 11 + 1 + 11 characters and the terminator, which
// fits the 32-byte buffer.
std::string YearRange(int32_t first, int32_t last) {
  char text[32];
  std::snprintf(text, sizeof text, "%4d%s%4d", static_cast<int>(first), kYearJoin,
                static_cast<int>(last));
  return text;
}

}  // namespace

// The dialog covers the whole screen. The mode is not known yet, so the guide starts with the
// title of mode 0 and Initialize sets the right one.
CBushouEditDlg::CBushouEditDlg()
    : fade_dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, true),
      guide_(kSheetModes[0].title, kSheetModes[0].titleWidth, 32) {
  result = 0;
}

// Call this before Initialize, which reads the mode, the record and the store to build the sheet.
// The record is copied twice: working_ takes the edits, while reference_ keeps the starting state
// that IsComplete and TryCancel compare against. The store is kept as a plain pointer and must
// outlive the sheet.
void CBushouEditDlg::Setup(int32_t mode, const CEditBushouData* record, CEditBushouStore* store) {
  // An out-of-range mode is pulled to the nearest valid one, so 5 becomes 2 and -3 becomes 0. This
  // keeps kSheetModes within its three entries.
  mode_ = std::clamp(mode, bed::kRegistered, bed::kRunningGame);
  if (record != nullptr) {
    working_ = *record;
    reference_ = *record;
    has_reference_ = true;
  } else {
    // A new officer starts from the reset record, and the reference is that same blank, so changes
    // are measured from it.
    working_.ResetToNew();
    reference_ = working_;
    has_reference_ = false;
  }
  store_ = store;
  // Pending officers left in the store are dropped as soon as the sheet is set up, whether the
  // player later confirms or cancels.
  if (store_ != nullptr) store_->PendingOfficers().clear();
}

// Null outside the running game, even when the record has a valid editId. Code for historical
// officers therefore calls WorldOfficer directly.
CBushou* CBushouEditDlg::GetWorldOfficer() const {
  return mode_ == bed::kRunningGame ? WorldOfficer(working_.editId) : nullptr;
}

// Both years must match: a record with 1400 and 1582 still shows its year rows. ApplyModeLimits
// tests the same pair on the world officer to close the Lifespan button.
bool CBushouEditDlg::YearsHidden() const {
  return working_.birthYear == 1400 && working_.deathYear == 1700;
}

// Builds the widgets once, then lets ApplyModeLimits and RefreshSheet fill them. Those two rely on
// the arrays filled here, so they have to come after the loops. Rows are created for all three
// pages at once; changing the page later just switches them on and off.
void CBushouEditDlg::Initialize() {
  // Without Setup the mode is still -1, which would index before the table.
  const SheetMode& look = kSheetModes[std::max(mode_, 0)];
  guide_.SetTitle(look.title, look.titleWidth, 32);
  guide_.Attach(this);
  // A list handed over through SetScenarios is kept; the scenarios are read here when there is
  // none.
  if (scenarios_.empty()) BuildScenarioList(scenarios_, kScenarioListEditor);
  const CSize screen = GetUiHost().GetScreenSize();
  frame_ = MakeFramedPanel(this, be::kFrameImage,
                           {screen.cx / 2 - kSheetHalfWidth, screen.cy / 2 - kSheetHalfHeight,
                            kSheetSize.cx, kSheetSize.cy});
  auto* buttonPanel =
      new frame_widget(frame_, be::kFrameImage, kSheetButtonPanel.x, kSheetButtonPanel.y,
                       kSheetButtonPanel.width, kSheetButtonPanel.height);
  buttonPanel->SetPassEventsToParent(true);
  // The panel lies under the side buttons, so it gives up its own input and passes events on to
  // the frame.
  buttonPanel->state &= ~widget_state::kInput;
  bio_panel_ = new frame_widget(frame_, be::kFrameImage, kSheetBioPanel.x, kSheetBioPanel.y,
                                kSheetBioPanel.width, kSheetBioPanel.height);
  bio_panel_->SetPassEventsToParent(true);
  status_ = new CBushouJoutaiList(frame_, kSheetStatusList.x, kSheetStatusList.y,
                                  kSheetStatusList.width, kSheetStatusList.height);
  status_->Initialize();
  for (const layout_rect& bar : kSheetBars)
    CreatePictureWidgetInRect(frame_, bar, 1, true, be::kRuleImage);
  face_ = new styled_picture_widget(frame_, GetKaoPictureId(working_.kaoId, kSheetFaceSize),
                                    kSheetFaceAt.x, kSheetFaceAt.y, kSheetFaceStyle);
  for (int32_t row = 0; row < bed::kRowCount; ++row) {
    const SheetRow& r = kSheetRows[row];
    const auto i = static_cast<std::size_t>(row);
    // The biography text row has plate -1 and keeps a null entry in plates_, which SetRowShown
    // skips.
    if (r.plate >= 0) {
      plates_[i] = CreateBarFrameWidget(frame_, r.plate, r.plate + 1, r.plate + 2, true, r.rect);
      plates_[i]->SetPassEventsToParent(true);
    }
    const bool heading = r.plate == be::kHeadingPlate;
    const bool captioned = r.caption[0] != '\0';
    const int32_t captionWidth = heading ? r.rect.width - 2 * kCaptionInset : kFieldCaptionWidth;
    captions_[i] = MakeEditCaption(frame_, -1, r.caption, {},
                                   {r.rect.x + kCaptionInset, r.rect.y + 2, captionWidth, 20});
    // Heading rows get no value widget. Their null entry in values_ makes the set helper in
    // RefreshSheet ignore them.
    if (heading) continue;
    // A captioned row starts its value after the caption: Full Name, 390 wide, leaves 390 - 100 -
    // 10 = 280. A row without a caption starts at the inset, so the tactic name in its 204 wide
    // row gets 204 - 10 - 10 = 184.
    const int32_t valueX = captioned ? kCaptionInset + kFieldCaptionWidth : kCaptionInset;
    // The row without a plate holds wrapped text and uses its full height of 92 instead of a
    // single line of 20.
    const int32_t valueH = r.plate >= 0 ? 20 : r.rect.height;
    values_[i] = MakeEditCaption(
        frame_, -1, "", {},
        {r.rect.x + valueX, r.rect.y + 2, r.rect.width - valueX - kCaptionInset, valueH},
        be::kValueLook);
  }
  for (int32_t n = 0; n < bed::kTraitRows; ++n) {
    const auto i = static_cast<std::size_t>(n);
    const int32_t c = n % kTraitColumns;
    const int32_t r = n / kTraitColumns;
    trait_plates_[i] = CreateBarFrameWidget(
        frame_, be::kHeldTraitPlate, be::kHeldTraitPlate + 1, be::kHeldTraitPlate + 2, true,
        {kTraitPlateAt.x + kTraitStep.cx * c, kTraitPlateAt.y + kTraitStep.cy * r,
         kTraitPlateSize.cx, kTraitPlateSize.cy});
    trait_plates_[i]->SetPassEventsToParent(true);
    trait_names_[i] =
        MakeEditCaption(frame_, -1, "", {},
                        {kTraitNameAt.x + kTraitStep.cx * c, kTraitNameAt.y + kTraitStep.cy * r,
                         kTraitNameSize.cx, kTraitNameSize.cy},
                        be::kValueLook);
  }
  CreateBarFrameWidget(frame_, 29074, 29075, 29076, true, kIndicatorPlate)
      ->SetPassEventsToParent(true);
  indicator_ = MakeEditCaption(frame_, -1, "", {}, kIndicatorText, be::kValueLook);
  for (int32_t n = 0; n < bed::kButtonCount; ++n) {
    const SheetButton& b = kSheetButtons[n];
    // OK and Cancel belong to the dialog, not the frame, and are placed from the screen's centre
    // and bottom edge. On a 1280 x 720 screen OK starts at x 534 and Cancel at x 642, both at y
    // 582.
    const bool bar = n == bed::kOk || n == bed::kCancel;
    widget* parent = bar ? static_cast<widget*>(this) : frame_;
    const layout_rect rect = bar ? layout_rect{screen.cx / 2 + b.rect.x, screen.cy - b.rect.y,
                                               b.rect.width, b.rect.height}
                                 : b.rect;
    image_button* button = MakeEditButton(parent, b.images, b.caption, rect, n,
                                          n == bed::kCancel ? be::kBackSound : 35);
    buttons_[static_cast<std::size_t>(n)] = button;
    // The number is captured by value because the handler runs long after the loop variable has
    // moved on.
    button->sig_click.Connect([this, n](widget*) { OnButton(n); });
    button->sig_enter.Connect([this, n](widget*) { OnButtonEnter(n); });
  }
  // This must come before RefreshSheet, whose final ShowPage reads row_disabled_ to decide which
  // rows stay off.
  ApplyModeLimits();
  // Outside the running game the traits count as chosen, so RefreshTraits classifies them against
  // the working record. A record of the running game keeps its own flag. The change is made in
  // working_, so GetResult hands it out too.
  if (mode_ != bed::kRunningGame) working_.tokuseiChosen = true;
  RefreshSheet();
  fade_dialog_base::Initialize();
}

// Records what the mode forbids in two tables: inactive_ closes buttons, and row_disabled_ keeps
// rows off whatever the page. Registered officers get no limits, so both tables stay clear in mode
// 0. The buttons must exist already, since the last loop switches them off.
void CBushouEditDlg::ApplyModeLimits() {
  inactive_.fill(false);
  row_disabled_.fill(false);
  auto inactive = [this](int32_t n) { inactive_[static_cast<std::size_t>(n)] = true; };
  // Historical officers keep Personality, Tactic and Abilities open, and Face where CanChangeKao
  // allows it. The Relative row and the Condition heading go; ShowPage leaves out the status list
  // in this mode to match.
  if (mode_ == bed::kHistorical) {
    const CBushou* officer = WorldOfficer(working_.editId);
    if (!CanChangeKao(officer)) inactive(bed::kFace);
    for (int32_t n : {bed::kName, bed::kBirth, bed::kLifespan, bed::kCondition, bed::kBio})
      inactive(n);
    row_disabled_[6] = row_disabled_[18] = true;
  } else if (mode_ == bed::kRunningGame) {
    // A null officer closes the buttons that depend on his data, which is why each test starts
    // with the null check before it reads him.
    const CBushou* officer = GetWorldOfficer();
    inactive(bed::kName);
    inactive(bed::kBio);
    if (officer == nullptr || (officer->birthYear == 1400 && officer->deathYear == 1700))
      inactive(bed::kLifespan);
    // A daimyou or gundanchou keeps his condition. Hovering over the closed button gives the
    // reason in OnButtonEnter.
    if (officer == nullptr || officer->IsDaimyou() || officer->IsGundanchou())
      inactive(bed::kCondition);
    if (!CanChangeKao(officer)) inactive(bed::kFace);
    if (officer == nullptr || IsFixedBirthBushou(officer->GetIndex())) inactive(bed::kBirth);
    row_disabled_[6] = true;
  }
  // SetEnabled is used here, while ShowPage switches page buttons with SetDisabled. Turning to
  // another page and back therefore does not reopen a forbidden button.
  for (int32_t n = 0; n < bed::kButtonCount; ++n) {
    if (inactive_[static_cast<std::size_t>(n)])
      buttons_[static_cast<std::size_t>(n)]->SetEnabled(false);
  }
}

// The guide was attached to this dialog, so it is finished before the dialog itself.
void CBushouEditDlg::Finalize() {
  guide_.Finalize();
  fade_dialog_base::Finalize();
}

bool CBushouEditDlg::IsComplete() const {
  return IsEditSheetComplete(working_, &reference_, GetWorldOfficer());
}

// Switches the plate, caption and value of a row together. A heading has no value and the
// biography text has no plate, hence the null check.
void CBushouEditDlg::SetRowShown(int32_t row, bool shown) {
  const auto i = static_cast<std::size_t>(row);
  for (widget* part :
       {plates_[i], static_cast<widget*>(captions_[i]), static_cast<widget*>(values_[i])}) {
    if (part != nullptr) part->SetDisabled(!shown);
  }
}

// Rewrites all shown values from working_, so a page or setter that changes the record needs no
// knowledge of the widgets. It finishes with ShowPage on the current page, which keeps the player
// where he was and applies the new trait count and year rule.
void CBushouEditDlg::RefreshSheet() {
  // A value on a plate keeps to it ("Mid-Age: Earnest" is wider than the Voice plate leaves).
  auto set = [this](int32_t row, const std::string& text) {
    framed_text_widget* value = values_[static_cast<std::size_t>(row)];
    if (value == nullptr) return;
    if (kSheetRows[row].plate >= 0)
      SetFittingText(*value, text.c_str());
    else
      value->SetText(text);
  };
  const CEditBushouData& w = working_;
  // A face decided on its page shows at once.
  if (face_ != nullptr) face_->SetImage(GetKaoPictureId(w.kaoId, kSheetFaceSize));
  // A negative editId has no name rule to look up and shows given name, space, family name. An id
  // that IsSingleWordNameId accepts shows the family name alone.
  const int32_t slot = w.editId;
  set(1, slot >= 0 && IsSingleWordNameId(slot) ? std::string(w.familyName)
                                               : std::string(w.givenName) + " " + w.familyName);
  set(3, w.male != 0 ? "Male" : "Female");
  set(bed::kVoiceRow, GetVoiceTypeLabel(w.voiceType));
  set(5, EditOfficerName(FindEditOfficer(store_, w.father)));
  set(6, EditOfficerName(FindEditOfficer(store_, w.relative)));
  set(8, kPolicyStanceLabels[static_cast<std::size_t>(EditTenetStance(w.tenet))]);
  set(9, Number(w.reqLoyalty));
  set(10, w.tier >= 0 && w.tier < 4 ? kTierLabels[static_cast<std::size_t>(w.tier)] : "");
  set(11, GetIdealsLabel(w.ideals));
  set(13, w.senpou != nullptr ? w.senpou->GetName() : "");
  set(15, YearRange(w.birthYear, w.deathYear));
  set(16, Number(w.debutYear));
  set(17, Number(w.lifespan));
  // The order must match rows 20 to 23: LEA, VAL, INT, POL.
  const int32_t abilities[4] = {w.tousotsu, w.buyuu, w.chiryaku, w.seiji};
  for (int32_t a = 0; a < 4; ++a) set(20 + a, Number(abilities[a]));
  const CWorld* world = GetWorld();
  // Without a world, or without a profile for this growth type, the row is emptied rather than
  // left with its old text.
  const CTokuseiProfile* profile =
      world != nullptr ? world->GetTokuseiProfile(w.growthType) : nullptr;
  set(24, profile != nullptr ? profile->GetName() : "");
  std::string bio;
  // A historical officer shows the biography of the world officer named by sourceId. The other
  // modes, and a failed lookup, show the text in the record.
  const CBushou* source = mode_ == bed::kHistorical ? WorldOfficer(w.sourceId) : nullptr;
  WrapText(source != nullptr ? source->GetBiography() : w.biography, bio, kSheetBioWrap,
           kSheetWrapSize);
  set(kBioRow, bio);
  // This must run before ShowPage, which uses trait_rows_used_ to decide how many trait cells
  // appear.
  RefreshTraits();
  if (status_ != nullptr) {
    // The list only shows: its rows take no clicks.
    status_->SetData(&working_, mode_ == bed::kRunningGame, scenarios_);
    status_->state &= ~widget_state::kEnabled;
    status_->Reposition();
  }
  // OK follows the record at each refresh. OnButton tests IsComplete once more before it closes
  // the sheet with 1.
  if (image_button* ok = buttons_[bed::kOk]) ok->SetEnabled(IsComplete());
  ShowPage(page_);
}

// Fills the trait cells in order of trait id and counts them; ShowPage then decides whether they
// are visible. Code that changes the traits must call this first.
void CBushouEditDlg::RefreshTraits() {
  // All cells are emptied first, so a shorter list leaves no names behind from the last refresh.
  for (std::size_t i = 0; i < trait_names_.size(); ++i) {
    trait_names_[i]->SetText("");
    trait_names_[i]->SetDisabled(true);
    trait_plates_[i]->SetDisabled(true);
  }
  // Reset before the world check: without a world the count is 0 and the page shows no traits.
  trait_rows_used_ = 0;
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  // The walk ends when the 20 cells are full, so further traits with higher ids are not listed.
  for (int32_t id = 0; id < kTokuseiCount && trait_rows_used_ < bed::kTraitRows; ++id) {
    const CTokusei* trait = world->GetTokusei(id);
    if (trait == nullptr || !trait->IsValid()) continue;
    int32_t state = 0;
    // State 1 is a held trait and state 2 a learnable one; anything else is passed over. While the
    // traits are not chosen, the ids stored in the record count as held and none appear as
    // learnable.
    if (working_.tokuseiChosen) {
      state = ClassifyEditTrait(trait, &working_);
    } else if (std::find(working_.tokusei.begin(), working_.tokusei.end(), id) !=
               working_.tokusei.end()) {
      state = 1;
    }
    if (state != 1 && state != 2) continue;
    // The index advances for listed traits alone, so the cells have no gaps: if only traits 3 and
    // 8 qualify, they take cells 0 and 1.
    const auto i = static_cast<std::size_t>(trait_rows_used_++);
    const int32_t icon = state == 1 ? be::kHeldTraitPlate : be::kLearnableTraitPlate;
    trait_plates_[i]->SetBarImages(icon, icon + 1, icon + 2);
    trait_names_[i]->SetTextStyle(state == 1 ? 0 : be::kLearnableStyle);
    trait_names_[i]->SetText(trait->GetName());
  }
}

// Shows one page by switching off what belongs to the others. The page is clamped, so -1 stays on
// the first and 3 on the last.
void CBushouEditDlg::ShowPage(int32_t page) {
  page_ = std::clamp(page, 0, bed::kPageCount - 1);
  const bool hidden = YearsHidden();
  for (int32_t row = 0; row < bed::kRowCount; ++row) {
    const SheetRow& r = kSheetRows[row];
    // A row must belong to the page, and the two checks below can still take it away. They never
    // bring a row back.
    bool shown = r.page == -1 || r.page == page_;
    if (hidden && row >= kYearRowsFirst && row <= kYearRowsLast) shown = false;
    if (row_disabled_[static_cast<std::size_t>(row)]) shown = false;
    SetRowShown(row, shown);
  }
  for (int32_t n = 0; n < bed::kTraitRows; ++n) {
    // With six traits in use, page 1 shows cells 0 to 5 and keeps the other 14 off.
    const bool shown = page_ == 1 && n < trait_rows_used_;
    trait_names_[static_cast<std::size_t>(n)]->SetDisabled(!shown);
    trait_plates_[static_cast<std::size_t>(n)]->SetDisabled(!shown);
  }
  for (int32_t n = 0; n < bed::kButtonCount; ++n) {
    // Buttons with page -1 are left alone and stay on all pages.
    const int32_t on = kSheetButtons[n].page;
    if (on >= 0) buttons_[static_cast<std::size_t>(n)]->SetDisabled(on != page_);
  }
  if (bio_panel_ != nullptr) bio_panel_->SetDisabled(page_ != 2);
  // The status list belongs to page 0 and stays off for historical officers, whose Condition
  // button is closed.
  if (status_ != nullptr) status_->SetDisabled(page_ != 0 || mode_ == bed::kHistorical);
  buttons_[bed::kPrevPage]->SetEnabled(page_ > 0);
  buttons_[bed::kNextPage]->SetEnabled(page_ < bed::kPageCount - 1);
  char text[16];
  // The page is counted from 0 but shown from 1, so the middle page reads 2/3.
  std::snprintf(text, sizeof text, "%d/%d", static_cast<int>(page_ + 1),
                static_cast<int>(bed::kPageCount));
  if (indicator_ != nullptr) indicator_->SetText(text);
}

const char* CBushouEditDlg::GetPageIndicator() const {
  return indicator_ != nullptr ? indicator_->GetText() : "";
}

// A template lets one routine serve the various page classes. The caller gives the page its store
// and scenarios first, because the page runs as soon as this is called.
template <class Page>
void CBushouEditDlg::RunPage(Page& page) {
  const bool inGame = mode_ == bed::kRunningGame;
  // The sheet steps back while its page is open.
  SetDisabled(true);
  const int32_t result = RunEditPage(page, working_, inGame);
  // The sheet comes back whatever the page returned; otherwise it would stay disabled after a
  // cancelled page.
  SetDisabled(false);
  if (result == 1) RefreshSheet();
}

// Clicks are ignored while the sheet fades or closes, so no page can open over a sheet on its way
// out. The inactive_ test repeats the mode limits here, independent of the button's look.
void CBushouEditDlg::OnButton(int32_t n) {
  if (IsClosing() || GetFadeState() != fade_state::kNone) return;
  if (inactive_[static_cast<std::size_t>(n)]) return;
  switch (n) {
    case bed::kName: {
      CBushouEditNameDlg page;
      RunPage(page);
      break;
    }
    case bed::kBirth: {
      CBushouEditSyusseiDlg page;
      page.SetStore(store_);
      RunPage(page);
      break;
    }
    case bed::kLifespan: {
      CBushouEditSeibotsuDlg page;
      page.SetStore(store_);
      page.SetScenarios(scenarios_);
      RunPage(page);
      break;
    }
    case bed::kTactic: {
      CBushouEditTacticsDlg page;
      RunPage(page);
      break;
    }
    case bed::kPersonality: {
      CBushouEditSeikakuDlg page;
      RunPage(page);
      break;
    }
    case bed::kAbilities: {
      CBushouEditNouryokuDlg page;
      RunPage(page);
      break;
    }
    case bed::kBio: {
      CBushouEditRetsudenDlg page;
      RunPage(page);
      break;
    }
    case bed::kFace: {
      // The face choice runs through its own function, not RunPage, so stepping back, returning
      // and refreshing after a decision are done by hand.
      SetDisabled(true);
      const bool decided = RunKaoSelection(working_, mode_ == bed::kRunningGame, store_);
      SetDisabled(false);
      if (decided) RefreshSheet();
      break;
    }
    case bed::kCondition: {
      CBushouEditJoutaiDlg page;
      page.SetScenarios(scenarios_);
      page.SetStore(store_);
      RunPage(page);
      break;
    }
    case bed::kPrevPage:
      ShowPage(page_ - 1);
      break;
    case bed::kNextPage:
      ShowPage(page_ + 1);
      break;
    case bed::kOk:
      if (IsComplete()) EndModal(1);
      break;
    case bed::kCancel:
      if (TryCancel()) EndModal(0);
      break;
    default:
      break;
  }
}

// Explains closed buttons; an enabled button leaves the guide as it is.
void CBushouEditDlg::OnButtonEnter(int32_t n) {
  const image_button* button = buttons_[static_cast<std::size_t>(n)];
  if (button == nullptr || button->IsEnabled()) return;
  if (n == bed::kFace) guide_.SetMessage(kSheetFaceRefused);
  if (n == bed::kCondition && mode_ == bed::kRunningGame) guide_.SetMessage(kSheetConditionRefused);
  // This applies to registered officers, as the Name button is closed in the other modes. With
  // both names set and OK still closed, the guide does not change.
  if (n == bed::kOk && mode_ == bed::kRegistered &&
      (working_.familyName[0] == '\0' || working_.givenName[0] == '\0'))
    guide_.SetMessage(kSheetNameMissing);
}

// A nonzero comparison with the starting record means there are edits to lose. Answering no
// returns false and the caller leaves the sheet open.
bool CBushouEditDlg::TryCancel() {
  if (IsEditDataChanged(working_, reference_) != 0) {
    const int32_t question = kSheetModes[std::max(mode_, 0)].cancelQuestion;
    if (!AskYesNo(GetMsg(question))) return false;
  }
  return true;
}

// This path obeys the cancel option, which the Cancel button does not, and plays the back sound
// itself because no button was clicked.
void CBushouEditDlg::OnCancel() {
  if (IsClosing() || !IsEditCancelOptionOn()) return;
  GetUiHost().PlaySe(be::kBackSound, 0, 3);
  if (TryCancel()) EndModal(0);
}

void CBushouEditDlg::Update() {
  // The mode's guide is set once, after the fade-in. Later frames do not repeat it, so a message
  // set by hovering stays in place.
  if (!guide_shown_ && GetFadeState() == fade_state::kNone) {
    guide_.SetMessage(kSheetModes[std::max(mode_, 0)].guide);
    guide_shown_ = true;
  }
  guide_.Update();
  fade_dialog_base::Update();
}

// The officer himself is not touched until the end: the sheet works on a record filled from him.
// The return value is that of ApplyEditDataToBushou, so a confirmed sheet can still give false.
bool EditWorldOfficer(CBushou& officer) {
  CEditBushouData record;
  FillEditDataFromBushou(record, officer);
  CBushouEditDlg sheet;
  sheet.Setup(bed::kRunningGame, &record, nullptr);
  const bool confirmed = sheet.DoModal() == 1;
  // Finalize runs here when the modal loop has not already done it, which avoids a second pass.
  if (!sheet.HasState(widget_state::kFinalized)) sheet.Finalize();
  if (!confirmed) return false;
  // The result is still available after Finalize because working_ is a member of the sheet, which
  // lives until this function returns.
  sheet.GetResult(record);
  return ApplyEditDataToBushou(record, officer);
}
