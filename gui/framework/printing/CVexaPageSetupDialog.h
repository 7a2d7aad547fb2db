#pragma once
// The page setup before a print run: paper, orientation and margins, the
// printer ("&Drucker..."), and the options of the print mode with a preview
// of the page. Overview (kind 1): pictures per page (edit 1678 with its arrows
// 1822) and the masks (1994, example 1696, editor 1581). Single picture
// (kind 2): the masks, the picture's position (1614 up, 1576 left, 1557
// centre, 1605 right, 1573 down, step 1669 in mm), the scale 1 : n (1668 with
// its arrows 1815, "&Runden" 1610) and the scale labels (1626, 1627). The
// controls carry these numbers as object names.
//
// The up arrow of the pictures per page gives the next larger count of the
// layout table, the down arrow the next smaller; a typed count becomes the
// smallest valid count not below it when the edit loses the focus. The up
// arrow of the scale adds step = 10^(floor(log10 n) - 1) to n, the down arrow
// subtracts it.

#include "gui/framework/printing/CPageInfo.h"
#include "gui/framework/printing/VxPrintPhotoList.h"

#include <QDialog>
#include <QPageLayout>

#include <functional>

class CDlgEditPrinterFormatMessage;
class CPrintMessageFormater;
class QAbstractSpinBox;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPainter;
class QPrinter;
class VxAttributeThumbnail;
class VxCalcPrintScaleHelper;
class VxPhoto;
class VxProject;

class CVexaPageSetupDialog : public QDialog {
 public:
  enum Kind : int { KindOverview = 1, KindSinglePicture = 2 };
  using MaskEditorRunner = std::function<bool(CDlgEditPrinterFormatMessage&)>;

  // printer: the printer in use (not owned; "&Drucker..." configures it).
  CVexaPageSetupDialog(int kind, QPrinter* printer, QWidget* parent = nullptr);
  ~CVexaPageSetupDialog() override;

  void SetFormatter(CPrintMessageFormater* formatter) { m_pFormatter = formatter; }
  void SetScaleHelper(VxCalcPrintScaleHelper* helper) { m_pScale = helper; }
  // Hands the project to the scale helper and the formatter.
  void SetProject(VxProject* project);
  void SetPhotoList(const VxPrintPhotoList& list) { m_PhotoList = list; }
  void SetPhoto(VxPhoto* photo) { m_pPhoto = photo; }
  int GetKind() const { return m_nKind; }

  void SetPicturesPerPage(int n);
  int GetPicturesPerPage() const { return m_OverviewInfo.m_nPicturesPerPage; }
  void SetPageLayout(const QPageLayout& layout);
  const QPageLayout& GetPageLayout() const { return m_Layout; }
  // The mask editor of "..." (default: modal).
  void SetMaskEditorRunner(MaskEditorRunner runner) { m_MaskEditor = std::move(runner); }

  // The thumbnail of the n-th (from 0) printable photo of the list; null
  // without list, photo or thumbnail.
  VxAttributeThumbnail* GetThumbnail(int n) const;

  // Fills the controls for the kind (the masks, page numbers, the fitted
  // picture); called before the dialog runs.
  void OnInitDialog();
  int DoModal();
  void accept() override;

  // The paper in hundredths of a millimetre and its margins.
  void GetPageSetupResult(CPageInfo& info) const;
  // The run goes directly to the printer in use, with this page layout.
  void CopyPageSetupToPrintInfo(VxPrintInfo& info) const;
  // Paper minus margins, HIMETRIC, origin at the paper's top-left corner.
  GearRect GetPrintableArea() const;

  // The preview of the options into the sample rectangle (the printable area
  // of the drawn page).
  void DrawPreview(QPainter& painter, const QRect& sample);
  // The whole page preview into a widget rectangle.
  void PaintPage(QPainter& painter, const QRect& bounds);

  // Controls' actions (as the buttons and arrows call them).
  void StepPicturesPerPage(int steps);
  void StepScale(int steps);
  void RoundScale();

 private:
  void BuildPageControls();
  void BuildOverviewControls();
  void BuildCaptionControls();
  void BuildSinglePictureControls();
  void TakeValues();
  void ShowValues();
  void SelectMask(int entry);
  void RunMaskEditor();
  void OnPicturesEdited();
  void OnLayoutChanged();
  void Move(void (VxCalcPrintScaleHelper::*move)());
  void Repaint();
  int MaskIndex(int entry) const;

  int m_nKind;
  QPrinter* m_pPrinter;
  VxPrintPhotoList m_PhotoList;
  VxPhoto* m_pPhoto = nullptr;
  CProjectOverviewPrintInfo m_OverviewInfo;
  CPrintMessageFormater* m_pFormatter = nullptr;
  VxCalcPrintScaleHelper* m_pScale = nullptr;
  QPageLayout m_Layout;
  MaskEditorRunner m_MaskEditor;

  QWidget* m_pPreview = nullptr;
  QComboBox* m_pPaper = nullptr;
  QButtonGroup* m_pOrientation = nullptr;
  QDoubleSpinBox* m_pMargins[4] = {};  // left, top, right, bottom
  QComboBox* m_pMaskChoice = nullptr;
  QLineEdit* m_pExample = nullptr;
  QAbstractSpinBox* m_pCountSpin = nullptr;
  QLineEdit* m_pCount = nullptr;
  QAbstractSpinBox* m_pScaleSpin = nullptr;
  QLineEdit* m_pScaleEdit = nullptr;
  QLineEdit* m_pStep = nullptr;
  QCheckBox* m_pXLabels = nullptr;
  QCheckBox* m_pYLabels = nullptr;
};
