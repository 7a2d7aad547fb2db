#pragma once
// The printer of image pages (one process-wide instance of the application
// framework): an overview of all pictures, of all rectified pictures, or
// one picture with its overlays. The image view sets it up and then runs
// its print: PreparePrinting (false stops), the print dialog unless the
// printer's own page setup already chose the printer, BeginPrinting, then
// PrintPage for each page. Without a registered printer the print commands
// do nothing.

class CImageViewBase;
class QPainter;
class QPrinter;
class VxPhoto;
class VxProject;

// The page range and the page being printed, as the print dialog and the
// printer agree on them.
struct VxPrintInfo {
  int minPage = 1;
  int maxPage = 1;
  int currentPage = 1;
  // The printable area in device pixels.
  int pageWidth = 0;
  int pageHeight = 0;
  // The printer chosen in the printer's page setup (not owned): the pages go
  // straight onto it, all of them, without a print dialog. Null: ask.
  QPrinter* directPrinter = nullptr;
};

class VxImagePrinter {
 public:
  virtual ~VxImagePrinter();

  enum Mode { kOverview = 1, kOverviewRectified = 2, kOnePhoto = 3 };

  virtual void SetView(CImageViewBase* view) = 0;
  virtual void SetProject(VxProject* project) = 0;
  virtual void SetMode(int mode) = 0;
  // Selects mode 3 with this photo.
  virtual void SetPhoto(VxPhoto* photo) = 0;
  // Fills the page range; true to go on.
  virtual bool PreparePrinting(VxPrintInfo& info) = 0;
  virtual void BeginPrinting(QPainter& painter) = 0;
  // Draws info.currentPage; pictures get their overlays through
  // DrawPhotoAttributes.
  virtual void PrintPage(QPainter& painter, VxPrintInfo& info) = 0;
};

// The registered printer, null when none.
VxImagePrinter* VxGetImagePrinter();
// Registers printer (null: none); returns the previous one.
VxImagePrinter* VxSetImagePrinter(VxImagePrinter* printer);
