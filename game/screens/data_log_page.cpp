/*
 * Shows the action log in a list that is built inside the page on the first request, with the
 * page's close request made and withdrawn through one switch.
 */
#include "game/screens/data_log_page.h"

#include <vector>

#include "game/screens/hud/log/log_list.h"
#include "game/world/records/koudou_log.h"

namespace {

constexpr std::int32_t kLogListX = 18;
constexpr std::int32_t kLogListY = 62;
// The rows' 590 pixels and the scroll bar's room beside them.
constexpr std::int32_t kLogListWidth = 590 + 26;
constexpr std::int32_t kLogListHeight = 432;
// The list height of 432 is exactly eight of these rows.
constexpr std::int32_t kLogRowHeight = 54;
constexpr LogListLayout kLogListLayout = {nullptr, nullptr, 0, log_list::kStyleDated, true, false};

}  // namespace

CDataLogPage::CDataLogPage(widget* parent, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height)
    : transition_widget(parent, x, y, width, height, 1) {}

void CDataLogPage::SetDeletePending(bool on) {
  if (on)
    RequestClose();
  else
    CancelClose();
}

void CDataLogPage::EnsureList() {
  // The pointer doubles as the "already built" mark, so repeated calls neither stack a second list
  // nor refill the first.
  if (log_list_ != nullptr) return;
  log_list_ = new CLogListWidget(this, kLogListX, kLogListY, kLogListWidth, kLogListHeight,
                                 kLogRowHeight, kLogListLayout);
  log_list_->SetPassEventsToParent(false);
  const CKoudouLog* log = GetKoudouLog();
  if (log == nullptr) return;
  // Copies the pointers only; the entries themselves are the log's own.
  const std::vector<KoudouLogEntry*> entries(log->Entries().begin(), log->Entries().end());
  log_list_->SetAllEntries(entries);
}
