/*
 * Detects the kind of a file and runs the matching reader on the caller's list. For a coordinate
 * file it reads a side file into a separate list and then merges that into the result.
 */
#include "core/model/VxCooOrGsiFile.h"

#include "core/base/VxDetectVexaFiles.h"
#include "core/base/VxPathHelpers.h"
#include "core/model/VxPointList.h"

bool VxReadCooOrGsiFile(VxPointList& list, const char* path) {
  static const eVxPointRWMask kCooColumns[] = {VxRWId, VxRWControlText, VxRWX, VxRWY, VxRWZ, VxRWEnd};
  static const eVxPointRWMask kCoo2Columns[] = {VxRWId,        VxRWName,      VxRWDx,        VxRWDy,
                                                VxRWDz,        VxRWFlag,      VxRWColor,     VxRWNImo,
                                                VxRWResidualX, VxRWResidualY, VxRWResidualZ, VxRWEnd};
  if (!path) return false;
  switch (VxDetectVexaFiles(path).IsValidVexaFile()) {
    case VexaFileCoo: {
      list.ReadFile(path, VxPointList::Mask(kCooColumns));
      // The side file has the same path with the extension exchanged. Without one, extra stays
      // empty and the merge still runs.
      String side(path);
      VxChangeFileExtension(side, GetVxExtensionA(VexaFileCoo2));
      VxPointList extra;
      if (VxExistFile(side)) extra.ReadFile(side.chars(), VxPointList::Mask(kCoo2Columns));
      MergeCooCoo2(list, extra);
      return true;
    }
    case VexaFileGsi: list.ReadGsiFile(path, true, VxUnitMeter); return true;
    default: return false;
  }
}
