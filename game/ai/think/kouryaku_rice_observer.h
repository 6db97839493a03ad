// The observer seam of the campaign's census: while one is installed, every run of the capture
// sortie that reaches the corps' rice (its cycle and rest gates passed) reports whether that
// rice covers the reserve the target test asks at its normal rate. The census counts the gate
// as the corps' own decisions meet it, where a look at a month's start would meet the rice
// before the month's purchases and the units' meals. Nothing changes for the game: with no
// observer (the default) a run pays one pointer test.
#pragma once

class CGundan;

class IKouryakuRiceObserver {
 public:
  virtual ~IKouryakuRiceObserver() = default;
  // The corps' rice beyond its reserved rice covers the sortie floor and the normal rate of
  // its standing troops.
  virtual void OnRiceRead(const CGundan& corps, bool coversReserve) = 0;
};

// Installs the observer (null for none); returns the previous one.
IKouryakuRiceObserver* SetKouryakuRiceObserver(IKouryakuRiceObserver* observer);
// The installed observer, or null.
IKouryakuRiceObserver* KouryakuRiceObserver();
