// Point, size and rectangle values behave as the Windows records and functions do.
#include "lib/owinsys/types/geometry.h"

#include <gtest/gtest.h>

namespace {

void ExpectRect(const RECT& r, int32_t l, int32_t t, int32_t rt, int32_t b) {
  EXPECT_EQ(r.left, l);
  EXPECT_EQ(r.top, t);
  EXPECT_EQ(r.right, rt);
  EXPECT_EQ(r.bottom, b);
}

TEST(Geometry, PackedValuesUnpackSigned) {
  CPoint p(uint32_t(0xFFFF0001u));
  EXPECT_EQ(p, CPoint(1, -1));
  CSize s(uint32_t(0x0002FFFEu));
  EXPECT_EQ(s, CSize(-2, 2));
  CShortPoint sp(uint32_t(0xFFFF0001u));
  EXPECT_EQ(sp.x, 1);
  EXPECT_EQ(sp.y, -1);
  EXPECT_EQ(CPoint(5, 5) + uint32_t(0xFFFF0001u), CPoint(6, 4));
}

TEST(Geometry, PointArithmetic) {
  CPoint p(3, 4);
  p += CSize(1, 1);
  p -= CPoint(2, 2);
  EXPECT_EQ(p, CPoint(2, 3));
  EXPECT_EQ(-p, CPoint(-2, -3));
  EXPECT_EQ(CPoint(10, 10) - CPoint(3, 4), CPoint(7, 6));
  ExpectRect(CPoint(1, 2) + CRect(0, 0, 5, 5), 1, 2, 6, 7);
  ExpectRect(CPoint(1, 2) - CRect(0, 0, 5, 5), -1, -2, 4, 3);
  CShortPoint s(32767, 0);
  s.Offset(1, 0);
  EXPECT_EQ(s.x, -32768);  // wraps to 16 bits
}

TEST(Geometry, RectBasics) {
  CRect r(CPoint(1, 2), CSize(4, 6));
  ExpectRect(r, 1, 2, 5, 8);
  EXPECT_EQ(r.Width(), 4);
  EXPECT_EQ(r.Height(), 6);
  EXPECT_EQ(r.Size(), CSize(4, 6));
  EXPECT_EQ(r.TopLeft(), CPoint(1, 2));
  EXPECT_EQ(r.BottomRight(), CPoint(5, 8));
  r.BottomRight().x = 9;
  EXPECT_EQ(r.right, 9);
  EXPECT_EQ(CRect(0, 0, 5, 5).CenterPoint(), CPoint(2, 2));
  EXPECT_TRUE(CRect(0, 0, 0, 5).IsRectEmpty());
  EXPECT_TRUE(CRect(0, 0, 0, 0).IsRectNull());
  EXPECT_FALSE(CRect(0, 0, 1, 1).IsRectNull());
  CRect q(0, 0, 10, 10);
  EXPECT_TRUE(q.PtInRect(CPoint(0, 0)));
  EXPECT_FALSE(q.PtInRect(CPoint(10, 0)));  // (right, top)
  EXPECT_FALSE(q.PtInRect(CPoint(0, 10)));
}

TEST(Geometry, RectInflateOffsetAndOperators) {
  CRect r(10, 10, 20, 20);
  r.InflateRect(2, 3);
  ExpectRect(r, 8, 7, 22, 23);
  r.DeflateRect(CSize(2, 3));
  ExpectRect(r, 10, 10, 20, 20);
  r.InflateRect(1, 2, 3, 4);
  ExpectRect(r, 9, 8, 23, 24);
  r.DeflateRect(1, 2, 3, 4);
  r.OffsetRect(uint32_t(0xFFFF0001u));
  ExpectRect(r, 11, 9, 21, 19);
  r -= CPoint(1, -1);
  ExpectRect(r, 10, 10, 20, 20);
  ExpectRect(r + CSize(1, 1), 11, 11, 21, 21);
  ExpectRect(r + CRect(1, 1, 1, 1), 9, 9, 21, 21);
  ExpectRect(r - CRect(1, 1, 1, 1), 11, 11, 19, 19);
}

TEST(Geometry, IntersectUnionSubtract) {
  CRect a(0, 0, 10, 10);
  CRect touching(10, 0, 20, 10);
  CRect i = a & touching;
  ExpectRect(i, 0, 0, 0, 0);
  ExpectRect(a & CRect(5, 5, 15, 15), 5, 5, 10, 10);
  ExpectRect(a | CRect(5, 5, 15, 15), 0, 0, 15, 15);
  ExpectRect(a | CRect(0, 0, 0, 0), 0, 0, 10, 10);
  CRect b = a;
  EXPECT_TRUE(b.IntersectRect(CRect(2, 2, 4, 4)));
  ExpectRect(b, 2, 2, 4, 4);
  CRect s;
  EXPECT_TRUE(s.SubtractRect(&a, CRect(0, 0, 10, 4)));
  ExpectRect(s, 0, 4, 10, 10);
  EXPECT_TRUE(s.SubtractRect(&a, CRect(3, 3, 5, 5)));  // a hole leaves a whole
  ExpectRect(s, 0, 0, 10, 10);
  EXPECT_FALSE(s.SubtractRect(&a, CRect(-1, -1, 11, 11)));
  ExpectRect(s, 0, 0, 0, 0);
}

TEST(Geometry, NormalizeMulDivSwap) {
  CRect r(10, 10, 0, 0);
  r.NormalizeRect();
  ExpectRect(r, 0, 0, 10, 10);
  ExpectRect(CRect(3, 5, 7, -5).MulDiv(1, 2), 2, 3, 4, -3);  // rounds half away from zero
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
  r.SwapLeftRight();
  ExpectRect(r, 10, 0, 0, 10);
  EXPECT_TRUE((r == RECT{10, 0, 0, 10}));
  RECT* p = r;
  EXPECT_EQ(p->left, 10);
}

}  // namespace
