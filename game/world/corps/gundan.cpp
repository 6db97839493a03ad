// CGundan: the corps record.
#include "game/world/corps/gundan.h"

#include "game/world/record_table.h"

#include <algorithm>

namespace {

constexpr std::int32_t kGundanStockMax[4] = {CGundan::kMaxGold, CGundan::kMaxSupplies,
                                             CGundan::kMaxMuskets, CGundan::kMaxHorses};

}  // namespace

void CGundan::Reset() {
  seiryoku_ = nullptr;
  commander_ = nullptr;
  memberBases_.clear();
  officers_.clear();
  std::fill(std::begin(stocks_), std::end(stocks_), 0);
}

std::int32_t CGundan::GetIndex() const { return RecordIdOf(this); }

std::int32_t CGundan::GetStock(std::int32_t i) const { return i >= 0 && i < 4 ? stocks_[i] : 0; }

void CGundan::SetStock(std::int32_t i, std::int32_t value) {
  if (i >= 0 && i < 4) stocks_[i] = std::clamp(value, 0, kGundanStockMax[i]);
}
