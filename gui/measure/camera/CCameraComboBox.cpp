/*
 * Fills a combo box with one text entry per camera and finds the camera again through the id at
 * the start of that text. m_nCameraId keeps the last id selected or read, so Notify can refill the
 * entries and select the same camera again. Refilling and selecting from code run under a signal
 * blocker.
 */
#include "gui/measure/camera/CCameraComboBox.h"

#include "compute/project/VxProject.h"
#include "compute/project/VxProjectSettings.h"
#include "compute/rectify/VxMeasure.h"
#include "core/base/TextConversion.h"
#include "core/base/VxFormatText.h"
#include "core/model/VxCameraList.h"
#include "gui/measure/camera/VxCameraTexts.h"

#include <QSignalBlocker>

CCameraComboBox::CCameraComboBox(QWidget* parent) : QComboBox(parent) {}

CCameraComboBox::~CCameraComboBox() { RemoveFromNotifyParent(); }

void CCameraComboBox::SetCameraList(VxCameraList* list) {
  m_pList = list;
  ChangeNotifyParent(list);
  BuildCameraList();
}

void CCameraComboBox::SetProject(VxProject* project) {
  if (project != nullptr) SetCameraList(project->GetCameraList());
}

void CCameraComboBox::SetApplicationCameraList(bool selectDefault) {
  VxMeasure* measure = VxMeasure::GetInstance();
  SetCameraList(measure != nullptr ? measure->GetCameraFile() : nullptr);
  // Must follow SetCameraList, because the id is looked up in the list just set.
  if (selectDefault) SelectCamera(static_cast<unsigned>(sVxGeneralVexaSettings.Get().m_nDefaultCameraId));
}

void CCameraComboBox::BuildCameraList() {
  if (m_pList == nullptr || m_pList->First() == nullptr) return;
  // Emptying and refilling a combo box moves its current index, which would otherwise emit
  // selection signals.
  const QSignalBlocker quiet(this);
  clear();
  for (const VxCamera* camera = m_pList->First(); camera != nullptr; camera = camera->Next())
    addItem(QString::fromStdString(VxCp1252ToUtf8(VxCameraComboText(*camera))));
}

VxCamera* CCameraComboBox::GetSelCamera() {
  // Without a current index, the text typed into an editable box is read instead. The id found
  // replaces the remembered one even if the list has no such camera.
  const QString text = currentIndex() >= 0 ? itemText(currentIndex()) : currentText();
  m_nCameraId = VxLeadingCameraId(text.toStdString());
  if (m_nCameraId == 0 || m_pList == nullptr) return nullptr;
  return m_pList->Find(m_nCameraId);
}

unsigned CCameraComboBox::GetSelCameraId() {
  const VxCamera* camera = GetSelCamera();
  return camera != nullptr ? camera->GetId() : 0u;
}

void CCameraComboBox::SelectCamera(const VxCamera* camera) {
  if (camera == nullptr) return;
  // The separator after the id matters for the prefix match: "3 - Wide" cannot match an entry
  // starting with "30 - ".
  const std::string prefix = VxFormatText("%u - %s", camera->GetId(), static_cast<const char*>(camera->GetName()));
  const int index = findText(QString::fromStdString(VxCp1252ToUtf8(prefix)), Qt::MatchStartsWith);
  if (index >= 0) {
    const QSignalBlocker quiet(this);
    setCurrentIndex(index);
  }
  // Remembered even when no entry matched, so that a later rebuild can still select the camera.
  m_nCameraId = camera->GetId();
}

void CCameraComboBox::SelectCamera(unsigned id) {
  m_nCameraId = id;
  if (m_pList != nullptr) SelectCamera(m_pList->Find(id));
}

void CCameraComboBox::Notify(VxNotifyEvent* event) {
  if (event->GetKind() == eVxNotifyDestroyed) {
    // The list is going away, so the pointer is cleared and the handler returns before any rebuild
    // could read it.
    m_pList = nullptr;
    RemoveFromNotifyParent();
    return;
  }
  const unsigned id = m_nCameraId;
  BuildCameraList();
  SelectCamera(id);
}
