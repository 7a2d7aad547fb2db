#pragma once
// CVexaSettings: the working copy of everything the user can set: the
// settings of a project, the process-wide settings, the display colours and
// the CAD point-label sequence. It reads the process-wide settings from the
// registry at start, writes them back when the settings sheet is accepted,
// and moves values between the copy and the live objects. A plain value
// object, made on the stack wherever settings are read or persisted; GUI
// thread only (the live settings are written there only; workers copy them
// when their work starts).

#include "compute/project/VxProjectSettings.h"
#include "gui/common/VxColourSetting.h"
#include "gui/framework/VxPointLabelSequence.h"

#include <QString>

#include <memory>

class VxProject;

class CVexaSettings {
 public:
  explicit CVexaSettings(VxProject* project = nullptr);
  CVexaSettings(const CVexaSettings& other);
  CVexaSettings& operator=(const CVexaSettings& other);
  ~CVexaSettings();

  // Stores the project and fills the copy from the live objects.
  void SetProject(VxProject* project);
  bool IsProjectValid() const { return m_pProject != nullptr; }

  // The live objects into the copy.
  void GetSettings();
  // The copy into the live objects.
  void SetSettings();

  // The process-wide settings, the insert offsets and the colours.
  void ReadFromRegistry();
  void WriteToRegistry() const;

  // The default réseau and camera files of the install folder (VexaPath)
  // into the settings; nothing while VexaPath is unset.
  static void SetInstallFolderFiles(VxGeneralVexaSettings& settings);

  // The project's length unit ("mm", "[mm]" ...); "[?]" without a project.
  QString GetUnitText(bool brackets) const;

  VxProject* m_pProject = nullptr;
  // Null while no CAD transfer GUI provides the sequence; the settings then
  // leave "VexaPointString" alone.
  std::unique_ptr<VxPointLabelSequence> m_pPointTextSequenz;
  int m_bCameraFileChanged = 0;
  VxProjectSettings m_ProjectSettings;
  VxGeneralVexaSettings m_GeneralSettings;
  VxColourSetting m_ColourSetting;
};

// The registry name of the point-label sequence.
inline constexpr const char* kPointLabelSequenceName = "VexaPointString";
