// The fuzz targets' world files.
#include "fuzz/targets/fuzz_world_files.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "fixtures/world/scenario_builder.h"
#include "fuzz/targets/fuzz_scratch.h"
#include "fuzz/targets/fuzz_target.h"
#include "fuzz/targets/fuzz_user_stores.h"
#include "fuzz/targets/fuzz_world.h"
#include "game/save/archive.h"
#include "game/save/save_header.h"
#include "game/save/save_manager.h"
#include "game/save/world_file_manager.h"
#include "game/world/quest/quest_manager.h"
#include "platform/store/store.h"

namespace hzfuzz {
namespace {

// The header's compressed byte (file offset, after the int32 data version).
constexpr size_t kWorldFilesCompressedAt = 255;

// The stream iterators copy every byte up to the end of the file. A file that cannot be opened
// yields an empty vector, the same as an empty file.
std::vector<std::uint8_t> ReadFuzzNativeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>());
}

// May be called again and again: the file managers are installed only when they are absent, while
// the quest manager's Create runs on every call.
void InstallFuzzWorldLoading() {
  if (!IsWorldFileManagerInstalled()) {
    SetSaveManagerFactory(nullptr);
    InstallWorldFileManager();
  }
  // Scenario files carry the quest section, which only a running quest manager reads.
  CQuestManager::Create();
}

// Runs once per process, from the static in PrepareFuzzWorldFiles. The user stores and the
// managers come first, so they are in place before the world is built and its files are written.
FuzzWorldFiles MakeFuzzWorldFiles() {
  FuzzUserStores();
  InstallFuzzWorldLoading();
  const std::string folder = FuzzScratchFolder() + "/world";
  fixtures::ScenarioFileDesc desc;
  desc.number = kFuzzScenarioNumber;
  desc.category = 2;
  fixtures::BuildPlayableWorld(FuzzWorld().world, desc);
  FuzzWorldFiles files;
  files.scenarioPath = fixtures::ScenarioFilePath(folder, kFuzzScenarioNumber);
  files.fixDataPath = fixtures::FixDataFilePath(folder);
  std::error_code ec;
  // The error code keeps a failure from throwing.
  std::filesystem::create_directories(std::filesystem::path(files.scenarioPath).parent_path(), ec);
  // Both files must be written before either is read back. If one write fails, both byte vectors
  // stay empty although the paths are set.
  if (fixtures::WriteWorldScenarioFile(files.scenarioPath, desc) &&
      fixtures::WriteWorldFixDataFile(files.fixDataPath, desc)) {
    files.scenario = ReadFuzzNativeFile(files.scenarioPath);
    files.fixData = ReadFuzzNativeFile(files.fixDataPath);
  }
  return files;
}

// Whether each file of FuzzWorldFile holds an input rather than its own bytes.
std::array<bool, 2> fuzzWorldFileReplaced = {false, false};

}  // namespace

const FuzzWorldFiles& PrepareFuzzWorldFiles() {
  static const FuzzWorldFiles files = MakeFuzzWorldFiles();
  InstallFuzzWorldLoading();
  // Must name the folder that MakeFuzzWorldFiles builds its paths from, or scenario loads would
  // not look where the inputs are written.
  fixtures::UseScenarioFolder(FuzzScratchFolder() + "/world");
  return files;
}

void PrepareWorldFilesTarget() { PrepareFuzzWorldFiles(); }

bool WriteFuzzWorldFileInput(FuzzWorldFile file, std::span<const std::uint8_t> bytes) {
  const FuzzWorldFiles& files = PrepareFuzzWorldFiles();
  // Marked before the write, because opening the file already truncates it: a write that then
  // fails must still be undone by RestoreFuzzWorldFile. The enum value is the index, 0 for the
  // scenario and 1 for the fixed data, so a new enumerator needs a larger array.
  fuzzWorldFileReplaced[static_cast<size_t>(file)] = true;
  return WriteFuzzFile(file == FuzzWorldFile::kScenario ? files.scenarioPath : files.fixDataPath,
                       bytes);
}

bool RestoreFuzzWorldFile(FuzzWorldFile file) {
  const FuzzWorldFiles& files = PrepareFuzzWorldFiles();
  bool& replaced = fuzzWorldFileReplaced[static_cast<size_t>(file)];
  if (!replaced) return true;
  const bool scenario = file == FuzzWorldFile::kScenario;
  // The mark is cleared only by a complete write, so a failed restore is tried again on the next
  // call.
  replaced = !WriteFuzzFile(scenario ? files.scenarioPath : files.fixDataPath,
                            scenario ? files.scenario : files.fixData);
  return !replaced;
}

bool WriteFuzzFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffered bytes, so a late write error reaches the stream state tested
  // below. A failed open shows there too.
  out.close();
  return static_cast<bool>(out);
}

std::vector<std::uint8_t> ReadFuzzCloudFile(const std::string& name) {
  const std::int32_t size = plat::store::GetFileSize(name);
  if (size <= 0) return {};
  std::vector<std::uint8_t> bytes(static_cast<size_t>(size));
  // A short read discards everything rather than returning a file with a zero-filled tail.
  if (plat::store::FileRead(name, bytes.data(), size) != size) return {};
  return bytes;
}

std::vector<std::uint8_t> PlainWorldSave(const std::vector<std::uint8_t>& file) {
  if (file.size() < static_cast<size_t>(CSaveHeader::kBodyOffset)) return {};
  // The archive takes a writable buffer, so it works on a copy and the header bytes below come
  // from the untouched file.
  std::vector<std::uint8_t> copy = file;
  CArchive archive(kWorldDataVersion);
  archive.OpenFixedBuffer(copy.data(), static_cast<std::int32_t>(copy.size()), CArchive::kModeLoad,
                          false);
  std::int32_t version = 0;
  archive.Transfer(version);
  CSaveHeader header;
  // The header is read before decoding, which leaves the archive positioned at the body.
  if (!header.Serialize(archive) || !archive.Decode()) return {};
  // The size check above keeps this range inside the file. The prefix must be longer than 255
  // bytes for the flag write that follows.
  std::vector<std::uint8_t> plain(file.begin(), file.begin() + CSaveHeader::kBodyOffset);
  plain[kWorldFilesCompressedAt] = 0;
  const std::uint8_t* body = archive.GetData() + archive.GetPosition();
  plain.insert(plain.end(), body, body + archive.GetRemaining());
  return plain;
}

}  // namespace hzfuzz
