/*
 * Builds and plays a small DirectShow-style movie graph: callers connect a file source to picture
 * and sound renderers, or let RenderFile do it, then run, pause, seek and collect events. The
 * first Run or Pause takes the decoder out of the source and starts a streaming thread that
 * decodes a little ahead, hands over pictures as they fall due and posts the end of the movie.
 * Calls from outside change state under the graph's mutex and wake that thread. Media time follows
 * the samples the voice has played when there is sound, else the performance counter.
 */
#include "platform/movie/filter_graph.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

#include "platform/movie/base_video_renderer.h"
#include "platform/movie/graph_filters.h"
#include "platform/os/clock.h"
#include "platform/os/sync.h"
#include "platform/text/code_page.h"

namespace plat::movie {

namespace {

// Media times are in units of 100 ns, as in REFERENCE_TIME, so 1 ms is 10'000 ticks.
constexpr std::int64_t kTicksPerSecond = 10'000'000;
// Decoded ahead: pictures waiting for their time, and sound buffers queued on the voice.
constexpr std::size_t kPicturesAhead = 2;
// Reading stops at this many pictures even when the sound still runs short, as can happen when a
// file stores its pictures well before the matching sound.
constexpr std::size_t kPicturesHeld = 64;
// Pictures held while the sound is read ahead stop at this many bytes (the first
// kPicturesAhead always come): 64 small pictures, or 23 of 1280 x 720.
constexpr std::size_t kPictureBytesHeld = std::size_t{64} << 20;
// Below this many queued buffers the sound alone is reason enough to read on; the larger figure
// below stops reading even when pictures are short.
constexpr std::size_t kSoundBuffersAhead = 8;
constexpr std::size_t kSoundBuffersHeld = 32;
// With sound, the voice's passes wake the thread; this bounds a wait all the same.
constexpr DWORD kSoundClockWaitMs = 20;
// With nothing to present the thread waits for a command, looking again now and then.
constexpr DWORD kIdleWaitMs = 1'000;

std::mutex& GraphAudioMutex() {
  static std::mutex mutex;
  return mutex;
}
MovieAudioOutputSource& GraphAudioSource() {
  static MovieAudioOutputSource source;
  return source;
}

// The source function runs with the audio mutex held, and RenderPin calls this with the graph's
// mutex held as well. It must therefore neither call SetMovieAudioOutputSource nor call back into
// the graph, or it would deadlock. With no source set, the result has a null engine, which
// RenderPin takes as no sound.
MovieAudioOutput AskAudioOutput() {
  std::lock_guard<std::mutex> lock(GraphAudioMutex());
  return GraphAudioSource() ? GraphAudioSource()() : MovieAudioOutput{};
}

// Carries one decoded picture to a renderer. The count starts at 1 for the creator and the
// destructor is private, so the object goes away through Release. The pointer from GetPointer
// leads straight into the picture's rows and is good only while a reference is held.
class GraphMediaSample final : public IMediaSample {
 public:
  explicit GraphMediaSample(DecodedPicture&& picture) : picture_(std::move(picture)) {}

  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (!(iid == IID_IUnknown) && !(iid == IID_IMediaSample)) return E_NOINTERFACE;
    *object = static_cast<IMediaSample*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT GetPointer(BYTE** buffer) override {
    if (buffer == nullptr) return E_POINTER;
    *buffer = picture_.rows.data();
    return S_OK;
  }
  LONG GetSize() override { return static_cast<LONG>(picture_.rows.size()); }
  LONG GetActualDataLength() override { return static_cast<LONG>(picture_.rows.size()); }
  HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) override {
    if (start == nullptr || end == nullptr) return E_POINTER;
    *start = picture_.start;
    *end = picture_.end;
    return S_OK;
  }
  std::int64_t End() const { return picture_.end; }

 private:
  ~GraphMediaSample() = default;
  std::atomic<ULONG> references_{1};
  DecodedPicture picture_;
};

// Walks a snapshot of the graph's filters. Each filter is referenced for the enumerator's
// lifetime, so filters added or removed meanwhile neither change the walk nor leave it with a
// dangling pointer.
class FilterEnumerator final : public IEnumFilters {
 public:
  explicit FilterEnumerator(std::vector<CBaseFilter*> filters) : filters_(std::move(filters)) {
    for (CBaseFilter* f : filters_) f->AddRef();
  }
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (!(iid == IID_IUnknown)) return E_NOINTERFACE;
    *object = static_cast<IEnumFilters*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT Next(ULONG count, IBaseFilter** filters, ULONG* fetched) override {
    if (filters == nullptr) return E_POINTER;
    ULONG n = 0;
    // Each filter handed out carries its own reference for the caller to release. With 3 filters
    // and count 2, the first call gives 2 and S_OK, the next gives 1 and S_FALSE, and a third
    // gives 0 and S_FALSE.
    while (n < count && next_ < filters_.size()) {
      CBaseFilter* f = filters_[next_++];
      f->AddRef();
      filters[n++] = f;
    }
    if (fetched != nullptr) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    next_ = 0;
    return S_OK;
  }

 private:
  ~FilterEnumerator() {
    for (CBaseFilter* f : filters_) f->Release();
  }
  std::atomic<ULONG> references_{1};
  std::vector<CBaseFilter*> filters_;
  std::size_t next_ = 0;
};

struct GraphEvent {
  LONG code = 0;
  LONG_PTR param1 = 0;
  LONG_PTR param2 = 0;
};

// ClockNow adds differences of this count to media time with no conversion but the rate, so it
// relies on the counter ticking in the same 100 ns units.
std::int64_t GraphCounterNow() {
  std::int64_t count = 0;
  plat::os::QueryPerformanceCounter(&count);
  return count;
}

class FilterGraph final : public IGraphBuilder,
                          public IMediaControl,
                          public IMediaEventEx,
                          public IMediaSeeking,
                          public IBasicAudio,
                          public IVideoWindow {
 public:
  FilterGraph() { wake_event_ = plat::os::CreateEvent(false, false); }

  // ---- IUnknown ----
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // Several bases bring their own IUnknown, so one of them has to be picked and kept: COM
    // compares IUnknown pointers to tell whether two interfaces belong to the same object.
    if (iid == IID_IUnknown || iid == IID_IGraphBuilder) {
      *object = static_cast<IGraphBuilder*>(this);
    } else if (iid == IID_IMediaControl) {
      *object = static_cast<IMediaControl*>(this);
    } else if (iid == IID_IMediaEvent || iid == IID_IMediaEventEx) {
      *object = static_cast<IMediaEventEx*>(this);
    } else if (iid == IID_IMediaSeeking) {
      *object = static_cast<IMediaSeeking*>(this);
    } else if (iid == IID_IBasicAudio) {
      *object = static_cast<IBasicAudio*>(this);
    } else if (iid == IID_IVideoWindow) {
      *object = static_cast<IVideoWindow*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // ---- IGraphBuilder ----
  HRESULT AddFilter(IBaseFilter* filter, LPCWSTR name) override {
    // A null filter and one not built on CBaseFilter both end here, since the graph needs that
    // class's pins and name.
    auto* f = dynamic_cast<CBaseFilter*>(filter);
    if (f == nullptr) return E_POINTER;
    std::lock_guard<std::mutex> lock(mutex_);
    if (std::find(filters_.begin(), filters_.end(), f) != filters_.end()) return E_INVALIDARG;
    std::u16string wanted = name != nullptr ? WideString(name) : u"Filter";
    // Names are kept distinct so that FindFilterByName has one answer: a second filter added as
    // "Filter" becomes "Filter 1", the next "Filter 2".
    for (int n = 1; FindByName(wanted) != nullptr; ++n) {
      wanted = (name != nullptr ? WideString(name) : u"Filter") + u" " +
               std::u16string(1, static_cast<char16_t>(u'0' + n % 10));
    }
    f->AddRef();
    f->JoinGraph(static_cast<IGraphBuilder*>(this), wanted);
    filters_.push_back(f);
    return S_OK;
  }

  HRESULT RemoveFilter(IBaseFilter* filter) override {
    auto* f = dynamic_cast<CBaseFilter*>(filter);
    std::unique_lock<std::mutex> lock(mutex_);
    auto it = std::find(filters_.begin(), filters_.end(), f);
    if (it == filters_.end()) return VFW_E_NOT_FOUND;
    // The streaming thread uses the filters through plain pointers, so the set may not shrink once
    // it has started. The flag stays set after Stop, because the thread and the decoder it took
    // stay with the graph.
    if (streaming_) return VFW_E_WRONG_STATE;
    Disconnect(f);
    Forget(f);
    filters_.erase(it);
    f->JoinGraph(nullptr, f->Name());
    // This may be the last reference, so the filter's destructor is kept out from under the
    // graph's lock.
    lock.unlock();
    f->Release();
    return S_OK;
  }

  HRESULT EnumFilters(IEnumFilters** filters) override {
    if (filters == nullptr) return E_POINTER;
    std::lock_guard<std::mutex> lock(mutex_);
    *filters = new FilterEnumerator(filters_);
    return S_OK;
  }

  HRESULT FindFilterByName(LPCWSTR name, IBaseFilter** filter) override {
    if (name == nullptr || filter == nullptr) return E_POINTER;
    std::lock_guard<std::mutex> lock(mutex_);
    CBaseFilter* f = FindByName(WideString(name));
    *filter = f;
    if (f == nullptr) return VFW_E_NOT_FOUND;
    f->AddRef();
    return S_OK;
  }

  HRESULT Connect(IPin* output, IPin* input) override {
    auto* out = dynamic_cast<CBasePin*>(output);
    auto* in = dynamic_cast<CBasePin*>(input);
    if (out == nullptr || in == nullptr) return E_POINTER;
    std::lock_guard<std::mutex> lock(mutex_);
    const HRESULT result = ConnectPins(out, in);
    Log("Connect", result);
    return result;
  }

  HRESULT Render(IPin* output) override {
    auto* out = dynamic_cast<CBasePin*>(output);
    if (out == nullptr) return E_POINTER;
    std::lock_guard<std::mutex> lock(mutex_);
    const HRESULT result = RenderPin(out);
    Log("Render", result);
    return result;
  }

  HRESULT RenderFile(LPCWSTR file, LPCWSTR) override {
    if (file == nullptr) return E_POINTER;
    std::lock_guard<std::mutex> lock(mutex_);
    const HRESULT result = RenderFileLocked(WideString(file));
    Log("RenderFile " + plat::text::Utf16ToUtf8(WideString(file)), result);
    return result;
  }

  HRESULT SetLogFile(DWORD_PTR file) override {
    std::lock_guard<std::mutex> lock(mutex_);
    // A descriptor of 0 or less turns logging off. The graph writes to the descriptor but does not
    // close it.
    log_file_ = static_cast<int>(file);
    return S_OK;
  }

  // ---- IMediaControl ----
  HRESULT Run() override { return ChangeState(State_Running); }
  HRESULT Pause() override { return ChangeState(State_Paused); }
  HRESULT Stop() override { return ChangeState(State_Stopped); }
  HRESULT GetState(LONG, OAFilterState* state) override {
    if (state == nullptr) return E_POINTER;
    std::lock_guard<std::mutex> lock(mutex_);
    *state = state_;
    return S_OK;
  }

  // ---- IMediaEventEx ----
  HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG timeoutMs) override {
    if (code == nullptr || param1 == nullptr || param2 == nullptr) return E_POINTER;
    std::unique_lock<std::mutex> lock(mutex_);
    // Waits with the lock released, since PostEvent needs it to add the event. A timeout of 0 just
    // looks at the queue, and -1 becomes 0xFFFFFFFF, Win32's INFINITE. There is one wait: if the
    // queue is still empty afterwards, the answer is E_ABORT.
    if (events_.empty() && timeoutMs != 0) {
      lock.unlock();
      plat::os::WaitForSingleObject(EventHandle(), static_cast<DWORD>(timeoutMs));
      lock.lock();
    }
    if (events_.empty()) return E_ABORT;
    const GraphEvent e = events_.front();
    events_.pop_front();
    *code = e.code;
    *param1 = e.param1;
    *param2 = e.param2;
    return S_OK;
  }
  // The events posted here carry plain numbers, so there is nothing to free.
  HRESULT FreeEventParams(LONG, LONG_PTR, LONG_PTR) override { return S_OK; }
  // A null window switches the messages off; events are still queued for GetEvent. Events already
  // in the queue are not announced to a newly set window.
  HRESULT SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instance) override {
    std::lock_guard<std::mutex> lock(mutex_);
    notify_window_ = reinterpret_cast<plat::win::HWND>(window);
    notify_message_ = static_cast<plat::win::UINT>(message);
    notify_instance_ = instance;
    return S_OK;
  }

  // ---- IMediaSeeking ----
  HRESULT GetCapabilities(DWORD* capabilities) override {
    if (capabilities == nullptr) return E_POINTER;
    std::lock_guard<std::mutex> lock(mutex_);
    if (Decoder() == nullptr) {
      *capabilities = 0;
      return E_FAIL;
    }
    *capabilities = AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanSeekForwards |
                    AM_SEEKING_CanSeekBackwards | AM_SEEKING_CanGetCurrentPos |
                    AM_SEEKING_CanGetDuration;
    return S_OK;
  }
  HRESULT GetDuration(LONGLONG* duration) override {
    if (duration == nullptr) return E_POINTER;
    std::lock_guard<std::mutex> lock(mutex_);
    if (Decoder() == nullptr) return E_FAIL;
    *duration = Decoder()->Duration();
    return S_OK;
  }
  HRESULT GetCurrentPosition(LONGLONG* position) override {
    if (position == nullptr) return E_POINTER;
    std::lock_guard<std::mutex> lock(mutex_);
    if (Decoder() == nullptr) return E_FAIL;
    std::int64_t now = ClockNow();
    // The clock runs on after the movie has completed, so the position is held to the duration
    // here. A duration of 0 sets no upper bound.
    if (Decoder()->Duration() > 0) now = std::min(now, Decoder()->Duration());
    *position = std::max<std::int64_t>(now, 0);
    return S_OK;
  }
  // Records the target and leaves the seek itself to DoSeek on the streaming thread. Of several
  // calls made before that thread gets to it, the last one wins. Before the first Run or Pause the
  // request simply waits for the thread to be started. The stop position is ignored.
  HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG*, DWORD) override {
    const DWORD how = currentFlags & AM_SEEKING_PositioningBitsMask;
    if (how == AM_SEEKING_NoPositioning) return S_OK;
    if (current == nullptr) return E_POINTER;
    std::lock_guard<std::mutex> lock(mutex_);
    if (Decoder() == nullptr) return E_FAIL;
    // A relative move counts from the current clock: at 30'000'000 ticks, a move of -50'000'000
    // gives -20'000'000, which is then raised to 0.
    std::int64_t target = how == AM_SEEKING_RelativePositioning ? ClockNow() + *current : *current;
    target = std::max<std::int64_t>(target, 0);
    if (Decoder()->Duration() > 0) target = std::min(target, Decoder()->Duration());
    seek_target_ = target;
    seek_pending_ = true;
    // Moves the clock at once, so that GetCurrentPosition reports the target even before the
    // thread has carried out the seek.
    Rebase(target);
    Wake();
    return S_OK;
  }
  HRESULT SetRate(double rate) override {
    // Written as a negated comparison so that NaN is refused along with zero and negative rates.
    if (!(rate > 0.0)) return E_INVALIDARG;
    std::lock_guard<std::mutex> lock(mutex_);
    // The voice is asked first: if it refuses the rate, the graph's clock and rate stay as they
    // were.
    if (audio_ != nullptr) {
      const HRESULT result = audio_->SetRate(rate);
      if (FAILED(result)) return result;
    }
    // Time already played has to be banked at the old rate before rate_ changes. On the counter
    // clock, going from 1.0 to 2.0 after 2 s would otherwise make the position jump to 4 s.
    Rebase(ClockNow());
    rate_ = rate;
    // The thread may be in a wait whose length was worked out with the old rate.
    Wake();
    return S_OK;
  }
  HRESULT GetRate(double* rate) override {
    if (rate == nullptr) return E_POINTER;
    std::lock_guard<std::mutex> lock(mutex_);
    *rate = rate_;
    return S_OK;
  }

  // ---- IBasicAudio: E_NOTIMPL without an audio renderer ----
  HRESULT put_Volume(LONG volume) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (audio_ == nullptr) return E_NOTIMPL;
    return audio_->SetVolume(volume);
  }
  HRESULT get_Volume(LONG* volume) override {
    if (volume == nullptr) return E_POINTER;
    std::lock_guard<std::mutex> lock(mutex_);
    if (audio_ == nullptr) return E_NOTIMPL;
    *volume = audio_->Volume();
    return S_OK;
  }

  // ---- IVideoWindow: E_NOINTERFACE without the graph's video window ----
  HRESULT put_Owner(OAHWND owner) override {
    return WithWindow([&](VideoWindowSettings& s) { s.owner = owner; });
  }
  HRESULT get_Owner(OAHWND* owner) override {
    return ReadWindow(owner, [](const VideoWindowSettings& s) { return s.owner; });
  }
  HRESULT put_WindowStyle(LONG style) override {
    return WithWindow([&](VideoWindowSettings& s) { s.style = style; });
  }
  HRESULT get_WindowStyle(LONG* style) override {
    return ReadWindow(style, [](const VideoWindowSettings& s) { return s.style; });
  }
  HRESULT put_MessageDrain(OAHWND drain) override {
    return WithWindow([&](VideoWindowSettings& s) { s.drain = drain; });
  }
  HRESULT get_MessageDrain(OAHWND* drain) override {
    return ReadWindow(drain, [](const VideoWindowSettings& s) { return s.drain; });
  }
  HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) override {
    return WithWindow([&](VideoWindowSettings& s) {
      s.left = left;
      s.top = top;
      s.width = width;
      s.height = height;
    });
  }
  HRESULT GetWindowPosition(LONG* left, LONG* top, LONG* width, LONG* height) override {
    if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) {
      return E_POINTER;
    }
    return WithWindow([&](VideoWindowSettings& s) {
      *left = s.left;
      *top = s.top;
      *width = s.width;
      *height = s.height;
    });
  }
  HRESULT put_FullScreenMode(LONG mode) override {
    return WithWindow([&](VideoWindowSettings& s) { s.full_screen = mode; });
  }
  HRESULT get_FullScreenMode(LONG* mode) override {
    return ReadWindow(mode, [](const VideoWindowSettings& s) { return s.full_screen; });
  }
  HRESULT HideCursor(LONG hide) override {
    return WithWindow([&](VideoWindowSettings& s) { s.cursor_hidden = hide; });
  }
  HRESULT IsCursorHidden(LONG* hidden) override {
    return ReadWindow(hidden, [](const VideoWindowSettings& s) { return s.cursor_hidden; });
  }
  HRESULT put_AutoShow(LONG autoShow) override {
    return WithWindow([&](VideoWindowSettings& s) { s.auto_show = autoShow; });
  }
  HRESULT get_AutoShow(LONG* autoShow) override {
    return ReadWindow(autoShow, [](const VideoWindowSettings& s) { return s.auto_show; });
  }
  HRESULT put_WindowState(LONG state) override {
    return WithWindow([&](VideoWindowSettings& s) { s.window_state = state; });
  }
  HRESULT get_WindowState(LONG* state) override {
    return ReadWindow(state, [](const VideoWindowSettings& s) { return s.window_state; });
  }
  HRESULT put_Visible(LONG visible) override {
    return WithWindow([&](VideoWindowSettings& s) { s.visible = visible; });
  }
  HRESULT get_Visible(LONG* visible) override {
    return ReadWindow(visible, [](const VideoWindowSettings& s) { return s.visible; });
  }
  HRESULT SetWindowForeground(LONG) override {
    // Changes nothing, but still answers E_NOINTERFACE when the graph has no video window.
    return WithWindow([](VideoWindowSettings&) {});
  }
  HRESULT NotifyOwnerMessage(OAHWND, LONG, LONG_PTR, LONG_PTR) override {
    return WithWindow([](VideoWindowSettings& s) { ++s.owner_messages; });
  }

  // ---- For WaitForMovieStreamingIdle ----
  bool IsIdle() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!thread_.joinable() || state_ == State_Stopped) return true;
    // Being in the wait is not enough: a Wake the thread has yet to notice means that work is
    // still due. The thread clears wake_pending_ at the top of its loop, before it looks for work.
    if (!idle_ || wake_pending_.load()) return false;
    if (!has_deadline_ || ClockNow() < deadline_) return true;
    // The clock passed the deadline before the thread's timed wait began (that wait then
    // counts from the later time): wake it.
    Wake();
    return false;
  }

 private:
  // Tears down in a fixed order: the thread ends first, then the pins are disconnected, then the
  // filters are released, and the events go last.
  ~FilterGraph() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
      // Cuts short a wait that could otherwise last up to kIdleWaitMs. The join below is made
      // without the lock, because StreamMain has to take it again to see quit_.
      Wake();
    }
    if (thread_.joinable()) thread_.join();
    std::vector<CBaseFilter*> filters;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (CBaseFilter* f : filters_) Disconnect(f);
      filters.swap(filters_);
      video_renderer_ = nullptr;
      window_ = nullptr;
      audio_ = nullptr;
    }
    for (CBaseFilter* f : filters) {
      f->JoinGraph(nullptr, f->Name());
      f->Release();
    }
    if (event_handle_ != nullptr) plat::os::CloseHandle(event_handle_);
    // Closed after the filters are let go, since the audio renderer's callback sets this event.
    plat::os::CloseHandle(wake_event_);
  }

  plat::os::HANDLE EventHandle() {
    if (event_handle_ == nullptr) event_handle_ = plat::os::CreateEvent(false, false);
    return event_handle_;
  }

  // ---- Building (lock held) ----
  CBaseFilter* FindByName(const std::u16string& name) const {
    for (CBaseFilter* f : filters_) {
      if (f->Name() == name) return f;
    }
    return nullptr;
  }

  // Gives the file source behind an output pin, or null for an input pin or another kind of
  // filter. ConnectPins and RenderPin thereby accept file sources alone as the upstream end.
  FileSourceFilter* SourceOf(CBasePin* pin) const {
    return pin->Direction() == PINDIR_OUTPUT ? dynamic_cast<FileSourceFilter*>(pin->Owner())
                                             : nullptr;
  }

  bool InGraph(const CBaseFilter* f) const {
    return std::find(filters_.begin(), filters_.end(), f) != filters_.end();
  }

  // Clears both ends of each connection, the peer's first, because the pin's own link is the way
  // to reach it. The graph's shortcuts such as audio_ are left alone; RemoveFilter calls Forget
  // for those.
  void Disconnect(CBaseFilter* f) {
    for (std::size_t i = 0; i < f->PinCount(); ++i) {
      CBasePin* pin = f->Pin(i);
      if (pin->Peer() != nullptr) pin->Peer()->SetConnection(nullptr, nullptr);
      pin->SetConnection(nullptr, nullptr);
    }
  }

  void Forget(const CBaseFilter* f) {
    if (f == video_renderer_) video_renderer_ = nullptr;
    if (f == window_) window_ = nullptr;
    if (f == audio_) audio_ = nullptr;
    if (f == source_) source_ = nullptr;
  }

  // The picture stream as the renderers take it: RGB24 rows, bottom-up.
  static void PictureType(const MediaDecoder& decoder, AM_MEDIA_TYPE& type, VIDEOINFOHEADER& info) {
    // The result is in two parts: type.pbFormat points at the caller's info, so info has to live
    // as long as type is used. The positive biHeight is what marks the rows as bottom-up.
    const std::int32_t w = decoder.Width();
    const std::int32_t h = decoder.Height();
    info = VIDEOINFOHEADER{};
    info.rcSource = {0, 0, w, h};
    info.rcTarget = {0, 0, w, h};
    info.AvgTimePerFrame = decoder.FrameDuration();
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(Rgb24Pitch(w) * h);
    type = AM_MEDIA_TYPE{};
    type.majortype = MEDIATYPE_Video;
    type.subtype = MEDIASUBTYPE_RGB24;
    type.bFixedSizeSamples = 1;
    type.lSampleSize = info.bmiHeader.biSizeImage;
    type.formattype = FORMAT_VideoInfo;
    type.cbFormat = sizeof(VIDEOINFOHEADER);
    type.pbFormat = reinterpret_cast<BYTE*>(&info);
  }

  // Checks everything before changing anything, so a refused connection leaves both pins and the
  // graph's pointers untouched. Success also records which filter plays which role, and that is
  // what the streaming code goes by.
  HRESULT ConnectPins(CBasePin* out, CBasePin* in) {
    FileSourceFilter* source = SourceOf(out);
    if (source == nullptr || in->Direction() != PINDIR_INPUT) return VFW_E_CANNOT_CONNECT;
    if (!InGraph(source) || !InGraph(in->Owner())) return VFW_E_NOT_FOUND;
    if (out->Peer() != nullptr || in->Peer() != nullptr) return VFW_E_ALREADY_CONNECTED;
    if (out->Media() != in->Media() || source->Decoder() == nullptr) return VFW_E_CANNOT_CONNECT;
    if (out->Media() == PinMedia::kVideo) {
      AM_MEDIA_TYPE type;
      VIDEOINFOHEADER info;
      PictureType(*source->Decoder(), type, info);
      if (auto* renderer = dynamic_cast<CBaseVideoRenderer*>(in->Owner())) {
        // The renderer may turn the format down, so it is asked before either pin is marked as
        // connected.
        const HRESULT result = renderer->CompleteConnect(type);
        if (FAILED(result)) return result;
        video_renderer_ = renderer;
      } else if (auto* window = dynamic_cast<VideoWindowFilter*>(in->Owner())) {
        window_ = window;
      } else {
        return VFW_E_CANNOT_CONNECT;
      }
      out->SetConnection(in, &type);
      in->SetConnection(out, &type);
    } else {
      auto* audio = dynamic_cast<AudioRendererFilter*>(in->Owner());
      if (audio == nullptr) return VFW_E_CANNOT_CONNECT;
      audio_ = audio;
      out->SetConnection(in, nullptr);
      in->SetConnection(out, nullptr);
    }
    source_ = source;
    return S_OK;
  }

  HRESULT RenderPin(CBasePin* out) {
    FileSourceFilter* source = SourceOf(out);
    if (source == nullptr || !InGraph(source)) return VFW_E_CANNOT_RENDER;
    if (out->Peer() != nullptr) return VFW_E_ALREADY_CONNECTED;
    if (out->Media() == PinMedia::kVideo) {
      // A renderer of the caller's first; else a video window of the graph's own.
      for (CBaseFilter* f : filters_) {
        auto* renderer = dynamic_cast<CBaseVideoRenderer*>(f);
        if (renderer != nullptr && renderer->InputPin()->Peer() == nullptr &&
            SUCCEEDED(ConnectPins(out, renderer->InputPin()))) {
          return S_OK;
        }
      }
      // The reference from new becomes the one filters_ holds, so there is no AddRef here.
      auto* window = new VideoWindowFilter(source->Decoder()->Width(), source->Decoder()->Height());
      window->JoinGraph(static_cast<IGraphBuilder*>(this), u"Video Renderer");
      filters_.push_back(window);
      return ConnectPins(out, window->Pin(0));
    }
    // Without an audio engine the pin stays unconnected and audio_ null, so the movie plays on the
    // performance counter instead of on its sound.
    MovieAudioOutput output = AskAudioOutput();
    if (output.engine == nullptr) return VFW_E_CANNOT_RENDER;
    auto* audio = new AudioRendererFilter();
    // The callback runs outside the graph's lock, which works because Wake takes none. On failure
    // the Release drops the only reference and so deletes the renderer.
    if (FAILED(audio->Open(output.engine, output.send, source->Decoder()->Channels(),
                           [this] { Wake(); }))) {
      audio->Release();
      return VFW_E_CANNOT_RENDER;
    }
    audio->JoinGraph(static_cast<IGraphBuilder*>(this), u"Audio Renderer");
    filters_.push_back(audio);
    return ConnectPins(out, audio->Pin(0));
  }

  HRESULT RenderFileLocked(const std::u16string& file) {
    // A source already loaded with the file (the caller added and loaded it) is rendered
    // rather than opened a second time.
    FileSourceFilter* source = nullptr;
    for (CBaseFilter* f : filters_) {
      auto* s = dynamic_cast<FileSourceFilter*>(f);
      if (s != nullptr && s->FileName() == file && s->Decoder() != nullptr) source = s;
    }
    if (source == nullptr) {
      auto* made = new FileSourceFilter();
      const HRESULT loaded = made->Load(file.c_str(), nullptr);
      if (FAILED(loaded)) {
        made->Release();
        return loaded;
      }
      made->JoinGraph(static_cast<IGraphBuilder*>(this), file);
      filters_.push_back(made);
      source = made;
    }
    bool video = false;
    bool audio = false;
    bool video_stream = false;
    bool audio_stream = false;
    for (std::size_t i = 0; i < source->PinCount(); ++i) {
      CBasePin* pin = source->Pin(i);
      const bool is_video = pin->Media() == PinMedia::kVideo;
      (is_video ? video_stream : audio_stream) = true;
      // A pin the caller has already connected counts as rendered, so a graph built partly by hand
      // can be completed here.
      const bool done = pin->Peer() != nullptr || SUCCEEDED(RenderPin(pin));
      (is_video ? video : audio) = done;
    }
    // Partial success is still success: with the pictures connected but no audio engine, the
    // caller gets VFW_S_AUDIO_NOT_RENDERED, which passes SUCCEEDED. Only when neither kind could
    // be rendered does the call fail, and the source then stays in the graph.
    if (!video && !audio) return VFW_E_CANNOT_RENDER;
    if (video_stream && !video) return VFW_S_VIDEO_NOT_RENDERED;
    if (audio_stream && !audio) return VFW_S_AUDIO_NOT_RENDERED;
    return S_OK;
  }

  void Log(const std::string& step, HRESULT result) {
    if (log_file_ <= 0) return;
    char line[512];
    const int n = std::snprintf(line, sizeof line, "%s: 0x%08X\n", step.c_str(),
                                static_cast<unsigned>(result));
    if (n > 0) {
      // snprintf returns the length the whole text would have had, which can exceed the buffer. A
      // line of 600 bytes is written as its first 511, without the newline.
      const ssize_t written = ::write(log_file_, line, std::min<std::size_t>(n, sizeof line - 1));
      static_cast<void>(written);
    }
  }

  // Runs f on the window's settings with the graph locked, so f must not call back into the graph.
  template <class F>
  HRESULT WithWindow(F&& f) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (window_ == nullptr) return E_NOINTERFACE;
    f(window_->Settings());
    return S_OK;
  }
  template <class T, class F>
  HRESULT ReadWindow(T* out, F&& f) {
    if (out == nullptr) return E_POINTER;
    std::lock_guard<std::mutex> lock(mutex_);
    if (window_ == nullptr) return E_NOINTERFACE;
    *out = f(window_->Settings());
    return S_OK;
  }

  // ---- Streaming (lock held unless said otherwise) ----
  MediaDecoder* Decoder() const {
    if (decoder_ != nullptr) return decoder_.get();
    return source_ != nullptr ? source_->Decoder() : nullptr;
  }

  // May be called with or without the lock, as the flag is atomic. The flag goes first, so that by
  // the time the thread is woken IsIdle already sees work pending.
  void Wake() {
    wake_pending_ = true;
    plat::os::SetEvent(wake_event_);
  }

  // Gives the media time, which stands still at clock_base_ unless the graph is running. The sound
  // clock leaves rate_ out and counts samples alone: half a second's worth of samples adds
  // 5'000'000 ticks. The counter clock scales by the rate: 1'000'000 counts at rate 2.0 add
  // 2'000'000 ticks.
  std::int64_t ClockNow() {
    if (!running_) return clock_base_;
    if (audio_clock_) {
      // The subtraction is unsigned, so a count below samples_base_ would wrap to an enormous
      // time. Whatever may reset the voice's count has to be followed by Rebase.
      const std::uint64_t played = audio_->SamplesPlayed();
      return clock_base_ + static_cast<std::int64_t>((played - samples_base_) * kTicksPerSecond /
                                                     kMovieAudioRate);
    }
    return clock_base_ + static_cast<std::int64_t>(
                             static_cast<double>(GraphCounterNow() - counter_base_) * rate_);
  }

  // Makes media_time the present moment for both clocks, so later readings count from here
  // whichever clock is in use.
  void Rebase(std::int64_t media_time) {
    clock_base_ = media_time;
    counter_base_ = GraphCounterNow();
    samples_base_ = audio_ != nullptr ? audio_->SamplesPlayed() : 0;
  }

  HRESULT ChangeState(OAFilterState wanted) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (wanted == state_) return S_OK;
    // The thread is started once and lives until the graph is destroyed; Stop leaves it waiting.
    // It blocks on the mutex held here, so its first look at the state comes after this change is
    // complete.
    if (wanted != State_Stopped && !thread_.joinable()) {
      if (source_ != nullptr) decoder_ = source_->TakeDecoder();
      audio_clock_ = audio_ != nullptr;
      streaming_ = true;
      thread_ = std::thread([this] { StreamMain(); });
    }
    // The clock is read while running_ still has its old value, then frozen at that time. Pause
    // and Stop thus keep the position, and a later Run goes on from it: Stop does not rewind.
    const std::int64_t now = ClockNow();
    running_ = false;
    Rebase(now);
    if (wanted == State_Running) {
      running_ = true;
      if (audio_ != nullptr) audio_->Start();
    } else if (audio_ != nullptr) {
      audio_->Stop();
    }
    // Has to be tested before state_ is overwritten. Leaving the stopped state makes the next
    // picture go out at once, even when the graph is only paused.
    if (state_ == State_Stopped) first_pending_ = true;
    state_ = wanted;
    Wake();
    return S_OK;
  }

  // Needs the lock. The event is queued before anyone is signalled, so a woken reader finds it
  // there.
  void PostEvent(LONG code, LONG_PTR param1, LONG_PTR param2) {
    events_.push_back({code, param1, param2});
    plat::os::SetEvent(EventHandle());
    if (notify_window_ != nullptr) {
      plat::win::PostMessageFromAnyThread(notify_window_, notify_message_, 0, notify_instance_);
    }
  }

  // Carries out the latest SetPositions on the streaming thread. Clearing completed_ lets the end
  // be posted again after a seek back from it.
  void DoSeek() {
    seek_pending_ = false;
    pictures_.clear();
    if (audio_ != nullptr) audio_->Flush();
    at_end_ = false;
    read_failed_ = false;
    completed_ = false;
    audio_clock_ = audio_ != nullptr;
    // A failed seek is treated as a stream that ended in an error, so CheckEnd reports it as
    // EC_ERRORABORT.
    if (decoder_ == nullptr || !decoder_->Seek(seek_target_)) {
      at_end_ = true;
      read_failed_ = true;
    }
    // Should nothing be decoded after the target, the movie without sound counts as over as soon
    // as the clock is there.
    last_end_ = seek_target_;
    first_pending_ = true;
    // Comes last, so the time spent seeking is not counted as played and the sample count is read
    // after the flush.
    Rebase(seek_target_);
  }

  std::size_t HeldPictureBytes() const {
    std::size_t bytes = 0;
    for (const DecodedPicture& p : pictures_) bytes += p.rows.size();
    return bytes;
  }

  // Decides whether to decode another step. The upper limits are tested first, then either stream
  // running short is enough. With 5 pictures and 6 sound buffers it reads on for the sound; with 1
  // picture and 10 buffers, for the picture; with 1 picture and 32 buffers it stops. The limits
  // are looked at between steps, so a single step may overshoot them.
  bool WantsMore() {
    if (at_end_ || pictures_.size() >= kPicturesHeld) return false;
    if (pictures_.size() >= kPicturesAhead && HeldPictureBytes() >= kPictureBytesHeld) return false;
    const std::size_t queued = audio_ != nullptr ? audio_->Queued() : 0;
    if (queued >= kSoundBuffersHeld) return false;
    const bool video = (video_renderer_ != nullptr || window_ != nullptr) && decoder_->HasVideo();
    if (video && pictures_.size() < kPicturesAhead) return true;
    return audio_ != nullptr && queued < kSoundBuffersAhead;
  }

  void Fill() {
    std::vector<DecodedPicture> pictures;
    std::vector<DecodedSound> sounds;
    while (WantsMore()) {
      const DecodeStep step = decoder_->Step(pictures, sounds);
      // With no picture filter connected the pictures are dropped; otherwise they would pile up
      // with nothing to show them.
      if (video_renderer_ != nullptr || window_ != nullptr) {
        for (DecodedPicture& p : pictures) pictures_.push_back(std::move(p));
      }
      if (audio_ != nullptr) {
        for (DecodedSound& s : sounds) audio_->Submit(std::move(s));
      }
      pictures.clear();
      sounds.clear();
      // Tested after the output is stored, so whatever came with the final step is still played.
      // Setting at_end_ is also what ends the loop.
      if (step != DecodeStep::kMore) {
        at_end_ = true;
        read_failed_ = step == DecodeStep::kError;
      }
    }
  }

  // Hands a picture to the renderer without the graph's lock: the renderer takes its own,
  // which the drawing thread holds while it asks the graph for the position.
  void Deliver(std::unique_lock<std::mutex>& lock, bool first) {
    // There must be a picture waiting. It is taken off the queue before the lock is released, and
    // the caller then restarts its loop, since a stop, a seek or the end of the graph may have
    // been asked for meanwhile.
    auto* sample = new GraphMediaSample(std::move(pictures_.front()));
    pictures_.pop_front();
    last_end_ = std::max(last_end_, sample->End());
    CBaseVideoRenderer* renderer = video_renderer_;
    // Keeps the renderer alive while the lock is released.
    if (renderer != nullptr) renderer->AddRef();
    lock.unlock();
    // With just the graph's own video window there is no renderer: the picture is dropped here,
    // yet its time still paces the movie and its end.
    if (renderer != nullptr) {
      renderer->Receive(sample, first);
      renderer->Release();
    }
    // A renderer that wants the sample after Receive returns needs a reference of its own.
    sample->Release();
    lock.lock();
  }

  // Whether the movie has played to its end now; posts the end once.
  void CheckEnd(std::int64_t now) {
    // Running out of input is not the end by itself: with a last picture lasting from 10'000'000
    // to 10'400'000, a silent movie completes at 10'400'000.
    if (completed_ || !at_end_ || !pictures_.empty()) return;
    // With sound the movie ends with its sound (every picture has been shown by then: the
    // clock that showed them was the sound's); without, when the last picture's time is over.
    if (audio_clock_ ? audio_->Queued() > 0 : now < last_end_) return;
    completed_ = true;
    if (read_failed_) {
      PostEvent(EC_ERRORABORT, VFW_E_INVALID_FILE_FORMAT, 0);
    } else {
      PostEvent(EC_COMPLETE, S_OK, 0);
    }
  }

  // Each pass does one thing and starts over, or goes to wait. A pass carries out a pending seek,
  // tops up the queues, delivers at most one picture, and otherwise checks for the end and works
  // out how long to sleep.
  void StreamMain() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!quit_) {
      // Cleared before looking for work: a Wake from here on sets it again along with the event,
      // so the wait below returns at once and no request is lost.
      wake_pending_ = false;
      if (seek_pending_) DoSeek();
      has_deadline_ = false;
      DWORD wait_ms = kIdleWaitMs;
      if (state_ != State_Stopped && decoder_ != nullptr) {
        Fill();
        // The first picture after a stop or a seek is shown without regard to its time, so a
        // paused movie has a still to show.
        if (first_pending_ && !pictures_.empty()) {
          first_pending_ = false;
          Deliver(lock, true);
          continue;
        }
        if (state_ == State_Running) {
          const std::int64_t now = ClockNow();
          // Late pictures are not skipped: each overdue one is delivered in turn, with the queue
          // topped up in between.
          if (!pictures_.empty() && pictures_.front().start <= now) {
            Deliver(lock, false);
            continue;
          }
          CheckEnd(now);
          if (!completed_) {
            has_deadline_ = true;
            deadline_ = !pictures_.empty() ? pictures_.front().start : last_end_;
            if (audio_clock_) {
              wait_ms = kSoundClockWaitMs;
            } else {
              // Turns media ticks into real milliseconds, rounded up so as not to wake just before
              // the picture is due. 166'833 ticks at rate 1.0 give 16.68 + 0.999, so 17 ms; at
              // rate 2.0 they give 9 ms. A deadline already past gives 1 ms.
              const double ticks = static_cast<double>(deadline_ - now) / rate_;
              wait_ms = static_cast<DWORD>(std::max(1.0, ticks / 10'000.0 + 0.999));
            }
          }
        }
      } else if (state_ != State_Stopped && !completed_) {
        // Nothing to stream: the movie ends at once.
        completed_ = true;
        PostEvent(EC_COMPLETE, S_OK, 0);
      }
      // Set and cleared under the lock, so when IsIdle sees it, the thread has finished its pass
      // and is at the wait.
      idle_ = true;
      lock.unlock();
      plat::os::WaitForSingleObject(wake_event_, wait_ms);
      lock.lock();
      idle_ = false;
    }
  }

  std::atomic<ULONG> references_{1};
  // Guards the graph's state apart from the atomics. It is not recursive, so the private helpers
  // that expect it held must not call the public methods.
  std::mutex mutex_;
  std::vector<CBaseFilter*> filters_;  // each with a reference
  // This and the three pointers below own nothing: they name filters kept alive by filters_, so
  // they have to be cleared when a filter leaves it.
  FileSourceFilter* source_ = nullptr;
  CBaseVideoRenderer* video_renderer_ = nullptr;
  VideoWindowFilter* window_ = nullptr;
  AudioRendererFilter* audio_ = nullptr;
  int log_file_ = 0;

  std::unique_ptr<MediaDecoder> decoder_;
  std::thread thread_;
  plat::os::HANDLE wake_event_ = nullptr;
  plat::os::HANDLE event_handle_ = nullptr;
  // Atomic because Wake is also called from the audio renderer's callback, without the lock.
  std::atomic<bool> wake_pending_{false};
  bool quit_ = false;
  bool streaming_ = false;
  bool idle_ = false;
  bool has_deadline_ = false;
  // In media time, and meaningful only while has_deadline_ is set.
  std::int64_t deadline_ = 0;

  OAFilterState state_ = State_Stopped;
  bool running_ = false;
  bool audio_clock_ = false;
  double rate_ = 1.0;
  // The media time at the last Rebase. The two fields below hold the counter and the sample count
  // of that same moment, so the three must change together.
  std::int64_t clock_base_ = 0;
  std::int64_t counter_base_ = 0;
  std::uint64_t samples_base_ = 0;

  std::deque<DecodedPicture> pictures_;
  bool first_pending_ = true;
  bool at_end_ = false;
  bool read_failed_ = false;
  bool completed_ = false;
  // The latest end time among the pictures delivered so far, or the target after a seek; without
  // sound the movie is over when the clock reaches it.
  std::int64_t last_end_ = 0;
  bool seek_pending_ = false;
  std::int64_t seek_target_ = 0;

  std::deque<GraphEvent> events_;
  plat::win::HWND notify_window_ = nullptr;
  plat::win::UINT notify_message_ = 0;
  LONG_PTR notify_instance_ = 0;
};

}  // namespace

// Takes effect for sound pins rendered from now on; an audio renderer already opened keeps the
// output it was given.
void SetMovieAudioOutputSource(MovieAudioOutputSource source) {
  std::lock_guard<std::mutex> lock(GraphAudioMutex());
  GraphAudioSource() = std::move(source);
}

// Polls until the streaming thread has nothing left to do at the present time, or until guardMs
// runs out. The state is checked at least once, even with a guard of 0. A null object, or one that
// is not this graph, gives false.
bool WaitForMovieStreamingIdle(IUnknown* graph, std::uint32_t guardMs) {
  IGraphBuilder* builder = nullptr;
  if (graph == nullptr ||
      FAILED(graph->QueryInterface(IID_IGraphBuilder, reinterpret_cast<void**>(&builder)))) {
    return false;
  }
  auto* g = dynamic_cast<FilterGraph*>(builder);
  bool idle = false;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(guardMs);
  while (g != nullptr && !(idle = g->IsIdle()) && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  builder->Release();
  return idle;
}

HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, DWORD, const IID& iid,
                         void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // Aggregation into an outer object is not supported.
  if (outer != nullptr) return plat::audio::E_NOINTERFACE;
  IUnknown* made = nullptr;
  if (clsid == CLSID_FilterGraph) {
    made = static_cast<IGraphBuilder*>(new FilterGraph());
  } else if (clsid == CLSID_WMAsfReader) {
    made = static_cast<IBaseFilter*>(new FileSourceFilter());
  } else {
    return REGDB_E_CLASSNOTREG;
  }
  // QueryInterface adds the caller's reference and the Release drops the one from new. If the
  // interface is not there, that Release deletes the object and the caller's pointer stays null.
  const HRESULT result = made->QueryInterface(iid, object);
  made->Release();
  return result;
}

}  // namespace plat::movie
