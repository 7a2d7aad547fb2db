#pragma once
// The magnifier's remembered choices in the user's settings ("Settings"):
// "MagnifierMode" (0 floating, 1 static) and "MagnifierCrossHair" (0 … 7).
// Missing values keep the defaults (static, cross hair 0); a value outside
// its range reads as the default.

class VxMagnifierSettings {
 public:
  enum Mode { Floating = 0, Static = 1 };

  static VxMagnifierSettings Load();
  void SaveMode() const;
  void SaveCrossHair() const;

  Mode mode = Static;
  int crossHair = 0;
};
