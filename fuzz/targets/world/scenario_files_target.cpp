// Fuzz target: the scenario files. The input's first byte chooses the file, the rest is the
// file: 0 a scenario file and 1 a downloadable scenario, each through the world's own
// scenario load (the fixed data first, then the scenario, the relink and refresh passes and
// the map objects); 2 the fixed-data file, loaded the same way before a sound scenario;
// 3 a scenario file under the scenario-list scan, whose entry texts are made.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "fixtures/world/scenario_builder.h"
#include "fuzz/targets/fuzz_content.h"
#include "fuzz/targets/fuzz_scratch.h"
#include "fuzz/targets/fuzz_target.h"
#include "fuzz/targets/fuzz_world.h"
#include "fuzz/targets/fuzz_world_files.h"
#include "game/save/scenario_header.h"
#include "lib/owinsys/system/diag_log.h"

namespace hzfuzz {
namespace {

enum class ScenarioFuzzKind : std::uint8_t { kScenario, kContentScenario, kFixData, kScan };
constexpr std::uint8_t kScenarioFuzzKinds = 4;
// The scan's scenario, apart from the one the loads read.
constexpr std::int32_t kScanFuzzScenario = 3;

bool RunScenarioScanInput(std::span<const std::uint8_t> file) {
  if (!WriteFuzzFile(fixtures::ScenarioFilePath(FuzzScratchFolder() + "/world", kScanFuzzScenario),
                     file))
    return false;
  std::vector<CScenarioHeader> list;
  DiagLog log;
  ScanScenarioHeaders(list, {1, 2, 4, 5, 6}, kScanFuzzScenario, kScanFuzzScenario + 1, &log);
  for (const CScenarioHeader& header : list) GetScenarioEntryText(header);
  return !list.empty();
}

std::vector<std::uint8_t> ScenarioFuzzSeedFile(const fixtures::ScenarioFileDesc& desc) {
  const std::string path = FuzzScratchFolder() + "/seed-scenario.h07";
  if (!fixtures::WriteWorldScenarioFile(path, desc)) return {};
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>());
}

FuzzBytes WithScenarioKind(ScenarioFuzzKind kind, const std::vector<std::uint8_t>& file) {
  FuzzBytes bytes = {static_cast<std::uint8_t>(kind)};
  bytes.insert(bytes.end(), file.begin(), file.end());
  return bytes;
}

}  // namespace

void PrepareScenarioFilesTarget() {
  PrepareFuzzWorldFiles();
  PrepareFuzzContent();
}

bool RunScenarioFilesInput(std::span<const std::uint8_t> input) {
  if (input.empty()) return false;
  const auto kind = static_cast<ScenarioFuzzKind>(input[0] % kScenarioFuzzKinds);
  const std::span<const std::uint8_t> file = input.subspan(1);
  PrepareFuzzWorldFiles();
  if (kind == ScenarioFuzzKind::kScan) return RunScenarioScanInput(file);
  const bool fixData = kind == ScenarioFuzzKind::kFixData;
  const bool scenario = kind == ScenarioFuzzKind::kScenario;
  const bool written = (fixData ? WriteFuzzWorldFileInput(FuzzWorldFile::kFixData, file)
                                : RestoreFuzzWorldFile(FuzzWorldFile::kFixData)) &&
                       (scenario ? WriteFuzzWorldFileInput(FuzzWorldFile::kScenario, file)
                                 : RestoreFuzzWorldFile(FuzzWorldFile::kScenario));
  if (!written) return false;
  std::int32_t number = kFuzzScenarioNumber;
  if (kind == ScenarioFuzzKind::kContentScenario) {
    if (!WriteFuzzContentFile(dlc::ContentKind::kScenario, kFuzzContentScenario, file))
      return false;
    number = kFuzzContentScenario;
  }
  return FuzzWorld().world.World().LoadScenario(number);
}

// The playable world's files as the fixtures write them: the scenario, the same world as
// downloadable scenario 25, the fixed data, and a scenario of the list's number for the scan.
std::vector<FuzzBytes> ScenarioFilesSeeds() {
  const FuzzWorldFiles& files = PrepareFuzzWorldFiles();
  fixtures::ScenarioFileDesc content;
  content.number = kFuzzContentScenario;
  content.category = 6;
  fixtures::ScenarioFileDesc listed;
  listed.number = kScanFuzzScenario;
  listed.title = "Demo Scan";
  fixtures::BuildPlayableWorld(FuzzWorld().world, content);
  const std::vector<std::uint8_t> contentFile = ScenarioFuzzSeedFile(content);
  fixtures::BuildPlayableWorld(FuzzWorld().world, listed);
  const std::vector<std::uint8_t> listedFile = ScenarioFuzzSeedFile(listed);
  return {WithScenarioKind(ScenarioFuzzKind::kScenario, files.scenario),
          WithScenarioKind(ScenarioFuzzKind::kContentScenario, contentFile),
          WithScenarioKind(ScenarioFuzzKind::kFixData, files.fixData),
          WithScenarioKind(ScenarioFuzzKind::kScan, listedFile)};
}

}  // namespace hzfuzz
