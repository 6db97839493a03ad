/*
 * Writes shader library images into memory, loads them through CShaderFile, and checks which are
 * refused and what the accepted ones answer. The tests follow a library through its life: header
 * and offset checks on loading, tables read back, Find queries that turn a request into a table
 * index, and streaming from an open file handle. The indices those queries give are what
 * PassRecord combines into one combination number. A loaded library carries one reference that the
 * test must release, and ShaderFileTest compares heap block counts to catch a leak, including one
 * left behind by a refused load.
 */
#include "engine/shaders/shader_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/input_stream.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/shader/shader_library_writer.h"
#include "platform/little_endian.h"
#include "tests/engine/fs/fs_test_support.h"
#include "tests/engine/gfx/device_fixture.h"
#include "tests/engine/shaders/shader_test_support.h"

namespace obgl {
namespace {

using fixtures::ShaderLibraryContent;
using fixtures::WriteShaderLibrary;

// No combinations and no programs; the padding keeps the blob start above the header.
ShaderLibraryContent EmptyLibrary() {
  ShaderLibraryContent c;
  c.passes = 0;
  // With no tables written the blob start lands at 184 + 4 = 188. A blob start of exactly 184 is
  // refused, as the header test shows.
  c.padding = 4;
  return c;
}

// Two output entries make two combinations, with every other table empty and counting as one. The
// two pixel programs give each combination a program of its own.
ShaderLibraryContent LibraryWithPrograms() {
  ShaderLibraryContent c;
  c.vertexPrograms = {testing::AssembleWithConstants(testing::kMovVertexProgram, {})};
  c.pixelPrograms = {testing::AssembleWithConstants(testing::kMovPixelProgram, {}),
                     testing::AssembleWithConstants(testing::kMovPixelProgram, {})};
  c.output = {0x10, 0x20};
  // The pixel program number is the combination number, so the record found for combination 1
  // names pixel program 1 and a test can tell which combination was picked.
  c.pass = [](uint64_t combination, uint32_t) {
    return fixtures::ShaderLibraryPass{0, static_cast<int16_t>(combination), {}, 0};
  };
  return c;
}

// Null means either that the stream did not open or that the loader refused the bytes. The bytes
// are needed only during the call: callers pass temporaries and go on using the library
// afterwards. The caller owns the returned reference.
CShaderFile* LoadBytes(const std::vector<uint8_t>& bytes, IMemoryAllocator* allocator) {
  CByteArrayInputStream stream;
  if (!stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size()))) return nullptr;
  return CShaderFile::Load(stream, allocator, allocator);
}

class ShaderFileTest : public testing::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
    // Counted after the device reset, so blocks taken during the reset are not charged to the
    // test.
    blocks_ = heap_.GetAllocatedBlockCount();
  }
  void TearDown() override {
    // Compared before the base teardown, while the device still stands as it did when the count
    // was taken. A library left unreleased or a block kept by a refused load shows up here.
    EXPECT_EQ(heap_.GetAllocatedBlockCount(), blocks_);
    DeviceTest::TearDown();
  }
  CShaderFile* Load(const ShaderLibraryContent& content) {
    return LoadBytes(WriteShaderLibrary(content), &heap_);
  }
  int blocks_ = 0;
};

TEST_F(ShaderFileTest, AWholeLibraryLoadsAndMakesItsPrograms) {
  ShaderLibraryContent content = LibraryWithPrograms();
  content.name = "Standard";
  CShaderFile* library = Load(content);
  ASSERT_NE(library, nullptr);
  EXPECT_STREQ(library->Name(), "Standard");
  EXPECT_EQ(library->GetRefCount(), 1);
  EXPECT_EQ(library->VertexProfile(), 32u);
  EXPECT_EQ(library->PixelProgramCount(), 2u);
  EXPECT_TRUE(library->HasSource());
  EXPECT_FALSE(library->HasOpenFile());
  CDX9HLVertexShader* vs = library->CreateVertexProgram(device_, 0);
  CDX9HLPixelShader* ps = library->CreatePixelProgram(device_, 1);
  ASSERT_NE(vs, nullptr);
  ASSERT_NE(ps, nullptr);
  // The library holds two pixel programs, so index 2 is the first one past the end and gives null.
  EXPECT_EQ(library->CreatePixelProgram(device_, 2), nullptr);
  vs->Release();
  ps->Release();
  // The second index selects the output entry. With two output entries and the other tables
  // counting as one, {0, 1, 0, 0, 0, 0} is combination 1, whose pass names pixel program 1.
  const int32_t second[6] = {0, 1, 0, 0, 0, 0};
  const S_PASS_RECORD* pass = library->PassRecord(second, 0, 0);
  ASSERT_NE(pass, nullptr);
  EXPECT_EQ(pass->pixelProgram, 1);
  // Giving up the source ends program creation: vertex program 0, which could be made above, now
  // gives null. The library object itself stays alive and still needs its own Release.
  library->ReleaseSource();
  EXPECT_EQ(library->CreateVertexProgram(device_, 0), nullptr);
  library->Release();
}

TEST_F(ShaderFileTest, HeaderChecksRefuseTheSizeTheBlobStartAndTheMode) {
  struct Case {
    const char* what;
    int32_t totalSizeDelta;
    // When set, this replaces the blob start the writer would store; otherwise the field follows
    // from the padding.
    std::optional<uint32_t> blobStart;
    uint32_t padding;
    uint8_t mode;
    // The upper half of this 64-bit value is what the cases call word 68, so 0x8 shifted left by
    // 32 sets bit 3 of that word.
    uint64_t selection;
    bool loads;
  };
  // The first row is the accepted baseline. The size must match exactly, since one byte more or
  // less is refused. The last three rows show that mode 1 and bit 3 are refused only as a pair:
  // mode 1 loads without the bit, and the bit loads with mode 2.
  const Case cases[] = {
      {"plain, blob start 184 + padding 1", 0, std::nullopt, 1, 0, 0, true},
      {"total size one more", 1, std::nullopt, 1, 0, 0, false},
      {"total size one less", -1, std::nullopt, 1, 0, 0, false},
      {"blob start 184", 0, 184u, 0, 0, 0, false},
      {"mode 1 with bit 3 of word 68", 0, std::nullopt, 1, 1, uint64_t{0x8} << 32, false},
      {"mode 1 alone", 0, std::nullopt, 1, 1, 0, true},
      {"bit 3 of word 68 alone", 0, std::nullopt, 1, 2, uint64_t{0x8} << 32, true},
  };
  for (const Case& c : cases) {
    ShaderLibraryContent content = EmptyLibrary();
    content.totalSizeDelta = c.totalSizeDelta;
    content.blobStartField = c.blobStart;
    content.padding = c.padding;
    content.modeByte = c.mode;
    content.selection = c.selection;
    fixtures::ShaderLibraryLayout layout;
    const std::vector<uint8_t> bytes = WriteShaderLibrary(content, &layout);
    // Checks the writer's own arithmetic, 184 + 1 = 185 for padding 1, so that a refusal is not
    // caused by an image laid out differently from what the case describes. An overridden field
    // says nothing about the layout and is left out.
    if (!c.blobStart) {
      EXPECT_EQ(layout.blobStart, 184 + c.padding) << c.what;
    }
    CShaderFile* library = LoadBytes(bytes, &heap_);
    EXPECT_EQ(library != nullptr, c.loads) << c.what;
    if (library) library->Release();
  }
  // A wrong magic or version, and a file cut anywhere, are refused too.
  std::vector<uint8_t> bytes = WriteShaderLibrary(LibraryWithPrograms());
  // The cuts fall early in the header, on both sides of the end of the first 184 bytes, and one
  // byte before the end of the file. The last one shows that even a single lost byte of program
  // data is noticed.
  for (size_t cut : {size_t{10}, size_t{183}, size_t{184}, bytes.size() - 1}) {
    EXPECT_EQ(LoadBytes(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut), &heap_), nullptr)
        << cut;
  }
  // The cuts above worked on copies, so the image is still whole here and this one changed
  // character is the only reason left to refuse it.
  bytes[5] = '2';
  EXPECT_EQ(LoadBytes(bytes, &heap_), nullptr);
}

// Each case overwrites one 32-bit field of a good image and expects the load to fail. The heap
// check in TearDown also proves that a load given up halfway returns what it had allocated.
TEST_F(ShaderFileTest, OffsetsOutsideTheLoadedRegionRefuseTheLibrary) {
  ShaderLibraryContent content = LibraryWithPrograms();
  // The accessory, the default value and the pass resource below are there so that the fields
  // damaged later exist in the image and are reached by the loader.
  content.accessories = {{"Dir", 2, {{7, 1}}}};
  content.defaults = {{"cDiff", 0, 4, 0, {1, 0.5f, 0.25f, 1}}};
  content.pass = [](uint64_t, uint32_t) {
    return fixtures::ShaderLibraryPass{0, 0, {{1, 1, 0, 0, "sStage0"}}, 0};
  };
  fixtures::ShaderLibraryLayout layout;
  const std::vector<uint8_t> good = WriteShaderLibrary(content, &layout);
  // The undamaged image must load first; otherwise the refusals below would prove nothing about
  // the damage.
  CShaderFile* library = LoadBytes(good, &heap_);
  ASSERT_NE(library, nullptr);
  library->Release();
  struct Damage {
    const char* what;
    uint32_t at;
    uint32_t value;
  };
  // The large values aim at 32-bit arithmetic. A count of 0x40000000 times an entry size of four
  // bytes wraps to 0, and 0xFFFFFF00 added to the accessory table's position wraps to 256 bytes
  // before the table. Checks on sizes and sums therefore have to hold without wrapping. The last
  // row, 186, is two bytes past a multiple of four.
  const Damage damages[] = {
      {"table 1 past the region", 124, layout.blobStart - 4},
      {"table 1 count", 76, 0x40000000},
      {"combination table offset", 148, layout.blobStart},
      {"technique count", 96, 0x100},
      {"pass list offset", layout.combinationTable + 4, layout.blobStart - 2},
      {"program blob past the blobs", layout.vertexProgramTable + 4, 0x10000},
      {"program table count", 104, 0x20000000},
      {"accessory record offset", layout.accessoryTable, 0xFFFFFF00},
      {"accessory item count", 0, 0x10000000},  // filled in below
      {"default block offset", 172, layout.blobStart - 8},
      {"name offset", 116, 1},
      {"a misaligned table", 124, 186},
  };
  // Taken by value because the accessory item row gets its real position filled in inside the
  // loop.
  for (Damage d : damages) {
    std::vector<uint8_t> bytes = good;
    if (std::string(d.what) == "accessory item count") {
      // The first word of the accessory table is the record's offset counted from the table
      // itself. Within the record the item count follows the hash and the flags, four bytes each,
      // hence the 8.
      d.at = layout.accessoryTable + plat::LoadLe32(bytes.data() + layout.accessoryTable) + 8;
    }
    plat::StoreLe32At(bytes, d.at, d.value);
    EXPECT_EQ(LoadBytes(bytes, &heap_), nullptr) << d.what;
  }
}

TEST_F(ShaderFileTest, AccessoryRecordsAndDefaultValuesReadBack) {
  ShaderLibraryContent content = EmptyLibrary();
  // The name has 59 characters, too many for the inline field, so it is stored outside the header
  // and must be found through its offset.
  content.inlineName = false;
  content.name = "A name longer than the thirty-six bytes of the inline field";
  content.accessories = {{"Dir", 2, {{AccessoryNameHash("len"), 4}}}, {"DetailMap", 0, {}}};
  // Each row gives a name, flags, a type, an element count and the values. Type 7 with a count of
  // 2 reads back as 32 floats, 16 for each element, while type 4 with a count of 0 reads back as 4
  // floats.
  content.defaults = {{"cDiff", 0, 4, 0, {1, 0.5f, 0.25f, 1}},
                      {"nSkip", 8, 5, 0, {3}},
                      {"mBones", 0, 7, 2, std::vector<float>(32, 1.0f)},
                      {"vNone", 0, 4, 0, {}}};
  CShaderFile* library = Load(content);
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(std::string(library->Name()), content.name);
  ASSERT_EQ(library->AccessoryCount(), 2u);
  const S_ACCESSORY_RECORD* dir = library->Accessory(0);
  // A literal rather than a call to AccessoryNameHash, so a change to the hash function cannot
  // move both sides of the comparison together.
  EXPECT_EQ(dir->hash, 52521u);
  EXPECT_EQ(dir->flags & kAccessoryRequired, kAccessoryRequired);
  // Items are pairs of words, a name hash and then a value, so one item makes both Items()[0] and
  // Items()[1] readable. The check is fatal because the next lines read them.
  ASSERT_EQ(dir->itemCount, 1u);
  EXPECT_EQ(dir->Items()[0], AccessoryNameHash("len"));
  EXPECT_EQ(dir->Items()[1], 4u);
  EXPECT_STREQ(dir->Name(), "Dir");
  EXPECT_STREQ(library->Accessory(1)->Name(), "DetailMap");
  EXPECT_EQ(library->Accessory(2), nullptr);

  ASSERT_EQ(library->DefaultCount(), 4u);
  S_SHADER_DEFAULT d{};
  ASSERT_TRUE(library->Default(0, &d));
  EXPECT_STREQ(d.name, "cDiff");
  ASSERT_EQ(d.floats, 4u);
  EXPECT_EQ(d.data[2], 0.25f);
  ASSERT_TRUE(library->Default(1, &d));
  EXPECT_EQ(d.flags & kDefaultSkip, kDefaultSkip);
  ASSERT_TRUE(library->Default(2, &d));
  EXPECT_EQ(d.floats, 32u);
  // A default without values still counts as an entry and the call succeeds, but its data pointer
  // is null. Callers have to test the pointer and not just the result.
  ASSERT_TRUE(library->Default(3, &d));
  EXPECT_EQ(d.data, nullptr);
  EXPECT_FALSE(library->Default(4, &d));
  library->Release();

  // A different defaults version does not refuse the library. It loads as before and reports no
  // defaults, although the same four entries were written.
  content.defaultsVersion = "3000";
  library = Load(content);
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(library->DefaultCount(), 0u);
  library->Release();
}

// Combinations number 2 * 1 * 3 * 1 * 1 * 1 = 6, times two techniques and two passes gives the 24
// that CombinationCount reports. The technique varies fastest, then the third index, then the
// first: indices {1, 0, 2, 0, 0, 0} with technique 1 give 1 * 6 + 2 * 2 + 1 = 11.
TEST_F(ShaderFileTest, PassRecordsIndexEveryCombinationWithEmptyTablesAsOne) {
  // Table counts (2, 0, 3, 0, 1, 0), two techniques, two passes a combination.
  ShaderLibraryContent content = EmptyLibrary();
  content.passes = 2;
  content.lighting.resize(2);
  content.skinning.resize(3);
  content.stages.resize(1);
  content.techniqueSize = 4;
  content.techniques = {{1, 0, 0, 0}, {2, 0, 0, 0}};
  // The program fields carry the combination and pass numbers as labels. The library has no
  // programs at all and still loads, so these numbers are not checked on loading.
  content.pass = [](uint64_t combination, uint32_t pass) {
    return fixtures::ShaderLibraryPass{
        static_cast<int16_t>(combination), static_cast<int16_t>(pass), {}, 0};
  };
  CShaderFile* library = Load(content);
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(library->CombinationCount(), 24u);
  struct Case {
    int32_t indices[6];
    int32_t technique;
    uint32_t pass;
    int16_t combination;  // -1: outside the table
  };
  // An index of -1 is taken as 0 for an empty table, so {1, -1, 0, -1, 0, -1} is combination 6. An
  // empty table counts as exactly one entry, so index 1 into it is outside, as are a technique or
  // a pass equal to its count.
  const Case cases[] = {
      {{0, 0, 0, 0, 0, 0}, 0, 0, 0},  {{1, 0, 2, 0, 0, 0}, 1, 1, 11},
      {{0, 0, 1, 0, 0, 0}, 1, 0, 3},  {{1, -1, 0, -1, 0, -1}, 0, 0, 6},
      {{2, 0, 0, 0, 0, 0}, 0, 0, -1}, {{0, 1, 0, 0, 0, 0}, 0, 0, -1},
      {{0, 0, 0, 0, 0, 0}, 2, 0, -1}, {{0, 0, 0, 0, 0, 0}, 0, 2, -1},
  };
  for (const Case& c : cases) {
    const S_PASS_RECORD* record = library->PassRecord(c.indices, c.technique, c.pass);
    if (c.combination < 0) {
      EXPECT_EQ(record, nullptr) << c.indices[0] << c.indices[1] << c.technique << c.pass;
      continue;
    }
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->vertexProgram, c.combination);
    EXPECT_EQ(record->pixelProgram, static_cast<int16_t>(c.pass));
  }
  EXPECT_EQ(library->Technique(1)[0], 2);
  library->Release();
}

TEST_F(ShaderFileTest, PassResourceListsCarryTheirSamplerNames) {
  ShaderLibraryContent content = LibraryWithPrograms();
  content.pass = [](uint64_t, uint32_t) {
    // Null is checked first here because the lines below read through the pointer.
    return fixtures::ShaderLibraryPass{
        0, 0, {{0x2001, 0x2001, 0, 1, "sStage0"}, {0, 0x3002, -1, -1, ""}}, 2};
  };
  CShaderFile* library = Load(content);
  ASSERT_NE(library, nullptr);
  const int32_t first[6] = {};
  // The record is dereferenced unchecked because zero indices with technique 0 and pass 0 are
  // inside the table of any library that has a pass.
  const S_PASS_RESOURCE_LIST* list = library->PassResources(*library->PassRecord(first, 0, 0));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count, 2);
  EXPECT_EQ(list->extraSamplers, 2);
  EXPECT_EQ(list->Entries()[0].texIdx, 1);
  EXPECT_STREQ(library->SamplerName(list->Entries()[0]), "sStage0");
  // The name can be null for an entry that is otherwise valid, so callers must check it before
  // use.
  EXPECT_EQ(library->SamplerName(list->Entries()[1]), nullptr);
  EXPECT_EQ(list->Entries()[1].samplerStage, -1);
  library->Release();
}

// ---- Best-match queries ------------------------------------------------------------------

CShaderFile* LoadTables(const ShaderLibraryContent& content, fixtures::HeapAllocator& heap) {
  return LoadBytes(WriteShaderLibrary(content), &heap);
}

// Loads a library of `content`, asks it `query` and checks the entry and the fit.
template <class Query>
void ExpectBest(const ShaderLibraryContent& content, Query query, int32_t index, bool exact,
                const char* what) {
  // Declared before the library, so the allocator outlives everything taken from it.
  fixtures::HeapAllocator heap;
  CShaderFile* library = LoadTables(content, heap);
  ASSERT_NE(library, nullptr) << what;
  // Starts as the opposite of the expected answer, so a query that forgets to write its result
  // fails the check below.
  bool fits = !exact;
  EXPECT_EQ(query(*library, &fits), index) << what;
  EXPECT_EQ(fits, exact) << what;
  library->Release();
}

// Each entry is a compatibility mask followed by its source bits. A request may differ from an
// entry and still count as an exact fit when the mask covers the field and the entry has the
// requested bits.
TEST(ShaderFileMatch, ColourSourceFieldsAreForgivenByTheCompatibilityMask) {
  fixtures::HeapAllocator heap;
  ShaderLibraryContent content = EmptyLibrary();
  content.colorSources = {{0, 0x11}, {0xF, 0x33}};
  CShaderFile* library = LoadTables(content, heap);
  ASSERT_NE(library, nullptr);
  bool exact = false;
  // 0x22 differs from entry 1's 0x33, but 0x33 contains both requested bits and the mask 0xF
  // forgives the rest. Entry 0 has no mask, so its 0x11 is a real difference.
  EXPECT_EQ(library->FindColorSource({0, 0x22}, &exact), 1);
  EXPECT_TRUE(exact);
  EXPECT_EQ(library->FindColorSource({0, 0x11}, &exact), 0);
  EXPECT_TRUE(exact);
  // Fields the mask names but whose bits the entry lacks stay different.
  EXPECT_EQ(library->FindColorSource({0, 0x44}, &exact), 1);
  EXPECT_FALSE(exact);
  library->Release();
  library = LoadTables(EmptyLibrary(), heap);
  ASSERT_NE(library, nullptr);
  // An empty table gives -1, which PassRecord accepts as the index of such a table.
  EXPECT_EQ(library->FindColorSource({0, 0}, &exact), -1);
  library->Release();
}

TEST(ShaderFileMatch, OutputAndAuxiliaryKeys) {
  fixtures::HeapAllocator heap;
  ShaderLibraryContent content = EmptyLibrary();
  content.output = {0x00001, 0x10001, 0x10011};
  content.aux = {0x000102, 0x000201, 0x0000FF};
  CShaderFile* library = LoadTables(content, heap);
  ASSERT_NE(library, nullptr);
  bool exact = false;
  // The request is 0x1E011. Without the ignored bits 0xE000 it equals entry 2, so the fit is
  // exact.
  EXPECT_EQ(library->FindOutput(0x10011 | 0xE000, &exact), 2);  // bits outside the mask
  EXPECT_TRUE(exact);
  // 0x10010 differs from entry 2 in one bit, from entry 1 in two and from entry 0 in three. The
  // nearest entry is returned even though the fit is not exact.
  EXPECT_EQ(library->FindOutput(0x10010, &exact), 2);
  EXPECT_FALSE(exact);
  EXPECT_EQ(library->FindAux(0x000201, &exact), 1);
  EXPECT_TRUE(exact);
  EXPECT_EQ(library->FindAux(0x000000, &exact), 2);  // 0xFF is -1: one away
  EXPECT_FALSE(exact);
  library->Release();
}

TEST(ShaderFileMatch, SkinningScores) {
  struct Case {
    const char* what;
    // The words are flags, influences, capacity and extra count, in that order.
    std::vector<std::array<uint32_t, 4>> entries;
    S_SKINNING_ENTRY request;
    int32_t index;
    bool exact;
  };
  // An index comes back even when nothing fits: a request for capacity 32 gets the entry with 31
  // rather than the one with 16, marked inexact. In the flag 1 row both entries fit the request
  // for three influences, and the earlier one is taken.
  const Case cases[] = {
      {"exact fit", {{0, 1, 32, 0}, {0, 2, 32, 0}}, {0, 2, 32, 0}, 1, true},
      {"more influences than any entry", {{0, 1, 32, 0}, {0, 2, 32, 0}}, {0, 3, 32, 0}, 1, false},
      {"capacity short by one", {{0, 1, 31, 0}, {0, 1, 16, 0}}, {0, 1, 32, 0}, 0, false},
      {"flag 1 ignores influences", {{1, 0, 32, 0}, {0, 3, 32, 0}}, {0, 3, 32, 0}, 0, true},
      {"missing flag bits", {{0, 1, 8, 0}, {0x4, 1, 8, 0}}, {0x4, 1, 8, 0}, 1, true},
      {"static against skinned", {{0, 0, 0, 0}, {0, 1, 8, 0}}, {0, 0, 1, 0}, 0, false},
      {"extra count", {{0, 1, 8, 1}, {0, 1, 8, 2}}, {0, 1, 8, 2}, 1, true},
  };
  for (const Case& c : cases) {
    ShaderLibraryContent content = EmptyLibrary();
    content.skinning = c.entries;
    ExpectBest(
        content, [&](const CShaderFile& l, bool* fits) { return l.FindSkinning(c.request, fits); },
        c.index, c.exact, c.what);
  }
}

TEST(ShaderFileMatch, LightingScores) {
  // Fills only the words these cases vary: flags in word 0, directional and point counts in 1 and
  // 2, fog in 6 and shadow flags in 8. The others stay zero.
  auto entry = [](uint32_t flags, uint32_t dir, uint32_t point, uint32_t fog, uint32_t shadow) {
    return std::array<uint32_t, 12>{flags, dir, point, 0, 0, 0, fog, 0, shadow, 0, 0, 0};
  };
  auto request = [](uint32_t flags, uint32_t dir, uint32_t point, uint32_t fog, uint32_t shadow) {
    S_LIGHTING_ENTRY q;
    q.flags = flags;
    q.counts[0] = dir;
    q.counts[1] = point;
    q.fogType = fog;
    q.shadowFlags = shadow;
    return q;
  };
  struct Case {
    const char* what;
    std::vector<std::array<uint32_t, 12>> entries;
    S_LIGHTING_ENTRY request;
    int32_t index;
    // True here means no hard mismatch, not equality: a looping entry for four lights fits a
    // request for two.
    bool exact;
  };
  // Soft differences rank the entries that fit. For one light, the looping entries with three and
  // two lights both fit; two is closer, and the third entry does not displace it. In the fog row
  // an entry with unwanted fog beats one with a wrong light count, so surplus fog does not spoil
  // the fit.
  const Case cases[] = {
      {"exact", {entry(0, 1, 0, 0, 0), entry(0, 2, 0, 0, 0)}, request(0, 2, 0, 0, 0), 1, true},
      {"too few lights",
       {entry(0, 1, 0, 0, 0), entry(0, 2, 0, 0, 0)},
       request(0, 3, 0, 0, 0),
       1,
       false},
      {"a looping entry takes fewer lights softly",
       {entry(0, 4, 0, 0, 0), entry(0x1, 4, 0, 0, 0)},
       request(0, 2, 0, 0, 0),
       1,
       true},
      {"the first fitting entry with the lowest soft score",
       {entry(0x1, 3, 0, 0, 0), entry(0x1, 2, 0, 0, 0), entry(0x3, 2, 0, 0, 0)},
       request(0, 1, 0, 0, 0),
       1,
       true},
      {"no fog asked: an entry with fog is soft",
       {entry(0, 1, 0, 1, 0), entry(0, 2, 0, 0, 0)},
       request(0, 1, 0, 0, 0),
       0,
       true},
      {"fog asked", {entry(0, 1, 0, 0, 0), entry(0, 1, 0, 2, 0)}, request(0, 1, 0, 2, 0), 1, true},
      {"missing request flags",
       {entry(0, 1, 0, 0, 0), entry(0x20, 1, 0, 0, 0)},
       request(0x20, 1, 0, 0, 0),
       1,
       true},
      {"shadow flags differ",
       {entry(0, 1, 0, 0, 1), entry(0, 1, 0, 0, 3)},
       request(0, 1, 0, 0, 3),
       1,
       true},
  };
  for (const Case& c : cases) {
    ShaderLibraryContent content = EmptyLibrary();
    content.lighting = c.entries;
    ExpectBest(
        content, [&](const CShaderFile& l, bool* fits) { return l.FindLighting(c.request, fits); },
        c.index, c.exact, c.what);
  }
}

TEST(ShaderFileMatch, StageScores) {
  auto entry = [](uint32_t flags, uint32_t count) {
    fixtures::ShaderLibraryStageEntry e;
    e.flags = flags;
    e.count = count;
    return e;
  };
  auto request = [](uint32_t flags, uint32_t count) {
    S_STAGE_REQUEST q;
    q.flags = flags;
    q.count = count;
    return q;
  };
  struct Case {
    const char* what;
    std::vector<fixtures::ShaderLibraryStageEntry> entries;
    S_STAGE_REQUEST request;
    int32_t index;
    bool exact;
  };
  // A request for two stages whose second stage asks for mode value 3. The entry below matches it,
  // while a plain two-stage entry agrees on the count only.
  S_STAGE_REQUEST modes = request(0, 2);
  modes.words[1][0] = 3;
  fixtures::ShaderLibraryStageEntry withModes = entry(0, 2);
  withModes.words[1][0] = 3;
  // With flag 1, an entry of four stages is preferred for two over an unflagged entry of three.
  // With flag 2, the mode value of the second stage is not compared, so the plain entry fits. The
  // last row shows that a lone entry is returned even when it is far off, with the fit reported as
  // inexact.
  const Case cases[] = {
      {"stage counts", {entry(0, 1), entry(0, 2), entry(0, 3)}, request(0, 2), 1, true},
      {"flag 1 takes more stages cheaply", {entry(0x1, 4), entry(0, 3)}, request(0, 2), 0, true},
      {"a further stage's modes", {entry(0, 2), withModes}, modes, 1, true},
      {"flag 2 ignores further stages", {entry(0x2, 2), entry(0, 1)}, modes, 0, true},
      {"sphere map missing", {entry(0, 1), entry(0x20, 1)}, request(0x20, 1), 1, true},
      {"0x80 without 0x20 is dropped", {entry(0, 1)}, request(0x80, 1), 0, true},
      {"nothing near", {entry(0, 8)}, request(0, 1), 0, false},
  };
  for (const Case& c : cases) {
    ShaderLibraryContent content = EmptyLibrary();
    content.stages = c.entries;
    ExpectBest(
        content, [&](const CShaderFile& l, bool* fits) { return l.FindStages(c.request, fits); },
        c.index, c.exact, c.what);
  }
}

// ---- Streaming -------------------------------------------------------------------------

using ShaderFileStreamTest = fstest::FsFixture;

// OpenStreaming takes over the file handle. It closes it at once when there is no program to read
// later, keeps it open while programs may still be made, and closes it when the library is
// refused.
TEST_F(ShaderFileStreamTest, StreamingKeepsTheFileOnlyWhileProgramsRemain) {
  fixtures::RecordingDeviceHost host;
  ASSERT_NE(host.Device(), nullptr);
  folder_.Write("empty.lib", WriteShaderLibrary(EmptyLibrary()));
  folder_.Write("programs.lib", WriteShaderLibrary(LibraryWithPrograms()));
  uint64_t file = 0;
  ASSERT_EQ(fs_->OpenFile("host:empty.lib", +FsOpen::Read, 1, &file, 0, false), 0);
  CShaderFile* library = CShaderFile::OpenStreaming(file, &host.Heap(), &host.Heap());
  ASSERT_NE(library, nullptr);
  EXPECT_FALSE(library->HasOpenFile());
  EXPECT_FALSE(library->HasSource());
  EXPECT_EQ(fs_->GetSize(file), 0u);  // the handle is closed
  library->Release();

  ASSERT_EQ(fs_->OpenFile("host:programs.lib", +FsOpen::Read, 1, &file, 0, false), 0);
  library = CShaderFile::OpenStreaming(file, &host.Heap(), &host.Heap());
  ASSERT_NE(library, nullptr);
  EXPECT_TRUE(library->HasOpenFile());
  // Made in the opposite order to the other tests, pixel program 1 first, so programs must not
  // depend on being read from the file in sequence.
  CDX9HLPixelShader* ps = library->CreatePixelProgram(host.Device(), 1);
  CDX9HLVertexShader* vs = library->CreateVertexProgram(host.Device(), 0);
  ASSERT_NE(ps, nullptr);
  ASSERT_NE(vs, nullptr);
  ps->Release();
  vs->Release();
  // For a streamed library, giving up the source closes the file, and from then on even a valid
  // program index gives null.
  library->ReleaseSource();
  EXPECT_FALSE(library->HasOpenFile());
  EXPECT_EQ(library->CreatePixelProgram(host.Device(), 0), nullptr);
  library->Release();

  // A refused library closes the file it was given.
  std::vector<uint8_t> bad = WriteShaderLibrary(LibraryWithPrograms());
  bad[0] = 'X';
  folder_.Write("bad.lib", bad);
  ASSERT_EQ(fs_->OpenFile("host:bad.lib", +FsOpen::Read, 1, &file, 0, false), 0);
  EXPECT_EQ(CShaderFile::OpenStreaming(file, &host.Heap(), &host.Heap()), nullptr);
  EXPECT_EQ(fs_->GetSize(file), 0u);
}

}  // namespace
}  // namespace obgl
