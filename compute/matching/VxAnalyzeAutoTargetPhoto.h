#pragma once
// The coded-target analysis of a rectified photo: the wider of its "image"
// and "thumbnail" images (the thumbnail when both are equally wide or the
// image is missing) is turned grey in place and analysed; the verdict goes
// into the photo's comment. A photo without either image is not analysed
// (code 0, comment unchanged).

class VxPhoto;

class VxAnalyzeAutoTargetPhoto {
 public:
  explicit VxAnalyzeAutoTargetPhoto(VxPhoto* photo);
  VxAnalyzeAutoTargetPhoto(const VxAnalyzeAutoTargetPhoto&) = delete;
  VxAnalyzeAutoTargetPhoto& operator=(const VxAnalyzeAutoTargetPhoto&) = delete;
  virtual ~VxAnalyzeAutoTargetPhoto();

  // The target number read, 0 when none.
  int GetCode() const { return m_Code; }
  // Whether an image was analysed.
  bool WasAnalysed() const { return m_Analysed; }
  // Whether the image showed a target (a dark dot in a light ring).
  bool IsTarget() const { return m_bTarget; }
  // A code read whose ring did not fit its design (0 when none).
  int GetRejectedCode() const { return m_RejectedCode; }
  // A code read out of step with its ring's cells (0 when none).
  int GetIllegibleCode() const { return m_IllegibleCode; }
  // Whether the target has dark cells around its light ring (a coded
  // target, read or not).
  bool HasCodeRing() const { return m_HasCodeRing; }

 private:
  int m_Code = 0;
  bool m_bTarget = false;
  int m_RejectedCode = 0;
  int m_IllegibleCode = 0;
  bool m_HasCodeRing = false;
  bool m_Analysed = false;
};
