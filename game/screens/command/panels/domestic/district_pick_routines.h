// What the district commands' panels (the district change and the expansion) share on the
// map and on their officer pages: the base a hovered reference stands for, the drawing of a
// base's district sites as pickable or not, and the officers at a base by politics.
#pragma once

#include <string>
#include <vector>

class CBushou;
class CDistrictHighlight;
class CEntityRef;
class CKukaku;
class CKyoten;

// The base of a hovered reference: the base itself, or the base of a base-kind building.
CKyoten* HoveredBaseOf(const CEntityRef& hovered);

// Each valid district site of the base drawn into the highlight (when given): pickable ones
// (the test passes) in the command's look, lit when hovered, the others as sites to build.
// The hovered site when it is pickable, else null.
CKukaku* DrawDistrictPicks(CKyoten& base, const CKukaku* hovered, CDistrictHighlight* highlight,
                           bool (*pickable)(const CKukaku* district, std::string* reason));

// The close view of the chosen base while its district sites are picked: the camera's state
// pushed and the camera focused on the base once, popped again (500 ms) when the pick is over.
class CDistrictCloseView {
 public:
  void Enter(const CKyoten* base);
  void Leave();
  bool IsEntered() const { return entered_; }

 private:
  bool entered_ = false;
};

// The officers at the base (CollectObjectsAt, mode 0), highest politics first; equals keep
// their order.
std::vector<CBushou*> CollectBaseOfficersByPolitics(const CKyoten* base);
