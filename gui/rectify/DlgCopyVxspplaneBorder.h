#pragma once
// "Ebenenbegrenzung kopieren von": lists the bounded planes of the photo
// current in the plane bounds dialog; selecting one copies its bounds into
// that dialog's current plane at once (a further selection replaces the
// copy). OK keeps the copy; Abbrechen puts back the bounds the current
// plane had when the dialog opened. Modal, on the stack.

#include "core/base/VxStandardNotifier.h"
#include "core/geometry/VxPolygon.h"

#include <QDialog>

class CDlgCutVxsp;
class CVxspListCtrl;
class VxVxspTrafo;

class DlgCopyVxspplaneBorder : public QDialog, public VxObserver {
  Q_OBJECT

 public:
  explicit DlgCopyVxspplaneBorder(CDlgCutVxsp* parent);
  ~DlgCopyVxspplaneBorder() override;

  CVxspListCtrl* PlaneList() const { return m_pList; }

  void reject() override;

 protected:
  void Notify(VxNotifyEvent* event) override;

 private:
  CDlgCutVxsp* m_pCut;
  CVxspListCtrl* m_pList = nullptr;
  // The plane being bounded and its bounds when the dialog opened.
  VxVxspTrafo* m_pTarget = nullptr;
  VxPolygon m_Before;
  bool m_bCopying = false;
};
