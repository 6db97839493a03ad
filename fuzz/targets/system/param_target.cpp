// Fuzz targets: the parameter file in its two text forms. Positional: the input is the
// parameter file, read in position order and validated, and the report is written. Keyed:
// the input is key and value text, read by the table's key reader and by the system's key
// reader with the table as its key setter.
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/params/param_file_builder.h"
#include "fuzz/targets/fuzz_scratch.h"
#include "fuzz/targets/fuzz_target.h"
#include "game/core/param_table.h"
#include "lib/owinsys/system/param_key_reader.h"

namespace hzfuzz {
namespace {

FuzzBytes ParamTextBytes(const std::string& text) { return FuzzBytes(text.begin(), text.end()); }

CParamTable& KeyedFuzzTable() {
  static CParamTable table;
  return table;
}

void SetKeyedFuzzParam(std::istream& stream, const std::string& key) {
  KeyedFuzzTable().SetParamByKey(stream, key);
}

}  // namespace

bool RunPositionalParamInput(std::span<const uint8_t> input) {
  const std::string path = WriteFuzzScratchFile("param_zv.h07", input);
  if (path.empty()) return false;
  CParamTable table;
  ParamFileReport report;
  const bool opened = table.ReadParamFile(path, &report);
  table.ValidateParams(&report.replaced);
  report.validated = true;
  size_t characters = 0;
  WriteParamFileReport(report,
                       [&characters](const std::string& line) { characters += line.size(); });
  return opened && report.stop == ParamReadStop::None;
}

std::vector<FuzzBytes> PositionalParamSeeds() {
  std::vector<std::int32_t> values = fixtures::DefaultParamValues();
  std::vector<FuzzBytes> seeds = {ParamTextBytes(fixtures::PositionalParamText(values))};
  for (size_t i = 0; i < values.size(); i += 7) values[i] = -values[i] - 1;  // out of range
  seeds.push_back(ParamTextBytes(fixtures::PositionalParamText(values)));
  return seeds;
}

bool RunKeyedParamInput(std::span<const uint8_t> input) {
  const std::string text(input.begin(), input.end());
  KeyedFuzzTable() = CParamTable();
  std::istringstream forTable(text);
  KeyedFuzzTable().ReadParamKeyText(forTable);
  SetParamKeySetter(&SetKeyedFuzzParam);
  std::istringstream forReader(text);
  ReadParamKeyStream(forReader);
  SetParamKeySetter(nullptr);
  return forTable.eof() && !forTable.bad();
}

std::vector<FuzzBytes> KeyedParamSeeds() {
  const std::vector<std::int32_t> defaults = fixtures::DefaultParamValues();
  std::vector<std::pair<ParamId, std::int32_t>> pairs;
  for (size_t i = 0; i < defaults.size(); i += 97)
    pairs.emplace_back(static_cast<ParamId>(i), defaults[i] + 1);
  std::string text = "# balance overrides\n" + fixtures::KeyedParamText(pairs);
  return {ParamTextBytes(text), ParamTextBytes(fixtures::KeyedParamText({pairs.front()}))};
}

}  // namespace hzfuzz
