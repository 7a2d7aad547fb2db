#pragma once
// Two-column lists of caption and value rows added by code ("Eigenschaft",
// "Wert"), and the lists built on them: the details of a photo, the details
// of a project, the tags of an image file and the EXIF data of a photo.

#include "compute/project/VxVirtualProject.h"
#include "core/base/String.h"
#include "core/base/TVxListHeader.h"
#include "core/base/VxObject.h"
#include "mfcutil/lists/CListCtrlEx.h"

#include <string>

class IGImageTagArray;
class VxPhoto;
class VxProject;

class CPropValueListItem : public VxListnode {
 public:
  CPropValueListItem(std::string caption, std::string value)
      : m_Caption(std::move(caption)), m_Value(std::move(value)) {}
  CPropValueListItem(const CPropValueListItem& other) = default;

  std::string m_Caption;
  std::string m_Value;
};

class CPropValueListCtrl : public CListCtrlEx {
  Q_OBJECT

 public:
  explicit CPropValueListCtrl(QWidget* parent = nullptr);

  // The index of the new row.
  int AddItem(const std::string& caption, const std::string& value);
  int AddItem(const std::string& caption, const String& value);
  int AddItem(const std::string& caption, unsigned value);
  int AddItem(const std::string& caption, int value);
  int AddItem(const std::string& caption, double value);
  void SetItemValue(int index, const std::string& value);
  int GetRowCount() const { return m_Rows.Count(); }
  const CPropValueListItem* GetRow(int index) const { return m_Rows.Get(index); }
  // Deletes every row (shown after the next rebuild).
  void DeleteRows();

 protected:
  void* FirstUserData() override;
  void* GetNextUserData(void* object) override;
  int GetUserHeaderText(std::string& text, int& format, int& width, int column) override;
  int GetUserDataText(std::string& text, void* object, int row, int column) override;

 private:
  TVxListHeader<CPropValueListItem> m_Rows;
};

// The general page of a photo: comment editable, an oriented photo can be
// marked as not oriented.
class CPhotoDetailsCtrl : public CPropValueListCtrl {
  Q_OBJECT

 public:
  explicit CPhotoDetailsCtrl(QWidget* parent = nullptr);
  void SetPhoto(VxPhoto* photo);
  int GetOrientedRow() const { return m_nOrientedRow; }

  eInplaceEdit NotifyInplaceEditStart(int row, int column) override;
  int InplaceEditFillComboBox(int row, int column, QComboBox* combo) override;
  int InplaceEditEnd(int row, int column, const char* text) override;

 private:
  VxPhoto* m_pPhoto = nullptr;
  int m_nOrientedRow = -1;
};

// The summary of a project; its unit can be chosen. The project is held
// through a project handle, so that the list forgets a destroyed project
// (and clears its rows) instead of reading freed memory.
class CProjectDetailsCtrl : public CPropValueListCtrl {
  Q_OBJECT

 public:
  explicit CProjectDetailsCtrl(QWidget* parent = nullptr);
  ~CProjectDetailsCtrl() override;
  void SetProject(VxProject* project);
  VxProject* GetProject() const { return m_Project.GetProject(); }
  // Rebuilds the rows from the project (static until called again).
  void FillItems();

  eInplaceEdit NotifyInplaceEditStart(int row, int column) override;
  int InplaceEditFillComboBox(int row, int column, QComboBox* combo) override;
  int InplaceEditEnd(int row, int column, const char* text) override;

 private:
  int OnProjectDestroyed(void* project);

  VxVirtualProject m_Project;
};

// The tags of an image file, one row a tag.
class CTagListCtrl : public CPropValueListCtrl {
  Q_OBJECT

 public:
  explicit CTagListCtrl(QWidget* parent = nullptr);
  void SetTags(const IGImageTagArray* tags);

 private:
  const IGImageTagArray* m_pTags = nullptr;
};

// The EXIF and IPTC data of a photo; Ctrl+D copies the camera line once.
class CExifListCtrl : public CPropValueListCtrl {
  Q_OBJECT

 public:
  explicit CExifListCtrl(QWidget* parent = nullptr);
  void SetPhoto(VxPhoto* photo);
  bool IsCameraLineCopied() const { return m_bCameraLineCopied; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  VxPhoto* m_pPhoto = nullptr;
  bool m_bCameraLineCopied = false;
};
