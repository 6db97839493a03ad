// The balance-parameter table: positional and keyed reading, validation, the defaults
// file and the report of a load.
#include "game/core/param_table.h"

#include <array>
#include <cstdio>
#include <istream>
#include <limits>

#include "game/core/param_declarations.h"
#include "lib/owinsys/system/param_key_reader.h"
#include "lib/owinsys/system/path_routines.h"
#include "lib/owinsys/system/process_log.h"
#include "platform/fs/atomic_write.h"
#include "platform/fs/file.h"

namespace {

// Every row sits at the index of its enumerator and its position is that index plus one,
// so a parameter's declaration is found by its id alone.
constexpr bool RowsInPositionOrder() {
  for (std::size_t i = 0; i < kParamDecls.size(); ++i) {
    if (static_cast<std::size_t>(kParamDecls[i].id) != i ||
        kParamDecls[i].position != static_cast<int>(i) + 1) {
      return false;
    }
  }
  return true;
}
// A misplaced row stops the build, because GetParamDecl and ValidateParams index by id without
// searching.
static_assert(RowsInPositionOrder());

constexpr CParamTable::Values InitialValues() {
  CParamTable::Values values{};
  for (std::size_t i = 0; i < kParamDecls.size(); ++i) {
    values[i] = kParamDecls[i].initial;
  }
  return values;
}

constexpr CParamTable::Values kInitialValues = InitialValues();

// Keyed lookup: an open-addressing hash table of row indices, built at compile time.
constexpr std::uint32_t HashKey(std::string_view key) {
  std::uint32_t hash = 2166136261u;
  for (char c : key) {
    // The cast keeps bytes from 0x80 up from being sign-extended, and the unsigned product wraps
    // in a defined way.
    hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
  }
  return hash;
}

constexpr std::size_t kKeySlots = 4096;  // power of two, above twice the parameter count
// At least half the slots stay empty, and an empty slot is what ends the probe loop in FindRow for
// an unknown key.
static_assert(kKeySlots >= std::size_t{2} * kParamCount);
// Cannot be mistaken for a row: the assertion above keeps the parameter count at 2,048 or less.
constexpr std::uint16_t kEmptySlot = 0xFFFF;

using KeySlots = std::array<std::uint16_t, kKeySlots>;

// Inserts the rows in order with linear probing. Were two rows to share a key, the later one would
// land further along the probe path, so FindRow would return the earlier.
constexpr KeySlots BuildKeySlots() {
  KeySlots slots{};
  for (auto& slot : slots) {
    // A zeroed slot would read as row 0, so each one needs the empty mark before the first
    // insertion.
    slot = kEmptySlot;
  }
  for (std::size_t i = 0; i < kParamDecls.size(); ++i) {
    std::size_t slot = HashKey(kParamDecls[i].key) & (kKeySlots - 1);
    while (slots[slot] != kEmptySlot) {
      // The mask wraps the probe from slot 4095 back to slot 0.
      slot = (slot + 1) & (kKeySlots - 1);
    }
    slots[slot] = static_cast<std::uint16_t>(i);
  }
  return slots;
}

constexpr KeySlots kKeySlotTable = BuildKeySlots();

// Walks the same probe path as BuildKeySlots, so the hash, mask and step must match there and
// here. Different keys can meet in one slot, hence the full comparison. Rows are never removed, so
// the first empty slot proves that the key is absent.
constexpr std::optional<std::size_t> FindRow(std::string_view key) {
  std::size_t slot = HashKey(key) & (kKeySlots - 1);
  while (kKeySlotTable[slot] != kEmptySlot) {
    const std::size_t row = kKeySlotTable[slot];
    if (kParamDecls[row].key == key) {
      return row;
    }
    slot = (slot + 1) & (kKeySlots - 1);
  }
  return std::nullopt;
}

// These checks run the lookup at compile time. They also pin two rows to their places and show
// that a key in the wrong case is not found.
static_assert(FindRow("szSQUARE") == 0u);
static_assert(FindRow("FrameMin") == 10u);
static_assert(!FindRow("szsquare"));

// Integer extraction of the parameter texts: white space is skipped, one optional sign
// is taken, then the longest run of decimal digits. A character source offers Peek()
// (negative at the end) and Next().
constexpr bool IsParamSpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

constexpr bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// Longest text of a rejected value that the load report quotes.
constexpr std::size_t kParamRejectedTextMax = 24;

// The characters an extraction took from its source (the sign and the digits), so that a
// number it rejects after reading it, one beyond the 32-bit range, is reported as written.
class ParamTakenText {
 public:
  void Add(int c) {
    // Characters beyond the 24th are dropped, so a digit run of any length needs no more room.
    if (m_length < m_text.size()) {
      m_text[m_length++] = static_cast<char>(c);
    }
  }
  std::string Text() const { return std::string(m_text.data(), m_length); }

 private:
  std::array<char, kParamRejectedTextMax> m_text{};
  std::size_t m_length = 0;
};

// Writes out only on success, so after a stop the caller's value is unchanged. The character that
// ends a number stays in the source: "12abc" yields 12, and the next call stops at the a with
// NotANumber.
template <class Source>
ParamReadStop ExtractInt(Source& source, std::int32_t& out, ParamTakenText* taken = nullptr) {
  while (IsParamSpace(source.Peek())) {
    source.Next();
  }
  int c = source.Peek();
  if (c < 0) {
    return ParamReadStop::EndOfFile;
  }
  const bool negative = c == '-';
  if (c == '+' || c == '-') {
    if (taken) {
      taken->Add(c);
    }
    // The sign is consumed before the digit check, so a rejected lone sign survives only in taken.
    // A sign at the very end of the text also counts as SignWithoutDigits.
    source.Next();
    c = source.Peek();
    if (!IsDigit(c)) {
      return ParamReadStop::SignWithoutDigits;
    }
  }
  if (!IsDigit(c)) {
    return ParamReadStop::NotANumber;
  }
  // The magnitude stops growing once it is beyond every 32-bit value; the digits are
  // still consumed, as a stream extraction does.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  while (IsDigit(source.Peek())) {
    // With the limit at 2147483648, one more step reaches at most 21474836489, which is far inside
    // 64 bits. After that the magnitude stands still while the digits go by.
    if (magnitude <= kLimit) {
      magnitude = magnitude * 10 + (source.Peek() - '0');
    }
    if (taken) {
      taken->Add(source.Peek());
    }
    source.Next();
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  // The range is tested after the sign is applied, so -2147483648 is accepted while 2147483648 is
  // TooLarge.
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    return ParamReadStop::TooLarge;
  }
  out = static_cast<std::int32_t>(value);
  return ParamReadStop::None;
}

// Reads a file through a fixed buffer, so that text after the last position is never
// read and a file of any size costs the same memory.
class FileSource {
 public:
  explicit FileSource(plat::fs::FileHandle file) : m_file(file) {}
  int Peek() {
    // The buffer is refilled only once it is used up. After a failed refill both counters are 0,
    // so a further Peek tries to read again.
    if (m_at == m_length && !Refill()) {
      return -1;
    }
    // Going through an unsigned byte keeps 0xFF at 255, distinct from the -1 that marks the end.
    return static_cast<std::uint8_t>(m_buffer[m_at]);
  }
  // Does no refill or bounds test itself: call it only after Peek has returned a character.
  void Next() { ++m_at; }

 private:
  // A read error ends the text like the end of the file.
  bool Refill() {
    plat::fs::DWORD got = 0;
    m_at = 0;
    m_length = 0;
    if (plat::fs::ReadFile(m_file, m_buffer, sizeof m_buffer, &got) ==
        plat::os::SysError::Success) {
      m_length = got;
    }
    return m_length > 0;
  }

  plat::fs::FileHandle m_file;
  char m_buffer[16384];
  std::size_t m_at = 0;
  std::size_t m_length = 0;
};

// Gives ExtractInt the same two calls over a stream. Peeking leaves the character after the number
// in the stream for whoever reads on.
class StreamSource {
 public:
  explicit StreamSource(std::istream& in) : m_in(in) {}
  int Peek() const {
    const auto c = m_in.peek();
    // The end of the stream is mapped to -1 because ExtractInt tests for a negative value, not for
    // the library's own end mark.
    return c == std::char_traits<char>::eof() ? -1 : static_cast<int>(c);
  }
  void Next() { m_in.get(); }

 private:
  std::istream& m_in;
};

// The text at which the reading stopped: what the failed extraction took, then the rest
// of that word, cut to a length that a log line can show.
template <class Source>
std::string RejectedText(Source& source, const ParamTakenText& taken) {
  std::string text = taken.Text();
  // Nothing was taken when the extraction stopped at its first character, so the word still lies
  // ahead in the source.
  if (text.empty()) {
    while (IsParamSpace(source.Peek())) {
      source.Next();
    }
  }
  // Appends what follows the taken part: for "-x5" the sign is already in text and "x5" is added.
  // At the end of the file the result stays empty.
  for (int c = source.Peek(); c >= 0 && !IsParamSpace(c) && text.size() < kParamRejectedTextMax;
       c = source.Peek()) {
    text += static_cast<char>(c);
    source.Next();
  }
  return text;
}

// Owns an open handle and closes it on every way out of the scope. Copying is disabled so that one
// handle is not closed twice.
class ScopedFile {
 public:
  explicit ScopedFile(plat::fs::FileHandle file) : m_file(file) {}
  ~ScopedFile() {
    if (m_file != plat::fs::INVALID_HANDLE_VALUE) {
      plat::fs::CloseHandle(m_file);
    }
  }
  ScopedFile(const ScopedFile&) = delete;
  ScopedFile& operator=(const ScopedFile&) = delete;

 private:
  plat::fs::FileHandle m_file;
};

const char* StopText(ParamReadStop stop) {
  switch (stop) {
    case ParamReadStop::None:
      return "";
    case ParamReadStop::EndOfFile:
      return "end of file";
    case ParamReadStop::NotANumber:
      return "not a number";
    case ParamReadStop::SignWithoutDigits:
      return "sign without digits";
    case ParamReadStop::TooLarge:
      return "beyond the 32-bit range";
  }
  // Reached only for a value that matches no enumerator.
  return "";
}

}  // namespace

namespace param_detail {
// Constant initialisation puts the built-in values in place before any dynamic initialiser runs,
// so static objects elsewhere can already read parameters.
constinit CParamTable g_paramTable{kInitialValues};
}

CParamTable::CParamTable() : m_values(kInitialValues) {}

// Does no bounds check: the id must be that of a declared row.
const ParamDecl& GetParamDecl(ParamId id) { return kParamDecls[static_cast<std::size_t>(id)]; }

std::optional<ParamId> FindParamByKey(std::string_view key) {
  if (const auto row = FindRow(key)) {
    return kParamDecls[*row].id;
  }
  return std::nullopt;
}

// Returns whether the file could be opened, not whether it was complete. Values are stored one by
// one, so those before a stop remain and the later positions keep what the table held. Ranges are
// not looked at here, and the report's replacement list is left as it was.
bool CParamTable::ReadParamFile(const std::string& path, ParamFileReport* report) {
  ParamFileReport local;
  // A local report stands in for a missing one, so the code below can write to out without
  // testing.
  ParamFileReport& out = report ? *report : local;
  out.path = path;
  out.opened = false;
  out.valuesRead = 0;
  out.stop = ParamReadStop::None;
  out.rejectedText.clear();

  plat::fs::FileHandle file = plat::fs::INVALID_HANDLE_VALUE;
  if (plat::fs::CreateFile(path, plat::fs::GENERIC_READ,
                           plat::fs::FILE_SHARE_READ | plat::fs::FILE_SHARE_WRITE,
                           plat::fs::OPEN_EXISTING, plat::fs::FILE_ATTRIBUTE_NORMAL,
                           &file) != plat::os::SysError::Success) {
    return false;
  }
  const ScopedFile closer(file);
  FileSource source(file);
  out.opened = true;
  for (std::size_t i = 0; i < m_values.size(); ++i) {
    std::int32_t value = 0;
    ParamTakenText taken;
    const ParamReadStop stop = ExtractInt(source, value, &taken);
    if (stop != ParamReadStop::None) {
      out.stop = stop;
      // Must follow directly on the failed extraction, since it continues from the source's
      // current place.
      out.rejectedText = RejectedText(source, taken);
      break;
    }
    m_values[i] = value;
    // Being a count, this is also the index of the first row not read, which WriteParamFileReport
    // relies on.
    out.valuesRead = static_cast<int>(i) + 1;
  }
  return true;
}

// Puts the default in place of each value outside its range and returns true when nothing had to
// change. Rows with an unchecked range pass with any value.
bool CParamTable::ValidateParams(std::vector<ParamReplacement>* replaced) {
  bool unchanged = true;
  for (const ParamDecl& decl : kParamDecls) {
    std::int32_t& value = m_values[static_cast<std::size_t>(decl.id)];
    if (decl.range.Accepts(value)) {
      continue;
    }
    if (replaced) {
      // Recorded before the assignment below, which overwrites the rejected value.
      replaced->push_back({decl.id, value, decl.defaultValue});
    }
    value = decl.defaultValue;
    unchanged = false;
  }
  return unchanged;
}

// An unknown key returns without touching the stream, so its value is still unread. A known key
// stores its number without a range check; that is left to ValidateParams.
void CParamTable::SetParamByKey(std::istream& in, std::string_view key) {
  const auto row = FindRow(key);
  if (!row) {
    return;
  }
  StreamSource source(in);
  std::int32_t value = 0;
  if (ExtractInt(source, value) != ParamReadStop::None) {
    // Tells the caller of the bad number through the stream state, as a formatted extraction
    // would; the table keeps its old value.
    in.setstate(std::ios::failbit);
    return;
  }
  m_values[*row] = value;
}

void CParamTable::ReadParamKeyText(std::istream& in) {
  ReadParamKeyStream(
      in, [this](std::istream& stream, const std::string& key) { SetParamByKey(stream, key); });
}

bool ReadParamFile(const std::string& path, ParamFileReport* report) {
  return GetParamTable().ReadParamFile(path, report);
}

bool ValidateParams(std::vector<ParamReplacement>* replaced) {
  return GetParamTable().ValidateParams(replaced);
}

void SetParamByKey(std::istream& in, std::string_view key) {
  GetParamTable().SetParamByKey(in, key);
}

// Writes the defaults in row order, separated by spaces, which is the positional form that
// ReadParamFile reads back.
bool WriteDefaultParamFile(const std::string& path) {
  std::string text;
  // Six characters per value is only an estimate; the string grows when the numbers are longer.
  text.reserve(kParamDecls.size() * 6);
  for (const ParamDecl& decl : kParamDecls) {
    text += std::to_string(decl.defaultValue);
    text += ' ';
  }
  return plat::fs::WriteFileAtomic(path, text.data(), text.size()) == plat::os::SysError::Success;
}

// Reads first and validates afterwards, so the range check sees the values from the file. It runs
// even when the file did not open, and then checks the values already in the table.
ParamFileReport LoadParamFile(const std::string& programFolder) {
  std::string path = programFolder;
  AppendPathSeparator(path);
  path += kParamFileName;

  ParamFileReport report;
  // The result can be ignored because report.opened carries the same answer.
  ReadParamFile(path, &report);
  ValidateParams(&report.replaced);
  report.validated = true;
  return report;
}

ParamFileReport LoadParamFile() {
  std::string folder;
  GetExeFolder(folder);
  return LoadParamFile(folder);
}

void WriteParamFileReport(const ParamFileReport& report,
                          const std::function<void(const std::string& line)>& writeLine) {
  // snprintf cuts a longer line, such as one with a very long path, to 511 characters and still
  // terminates it.
  char line[512];
  if (!report.opened) {
    std::snprintf(line, sizeof line, "parameters: %s not opened; built-in values kept",
                  report.path.c_str());
    writeLine(line);
  } else {
    std::snprintf(line, sizeof line, "parameters: %d of %d values read from %s", report.valuesRead,
                  kParamCount, report.path.c_str());
    writeLine(line);
    // The bounds guard the row lookup below, since a caller may pass a report it filled in itself.
    if (report.stop != ParamReadStop::None && report.valuesRead >= 0 &&
        report.valuesRead < kParamCount) {
      // After 10 values read this is row 10, the declaration of position 11.
      const ParamDecl& decl = kParamDecls[static_cast<std::size_t>(report.valuesRead)];
      if (report.stop == ParamReadStop::EndOfFile) {
        // The key is a string_view and need not end in a zero, so its length is passed along with
        // %.*s.
        std::snprintf(line, sizeof line,
                      "parameters: file ends before position %d (%.*s); positions %d to %d "
                      "keep their built-in values",
                      decl.position, static_cast<int>(decl.key.size()), decl.key.data(),
                      decl.position, kParamCount);
      } else {
        std::snprintf(line, sizeof line,
                      "parameters: \"%s\" rejected at position %d (%.*s): %s; positions %d to %d "
                      "keep their built-in values",
                      report.rejectedText.c_str(), decl.position, static_cast<int>(decl.key.size()),
                      decl.key.data(), StopText(report.stop), decl.position, kParamCount);
      }
      writeLine(line);
    }
  }
  // Replacements are listed whether or not the file was opened, because validation runs in both
  // cases.
  for (const ParamReplacement& r : report.replaced) {
    const ParamDecl& decl = GetParamDecl(r.id);
    std::snprintf(line, sizeof line,
                  "parameters: %.*s (position %d) = %d outside %d..%d, replaced by %d",
                  static_cast<int>(decl.key.size()), decl.key.data(), decl.position, r.value,
                  decl.range.minimum, decl.range.maximum, r.replacedBy);
    writeLine(line);
  }
}

void LogParamFileReport(const ParamFileReport& report) {
  WriteParamFileReport(report, [](const std::string& line) {
    CProcessLog::Instance().Printf("%s\n", line.c_str());
  });
}
