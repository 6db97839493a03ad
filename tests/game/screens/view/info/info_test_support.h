// What the information pages' and the host's tests put in place of the program's screen:
// a page environment with set facts (no HUD in the way, 1,280 x 720, zoom 2 unless a test
// says otherwise; every subject anchored at one point), picks answered from fields, a page
// that records the subjects it is given, and the camera at a zoom level.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/map/view/map_camera.h"
#include "game/screens/view/info/info_page_base.h"
#include "game/screens/view/info/info_panel_host.h"

namespace info_test {

class FixedPageEnvironment final : public IInfoPageEnvironment {
 public:
  FixedPageEnvironment() { screen.zoomLevel = 2; }
  InfoPageScreenFacts ScreenFacts() const override { return screen; }
  InfoPageSubjectFacts SubjectFacts(const CEntityRef& ref) const override {
    InfoPageSubjectFacts facts = subject;
    facts.kind = ref.GetKind();
    return facts;
  }
  bool FindAnchor(const CEntityRef&, CPoint* out) const override {
    if (hasAnchor) *out = anchor;
    return hasAnchor;
  }
  CPoint MousePosition() const override { return mouse; }

  InfoPageScreenFacts screen;
  InfoPageSubjectFacts subject;
  bool hasAnchor = true;
  CPoint anchor{640, 360};
  CPoint mouse{0, 0};
};

class FieldPicks final : public IInfoPanelPicks {
 public:
  bool CursorPoint(CPoint, Vector4* out) override {
    *out = cursor;
    return onGround;
  }
  CShisetsuObj* FacilityAt(CPoint) override {
    ++facilityPicks;
    return facility;
  }
  CMapGraphElement* NetworkElementNear(const Vector4&) override { return network; }
  CKaidou* RoadAt(const Vector4&) override { return road; }
  CKukaku* DistrictPartAt(CPoint, const Vector4&) override { return districtPart; }
  CKukaku* DistrictAt(CPoint, const Vector4&) override { return district; }
  CMapObject* MapObjectAt(CPoint) override { return object; }

  Vector4 cursor{100.0f, 0.0f, 200.0f, 1.0f};
  // False: the mouse is off the ground.
  bool onGround = true;
  CShisetsuObj* facility = nullptr;
  CMapGraphElement* network = nullptr;
  CKaidou* road = nullptr;
  CKukaku* districtPart = nullptr;
  CKukaku* district = nullptr;
  CMapObject* object = nullptr;
  std::int32_t facilityPicks = 0;
};

// A small page that records every subject it is shown for.
inline constexpr InfoPageLayout kRecordingPageLayout{{0, 0, 120, 60}, {}, {}, {}, {}, {}, 0};
class RecordingPage final : public CInfoPageBase {
 public:
  explicit RecordingPage(widget* parent) : CInfoPageBase(parent, kRecordingPageLayout) {}
  // Counts the draws that draw (an inactive widget draws nothing).
  void Draw() override {
    if (IsActive()) ++draws;
    CInfoPageBase::Draw();
  }
  std::vector<CEntityRef> refreshed;
  std::int32_t draws = 0;

 protected:
  void Refresh(const CEntityRef& subject) override { refreshed.push_back(subject); }
};

// The camera's distance at the zoom level's own distance.
inline void SetZoomLevel(CMapCameraController& camera, std::int32_t level) {
  camera.SetDistance(camera.GetZoomLevelDistance(level));
  ASSERT_EQ(camera.GetZoomLevel(), level);
}

}  // namespace info_test
