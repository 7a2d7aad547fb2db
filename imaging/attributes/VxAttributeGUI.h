#pragma once
// The photo's "gui" attribute: the link to the image window that shows the
// photo. It lives as long as the window: deleting it closes the window;
// taking it off the photo without deleting tells the magnifier first.

#include "core/base/VxAttribute.h"
#include "imaging/attributes/VxPhotoViewLink.h"

#include <memory>

class VxPhoto;

class VxAttributeGUI : public VxAttribute {
 public:
  static constexpr const char* kName = "gui";

  VxAttributeGUI();
  explicit VxAttributeGUI(std::unique_ptr<VxPhotoViewLink> view);
  ~VxAttributeGUI() override;

  static VxAttributeGUI* Find(const VxPhoto* photo);
  static void Delete(VxPhoto* photo);

  VxPhotoViewLink* GetImageView() const { return m_pView.get(); }
  // Replaces the link; the old one is dropped without closing its window
  // (the window closes itself).
  void SetImageView(std::unique_ptr<VxPhotoViewLink> view) { m_pView = std::move(view); }
  VxProject* GetProject() const;
  void SetWindowPosition();
  bool RegenImageView();
  void CloseImageView();

  static bool Regen(VxPhoto* photo);
  static bool SetAsMagnifierParentView(VxPhoto* photo);
  static bool FlashFotoWindow(VxPhoto* photo);

  int OnSubtract() override;

 private:
  std::unique_ptr<VxPhotoViewLink> m_pView;
};
