// Reading the formula files into the formula store.
#include "game/core/formula_file.h"

#include "engine/core/input_stream.h"
#include "game/core/formula.h"
#include "lib/owinsys/file/file_object.h"
#include "lib/owinsys/system/path_routines.h"
#include "lib/owinsys/system/process_log.h"

#include <vector>

namespace {

// One little-endian int32 from the stream; false when fewer than 4 bytes are left (the end
// of the data reads as the end mark).
bool ReadInt(obgl::CByteArrayInputStream& stream, std::int32_t& value) {
  value = 0;
  std::uint8_t bytes[4] = {};
  if (stream.Read(bytes, 0, 4) != 4) return false;
  // The bytes are joined as unsigned, so a high top byte cannot overflow a signed shift. The bytes
  // 14 00 00 40 give 0x40000014, the terminator.
  value = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
      static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24);
  return true;
}

// The whole file, or false when it does not open or does not read whole.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  if (path.empty()) return false;
  CFileObject file;
  if (file.Open(path, file_open_mode::kRead) == 0) return false;
  const std::int64_t length = file.GetSize();
  // CFileObject::Read takes a 32-bit count, hence the upper bound.
  if (length <= 0 || length > INT32_MAX) return false;
  bytes.resize(static_cast<std::size_t>(length));
  return file.Read(bytes.data(), static_cast<std::int32_t>(length)) == length;
}

// Holds the folder set by SetFormulaFolder; empty means that none is set.
std::string& FormulaFolderOverride() {
  static std::string folder;
  return folder;
}

}  // namespace

bool DefineFormulasFromBytes(const void* data, std::uint32_t size) {
  obgl::CByteArrayInputStream stream;
  if (!stream.Open(data, 0, size)) return false;
  bool whole = true;
  FormulaStore& store = GetFormulaStore();
  std::int32_t id = 0;
  // Data with fewer than 4 bytes holds no record and still counts as whole.
  if (!ReadInt(stream, id)) id = kFormulaFileEndMark;
  while (id != kFormulaFileEndMark) {
    // An id outside the store ends the reading: later records are skipped, earlier ones stay
    // defined, and the result is still true.
    if (id < 0 || id >= store.Size()) break;
    std::int32_t codes[kFormulaRecordSlots] = {};
    if (!ReadInt(stream, codes[0])) {
      whole = false;
      break;
    }
    // A record with no codes leaves the formula of that id as it was, so it cannot be used to
    // empty one.
    if (codes[0] != kFormulaTerminator) {
      std::int32_t count = kFormulaRecordSlots;
      bool ended = false;
      for (std::int32_t i = 1; i < kFormulaRecordSlots; ++i) {
        if (!ReadInt(stream, codes[i])) {
          ended = true;
          count = i;
          break;
        }
        if (codes[i] == kFormulaTerminator) {
          // The terminator is not counted: after the id, the codes add, 2, 3, terminator give a
          // count of 3.
          count = i;
          break;
        }
      }
      // A record cut short by the end of the data is still built from the codes it has.
      Formula* formula = store.GetFormula(id);
      // Clearing first returns the old nodes to the pool, so the replacement can use them. If
      // Build still finds too few, the formula stays empty and reading goes on with the next
      // record.
      formula->Clear();
      formula->Build(codes, count);
      if (ended) {
        whole = false;
        break;
      }
    }
    // Data that ends between records needs no end mark and counts as whole.
    if (!ReadInt(stream, id)) break;
  }
  stream.Close();
  return whole;
}

void FormulaFileLoader(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) {
    CProcessLog::Instance().PrintString("formula file missing or unreadable: " + PathForLog(path) +
                                        "\n");
    return;
  }
  // The formulas read before the break stay defined; only the log line tells of it.
  if (!DefineFormulasFromBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size())))
    CProcessLog::Instance().PrintString("formula file ends inside a record: " + PathForLog(path) +
                                        "\n");
}

void LoadFormulaFilesFrom(std::string folder) {
  // The folder is taken by value because the separator is appended to it in place.
  AppendPathSeparator(folder);
  for (const char* name : kFormulaFileNames) FormulaFileLoader(folder + name);
}

// Takes effect at the next LoadFormulaFiles; formulas already in the store are not touched.
void SetFormulaFolder(const std::string& folder) { FormulaFolderOverride() = folder; }

std::string GetFormulaFolder() {
  if (!FormulaFolderOverride().empty()) return FormulaFolderOverride();
  std::string folder;
  GetExeFolder(folder);
  return folder;
}

void LoadFormulaFiles() { LoadFormulaFilesFrom(GetFormulaFolder()); }
