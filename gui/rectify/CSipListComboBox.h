#pragma once
// A drop-down choice of one of the project's spatial planes ("%d - %s"),
// following the plane list: after every change of the list the entries are
// rebuilt and the chosen plane number stays chosen.

#include "core/base/VxStandardNotifier.h"

#include <QComboBox>

class VxPlane;
class VxPlaneList;

class CSipListComboBox : public QComboBox, public VxObserver {
  Q_OBJECT

 public:
  explicit CSipListComboBox(QWidget* parent = nullptr);
  ~CSipListComboBox() override;

  // Shows the list (null: none) and follows it.
  void SetSipList(VxPlaneList* list);
  VxPlaneList* GetSipList() const { return m_pList; }
  void BuildComboBox();
  // Selects the entry of the plane of that number (its whole "%d - %s"
  // text), when the list has one.
  void SelectSipPlane(unsigned id);
  void SelectFirst();
  // The number of the chosen plane: the selected entry's text, or the edit
  // text without a selection, read as a number (0 for none).
  unsigned GetSelId() const;
  VxPlane* GetSelPlane() const;

 protected:
  void Notify(VxNotifyEvent* event) override;

 private:
  VxPlaneList* m_pList = nullptr;
};
