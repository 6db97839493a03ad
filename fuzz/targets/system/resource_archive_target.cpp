// Fuzz target: the resource archives and the data-file loader. The input is the first
// archive ("RES_ZV/res_eff.bin"); the seven others are small valid archives written once.
// Every entry of the input archive is then loaded whole, in part, unpacked and through the
// archive-entry stream, and the archive itself is loaded as a named file.
#include <algorithm>
#include <cstring>
#include <string>

#include "fixtures/owinsys/link_archive_builder.h"
#include "fuzz/targets/fuzz_scratch.h"
#include "fuzz/targets/fuzz_target.h"
#include "lib/owinsys/archive/archive_entry_file.h"
#include "lib/owinsys/archive/archive_format.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"

namespace hzfuzz {
namespace {

// Entries read from the input archive at most, so that one input stays quick.
constexpr uint32_t kResourceEntriesRead = 64;

fixtures::Bytes ResourceArchiveOf(uint32_t firstId, uint32_t count) {
  fixtures::LinkArchiveBuilder builder;
  for (uint32_t id = firstId; id < firstId + count; ++id)
    builder.Add(fixtures::SampleResource(id).stored);
  return builder.Build();
}

// The host folder with archives 1..7 (three entries each); archive 0 is the input.
const std::string& ResourceHostFolder() {
  static const std::string folder = [] {
    const std::string root = FuzzScratchFolder() + "/resource_host";
    for (int a = 1; a < link_archive::kArchiveCount; ++a) {
      const fixtures::Bytes bytes = ResourceArchiveOf(link_archive::kIdBounds[size_t(a)], 3);
      WriteFuzzScratchFile(std::string("resource_host/") + link_archive::kPaths[size_t(a)], bytes);
    }
    return root;
  }();
  return folder;
}

void ReadResourceEntry(uint32_t id) {
  void* data = nullptr;
  uint32_t size = 0;
  int32_t ioError = 0;
  if (CDataFileLoader::LoadFile(id, &data, &size) && size > 0) {
    volatile uint8_t last = static_cast<const uint8_t*>(data)[size - 1];
    static_cast<void>(last);
  }
  CDataFileLoader::LoadFilePart(id, 3, 17, &data, &size);
  CDataFileLoader::LoadFileUnpacked(id, 0, 0, true, &data, &size, &ioError);
  CDataFileLoader::LoadFileUnpacked(id, 5, 40, false, &data, &size, &ioError);
  CArchiveEntryFile entry;
  if (entry.OpenById(id) != 0) {
    uint8_t buffer[64];
    entry.Seek(-8, kSeekEnd);
    entry.Read(buffer, sizeof buffer);
    entry.Seek(0, kSeekBegin);
    while (entry.Read(buffer, sizeof buffer) > 0) {}
  }
}

}  // namespace

bool RunResourceArchiveInput(std::span<const uint8_t> input) {
  const std::string& host = ResourceHostFolder();
  if (WriteFuzzScratchFile(std::string("resource_host/") + link_archive::kPaths[0], input).empty())
    return false;
  SetHostFolder(host);
  const bool ready = CDataFileLoader::Init();
  if (ready) {
    const uint32_t last = std::min(link_archive::kIdBounds[1], kResourceEntriesRead);
    for (uint32_t id = 0; id < last; ++id) ReadResourceEntry(id);
  }
  void* data = nullptr;
  uint32_t size = 0;
  int32_t ioError = 0;
  const std::string named = std::string(link_archive::kHostPrefix) + link_archive::kPaths[0];
  CDataFileLoader::LoadNamedFileUnpacked(named, 0, 0, true, &data, &size, &ioError);
  CDataFileLoader::LoadNamedFilePart(named, 16, 100, &data, &size);
  CDataFileLoader::Destroy();
  SetHostFolder("");
  return ready;
}

std::vector<FuzzBytes> ResourceArchiveSeeds() {
  std::vector<FuzzBytes> seeds;
  seeds.push_back(ResourceArchiveOf(0, 12));  // ids 3 and 10 are codec blocks
  seeds.push_back(ResourceArchiveOf(45, 6));  // id 49 is an absent entry
  fixtures::LinkArchiveBuilder wide(2048);
  wide.Add(fixtures::SampleResource(17).stored);
  wide.Add(fixtures::SampleResource(24).stored);
  seeds.push_back(wide.Build());
  return seeds;
}

}  // namespace hzfuzz
