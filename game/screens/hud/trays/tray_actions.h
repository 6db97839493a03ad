// What the trays' buttons ask of the windows and lists that open from them: the category
// data list of a base, a unit or a clan, the details window of a tribe, and the map jump
// list. The HUD's answer is the jump lists' (CHudTrayActions); the recorder below keeps every
// request and answers the jump list as full (so the add button stays disabled).
#pragma once

#include <cstdint>
#include <vector>

class CMapObject;
class CWorldRecord;

// The lists a tray button opens.
enum class TrayList : std::int32_t {
  kCategoryData,  // CCategoryDataListDlg of a base, a unit or a clan (with its list mode)
  kDetails,       // CDetailsInfoDlg of a tribe (with its page)
};

class ITrayActions {
 public:
  // Runs the list modally to its end.
  virtual void OpenList(TrayList list, CWorldRecord* subject, std::int32_t mode) = 0;
  // The map jump list has a free slot and is shown.
  virtual bool CanAddToJumpList() = 0;
  virtual void AddToJumpList(CMapObject* object) = 0;

 protected:
  ~ITrayActions() = default;
};

struct TrayListRequest {
  TrayList list;
  CWorldRecord* subject;
  std::int32_t mode;
};

class CTrayActionRecorder final : public ITrayActions {
 public:
  void OpenList(TrayList list, CWorldRecord* subject, std::int32_t mode) override {
    lists.push_back({list, subject, mode});
  }
  bool CanAddToJumpList() override { return jumpListHasRoom; }
  void AddToJumpList(CMapObject* object) override { jumped.push_back(object); }

  std::vector<TrayListRequest> lists;
  std::vector<CMapObject*> jumped;
  bool jumpListHasRoom = false;
};
