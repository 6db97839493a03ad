// The fill and shape elements on the recording device: the drawn rectangle, clipping, hit
// tests, rectangle shapes pulled onto their clip, and the default state they leave.
#include <gtest/gtest.h>

#include "game/ui/elements/fill_element.h"
#include "game/ui/elements/shape_element.h"
#include "tests/game/ui/element_recorder.h"

namespace {

using uitest::RecordedQuad;

// What every element leaves behind: the default 2D state.
void ExpectDefaultUiState(const obgl::CDX9GraphicsDevice* device) {
  // Begin opens the phase in this state, so a difference here is something the element changed and
  // did not put back for the next one.
  EXPECT_EQ(device->Get2DPixelMode(), kUiDrawModeTextured);
  EXPECT_EQ(device->Get2DPixelShader(), nullptr);
  EXPECT_FALSE(device->GetAlphaTestEnable());
  EXPECT_FALSE(device->GetScissorTestEnable());
}

// DrawOnce takes an element through a whole frame: layout with the clip, Begin, Draw, the state
// check and End. It can be called repeatedly with the same element, as each call lays out again
// and reads only its own frame's quads.
class FillShapeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(recorder_.Device(), nullptr); }
  std::vector<RecordedQuad> DrawOnce(draw_element& element, const CRect* clip = nullptr) {
    element.Layout(clip);
    recorder_.Begin();
    element.Draw();
    // Checked while the 2D phase is still open, before End2D can touch the state.
    ExpectDefaultUiState(recorder_.Device());
    return recorder_.End();
  }
  uitest::ElementRecorder recorder_;
};

TEST_F(FillShapeTest, AFillIsOneUntexturedQuadOfItsRectangle) {
  fill_element fill(10.f, 10.f, 10, 10, 0xFFFF0000u);
  const std::vector<RecordedQuad> quads = DrawOnce(fill);
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].Left(), 10.f);
  EXPECT_EQ(quads[0].Top(), 10.f);
  EXPECT_EQ(quads[0].Width(), 10.f);
  EXPECT_EQ(quads[0].Height(), 10.f);
  EXPECT_EQ(quads[0].c[3].colour, 0xFFFF0000u);
}

TEST_F(FillShapeTest, AFillIsCutByItsClipAndDrawsNothingOutsideItOrWithoutSize) {
  // Four ints mean left, top, right and bottom, while a float position is followed by a width and
  // a height. Writing 10.f here would turn 30 and 40 into a size.
  fill_element fill(10, 10, 30, 40, 0xFF00FF00u);  // from its edges
  const CRect clip(20, 0, 100, 25);
  // The fill spans x 10 to 30 and y 10 to 40. The clip leaves x 20 to 30 and y 10 to 25, hence 10
  // x 15.
  const std::vector<RecordedQuad> cut = DrawOnce(fill, &clip);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].Left(), 20.f);
  EXPECT_EQ(cut[0].Width(), 10.f);
  EXPECT_EQ(cut[0].Height(), 15.f);
  const CRect away(100, 100, 120, 120);
  EXPECT_TRUE(DrawOnce(fill, &away).empty());
  for (const CPoint size : {CPoint(0, 10), CPoint(-10, 10), CPoint(10, -1)}) {
    fill_element empty(50.f, 50.f, size.x, size.y, 0xFFFFFFFFu);
    EXPECT_TRUE(DrawOnce(empty).empty()) << size.x << "," << size.y;
  }
}

TEST_F(FillShapeTest, AFillIsHitInsideItsRectangleAndItsClip) {
  fill_element fill(10.f, 10.f, 20, 20, 0xFFFFFFFFu);
  const CRect clip(0, 0, 20, 100);
  // HitTest takes no clip of its own; it goes by the one given to this Layout.
  fill.Layout(&clip);
  EXPECT_TRUE(fill.HitTest(10, 10));
  // Right and bottom borders are exclusive: the last column is 19 because the clip ends at 20, and
  // the last row is 29 because the fill ends at 10 + 20.
  EXPECT_TRUE(fill.HitTest(19, 29));
  EXPECT_FALSE(fill.HitTest(20, 15));  // cut by the clip
  EXPECT_FALSE(fill.HitTest(15, 30));
  EXPECT_FALSE(fill.HitTest(9, 15));
}

TEST_F(FillShapeTest, ARectangleShapeIsPulledOntoItsClipAndALineIsNot) {
  // The offsets count from the origin (100, 50): (-10, 0) with a size of 40 x 20 covers x 90 to
  // 130 and y 50 to 70.
  shape_element rect(CPoint(100, 50), shape_kind::triangle_strip, -10, 0, 40, 20, 0xFF0000FFu);
  EXPECT_EQ(rect.GetNaturalWidth(), 40);
  EXPECT_EQ(rect.GetNaturalHeight(), 20);
  const CRect clip(95, 55, 200, 200);
  rect.Layout(&clip);
  const std::vector<shape_point>& p = rect.DrawnPoints();
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[0].x, 95);  // 90 pulled onto the left border
  EXPECT_EQ(p[0].y, 55);
  EXPECT_EQ(p[3].x, 130);
  EXPECT_EQ(p[3].y, 70);
  shape_element line(CPoint(100, 50), shape_kind::lines,
                     std::vector<shape_point>{{-10, 0, 0xFFFFFFFFu}, {40, 0, 0xFFFFFFFFu}});
  // The line keeps its end at x 90 and its y of 50, although both lie outside the clip: moving the
  // end points of a general shape would change its form.
  line.Layout(&clip);
  EXPECT_EQ(line.DrawnPoints()[0].x, 90);
  EXPECT_EQ(line.DrawnPoints()[1].y, 50);
}

TEST_F(FillShapeTest, SizeAndColourChangesReshapeTheRectangle) {
  shape_element rect(CPoint(0, 0), shape_kind::triangle_strip, CPoint(2, 3), CPoint(12, 8),
                     0xFF000000u);
  // The top-left corner (2, 3) stays fixed, so the opposite corner moves from (12, 8) to (2 + 30,
  // 3 + 7) = (32, 10).
  rect.SetWidth(30);
  rect.SetHeight(7);
  EXPECT_EQ(rect.GetWidth(), 30);
  EXPECT_EQ(rect.GetHeight(), 7);
  EXPECT_EQ(rect.Points()[3].x, 32);
  EXPECT_EQ(rect.Points()[3].y, 10);
  rect.SetColour(0xFF123456u);
  for (const shape_point& p : rect.Points()) EXPECT_EQ(p.colour, 0xFF123456u);
  // The last two ints before the colour are a size here, not edges: edges 5 and 10 would give a
  // width of 5.
  rect.SetShape(shape_kind::triangle_strip, 5, 5, 10, 4, 0xFF00FF00u);
  EXPECT_EQ(rect.GetWidth(), 10);
  EXPECT_EQ(rect.GetColour(), 0xFF00FF00u);
  shape_element few(shape_kind::lines, std::vector<shape_point>{{0, 0, 0}, {5, 5, 0}});
  few.SetWidth(100);  // not a rectangle: nothing changes
  EXPECT_EQ(few.GetNaturalWidth(), 5);
}

TEST_F(FillShapeTest, ShapesDrawTheirPrimitivesUntexturedAndLeaveTheDefaultState) {
  struct Case {
    shape_kind kind;
    size_t points;
    uint64_t primitive;
    uint64_t count;  // primitives
  };
  using gfx9::D3DPRIMITIVETYPE;
  // Strips and fans reach the device as triangle lists, and line strips as line lists. Four strip
  // points give 4 - 2 = 2 triangles, five fan points give 3, and four line strip points give 3
  // lines. Separate lines use points in pairs, so the fifth of five is left over.
  for (const Case c :
       {Case{shape_kind::triangle_strip, 4, uint64_t(D3DPRIMITIVETYPE::D3DPT_TRIANGLELIST), 2},
        Case{shape_kind::triangle_fan, 5, uint64_t(D3DPRIMITIVETYPE::D3DPT_TRIANGLELIST), 3},
        Case{shape_kind::lines, 5, uint64_t(D3DPRIMITIVETYPE::D3DPT_LINELIST), 2},
        Case{shape_kind::line_strip, 4, uint64_t(D3DPRIMITIVETYPE::D3DPT_LINELIST), 3}}) {
    SCOPED_TRACE(int(c.kind));
    std::vector<shape_point> points;
    for (size_t i = 0; i < c.points; ++i)
      points.push_back({int32_t(10 * i), int32_t(i % 2 ? 10 : 0), 0xFFFFFFFFu});
    shape_element shape(CPoint(20, 20), c.kind, points);
    recorder_.Begin();
    const size_t mark = recorder_.Device()->D3DDevice()->Log().Mark();
    shape.Draw();
    ExpectDefaultUiState(recorder_.Device());
    // Primitives wait in the 2D batch until it is flushed; the log is complete only after this.
    recorder_.Device()->Flush2DBatch();
    uint64_t drawn = 0;
    // Argument 5 of DrawIndexedPrimitive is its primitive count. Adding it up keeps the check
    // independent of how many calls the batch uses.
    for (const gfx9::Call& call : recorder_.Device()->D3DDevice()->Log().CallsSince(mark))
      if (call.op == gfx9::Op::kDrawIndexedPrimitive && call.Arg(0) == c.primitive)
        drawn += call.Arg(5);
    // Called only to close the frame. Its quads are ignored, since it reads vertices in groups of
    // four and a fan of five points does not fit that.
    recorder_.End();
    EXPECT_EQ(drawn, c.count);
  }
}

}  // namespace
