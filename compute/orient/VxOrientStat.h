#pragma once
// The outcome of every orientation computation (relative, model, absolute
// and single-photo orientation, bundle driver) and its display text.

enum eOrientStat : int {
  Ok = 0,
  ErrorSingular = 1,               // an inversion of a normal-equation or rotation matrix failed
  ErrorLessThanMinRelorPoint = 2,  // fewer than 5 common points for a relative orientation
  ErrorLessThanMinEinorPoint = 3,  // fewer than 4 points for a single-photo orientation
  ErrorInversModel = 4,            // a model point lies behind the cameras
  ErrorNoConvergence = 5,          // no convergence, singular equations or sigma0 too large
  ErrorInvalidStartvalue = 6,      // the base component bx of the start values is about 0
  ErrorInvalidPhoto = 7,           // no photo given
  ErrorZeroPrincipalDistance = 8,  // a photo of the pair has the camera constant 0 (no text)
  ErrorSamePhotoPos = 9,           // both photos taken from the same point of view
  MsgOrientCalc = 10,              // sent when a computation starts
  MsgInversModel = 11
};

// The enumerator's name ("Ok", "ErrorSingular", ...); "Unknown eOrientStat"
// for 8 and every value outside the table. A static text.
const char* GetOrientStatText(eOrientStat status);
