// The process-wide table of balance parameters: reading the parameter file, validation,
// setting by key and writing the defaults file.
//
// Every other part of the game reads a parameter by name, as one array read:
//     GetParam(ParamId::GAIKOU_H07_WORK_MONEY)
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/param_decl.h"

// File name of the parameter file in the program folder.
inline constexpr std::string_view kParamFileName = "param_zv.h07";

// Why reading the parameter file ended before its last position.
enum class ParamReadStop : std::uint8_t {
  None,               // every position was read
  EndOfFile,          // the file held fewer values
  NotANumber,         // a character that cannot begin a number (a letter, "#", a point)
  SignWithoutDigits,  // "+" or "-" not followed by a digit
  TooLarge,           // a number outside the signed 32-bit range
};

// A value that validation found outside its range and replaced by the default.
struct ParamReplacement {
  ParamId id;
  std::int32_t value;
  std::int32_t replacedBy;
};

// What one load of the parameter file did, kept so that it can be written to the
// process log once the log is open.
struct ParamFileReport {
  std::string path;
  bool opened = false;
  int valuesRead = 0;  // positions 1..valuesRead came from the file
  ParamReadStop stop = ParamReadStop::None;
  std::string rejectedText;  // the word that was rejected, as written (its first 24 characters)
  bool validated = false;
  std::vector<ParamReplacement> replaced;  // filled by validation
};

class CParamTable {
 public:
  using Values = std::array<std::int32_t, kParamCount>;

  // Every parameter holds its initial value.
  CParamTable();
  explicit constexpr CParamTable(const Values& values) : m_values(values) {}

  std::int32_t Get(ParamId id) const { return m_values[static_cast<std::size_t>(id)]; }
  void Set(ParamId id, std::int32_t value) { m_values[static_cast<std::size_t>(id)] = value; }

  // Reads the values in position order; true when the file was opened, whatever
  // followed. The first value that cannot be read ends the reading, and every later
  // position keeps its value. The report, when given, receives what was read.
  bool ReadParamFile(const std::string& path, ParamFileReport* report = nullptr);

  // Stores the default into every parameter whose value lies outside its range; true
  // when nothing was replaced.
  bool ValidateParams(std::vector<ParamReplacement>* replaced = nullptr);

  // Sets the parameter of that key (whole, case-sensitive) from the next integer of
  // the stream. An unknown key reads nothing; a failed read changes nothing and leaves
  // the stream failed.
  void SetParamByKey(std::istream& in, std::string_view key);

  // Reads text of key and value pairs with "#" comment lines, setting each key in
  // turn; stops at the end or at a value that is not an integer. Nothing is validated.
  void ReadParamKeyText(std::istream& in);

 private:
  Values m_values;
};

// Callers' names for the same table.
using ParamTable = CParamTable;
using ParameterTable = CParamTable;

// The declaration of a parameter, and lookup of a parameter by key (hashed).
const ParamDecl& GetParamDecl(ParamId id);
std::optional<ParamId> FindParamByKey(std::string_view key);

namespace param_detail {
extern CParamTable g_paramTable;
}

// The one process-wide table.
inline CParamTable& GetParamTable() { return param_detail::g_paramTable; }

inline std::int32_t GetParam(ParamId id) { return param_detail::g_paramTable.Get(id); }
inline void SetParam(ParamId id, std::int32_t value) { param_detail::g_paramTable.Set(id, value); }

// The operations on the process-wide table.
bool ReadParamFile(const std::string& path, ParamFileReport* report = nullptr);
bool ValidateParams(std::vector<ParamReplacement>* replaced = nullptr);
void SetParamByKey(std::istream& in, std::string_view key);

// Writes the default of every parameter in position order, each followed by one blank,
// with no line break. The file is written under a temporary name and then renamed;
// false when it could not be written, in which case the path is left untouched.
bool WriteDefaultParamFile(const std::string& path);

// Start-up loading: reads "param_zv.h07" from the program folder into the process-wide
// table and validates every value, whether or not the file could be read. A missing or
// short file is no error; the returned report says what happened.
ParamFileReport LoadParamFile();
// The same from a given folder.
ParamFileReport LoadParamFile(const std::string& programFolder);

// Writes the report as lines of text (without line ends) through the given writer:
// the number of values read, where and why the reading stopped, and every replaced
// value.
void WriteParamFileReport(const ParamFileReport& report,
                          const std::function<void(const std::string& line)>& writeLine);

// Writes the report to the process log, one line each; the application calls it once the
// log has been opened.
void LogParamFileReport(const ParamFileReport& report);
