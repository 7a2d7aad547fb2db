#pragma once
// A unit of a print run that prints rows in columns: a header line at the
// top of every page, the column headings under it, a footer line at the
// bottom, and a page break whenever the next row does not fit. Units after
// the first start on a new page.
//
// A unit sets its fonts and metrics, defines its columns (a share of the
// printable width each), then calls StartRow / PrintColumn / EndRow per
// row and EndUnit at the end.

#include "mfcutil/print/GPrintJob.h"

#include <QFont>
#include <QString>

#include <vector>

class QPainter;

class GPrintUnit {
 public:
  explicit GPrintUnit(GPrintJob* job);
  GPrintUnit(const GPrintUnit&) = delete;
  GPrintUnit& operator=(const GPrintUnit&) = delete;
  virtual ~GPrintUnit();

  // Prints the unit.
  virtual void Print() = 0;

 protected:
  struct Column {
    QString heading;
    double share = 0.0;  // of the printable width
    int left = 0;
    int width = 0;
  };

  virtual void CreateFonts() {}
  // Sets the header, footer, row and heading heights (device units).
  virtual void SetupMetrics() {}
  virtual void DefineColumnHeadings() {}
  virtual void StartPage();
  virtual void PrintColumnHeadings();
  virtual void PrintHeader() {}
  virtual void PrintFooter() {}

  // Fonts, metrics and columns, and the first page.
  void BeginUnit();
  void AddColumn(const QString& heading, double share);
  void StartRow();
  void PrintColumn(int column, const QString& text, const QFont& font);
  void EndRow();
  // Ends the last page of the unit (its footer).
  void EndUnit();
  // A three-part line (VxSplitPrintLine) in font within the band top … top + height.
  void PrintLine(const QString& line, const QFont& font, int top, int height);
  // A font of that point size at the printer's resolution.
  static QFont PrinterFont(const QString& family, int points, bool bold);
  int LineHeight(const QFont& font) const;

  GPrintJob* m_pJob;
  QPainter* Painter() const { return m_pJob->GetPainter(); }
  QRect Printable() const { return m_pJob->GetPrintableRect(); }

  std::vector<Column> m_Columns;
  int m_nHeaderHeight = 0;
  int m_nFooterHeight = 0;
  int m_nRowHeight = 0;
  int m_nHeadingHeight = 0;
  int m_nY = 0;  // the next row's top
  bool m_bPageOpen = false;

 private:
  void BreakPage();
  int BodyBottom() const;
};
