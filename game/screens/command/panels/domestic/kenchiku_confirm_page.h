// CKenchikuConfirmPage (toolkit type 34): step 4 of the construction command. The workers,
// gold and days the construction takes, each now and after, at most two of the base's values
// the facility changes (now and once it stands), and the corps' best officer's comment: a
// warning when the construction would depress a trading good's price too far, else a word on
// its duration. The rows stand lower the fewer value rows there are.
#pragma once

#include <array>
#include <cstdint>

#include "game/command/domestic/kenchiku_views.h"
#include "game/screens/command/panels/panel_wizard.h"

class CStrategyKenchikuCmdCtrl;

namespace kenchiku_confirm {
inline constexpr std::int32_t kTypeId = 34;
// The rows move down by 74, 42 or 10 pixels for none, one or two value rows.
inline constexpr std::array<std::int32_t, 3> kOffsetByRows = {74, 42, 10};
// The value labels in the page's list; the value rows' labels follow the fixed ones, three a
// row (caption, now, after).
enum ConfirmLabel : std::size_t {
  kWorkersNow = 3,
  kWorkersAfter = 4,
  kGoldNow = 5,
  kGoldAfter = 6,
  kDays = 7,
  kFirstRowLabel = 8,
};
constexpr std::size_t RowCaption(std::int32_t row) { return kFirstRowLabel + 3 * std::size_t(row); }
constexpr std::size_t RowNow(std::int32_t row) { return RowCaption(row) + 1; }
constexpr std::size_t RowAfter(std::int32_t row) { return RowCaption(row) + 2; }
// The advisor's comments: the basic facility of a district type, and the term's words.
inline constexpr std::int32_t kBasicKindMsg = 15897;
inline constexpr std::int32_t kShortTermMsg = 15864;
inline constexpr std::int32_t kMiddleTermMsg = 15865;
inline constexpr std::int32_t kLongTermMsg = 15866;
inline constexpr const char* kShortTermWord = "Add";
// The advisor's comment for the facility kind and the term (0 for none), with the base and
// clan price checks' results.
constexpr std::int32_t AdviceMsg(std::int32_t kind, bool basePrice, bool clanPrice,
                                 std::int32_t days) {
  if (kind == 9 || kind == 21 || kind == 33) return kBasicKindMsg;
  if (basePrice || clanPrice) return kenchiku_views::kPriceWarningMsg;
  if (days <= 0) return 0;
  if (days <= 30) return kShortTermMsg;
  if (days <= 60) return kMiddleTermMsg;
  return kLongTermMsg;
}
// The page's layout for 0, 1 and 2 value rows.
const PanelPageLayout& LayoutForRows(std::int32_t rows);
}  // namespace kenchiku_confirm

class CKenchikuConfirmPage final : public CStrategyPanelConfirmPage {
 public:
  CKenchikuConfirmPage(widget* parent, CStrategyKenchikuCmdCtrl* panel);

  int32_t GetTypeId() const override { return kenchiku_confirm::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == kenchiku_confirm::kTypeId || CStrategyPanelConfirmPage::IsKindOf(id);
  }
  void Fill() override;

  const kenchiku_views::EffectRows& GetEffectRows() const { return rows_; }
  std::int32_t GetOffset() const;
  std::int32_t GetAdviceMsg() const { return adviceMsg_; }

 private:
  CStrategyKenchikuCmdCtrl* panel_;
  kenchiku_views::EffectRows rows_;
  std::int32_t adviceMsg_ = 0;
};
