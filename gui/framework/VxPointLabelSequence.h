#pragma once
// The point-label token sequence of the CAD transfer, as the settings need
// it: copied, and read from and saved to its registry sub-key under the
// product key. The CAD transfer GUI provides the implementation through the
// slot VxLaunch::CreatePointLabelSequence.

#include <memory>

class VxPointLabelSequence {
 public:
  virtual ~VxPointLabelSequence();
  virtual std::unique_ptr<VxPointLabelSequence> Clone() const = 0;
  // The sequence stored under the sub-key name; false when there is none.
  virtual bool ReadFromRegistry(const char* name) = 0;
  virtual bool SaveToRegistry(const char* name) const = 0;
  // Whether transferred points are labelled with the sequence.
  virtual bool IsActive() const { return m_bActive; }
  virtual void SetActive(bool active) { m_bActive = active; }

 protected:
  bool m_bActive = false;
};
