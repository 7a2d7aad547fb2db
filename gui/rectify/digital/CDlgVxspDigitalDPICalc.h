#pragma once
// The DPI and scale calculator ("DPI - Maßstab Rechner"): the size
// percentage of the rectified image that prints at the output device's
// resolution in the desired scale. OK stores DPI and scale in the settings,
// declares the chosen unit as the project's unit (the coordinates are not
// converted; the project is marked modified) and hands the percentage to
// the rectification dialog.

#include <QDialog>

class CDlgVxspDigital;
class QComboBox;
class QLabel;
class QLineEdit;

class CDlgVxspDigitalDPICalc : public QDialog {
  Q_OBJECT
 public:
  // parent: the rectification dialog.
  explicit CDlgVxspDigitalDPICalc(CDlgVxspDigital* parent);
  ~CDlgVxspDigitalDPICalc() override;

  void OnInitDialog();
  // Values from the controls, then the figures.
  void UpdateFigures();

  QComboBox* UnitCombo() const { return m_pUnit; }
  QLineEdit* DpiEdit() const { return m_pDpi; }
  QLineEdit* ScaleEdit() const { return m_pScale; }
  QLabel* PixelsText() const { return m_pPixels; }
  QLabel* PrintedText() const { return m_pPrinted; }
  QLabel* MegabytesText() const { return m_pMegabytes; }
  double Percent() const { return m_percent; }

 public slots:
  void accept() override;

 private:
  CDlgVxspDigital* m_pOwner;
  QComboBox* m_pUnit;
  QLineEdit* m_pDpi;
  QLineEdit* m_pScale;
  QLabel* m_pPixels;
  QLabel* m_pPrinted;
  QLabel* m_pMegabytes;
  int m_dpi = 600;
  double m_scale = 25.0;
  double m_percent = 1.0;
};
