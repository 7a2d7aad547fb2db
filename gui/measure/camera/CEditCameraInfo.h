#pragma once
// A read-only text field that shows one camera's parameters (a copy of the
// camera), line by line as its model has them.

#include "core/model/VxCamera.h"

#include <QPlainTextEdit>

class CEditCameraInfo : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit CEditCameraInfo(QWidget* parent = nullptr);
  ~CEditCameraInfo() override;

  void SetCamera(const VxCamera& camera);
  // Null does nothing.
  void SetCamera(const VxCamera* camera);
  const VxCamera& GetCamera() const { return m_Camera; }

 private:
  VxCamera m_Camera;
};
