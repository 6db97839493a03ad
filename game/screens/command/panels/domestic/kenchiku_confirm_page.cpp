/*
 * Builds the confirmation page's layouts for no, one or two value rows and fills the chosen one
 * with figures. All three layouts are made together on first use and kept in a function static.
 * The constructor picks one by the number of effects of the panel's facility; each call of Fill
 * then reads the corps, base, facility and officers from the panel, writes the labels by index and
 * picks the advice. The order in which the labels are laid out must therefore match ConfirmLabel
 * and the row index functions.
 */
#include "game/screens/command/panels/domestic/kenchiku_confirm_page.h"

#include <algorithm>

#include "game/command/command_workers.h"
#include "game/command/domestic/kenchiku_order.h"
#include "game/resource/text_format.h"
#include "game/screens/command/panels/confirm_sheet.h"
#include "game/screens/command/panels/domestic/kenchiku_cmd_ctrl.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/corps/gundan.h"

namespace kcp = kenchiku_confirm;
namespace kcv = kenchiku_views;
namespace kcs = confirm_sheet;

namespace {

constexpr layout_rect KenchikuShifted(layout_rect r, std::int32_t d) {
  return {r.x, r.y + d, r.width, r.height};
}

// The page's parts, labels and arrows before the offset; the rows' parts come after the
// fixed ones, so that a layout of fewer rows is a prefix.
constexpr std::int32_t kKenchikuRowPitch = 64;
constexpr layout_rect KenchikuBandRect(std::int32_t r) {
  return {178, 72 + kKenchikuRowPitch * r, 412, 52};
}
constexpr layout_rect KenchikuSeparatorRect(std::int32_t r) {
  return {182, 94 + kKenchikuRowPitch * r, 404, 2};
}

// The array sizes fit two value rows exactly: 3 bands, 3 dividers, 2 icons and 2 parts for each
// row make 12 parts, 8 fixed labels and 3 for each row make 14, and 2 arrows and 1 for each row
// make 4. FillKenchikuSheet writes without a bounds check, so another element needs a larger
// array.
struct KenchikuConfirmSheet {
  std::array<dialog_part, 12> parts{};
  std::array<PanelValueLabel, 14> values{};
  std::array<AnimatedPictureLayout, 4> arrows{};
  PanelPageLayout layout;
};

// The index is the number of value rows, as in kOffsetByRows.
struct KenchikuSheets {
  KenchikuConfirmSheet sheets[3];
};

// Lays out one sheet, with d added to every y. With one value row d is 42, so that row's band (r =
// 3) stands at 72 + 64 * 3 + 42 = 306 and its caption at 266 + 42 = 308.
constexpr void FillKenchikuSheet(KenchikuConfirmSheet& s, std::int32_t d, std::int32_t rows) {
  std::size_t p = 0;
  for (std::int32_t r = 0; r < 3; ++r)
    s.parts[p++] = kcs::Band(KenchikuShifted(KenchikuBandRect(r), d));
  for (std::int32_t r = 0; r < 3; ++r)
    s.parts[p++] = kcs::Divider(KenchikuShifted(KenchikuSeparatorRect(r), d));
  s.parts[p++] = kcs::Picture(panel_values::kWorkerIcon, KenchikuShifted({286, 100, 20, 20}, d));
  s.parts[p++] = kcs::Picture(panel_values::kGoldIcon, KenchikuShifted({236, 164, 20, 20}, d));
  for (std::int32_t r = 3; r < 3 + rows; ++r) {
    s.parts[p++] = kcs::Band(KenchikuShifted(KenchikuBandRect(r), d));
    s.parts[p++] = kcs::Divider(KenchikuShifted(KenchikuSeparatorRect(r), d));
  }
  // The positions here are the label indices that Fill uses: the three captions take 0 to 2, then
  // come workers now and after (3, 4), gold now and after (5, 6) and the days (7). Inserting a
  // label shifts all that follow.
  const PanelValueLabel fixed[] = {
      kcs::Caption("Labor", KenchikuShifted({182, 74, 40, 20}, d)),
      kcs::Caption("Gold", KenchikuShifted({182, 138, 40, 20}, d)),
      kcs::Caption("Term", KenchikuShifted({182, 202, 40, 20}, d)),
      kcs::Now(KenchikuShifted({310, 100, 30, 20}, d)),
      kcs::After(KenchikuShifted({428, 100, 30, 20}, d)),
      kcs::Now(KenchikuShifted({260, 164, 80, 20}, d)),
      kcs::After(KenchikuShifted({428, 164, 80, 20}, d)),
      kcs::Now(KenchikuShifted({364, 228, 40, 20}, d)),
  };
  std::size_t v = 0;
  for (const PanelValueLabel& label : fixed) s.values[v++] = label;
  for (std::int32_t r = 0; r < rows; ++r) {
    // Each row adds caption, now and after in this order, so the second row's caption has index 8
    // + 3 = 11. Fill replaces the caption's text with that of the effect shown.
    s.values[v++] =
        kcs::Caption("Labor", KenchikuShifted({182, 266 + kKenchikuRowPitch * r, 40, 20}, d));
    s.values[v++] = kcs::Now(KenchikuShifted({260, 292 + kKenchikuRowPitch * r, 80, 20}, d));
    s.values[v++] = kcs::After(KenchikuShifted({428, 292 + kKenchikuRowPitch * r, 80, 20}, d));
  }
  std::size_t a = 0;
  s.arrows[a++] = kcs::Arrow(KenchikuShifted({363, 100, 42, 20}, d));
  s.arrows[a++] = kcs::Arrow(KenchikuShifted({363, 164, 42, 20}, d));
  for (std::int32_t r = 0; r < rows; ++r)
    s.arrows[a++] = kcs::Arrow(KenchikuShifted({363, 292 + kKenchikuRowPitch * r, 42, 20}, d));
  // The spans view the sheet's own arrays and end at the counts reached, so the unused entries of
  // a sheet with fewer rows stay out of the layout.
  s.layout = {std::span<const dialog_part>(s.parts.data(), p),
              std::span<const AnimatedPictureLayout>(s.arrows.data(), a),
              std::span<const PanelValueLabel>(s.values.data(), v)};
}

const KenchikuSheets& GetKenchikuSheets() {
  static const KenchikuSheets sheets = [] {
    KenchikuSheets s{};
    for (std::int32_t rows = 0; rows < 3; ++rows)
      FillKenchikuSheet(s.sheets[rows], kcp::kOffsetByRows[static_cast<std::size_t>(rows)], rows);
    return s;
  }();
  return sheets;
}

}  // namespace

// A count outside 0 to 2 is clamped, so 5 gives the sheet for two rows.
const PanelPageLayout& kenchiku_confirm::LayoutForRows(std::int32_t rows) {
  return GetKenchikuSheets().sheets[std::clamp(rows, 0, 2)].layout;
}

// The effect rows are chosen twice because the base class needs its layout before rows_ is
// initialised. Both calls must get the same facility, or the labels Fill writes would not match
// the layout.
CKenchikuConfirmPage::CKenchikuConfirmPage(widget* parent, CStrategyKenchikuCmdCtrl* panel)
    : CStrategyPanelConfirmPage(
          parent, panel,
          kcp::LayoutForRows(ChooseKenchikuEffectRows(panel->GetFacility()).Count())),
      panel_(panel),
      rows_(ChooseKenchikuEffectRows(panel->GetFacility())) {}

std::int32_t CKenchikuConfirmPage::GetOffset() const {
  return kcp::kOffsetByRows[static_cast<std::size_t>(rows_.Count())];
}

// Without a corps all the figures stay 0, and the value rows are still filled from the base and
// facility.
void CKenchikuConfirmPage::Fill() {
  const CGundan* corps = panel_->GetCommandGundan();
  const CShisetsu* facility = panel_->GetFacility();
  std::int32_t workers = 0, workersAfter = 0, gold = 0, goldAfter = 0, days = 0;
  if (corps != nullptr) {
    workers = ShownWorkers(corps->GetFreeWorkers());
    workersAfter = ShownWorkers(corps->GetFreeWorkers() -
                                GetCommandWorkerCount(kenchiku_panel::kCommand, nullptr, 0));
    gold = ShownGold(corps->GetGold());
    goldAfter = ShownGold(corps->GetGold() - panel_->GetFacilityCost());
    days = panel_->GetOfficers().empty()
               ? 0
               : std::clamp(panel_->GetConstructionDays(), 0, panel_values::kMaxShownDays);
  }
  SetValue(kcp::kWorkersNow, NumToText(workers));
  SetValue(kcp::kWorkersAfter, NumToText(workersAfter));
  SetValue(kcp::kGoldNow, NumToText(gold));
  // The comparison is between the figures as shown, so the label stays empty when the cost makes
  // no visible difference, for instance when it is 0.
  SetValue(kcp::kGoldAfter, goldAfter == gold ? "" : NumToText(goldAfter));
  SetValue(kcp::kDays, PanelDaysText(days));
  CKyoten* base = panel_->GetBase();
  for (std::int32_t r = 0; r < 2; ++r) {
    const std::int32_t effect = rows_.kinds[static_cast<std::size_t>(r)];
    if (effect == kcv::kNoEffect) continue;
    const kcv::EffectValue value =
        GetKenchikuEffectValue(base, panel_->GetDistrictIndex(), facility, effect);
    SetValue(kcp::RowCaption(r), kcv::kEffectCaptions[static_cast<std::size_t>(effect)]);
    SetValue(kcp::RowNow(r), NumToText(value.now));
    SetValue(kcp::RowAfter(r), NumToText(value.after));
  }
  // The price checks below need the corps, the facility and the base, so the advisor gets no
  // message if one is missing.
  if (corps == nullptr || facility == nullptr || base == nullptr) {
    Advise(-1);
    return;
  }
  const std::int32_t kind = facility->GetIndex();
  // The days go in unclamped, unlike the figure shown above. A kind other than 9, 21 and 33 with
  // no price warning and 45 days gives kMiddleTermMsg; 30 days still count as short, and 0 days
  // give no message.
  adviceMsg_ = kcp::AdviceMsg(kind, KenchikuDepressesBasePrice(base, kind),
                              KenchikuDepressesClanPrice(corps->GetSeiryoku(), kind),
                              panel_->GetConstructionDays());
  if (adviceMsg_ == kcp::kShortTermMsg)
    Advise(adviceMsg_, {MsgArg::Text(kcp::kShortTermWord)});
  else
    Advise(adviceMsg_ != 0 ? adviceMsg_ : -1);
}
