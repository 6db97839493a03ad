// Formula files: records into formulas, the second file's overrides, malformed files, and
// a fuzz run of random files through the loader and the evaluator.
#include "game/core/formula_file.h"

#include "fixtures/formula/formula_file_builder.h"
#include "fixtures/world/checks/counting_allocator.h"
#include "game/core/formula.h"
#include "lib/owinsys/system/path_routines.h"
#include "lib/owinsys/system/process_log.h"
#include "platform/fs/drives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using fixtures::FormulaFileBuilder;
using fixtures::FormulaOp;
using fixtures::FormulaValue;

// A value opcode that hands its operand back, used to fill the table in the fuzz run.
std::int32_t ValueOfSlot(std::int32_t slot) { return slot; }

// Gives each test a newly initialised store and an empty folder named after the test. The store is
// reached through one accessor and outlives the fixture, so whatever a test installs in it has to
// be undone in TearDown.
class FormulaFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(GetFormulaStore().Init(kFormulaStoreFormulas, kFormulaStoreNodes, &allocator_));
    folder_ =
        std::filesystem::path(::testing::TempDir()) /
        ("formula_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Files left by a run that ended early would otherwise be loaded as if this test had written
    // them.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    GetFormulaStore().SetValueTable(nullptr);
    GetFormulaStore().Release();
    std::filesystem::remove_all(folder_);
  }
  void Write(const FormulaFileBuilder& builder, int file) {
    // A failed ASSERT leaves just this helper: the test is marked failed but its remaining lines
    // still run.
    ASSERT_TRUE(builder.WriteFormulaFile(folder_.string(), file));
  }
  static std::int32_t Value(std::int32_t id) { return GetFormulaStore().Evaluate(id); }
  // The pointer is used unchecked, so the id must lie inside the store.
  static bool Empty(std::int32_t id) { return GetFormulaStore().GetFormula(id)->IsEmpty(); }
  void LoadBoth() { LoadFormulaFilesFrom(folder_.string()); }

  // The store allocates through this object, so TearDown has to release the store before the
  // member is destroyed.
  fixtures::CountingAllocator allocator_;
  std::filesystem::path folder_;
};

TEST_F(FormulaFileTest, OnlyTheEndMarkDefinesNothing) {
  Write(FormulaFileBuilder().EndMark(), 0);
  Write(FormulaFileBuilder().EndMark(), 1);
  LoadBoth();
  EXPECT_EQ(GetFormulaStore().Nodes().InUseCount(), 0);
}

TEST_F(FormulaFileTest, LaterRecordOfTheSameIdReplacesTheEarlier) {
  Write(FormulaFileBuilder()
            .Record(7, {FormulaOp(1), 1, 2})
            .Record(3, {FormulaOp(3), 3, 3})
            .Record(7, {FormulaOp(2), 10, 4})
            .EndMark(),
        0);
  LoadBoth();
  EXPECT_EQ(Value(7), 6);
  EXPECT_EQ(Value(3), 9);
  // Three nodes for formula 3 and three for the second version of 7. If the replaced version kept
  // its nodes, the count would be 9.
  EXPECT_EQ(GetFormulaStore().Nodes().InUseCount(), 6);
}

TEST_F(FormulaFileTest, SecondFileOverridesAndItsEmptyRecordKeepsTheFirst) {
  Write(FormulaFileBuilder()
            .Record(5, {FormulaOp(1), FormulaOp(1), FormulaOp(1), FormulaOp(1), 1, 2, 3, 4, 5, 0})
            .Record(6, {42})
            .EndMark(),
        0);
  Write(FormulaFileBuilder().Record(5, {FormulaOp(3), 2, 8}).Record(6, {}).EndMark(), 1);
  LoadBoth();
  EXPECT_EQ(Value(5), 16);
  EXPECT_EQ(Value(6), 42);
  // After the first file, formula 5 holds nine nodes (four additions and five literals, the
  // trailing 0 being left unread) and formula 6 holds one. The override 2 * 8 needs three, which
  // gives 3 + 1 = 4.
  EXPECT_EQ(GetFormulaStore().Nodes().InUseCount(), 4) << "the old nodes of 5 are back";
}

TEST_F(FormulaFileTest, IdOutsideTheStoreEndsTheFileButNotTheSecondFile) {
  for (std::int32_t bad : {255, -1}) {
    // The store is rebuilt for each bad id, so that formulas from the first round cannot satisfy
    // the checks of the second.
    GetFormulaStore().Release();
    ASSERT_TRUE(GetFormulaStore().Init(kFormulaStoreFormulas, kFormulaStoreNodes, &allocator_));
    Write(FormulaFileBuilder()
              .Record(1, {11})
              .Record(2, {22})
              .Record(bad, {33})
              .Record(4, {44})
              .EndMark(),
          0);
    Write(FormulaFileBuilder().Record(9, {99}).EndMark(), 1);
    LoadBoth();
    EXPECT_EQ(Value(1), 11) << bad;
    EXPECT_EQ(Value(2), 22) << bad;
    // Record 4 is well formed but comes after the bad id, so it is not read; records 1 and 2
    // before it stay defined.
    EXPECT_TRUE(Empty(4)) << bad;
    EXPECT_EQ(Value(9), 99) << bad;
  }
}

TEST_F(FormulaFileTest, RecordOfSixtyFourCodesIsBuiltAndEndsTheFile) {
  // 32 additions of 1 and a final 1: 63 codes would fit; 64 leave no room for the terminator.
  std::vector<std::int32_t> codes;
  for (int i = 0; i < 32; ++i) codes.push_back(FormulaOp(1));
  for (int i = 0; i < 32; ++i) codes.push_back(1);
  ASSERT_EQ(codes.size(), 64u);
  std::vector<std::int32_t> longer = codes;
  longer.pop_back();
  longer.push_back(2);
  Write(FormulaFileBuilder().Record(1, codes).Record(2, {5}).EndMark(), 0);
  LoadBoth();
  // 32 nested additions need 33 operands and the list has 32 ones. The missing operand counts as
  // INT32_MIN, hence 32 + INT32_MIN.
  EXPECT_EQ(Value(1), 32 + INT32_MIN) << "the 64th code is the last one taken";
  EXPECT_TRUE(Empty(2));

  // 63 codes and the terminator: a whole record, the next one is read.
  codes.resize(63);
  Write(FormulaFileBuilder().Record(3, codes).Record(4, {5}).EndMark(), 0);
  LoadBoth();
  // With 63 codes there are 31 literals for 33 operand places, so this checks that the formula was
  // built and leaves its value aside.
  EXPECT_EQ(GetFormulaStore().GetFormula(3)->IsEmpty(), false);
  EXPECT_EQ(Value(4), 5);
}

TEST_F(FormulaFileTest, MissingSecondFileKeepsTheFirstAndIsLogged) {
  Write(FormulaFileBuilder().Record(8, {FormulaOp(1), 1, 1}).EndMark(), 0);
  CProcessLog::Instance().Flush();  // kept lines are dropped at 500: start clear of that
  const std::size_t lines = CProcessLog::Instance().PendingCount();
  LoadBoth();
  EXPECT_EQ(Value(8), 2);
  EXPECT_GT(CProcessLog::Instance().PendingCount(), lines);
}

// The line ends with its own line break and names the file in both forms.
TEST_F(FormulaFileTest, MissingFileIsOneLogLineWithTheWindowsAndTheRealPath) {
  const std::string logPath = (folder_ / "log.txt").string();
  CProcessLog& log = CProcessLog::Instance();
  // The whole log file is compared below, so lines kept from earlier tests must be gone before it
  // is opened.
  log.Flush();
  log.Open(logPath);
  const std::string missing = fixtures::FormulaFilePath(folder_.string(), 1);
  FormulaFileLoader(missing);
  // The log must be closed before it is read, since the expected text includes its closing line.
  log.Close();
  // Binary mode keeps the \r\n of the expected text as it is; text mode on Windows would turn it
  // into \n.
  std::ifstream in(logPath, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The file layer's line about the failed open comes first; the loader's own line follows.
  const std::string both = plat::fs::ToWindowsPath(missing) + " (" + missing + ")";
  EXPECT_EQ(text, "file:failed to open file " + both + ": no such folder\n" +
                      "formula file missing or unreadable: " + both + "\n\r\nlog end.");
}

TEST_F(FormulaFileTest, FileEndingInsideARecordIsLoggedAndEndsTheFile) {
  Write(FormulaFileBuilder().Record(1, {7}).Unterminated(2, {FormulaOp(1), 1, 2}), 0);
  CProcessLog::Instance().Flush();  // kept lines are dropped at 500: start clear of that
  const std::size_t lines = CProcessLog::Instance().PendingCount();
  FormulaFileLoader(fixtures::FormulaFilePath(folder_.string(), 0));
  EXPECT_EQ(Value(1), 7);
  // The codes read before the data ran out are still built: 1 + 2 = 3.
  EXPECT_EQ(Value(2), 3);
  EXPECT_GT(CProcessLog::Instance().PendingCount(), lines);
}

TEST_F(FormulaFileTest, DataWithoutEndMarkEndsAtTheLastWholeInteger) {
  FormulaFileBuilder builder;
  builder.Record(1, {4});
  std::vector<std::uint8_t> bytes = builder.Bytes();
  bytes.push_back(9);  // a stray byte where the next id would be
  // A single byte cannot make a four-byte id, so reading stops there and still counts as success;
  // null data with size 0 is reported as failure.
  EXPECT_TRUE(DefineFormulasFromBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
  EXPECT_EQ(Value(1), 4);
  EXPECT_FALSE(DefineFormulasFromBytes(nullptr, 0));
}

// The program puts its data folder in front of the executable's: LoadFormulaFiles reads the
// folder set, and an empty text gives the executable's folder back.
TEST_F(FormulaFileTest, LoadFormulaFilesReadsTheFolderSetAndElseTheExecutablesFolder) {
  Write(FormulaFileBuilder().Record(6, {66}).EndMark(), 0);
  std::string exeFolder;
  GetExeFolder(exeFolder);
  EXPECT_EQ(GetFormulaFolder(), exeFolder);
  // This setting outlives the fixture and TearDown does not reset it. The test restores it at the
  // end, or a later LoadFormulaFiles would look in a deleted folder.
  SetFormulaFolder(folder_.string());
  EXPECT_EQ(GetFormulaFolder(), folder_.string());
  LoadFormulaFiles();
  EXPECT_EQ(Value(6), 66);
  SetFormulaFolder("");
  EXPECT_EQ(GetFormulaFolder(), exeFolder);
}

TEST_F(FormulaFileTest, LoadingTheSameFilesTwiceKeepsTheInUseCount) {
  Write(
      FormulaFileBuilder().Record(1, {FormulaOp(1), 1, 2}).Record(2, {FormulaOp(10), 0}).EndMark(),
      0);
  Write(FormulaFileBuilder().Record(2, {FormulaOp(6), 1, 2, 3}).EndMark(), 1);
  LoadBoth();
  const std::int32_t inUse = GetFormulaStore().Nodes().InUseCount();
  LoadBoth();
  EXPECT_EQ(GetFormulaStore().Nodes().InUseCount(), inUse);
  // Formula 1 takes three nodes and the second file's formula 2 takes four. During the repeat,
  // formula 2 goes back to the first file's two nodes and then to four again, so a node lost in
  // either replacement would raise the count.
  EXPECT_EQ(inUse, 7);
}

// Random files: ids mostly in range, codes drawn from every class (literals, operators and
// value opcodes known and unknown, terminators, end marks). Nothing may crash, every
// formula must evaluate, and the pool must stay consistent.
TEST_F(FormulaFileTest, FuzzedFilesLoadAndEvaluate) {
  static const std::vector<FormulaValueOpcode> table(kFormulaValueOpcodeCount, ValueOfSlot);
  GetFormulaStore().SetValueTable(table.data());
  // The fixed seed and plain modulo draws, with no library distribution, give the same files on
  // every platform, so a failure can be repeated.
  std::mt19937 random(20261217);
  auto code = [&random]() -> std::int32_t {
    switch (random() % 8) {
      case 0:
        return static_cast<std::int32_t>(random());
      case 1:
        return FormulaOp(static_cast<std::int32_t>(random() % 30));
      case 2:
        return FormulaValue(static_cast<std::int32_t>(random() % 260));
      case 3:
        return static_cast<std::int32_t>(random() % 12) - 3;
      case 4:
        // The call operator has a case of its own, which makes calls frequent enough for nesting
        // and cycles between formulas to turn up.
        return FormulaOp(21);
      case 5:
        // Terminators are rare here because the loop below already pushes one in about a sixteenth
        // of its picks; more would leave mostly very short records.
        return random() % 64 == 0 ? kFormulaTerminator : static_cast<std::int32_t>(random() % 260);
      case 6:
        return INT32_MIN + static_cast<std::int32_t>(random() % 3);
      default:
        return static_cast<std::int32_t>(random() % 8);
    }
  };
  for (int file = 0; file < 10000; ++file) {
    std::vector<std::uint8_t> bytes;
    const int ints = static_cast<int>(random() % 200);
    // Writes the integer with its lowest byte first: 0x11223344 becomes 44 33 22 11.
    auto push = [&bytes](std::int32_t v) {
      for (int s = 0; s < 32; s += 8)
        bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> s));
    };
    for (int i = 0; i < ints; ++i) {
      const std::uint32_t pick = random() % 16;
      if (pick == 0)
        push(static_cast<std::int32_t>(random() % 255));
      else if (pick == 1)
        push(kFormulaTerminator);
      else
        push(code());
    }
    if (random() % 2 == 0) push(kFormulaFileEndMark);
    // About one file in four is cut at a random byte, often inside an integer. The + 1 allows the
    // full length and avoids a modulo by zero when there are no bytes.
    const std::size_t cut = random() % 4 == 0 ? random() % (bytes.size() + 1) : bytes.size();
    bytes.resize(cut);
    DefineFormulasFromBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    // The store is not reset between files, so definitions pile up and a formula may call one from
    // an earlier file. The step of 17 samples the ids after each file; all of them are evaluated
    // once at the end.
    for (std::int32_t id = 0; id < kFormulaStoreFormulas; id += 17) GetFormulaStore().Evaluate(id);
    // Evaluations that ran into a limit must also have unwound completely.
    ASSERT_EQ(GetFormulaStore().CallDepth(), 0);
    ASSERT_GE(GetFormulaStore().Nodes().InUseCount(), 0);
    ASSERT_LE(GetFormulaStore().Nodes().InUseCount(), kFormulaStoreNodes);
  }
  for (std::int32_t id = 0; id < kFormulaStoreFormulas; ++id) GetFormulaStore().Evaluate(id);
}

}  // namespace
