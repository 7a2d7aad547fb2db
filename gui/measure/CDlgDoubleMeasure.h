#pragma once
// The question "Doppelmessung": an image measurement arrived for a point
// number the photo already holds. The user keeps the existing measurement
// (1), takes the new one (2) or the mean of both (3); closing the dialog
// otherwise (Escape) keeps the existing one. Image coordinates in mm.

#include <QDialog>
#include <QString>

#include <memory>

class CWinPosSize;
class QPushButton;
class VxPhoto;
class VxPoint;

// The dialog's texts.
struct VxDoubleMeasureTexts {
  QString number;                            // "%d" of the existing point
  QString photo;                             // the photo's display string
  QString existingX, existingY, newX, newY;  // "%.3f mm"
  QString diffX, diffY;                      // (existing − new) · 1000, "%.2f µm"
};
VxDoubleMeasureTexts VxDoubleMeasureTextsOf(const VxPhoto& photo, const VxPoint& existing, const VxPoint& measured);

class CDlgDoubleMeasure : public QDialog {
 public:
  explicit CDlgDoubleMeasure(const VxDoubleMeasureTexts& texts, QWidget* parent = nullptr);
  ~CDlgDoubleMeasure() override;

  // The eDblMeas choice: 1 until a button sets another.
  int GetChoice() const { return m_nChoice; }
  QPushButton* KeepButton() const { return m_pKeep; }
  QPushButton* MeanButton() const { return m_pMean; }
  QPushButton* NewButton() const { return m_pNew; }

  // Shows the dialog modally and returns the choice; 1 without asking in
  // the unattended form.
  static int Ask(const VxPhoto& photo, const VxPoint& existing, const VxPoint& measured);

 protected:
  void done(int result) override;

 private:
  void Choose(int choice);

  int m_nChoice = 1;
  QPushButton* m_pKeep = nullptr;
  QPushButton* m_pMean = nullptr;
  QPushButton* m_pNew = nullptr;
  std::unique_ptr<CWinPosSize> m_pPlace;
};
