// Point, size and rectangle operations.
#include "lib/owinsys/types/geometry.h"

#include <algorithm>
#include <utility>

CPoint& CPoint::operator+=(const CSize& s) {
  Offset(s.cx, s.cy);
  return *this;
}
CPoint& CPoint::operator-=(const CSize& s) {
  Offset(-s.cx, -s.cy);
  return *this;
}
CPoint CPoint::operator+(const CSize& s) const { return {x + s.cx, y + s.cy}; }
CPoint CPoint::operator-(const CSize& s) const { return {x - s.cx, y - s.cy}; }
CRect CPoint::operator+(const CRect& r) const { return r + *this; }
CRect CPoint::operator-(const CRect& r) const { return r - *this; }
CRect CSize::operator+(const CRect& r) const { return r + *this; }
CRect CShortPoint::operator+(const CRect& r) const { return r + CPoint(x, y); }
CRect CShortPoint::operator-(const CRect& r) const { return r - CPoint(x, y); }

bool SetRect(RECT* r, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (r == nullptr) return false;
  *r = {left, top, right, bottom};
  return true;
}

bool SetRectEmpty(RECT* r) { return SetRect(r, 0, 0, 0, 0); }

bool CopyRect(RECT* destination, const RECT* source) {
  if (destination == nullptr || source == nullptr) return false;
  *destination = *source;
  return true;
}

bool EqualRect(const RECT* a, const RECT* b) {
  if (a == nullptr || b == nullptr) return false;
  return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

bool IsRectEmpty(const RECT* r) {
  return r == nullptr || r->right <= r->left || r->bottom <= r->top;
}

bool PtInRect(const RECT* r, CPoint p) {
  return r != nullptr && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}

bool InflateRect(RECT* r, int32_t dx, int32_t dy) {
  if (r == nullptr) return false;
  r->left -= dx;
  r->right += dx;
  r->top -= dy;
  r->bottom += dy;
  return true;
}

bool OffsetRect(RECT* r, int32_t dx, int32_t dy) {
  if (r == nullptr) return false;
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
  return true;
}

bool IntersectRect(RECT* destination, const RECT* a, const RECT* b) {
  if (destination == nullptr || a == nullptr || b == nullptr) return false;
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(a) || IsRectEmpty(b) || IsRectEmpty(&r)) {
    SetRectEmpty(destination);
    return false;
  }
  *destination = r;
  return true;
}

bool UnionRect(RECT* destination, const RECT* a, const RECT* b) {
  if (destination == nullptr || a == nullptr || b == nullptr) return false;
  bool emptyA = IsRectEmpty(a);
  bool emptyB = IsRectEmpty(b);
  if (emptyA && emptyB) {
    SetRectEmpty(destination);
    return false;
  }
  if (emptyA) {
    *destination = *b;
  } else if (emptyB) {
    *destination = *a;
  } else {
    *destination = {std::min(a->left, b->left), std::min(a->top, b->top),
                    std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
  }
  return true;
}

// Removes b from a where b covers a whole side strip of a; otherwise a stays whole.
bool SubtractRect(RECT* destination, const RECT* a, const RECT* b) {
  if (destination == nullptr || a == nullptr || b == nullptr) return false;
  RECT result = *a;
  if (IsRectEmpty(a)) {
    SetRectEmpty(destination);
    return false;
  }
  RECT overlap;
  if (IntersectRect(&overlap, a, b)) {
    if (overlap.left <= a->left && overlap.right >= a->right) {
      if (overlap.top <= a->top)
        result.top = overlap.bottom;
      else if (overlap.bottom >= a->bottom)
        result.bottom = overlap.top;
    } else if (overlap.top <= a->top && overlap.bottom >= a->bottom) {
      if (overlap.left <= a->left)
        result.left = overlap.right;
      else if (overlap.right >= a->right)
        result.right = overlap.left;
    }
  }
  if (IsRectEmpty(&result)) {
    SetRectEmpty(destination);
    return false;
  }
  *destination = result;
  return true;
}

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  int64_t product = int64_t(a) * b;
  int64_t magnitude = product < 0 ? -product : product;
  int64_t divisor = c < 0 ? -int64_t(c) : int64_t(c);
  int64_t q = (magnitude + divisor / 2) / divisor;  // rounds half away from zero
  if ((product < 0) != (c < 0)) q = -q;
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return int32_t(q);
}

void SwapLeftRight(RECT* r) {
  if (r != nullptr) std::swap(r->left, r->right);
}

void CRect::InflateRect(int32_t l, int32_t t, int32_t r, int32_t b) {
  left -= l;
  top -= t;
  right += r;
  bottom += b;
}

void CRect::DeflateRect(int32_t l, int32_t t, int32_t r, int32_t b) {
  left += l;
  top += t;
  right -= r;
  bottom -= b;
}

CRect CRect::operator+(const CPoint& p) const {
  CRect r(*this);
  r.OffsetRect(p);
  return r;
}
CRect CRect::operator+(const CSize& s) const {
  CRect r(*this);
  r.OffsetRect(s);
  return r;
}
CRect CRect::operator-(const CPoint& p) const {
  CRect r(*this);
  r.OffsetRect(-p.x, -p.y);
  return r;
}
CRect CRect::operator-(const CSize& s) const {
  CRect r(*this);
  r.OffsetRect(-s.cx, -s.cy);
  return r;
}
CRect CRect::operator+(const RECT& o) const {
  CRect r(*this);
  r.InflateRect(&o);
  return r;
}
CRect CRect::operator-(const RECT& o) const {
  CRect r(*this);
  r.DeflateRect(&o);
  return r;
}

bool CRect::IntersectRect(const RECT& other) {
  RECT self = *this;
  return ::IntersectRect(this, &self, &other);
}

CRect& CRect::operator&=(const RECT& r) {
  IntersectRect(r);
  return *this;
}

CRect CRect::operator&(const RECT& r) const {
  CRect result;
  ::IntersectRect(&result, this, &r);
  return result;
}

CRect& CRect::operator|=(const RECT& r) {
  RECT self = *this;
  ::UnionRect(this, &self, &r);
  return *this;
}

CRect CRect::operator|(const RECT& r) const {
  CRect result;
  ::UnionRect(&result, this, &r);
  return result;
}

void CRect::NormalizeRect() {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
}

CRect CRect::MulDiv(int32_t numerator, int32_t denominator) const {
  return {::MulDiv(left, numerator, denominator), ::MulDiv(top, numerator, denominator),
          ::MulDiv(right, numerator, denominator), ::MulDiv(bottom, numerator, denominator)};
}
