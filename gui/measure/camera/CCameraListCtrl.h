#pragma once
// The cameras of a camera list as an editable, sortable report list with
// a configurable column set (eVxCameraDispFormat). Edits are written into
// the cameras and announced to the list's other observers; a deleted row
// deletes its camera from the list.

#include "core/model/TVxFormatTable.h"
#include "core/model/VxCameraList.h"
#include "gui/measure/camera/TVxObservedListCtrl.h"
#include "gui/measure/camera/VxCameraTexts.h"

class CCameraListCtrl : public TVxObservedListCtrl<VxCamera> {
  Q_OBJECT

 public:
  explicit CCameraListCtrl(QWidget* parent = nullptr);
  ~CCameraListCtrl() override;

  // Binds and observes the list (null: none).
  void SetCameraList(VxCameraList* list) { BindList(list); }
  // The columns up to the terminating 0.
  void SetFormat(const eVxCameraDispFormat* codes) { m_Format.SetTable(codes); }
  const TVxFormatTable<eVxCameraDispFormat>& GetFormat() const { return m_Format; }

  VxCamera* GetItemCamera(int row) const { return GetElement(row); }
  void SelectCamera(const VxCamera* camera);
  VxCamera* GetSelCamera() const { return GetLastSelected(); }

  // Writes text into the row's camera (as an in-place edit would); 0 when
  // the row has no camera.
  int InplaceEditEnd(int row, int column, const char* text) override;

 protected:
  int GetUserHeaderText(std::string& text, int& format, int& width, int column) override;
  int GetUserDataText(std::string& text, void* object, int row, int column) override;
  int SortCompare(int column, const void* a, const void* b) override;
  eInplaceEdit NotifyInplaceEditStart(int row, int column) override;

 private:
  TVxFormatTable<eVxCameraDispFormat> m_Format;
};
