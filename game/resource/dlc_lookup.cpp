// The content queries of the program's content manager.
#include "game/resource/dlc_lookup.h"

// Passes each content query straight to the one DlcManager instance; the range checks, the log
// message and the meaning of the results all lie there.
bool IsContentPresent(int32_t item) { return dlc::DlcManager::Instance().IsContentPresent(item); }

std::optional<dlc::ContentFile> GetContentFile(dlc::ContentKind kind, int32_t number) {
  return dlc::DlcManager::Instance().GetContentFile(kind, number);
}

std::optional<dlc::ContentFile> GetDlcScenarioFile(int32_t scenario, int32_t flag) {
  return dlc::DlcManager::Instance().GetDlcScenarioFile(scenario, flag);
}

int32_t GetDlcFaceBushou(int32_t kaoId) {
  return dlc::DlcManager::Instance().GetDlcFaceBushou(kaoId);
}
