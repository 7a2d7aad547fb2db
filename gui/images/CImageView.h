#pragma once
// The image view of a project document: shows one photo of the document's
// project (named by a photo descriptor), binds itself to the photo's "gui"
// attribute, draws the photo's overlays over the image, prints, and saves
// the image under a new name.

#include "gui/common/VxCommandIds.h"
#include "gui/images/CImageViewBase.h"

#include "core/model/VxPhoto.h"

class QPrinter;
class VxAttributeImage;
class VxFrameworkDocument;
class VxProject;
struct VxPrintInfo;

class CImageView : public CImageViewBase {
  Q_OBJECT
 public:
  enum Command {
    kProperties = VxCommandIdOf("PhotoProperties"),
    kPrintOverview = VxCommandIdOf("PrintOverview"),
    kPrintOverviewRectified = VxCommandIdOf("PrintOverviewRectified"),
    kPrint = VxCommandIdOf("PrintImage"),
    kSaveAs = VxCommandIdOf("SaveImageAs"),
  };

  // doc: the document whose project holds the photo (may be null).
  CImageView(VxFrameworkDocument* doc, const VxPhotoDesc& photo, QWidget* parent = nullptr);
  ~CImageView() override;

  // The view that shows photo (through its "gui" attribute); null when none.
  static CImageView* FromPhoto(const VxPhoto* photo);

  VxFrameworkDocument* GetDocument() const { return m_pDocument; }
  VxProject* GetProject() const;
  VxPhoto* GetPhoto() const override;
  VexaGmImage* GetImage(bool load) override;
  double GetScreenScale() override;
  bool HasOwnScreenScale() override;
  // The photo's "image" attribute without loading.
  VxAttributeImage* TestAttributeImage() const;
  // Finds or loads the photo's image attribute; null without a photo with
  // an image file or when the image cannot be had.
  VxAttributeImage* GetAttributeImage();

  void OnInitialUpdate() override;
  // Moves the frame to the photo's stored screen position.
  void SetWindowPosition();
  bool DoSaveImage();
  // Runs the image printer (mode already chosen).
  void FilePrint();

  bool OnCommand(int id) override;

 protected:
  void DrawOverlays(QPainter& painter) override;
  void paintEvent(QPaintEvent* event) override;
  // The print dialog; false to cancel.
  virtual bool DoPreparePrinting(QPrinter& printer, VxPrintInfo& info);
  void UpdateCaption();

 private:
  VxFrameworkDocument* m_pDocument;
  VxPhotoDesc m_PhotoDesc;
  bool m_bPositionPending = true;
};
