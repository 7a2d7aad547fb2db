#pragma once
// The three preview images of the image processing dialog: the source (a
// preview-sized copy of the photo's image), the base (the source with every
// command but the one being edited applied) and the preview (what the user
// sees: the base with the edited command applied).

#include "imaging/VexaGmImage.h"

#include <memory>

class CPreviewImageManager {
 public:
  CPreviewImageManager() = default;
  CPreviewImageManager(const CPreviewImageManager&) = delete;
  CPreviewImageManager& operator=(const CPreviewImageManager&) = delete;
  virtual ~CPreviewImageManager();

  // Takes the image as source; base and preview become copies of it.
  void SetSourceImage(VexaGmImage* image);
  // Base and preview become fresh copies of the source.
  void ResetPreview();
  // A new command starts: the preview becomes the base, a copy of it the
  // preview.
  void CommitStep();
  // The edited command changed its value: the preview becomes a copy of the
  // base again.
  void RestartStep();
  void ReleaseImages();

  VexaGmImage* GetSourceImage() const { return m_pSource.get(); }
  VexaGmImage* GetBaseImage() const { return m_pBase.get(); }
  VexaGmImage* GetPreviewImage() const { return m_pPreview.get(); }

 private:
  std::unique_ptr<VexaGmImage> m_pSource;
  std::unique_ptr<VexaGmImage> m_pBase;
  std::unique_ptr<VexaGmImage> m_pPreview;
};
