// The réseau measurement: lifetime, the state machine, choosing the photo
// and the réseau file, and the edits of the project. Measuring:
// VxReseauMeasurementMeasure.cpp; estimates and automation:
// VxReseauMeasurementAuto.cpp.

#include "compute/rectify/VxReseauMeasurement.h"

#include <algorithm>
#include <iterator>

#include "compute/project/VxProject.h"
#include "compute/rectify/VxMeasure.h"
#include "core/base/VxDetectVexaFiles.h"

namespace {

// The target takes the source's content but keeps what the réseau
// measurement never edits and a photo assignment would drop: its image
// observations, rectification planes, attributes and point counter.
void TakeContent(VxPhoto& target, const VxPhoto& source) {
  // The lists are moved out before the assignment and moved back after it, because the assignment
  // replaces the target's content. The target object itself stays in place, so pointers to the
  // photo remain valid.
  VxPointList imos;
  target.MoveImoTo(&imos);
  VxVxspTrafoList planes;
  target.GetVxspList()->MoveTo(&planes);
  VxAttributeList attributes;
  target.GetAttributeList()->MoveTo(&attributes);
  // AktBikoId gives access to the counter itself, so its value has to be saved here; it is written
  // back through the same call below.
  const unsigned int counter = target.AktBikoId();
  target = source;
  imos.MoveTo(target.GetImoList());
  planes.MoveTo(target.GetVxspList());
  attributes.MoveTo(target.GetAttributeList());
  target.AktBikoId() = counter;
  // The observation list was emptied and refilled, so a sort helper that has a list is built
  // again.
  if (target.GetSortHelperImo()->GetList()) target.GetSortHelperImo()->Build();
}

}  // namespace

VxReseauMeasurement::VxReseauMeasurement(VxMeasure* measure, bool withoutControl)
    : m_pMeasure(measure),
      m_bWithoutControl(withoutControl),
      m_Calc(measure && measure->IsProjectValid() ? measure->GetProject() : nullptr) {
  // Without control the object takes no photo, creates no project and registers no links. The
  // destructor tests the same condition, so it pops only a control that was set here.
  if (withoutControl || !measure) return;
  // Makes sure that a project and a template photo exist before the control is set and its links
  // can be called.
  FindFirstPhotoWithNoReseau();
  VxMeasureControl control;
  // The links hold this object's address, so it must live until the control is popped in the
  // destructor.
  control.SetMeasureLink(Link(this, &VxReseauMeasurement::LnkHdlMeasure));
  control.SetTerminateLink(Link(this, &VxReseauMeasurement::LnkHdlTerminate));
  control.SetEstimateBikoLink(Link(this, &VxReseauMeasurement::LnkHdlEstimateBiko));
  measure->SetControl(control, true);
}

VxReseauMeasurement::~VxReseauMeasurement() {
  if (!m_bWithoutControl && m_pMeasure) {
    // The automation is stopped while this object's control is still the one in place.
    StopAutoMeasureCrossBelowMouse();
    m_pMeasure->PopControl(true);
  }
  // The owned project goes last; its end empties the context's handle.
}

VxProject* VxReseauMeasurement::GetProject() const {
  return m_pMeasure && m_pMeasure->IsProjectValid() ? m_pMeasure->GetProject() : nullptr;
}

bool VxReseauMeasurement::HasProject() {
  if (GetProject()) return true;
  DlgNoValidProject();
  return false;
}

VxMeasureControl* VxReseauMeasurement::TopControl() const { return m_pMeasure ? &m_pMeasure->GetControl() : nullptr; }

// --- the state machine

int VxReseauMeasurement::Start() {
  // The return value is 1 with or without a project, so it does not tell whether the step was
  // started.
  if (!HasProject()) return 1;
  GetProject()->SetDirty(true);
  // Whatever step is running, its dialog is closed before the sequence begins again at the photo
  // selection. The edit photo is kept; no new one is searched here.
  switch (m_Step) {
    case ReseauStepNone: m_bStepAdvanceSuppressed = false; break;
    case ReseauStepPhotoSelect: StopDlgReseauPhotoSelect(); break;
    case ReseauStepPreMeasure: StopDlgReseauPreMeasure(); break;
    case ReseauStepMeasure: StopDlgReseauMeasure(); break;
  }
  StartDlgReseauPhotoSelect();
  m_Step = ReseauStepPhotoSelect;
  return 1;
}

int VxReseauMeasurement::NextStep() {
  if (!HasProject()) return 1;
  // The steps run from none to photo selection, pre-measurement and measurement, and then back to
  // photo selection for the next photo. In each case the old dialog is closed first, and m_Step
  // changes only after the new one has been started.
  switch (m_Step) {
    case ReseauStepNone:
      m_bStepAdvanceSuppressed = false;
      StartDlgReseauPhotoSelect();
      m_Step = ReseauStepPhotoSelect;
      break;
    case ReseauStepPhotoSelect: {
      StopDlgReseauPhotoSelect();
      ePreReseaumode mode = m_PreMode;
      PreparePreReseaumeasure(mode);
      StartDlgReseauPreMeasure(mode);
      m_Step = ReseauStepPreMeasure;
      break;
    }
    case ReseauStepPreMeasure:
      StopDlgReseauPreMeasure();
      // After the pixel extent step the preparation is left out; the measuring dialog opens in
      // either case.
      if (m_PreStep != PreStepPixelExtent) PrepareReseaumeasure();
      StartDlgReseauMeasure();
      m_Step = ReseauStepMeasure;
      break;
    case ReseauStepMeasure:
      StopDlgReseauMeasure();
      // The next photo without a réseau is chosen before the dialog opens, so the selection starts
      // with it.
      FindFirstPhotoWithNoReseau();
      StartDlgReseauPhotoSelect();
      m_Step = ReseauStepPhotoSelect;
      break;
  }
  return 1;
}

int VxReseauMeasurement::PreviousStep() {
  if (!HasProject()) return 1;
  switch (m_Step) {
    case ReseauStepNone: m_bStepAdvanceSuppressed = false; break;
    case ReseauStepPhotoSelect: break;
    case ReseauStepPreMeasure:
      StopDlgReseauPreMeasure();
      StartDlgReseauPhotoSelect();
      m_Step = ReseauStepPhotoSelect;
      break;
    // Going back from the measurement ends at no step, not at the pre-measurement, and opens no
    // dialog. The following NextStep then begins with the photo selection.
    case ReseauStepMeasure:
      StopDlgReseauMeasure();
      m_Step = ReseauStepNone;
      break;
  }
  return 1;
}

// --- the photo

VxPhoto* VxReseauMeasurement::FindPhoto(int id) {
  VxProject* project = GetProject();
  // A negative id becomes a large unsigned one, -1 for instance 4294967295, and is searched as
  // such.
  return project ? project->FindPhoto(static_cast<unsigned int>(id)) : nullptr;
}

void VxReseauMeasurement::CopyEditPhotoToTemplate() {
  // The template is a separate copy. Changes to it reach the project through
  // GuiEditPhotoToProject, while RestorePhotoInProject uses it to write the copied state back to
  // the edit photo.
  if (m_pEditPhoto) m_TemplatePhoto = *m_pEditPhoto;
}

void VxReseauMeasurement::FindFirstPhotoWithNoReseau() {
  if (!m_pMeasure) return;
  // Without a valid project an own one is created and kept by this object. The measuring context
  // and the calculation must both receive it, as the calculation was constructed with a null
  // project in that case.
  if (!m_pMeasure->IsProjectValid()) {
    m_pOwnedProject = std::make_unique<VxProject>();
    m_pMeasure->SetProject(m_pOwnedProject.get());
    m_Calc.SetProject(m_pOwnedProject.get());
  }
  VxProject* project = GetProject();
  m_pEditPhoto = nullptr;
  for (VxPhoto* p = project->GetPhotoList()->First(); p; p = p->Next()) {
    // A photo whose pre-transformation has no type counts as not yet measured; the first such
    // photo in list order is taken.
    if (p->GetReseauPreTrafo().GetType() == VxTrafo2DNone) {
      m_pEditPhoto = p;
      break;
    }
  }
  // When no photo is left, a new one is prepared under a free id, in the template only. It enters
  // the project when the user accepts it.
  if (!m_pEditPhoto) {
    MakeNewEditPhoto(static_cast<int>(project->GetPhotoList()->GetFreeId(0)));
    return;
  }
  CopyEditPhotoToTemplate();
  SelectOrLoadReseaufile(&m_TemplatePhoto);
}

void VxReseauMeasurement::MakeNewEditPhoto(int id) {
  // The whole template is replaced, so nothing of the previous photo remains. Callers set
  // m_pEditPhoto to null beforehand, which marks the template as having no project photo yet.
  m_TemplatePhoto = VxPhoto(static_cast<unsigned int>(id));
  const VxGeneralVexaSettings settings = sVxGeneralVexaSettings.Get();
  m_TemplatePhoto.SetReseauData(VxReseauDataDesc(settings.m_DefaultReseauFile, 0));
  SelectOrLoadReseaufile(&m_TemplatePhoto);
}

void VxReseauMeasurement::GuiSelectPhoto(int id) {
  m_pEditPhoto = FindPhoto(id);
  if (!m_pEditPhoto) {
    MakeNewEditPhoto(id);
    return;
  }
  CopyEditPhotoToTemplate();
  SelectOrLoadReseaufile(m_pEditPhoto);
}

void VxReseauMeasurement::GuiNextPhoto() { StepEditPhoto(true); }

void VxReseauMeasurement::GuiPrevPhoto() { StepEditPhoto(false); }

// The neighbouring photo in the project's list, wrapping at its ends; an
// edit photo the list no longer holds restarts at the first (or last) one.
void VxReseauMeasurement::StepEditPhoto(bool forward) {
  VxProject* project = GetProject();
  VxPhotoList* photos = project ? project->GetPhotoList() : nullptr;
  VxPhoto* end = photos ? (forward ? photos->First() : photos->Last()) : nullptr;
  if (!end) {
    m_pEditPhoto = nullptr;
    MakeNewEditPhoto(1);  // selects the template's file
    return;
  }
  // The edit photo may have been deleted meanwhile, so its membership is checked before its
  // neighbours are read. With photos 1, 2 and 3, stepping forward from 3 gives 1 and stepping back
  // from 1 gives 3.
  const bool known = m_pEditPhoto && photos->Exist(m_pEditPhoto);
  VxPhoto* neighbour = known ? (forward ? m_pEditPhoto->Next() : m_pEditPhoto->Previous()) : nullptr;
  m_pEditPhoto = neighbour ? neighbour : end;
  CopyEditPhotoToTemplate();
  SelectOrLoadReseaufile(&m_TemplatePhoto);
}

// --- the réseau file

VxReseauDataDesc VxReseauMeasurement::GetReseauData() const {
  return m_pReseauFile ? VxReseauDataDesc(m_pReseauFile) : VxReseauDataDesc();
}

int VxReseauMeasurement::IsValidReseaufile() const {
  // The dummy file stands for having no réseau, so it counts as invalid although the pointer is
  // set.
  return m_pReseauFile && m_pMeasure && m_pReseauFile != m_pMeasure->GetDummyReseaufile() ? 1 : 0;
}

bool VxReseauMeasurement::IsDigitalCameraReseau() const {
  // A digital camera's réseau is recognised by having exactly four crosses, each flagged as
  // nothing but a corner.
  if (!m_pReseauFile || m_pReseauFile->GetCrossList().Count() != 4) return false;
  for (const VxPoint* p = m_pReseauFile->GetCrossList().First(); p; p = p->Next())
    if (p->GetControlFlags() != VxReseauCrossCorner) return false;
  return true;
}

void VxReseauMeasurement::SelectReseaufile(VxReseauFile* file, bool assign) {
  m_pReseauFile = file;
  // Without assign only the selection changes; the template's réseau data and the selected crosses
  // stay as they are.
  if (!file || !assign) return;
  m_TemplatePhoto.SetReseauData(VxReseauDataDesc(file));
  // A selection of exactly two crosses already in the file is kept. With any other number the
  // corner crosses are selected instead.
  if (GetSelectedReseauCrosses() != 2) SelectCornerReseauCrosses();
}

void VxReseauMeasurement::LoadReseaufile(const char* fileName, int assign) {
  if (!GetProject() || !m_pMeasure) return;
  VxReseauFile* file = nullptr;
  if (!fileName || !*fileName) {
    file = m_pMeasure->GetReseaufile(VxReseauDataDesc());
  } else {
    // The kind by the name's extension: the name may be a stored path
    // that is not found as it stands.
    switch (VxDetectVexaFiles(fileName).DetectByExtension()) {
      case VexaFileRes: file = m_pMeasure->GetReseaufile(VxReseauDataDesc(fileName, 0)); break;
      case VexaFileDres:
      case VexaFileUnknown:
        // The image decides first; the project's first réseau file is the fallback. If that list
        // is empty too, file stays null and the present selection is kept.
        file = FindMatchingReseauFromImageData();
        if (!file) file = GetProject()->GetReseaufileList()->First();
        break;
      default: return;  // a file of another kind selects nothing new
    }
  }
  if (file) SelectReseaufile(file, assign != 0);
}

void VxReseauMeasurement::SelectOrLoadReseaufile(VxPhoto* photo) {
  if (!photo || !m_pMeasure) return;
  // Cleared first, so that the test at the end can tell whether anything was selected.
  // LoadReseaufile leaves the selection alone when it finds nothing, and an old file would
  // otherwise pass for this photo's.
  m_pReseauFile = nullptr;
  const String& name = photo->GetReseauData().GetName();
  // A photo naming no réseau, or just the dummy, gets the default file from the general settings.
  // If that loads, the photo also takes over its data and photo region.
  if (name.empty() || name == m_pMeasure->GetDummyReseaufile()->GetName()) {
    const VxGeneralVexaSettings settings = sVxGeneralVexaSettings.Get();
    LoadReseaufile(settings.m_DefaultReseauFile.chars(), 1);
    if (m_pReseauFile) {
      photo->SetReseauData(VxReseauDataDesc(m_pReseauFile));
      photo->SetBikoRegion(m_pReseauFile->GetPhotoRegion());
    }
  } else {
    // A stored name names a réseau of the project (a réseau file's name or
    // a digital camera's type), with its sub id: that one is taken as it
    // is, not matched against the image again.
    VxProject* project = GetProject();
    VxReseauFile* stored = project ? project->GetReseaufileList()->FindReseauFile(photo->GetReseauData()) : nullptr;
    if (stored)
      SelectReseaufile(stored, true);
    else
      LoadReseaufile(name.chars(), 1);
  }
  // Falls back to the dummy, so IsValidReseaufile gives 0 and the photo cannot be put into the
  // project until a real file is chosen.
  if (!m_pReseauFile) m_pReseauFile = m_pMeasure->GetDummyReseaufile();
}

void VxReseauMeasurement::GuiNextReseaufile() {
  VxProject* project = GetProject();
  if (!project || !m_pMeasure) return;
  VxReseaufileList* files = project->GetReseaufileList();
  // Membership is checked before the neighbour is read, as the selected file may be the dummy or
  // one no longer in the list. The search then restarts at the first file, which also wraps round
  // at the end.
  VxReseauFile* next = m_pReseauFile && files->Exist(m_pReseauFile) ? m_pReseauFile->Next() : nullptr;
  if (!next) next = files->First();
  SelectReseaufile(next ? next : m_pMeasure->GetDummyReseaufile(), true);
}

void VxReseauMeasurement::GuiPrevReseaufile() {
  VxProject* project = GetProject();
  if (!project || !m_pMeasure) return;
  VxReseaufileList* files = project->GetReseaufileList();
  VxReseauFile* previous = m_pReseauFile && files->Exist(m_pReseauFile) ? m_pReseauFile->Previous() : nullptr;
  if (!previous) previous = files->Last();
  SelectReseaufile(previous ? previous : m_pMeasure->GetDummyReseaufile(), true);
}

// --- crosses

int VxReseauMeasurement::GetSelectedReseauCrosses() {
  if (!m_pReseauFile) return 0;
  // Besides returning the number, this refreshes m_nCross, which GuiSelectReseaucrosses reads
  // afterwards.
  return m_pReseauFile->FindUserSelectedCrosses(m_nCross, MaxSelectedCrosses);
}

int VxReseauMeasurement::SelectCornerReseauCrosses() {
  // Old ids are cleared first, so a failure does not leave an earlier selection behind. Success
  // requires that both corner ids are found and that both can be selected.
  std::fill(std::begin(m_nCross), std::end(m_nCross), 0u);
  if (!m_pReseauFile) return 0;
  if (!m_pReseauFile->FindCrossId(m_nCross[0], m_nCross[1])) return 0;
  return m_pReseauFile->SelectCross(m_nCross, 2) == 2 ? 1 : 0;
}

void VxReseauMeasurement::GuiSelectReseaucrosses(unsigned int& c1, unsigned int& c2) {
  if (!m_pReseauFile) return;
  const unsigned int ids[2] = {c1, c2};
  m_pReseauFile->SelectCross(ids, 2);
  // The ids are read back from the file, so the caller's arguments end up with the selection as
  // the file holds it, not simply with what was asked for.
  GetSelectedReseauCrosses();
  c1 = m_nCross[0];
  c2 = m_nCross[1];
}

// --- the project

int VxReseauMeasurement::GuiEditPhotoToProject() {
  if (!IsValidReseaufile()) {
    DlgNoReseaufileSelected();
    return 0;
  }
  VxProject* project = GetProject();
  if (!project) return 0;
  // A photo with this id is updated in place and keeps its observations, planes and attributes;
  // otherwise the template is added as a new photo. Either way m_pEditPhoto then points to the
  // project's photo.
  if (VxPhoto* existing = project->FindPhoto(m_TemplatePhoto.GetId())) {
    TakeContent(*existing, m_TemplatePhoto);
    m_pEditPhoto = existing;
  } else {
    m_pEditPhoto = project->AddPhoto(m_TemplatePhoto);
  }
  return 1;
}

int VxReseauMeasurement::GuiEditPhotoAsExternToProject() {
  if (!IsValidReseaufile()) {
    DlgNoReseaufileSelected();
    return 0;
  }
  VxProject* project = GetProject();
  if (!project) return 0;
  // An external photo never replaces an existing one: a used id is refused with a dialog and the
  // project stays unchanged.
  if (project->FindPhoto(m_TemplatePhoto.GetId())) {
    DlgNonExternPhotoExist();
    return 0;
  }
  // The flag must be set before the template is handed to the project. m_pEditPhoto is not moved
  // to the added photo.
  m_TemplatePhoto.SetActiveFlag(2);
  project->AddPhoto(m_TemplatePhoto);
  return 1;
}

int VxReseauMeasurement::RestorePhotoInProject() {
  // Writes the template's state back while keeping the photo's own lists and counter, as described
  // at TakeContent. Without an edit photo nothing happens, and 1 is returned all the same.
  if (m_pEditPhoto) TakeContent(*m_pEditPhoto, m_TemplatePhoto);
  return 1;
}

// --- the transformation

eVxTrafo2DType VxReseauMeasurement::SuggestReseautrafo() { return m_Calc.SuggestReseautrafo(m_pEditPhoto); }

eVxTrafo2DType VxReseauMeasurement::GetActualTrafo() const {
  return m_pEditPhoto ? m_pEditPhoto->GetReseauMainTrafo().GetType() : VxTrafo2DNone;
}

void VxReseauMeasurement::SetActualTrafo(eVxTrafo2DType type) {
  // The choice is stored before the calculation starts. GetActualTrafo does not return this member
  // but the type found in the edit photo's main transformation.
  m_ChosenType = type;
  CalcMainReseau();
}

int VxReseauMeasurement::GetMediumError(double& dx, double& dy) const {
  // Both figures come from the calculation object and are not computed here, so they belong to its
  // latest state.
  dx = m_Calc.GetResidualX();
  dy = m_Calc.GetResidualY();
  return 1;
}

int VxReseauMeasurement::GetProjectSettingAutoMeasureCross() const {
  const VxProject* project = GetProject();
  return project ? project->GetProjectSettings().m_nNoKeywordSetting : 0;
}

void VxReseauMeasurement::SetProjectSettingAutoMeasureCross(int on) {
  if (VxProject* project = GetProject()) project->GetProjectSettings().m_nNoKeywordSetting = on;
}

int VxReseauMeasurement::LnkHdlTerminate(void* /*argument*/) {
  // The object ends itself here, so it must have been created with new, and nobody may use it
  // after this call. The destructor also pops the control through which this link was reached.
  delete this;
  return 1;
}
