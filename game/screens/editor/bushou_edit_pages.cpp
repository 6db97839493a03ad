// The officer editor's personality and abilities pages.
#include "game/screens/editor/bushou_edit_pages.h"

#include <algorithm>
#include <vector>

#include "game/resource/get_msg.h"
#include "game/resource/text_tables.h"
#include "game/save/edit_bushou_checks.h"
#include "game/screens/dialogs/bushou_edit_input_ctrl.h"
#include "game/screens/dialogs/calculator_dlg.h"
#include "game/screens/editor/bushou_edit_trait_dlgs.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/dialogs/message_boxes.h"
#include "game/ui/dialogs/text_input_window.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/officers/tokusei_functions.h"
#include "game/world/world.h"

namespace {

namespace be = bushou_edit;

using be::kLeftArrowImages;
using be::kPadImages;
using be::kRightArrowImages;
constexpr int32_t kEditTextSize = 12;
constexpr int32_t kEditAnyInput = text_input_mode::kAny;

// ---- personality ------------------------------------------------------------------------

constexpr EditPageLayout kSeikakuLayout{
    .size = {580, 370}, .titleImage = 31451, .titleSize = {228, 32}};
struct SeikakuCaption {
  const char* text;
  int32_t y;
};
// The rows are not listed from top to bottom; each caption carries its own y, so the order has no
// effect on the screen.
constexpr SeikakuCaption kSeikakuCaptions[4] = {
    {"Tenet", 92}, {"REQ Loyalty", 186}, {"Ideals", 139}, {"Tier", 233}};
constexpr int32_t kSeikakuCaptionX = 52;
constexpr CSize kSeikakuCaptionSize{120, 24};
constexpr layout_rect kSeikakuLoyaltyBox{192, 186, 78, 28};
constexpr CPoint kSeikakuLoyaltyInset{29, 2};
// The rows of tenet, ideals and tier, in the order of the texts in ShowValues. The loyalty row at
// 186 is missing because it has a number box instead of a value plate.
constexpr int32_t kSeikakuValueYs[3] = {92, 139, 233};
struct SeikakuButton {
  std::array<int32_t, 4> images;
  CPoint at;
};
// The position in this table is the number handed to Press, so the order must match kTenetLeft to
// kTierRight.
constexpr SeikakuButton kSeikakuButtons[7] = {
    {kLeftArrowImages, {192, 92}},   {kRightArrowImages, {430, 92}},
    {kPadImages, {270, 186}},        {kLeftArrowImages, {192, 139}},
    {kRightArrowImages, {430, 139}}, {kLeftArrowImages, {192, 233}},
    {kRightArrowImages, {430, 233}},
};
constexpr CSize kSmallButton{32, 28};
constexpr int32_t kLoyaltyLow = 1;
constexpr int32_t kLoyaltyHigh = 15;
// Relative to the frame, at the right edge of the keypad button: 270 + 32 = 302. Press adds the
// frame's origin, since the keypad is placed on the screen.
constexpr CPoint kLoyaltyPadAt{302, 186};

// The remainder of a negative number is negative or zero in C++, hence the second step: Wrap(-1,
// 4) gives -1, then 3, then 3. The count must be above zero.
int32_t Wrap(int32_t value, int32_t count) { return ((value % count) + count) % count; }

// ---- abilities --------------------------------------------------------------------------

constexpr EditPageLayout kNouryokuLayout{
    .size = {960, 534}, .titleImage = 31449, .titleSize = {228, 32}};
constexpr int32_t kAbilityXs[4] = {130, 360, 590, 820};
constexpr int32_t kAbilityCaptionXs[4] = {40, 270, 500, 730};
constexpr int32_t kAbilityY = 93;
constexpr CSize kAbilityBox{68, 28};
constexpr CPoint kAbilityInset{19, 2};
constexpr int32_t kAbilityPadXs[4] = {198, 428, 658, 888};
// The first three keypads open at the right edge of their button, as in 198 + 32 = 230. The fourth
// button ends at 920 in a 960 wide frame, so its keypad opens below the row instead, at 93 + 28 =
// 121.
constexpr CPoint kAbilityPadAt[4] = {{230, 93}, {460, 93}, {690, 93}, {717, 121}};
constexpr int32_t kTraitsEditQuestion = 17866;
constexpr int32_t kAbilityLow = 1;
constexpr int32_t kAbilityHigh = 100;
constexpr layout_rect kGrowthCaption{40, 149, 140, 24};
constexpr layout_rect kTraitsCaption{40, 177, 140, 24};
constexpr layout_rect kGrowthButtonRect{190, 149, 270, 28};
constexpr layout_rect kTraitsButtonRect{190, 177, 270, 28};
constexpr layout_rect kNouryokuRule{39, 132, 882, 2};
constexpr CPoint kCellAt{40, 219};
constexpr CSize kCellStep{225, 30};
constexpr CSize kCellSize{205, 24};
constexpr CPoint kCellTextInset{8, 2};
constexpr CSize kCellTextSize{189, 20};

}  // namespace

// The value is shown as it is, without clamping. The pages bring it into range only when they take
// over a typed text in Update.
CBushouEditInputCtrl* MakeEditNumberBox(widget* parent, const layout_rect& rect, CPoint inset,
                                        int32_t maxLength, int32_t value) {
  const std::string text = std::to_string(value);
  return new CBushouEditInputCtrl(parent, rect.x, rect.y, rect.width, rect.height, inset.x, inset.y,
                                  maxLength, 1, text.c_str(), edit_value::kText, kEditAnyInput,
                                  kEditTextSize, false);
}

// out is written only on a result of 1, and value is a copy, so a caller may pass the same
// variable for both and still hold the old number after a cancel.
bool RunEditCalculator(int32_t x, int32_t y, int32_t value, int32_t low, int32_t high,
                       int32_t& out) {
  CalculatorDlg pad(x, y, value, low, high);
  if (pad.DoModal() != 1) return false;
  out = std::clamp(pad.GetValue(), low, high);
  return true;
}

// ---- CBushouEditSeikakuDlg --------------------------------------------------------------

CBushouEditSeikakuDlg::CBushouEditSeikakuDlg() : CBushouEditHensyuuBaseDlg(kSeikakuLayout) {}

// BuildPageFrame has to come first because the widgets below are children of its frame. ShowValues
// needs the three value plates, which it uses without a null check, so it runs after they are
// made.
void CBushouEditSeikakuDlg::Initialize() {
  BuildPageFrame();
  widget* frame = GetFrame();
  for (const SeikakuCaption& c : kSeikakuCaptions) {
    MakeEditCaption(frame, be::kCountFrame, c.text,
                    {kSeikakuCaptionX, c.y, kSeikakuCaptionSize.cx, kSeikakuCaptionSize.cy},
                    {kSeikakuCaptionX + 10, c.y + 2, kSeikakuCaptionSize.cx - 20, 20});
  }
  loyalty_ =
      MakeEditNumberBox(frame, kSeikakuLoyaltyBox, kSeikakuLoyaltyInset, 2, record_.reqLoyalty);
  for (std::size_t row = 0; row < values_.size(); ++row) {
    const int32_t y = kSeikakuValueYs[row];
    values_[row] = MakeEditCaption(frame, be::kFieldPlate, "", {227, y, 200, 24},
                                   {257, y + 2, 140, 20}, be::kValueLook);
  }
  // n is both the table index and the argument of Press; it is captured by value so that each
  // button keeps its own number.
  for (int32_t n = 0; n < 7; ++n) {
    const SeikakuButton& b = kSeikakuButtons[n];
    image_button* button =
        MakeEditButton(frame, b.images, "", {b.at.x, b.at.y, kSmallButton.cx, kSmallButton.cy}, n);
    buttons_[static_cast<std::size_t>(n)] = button;
    button->sig_click.Connect([this, n](widget*) { Press(n); });
  }
  MakeEditCaption(frame, be::kFieldPlate, "Range", {310, 186, 221, 24}, {324, 188, 120, 20});
  char range[24];
  // The text is built from the same constants that clamp the input, so the range shown cannot
  // drift from the range enforced.
  std::snprintf(range, sizeof range, "%d\xC7%2d", kLoyaltyLow, kLoyaltyHigh);
  MakeEditCaption(frame, -1, range, {}, {467, 188, 50, 20}, be::kValueLook);
  ShowValues();
  fade_dialog_base::Initialize();
}

// Gives an empty text before Initialize has made the plates. The row must be 0 to 2, as it is not
// checked.
const char* CBushouEditSeikakuDlg::GetValueText(int32_t row) const {
  const framed_text_widget* value = values_[static_cast<std::size_t>(row)];
  return value != nullptr ? value->GetText() : "";
}

// Writes the tenet, ideals and tier from record_ to the plates. A tier outside 0 to 3 shows as
// empty, while the tenet's stance is used as a table index unchecked and so relies on
// EditTenetStance.
void CBushouEditSeikakuDlg::ShowValues() {
  const int32_t tier = record_.tier;
  const char* texts[3] = {
      kPolicyStanceLabels[static_cast<std::size_t>(EditTenetStance(record_.tenet))],
      GetIdealsLabel(record_.ideals),
      tier >= 0 && tier < 4 ? kTierLabels[static_cast<std::size_t>(tier)] : ""};
  for (std::size_t row = 0; row < values_.size(); ++row) values_[row]->SetText(texts[row]);
}

// The arrows change record_ and then fall through to ShowValues, so the plates follow the record.
// An unknown number returns without touching either.
void CBushouEditSeikakuDlg::Press(int32_t button) {
  switch (button) {
    case kTenetLeft:
    case kTenetRight: {
      const int32_t stance = EditTenetStance(record_.tenet);
      // Stepping left adds 2 instead of subtracting 1: from stance 0 it gives 2, from stance 2 it
      // gives 4 % 3 = 1. The tenet is then replaced by the one the table holds for the new stance.
      const int32_t next = Wrap(stance + (button == kTenetLeft ? 2 : 1), 3);
      record_.tenet = kEditStanceTenets[next];
      break;
    }
    case kLoyaltyPad: {
      const CPoint at = GetFrameOrigin();
      int32_t value = record_.reqLoyalty;
      // On a cancelled keypad neither the record nor the box changes. On OK both are set together,
      // since ShowValues does not cover the loyalty box.
      if (RunEditCalculator(at.x + kLoyaltyPadAt.x, at.y + kLoyaltyPadAt.y, value, kLoyaltyLow,
                            kLoyaltyHigh, value)) {
        record_.reqLoyalty = value;
        loyalty_->SetText(std::to_string(value).c_str());
      }
      break;
    }
    case kIdealsLeft:
    case kIdealsRight:
      // Eight ideals in a ring: left from 0 gives 7, right from 7 gives 0. The tier does the same
      // below with four values.
      record_.ideals = Wrap(record_.ideals + (button == kIdealsLeft ? 7 : 1), 8);
      break;
    case kTierLeft:
    case kTierRight:
      record_.tier = Wrap(record_.tier + (button == kTierLeft ? 3 : 1), 4);
      break;
    default:
      return;
  }
  ShowValues();
}

// Takes over a typed loyalty. The clamped number is written back to the box, so a typed 40 turns
// into 15 and a 0 into 1, and the box shows what Commit will store.
void CBushouEditSeikakuDlg::Update() {
  if (loyalty_ != nullptr && loyalty_->IsChanged()) {
    loyalty_->ClearChanged();
    record_.reqLoyalty =
        std::clamp(ParseEditNumber(loyalty_->GetText()), kLoyaltyLow, kLoyaltyHigh);
    loyalty_->SetText(std::to_string(record_.reqLoyalty).c_str());
  }
  CBushouEditHensyuuBaseDlg::Update();
}

// Reads record_ and not the box, so a typed number counts only once Update has taken it over.
void CBushouEditSeikakuDlg::Commit(CEditBushouData& record) const {
  record.tenet = record_.tenet;
  record.reqLoyalty = record_.reqLoyalty;
  record.ideals = record_.ideals;
  record.tier = record_.tier;
}

// ---- CBushouEditNouryokuDlg -------------------------------------------------------------

CBushouEditNouryokuDlg::CBushouEditNouryokuDlg() : CBushouEditHensyuuBaseDlg(kNouryokuLayout) {
  // -1 marks a cell without a trait. The zeroes from the member initializer would not do, because
  // trait ids start at 0.
  cell_traits_.fill(-1);
}

// Gives a reference into record_, used for reading and writing alike. The order here is that of
// the boxes and keypad buttons, and the mask folds any n into 0 to 3.
int32_t& CBushouEditNouryokuDlg::Ability(int32_t n) {
  int32_t* abilities[4] = {&record_.tousotsu, &record_.buyuu, &record_.chiryaku, &record_.seiji};
  return *abilities[n & 3];
}

void CBushouEditNouryokuDlg::Initialize() {
  BuildPageFrame();
  widget* frame = GetFrame();
  // If the record's traits were chosen earlier, the page starts as edited: the question in
  // ChooseTraits is skipped and Commit writes the traits. It must be set before RefreshCells,
  // which reads it.
  traits_edited_ = record_.tokuseiChosen;
  for (int32_t n = 0; n < 4; ++n) {
    const int32_t x = kAbilityCaptionXs[n];
    MakeEditCaption(frame, be::kCountFrame, kAbilityLabels[static_cast<std::size_t>(n)],
                    {x, kAbilityY, 80, 24}, {x + 10, kAbilityY + 2, 60, 20});
    boxes_[static_cast<std::size_t>(n)] =
        MakeEditNumberBox(frame, {kAbilityXs[n], kAbilityY, kAbilityBox.cx, kAbilityBox.cy},
                          kAbilityInset, 3, Ability(n));
  }
  // A second loop, because the links need all four boxes to exist. They form a ring: after box 3
  // comes (3 + 1) % 4 = 0, and before box 0 comes (0 + 3) % 4 = 3.
  for (int32_t n = 0; n < 4; ++n) {
    CBushouEditInputCtrl* box = boxes_[static_cast<std::size_t>(n)];
    box->SetNextCtrl(boxes_[static_cast<std::size_t>((n + 1) % 4)]);
    box->SetPrevCtrl(boxes_[static_cast<std::size_t>((n + 3) % 4)]);
  }
  MakeEditCaption(frame, be::kCountFrame, "Growth Type", kGrowthCaption,
                  {kGrowthCaption.x + 10, kGrowthCaption.y + 2, 120, 20});
  MakeEditCaption(frame, be::kCountFrame, "Traits", kTraitsCaption,
                  {kTraitsCaption.x + 10, kTraitsCaption.y + 2, 120, 20});
  for (int32_t n = 0; n < 4; ++n) {
    image_button* pad = MakeEditButton(
        frame, kPadImages, "", {kAbilityPadXs[n], kAbilityY, kSmallButton.cx, kSmallButton.cy}, n);
    pad->enter_sound = 57;
    buttons_[static_cast<std::size_t>(n)] = pad;
    pad->sig_click.Connect([this, n](widget*) { Press(n); });
  }
  // Without a world or a profile for the growth type the button is still made, with an empty text.
  const CWorld* world = GetWorld();
  const CTokuseiProfile* profile =
      world != nullptr ? world->GetTokuseiProfile(record_.growthType) : nullptr;
  buttons_[kGrowthButton] =
      MakeEditButton(frame, be::kWideButtonImages, profile != nullptr ? profile->GetName() : "",
                     kGrowthButtonRect, kGrowthButton);
  buttons_[kTraitsButton] =
      MakeEditButton(frame, be::kWideButtonImages, "Settings", kTraitsButtonRect, kTraitsButton);
  for (int32_t n : {kGrowthButton, kTraitsButton})
    buttons_[static_cast<std::size_t>(n)]->sig_click.Connect([this, n](widget*) { Press(n); });
  CreatePictureWidgetInRect(frame, kNouryokuRule, 1, true, be::kRuleImage);
  // Four cells to a row, five rows. Cell 6 is in column 2 of row 1, at x = 40 + 225 * 2 = 490 and
  // y = 219 + 30 = 249.
  for (int32_t i = 0; i < kCells; ++i) {
    const int32_t x = kCellAt.x + kCellStep.cx * (i % 4);
    const int32_t y = kCellAt.y + kCellStep.cy * (i / 4);
    cells_[static_cast<std::size_t>(i)] =
        CreateBarFrameWidget(frame, be::kHeldTraitPlate, be::kHeldTraitPlate + 1,
                             be::kHeldTraitPlate + 2, true, {x, y, kCellSize.cx, kCellSize.cy});
    cell_names_[static_cast<std::size_t>(i)] = MakeEditCaption(
        frame, -1, "", {},
        {x + kCellTextInset.x, y + kCellTextInset.y, kCellTextSize.cx, kCellTextSize.cy},
        be::kValueLook);
  }
  // Comes after the cells are made: RefreshCells passes over null widgets, so an earlier call
  // would count traits but show none.
  RefreshCells();
  started_ = true;
  fade_dialog_base::Initialize();
}

// Buttons 0 to 3 are the ability keypads, 4 and 5 open the trait dialogs, and other numbers do
// nothing.
void CBushouEditNouryokuDlg::Press(int32_t button) {
  if (button == kGrowthButton || button == kTraitsButton) {
    ChooseTraits(button == kGrowthButton);
    return;
  }
  if (button < 0 || button > 3) return;
  const CPoint at = GetFrameOrigin();
  int32_t value = Ability(button);
  if (!RunEditCalculator(at.x + kAbilityPadAt[button].x, at.y + kAbilityPadAt[button].y, value,
                         kAbilityLow, kAbilityHigh, value))
    return;
  Ability(button) = value;
  boxes_[static_cast<std::size_t>(button)]->SetText(std::to_string(value).c_str());
  // ClassifyEditTrait is given the whole record, so a changed ability may change which traits are
  // held or learnable.
  RefreshCells();
}

void CBushouEditNouryokuDlg::ChooseTraits(bool growthType) {
  // Until the traits were edited once, the player is asked first: the list becomes the
  // growth type's from here on.
  if (!traits_edited_ && !AskYesNo(GetMsg(kTraitsEditQuestion))) return;
  // The dialog runs on a further copy, so that its Cancel leaves this page's record_ untouched.
  // Even after its OK, the editor's record changes only through this page's own Commit.
  CEditBushouData copy = record_;
  if (growthType) {
    CBushouEditSeichouTypeDlg dialog;
    if (RunEditPage(dialog, copy, IsInGameMode()) != 1) return;
    const int32_t chosen = copy.growthType;
    // The old growth type is put back before the copy is taken, because ChangeGrowthType compares
    // the new type with the one in record_. Without this the two would be equal and the default
    // traits would never be set.
    copy.growthType = record_.growthType;
    record_ = copy;
    ChangeGrowthType(chosen);
    return;
  }
  CBushouEditTokuseiDlg dialog;
  if (RunEditPage(dialog, copy, IsInGameMode()) != 1) return;
  record_ = copy;
  // An OK counts as an edit even when the list came back the same; from then on the question is
  // skipped and Commit writes the traits.
  traits_edited_ = true;
  RefreshCells();
}

// Choosing the same type again keeps the present traits but still marks them as edited. The type
// is stored before SetDefaultTokusei, which takes no argument and has only the record to go by.
void CBushouEditNouryokuDlg::ChangeGrowthType(int32_t growthType) {
  const int32_t before = record_.growthType;
  record_.growthType = growthType;
  traits_edited_ = true;
  if (growthType != before) record_.SetDefaultTokusei();
  const CWorld* world = GetWorld();
  const CTokuseiProfile* profile =
      world != nullptr ? world->GetTokuseiProfile(growthType) : nullptr;
  if (buttons_[kGrowthButton] != nullptr)
    buttons_[kGrowthButton]->SetText(profile != nullptr ? profile->GetName() : "");
  RefreshCells();
}

// Rebuilds the cells from record_ and the world's traits: empty every cell, sort the valid traits,
// then fill cells from the front with those held or learnable. Call it after any change to the
// abilities, the growth type, the traits or traits_edited_.
void CBushouEditNouryokuDlg::RefreshCells() {
  // Every cell is emptied first, so a list shorter than the last one leaves no old names behind.
  // Without a world the page stays in this state with no cells used.
  for (int32_t i = 0; i < kCells; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (cells_[k] != nullptr) cells_[k]->SetDisabled(true);
    if (cell_names_[k] != nullptr) {
      cell_names_[k]->SetText("");
      cell_names_[k]->SetDisabled(true);
    }
    cell_traits_[k] = -1;
    cell_learnable_[k] = false;
  }
  cells_used_ = 0;
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  std::vector<const CTokusei*> traits;
  for (int32_t id = 0; id < kTokuseiCount; ++id) {
    const CTokusei* trait = world->GetTokusei(id);
    if (trait != nullptr && trait->IsValid()) traits.push_back(trait);
  }
  // The sort is stable and the traits were gathered by rising id, so those with equal sort order
  // stay in id order.
  std::stable_sort(traits.begin(), traits.end(), [](const CTokusei* a, const CTokusei* b) {
    return a->GetSortOrder() < b->GetSortOrder();
  });
  // In game mode, until the traits are edited, the cells show just the traits stored in the
  // record, all as held. Otherwise each trait is classified from the record, and learnable ones
  // appear too.
  const bool storedOnly = IsInGameMode() && !traits_edited_;
  for (const CTokusei* trait : traits) {
    // There are 20 cells; traits that sort after the twentieth one shown get no cell.
    if (cells_used_ >= kCells) break;
    const int32_t id = trait->GetIndex();
    int32_t state = 0;
    if (storedOnly) {
      state = std::find(record_.tokusei.begin(), record_.tokusei.end(), id) != record_.tokusei.end()
                  ? 1
                  : 0;
    } else {
      state = ClassifyEditTrait(trait, &record_);
    }
    // State 1 is a held trait and 2 a learnable one. Other states take no cell, so the used cells
    // stay together at the front, from 0 to cells_used_ - 1.
    if (state != 1 && state != 2) continue;
    const auto k = static_cast<std::size_t>(cells_used_++);
    const bool learnable = state == 2;
    const int32_t image = learnable ? be::kLearnableTraitPlate : be::kHeldTraitPlate;
    cell_traits_[k] = id;
    cell_learnable_[k] = learnable;
    if (cells_[k] != nullptr) {
      // A plate is three images with consecutive numbers, so the first one picks the whole set.
      // Plate and text style are set on each pass because the cell may have shown the other kind
      // before.
      cells_[k]->SetBarImages(image, image + 1, image + 2);
      cells_[k]->SetDisabled(false);
    }
    if (cell_names_[k] != nullptr) {
      cell_names_[k]->SetTextStyle(learnable ? be::kLearnableStyle : 0);
      cell_names_[k]->SetText(trait->GetName());
      cell_names_[k]->SetDisabled(false);
    }
  }
}

// Takes over typed abilities box by box and writes the clamped number back: 150 becomes 100, and 0
// becomes 1. The cells are rebuilt after each changed box, since they depend on the abilities.
void CBushouEditNouryokuDlg::Update() {
  for (int32_t n = 0; n < 4; ++n) {
    CBushouEditInputCtrl* box = boxes_[static_cast<std::size_t>(n)];
    if (box == nullptr || !box->IsChanged()) continue;
    box->ClearChanged();
    Ability(n) = std::clamp(ParseEditNumber(box->GetText()), kAbilityLow, kAbilityHigh);
    box->SetText(std::to_string(Ability(n)).c_str());
    RefreshCells();
  }
  CBushouEditHensyuuBaseDlg::Update();
}

void CBushouEditNouryokuDlg::Commit(CEditBushouData& record) const {
  record.tousotsu = record_.tousotsu;
  record.buyuu = record_.buyuu;
  record.chiryaku = record_.chiryaku;
  record.seiji = record_.seiji;
  record.growthType = record_.growthType;
  // Without an edit the editor's record keeps its own traits and its tokuseiChosen flag. The
  // growth type above cannot differ from the traits' state here, because ChangeGrowthType sets
  // traits_edited_ whenever it stores a type.
  if (!traits_edited_) return;
  record.tokuseiChosen = true;
  record.tokusei = record_.tokusei;
}
