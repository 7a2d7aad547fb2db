#pragma once
// The details of one orthophoto as property and value rows (statistics,
// sizes, source planes); its comment is edited in place.

#include "gui/images/CPropValueListCtrl.h"

class VxOrthoPhoto;
class VxOrthoPhotoList;

class COrthoPhotoDetailsCtrl : public CPropValueListCtrl {
  Q_OBJECT

 public:
  explicit COrthoPhotoDetailsCtrl(QWidget* parent = nullptr);
  ~COrthoPhotoDetailsCtrl() override;

  // Null changes nothing; else remembers the orthophoto and appends its
  // rows.
  void SetPhoto(VxPhoto* photo);
  VxOrthoPhoto* GetPhoto() const { return m_pPhoto; }
  // The list told of a new comment (null: nobody is told).
  void SetPhotoList(VxOrthoPhotoList* list) { m_pList = list; }

 protected:
  eInplaceEdit NotifyInplaceEditStart(int row, int column) override;
  int InplaceEditEnd(int row, int column, const char* text) override;

 private:
  VxOrthoPhoto* m_pPhoto = nullptr;
  VxOrthoPhotoList* m_pList = nullptr;
};
