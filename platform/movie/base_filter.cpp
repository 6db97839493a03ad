/*
 * Keeps a filter and its pins alive, lists them and records how pins are joined. A pin has no
 * count of its own: its AddRef and Release go to the filter that owns it, so a held pin holds the
 * whole filter. The peer and graph pointers carry no reference, so they have to be cleared before
 * the object they point to goes away. Pins, filters and graphs handed out through out parameters
 * do carry one, which the caller releases.
 */
#include "platform/movie/base_filter.h"

#include <cstdlib>
#include <cstring>

namespace plat::movie {

namespace {

class PinEnumerator final : public IEnumPins {
 public:
  // The enumerator holds its filter, so the pins it walks stay alive even if the caller releases
  // the filter first.
  explicit PinEnumerator(CBaseFilter* filter) : filter_(filter) { filter_->AddRef(); }

  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (!(iid == IID_IUnknown)) return E_NOINTERFACE;
    *object = static_cast<IEnumPins*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT Next(ULONG count, IPin** pins, ULONG* fetched) override {
    if (pins == nullptr) return E_POINTER;
    ULONG n = 0;
    // Asking for five pins of a filter that has two stores two, sets fetched to 2 and returns
    // S_FALSE; next_ then stays at the end until Reset.
    while (n < count && next_ < filter_->PinCount()) {
      CBasePin* pin = filter_->Pin(next_++);
      pin->AddRef();
      pins[n++] = pin;
    }
    if (fetched != nullptr) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    next_ = 0;
    return S_OK;
  }

 private:
  ~PinEnumerator() { filter_->Release(); }
  std::atomic<ULONG> references_{1};
  CBaseFilter* filter_;
  std::size_t next_ = 0;
};

}  // namespace

void MediaTypeCopy::Assign(const AM_MEDIA_TYPE& type) {
  type_ = type;
  // The copy takes no reference on pUnk, so the pointer is dropped rather than kept without one.
  type_.pUnk = nullptr;
  if (type.pbFormat != nullptr && type.cbFormat > 0) {
    format_.assign(type.pbFormat, type.pbFormat + type.cbFormat);
  } else {
    format_.clear();
  }
  // Size and pointer come from the copied block, so they agree: a type with a null pbFormat and a
  // cbFormat of 88 ends up with null and 0.
  type_.cbFormat = static_cast<ULONG>(format_.size());
  type_.pbFormat = format_.empty() ? nullptr : format_.data();
  set_ = true;
}

void MediaTypeCopy::Clear() {
  type_ = AM_MEDIA_TYPE{};
  format_.clear();
  set_ = false;
}

void CopyWideName(const std::u16string& name, WCHAR (&field)[128]) {
  // The last of the 128 units is left for the terminator: a name of 200 units keeps its first 127.
  const std::size_t n = std::min<std::size_t>(name.size(), 127);
  std::memcpy(field, name.data(), n * sizeof(WCHAR));
  field[n] = 0;
}

std::u16string WideString(LPCWSTR text) {
  std::u16string out;
  if (text == nullptr) return out;
  while (*text != 0) out.push_back(*text++);
  return out;
}

// malloc(0) may return null, which a caller would take for lack of memory, so an empty request
// still gets one byte.
void* CoTaskMemAlloc(std::size_t bytes) { return std::malloc(bytes == 0 ? 1 : bytes); }
void CoTaskMemFree(void* block) { std::free(block); }

void FreeMediaType(AM_MEDIA_TYPE& type) {
  CoTaskMemFree(type.pbFormat);
  // With the fields cleared, a second call on the same type finds only nulls and releases nothing
  // twice.
  type.pbFormat = nullptr;
  type.cbFormat = 0;
  if (type.pUnk != nullptr) type.pUnk->Release();
  type.pUnk = nullptr;
}

CBasePin::CBasePin(CBaseFilter* owner, std::u16string name, PIN_DIRECTION direction, PinMedia media)
    : owner_(owner), name_(std::move(name)), direction_(direction), media_(media) {}

HRESULT CBasePin::QueryInterface(const IID& iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (!(iid == IID_IUnknown) && !(iid == IID_IPin)) return E_NOINTERFACE;
  *object = static_cast<IPin*>(this);
  AddRef();
  return S_OK;
}
ULONG CBasePin::AddRef() { return owner_->AddRef(); }
ULONG CBasePin::Release() { return owner_->Release(); }

HRESULT CBasePin::ConnectedTo(IPin** pin) {
  if (pin == nullptr) return E_POINTER;
  *pin = peer_;
  if (peer_ == nullptr) return VFW_E_NOT_CONNECTED;
  peer_->AddRef();
  return S_OK;
}

HRESULT CBasePin::ConnectionMediaType(AM_MEDIA_TYPE* type) {
  if (type == nullptr) return E_POINTER;
  // A peer alone is not enough: SetConnection with a peer and a null type leaves type_ empty,
  // which also reads as not connected.
  if (peer_ == nullptr || type_.Empty()) {
    *type = AM_MEDIA_TYPE{};
    return VFW_E_NOT_CONNECTED;
  }
  *type = type_.Get();
  // The copied header still points into type_; the caller gets its own block instead, to free with
  // FreeMediaType.
  type->pbFormat = nullptr;
  if (type_.Get().cbFormat > 0) {
    type->pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(type_.Get().cbFormat));
    if (type->pbFormat == nullptr) return E_OUTOFMEMORY;
    std::memcpy(type->pbFormat, type_.Get().pbFormat, type_.Get().cbFormat);
  }
  return S_OK;
}

HRESULT CBasePin::QueryPinInfo(PIN_INFO* info) {
  if (info == nullptr) return E_POINTER;
  info->pFilter = owner_;
  owner_->AddRef();
  info->dir = direction_;
  CopyWideName(name_, info->achName);
  return S_OK;
}

HRESULT CBasePin::QueryDirection(PIN_DIRECTION* direction) {
  if (direction == nullptr) return E_POINTER;
  *direction = direction_;
  return S_OK;
}

void CBasePin::SetConnection(CBasePin* peer, const AM_MEDIA_TYPE* type) {
  peer_ = peer;
  if (type != nullptr) {
    type_.Assign(*type);
  } else {
    type_.Clear();
  }
}

CBaseFilter::CBaseFilter(const CLSID& clsid) : clsid_(clsid) {}
CBaseFilter::~CBaseFilter() = default;

HRESULT CBaseFilter::QueryInterface(const IID& iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (iid == IID_IUnknown || iid == IID_IBaseFilter) {
    *object = static_cast<IBaseFilter*>(this);
    AddRef();
    return S_OK;
  }
  return QueryFilterInterface(iid, object);
}

HRESULT CBaseFilter::QueryFilterInterface(const IID&, void**) { return E_NOINTERFACE; }

ULONG CBaseFilter::AddRef() { return ++references_; }
ULONG CBaseFilter::Release() {
  // Kept in a local because the object, its count included, is gone once delete has run.
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT CBaseFilter::EnumPins(IEnumPins** pins) {
  if (pins == nullptr) return E_POINTER;
  *pins = new PinEnumerator(this);
  return S_OK;
}

HRESULT CBaseFilter::FindPin(LPCWSTR id, IPin** pin) {
  if (id == nullptr || pin == nullptr) return E_POINTER;
  *pin = nullptr;
  const std::u16string wanted = WideString(id);
  for (const auto& p : pins_) {
    // The pin's name serves as its id; if two pins share a name, the one added first is found.
    if (p->Name() == wanted) {
      p->AddRef();
      *pin = p.get();
      return S_OK;
    }
  }
  return VFW_E_NOT_FOUND;
}

HRESULT CBaseFilter::QueryFilterInfo(FILTER_INFO* info) {
  if (info == nullptr) return E_POINTER;
  CopyWideName(name_, info->achName);
  info->pGraph = graph_;
  if (graph_ != nullptr) graph_->AddRef();
  return S_OK;
}

HRESULT CBaseFilter::QueryVendorInfo(LPWSTR* vendor) {
  if (vendor == nullptr) return E_POINTER;
  *vendor = nullptr;
  return E_NOTIMPL;
}

void CBaseFilter::JoinGraph(IUnknown* graph, const std::u16string& name) {
  // A reference back to the graph would form a cycle in which neither count could reach zero.
  graph_ = graph;
  name_ = name;
}

CBasePin* CBaseFilter::AddPin(std::u16string name, PIN_DIRECTION direction, PinMedia media) {
  // Each pin is allocated on its own, so the returned pointer stays valid when the vector grows.
  pins_.push_back(std::make_unique<CBasePin>(this, std::move(name), direction, media));
  return pins_.back().get();
}

}  // namespace plat::movie
