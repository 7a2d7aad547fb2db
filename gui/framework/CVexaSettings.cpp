// The settings' working copy, its live objects and its registry values.

#include "gui/framework/CVexaSettings.h"

#include "compute/project/VxProject.h"
#include "core/base/VxPathHelpers.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxSettingsKey.h"
#include "imaging/attributes/VxImageSettings.h"

#include <algorithm>
#include <cctype>

namespace {

// Fields of the process-wide settings by registry value. The two tables give
// the orders of reading and writing (they differ in two places).
// One value of any kind, in table order.
struct SettingValue {
  const char* name;
  // An entry sets one of these pointers or, with all three null, printMask. The read and write
  // loops test them in this order and fall through to PrintMask last, so an entry with none of the
  // four set would index the masks with -1.
  int VxGeneralVexaSettings::*intMember = nullptr;
  double VxGeneralVexaSettings::*realMember = nullptr;
  String VxGeneralVexaSettings::*textMember = nullptr;
  int printMask = -1;  // 0..5: the print masks (overview header, footer, photo; single view ...)
};

using G = VxGeneralVexaSettings;
constexpr SettingValue I(const char* n, int G::*m) { return {n, m, nullptr, nullptr, -1}; }
constexpr SettingValue R(const char* n, double G::*m) { return {n, nullptr, m, nullptr, -1}; }
constexpr SettingValue T(const char* n, String G::*m) { return {n, nullptr, nullptr, m, -1}; }
constexpr SettingValue P(const char* n, int index) { return {n, nullptr, nullptr, nullptr, index}; }

// One list for both tables keeps the numbers 0 to 5 tied to the same names in reading and writing;
// a mismatch would store one mask under another's name.
#define VX_PRINT_MASKS                                                                             \
  P("OverviewHeader", 0), P("OverviewFooter", 1), P("OverviewPhoto", 2), P("SingleviewHeader", 3), \
      P("SingleviewFooter", 4), P("SingleviewPhoto", 5)

// Holds the same names as kWriteOrder: a value added to only one table is either read and not
// stored, or stored and not read back. The names are the stored registry keys, so their spelling,
// as in "AutoSaveIntervall", must stay or values already stored are no longer found.
const SettingValue kReadOrder[] = {
    I("LoadLastProject", &G::m_nLoadLastProject),
    I("LoadLastPictures", &G::m_nAutoReloadImages),
    I("AutoSave", &G::m_nAutoSave),
    I("AutoSaveIntervall", &G::m_nBackupInterval),
    I("AutoSaveBackups", &G::m_nBackupCopies),
    T("DefaultReseaufile", &G::m_DefaultReseauFile),
    T("DefaultCameraFile", &G::m_DefaultCameraFile),
    I("IdDefaultCamera", &G::m_nDefaultCameraId),
    I("AutoAssigCamera", &G::m_nAutoAssignCamera),
    I("ExifAssInfo", &G::m_nExifInfoTag),
    R("DefaultDigitalPicturesize", &G::m_dInitialZoom),
    I("DigiPicDefaultDPI", &G::m_nPrintDpi),
    I("ImageDefaultCompression", &G::m_nJpegQuality),
    I("DigiPhotoCDDefaultPage", &G::m_nPhotoCdPage),
    I("MultiPagePhotoDefaultPage", &G::m_nMultiPageMode),
    I("AutoReseauMeasureOnLoad", &G::m_nAutoMeasureReseau),
    I("AutoNumberDigitalPictures", &G::m_nAutoPhotoNumbers),
    I("ConfigSerialDigitizerOnStart", &G::m_nConfigureSerialDigitizers),
    I("AutoMeasureDelayTime", &G::m_nAutoMeasureDelay),
    T("DefaultLanguage", &G::m_Text),
    I("MeasureBeep", &G::m_nBeepOnMeasure),
    I("DebugLog", &G::m_nDebugLog),
    I("VxspDigitalDPI", &G::m_nVxspCalcDpi),
    R("VxspDigitalScale", &G::m_dVxspCalcValue),
    VX_PRINT_MASKS,
    I("VxAutoOrient", &G::m_nAutoStartRelor),
    I("VxspDistortionOn", &G::m_nCameraWithDistortion),
    I("OffsetPhotoIdProjectInsert", &G::m_nInsertNewPhotoIds),
    I("OffsetPointCloudIdProjectInsert", &G::m_nInsertNewCloudIds),
};

// Differs from kReadOrder in that ExifAssInfo comes before AutoAssigCamera, and the six print
// masks come before the two Vxsp values.
const SettingValue kWriteOrder[] = {
    I("LoadLastProject", &G::m_nLoadLastProject),
    I("LoadLastPictures", &G::m_nAutoReloadImages),
    I("AutoSave", &G::m_nAutoSave),
    I("AutoSaveIntervall", &G::m_nBackupInterval),
    I("AutoSaveBackups", &G::m_nBackupCopies),
    T("DefaultReseaufile", &G::m_DefaultReseauFile),
    T("DefaultCameraFile", &G::m_DefaultCameraFile),
    I("IdDefaultCamera", &G::m_nDefaultCameraId),
    I("ExifAssInfo", &G::m_nExifInfoTag),
    I("AutoAssigCamera", &G::m_nAutoAssignCamera),
    R("DefaultDigitalPicturesize", &G::m_dInitialZoom),
    I("DigiPicDefaultDPI", &G::m_nPrintDpi),
    I("ImageDefaultCompression", &G::m_nJpegQuality),
    I("DigiPhotoCDDefaultPage", &G::m_nPhotoCdPage),
    I("MultiPagePhotoDefaultPage", &G::m_nMultiPageMode),
    I("AutoReseauMeasureOnLoad", &G::m_nAutoMeasureReseau),
    I("AutoNumberDigitalPictures", &G::m_nAutoPhotoNumbers),
    I("ConfigSerialDigitizerOnStart", &G::m_nConfigureSerialDigitizers),
    I("AutoMeasureDelayTime", &G::m_nAutoMeasureDelay),
    T("DefaultLanguage", &G::m_Text),
    I("MeasureBeep", &G::m_nBeepOnMeasure),
    I("DebugLog", &G::m_nDebugLog),
    VX_PRINT_MASKS,
    I("VxspDigitalDPI", &G::m_nVxspCalcDpi),
    R("VxspDigitalScale", &G::m_dVxspCalcValue),
    I("VxAutoOrient", &G::m_nAutoStartRelor),
    I("VxspDistortionOn", &G::m_nCameraWithDistortion),
    I("OffsetPhotoIdProjectInsert", &G::m_nInsertNewPhotoIds),
    I("OffsetPointCloudIdProjectInsert", &G::m_nInsertNewCloudIds),
};

#undef VX_PRINT_MASKS

// Splits the flat index into a view row and a part column: 4 ("SingleviewFooter") gives row 4 / 3
// = 1 and column 4 % 3 = 1. Only 0 to 5 are valid; nothing checks the range.
String& PrintMask(VxGeneralVexaSettings& settings, int index) { return settings.m_PrintFormat[index / 3][index % 3]; }
const String& PrintMask(const VxGeneralVexaSettings& settings, int index) {
  return settings.m_PrintFormat[index / 3][index % 3];
}

std::string Lower(std::string text) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF, which a signed char yields for non-ASCII path characters.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// True when the lower-case text contains the word after its first character.
bool ContainsAfterFirst(const std::string& text, const char* word) {
  // Only the text is lowered, so the word must be given in lower case. Only the first match
  // counts: "C:\Vexa\Digicam.dres" matches "digicam.dres" at 8 and gives true, while the bare file
  // name matches at 0 and gives false.
  const std::string::size_type at = Lower(text).find(word);
  return at != std::string::npos && at > 0;
}

// The install folder from VexaPath: a 64-bit install folder (a "win64"
// sub-folder) gives its parent folder. Empty when unset.
String InstallFolder() {
  std::string folder;
  if (!VxSettingsKey(kVexaInstallKey).ReadText("VexaPath", folder)) return String();
  if (folder.size() > 999) folder.resize(999);
  if (!folder.empty() && ContainsAfterFirst(folder, "win64")) {
    // The last character goes whatever it is, so that a trailing separator does not stand at the
    // end when VxGetPath takes the path. The check above guarantees a non-empty string, which
    // pop_back needs.
    folder.pop_back();
    folder = std::string(VxGetPath(String(folder.c_str())).chars());
  }
  return String(folder.c_str());
}

}  // namespace

// A new object is already filled from the live settings, even without a project. The table values
// of the registry come in only through ReadFromRegistry.
CVexaSettings::CVexaSettings(VxProject* project) { SetProject(project); }

// Both objects point to the same project, but each owns its own label sequence, so editing one
// copy's labels leaves the other's alone. Unlike SetProject, copying does not reread the live
// objects and so keeps pending edits.
CVexaSettings::CVexaSettings(const CVexaSettings& other)
    : m_pProject(other.m_pProject),
      m_pPointTextSequenz(other.m_pPointTextSequenz ? other.m_pPointTextSequenz->Clone() : nullptr),
      m_bCameraFileChanged(other.m_bCameraFileChanged),
      m_ProjectSettings(other.m_ProjectSettings),
      m_GeneralSettings(other.m_GeneralSettings),
      m_ColourSetting(other.m_ColourSetting) {}

CVexaSettings& CVexaSettings::operator=(const CVexaSettings& other) {
  if (this == &other) return *this;
  m_pProject = other.m_pProject;
  // The clone is made before the old sequence is released; a null source leaves this one null too.
  m_pPointTextSequenz = other.m_pPointTextSequenz ? other.m_pPointTextSequenz->Clone() : nullptr;
  m_bCameraFileChanged = other.m_bCameraFileChanged;
  m_ProjectSettings = other.m_ProjectSettings;
  m_GeneralSettings = other.m_GeneralSettings;
  m_ColourSetting = other.m_ColourSetting;
  return *this;
}

CVexaSettings::~CVexaSettings() = default;

// The project is not owned and must outlive the use of this copy. Calling this refreshes the whole
// copy, so edits not yet passed on by SetSettings are lost.
void CVexaSettings::SetProject(VxProject* project) {
  m_pProject = project;
  GetSettings();
}

void CVexaSettings::GetSettings() {
  // Without a project the previous project settings stay in the copy; they are not reset.
  if (m_pProject) m_ProjectSettings = m_pProject->GetProjectSettings();
  m_GeneralSettings = sVxGeneralVexaSettings.Get();
  // The sequence is created once and then reused. The launcher returns a raw pointer that the
  // unique_ptr takes over; while the launcher is unset the sequence stays null and the label steps
  // are skipped.
  if (!m_pPointTextSequenz && VxLaunch::CreatePointLabelSequence.IsSet())
    m_pPointTextSequenz.reset(VxLaunch::CreatePointLabelSequence());
  if (m_pPointTextSequenz) m_pPointTextSequenz->ReadFromRegistry(kPointLabelSequenceName);
  m_ColourSetting = sVxColourSetting;
}

void CVexaSettings::SetSettings() {
  VxGeneralVexaSettings live = m_GeneralSettings;
  // Only the local copy is limited: a quality of 150 goes live as 100, while m_GeneralSettings
  // keeps 150.
  live.m_nJpegQuality = std::clamp(live.m_nJpegQuality, 0, 100);
  sVxGeneralVexaSettings.Set(live);
  sVxColourSetting = m_ColourSetting;

  // Hands the imaging code its own copy of three general values. The object starts fresh, so any
  // other field goes over with its default.
  VxImageSettings image;
  image.DigiPhotoCDDefaultPage = live.m_nPhotoCdPage;
  image.MultiPagePhotoDefaultPage = live.m_nMultiPageMode;
  image.ExifAssInfo = live.m_nExifInfoTag;
  VxSetImageSettings(image);

  if (m_pProject) {
    // The project settings go in before the camera file is read, so the project already holds the
    // new ones by then. m_bCameraFileChanged is not cleared, so another SetSettings on this copy
    // reads the file again.
    m_pProject->GetProjectSettings() = m_ProjectSettings;
    if (m_bCameraFileChanged) m_pProject->ReadCameraFile(live.m_DefaultCameraFile);
  }
  // The label sequence and the colours are persisted here; the table values are written by
  // WriteToRegistry, which in turn does not save the sequence.
  if (m_pPointTextSequenz) m_pPointTextSequenz->SaveToRegistry(kPointLabelSequenceName);
  sVxColourSetting.SaveToRegistry();
}

void CVexaSettings::SetInstallFolderFiles(VxGeneralVexaSettings& settings) {
  const String folder = InstallFolder();
  if (folder.length() > 0) {
    settings.m_DefaultReseauFile = VxMakeFilename(folder, "Digicam.dres");
    settings.m_DefaultCameraFile = VxMakeFilename(folder, "vx10Lumo.cam");
  }
}

void CVexaSettings::ReadFromRegistry() {
  // Must run before the loop, so that a stored DefaultReseaufile or DefaultCameraFile replaces the
  // install folder's file. Run afterwards, it would overwrite the user's choice.
  SetInstallFolderFiles(m_GeneralSettings);
  const VxSettingsKey key;
  for (const SettingValue& value : kReadOrder) {
    if (value.intMember)
      key.Read(value.name, m_GeneralSettings.*value.intMember);
    else if (value.realMember)
      key.Read(value.name, m_GeneralSettings.*value.realMember);
    else if (value.textMember)
      key.Read(value.name, m_GeneralSettings.*value.textMember);
    else
      key.Read(value.name, PrintMask(m_GeneralSettings, value.printMask));
  }
  m_ColourSetting.RestoreFromRegistry();
  // Comes after the loop because it overrides the AutoReseauMeasureOnLoad value just read: a
  // stored 0 becomes 1 when the réseau file is, say, "C:\Vexa\Digicam.dres".
  if (ContainsAfterFirst(m_GeneralSettings.m_DefaultReseauFile.chars(), "digicam.dres"))
    m_GeneralSettings.m_nAutoMeasureReseau = 1;
}

// Writes the copy, not the live settings, and leaves the latter unchanged; SetSettings is what
// makes the values effective.
void CVexaSettings::WriteToRegistry() const {
  const VxSettingsKey key;
  const VxGeneralVexaSettings& settings = m_GeneralSettings;
  for (const SettingValue& value : kWriteOrder) {
    if (value.intMember)
      key.Write(value.name, settings.*value.intMember);
    else if (value.realMember)
      key.Write(value.name, settings.*value.realMember);
    else if (value.textMember)
      key.Write(value.name, settings.*value.textMember);
    else
      key.Write(value.name, PrintMask(settings, value.printMask));
  }
  m_ColourSetting.SaveToRegistry();
}

QString CVexaSettings::GetUnitText(bool brackets) const {
  // The brackets here do not depend on the parameter.
  if (!m_pProject) return QStringLiteral("[?]");
  QString text;
  switch (static_cast<int>(m_pProject->GetUnit())) {
    case 0: return QString();
    case 1: text = QStringLiteral("mm"); break;
    case 2: text = QStringLiteral("cm"); break;
    case 3: text = QStringLiteral("m"); break;
    case 4: text = QStringLiteral("µm"); break;
    case 5: text = QStringLiteral("ft"); break;
    case 6: text = QStringLiteral("in"); break;
    default: text = QStringLiteral("??"); break;
  }
  return brackets ? QStringLiteral("[") + text + QStringLiteral("]") : text;
}
