#pragma once
// A combo box of the cameras of a camera list (not owned, observed): one
// entry per camera ("3 - Wide 24mm", "4 - Body 35.12mm"), rebuilt on every
// change of the list with the remembered camera selected again.
// Rebuilding sends no selection signal.

#include "core/base/VxStandardNotifier.h"

#include <QComboBox>

class VxCamera;
class VxCameraList;
class VxProject;

class CCameraComboBox : public QComboBox, public VxObserver {
  Q_OBJECT

 public:
  explicit CCameraComboBox(QWidget* parent = nullptr);
  ~CCameraComboBox() override;

  // Shows and observes the list (null: none) and rebuilds the entries.
  void SetCameraList(VxCameraList* list);
  VxCameraList* GetCameraList() const { return m_pList; }
  // A project's camera list; null changes nothing.
  void SetProject(VxProject* project);
  // The measuring object's camera list; with selectDefault, the settings'
  // default camera is selected.
  void SetApplicationCameraList(bool selectDefault);
  // Nothing without a list or for an empty one (the entries stay).
  void BuildCameraList();

  // The camera of the selected entry's leading id (remembered); null for
  // id 0, without a list or when the list has no such camera.
  VxCamera* GetSelCamera();
  unsigned GetSelCameraId();
  // The first entry that begins with "id - name" (case ignored); null:
  // nothing.
  void SelectCamera(const VxCamera* camera);
  // Remembers the id and selects the list's camera with it.
  void SelectCamera(unsigned id);

 protected:
  void Notify(VxNotifyEvent* event) override;

 private:
  VxCameraList* m_pList = nullptr;
  unsigned m_nCameraId = 0;
};
