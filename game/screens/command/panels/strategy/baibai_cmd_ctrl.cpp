// The trade panel and its page.
#include "game/screens/command/panels/strategy/baibai_cmd_ctrl.h"

#include <algorithm>
#include <cstdio>

#include "game/command/order_frame.h"
#include "game/core/param_table.h"
#include "game/map/overlay/map_overlay_set.h"
#include "game/resource/text_format.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/group_button.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/dialogs/screen_layout.h"
#include "game/ui/shared/info_row_widget.h"
#include "game/world/bases/kuni.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/column_desc.h"
#include "game/world/columns/kahou_columns.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/record_table.h"
#include "game/world/records/kahou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace bbp = baibai_panel;

namespace {

using K = dialog_part_kind;
// Shows the merchant's page, turns the player's choice into a BaibaiRequest and carries it out. A
// tab click selects the kind of deal and empties the request; an option click fills it through
// SetTrade; the execute buttons run Trade, which checks the price against the corps' gold before
// calling ExecuteBaibai. The page keeps the open tab in kind_ and both selections as bits in
// bits_, and its Refresh methods redraw everything from these two and the corps. Update greets the
// player, and ends the command once the page is gone.
constexpr std::int32_t kBaibaiFrame = panel_values::kBandFrameImage;
// The page body lies 10 px in from the page's left edge.
constexpr std::int32_t kBaibaiBodyX = 10;

// The frames (the portraits, the speech, the deal area) and the captions over the tabs.
constexpr std::array<dialog_part, 6> kBaibaiParts = {{
    {K::kFrame, {18, 12, 148, 192}, kBaibaiFrame},
    {K::kFrame, {602, 12, 148, 192}, kBaibaiFrame},
    {K::kFrame, {184, 154, 418, 50}, kBaibaiFrame},
    {K::kFrame, {18, 210, 732, 208}, kBaibaiFrame},
    {K::kLabel, {190, 52, 40, 20}, -1, 2, "Buy"},
    {K::kLabel, {532, 52, 40, 20}, -1, 2, "Sell"},
}};
// The treasure cards of offer slots 0..2 and the separator of the deal area, shown by kind.
constexpr std::array<dialog_part, bbp::kOptions> kBaibaiCards = {{
    {K::kFrame, {29, 247, 230, 44}, kBaibaiFrame},
    {K::kFrame, {269, 247, 230, 44}, kBaibaiFrame},
    {K::kFrame, {509, 247, 230, 44}, kBaibaiFrame},
}};
constexpr dialog_part kBaibaiSeparator = {K::kPicture, {20, 238, 724, 2}};
// The faces: the lord's and the merchant's.
constexpr CPoint kBaibaiLordFace = {22, 16};
constexpr CPoint kBaibaiMerchantFace = {606, 16};
// The box of the lord's crest and name.
constexpr layout_rect kBaibaiLordPlate = {22, 160, 140, 20};
// Pictures P0..P25: where they stand and their image (-1: given at fill time); P9..P11 are
// styled pictures of style 8.
struct BaibaiPicture {
  layout_rect rect;
  std::int32_t image;
};
constexpr std::int32_t kBaibaiSupplyIcon = 30122;
constexpr std::int32_t kBaibaiHorseIcon = 30126;
constexpr std::int32_t kBaibaiMusketIcon = 30113;
constexpr std::int32_t kBaibaiGoldIcon = panel_values::kGoldIcon;
constexpr std::int32_t kBaibaiArrow = 30924;
constexpr std::int32_t kBaibaiOptionPictureStyle = 8;
// The order must match BaibaiPictureIndex, since the pictures are addressed by index. Several
// share a place and rely on RefreshPictures to show one group at a time: P19..P21 all stand at
// 436, 216, and P9..P11 and P12..P14 start at the same three columns. The rectangles are relative
// to the page body; BuildPictures adds the 10 px.
constexpr std::array<BaibaiPicture, bbp::kPictureCount> kBaibaiPictures = {{
    {{22, 170, 20, 20}, -1},
    {{187, 293, 20, 20}, kBaibaiSupplyIcon},
    {{187, 317, 20, 20}, kBaibaiHorseIcon},
    {{187, 341, 20, 20}, kBaibaiMusketIcon},
    {{415, 293, 20, 20}, kBaibaiSupplyIcon},
    {{257, 293, 20, 20}, kBaibaiGoldIcon},
    {{257, 317, 20, 20}, kBaibaiGoldIcon},
    {{257, 341, 20, 20}, kBaibaiGoldIcon},
    {{485, 293, 20, 20}, kBaibaiGoldIcon},
    {{29, 295, 20, 20}, 30886},
    {{269, 295, 20, 20}, 30886},
    {{509, 295, 20, 20}, 30886},
    {{29, 295, 76, 76}, -1},
    {{269, 295, 76, 76}, -1},
    {{509, 295, 76, 76}, -1},
    {{218, 307, 20, 20}, kBaibaiGoldIcon},
    {{346, 307, 20, 20}, kBaibaiGoldIcon},
    {{474, 307, 20, 20}, kBaibaiGoldIcon},
    {{164, 216, 20, 20}, kBaibaiGoldIcon},
    {{436, 216, 20, 20}, kBaibaiSupplyIcon},
    {{436, 216, 20, 20}, kBaibaiHorseIcon},
    {{436, 216, 20, 20}, kBaibaiMusketIcon},
    {{276, 216, 20, 20}, kBaibaiArrow},
    {{548, 216, 20, 20}, kBaibaiArrow},
    {{262, 216, 20, 20}, kBaibaiGoldIcon},
    {{374, 216, 20, 20}, kBaibaiArrow},
}};
// The pictures by role.
enum BaibaiPictureIndex : std::int32_t {
  kPicCrest = 0,
  kPicRateIcons = 1,    // P1..P8, the rate lines' icons
  kPicRateMuskets = 3,  // P3 and P7: the muskets line
  kPicRateMusketsGold = 7,
  kPicOptions = 9,     // P9..P11
  kPicTreasures = 12,  // P12..P14
  kPicGold = 18,
  kPicStock = 19,  // P19..P21: supplies, horses, muskets
  kPicGoldArrow = 22,
  kPicStockArrow = 23,
  kPicTreasureGold = 24,
  kPicTreasureArrow = 25,
};
constexpr std::int32_t kBaibaiRateIconCount = 8;
// The option pictures' first image by kind (supplies for buying and selling): three in a row.
constexpr std::array<std::int32_t, bbp::kKinds> kBaibaiOptionPictures = {29635, 29641, 29638, -1,
                                                                         29635};
// The tab icon within its tab, and the groups' rectangles (mode 0: one at a time).
constexpr layout_rect kBaibaiTabIcon = {27, 4, 20, 20};
constexpr layout_rect kBaibaiTabGroup = {190, 80, 400, 28};
constexpr layout_rect kBaibaiOptionGroup = {109, 381, 400, 28};
// The value labels in the order of CBaibaiConfirmWidget::Label.
constexpr std::array<PanelValueLabel, CBaibaiConfirmWidget::kLabelCount> kBaibaiLabels = {{
    {{42, 160, 120, 40}, {"", 1, 0}},
    {{602, 160, 148, 40}, {"", 12, 0}},
    {{188, 154, 410, 50}, {"", 2, 90}},
    {{207, 293, 100, 20}, {"", 1, 0}},
    {{207, 317, 100, 20}, {"", 1, 0}},
    {{207, 341, 100, 20}, {"", 1, 0}},
    {{435, 293, 100, 20}, {"", 1, 0}},
    {{456, 216, 80, 20}, {"", 2, 0}},
    {{580, 216, 80, 20}, {"", 1, 0}},
    {{184, 216, 80, 20}, {"", 2, 0}},
    {{308, 216, 80, 20}, {"", 1, 0}},
    {{44, 249, 200, 40}, {"", 12, 0}},
    {{284, 249, 200, 40}, {"", 12, 0}},
    {{524, 249, 200, 40}, {"", 12, 0}},
    {{282, 216, 80, 20}, {"", 2, 0}},
    {{406, 216, 80, 20}, {"", 1, 0}},
    {{229, 256, 80, 20}, {"Market Price", 2, 19}},
    {{460, 256, 80, 20}, {"Selling Price", 2, 19}},
    {{29, 216, 80, 20}, {"Deal", 1, 19}},
    {{29, 216, 80, 20}, {"Deal", 1, 19}},
    {{29, 216, 80, 20}, {"Buy Treasure", 1, 19}},
}};
// The price grid's cell i: column i / 3, line i % 3.
constexpr info_row_layout BaibaiGridCell(std::int32_t i) {
  return {107 + 240 * (i / bbp::kGridLines), 295 + 26 * (i % bbp::kGridLines), 68, "", 84, 2, 1, 0};
}
// The grid's line captions: the treasure's tenet, grade and price, or an amount and its price.
constexpr std::array<const char*, bbp::kGridLines> kBaibaiTreasureLines = {"Tenet", "Grade",
                                                                           "Price"};
constexpr std::array<const char*, bbp::kGridLines> kBaibaiAmountLines = {"", "Amount", "Price"};
// The treasure column giving its grade text.
constexpr std::int32_t kBaibaiGradeColumn = 4;
constexpr std::int32_t kBaibaiTypeColumn = 5;
// The tabs: where they stand and their six state images.
struct BaibaiTab {
  std::int32_t x;
  button_record_ex images;
};
// Indexed by kind. The first four tabs touch, each 74 px after the last; the fifth starts at 498
// instead of 486, and this gap of 12 px sets the selling tab apart from the buying ones.
constexpr std::array<BaibaiTab, bbp::kKinds> kBaibaiTabs = {{
    {190, {31252, 31255, 31258, 31261, 31267, 31264, ""}},
    {264, {31234, 31237, 31240, 31243, 31249, 31246, ""}},
    {338, {31234, 31237, 31240, 31243, 31249, 31246, ""}},
    {412, {31270, 31273, 31276, 31279, 31285, 31282, ""}},
    {498, {31288, 31291, 31294, 31297, 31303, 31300, ""}},
}};
constexpr std::int32_t kBaibaiTabY = 80;
constexpr std::int32_t kBaibaiTabWidth = 74;
constexpr std::int32_t kBaibaiTabHeight = 28;
constexpr button_record_ex kBaibaiOptionImages = {31288, 31291, 31294,   31297,
                                                  31303, 31300, "Select"};
// Each button is centred under its 230 px wide card: 29 + (230 - 70) / 2 = 109. Moving a card in
// kBaibaiCards means moving its button here as well.
constexpr std::array<std::int32_t, bbp::kOptions> kBaibaiOptionX = {109, 349, 589};
constexpr std::int32_t kBaibaiOptionY = 381;
constexpr std::int32_t kBaibaiOptionWidth = 70;
// The kind of each rate line: buy supplies, horses, muskets, sell supplies.
constexpr std::array<std::int32_t, 4> kBaibaiRateKinds = {
    baibai_kind::kBuySupplies, baibai_kind::kBuyHorses, baibai_kind::kBuyMuskets,
    baibai_kind::kSellSupplies};
// BaibaiRequest::Init's kind of each page kind (-1: the treasure, set on its own).
constexpr std::array<std::int32_t, bbp::kKinds> kBaibaiInitKinds = {1, 2, 3, -1, 0};

// The kinds that trade an amount at a rate. The treasure and values outside the range fail, which
// makes the page's GetBaibaiOptionAmount return 0 for them.
bool IsBaibaiAmountKind(std::int32_t kind) {
  return kind >= 0 && kind < bbp::kKinds && kind != baibai_kind::kTreasure;
}

// An empty slot and a treasure with either of its two lowest flag bits set are not on offer. The
// difference matters to the page: a flagged treasure keeps its card and its button, but the button
// is disabled.
bool IsBaibaiTreasureOffered(const CKahou* treasure) {
  return treasure != nullptr && (treasure->GetFlags() & 3u) == 0;
}

CKahou* BaibaiOfferedKahou(std::int32_t slot) {
  const CGameState* state = GetGameState();
  return state != nullptr ? state->GetMerchantKahou(slot) : nullptr;
}

bool AnyBaibaiTreasureOffered() {
  for (std::int32_t slot = 0; slot < CGameState::kMerchantSlots; ++slot)
    if (IsBaibaiTreasureOffered(BaibaiOfferedKahou(slot))) return true;
  return false;
}

// Rates are the price of 100 units and the result is rounded down: 250 units at rate 33 give 8250
// / 100 = 82. The product is taken in 64 bits because it can pass the 32-bit range before the
// division, as 10000000 units at rate 300 do.
std::int32_t BaibaiPriceOf(std::int32_t amount, std::int32_t rate) {
  return static_cast<std::int32_t>(static_cast<std::int64_t>(amount) * rate / 100);
}

// The corps' stock of the good of an amount kind and its cap.
std::int32_t BaibaiStock(const CGundan* corps, std::int32_t kind) {
  // Buying and selling supplies both end in the default case, as they move the same stock. The
  // corps must not be null; the callers check it first.
  switch (kind) {
    case baibai_kind::kBuyHorses:
      return corps->GetHorses();
    case baibai_kind::kBuyMuskets:
      return corps->GetMuskets();
    default:
      return corps->GetSupplies();
  }
}

// Limits the stock figure the page previews after a deal, with the same grouping of kinds as
// BaibaiStock: one cap for horses and muskets, another for supplies.
std::int32_t BaibaiStockCap(std::int32_t kind) {
  return kind == baibai_kind::kBuyHorses || kind == baibai_kind::kBuyMuskets ? 9999999 : 10000000;
}

// Element i of a page's widget array; null outside it.
template <class T, std::size_t N>
T* BaibaiElement(const std::array<T*, N>& elements, std::int32_t i) {
  // The sign is tested before the cast to size_t, where a negative index would become a huge one.
  // The page's getters use this, so they return null instead of reading past their arrays.
  return i >= 0 && static_cast<std::size_t>(i) < N ? elements[static_cast<std::size_t>(i)]
                                                   : nullptr;
}

// Looks at the widget's own hidden flag only; a hidden parent is not noticed. Null counts as not
// shown.
bool BaibaiShown(const widget* w) {
  return w != nullptr && (w->state & widget_state::kHidden) == 0;
}

const char* BaibaiTreasureText(const CKahou* treasure, std::int32_t column) {
  return GetColumnCellText(*GetKahouColumn(column), const_cast<CKahou*>(treasure));
}

// The provinces whose province flag is set.
std::int32_t CountBaibaiKuni(std::int32_t flag) {
  const CWorld* world = GetWorld();
  std::int32_t count = 0;
  // The world is tested in the loop condition, so without a world the count is 0. A record must be
  // valid before its flag is read, since the table can hold unused entries.
  for (std::int32_t id = 0; world != nullptr && id < GetRecordTableCount(RecordTable::Kuni); ++id)
    if (const CKuni* kuni = world->GetKuni(id); kuni->IsValid() && kuni->GetFlag(flag)) ++count;
  return count;
}

}  // namespace

std::int32_t BaibaiMarketLevelNow() {
  const CGameState* state = GetGameState();
  return state != nullptr ? state->PanelKind : -1;
}

// The level is an index into kMerchants. Null is a normal answer here, for a level outside the
// table or an officer record that is not valid; the page then has no merchant face and an empty
// name.
CBushou* BaibaiMerchant(std::int32_t level) {
  if (level < 0 || level >= static_cast<std::int32_t>(bbp::kMerchants.size())) return nullptr;
  CBushou* merchant = GetBushou(bbp::kMerchants[static_cast<std::size_t>(level)]);
  return IsValidRecord(merchant) ? merchant : nullptr;
}

// Picks the first of three consecutive messages, to which RefreshSpeech adds the market level.
// Outside autumn only the treasures on offer matter. In autumn the harvest decides, and a bumper
// harvest is tested first, so it wins when both counts reach the threshold.
std::int32_t BaibaiRestSpeech() {
  const CGameState* state = GetGameState();
  if (state == nullptr || state->GetSeason() != bbp::kAutumn)
    return AnyBaibaiTreasureOffered() ? bbp::kSpeechTreasures : bbp::kSpeechNoTreasure;
  const std::int32_t enough = GetParam(ParamId::NAISEI_H07_TORIHIKI_HOUSAKUKYOUSAKU_HANTEI);
  if (CountBaibaiKuni(CKuni::kFlagBumperHarvest) >= enough) return bbp::kSpeechBumper;
  if (CountBaibaiKuni(CKuni::kFlagBadHarvest) >= enough) return bbp::kSpeechPoor;
  return bbp::kSpeechAutumn;
}

std::string BaibaiRateLine(std::int32_t rate) {
  std::array<char, 32> text{};
  // The rate is the price of 100 units, so a tenth of it is the price of 10 units with one
  // decimal. Rate 125 is split into 125 / 10 = 12 and 125 % 10 = 5 and reads as 10 = 12.5.
  std::snprintf(text.data(), text.size(), "%3d =    %3d.%d", 10, rate / 10, rate % 10);
  return text.data();
}

// ---- CBaibaiConfirmWidget

CBaibaiConfirmWidget::CBaibaiConfirmWidget(widget* parent, CStrategyBaibaiCmdCtrl* panel)
    : CStrategyWizardPage(parent, strategy_wizard_page::CentredPageX(),
                          strategy_wizard_page::CentredPageY(bbp::kPageHeight) - bbp::kPageLift,
                          strategy_wizard_page::kWidth, bbp::kPageHeight),
      panel_(panel) {}

// Undoes the override set in Initialize, since the marker would otherwise keep a pointer to a
// destroyed page. It is removed only if it is still this page, so the override of another object
// that took its place survives.
CBaibaiConfirmWidget::~CBaibaiConfirmWidget() {
  if (CMapOverlaySet* overlays = GetMapOverlaySet();
      overlays != nullptr && overlays->Marker().Override() == this)
    overlays->Marker().SetOverride(nullptr);
}

CGundan* CBaibaiConfirmWidget::Corps() const { return panel_->GetCommandGundan(); }

// Gives the same answer for every node: no class. As the page is the marker's override for its
// whole life, this is what the marker gets while the player trades.
bool CBaibaiConfirmWidget::FindNodeClass(const CMapNode& node, std::int32_t* nodeClass) const {
  static_cast<void>(node);
  if (nodeClass != nullptr) *nodeClass = -1;
  return false;
}

// Builds all widgets once, then fills them. The order is binding: the Refresh methods and the
// crest code use labels_, grid_, pictures_, tabs_ and options_ without null checks, so every Build
// step must come before them. Later changes only hide, show or refill what is created here.
void CBaibaiConfirmWidget::Initialize() {
  CStrategyWizardPage::Initialize();
  if (CMapOverlaySet* overlays = GetMapOverlaySet()) overlays->Marker().SetOverride(this);
  // The table is constant, so the 10 px offset of the body is added to a copy. The same is done
  // for the labels, the cells, the pictures and the buttons; a rectangle used without it would sit
  // 10 px too far left.
  std::vector<dialog_part> parts(kBaibaiParts.begin(), kBaibaiParts.end());
  for (dialog_part& part : parts) part.rect.x += kBaibaiBodyX;
  BuildPanelParts(this, parts);
  for (std::size_t i = 0; i < labels_.size(); ++i) {
    PanelValueLabel label = kBaibaiLabels[i];
    label.rect.x += kBaibaiBodyX;
    labels_[i] = BuildPanelValue(this, label);
  }
  for (std::int32_t i = 0; i < bbp::kGridCells; ++i) {
    info_row_layout cell = BaibaiGridCell(i);
    cell.x += kBaibaiBodyX;
    auto* row = new CInfoRowWidget(this, cell);
    row->Initialize();
    row->SetHidden(true);
    grid_[static_cast<std::size_t>(i)] = row;
  }
  BuildPictures();
  BuildTabs();
  BuildOptions();
  const CGundan* corps = Corps();
  // The chain from corps to clan to lord may break at any link, and each step passes the null on.
  // The crest and the face then get picture -1.
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  const CBushou* lord = clan != nullptr ? clan->GetDaimyou() : nullptr;
  picture_widget* crest = pictures_[kPicCrest];
  crest->SetImage(clan != nullptr ? clan->GetKamonPictureId(0) : -1);
  layout_rect plate = kBaibaiLordPlate;
  plate.x += kBaibaiBodyX;
  ShowBushouCrestAndName(plate, lord, crest, labels_[kLordName]);
  lordFace_ = new styled_picture_widget(
      this, lord != nullptr ? lord->GetKaoPictureId(bbp::kFaceSize) : -1,
      kBaibaiLordFace.x + kBaibaiBodyX, kBaibaiLordFace.y, bbp::kFaceStyle);
  const CBushou* merchant = BaibaiMerchant(BaibaiMarketLevelNow());
  // Without a merchant no face widget is created at all, unlike the lord's, which is created with
  // picture -1.
  if (merchant != nullptr)
    merchantFace_ = new styled_picture_widget(this, merchant->GetKaoPictureId(bbp::kFaceSize),
                                              kBaibaiMerchantFace.x + kBaibaiBodyX,
                                              kBaibaiMerchantFace.y, bbp::kFaceStyle);
  SetLabel(kMerchantName, merchant != nullptr ? merchant->GetNameTwoLines() : "", true);
  RefreshNumbers();
  RefreshPictures();
  RefreshPriceGrid();
  RefreshSpeech();
  RefreshTabs();
}

void CBaibaiConfirmWidget::BuildPictures() {
  for (std::size_t slot = 0; slot < cards_.size(); ++slot) {
    dialog_part card = kBaibaiCards[slot];
    card.rect.x += kBaibaiBodyX;
    cards_[slot] = MakeDialogPart(this, card);
  }
  dialog_part separator = kBaibaiSeparator;
  separator.rect.x += kBaibaiBodyX;
  separator_ = MakeDialogPart(this, separator);
  // P9..P11 become styled pictures and the rest plain ones. Entries with image -1 get their image
  // later: the crest in Initialize, the treasures in RefreshPictures.
  for (std::int32_t i = 0; i < bbp::kPictureCount; ++i) {
    const BaibaiPicture& picture = kBaibaiPictures[static_cast<std::size_t>(i)];
    layout_rect rect = picture.rect;
    rect.x += kBaibaiBodyX;
    pictures_[static_cast<std::size_t>(i)] =
        i >= kPicOptions && i < kPicOptions + bbp::kOptions
            ? new styled_picture_widget(this, picture.image, rect.x, rect.y,
                                        kBaibaiOptionPictureStyle)
            : CreatePictureWidgetInRect(this, rect, 0, true, picture.image);
  }
}

void CBaibaiConfirmWidget::BuildTabs() {
  tabGroup_ = new group_button(this, kBaibaiTabGroup.x + kBaibaiBodyX, kBaibaiTabGroup.y,
                               kBaibaiTabGroup.width, kBaibaiTabGroup.height, 0);
  for (std::int32_t kind = 0; kind < bbp::kKinds; ++kind) {
    const auto k = static_cast<std::size_t>(kind);
    const BaibaiTab& tab = kBaibaiTabs[k];
    image_button* button = HitWholeButton(CreateImageButton2(
        this, tab.images, {tab.x + kBaibaiBodyX, kBaibaiTabY, kBaibaiTabWidth, kBaibaiTabHeight}));
    button->user_value = kind;
    tabGroup_->AddButton(button);
    // The handlers capture the kind by value, so each tab reports its own index and not the loop's
    // last one.
    button->sig_click.Connect([this, kind](widget*) { OnTabClicked(kind); });
    button->sig_enter.Connect([this, kind](widget*) { OnTabEnter(kind); });
    button->sig_leave.Connect([this, kind](widget*) { OnTabLeave(kind); });
    tabs_[k] = button;
    // The icon is a child of its button, so its rectangle counts from the tab's corner and takes
    // no body offset. It starts hidden and RefreshTabs shows it.
    picture_widget* icon =
        CreatePictureWidgetInRect(button, kBaibaiTabIcon, 0, true, bbp::kTabIconNormal[k]);
    icon->SetHidden(true);
    tabIcons_[k] = icon;
  }
}

// Creates one button for every pair of kind and option, all in one group. Buttons of different
// kinds lie on the same three places, so they start hidden and RefreshTabs shows those of the open
// tab only.
void CBaibaiConfirmWidget::BuildOptions() {
  optionGroup_ = new group_button(this, kBaibaiOptionGroup.x + kBaibaiBodyX, kBaibaiOptionGroup.y,
                                  kBaibaiOptionGroup.width, kBaibaiOptionGroup.height, 0);
  for (std::int32_t n = 0; n < bbp::kKinds * bbp::kOptions; ++n) {
    // Numbers the button by the bit it takes in bits_, counted kind by kind. The eighth button, n
    // = 7, is kind 7 / 3 = 2 and option 7 % 3 = 1, and stands in the middle column at 349.
    const std::int32_t option = bbp::kFirstOptionBit + n;
    image_button* button = HitWholeButton(CreateImageButton2(
        this, kBaibaiOptionImages,
        {kBaibaiOptionX[static_cast<std::size_t>(n % bbp::kOptions)] + kBaibaiBodyX, kBaibaiOptionY,
         kBaibaiOptionWidth, kBaibaiTabHeight}));
    button->user_value = option;
    optionGroup_->AddButton(button);
    button->sig_click.Connect([this, option](widget*) { OnOptionClicked(option); });
    button->sig_enter.Connect([this, option](widget*) { OnOptionEnter(option); });
    button->sig_leave.Connect([this](widget*) { OnOptionLeave(); });
    button->SetHidden(true);
    options_[static_cast<std::size_t>(n)] = button;
  }
}

// Returns -1 when the kind can be traded, otherwise a reason that serves as an index into the
// reason messages. For the treasure the reason only has to differ from -1, because both users
// replace its text with kNoTreasureMsg.
std::int32_t CBaibaiConfirmWidget::CheckKind(std::int32_t kind) const {
  const CGundan* corps = Corps();
  if (corps == nullptr) return kBaibaiReasonNoGold;
  if (kind == baibai_kind::kTreasure) return AnyBaibaiTreasureOffered() ? -1 : kBaibaiReasonNoGold;
  return CheckBaibaiMarket(corps, kind, nullptr);
}

std::int32_t CBaibaiConfirmWidget::GetBaibaiOptionAmount(std::int32_t kind,
                                                         std::int32_t option) const {
  if (!IsBaibaiAmountKind(kind)) return 0;
  // The leading :: is needed: this method has the same name as the free function and would hide
  // it.
  return ::GetBaibaiOptionAmount(Corps(), kind, option);
}

bool CBaibaiConfirmWidget::IsOptionChosen() const { return ChosenOption() >= 0; }

// Looks only at the three bits of the open kind, so an option bit of another kind never counts as
// a choice. For kind 2 and option 1 that is bit kFirstOptionBit + 3 * 2 + 1. Returns -1 with no
// tab open or nothing chosen.
std::int32_t CBaibaiConfirmWidget::ChosenOption() const {
  if (kind_ < 0 || kind_ >= bbp::kKinds) return -1;
  for (std::int32_t i = 0; i < bbp::kOptions; ++i)
    if ((bits_ & (1u << (bbp::kFirstOptionBit + bbp::kOptions * kind_ + i))) != 0) return i;
  return -1;
}

// Decides which tabs and options can be pressed. A tab depends on CheckKind, an option on what the
// corps can pay or deliver now, so this must run again whenever the open kind or the corps' gold
// or stock changes.
void CBaibaiConfirmWidget::RefreshTabs() {
  CGundan* corps = Corps();
  if (corps == nullptr) return;
  for (std::int32_t kind = 0; kind < bbp::kKinds; ++kind) {
    const auto k = static_cast<std::size_t>(kind);
    image_button* tab = tabs_[k];
    const std::int32_t reason = CheckKind(kind);
    tab->SetEnabled(reason == -1);
    tabIcons_[k]->SetImage(reason == -1 ? bbp::kTabIconNormal[k] : bbp::kTabIconDisabled[k]);
    tabIcons_[k]->SetHidden(!BaibaiShown(tab));
    if (reason == -1) continue;
    const std::int32_t msgId =
        kind == baibai_kind::kTreasure
            ? bbp::kNoTreasureMsg
            : bbp::kBuyReasonMsgs[static_cast<std::size_t>(std::clamp(reason, 0, 3))];
    tab->SetTooltips(nullptr, PanelMsg(msgId));
  }
  // All options are hidden first, because the three buttons of the tab open before would otherwise
  // stay on top of the new ones.
  for (image_button* option : options_) option->SetHidden(true);
  if (kind_ < 0 || kind_ >= bbp::kKinds) return;
  const TradeRates rates = GetBaibaiRates(corps);
  for (std::int32_t i = 0; i < bbp::kOptions; ++i) {
    image_button* option = GetOption(kind_, i);
    if (kind_ == baibai_kind::kTreasure) {
      const CKahou* treasure = BaibaiOfferedKahou(i);
      // Hidden only when the slot is empty. A treasure no longer on offer or too dear keeps a
      // visible but disabled button under its card.
      option->SetHidden(treasure == nullptr);
      option->SetEnabled(IsBaibaiTreasureOffered(treasure) &&
                         GetKahouPrice(treasure) <= corps->GetGold());
      continue;
    }
    const std::int32_t amount = GetBaibaiOptionAmount(kind_, i);
    option->SetHidden(amount <= 0);
    // A sale is limited by the supplies in stock, a purchase by the gold. Equality is enough in
    // both cases: a price of 900 can be paid with exactly 900 gold.
    option->SetEnabled(kind_ == baibai_kind::kSellSupplies
                           ? amount <= corps->GetSupplies()
                           : BaibaiPriceOf(amount, rates.Of(kind_)) <= corps->GetGold());
  }
}

// Hides every label from kRateSupplies on and then shows the set for the current state: the rates
// without a tab, the treasures, or the deal with its figures before and after. The labels ahead of
// kRateSupplies, the names and the speech, are left alone.
void CBaibaiConfirmWidget::RefreshNumbers() {
  for (std::size_t i = kRateSupplies; i < kLabelCount; ++i) labels_[i]->SetHidden(true);
  const CGundan* corps = Corps();
  if (corps == nullptr) return;
  const std::int32_t gold = corps->GetGold();
  // Only the ban on muskets removes their rate line. Other reasons against buying them, such as
  // too little gold, leave the rate readable.
  const bool muskets =
      CheckBaibaiMarket(corps, baibai_kind::kBuyMuskets, nullptr) != bbp::kMusketsBannedReason;
  if (kind_ == bbp::kNoKind) {
    const TradeRates rates = GetBaibaiRates(corps);
    for (std::size_t line = 0; line < kBaibaiRateKinds.size(); ++line)
      SetLabel(static_cast<Label>(kRateSupplies + line),
               BaibaiRateLine(rates.Of(kBaibaiRateKinds[line])).c_str(),
               kBaibaiRateKinds[line] != baibai_kind::kBuyMuskets || muskets);
    ShowLabel(kMarketPrice, true);
    ShowLabel(kSellingPrice, true);
    return;
  }
  const std::int32_t chosen = ChosenOption();
  if (kind_ == baibai_kind::kTreasure) {
    for (std::int32_t slot = 0; slot < CGameState::kMerchantSlots; ++slot) {
      const CKahou* treasure = BaibaiOfferedKahou(slot);
      if (treasure == nullptr) continue;
      const std::string text = std::string(treasure->GetNameTwoLines()) + "(" +
                               BaibaiTreasureText(treasure, kBaibaiTypeColumn) + ")";
      SetLabel(static_cast<Label>(kTreasure0 + slot), text.c_str(), true);
      // Set inside the loop so that the gold appears only if at least one slot holds a treasure;
      // repeating it for further slots changes nothing.
      SetLabel(kTreasureGoldNow, NumToText(gold), true);
    }
    const CKahou* treasure = chosen >= 0 ? BaibaiOfferedKahou(chosen) : nullptr;
    // The text is written in any case, but it is shown only when the chosen slot really holds a
    // treasure.
    SetLabel(kTreasureGoldAfter, NumToText(gold - GetKahouPrice(treasure)), treasure != nullptr);
    ShowLabel(kBuyTreasure, true);
    return;
  }
  const bool sell = kind_ == baibai_kind::kSellSupplies;
  ShowLabel(sell ? kDealSell : kDealBuy, true);
  const std::int32_t stock = BaibaiStock(corps, kind_);
  SetLabel(kStockNow, NumToText(stock), true);
  SetLabel(kGoldNow, NumToText(gold), true);
  // Without a choice the amount and the price are 0. The labels for afterwards then hold the
  // present values and stay hidden.
  const std::int32_t amount = chosen >= 0 ? GetBaibaiOptionAmount(kind_, chosen) : 0;
  const std::int32_t price = BaibaiPriceOf(amount, GetBaibaiRates(corps).Of(kind_));
  SetLabel(kStockAfter,
           NumToText(std::clamp(sell ? stock - amount : stock + amount, 0, BaibaiStockCap(kind_))),
           chosen >= 0);
  SetLabel(kGoldAfter, NumToText(sell ? gold + price : gold - price), chosen >= 0);
}

// Hides everything, then shows what belongs to the open kind. The crest is switched on again
// before the corps is checked, so it is the one picture that remains without a corps.
void CBaibaiConfirmWidget::RefreshPictures() {
  for (picture_widget* picture : pictures_) picture->SetHidden(true);
  for (widget* card : cards_) card->SetHidden(true);
  separator_->SetHidden(true);
  pictures_[kPicCrest]->SetHidden(false);
  const CGundan* corps = Corps();
  if (corps == nullptr) return;
  const auto show = [this](std::int32_t i, bool shown = true) {
    pictures_[static_cast<std::size_t>(i)]->SetHidden(!shown);
  };
  const std::int32_t chosen = ChosenOption();
  if (kind_ == bbp::kNoKind) {
    for (std::int32_t i = 0; i < kBaibaiRateIconCount; ++i) show(kPicRateIcons + i);
  } else if (kind_ == baibai_kind::kTreasure) {
    for (std::int32_t slot = 0; slot < CGameState::kMerchantSlots; ++slot) {
      const CKahou* treasure = BaibaiOfferedKahou(slot);
      if (treasure == nullptr) continue;
      cards_[static_cast<std::size_t>(slot)]->SetHidden(false);
      picture_widget* picture = pictures_[static_cast<std::size_t>(kPicTreasures + slot)];
      picture->SetImage(treasure->GetPictureId(0));
      picture->SetHidden(false);
      show(kPicTreasureGold);
      show(kPicTreasureArrow);
    }
    // The loop above shows the arrow along with the gold icon; it is taken back here because it
    // points to the gold after the purchase, which exists only with a choice.
    if (chosen < 0) show(kPicTreasureArrow, false);
  } else if (kind_ >= 0 && kind_ < bbp::kKinds) {
    const std::int32_t first = kBaibaiOptionPictures[static_cast<std::size_t>(kind_)];
    for (std::int32_t i = 0; i < bbp::kOptions; ++i) {
      picture_widget* picture = pictures_[static_cast<std::size_t>(kPicOptions + i)];
      // The three images of a kind follow each other: supplies use 29635, 29636 and 29637. An
      // option without an amount hides its picture, just as RefreshTabs hides its button.
      picture->SetImage(first + i);
      picture->SetHidden(GetBaibaiOptionAmount(kind_, i) <= 0);
    }
    // Selects one of the three stock icons that share a place. Buying and selling supplies both
    // take the first.
    show(kPicStock + (kind_ == baibai_kind::kBuyHorses    ? 1
                      : kind_ == baibai_kind::kBuyMuskets ? 2
                                                          : 0));
    if (chosen >= 0) {
      show(kPicGoldArrow);
      show(kPicStockArrow);
    }
    show(kPicGold);
  }
  if (kind_ != bbp::kNoKind) separator_->SetHidden(false);
  // Must come after the rate icons have been shown, since it removes the muskets line from them
  // again. For an open tab both icons are hidden already and nothing changes.
  if (CheckBaibaiMarket(corps, baibai_kind::kBuyMuskets, nullptr) == bbp::kMusketsBannedReason) {
    show(kPicRateMuskets, false);
    show(kPicRateMusketsGold, false);
  }
}

// Fills three columns, one for each option, with lines that depend on the kind. Every cell is
// hidden first and shown only once it has a value, so empty slots and options without an amount
// leave no caption behind.
void CBaibaiConfirmWidget::RefreshPriceGrid() {
  for (CInfoRowWidget* cell : grid_) cell->SetHidden(true);
  const CGundan* corps = Corps();
  if (corps == nullptr || kind_ < 0 || kind_ >= bbp::kKinds) return;
  const bool treasures = kind_ == baibai_kind::kTreasure;
  const auto& captions = treasures ? kBaibaiTreasureLines : kBaibaiAmountLines;
  const std::int32_t rate = treasures ? 0 : GetBaibaiRates(corps).Of(kind_);
  for (std::int32_t i = 0; i < bbp::kGridCells; ++i) {
    CInfoRowWidget* cell = grid_[static_cast<std::size_t>(i)];
    const std::int32_t column = i / bbp::kGridLines;
    const std::int32_t line = i % bbp::kGridLines;
    cell->SetCaptionText(captions[static_cast<std::size_t>(line)]);
    if (treasures) {
      const CKahou* treasure = BaibaiOfferedKahou(column);
      if (treasure == nullptr) continue;
      cell->SetValueText(line == 0   ? GetKahouEffectLabel(treasure)
                         : line == 1 ? BaibaiTreasureText(treasure, kBaibaiGradeColumn)
                                     : NumToText(GetKahouPrice(treasure)));
      cell->SetHidden(false);
      continue;
    }
    const std::int32_t amount = GetBaibaiOptionAmount(kind_, column);
    if (line == 0 || amount <= 0) continue;
    cell->SetValueNumber(line == 1 ? amount : BaibaiPriceOf(amount, rate));
    cell->SetHidden(false);
  }
}

void CBaibaiConfirmWidget::RefreshSpeech() {
  const std::int32_t level = BaibaiMarketLevelNow();
  std::int32_t first = bbp::kSpeechBuy;
  if (kind_ == bbp::kNoKind)
    first = BaibaiRestSpeech();
  else if (kind_ == baibai_kind::kTreasure)
    first = bbp::kSpeechTreasure;
  else if (kind_ == baibai_kind::kSellSupplies)
    first = bbp::kSpeechSell;
  // Each speech has one text per market level, stored in a row. Level 2 takes first + 2; the level
  // -1 of a missing game state is clamped and takes the text of level 0.
  speech_ = PanelMsg(first + std::clamp(level, 0, 2), {MsgArg::Of(BaibaiMerchant(level))});
  SetLabel(kSpeech, speech_.c_str(), true);
}

// Opening another tab drops the option chosen before, in the button group, in bits_ and in the
// panel's request. All three must go together, or the execute button could carry out a deal that
// is no longer on the page. A click on the open tab keeps the choice.
void CBaibaiConfirmWidget::OnTabClicked(std::int32_t kind) {
  if ((bits_ & (1u << kind)) == 0) {
    optionGroup_->ClearSelection();
    bits_ = 0;
    panel_->ClearTrade();
  }
  // Replaces the kind in the five lowest bits and keeps the option bits above them, which are
  // still set only when the open tab was clicked again.
  bits_ = (bits_ & ~0x1Fu) | (1u << kind);
  kind_ = kind;
  RefreshNumbers();
  RefreshPictures();
  RefreshTabs();
  RefreshPriceGrid();
  RefreshSpeech();
  // Comes after bits_ has changed, because the execute buttons are enabled according to
  // IsOptionChosen.
  panel_->LayoutBarButtons();
}

void CBaibaiConfirmWidget::OnTabEnter(std::int32_t kind) {
  const std::int32_t reason = CheckKind(kind);
  // A tab that cannot be used explains itself in the guide text. Selling has its own set of
  // messages, though the reason numbers are shared with buying.
  if (reason != -1) {
    const auto& msgs =
        kind == baibai_kind::kSellSupplies ? bbp::kSellReasonMsgs : bbp::kBuyReasonMsgs;
    panel_->SetGuideText(PanelMsg(kind == baibai_kind::kTreasure
                                      ? bbp::kNoTreasureMsg
                                      : msgs[static_cast<std::size_t>(std::clamp(reason, 0, 3))]));
  }
  if (picture_widget* icon = GetTabIcon(kind))
    icon->SetImage(bbp::kTabIconHovered[static_cast<std::size_t>(kind)]);
}

void CBaibaiConfirmWidget::OnTabLeave(std::int32_t kind) {
  // The resting guide text returns only while the page itself is shown, so a pointer leaving a tab
  // of a hidden page does not overwrite the guide.
  if (BaibaiShown(this)) panel_->SetGuideText(PanelMsg(bbp::kGuideRest));
  if (picture_widget* icon = GetTabIcon(kind))
    icon->SetImage(bbp::kTabIconNormal[static_cast<std::size_t>(kind)]);
}

// Keeps the kind in the low five bits and replaces any earlier option bit, so at most one option
// is set.
void CBaibaiConfirmWidget::OnOptionClicked(std::int32_t option) {
  bits_ = (bits_ & 0x1Fu) | (1u << option);
  const std::int32_t kind = (option - bbp::kFirstOptionBit) / bbp::kOptions;
  // Takes the bit number apart again: kFirstOptionBit + 7 is kind 2, option 1. The request is
  // filled only if the button belongs to the open tab.
  if (kind == kind_) panel_->SetTrade(kind, (option - bbp::kFirstOptionBit) % bbp::kOptions);
  RefreshNumbers();
  RefreshPictures();
  RefreshPriceGrid();
  RefreshSpeech();
  panel_->LayoutBarButtons();
}

void CBaibaiConfirmWidget::OnOptionEnter(std::int32_t option) {
  // Measures from the first treasure button, so kinds before the treasure give a negative slot and
  // kinds after it 3 or more. Both are dismissed below, and only treasure buttons explain that
  // they are too dear.
  const std::int32_t slot = option - bbp::kFirstOptionBit - bbp::kOptions * baibai_kind::kTreasure;
  const CGundan* corps = Corps();
  if (slot < 0 || slot >= bbp::kOptions || corps == nullptr) return;
  if (GetKahouPrice(BaibaiOfferedKahou(slot)) > corps->GetGold())
    panel_->SetGuideText(PanelMsg(bbp::kGuideTreasureTooDear));
}

void CBaibaiConfirmWidget::OnOptionLeave() { panel_->SetGuideText(PanelMsg(bbp::kGuideRest)); }

image_button* CBaibaiConfirmWidget::GetTab(std::int32_t kind) const {
  return BaibaiElement(tabs_, kind);
}

image_button* CBaibaiConfirmWidget::GetOption(std::int32_t kind, std::int32_t i) const {
  // Both indexes are checked on their own, as the flat index alone would not do: kind 0 with
  // option 3 would give the first button of kind 1.
  if (kind < 0 || kind >= bbp::kKinds || i < 0 || i >= bbp::kOptions) return nullptr;
  return options_[static_cast<std::size_t>(bbp::kOptions * kind + i)];
}

const char* CBaibaiConfirmWidget::LabelText(Label label) const {
  return PanelLabelText(labels_[label]);
}

bool CBaibaiConfirmWidget::IsLabelShown(Label label) const { return BaibaiShown(labels_[label]); }

picture_widget* CBaibaiConfirmWidget::GetPicture(std::int32_t i) const {
  return BaibaiElement(pictures_, i);
}

picture_widget* CBaibaiConfirmWidget::GetTabIcon(std::int32_t kind) const {
  return BaibaiElement(tabIcons_, kind);
}

widget* CBaibaiConfirmWidget::GetTreasureCard(std::int32_t slot) const {
  return BaibaiElement(cards_, slot);
}

CInfoRowWidget* CBaibaiConfirmWidget::GetPriceCell(std::int32_t i) const {
  return BaibaiElement(grid_, i);
}

void CBaibaiConfirmWidget::ShowLabel(Label label, bool shown) { labels_[label]->SetHidden(!shown); }

// The text is stored even when the label is being hidden, so callers can pass a computed value and
// its visibility in one call.
void CBaibaiConfirmWidget::SetLabel(Label label, const char* text, bool shown) {
  labels_[label]->SetText(text);
  labels_[label]->SetHidden(!shown);
}

// ---- CStrategyBaibaiCmdCtrl

CStrategyBaibaiCmdCtrl::CStrategyBaibaiCmdCtrl(widget* parent)
    : CStrategyBaseWizardCmdCtrl(parent, bbp::kCommand, bbp::kTypeId) {}

// CheckTradeAvailable gives 0 when no trade is possible and fills in the reason, which is passed
// on for the disabled command.
bool CStrategyBaibaiCmdCtrl::CanActivate() {
  std::string reason;
  if (CheckTradeAvailable(&reason) != 0) return true;
  SetDisabledReason(reason.c_str());
  return false;
}

// Resets the state of an earlier visit before the base class activates, so that Update greets
// again. The page opens only if the base class has not found the command unavailable, and the
// buttons are laid out last, when the page they depend on exists.
void CStrategyBaibaiCmdCtrl::OnActivate() {
  if (CWizardProgressBar* bar = GetProgressBar()) {
    WizardBarDesc desc;
    desc.pageCount = 1;
    desc.icon = bbp::kBarIcon;
    desc.singleStep = true;
    desc.owner = this;
    desc.fieldMask = bbp::kBarFieldMask;
    bar->Setup(desc);
  }
  greeted_ = false;
  available_ = true;
  SetStep(bbp::kPageStep);
  CStrategyBaseWizardCmdCtrl::OnActivate();
  if (!IsUnavailable()) OpenStepPage(bbp::kPageStep);
  LayoutBarButtons();
}

void CStrategyBaibaiCmdCtrl::Update() {
  // While PollState reports something other than 0, only the buttons and the base class are kept
  // up to date; greeting and closing wait. After the last step the buttons are no longer laid out.
  if (PollState() != 0) {
    if (GetStep() != bbp::kDoneStep && GetStep() != bbp::kCancelStep) LayoutBarButtons();
    CStrategyBaseWizardCmdCtrl::Update();
    return;
  }
  CStrategyBaseWizardCmdCtrl::Update();
  if (!IsRunning()) return;
  const std::int32_t level = BaibaiMarketLevelNow();
  const std::int32_t line = level >= 0 && level <= 2 ? 2 * level : 0;
  if (!IsUnavailable() && !greeted_) {
    // Set at once so that the greeting is spoken a single time per visit. The request is emptied
    // at the same moment, so no deal of an earlier visit is carried over.
    greeted_ = true;
    request_.Clear();
    GetSimPresentation().MerchantVoice(line);
  }
  // The command ends only when the page is gone and the map takes no input, so setting the last
  // step alone does not close it at once.
  if (IsMapInputActive() || GetPage() != nullptr) return;
  // The merchant's closing line belongs to a finished visit; kCancelStep ends the command without
  // it.
  if (GetStep() == bbp::kDoneStep) GetSimPresentation().MerchantVoice(line + 1);
  if (GetStep() == bbp::kDoneStep || GetStep() == bbp::kCancelStep) {
    DestroyPage();
    SetStep(bbp::kPageStep);
    greeted_ = false;
    SetGuideText("");
    OpenCommandInCurrentScene(0);
  }
}

// The panel has a single page. Other steps are ignored, and an existing page is kept, as replacing
// it would lose the choice made on it.
void CStrategyBaibaiCmdCtrl::OpenStepPage(std::int32_t step) {
  if (step != bbp::kPageStep || GetPage() != nullptr) return;
  auto* page = new CBaibaiConfirmWidget(GetParent(), this);
  page->SetTransitionState(strategy_wizard_page::kStateConfirm);
  page->Initialize();
  SetPage(page);
  if (GetCommandGundan() != nullptr) {
    // The page starts with no tab open, which makes it show the rates. Without a corps this is
    // left out, because there would be nothing to check the tabs against.
    page->SetKind(bbp::kNoKind);
    page->RefreshTabs();
    LayoutBarButtons();
  }
  SetGuideText(PanelMsg(bbp::kGuideRest));
}

void CStrategyBaibaiCmdCtrl::LayoutBarButtons() {
  // The base class goes first, as it decides which buttons are shown; afterwards the execute
  // buttons are limited to the case of a chosen option. Without a page of this type the base
  // layout stands.
  CStrategyBaseWizardCmdCtrl::LayoutBarButtons();
  const auto* page = dynamic_cast<const CBaibaiConfirmWidget*>(GetPage());
  if (page == nullptr || !IsBarButtonShown(strategy_wizard::kExecute)) return;
  const bool chosen = page->IsOptionChosen();
  SetBarButtonEnabled(strategy_wizard::kExecute, chosen);
  if (IsBarButtonShown(strategy_wizard::kExecuteAndContinue))
    SetBarButtonEnabled(strategy_wizard::kExecuteAndContinue, chosen);
}

// The request is cleared before the arguments are checked, so a wrong kind, option or a missing
// corps leaves an empty request and not the previous deal.
void CStrategyBaibaiCmdCtrl::SetTrade(std::int32_t pageKind, std::int32_t option) {
  CGundan* corps = GetCommandGundan();
  request_.Clear();
  if (corps == nullptr || pageKind < 0 || pageKind >= bbp::kKinds || option < 0 ||
      option >= bbp::kOptions)
    return;
  if (pageKind == baibai_kind::kTreasure) {
    request_.corps = corps;
    const CGameState* state = GetGameState();
    // For a treasure the option is the merchant's slot. Corps and treasure are set directly, since
    // kBaibaiInitKinds has no entry for this kind.
    request_.treasure = state != nullptr ? state->GetMerchantKahou(option) : nullptr;
    return;
  }
  // The page and the request number their kinds differently: page kind 0, buying supplies, becomes
  // 1, and the last one, selling them, becomes 0. The amount is worked out from the corps, as the
  // page does for its figures.
  request_.Init(corps, kBaibaiInitKinds[static_cast<std::size_t>(pageKind)],
                ::GetBaibaiOptionAmount(corps, pageKind, option));
}

// Carries out the request for the current corps. False means nothing was traded, either because
// there is no corps or because the price exceeds its gold.
bool CStrategyBaibaiCmdCtrl::Trade() {
  CGundan* corps = GetCommandGundan();
  if (corps == nullptr) return false;
  request_.corps = corps;
  // ExecuteBaibai takes the gold clamped at 0 (the computer clans rely on it): the panel never
  // carries out a purchase its corps cannot pay.
  const TradeRates rates = GetBaibaiRates(corps);
  // Negative supplies count as 0, so a sale adds no cost. Each good is rounded down separately, as
  // in BaibaiPriceOf, and the sum is kept in 64 bits. With 2000 supplies at rate 45 the price is
  // 900: 899 gold is refused, 900 is enough.
  const std::int64_t price =
      static_cast<std::int64_t>(std::max(request_.supplies, 0)) * rates.buySupplies / 100 +
      static_cast<std::int64_t>(request_.horses) * rates.buyHorses / 100 +
      static_cast<std::int64_t>(request_.muskets) * rates.buyMuskets / 100 +
      GetKahouPrice(request_.treasure);
  if (price > corps->GetGold()) return false;
  ExecuteBaibai(request_, GetCurrentSceneType() == kCommandPhaseScene);
  // The gold in the bar is refreshed here because the deal has just changed it.
  ShowGold();
  return true;
}

void CStrategyBaibaiCmdCtrl::ShowGold() {
  if (CWizardProgressBar* bar = GetProgressBar()) bar->SetGoldText(-1, 0);
}

void CStrategyBaibaiCmdCtrl::OnExecute() {
  // Checked before Trade, so pressing the button while no step is open cannot trade a second time.
  if (!IsStepOpen()) return;
  Trade();
  CStrategyBaseWizardCmdCtrl::OnExecute();
}

// Trades and stays open for another deal if one is possible. The request is emptied right after
// the trade so that the same deal is not repeated by the next press.
void CStrategyBaibaiCmdCtrl::OnExecuteAndContinue() {
  if (!IsStepOpen()) return;
  Trade();
  request_.Clear();
  CStrategyBaseWizardCmdCtrl::OnExecuteAndContinue();
  std::string reason;
  // The deal may have used up what trading needs, so availability is asked again afterwards. If it
  // is gone, the reason is spoken and the rest of the method takes the panel down.
  available_ = CheckTradeAvailable(&reason) != 0;
  if (available_) return;
  SetDisabledReason(reason.c_str());
  GetSimPresentation().ShowBushouMessageAt(reason.c_str(), PanelSpeaker(GetCommandGundan()),
                                           nullptr);
  SetReady(true);
  if (CWizardProgressBar* bar = GetProgressBar()) bar->SetHidden(true);
  if (CStrategyWizardPage* page = GetPage()) page->SetHidden(true);
  SetBarButtons(0);
  // The cancel step lets Update end the command without the merchant's closing line. Bar, page and
  // buttons are hidden before the step is left, so nothing can be pressed in the meantime.
  SetStep(bbp::kCancelStep);
  LeaveStep();
}
