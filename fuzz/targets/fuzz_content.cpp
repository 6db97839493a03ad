// The fuzz targets' downloadable content.
#include "fuzz/targets/fuzz_content.h"

#include <string>

#include "fixtures/dlc/dlc_content_builder.h"
#include "fuzz/targets/fuzz_scratch.h"
#include "game/resource/dlc_lookup.h"
#include "game/resource/dlc_manager.h"

namespace hzfuzz {
namespace {

std::string FuzzContentProgramFolder() { return FuzzScratchFolder() + "/content"; }

// The files must be on disk before Start, and WaitScan must return before the lookup, or the
// answer could come from an unfinished scan.
bool ScanFuzzContent() {
  // Placeholders: the scan only has to find each file; the targets write their input over it.
  const fixtures::DlcBytes placeholder(64, 0);
  bool written = true;
  for (const auto& [kind, number] : {std::pair{dlc::ContentKind::kScenario, kFuzzContentScenario},
                                     std::pair{dlc::ContentKind::kOfficer, kFuzzContentOfficer},
                                     std::pair{dlc::ContentKind::kEvent, kFuzzContentEvent}}) {
    // After the first failed write the && skips the remaining files, and the manager is then not
    // started.
    written = written &&
              fixtures::WriteDlcContentFile(FuzzContentProgramFolder(), kind, number, placeholder);
  }
  if (!written) return false;
  dlc::DlcManager& manager = dlc::DlcManager::Instance();
  manager.Start(FuzzContentProgramFolder());
  manager.WaitScan();
  return GetDlcScenarioFile(kFuzzContentScenario, 0).has_value();
}

}  // namespace

bool PrepareFuzzContent() {
  // The static keeps a failure as well as a success: later calls return the first result and do
  // not scan again.
  static const bool scanned = ScanFuzzContent();
  return scanned;
}

bool WriteFuzzContentFile(dlc::ContentKind kind, std::int32_t number,
                          std::span<const std::uint8_t> plain) {
  // Preparing comes first because the first scan writes placeholders; done after this write, it
  // would replace the input with 64 zero bytes.
  return PrepareFuzzContent() &&
         fixtures::WriteDlcContentFile(FuzzContentProgramFolder(), kind, number,
                                       fixtures::DlcBytes(plain.begin(), plain.end()));
}

}  // namespace hzfuzz
