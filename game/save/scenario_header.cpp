// The scenario header, the scenario-list scan and the list's entry text.
#include "game/save/scenario_header.h"

#include "game/resource/dlc_file.h"
#include "game/save/archive.h"
#include "game/save/system_config.h"
#include "game/world/shared_record_transfer.h"
#include "lib/owinsys/file/file_object.h"
#include "lib/owinsys/system/diag_log.h"
#include "lib/owinsys/text/mbcs.h"

#include <cstdio>
#include <cstring>
#include <memory>

// The order of the calls is the file layout, so moving one shifts every field after it. The fields
// take 24 + 513 + 28 + 76 + 16 + 608 + 2 + 5 + 42 + 1 + 4 = 1319 bytes, which with the 4 bytes of
// the data version read beforehand gives kBodyOffset. Errors are not tested field by field, only
// once at the end.
bool CScenarioHeader::Serialize(CArchive& archive) {
  archive.TransferArray(magic);
  archive.TransferArray(scenarioBlock);
  archive.TransferArray(title);
  archive.TransferArray(provinceCrests);
  archive.TransferArray(timeStamp);
  archive.TransferArray(provincePoints);
  archive.Transfer(startYear);
  archive.Transfer(category);
  archive.Transfer(headerVersion);
  archive.Transfer(compressed);
  archive.Transfer(startMonth);
  archive.Transfer(scenarioNumber);
  // The carried block as two arrays of 21 bytes.
  archive.Transfer(carried.data(), kCarriedBlockBytes / 2);
  archive.Transfer(carried.data() + kCarriedBlockBytes / 2, kCarriedBlockBytes / 2);
  archive.Transfer(reserved);
  archive.Transfer(gameStateValue);
  return archive.IsHealthy();
}

bool CScenarioHeader::IsPlayableCategory() const {
  return category == 1 || category == 2 || category == 4 || category == 5 || category == 6;
}

namespace {

// Reads the first bytes of scenario n's file; empty when it cannot be opened or read
// (the diagnostic log tells which).
std::vector<std::uint8_t> ReadScenarioHeadBytes(std::int32_t n, DiagLog* log) {
  std::string name;
  std::uint32_t key = 0;
  // The result chooses the class that opens the file: DLCFile with the key for a downloadable
  // scenario, a plain CFileObject otherwise. Both end up in the same pointer, so the read below
  // serves either.
  const bool downloadable = GetScenarioFileName(n, name, &key, 0);
  std::unique_ptr<CFileObject> file;
  bool opened = false;
  if (downloadable) {
    auto content = std::make_unique<DLCFile>();
    opened = content->OpenToRead(name, key, 0);
    file = std::move(content);
    if (!opened) DiagLogPrintf(log, "error: OpenToRead\n");
  } else {
    file = std::make_unique<CFileObject>();
    opened = !name.empty() && file->Open(name, file_open_mode::kRead | 0x10) != 0;
    if (!opened) DiagLogPrintf(log, "error: Open\n");
  }
  if (!opened) return {};
  std::vector<std::uint8_t> bytes(CScenarioHeader::kScanBytes);
  const std::int32_t got = file->Read(bytes.data(), CScenarioHeader::kScanBytes);
  file->Close();
  if (got <= 0) {
    DiagLogPrintf(log, "error: Read\n");
    return {};
  }
  // Cut to what arrived, so that the zero fill of the vector is never parsed as header data. A
  // file of 1000 bytes gives 1000 here, and the header then comes up short.
  bytes.resize(static_cast<std::size_t>(got));
  return bytes;
}

// The data version and the header from a file's first bytes; false when they are too few
// for the whole header (a file cut short).
bool ParseScenarioHead(std::vector<std::uint8_t>& bytes, CScenarioHeader& header) {
  CArchive archive(kWorldDataVersion);
  if (!archive.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                               CArchive::kModeLoad, true))
    return false;
  std::int32_t version = 0;
  archive.Transfer(version);
  // The version word stands before the header, and the archive is told it before the header goes
  // through.
  archive.SetVersion(version);
  return header.Serialize(archive);
}

}  // namespace

bool ReadScenarioHeaderFile(const std::string& path, CScenarioHeader& header) {
  CFileObject file;
  if (path.empty() || file.Open(path, file_open_mode::kRead | 0x10) == 0) return false;
  std::vector<std::uint8_t> bytes(CScenarioHeader::kScanBytes);
  const std::int32_t got = file.Read(bytes.data(), CScenarioHeader::kScanBytes);
  file.Close();
  if (got <= 0) return false;
  bytes.resize(static_cast<std::size_t>(got));
  // The parser takes any content that is long enough, so the magic is what rejects other files.
  // Its 23 characters and the terminator fill all 24 bytes compared. The caller's header may
  // already be overwritten when this returns false.
  return ParseScenarioHead(bytes, header) &&
         std::strncmp(header.magic, CScenarioHeader::kMagic, sizeof header.magic) == 0;
}

void ScanScenarioHeaders(std::vector<CScenarioHeader>& list, const std::set<std::int32_t>& filter,
                         std::int32_t first, std::int32_t last, DiagLog* log) {
  if (log == nullptr) log = DiagLogInstance();
  for (std::int32_t n = first; n < last; ++n) {
    BeginSharedObjectPass();
    std::vector<std::uint8_t> bytes = ReadScenarioHeadBytes(n, log);
    CScenarioHeader header;
    if (bytes.empty()) continue;
    if (!ParseScenarioHead(bytes, header)) {
      DiagLogPrintf(log, "error: short header %d\n", static_cast<int>(n));
      continue;
    }
    // The header's number is one byte, so no n above 255 can match.
    if (header.scenarioNumber != n) {
      DiagLogPrintf(log, "error: no much index %d\n", static_cast<int>(n));
      continue;
    }
    if (filter.count(header.category) == 0) {
      DiagLogPrintf(log, "error: filter not found\n");
      continue;
    }
    // Tested last, so the achievement record is asked only for scenario 7, and only once its file
    // has passed the other tests.
    if (n == 7 && CSystemConfig::GetInstance().GetAchievements().GetRecordInt(0) == 0) {
      DiagLogPrintf(log, "error: PlayRecord\n");
      continue;
    }
    // The list is not cleared at the start, so a second scan over another range adds to the first
    // one's result.
    list.push_back(header);
  }
}

std::string GetScenarioName(const CScenarioHeader& header) {
  return {header.title, strnlen(header.title, sizeof header.title)};
}

std::string GetScenarioDescription(const CScenarioHeader& header) {
  // The last byte of the block is the terminator's place.
  constexpr std::size_t kTextBytes = sizeof header.scenarioBlock - 1;
  const std::uint8_t* text = header.scenarioBlock;
  std::string out;
  for (std::size_t i = 0; i < kTextBytes && text[i] != 0; ++i) {
    const std::uint8_t byte = text[i];
    // In code page 932, for example, the bytes 0x95 0x5C are one character whose second byte
    // equals a backslash; copying both here keeps it from the test below. A lead byte with nothing
    // after it falls through and is copied alone.
    if (IsLeadByte(byte) && i + 1 < kTextBytes && text[i + 1] != 0) {
      out += static_cast<char>(byte);
      out += static_cast<char>(text[++i]);
      continue;
    }
    // Each escape gives its own break, so \r\n written out as four characters becomes two line
    // breaks. A backslash before any other character is kept, and so is that character.
    if (byte == '\\' && i + 1 < kTextBytes) {
      const char next = static_cast<char>(text[i + 1]);
      if (next == 'n' || next == 'N' || next == 'r' || next == 'R') {
        out += '\n';
        ++i;
        continue;
      }
    }
    out += static_cast<char>(byte);
  }
  return out;
}

std::string GetScenarioEntryText(const CScenarioHeader& header) {
  const std::string title = GetScenarioName(header);
  if (header.category == 6) return title;
  // Counted in bytes: a title of 8 gets 4 spaces, one of 12 or more gets none. The comparison
  // keeps the unsigned subtraction from wrapping round.
  const std::size_t padding = title.size() < 12 ? 12 - title.size() : 0;
  char prefix[32];
  // Month 3 of 1560 gives "3/1560 "; a year of fewer than four digits is padded on the left.
  std::snprintf(prefix, sizeof prefix, "%d/%4d ", static_cast<int>(header.startMonth),
                static_cast<int>(header.startYear));
  return prefix + title + std::string(padding, ' ');
}
