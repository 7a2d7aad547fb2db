/*
 * Maps an orientation status to a fixed text for display.
 */
#include "compute/orient/VxOrientStat.h"

const char* GetOrientStatText(eOrientStat status) {
  switch (status) {
    case Ok: return "Ok";
    case ErrorSingular: return "ErrorSingular";
    case ErrorLessThanMinRelorPoint: return "ErrorLessThanMinRelorPoint";
    case ErrorLessThanMinEinorPoint: return "ErrorLessThanMinEinorPoint";
    case ErrorInversModel: return "ErrorInversModel";
    case ErrorNoConvergence: return "ErrorNoConvergence";
    case ErrorInvalidStartvalue: return "ErrorInvalidStartvalue";
    case ErrorInvalidPhoto: return "ErrorInvalidPhoto";
    case ErrorSamePhotoPos: return "ErrorSamePhotoPos";
    case MsgOrientCalc: return "MsgOrientCalc";
    case MsgInversModel: return "MsgInversModel";
    // Leaves the switch for the common text below, as do values outside the enumeration. Without a
    // default label, compilers that check enum switches can report a status added later but not
    // listed here.
    case ErrorZeroPrincipalDistance: break;  // no text of its own
  }
  return "Unknown eOrientStat";
}
