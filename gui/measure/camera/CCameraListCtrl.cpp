/*
 * Presents cameras as rows whose columns are chosen by the codes in m_Format. Header, cell text,
 * sorting and editability are looked up per code in the VxCamera functions. A finished edit is
 * applied to the camera itself, then announced to the other observers and to this list's own row.
 */
#include "gui/measure/camera/CCameraListCtrl.h"

#include "core/base/TextConversion.h"
#include "gui/measure/camera/VxListColumnWidth.h"

CCameraListCtrl::CCameraListCtrl(QWidget* parent) : TVxObservedListCtrl<VxCamera>(parent) {}

// Ends the observation while m_Format still exists, since members are destroyed after this body.
CCameraListCtrl::~CCameraListCtrl() { RemoveFromNotifyParent(); }

void CCameraListCtrl::SelectCamera(const VxCamera* camera) { SelectLine(FindItem(camera), true); }

int CCameraListCtrl::GetUserHeaderText(std::string& text, int& format, int& width, int column) {
  const VxCameraColumn info = VxCameraListColumn(m_Format[column]);
  if (info.text == 0) return 0;
  text = VxCameraGuiText(info.text);
  format = info.align;
  // Without a sample the header text, assigned just above, sets the width.
  width = VxListColumnWidth(*this, info.sample != nullptr ? std::string(info.sample) : text);
  return 1;
}

int CCameraListCtrl::GetUserDataText(std::string& text, void* object, int, int column) {
  const int code = m_Format[column];
  if (object == nullptr || VxCameraListColumn(code).text == 0) return 0;
  // Camera texts are held in code page 1252, so they are converted before display.
  text = VxCp1252ToUtf8(VxCameraCellText(*static_cast<const VxCamera*>(object), code));
  return 1;
}

int CCameraListCtrl::SortCompare(int column, const void* a, const void* b) {
  if (a == nullptr || b == nullptr) return 0;
  return VxCameraSortCompare(m_Format[column], *static_cast<const VxCamera*>(a), *static_cast<const VxCamera*>(b));
}

CListCtrlEx::eInplaceEdit CCameraListCtrl::NotifyInplaceEditStart(int, int column) {
  return VxCameraListColumn(m_Format[column]).editable ? eEditField : eNoEdit;
}

int CCameraListCtrl::InplaceEditEnd(int row, int column, const char* text) {
  VxCamera* camera = GetElement(row);
  if (camera == nullptr) return 0;
  // Only an applied edit is announced. Null or refused text leaves the camera alone, yet the
  // method still returns 1 because the row has a camera.
  if (text != nullptr && VxCameraApplyEdit(*camera, m_Format[column], text)) {
    TellChanged(camera);
    ChangeUserData(camera);
  }
  return 1;
}
