// Debug HUD and HUD text writer: header line, page navigation and the cell grid.
#include "engine/hud/head_up_display.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "engine/hud/hud_text_writer.h"
#include "tests/engine/gfx/device_fixture.h"

namespace obgl {
namespace {

using testing::DeviceTest;

struct Cell {
  char c;
  uint32_t colour;  // D3DCOLOR
  float left, top;
};

// Opens a frame and a 2D pass before the test body, so the HUD and the writer can draw at once,
// and reads the output back from the recorded device calls. Tear-down closes the pass before the
// frame and gives back the HUD reference if a HUD exists.
class HudTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
    ASSERT_TRUE(device_->BeginFrame(kClearColour, 0, 1.0f, 0));
    ASSERT_TRUE(device_->Begin2D());
    writer_.InitAscii(device_, 0, 0, 80, 16, nullptr, 0);
    // Taken last, so Cells() skips the device calls of the set-up. A test that looks twice has to
    // move the mark, or the earlier cells are decoded again.
    mark_ = Log().Mark();
  }
  void TearDown() override {
    device_->End2D();
    device_->EndFrame();
    if (CHeadUpDisplay* hud = CHeadUpDisplay::GetHud()) hud->Release();
    DeviceTest::TearDown();
  }
  // The cells drawn since the set-up, decoded from the 2D vertex buffer.
  std::vector<Cell> Cells() {
    // Glyphs still waiting in the batch have no draw call in the log yet.
    device_->Flush2DBatch();
    std::vector<Cell> cells;
    const gfx9::IDirect3DVertexBuffer9* vb = State().streams[0].buffer;
    if (!vb) return cells;
    for (const gfx9::Call& call : Log().CallsSince(mark_)) {
      if (call.op != gfx9::Op::kDrawIndexedPrimitive) continue;
      // Arguments 2 and 3 of DrawIndexedPrimitive are the lowest vertex index and the vertex
      // count; four vertices make one glyph.
      const auto first = static_cast<uint32_t>(call.Arg(2));
      for (uint32_t v = first; v < first + call.Arg(3); v += 4) {
        float f[7];
        // A vertex is 28 bytes, read as seven floats: x and y at 0 and 1, the colour's bits at 4,
        // u and v at 5 and 6. The first vertex of a quad is its top left corner.
        std::memcpy(f, vb->Data() + v * 28, sizeof f);
        // The font sheet has 16 columns and 8 rows: u = 1/16 and v = 4/8 give column 1 of row 4,
        // and 4 * 16 + 1 = 65 is 'A'. Rounding absorbs small texel offsets.
        const int col = static_cast<int>(std::lround(f[5] * 16.0f));
        const int row = static_cast<int>(std::lround(f[6] * 8.0f));
        uint32_t colour;
        std::memcpy(&colour, &f[4], 4);
        // Adding 0.5 undoes the half-pixel shift that lines up texels with pixels in Direct3D 9.
        cells.push_back({static_cast<char>(row * 16 + col), colour, f[0] + 0.5f, f[1] + 0.5f});
      }
    }
    return cells;
  }
  static std::string Text(const std::vector<Cell>& cells) {
    std::string s;
    for (const Cell& c : cells) s += c.c;
    return s;
  }

  CHudTextWriter writer_;
  size_t mark_ = 0;
};

// Pages live on the test's stack, hence the empty Destroy(). Building one is enough to add it to
// the HUD.
class TestPage final : public CHeadUpDisplayResource {
 public:
  explicit TestPage(const char* name, CDX9GraphicsDevice* device) : name_(name), device_(device) {}
  const char* GetName() const override { return name_; }
  CDX9GraphicsDevice* GetDevice() const override { return device_; }
  void Destroy() override {}

 private:
  const char* name_;
  CDX9GraphicsDevice* device_;
};

TEST_F(HudTest, HeaderWithNoPages) {
  CHeadUpDisplay* hud = CHeadUpDisplay::CreateHud(&heap_);
  ASSERT_NE(hud, nullptr);
  // A second call hands back the same HUD without adding a reference.
  EXPECT_EQ(CHeadUpDisplay::CreateHud(&heap_), hud);
  EXPECT_EQ(hud->GetRefCount(), 1);
  hud->SetDevice(device_);
  hud->SetEnabled(true);
  hud->Draw(&writer_);
  const std::vector<Cell> cells = Cells();
  EXPECT_EQ(Text(cells), "-- OBGL HUD( 0)[NO_ENTRY] --");
  // The chunks alternate between the header colour and the value colour.
  const uint32_t header = 0xAF2FAF2Fu, value = 0xAFAFAF5Fu;  // as D3DCOLOR: red and blue swapped
  const std::string text = Text(cells);
  // Spaces are drawn as cells too, so a position in the text is also an index into the cells.
  EXPECT_EQ(cells[text.find("--")].colour, header);
  EXPECT_EQ(cells[text.find(" 0")].colour, value);
  EXPECT_EQ(cells[text.find(")[")].colour, header);
  EXPECT_EQ(cells[text.find("NO_ENTRY")].colour, value);
  EXPECT_EQ(cells[text.find("] --")].colour, header);
  EXPECT_EQ(writer_.Line(), 1);
  EXPECT_EQ(writer_.Column(), 0);
}

TEST_F(HudTest, HeaderNamesTheCurrentPageOrWhyItCannotDraw) {
  CHeadUpDisplay* hud = CHeadUpDisplay::CreateHud(&heap_);
  hud->SetDevice(device_);
  // This page shares the HUD's device but has no draw routine, which gives INVALID; the other has
  // a routine but not the device, which gives OTHER.
  TestPage page("STATS", device_);
  TestPage other("FAR", nullptr);
  other.drawRoutine = [](CHeadUpDisplayResource*, CHudTextWriter*, CHudInput*, CHudInput*,
                         CHudInput*) {};
  EXPECT_EQ(hud->GetPageCount(), 2);
  hud->Draw(&writer_);
  EXPECT_EQ(Text(Cells()), "-- OBGL HUD( 2)[DISABLE] --");
  hud->SetEnabled(true);
  mark_ = Log().Mark();
  hud->Draw(&writer_);
  EXPECT_EQ(Text(Cells()), "-- OBGL HUD( 2)[STATS(INVALID)] --");
  hud->SelectPage(&other);
  mark_ = Log().Mark();
  hud->Draw(&writer_);
  EXPECT_EQ(Text(Cells()), "-- OBGL HUD( 2)[FAR(OTHER)] --");
  // Removing the current page switches the HUD off and falls back to the page that is left.
  hud->RemovePage(&other);
  EXPECT_FALSE(hud->IsEnabled());
  EXPECT_EQ(hud->GetCurrentPage(), &page);
}

class Keys final : public CHudInput {
 public:
  bool IsActive() const override { return true; }
  // True if any bit of the mask is held, so a query for both modifiers at once would pass with
  // just one of them.
  bool HasModifiers(uint32_t mask) const override { return (modifiers & mask) != 0; }
  bool WasPressed(uint32_t key) const override { return key == pressed; }
  void GetPosition(int32_t& x, int32_t& y) const override { x = y = 0; }
  void Destroy() override {}
  uint32_t modifiers = kHudModifierA | kHudModifierB;
  uint32_t pressed = 0;
};

TEST_F(HudTest, NavigationWrapsAroundThePages) {
  CHeadUpDisplay* hud = CHeadUpDisplay::CreateHud(&heap_);
  hud->SetDevice(device_);
  Keys keys;
  keys.SetRefCount(1);
  hud->SetKeyInput(&keys);
  EXPECT_EQ(keys.GetRefCount(), 2);
  TestPage a("A", device_), b("B", device_), c("C", device_);
  keys.pressed = kHudToggleKey;
  hud->Draw(&writer_);
  EXPECT_TRUE(hud->IsEnabled());
  // The first page, A, is current, so stepping back wraps to C, and stepping forward from there
  // wraps to A.
  keys.pressed = kHudPreviousKey;
  hud->Draw(&writer_);
  EXPECT_EQ(hud->GetCurrentPage(), &c);
  keys.pressed = kHudNextKey;
  hud->Draw(&writer_);
  EXPECT_EQ(hud->GetCurrentPage(), &a);
  keys.modifiers = kHudModifierA;  // not a navigation frame
  hud->Draw(&writer_);
  EXPECT_EQ(hud->GetCurrentPage(), &a);
  // The HUD is released in tear-down, after keys has gone out of scope, so the input is detached
  // here.
  hud->SetKeyInput(nullptr);
  EXPECT_EQ(keys.GetRefCount(), 1);
}

TEST_F(HudTest, WriterWrapsAndSkipsCharactersOutsideTheRange) {
  // One column of 16-pixel lines starting at (8, 4): the B wraps to x = 8 and y = 4 + 16 = 20.
  writer_.InitAscii(device_, 8, 4, 1, 16, nullptr, 0);
  writer_.Print("AB");
  std::vector<Cell> cells = Cells();
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0].left, 8.0f);
  EXPECT_EQ(cells[0].top, 4.0f);
  EXPECT_EQ(cells[1].left, 8.0f);
  EXPECT_EQ(cells[1].top, 20.0f);
  writer_.InitAscii(device_, 0, 0, 10, 16, nullptr, 0);
  ASSERT_TRUE(writer_.PushCharRange('a', 'z'));
  EXPECT_FALSE(writer_.PushCharRange('0', '9'));
  mark_ = Log().Mark();
  // The Y and the exclamation mark are not drawn but still advance the column, hence 4 below.
  writer_.Print("xY!z");
  EXPECT_EQ(Text(Cells()), "xz");
  EXPECT_EQ(writer_.Column(), 4);
  EXPECT_TRUE(writer_.PopCharRange());
  // A second origin is refused while one is pushed. The push starts at column 0, and the pop
  // brings back the earlier column.
  EXPECT_TRUE(writer_.PushOrigin(100, 100));
  EXPECT_FALSE(writer_.PushOrigin(200, 200));
  EXPECT_EQ(writer_.Column(), 0);
  EXPECT_TRUE(writer_.PopOrigin());
  EXPECT_EQ(writer_.Column(), 4);
}

int g_pageLine = -1;

TEST_F(DeviceTest, DeviceHudTextPrintsStatisticsLinesOnlyAboveLevelZero) {
  ASSERT_TRUE(ResetDevice());
  CHeadUpDisplay* hud = CHeadUpDisplay::CreateHud(&heap_);
  hud->SetDevice(device_);
  hud->SetEnabled(true);
  TestPage page("LINES", device_);
  page.drawRoutine = [](CHeadUpDisplayResource*, CHudTextWriter* writer, CHudInput*, CHudInput*,
                        CHudInput*) { g_pageLine = writer->Line(); };
  CHudTextWriter writer;
  for (const auto& [level, line] : {std::pair{0, 2}, std::pair{1, 6}}) {
    writer.InitAscii(device_, 0, 0, 80, 16, nullptr, 0);
    device_->SetHudTextWriter(&writer, level);
    device_->SetBlendMode(0x114400);
    ASSERT_TRUE(device_->BeginFrame(kClearColour, 0, 1.0f, 0));
    device_->EndFrame();
    EXPECT_EQ(g_pageLine, line) << level;
    EXPECT_EQ(device_->GetBlendMode(), 0x114400u);  // the HUD pass restores what it changed
    EXPECT_GE(device_->DrawCalls2D(), 0);
  }
  // The device must not keep a pointer to the local writer beyond this body.
  device_->SetHudTextWriter(nullptr, 0);
  hud->SetDevice(nullptr);
  hud->Release();
}

struct Lines {
  std::vector<std::string> seen;
};

TEST_F(HudTest, ConsoleEditsTheBufferAndReportsCompletedLines) {
  char buffer[8] = {};
  Lines lines;
  writer_.SetConsole(
      buffer, sizeof buffer,
      [](const char* line, int32_t length, void* user) {
        // The line is copied by its length, since the console goes on editing the buffer after the
        // callback returns.
        static_cast<Lines*>(user)->seen.emplace_back(line, static_cast<size_t>(length));
      },
      &lines, 1);
  for (char c : std::string("abc")) writer_.FeedConsole(static_cast<uint8_t>(c));
  writer_.FeedConsole(static_cast<uint8_t>(HudConsoleKey::Left));
  writer_.FeedConsole('X');  // insert before 'c'
  EXPECT_STREQ(buffer, "abXc");
  // The cursor sits behind the X, so Backspace removes that; Delete then takes the 'c' at the
  // cursor.
  writer_.FeedConsole(static_cast<uint8_t>(HudConsoleKey::Backspace));
  EXPECT_STREQ(buffer, "abc");
  writer_.FeedConsole(static_cast<uint8_t>(HudConsoleKey::Delete));
  EXPECT_STREQ(buffer, "ab");
  writer_.SetConsoleOverwrite(true);
  writer_.FeedConsole(static_cast<uint8_t>(HudConsoleKey::Left));
  writer_.FeedConsole('Z');
  EXPECT_STREQ(buffer, "aZ");
  writer_.FeedConsole(static_cast<uint8_t>(HudConsoleKey::LineFeed));
  ASSERT_EQ(lines.seen.size(), 1u);
  EXPECT_EQ(lines.seen[0], "aZ");
  // "aZ" and its line feed fill three of the seven usable places, so 1 to 4 fit and 5 to 8 are
  // dropped.
  for (char c : std::string("12345678")) writer_.FeedConsole(static_cast<uint8_t>(c));
  EXPECT_STREQ(buffer, "aZ\n1234");  // full: the zero always fits
  writer_.FeedConsole(1);            // not printable: ignored
  EXPECT_EQ(writer_.ConsoleLength(), 7);
}

TEST_F(HudTest, ConsoleDrawsItsTextAndCursor) {
  char buffer[16] = "hi";
  // Text already in the buffer is taken over with the cursor behind it: two 8-pixel glyphs put the
  // cursor at x = 16.
  writer_.SetConsole(buffer, sizeof buffer, nullptr, nullptr, 0);
  writer_.DrawConsole(true);
  const std::vector<Cell> cells = Cells();
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(Text(cells).substr(0, 2), "hi");
  EXPECT_EQ(cells[2].c, '\x7F');  // insert mode: a bar in the block cell's texels
  EXPECT_EQ(cells[2].left, 16.0f);
  mark_ = Log().Mark();
  writer_.Home();
  writer_.DrawConsole(false);
  EXPECT_EQ(Cells().size(), 2u);
}

}  // namespace
}  // namespace obgl
