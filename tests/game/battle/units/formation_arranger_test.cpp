#include "game/battle/units/formation_arranger.h"

#include "engine/core/memory_allocator.h"
#include "fixtures/battle/formation_template_file.h"
#include "fixtures/owinsys/link_archive_builder.h"
#include "fixtures/save/temp_cloud.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "lib/owinsys/system/process_log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using battle_math::IntVec;

class FormationArrangerTest : public ::testing::Test {
 protected:
  FormationArrangerTest() : block_(new std::uint8_t[kArea]) {
    EXPECT_TRUE(allocator_.Initialize(block_.get(), kArea, 4, 4, 16));
  }
  void SetUp() override {
    ASSERT_TRUE(arranger_.Init(&allocator_));
    Load(fixtures::FormationTemplateBytes(fixtures::StandardFormationTemplate()));
  }
  void TearDown() override {
    arranger_.Release();
    EXPECT_EQ(allocator_.GetUsedSize(), 0u);
  }
  bool Load(const std::vector<std::uint8_t>& bytes) {
    return arranger_.LoadTemplateBytes(bytes.data(), bytes.size());
  }

  static constexpr std::size_t kArea = 1 << 20;
  std::unique_ptr<std::uint8_t[]> block_;
  obgl::CMemoryAllocator allocator_;
  CKaisenArranger arranger_;
};

std::vector<const KaisenAnchor*> AnchorsOf(const CKaisenArranger::AnchorPool& pool,
                                           std::uint32_t bucket) {
  std::vector<const KaisenAnchor*> out;
  for (auto* n = pool.Head(bucket); n != nullptr; n = n->next) out.push_back(&n->payload);
  return out;
}

TEST_F(FormationArrangerTest, TheLaterOfTwoAnchorsAtOnePlaceWins) {
  const auto anchors = AnchorsOf(arranger_.Template(), 0);
  ASSERT_EQ(anchors.size(), 11u);  // 12 in the file, one place listed twice
  // The repeated anchor keeps its place in the list and takes the later values.
  EXPECT_EQ(anchors[2]->x, 4096);
  EXPECT_EQ(anchors[2]->y, 1024);
  EXPECT_EQ(anchors[2]->radius, 1536);
  EXPECT_EQ(anchors[2]->value, 12);
  // The officer anchors: one, two and three per bucket, all marked as officer slots.
  for (std::uint32_t b = 0; b < 3; ++b) {
    const auto officers = AnchorsOf(arranger_.OfficerAnchors(), b);
    ASSERT_EQ(officers.size(), b + 1);
    for (const KaisenAnchor* a : officers) EXPECT_EQ(a->flags, kKaisenAnchorOfficer);
  }
}

TEST_F(FormationArrangerTest, ResetUnitAdaptsTheTemplateFlagsToTheTroops) {
  const struct {
    bool keep20, keep10;
    std::uint16_t spreadFlags;  // the first anchor: 0x100 in the file
    std::uint16_t flags10;      // the fifth: 0x10
    std::uint16_t flags20;      // the sixth: 0x20
  } cases[] = {
      {false, false, 0x100, 0x0, 0x0},
      {true, false, 0x120, 0x0, 0x20},
      {false, true, 0x100, 0x10, 0x0},
      {true, true, 0x120, 0x10, 0x20},
  };
  for (const auto& c : cases) {
    arranger_.ResetUnit(3, c.keep20, c.keep10);
    const auto anchors = AnchorsOf(*arranger_.UnitAnchors(3), 0);
    ASSERT_EQ(anchors.size(), 11u);
    EXPECT_EQ(anchors[0]->flags, c.spreadFlags) << c.keep20 << c.keep10;
    EXPECT_EQ(anchors[4]->flags, c.flags10) << c.keep20 << c.keep10;
    EXPECT_EQ(anchors[5]->flags, c.flags20) << c.keep20 << c.keep10;
    EXPECT_EQ(anchors[6]->flags, 0x200) << c.keep20 << c.keep10;
  }
  // Other units and the template are untouched.
  EXPECT_EQ(arranger_.UnitAnchors(4)->Count(0), 0u);
  EXPECT_EQ(AnchorsOf(arranger_.Template(), 0)[0]->flags, 0x100);
  EXPECT_EQ(arranger_.UnitAnchors(18), nullptr);
}

struct GoldenSlot {
  IntVec offset;
  std::int32_t index;
  std::int32_t distanceKey;
  std::int32_t anchorX;
  std::uint16_t anchorFlags;
};

TEST_F(FormationArrangerTest, SlotsAreRepeatable) {
  // One officer, two spread slots, eight sub-units, at the scale of one.
  const GoldenSlot golden[] = {
      {{-2304, -512}, 0, 2360, 1536, 0x40},  // the officer slot
      {{2400, 2085}, 1, 6240, 6144, 0x120},  // spread
      {{3360, -2466}, 2, 7200, 6144, 0x120}, {{1200, -3224}, 3, 5040, 4096, 0x8},
      {{-720, 189}, 4, 3120, 4096, 0x0},     {{-240, -3856}, 5, 3600, 4096, 0x8},
      {{120, -2719}, 6, 3960, 4096, 0x8},    {{-1800, 695}, 7, 2040, 2048, 0x200},
  };
  for (std::int32_t u : {0, 17}) {
    arranger_.ResetUnit(u, true, true);
    for (int run = 0; run < 2; ++run) {
      arranger_.LayoutSlots(1, 2, 8, u, 0, 1024, 1024);
      ASSERT_EQ(arranger_.SlotCount(u), 8);
      for (std::int32_t i = 0; i < 8; ++i) {
        const KaisenSlot* s = arranger_.SlotAt(u, i);
        EXPECT_EQ(s->offset, golden[i].offset) << u << " " << i;
        EXPECT_EQ(s->index, golden[i].index) << i;
        EXPECT_EQ(s->distanceKey, golden[i].distanceKey) << i;
        EXPECT_EQ(s->anchor->x, golden[i].anchorX) << i;
        EXPECT_EQ(s->anchor->flags, golden[i].anchorFlags) << i;
        EXPECT_EQ(arranger_.SlotTemplate(u, i), s->anchor);
      }
    }
  }
  // Beyond the last slot is the last slot.
  EXPECT_EQ(arranger_.SlotAt(0, 40), arranger_.SlotAt(0, 7));
  EXPECT_EQ(arranger_.SlotAt(5, 0), nullptr);
  // The shape: box over the laid-out anchors, extents across, along and across without the
  // outside anchor, and the front, middle and back points of the anchors near the centre line.
  const KaisenLayoutShape& shape = arranger_.Shape(0);
  EXPECT_EQ(shape.boxMin, (IntVec{0, -512}));
  EXPECT_EQ(shape.boxMax, (IntVec{7680, 9728}));
  EXPECT_EQ(shape.extent[0], 10240);
  EXPECT_EQ(shape.extent[1], 7680);
  EXPECT_EQ(shape.extent[2], 8704);
  EXPECT_EQ(shape.front, (IntVec{2304, 0}));
  EXPECT_EQ(shape.middle, (IntVec{-256, 0}));
  EXPECT_EQ(shape.back, (IntVec{-2816, 0}));
}

TEST_F(FormationArrangerTest, OfficerSlotsComeFromTheBucketOfTheirCountNearestFirst) {
  arranger_.ResetUnit(1, false, false);
  arranger_.LayoutSlots(2, 2, 12, 1, 0, 512, 1024);
  ASSERT_EQ(arranger_.SlotCount(1), 12);
  // Bucket 1's two anchors, (2560, 4096) being nearer the centre (3840, 4608) than
  // (1024, 3072); offsets at half scale.
  EXPECT_EQ(arranger_.SlotAt(1, 0)->anchor->x, 2560);
  EXPECT_EQ(arranger_.SlotAt(1, 0)->offset, (IntVec{-640, -256}));
  EXPECT_EQ(arranger_.SlotAt(1, 1)->anchor->x, 1024);
  EXPECT_EQ(arranger_.SlotAt(1, 1)->offset, (IntVec{-1408, -768}));
  // Two spread slots after them, plain slots after those.
  for (std::int32_t i = 0; i < 12; ++i) {
    const std::uint16_t flags = arranger_.SlotTemplate(1, i)->flags;
    EXPECT_EQ((flags & kKaisenAnchorOfficer) != 0, i < 2) << i;
    EXPECT_EQ((flags & kKaisenAnchorSpread) != 0, i == 2 || i == 3) << i;
    EXPECT_EQ(flags & (kKaisenAnchorSkipA | kKaisenAnchorSkipB), 0) << i;
  }
  EXPECT_EQ(arranger_.SampleShortfalls(), 0);
}

TEST_F(FormationArrangerTest, ATemplateWithoutSpreadAnchorsEndsAfterBoundedSampling) {
  ASSERT_TRUE(Load(fixtures::FormationTemplateBytes(fixtures::FormationTemplateWithoutSpread())));
  arranger_.ResetUnit(2, true, true);
  arranger_.LayoutSlots(1, 2, 10, 2, 0, 1024, 1024);
  // The officer slot alone: no anchor holds a spread slot, so the rest take the last slot.
  EXPECT_EQ(arranger_.SlotCount(2), 1);
  EXPECT_EQ(arranger_.SlotAt(2, 9), arranger_.SlotAt(2, 0));
  EXPECT_EQ(arranger_.SampleShortfalls(), 1);
  // Without officers the layout still holds one slot, at the centre.
  arranger_.LayoutSlots(0, 2, 10, 2, 0, 1024, 1024);
  ASSERT_EQ(arranger_.SlotCount(2), 1);
  EXPECT_EQ(arranger_.SlotAt(2, 4)->offset, (IntVec{0, 0}));
  EXPECT_EQ(arranger_.SampleShortfalls(), 2);
  // Plain slots alone are found as usual.
  arranger_.LayoutSlots(1, 0, 10, 2, 0, 1024, 1024);
  EXPECT_EQ(arranger_.SlotCount(2), 10);
}

// An anchor (or its radius) far beyond the battle field is a damaged template: refused whole
// and told in the log, as a short one is, so that no layout's box or sampling overflows.
TEST_F(FormationArrangerTest, AnAnchorBeyondTheBattleFieldRefusesTheTemplate) {
  const auto damaged = [](auto change) {
    fixtures::FormationTemplateContent content = fixtures::StandardFormationTemplate();
    change(content);
    return fixtures::FormationTemplateBytes(content);
  };
  const std::vector<std::vector<std::uint8_t>> files = {
      damaged([](auto& c) { c.anchors[2].x = 2'000'000'000; }),
      damaged([](auto& c) { c.anchors[0].y = -2'147'482'112; }),
      damaged([](auto& c) { c.anchors[1].radius = 2'147'483'647; }),
      damaged([](auto& c) { c.officers[4].x = -200'000; }),
  };
  for (const auto& bytes : files) {
    CProcessLog::Instance().Flush();  // kept lines are dropped at 500: start clear of that
    const std::size_t lines = CProcessLog::Instance().PendingCount();
    EXPECT_FALSE(Load(bytes));
    EXPECT_EQ(CProcessLog::Instance().PendingCount(), lines + 1);
    EXPECT_EQ(arranger_.Template().Count(0), 0u);
    EXPECT_EQ(arranger_.OfficerAnchors().Total(), 0u);
  }
  // At the field's reach the template still loads.
  EXPECT_TRUE(Load(damaged([](auto& c) { c.anchors[2].x = 108 * 1024; })));
}

TEST_F(FormationArrangerTest, ATruncatedTemplateGivesUnitsNoAnchorsAndLayoutsDoNothing) {
  arranger_.ResetUnit(0, true, true);
  arranger_.LayoutSlots(1, 2, 8, 0, 0, 1024, 1024);
  ASSERT_EQ(arranger_.SlotCount(0), 8);
  const KaisenSlot before = *arranger_.SlotAt(0, 3);
  const std::vector<std::vector<std::uint8_t>> short_files = {
      fixtures::TruncatedFormationTemplateBytes(),
      {},
      {1, 0},
      // A count past the bytes present, and a negative count.
      {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0},
      {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0},
  };
  for (const auto& bytes : short_files) {
    EXPECT_FALSE(Load(bytes)) << bytes.size();
    EXPECT_EQ(arranger_.Template().Count(0), 0u) << bytes.size();
    EXPECT_EQ(arranger_.OfficerAnchors().Total(), 0u) << bytes.size();
    arranger_.ResetUnit(0, true, true);
    EXPECT_EQ(arranger_.UnitAnchors(0)->Count(0), 0u);
    arranger_.LayoutSlots(1, 2, 8, 0, 0, 1024, 1024);
    // The slots stay as they were.
    EXPECT_EQ(arranger_.SlotCount(0), 8);
    EXPECT_EQ(arranger_.SlotAt(0, 3)->offset, before.offset);
  }
  // A whole file loads again.
  EXPECT_TRUE(Load(fixtures::FormationTemplateBytes(fixtures::StandardFormationTemplate())));
  EXPECT_EQ(arranger_.Template().Count(0), 11u);
}

TEST_F(FormationArrangerTest, SlotPointsTurnWithTheHeading) {
  arranger_.ResetUnit(0, true, true);
  arranger_.LayoutSlots(1, 2, 8, 0, 0, 1024, 1024);
  const IntVec offset = arranger_.SlotAt(0, 1)->offset;  // (2400, 2085)
  const struct {
    IntVec heading;
    IntVec turned;
  } cases[] = {
      {{32768, 0}, offset},
      {{0, 32768}, {-offset.y, offset.x}},
      {{-32768, 0}, {-offset.x, -offset.y}},
      {{23170, 23170},
       {(23170LL * 2400 - 23170LL * 2085) / 32768, (2400LL * 23170 + 23170LL * 2085) / 32768}},
  };
  for (const auto& c : cases) {
    IntVec out{};
    arranger_.SlotPoint(&out, {50000, 60000}, c.heading, 0, 0, 1, {10, -20});
    EXPECT_EQ(out, (IntVec{50000 + 10 + c.turned.x, 60000 - 20 + c.turned.y}))
        << c.heading.x << "," << c.heading.y;
  }
}

TEST_F(FormationArrangerTest, ScatterTablesSampleTheHaltonSequence) {
  arranger_.MakeScatterTables(1, 3);
  const IntVec first[6] = {{0, 56}, {0, -145}, {0, 23}, {0, 248}, {0, -223}, {0, -110}};
  for (std::int32_t t = 0; t < 6; ++t) {
    const auto& table = arranger_.ScatterTable(t);
    ASSERT_EQ(table.count, 6u) << t;
    EXPECT_EQ(table.capacity, 11u);
    EXPECT_EQ(table.items[0], first[t]) << t;
    // Ordinary blocks spread over 341 units, officers' guards over 682.
    const std::int32_t half = t < 3 ? 341 / 2 : 682 / 2;
    for (std::uint32_t i = 0; i < table.count; ++i) {
      EXPECT_LE(std::abs(table.items[i].x), half) << t << " " << i;
      EXPECT_LE(std::abs(table.items[i].y), half) << t << " " << i;
    }
  }
  // Table 0's second point is Halton index 3: (0.75, 1/9).
  EXPECT_EQ(arranger_.ScatterTable(0).items[1], (IntVec{85, -132}));
  // Table 3 starts 48 points further on at twice the spread.
  EXPECT_EQ(arranger_.ScatterTable(3).items[1], (IntVec{202, -130}));
}

TEST_F(FormationArrangerTest, LoadTemplateReadsFile326AndAMissingFileChangesNothing) {
  fixtures::CTempFolder folder;
  SetHostFolder(folder.Path());
  fixtures::FormationTemplateContent content = fixtures::FormationTemplateWithoutSpread();
  content.anchors.resize(4);
  ASSERT_TRUE(fixtures::WriteResourceArchives(
      folder.Path(), fixtures::kFullArchiveCounts,
      {{kKaisenFormationFile, fixtures::FormationTemplateBytes(content)}}));
  // Before the archives are open nothing can be read: the template stays as it was.
  EXPECT_FALSE(arranger_.LoadTemplate());
  EXPECT_EQ(arranger_.Template().Count(0), 11u);
  ASSERT_TRUE(CDataFileLoader::Init());
  EXPECT_TRUE(arranger_.LoadTemplate());
  EXPECT_EQ(arranger_.Template().Count(0), 4u);
  EXPECT_EQ(arranger_.Template().Head(0)->payload.x, 6144);
  CDataFileLoader::Destroy();
  SetHostFolder("");
}

TEST_F(FormationArrangerTest, InitFailsCleanlyOnASmallHeap) {
  arranger_.Release();
  std::unique_ptr<std::uint8_t[]> small(new std::uint8_t[8192]);
  obgl::CMemoryAllocator tight;
  ASSERT_TRUE(tight.Initialize(small.get(), 8192, 4, 4, 16));
  EXPECT_FALSE(arranger_.Init(&tight));
  arranger_.Release();
  EXPECT_EQ(tight.GetUsedSize(), 0u);
  EXPECT_EQ(arranger_.SlotCount(0), 0);
}

}  // namespace
