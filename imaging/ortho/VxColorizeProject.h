#pragma once
// Colours the object points of a project from its photos: every image
// measurement samples its photo's image (bilinear), the colours of one
// point id are averaged channel by channel over all its measurements, and
// the object points with an id above the colour threshold take the mean;
// those above the cloud threshold are marked as cloud points (flag 0x200),
// which the 3D view draws as single coloured dots. Colours are packed red
// | green << 8 | blue << 16.
//
//   VxColorizeProject().ColorByImo(&project);   // thresholds 10000 and 10000
//
// Photo images that are not loaded are loaded for the run and released
// after their photo; a loaded one stays. Runs on the GUI thread.

class VxProject;

class VxColorizeProject {
 public:
  VxColorizeProject() = default;
  VxColorizeProject(unsigned minColorId, unsigned minCloudId) : m_minColorId(minColorId), m_minCloudId(minCloudId) {}

  // The whole run; nothing for a null project.
  void ColorByImo(VxProject* project);

  unsigned m_minColorId = 10000;
  unsigned m_minCloudId = 10000;
};
