// The sheet's pages of process-wide settings: Allgemein, Bilder, Farben.

#include "compute/project/VxProject.h"
#include "gui/common/CHistoryCombo.h"
#include "gui/common/VxColourSetting.h"
#include "gui/common/VxModifierKeys.h"
#include "gui/framework/CVexaSettings.h"
#include "gui/framework/settings/CDlgSettings.h"
#include "gui/framework/settings/VxSettingsPages.h"
#include "gui/framework/settings/VxSettingsSlots.h"
#include "gui/images/VxExifTagCombo.h"
#include "gui/measure/VxMeasureFileDialogs.h"
#include "mfcutil/colour/CColourPicker.h"
#include "mfcutil/colour/CColourPopup.h"
#include "mfcutil/helpers/VxDataExchange.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cctype>
#include <string>

namespace {

// Text crosses between QString and String as UTF-8 in both directions, so umlauts in file names
// survive the round trip.
QString ToQ(const String& text) { return QString::fromUtf8(text.chars()); }
String ToS(const QString& text) { return String(text.toUtf8().constData()); }

// A réseau file of the digital cameras: measured automatically on insert.
bool IsDigicamReseau(const QString& path) {
  // Compared in lower case, so the spelling does not matter: "UserDigiCam.dres" is found at index
  // 4.
  const qsizetype at = path.toLower().indexOf(QStringLiteral("digicam.dres"));
  return at > 0;
}

// The number becomes the object name because Control<QPushButton>(id) looks the button up by it
// when the clicks are connected.
QPushButton* AddButton(QWidget* page, QGridLayout* grid, int id, const QString& text, int row, int column) {
  auto* button = new QPushButton(text, page);
  button->setObjectName(QString::number(id));
  // In a QDialog an auto-default button would be pressed by Enter typed in a field; this keeps
  // Enter from opening a file dialog.
  button->setAutoDefault(false);
  grid->addWidget(button, row, column);
  return button;
}

}  // namespace

// ---------------------------------------------------------------- Allgemein

CPropPageSettingsCommon::CPropPageSettingsCommon() : CVexaPropertyPage(QStringLiteral("Allgemein")) {
  // Controls sharing a grid row pass the same number; the last one of the row moves it on with
  // row++.
  int row = 0;
  AddCheck(1622, QStringLiteral("Zuletzt bearbeitetes Projekt nach dem Start automatisch laden"), row++);
  AddCheck(1621, QStringLiteral("Bilder eines Projektes automatisch wieder laden"), row++);
  AddCheck(1624, QStringLiteral("Aktuelles Projekt periodisch sichern:"), row, 0, 1);
  AddEdit(2208, row, 1);
  // The field is passed as a function because the copy is not set yet while the page is built; it
  // is looked up at each click. Step 1 and lower limit 0: 10 goes to 11 or 9, while 0 stepped down
  // gives -1 and is raised to 0.
  ConnectSpin<int>(
      AddSpin(1805, row++, 2), [this]() -> int& { return General().m_nBackupInterval; }, 1, 0);
  AddLabel(0, QStringLiteral("Anzahl Sicherungskopien:"), row);
  AddEdit(2207, row, 1);
  ConnectSpin<int>(
      AddSpin(1804, row++, 2), [this]() -> int& { return General().m_nBackupCopies; }, 1, 0);
  AddCheck(1935, QStringLiteral("Detailliertes Ablaufprotokoll erstellen."), row++);
  AddCheck(2277, QStringLiteral("Bei eingefügten Bildern neue Bildnummern vergeben"), row++);
  AddCheck(2278, QStringLiteral("Bei eingefügten Punktwolken neue Nummern vergeben"), row++);
  AddCheck(2127, QStringLiteral("Messungen mit einem Signalton bestätigen"), row++);

  AddLabel(0, QStringLiteral("Kameradatei:"), row++);
  m_pCameraFiles = new CHistoryCombo(this);
  m_pCameraFiles->setObjectName(QStringLiteral("1649"));
  Grid()->addWidget(m_pCameraFiles, row, 0, 1, 2);
  AddButton(this, Grid(), 1612, QStringLiteral("..."), row++, 2);
  AddLabel(0, QStringLiteral("Standardkamera:"), row++);
  // A factory set in the slot supplies the chooser, otherwise the plain one is used. The page owns
  // the chooser through m_pCameraChoice and talks to it just through the VxCameraChoice interface,
  // so the rest of the page is the same for both.
  m_pCameraChoice.reset(VxLaunch::CreateCameraChoice.IsSet() ? VxLaunch::CreateCameraChoice(this)
                                                             : new VxPlainCameraChoice(this));
  m_pCameraChoice->Widget()->setObjectName(QStringLiteral("1985"));
  Grid()->addWidget(m_pCameraChoice->Widget(), row++, 0, 1, 3);
  AddCheck(2126, QStringLiteral("Kamera falls möglich automatisch zuordnen, sonst Standardkamera"), row++);
  AddLabel(0, QStringLiteral("Exiftag  Zusatz Information:"), row);
  m_pExif = new QComboBox(this);
  m_pExif->setObjectName(QStringLiteral("2217"));
  Grid()->addWidget(m_pExif, row++, 1, 1, 2);
  AddLabel(0, QStringLiteral("Standard Réseau:"), row++);
  AddEdit(1650, row, 0, 2);
  AddButton(this, Grid(), 1613, QStringLiteral("..."), row++, 2);
  // The empty row below the last control takes the spare height, which keeps the controls together
  // at the top.
  Grid()->setRowStretch(row, 1);

  connect(Control<QPushButton>(1612), &QPushButton::clicked, this, &CPropPageSettingsCommon::OnCameraFileButton);
  connect(Control<QPushButton>(1613), &QPushButton::clicked, this, &CPropPageSettingsCommon::OnReseauButton);
  connect(m_pCameraFiles, &QComboBox::currentIndexChanged, this, &CPropPageSettingsCommon::OnCameraFileSelected);
  // The chosen camera goes straight into the copy, as DoDataExchange does not carry it. The check
  // covers a change signalled before the sheet has set the copy.
  m_pCameraChoice->SetChangeHandler([this] {
    if (m_pSettings)
      m_pSettings->m_GeneralSettings.m_nDefaultCameraId = static_cast<int>(m_pCameraChoice->SelectedCameraId());
  });
  // Stored at once like the camera. Code that fills or selects in this box blocks its signals, or
  // this handler would answer as if the user had chosen.
  connect(m_pExif, &QComboBox::currentIndexChanged, this, [this] {
    if (m_pSettings) m_pSettings->m_GeneralSettings.m_nExifInfoTag = GetSelectedExifTag(m_pExif);
  });
}

// Defined here rather than in the header, where VxCameraChoice is just declared: the unique_ptr
// needs the complete type to delete it.
CPropPageSettingsCommon::~CPropPageSettingsCommon() = default;

// Rebuilds the page's own camera list from the file named in the copy, then has the chooser show
// it and select the default camera. Needs the copy to be set. An empty file name leaves the list
// empty.
void CPropPageSettingsCommon::ReadCameraFile() {
  m_CameraList.Destroy();
  const String& file = General().m_DefaultCameraFile;
  if (file.length() > 0) m_CameraList.Read(file.chars());
  m_pCameraChoice->SetCameraList(&m_CameraList);
  m_pCameraChoice->SelectCamera(static_cast<unsigned int>(General().m_nDefaultCameraId));
  // Raised on each read, whatever caused it. The first fill reads too and therefore clears the
  // flag as its last step; a read placed after that step would count as a change.
  m_pSettings->m_bCameraFileChanged = 1;
}

void CPropPageSettingsCommon::OnInitDialog() {
  ReadCameraFile();
  {
    // Adding the first entry to an empty combo box changes its index. Unblocked, the handler would
    // write that passing selection over the tag stored in the copy.
    const QSignalBlocker block(m_pExif);
    FillComboBox(m_pExif,
                 {ExifTagNone, ExifTagArtist, ExifTagComment, static_cast<eExifTag>(57), ExifTagIptcCaption,
                  static_cast<eExifTag>(59), static_cast<eExifTag>(67)},
                 static_cast<eExifTag>(General().m_nExifInfoTag));
  }
  m_pCameraFiles->LoadHistory(QStringLiteral("HistoryCameraFile"));
  const QString cameraFile = ToQ(General().m_DefaultCameraFile);
  // An empty history gets the stored file as its entry, so that the selection below has something
  // to find.
  if (m_pCameraFiles->count() == 0 && !cameraFile.isEmpty()) m_pCameraFiles->AddString(cameraFile);
  m_pCameraFiles->SelectString(cameraFile);
  UpdateData(false);
  // Merely opening the sheet never reloads the project's cameras.
  m_pSettings->m_bCameraFileChanged = 0;
}

// Runs in both directions. Camera file, default camera and Exif tag are missing here because their
// handlers write to the copy themselves.
bool CPropPageSettingsCommon::DoDataExchange(bool save) {
  VxGeneralVexaSettings& g = General();
  Exchange(save, Control<QCheckBox>(1622), g.m_nLoadLastProject);
  Exchange(save, Control<QCheckBox>(1621), g.m_nAutoReloadImages);
  Exchange(save, Control<QCheckBox>(1624), g.m_nAutoSave);
  // A value of 15 is shown as "15 [min]", and reading takes the leading 15 back.
  ExchangeFormatted(save, Control<QLineEdit>(2208), g.m_nBackupInterval, QStringLiteral("%d [min]"));
  // A refused text ends the exchange here: the controls above are already in the copy, those below
  // are not. With "abc" in this field the backup interval is stored, but the log check box is not.
  if (!ExchangeNumber(save, Control<QLineEdit>(2207), g.m_nBackupCopies)) return false;
  Exchange(save, Control<QCheckBox>(1935), g.m_nDebugLog);
  Exchange(save, Control<QCheckBox>(2277), g.m_nInsertNewPhotoIds);
  Exchange(save, Control<QCheckBox>(2278), g.m_nInsertNewCloudIds);
  Exchange(save, Control<QCheckBox>(2127), g.m_nBeepOnMeasure);
  Exchange(save, Control<QCheckBox>(2126), g.m_nAutoAssignCamera);
  DDX_Text(save, Control<QLineEdit>(1650), g.m_DefaultReseauFile);
  return true;
}

void CPropPageSettingsCommon::OnCameraFileSelected(int index) {
  // Qt reports index -1 when the combo box has no current entry, for instance after clearing;
  // there is no text to take then.
  if (!m_pSettings || index < 0) return;
  General().m_DefaultCameraFile = ToS(m_pCameraFiles->itemText(index));
  ReadCameraFile();
}

void CPropPageSettingsCommon::OnCameraFileButton() {
  // Stores the controls first, so a refused number stops the button before the file dialog opens.
  if (!UpdateData(true)) return;
  const QString file = DlgLoadCamerafile(ToQ(General().m_DefaultCameraFile), this);
  if (file.isEmpty()) return;
  General().m_DefaultCameraFile = ToS(file);
  m_pCameraFiles->AddString(file);
  m_pCameraFiles->SelectString(file);
  m_pCameraFiles->SaveHistory();
  // Read explicitly because selecting the entry that is already current sends no index change, so
  // OnCameraFileSelected cannot be relied on here.
  ReadCameraFile();
}

void CPropPageSettingsCommon::OnReseauButton() {
  if (!UpdateData(true)) return;
  VxProject* project = Project();
  // With Ctrl the button writes instead of reads and leaves the default file alone. Without a
  // project the dialog still appears, but nothing is written.
  if (VxGetModifierKeys().ctrl) {
    const QString file = DlgSaveReseau(QStringLiteral("UserDigiCam.dres"), this);
    if (!file.isEmpty() && project) project->GetReseaufileList()->WriteDigitalCameraFormat(ToS(file));
    return;
  }
  const QString file = DlgLoadReseau(ToQ(General().m_DefaultReseauFile), this);
  if (file.isEmpty()) return;
  General().m_DefaultReseauFile = ToS(file);
  // The project's réseau list takes the file at once, without waiting for the sheet to be
  // accepted; without a project just the default file name changes.
  if (project) project->GetReseaufileList()->ReadReseauFile(ToS(file));
  // Switched on for a matching file; another file leaves the setting as it is.
  if (IsDigicamReseau(file)) General().m_nAutoMeasureReseau = 1;
  // Shows the new path in field 1650. Without this the next save would write the old text back
  // over it.
  UpdateData(false);
}

// Copies field by field because the other pages keep their values in the same structure, and
// assigning it whole would reset those too. SetInstallFolderFiles runs before the copying, so that
// what it puts into the fresh settings is carried over.
void CPropPageSettingsCommon::SetDefaultValues() {
  VxGeneralVexaSettings fresh;
  CVexaSettings::SetInstallFolderFiles(fresh);
  VxGeneralVexaSettings& g = General();
  g.m_nLoadLastProject = fresh.m_nLoadLastProject;
  g.m_nAutoReloadImages = fresh.m_nAutoReloadImages;
  g.m_nAutoSave = fresh.m_nAutoSave;
  g.m_nBackupCopies = fresh.m_nBackupCopies;
  g.m_nBackupInterval = fresh.m_nBackupInterval;
  g.m_DefaultCameraFile = fresh.m_DefaultCameraFile;
  g.m_nDefaultCameraId = fresh.m_nDefaultCameraId;
  g.m_nExifInfoTag = fresh.m_nExifInfoTag;
  g.m_DefaultReseauFile = fresh.m_DefaultReseauFile;
  g.m_nDebugLog = fresh.m_nDebugLog;
  g.m_nAutoAssignCamera = fresh.m_nAutoAssignCamera;
  g.m_nBeepOnMeasure = fresh.m_nBeepOnMeasure;
  g.m_nInsertNewPhotoIds = fresh.m_nInsertNewPhotoIds;
  g.m_nInsertNewCloudIds = fresh.m_nInsertNewCloudIds;
  {
    // The copy already holds the default tag, so the handler must not write the combo box's answer
    // back over it.
    const QSignalBlocker block(m_pExif);
    SelectExifTag(m_pExif, static_cast<eExifTag>(g.m_nExifInfoTag));
  }
  UpdateData(false);
  const QString cameraFile = ToQ(g.m_DefaultCameraFile);
  // A negative result means the history lacks the default file; it is then added and selected.
  if (m_pCameraFiles->SelectString(cameraFile) < 0 && !cameraFile.isEmpty()) {
    m_pCameraFiles->AddString(cameraFile);
    m_pCameraFiles->SelectString(cameraFile);
  }
  // Reads even if the file stayed the same, because the default camera may have changed and the
  // chooser has to select it. With an empty default the list read before stays.
  if (!cameraFile.isEmpty()) ReadCameraFile();
}

// ---------------------------------------------------------------- Bilder

namespace {
// One radio button: its control number, its UTF-8 text and the number stored in the settings when
// it is chosen.
struct RadioValue {
  int id;
  const char* text;
  int value;
};
// The stored number is independent of the control number: clicking "Base", control 1774, stores 3.
// Changing a value here changes what already stored settings select.
const RadioValue kPhotoCdRadios[] = {{1751, "Bei jedem Photo fragen", 0},
                                     {1775, "Base / 16 ", 1},
                                     {1777, "Base / 4 ", 2},
                                     {1774, "Base", 3},
                                     {1776, "Base * 4", 4},
                                     {1778, "Base * 16", 5}};
const RadioValue kMultiPageRadios[] = {{1754, "Bei jedem Photo fragen", 0},
                                       {1957, "Die Seite mit der höchsten Auflösung laden", 1}};
}  // namespace

CPropPageSettingsDigital::CPropPageSettingsDigital() : CVexaPropertyPage(QStringLiteral("Bilder")) {
  int row = 0;
  AddLabel(0, QStringLiteral("Bilder beim 1. mal laden auf folgenden Wert vergrössern"), row);
  AddEdit(1676, row, 1);
  // Percent in steps of 1, not below 0; 100 becomes 101 or 99.
  ConnectSpin<double>(
      AddSpin(1824, row++, 2), [this]() -> double& { return General().m_dInitialZoom; }, 1.0, 0.0);
  AddLabel(0, QStringLiteral("Verzögerungszeit, bis eine automatische Messung vorgeschlagen wird."), row);
  AddEdit(1637, row, 1);
  // Step and lower limit are both 10: from 15 the down arrow gives 5, which is raised to 10.
  ConnectSpin<int>(
      AddSpin(1806, row++, 2), [this]() -> int& { return General().m_nAutoMeasureDelay; }, 10, 10);
  AddLabel(0, QStringLiteral("Kompression beim Schreiben von JPG"), row);
  AddEdit(1679, row, 1);
  // The one spin of this page with an upper limit: 100 stepped up gives 101 and is cut back to
  // 100.
  ConnectSpin<int>(
      AddSpin(1811, row++, 2), [this]() -> int& { return General().m_nJpegQuality; }, 1, 0, 100);
  AddCheck(1752, QStringLiteral("Bilder mit VEXAMETRIC 10 rastern. (Bei älteren Druckern)"), row++);
  // This label has a number of its own, unlike the others, because ApplyPrintEnabling has to find
  // it.
  AddLabel(1863, QStringLiteral("DPI Wert beim Drucken von Bildern"), row);
  AddEdit(1680, row, 1);
  ConnectSpin<int>(
      AddSpin(1823, row++, 2), [this]() -> int& { return General().m_nPrintDpi; }, 10, 0);
  AddCheck(2069, QStringLiteral("Bilder, wenn möglich, beim Einfügen in das Projekt automatisch réseaumessen."), row++);
  AddCheck(1894, QStringLiteral("Eindeutige Bildnummern automatisch vergeben."), row++);
  AddCheck(1629, QStringLiteral("Serielle Digitizer beim Start konfigurieren."), row++);

  // Builds a titled box from a table of radios and ties it to one settings field. The table is a
  // generic parameter since the two arrays differ in length, and the field is a pointer to member
  // so that one handler body serves both groups.
  const auto addGroup = [this, &row](const QString& title, const auto& radios, int VxGeneralVexaSettings::*field) {
    auto* box = new QGroupBox(title, this);
    auto* layout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (const RadioValue& radio : radios) {
      auto* button = new QRadioButton(QString::fromUtf8(radio.text), box);
      button->setObjectName(QString::number(radio.id));
      layout->addWidget(button);
      // The group's id is the value to store, not the control number, so idClicked delivers what
      // goes into the field.
      group->addButton(button, radio.value);
    }
    // idClicked comes from user clicks and not from setChecked, so SetRadios can set the buttons
    // without writing to the copy. The field is captured by value because the handler outlives
    // this call.
    connect(group, &QButtonGroup::idClicked, this, [this, field](int value) {
      if (m_pSettings) General().*field = value;
    });
    Grid()->addWidget(box, row++, 0, 1, 3);
  };
  addGroup(QStringLiteral("PhotoCD"), kPhotoCdRadios, &VxGeneralVexaSettings::m_nPhotoCdPage);
  addGroup(QStringLiteral("Mehrseitige Bilder"), kMultiPageRadios, &VxGeneralVexaSettings::m_nMultiPageMode);
  Grid()->setRowStretch(row, 1);
  connect(Control<QCheckBox>(1752), &QCheckBox::toggled, this, &CPropPageSettingsDigital::ApplyPrintEnabling);
}

// UpdateData covers neither the radios nor the enabling, so both follow it. The enabling is called
// directly because toggled is not sent when the check box keeps its state.
void CPropPageSettingsDigital::OnInitDialog() {
  UpdateData(false);
  SetRadios();
  ApplyPrintEnabling();
}

// The radios are absent because their clicks write to the copy directly. If the JPG field is
// refused, zoom and delay are already stored while the print resolution and the check boxes are
// not.
bool CPropPageSettingsDigital::DoDataExchange(bool save) {
  VxGeneralVexaSettings& g = General();
  // The doubled percent sign prints a single one: 150 is shown as "150 %".
  ExchangeFormatted(save, Control<QLineEdit>(1676), g.m_dInitialZoom, QStringLiteral("%.0f %%"));
  ExchangeFormatted(save, Control<QLineEdit>(1637), g.m_nAutoMeasureDelay, QStringLiteral("%d [ms]"));
  if (!ExchangeNumber(save, Control<QLineEdit>(1679), g.m_nJpegQuality)) return false;
  if (!ExchangeNumber(save, Control<QLineEdit>(1680), g.m_nPrintDpi)) return false;
  Exchange(save, Control<QCheckBox>(2069), g.m_nAutoMeasureReseau);
  Exchange(save, Control<QCheckBox>(1894), g.m_nAutoPhotoNumbers);
  Exchange(save, Control<QCheckBox>(1629), g.m_nConfigureSerialDigitizers);
  return true;
}

void CPropPageSettingsDigital::SetRadios() {
  const auto set = [this](const auto& radios, int value) {
    for (const RadioValue& radio : radios) {
      auto* button = Control<QRadioButton>(radio.id);
      if (!button) continue;
      button->setAutoExclusive(false);
      // An exclusive group does not let its checked button be unchecked, so the rule is lifted
      // while the state is set. Going from 0 to 3, button 1751 is unchecked first, which leaves
      // the group empty for a moment, and 1774 is checked later in the loop. A value missing from
      // the table leaves no button checked.
      button->group()->setExclusive(false);
      button->setChecked(radio.value == value);
      button->group()->setExclusive(true);
    }
  };
  set(kPhotoCdRadios, General().m_nPhotoCdPage);
  set(kMultiPageRadios, General().m_nMultiPageMode);
}

void CPropPageSettingsDigital::ApplyPrintEnabling() {
  const bool raster = Control<QCheckBox>(1752)->isChecked();
  // Label, field and spin of the print resolution are switched together.
  Enable({1863, 1680, 1823}, raster);
}

// Takes over just this page's fields, since the structure is shared with the page Allgemein.
void CPropPageSettingsDigital::SetDefaultValues() {
  const VxGeneralVexaSettings fresh;
  VxGeneralVexaSettings& g = General();
  g.m_nAutoPhotoNumbers = fresh.m_nAutoPhotoNumbers;
  g.m_nConfigureSerialDigitizers = fresh.m_nConfigureSerialDigitizers;
  g.m_nAutoMeasureDelay = fresh.m_nAutoMeasureDelay;
  g.m_nJpegQuality = fresh.m_nJpegQuality;
  g.m_nPrintDpi = fresh.m_nPrintDpi;
  g.m_dInitialZoom = fresh.m_dInitialZoom;
  g.m_nPhotoCdPage = fresh.m_nPhotoCdPage;
  g.m_nMultiPageMode = fresh.m_nMultiPageMode;
  g.m_nAutoMeasureReseau = fresh.m_nAutoMeasureReseau;
  UpdateData(false);
  // Needed besides UpdateData, which would leave the buttons on the old choice.
  SetRadios();
}

// ---------------------------------------------------------------- Farben

namespace {
// Ties a picker's control number to the colour it edits, as a pointer to member that works on the
// copy and on the defaults alike.
struct PickerColour {
  int id;
  COLORREF VxColourSetting::*colour;
};
// The loops that load, reset and store the colours run over this table. Its numbers must match the
// pickers built in the constructor, because the loops use the result of Picker without checking
// it; a new colour needs an entry in both places.
const PickerColour kPickers[] = {
    {2132, &VxColourSetting::ImoPoint},         {1542, &VxColourSetting::ImoPointText},
    {1545, &VxColourSetting::MeasPoint},        {1547, &VxColourSetting::MeasPointText},
    {2215, &VxColourSetting::CooPoint},         {1583, &VxColourSetting::CooPointText},
    {1540, &VxColourSetting::VxspPoint},        {1541, &VxColourSetting::VxspPointText},
    {1592, &VxColourSetting::VxspRegion},       {2131, &VxColourSetting::MagnifierCrossColour},
    {2218, &VxColourSetting::OpenGlBackNormal}, {2220, &VxColourSetting::OpenGlBackTrueColour},
};
// A titled box with its pickers, given as control number and label; used for the layout alone.
struct PickerGroup {
  const char* title;
  std::vector<std::pair<int, const char*>> pickers;
};
}  // namespace

CPropertyPageColour::CPropertyPageColour() : CVexaPropertyPage(QStringLiteral("Farben")) {
  const PickerGroup groups[] = {
      {"Orientierungsmessungen", {{2132, "Punktsymbol"}, {1542, "Punktbeschriftung"}}},
      {"Messungen", {{1545, "Punktsymbol"}, {1547, "Punktbeschriftung"}}},
      {"Orientierungspunkte", {{2215, "Punktsymbol"}, {1583, "Punktbeschriftung"}}},
      {"VXSP Entzerrungsebenen", {{1540, "Punktsymbol"}, {1541, "Punktbeschriftung"}, {1592, "Ebenenbegrenzung"}}},
      {"Messlupe", {{2131, "Fadenkreuz"}}},
      {"Punktansichten", {{2218, "Hintergrund Normalansicht"}, {2220, "Hintergrund Echtfarbenansicht"}}},
  };
  int row = 0;
  for (const PickerGroup& group : groups) {
    auto* box = new QGroupBox(QString::fromUtf8(group.title), this);
    auto* layout = new QGridLayout(box);
    int line = 0;
    for (const auto& [id, text] : group.pickers) {
      layout->addWidget(new QLabel(QString::fromUtf8(text), box), line, 0);
      auto* picker = new CColourPicker(box);
      picker->setObjectName(QString::number(id));
      // The picker gets the same number twice: as object name for Picker to find it, and as its
      // own control id.
      picker->SetDlgCtrlID(id);
      layout->addWidget(picker, line++, 1);
    }
    // Fills two columns from left to right: the fifth box, with row 4, goes to grid row 2, column
    // 0.
    Grid()->addWidget(box, row / 2, row % 2);
    ++row;
  }
  // Rounds up to the first free grid row: six boxes fill rows 0 to 2, and (6 + 1) / 2 gives 3.
  // Five boxes would give 3 as well.
  Grid()->setRowStretch((row + 1) / 2, 1);
}

// Null for a number that no picker carries.
CColourPicker* CPropertyPageColour::Picker(int id) const { return Control<CColourPicker>(id); }

// Loads the pickers directly instead of through UpdateData; this page has no data exchange, so
// leaving it stores nothing.
void CPropertyPageColour::OnInitDialog() {
  const VxColourSetting defaults;
  for (const PickerColour& p : kPickers) {
    CColourPicker* picker = Picker(p.id);
    picker->setText(QString());
    picker->SetDefaultText(QStringLiteral("Standardfarbe"));
    picker->SetCustomText(QStringLiteral("Eigene Farbe..."));
    picker->SetSelectionMode(CColourPicker::CP_MODE_BK);
    picker->SetTrackSelection(true);
    picker->SetColour(m_pSettings->m_ColourSetting.*p.colour);
    // The default comes from freshly constructed settings, so it does not depend on the colour in
    // use.
    picker->SetDefaultColour(defaults.*p.colour);
  }
}

// Changes just the pickers; the copy gets the colours in OnOK, unlike on the two pages above,
// which reset the copy first.
void CPropertyPageColour::SetDefaultValues() {
  const VxColourSetting defaults;
  for (const PickerColour& p : kPickers) Picker(p.id)->SetColour(defaults.*p.colour);
}

// Writes each picker's colour whether it was touched or not, so the pickers must have been loaded
// by OnInitDialog before.
void CPropertyPageColour::OnOK() {
  for (const PickerColour& p : kPickers) m_pSettings->m_ColourSetting.*p.colour = Picker(p.id)->GetColour();
}
