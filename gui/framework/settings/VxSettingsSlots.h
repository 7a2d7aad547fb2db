#pragma once
// Widgets and dialogs of the settings pages that other parts of the GUI
// provide, one slot each (VxLauncher.h). While a slot is empty the page uses
// a plain stand-in: a combo box of "id - name" entries for the camera, a
// disabled placeholder for the point-label editor. (The list of every label
// token is the framework's slot DoDlgFormatPointText, VxLaunchers.h.)

#include "gui/common/VxLauncher.h"

#include <functional>

class QComboBox;
class QWidget;
class VxCameraList;
class VxPointLabelSequence;

// A camera chooser over a camera list (not owned).
class VxCameraChoice {
 public:
  virtual ~VxCameraChoice();
  virtual QWidget* Widget() = 0;
  virtual void SetCameraList(const VxCameraList* cameras) = 0;
  virtual void SelectCamera(unsigned int id) = 0;
  // 0 when none is selected.
  virtual unsigned int SelectedCameraId() const = 0;
  // Called whenever the user changes the selection.
  virtual void SetChangeHandler(std::function<void()> handler) = 0;
};

// The stand-in: a combo box listing "id - name", the id as item data.
class VxPlainCameraChoice : public VxCameraChoice {
 public:
  explicit VxPlainCameraChoice(QWidget* parent);
  ~VxPlainCameraChoice() override;
  QWidget* Widget() override;
  void SetCameraList(const VxCameraList* cameras) override;
  void SelectCamera(unsigned int id) override;
  unsigned int SelectedCameraId() const override;
  void SetChangeHandler(std::function<void()> handler) override;

 private:
  QComboBox* m_pCombo;
  std::function<void()> m_Handler;
};

namespace VxLaunch {
// The camera chooser of the camera GUI; the caller owns it.
extern VxLauncher<VxCameraChoice*(QWidget* parent)> CreateCameraChoice;
// The point-label editor of the CAD transfer GUI over a sequence (not
// owned); a child widget of parent.
extern VxLauncher<QWidget*(QWidget* parent, VxPointLabelSequence* sequence)> CreatePointLabelEditor;
}  // namespace VxLaunch
