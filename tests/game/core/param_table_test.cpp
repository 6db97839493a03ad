// The balance-parameter table: its declarations, the positional file, validation, the
// keyed text form, the defaults file and the load report.
#include "game/core/param_table.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "fixtures/params/param_file_builder.h"
#include "game/core/param_declarations.h"
#include "lib/owinsys/system/path_routines.h"
#include "lib/owinsys/system/process_log.h"

namespace {

namespace fs = std::filesystem;

// Gives a test its own folder, named from the process id and the test name, so that test processes
// running side by side do not touch each other's files. TearDown removes the folder with all it
// holds.
class ParamFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_dir = fs::temp_directory_path() /
            ("param_test_" + std::to_string(::getpid()) + "_" + info->name());
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }

  std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }

  // The file name is fixed because LoadParamFile is given a folder and looks for this name in it.
  // The check is an EXPECT since a fatal ASSERT cannot be used in a function that returns a value.
  std::string WriteText(std::string_view text) {
    const std::string path = PathOf("param_zv.h07");
    EXPECT_TRUE(fixtures::WriteParamText(path, text));
    return path;
  }

  fs::path m_dir;
};

// Positions count from 1, as the values stand in the file, while ids and table indices count from
// 0.
int Position(ParamId id) { return GetParamDecl(id).position; }

// --- The declaration table -------------------------------------------------------------

TEST(ParamDeclarations, HoldOneRowPerPositionWithUniqueKeys) {
  ASSERT_EQ(kParamDecls.size(), 1764u);
  std::set<std::string_view> keys;
  for (std::size_t i = 0; i < kParamDecls.size(); ++i) {
    // Other tests here reach a row through its position minus 1, or take kParamDecls[1200] as
    // position 1201, so they depend on this order.
    EXPECT_EQ(kParamDecls[i].position, static_cast<int>(i) + 1);
    EXPECT_EQ(static_cast<std::size_t>(kParamDecls[i].id), i);
    keys.insert(kParamDecls[i].key);
  }
  // A duplicate key would leave the set smaller than the table.
  EXPECT_EQ(keys.size(), kParamDecls.size());
}

TEST(ParamDeclarations, UseNinetyThreeRangesAndTwoParametersGoUnchecked) {
  // A range is identified by its two bounds, so parameters with equal bounds share one entry and
  // add to one count.
  std::set<std::pair<int, int>> ranges;
  std::vector<int> unchecked;
  std::map<std::pair<int, int>, int> counts;
  for (const ParamDecl& decl : kParamDecls) {
    // An unchecked row has no range to enforce, so its bounds stay out of both the set and the
    // counts.
    if (!decl.range.checked) {
      unchecked.push_back(decl.position);
      continue;
    }
    ranges.insert({decl.range.minimum, decl.range.maximum});
    ++counts[{decl.range.minimum, decl.range.maximum}];
  }
  EXPECT_EQ(ranges.size(), 93u);
  EXPECT_EQ(unchecked, (std::vector<int>{578, 1712}));
  EXPECT_EQ(Position(ParamId::TURN_H07_IKKI_BASE), 578);
  EXPECT_EQ(Position(ParamId::FUSHIN_H07ZV_TANSHUKU_PARAM01), 1712);

  // A selection, not the full list: these 15 ranges cover 1549 of the 1762 checked parameters. A
  // range that no row uses would be created by counts[range] with 0 and fail the comparison.
  const std::map<std::pair<int, int>, int> largest = {
      {{0, 100}, 375},   {{1, 10000}, 277},      {{0, 100000}, 216}, {{0, 1000}, 158},
      {{0, 10000}, 139}, {{-10000, 10000}, 110}, {{1, 100}, 77},     {{1, 100000}, 52},
      {{1, 1000}, 43},   {{0, 9999999}, 31},     {{0, 120}, 26},     {{-100, 100}, 23},
      {{-20, 20}, 16},   {{-1000, 0}, 5},        {{1, 1}, 1},
  };
  for (const auto& [range, count] : largest) {
    EXPECT_EQ(counts[range], count) << range.first << ".." << range.second;
  }
}

TEST(ParamDeclarations, DefaultsDifferFromInitialValuesPerBlock) {
  // The last position of each block, inclusive: position 409 belongs to block 0 and position 410
  // to block 1.
  const int blockEnds[] = {409, 767, 1047, 1435, 1764};
  // The patrol reach parameters (block 3) fall back to their initial values. In block 1 the
  // node combat penalty and the tribe absorption reach start at their defaults.
  const int expected[] = {9, 31, 22, 147, 9};
  int differing[5] = {};
  for (const ParamDecl& decl : kParamDecls) {
    if (decl.defaultValue == decl.initial) {
      continue;
    }
    int block = 0;
    // Stops at the latest at the fifth entry, because 1764 is also the last position in the table.
    // A longer table needs a new end here, or the walk would leave the array.
    while (decl.position > blockEnds[block]) {
      ++block;
    }
    ++differing[block];
  }
  int total = 0;
  for (int block = 0; block < 5; ++block) {
    EXPECT_EQ(differing[block], expected[block]) << "block " << block;
    total += differing[block];
  }
  EXPECT_EQ(total, 218);
}

// A start without a parameter file runs on the initial values: one outside its range would
// be replaced (and logged) at every such start.
TEST(ParamDeclarations, EveryInitialValueLiesInsideItsRange) {
  for (const ParamDecl& decl : kParamDecls) {
    // A non-fatal check, so one run names all the rows that fail.
    EXPECT_TRUE(decl.range.Accepts(decl.initial))
        << decl.key << " (position " << decl.position << "): initial " << decl.initial
        << " outside " << decl.range.minimum << ".." << decl.range.maximum;
  }
  EXPECT_EQ(Position(ParamId::NAISEI_H07_NODE_KOUSEN_MINUS), 462);
  EXPECT_EQ(Position(ParamId::KOKUJIN_H07_TORIKOMI_RANGE_NODE), 515);
  // The penalty amount is subtracted each month, so it starts as its positive default; the
  // tribe absorption reach starts at the top of its range, its default.
  EXPECT_EQ(GetParamDecl(ParamId::NAISEI_H07_NODE_KOUSEN_MINUS).initial, 100);
  EXPECT_EQ(GetParamDecl(ParamId::KOKUJIN_H07_TORIKOMI_RANGE_NODE).initial, 2);
}

// Validation stores the default into a value outside the range, so a default outside it
// would be replaced by a value that is still wrong.
TEST(ParamDeclarations, EveryDefaultLiesInsideItsRange) {
  for (const ParamDecl& decl : kParamDecls) {
    EXPECT_TRUE(decl.range.Accepts(decl.defaultValue))
        << decl.key << " (position " << decl.position << "): default " << decl.defaultValue
        << " outside " << decl.range.minimum << ".." << decl.range.maximum;
  }
  // The penalty amount is subtracted, so its range 0..100 holds and the default is positive.
  EXPECT_EQ(GetParamDecl(ParamId::NAISEI_H07_NODE_KOUSEN_MINUS).defaultValue, 100);
}

TEST(ParamDeclarations, NineKeysAreNotUpperCase) {
  std::vector<std::string_view> mixed;
  for (const ParamDecl& decl : kParamDecls) {
    for (char c : decl.key) {
      if (c >= 'a' && c <= 'z') {
        mixed.push_back(decl.key);
        // One lower-case letter is enough; going on would list the same key several times. The
        // result follows table order, which the expected list copies.
        break;
      }
    }
  }
  EXPECT_EQ(mixed, (std::vector<std::string_view>{
                       "szSQUARE", "game_view_fadeout", "startup_orvalogo_fadein",
                       "startup_orvalogo_time", "startup_orvalogo_fadeout",
                       "startup_titlelogo_time", "FrameMin", "FrameHourMax", "FrameDayMax"}));
}

TEST(ParamDeclarations, EveryKeyIsFoundByItsHashAndOtherCaseIsNot) {
  for (const ParamDecl& decl : kParamDecls) {
    // Compares with the row's own id, so a hash clash that led to another row would fail here as
    // well.
    ASSERT_EQ(FindParamByKey(decl.key), decl.id) << decl.key;
  }
  EXPECT_FALSE(FindParamByKey("szsquare"));
  EXPECT_FALSE(FindParamByKey("SZSQUARE"));
  EXPECT_FALSE(FindParamByKey(""));
  // A known key with one character more must not match on its first part.
  EXPECT_FALSE(FindParamByKey("FrameMin2"));
}

// --- Initial values and validation -----------------------------------------------------

TEST(ParamTable, StartsWithInitialValues) {
  const CParamTable table;
  for (const ParamDecl& decl : kParamDecls) {
    ASSERT_EQ(table.Get(decl.id), decl.initial) << decl.key;
  }
  // Written as a number, so that the test does not merely compare the declarations with
  // themselves.
  EXPECT_EQ(table.Get(ParamId::szSQUARE), 1024);
}

TEST(ParamTable, ProcessWideTableHoldsInitialValuesBeforeLoading) {
  // Holds in a shared process only while tests that load into the process-wide table put it back:
  // those below save a copy first and restore it.
  EXPECT_EQ(GetParam(ParamId::szSQUARE), 1024);
  EXPECT_EQ(GetParam(ParamId::NAISEI_H07_NODE_KOUSEN_MINUS), 100);
  EXPECT_EQ(&GetParamTable(), &GetParamTable());
}

TEST_F(ParamFileTest, WithoutAFileEveryParameterKeepsItsInitialValue) {
  CParamTable table;
  ParamFileReport report;
  EXPECT_FALSE(table.ReadParamFile(PathOf("missing.h07"), &report));
  EXPECT_FALSE(report.opened);

  std::vector<ParamReplacement> replaced;
  // True means that nothing had to be replaced. Initial values lie inside their ranges, so a start
  // without a file passes with an empty list.
  EXPECT_TRUE(table.ValidateParams(&replaced));
  EXPECT_TRUE(replaced.empty());
  for (const ParamDecl& decl : kParamDecls) {
    ASSERT_EQ(table.Get(decl.id), decl.initial) << decl.key;
  }
  EXPECT_EQ(table.Get(ParamId::NAISEI_H07_NODE_KOUSEN_MINUS), 100);
  EXPECT_EQ(table.Get(ParamId::KOKUJIN_H07_TORIKOMI_RANGE_NODE), 2);
}

// The population scale divides the clan population in the policy cost: a value below 1
// is refused at load and the default takes its place.
TEST(ParamValidation, PopulationScaleBelowOneIsReplacedByItsDefault) {
  for (const std::int32_t value : {0, -5}) {
    CParamTable table;
    // Set stores the number as given; ranges are applied later, by ValidateParams.
    table.Set(ParamId::NAISEI_H07ZV_POPULATION_SCALE, value);
    std::vector<ParamReplacement> replaced;
    table.ValidateParams(&replaced);
    EXPECT_EQ(table.Get(ParamId::NAISEI_H07ZV_POPULATION_SCALE), 25000) << value;
    // Looks for the refused value as well as the id: the report must keep what was there before
    // the default overwrote it.
    EXPECT_TRUE(std::any_of(replaced.begin(), replaced.end(), [&](const ParamReplacement& r) {
      return r.id == ParamId::NAISEI_H07ZV_POPULATION_SCALE && r.value == value;
    }));
  }
}

TEST_F(ParamFileTest, WindowsFormPathsFindTheFileWithoutRegardToCase) {
  WriteText("5 6");
  // The lookup has to cope with three things at once: the drive prefix, the backslashes put in
  // below, and upper-case letters where the file on disk has lower-case ones.
  std::string path = "C:" + PathOf("PARAM_ZV.H07");
  std::replace(path.begin(), path.end(), '/', '\\');
  CParamTable table;
  EXPECT_TRUE(table.ReadParamFile(path));
  EXPECT_EQ(table.Get(ParamId::szSQUARE), 5);
  EXPECT_EQ(table.Get(ParamId::KAIDOU_POINT_ALPHA), 6);
}

TEST_F(ParamFileTest, AFolderInPlaceOfTheFileIsNotOpened) {
  // On Linux a folder can be opened for reading and fail only at the first read, so a successful
  // open alone does not prove there is a file.
  fs::create_directories(PathOf("param_zv.h07"));
  CParamTable table;
  ParamFileReport report;
  EXPECT_FALSE(table.ReadParamFile(PathOf("param_zv.h07"), &report));
  EXPECT_FALSE(report.opened);
  EXPECT_EQ(table.Get(ParamId::szSQUARE), 1024);
}

// expected is the value after validation. Where it equals value, the row says that the value is
// accepted and that no replacement is reported.
struct ValidationCase {
  ParamId id;
  std::int32_t value;
  std::int32_t expected;
};

TEST(ParamTable, ValidationStoresTheDefaultNeverTheNearerBound) {
  // The rows sit on and just past the bounds: for szSQUARE 10000 stays, while 10001 becomes the
  // default 1024 and not the nearer 10000. The two unchecked parameters keep whatever they are
  // given. The lowest 32-bit integer is written as -2147483647 - 1 because 2147483648 does not fit
  // an int before the minus sign is applied.
  const ValidationCase cases[] = {
      {ParamId::szSQUARE, 0, 1024},
      {ParamId::szSQUARE, 10001, 1024},
      {ParamId::szSQUARE, 10000, 10000},
      {ParamId::CHECKIN_TEST, 0, 1},
      {ParamId::CHECKIN_TEST, 7, 1},
      {ParamId::TURN_H07_IKKI_BASE, -5, -5},
      {ParamId::TURN_H07_IKKI_BASE, 0, 0},
      {ParamId::FUSHIN_H07ZV_TANSHUKU_PARAM01, -2147483647 - 1, -2147483647 - 1},
      {ParamId::NAISEI_H07_TORIHIKI_SOUBA_GERAKU_KOMEDONYA, 1, -1000},
      {ParamId::NAISEI_H07_TORIHIKI_SOUBA_GERAKU_TEPPOUKAJI, -10, -10},
      {ParamId::NAISEI_H07_NODE_KOUSEN_MINUS, 50, 50},
      {ParamId::NAISEI_H07_NODE_KOUSEN_MINUS, -10, 100},
      {ParamId::NAISEI_H07_NODE_KOUSEN_MINUS, 101, 100},
      {ParamId::GUNDAN_H07ZV_RADIUS_EDIT, 0, 10240},
      {ParamId::GAIKOU_H07_SHISEI_KEISAN_KOKURYOKUSA_SAI_0, -10001, -10000},
      {ParamId::TAIKYUU_H07_HONJOU_MAX_LV0, 0, 1000},
      {ParamId::JINKOU_SECT_JINKOU_1, -1, 1},
      {ParamId::JINKOU_SECT_JINKOU_7, 9999999, 9999999},
      {ParamId::H07NUMWOKER_CMDNAISEIKAIHATSU, 1001, 0},
      {ParamId::MAX_ENDURANCE_LIMIT_HONJOU, 10001, 100},
      {ParamId::GAIKOU_H07ZV_KANI_CHUUSEIHOSEI_SHIDOU_MEI, 101, 5},
  };
  for (const ValidationCase& c : cases) {
    CParamTable table;
    // Settles the rest of the table first, so the second call can report nothing but the value set
    // in between.
    table.ValidateParams();
    table.Set(c.id, c.value);
    std::vector<ParamReplacement> replaced;
    table.ValidateParams(&replaced);
    EXPECT_EQ(table.Get(c.id), c.expected) << GetParamDecl(c.id).key << " " << c.value;
    const auto replacedHere = std::count_if(
        replaced.begin(), replaced.end(), [&](const ParamReplacement& r) { return r.id == c.id; });
    // An exact count catches a missing entry and a repeated one: CHECKIN_TEST with 7 must appear
    // once, NAISEI_H07_NODE_KOUSEN_MINUS with 50 not at all.
    EXPECT_EQ(replacedHere, c.value != c.expected ? 1 : 0)
        << GetParamDecl(c.id).key << " " << c.value;
  }
}

TEST(ParamTable, WithoutAFileNamedValuesKeepTheirInitialValues) {
  CParamTable table;
  table.ValidateParams();
  // The default is 10240, as the cases above show. Validation must leave the initial 50 alone
  // because it is in range, even though it is not the default.
  EXPECT_EQ(table.Get(ParamId::GUNDAN_H07ZV_RADIUS_EDIT), 50);
  EXPECT_EQ(table.Get(ParamId::GAIKOU_H07_SHISEI_KEISAN_KOKURYOKUSA_SAI_0), -1000);
  EXPECT_EQ(table.Get(ParamId::TAIKYUU_H07_HONJOU_MAX_LV0), 2000);
  EXPECT_EQ(table.Get(ParamId::H07NUMWOKER_CMDNAISEIKAIHATSU), 2);
  EXPECT_EQ(table.Get(ParamId::MAX_ENDURANCE_LIMIT_HONJOU), 9999);
  EXPECT_EQ(table.Get(ParamId::GAIKOU_H07ZV_KANI_CHUUSEIHOSEI_SHIDOU_MEI), 20);
  EXPECT_EQ(table.Get(ParamId::TAMICHUU_H07_KUNI_EZO), 90);
}

// --- The defaults file -----------------------------------------------------------------

TEST_F(ParamFileTest, DefaultsFileHoldsEveryDefaultEachFollowedByOneBlank) {
  const std::string path = PathOf("defaults.h07");
  ASSERT_TRUE(WriteDefaultParamFile(path));
  // A finished write must not leave a file with the temporary suffix beside the result.
  EXPECT_FALSE(fs::exists(path + ".tmp"));

  // Binary mode keeps line ends as they are on disk, so the searches for '\n' and '\r' see the
  // real bytes.
  std::ifstream file(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_EQ(text.find('\r'), std::string::npos);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), ' ');
  // Two blanks in a row would count as an empty token in the loop below.
  EXPECT_EQ(text.find("  "), std::string::npos);
  EXPECT_EQ(text, fixtures::PositionalParamText(fixtures::DefaultParamValues()));

  std::size_t tokens = 0;
  // Steps from one blank to just past it. The blank after the last value is what brings the index
  // to text.size() and ends the loop.
  for (std::size_t at = 0; at < text.size(); at = text.find(' ', at) + 1) {
    ++tokens;
  }
  EXPECT_EQ(tokens, 1764u);

  // A new table starts from the initial values, 218 of which differ from the defaults, so the
  // comparison below shows that the file was really read.
  CParamTable table;
  EXPECT_TRUE(table.ReadParamFile(path));
  for (const ParamDecl& decl : kParamDecls) {
    ASSERT_EQ(table.Get(decl.id), decl.defaultValue) << decl.key;
  }
  std::vector<ParamReplacement> replaced;
  EXPECT_TRUE(table.ValidateParams(&replaced));
  EXPECT_TRUE(replaced.empty());
}

TEST_F(ParamFileTest, DefaultsFileThatCannotBeCreatedWritesNothing) {
  // The parent folder does not exist, and the writer must report that rather than create it.
  const std::string path = PathOf("no_such_folder/defaults.h07");
  EXPECT_FALSE(WriteDefaultParamFile(path));
  EXPECT_FALSE(fs::exists(path));
}

// --- The positional file ---------------------------------------------------------------

// Text of the defaults of positions 1..count.
std::string Defaults(int count) {
  // The text ends with a blank after its last value, so a case can append its next word directly,
  // as in Defaults(499) + "2147483648 5 6".
  auto values = fixtures::DefaultParamValues();
  values.resize(static_cast<std::size_t>(count));
  return fixtures::PositionalParamText(values);
}

struct PositionalCase {
  const char* name;
  std::string text;
  int valuesRead;  // positions 1..valuesRead come from the file
  ParamReadStop stop;
  std::string rejected;               // the word the report quotes
  std::vector<std::int32_t> leading;  // expected values of the first positions
};

TEST_F(ParamFileTest, PositionalFilesReadUpToTheFirstValueThatIsNotAnInteger) {
  // Digits are taken until a character that cannot continue the number. "7.5 9" therefore stores 7
  // at position 1 and stops at ".5", and "0x10" stores 0 and stops at "x10"; what follows is not
  // read. A number beyond 32 bits is neither clamped nor stored. With 1765 values all positions
  // are filled before the extra 77 is reached, so the stop is None and not EndOfFile.
  const std::vector<PositionalCase> cases = {
      {"three values", "1 2 3", 3, ParamReadStop::EndOfFile, "", {1, 2, 3}},
      {"plus sign", "+7", 1, ParamReadStop::EndOfFile, "", {7}},
      {"negative", "-7\t\r\n\v\f8", 2, ParamReadStop::EndOfFile, "", {-7, 8}},
      {"point", "7.5 9", 1, ParamReadStop::NotANumber, ".5", {7}},
      {"letters after digits", "12abc 9", 1, ParamReadStop::NotANumber, "abc", {12}},
      {"comment", "# 5", 0, ParamReadStop::NotANumber, "#", {}},
      {"sign alone", "- 5", 0, ParamReadStop::SignWithoutDigits, "-", {}},
      {"two signs", "+-5", 0, ParamReadStop::SignWithoutDigits, "+-5", {}},
      {"sign before letters", "1 -x 5", 1, ParamReadStop::SignWithoutDigits, "-x", {1}},
      {"hexadecimal", "0x10 5", 1, ParamReadStop::NotANumber, "x10", {0}},
      {"empty", "", 0, ParamReadStop::EndOfFile, "", {}},
      {"largest",
       "2147483647 -2147483648",
       2,
       ParamReadStop::EndOfFile,
       "",
       {2147483647, -2147483647 - 1}},
      {"one beyond at position 1", "2147483648 5", 0, ParamReadStop::TooLarge, "2147483648", {}},
      {"one below", "-2147483649", 0, ParamReadStop::TooLarge, "-2147483649", {}},
      {"one beyond at position 500",
       Defaults(499) + "2147483648 5 6",
       499,
       ParamReadStop::TooLarge,
       "2147483648",
       {}},
      {"beyond, then a value", "99999999999 7", 0, ParamReadStop::TooLarge, "99999999999", {}},
      {"beyond, letters after",
       "1 99999999999x 7",
       1,
       ParamReadStop::TooLarge,
       "99999999999x",
       {1}},
      {"many digits cut to 24",
       "9999999999999999999999999999 5",
       0,
       ParamReadStop::TooLarge,
       std::string(24, '9'),
       {}},
      {"long word cut to 24",
       std::string(30, 'z'),
       0,
       ParamReadStop::NotANumber,
       std::string(24, 'z'),
       {}},
      {"1765 values", Defaults(1764) + "77", 1764, ParamReadStop::None, "", {}},
      {"ends after 1747", Defaults(1747), 1747, ParamReadStop::EndOfFile, "", {}},
  };
  for (const PositionalCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = WriteText(c.text);
    CParamTable table;
    ParamFileReport report;
    // True tells that the file was opened, even when its first word was rejected; how far the
    // reading got is found in the report.
    EXPECT_TRUE(table.ReadParamFile(path, &report));
    EXPECT_TRUE(report.opened);
    EXPECT_EQ(report.valuesRead, c.valuesRead);
    EXPECT_EQ(report.stop, c.stop);
    EXPECT_EQ(report.rejectedText, c.rejected);
    const auto defaults = fixtures::DefaultParamValues();
    for (const ParamDecl& decl : kParamDecls) {
      const std::size_t i = static_cast<std::size_t>(decl.position - 1);
      // Picks the expectation in three steps: a value listed in leading, else the default if the
      // file covered the position, else the initial value. For the number too large at position
      // 500, positions 1 to 499 hold defaults and 500 to 1764 keep their initial values.
      std::int32_t expected = decl.initial;
      if (i < c.leading.size()) {
        expected = c.leading[i];
      } else if (decl.position <= c.valuesRead) {
        expected = defaults[i];
      }
      ASSERT_EQ(table.Get(decl.id), expected) << decl.key;
    }
  }
}

TEST_F(ParamFileTest, FirstValueZeroMakesSquareSizeItsDefault) {
  const std::string path = WriteText("0 ");
  CParamTable table;
  EXPECT_TRUE(table.ReadParamFile(path));
  // Reading applies no range, so the 0 is in the table until ValidateParams replaces it and
  // returns false to say so.
  EXPECT_EQ(table.Get(ParamId::szSQUARE), 0);
  EXPECT_FALSE(table.ValidateParams());
  EXPECT_EQ(table.Get(ParamId::szSQUARE), 1024);
}

// --- The keyed text form ---------------------------------------------------------------

struct KeyedCase {
  const char* name;
  const char* text;
  // The initial values are 1024 and 1, so those numbers in a row mean that the key was not set.
  std::int32_t square;
  std::int32_t frameMin;
};

TEST(ParamKeyedText, SetsKeysFromPairsAndStopsAtAValueThatIsNotAnInteger) {
  // A '#' hides the rest of its line. Unknown words, stray numbers and punctuation are passed over
  // and reading goes on, but a known key with a bad value ends it: after "szSQUARE x" the pair
  // FrameMin 3 is not applied. Line breaks count as ordinary blanks, and values are stored without
  // a range check.
  const KeyedCase cases[] = {
      {"comment line", "# szSQUARE 5\n", 1024, 1},
      {"comment then pair", "#szSQUARE 5\nFrameMin 3", 1024, 3},
      {"zero is not checked", "szSQUARE 0", 0, 1},
      {"other case is unknown", "szsquare 5", 1024, 1},
      {"unknown key then pair", "NO_SUCH_KEY 5 szSQUARE 6", 6, 1},
      {"value that is not an integer", "szSQUARE x FrameMin 3", 1024, 1},
      {"pairs on one line", "szSQUARE 7 FrameMin 4", 7, 4},
      {"pair split over lines", "szSQUARE\n\n  -8\n", -8, 1},
      {"later value wins", "FrameMin 2\nFrameMin 9\n", 1024, 9},
      {"number without key", "12 FrameMin 5", 1024, 5},
      {"punctuation", "; = FrameMin 6", 1024, 6},
      {"value at end of text", "FrameMin 12", 1024, 12},
      {"key at end of text", "FrameMin", 1024, 1},
  };
  for (const KeyedCase& c : cases) {
    SCOPED_TRACE(c.name);
    CParamTable table;
    std::istringstream in(c.text);
    table.ReadParamKeyText(in);
    EXPECT_EQ(table.Get(ParamId::szSQUARE), c.square);
    EXPECT_EQ(table.Get(ParamId::FrameMin), c.frameMin);
  }
}

TEST(ParamKeyedText, SetParamByKeyLeavesTheStreamFailedOnABadValue) {
  CParamTable table;
  std::istringstream bad(" x");
  table.SetParamByKey(bad, "FrameMin");
  EXPECT_TRUE(bad.fail());
  // A failed number extraction writes 0 into its target, so the unchanged 1 shows that the result
  // was not stored.
  EXPECT_EQ(table.Get(ParamId::FrameMin), 1);

  std::istringstream unknown(" 5");
  table.SetParamByKey(unknown, "NoSuchKey");
  EXPECT_TRUE(unknown.good());
  int next = 0;
  unknown >> next;
  EXPECT_EQ(next, 5);  // an unknown key reads nothing

  // The word after the number keeps the stream from reaching its end. With 44 as the last text,
  // the end-of-file flag would be set and good() would be false.
  std::istringstream good("\n 44 rest");
  table.SetParamByKey(good, "FrameDayMax");
  EXPECT_TRUE(good.good());
  EXPECT_EQ(table.Get(ParamId::FrameDayMax), 44);
}

TEST(ParamKeyedText, BuilderTextOfEveryKeySetsEveryParameter) {
  std::vector<std::pair<ParamId, std::int32_t>> pairs;
  for (const ParamDecl& decl : kParamDecls) {
    // Gives each parameter a different number, from -997 to 4292, so that two keys leading to the
    // wrong slots would show. Many lie outside their ranges, such as -997 for szSQUARE, which
    // works because the keyed form does not validate.
    pairs.emplace_back(decl.id, decl.position * 3 - 1000);
  }
  CParamTable table;
  std::istringstream in(fixtures::KeyedParamText(pairs));
  table.ReadParamKeyText(in);
  for (const ParamDecl& decl : kParamDecls) {
    ASSERT_EQ(table.Get(decl.id), decl.position * 3 - 1000) << decl.key;
  }
}

// --- Start-up loading and its report ---------------------------------------------------

TEST_F(ParamFileTest, LoadReadsTheProgramFolderFileValidatesAndReports) {
  auto values = fixtures::DefaultParamValues();
  // The file fills positions 1 to 1200, the 12 of "12.5" goes to position 1201, and ".5" is
  // rejected at 1202. The 7 is not read.
  values.resize(1200);
  values[0] = 0;  // szSQUARE outside 1..10000
  std::string text = fixtures::PositionalParamText(values) + "12.5 7";
  WriteText(text);

  // LoadParamFile writes into the process-wide table, so its content is copied before the call.
  const CParamTable saved = GetParamTable();
  const ParamFileReport report = LoadParamFile(m_dir.string());
  EXPECT_TRUE(report.opened);
  EXPECT_TRUE(report.validated);
  EXPECT_EQ(report.path, (m_dir / "param_zv.h07").string());
  EXPECT_EQ(report.valuesRead, 1201);
  EXPECT_EQ(report.stop, ParamReadStop::NotANumber);
  EXPECT_EQ(report.rejectedText, ".5");
  EXPECT_EQ(GetParam(ParamId::szSQUARE), 1024);
  // Index 1200 is position 1201, the last one filled.
  EXPECT_EQ(GetParam(kParamDecls[1200].id), 12);

  std::vector<std::string> lines;
  WriteParamFileReport(report, [&](const std::string& line) { lines.push_back(line); });
  // Restored before the fatal check below, since a failing ASSERT leaves the test at once and
  // later tests would see the loaded values.
  GetParamTable() = saved;

  // One summary line, one for the rejected word and one for each replacement. Three lines
  // therefore also mean that szSQUARE was the sole value out of range.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("1201 of 1764 values read"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("\".5\" rejected at position 1202"), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find(std::string(kParamDecls[1201].key)), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("szSQUARE (position 1) = 0 outside 1..10000, replaced by 1024"),
            std::string::npos)
      << lines[2];
}

TEST_F(ParamFileTest, ReportQuotesANumberBeyondThe32BitRangeAsWritten) {
  // 1024 fills position 1, so the oversized number stops the reading at position 2. It is quoted
  // from its text because no 32-bit value could reproduce it.
  WriteText("1024 99999999999 7");
  CParamTable table;
  ParamFileReport report;
  ASSERT_TRUE(table.ReadParamFile(PathOf("param_zv.h07"), &report));
  std::vector<std::string> lines;
  WriteParamFileReport(report, [&](const std::string& line) { lines.push_back(line); });
  // This table was not validated, so no replacement lines follow the summary and the rejection.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[1].find("\"99999999999\" rejected at position 2 (KAIDOU_POINT_ALPHA): beyond "
                          "the 32-bit range; positions 2 to 1764 keep their built-in values"),
            std::string::npos)
      << lines[1];
}

TEST_F(ParamFileTest, LoadWithoutAFileReportsItAndReplacesNothing) {
  const CParamTable saved = GetParamTable();
  // The folder is passed with a closing slash here and without one in the test above; both must
  // give the same path.
  const ParamFileReport report = LoadParamFile(m_dir.string() + "/");
  EXPECT_EQ(GetParam(ParamId::KOKUJIN_H07_TORIKOMI_RANGE_NODE), 2);
  EXPECT_EQ(GetParam(ParamId::NAISEI_H07_NODE_KOUSEN_MINUS), 100);
  GetParamTable() = saved;

  EXPECT_FALSE(report.opened);
  EXPECT_EQ(report.path, (m_dir / "param_zv.h07").string());
  std::vector<std::string> lines;
  WriteParamFileReport(report, [&](const std::string& line) { lines.push_back(line); });
  // A file that was not opened gets a single line, with no note about where the reading stopped.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("not opened"), std::string::npos) << lines[0];
}

TEST(ParamLoad, ReadsFromTheProgramFolder) {
  std::string folder;
  // The folder comes back with its closing separator, since the file name is appended to it
  // directly below.
  GetExeFolder(folder);
  const CParamTable saved = GetParamTable();
  const ParamFileReport report = LoadParamFile();
  GetParamTable() = saved;
  EXPECT_EQ(report.path, folder + "param_zv.h07");
  // Whether a file lies in the program folder depends on where the test runs, so opened is not
  // checked. Validation takes place in both cases.
  EXPECT_TRUE(report.validated);
}

TEST_F(ParamFileTest, ShortFileReportNamesTheFirstPositionLeftUnread) {
  // Loading and restoring sit in a lambda so that the process-wide table is back in place before
  // the first check, while the report stays const.
  const ParamFileReport report = [&] {
    const CParamTable saved = GetParamTable();
    WriteText(Defaults(1747));
    ParamFileReport r = LoadParamFile(m_dir.string());
    GetParamTable() = saved;
    return r;
  }();
  std::vector<std::string> lines;
  WriteParamFileReport(report, [&](const std::string& line) { lines.push_back(line); });
  // Fatal, because the checks below index lines[1]. Further lines would be replacements, which
  // this test leaves open.
  ASSERT_GE(lines.size(), 2u);
  // 1747 values were read, so 1748 is the first position without one, and 17 positions keep their
  // built-in values.
  EXPECT_NE(lines[1].find("file ends before position 1748"), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find("positions 1748 to 1764 keep their built-in values"), std::string::npos)
      << lines[1];
}

TEST(ParamFileReport, GoesToTheProcessLogOneLineEach) {
  // Filled in by hand: logging works from the report alone and needs neither a file nor a loaded
  // table.
  ParamFileReport report;
  report.path = "param_zv.h07";
  report.opened = true;
  report.valuesRead = 3;
  report.stop = ParamReadStop::EndOfFile;
  // The order is the parameter, the refused value and the value stored in its place.
  report.replaced.push_back({ParamId::szSQUARE, 0, 1024});

  CProcessLog& log = CProcessLog::Instance();
  log.Flush();  // kept lines are dropped at 500: start clear of that
  const std::size_t before = log.PendingCount();
  LogParamFileReport(report);
  // Measured as a difference, so lines already waiting do not matter. The three are the summary,
  // the early end of the file and the one replacement.
  EXPECT_EQ(log.PendingCount() - before, 3u);
}

}  // namespace
