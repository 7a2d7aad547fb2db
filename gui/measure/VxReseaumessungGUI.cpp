/*
 * Puts the dialogs and the camera matching onto the réseau measurement. An interactive run belongs
 * to the holder and moves through a photo selection, a wizard and a measuring dialog, each kept in
 * a guarded pointer and retired before a new one of its kind opens. Matching picks a réseau
 * description from the project by camera type and pixel size, or by the size in the image file's
 * header. The automatic variant does its whole work in its constructor without a control, and
 * VxComputeAutoReseau splits that work into a header read and a later step on the live project.
 */
#include "gui/measure/VxReseaumessungGUI.h"

#include "compute/project/VxProject.h"
#include "compute/rectify/VxMeasure.h"
#include "compute/rectify/VxMeasureControl.h"
#include "core/geometry/VxRegion.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxReseauFile.h"
#include "gui/common/VxPrompts.h"
#include "gui/measure/CDlgReseauMeasure.h"
#include "gui/measure/CDlgReseauPhotoSelect.h"
#include "gui/measure/CDlgReseauwizzard.h"
#include "gui/measure/VxReseauMeasureHolder.h"
#include "gui/measure/VxRotatePhoto.h"
#include "imaging/IGImageTag.h"
#include "imaging/VexaGmImage.h"
#include "imaging/attributes/VxAttributeExif.h"
#include "imaging/attributes/VxAttributeImage.h"
#include "imaging/attributes/VxAttributeThumbnail.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

namespace {

// Tag numbers of the TIFF standard, looked up in the image's first tag set.
constexpr std::uint32_t kTagWidth = 256;
constexpr std::uint32_t kTagHeight = 257;
constexpr std::uint32_t kTagModel = 272;

// Lower case without trailing blanks.
std::string Folded(const std::string& text) {
  // "Model A  " becomes "model a", and a text of blanks alone becomes empty, which the callers
  // treat as having no camera type. The casts to unsigned char are needed because the character
  // functions are undefined for negative values.
  std::string folded(text);
  while (!folded.empty() && std::isspace(static_cast<unsigned char>(folded.back()))) folded.pop_back();
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

std::string TypeOf(const VxReseauFile& reseau) { return Folded(reseau.GetName().chars()); }

// The image's own size is only the starting value: width and height tags replace it where present.
// Without a model tag the camera type in data stays as it was.
void FromImage(const VexaGmImage& image, VxReseauMatchData& data) {
  const IGImageTagArray& tags = image.GetTagSet(0);
  if (const IGImageTag* model = tags.FindTag(kTagModel)) data.cameraType = model->GetValueText();
  data.width = image.Width();
  data.height = image.Height();
  if (const IGImageTag* width = tags.FindTag(kTagWidth)) data.width = std::atoi(width->GetValueText().c_str());
  if (const IGImageTag* height = tags.FindTag(kTagHeight)) data.height = std::atoi(height->GetValueText().c_str());
}

}  // namespace

VxReseauMatchData VxReseauMatchDataOf(const VxPhoto& photo) {
  VxReseauMatchData data;
  if (const VxAttributeExif* exif = VxAttributeExif::Find(&photo)) {
    data.cameraType = exif->GetInfo().CameraModel;
    data.width = exif->GetInfo().Width;
    data.height = exif->GetInfo().Height;
  }
  // The EXIF data suffice only if they name a camera. Otherwise the image, or failing a valid one
  // the thumbnail, is consulted, and its size then replaces the EXIF size too.
  if (Folded(data.cameraType).empty()) {
    const VxAttributeImage* image = VxAttributeImage::Find(&photo);
    if (!image || !image->IsValid()) image = VxAttributeThumbnail::Find(&photo);
    if (image && image->IsValid()) FromImage(*image->GetImage(), data);
  }
  return data;
}

bool VxReadImageHeaderSize(const std::string& path, int* width, int* height) {
  std::vector<VexaGmImageInfo> pages;
  VexaGmImage::GetImageInfo(path, pages);
  const int largest = GetLargestPageIndex(pages);
  // No usable page gives a negative index; width and height are then left as the caller set them.
  if (largest < 0) return false;
  if (width) *width = pages[largest].width;
  if (height) *height = pages[largest].height;
  return true;
}

// Tries camera type plus size first and falls back to the header size alone. The result points
// into the reseaus list and is not the caller's to delete.
VxReseauFile* VxMatchReseauFile(const VxReseaufileList& reseaus, const VxReseauMatchData& data,
                                const std::string& headerPath) {
  const std::string type = Folded(data.cameraType);
  if (!type.empty()) {
    VxReseauFile* match = nullptr;
    for (VxReseauFile* reseau = reseaus.First(); reseau; reseau = reseau->Next()) {
      if (TypeOf(*reseau) != type) continue;
      const int w = reseau->GetExifPixelWidth(), h = reseau->GetExifPixelHeight();
      // A description of size 0 x 0 fits its camera type at any size. The search does not stop at
      // a hit, so of several fitting descriptions the last in the list wins, even a 0 x 0 one
      // after an exact one.
      if ((w == 0 && h == 0) || (w == data.width && h == data.height)) match = reseau;
    }
    if (match) return match;
  }
  int width = data.headerWidth, height = data.headerHeight;
  // The file is opened only here, after the type match has failed and if no header size was
  // supplied.
  if (!data.headerKnown && !VxReadImageHeaderSize(headerPath, &width, &height)) return nullptr;
  int withType = 0, withoutType = 0;
  VxReseauFile* firstWithType = nullptr;
  VxReseauFile* lastWithoutType = nullptr;
  for (VxReseauFile* reseau = reseaus.First(); reseau; reseau = reseau->Next()) {
    if (reseau->GetExifPixelWidth() != width || reseau->GetExifPixelHeight() != height) continue;
    if (TypeOf(*reseau).empty()) {
      ++withoutType;
      lastWithoutType = reseau;
    } else {
      ++withType;
      if (!firstWithType) firstWithType = reseau;
    }
  }
  VxReseauFile* candidate = lastWithoutType ? lastWithoutType : firstWithType;
  // A description without a type is preferred, and ambiguity ends in null. One typed entry alone
  // is taken; two typed and one untyped give the untyped; two typed with none or two untyped give
  // null; with fewer than two typed, the last untyped is taken however many there are.
  return withType < 2 || withoutType == 1 ? candidate : nullptr;
}

// ---------------------------------------------------------------------------

VxReseaumessungGUI::VxReseaumessungGUI(VxMeasure* measure, bool withoutControl)
    : VxReseauMeasurement(measure, withoutControl), m_pContext(measure) {
  // The stack's terminate call reaches this class, which leaves the
  // deleting to the holder.
  if (!withoutControl && measure)
    measure->GetControl().SetTerminateLink(Link(this, &VxReseaumessungGUI::LnkHdlTerminateGui));
}

// The dialogs are deleted only later by the event loop, so they have to be detached before this
// object disappears.
VxReseaumessungGUI::~VxReseaumessungGUI() { CloseDialogs(); }

void VxReseaumessungGUI::DlgNoValidProject() {
  VxPrompts::Message(QStringLiteral("Es existiert kein gültiges Projekt!"));
}

void VxReseaumessungGUI::DlgNoReseaufileSelected() {
  VxPrompts::Message(QStringLiteral("Sie haben keine Réseaudatei für das Photo ausgewählt"));
}

void VxReseaumessungGUI::DlgNonExternPhotoExist() {
  VxPrompts::Message(QStringLiteral("Es exisitert bereits ein Photo mit dieser Nummer in dem Projekt."));
}

// ---- the dialogs

namespace {

// Closes a dialog whose handlers may still be on the call stack: it forgets
// the measurement at once and goes when the event loop comes back.
template <class Dialog>
void Retire(QPointer<Dialog>& dialog) {
  // The guarded pointer is null once the dialog has been destroyed, so retiring it a second time
  // does nothing.
  if (Dialog* open = dialog.data()) {
    open->Detach();
    open->deleteLater();
  }
  dialog = nullptr;
}

}  // namespace

void VxReseaumessungGUI::CloseDialogs() {
  Retire(m_pPhotoSelect);
  Retire(m_pWizard);
  Retire(m_pMeasureDlg);
}

CDlgReseauPhotoSelect* VxReseaumessungGUI::GetPhotoSelectDialog() const { return m_pPhotoSelect; }
CDlgReseauwizzard* VxReseaumessungGUI::GetWizard() const { return m_pWizard; }
CDlgReseauMeasure* VxReseaumessungGUI::GetMeasureDialog() const { return m_pMeasureDlg; }

void VxReseaumessungGUI::StartDlgReseauPhotoSelect() {
  // Exactly two selected crosses are kept as they are; any other number is replaced by the corner
  // crosses.
  if (GetSelectedReseauCrosses() != 2) SelectCornerReseauCrosses();
  Retire(m_pPhotoSelect);
  // Unattended runs choose nothing: the measurement ends.
  if (VxPrompts::IsUnattended()) {
    // Deferred, because this method is still running on the object that would be deleted.
    ReleaseLater();
    return;
  }
  // No owner: the window active now may be one of this measurement's
  // that is going.
  auto* dialog = new CDlgReseauPhotoSelect(this);
  // Stored before Open, so that code reached from the opening dialog already finds it here.
  m_pPhotoSelect = dialog;
  dialog->Open();
}

void VxReseaumessungGUI::StartDlgReseauPreMeasure(ePreReseaumode mode) {
  Retire(m_pWizard);
  auto* wizard = new CDlgReseauwizzard(this, mode);
  m_pWizard = wizard;
  wizard->show();
}

// Steps are ignored while no wizard is open, as is the update below.
void VxReseaumessungGUI::ShowStepDlgReseauPreMeasure(ePreReseauMeasureStep step) {
  if (m_pWizard) m_pWizard->ShowStep(step);
}

void VxReseaumessungGUI::UpdateDlgReseauPreMeasure(ePreReseauMeasureStep step) {
  if (m_pWizard) m_pWizard->UpdateStep(step);
}

void VxReseaumessungGUI::StopDlgReseauPreMeasure() {
  StopAutoMeasureCrossBelowMouse();  // digitizer command 2 with the photo and 1
  Retire(m_pWizard);
}

void VxReseaumessungGUI::StartDlgReseauMeasure() {
  Retire(m_pMeasureDlg);
  auto* dialog = new CDlgReseauMeasure(this);
  m_pMeasureDlg = dialog;
  dialog->Open();
}

void VxReseaumessungGUI::StopDlgReseauMeasure() { Retire(m_pMeasureDlg); }

// Automatic measuring below the mouse takes precedence and gives 1. Otherwise a digital photo in
// the digital sensor mode gives 2, and everything else, a missing photo included, gives 0.
int VxReseaumessungGUI::GetCrossMode() const {
  if (CanAutoMeasureCrossBelowMouse()) return 1;
  const VxPhoto* photo = GetReseauPhoto();
  return photo && photo->IsDigital() && GetPreReseauMode() == PreReseauDigitalSensor ? 2 : 0;
}

// The holder ignores the request unless this is its running measurement, so an automatic run on
// the stack is not deleted through it.
void VxReseaumessungGUI::ReleaseLater() { VxEndReseauMeasurementLater(this); }

int VxReseaumessungGUI::LnkHdlTerminateGui(void* /*argument*/) {
  CloseDialogs();
  // Inside the stack's walk, which allows the task to go now.
  if (VxRunningReseauMeasurement() == this) VxEndReseauMeasurement();
  // If the holder has just ended the measurement, this object no longer exists; nothing after that
  // call may touch a member.
  return 1;
}

// Returns false without touching the outputs if there is no photo, no image attribute or no region
// to fill. The rotation reported is 0 in every successful case.
bool VxReseaumessungGUI::GetPhotoPixelSize(VxRegion* pixels, int* rotation) {
  VxPhoto* photo = GetReseauPhoto();
  const VxAttributeImage* image = photo ? VxAttributeImage::Find(photo) : nullptr;
  if (!image || !pixels) return false;
  const VxImageSize size = image->GetSize();
  *pixels = VxRegion(0, 0, size.cx, size.cy);
  pixels->Sort();
  if (rotation) *rotation = 0;
  return true;
}

void VxReseaumessungGUI::SetPhotoProject(VxProject* project) {
  m_pPhotoProject = project;
  // A null project makes GetPhotoProject fall back to the measuring object's project, but leaves
  // the calculator with the project it had.
  if (project) GetCalculator().SetProject(project);
}

VxProject* VxReseaumessungGUI::GetPhotoProject() const {
  if (m_pPhotoProject) return m_pPhotoProject;
  return m_pContext && m_pContext->IsProjectValid() ? m_pContext->GetProject() : nullptr;
}

void VxReseaumessungGUI::SetHeaderSize(int width, int height) {
  // From now on the matching uses this size and no longer opens the photo's file.
  m_bHeaderKnown = true;
  m_nHeaderWidth = width;
  m_nHeaderHeight = height;
}

VxReseauFile* VxReseaumessungGUI::FindMatchingReseauFromImageData() {
  VxPhoto* photo = GetReseauPhoto();
  VxProject* project = GetPhotoProject();
  if (!photo || !project) return nullptr;
  VxReseauMatchData data = VxReseauMatchDataOf(*photo);
  data.headerKnown = m_bHeaderKnown;
  data.headerWidth = m_nHeaderWidth;
  data.headerHeight = m_nHeaderHeight;
  return VxMatchReseauFile(*project->GetReseaufileList(), data, photo->GetName().chars());
}

// ---------------------------------------------------------------------------

VxReseaumessungGUIAutoReseau::VxReseaumessungGUIAutoReseau(VxMeasure* measure, VxPhoto* photo, VxReseauFile* file,
                                                           int headerWidth, int headerHeight, VxProject* project)
    : VxReseaumessungGUI(measure, true) {
  // Project and header size must be set before the measurement starts, since the matching reads
  // both. Running it from a constructor means that overrides in a class derived from this one
  // would not be called.
  SetPhotoProject(project);
  // A size of 0 means unknown: the matching then reads the header itself if it needs it.
  if (headerWidth > 0 && headerHeight > 0) SetHeaderSize(headerWidth, headerHeight);
  int rotation = 0;
  m_bSucceeded = DoDigitalAutoReseauMeasurement(photo, rotation, file);
  if (m_bSucceeded && rotation != 0) VxRotatePhoto(photo).Rotate(rotation);
  // The measurement told the measuring object's project; the photo's
  // project hears of it here when that is another.
  VxProject* own = measure && measure->IsProjectValid() ? measure->GetProject() : nullptr;
  // Skipped when both projects are the same, which would otherwise be notified twice.
  if (m_bSucceeded && project && project != own) project->GetPhotoList()->NotifyChanged(photo, nullptr);
}

VxReseaumessungGUIAutoReseau::~VxReseaumessungGUIAutoReseau() = default;

// The returned function is empty for a photo that is not digital or is already active, so callers
// must test it before calling. Only the header read happens at once, and it works on the snapshot
// alone.
std::function<void(VxProject&, VxPhoto&)> VxComputeAutoReseau(const VxPhoto& snapshot) {
  if (!snapshot.IsDigital() || snapshot.IsActive()) return {};
  int width = 0, height = 0;
  if (!VxReadImageHeaderSize(snapshot.GetName().chars(), &width, &height)) width = height = 0;
  // Captures just the two numbers, so the snapshot need not outlive this call.
  return [width, height](VxProject& project, VxPhoto& photo) {
    // The photo may have changed since the snapshot: it must still be the very object the project
    // holds under its number, and the digital and active conditions are tested again.
    if (project.FindPhoto(photo.GetId()) != &photo) return;
    if (!photo.IsDigital() || photo.IsActive()) return;
    // Constructing the object performs the measurement; its success is not reported to the caller.
    VxReseaumessungGUIAutoReseau automatic(VxMeasure::GetInstance(), &photo, nullptr, width, height, &project);
  };
}
