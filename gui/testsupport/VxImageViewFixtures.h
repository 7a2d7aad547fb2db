#pragma once
// Photos with images and views on them for the image-window tests: a
// pattern image whose every pixel can be computed, a project document, and
// a bare view that records what it hands the magnifier.

#include "compute/project/VxProject.h"
#include "gui/common/VxFrameworkDocument.h"
#include "gui/images/CImageViewBase.h"
#include "imaging/VexaGmImage.h"

#include <QColor>

#include <memory>
#include <string>
#include <vector>

// The colour of pixel (x, y) (row from the top) of a pattern image.
QColor VxPatternColour(int x, int y);
// A width × height image painted with VxPatternColour.
std::unique_ptr<VexaGmImage> VxMakePatternImage(int width, int height);

// A project document with one digital photo (id 7) whose decoded image is
// a pattern of the given size.
class VxTestPhotoDocument : public VxFrameworkDocument {
 public:
  VxTestPhotoDocument(int width, int height);
  ~VxTestPhotoDocument() override;
  const char* RuntimeClassName() const override { return kVexaDocClassName; }
  VxProject* GetProject() const override { return m_pProject.get(); }
  bool LoadThumbnails() override { return false; }
  bool OpenPhotoWindow(VxPhoto*) override { return false; }
  bool Save() override { return false; }
  bool AddPhotoToProject(const QString&) override { return false; }
  bool LoadVexaFile(int) override { return false; }

  VxPhoto* Photo() const;

 private:
  std::unique_ptr<VxProject> m_pProject;
};

// A view on an image it owns, recording the magnifier keys and middle
// presses it hands on ("key 107", "middle 10 20").
class VxRecordingImageView : public CImageViewBase {
 public:
  explicit VxRecordingImageView(std::unique_ptr<VexaGmImage> image, QWidget* parent = nullptr);
  ~VxRecordingImageView() override;
  VexaGmImage* GetImage(bool) override { return m_pImage.get(); }
  double GetScreenScale() override { return screenScale; }

  double screenScale = 100.0;
  std::vector<std::string> calls;

 protected:
  void SendMagnifierKey(int vk, Qt::KeyboardModifiers modifiers) override;
  void MiddlePress(QPoint client, Qt::KeyboardModifiers modifiers) override;

 private:
  std::unique_ptr<VexaGmImage> m_pImage;
};
