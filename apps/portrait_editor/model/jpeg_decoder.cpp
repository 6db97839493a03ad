// The portrait editor's baseline JPEG decoder.
#include "apps/portrait_editor/model/jpeg_decoder.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "apps/tool_common/picture_limits.h"

namespace facetool {
namespace {

// A failure inside the decoder; AnalyzeHeaders and DecodeJpeg turn it into their result.
struct JpegFailure {
  JpegDecoder::ErrorKind kind;
  const char* text;
  int64_t number;
};

[[noreturn]] void Throw(JpegDecoder::ErrorKind kind, const char* text, int64_t number = 0) {
  throw JpegFailure{kind, text, number};
}

// Entry k is the place, row times 8 plus column, of the k-th value in the file. Both quantisation
// tables and coefficients go through it, so DecodeMcu can multiply them index by index. For
// example, the third value (k = 2) lands at 8, the start of the second row.
constexpr int kZigZag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                             12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                             35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                             58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

constexpr double kC0 = 0.707106782373095;
constexpr double kPi = 3.14159265358979323846;

// cos((2x + 1) u pi / 16) for x, u of 0..7, and C(u) C(v), computed as the formula does.
struct TransformTables {
  double cosine[8][8];  // [u][x]
  double scale[8][8];   // [v][u]
  TransformTables() {
    for (int x = 0; x < 8; ++x)
      for (int u = 0; u < 8; ++u) cosine[u][x] = std::cos((2 * x + 1) * u * kPi / 16);
    for (int v = 0; v < 8; ++v)
      for (int u = 0; u < 8; ++u) scale[v][u] = (u == 0 ? kC0 : 1.0) * (v == 0 ? kC0 : 1.0);
  }
};

const TransformTables& Tables() {
  static const TransformTables tables;
  return tables;
}

// A value the unclamped transform gives, kept within what the conversion can hold: only a
// damaged file's coefficients reach the bounds.
int32_t TruncateSample(double value) {
  // The negated comparison also catches a NaN, for which "greater than" is false, before it
  // reaches the conversion, which is undefined for values int32_t cannot hold. The bounds also
  // leave room for ConvertMcu to subtract 128 without overflow.
  if (!(value > -1e9)) return -1000000000;
  if (value > 1e9) return 1000000000;
  return int32_t(value);
}

uint8_t ClampColour(double value) {
  if (value < 0) return 0;
  if (value > 255) return 255;
  return uint8_t(int32_t(value));
}

}  // namespace

// Clears the Huffman tables, planes, flags and sizes left from an earlier picture. It must run
// before SetData, because it also drops the data pointer, and again before another picture,
// because SetData leaves seen_ and the tables alone. hMax_ and vMax_ start at 1 since PlaneRows
// divides by vMax_.
void JpegDecoder::Init() {
  for (auto& byClass : huffman_)
    for (HuffmanTable& t : byClass) t = HuffmanTable{};
  FreePlanes();
  data_ = nullptr;
  size_ = pos_ = 0;
  bit_ = 7;
  seen_ = 0;
  frameSeen_ = false;
  width_ = height_ = componentCount_ = 0;
  precision_ = 8;
  hMax_ = vMax_ = 1;
  scanCount_ = 0;
  restartInterval_ = 0;
  errorKind_ = ErrorKind::None;
  errorText_.clear();
  errorNumber_ = 0;
}

// Keeps the pointer without copying, so the bytes must stay alive until decoding has ended. A null
// pointer counts as zero bytes, and the first read then fails as a Buffer error.
void JpegDecoder::SetData(const uint8_t* data, size_t size) {
  data_ = data;
  size_ = data ? size : 0;
  pos_ = 0;
  bit_ = 7;
}

// Drops the input and the Huffman tables but leaves the planes, so a decoded picture can still be
// read afterwards; FreePlanes lets those go.
void JpegDecoder::Release() {
  for (auto& byClass : huffman_)
    for (HuffmanTable& t : byClass) t = HuffmanTable{};
  data_ = nullptr;
  size_ = pos_ = 0;
}

void JpegDecoder::FreePlanes() {
  for (std::vector<uint8_t>& plane : mRgbP) std::vector<uint8_t>().swap(plane);
}

// Rows are rounded up to whole MCU rows, since ConvertMcu writes each unit at full height. With
// height 20 and vMax_ 2 there are 3 block rows, hence 2 MCU rows and 32 plane rows.
int64_t JpegDecoder::PlaneRows() const {
  const int64_t blockRows = (int64_t(height_) + 7) / 8;
  return (blockRows + vMax_ - 1) / vMax_ * 8 * vMax_;
}

int JpegDecoder::Fail(ErrorKind kind, const char* text, int64_t number) {
  errorKind_ = kind;
  errorText_ = text;
  errorNumber_ = number;
  return kind == ErrorKind::Memory ? -1 : -2;
}

// ---- Reading ------------------------------------------------------------------------------

void JpegDecoder::AlignToByte() {
  if (bit_ == 7) return;
  // A partly read 0xFF was followed by its stuffed zero.
  pos_ += data_[pos_] == 0xFF ? 2 : 1;
  bit_ = 7;
}

int32_t JpegDecoder::GetByte() {
  AlignToByte();
  if (pos_ >= size_) Throw(ErrorKind::Buffer, "GetByte", int64_t(pos_));
  return data_[pos_++];
}

int32_t JpegDecoder::GetWord() {
  AlignToByte();
  if (pos_ + 2 > size_) Throw(ErrorKind::Buffer, "GetWord", int64_t(pos_));
  // High byte first: 0x01 0x2C reads as 300.
  const int32_t word = data_[pos_] << 8 | data_[pos_ + 1];
  pos_ += 2;
  return word;
}

void JpegDecoder::SkipByte(int64_t count) {
  AlignToByte();
  const int64_t to = int64_t(pos_) + count;
  if (to < 0 || to > int64_t(size_)) Throw(ErrorKind::Buffer, "SkipByte", int64_t(pos_));
  pos_ = size_t(to);
}

// Scans forward for a 0xFF followed by a non-zero byte, passing over anything else, including
// leftover scan data and stuffed 0xFF 0x00 pairs. Codes 3 to 191 come back as 255, which the
// segment switch in AnalyzeHeaders rejects as a marker error. Without a marker, the loop ends when
// GetByte runs out of data and throws.
int32_t JpegDecoder::NextMarker() {
  for (;;) {
    if (GetByte() != 0xFF) continue;
    const int32_t b = GetByte();
    if (b == 0) continue;
    if (b >= 3 && b <= 191) return 255;
    return b;
  }
}

// Returns 0 or 1, or the negated marker code when the next byte starts a marker. In that case the
// position does not move, so NextMarker can still find it. Callers must test for a negative value
// before using the bit.
int32_t JpegDecoder::ReadBit() {
  if (pos_ >= size_) Throw(ErrorKind::Buffer, "GetByte", int64_t(pos_));
  const uint8_t byte = data_[pos_];
  if (bit_ == 7 && byte == 0xFF) {
    if (pos_ + 1 >= size_) Throw(ErrorKind::Buffer, "GetByte", int64_t(pos_));
    if (data_[pos_ + 1] != 0) return -int32_t(data_[pos_ + 1]);
  }
  const int32_t value = (byte >> bit_) & 1;
  if (--bit_ < 0) {
    bit_ = 7;
    pos_ += byte == 0xFF ? 2 : 1;
  }
  return value;
}

// ---- Headers ------------------------------------------------------------------------------

int JpegDecoder::AnalyzeHeaders() {
  try {
    while (NextMarker() != 216) {}
    for (;;) {
      const int32_t marker = NextMarker();
      switch (marker) {
        case 192:
          AnalysisFrame();
          break;
        case 193:
        case 194:
        case 195:
        case 197:
        case 198:
        case 199:
        case 201:
        case 202:
        case 203:
        case 204:
        case 205:
        case 206:
        case 207:
        case 222:
        case 223:
          // Extended, progressive, lossless, hierarchical and arithmetic-coded pictures.
          Throw(ErrorKind::NotSupported, "AnalyzeHeaders:not a baseline picture", marker);
        case 196:
          AnalysisDHT();
          seen_ |= kSeenHuffman;
          break;
        case 219:
          AnalysisDQT();
          seen_ |= kSeenQuantisation;
          break;
        case 218:
          AnalysisScan();
          seen_ |= kSeenScan;
          break;
        case 221:
          GetWord();
          restartInterval_ = GetWord();
          break;
        case 220:
          GetWord();
          // This may replace the frame header's height, so a size check made in AnalysisFrame
          // would not cover it.
          height_ = GetWord();
          break;
        case 217:
          // An end of image before any scan is no error here; DecodeJpeg refuses it because
          // kSeenScan is missing.
          return 0;
        default: {
          if ((marker >= 224 && marker <= 239) || marker == 254) {
            // Application segments and comments are skipped whole. A length below its own
            // two bytes would step back onto the marker for ever.
            const int32_t length = GetWord();
            if (length < 2) Throw(ErrorKind::DataFormat, "Segment Length", int64_t(pos_));
            SkipByte(length - 2);
            if (marker == 254) seen_ |= kSeenComment;
            break;
          }
          Throw(ErrorKind::DataFormat, "Marker error", int64_t(pos_));
        }
      }
      // Stop right after the first scan header: pos_ now stands on the first coded byte, where
      // DecodeJpeg goes on.
      if (seen_ & kSeenScan) return 0;
    }
  } catch (const JpegFailure& failure) {
    return Fail(failure.kind, failure.text, failure.number);
  } catch (const std::bad_alloc&) {
    return Fail(ErrorKind::Memory, "AnalyzeHeaders:memory", 0);
  }
}

void JpegDecoder::AnalysisFrame() {
  GetWord();  // the segment's length: the fields say how much follows
  precision_ = GetByte();
  height_ = GetWord();
  width_ = GetWord();
  const int32_t count = GetByte();
  if (count != 1 && count != 3) Throw(ErrorKind::NotSupported, "AnalysisSOF:components", 192);
  componentCount_ = count;
  hMax_ = vMax_ = 1;
  for (int i = 0; i < count; ++i) {
    FrameComponent& c = frame_[i];
    c.id = GetByte();
    const int32_t factors = GetByte();
    c.h = factors >> 4;
    c.v = factors & 15;
    c.quantTable = GetByte();
    // Zero would later be a divisor in the modulo test below and in DecodeMcu.
    if (c.h == 0 || c.v == 0) Throw(ErrorKind::DataFormat, "AnalysisSOF:sampling factor", i);
    if (c.quantTable > 3) Throw(ErrorKind::DataFormat, "AnalysisSOF:Tq", c.quantTable);
    hMax_ = std::max(hMax_, c.h);
    vMax_ = std::max(vMax_, c.v);
  }
  for (int i = 0; i < count; ++i) {
    // Each factor must divide the largest one, as DecodeMcu repeats samples a whole number of
    // times: 2 and 1 pass, 3 and 2 do not.
    if (hMax_ % frame_[i].h != 0 || vMax_ % frame_[i].v != 0)
      Throw(ErrorKind::DataFormat, "AnalysisSOF:sampling factor", i);
  }
  frameSeen_ = true;
}

void JpegDecoder::AnalysisDHT() {
  // The length counts its own two bytes. Being signed, the rest may drop below zero when the
  // tables run past the stated length, and the loop still ends.
  int64_t remaining = GetWord() - 2;
  if (remaining <= 0) Throw(ErrorKind::DataFormat, "AnalysisDHT:DHT Length", int64_t(pos_));
  while (remaining > 0) {
    const int32_t classAndId = GetByte();
    const int32_t tc = classAndId >> 4, th = classAndId & 15;
    if (tc > 1) Throw(ErrorKind::DataFormat, "AnalysisDHT:Tc", tc);
    if (th > 3) Throw(ErrorKind::DataFormat, "AnalysisDHT:Th", th);
    // Filled aside and moved in at the end, so a throw partway leaves the earlier table as it was.
    HuffmanTable table;
    int32_t n = 0;
    for (int len = 1; len <= 16; ++len) {
      table.counts[len] = uint8_t(GetByte());
      n += table.counts[len];
    }
    table.symbols.resize(size_t(n));
    for (int32_t i = 0; i < n; ++i) table.symbols[size_t(i)] = uint8_t(GetByte());
    // The codes: consecutive within a length, doubled when the length grows.
    int32_t code = 0, index = 0;
    for (int len = 1; len <= 16; ++len) {
      table.firstIndex[len] = index;
      // With two codes of length 2 and one of length 3, length 2 gets 00 and 01 (symbols 0 and 1);
      // the next code, 2, doubles to 4, so length 3 starts at 100 with symbol index 2.
      table.minCode[len] = code;
      code += table.counts[len];
      index += table.counts[len];
      table.maxCode[len] = table.counts[len] ? code - 1 : -1;
      code <<= 1;
    }
    table.defined = true;
    huffman_[tc][th] = std::move(table);
    remaining -= 17 + n;
  }
}

void JpegDecoder::AnalysisDQT() {
  int64_t remaining = GetWord() - 2;
  while (remaining > 0) {
    const int32_t b = GetByte();
    if ((b & 15) > 3) Throw(ErrorKind::DataFormat, "AnalysisDQT:Tq", b & 15);
    const bool wide = b > 15;
    int32_t* table = quant_[b & 3];
    for (int k = 0; k < 64; ++k) table[kZigZag[k]] = wide ? GetWord() : GetByte();
    remaining -= 1 + (wide ? 128 : 64);
  }
}

void JpegDecoder::AnalysisScan() {
  GetWord();
  const int32_t count = GetByte();
  if (!frameSeen_ || count != componentCount_)
    Throw(ErrorKind::DataFormat, "AnalysisScan:component count", count);
  for (int i = 0; i < count; ++i) {
    ScanComponent& s = scan_[i];
    s.selector = GetByte();
    const int32_t tables = GetByte();
    s.dcTable = tables >> 4;
    s.acTable = tables & 15;
    if (s.dcTable > 2) Throw(ErrorKind::Index, "AnalysisScan:Td Over", s.dcTable);
    if (s.acTable > 2) Throw(ErrorKind::Index, "AnalysisScan:Ta Over", s.acTable);
    // The scan must list the components in the frame's order, since both arrays are later indexed
    // by the same i.
    if (s.selector != frame_[i].id)
      Throw(ErrorKind::DataFormat, "AnalysisScan:component selector", s.selector);
    if (!huffman_[0][s.dcTable].defined || !huffman_[1][s.acTable].defined)
      Throw(ErrorKind::DataFormat, "AnalysisScan:undefined Huffman table", i);
  }
  scanCount_ = count;
  // The three bytes are read only to bring pos_ to the first coded byte.
  GetByte();  // spectral start
  GetByte();  // spectral end
  GetByte();  // successive approximation
  CheckPictureSize();
}

void JpegDecoder::CheckPictureSize() const {
  if (!h07tool::PictureSizeAllowed(width_, height_))
    Throw(ErrorKind::NotSupported, "picture size", int64_t(width_) * height_);
}

// ---- Decoding -----------------------------------------------------------------------------

int JpegDecoder::DecodeJpeg() {
  constexpr uint32_t kNeeded = kSeenHuffman | kSeenQuantisation | kSeenScan;
  if ((seen_ & kNeeded) != kNeeded || !frameSeen_ || scanCount_ != componentCount_)
    return Fail(ErrorKind::DataFormat, "DecodeJpeg:no picture", 0);
  try {
    Decode();
    return 0;
  } catch (const JpegFailure& failure) {
    FreePlanes();
    const int result = Fail(failure.kind, failure.text, failure.number);
    // Index and Buffer failures return -1 like Memory, although Fail answers -2 for them.
    return failure.kind == ErrorKind::Index || failure.kind == ErrorKind::Buffer ? -1 : result;
  } catch (const std::bad_alloc&) {
    FreePlanes();
    return Fail(ErrorKind::Memory, "Decode:memory", 0);
  }
}

void JpegDecoder::Decode() {
  CheckPictureSize();
  // Width 20 with hMax_ 2 gives 3 blocks and so 2 MCUs; the second covers columns 16 to 31, of
  // which ConvertMcu keeps 4.
  const int64_t mcuColumns = ((int64_t(width_) + 7) / 8 + hMax_ - 1) / hMax_;
  const int64_t mcuRows = ((int64_t(height_) + 7) / 8 + vMax_ - 1) / vMax_;
  const uint64_t planeBytes = uint64_t(PlaneRows()) * uint64_t(width_);
  for (std::vector<uint8_t>& plane : mRgbP) plane.assign(size_t(planeBytes), 0);
  std::vector<int32_t> units[3];
  const size_t unitSamples = size_t(hMax_) * size_t(vMax_) * 64;
  // A picture with one component never writes the second and third units; staying at 128 they turn
  // into zero colour offsets, so red, green and blue come out equal.
  units[0].assign(unitSamples, 0);
  units[1].assign(unitSamples, 128);
  units[2].assign(unitSamples, 128);
  std::fill(std::begin(predictor_), std::end(predictor_), 0);
  const int64_t total = mcuColumns * mcuRows;
  int64_t sinceRestart = 0, done = 0;
  for (int64_t my = 0; my < mcuRows; ++my) {
    for (int64_t mx = 0; mx < mcuColumns; ++mx) {
      DecodeMcu(units);
      ConvertMcu(units, mx, my);
      ++done;
      // The test against total keeps the last MCU from searching for a restart marker that need
      // not follow it. NextMarker first drops the padding bits of a partly read byte. DC
      // prediction begins again from zero after a restart.
      if (restartInterval_ != 0 && ++sinceRestart == restartInterval_ && done < total) {
        const int32_t marker = NextMarker();
        if (marker >= 208 && marker <= 215)
          std::fill(std::begin(predictor_), std::end(predictor_), 0);
        sinceRestart = 0;
      }
    }
  }
}

void JpegDecoder::DecodeMcu(std::vector<int32_t> (&units)[3]) {
  const int32_t unitStride = 8 * hMax_;
  for (int i = 0; i < componentCount_; ++i) {
    const FrameComponent& c = frame_[i];
    // How often each sample is repeated to reach full resolution: with hMax_ 2 and c.h 1, every
    // sample fills two columns.
    const int32_t repeatX = hMax_ / c.h, repeatY = vMax_ / c.v;
    const int32_t* q = quant_[c.quantTable];
    for (int32_t by = 0; by < c.v; ++by) {
      for (int32_t bx = 0; bx < c.h; ++bx) {
        // The products need 64 bits: a DC value of 65535 times a table entry of 65535 is about
        // 4.29 billion.
        int64_t coefficients[64];
        DecodeHuffman(i, coefficients);
        for (int k = 0; k < 64; ++k) coefficients[k] *= q[k];
        int32_t samples[64];
        InverseTransform(coefficients, samples);
        const int32_t x0 = bx * 8 * repeatX, y0 = by * 8 * repeatY;
        int32_t* unit = units[i].data();
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 8; ++x) {
            const int32_t s = samples[y * 8 + x];
            for (int32_t ry = 0; ry < repeatY; ++ry) {
              int32_t* row = unit + size_t(y0 + y * repeatY + ry) * size_t(unitStride);
              for (int32_t rx = 0; rx < repeatX; ++rx) row[x0 + x * repeatX + rx] = s;
            }
          }
      }
    }
  }
}

int32_t JpegDecoder::Decode1HuffmanCode(const HuffmanTable& table) {
  int32_t code = 0;
  for (int len = 1; len <= 16; ++len) {
    const int32_t bit = ReadBit();
    // A marker inside a code is passed up as its negative value; symbols are never negative.
    if (bit < 0) return bit;
    code = code << 1 | bit;
    if (table.maxCode[len] >= 0 && code >= table.minCode[len] && code <= table.maxCode[len]) {
      const size_t index = size_t(table.firstIndex[len] + code - table.minCode[len]);
      if (index >= table.symbols.size()) break;
      return table.symbols[index];
    }
  }
  Throw(ErrorKind::DataFormat, "Decode1HuffmanCode:length over", int64_t(pos_));
}

int32_t JpegDecoder::ReceiveExtend(int32_t bits) {
  int32_t v = 0;
  for (int32_t i = 0; i < bits; ++i) {
    const int32_t bit = ReadBit();
    if (bit < 0) Throw(ErrorKind::DataFormat, "DecodeHuffman:Error Marker", -bit);
    v = v << 1 | bit;
  }
  // A leading 0 bit means a negative value: with 3 bits, 101 stays 5, while 010 is 2 + 1 - 8 = -5.
  // Zero bits give 0.
  if (bits > 0 && (v >> (bits - 1)) == 0) v = v + 1 - (1 << bits);
  return v;
}

void JpegDecoder::DecodeHuffman(int component, int64_t (&coefficients)[64]) {
  const ScanComponent& s = scan_[component];
  std::fill(std::begin(coefficients), std::end(coefficients), 0);
  const int32_t dc = Decode1HuffmanCode(huffman_[0][s.dcTable]);
  if (dc < 0) Throw(ErrorKind::DataFormat, "DecodeHuffman:Error Marker", -dc);
  // A difference has at most 16 bits; more is a damaged table, not a value.
  if (dc > 16) Throw(ErrorKind::DataFormat, "DecodeHuffman:wrong Huffman value", dc);
  // The file stores the DC value as a difference from the same component's previous block.
  predictor_[component] += ReceiveExtend(dc);
  coefficients[0] = predictor_[component];
  const HuffmanTable& ac = huffman_[1][s.acTable];
  for (int k = 1; k < 64;) {
    const int32_t rs = Decode1HuffmanCode(ac);
    // End of block: the remaining coefficients keep the zeros filled in above.
    if (rs == 0) return;
    if (rs < 0) Throw(ErrorKind::DataFormat, "DecodeHuffman:Error Marker", -rs);
    const int32_t r = rs >> 4, size = rs & 15;
    // Size 0 is valid only with run 15: 0xF0 skips 15 places, stores a zero in the sixteenth and
    // so moves on by 16. 0x23 skips 2 places and reads a 3-bit value.
    if (size == 0 && r != 15) Throw(ErrorKind::DataFormat, "DecodeHuffman:wrong Huffman value", rs);
    // This keeps k within kZigZag and the block; without it, a damaged run would write outside the
    // array.
    if (k + r > 63) Throw(ErrorKind::DataFormat, "DecodeHuffman:wrong Run length", k + r);
    k += r;
    coefficients[kZigZag[k]] = ReceiveExtend(size);
    ++k;
  }
}

void JpegDecoder::InverseTransform(const int64_t (&coefficients)[64],
                                   int32_t (&samples)[64]) const {
  const TransformTables& t = Tables();
  double sum[64] = {};
  // Only the coefficients that are not zero add a term: a zero term leaves every sum as it
  // was, so the result is the full formula's, bit for bit, in the formula's order (v, then u).
  for (int v = 0; v < 8; ++v) {
    for (int u = 0; u < 8; ++u) {
      const int64_t f = coefficients[v * 8 + u];
      if (f == 0) continue;
      // Each term is ((C(u) C(v) F) cos x) cos y, the formula's own order of products.
      const double scaled = t.scale[v][u] * double(f);
      double across[8];
      for (int x = 0; x < 8; ++x) across[x] = scaled * t.cosine[u][x];
      for (int y = 0; y < 8; ++y) {
        const double cy = t.cosine[v][y];
        double* row = sum + y * 8;
        for (int x = 0; x < 8; ++x) row[x] += across[x] * cy;
      }
    }
  }
  // Samples are centred on zero for coding; half the range, 128 for 8 bits, is added back here.
  const double level = precision_ == 8 ? 128 : 2048;
  for (int i = 0; i < 64; ++i) samples[i] = TruncateSample(level + 0.25 * sum[i]);
}

void JpegDecoder::ConvertMcu(const std::vector<int32_t> (&units)[3], int64_t mcuX, int64_t mcuY) {
  const int32_t unitWidth = 8 * hMax_, unitHeight = 8 * vMax_;
  const int64_t x0 = mcuX * unitWidth, y0 = mcuY * unitHeight;
  // Only columns are cut at the picture's edge. Rows past the height fit because the planes have
  // PlaneRows() rows.
  const int32_t columns = int32_t(std::min<int64_t>(unitWidth, width_ - x0));
  uint8_t* red = mRgbP[0].data();
  uint8_t* green = mRgbP[1].data();
  uint8_t* blue = mRgbP[2].data();
  for (int32_t uy = 0; uy < unitHeight; ++uy) {
    const size_t at = size_t(y0 + uy) * size_t(width_) + size_t(x0);
    const int32_t* ys = units[0].data() + size_t(uy) * size_t(unitWidth);
    const int32_t* cbs = units[1].data() + size_t(uy) * size_t(unitWidth);
    const int32_t* crs = units[2].data() + size_t(uy) * size_t(unitWidth);
    for (int32_t ux = 0; ux < columns; ++ux) {
      const int32_t y = ys[ux], cb = cbs[ux] - 128, cr = crs[ux] - 128;
      red[at + size_t(ux)] = ClampColour(y + cr * 1.402);
      green[at + size_t(ux)] = ClampColour(y - cb * 0.3441 - cr * 0.7139);
      blue[at + size_t(ux)] = ClampColour(y + cb * 1.7718);
    }
  }
}

}  // namespace facetool
