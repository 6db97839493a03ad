// Accessory registry: name hashes, lookup order, sizes and the chain walks.
#include "engine/shaders/shader_accessory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace obgl {
namespace {

// One accessory record as a library stores it, kept in 4-byte words.
std::vector<uint32_t> RecordWithHash(const char* name, uint32_t hash, uint32_t flags = 0,
                                     uint32_t items = 0) {
  // Three header words come first, then two zeroed words per item, then the name with its
  // terminator, padded with zeros to a whole word. "DetailMap" with 3 items takes 3 + 6 words and
  // 10 name bytes in 3 more, 12 in all.
  std::vector<uint32_t> words{hash, flags, items};
  words.resize(3 + 2 * items);
  const size_t nameBytes = std::strlen(name) + 1;
  const size_t at = words.size();
  words.resize(at + (nameBytes + 3) / 4);
  std::memcpy(words.data() + at, name, nameBytes);
  return words;
}
// Stores the hash that matches the name; a test that needs a mismatch calls RecordWithHash
// directly.
std::vector<uint32_t> Record(const char* name, uint32_t flags = 0, uint32_t items = 0) {
  return RecordWithHash(name, AccessoryNameHash(name), flags, items);
}
// The view borrows the vector's storage, so the vector must stay alive and unchanged for as long
// as the record is used.
const S_ACCESSORY_RECORD* View(const std::vector<uint32_t>& words) {
  return reinterpret_cast<const S_ACCESSORY_RECORD*>(words.data());
}

// Writes every call into a shared log; refuses a step when told to.
struct Log {
  std::string text;
};
// Puts its tag before every note, so one shared text shows both which accessory was called and in
// what order.
class LoggingAccessory final : public CShaderAccessory {
 public:
  LoggingAccessory(Log& log, char tag, bool refuseBegin)
      : log_(log), tag_(tag), refuse_(refuseBegin) {}
  // Logging the destructor makes destruction visible even though the object sits in a buffer that
  // the test owns.
  ~LoggingAccessory() override { Note("~"); }
  bool OnInitialize(CShader&) override { return Note("i"); }
  // The note is written before the refusal takes effect, so a refused begin still shows in the
  // log.
  bool OnBegin(CShader&) override { return Note("b") && !refuse_; }
  void OnCommit(CShader&) override { Note("c"); }
  void OnReleaseTextures(CShader&) override { Note("r"); }
  void OnApplySamplerList(CShader&) override { Note("s"); }
  void OnHook(uint32_t a, const void*, const void*, CShader&) override {
    Note(("h" + std::to_string(a)).c_str());
  }
  // Hands out whatever pointer the test has put in, null by default, and takes no ownership.
  CShaderParamBlock* GetSharedBlock(IMemoryAllocator*) override { return block_; }
  CShaderParamBlock* block_ = nullptr;

 private:
  // The constant true lets the overrides that must report success return the note directly.
  bool Note(const char* what) {
    log_.text += tag_;
    log_.text += what;
    log_.text += ' ';
    return true;
  }
  Log& log_;
  char tag_;
  bool refuse_;
};

constexpr uint32_t kAccessoryBytes = sizeof(LoggingAccessory);
// Accessories in a chain start on multiples of 16 bytes, so the buffers below are sized with the
// rounded-up size; 40 bytes, for instance, would take 48.
constexpr uint32_t kAccessoryStride = (kAccessoryBytes + 15) / 16 * 16;

// A creator can be found by name from its construction until its destruction. Tests therefore keep
// creators as locals that outlive the lookups and builds relying on them.
class TestCreator final : public CShaderAccessoryCreator {
 public:
  // A made-up size suits only tests that add up sizes: Construct places a real LoggingAccessory
  // whatever was reported.
  TestCreator(const char* name, Log& log, char tag, uint32_t size = kAccessoryBytes,
              uint32_t params = 2)
      : CShaderAccessoryCreator(name), log_(log), tag_(tag), size_(size), params_(params) {}
  uint32_t GetParamCount(const S_ACCESSORY_RECORD&) const override { return params_; }
  uint32_t GetObjectSize(const S_ACCESSORY_RECORD&) const override { return size_; }
  CShaderAccessory* Construct(void* memory, const S_ACCESSORY_RECORD&) override {
    if (refuse_) return nullptr;
    // The begin refusal is copied into the accessory, so changing it on the creator leaves
    // accessories already built as they are.
    return new (memory) LoggingAccessory(log_, tag_, refuseBegin_);
  }
  bool refuse_ = false;
  bool refuseBegin_ = false;

 private:
  Log& log_;
  char tag_;
  uint32_t size_;
  uint32_t params_;
};

// The logging accessories never look at the shader they are given.
alignas(16) unsigned char unusedShader[16];
CShader& NoShader() { return reinterpret_cast<CShader&>(unusedShader); }

TEST(ShaderAccessory, NameHashesMultiplyBy27) {
  // Worked through: 68 * 27 + 105 = 1941, and 1941 * 27 + 114 = 52521.
  EXPECT_EQ(AccessoryNameHash("Dir"), 52'521u);
  EXPECT_EQ(AccessoryNameHash(""), 0u);
  EXPECT_EQ(AccessoryNameHash("\xff"), 0xFFFF'FFFFu);  // characters are signed
}

TEST(ShaderAccessory, EqualHashesResolveByNameAndLowHashesStopEarly) {
  Log log;
  // "Ab" and "BG" hash alike: 65 x 27 + 98 = 66 x 27 + 71.
  ASSERT_EQ(AccessoryNameHash("Ab"), AccessoryNameHash("BG"));
  TestCreator first("Ab", log, 'a');
  TestCreator second("BG", log, 'b');
  // Gives the registry an entry above the colliding pair. The pair hashes to 1853, "Zz" to 2552,
  // which falls between the pair and "Zzzz", and "A" to 65, which is below them all.
  TestCreator high("Zzzz", log, 'z');
  const auto ab = Record("Ab"), bg = Record("BG"), missing = Record("Zz"), low = Record("A");
  EXPECT_EQ(CShaderAccessoryCreator::Find(*View(ab)), &first);
  EXPECT_EQ(CShaderAccessoryCreator::Find(*View(bg)), &second);
  EXPECT_EQ(CShaderAccessoryCreator::Find(*View(missing)), nullptr);
  EXPECT_EQ(CShaderAccessoryCreator::Find(*View(low)), nullptr);
  // A wrong hash is not rescued by a matching name.
  const auto wrongHash = RecordWithHash("Ab", 7u);
  EXPECT_EQ(CShaderAccessoryCreator::Find(*View(wrongHash)), nullptr);
}

TEST(ShaderAccessory, DestroyedCreatorsLeaveTheRegistry) {
  Log log;
  const auto record = Record("DetailMap");
  {
    // Lives only in this inner scope, so the same record is looked up once with the creator and
    // once after it has gone.
    TestCreator creator("DetailMap", log, 'd');
    EXPECT_EQ(CShaderAccessoryCreator::Find(*View(record)), &creator);
  }
  EXPECT_EQ(CShaderAccessoryCreator::Find(*View(record)), nullptr);
}

TEST(ShaderAccessory, SizesRoundToSixteenAndRequiredRecordsNeedACreator) {
  Log log;
  // 40 bytes count as 48 and 16 stay 16, which makes the 64 expected below; the parameters are 2 +
  // 1. The three items in the first record change nothing, because these creators ignore the
  // record.
  TestCreator detail("DetailMap", log, 'd', 40, 2);
  TestCreator pattern("PatternMap", log, 'p', 16, 1);
  const auto d = Record("DetailMap", 0, 3), p = Record("PatternMap"),
             optional = Record("NoSuchMap"), required = Record("NoSuchColor", kAccessoryRequired);
  struct Case {
    std::vector<const S_ACCESSORY_RECORD*> records;
    bool ok;
    uint32_t bytes, params;
  };
  // An unknown optional record adds nothing and the count goes on. An unknown required one ends it
  // there: the totals keep the 48 bytes and 2 parameters of the first record, and the pattern map
  // after it is not added.
  for (const Case& c :
       {Case{{View(d), View(p)}, true, 64, 3},
        Case{{View(d), View(optional), View(p)}, true, 64, 3},
        Case{{View(d), View(required), View(p)}, false, 48, 2}, Case{{}, true, 0, 0}}) {
    uint32_t bytes = 0, params = 0;
    EXPECT_EQ(
        AddAccessorySizes(static_cast<uint32_t>(c.records.size()), c.records.data(), bytes, params),
        c.ok);
    EXPECT_EQ(bytes, c.bytes);
    EXPECT_EQ(params, c.params);
  }
}

TEST(ShaderAccessory, ChainRunsInRecordOrderAndStopsAtARefusal) {
  Log log;
  TestCreator detail("DetailMap", log, 'd');
  TestCreator pattern("PatternMap", log, 'p');
  const auto d = Record("DetailMap"), skipped = Record("NoSuchMap"), p = Record("PatternMap");
  const S_ACCESSORY_RECORD* library[] = {View(p), View(skipped)};
  const S_ACCESSORY_RECORD* extra[] = {View(d)};
  // Two strides are enough for three records, since the one without a creator is skipped and takes
  // no room.
  alignas(16) uint8_t memory[2 * kAccessoryStride];
  CShaderAccessory* first = nullptr;
  // The library's records go in ahead of the extra ones, so the pattern map leads although the
  // detail map's creator was made first.
  ASSERT_TRUE(BuildAccessoryChain(memory, 2, library, 1, extra, &first));
  ASSERT_EQ(static_cast<void*>(first), memory);
  ASSERT_NE(first->GetNext(), nullptr);
  EXPECT_EQ(static_cast<void*>(first->GetNext()), memory + kAccessoryStride);
  EXPECT_EQ(first->GetNext()->GetNext(), nullptr);
  // The accessory points at the very record it was built from, so the records have to outlive the
  // chain.
  EXPECT_EQ(first->GetRecord(), View(p));

  EXPECT_TRUE(ChainInitialize(first, NoShader()));
  ChainCommit(first, NoShader());
  ChainApplySamplerList(first, NoShader());
  ChainReleaseTextures(first, NoShader());
  ChainHook(first, 9, nullptr, nullptr, NoShader());
  EXPECT_EQ(log.text, "pi di pc dc ps ds pr dr ph9 dh9 ");
  EXPECT_EQ(FindInChain(first, "DetailMap"), first->GetNext());
  EXPECT_EQ(FindInChain(first, "NoSuchMap"), nullptr);

  log.text.clear();
  pattern.refuseBegin_ = true;  // only affects accessories built from now on
  // Runs the destructors in chain order and leaves the buffer to the test, which builds the second
  // chain in the same memory.
  DestroyAccessoryChain(first);
  EXPECT_EQ(log.text, "p~ d~ ");

  log.text.clear();
  ASSERT_TRUE(BuildAccessoryChain(memory, 2, library, 1, extra, &first));
  EXPECT_FALSE(ChainBegin(first, NoShader()));
  EXPECT_EQ(log.text, "pb ");  // the later accessory is not called
  DestroyAccessoryChain(first);
}

TEST(ShaderAccessory, BuildFailsWhenACreatorRefusesOrNothingIsBuilt) {
  Log log;
  TestCreator detail("DetailMap", log, 'd');
  TestCreator pattern("PatternMap", log, 'p');
  const auto d = Record("DetailMap"), p = Record("PatternMap"), none = Record("NoSuchMap");
  alignas(16) uint8_t memory[2 * kAccessoryStride];
  CShaderAccessory* first = nullptr;
  // The record is optional, so skipping it is no error in itself; the build fails because the
  // chain would be empty.
  const S_ACCESSORY_RECORD* unknown[] = {View(none)};
  EXPECT_FALSE(BuildAccessoryChain(memory, 1, unknown, 0, nullptr, &first));
  EXPECT_EQ(first, nullptr);

  // Here the creator is found but gives no object. The detail map comes first in the list and is
  // already built by then.
  pattern.refuse_ = true;
  const S_ACCESSORY_RECORD* both[] = {View(d), View(p)};
  EXPECT_FALSE(BuildAccessoryChain(memory, 2, both, 0, nullptr, &first));
  ASSERT_NE(first, nullptr);  // what was built stays linked for destruction
  EXPECT_EQ(first->GetNext(), nullptr);
  DestroyAccessoryChain(first);
  EXPECT_EQ(log.text, "d~ ");
}

TEST(ShaderAccessory, SharedBlocksStopAtFour) {
  Log log;
  TestCreator detail("DetailMap", log, 'd');
  const auto d = Record("DetailMap");
  // One record listed six times makes six separate accessories.
  const S_ACCESSORY_RECORD* records[] = {View(d), View(d), View(d), View(d), View(d), View(d)};
  alignas(16) uint8_t memory[6 * kAccessoryStride];
  CShaderAccessory* first = nullptr;
  ASSERT_TRUE(BuildAccessoryChain(memory, 6, records, 0, nullptr, &first));
  // These bytes only provide six distinct addresses; the test compares the pointers and reads
  // nothing through them.
  alignas(16) uint8_t blocks[6][16];
  int i = 0;
  // Accessory 1 keeps its null block and must be passed over without leaving a gap. The result is
  // blocks 0, 2, 3 and 4; with four slots filled, block 5 is left out.
  for (CShaderAccessory* a = first; a; a = a->GetNext(), ++i)
    if (i != 1)
      static_cast<LoggingAccessory*>(a)->block_ = reinterpret_cast<CShaderParamBlock*>(blocks[i]);
  CShaderParamBlock* out[4] = {};
  EXPECT_EQ(CollectSharedBlocks(first, out, nullptr), 4u);
  EXPECT_EQ(out[0], reinterpret_cast<CShaderParamBlock*>(blocks[0]));
  EXPECT_EQ(out[1], reinterpret_cast<CShaderParamBlock*>(blocks[2]));
  EXPECT_EQ(out[3], reinterpret_cast<CShaderParamBlock*>(blocks[4]));
  DestroyAccessoryChain(first);
}

}  // namespace
}  // namespace obgl
