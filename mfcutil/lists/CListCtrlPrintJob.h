#pragma once
// Printing a list: its columns are split into pages that each repeat
// column 0 (VxPageColumns), and every page prints all rows with a header
// line (date and time, "VEXAMETRIC 10", "Seite n") and the column headings.

#include "mfcutil/print/GPrintJob.h"
#include "mfcutil/print/GPrintUnit.h"

class CListCtrlEx;

class CListCtrlPrintJob : public GPrintJob {
 public:
  // quickPrint: the default printer without a dialog.
  CListCtrlPrintJob(CListCtrlEx* list, int quickPrint);
  ~CListCtrlPrintJob() override;

  int ColumnCount() const { return m_nColumns; }

 protected:
  void PrintBody() override;

 private:
  CListCtrlEx* m_pList;
  int m_nColumns;
  int m_bQuickPrint;
};

// One page range of columns: column 0 and first … last.
class CListCtrlDataPage : public GPrintUnit {
 public:
  CListCtrlDataPage(GPrintJob* job, CListCtrlEx* list, int first, int last);
  ~CListCtrlDataPage() override;

  void Print() override;

 protected:
  void CreateFonts() override;
  void SetupMetrics() override;
  void DefineColumnHeadings() override;
  void PrintHeader() override;
  void PrintFooter() override;
  void PrintColumnHeadings() override;

 private:
  CListCtrlEx* m_pList;
  int m_nFirst;
  int m_nLast;
  QFont m_HeadingFont;
  QFont m_RowFont;
  QFont m_HeaderFont;
  QFont m_FooterFont;
};
