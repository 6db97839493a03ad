// The filter and pin objects every filter of the graph is made of: reference counting, the
// filter's name in its graph, its pins with their connection and media type, and the
// listings (EnumPins, FindPin, QueryFilterInfo).
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/movie/dshow.h"

namespace plat::movie {

class CBaseFilter;

// What a pin carries; the graph connects like to like.
enum class PinMedia { kVideo, kAudio };

// A media type with its own copy of the format block.
class MediaTypeCopy {
 public:
  MediaTypeCopy() = default;
  explicit MediaTypeCopy(const AM_MEDIA_TYPE& type) { Assign(type); }
  void Assign(const AM_MEDIA_TYPE& type);
  void Clear();
  bool Empty() const { return !set_; }
  // The header with its format pointer into this copy.
  const AM_MEDIA_TYPE& Get() const { return type_; }

 private:
  AM_MEDIA_TYPE type_{};
  std::vector<BYTE> format_;
  bool set_ = false;
};

// A filter's pin: its reference count is its filter's.
class CBasePin final : public IPin {
 public:
  CBasePin(CBaseFilter* owner, std::u16string name, PIN_DIRECTION direction, PinMedia media);

  HRESULT QueryInterface(const IID& iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT ConnectedTo(IPin** pin) override;
  HRESULT ConnectionMediaType(AM_MEDIA_TYPE* type) override;
  HRESULT QueryPinInfo(PIN_INFO* info) override;
  HRESULT QueryDirection(PIN_DIRECTION* direction) override;

  CBaseFilter* Owner() const { return owner_; }
  const std::u16string& Name() const { return name_; }
  PIN_DIRECTION Direction() const { return direction_; }
  PinMedia Media() const { return media_; }
  CBasePin* Peer() const { return peer_; }
  const MediaTypeCopy& Type() const { return type_; }
  // The graph's side: both ends of a connection get the peer and the type.
  void SetConnection(CBasePin* peer, const AM_MEDIA_TYPE* type);

 private:
  CBaseFilter* owner_;
  std::u16string name_;
  PIN_DIRECTION direction_;
  PinMedia media_;
  CBasePin* peer_ = nullptr;
  MediaTypeCopy type_;
};

class CBaseFilter : public IBaseFilter {
 public:
  explicit CBaseFilter(const CLSID& clsid);
  CBaseFilter(const CBaseFilter&) = delete;
  CBaseFilter& operator=(const CBaseFilter&) = delete;

  HRESULT QueryInterface(const IID& iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT EnumPins(IEnumPins** pins) override;
  HRESULT FindPin(LPCWSTR id, IPin** pin) override;
  HRESULT QueryFilterInfo(FILTER_INFO* info) override;
  HRESULT QueryVendorInfo(LPWSTR* vendor) override;

  const CLSID& ClassId() const { return clsid_; }
  // The graph's side: the graph holds a reference on the filter, the filter none on it.
  void JoinGraph(IUnknown* graph, const std::u16string& name);
  IUnknown* Graph() const { return graph_; }
  const std::u16string& Name() const { return name_; }
  std::size_t PinCount() const { return pins_.size(); }
  CBasePin* Pin(std::size_t index) const { return pins_[index].get(); }

 protected:
  virtual ~CBaseFilter();
  // Interfaces past IUnknown and IBaseFilter; E_NOINTERFACE by default.
  virtual HRESULT QueryFilterInterface(const IID& iid, void** object);
  CBasePin* AddPin(std::u16string name, PIN_DIRECTION direction, PinMedia media);

 private:
  std::atomic<ULONG> references_{1};
  CLSID clsid_;
  std::u16string name_;
  IUnknown* graph_ = nullptr;
  std::vector<std::unique_ptr<CBasePin>> pins_;
};

// Copies a name into a fixed wide field, cut to fit and terminated.
void CopyWideName(const std::u16string& name, WCHAR (&field)[128]);
std::u16string WideString(LPCWSTR text);

}  // namespace plat::movie
