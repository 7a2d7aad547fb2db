#pragma once
// The two tab pages of the image processing dialog: "Kontrast" (saturation
// and brightness factors, gamma, four buttons) and "Farben" (hue, lightness
// and saturation shifts, colour depth). Each records the user's moves as
// commands of the dialog's processing object and refreshes the preview.

#include "gui/images/processing/VxImgProcDialogRules.h"

#include <QWidget>

#include <array>
#include <functional>

class CDlgImageProcessing;
class CSliderCtrlEx;
class QLineEdit;

class CDlgImgProcPage : public QWidget {
  Q_OBJECT

 public:
  // Sets the slider ranges and takes the values from the command list.
  void Init();
  // Takes the three values from the command list and shows them.
  virtual void TakeValuesFromCommands() = 0;
  double Value(int index) const { return m_Values[static_cast<std::size_t>(index)]; }
  CSliderCtrlEx* Slider(int index) const { return m_Sliders[static_cast<std::size_t>(index)]; }
  QLineEdit* Edit(int index) const { return m_Edits[static_cast<std::size_t>(index)]; }

 protected:
  CDlgImgProcPage(CDlgImageProcessing* dialog, const std::array<VxImgProcSlider, 3>& sliders);
  // Builds the group of one slider with its edit.
  QWidget* MakeGroup(int index, const QString& title);
  QWidget* MakeButton(int id, const QString& text, std::function<void()> action);
  void ShowValues(double a, double b, double c);
  // The editing operation of slider index with the new value.
  virtual void Edit(int index, double value) = 0;

  CDlgImageProcessing* m_pDialog;

 private:
  void OnSliderMoved(int index);
  void RefreshEdits();

  const std::array<VxImgProcSlider, 3>& m_Specs;
  std::array<CSliderCtrlEx*, 3> m_Sliders{};
  std::array<QLineEdit*, 3> m_Edits{};
  std::array<double, 3> m_Values{};
};

class CDlgImgProcPageContrast : public CDlgImgProcPage {
  Q_OBJECT

 public:
  explicit CDlgImgProcPageContrast(CDlgImageProcessing* dialog);
  void TakeValuesFromCommands() override;

 protected:
  void Edit(int index, double value) override;

 private:
  void OnStretch();
  void OnEqualize();
  void OnInvert();
  void OnEnhance();
};

class CDlgImgProcPageColor : public CDlgImgProcPage {
  Q_OBJECT

 public:
  explicit CDlgImgProcPageColor(CDlgImageProcessing* dialog);
  void TakeValuesFromCommands() override;

 protected:
  void Edit(int index, double value) override;

 private:
  void OnDepth24();
  void OnDepth8();
  void OnDepth4();
  void OnDepth1();
  void OnGrey();
};
