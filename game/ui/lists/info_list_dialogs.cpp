// The information lists' dialog requests and their recorder.
#include "game/ui/lists/info_list_dialogs.h"

#include <utility>

namespace {

// Null selects the shared recorder. The pointer is not owned: nothing here deletes it, so the
// object must outlive its registration.
IInfoListDialogs* gInfoListDialogs = nullptr;

}  // namespace

void CInfoListDialogRecorder::RunDetailsInfoDialog(int32_t mode, int32_t flag,
                                                   const std::vector<void*>& records,
                                                   int32_t scrollOffset, int32_t start) {
  journal.push_back("details mode " + std::to_string(mode) + " flag " + std::to_string(flag) +
                    " records " + std::to_string(records.size()) + " scroll " +
                    std::to_string(scrollOffset) + " start " + std::to_string(start));
  details_records = records;
  // Runs last, so the callback already finds the journal line and the records in place.
  if (on_details) on_details();
}

void CInfoListDialogRecorder::RunTokuseiSortSettingDialog() {
  journal.push_back("trait sort settings");
  if (on_trait_sort) on_trait_sort();
}

// Returns the previous receiver, null if there was none, so a caller can put it back later.
IInfoListDialogs* SetInfoListDialogs(IInfoListDialogs* dialogs) {
  return std::exchange(gInfoListDialogs, dialogs);
}

IInfoListDialogs& GetInfoListDialogs() {
  return gInfoListDialogs != nullptr ? *gInfoListDialogs : GetInfoListDialogRecorder();
}

CInfoListDialogRecorder& GetInfoListDialogRecorder() {
  // Created at the first call and shared by all callers, so its journal accumulates across them.
  static CInfoListDialogRecorder recorder;
  return recorder;
}
