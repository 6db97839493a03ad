// The framework's point, size and rectangle values with the layouts of the Windows POINT,
// SIZE, RECT and POINTS records; the rectangle operations follow the Windows rectangle
// functions.
#pragma once

#include <cstdint>

struct RECT {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

class CRect;
class CSize;

// Unpacks the low (x) and high (y) signed 16-bit halves of a packed coordinate value.
constexpr int32_t PackedX(uint32_t packed) { return int16_t(uint16_t(packed & 0xFFFFu)); }
constexpr int32_t PackedY(uint32_t packed) { return int32_t(packed) >> 16; }

class CPoint {
 public:
  int32_t x;
  int32_t y;

  CPoint() = default;  // fields unset
  constexpr CPoint(int32_t px, int32_t py) : x(px), y(py) {}
  explicit constexpr CPoint(uint32_t packed) : x(PackedX(packed)), y(PackedY(packed)) {}

  void SetPoint(int32_t px, int32_t py) {
    x = px;
    y = py;
  }
  void Offset(int32_t dx, int32_t dy) {
    x += dx;
    y += dy;
  }
  CPoint& operator+=(const CPoint& p) {
    Offset(p.x, p.y);
    return *this;
  }
  CPoint& operator-=(const CPoint& p) {
    Offset(-p.x, -p.y);
    return *this;
  }
  CPoint& operator+=(const CSize& s);
  CPoint& operator-=(const CSize& s);
  constexpr CPoint operator+(const CPoint& p) const { return {x + p.x, y + p.y}; }
  constexpr CPoint operator-(const CPoint& p) const { return {x - p.x, y - p.y}; }
  CPoint operator+(const CSize& s) const;
  CPoint operator-(const CSize& s) const;
  CPoint operator+(uint32_t packed) const { return {x + PackedX(packed), y + PackedY(packed)}; }
  CPoint operator-(uint32_t packed) const { return {x - PackedX(packed), y - PackedY(packed)}; }
  constexpr CPoint operator-() const { return {-x, -y}; }
  CRect operator+(const CRect& r) const;
  CRect operator-(const CRect& r) const;
  constexpr bool operator==(const CPoint& p) const { return x == p.x && y == p.y; }
  constexpr bool operator!=(const CPoint& p) const { return !(*this == p); }
};

class CSize {
 public:
  int32_t cx;
  int32_t cy;

  CSize() = default;  // fields unset
  constexpr CSize(int32_t w, int32_t h) : cx(w), cy(h) {}
  explicit constexpr CSize(uint32_t packed) : cx(PackedX(packed)), cy(PackedY(packed)) {}

  void SetSize(int32_t w, int32_t h) {
    cx = w;
    cy = h;
  }
  constexpr bool operator==(const CSize& s) const { return cx == s.cx && cy == s.cy; }
  constexpr bool operator!=(const CSize& s) const { return !(*this == s); }
  CRect operator+(const CRect& r) const;
};

// A point of two 16-bit coordinates; results wrap to 16 bits.
class CShortPoint {
 public:
  int16_t x;
  int16_t y;

  CShortPoint() = default;  // fields unset
  constexpr CShortPoint(int32_t px, int32_t py) : x(int16_t(px)), y(int16_t(py)) {}
  explicit constexpr CShortPoint(uint32_t packed)
      : x(int16_t(PackedX(packed))), y(int16_t(PackedY(packed))) {}

  void SetPoint(int32_t px, int32_t py) {
    x = int16_t(px);
    y = int16_t(py);
  }
  void Offset(int32_t dx, int32_t dy) {
    x = int16_t(x + dx);
    y = int16_t(y + dy);
  }
  CShortPoint& operator+=(const CShortPoint& p) {
    Offset(p.x, p.y);
    return *this;
  }
  CShortPoint& operator-=(const CShortPoint& p) {
    Offset(-p.x, -p.y);
    return *this;
  }
  CShortPoint& operator+=(const CSize& s) {
    Offset(s.cx, s.cy);
    return *this;
  }
  CShortPoint& operator-=(const CSize& s) {
    Offset(-s.cx, -s.cy);
    return *this;
  }
  constexpr CShortPoint operator+(const CShortPoint& p) const { return {x + p.x, y + p.y}; }
  constexpr CShortPoint operator-(const CShortPoint& p) const { return {x - p.x, y - p.y}; }
  constexpr CShortPoint operator+(const CSize& s) const { return {x + s.cx, y + s.cy}; }
  constexpr CShortPoint operator-(const CSize& s) const { return {x - s.cx, y - s.cy}; }
  CShortPoint operator+(uint32_t packed) const {
    return {x + PackedX(packed), y + PackedY(packed)};
  }
  CShortPoint operator-(uint32_t packed) const {
    return {x - PackedX(packed), y - PackedY(packed)};
  }
  constexpr CShortPoint operator-() const { return {-x, -y}; }
  CRect operator+(const CRect& r) const;
  CRect operator-(const CRect& r) const;
  constexpr bool operator==(const CShortPoint& p) const { return x == p.x && y == p.y; }
  constexpr bool operator!=(const CShortPoint& p) const { return !(*this == p); }
};

// The Windows rectangle functions over RECT records.
bool SetRect(RECT* r, int32_t left, int32_t top, int32_t right, int32_t bottom);
bool SetRectEmpty(RECT* r);
bool CopyRect(RECT* destination, const RECT* source);
bool EqualRect(const RECT* a, const RECT* b);
bool IsRectEmpty(const RECT* r);
bool PtInRect(const RECT* r, CPoint p);
bool InflateRect(RECT* r, int32_t dx, int32_t dy);
bool OffsetRect(RECT* r, int32_t dx, int32_t dy);
bool IntersectRect(RECT* destination, const RECT* a, const RECT* b);
bool UnionRect(RECT* destination, const RECT* a, const RECT* b);
bool SubtractRect(RECT* destination, const RECT* a, const RECT* b);
// Rounded (a * b) / c in 64 bits; -1 when c is 0.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);
void SwapLeftRight(RECT* r);

class CRect : public RECT {
 public:
  CRect() = default;  // fields unset
  constexpr CRect(int32_t l, int32_t t, int32_t r, int32_t b) : RECT{l, t, r, b} {}
  constexpr CRect(const CPoint& p, const CSize& s) : RECT{p.x, p.y, p.x + s.cx, p.y + s.cy} {}
  CRect(const RECT& r) : RECT{} { ::CopyRect(this, &r); }  // converting, like the record

  constexpr int32_t Width() const { return right - left; }
  constexpr int32_t Height() const { return bottom - top; }
  constexpr CSize Size() const { return {Width(), Height()}; }
  CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
  CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
  const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(&left); }
  const CPoint& BottomRight() const { return *reinterpret_cast<const CPoint*>(&right); }
  constexpr CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
  bool IsRectEmpty() const { return ::IsRectEmpty(this); }
  constexpr bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  bool PtInRect(CPoint p) const { return ::PtInRect(this, p); }

  void SetRect(int32_t l, int32_t t, int32_t r, int32_t b) { ::SetRect(this, l, t, r, b); }
  void SetRectEmpty() { ::SetRectEmpty(this); }
  void CopyRect(const RECT* source) { ::CopyRect(this, source); }
  bool EqualRect(const RECT* other) const { return ::EqualRect(this, other); }
  bool operator==(const RECT& other) const { return EqualRect(&other); }
  bool operator!=(const RECT& other) const { return !EqualRect(&other); }
  // Exact matches for two rectangles, so that C++20's reversed candidates tie with nothing.
  bool operator==(const CRect& other) const { return EqualRect(&other); }
  bool operator!=(const CRect& other) const { return !EqualRect(&other); }

  void InflateRect(int32_t dx, int32_t dy) { ::InflateRect(this, dx, dy); }
  void InflateRect(const CSize& s) { ::InflateRect(this, s.cx, s.cy); }
  void InflateRect(int32_t l, int32_t t, int32_t r, int32_t b);
  void InflateRect(const RECT* r) { InflateRect(r->left, r->top, r->right, r->bottom); }
  void DeflateRect(int32_t dx, int32_t dy) { ::InflateRect(this, -dx, -dy); }
  void DeflateRect(const CSize& s) { ::InflateRect(this, -s.cx, -s.cy); }
  void DeflateRect(int32_t l, int32_t t, int32_t r, int32_t b);
  void DeflateRect(const RECT* r) { DeflateRect(r->left, r->top, r->right, r->bottom); }

  void OffsetRect(int32_t dx, int32_t dy) { ::OffsetRect(this, dx, dy); }
  void OffsetRect(const CPoint& p) { ::OffsetRect(this, p.x, p.y); }
  void OffsetRect(const CSize& s) { ::OffsetRect(this, s.cx, s.cy); }
  void OffsetRect(uint32_t packed) { ::OffsetRect(this, PackedX(packed), PackedY(packed)); }
  CRect& operator+=(const CPoint& p) {
    OffsetRect(p);
    return *this;
  }
  CRect& operator+=(const CSize& s) {
    OffsetRect(s);
    return *this;
  }
  CRect& operator-=(const CPoint& p) {
    OffsetRect(-p.x, -p.y);
    return *this;
  }
  CRect& operator-=(const CSize& s) {
    OffsetRect(-s.cx, -s.cy);
    return *this;
  }
  CRect operator+(const CPoint& p) const;
  CRect operator+(const CSize& s) const;
  CRect operator-(const CPoint& p) const;
  CRect operator-(const CSize& s) const;
  CRect operator+(const RECT& r) const;
  CRect operator-(const RECT& r) const;

  bool IntersectRect(const RECT* a, const RECT* b) { return ::IntersectRect(this, a, b); }
  bool IntersectRect(const RECT& other);  // this := this & other
  CRect& operator&=(const RECT& r);
  CRect operator&(const RECT& r) const;
  bool UnionRect(const RECT* a, const RECT* b) { return ::UnionRect(this, a, b); }
  CRect& operator|=(const RECT& r);
  CRect operator|(const RECT& r) const;
  bool SubtractRect(const RECT* a, const RECT* b) { return ::SubtractRect(this, a, b); }
  void NormalizeRect();
  CRect MulDiv(int32_t numerator, int32_t denominator) const;
  void SwapLeftRight() { ::SwapLeftRight(this); }

  operator RECT*() { return this; }
  operator const RECT*() const { return this; }
};

static_assert(sizeof(CPoint) == 8 && sizeof(CSize) == 8 && sizeof(CRect) == 16 &&
              sizeof(CShortPoint) == 4);
