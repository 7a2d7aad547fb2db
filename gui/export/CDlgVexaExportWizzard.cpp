/*
 * Lets the user write image measurements, photo orientations, object points or point clouds of a
 * project to a file of their own. The start page records the choice in the wizard's m_nMode, and
 * its nextId() turns that mode into the id of one export page, which is the last page. The export
 * pages share a base that proposes the file name on entry and, on Finish, reads the controls and
 * calls the page's Write(). The pages reach the project through the wizard, so m_pProject must be
 * set between construction and exec().
 */
#include "gui/export/CDlgVexaExportWizzard.h"

#include "compute/project/VxProject.h"
#include "core/base/VxDetectVexaFiles.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxPrompts.h"
#include "gui/export/CDlgDefinePointExportFormat.h"
#include "gui/export/CVxPointExportRichEditCtrl.h"
#include "gui/export/VxPointExportFormater.h"
#include "gui/images/CPhotoListCtrl.h"
#include "gui/measure/CCoordListCtrl.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const char* const kCooFormatName = "CooExportFormat";

// The text is expected without a leading dot: the "*.%1" filter and MakeExportFileName() each put
// the dot in themselves.
QString Extension(eVexaFiletype kind) { return QString::fromWCharArray(GetVxExtensionW(kind)); }

// The reason a file could not be written, told from its folder.
QString WriteFailure(const QString& path) {
  // The tests go from the missing folder to the read-only one, because isWritable() is also false
  // for a folder that does not exist and would then give the wrong reason. A name without a folder
  // is resolved against the current directory.
  const QFileInfo folder(QFileInfo(path).absolutePath());
  const QString reason = !folder.isDir()        ? QStringLiteral("Der Ordner existiert nicht.")
                         : !folder.isWritable() ? QStringLiteral("Der Ordner ist schreibgeschützt.")
                                                : QStringLiteral("Die Datei kann nicht angelegt werden.");
  // Both places are filled by one arg() call, so a path such as "a%2.txt" keeps its "%2"; two
  // chained calls would put the reason into the file name.
  return QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.\n%2").arg(path, reason);
}

// A page can be entered several times through Back and Next. The first entry sets the list up,
// later ones only rebuild its rows.
void Refresh(CListCtrlEx& list) {
  if (list.IsInitialUpdateDone())
    list.RebuildList(1);
  else
    list.DoInitialUpdate();
  list.FitColumnsToContent();
}

}  // namespace

// ---- the pages' common part

CPropPageExportBase::CPropPageExportBase(CDlgVexaExportWizzard* wizard, const QString& extension)
    : m_pWizard(wizard), m_Extension(extension) {
  // Constructed with the page as parent, the layout becomes the page's layout(). The derived
  // constructors add to it, and the casts to QVBoxLayout rely on this type.
  new QVBoxLayout(this);
}

// Null as long as the wizard has no project; the pages then fill no list, and their Write()
// reports success without writing.
VxProject* CPropPageExportBase::Project() const { return m_pWizard ? m_pWizard->m_pProject : nullptr; }

// Each export page must call this in its constructor, since initializePage() and validatePage()
// use the three controls without a null test. The rows are appended, so widgets that belong above
// them have to be in the layout first.
void CPropPageExportBase::AddCommonControls(const char* allText, const char* selectedText, const char* fileId,
                                            const char* browseId) {
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  m_pAll = new QRadioButton(QString::fromUtf8(allText), this);
  m_pAll->setObjectName(QStringLiteral("2247"));
  m_pSelected = new QRadioButton(QString::fromUtf8(selectedText), this);
  m_pSelected->setObjectName(QStringLiteral("2248"));
  layout->addWidget(m_pAll);
  layout->addWidget(m_pSelected);
  auto* row = new QHBoxLayout;
  m_pFileField = new QLineEdit(this);
  m_pFileField->setObjectName(QString::fromUtf8(fileId));
  row->addWidget(m_pFileField, 1);
  auto* browse = new QPushButton(QStringLiteral("..."), this);
  browse->setObjectName(QString::fromUtf8(browseId));
  // In a dialog a push button is an auto-default button and could take the Enter key; Enter in the
  // file field must not open the file dialog.
  browse->setAutoDefault(false);
  connect(browse, &QPushButton::clicked, this, [this] {
    const QString path =
        VxPrompts::SaveFileName(this, title(), m_pFileField->text(), QStringLiteral("*.%1").arg(m_Extension));
    // A cancelled dialog gives an empty path, and the name already in the field stays.
    if (!path.isEmpty()) m_pFileField->setText(path);
  });
  row->addWidget(browse);
  layout->addLayout(row);
}

// QWizard calls this each time the page is reached with Next, so a name typed earlier gives way to
// the proposed one. The all/selected choice returns as validatePage() last stored it. Checking one
// radio button clears the other, as both have the page as parent.
void CPropPageExportBase::initializePage() {
  (m_bAll ? m_pAll : m_pSelected)->setChecked(true);
  VxProject* project = Project();
  // With the extension "txt" a project "/a/job.x" proposes "/a/job.txt". Without a project the
  // name is empty, which validatePage() refuses.
  m_FileName =
      project ? MakeExportFileName(QString::fromUtf8(project->GetProjectFilename().chars()), QString(), m_Extension)
              : QString();
  m_pFileField->setText(m_FileName);
}

// QWizard calls this before it leaves the page forward or finishes; false keeps the page open.
// m_FileName and m_bAll are stored first because the Write() methods read these members and not
// the controls.
bool CPropPageExportBase::validatePage() {
  m_FileName = m_pFileField->text().trimmed();
  m_bAll = m_pAll->isChecked() ? 1 : 0;
  if (m_FileName.isEmpty()) {
    VxPrompts::Message(QStringLiteral("Bitte einen Dateinamen angeben."));
    return false;
  }
  // Override cursors are stacked, so this call needs exactly one restore. It comes before the
  // message, which would otherwise appear under the wait cursor.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QString reason;
  const bool written = Write(reason);
  QApplication::restoreOverrideCursor();
  // A Write() that returns false has to fill the reason as well: with an empty reason the page is
  // accepted as if the file had been written.
  if (!written && !reason.isEmpty()) {
    VxPrompts::Message(reason);
    return false;
  }
  return true;
}

// ---- start page

namespace {

// One radio button: id becomes its object name, by which GetChoice() finds it, and mode is the
// value it puts into m_nMode.
struct StartChoice {
  int id;
  int mode;
  const char* text;
};

// The order here is the order of the buttons on the page. It is independent of the page ids, as
// nextId() goes by the mode.
const StartChoice kStartChoices[] = {
    {2268, VxExportModeAor, "Äussere Orientierung der Bilder in eine Extra Datei Speichern (.aor)"},
    {2267, VxExportModeImo,
     "Bildmessungen in Extra Datei speichern (.imo)\nAlle Bildmessungen oder Teile davon für spätere Verwendung in "
     "anderen Projekten in eine Datei exportieren."},
    {2279, VxExportModeCoo, "Objektpunkte in einem frei wählbaren Format speichern."},
    {2276, VxExportModePointCloud,
     "Objektpunkte und Punktwolken als Punktwolkendateien speichern\nObjektpunkte und Punktwolken zusammenfassen und "
     "in verschiedenen Formaten exportieren."},
    {2221, VxExportModeMesh, "Vermaschungen exportieren"},
};

}  // namespace

CPropPageExportStart::CPropPageExportStart(CDlgVexaExportWizzard* wizard) : m_pWizard(wizard) {
  setTitle(QStringLiteral("VEXAMETRIC 10 Daten Exportieren"));
  auto* layout = new QVBoxLayout(this);
  for (const StartChoice& choice : kStartChoices) {
    auto* button = new QRadioButton(QString::fromUtf8(choice.text), this);
    button->setObjectName(QString::number(choice.id));
    layout->addWidget(button);
    const int mode = choice.mode;
    // The button that is switched off emits toggled() too; without the test on "on" it could
    // overwrite the mode just chosen.
    connect(button, &QRadioButton::toggled, this, [this, mode](bool on) {
      if (on) m_pWizard->m_nMode = mode;
    });
    // The mesh export is not offered.
    if (choice.mode == VxExportModeMesh) button->setVisible(false);
  }
  layout->addStretch(1);
}

// Null for an id without a button. The callers use the result untested, so their ids must match
// those in kStartChoices.
QRadioButton* CPropPageExportStart::GetChoice(int id) const { return findChild<QRadioButton*>(QString::number(id)); }

// Runs when the start page is shown, and so needs the wizard's project by then. Without a project
// all four conditions are false, and no kind of data is offered.
void CPropPageExportStart::initializePage() {
  VxProject* project = m_pWizard->m_pProject;
  const bool imo = project && project->GetImoList()->Count() > 0;
  const bool photos = project && project->GetPhotoList()->Count() > 0;
  const bool points = project && project->GetCooList()->Count() > 0;
  const bool clouds = project && project->GetPointCloudContainer().First() != nullptr;
  VxExportStartChoices enabled;
  // The remembered mode may ask for data this project lacks, so it is replaced by a mode that has
  // data. With no data at all it becomes VxExportModeNone: no button is checked below and nextId()
  // ends the wizard here.
  m_pWizard->m_nMode = VxExportStartMode(m_pWizard->m_nMode, imo, photos, points, clouds, &enabled);
  GetChoice(2268)->setEnabled(enabled.aor);
  GetChoice(2267)->setEnabled(enabled.imo);
  GetChoice(2279)->setEnabled(enabled.coo);
  GetChoice(2276)->setEnabled(enabled.pointCloud);
  GetChoice(2221)->setEnabled(false);
  // setChecked() emits toggled(), whose handler writes m_nMode during the loop; the copy keeps the
  // comparison on one fixed value.
  const int mode = m_pWizard->m_nMode;
  for (const StartChoice& choice : kStartChoices)
    if (choice.mode == mode) GetChoice(choice.id)->setChecked(true);
}

int CPropPageExportStart::nextId() const {
  switch (m_pWizard->m_nMode) {
    case VxExportModeAor: return CDlgVexaExportWizzard::kAorPage;
    case VxExportModeImo: return CDlgVexaExportWizzard::kImoPage;
    case VxExportModeCoo: return CDlgVexaExportWizzard::kCooPage;
    case VxExportModePointCloud: return CDlgVexaExportWizzard::kPointCloudPage;
    // For QWizard -1 means that no page follows, so the start page itself becomes the final one,
    // as with VxExportModeNone.
    default: return -1;
  }
}

// ---- image measurements

CPropPageExportIMO::CPropPageExportIMO(CDlgVexaExportWizzard* wizard)
    : CPropPageExportBase(wizard, Extension(VexaFileImo)) {
  setTitle(QStringLiteral("Bildmessungen in eigene Datei exportieren"));
  m_pList = new CCoordListCtrl(nullptr, this);
  m_pList->setObjectName(QStringLiteral("2269"));
  layout()->addWidget(m_pList);
  AddCommonControls("Alle Bildmessungen", "Selektierte Bildmessungen", "1662", "2270");
}

void CPropPageExportIMO::initializePage() {
  CPropPageExportBase::initializePage();
  if (VxProject* project = Project()) {
    // VxRWEnd closes the column list; further columns go in front of it.
    static const eVxPointRWMask columns[] = {VxRWPhotoId, VxRWId, VxRWControlText, VxRWX, VxRWY, VxRWEnd};
    m_pList->SetCoordList(project->GetImoList(), false);
    m_pList->SetFormat(columns);
    // Image coordinates in millimetres.
    m_pList->SetUnitFormat(VxRWX, VxUnitMillimeter, VxUnitMillimeter);
    m_pList->SetUnitFormat(VxRWY, VxUnitMillimeter, VxUnitMillimeter);
    m_pList->EnableInplaceEdit(0);
    Refresh(*m_pList);
  }
}

bool CPropPageExportIMO::Write(QString& reason) {
  VxProject* project = Project();
  if (!project) return true;
  // The flag is the inverse of m_bAll, unlike in the orientation and object point exports, which
  // pass m_bAll itself. With "Alle Bildmessungen" m_bAll is 1 and false is passed.
  if (project->WriteImoFile(m_FileName.toStdWString().c_str(), !m_bAll)) return true;
  reason = WriteFailure(m_FileName);
  return false;
}

// ---- orientations

CPropPageExportAOR::CPropPageExportAOR(CDlgVexaExportWizzard* wizard)
    : CPropPageExportBase(wizard, Extension(VexaFileAor)) {
  setTitle(QStringLiteral("Photo Orientierungen in eigene Datei exportieren"));
  m_pList = new CPhotoListCtrl(nullptr, this);
  m_pList->setObjectName(QStringLiteral("2269"));
  layout()->addWidget(m_pList);
  AddCommonControls("Alle Orientierungen", "Selektierte Orientierungen", "2133", "2274");
}

void CPropPageExportAOR::initializePage() {
  CPropPageExportBase::initializePage();
  if (VxProject* project = Project()) {
    static const eVxPhotoDispFormat columns[] = {VxPhotoDispId,  VxPhotoDispFileName, VxPhotoDispX,
                                                 VxPhotoDispY,   VxPhotoDispZ,        VxPhotoDispOmega,
                                                 VxPhotoDispPhi, VxPhotoDispKappaAOR, VxPhotoDispEnd};
    m_pList->SetFormat(columns);
    const eVxUnit unit = GetProjectUnit(project);
    // Only the three position columns get the project's unit; the angle columns keep the format
    // the list gives them.
    for (eVxPhotoDispFormat code : {VxPhotoDispX, VxPhotoDispY, VxPhotoDispZ}) m_pList->SetUnitFormat(code, unit, unit);
    m_pList->SetCameraList(project->GetCameraList());
    m_pList->SetPhotoList(project->GetPhotoList());
    Refresh(*m_pList);
  }
}

bool CPropPageExportAOR::Write(QString& reason) {
  VxProject* project = Project();
  if (!project) return true;
  // One photo that qualifies is enough, so the scan stops at the first. For "selected" a photo
  // needs both an orientation and flag 1: if the only oriented photo lacks the flag, nothing is
  // written and the page still closes.
  bool any = false;
  for (VxPhoto* photo = project->GetPhotoList()->First(); photo && !any; photo = photo->Next())
    any = photo->HasAOR() && (m_bAll || photo->IsFlagSet(1));
  // Without an orientation to write there is no file, and no failure.
  if (!any) return true;
  if (project->WriteAorFile(m_FileName.toStdWString().c_str(), true, m_bAll != 0)) return true;
  reason = WriteFailure(m_FileName);
  return false;
}

// ---- object points in a free format

CPropPageExportCoo::CPropPageExportCoo(CDlgVexaExportWizzard* wizard)
    : CPropPageExportBase(wizard, Extension(VexaFileTxt)) {
  setTitle(QStringLiteral("Objektpunkte in einem frei wählbaren Format speichern."));
  m_pList = new CCoordListCtrl(nullptr, this);
  m_pList->setObjectName(QStringLiteral("1730"));
  layout()->addWidget(m_pList);
  // The format row goes into the layout before the common controls and so stands between the list
  // and the radio buttons.
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Punktformat:"), this));
  m_pField = new CVxPointExportRichEditCtrl(this);
  m_pField->setObjectName(QStringLiteral("2282"));
  row->addWidget(m_pField, 1);
  auto* words = new QPushButton(QStringLiteral("Liste mit allen Bezeichnern..."), this);
  words->setObjectName(QStringLiteral("1951"));
  words->setAutoDefault(false);
  connect(words, &QPushButton::clicked, this, &CPropPageExportCoo::OnDefineFormat);
  row->addWidget(words);
  static_cast<QVBoxLayout*>(layout())->addLayout(row);
  AddCommonControls("Alle Objektpunkte", "Selektierte Objektpunkte", "1662", "2274");
}

void CPropPageExportCoo::initializePage() {
  CPropPageExportBase::initializePage();
  // ReadFromRegistry() is given no name, so SetName() has to come first. If no tokens result, as
  // when nothing was stored yet, a sample format keeps the field from starting empty.
  m_Sequenz.SetName(kCooFormatName);
  m_Sequenz.ReadFromRegistry();
  if (m_Sequenz.Size() == 0) m_Sequenz.CreateSample();
  // The field is bound to the member itself, so edits in it change m_Sequenz directly and Write()
  // needs no step to collect them.
  m_pField->SetSequenz(&m_Sequenz);
  if (VxProject* project = Project()) {
    static const eVxPointRWMask columns[] = {VxRWId, VxRWControlText, VxRWName, VxRWX,  VxRWY,  VxRWZ,
                                             VxRWDx, VxRWDy,          VxRWDz,   VxRWDs, VxRWEnd};
    m_pList->SetCoordList(project->GetCooList(), false);
    m_pList->SetFormat(columns);
    // Coordinates in the project's unit, their accuracies in millimetres.
    const eVxUnit unit = GetProjectUnit(project);
    for (eVxPointRWMask code : {VxRWX, VxRWY, VxRWZ}) m_pList->SetUnitFormat(code, unit, unit);
    for (eVxPointRWMask code : {VxRWDx, VxRWDy, VxRWDz, VxRWDs}) m_pList->SetUnitFormat(code, unit, VxUnitMillimeter);
    m_pList->EnableInplaceEdit(0);
    Refresh(*m_pList);
  }
}

// Only an accepted dialog changes m_Sequenz. The assignment bypasses the field, so the sequence is
// bound again to make the field show the new format.
void CPropPageExportCoo::OnDefineFormat() {
  VxPointExportTokenSequenz copy(m_Sequenz);
  if (!DoDlgDefinePointExportFormat(copy, this)) return;
  m_Sequenz = copy;
  m_pField->SetSequenz(&m_Sequenz);
}

bool CPropPageExportCoo::Write(QString& reason) {
  VxProject* project = Project();
  if (!project) return true;
  // Saved before the file is written, so the format is kept for the next run even when the writing
  // fails.
  m_Sequenz.SaveToRegistry(kCooFormatName);
  VxPointExportFormater formater;
  // Only kWriteFailed counts as an error; any other result closes the page. The name is passed as
  // UTF-8 here, while the other pages pass wide characters.
  if (formater.WriteToFile(project->GetCooList(), m_bAll != 0, m_FileName.toStdString(), m_Sequenz) !=
      VxPointExportFormater::kWriteFailed)
    return true;
  reason = WriteFailure(m_FileName);
  return false;
}

// ---- object points and point clouds

CPropPageExportPointCloud::CPropPageExportPointCloud(CDlgVexaExportWizzard* wizard)
    : CPropPageExportBase(wizard, Extension(VexaFilePts)) {
  setTitle(QStringLiteral("Punktwolken exportieren"));
  AddCommonControls("Alle Objektpunkte", "Im Projekt selektierte Objektpunkte", "1662", "2274");
  // AddCommonControls() has just named these buttons "2247" and "2248", so the names of this page
  // must be set after it.
  m_pAll->setObjectName(QStringLiteral("2271"));
  m_pSelected->setObjectName(QStringLiteral("2272"));
}

void CPropPageExportPointCloud::initializePage() {
  CPropPageExportBase::initializePage();
  // The list of the project's clouds comes from the application framework;
  // without it the active clouds are written as they are.
  VxProject* project = Project();
  // The list needs the project, which is not yet there in the constructor, so it is made on entry.
  // The null test keeps one list when the page is entered again; if the launcher returned none,
  // the next entry tries once more.
  if (m_pList == nullptr && project != nullptr && VxLaunch::CreatePointCloudList.IsSet()) {
    m_pList = VxLaunch::CreatePointCloudList(this, project);
    if (m_pList) {
      m_pList->setObjectName(QStringLiteral("2273"));
      // Index 0 puts the list above the controls that the constructor added, and the stretch of 1
      // gives it the spare height.
      static_cast<QVBoxLayout*>(layout())->insertWidget(0, m_pList, 1);
    }
  }
}

bool CPropPageExportPointCloud::Write(QString& reason) {
  VxProject* project = Project();
  if (!project) return true;
  if (project->MergeAndWritePointCloud(m_FileName.toStdWString().c_str(), true, m_bAll != 0) > 0) return true;
  // Nothing to write is no failure; a folder that does not take the file is.
  const QFileInfo folder(QFileInfo(m_FileName).absolutePath());
  // A result of 0 or less does not tell an empty export from a failed one, so the target decides.
  // A name that is itself a folder counts as failure too; its parent may be in order, and
  // WriteFailure() then says that the file cannot be created.
  if (folder.isDir() && folder.isWritable() && !QFileInfo(m_FileName).isDir()) return true;
  reason = WriteFailure(m_FileName);
  return false;
}

// ---- the wizard

CDlgVexaExportWizzard::CDlgVexaExportWizzard(const QString& caption, QWidget* parent, int firstPage) : QWizard(parent) {
  setWindowTitle(caption);
  m_pStart = new CPropPageExportStart(this);
  m_pImo = new CPropPageExportIMO(this);
  m_pAor = new CPropPageExportAOR(this);
  m_pCoo = new CPropPageExportCoo(this);
  m_pPointCloud = new CPropPageExportPointCloud(this);
  // The pages must be registered before setStartId(), which accepts only the id of an existing
  // page.
  AddPages();
  // An id other than kStartPage opens that export page directly. The start page is then skipped,
  // and the page has no Back button.
  setStartId(firstPage);
  setButtonText(QWizard::BackButton, QStringLiteral("< Zurück"));
  setButtonText(QWizard::NextButton, QStringLiteral("Weiter >"));
  setButtonText(QWizard::FinishButton, QStringLiteral("Fertig stellen"));
  setButtonText(QWizard::CancelButton, QStringLiteral("Abbrechen"));
  setOption(QWizard::NoBackButtonOnStartPage, true);
  resize(720, 520);
}

// Stores the mode as the start page last left it, which can be VxExportModeNone;
// VxReadExportWizardMode() turns that back into the default.
CDlgVexaExportWizzard::~CDlgVexaExportWizzard() { WriteSettingsInt(kExportWizardModeValue, m_nMode); }

void CDlgVexaExportWizzard::AddPages() {
  // The constructor ends up here, so a project can only be set on the finished wizard.
  m_pProject = nullptr;
  m_nMode = VxReadExportWizardMode();
  // setPage() hands the page to the wizard under a fixed id. The ids must be those of the enum,
  // because nextId() returns them.
  setPage(kStartPage, m_pStart);
  setPage(kImoPage, m_pImo);
  setPage(kAorPage, m_pAor);
  setPage(kCooPage, m_pCoo);
  setPage(kPointCloudPage, m_pPointCloud);
}

bool DoDlgVexaExportWizzard(VxProject* project, QWidget* parent) {
  if (!project) return false;
  CDlgVexaExportWizzard wizard(QStringLiteral("VEXAMETRIC 10 Objekte exportieren"), parent);
  // exec() shows the first page and thereby runs its initializePage(), which already reads the
  // project.
  wizard.m_pProject = project;
  return wizard.exec() == QDialog::Accepted;
}
