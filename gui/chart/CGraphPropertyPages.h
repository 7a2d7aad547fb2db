#pragma once
// The pages of the chart's property sheet: "Allgemein" (range and display
// flags, from the plot panel), "Achsen Beschriftungen" (titles, units and
// precisions) and "Graphen" (colour, title and visibility of copies of the
// graphs, taken back by the chart after OK), and the title prompt
// "Überschrift". The pages are filled and read by their creators.

#include "gui/chart/CGraphBaseClass.h"

#include <QDialog>

#include <memory>
#include <vector>

class CGraphProps;
class CGraphPropsComboBox;
class CGraphWnd;
class QCheckBox;
class QLineEdit;
class QPushButton;

class CGraphPropertyPage : public CGraphPage {
  Q_OBJECT
 public:
  explicit CGraphPropertyPage(QWidget* parent = nullptr);
  void SetValues(double x1, double x2, double y1, double y2, unsigned flags);
  // The range, and flags with bits 2, 4 and 8 from the check boxes.
  void GetValues(double& x1, double& x2, double& y1, double& y2, unsigned& flags) const;
  bool Validate() override;

 private:
  QLineEdit* m_pEdits[4];
  QCheckBox* m_pMarks;
  QCheckBox* m_pCursor;
  QCheckBox* m_pGrid;
};

class CAxisPropertyPage : public CGraphPage {
  Q_OBJECT
 public:
  explicit CAxisPropertyPage(QWidget* parent = nullptr);
  // axis 1 X, else Y.
  void SetAxis(int axis, const QString& title, const QString& unit, int precision);
  // Takes the edits' values (after Validate).
  void UpdateData();
  const QString& Title(int axis) const { return m_Axes[axis == 1 ? 0 : 1].title; }
  const QString& Unit(int axis) const { return m_Axes[axis == 1 ? 0 : 1].unit; }
  int Precision(int axis) const { return m_Axes[axis == 1 ? 0 : 1].precision; }
  // A precision outside 0 to 10 is refused with a message.
  bool Validate() override;

 private:
  struct Axis {
    QString title, unit;
    int precision = 0;
    QLineEdit *titleEdit = nullptr, *unitEdit = nullptr, *precisionEdit = nullptr;
  };
  Axis m_Axes[2];
};

class CGraphicsPropertyPage : public CGraphPage, public CGraphBaseClass {
  Q_OBJECT
 public:
  explicit CGraphicsPropertyPage(CGraphWnd* chart, QWidget* parent = nullptr);
  ~CGraphicsPropertyPage() override;
  const std::vector<std::unique_ptr<CGraphProps>>& Copies() const { return m_Copies; }
  CGraphPropsComboBox* Combo() const { return m_pCombo; }
  CGraphProps* SelectedCopy() const;
  void OnColour();
  void OnTitle();
  void OnToggleVisible();
  void OnShowAll();

 private:
  void OnSelection(int index);
  void UpdateVisibleButton();

  std::vector<std::unique_ptr<CGraphProps>> m_Copies;
  CGraphPropsComboBox* m_pCombo;
  QLineEdit* m_pTitle;
  QPushButton* m_pVisible;
};

class CGraphTitlePrompt : public QDialog {
  Q_OBJECT
 public:
  explicit CGraphTitlePrompt(const QString& title, QWidget* parent = nullptr);
  QString Title() const;

 private:
  QLineEdit* m_pEdit;
};
