#pragma once
// The volume command "VxSurfaceToVolume": the options dialog with its
// "Objekte selektieren" loop, then the solids between the selected surface
// and the boundary plane.
//
// CDlgVolumeModeler is the model of the options dialog (7135). Its fields
// are what scripts and the Qt view change and read: the figures of the
// selection ("faces", "boxMin", "boxMax", "extent"), the plane ("planeKind",
// 0 to 2; kind 3 is offered but disabled, "planeKind3Enabled" is "0"), the
// "distance" ("%.3f") and the "concave" flag ("0" or "1"); "okEnabled" tells
// whether OK can be pressed (faces selected).

#include <string>

#include "cad/tools/AcDbVolumeCreator.h"
#include "cadhost/editor/DialogModel.h"

namespace vexatools {

class CDlgVolumeModeler : public cadhost::DialogModel {
 public:
  static constexpr int kDialogId = 7135;
  // "Objekte selektieren": scripts answer result=0; the Qt view ends with
  // the button's id, as 0 is a window dialog's cancel.
  static constexpr int kResultSelect = 0;
  static constexpr int kViewResultSelect = 7519;

  // Opening: the distance becomes the default of the plane kind.
  explicit CDlgVolumeModeler(AcDbVolumeCreator* creator);

  bool CanAccept() const noexcept;
  // A plane radio: the kind, and its default distance in place of one
  // typed before. False for a kind that cannot be chosen.
  bool SetPlaneKind(int kind);

 private:
  AcDbVolumeCreator* m_pCreator;
};

void DoSurfaceToVolume();

}  // namespace vexatools
