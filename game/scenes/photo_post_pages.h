// The program's two pages of the photo-posting scene: the browser and the photo page of
// game/screens/photo, each driven by the scene as one of its pages and answering the pages'
// flow from the scene (the chosen picture in its three texts and its number, the page index
// and the done flag).
#pragma once

#include <cstdint>

class CPhotoPostScene;
class IPhotoPage;
class widget;

// Page 0 (the browser of the screenshot folder) or 1 (the photo page) under root; null for
// another index.
IPhotoPage* CreateProgramPhotoPage(std::int32_t index, widget* root, CPhotoPostScene& owner);
