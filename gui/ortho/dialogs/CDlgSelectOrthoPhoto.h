#pragma once
// The stored configurations of the digital rectification ("Wählen Sie ein
// entzerrtes Bild aus"): the project's orthophotos; choosing one rebuilds
// the rectification's photo selection, active planes, angle and order from
// it, and the calling dialog shows the result. There is no Cancel.

#include "gui/ortho/COrthoPhotoListCtrl.h"
#include "gui/ortho/dialogs/CDlgPointCloudOrthoPhoto.h"

#include <QDialog>

#include <functional>

class VxDigitalVxspGUI;
class VxOrthoPhoto;

// The orthophoto list telling its owner of every row selected.
class CSelectOrthoPhotoListCtrl : public COrthoPhotoListCtrl {
  Q_OBJECT
 public:
  explicit CSelectOrthoPhotoListCtrl(std::function<void()> selected, QWidget* parent = nullptr);

 protected:
  void NotifySelectInfo(const void* object, eSelectInfo info, eNotifySelectInfo kind) override;

 private:
  std::function<void()> m_selected;
};

class CDlgSelectOrthoPhoto : public QDialog {
  Q_OBJECT
 public:
  // digital: the calling dialog's rectification object; shown: how the
  // calling dialog refreshes its texts and schematic.
  CDlgSelectOrthoPhoto(VxDigitalVxspGUI* digital, std::function<void()> shown, QWidget* parent = nullptr);
  ~CDlgSelectOrthoPhoto() override;

  void OnInitDialog();
  COrthoPhotoListCtrl* List() const { return m_pList; }

 private:
  // The last selected orthophoto, when there is one, rebuilds the
  // arrangement.
  void OnListChanged();

  VxDigitalVxspGUI* m_pDigital;
  std::function<void()> m_shown;
  VxCallObserver m_Observer;
  CSelectOrthoPhotoListCtrl* m_pList;
};
