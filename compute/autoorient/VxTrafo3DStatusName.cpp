/*
 * Maps a status by its integer value to a string literal, so the pointer stays valid and the
 * caller frees nothing.
 */
#include "compute/autoorient/VxTrafo3DStatusName.h"

const char* GetTrafo3DStatusName(eTrafo3DStatus status) {
  switch (static_cast<int>(status)) {
    case 0: return "Trafo3D Ok";
    case 1: return "ErrorLessThanMinTrafo3DPoint";
    case 2: return "ErrorNotExistentPoint";
    case 3: return "ErrorInvPointNr";
    case 4: return "ErrorInvPointComb";
    case 5: return "ErrorScale";
    case 6: return "ErrorAOB";
    default: return "Unknown eTrafo3DError";
  }
}
