#include "gui/measure/camera/CEditCameraInfo.h"

#include "core/base/TextConversion.h"
#include "gui/measure/camera/VxCameraTexts.h"

CEditCameraInfo::CEditCameraInfo(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
}

CEditCameraInfo::~CEditCameraInfo() = default;

void CEditCameraInfo::SetCamera(const VxCamera& camera) {
  m_Camera = camera;
  // The text goes in as it is: a name with "%" in it is no pattern.
  setPlainText(QString::fromStdString(VxCp1252ToUtf8(VxCameraInfoText(m_Camera))));
}

void CEditCameraInfo::SetCamera(const VxCamera* camera) {
  if (camera != nullptr) SetCamera(*camera);
}
