// The movie graph's interfaces as the game calls them: a filter graph that opens a movie file,
// connects its streams to renderers, runs, pauses, seeks in 100 ns units, reports events and
// sets the sound volume. Codes, GUIDs and layouts are those of the public documentation.
#pragma once

#include <cstdint>

#include "platform/audio/com_types.h"
#include "platform/win/window.h"

namespace plat::movie {

using plat::audio::BOOL;
using plat::audio::BYTE;
using plat::audio::CLSID;
using plat::audio::DWORD;
using plat::audio::E_FAIL;
using plat::audio::E_INVALIDARG;
using plat::audio::E_NOINTERFACE;
using plat::audio::E_OUTOFMEMORY;
using plat::audio::E_POINTER;
using plat::audio::E_UNEXPECTED;
using plat::audio::FAILED;
using plat::audio::GUID;
using plat::audio::HRESULT;
using plat::audio::IID;
using plat::audio::IID_IUnknown;
using plat::audio::IUnknown;
using plat::audio::S_FALSE;
using plat::audio::S_OK;
using plat::audio::SUCCEEDED;
using plat::audio::ULONG;
using plat::audio::WORD;
using LONG = std::int32_t;
using LONGLONG = std::int64_t;
using LONG_PTR = std::intptr_t;
using DWORD_PTR = std::uintptr_t;
using REFERENCE_TIME = std::int64_t;  // 100 ns units
using OAFilterState = LONG;
using OAHWND = LONG_PTR;
using WCHAR = char16_t;
using LPCWSTR = const WCHAR*;
using LPWSTR = WCHAR*;

// The top bit marks a failure. The literals are unsigned because they exceed the positive range of
// a 32-bit signed value; the cast makes them negative, which is what FAILED looks for.
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
// A Win32 error wrapped as an HRESULT: 0x8007 in the upper half, error number 2 in the lower.
inline constexpr HRESULT HRESULT_FILE_NOT_FOUND = static_cast<HRESULT>(0x80070002u);
inline constexpr HRESULT VFW_E_ALREADY_CONNECTED = static_cast<HRESULT>(0x80040204u);
// What a pin answers when asked for its peer or its media type while it has none.
inline constexpr HRESULT VFW_E_NOT_CONNECTED = static_cast<HRESULT>(0x80040209u);
inline constexpr HRESULT VFW_E_NOT_FOUND = static_cast<HRESULT>(0x80040216u);
inline constexpr HRESULT VFW_E_CANNOT_CONNECT = static_cast<HRESULT>(0x80040217u);
inline constexpr HRESULT VFW_E_CANNOT_RENDER = static_cast<HRESULT>(0x80040218u);
inline constexpr HRESULT VFW_E_WRONG_STATE = static_cast<HRESULT>(0x80040227u);
inline constexpr HRESULT VFW_E_TYPE_NOT_ACCEPTED = static_cast<HRESULT>(0x8004022Au);
inline constexpr HRESULT VFW_E_INVALID_FILE_FORMAT = static_cast<HRESULT>(0x8004022Fu);
inline constexpr HRESULT VFW_E_UNSUPPORTED_STREAM = static_cast<HRESULT>(0x80040265u);
// These two have the top bit clear, so SUCCEEDED is true for them. A caller that needs both sound
// and picture has to compare with the codes themselves.
inline constexpr HRESULT VFW_S_AUDIO_NOT_RENDERED = static_cast<HRESULT>(0x00040258u);
inline constexpr HRESULT VFW_S_VIDEO_NOT_RENDERED = static_cast<HRESULT>(0x00040257u);

// CoCreateInstance contexts.
inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
// The two bits together, 0x3: either kind of in-process server will do.
inline constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;

// Automation's true has all bits set, so it is -1 and not 1. Test a returned flag against OAFALSE,
// since a comparison with 1 would miss it.
inline constexpr LONG OATRUE = -1;
inline constexpr LONG OAFALSE = 0;
// The time-outs of GetState and GetEvent are LONG, where this value becomes -1.
inline constexpr DWORD INFINITE = 0xFFFFFFFFu;

// The numbers are fixed by the interface, since GetState hands them out as a plain LONG.
enum : OAFilterState { State_Stopped = 0, State_Paused = 1, State_Running = 2 };

// Event codes (and the parameter of EC_ERRORABORT: the failing HRESULT).
enum : LONG {
  // The numbering has gaps, such as 0x0F, 0x1E and the stretch from 0x25 to 0x4F, so the codes do
  // not suit a table indexed without a range check.
  EC_COMPLETE = 0x01,
  EC_USERABORT = 0x02,
  EC_ERRORABORT = 0x03,
  EC_REPAINT = 0x05,
  EC_STREAM_ERROR_STOPPED = 0x06,
  EC_STREAM_ERROR_STILLPLAYING = 0x07,
  EC_ERROR_STILLPLAYING = 0x08,
  EC_PALETTE_CHANGED = 0x09,
  EC_VIDEO_SIZE_CHANGED = 0x0A,
  EC_QUALITY_CHANGE = 0x0B,
  EC_SHUTTING_DOWN = 0x0C,
  EC_CLOCK_CHANGED = 0x0D,
  EC_PAUSED = 0x0E,
  EC_OPENING_FILE = 0x10,
  EC_BUFFERING_DATA = 0x11,
  EC_FULLSCREEN_LOST = 0x12,
  EC_ACTIVATE = 0x13,
  EC_NEED_RESTART = 0x14,
  EC_WINDOW_DESTROYED = 0x15,
  EC_DISPLAY_CHANGED = 0x16,
  EC_STARVATION = 0x17,
  EC_OLE_EVENT = 0x18,
  EC_NOTIFY_WINDOW = 0x19,
  EC_STREAM_CONTROL_STOPPED = 0x1A,
  EC_STREAM_CONTROL_STARTED = 0x1B,
  EC_END_OF_SEGMENT = 0x1C,
  EC_SEGMENT_STARTED = 0x1D,
  EC_DEVICE_LOST = 0x1F,
  EC_STEP_COMPLETE = 0x24,
  EC_GRAPH_CHANGED = 0x50,
};

// IMediaSeeking capabilities and positioning flags.
enum : DWORD {
  // One bit for each ability, so a set is tested with &: 0x21 means absolute seeks and a known
  // duration, but no relative ones.
  AM_SEEKING_CanSeekAbsolute = 0x1,
  AM_SEEKING_CanSeekForwards = 0x2,
  AM_SEEKING_CanSeekBackwards = 0x4,
  AM_SEEKING_CanGetCurrentPos = 0x8,
  AM_SEEKING_CanGetStopPos = 0x10,
  AM_SEEKING_CanGetDuration = 0x20,
};
// The low two bits hold one of three modes rather than independent flags. Mask with
// AM_SEEKING_PositioningBitsMask before comparing, as DirectShow defines further modifier bits
// above them.
enum : DWORD {
  AM_SEEKING_NoPositioning = 0x0,
  AM_SEEKING_AbsolutePositioning = 0x1,
  AM_SEEKING_RelativePositioning = 0x2,
  AM_SEEKING_PositioningBitsMask = 0x3,
};

// Window styles the video window takes.
inline constexpr LONG WS_CHILD = 0x40000000;
// The styles are single bits to be joined with |: all three together give 0x46000000, which still
// fits a positive LONG.
inline constexpr LONG WS_CLIPSIBLINGS = 0x04000000;
inline constexpr LONG WS_CLIPCHILDREN = 0x02000000;
// The three values equal Win32's SW_HIDE, SW_SHOWNORMAL and SW_SHOWMINIMIZED.
inline constexpr LONG SW_HIDE_STATE = 0;
inline constexpr LONG SW_SHOWNORMAL_STATE = 1;
inline constexpr LONG SW_SHOWMINIMIZED_STATE = 2;

// {73646976-0000-0010-8000-00AA00389B71}
inline constexpr GUID MEDIATYPE_Video = {
    0x73646976, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
// Differs from MEDIATYPE_Video in the first field alone, so a comparison must not skip that field.
inline constexpr GUID MEDIATYPE_Audio = {
    0x73647561, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
// Three bytes a pixel, stored blue, green, red. The GUID differs from that of RGB32 only in the
// last digit of its first field, 7D against 7E.
inline constexpr GUID MEDIASUBTYPE_RGB24 = {
    0xE436EB7D, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
// Four bytes a pixel, blue first; the fourth byte carries no colour.
inline constexpr GUID MEDIASUBTYPE_RGB32 = {
    0xE436EB7E, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
// Has the same tail as the two major types; only the first field, 3, sets it apart.
inline constexpr GUID MEDIASUBTYPE_IEEE_FLOAT = {
    0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
// Found in formattype, it says that pbFormat points to a VIDEOINFOHEADER.
inline constexpr GUID FORMAT_VideoInfo = {
    0x05589F80, 0xC356, 0x11CE, {0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A}};
// Found in formattype, it says that pbFormat points to a WAVEFORMATEX, the description of a sound
// stream.
inline constexpr GUID FORMAT_WaveFormatEx = {
    0x05589F81, 0xC356, 0x11CE, {0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A}};

// The class ids name what can be created, the interface ids below name what an object can be asked
// for; both are plain GUIDs, so the compiler may not notice when they are swapped.
inline constexpr CLSID CLSID_FilterGraph = {
    0xE436EBB3, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr CLSID CLSID_WMAsfReader = {
    0x187463A0, 0x5BB7, 0x11D3, {0xAC, 0xBE, 0x00, 0x80, 0xC7, 0x5E, 0x24, 0x6E}};
inline constexpr CLSID CLSID_VideoRenderer = {
    0x70E102B0, 0x5556, 0x11CE, {0x97, 0xC0, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A}};
inline constexpr CLSID CLSID_AudioRender = {
    0xE30629D1, 0x27E5, 0x11CE, {0x87, 0x5D, 0x00, 0x60, 0x8C, 0xB7, 0x80, 0x66}};

inline constexpr IID IID_IBaseFilter = {
    0x56A86895, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr IID IID_IPin = {
    0x56A86891, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr IID IID_IMediaSample = {
    0x56A8689A, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr IID IID_IFileSourceFilter = {
    0x56A868A6, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr IID IID_IGraphBuilder = {
    0x56A868A9, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr IID IID_IMediaControl = {
    0x56A868B1, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr IID IID_IBasicAudio = {
    0x56A868B3, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr IID IID_IVideoWindow = {
    0x56A868B4, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr IID IID_IMediaEvent = {
    0x56A868B6, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
// IMediaEventEx has its own id although it derives from IMediaEvent; QueryInterface has to know
// both.
inline constexpr IID IID_IMediaEventEx = {
    0x56A868C0, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr IID IID_IMediaSeeking = {
    0x36B73880, 0xC2C8, 0x11CF, {0x8B, 0x46, 0x00, 0x80, 0x5F, 0x6C, 0xEF, 0x60}};

// Describes the rows of a picture. Each row of an uncompressed bitmap is padded to a multiple of
// four bytes: at 24 bits, a width of 5 needs 15 bytes and takes 16. Because biHeight may be
// negative, its absolute value is the number of rows.
struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // positive: rows bottom-up; negative: top-down
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  // May be 0 for BI_RGB pictures, so work out the size from the row length and the height instead.
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
// Nine fields of four bytes and two of two make 40 with no padding. The size is part of the
// format, so a changed or added field has to stop the build.
static_assert(sizeof(BITMAPINFOHEADER) == 40);
// Uncompressed pixels; being 0, it is also what a zeroed header says.
inline constexpr DWORD BI_RGB = 0;

// The format block of a video stream. The picture's size and row order are in bmiHeader; the
// rectangles choose parts of it.
struct VIDEOINFOHEADER {
  plat::win::RECT rcSource;
  plat::win::RECT rcTarget;
  DWORD dwBitRate;
  DWORD dwBitErrorRate;
  // The length of one picture in 100 ns units: 333,333 is about 30 pictures a second, 400,000
  // exactly 25.
  REFERENCE_TIME AvgTimePerFrame;
  BITMAPINFOHEADER bmiHeader;
};

// Describes what flows through a connection: majortype says video or audio, subtype the encoding,
// and formattype which structure pbFormat points to. Check formattype and cbFormat before casting
// pbFormat, since the pointer itself has no type.
struct AM_MEDIA_TYPE {
  GUID majortype;
  GUID subtype;
  BOOL bFixedSizeSamples;
  BOOL bTemporalCompression;
  ULONG lSampleSize;
  GUID formattype;
  // When set in a type the caller owns, it carries a reference, which FreeMediaType releases.
  IUnknown* pUnk;
  ULONG cbFormat;
  BYTE* pbFormat;
};

// Seen from the filter that has the pin: a renderer takes its data through an input pin.
enum PIN_DIRECTION { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 };

class IBaseFilter;
class IPin;

struct PIN_INFO {
  IBaseFilter* pFilter;  // with a reference the caller releases
  PIN_DIRECTION dir;
  WCHAR achName[128];
};

struct FILTER_INFO {
  // Room for 127 units and the terminator; CopyWideName cuts longer names.
  WCHAR achName[128];
  IUnknown* pGraph;  // with a reference the caller releases; null outside a graph
};

class IPin : public IUnknown {
 public:
  // On success the peer comes with a reference to release; an unconnected pin gives null and
  // VFW_E_NOT_CONNECTED.
  virtual HRESULT ConnectedTo(IPin** pin) = 0;
  // On success the format block belongs to the caller, who frees it with FreeMediaType.
  virtual HRESULT ConnectionMediaType(AM_MEDIA_TYPE* type) = 0;
  virtual HRESULT QueryPinInfo(PIN_INFO* info) = 0;
  virtual HRESULT QueryDirection(PIN_DIRECTION* direction) = 0;

 protected:
  // Protected and not virtual, here and in the interfaces below: nobody can delete an object
  // through an interface pointer, so Release is the way to let go of it.
  ~IPin() = default;
};

class IEnumPins : public IUnknown {
 public:
  // S_FALSE means that fewer than `count` pins were left. It is a success code, so a loop that
  // runs while SUCCEEDED would not end; compare with S_OK. Each pin stored has a reference to
  // release.
  virtual HRESULT Next(ULONG count, IPin** pins, ULONG* fetched) = 0;
  virtual HRESULT Reset() = 0;

 protected:
  ~IEnumPins() = default;
};

class IBaseFilter : public IUnknown {
 public:
  virtual HRESULT EnumPins(IEnumPins** pins) = 0;
  // CBaseFilter takes the pin's name as its id, so "In" finds the input pin of a
  // CBaseVideoRenderer.
  virtual HRESULT FindPin(LPCWSTR id, IPin** pin) = 0;
  virtual HRESULT QueryFilterInfo(FILTER_INFO* info) = 0;
  // A text the caller frees with CoTaskMemFree; E_NOTIMPL when the filter offers none.
  virtual HRESULT QueryVendorInfo(LPWSTR* vendor) = 0;

 protected:
  ~IBaseFilter() = default;
};

class IEnumFilters : public IUnknown {
 public:
  // Follows the pattern of IEnumPins::Next, with a reference on each filter handed out.
  virtual HRESULT Next(ULONG count, IBaseFilter** filters, ULONG* fetched) = 0;
  virtual HRESULT Reset() = 0;

 protected:
  ~IEnumFilters() = default;
};

// Asked for by QueryInterface on a source filter, which is told its file here before its output
// pins are of use.
class IFileSourceFilter : public IUnknown {
 public:
  virtual HRESULT Load(LPCWSTR fileName, const AM_MEDIA_TYPE* type) = 0;

 protected:
  ~IFileSourceFilter() = default;
};

class IMediaSample : public IUnknown {
 public:
  virtual HRESULT GetPointer(BYTE** buffer) = 0;
  // The capacity of the buffer, which can exceed the data in it; read no further than
  // GetActualDataLength.
  virtual LONG GetSize() = 0;
  virtual LONG GetActualDataLength() = 0;
  // Start and end are in 100 ns units of stream time.
  virtual HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) = 0;

 protected:
  ~IMediaSample() = default;
};

class IGraphBuilder : public IUnknown {
 public:
  virtual HRESULT AddFilter(IBaseFilter* filter, LPCWSTR name) = 0;
  virtual HRESULT RemoveFilter(IBaseFilter* filter) = 0;
  virtual HRESULT EnumFilters(IEnumFilters** filters) = 0;
  virtual HRESULT FindFilterByName(LPCWSTR name, IBaseFilter** filter) = 0;
  // The output pin comes first. Both parameters have the same type, so the compiler does not
  // notice an exchange.
  virtual HRESULT Connect(IPin* output, IPin* input) = 0;
  virtual HRESULT Render(IPin* output) = 0;
  // Success does not mean that every stream plays: see the two VFW_S codes above.
  virtual HRESULT RenderFile(LPCWSTR file, LPCWSTR playList) = 0;
  // A file descriptor (or 0 to stop) that the graph writes its building steps to.
  virtual HRESULT SetLogFile(DWORD_PTR file) = 0;

 protected:
  ~IGraphBuilder() = default;
};

class IMediaControl : public IUnknown {
 public:
  virtual HRESULT Run() = 0;
  virtual HRESULT Pause() = 0;
  virtual HRESULT Stop() = 0;
  // In DirectShow a change of state may still be under way when Run or Pause returns; this call
  // waits for it up to the time-out.
  virtual HRESULT GetState(LONG timeoutMs, OAFilterState* state) = 0;

 protected:
  ~IMediaControl() = default;
};

class IMediaEvent : public IUnknown {
 public:
  // E_ABORT when no event came within the time-out (0: do not wait).
  virtual HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG timeoutMs) = 0;
  // Pairs with each successful GetEvent and takes the values it gave, since for some codes the
  // parameters refer to memory or objects that must be released.
  virtual HRESULT FreeEventParams(LONG code, LONG_PTR param1, LONG_PTR param2) = 0;

 protected:
  ~IMediaEvent() = default;
};

class IMediaEventEx : public IMediaEvent {
 public:
  // Every event queued from now on posts `message` (wParam 0, lParam `instance`) to the
  // window; a null window stops it.
  virtual HRESULT SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instance) = 0;

 protected:
  ~IMediaEventEx() = default;
};

class IMediaSeeking : public IUnknown {
 public:
  virtual HRESULT GetCapabilities(DWORD* capabilities) = 0;
  virtual HRESULT GetDuration(LONGLONG* duration) = 0;
  virtual HRESULT GetCurrentPosition(LONGLONG* position) = 0;
  // Each position is read according to its own flags. With absolute positioning, a current value
  // of 50,000,000 is five seconds into the movie; AM_SEEKING_NoPositioning leaves that position
  // alone.
  virtual HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop,
                               DWORD stopFlags) = 0;
  // A factor on normal speed: 1.0 is normal, 2.0 twice as fast.
  virtual HRESULT SetRate(double rate) = 0;
  virtual HRESULT GetRate(double* rate) = 0;

 protected:
  ~IMediaSeeking() = default;
};

// Volume in hundredths of a decibel, -10,000 (silent) to 0 (full).
class IBasicAudio : public IUnknown {
 public:
  // The scale is logarithmic, so a linear slider needs converting: -600 is -6 dB, about half the
  // amplitude, and -2,000 is a tenth.
  virtual HRESULT put_Volume(LONG volume) = 0;
  virtual HRESULT get_Volume(LONG* volume) = 0;

 protected:
  ~IBasicAudio() = default;
};

// The on and off properties are LONGs that take OATRUE and OAFALSE, not C++ bools.
class IVideoWindow : public IUnknown {
 public:
  virtual HRESULT put_Owner(OAHWND owner) = 0;
  virtual HRESULT get_Owner(OAHWND* owner) = 0;
  virtual HRESULT put_WindowStyle(LONG style) = 0;
  virtual HRESULT get_WindowStyle(LONG* style) = 0;
  virtual HRESULT put_MessageDrain(OAHWND drain) = 0;
  virtual HRESULT get_MessageDrain(OAHWND* drain) = 0;
  // Takes a width and a height, not the right and bottom edges of a RECT.
  virtual HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) = 0;
  virtual HRESULT GetWindowPosition(LONG* left, LONG* top, LONG* width, LONG* height) = 0;
  virtual HRESULT put_FullScreenMode(LONG mode) = 0;
  virtual HRESULT get_FullScreenMode(LONG* mode) = 0;
  virtual HRESULT HideCursor(LONG hide) = 0;
  virtual HRESULT IsCursorHidden(LONG* hidden) = 0;
  virtual HRESULT put_AutoShow(LONG autoShow) = 0;
  virtual HRESULT get_AutoShow(LONG* autoShow) = 0;
  virtual HRESULT put_WindowState(LONG state) = 0;
  virtual HRESULT get_WindowState(LONG* state) = 0;
  virtual HRESULT put_Visible(LONG visible) = 0;
  virtual HRESULT get_Visible(LONG* visible) = 0;
  virtual HRESULT SetWindowForeground(LONG focus) = 0;
  virtual HRESULT NotifyOwnerMessage(OAHWND window, LONG message, LONG_PTR wParam,
                                     LONG_PTR lParam) = 0;

 protected:
  ~IVideoWindow() = default;
};

// The classes the layer makes: CLSID_FilterGraph (IGraphBuilder and the graph's other
// interfaces) and CLSID_WMAsfReader (the file source: IBaseFilter, IFileSourceFilter).
HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, DWORD context, const IID& iid,
                         void** object);
// Memory from here goes back through CoTaskMemFree, not delete. Null means that the allocation
// failed; a request for 0 bytes still gets a block.
void* CoTaskMemAlloc(std::size_t bytes);
void CoTaskMemFree(void* block);
// Frees the format block of a media type the layer filled in.
void FreeMediaType(AM_MEDIA_TYPE& type);

}  // namespace plat::movie
