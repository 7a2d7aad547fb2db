/*
 * Moves images between three owned slots; a null image copies to null, so each step also works
 * before a source is set.
 */
#include "imaging/processing/CPreviewImageManager.h"

namespace {
std::unique_ptr<VexaGmImage> CopyOf(const VexaGmImage* image) {
  return image != nullptr ? std::make_unique<VexaGmImage>(*image) : nullptr;
}
}  // namespace

CPreviewImageManager::~CPreviewImageManager() = default;

void CPreviewImageManager::SetSourceImage(VexaGmImage* image) {
  m_pSource.reset(image);
  ResetPreview();
}

void CPreviewImageManager::ResetPreview() {
  m_pBase = CopyOf(m_pSource.get());
  m_pPreview = CopyOf(m_pSource.get());
}

void CPreviewImageManager::CommitStep() {
  // The move empties the preview, so it is refilled from the new base afterwards; the old base is
  // gone.
  m_pBase = std::move(m_pPreview);
  m_pPreview = CopyOf(m_pBase.get());
}

void CPreviewImageManager::RestartStep() { m_pPreview = CopyOf(m_pBase.get()); }

void CPreviewImageManager::ReleaseImages() {
  m_pSource.reset();
  m_pBase.reset();
  m_pPreview.reset();
}
