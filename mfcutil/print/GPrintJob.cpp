/*
 * Runs one print job: Print creates the printer and painter, lets PrintBody draw, and releases
 * both, so GetPrinter and GetPainter return null outside a run.
 */
#include "mfcutil/print/GPrintJob.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

GPrintJob::GPrintJob() = default;

GPrintJob::~GPrintJob() = default;

bool GPrintJob::ChoosePrinter() {
  if (!m_strOutputFile.isEmpty()) {
    m_pPrinter->setOutputFormat(QPrinter::PdfFormat);
    m_pPrinter->setOutputFileName(m_strOutputFile);
    return true;
  }
  const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
  if (printer.isNull()) return false;
  m_pPrinter->setPrinterName(printer.printerName());
  return m_pPrinter->isValid();
}

int GPrintJob::Print() {
  m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  m_pPrinter->setResolution(kResolution);
  if (!ChoosePrinter()) {
    m_pPrinter.reset();
    return 0;
  }
  // Set again because ChoosePrinter, which subclasses may replace, can alter the printer's
  // settings.
  m_pPrinter->setResolution(kResolution);
  m_pPrinter->setDocName(QString());
  m_pPainter = std::make_unique<QPainter>();
  if (!m_pPainter->begin(m_pPrinter.get())) {
    m_pPainter.reset();
    m_pPrinter.reset();
    return 0;
  }
  m_PrintableRect = m_pPainter->viewport();
  m_nPage = 1;
  m_bPageUsed = false;
  PrintBody();
  // The painter has to finish before the printer it draws on is destroyed.
  m_pPainter->end();
  m_pPainter.reset();
  m_pPrinter.reset();
  return 1;
}

void GPrintJob::NewPage() {
  if (m_pPrinter == nullptr) return;
  m_pPrinter->newPage();
  ++m_nPage;
}

void GPrintJob::BeginUnitPage() {
  // The document opens with a page, so the first unit uses that one and only later units ask for
  // another.
  if (m_bPageUsed) NewPage();
  m_bPageUsed = true;
}
