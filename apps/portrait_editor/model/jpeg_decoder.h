// The portrait editor's JPEG decoder: a whole file in memory, the baseline sequential process
// (Huffman coding, 8-bit samples, one or three components) in the JFIF colour convention, into
// three planes of red, green and blue bytes.
//
// Only the first scan is decoded, as holding every frame component interleaved in frame
// order; a one-component picture with sampling factors above 1 decodes in MCUs of H x V
// blocks. The inverse transform is the direct floating formula, truncated and unclamped.
// Failures are results: AnalyzeHeaders and DecodeJpeg return 0, -1 (memory, an index, data
// that ended) or -2 (malformed data, a feature this decoder does not decode), and keep the
// reason's text. Sizes a file asks for are checked before anything is allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace facetool {

class JpegDecoder {
 public:
  enum class ErrorKind { None, Memory, Index, Buffer, DataFormat, NotSupported };
  // The seen flags of the segments met.
  static constexpr uint32_t kSeenHuffman = 1, kSeenQuantisation = 2, kSeenComment = 8,
                            kSeenScan = 16;

  JpegDecoder() { Init(); }

  // Empties the decoder: no tables, no planes, no reader, no seen flags, restart interval 0.
  void Init();
  // Sets the reader over the whole file (not copied: it must outlive the decoding).
  void SetData(const uint8_t* data, size_t size);
  // Parses the markers up to the first scan: 0, -1 after a memory failure, -2 after any other.
  int AnalyzeHeaders();
  // Decodes the picture into the planes: -2 at once unless Huffman tables, quantisation
  // tables and a scan were seen; -1 after a memory, index or buffer failure and -2 after
  // malformed or unsupported data, with the planes freed.
  int DecodeJpeg();
  // Frees the tables and the reader (the planes stay for the caller).
  void Release();
  void FreePlanes();

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t ComponentCount() const { return componentCount_; }
  int32_t RestartInterval() const { return restartInterval_; }
  uint32_t SeenFlags() const { return seen_; }
  // The planes' rows: ceil(ceil(height / 8) / Vmax) x 8 x Vmax, each Width() bytes; only the
  // first Height() rows belong to the picture.
  int64_t PlaneRows() const;
  const std::vector<uint8_t>& Plane(int i) const { return mRgbP[i]; }
  ErrorKind LastErrorKind() const { return errorKind_; }
  // The failure's text (the function and what was wrong) and its number (a position, a marker
  // code, an index or a count).
  const std::string& LastErrorText() const { return errorText_; }
  int64_t LastErrorNumber() const { return errorNumber_; }

  // Red, green and blue.
  std::vector<uint8_t> mRgbP[3];

 private:
  struct HuffmanTable {
    bool defined = false;
    uint8_t counts[17] = {};
    std::vector<uint8_t> symbols;
    int32_t minCode[17] = {};
    int32_t maxCode[17] = {};  // -1 for a length without codes
    int32_t firstIndex[17] = {};
  };
  struct FrameComponent {
    int32_t id = 0, h = 0, v = 0, quantTable = 0;
  };
  struct ScanComponent {
    int32_t selector = 0, dcTable = 0, acTable = 0;
  };

  // Byte-level reading; each fails with the buffer error of its own name.
  void AlignToByte();
  int32_t GetByte();
  int32_t GetWord();
  void SkipByte(int64_t count);
  int32_t NextMarker();
  // One bit, or minus a marker's code when a marker starts at the current byte.
  int32_t ReadBit();

  void AnalysisFrame();
  void AnalysisDHT();
  void AnalysisDQT();
  void AnalysisScan();
  void CheckPictureSize() const;
  void Decode();
  void DecodeMcu(std::vector<int32_t> (&units)[3]);
  void DecodeHuffman(int component, int64_t (&coefficients)[64]);
  int32_t Decode1HuffmanCode(const HuffmanTable& table);
  int32_t ReceiveExtend(int32_t bits);
  void InverseTransform(const int64_t (&coefficients)[64], int32_t (&samples)[64]) const;
  void ConvertMcu(const std::vector<int32_t> (&units)[3], int64_t mcuX, int64_t mcuY);
  int Fail(ErrorKind kind, const char* text, int64_t number);

  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t pos_ = 0;
  int bit_ = 7;

  uint32_t seen_ = 0;
  bool frameSeen_ = false;
  int32_t width_ = 0, height_ = 0;
  int32_t componentCount_ = 0;
  int32_t precision_ = 8;
  FrameComponent frame_[3];
  int32_t hMax_ = 1, vMax_ = 1;
  int32_t scanCount_ = 0;
  ScanComponent scan_[3];
  int32_t restartInterval_ = 0;
  HuffmanTable huffman_[2][4];
  int32_t quant_[4][64] = {};
  int64_t predictor_[3] = {};

  ErrorKind errorKind_ = ErrorKind::None;
  std::string errorText_;
  int64_t errorNumber_ = 0;
};

}  // namespace facetool
