#pragma once
// Push buttons that show pictures of images:
// - CGmImageButton shows an image fitted and centred into its face (the
//   library's checkerboard while it has none);
// - CThumbnailCtrl shows the thumbnail of one photo;
// - CPhotoRotateImageButton shows a photo's thumbnail turned by a number
//   of quarter turns (one of the four orientations the measuring GUI
//   offers), or an arrow pointing the turned way while there is no
//   thumbnail.

#include <QAbstractButton>

class VexaGmImage;
class VxPhoto;

class CGmImageButton : public QAbstractButton {
  Q_OBJECT
 public:
  explicit CGmImageButton(QWidget* parent = nullptr);
  ~CGmImageButton() override;

  // The image is not owned; its display bitmap is dropped so that it is
  // built anew from the current pixels.
  void SetImage(VexaGmImage* image, bool redraw = true, bool erase = true);
  VexaGmImage* GetImage() const { return m_pImage; }
  // What the face shows when no image is set; null here.
  virtual VexaGmImage* GetImageToDisplay();

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  VexaGmImage* m_pImage = nullptr;
};

class CThumbnailCtrl : public CGmImageButton {
  Q_OBJECT
 public:
  explicit CThumbnailCtrl(QWidget* parent = nullptr);
  ~CThumbnailCtrl() override;

  // Stores the photo only (the next paint shows it).
  void ChangePhoto(VxPhoto* photo) { m_pPhoto = photo; }
  VxPhoto* GetPhoto() const { return m_pPhoto; }
  unsigned int GetPhotoId() const;
  // The photo's valid thumbnail image, else null.
  VexaGmImage* GetImageToDisplay() override;

 private:
  VxPhoto* m_pPhoto = nullptr;
};

class CPhotoRotateImageButton : public QAbstractButton {
  Q_OBJECT
 public:
  explicit CPhotoRotateImageButton(QWidget* parent = nullptr);
  ~CPhotoRotateImageButton() override;

  void SetPhotoAndRotate(VxPhoto* photo, int quarterTurns);
  VxPhoto* GetPhoto() const { return m_pPhoto; }
  int GetRotation() const { return m_nRotation; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  VxPhoto* m_pPhoto = nullptr;
  int m_nRotation = 0;
};

// The photo's thumbnail image when its thumbnail attribute is valid, else
// null.
VexaGmImage* VxValidThumbnailImage(const VxPhoto* photo);
