// The world files of the fuzz targets that load scenarios, the fixed data and whole saves
// through the world: the playable world's files, made once per process into the scratch
// folder, with the world's save managers, the quest manager and the scenario folder set as
// the program has them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace hzfuzz {

// The scenario number whose plain file the targets replace.
inline constexpr std::int32_t kFuzzScenarioNumber = 2;
// The save slot the world-save targets store their input under.
inline constexpr std::int32_t kFuzzSaveSlot = 8;

struct FuzzWorldFiles {
  std::vector<std::uint8_t> scenario;  // scenario kFuzzScenarioNumber as the fixtures write it
  std::vector<std::uint8_t> fixData;
  std::string scenarioPath;  // native paths under the scratch folder
  std::string fixDataPath;
};

// Made on first use: the playable world built into the shared fuzz world, its scenario and
// fixed-data files written and kept in memory. Every call puts the set-up back (world file
// managers, a quest manager, the scenario folder) for targets that share the process.
const FuzzWorldFiles& PrepareFuzzWorldFiles();
enum class FuzzWorldFile { kScenario, kFixData };
// Writes an input over the playable world's file; false when it could not be written whole.
bool WriteFuzzWorldFileInput(FuzzWorldFile file, std::span<const std::uint8_t> bytes);
// Puts the file's own bytes back when an input replaced them.
bool RestoreFuzzWorldFile(FuzzWorldFile file);
// Writes bytes as a native file; false when it could not be written whole.
bool WriteFuzzFile(const std::string& path, std::span<const std::uint8_t> bytes);
// A whole file of cloud storage; empty when it cannot be read.
std::vector<std::uint8_t> ReadFuzzCloudFile(const std::string& name);
// The same save with a plain body: the compressed byte cleared and the expanded body after
// the header; empty when the file does not expand.
std::vector<std::uint8_t> PlainWorldSave(const std::vector<std::uint8_t>& file);

}  // namespace hzfuzz
