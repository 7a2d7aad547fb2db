#pragma once
// VxRotatePhotoBase: keeps a photo whose image the view turns in quarter
// turns, and adjusts the photo's réseau pre-transformation so that the turned
// pixels still map into the same pre-transformed frame, centred as before.
//
// Expected calling order (the GUI class): with the new rotation r and the old
// r0 = DigPictRot, turns := (r - r0 + 4) mod 4; set DigPictRot and Rotation to
// r; turn the image; AdjustReseauOrVxspTrafo(r0, turns);
// AdjustAttributeDrawItem. Undo does the same with r := StartRotation.

class VxPhoto;

class VxRotatePhotoBase {
 public:
  explicit VxRotatePhotoBase(VxPhoto* photo = nullptr);
  VxRotatePhotoBase(const VxRotatePhotoBase&) = default;
  VxRotatePhotoBase& operator=(const VxRotatePhotoBase&) = default;
  virtual ~VxRotatePhotoBase();

  void SetPhoto(VxPhoto* photo);
  VxPhoto* GetPhoto() const { return Photo; }
  int GetStartRotation() const { return StartRotation; }

 protected:
  virtual void AdjustAttributeDrawItem() {}
  // Adjusts the photo after its image was turned by turns quarter turns
  // (0 ... 3; any other value changes nothing). previousRotation is not
  // used.
  void AdjustReseauOrVxspTrafo(int previousRotation, int turns);

  int StartRotation = 0;
  VxPhoto* Photo = nullptr;
};
