#pragma once
// The photo attribute "HOUGH": the signalised targets detected in the photo,
// in image pixel coordinates (y upwards): the identified targets and the
// unidentified ones. Each target keeps its centre in X, Y, the full axis
// lengths of its ellipse (pixels) in Dx, Dy and the ellipse's rotation in
// degrees in Dz. fine is set by the plane definition from a circle when it
// stores one fitted ellipse in the second list; it changes the colour and
// the sampling of the drawn ellipses.

#include "core/base/VxAttribute.h"
#include "core/base/VxStandardNotifier.h"
#include "core/model/VxPointList.h"

class VxPhoto;

class VxAttributeHoughElements : public VxAttribute {
 public:
  static constexpr const char* kName = "HOUGH";

  VxAttributeHoughElements();
  VxAttributeHoughElements(const VxAttributeHoughElements& other);
  VxAttribute& operator=(const VxAttribute& other) override;
  ~VxAttributeHoughElements() override;

  static VxAttributeHoughElements* Find(const VxPhoto* photo);
  static void Delete(VxPhoto* photo);
  // Find, else a new, empty attribute.
  static VxAttributeHoughElements* FindOrCreate(VxPhoto* photo);
  // Replaces the photo's attribute by a new one filled from the photo's
  // target file (LoadFromFile); the attribute stays when the file is
  // missing (empty).
  static VxAttributeHoughElements* Load(VxPhoto* photo);
  // Find, else Load; repaints the photo's windows in both cases.
  static VxAttributeHoughElements* FindOrLoad(VxPhoto* photo);

  // Takes the coded targets as identified and the others as unidentified
  // from the parent photo's target file, converted into pixels. False (the
  // lists empty) when there is no readable target file.
  bool LoadFromFile();

  // Returns 1 without doing anything.
  int OnAdd() override;
  // Repaints the parent photo's windows.
  virtual void Notify(VxNotifyEvent* event);

  VxPhoto* GetPhoto() const;
  VxPointList& GetIdentified() { return m_Identified; }
  const VxPointList& GetIdentified() const { return m_Identified; }
  VxPointList& GetUnidentified() { return m_Unidentified; }
  const VxPointList& GetUnidentified() const { return m_Unidentified; }
  int GetFine() const { return m_nFine; }
  void SetFine(int fine) { m_nFine = fine; }

 private:
  VxPointList m_Identified;
  VxPointList m_Unidentified;
  int m_nFine = 0;
};
