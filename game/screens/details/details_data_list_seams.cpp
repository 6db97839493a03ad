/*
 * Answers the data list's details and log requests with working widgets. Creating the details
 * panel makes a content widget that holds a host and registers itself as the current one. The
 * later show, refresh and link calls name no widget, so they find the host through that
 * registration and do nothing while none is registered. The log page is not registered: the caller
 * passes it back with each show request.
 */
#include "game/screens/details/details_data_list_seams.h"

#include "game/screens/data_log_page.h"
#include "game/screens/details/details_info_host.h"
#include "game/ui/core/widget.h"

namespace {

// The details content widget: the data list disables it outside its record state, and the
// host's panels stand in it. The newest one alive is the one the calls reach.
class CDetailsContent final : public widget {
 public:
  CDetailsContent(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
      : widget(parent, x, y, w, h, widget_state::kInput), host_(this, 0, 0, w, h) {
    SetPassEventsToParent(true);
    current_ = this;
  }
  ~CDetailsContent() override {
    // Clears the registration only if it is still this widget's, so an older content destroyed
    // after a newer one was made does not cut off the newer one.
    if (current_ == this) current_ = nullptr;
  }
  CDetailsContent(const CDetailsContent&) = delete;
  CDetailsContent& operator=(const CDetailsContent&) = delete;

  CDetailsInfoHost& Host() { return host_; }
  static CDetailsContent* Current() { return current_; }

 private:
  static inline CDetailsContent* current_ = nullptr;
  CDetailsInfoHost host_;
};

}  // namespace

widget* CDetailsDataListSeams::CreateDetailsPanel(widget* parent, std::int32_t x, std::int32_t y,
                                                  std::int32_t w, std::int32_t h) {
  return new CDetailsContent(parent, x, y, w, h);
}

CDetailsInfoHost* CDetailsDataListSeams::GetHost() const {
  CDetailsContent* content = CDetailsContent::Current();
  return content != nullptr ? &content->Host() : nullptr;
}

void CDetailsDataListSeams::ShowDetails(std::int32_t kind, void* record) {
  if (CDetailsInfoHost* host = GetHost()) host->ShowPanel(kind, record);
}

void CDetailsDataListSeams::RefreshDetails(void* record) {
  if (CDetailsInfoHost* host = GetHost()) host->SetSubject(record);
}

void CDetailsDataListSeams::EnableDetailsLink(std::int32_t link, bool on) {
  if (CDetailsInfoHost* host = GetHost()) host->SetFocusButton(link, on);
}

widget* CDetailsDataListSeams::CreateLogPanel(widget* parent, std::int32_t w, std::int32_t h) {
  return new CDataLogPage(parent, 0, 0, w, h);
}

void CDetailsDataListSeams::ShowLogPanel(widget* panel) {
  // The panel arrives as a plain widget, possibly made by another implementation, so its type id
  // is checked before the cast; null or any other widget is ignored.
  if (panel != nullptr && panel->IsKindOf(CDataLogPage::kTypeId))
    static_cast<CDataLogPage*>(panel)->EnsureList();
}

CDetailsDataListSeams& GetDetailsDataListSeams() {
  static CDetailsDataListSeams seams(GetDataListSeamRecorder());
  return seams;
}

bool DetailsDataListSeamsAnswer() {
  IDataListSeams* seams = &GetDataListSeams();
  // Walks down from the installed answers. With one forwarding layer on top, the first step does
  // not match, Inner leads to this object and the result is true. The recorder is no forwarding
  // layer, so reaching it makes the cast null and ends the walk with false.
  while (seams != nullptr) {
    if (seams == &GetDetailsDataListSeams()) return true;
    auto* layer = dynamic_cast<CForwardingDataListSeams*>(seams);
    seams = layer != nullptr ? &layer->Inner() : nullptr;
  }
  return false;
}
