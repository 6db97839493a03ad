// The help page table's queries and the read bits.
#include "game/save/help_pages.h"

#include <utility>

#include "game/save/system_config.h"

HelpPageStepList HelpPageSteps(std::int32_t page) {
  HelpPageStepList list;
  for (const HelpPageStep& step : HelpPageTable) {
    // Steps of variants other than 0 and 1 are left out, so a page having only those counts as a
    // page without steps.
    if (step.page != page || (step.variant != 0 && step.variant != 1)) continue;
    list.steps[std::size_t(list.count)] = step;
    // Stopping at the limit keeps the next write inside the fixed step array; further steps of the
    // page are ignored.
    if (++list.count == kHelpMaxSteps) break;
  }
  return list;
}

bool IsHelpPageNumber(std::int32_t n) { return n >= 0 && n < kHelpPageCount; }

bool HasHelpSteps(std::int32_t page) {
  return IsHelpPageNumber(page) && HelpPageSteps(page).count > 0;
}

HelpPageList HelpPagesOfCategory(std::int32_t category) {
  HelpPageList list;
  // Runs parallel to list.pages: entry i holds the sort key of page i, so the sort below must swap
  // both arrays together.
  std::array<std::int16_t, kHelpPageCount> order{};
  for (std::int32_t page = 0; page < kHelpPageCount; ++page) {
    const HelpPageStepList steps = HelpPageSteps(page);
    // The first listed step alone decides the page's category and order.
    if (steps.count == 0 || steps.steps[0].category != category) continue;
    order[std::size_t(list.count)] = steps.steps[0].order;
    list.pages[std::size_t(list.count++)] = page;
  }
  // A selection sort on the order, which is distinct within a category.
  for (std::int32_t i = 0; i < list.count; ++i) {
    std::int32_t least = i;
    for (std::int32_t j = i + 1; j < list.count; ++j)
      if (order[std::size_t(j)] < order[std::size_t(least)]) least = j;
    std::swap(order[std::size_t(i)], order[std::size_t(least)]);
    std::swap(list.pages[std::size_t(i)], list.pages[std::size_t(least)]);
  }
  return list;
}

void MarkHelpPageRead(std::int32_t page) {
  // Pages without steps, and numbers out of range, never reach the options.
  if (!HasHelpSteps(page)) return;
  CSystemConfig::GetInstance().ChangeActiveAndStored(
      [page](CSystemOptions& options) { options.SetHelpSeen(page, true); });
}
