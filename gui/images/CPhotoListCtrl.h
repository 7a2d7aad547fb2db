#pragma once
// The report list of the photos of a photo list: one row a photo, columns
// chosen by the owner (eVxPhotoDispFormat). It follows the photo list as an
// observer and writes comments, cameras, check marks, selections and
// deletions back into the photos, telling the list's other observers.

#include "core/base/VxStandardNotifier.h"
#include "core/model/TVxFormatTable.h"
#include "gui/images/VxPhotoListColumns.h"
#include "mfcutil/lists/CListCtrlEx.h"

class VxCameraList;
class VxFilter;
class VxPhoto;
class VxPhotoList;

class CPhotoListCtrl : public CListCtrlEx, public VxObserver {
  Q_OBJECT

 public:
  explicit CPhotoListCtrl(VxPhotoList* list = nullptr, QWidget* parent = nullptr);
  ~CPhotoListCtrl() override;

  // Moves the observer; the rows follow with the next rebuild.
  void SetPhotoList(VxPhotoList* list);
  VxPhotoList* GetPhotoList() const { return m_pList; }
  void SetCameraList(VxCameraList* cameras) { m_pCameras = cameras; }
  VxCameraList* GetCameraList() const { return m_pCameras; }
  // Takes ownership (null: every photo) and rebuilds the rows.
  void SetFilter(VxFilter* filter);
  void SetFormat(const eVxPhotoDispFormat* codes) { m_Format.SetTable(codes); }
  void SetUnitFormat(eVxPhotoDispFormat code, eVxUnit stored, eVxUnit display) {
    m_Format.SetUnit(code, stored, display);
  }
  void SetAngleUnit(eVxAngleUnit unit) { m_eAngleUnit = unit; }

  VxPhoto* GetItemPhoto(int row) const;
  VxPhoto* GetSelPhoto() const;
  void SelectPhoto(VxPhoto* photo, bool select);

 protected:
  void* FirstUserData() override;
  void* GetNextUserData(void* object) override;
  int GetUserHeaderText(std::string& text, int& format, int& width, int column) override;
  int GetUserDataText(std::string& text, void* object, int row, int column) override;
  void ModifyDrawTextCDC(QPainter* dc, const QRect& rect, int row, int column, const VxListDrawItem* item) override;
  void NotifySelectInfo(const void* object, eSelectInfo info, eNotifySelectInfo kind) override;
  int DisplayChecked(int row, int column, const VxListDrawItem* item) override;
  int NotifyCheckboxClicked(int row, int column) override;
  eInplaceEdit NotifyInplaceEditStart(int row, int column) override;
  int InplaceEditFillComboBox(int row, int column, QComboBox* combo) override;
  int InplaceEditEnd(int row, int column, const char* text) override;
  int NotifyRowDeleted(int row) override;
  int SupportSortAtColumn(int column) override;
  int SortCompare(int column, const void* a, const void* b) override;

  void Notify(VxNotifyEvent* event) override;

 private:
  void* Passing(VxPhoto* photo) const;
  void TellChanged(VxPhoto* photo);

  VxPhotoList* m_pList = nullptr;
  VxFilter* m_pFilter = nullptr;
  TVxFormatTable<eVxPhotoDispFormat> m_Format;
  VxCameraList* m_pCameras = nullptr;
  eVxAngleUnit m_eAngleUnit = VxAngleRadian;
};

// The list of a project's Spheron photo pairs, built the same way.
class VxSpheron;
class VxSpheronList;

class CSpheronListCtrl : public CListCtrlEx, public VxObserver {
  Q_OBJECT

 public:
  explicit CSpheronListCtrl(VxSpheronList* list = nullptr, QWidget* parent = nullptr);
  ~CSpheronListCtrl() override;

  void SetSpheronList(VxSpheronList* list);
  VxSpheronList* GetSpheronList() const { return m_pList; }
  void SetFilter(VxFilter* filter);
  void SetFormat(const eVxSpheronDispFormat* codes) { m_Format.SetTable(codes); }
  VxSpheron* GetItemSpheron(int row) const;
  VxSpheron* GetSelSpheron() const;
  void SelectSpheron(VxSpheron* spheron, bool select);

 protected:
  void* FirstUserData() override;
  void* GetNextUserData(void* object) override;
  int GetUserHeaderText(std::string& text, int& format, int& width, int column) override;
  int GetUserDataText(std::string& text, void* object, int row, int column) override;
  void ModifyDrawTextCDC(QPainter* dc, const QRect& rect, int row, int column, const VxListDrawItem* item) override;
  void NotifySelectInfo(const void* object, eSelectInfo info, eNotifySelectInfo kind) override;
  int DisplayChecked(int, int, const VxListDrawItem*) override { return 0; }
  eInplaceEdit NotifyInplaceEditStart(int row, int column) override;
  int InplaceEditFillComboBox(int, int, QComboBox*) override { return 1; }
  int InplaceEditEnd(int row, int column, const char* text) override;
  int NotifyRowDeleted(int row) override;
  int SupportSortAtColumn(int) override { return 1; }
  int SortCompare(int column, const void* a, const void* b) override;

  void Notify(VxNotifyEvent* event) override;

 private:
  void* Passing(VxSpheron* spheron) const;

  VxSpheronList* m_pList = nullptr;
  VxFilter* m_pFilter = nullptr;
  TVxFormatTable<eVxSpheronDispFormat> m_Format;
};

// Maps a list's change events onto its rows: one changed, added or removed
// object updates its row, anything else rebuilds the rows.
void VxFollowListEvent(CListCtrlEx& list, const VxNotifyEvent& event);
// The header of a column from its menuDef: text, alignment, and the width of
// the sample (or the text) plus "XXX" in the list's font.
int VxListHeaderFromSpec(const CListCtrlEx& list, const VxListColumnSpec& menuDef, const std::string& suffix,
                         std::string& text, int& format, int& width);
