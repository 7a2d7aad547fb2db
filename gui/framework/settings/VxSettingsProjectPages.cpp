// The sheet's pages of the active project: Messschranken, Orientierung,
// Manipulation, CAD.

#include "compute/project/VxProject.h"
#include "core/base/VxLogger.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxModifierKeys.h"
#include "gui/common/VxPrompts.h"
#include "gui/framework/CVexaAppBaseStatic.h"
#include "gui/framework/CVexaSettings.h"
#include "gui/framework/VxPointLabelSequence.h"
#include "gui/framework/settings/VxSettingsPages.h"
#include "gui/framework/settings/VxSettingsSlots.h"
#include "gui/images/CPhotoComboBox.h"
#include "imaging/VexaGmImage.h"
#include "imaging/attributes/VxAttributeThumbnail.h"
#include "mfcutil/helpers/VxDataExchange.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Builds four property pages that edit the active project's settings and run bulk actions on its
// data. Constructors lay out controls whose object names are numeric ids; OnInitDialog later fills
// them and greys out what needs a project. Text fields travel through DoDataExchange, while spin
// buttons, combo boxes and check boxes write to their target directly from signal handlers. The
// defaults come from a freshly constructed VxProjectSettings. The Manipulation page changes the
// project at once, so its handlers take a backup first, which OnOK forgets and OnCancel restores.
QString ToQ(const String& text) { return QString::fromUtf8(text.chars()); }
String ToS(const QString& text) { return String(text.toUtf8().constData()); }

// The id becomes the object name in decimal, so Control<QPushButton>(1912) can find the button
// made with 1912. Auto-default is off because Qt would otherwise let Enter press the focused
// button instead of the dialog's default one.
QPushButton* MakeButton(QWidget* parent, int id, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::number(id));
  button->setAutoDefault(false);
  return button;
}

// A box laid over a range of grid cells is only a frame: the controls inside it are added to the
// same cells afterwards. It therefore has to be created before them, since Qt stacks later
// siblings on top.
QGroupBox* MakeGroup(QWidget* parent, int id, const QString& title) {
  auto* box = new QGroupBox(title, parent);
  box->setObjectName(QString::number(id));
  return box;
}

}  // namespace

// ---------------------------------------------------------------- Messschranken

CPropPageSettingsLimits::CPropPageSettingsLimits() : CVexaPropertyPage(QStringLiteral("Messschranken")) {
  // The frame spans grid rows 0 to 2. Row 0 is left free for its title and the two limits go into
  // rows 1 and 2; the second frame repeats this with rows 3 to 5.
  Grid()->addWidget(MakeGroup(this, 1870, QStringLiteral("Réseau")), 0, 0, 3, 3);
  AddLabel(1871, QStringLiteral("Schranke für die Erkennung eines Réseaukreuzes"), 1);
  AddEdit(1689, 1, 1);
  // The lambda asks for ProjectSettings() on each call instead of keeping a reference, so a click
  // reaches the settings that are current then, not those at construction. The step is 0.01.
  ConnectSpin<double>(
      AddSpin(1831, 1, 2), [this]() -> double& { return ProjectSettings().m_dReseauMeasure; }, 0.01, 0.0);
  AddLabel(1869, QStringLiteral("Fehlervektorschranke der Réseaumessung"), 2);
  AddEdit(1691, 2, 1);
  ConnectSpin<double>(
      AddSpin(1826, 2, 2), [this]() -> double& { return ProjectSettings().m_dReseauError; }, 0.01, 0.0);
  Grid()->addWidget(MakeGroup(this, 1855, QStringLiteral("Messung")), 3, 0, 3, 3);
  AddLabel(1860, QStringLiteral("Maximal erlaubte Punktabweichung im Objektraum, die ohne Warnung akzeptiert wird."),
           4);
  AddEdit(1661, 4, 1);
  ConnectSpin<double>(
      AddSpin(1817, 4, 2), [this]() -> double& { return ProjectSettings().m_dMeasureError; }, 0.1, 0.0);
  AddLabel(2195, QStringLiteral("Einheit Genauigkeit"), 5);
  auto* units = new QComboBox(this);
  units->setObjectName(QStringLiteral("2231"));
  Grid()->addWidget(units, 5, 1, 1, 2);
  // The empty row 6 takes all spare height, which keeps the rows above it together at the top.
  Grid()->setRowStretch(6, 1);
  // The project's accuracy unit changes at once: Cancel keeps it.
  connect(units, &QComboBox::activated, this, [this, units] {
    // Qt emits activated for a choice by the user, not for a selection made in code. SelectUnit in
    // OnInitDialog and SetDefaultValues therefore does not end up here and leaves the project's
    // unit alone.
    if (VxProject* project = Project()) project->SetAccuracyUnit(GetSelectedUnit(units));
  });
}

// Matches the guard in SetDefaultValues, which does nothing without a project.
bool CPropPageSettingsLimits::EnableDefaultButton() { return Project() != nullptr; }

// The unit list has to be filled before SelectUnit can pick an entry. Without a project every
// control is disabled, yet UpdateData still fills the fields, so ProjectSettings() must be usable
// in that case too.
void CPropPageSettingsLimits::OnInitDialog() {
  auto* units = Control<QComboBox>(2231);
  FillComboWithUnits(units);
  if (VxProject* project = Project())
    SelectUnit(units, project->GetAccuracyUnit());
  else
    Enable({1870, 1871, 1869, 1860, 1855, 1689, 1691, 1661, 1831, 1826, 1817, 2195, 2231}, false);
  UpdateData(false);
}

bool CPropPageSettingsLimits::DoDataExchange(bool save) {
  VxProjectSettings& p = ProjectSettings();
  ExchangeFormatted(save, Control<QLineEdit>(1689), p.m_dReseauMeasure, QStringLiteral("%2.3f [mm]"));
  ExchangeFormatted(save, Control<QLineEdit>(1691), p.m_dReseauError, QStringLiteral("%2.3f [mm]"));
  ExchangeFormatted(save, Control<QLineEdit>(1661), p.m_dMeasureError,
                    QStringLiteral("%2.3f ") + m_pSettings->GetUnitText(true));
  return true;
}

void CPropPageSettingsLimits::SetDefaultValues() {
  if (!Project()) return;
  // The default constructor of VxProjectSettings is the one source of default values, so a changed
  // initial value there also changes what this button restores. Fields are copied one by one to
  // leave the settings of the other pages untouched.
  const VxProjectSettings fresh;
  ProjectSettings().m_dReseauMeasure = fresh.m_dReseauMeasure;
  ProjectSettings().m_dReseauError = fresh.m_dReseauError;
  ProjectSettings().m_dMeasureError = fresh.m_dMeasureError;
  auto* units = Control<QComboBox>(2231);
  SelectUnit(units, VxUnitMillimeter);  // shown only: the project keeps its unit
  UpdateData(false);
}

// ---------------------------------------------------------------- Orientierung

CPropPageSettingsOrient::CPropPageSettingsOrient() : CVexaPropertyPage(QStringLiteral("Orientierung")) {
  // One grid row: the ids of its label, edit field and spin button, and the label's UTF-8 text.
  // The ids recur in OnInitDialog and DoDataExchange, so a new row must be added there as well.
  struct Row {
    int label, edit, spin;
    const char* text;
  };
  const Row rows[] = {
      {1856, 2110, 1802, "Aktualisierungsschranke für Punktkoordinaten und Kamerastandorte. (Maximale Differenz)"},
      {1857, 1686, 1828, "Fehlervektorschranke für die Relative Orientierung"},
      {1858, 1631, 1792, "Fehlervektorschranke für die Absolute Orientierung"},
      {1837, 1639, 1808, "Maximale Anzahl Iterationsschritte bis Abbruch"},
      {1838, 1641, 1809, "Zusätzliche Iterationsschritte bei einer Kamerakalibrierung"},
      {1839, 1638, 1800, "Bildkoordinatengenauigkeit (Gewichtung)"},
      {1840, 1643, 1810, "Genauigkeit der Passpunkte (Gewichtung)"},
      {1841, 1640, 1807, "Schranke Anzeige Bildkoordinatenabweichungen"},
  };
  int line = 0;
  for (const Row& r : rows) {
    // The group holds the five bundle rows (grid rows 4 to 8) below its title row.
    if (line == 3) Grid()->addWidget(MakeGroup(this, 1833, QStringLiteral("Bündelausgleichung")), line, 0, 6, 3);
    const int row = line < 3 ? line : line + 1;
    AddLabel(r.label, QString::fromUtf8(r.text), row);
    AddEdit(r.edit, row, 1);
    AddSpin(r.spin, row, 2);
    ++line;
  }
  AddLabel(1859, QStringLiteral("Startwerte für Relative Orientierung"), 9);
  auto* mode = new QComboBox(this);
  mode->setObjectName(QStringLiteral("2238"));
  mode->addItems({QStringLiteral("Automatisch"), QStringLiteral("Kappa (Drehung)"), QStringLiteral("Manuell")});
  Grid()->addWidget(mode, 9, 1, 1, 2);
  Grid()->setRowStretch(10, 1);
  // The index itself is the stored value: 0, 1 or 2 in the order of the entries above. Reordering
  // the entries would change the meaning of settings already stored. The value belongs to the
  // general settings, so no project is needed.
  connect(mode, &QComboBox::activated, this, [this](int index) {
    if (m_pSettings) General().m_nRelorStartValues = index;
  });

  // Binds a spin button to one double field through a member pointer, which is applied to
  // ProjectSettings() at each call. The buttons are looked up by id, so these calls must follow
  // the loop that creates them. Field is captured by value because the inner lambda outlives this
  // constructor.
  const auto real = [this](int spin, double VxProjectSettings::*field, double step) {
    ConnectSpin<double>(
        Control<CSpinButtons>(spin), [this, field]() -> double& { return ProjectSettings().*field; }, step, 0.0);
  };
  real(1802, &VxProjectSettings::m_dOrientUpdate, 0.1);
  real(1828, &VxProjectSettings::m_dRelorSigma0, 0.01);
  real(1792, &VxProjectSettings::m_dOrientAbsor, 0.1);
  real(1800, &VxProjectSettings::m_dBundleBikoPrec, 0.01);
  real(1810, &VxProjectSettings::m_dBundlePtPrec, 0.01);
  real(1807, &VxProjectSettings::m_dBundleBiko, 0.01);
  // The two iteration counts are integers, so they cannot go through the helper for doubles; they
  // move in whole steps of 1.
  ConnectSpin<int>(
      Control<CSpinButtons>(1808), [this]() -> int& { return ProjectSettings().m_nBundleIterat; }, 1, 0);
  ConnectSpin<int>(
      Control<CSpinButtons>(1809), [this]() -> int& { return ProjectSettings().m_nBundleCamIterat; }, 1, 0);
}

bool CPropPageSettingsOrient::EnableDefaultButton() { return Project() != nullptr; }

void CPropPageSettingsOrient::OnInitDialog() {
  const int mode = General().m_nRelorStartValues;
  // A stored value other than 1 or 2, such as -1 or 5, is shown as entry 0. The stored value
  // itself stays as it is until the user picks an entry.
  Control<QComboBox>(2238)->setCurrentIndex(mode == 1 || mode == 2 ? mode : 0);
  if (!Project())
    Enable({1856, 1857, 1858, 1859, 2110, 1686, 1631, 1802, 1828, 1792, 1833, 1837, 1838,
            1839, 1840, 1841, 1639, 1641, 1638, 1643, 1640, 1800, 1807, 1808, 1809, 1810},
           false);
  // The start values stay usable without a project.
  Enable({2238}, true);
  UpdateData(false);
}

// The three formatted limits are exchanged first. The plain numbers follow in a chain that stops
// at the first one to return false: if 1639 fails, the four fields after it are not exchanged and
// the page reports false.
bool CPropPageSettingsOrient::DoDataExchange(bool save) {
  VxProjectSettings& p = ProjectSettings();
  const QString unit = m_pSettings->GetUnitText(true);
  ExchangeFormatted(save, Control<QLineEdit>(2110), p.m_dOrientUpdate, QStringLiteral("%2.4f ") + unit);
  ExchangeFormatted(save, Control<QLineEdit>(1686), p.m_dRelorSigma0, QStringLiteral("%2.3f [mm]"));
  ExchangeFormatted(save, Control<QLineEdit>(1631), p.m_dOrientAbsor, QStringLiteral("%2.4f ") + unit);
  return ExchangeNumber(save, Control<QLineEdit>(1639), p.m_nBundleIterat) &&
         ExchangeNumber(save, Control<QLineEdit>(1641), p.m_nBundleCamIterat) &&
         ExchangeNumber(save, Control<QLineEdit>(1638), p.m_dBundleBikoPrec) &&
         ExchangeNumber(save, Control<QLineEdit>(1643), p.m_dBundlePtPrec) &&
         ExchangeNumber(save, Control<QLineEdit>(1640), p.m_dBundleBiko);
}

// Resets the eight project values only. The start values for the relative orientation are part of
// the general settings and keep the user's choice.
void CPropPageSettingsOrient::SetDefaultValues() {
  if (!Project()) return;
  const VxProjectSettings fresh;
  VxProjectSettings& p = ProjectSettings();
  p.m_dOrientUpdate = fresh.m_dOrientUpdate;
  p.m_dRelorSigma0 = fresh.m_dRelorSigma0;
  p.m_dOrientAbsor = fresh.m_dOrientAbsor;
  p.m_nBundleIterat = fresh.m_nBundleIterat;
  p.m_nBundleCamIterat = fresh.m_nBundleCamIterat;
  p.m_dBundleBikoPrec = fresh.m_dBundleBikoPrec;
  p.m_dBundlePtPrec = fresh.m_dBundlePtPrec;
  p.m_dBundleBiko = fresh.m_dBundleBiko;
  UpdateData(false);
}

// ---------------------------------------------------------------- Manipulation

CPropPageSettingsExtras::CPropPageSettingsExtras() : CVexaPropertyPage(QStringLiteral("Manipulation")) {
  // One button of a group: its id, its UTF-8 label and the member function that a click calls.
  struct Action {
    int id;
    const char* text;
    void (CPropPageSettingsExtras::*handler)();
  };
  const Action orientation[] = {
      {1567, "Nur berechnete Objektpunkte löschen", &CPropPageSettingsExtras::OnDeleteComputedPoints},
      {1565, "Alle Objektpunkte löschen", &CPropPageSettingsExtras::OnDeleteAllPoints},
      {1566, "Photoorientierungen rücksetzen", &CPropPageSettingsExtras::OnResetOrientations},
      {2224, "Projekt Objektpunkte überprüfen", &CPropPageSettingsExtras::OnCheckObjectPoints},
  };
  const Action management[] = {
      {1588, "Kameraliste aus Projekt generieren", &CPropPageSettingsExtras::OnGenerateCameraList},
      {1558, "Pfad zu Bilddateien ändern", &CPropPageSettingsExtras::OnChangePhotoPath},
  };
  // The actions parameter is generic because the two tables are arrays of different length, and so
  // of different types. Here the group box is the real parent of its buttons, with its own
  // vertical layout, so disabling the box disables them too.
  const auto addGroup = [this](int id, const QString& title, const auto& actions, int row) {
    QGroupBox* box = MakeGroup(this, id, title);
    auto* layout = new QVBoxLayout(box);
    for (const Action& action : actions) {
      QPushButton* button = MakeButton(box, action.id, QString::fromUtf8(action.text));
      connect(button, &QPushButton::clicked, this, action.handler);
      layout->addWidget(button);
    }
    Grid()->addWidget(box, row, 0);
  };
  addGroup(1865, QStringLiteral("Orientierung"), orientation, 0);
  addGroup(1853, QStringLiteral("Verwaltung"), management, 1);
  // This button stands outside both groups and is missing from the disabled ids in OnInitDialog,
  // because the thumbnail folder does not depend on a project.
  QPushButton* thumbnails = MakeButton(this, 2075, QStringLiteral("Thumbnails verwalten (z.B. löschen)"));
  connect(thumbnails, &QPushButton::clicked, this, &CPropPageSettingsExtras::OnManageThumbnails);
  Grid()->addWidget(thumbnails, 2, 0);
  Grid()->setRowStretch(3, 1);
}

void CPropPageSettingsExtras::OnInitDialog() {
  if (!Project()) Enable({1567, 1565, 1566, 1588, 1558, 2224, 1865, 1853}, false);
  UpdateData(false);
}

// The actions have already changed the project when the sheet is accepted, so all that is left is
// to drop the saved state.
void CPropPageSettingsExtras::OnOK() { m_Backup.Forget(); }

// Brings back the state saved by Take. An action on this page that changes the project must call
// Take before its first change, or Cancel has no earlier state to return to.
void CPropPageSettingsExtras::OnCancel() { m_Backup.Restore(); }

// Image measurements are held both in a list of the project and in one list per photo, so both
// kinds are emptied. Nothing happens unless Ctrl is down at the moment of the call. The callers
// have taken the backup by then.
void CPropPageSettingsExtras::DeleteImageMeasurementsOnCtrl() {
  VxProject* project = Project();
  if (!project || !VxGetModifierKeys().ctrl) return;
  project->DestroyImo();
  for (VxPhoto* photo = project->GetPhotoList()->First(); photo; photo = photo->Next()) photo->GetImoList()->Destroy();
}

namespace {

// A point with control flags 0 counts as computed; one with any other value counts as a control
// point. Flags of 0, 0 and 1 give a count of 2.
int CountComputedPoints(VxProject& project) {
  int count = 0;
  for (const VxPoint* point = project.GetCooList()->First(); point; point = point->Next())
    count += point->GetControlFlags() == 0 ? 1 : 0;
  return count;
}

// Adds the project's own list to the lists of all photos, the same lists that
// DeleteImageMeasurementsOnCtrl empties. With 5 in the project and photos holding 10 and 7 the
// result is 22.
int CountImageMeasurements(VxProject& project) {
  int count = project.GetImoList()->Count();
  for (VxPhoto* photo = project.GetPhotoList()->First(); photo; photo = photo->Next())
    count += photo->GetImoList()->Count();
  return count;
}

}  // namespace

// Returns true when the deletion may go ahead. Project() is dereferenced unchecked, so callers
// must test it first, as both do on the left side of their condition. If there is nothing to
// delete, no question is put.
bool CPropPageSettingsExtras::AskDeletePoints(bool computedOnly) {
  VxProject& project = *Project();
  const int points = computedOnly ? CountComputedPoints(project) : project.GetCooList()->Count();
  const int measurements = VxGetModifierKeys().ctrl ? CountImageMeasurements(project) : 0;
  if (points == 0 && measurements == 0) return true;  // nothing goes
  QString text = computedOnly ? QStringLiteral("%1 berechnete Objektpunkte löschen? Die Passpunkte bleiben erhalten.")
                              : QStringLiteral("Alle %1 Objektpunkte löschen?");
  text = text.arg(points);
  // Each part has its own number filled in before the parts are joined. 12 points and 30
  // measurements give a first line with 12 and a second line with 30; without measurements the
  // second line is left out.
  if (measurements > 0) text += QStringLiteral("\nAuch alle %1 Bildmessungen werden gelöscht.").arg(measurements);
  return VxPrompts::Question(text, false);
}

// The order matters: ask, save, then delete. A refusal leaves before the backup is touched, and
// the backup has to precede both deletions to contain the points as well as the measurements.
void CPropPageSettingsExtras::OnDeleteComputedPoints() {
  if (!Project() || !AskDeletePoints(true)) return;
  m_Backup.Take(Project());
  DeleteImageMeasurementsOnCtrl();
  Project()->DeleteAllCoo(true);
}

// Same sequence as OnDeleteComputedPoints, but the false passed on makes the control points go as
// well.
void CPropPageSettingsExtras::OnDeleteAllPoints() {
  if (!Project() || !AskDeletePoints(false)) return;
  m_Backup.Take(Project());
  DeleteImageMeasurementsOnCtrl();
  Project()->DeleteAllCoo(false);
}

void CPropPageSettingsExtras::OnResetOrientations() {
  VxProject* project = Project();
  if (!project) return;
  int oriented = 0;
  for (const VxPhoto* photo = project->GetPhotoList()->First(); photo; photo = photo->Next())
    oriented += photo->HasAOR() ? 1 : 0;
  // The question names the number of photos that have an orientation. With none there is nothing
  // to lose, so the reset runs without asking.
  if (oriented > 0 &&
      !VxPrompts::Question(QStringLiteral("Die Orientierungen von %1 Bildern zurücksetzen?").arg(oriented), false))
    return;
  m_Backup.Take(project);
  project->DeletePhotoAor();
}

// Unlike the deletions this runs without a question; the backup is taken before the list is
// regenerated.
void CPropPageSettingsExtras::OnGenerateCameraList() {
  VxProject* project = Project();
  if (!project) return;
  m_Backup.Take(project);
  project->GenerateCamerasFromProject(false);
  // Accepting the sheet must not replace the new list by the camera file.
  m_pSettings->m_bCameraFileChanged = 0;
  // The list is not shown on this page: the log says what became of it.
  VxApplicationLogger::Log(1, "Kameraliste aus den Bildern des Projekts erzeugt: %d Kameras",
                           project->GetCameraList()->Count());
}

void CPropPageSettingsExtras::OnChangePhotoPath() {
  VxProject* project = Project();
  if (!project) return;
  // Ctrl skips the folder dialog and hands the project an empty path instead.
  if (VxGetModifierKeys().ctrl) {
    m_Backup.Take(project);
    project->ChangePathToPhotos(String());
    return;
  }
  const QString folder = VxPrompts::FolderName(
      this, QStringLiteral("Klicken Sie auf den Ordner der jetzt die Bilder ihres Projektes enthält."),
      ToQ(project->GetProjectFolder()));
  // A dismissed dialog yields an empty name. Leaving here, before Take, keeps both the project and
  // the backup as they were.
  if (folder.isEmpty()) return;
  m_Backup.Take(project);
  project->ChangePathToPhotos(ToS(folder));
}

// The folder may not exist yet, so it is created before the desktop is asked to show it; mkpath
// also succeeds when it is already there. fromLocalFile builds a proper file URL from a path with
// drive letters or blanks.
void CPropPageSettingsExtras::OnManageThumbnails() {
  const QString folder = QString::fromStdString(VxAttributeThumbnail::GetTempFolderThumbPath());
  QDir().mkpath(folder);
  QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void CPropPageSettingsExtras::OnCheckObjectPoints() {
  if (Project()) VxLaunch::RunDlgFixImoUsingVWS(CVexaAppBaseStatic::GetMeasureObject());
}

// ---------------------------------------------------------------- CAD

namespace {
// Gives the order of the combo box entries. Each entry carries its code as item data and the code
// is what gets stored, so the order can change without affecting saved settings.
const int kFormatCodes[] = {GmTypeBMP, GmTypeJPEG, GmTypeTIFF};

// Prefers the description supplied by the imaging library and falls back to a short name if the
// format is unknown or has none. The last branch catches every code other than BMP and JPEG, so a
// further entry in kFormatCodes needs a branch of its own.
QString FormatText(int code) {
  const VexaGmImageFormat* format = VexaGmImage::GetFormat(static_cast<VexaGmImageType>(code));
  if (format && !format->description.empty()) return QString::fromStdString(format->description);
  return code == GmTypeBMP    ? QStringLiteral("BMP")
         : code == GmTypeJPEG ? QStringLiteral("JPEG")
                              : QStringLiteral("TIFF");
}
}  // namespace

CPropPageSettingsCAD::CPropPageSettingsCAD() : CVexaPropertyPage(QStringLiteral("CAD")) {
  Grid()->addWidget(MakeGroup(this, 1910, QStringLiteral("Speicherort")), 0, 0, 4, 3);
  AddCheck(1933, QStringLiteral("Bilder in das selbe Verzeichnis wie das der Zeichnung abspeichern."), 1);
  AddLabel(1911, QStringLiteral("Verzeichnis in das die Bilder abgespeichert werden sollen:"), 2, 0, 3);
  AddEdit(1909, 3, 0, 2);
  Grid()->addWidget(MakeButton(this, 1912, QStringLiteral("...")), 3, 2);

  Grid()->addWidget(MakeGroup(this, 1934, QStringLiteral("Entzerrte Bilder")), 4, 0, 4, 3);
  AddCheck(1620, QStringLiteral("&Pixeleffekt reduzieren"), 5);
  AddLabel(1913, QStringLiteral("Pixelgrösse in Objekteinheiten (0: optimale Auflösung für jedes entzerrte Bild):"), 6);
  AddEdit(1914, 6, 1);
  ConnectSpin<double>(
      AddSpin(1915, 6, 2), [this]() -> double& { return ProjectSettings().m_dCadVxspPixelSize; }, 0.001, 0.0);
  AddLabel(2129, QStringLiteral("Dateiformat entzerrter Bilder:"), 7);
  auto* formats = new QComboBox(this);
  formats->setObjectName(QStringLiteral("2128"));
  Grid()->addWidget(formats, 7, 1, 1, 2);

  AddCheck(1952, QStringLiteral("Übertragene Punkte beschriften."), 8);
  AddLabel(1953, QStringLiteral("Punktbeschriftung:"), 9);
  // Row 10 between the label text and this button stays empty here; CreateLabelEditor fills it.
  Grid()->addWidget(MakeButton(this, 1951, QStringLiteral("Liste mit allen Bezeichnern...")), 11, 2);
  Grid()->setRowStretch(12, 1);

  // Qt emits clicked for user actions and not for setChecked, so loading the page does not write
  // back. ApplyEnabling follows because this choice decides whether the folder fields can be used.
  connect(Control<QCheckBox>(1933), &QCheckBox::clicked, this, [this](bool on) {
    if (Project()) ProjectSettings().m_nCadVxspDrawingPath = on ? 1 : 0;
    ApplyEnabling();
  });
  connect(Control<QCheckBox>(1620), &QCheckBox::clicked, this, [this](bool on) {
    if (Project()) ProjectSettings().m_nCadVxspAntialias = on ? 1 : 0;
  });
  // The label sequence hangs on the settings object, not on the project, so the switch works
  // without a project. The sequence may be null.
  connect(Control<QCheckBox>(1952), &QCheckBox::clicked, this, [this](bool on) {
    if (m_pSettings->m_pPointTextSequenz) m_pSettings->m_pPointTextSequenz->SetActive(on);
    ApplyEnabling();
  });
  // Stores the entry's format code rather than its position in the list.
  connect(formats, &QComboBox::activated, this,
          [this, formats](int index) { ProjectSettings().m_nCadVxspImageFormatV8 = formats->itemData(index).toInt(); });
  // Each keystroke is stored at once. textEdited stays silent when the program sets the text, so
  // UpdateData(false) does not trigger another save through this handler.
  connect(Control<QLineEdit>(1914), &QLineEdit::textEdited, this, [this] { UpdateData(true); });
  connect(Control<QPushButton>(1912), &QPushButton::clicked, this, &CPropPageSettingsCAD::OnFolderButton);
  connect(Control<QPushButton>(1951), &QPushButton::clicked, this, &CPropPageSettingsCAD::OnFormatPointText);
}

bool CPropPageSettingsCAD::EnableDefaultButton() { return Project() != nullptr; }

// Can be called again to rebuild the editor: deleting the old widget also takes it out of the
// layout, which frees row 10 for the new one. If no editor is registered, a label takes its place.
void CPropPageSettingsCAD::CreateLabelEditor() {
  delete m_pLabelEditor;
  VxPointLabelSequence* sequence = m_pSettings->m_pPointTextSequenz.get();
  if (VxLaunch::CreatePointLabelEditor.IsSet()) {
    m_pLabelEditor = VxLaunch::CreatePointLabelEditor(this, sequence);
  } else {
    auto* placeholder = new QLabel(QStringLiteral("(Punktbeschriftung in dieser Version nicht verfügbar)"), this);
    placeholder->setProperty("placeholder", true);
    m_pLabelEditor = placeholder;
  }
  m_pLabelEditor->setObjectName(QStringLiteral("1949"));
  Grid()->addWidget(m_pLabelEditor, 10, 0, 1, 3);
}

// The formats must be in the list before SelectFormat searches it, and the label editor must exist
// before ApplyEnabling sets its state. The two project check boxes are filled by hand because
// DoDataExchange covers only the text fields.
void CPropPageSettingsCAD::OnInitDialog() {
  auto* formats = Control<QComboBox>(2128);
  for (int code : kFormatCodes) formats->addItem(FormatText(code), code);
  CreateLabelEditor();
  if (Project()) {
    Exchange(false, Control<QCheckBox>(1620), ProjectSettings().m_nCadVxspAntialias);
    Exchange(false, Control<QCheckBox>(1933), ProjectSettings().m_nCadVxspDrawingPath);
  }
  VxPointLabelSequence* sequence = m_pSettings->m_pPointTextSequenz.get();
  Control<QCheckBox>(1952)->setChecked(sequence && sequence->IsActive());
  SelectFormat(ProjectSettings().m_nCadVxspImageFormatV8);
  UpdateData(false);
  ApplyEnabling();
}

// findData returns -1 for a code that is not in the list; the BMP entry is then shown. Selecting
// in code does not emit activated, so the stored code is not altered by this.
void CPropPageSettingsCAD::SelectFormat(int code) {
  auto* formats = Control<QComboBox>(2128);
  const int index = formats->findData(code);
  formats->setCurrentIndex(index >= 0 ? index : formats->findData(static_cast<int>(GmTypeBMP)));
}

// Carries the folder and the pixel size only; the check boxes and the format are stored by their
// own handlers. With %3.4f a pixel size of 0.5 reads "0.5000" followed by the unit text.
bool CPropPageSettingsCAD::DoDataExchange(bool save) {
  VxProjectSettings& p = ProjectSettings();
  DDX_Text(save, Control<QLineEdit>(1909), p.m_CadVxspPath);
  ExchangeFormatted(save, Control<QLineEdit>(1914), p.m_dCadVxspPixelSize,
                    QStringLiteral("%3.4f ") + m_pSettings->GetUnitText(true));
  return true;
}

// Has to run after each change to the folder choice or the label switch, as the state of other
// controls depends on them. The folder fields need a project and a drawing path flag of 0; with 1
// the pictures go beside the drawing and the folder is not used.
void CPropPageSettingsCAD::ApplyEnabling() {
  const bool project = Project() != nullptr;
  Enable({1910, 1933, 1934, 1620, 1913, 1914, 1915, 2129, 2128}, project);
  Enable({1911, 1909, 1912}, project && ProjectSettings().m_nCadVxspDrawingPath == 0);
  const VxPointLabelSequence* sequence = m_pSettings->m_pPointTextSequenz.get();
  const bool labels = sequence && sequence->IsActive();
  Enable({1953, 1951}, labels);
  if (m_pLabelEditor) m_pLabelEditor->setEnabled(labels && !m_pLabelEditor->property("placeholder").toBool());
}

void CPropPageSettingsCAD::OnFolderButton() {
  if (!Project()) return;
  const QString folder = VxPrompts::FolderName(
      this, QStringLiteral("Klicken Sie auf den Ordner der die entzerrten Bilder aufnehmen soll."),
      ToQ(ProjectSettings().m_CadVxspPath));
  if (folder.isEmpty()) return;
  // The new path goes straight into the settings, and UpdateData(false) then shows it. That call
  // rewrites the pixel size field too, whose typed text was already stored by its textEdited
  // handler.
  ProjectSettings().m_CadVxspPath = ToS(folder);
  UpdateData(false);
}

// The dialog works on the sequence itself. When it reports a change, the editor is rebuilt so that
// it shows the new content.
void CPropPageSettingsCAD::OnFormatPointText() {
  VxPointLabelSequence* sequence = m_pSettings->m_pPointTextSequenz.get();
  if (sequence && VxLaunch::DoDlgFormatPointText(*sequence)) CreateLabelEditor();
}

// Resets the five project values of this page and leaves the label sequence alone, since that
// belongs to the settings object.
void CPropPageSettingsCAD::SetDefaultValues() {
  if (!Project()) return;
  const VxProjectSettings fresh;
  VxProjectSettings& p = ProjectSettings();
  p.m_nCadVxspDrawingPath = fresh.m_nCadVxspDrawingPath;
  p.m_CadVxspPath = fresh.m_CadVxspPath;
  p.m_nCadVxspAntialias = fresh.m_nCadVxspAntialias;
  p.m_dCadVxspPixelSize = fresh.m_dCadVxspPixelSize;
  p.m_nCadVxspImageFormatV8 = fresh.m_nCadVxspImageFormatV8;
  UpdateData(false);
  // UpdateData has refreshed just the two text fields, so the check boxes are set separately.
  // ApplyEnabling comes after them because the folder flag may have changed.
  Exchange(false, Control<QCheckBox>(1620), p.m_nCadVxspAntialias);
  Exchange(false, Control<QCheckBox>(1933), p.m_nCadVxspDrawingPath);
  ApplyEnabling();
  SelectFormat(GmTypeBMP);
}
