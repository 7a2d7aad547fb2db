#pragma once
// A print run on one printer at a fixed 600 dots per inch: choose the
// printer, start the document, print the body (through page units,
// GPrintUnit), end the document. A job prints on the default printer, or
// into a PDF file when one is set.

#include <QRect>
#include <QString>

#include <memory>

class QPainter;
class QPrinter;

class GPrintJob {
 public:
  GPrintJob();
  GPrintJob(const GPrintJob&) = delete;
  GPrintJob& operator=(const GPrintJob&) = delete;
  virtual ~GPrintJob();

  // The run; 0 when no printer could be had or the document could not be
  // started (nothing is printed then), else 1.
  int Print();

  // Prints into this PDF file instead of a printer.
  void SetOutputFile(const QString& pdfPath) { m_strOutputFile = pdfPath; }

  // While printing.
  QPrinter* GetPrinter() const { return m_pPrinter.get(); }
  QPainter* GetPainter() const { return m_pPainter.get(); }
  // The printable area in device units (600 per inch).
  QRect GetPrintableRect() const { return m_PrintableRect; }
  int GetPageNumber() const { return m_nPage; }
  // Starts the next page (not before the first).
  void NewPage();
  // A unit begins: on the first page, or on a new page after another unit.
  void BeginUnitPage();
  static constexpr int kResolution = 600;

 protected:
  // Prepares the printer; false when there is none (the run prints
  // nothing). The default takes the output file or the default printer,
  // without a dialog.
  virtual bool ChoosePrinter();
  virtual void PrintBody() = 0;

 private:
  QString m_strOutputFile;
  std::unique_ptr<QPrinter> m_pPrinter;
  std::unique_ptr<QPainter> m_pPainter;
  QRect m_PrintableRect;
  int m_nPage = 0;
  bool m_bPageUsed = false;
};
