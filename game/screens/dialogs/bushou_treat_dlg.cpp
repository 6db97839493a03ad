// The officer treatment dialog.
#include "game/screens/dialogs/bushou_treat_dlg.h"

#include <cstdio>

#include "game/resource/get_msg.h"
#include "game/resource/wrap_text.h"
#include "game/save/system_config.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/screens/dialogs/name_edit_dlg.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/screens/hud/widgets/label_widgets.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/gauge_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_column_common.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/tactics/senpou.h"

namespace {

using K = dialog_part_kind;

// The fixed parts, relative to the box.
constexpr dialog_part kTreatParts[] = {
    {K::kFrame, {0, 0, 804, 520}, 30168},   {K::kLine, {14, 41, 776, 2}, 30127},
    {K::kFrame, {14, 80, 776, 426}, 31377}, {K::kLine, {20, 114, 764, 2}, 30127},
    {K::kLine, {264, 156, 520, 2}, 30127},  {K::kLine, {20, 366, 764, 2}, 30127},
    {K::kLine, {465, 168, 2, 194}, 30127},
};
constexpr layout_rect kTreatTitle = {14, 10, 162, 32};
// Initialize indexes this with the mode it has brought into range, so a new mode needs an entry
// here, in kTreatChoices and in kTreatGuides. The last three modes share one picture.
constexpr int32_t kTreatTitleImage[treat_mode::kCount] = {29160, 29218, 29218, 29218};

// A mode's choice: the button's index (its result), state images and place in the box.
struct treat_choice {
  int32_t index = -1;  // -1: no choice
  button_record images{};
  int32_t x = 0;
};
// The buttons stand below the 520 high frame: 534 plus the height of 48 ends at 582, the bottom of
// kBoxSize. Changing one of these means changing the others.
constexpr int32_t kTreatChoiceY = 534;
constexpr CSize kTreatChoiceSize{104, 48};
// At x 350 a button 104 wide has its middle at 402, the middle of the 804 wide box.
constexpr treat_choice kTreatPlainChoice = {0, {31135, 31136, 31137, 31138, 31138}, 350};
// Per mode, up to three choices. The 1930 range's officers get
// the plain mode's one choice, so that the dialog can always be closed.
constexpr treat_choice kTreatChoices[treat_mode::kCount][CBushouTreatDlg::kChoiceCount] = {
    {kTreatPlainChoice, treat_choice{}, treat_choice{}},
    {kTreatPlainChoice, treat_choice{}, treat_choice{}},
    {{0, {31123, 31124, 31125, 31126, 31126}, 242},
     {1, {31119, 31120, 31121, 31122, 31122}, 350},
     {kTreatChoiceRename, {31147, 31148, 31149, 31150, 31150}, 458}},
    {{0, {31131, 31132, 31133, 31134, 31134}, 404},
     {1, {31171, 31172, 31173, 31174, 31174}, 296},
     treat_choice{}},
};
constexpr int32_t kTreatChoiceSound = 35;

// The guide line per mode (0: none), and whether the officer is its argument.
struct treat_guide {
  // As 0 stands for no guide line, a mode with 0 gets no message bar at all and GetGuide stays
  // null.
  int32_t message;
  bool withOfficer;
};
constexpr treat_guide kTreatGuides[treat_mode::kCount] = {
    {18733, true}, {0, false}, {18735, false}, {18827, true}};
constexpr CPoint kTreatGuideOffset{16, 50};

// The officer columns of the profile's texts.
constexpr int32_t kColumnOfficer = 0;
constexpr int32_t kColumnTraits = 32;
constexpr int32_t kColumnIdeals = 47;
constexpr int32_t kColumnTreasure = 65;
constexpr int32_t kColumnAge = 71;
constexpr int32_t kColumnStation = 78;
constexpr int32_t kColumnBio = 88;
constexpr int32_t kColumnTenet = 140;

// A caption and its value beside it.
struct treat_row {
  const char* caption;
  // A valueWidth of 0 makes the row a caption only; BuildProfile then creates no value label for
  // it.
  int32_t x, y, captionWidth, valueWidth;
};
constexpr int32_t kTreatRowHeight = 24;
constexpr treat_row kTreatTenet = {"Tenet", 264, 122, 58, 58};
constexpr treat_row kTreatIdeals = {"Ideals", 390, 122, 58, 98};
constexpr treat_row kTreatAge = {"Age", 556, 122, 40, 40};
constexpr treat_row kTreatTactic = {"Tactic", 488, 168, 90, 204};
constexpr treat_row kTreatTacticType = {"Type", 488, 194, 90, 110};
constexpr treat_row kTreatCommand = {"Command", 488, 220, 90, 110};
// Not built through the row helper: Refresh hides the caption together with the name, so both
// labels have to be kept.
constexpr treat_row kTreatBase = {"Base", 466, 88, 66, 0};
constexpr treat_row kTreatTraits = {"Traits", 40, 402, 64, 38};
constexpr treat_row kTreatTreasure = {"Treasure", 40, 428, 80, 127};
// Width 0, because the text goes into the larger kTreatBioText box instead of a label on the
// caption's line.
constexpr treat_row kTreatBio = {"Bio", 278, 376, 64, 0};
constexpr const char* kTreatAbilityCaptions[CBushouTreatDlg::kAbilityCount] = {"LEA", "VAL", "INT",
                                                                               "POL"};
// The rows are 53 apart. Each holds a 24 high caption and a 12 high gauge right under it, so the
// first takes 168 to 204 and the next starts at 221.
constexpr int32_t kTreatAbilityY[CBushouTreatDlg::kAbilityCount] = {168, 221, 274, 327};
constexpr int32_t kTreatAbilityX = 264;
constexpr layout_rect kTreatCrest = {20, 90, 20, 20};
constexpr layout_rect kTreatPortrait = {20, 120, 240, 240};
constexpr layout_rect kTreatName = {40, 90, 120, 20};
constexpr layout_rect kTreatStation = {193, 338, 40, 20};
constexpr layout_rect kTreatBioText = {350, 378, 428, 118};
constexpr layout_rect kTreatOverseer = {147, 338, 60, 20};
constexpr layout_rect kTreatEffectCaption = {498, 248, 40, 20};
constexpr layout_rect kTreatEffectText = {554, 248, 220, 44};
constexpr layout_rect kTreatBaseName = {548, 90, 230, 20};
constexpr const char* kTreatOverseerText = "Overseer";
constexpr const char* kTreatEffectTextCaption = "Effect";
// The captions of the overseer mark and the tactic's effect stand out in their own style.
constexpr int32_t kTreatStyleCaption = 20;
// The tactic's command cost in pips of 500.
constexpr CPoint kTreatPips{586, 222};
constexpr int32_t kTreatPipImage = 29562;
constexpr int32_t kTreatPipSpacing = 2;
// Integer division drops the rest: a cost of 1500 shows three pips, 1499 shows two and anything
// below 500 none.
constexpr int32_t kTreatPipCost = 500;
// The long texts wrap to their boxes at the labels' text size.
constexpr int32_t kTreatWrapTextSize = 18;
constexpr int32_t kTreatPortraitSize = 3;

// Text styles of the ability texts: grown past 20, plain, and marked (a notice pending).
constexpr int32_t kTreatStyleGrown = 14;
constexpr int32_t kTreatStylePlain = 0;
constexpr int32_t kTreatStyleMarked = 2;
// Compared with the stored growth, which counts in hundredths of a point: 2000 is shown as +20.
constexpr int32_t kTreatGrownAt = 2000;
constexpr int32_t kTreatMarkedFlagShift = 11;
// With the shift of 11 this tests bits 11 to 13 of the officer's flags; one set bit is enough.
constexpr std::uint64_t kTreatMarkedFlags = 7;
constexpr const char* kTreatNoTreasure = "-";

// Turns a null officer and a null cell text alike into an empty string, so Refresh can fill its
// labels without checking either. The text is copied, so the result does not depend on how long
// the column keeps its own.
std::string ColumnText(int32_t column, CBushou* officer) {
  const char* text =
      officer != nullptr ? GetColumnCellText(*GetBushouColumn(column), officer) : nullptr;
  return text != nullptr ? text : "";
}

// The order here has to match EffectiveAbility and kTreatAbilityCaptions, since one index runs
// through all three. The index is not checked: callers must pass 0 to kAbilityCount - 1.
int32_t StoredAbility(const CBushou& officer, int32_t ability) {
  const std::int16_t stored[CBushouTreatDlg::kAbilityCount] = {
      officer.tousotsuExp, officer.buyuuExp, officer.chiryakuExp, officer.seijiExp};
  return stored[ability];
}

std::string WrappedText(const std::string& text, int32_t width) {
  std::string wrapped;
  WrapText(text.c_str(), wrapped, width, kTreatWrapTextSize);
  return wrapped;
}

// Where the officer is held, for the plain mode's "Base" row: his own place, else that of his
// clan's lord (an officer of a corps and clan away from the map), else his spouse's (a serving
// spouse's own, a prisoner's the lord of the spouse's clan); null when none is on the map.
const CMapObject* TreatHeldAt(const CBushou& officer) {
  const CMapObject* place = officer.GetLocationObject();
  // His own place wins whenever it is active; the clan and the spouse are looked at only after
  // this fails.
  if (IsActiveMapObject(place)) return place;
  // Goes from officer to clan to lord to place and gives null as soon as one link is absent, so a
  // clan without a lord is no special case.
  const auto lordPlace = [](const CBushou* of) -> const CMapObject* {
    const CSeiryoku* clan = of->GetSeiryoku();
    const CBushou* lord = clan != nullptr ? clan->GetDaimyou() : nullptr;
    return lord != nullptr ? lord->GetLocationObject() : nullptr;
  };
  // The branches below exclude each other. An officer with both a corps and a clan takes his
  // lord's place, and his spouse is not tried even if that place turns out to be off the map.
  const CBushou* spouse = officer.spouse;
  if (officer.GetGundan() != nullptr && officer.GetSeiryoku() != nullptr)
    place = lordPlace(&officer);
  else if (spouse != nullptr && spouse->IsGeneral())
    place = spouse->GetLocationObject();
  else if (spouse != nullptr && spouse->IsPrisoner() && IsValidRecord(spouse->GetGundan()))
    place = lordPlace(spouse);
  // If no branch applied, place still holds his own inactive location, so this second test is what
  // turns it into null. It also covers a lord's or spouse's place that is not active.
  return IsActiveMapObject(place) ? place : nullptr;
}

// Gives the value shown as the ability's number, while StoredAbility gives the growth behind the
// bracket and gauge. Index 3 is reached through the default case.
int32_t EffectiveAbility(const CBushou& officer, int32_t ability) {
  switch (ability) {
    case 0:
      return officer.GetTousotsu();
    case 1:
      return officer.GetBuyuu();
    case 2:
      return officer.GetChiryaku();
    default:
      return officer.GetSeiji();
  }
}

}  // namespace

// The option is read first and overrides the id range. kCaptured is never returned from here; it
// enters only through SetMode.
int32_t TreatModeOf(const CBushou* officer) {
  if (CSystemConfig::GetInstance().GetOptions().Get(kTreatPlainModeOption) != 0)
    return treat_mode::kPlain;
  switch (GetBushouIdRange(officer)) {
    case 4:
      return treat_mode::kRange1960;
    case 3:
      return treat_mode::kRange1930;
    default:
      return treat_mode::kPlain;
  }
}

// Splits the stored growth into whole points for the bracket and hundredths for the gauge. A
// stored 1234 gives "(+12)", a gauge of 34 and the plain style; 2050 gives "(+20)", a gauge of 50
// and the grown style.
treat_ability_view TreatAbilityView(const CBushou& officer, int32_t ability) {
  treat_ability_view view;
  const int32_t stored = StoredAbility(officer, ability);
  view.value = std::to_string(EffectiveAbility(officer, ability));
  char bracket[16];
  // The width of 2 pads single digits, so 350 reads "(+ 3)" and the brackets keep their length.
  // The largest 16-bit growth, 32767, gives "(+327)", which fits the buffer.
  std::snprintf(bracket, sizeof bracket, "(+%2d)", stored / 100);
  view.bracket = bracket;
  view.style = stored >= kTreatGrownAt ? kTreatStyleGrown : kTreatStylePlain;
  view.gauge = stored % 100;
  // Being the clan's lord only suppresses the growth notice; the three flag bits mark him like
  // anyone else.
  const bool marked = ((officer.flags >> kTreatMarkedFlagShift) & kTreatMarkedFlags) != 0 ||
                      (officer.IsAbilityGrowthNotice() && !officer.IsDaimyou());
  // Set last on purpose: the mark replaces the grown style, so an officer with 2050 and a pending
  // notice shows as marked.
  if (marked) view.style = kTreatStyleMarked;
  return view;
}

// The dialog itself spans the whole screen and the visible box is a centred child of it. The mode
// is settled here from the officer, so a caller that wants another must call SetMode before
// Initialize runs.
CBushouTreatDlg::CBushouTreatDlg(CBushou* officer)
    : dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, false),
      officer_(officer),
      mode_(TreatModeOf(officer)) {
  // Closing without a choice thus returns 3, which cannot be mistaken for button 0 or 1.
  result = kTreatNoChoice;
}

// Centres the box on the current screen: at 1024 by 768 the origin is (110, 93). A screen smaller
// than the box gives a negative origin.
CPoint CBushouTreatDlg::GetBoxOrigin() const {
  const CSize screen = GetUiHost().GetScreenSize();
  return CPoint((screen.cx - kBoxSize.cx) / 2, (screen.cy - kBoxSize.cy) / 2);
}

// Adds a plain label to the box, with coordinates relative to it. The cast relies on
// MakeDialogPart building a framed_text_widget for kLabel, and box_ must exist already.
framed_text_widget* CBushouTreatDlg::Label(int32_t x, int32_t y, int32_t w, int32_t h,
                                           const char* text) {
  return static_cast<framed_text_widget*>(
      MakeDialogPart(box_, {K::kLabel, {x, y, w, h}, -1, kTreatStylePlain, text}));
}

void CBushouTreatDlg::Initialize() {
  // The widgets are built once; a repeated call goes straight to the base.
  if (box_ == nullptr) {
    // SetMode takes any number, so an unknown mode falls back to plain before it indexes the
    // tables. mode_ itself is left as it was, and Refresh compares that raw value.
    const int32_t mode = mode_ >= 0 && mode_ < treat_mode::kCount ? mode_ : treat_mode::kPlain;
    const CPoint origin = GetBoxOrigin();
    box_ = new widget(this, origin.x, origin.y, kBoxSize.cx, kBoxSize.cy, 1);
    for (const dialog_part& part : kTreatParts) MakeDialogPart(box_, part);
    title_ = static_cast<picture_widget*>(
        MakeDialogPart(box_, {K::kPicture, kTreatTitle, kTreatTitleImage[mode]}));
    for (const treat_choice& choice : kTreatChoices[mode]) {
      // Unused entries of a mode's row are skipped, and their slots in choices_ stay null, as
      // GetChoice will show.
      if (choice.index < 0) continue;
      const dialog_part part = {K::kButton,
                                {choice.x, kTreatChoiceY, kTreatChoiceSize.cx, kTreatChoiceSize.cy},
                                -1,
                                0,
                                nullptr,
                                choice.images,
                                kTreatChoiceSound};
      image_button* button = static_cast<image_button*>(MakeDialogPart(box_, part));
      button->user_value = choice.index;
      // The index is captured by value, so each button reports its own result whatever its place
      // on the screen.
      button->sig_click.Connect([this, index = choice.index](widget*) { OnChoice(index); });
      // Stored by result index, not by table position or screen order: in the captured mode button
      // 1 stands at x 296, left of button 0 at x 404.
      choices_[std::size_t(choice.index)] = button;
    }
    BuildProfile();
    // Has to follow BuildProfile, because Refresh takes a non-null box_ as proof that all the
    // profile's widgets exist.
    CBushouTreatDlg::Refresh();
    const treat_guide& guide = kTreatGuides[mode];
    if (guide.message != 0) {
      guide_ = new CGuideMessageBar(this, guide_bar::kPlainMode);
      // The bar is a child of the full-screen dialog, not of the box, so the box's origin has to
      // be added to the offset.
      const CPoint at = origin + kTreatGuideOffset;
      guide_->ShowAt(&at);
      guide_->SetText(guide.withOfficer && officer_ != nullptr
                          ? GetMsg(guide.message, static_cast<const CBushou*>(officer_))
                          : GetMsg(guide.message),
                      -1);
    }
  }
  dialog_base::Initialize();
}

// Creates the profile's widgets with empty values and keeps pointers to those that change; Refresh
// supplies the contents. Captions that never change are not kept.
void CBushouTreatDlg::BuildProfile() {
  crest_ = static_cast<picture_widget*>(MakeDialogPart(box_, {K::kPicture, kTreatCrest}));
  portrait_ = static_cast<picture_widget*>(MakeDialogPart(box_, {K::kPicture, kTreatPortrait}));
  name_ = Label(kTreatName.x, kTreatName.y, kTreatName.width, kTreatName.height, "");
  station_ = Label(kTreatStation.x, kTreatStation.y, kTreatStation.width, kTreatStation.height, "");
  // Places a caption and, right after its width, the value label, which it returns. For a row
  // without a value the result is null.
  const auto row = [this](const treat_row& r) {
    Label(r.x, r.y, r.captionWidth, kTreatRowHeight, r.caption);
    return r.valueWidth > 0 ? Label(r.x + r.captionWidth, r.y, r.valueWidth, kTreatRowHeight, "")
                            : nullptr;
  };
  tenet_ = row(kTreatTenet);
  ideals_ = row(kTreatIdeals);
  age_ = row(kTreatAge);
  tactic_ = row(kTreatTactic);
  tacticType_ = row(kTreatTacticType);
  command_ = row(kTreatCommand);
  // The pips lie over the Command row's value label, which starts at x 578 (488 + 90); that label
  // therefore stays blank.
  pips_ = new IconRowWidget(box_, kTreatPipImage, kTreatPips.x, kTreatPips.y, kTreatPipSpacing);
  pips_->Initialize();
  Label(kTreatEffectCaption.x, kTreatEffectCaption.y, kTreatEffectCaption.width,
        kTreatEffectCaption.height, kTreatEffectTextCaption)
      ->SetTextStyle(kTreatStyleCaption);
  effect_ = Label(kTreatEffectText.x, kTreatEffectText.y, kTreatEffectText.width,
                  kTreatEffectText.height, "");
  overseer_ = Label(kTreatOverseer.x, kTreatOverseer.y, kTreatOverseer.width, kTreatOverseer.height,
                    kTreatOverseerText);
  overseer_->SetTextStyle(kTreatStyleCaption);
  baseCaption_ = Label(kTreatBase.x, kTreatBase.y, kTreatBase.captionWidth, kTreatRowHeight,
                       kTreatBase.caption);
  baseName_ =
      Label(kTreatBaseName.x, kTreatBaseName.y, kTreatBaseName.width, kTreatBaseName.height, "");
  traits_ = row(kTreatTraits);
  treasure_ = row(kTreatTreasure);
  row(kTreatBio);
  bio_ = Label(kTreatBioText.x, kTreatBioText.y, kTreatBioText.width, kTreatBioText.height, "");
  for (int32_t i = 0; i < kAbilityCount; ++i) {
    const int32_t y = kTreatAbilityY[i];
    Label(kTreatAbilityX, y, 64, kTreatRowHeight, kTreatAbilityCaptions[i]);
    // The number and its bracket are separate labels, so Refresh has to give both the same style.
    // The bracket sits 4 lower and is 4 less high, which lines up their bottom edges.
    values_[std::size_t(i)] = Label(358, y, 30, 20, "");
    brackets_[std::size_t(i)] = Label(388, y + 4, 32, 16, "");
    gauges_[std::size_t(i)] =
        new gauge_widget(box_, layout_rect{kTreatAbilityX, y + 24, 180, 12}, 0, 100, 0);
  }
}

// Rewrites every changing part from the officer, so it can run again after a rename. Before
// Initialize has built the box only the base is refreshed. A null officer is allowed and leaves
// the texts blank, apart from the treasure's dash.
void CBushouTreatDlg::Refresh() {
  if (box_ == nullptr) {
    dialog_base::Refresh();
    return;
  }
  name_->SetText(ColumnText(kColumnOfficer, officer_));
  station_->SetText(ColumnText(kColumnStation, officer_));
  tenet_->SetText(ColumnText(kColumnTenet, officer_));
  ideals_->SetText(ColumnText(kColumnIdeals, officer_));
  age_->SetText(ColumnText(kColumnAge, officer_));
  traits_->SetText(ColumnText(kColumnTraits, officer_));
  const std::string treasure = ColumnText(kColumnTreasure, officer_);
  treasure_->SetText(treasure.empty() ? kTreatNoTreasure : treasure);
  bio_->SetText(WrappedText(ColumnText(kColumnBio, officer_), kTreatBioText.width));
  const CSenpou* tactic = officer_ != nullptr ? officer_->GetFirstSenpou() : nullptr;
  // A tactic may exist and still have a null text; this keeps null from reaching the labels and
  // WrappedText.
  const auto text = [](const char* t) { return t != nullptr ? t : ""; };
  tactic_->SetText(tactic != nullptr ? text(tactic->GetName()) : "");
  tacticType_->SetText(tactic != nullptr ? text(tactic->GetTypeLabel()) : "");
  command_->SetText("");
  pips_->SetCount(tactic != nullptr ? tactic->GetCost() / kTreatPipCost : 0);
  effect_->SetText(tactic != nullptr
                       ? WrappedText(text(tactic->GetDescription()), kTreatEffectText.width)
                       : std::string());
  overseer_->SetHidden(officer_ == nullptr || !officer_->IsKaihatsuBushou());
  // Only the plain mode looks for a place. In the other modes, or when none is found, caption and
  // name are hidden together.
  const CMapObject* heldAt =
      officer_ != nullptr && mode_ == treat_mode::kPlain ? TreatHeldAt(*officer_) : nullptr;
  baseCaption_->SetHidden(heldAt == nullptr);
  baseName_->SetHidden(heldAt == nullptr);
  baseName_->SetText(heldAt != nullptr ? MapObjectName(heldAt, false) : "");
  for (int32_t i = 0; i < kAbilityCount; ++i) {
    // Without an officer the default view applies: empty texts, style 0 and a gauge of 0.
    const treat_ability_view view =
        officer_ != nullptr ? TreatAbilityView(*officer_, i) : treat_ability_view{};
    values_[std::size_t(i)]->SetText(view.value);
    values_[std::size_t(i)]->SetTextStyle(view.style);
    brackets_[std::size_t(i)]->SetText(view.bracket);
    brackets_[std::size_t(i)]->SetTextStyle(view.style);
    // The fill is written straight into the gauge's field, so Layout has to follow for the gauge
    // to take it up.
    gauges_[std::size_t(i)]->value0 = view.gauge;
    gauges_[std::size_t(i)]->Layout();
  }
  // The value -1 means no crest: the picture is hidden and keeps its former image, whereas the
  // portrait is handed the -1 itself.
  const int32_t crest = officer_ != nullptr ? officer_->GetClanCrestPictureId() : -1;
  crest_->SetHidden(crest == -1);
  if (crest != -1) crest_->SetImage(crest);
  portrait_->SetImage(officer_ != nullptr ? officer_->GetKaoPictureId(kTreatPortraitSize) : -1);
  dialog_base::Refresh();
}

void CBushouTreatDlg::OnChoice(int32_t index) {
  // A click that arrives while the dialog is closing must not replace the result already chosen.
  if (IsClosing()) return;
  if (index == kTreatChoiceRename) {
    // The dialog is disabled while the name entry runs, so no other choice can be made underneath
    // it, and is enabled again whatever the entry returns.
    SetDisabled(true);
    // Only a nonzero answer redraws the profile. Refresh does not touch the guide line, which is
    // fine here: the one mode with the rename button has a guide without the officer's name.
    if (RunNameEditDlg(officer_) != 0) Refresh();
    SetDisabled(false);
    return;
  }
  result = index;
  Close();
}

// The answer is the result member set by OnChoice, not what the base call returns.
int32_t CBushouTreatDlg::DoModal() {
  dialog_base::DoModal();
  return result;
}

int32_t RunBushouTreatDlg(CBushou* officer, int32_t mode) {
  CBushouTreatDlg dialog(officer);
  // Only kCaptured is taken over from the caller; for any other mode the one the constructor
  // derived from the officer stands. It must be set before DoModal, so that it is in place when
  // the widgets are built.
  if (mode == treat_mode::kCaptured) dialog.SetMode(mode);
  const int32_t chosen = dialog.DoModal();
  // Finalizes the dialog only if that has not happened yet. The choice was copied beforehand, so
  // it does not depend on the dialog's state afterwards.
  if (!dialog.HasState(widget_state::kFinalized)) dialog.Finalize();
  return chosen;
}
