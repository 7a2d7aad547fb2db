#pragma once
// The result of a plane rectification: 0 valid, 1 ... 10 errors (the
// matrices must not be used), above 10 valid with a warning. 8 and 11 are
// never set by the computation (the GUI has a text for 8).

enum eCalcVxspStatus : int {
  CalcVxspOk = 0,
  CalcVxspNoPhoto = 1,                 // not computed yet / no photo
  CalcVxspTooLessPoints = 2,           // fewer than 4 measured pass points
  CalcVxspTooLessEllipsePoints = 3,    // GUI circle definition only
  CalcVxspNotFiveDistances = 4,        // not exactly five of six distances
  CalcVxspNoQuadrangle = 5,            // the distances do not close
  CalcVxspNoParallelLines = 6,         // no or invalid parallel lines
  CalcVxspContradictingParallels = 7,  // a fourth direction of parallels
  CalcVxspNeedPerpendicularPair = 8,   // reserved
  CalcVxspNeedMoreProperties = 9,      // perpendiculars or lengths missing
  CalcVxspNeedLength = 10,             // no line has a length
  CalcVxspWarnPerpendicular = 12,      // perpendiculars contradict
  CalcVxspWarnEqualLength = 13,        // equal lengths contradict
  CalcVxspWarnLength = 14              // lengths contradict
};
