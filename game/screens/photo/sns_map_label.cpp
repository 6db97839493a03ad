/*
 * Keeps five draw elements per label and a shown flag for each, so that a label can be refilled
 * every frame without making new elements. A Set call first hides everything, then fills and shows
 * the elements its case needs; SetAnchor places them, and Prepare must follow both before Draw,
 * because it lays out what is shown at that moment. The pool hands out labels from the front of
 * one fixed vector, so the first active_ labels are the live ones.
 */
#include "game/screens/photo/sns_map_label.h"

#include <cstdio>
#include <new>

#include "game/army/butai.h"
#include "game/resource/text_measure.h"
#include "game/screens/photo/sns_legend_panel.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/elements/text_style.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_date.h"

namespace {

struct SnsLabelElementLayout {
  CSnsMapLabel::Element element;
  CPoint offset;
  CSize box;
  std::uint32_t flags;
};
// The offsets from the anchor; the pictures take their natural size.
constexpr SnsLabelElementLayout kSnsLabelLayout[] = {
    {CSnsMapLabel::kMarker, {-22, -3}, {0, 0}, 0},
    {CSnsMapLabel::kName, {20, 0}, {118, 20}, 1},
    {CSnsMapLabel::kResult, {0, 0}, {144, 16}, 0x80001},
    {CSnsMapLabel::kDate, {0, 24}, {112, 16}, 0x80001},
    {CSnsMapLabel::kCrest, {0, 0}, {0, 0}, 0},
};
// The name box takes the measured text and the font's height.
constexpr std::int32_t kSnsNameFontSize = 18;

// Guards the casts: name, result and date are made as text_element, marker and crest as
// image_element.
constexpr bool SnsIsText(CSnsMapLabel::Element e) {
  return e == CSnsMapLabel::kName || e == CSnsMapLabel::kResult || e == CSnsMapLabel::kDate;
}

std::string SnsOfficerName(const CBushou* officer) {
  return officer != nullptr && officer->GetName() != nullptr ? officer->GetName() : "";
}

}  // namespace

// Elements are stored by their enum value, not by table row. The crest starts with image -1 and
// gets its picture from SetArmy or SetSite.
CSnsMapLabel::CSnsMapLabel() {
  for (const SnsLabelElementLayout& row : kSnsLabelLayout) {
    if (SnsIsText(row.element)) {
      elements_[row.element] = std::make_unique<text_element>(
          "", float(row.offset.x), float(row.offset.y), float(row.box.cx), float(row.box.cy),
          row.flags, sns_label::kTextColour);
      styles_[row.element] = sns_label::kTextStyle;
      ApplyTextStyle(static_cast<text_element*>(elements_[row.element].get()),
                     sns_label::kTextStyle, true);
    } else {
      const std::int32_t image = row.element == kMarker ? sns_label::kMarkerImage : -1;
      elements_[row.element] = std::make_unique<image_element>(image);
    }
  }
}

// Defined here and not in the header, where draw_element is only declared and unique_ptr could not
// delete it.
CSnsMapLabel::~CSnsMapLabel() = default;
CSnsMapLabel::CSnsMapLabel(CSnsMapLabel&&) noexcept = default;
CSnsMapLabel& CSnsMapLabel::operator=(CSnsMapLabel&&) noexcept = default;

void CSnsMapLabel::HideAll() { shown_.fill(false); }

// The style is applied again only when it differs from the one in styles_, which spares the work
// when a reused label keeps its style from the last frame.
void CSnsMapLabel::SetTextOf(Element e, const std::string& text, std::int32_t style) {
  auto* element = static_cast<text_element*>(elements_[e].get());
  element->SetText(text.c_str());
  if (style != styles_[e]) {
    styles_[e] = style;
    ApplyTextStyle(element, style, true);
  }
  shown_[e] = true;
}

// An army without a clan gets crest -1, and one without a commander an empty name; both elements
// still count as shown.
void CSnsMapLabel::SetArmy(const CButai& army) {
  HideAll();
  const std::string name = SnsOfficerName(army.GetCommander());
  SetTextOf(kName, name, sns_label::kTextStyle);
  static_cast<text_element*>(elements_[kName].get())
      ->SetBoxSize(float(MeasureTextBlock(name.c_str(), kSnsNameFontSize)),
                   float(kSnsNameFontSize));
  const CSeiryoku* clan = army.GetSeiryoku();
  crest_ = clan != nullptr ? clan->GetKamonPictureId(0) : -1;
  static_cast<image_element*>(elements_[kCrest].get())->SetImage(crest_);
  shown_[kCrest] = true;
}

// The routed case pairs "Rout" with the bad news style, the other "Defeat" with the good news
// style. Text beyond the buffer is cut off by snprintf.
void CSnsMapLabel::SetRout(const CBushou* officer, bool routed) {
  HideAll();
  char text[160];
  std::snprintf(text, sizeof text, "%s %s", routed ? sns_label::kRout : sns_label::kDefeat,
                SnsOfficerName(officer).c_str());
  SetTextOf(kResult, text, routed ? sns_label::kBadNewsStyle : sns_label::kGoodNewsStyle);
  shown_[kMarker] = true;
}

// takenByPlayer matters only together with a date. Without one the label stops at name and crest,
// and the date stays hidden from the HideAll above. The date is turned into text here, so the
// pointer need not outlive the call.
void CSnsMapLabel::SetSite(const char* name, std::int32_t crest, bool takenByPlayer,
                           const CGameDate* changed) {
  HideAll();
  SetTextOf(kName, name != nullptr ? name : "", sns_label::kTextStyle);
  crest_ = crest;
  static_cast<image_element*>(elements_[kCrest].get())->SetImage(crest);
  shown_[kCrest] = true;
  if (changed == nullptr) return;
  const std::string date = FormatPhotoMonthYear(changed->year, changed->month);
  char line[96];
  if (takenByPlayer)
    std::snprintf(line, sizeof line, "%s %s", sns_label::kOccupy, date.c_str());
  else
    std::snprintf(line, sizeof line, "%s %s", date.c_str(), sns_label::kFall);
  SetTextOf(kDate, line, takenByPlayer ? sns_label::kGoodNewsStyle : sns_label::kBadNewsStyle);
}

// Hidden elements move too. For an anchor at (400, 300) the marker goes to (378, 297), the name to
// (420, 300) and the date to (400, 324).
void CSnsMapLabel::SetAnchor(CPoint anchor) {
  anchor_ = anchor;
  for (const SnsLabelElementLayout& row : kSnsLabelLayout)
    elements_[row.element]->SetPosition(float(anchor.x + row.offset.x),
                                        float(anchor.y + row.offset.y));
}

void CSnsMapLabel::Prepare() {
  for (std::size_t e = 0; e < elements_.size(); ++e)
    if (shown_[e]) elements_[e]->Layout(nullptr);
}

std::int32_t CSnsMapLabel::Draw() {
  std::int32_t drawn = 0;
  for (std::size_t e = 0; e < elements_.size(); ++e)
    if (shown_[e]) {
      elements_[e]->Draw();
      ++drawn;
    }
  return drawn;
}

std::string CSnsMapLabel::GetText(Element e) const {
  if (!SnsIsText(e)) return {};
  return static_cast<const text_element*>(elements_[e].get())->GetText();
}

// An earlier set is dropped first, so pointers from Take end here. The vector does not grow
// afterwards, which keeps later pointers valid until Release or the next Create.
bool CSnsMapLabelPool::Create(std::int32_t capacity) {
  Release();
  if (capacity <= 0) return false;
  try {
    labels_.resize(std::size_t(capacity));
  } catch (const std::bad_alloc&) {
    labels_.clear();
    return false;
  }
  return true;
}

void CSnsMapLabelPool::Release() {
  labels_.clear();
  labels_.shrink_to_fit();
  active_ = 0;
}

// Labels come out in index order and keep their old contents, so the caller must fill one before
// it is drawn.
CSnsMapLabel* CSnsMapLabelPool::Take() {
  if (active_ >= Capacity()) return nullptr;
  return &labels_[std::size_t(active_++)];
}
