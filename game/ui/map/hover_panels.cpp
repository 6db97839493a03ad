/*
 * Fills and places two panels over the map, one for a base and one for an army unit, and passes
 * their button clicks on. Initialize builds the child widgets once, and the refresh methods then
 * rewrite those same widgets from the current base or unit and from the answers of GetMapUiSeams.
 * SetBase or SetUnit comes first, since the refreshes read the stored pointer and hide the panel
 * when its object is no longer active. A click reaches a static OnButton, which turns the sender's
 * user_value into a button index for ClickButton, and ClickButton calls the registered callback.
 * The constant tables above the classes are indexed by the same button, row and caption numbers as
 * the widget arrays.
 */
#include "game/ui/map/hover_panels.h"

#include <algorithm>
#include <string>

#include "game/ai/corps/unit_officer_selection.h"
#include "game/army/butai.h"
#include "game/resource/get_msg.h"
#include "game/screens/view/info/info_page_values.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/startup_ui_records.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/map/map_ui_seams.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"

namespace {

// The base panel's separators: (x, y, width, height).
constexpr std::array<std::array<int32_t, 4>, 5> kBasePanelSeparators = {{
    {6, 32, 266, 136},
    {6, 172, 86, 24},
    {96, 172, 86, 24},
    {186, 172, 86, 24},
    {186, 216, 85, 24},
}};
constexpr CPoint kBasePanelIconAt{8, 219};
// The lift equals the pointer's height, so the pointer stands on the panel's top edge: a panel
// placed at (200, 100) has its pointer at (202, 82), ending at y 100.
constexpr CPoint kBasePanelPointerLift{2, -18};
constexpr CSize kBasePanelPointerSize{16, 18};

// Button 0 the quick command, 1 and 2 the page tabs (framed), 3 the officer list.
struct base_panel_button_place {
  int32_t x, y, width, height;
};
constexpr std::array<base_panel_button_place, base_hover_panel::kButtonCount> kBasePanelButtons = {{
    {108, 290, 65, 24},
    {57, 252, 96, 30},
    {163, 252, 96, 30},
    {90, 8, 30, 22},
}};
constexpr std::array<four_state_images, 2> kBasePanelTabFrames = {{
    {29903, 29904, 29905, 29906},
    {29899, 29900, 29901, 29902},
}};
constexpr CPoint kBasePanelTabFrameAt{16, 5};

// The refusal texts of the quick-command test, by its result.
struct base_panel_reason {
  int32_t first, last, message;
};
// The ranges are inclusive, so results 3, 4 and 5 share one text. A result that no row covers, 7
// for example, has no text of its own.
constexpr std::array<base_panel_reason, 6> kBasePanelReasons = {{
    {0, 0, 18993},
    {1, 1, 18992},
    {2, 2, 18994},
    {3, 5, 18995},
    {6, 6, 18996},
    {8, 8, 19012},
}};

// The value rows: a bar at (x, y + pitch i) and its number right of the bars.
constexpr CPoint kBasePanelBarAt{16, 48};
// Bars stand at y 48, 88 and 128. A number's box starts 4 px higher and is 20 high against the
// bar's 12, so both are centred on the same line (y 54 in the first row). The name's box, 15 high
// from y 33, ends where the bar begins. A change to one of these values needs the others checked.
constexpr int32_t kBasePanelRowPitch = 40;
constexpr int32_t kBasePanelBarHeight = 12;
constexpr CPoint kBasePanelValueAt{184, 44};
constexpr CSize kBasePanelValueSize{80, 20};
// Each row's name over its bar, read from the left.
constexpr std::array<const char*, base_hover_panel::kValueRowCount> kBasePanelRowNames = {
    "Crops", "Crafts", "Conscripts"};
constexpr CPoint kBasePanelRowNameAt{16, 33};
constexpr CSize kBasePanelRowNameSize{160, 15};
// The captions: the quick command's over its frame, then one on the upper line of each small
// frame, whose lower line holds its figure; the third shows 18992 on the second page.
struct base_panel_caption {
  int32_t x, y, height;
  uint32_t flags;
  std::array<int32_t, 2> message;  // by page
};
constexpr uint32_t kBasePanelTextFlags = text_flag::kAlignCentre;
constexpr uint32_t kBasePanelSmallFrameFlags = text_flag::kAlignCentre | text_flag::kSize13;
constexpr int32_t kBasePanelSmallFrameLine = 12;
// The order matters: caption 0 belongs to the quick command and has no figure, while captions 1 to
// 3 pair with figures 0 to 2 through kBasePanelFirstFigureCaption. The message pair is indexed by
// page_, so a text that stays the same on both pages is entered twice.
constexpr std::array<base_panel_caption, base_hover_panel::kCaptionCount> kBasePanelCaptions = {{
    {190, 220, 16, kBasePanelTextFlags, {18900, 18900}},
    {10, 172, kBasePanelSmallFrameLine, kBasePanelSmallFrameFlags, {18907, 18907}},
    {100, 172, kBasePanelSmallFrameLine, kBasePanelSmallFrameFlags, {18909, 18909}},
    {190, 172, kBasePanelSmallFrameLine, kBasePanelSmallFrameFlags, {19000, 18992}},
}};
// A small frame is 86 wide and its caption starts 4 px inside it, so 78 leaves 4 px on the right
// as well: the first runs from 10 to 88 in a frame from 6 to 92.
constexpr int32_t kBasePanelCaptionWidth = 78;
// The figures under the small frames' captions (captions 1..3).
constexpr int32_t kBasePanelFirstFigureCaption = 1;
// The frames' top, 172, plus one caption line of 12; the two lines together fill the frame's
// height of 24.
constexpr int32_t kBasePanelFigureY = 184;
// The panel's texts stand on its dark separators and buttons: they take the HUD trays' light
// value colour (palette 35).
constexpr int32_t kBasePanelTextColour = 35;
// The price's warning colour while the corps holds less than the price: a light red.
constexpr int32_t kBasePanelShortColour = 42;
constexpr CSize kBasePanelCostIconSize{16, 16};
// The officer lines: left of the quick command's frame, right of the icon that marks them, one
// above the other between the small frames and the tabs; the portrait (the small face, scaled
// to the line) first, the name after it.
constexpr CPoint kBasePanelOfficerAt{28, 199};
constexpr int32_t kBasePanelOfficerPitch = 16;
constexpr int32_t kBasePanelOfficerFaceSize = 16;
constexpr int32_t kBasePanelOfficerFaceKao = 0;  // the SS portrait
constexpr CPoint kBasePanelOfficerNameShift{20, 0};
// The name starts at 28 + 20 = 48 and ends at 182, just short of the quick command's frame at x
// 186. A wider box would run into that frame.
constexpr CSize kBasePanelOfficerNameSize{134, 16};
constexpr uint32_t kBasePanelOfficerNameFlags = text_flag::kAlignLeft | text_flag::kSize13;
// Where a tab's price starts: right of the tab's picture (at 16, 5), so that the price's icon,
// 36 px further, stands after the price and inside the tab.
constexpr CPoint kBasePanelPriceAt{36, 0};

// The army panel's buttons: their pictures, size, hint and order kind.
struct army_panel_button {
  four_state_images images;
  int32_t width, height;
  int32_t hint;  // -1: the text below
  const char* text;
  int32_t kind;
  int32_t row_y;
};
// A button's place in this table is its index everywhere: its bit in the state masks, its
// user_value and the number given to the callback. Reordering the rows means changing
// kArmyPanelStateMasks and kArmyPanelMarchButtons too. The two taller buttons start at y 0 and the
// others at y 6, so all of them end at y 30.
constexpr std::array<army_panel_button, army_hover_panel::kButtonCount> kArmyPanelButtons = {{
    {{29870, 29871, 29872, 29873}, 40, 24, 18894, nullptr, 5, 6},
    {{29866, 29867, 29868, 29869}, 40, 24, 18899, nullptr, 10, 6},
    {{30903, 30904, 30905, 30906}, 40, 24, -1, "Mass Battle", 11, 6},
    {{29874, 29875, 29876, 29877}, 52, 30, 18896, nullptr, 7, 0},
    {{29895, 29896, 29897, 29898}, 52, 30, 18897, nullptr, 8, 0},
    {{29878, 29879, 29880, 29881}, 40, 24, 18895, nullptr, 12, 6},
}};
// Indexed by the result of ComputeStateIndex; bit i shows button i. State 3, for example, has mask
// 25 = 1 + 8 + 16, which shows buttons 0, 3 and 4, and state 8 has 39 = 1 + 2 + 4 + 32, which
// shows 0, 1, 2 and 5. Every mask contains bit 0, so button 0 is shown in each state.
constexpr std::array<uint32_t, army_hover_panel::kStateCount> kArmyPanelStateMasks = {
    1, 3, 7, 25, 33, 27, 31, 35, 39};
// Buttons 3 and 4 stand for the march orders 7 and 8.
constexpr std::array<std::array<int32_t, 2>, 2> kArmyPanelMarchButtons = {{{3, 7}, {4, 8}}};
// The two masks share no bit, so clearing the one and setting the other never undo each other, and
// the remaining state bits keep their values.
constexpr uint32_t kArmyPanelLookCleared = 0x43000;
constexpr uint32_t kArmyPanelLookSet = 0x20A80;
// The plate anchor and the projected anchor of the army panel.
constexpr CPoint kArmyPanelPlateShift{-13, -30};
constexpr CPoint kArmyPanelPointShift{-13, -45};
constexpr int32_t kArmyPanelStartX = 100;
constexpr int32_t kArmyPanelStartY = 100;
constexpr int32_t kArmyPanelInfoHeight = 20;
constexpr uint32_t kArmyPanelInfoFlags = text_flag::kAlignCentre;
// The engagement line stands over the map: it takes the panels' light text colour.
constexpr int32_t kArmyPanelInfoColour = kBasePanelTextColour;
constexpr int32_t kArmyPanelCrestVariant = 0;

// The panels refresh every frame: a label is laid out again only when its text changed.
void HoverPanelSetText(text_widget* label, const std::string& text) {
  if (text != label->GetText()) label->SetText(text);
}

// Counts decimal digits without the sign: 0 gives 1, 1250 gives 4. ShowBattleInfo uses it to size
// the label.
int32_t ArmyPanelDigits(int32_t value) {
  int32_t digits = 1;
  for (int32_t v = value < 0 ? -value : value; v >= 10; v /= 10) ++digits;
  return digits;
}

}  // namespace

// ---- base_hover_panel ---------------------------------------------------------------------------

base_hover_panel::base_hover_panel(widget* parentWidget)
    : transition_widget(parentWidget, 0, 0, kWidth, kHeight, 1) {}

void base_hover_panel::Initialize() {
  // Children exist only after the first run, so a later initialization keeps the widgets and their
  // callbacks instead of building a second set.
  if (FirstChild() == nullptr) {
    // The pictures are drawn only: clicks go to the buttons over them or to the panel.
    std::vector<widget*> pictures;
    pictures.push_back(new picture_widget(this, kBackgroundImage, 0, 0, kWidth, kHeight, nullptr));
    for (const auto& s : kBasePanelSeparators)
      pictures.push_back(
          new picture_widget(this, kSeparatorImage, s[0], s[1], s[2], s[3], nullptr));
    pictures.push_back(
        new picture_widget(this, kIconImage, kBasePanelIconAt.x, kBasePanelIconAt.y, nullptr));
    for (widget* picture : pictures) picture->SetVisibleBit(false);
    const auto& sets = kHoverPanelButtonImageSets;
    const auto states = [](const button_image_set& set) {
      return state_image_ids{set.images[0], set.images[1], set.images[2], set.images[3], -1, -1};
    };
    const base_panel_button_place& b0 = kBasePanelButtons[0];
    buttons_[0] = new image_button(this, sets[0].label, b0.x, b0.y, b0.width, b0.height,
                                   states(sets[0]), 0, 0);
    for (int32_t tab = 0; tab < 2; ++tab) {
      const base_panel_button_place& b = kBasePanelButtons[size_t(tab + 1)];
      const auto& set = sets[size_t(tab + 1)];
      auto* button = new framed_image_button(
          {set.images[0], set.images[1], set.images[2], set.images[3]}, this, "", b.x, b.y, b.width,
          b.height, image_button_kind::kSingle, 0);
      // The price reads from the left, right of the tab's picture, with its icon after it.
      button->SetLabelAlignLeft();
      button->SetTextOffset(kBasePanelPriceAt);
      button->SetFrameImages(kBasePanelTabFrames[size_t(tab)], kBasePanelTabFrameAt.x,
                             kBasePanelTabFrameAt.y);
      button->SetOverlayImage(kOverlayImage);
      button->ShowOverlay(false);
      button->click_sound = kHoverPanelPageSound;
      buttons_[size_t(tab + 1)] = button;
    }
    const base_panel_button_place& b3 = kBasePanelButtons[3];
    constexpr int32_t first = kListButtonFirstImage;
    buttons_[3] =
        new image_button(this, nullptr, b3.x, b3.y, b3.width, b3.height,
                         state_image_ids{first, first + 1, first + 2, first + 3, -1, -1}, 0, 0);
    // The index stored here is the only thing that tells OnButton which button was clicked, so it
    // must match the position in buttons_.
    for (size_t i = 0; i < buttons_.size(); ++i) {
      buttons_[i]->user_value = int32_t(i);
      buttons_[i]->SetCallback(button_signal::kClick, &base_hover_panel::OnButton, this);
    }
    // The pointer is a child of the panel's parent, not of the panel, because it stands outside
    // the panel's rectangle. It therefore has to be initialized separately below and moved
    // separately in Place.
    pointer_ = new widget(parent, 0, 0, kBasePanelPointerSize.cx, kBasePanelPointerSize.cy, 0);
    BuildContents();
  }
  transition_widget::Initialize();
  if (pointer_ != nullptr) pointer_->Initialize();
}

// Runs after the buttons are made, since the price icons take their y from buttons 1 and 2. Texts
// created empty here get their content from the refresh methods.
void base_hover_panel::BuildContents() {
  for (int32_t row = 0; row < kValueRowCount; ++row) {
    const int32_t y = row * kBasePanelRowPitch;
    value_bars_[size_t(row)] =
        new picture_widget(this, kValueBarImage, kBasePanelBarAt.x, kBasePanelBarAt.y + y,
                           kValueBarWidth, kBasePanelBarHeight, nullptr);
    value_labels_[size_t(row)] =
        new text_widget(this, "", kBasePanelValueAt.x, kBasePanelValueAt.y + y,
                        kBasePanelValueSize.cx, kBasePanelValueSize.cy, kBasePanelTextFlags,
                        kBasePanelTextColour, kNoLabelBackground, kNoLabelIcon);
    value_names_[size_t(row)] = new text_widget(
        this, kBasePanelRowNames[size_t(row)], kBasePanelRowNameAt.x, kBasePanelRowNameAt.y + y,
        kBasePanelRowNameSize.cx, kBasePanelRowNameSize.cy, text_flag::kAlignLeft,
        kBasePanelTextColour, kNoLabelBackground, kNoLabelIcon);
  }
  for (size_t i = 0; i < captions_.size(); ++i) {
    const base_panel_caption& c = kBasePanelCaptions[i];
    captions_[i] =
        new text_widget(this, GetMsg(c.message[0]), c.x, c.y, kBasePanelCaptionWidth, c.height,
                        c.flags, kBasePanelTextColour, kNoLabelBackground, kNoLabelIcon);
  }
  for (size_t i = 0; i < figures_.size(); ++i) {
    const base_panel_caption& c = kBasePanelCaptions[i + kBasePanelFirstFigureCaption];
    figures_[i] = new text_widget(this, "", c.x, kBasePanelFigureY, kBasePanelCaptionWidth,
                                  kBasePanelSmallFrameLine, kBasePanelSmallFrameFlags,
                                  kBasePanelTextColour, kNoLabelBackground, kNoLabelIcon);
  }
  // Both widgets of a line start hidden; RefreshOfficerLines shows them once an officer fills the
  // line.
  for (int32_t line = 0; line < kOfficersShown; ++line) {
    const int32_t y = kBasePanelOfficerAt.y + line * kBasePanelOfficerPitch;
    picture_widget* face =
        new picture_widget(this, -1, kBasePanelOfficerAt.x, y, kBasePanelOfficerFaceSize,
                           kBasePanelOfficerFaceSize, nullptr);
    face->SetHidden(true);
    officer_faces_[size_t(line)] = face;
    text_widget* name =
        new text_widget(this, "", kBasePanelOfficerAt.x + kBasePanelOfficerNameShift.x,
                        y + kBasePanelOfficerNameShift.y, kBasePanelOfficerNameSize.cx,
                        kBasePanelOfficerNameSize.cy, kBasePanelOfficerNameFlags,
                        kBasePanelTextColour, kNoLabelBackground, kNoLabelIcon);
    name->SetHidden(true);
    officer_names_[size_t(line)] = name;
  }
  for (size_t cost = 0; cost < cost_icons_.size(); ++cost) {
    const image_button* button = buttons_[cost + 1];
    // The x of 0 is provisional: RefreshButtonStates works out the real position from the tab and
    // its text offset.
    cost_icons_[cost] =
        new picture_widget(this, kIconImage, 0, button->y, kBasePanelCostIconSize.cx,
                           kBasePanelCostIconSize.cy, nullptr);
    cost_icons_[cost]->SetVisibleBit(false);
  }
}

// The percentage of the base value, rounded toward zero: 250 at 33 percent gives 82. The product
// is formed in 64 bits so that a large base value cannot overflow before the division. An index
// other than 0 or 1 gives -1.
int32_t base_hover_panel::CostPrice(const base_panel_cost_facts& facts, int32_t cost) {
  if (cost < 0 || cost > 1) return -1;
  return int32_t(int64_t(facts.base_value) * facts.percent[size_t(cost)] / 100);
}

// Returns what the last RefreshButtonStates stored and computes nothing itself, so it is only as
// recent as that refresh. IsShortOfFunds reads its flag in the same way.
int32_t base_hover_panel::GetPrice(int32_t cost) const {
  return cost == 0 || cost == 1 ? prices_[size_t(cost)] : -1;
}

bool base_hover_panel::IsShortOfFunds(int32_t cost) const {
  return (cost == 0 || cost == 1) && short_of_funds_[size_t(cost)];
}

picture_widget* base_hover_panel::GetCostIcon(int32_t cost) const {
  return cost == 0 || cost == 1 ? cost_icons_[size_t(cost)] : nullptr;
}

int32_t base_hover_panel::GetValueBarWidth(int32_t row) const {
  return row >= 0 && row < kValueRowCount && value_bars_[size_t(row)] != nullptr
             ? value_bars_[size_t(row)]->width
             : 0;
}

text_widget* base_hover_panel::GetValueLabel(int32_t row) const {
  return row >= 0 && row < kValueRowCount ? value_labels_[size_t(row)] : nullptr;
}

text_widget* base_hover_panel::GetValueName(int32_t row) const {
  return row >= 0 && row < kValueRowCount ? value_names_[size_t(row)] : nullptr;
}

picture_widget* base_hover_panel::GetOfficerFace(int32_t line) const {
  return line >= 0 && line < kOfficersShown ? officer_faces_[size_t(line)] : nullptr;
}

int32_t base_hover_panel::GetOfficerPortrait(int32_t line) const {
  return line >= 0 && line < kOfficersShown ? officer_portraits_[size_t(line)] : -1;
}

text_widget* base_hover_panel::GetOfficerName(int32_t line) const {
  return line >= 0 && line < kOfficersShown ? officer_names_[size_t(line)] : nullptr;
}

text_widget* base_hover_panel::GetCaption(int32_t index) const {
  return index >= 0 && index < kCaptionCount ? captions_[size_t(index)] : nullptr;
}

text_widget* base_hover_panel::GetFigure(int32_t index) const {
  return index >= 0 && index < kFigureCount ? figures_[size_t(index)] : nullptr;
}

// Needs a base: base_ is used without a test, so callers check it first.
void base_hover_panel::RefreshValueRows() {
  for (int32_t row = 0; row < kValueRowCount; ++row) {
    const int32_t value = base_->GetDevelopment(row);
    const int32_t maximum = base_->GetDevelopmentMax(row);
    // The bar's value is held between 0 and the maximum, while the label prints the raw numbers.
    // 150 of 400 fills three eighths of kValueBarWidth, and 450 of 400 fills the whole bar but
    // still reads "450/400". A maximum of 0 or less gives an empty bar and avoids the division.
    const int32_t bar =
        maximum > 0 ? int32_t(int64_t(std::clamp(value, 0, maximum)) * kValueBarWidth / maximum)
                    : 0;
    picture_widget* picture = value_bars_[size_t(row)];
    picture->width = bar;
    // A bar of width 0 is hidden, which also covers a value so small that the division rounds it
    // down to 0.
    picture->SetHidden(bar == 0);
    HoverPanelSetText(value_labels_[size_t(row)],
                      std::to_string(value) + "/" + std::to_string(maximum));
  }
  // Captions are rewritten along with the rows because the third one depends on page_; the others
  // compare equal and are left alone.
  for (size_t i = 0; i < captions_.size(); ++i)
    HoverPanelSetText(captions_[i], GetMsg(kBasePanelCaptions[i].message[size_t(page_)]));
}

void base_hover_panel::RefreshFigures() {
  // The soldiers as the base's card tells them (an estimate for a base not scouted); the
  // durability belongs to the first page, whose third caption names it.
  HoverPanelSetText(figures_[0], std::to_string(GetDisplayedSoldiers(base_, nullptr)));
  HoverPanelSetText(figures_[1], std::to_string(GetGundanSupplies(base_)));
  HoverPanelSetText(figures_[2], page_ == 0 ? std::to_string(DurabilityOf(*base_).value) : "");
}

void base_hover_panel::RefreshOfficerLines() {
  for (size_t line = 0; line < officer_faces_.size(); ++line) {
    // With fewer officers than lines, the remaining lines get null, which hides their face and
    // name and empties the text, so nothing stays from the previous base.
    const CBushou* officer = line < officers_.size() ? officers_[line] : nullptr;
    picture_widget* face = officer_faces_[line];
    const int32_t portrait =
        officer != nullptr ? officer->GetKaoPictureId(kBasePanelOfficerFaceKao) : -1;
    // The picture is set only when the portrait id differs from the one remembered for this line,
    // as this runs on each refresh.
    if (portrait != officer_portraits_[line]) {
      officer_portraits_[line] = portrait;
      face->SetImage(portrait);
    }
    face->SetHidden(officer == nullptr);
    HoverPanelSetText(officer_names_[line], officer != nullptr ? officer->GetName() : "");
    officer_names_[line]->SetHidden(officer == nullptr);
  }
}

void base_hover_panel::RefreshButtonStates() {
  IMapUiSeams& seams = GetMapUiSeams();
  const base_panel_cost_facts facts = seams.DescribeBaseCosts(base_);
  for (int32_t cost = 0; cost < 2; ++cost) {
    const size_t c = size_t(cost);
    auto* button = static_cast<framed_image_button*>(buttons_[c + 1]);
    prices_[c] = CostPrice(facts, cost);
    // Strictly less: a corps that holds exactly the price is not short. Stock and price are
    // matched by index, so each cost is compared with its own stock.
    short_of_funds_[c] = facts.corps_stock[c] < prices_[c];
    const std::string price = std::to_string(prices_[c]);
    if (price != button->GetLabelText()) button->SetText(price.c_str());
    if (text_element* text = button->GetTextElement(); text != nullptr)
      text->SetMainColour(short_of_funds_[c] ? kBasePanelShortColour : kBasePanelTextColour);
    // The icon stands 36 px right of where the price starts.
    cost_icons_[c]->MoveTo(button->x + button->GetTextOffset().x + kCostIconShift,
                           button->y + (button->height - kBasePanelCostIconSize.cy) / 2);
    cost_icons_[c]->SetHidden(false);
    button->ShowOverlay(facts.available[c]);
  }
  // The second cost needs the owning clan's flag.
  auto* second = buttons_[2];
  const CSeiryoku* owner = base_->GetSeiryoku();
  // The owner is tested for null before it is asked whether it is valid, so a base without a clan
  // simply leaves the second tab disabled.
  const bool clanAllows = owner != nullptr && owner->IsValid() && facts.clan_flag;
  second->SetEnabled(clanAllows);
  if (!clanAllows) {
    const std::string hint = GetMsg(kClanFlagHint);
    second->SetHint(nullptr, hint.c_str());
  }
  buttons_[size_t(kListButton)]->SetEnabled(facts.base_field);
}

image_button* base_hover_panel::GetButton(int32_t index) const {
  return index >= 0 && index < kButtonCount ? buttons_[size_t(index)] : nullptr;
}

void base_hover_panel::OnButton(void* self, widget* sender) {
  auto* panel = static_cast<base_hover_panel*>(self);
  panel->ClickButton(static_cast<button_widget*>(sender)->user_value);
}

// Buttons 1 and 2 select pages 0 and 1 and redraw the rows and figures at once, without waiting
// for the next refresh. Buttons 0 and 3 change nothing here. Every index is then handed to the
// callback, which for a tab already finds the new page set.
void base_hover_panel::ClickButton(int32_t index) {
  if (index == 1 || index == 2) {
    page_ = index - 1;
    for (int32_t tab = 1; tab <= 2; ++tab)
      static_cast<framed_image_button*>(buttons_[size_t(tab)])->ShowOverlay(tab == index);
    if (base_ != nullptr) {
      RefreshValueRows();
      RefreshFigures();
    }
  }
  if (callback_ != nullptr) callback_(callback_user_, index);
}

// Only stores the base, or hides the panel and drops the pointer when the base is null or not
// active. It neither shows the panel nor fills it; RefreshContents does the filling.
void base_hover_panel::SetBase(CKyoten* base) {
  base_ = base;
  if (!IsActiveMapObject(base)) {
    SetHidden(true);
    base_ = nullptr;
  }
}

int32_t base_hover_panel::QuickCommandReasonMessage(int32_t result) {
  for (const base_panel_reason& r : kBasePanelReasons)
    if (result >= r.first && result <= r.last) return r.message;
  return -1;
}

// Reads the residents afresh rather than the few in officers_, skips null entries and orders by
// GetTousotsu, highest first. The stable sort keeps officers with equal values in the base's own
// order, so the list does not reshuffle between calls. Without a base the result is empty.
std::vector<CBushou*> base_hover_panel::SortedOfficers() const {
  std::vector<CBushou*> officers;
  if (base_ == nullptr) return officers;
  for (CBushou* b : base_->GetResidents())
    if (b != nullptr) officers.push_back(b);
  std::stable_sort(officers.begin(), officers.end(), [](const CBushou* a, const CBushou* b) {
    return a->GetTousotsu() > b->GetTousotsu();
  });
  return officers;
}

void base_hover_panel::RefreshContents() {
  // The base is tested again here because it can stop being active after SetBase accepted it;
  // everything below uses base_ without a further check.
  if (!IsActiveMapObject(base_)) {
    SetHidden(true);
    base_ = nullptr;
    return;
  }
  officers_.clear();
  GameList<CBushou*> candidates(base_->GetResidents());
  // Asks for no more officers than there are residents: a base with one resident requests one, an
  // empty base none.
  const int32_t n = std::min<int32_t>(kOfficersShown, int32_t(candidates.size()));
  GameList<CBushou*> chosen;
  SelectUnitBushou(base_, candidates, n, chosen);
  // officers_ must be filled before RefreshOfficerLines runs, as that method takes its lines from
  // this list.
  officers_.assign(chosen.begin(), chosen.end());

  RefreshValueRows();
  RefreshFigures();
  RefreshOfficerLines();
  RefreshButtonStates();

  image_button* quick = buttons_[0];
  const int32_t result = GetMapUiSeams().TestBaseQuickCommand(base_);
  const bool passes = result == kBaseQuickCommandPasses;
  quick->SetEnabled(passes);
  if (!passes) {
    const int32_t reason = QuickCommandReasonMessage(result);
    // The first text is copied into a string before GetMsg may be called again for the reason, so
    // the hint does not depend on an earlier result staying valid. A result without a reason text
    // passes null as the second part.
    const std::string hint = GetMsg(kQuickCommandHint);
    quick->SetHint(hint.c_str(), reason >= 0 ? GetMsg(reason) : nullptr);
  }
}

void base_hover_panel::Place(CPoint point) {
  SetPositionAndHome(point);
  if (pointer_ != nullptr)
    pointer_->MoveTo(point.x + kBasePanelPointerLift.x, point.y + kBasePanelPointerLift.y);
}

// ---- army_hover_panel ---------------------------------------------------------------------------

army_hover_panel::army_hover_panel(widget* parentWidget)
    : transition_widget(parentWidget, kArmyPanelStartX, kArmyPanelStartY, kWidth, kHeight, 1) {}

void army_hover_panel::Initialize() {
  // The first button serves as the sign that the panel is built, so a repeated initialization only
  // runs the base class and hides the battle line again.
  if (buttons_[0] == nullptr) {
    const std::string notEnabled = GetMsg(kNotEnabledHint);
    for (size_t i = 0; i < buttons_.size(); ++i) {
      const army_panel_button& b = kArmyPanelButtons[i];
      auto* button = new overlay_image_button(b.images, this, nullptr, 0, b.row_y, b.width,
                                              b.height, image_button_kind::kSingle, 0);
      const std::string hint = b.hint >= 0 ? std::string(GetMsg(b.hint)) : std::string(b.text);
      button->SetHint(hint.c_str(), notEnabled.c_str());
      button->click_sound = kButtonClickSound;
      button->user_value = int32_t(i);
      button->SetCallback(button_signal::kClick, &army_hover_panel::OnButton, this);
      // Only the two march buttons carry an overlay; RefreshButtons shows it while their order is
      // in progress.
      if (i == 3 || i == 4) {
        button->SetOverlayImage(kProgressOverlayImage);
        button->ShowOverlay(false);
      }
      buttons_[i] = button;
    }
    info_label_ = new text_widget(this, "", 0, kInfoLabelY, kBattleInfoBaseWidth,
                                  kArmyPanelInfoHeight, kArmyPanelInfoFlags, kArmyPanelInfoColour,
                                  kNoLabelBackground, kNoLabelIcon);
    for (picture_widget*& crest : crests_)
      crest = new picture_widget(this, -1, 0, kInfoLabelY, kCrestSize, kCrestSize, nullptr);
  }
  transition_widget::Initialize();
  HideBattleInfo();
}

picture_widget* army_hover_panel::GetCrest(int32_t side) const {
  return side == 0 || side == 1 ? crests_[size_t(side)] : nullptr;
}

// Modes 1 and 2 are kept and any other value means no battle line. The line must be hidden here,
// because Place returns early in that mode and would leave an old line standing.
void army_hover_panel::SetBattleInfoMode(int32_t mode) {
  battle_info_mode_ = mode == 1 || mode == 2 ? mode : kNoBattleInfo;
  if (battle_info_mode_ == kNoBattleInfo) HideBattleInfo();
}

// Returns false, with the output untouched, when the unit is null or in no battle. Otherwise side
// 0 holds the unit's own side, which ShowBattleInfo puts on the left.
bool army_hover_panel::ReadBattleInfo(const CButai* unit, army_battle_info* out) {
  if (unit == nullptr || out == nullptr) return false;
  const CKaisen* kaisen = FindKaisenOf(unit, false);
  // The second form of the lookup is tried only when the first finds nothing.
  if (kaisen == nullptr) kaisen = FindKaisenOf(unit, true);
  if (kaisen == nullptr) return false;
  std::array<GameList<CMapObject*>, 2> sides;
  kaisen->SplitSides(sides[0], sides[1], unit->GetSeiryoku());
  // The unit's own side first, also when the split went by the list's sides.
  if (std::find(sides[1].begin(), sides[1].end(), unit) != sides[1].end())
    std::swap(sides[0], sides[1]);
  *out = army_battle_info{};
  for (size_t side = 0; side < sides.size(); ++side) {
    // Starting at -1 lets an object with 0 soldiers lead its side. The leading clan is that of the
    // largest single object, not of the largest clan total, and a tie keeps the earlier one:
    // objects of 300, 500 and 500 give 1300 troops and the clan of the second. An object without a
    // clan adds its soldiers but cannot lead.
    int32_t most = -1;
    for (const CMapObject* object : sides[side]) {
      out->troops[side] += object->GetSoldiers();
      if (object->GetSoldiers() > most && object->GetSeiryoku() != nullptr) {
        most = object->GetSoldiers();
        out->leading[side] = object->GetSeiryoku();
      }
    }
  }
  return true;
}

void army_hover_panel::ShowBattleInfo(const army_battle_info& info) {
  if (info_label_ == nullptr) return;
  // The label grows with the numbers: 1250 against 980 has 4 + 3 = 7 digits and adds seven times
  // kBattleInfoDigitWidth to the base width. The right crest is placed from this width, so it
  // moves along with the text.
  const int32_t labelWidth =
      kBattleInfoBaseWidth +
      kBattleInfoDigitWidth * (ArmyPanelDigits(info.troops[0]) + ArmyPanelDigits(info.troops[1]));
  HoverPanelSetText(info_label_, GetMsg(kBattleInfoMessage, info.troops[0], info.troops[1]));
  info_label_->MoveTo(kCrestSize, kInfoLabelY);
  info_label_->width = labelWidth;
  info_label_->SetTextRect(0, 0, labelWidth, kArmyPanelInfoHeight);
  info_label_->SetHidden(false);
  const std::array<int32_t, 2> crestX{0, kCrestSize + labelWidth};
  for (size_t side = 0; side < crests_.size(); ++side) {
    const CSeiryoku* clan = info.leading[side];
    crests_[side]->MoveTo(crestX[side], kInfoLabelY);
    // A side without a leading clan hides its crest; the label keeps its place, as its x does not
    // depend on the crests.
    if (clan == nullptr) {
      crests_[side]->SetHidden(true);
      continue;
    }
    crests_[side]->SetImage(clan->GetKamonPictureId(kArmyPanelCrestVariant));
    crests_[side]->SetHidden(false);
  }
}

void army_hover_panel::HideBattleInfo() {
  if (info_label_ != nullptr) info_label_->SetHidden(true);
  for (picture_widget* crest : crests_)
    if (crest != nullptr) crest->SetHidden(true);
}

overlay_image_button* army_hover_panel::GetButton(int32_t index) const {
  return index >= 0 && index < kButtonCount ? buttons_[size_t(index)] : nullptr;
}

void army_hover_panel::SetUnit(CButai* unit) {
  unit_ = unit;
  if (!IsActiveMapObject(unit)) SetHidden(true);
}

uint32_t army_hover_panel::StateButtonMask(int32_t stateIndex) {
  return stateIndex >= 0 && stateIndex < kStateCount ? kArmyPanelStateMasks[size_t(stateIndex)] : 0;
}

// Turns five capability tests into one index for kArmyPanelStateMasks. Test 1 counts only if test
// 0 passes, and tests 2 and 3 take precedence over test 4. With 0, 2 and 4 passing the index is 5,
// whose mask 27 shows buttons 0, 1, 3 and 4.
int32_t army_hover_panel::ComputeStateIndex(const CButai* unit) {
  IMapUiSeams& seams = GetMapUiSeams();
  std::array<bool, 5> t{};
  // While orders are locked no test is made, all five stay false and the index is 0, which leaves
  // button 0 alone.
  if (!seams.IsMapViewOrderLocked())
    for (size_t i = 0; i < t.size(); ++i) t[i] = seams.TestUnitCapability(unit, int32_t(i));
  int32_t index = 0;
  if (t[0]) index = t[1] ? 2 : 1;
  if (t[2] || t[3])
    index = t[0] ? (t[1] ? 6 : 5) : 3;
  else if (t[4])
    index = t[0] ? (t[1] ? 8 : 7) : 4;
  return index;
}

void army_hover_panel::RefreshButtons() {
  if (!IsActiveMapObject(unit_)) {
    SetHidden(true);
    return;
  }
  IMapUiSeams& seams = GetMapUiSeams();
  const int32_t index = ComputeStateIndex(unit_);
  const bool hidden = seams.IsUnitOutOfSight(unit_);
  // The layout is redone only when the state, the unit or its out-of-sight flag changes. Doing it
  // on every call would also overwrite the look bits each time, including changes made to them
  // between refreshes.
  if (index != last_state_ || unit_ != last_unit_ || hidden != last_hidden_) {
    const uint32_t mask = StateButtonMask(index);
    int32_t x = 0;
    for (size_t i = 0; i < buttons_.size(); ++i) {
      overlay_image_button* button = buttons_[i];
      if (((mask >> i) & 1u) == 0) {
        button->SetHidden(true);
        continue;
      }
      button->SetHidden(false);
      button->state = (button->state & ~kArmyPanelLookCleared) | kArmyPanelLookSet;
      button->MoveTo(x, kArmyPanelButtons[i].row_y);
      // Only shown buttons advance x, so the row closes up without holes: in state 3 button 0 is
      // at 0, button 3 at 40 + kButtonGap and button 4 at 92 + 2 * kButtonGap.
      x += button->width + kButtonGap;
    }
    last_state_ = index;
    last_unit_ = unit_;
    last_hidden_ = hidden;
  }
  if (index != 3 && index != 5) return;
  // Permission and progress can change while the state index stays the same, so they are read on
  // each call, outside the layout test above.
  for (const auto& [button, kind] : kArmyPanelMarchButtons) {
    overlay_image_button* b = buttons_[size_t(button)];
    b->SetEnabled(seams.IsOrderAllowed(unit_, kind));
    b->ShowOverlay(seams.IsOrderInProgress(unit_, kind));
  }
}

// Prefers the unit's name plate and falls back to its projected map position. A plate at (300,
// 200) puts the anchor at (287, 170); the same point without a plate gives (287, 155). offset_ is
// added in both cases.
void army_hover_panel::Place() {
  if (unit_ == nullptr) return;
  IMapUiSeams& seams = GetMapUiSeams();
  CRect plate;
  CPoint anchor;
  if (seams.GetNamePlate(unit_, &plate)) {
    anchor = CPoint(plate.left + kArmyPanelPlateShift.x, plate.top + kArmyPanelPlateShift.y);
  } else {
    const CPoint p = seams.WorldToScreen(seams.DescribeTarget(unit_).world);
    anchor = CPoint(p.x + kArmyPanelPointShift.x, p.y + kArmyPanelPointShift.y);
  }
  SetPositionAndHome(CPoint(anchor.x + offset_.x, anchor.y + offset_.y));
  if (battle_info_mode_ == kNoBattleInfo) return;
  army_battle_info info;
  // The battle is read again on each call, so the numbers follow the fight and the line goes once
  // the unit is in no battle.
  if (ReadBattleInfo(unit_, &info))
    ShowBattleInfo(info);
  else
    HideBattleInfo();
}

void army_hover_panel::OnButton(void* self, widget* sender) {
  static_cast<army_hover_panel*>(self)->ClickButton(
      static_cast<button_widget*>(sender)->user_value);
}

void army_hover_panel::ClickButton(int32_t index) {
  // The unit is checked at the moment of the click, as it may have stopped being active since the
  // last refresh; such a click has no look, sound or callback.
  if (index < 0 || index >= kButtonCount || !IsActiveMapObject(unit_)) return;
  // During the tutorial the two march buttons ignore clicks, while the others keep working.
  if ((index == 3 || index == 4) && GetMapUiSeams().IsTutorialRunning()) return;
  buttons_[size_t(index)]->ShowHoverLook();
  GetUiHost().PlaySe(kHoverPanelOrderSound, 0, 3);
  // Stored before the callback runs, so the callback can already read which button was clicked.
  last_clicked_ = index;
  if (callback_ != nullptr) callback_(callback_user_, index);
}

// Maps a button to the kind used by unit_order_cursor: button 3 gives 7 and button 5 gives 12. An
// index outside the table, or a kind above 12, gives -1, the value that stands for no order.
int32_t ButtonToOrderKind(int32_t button) {
  if (button < 0 || button >= army_hover_panel::kButtonCount) return -1;
  const int32_t kind = kArmyPanelButtons[size_t(button)].kind;
  return kind <= 12 ? kind : -1;
}
