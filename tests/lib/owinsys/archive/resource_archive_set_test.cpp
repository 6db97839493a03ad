// The fixture's resource archive set writes each archive as the archive builder builds it,
// again and again and with entries replaced.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "fixtures/owinsys/link_archive_builder.h"
#include "lib/owinsys/archive/archive_format.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace {

using fixtures::Bytes;

// Small archives of differing lengths. Archive 5 needs at least three entries for the replaced id
// below.
constexpr std::array<uint32_t, 8> kSmallCounts = {4, 3, 2, 5, 1, 6, 2, 3};

// Binary mode keeps line-end bytes as they are on platforms that translate them.
Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Archive a as the builder makes it: each id's bytes from `entries`, else its sample.
Bytes Expected(size_t a, const std::map<uint32_t, Bytes>& entries) {
  // Even archives are built with 16 and odd ones with 2048; the comparison is byte for byte, so
  // this choice has to match the set's.
  fixtures::LinkArchiveBuilder builder(a % 2 == 0 ? 16 : 2048);
  for (uint32_t i = 0; i < kSmallCounts[a]; ++i) {
    const uint32_t id = link_archive::kIdBounds[a] + i;
    const auto given = entries.find(id);
    builder.Add(given != entries.end() ? given->second : fixtures::SampleResource(id).stored);
  }
  return builder.Build();
}

TEST(ResourceArchiveSet, EveryWriteGivesTheBuiltArchivesWithTheReplacedEntriesInTheirsAlone) {
  const uint32_t given = link_archive::kIdBounds[1];
  const uint32_t replaced = link_archive::kIdBounds[5] + 2;
  // The set has a replacement of its own, which must appear in each write unless that write
  // overrides it.
  const fixtures::ResourceArchiveSet set(kSmallCounts, {{given, Bytes{1, 2, 3}}});
  struct Case {
    const char* what;
    std::map<uint32_t, Bytes> replace;
  };
  // The order matters, as one set serves the cases in turn: the last one repeats the first to show
  // that replacements last for a single write.
  const Case cases[] = {
      {"first write", {}},
      {"written again", {}},
      {"an entry replaced", {{replaced, Bytes{9, 8}}}},
      {"the set's own entry replaced", {{given, Bytes{7}}}},
      {"after the replacements", {}},
  };
  for (const Case& c : cases) {
    owtest::TempDir dir;
    ASSERT_TRUE(set.WriteTo(dir.Path().string(), c.replace)) << c.what;
    std::map<uint32_t, Bytes> entries = c.replace;
    // merge leaves keys that are present alone, so the write's own replacement wins: {7} stays and
    // {1, 2, 3} is not taken.
    entries.merge(std::map<uint32_t, Bytes>{{given, Bytes{1, 2, 3}}});
    for (size_t a = 0; a < kSmallCounts.size(); ++a)
      EXPECT_EQ(ReadAll(dir.File(link_archive::kPaths[a])), Expected(a, entries))
          << c.what << ", archive " << a;
  }
}

TEST(ResourceArchiveSet, AFolderThatCannotBeMadeIsAFailedWrite) {
  owtest::TempDir dir;
  // A regular file stands where the folder is wanted, so creating the folder has to fail.
  std::ofstream(dir.File("file")) << "x";
  const fixtures::ResourceArchiveSet set(kSmallCounts, {});
  EXPECT_FALSE(set.WriteTo(dir.File("file")));
}

}  // namespace
