// Empty: the edit data now calls its rules directly (BuildBushouFromEditRecord,
// FillEditDataFromBushou, TokuseiFitsProfile). The file stays only while the seam table still
// includes it, and goes with that include.
#pragma once
