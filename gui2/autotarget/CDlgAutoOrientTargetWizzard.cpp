/*
 * Builds a four-page wizard that finds targets in the selected photos, orients the photos by them
 * and can calibrate a camera as well. Page 1 collects its settings against a working project; its
 * validatePage stores them in the wizard's shared VxOrientAutoTarget and takes its widgets off the
 * working data. Pages 2 and 3 each start a worker thread, turn its messages into log lines and
 * bars, and join it when the run ends. Page 4 shows the figures and hands the result over through
 * Transfer, which needs a usable result from Summarize and succeeds once. SetCmdLine must come
 * before AddPages, because InitDialog, called there, already reads the unattended settings.
 */
#include "gui2/autotarget/CDlgAutoOrientTargetWizzard.h"

#include "compute/project/VxProject.h"
#include "core/base/VxFilter.h"
#include "core/base/VxLogger.h"
#include "core/model/VxCameraList.h"
#include "core/model/VxCooOrGsiFile.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPointList.h"
#include "gui/common/CHistoryCombo.h"
#include "gui/common/VxSettingsKey.h"
#include "gui/framework/dialogs/CAboutVexa.h"
#include "gui/framework/documents/VxDocumentStrings.h"
#include "gui/framework/documents/VxVexaFileDialogs.h"
#include "gui/images/CGmImageButton.h"
#include "gui/images/CPhotoComboBox.h"
#include "gui/images/CPhotoListCtrl.h"
#include "gui/images/VxPhotoListColumns.h"
#include "gui/images/VxPhotoPixelMapping.h"
#include "gui/images/opengl/CGLCoordCtrl.h"
#include "gui/images/opengl/CGLPhotoCtrl.h"
#include "gui/measure/VxMeasureFileDialogs.h"
#include "gui/measure/camera/CCameraComboBox.h"
#include "gui2/VxGUI2Module.h"
#include "gui2/autoorient/CDlgAutoOrientWizzard.h"
#include "gui2/autoorient/VxAutoOrientStrings.h"
#include "gui2/bundle/VXBundleAdjustGUI.h"
#include "gui2/wizard/VxWizardStrings.h"
#include "match/maps/VxAutoMeasureComm.h"
#include "mfcutil/gdi/VxColorRef.h"
#include "mfcutil/labels/CGradientStatic.h"
#include "mfcutil/labels/CStaticEx.h"
#include "mfcutil/logbox/CXListBox.h"
#include "mfcutil/resources/VxResourceModule.h"
#include "mfcutil/sysinfo/VxSystemFigures.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Taken from the orientation class, so that SelectAll marks photos with the same bit that class
// declares.
constexpr int kSelectedFlag = VxOrientAutoBase::kSelectedFlag;
// Settings name of the check box state. SetUseCooFile writes it as decimal text and InitDialog
// reads it back as a number.
const char* const kUseCooFile = "UseAutoTargetCooFile";
const char* const kHistory = "HistoryAutoTargetCOO";

// Returns the pointer it was given, in its own type, so a widget can be created, named and stored
// in one expression. The names are control numbers as text; page 4 turns some of them back into
// numbers.
template <class W>
W* Named(W* widget, const char* id) {
  widget->setObjectName(QString::fromLatin1(id));
  return widget;
}

// The captions hold umlauts as UTF-8 bytes; read as Latin-1 an "ä" would come out as two
// characters.
QString Utf8(const char* text) { return QString::fromUtf8(text); }

// Digital photos whose pixels map to image coordinates.
unsigned int UsableInList(const VxObject* object) {
  // The cast gives null for a null object and for anything that is not a photo, so both count as
  // 0.
  const auto* photo = dynamic_cast<const VxPhoto*>(object);
  return photo && photo->IsDigital() && VxPhotoMapsPixels(*photo) ? 1u : 0u;
}

// Both callers run after page 3 has joined the orientation thread; earlier the view would read
// lists the worker is still changing.
void ShowWorking(CGLCoordCtrl* view, VxProject& working) {
  view->SetCooList(working.GetCooList());
  view->SetAorList(working.GetPhotoList());
  view->OpenGlCtrlInit();
  view->update();
}

// The bar carries no text: its message is the place of the marker between the darkened red and the
// darkened green.
void StyleBar(CGradientStatic* bar, double marker) {
  bar->SetWindowText(QString());
  bar->SetTextAlign(1);
  bar->SetColor(DarkenColor(RGB(255, 0, 0), 0.08));
  bar->SetGradientColor(DarkenColor(RGB(0, 255, 0), 0.08));
  bar->SetMarkerPos(marker);
  bar->update();
}

// The caption label stays unnamed; the named value label starts empty and is returned, so the
// caller keeps it and fills it later.
QLabel* AddLabelRow(QGridLayout* grid, int row, const char* caption, const char* id, QWidget* parent) {
  grid->addWidget(new QLabel(Utf8(caption), parent), row, 0);
  auto* value = Named(new QLabel(parent), id);
  grid->addWidget(value, row, 1);
  return value;
}

}  // namespace

// ---- the camera dialog

CDlgAutoTargetCameraParam::CDlgAutoTargetCameraParam(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CDlgAutoTargetCameraParam"));
  setWindowTitle(VxGUI2Text(kStrTargetCameraDialog));
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(Utf8("In der Bilddatei sind keine Informationen über die Brennweite des Objektives "
                                    "vorhanden.\nGeben Sie die ungefähre Brennweite ein:"),
                               this),
                    0, 0, 1, 2);
  layout->addWidget(new QLabel(Utf8("Kamerabezeichnung: "), this), 1, 0);
  m_pName = Named(new QLineEdit(this), "4064");
  layout->addWidget(m_pName, 1, 1);
  layout->addWidget(new QLabel(Utf8("Ungefähre Brennweite des Objektives:"), this), 2, 0);
  m_pFocal = Named(new QLineEdit(this), "4308");
  layout->addWidget(m_pFocal, 2, 1);
  layout->addWidget(new QLabel(Utf8("Diese Kamera als Vorlage verwenden:"), this), 3, 0);
  m_pTemplates = Named(new CCameraComboBox(this), "4306");
  layout->addWidget(m_pTemplates, 3, 1);
  auto* buttons = new QHBoxLayout;
  m_pOk = Named(new QPushButton(Utf8("OK"), this), "1");
  auto* cancel = Named(new QPushButton(Utf8("Abbrechen"), this), "2");
  buttons->addStretch();
  buttons->addWidget(m_pOk);
  buttons->addWidget(cancel);
  layout->addLayout(buttons, 4, 0, 1, 2);
  m_pOk->setDefault(true);
  // The field is read again on OK, so the accepted focal length is the one the text shows: a
  // template with c = 8.24 appears as "8.2 mm" and is accepted as 8.2. The name is taken over here
  // only, and a focal length that fails the check keeps the dialog open.
  connect(m_pOk, &QPushButton::clicked, this, [this] {
    FocalChanged();
    m_Name = m_pName->text();
    if (VxAutoTargetCameraOk(m_FocalLength)) accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // textEdited fires when the user types but not on setText. exec and TemplateChanged can
  // therefore fill the field without running the parser, and they set the state of the OK button
  // themselves.
  connect(m_pFocal, &QLineEdit::textEdited, this, &CDlgAutoTargetCameraParam::FocalChanged);
  // activated comes from a choice by the user and not from setCurrentIndex, so the reset in exec
  // does not count as a template choice.
  connect(m_pTemplates, &QComboBox::activated, this, &CDlgAutoTargetCameraParam::TemplateChanged);
}

// The caller sets m_Name and m_pCameraList beforehand and, after acceptance, reads m_Name,
// m_FocalLength and m_pTemplate.
int CDlgAutoTargetCameraParam::exec() {
  if (m_pCameraList) m_pTemplates->SetCameraList(m_pCameraList);
  m_pTemplates->setCurrentIndex(-1);
  m_pName->setText(m_Name);
  m_pFocal->setText(QString::asprintf("%.1f mm", m_FocalLength));
  // OK stays disabled until the user edits the focal length or picks a template, so the preset
  // value cannot be confirmed unchanged with one click.
  m_pOk->setEnabled(false);
  return QDialog::exec();
}

void CDlgAutoTargetCameraParam::FocalChanged() {
  // The leading number of the text ("8", "8.0 mm").
  const QString text = m_pFocal->text().trimmed();
  // A minus sign counts at the first place only, and the scan stops at the first other character.
  // "8,5 mm" gives end = 3 and the number 8.5; "mm" gives end = 0, an empty string and so 0.0.
  int end = 0;
  while (end < text.size() && (text[end].isDigit() || text[end] == QLatin1Char('.') || text[end] == QLatin1Char(',') ||
                               (end == 0 && text[end] == QLatin1Char('-'))))
    ++end;
  QString number = text.left(end);
  number.replace(QLatin1Char(','), QLatin1Char('.'));
  m_FocalLength = number.toDouble();
  m_pOk->setEnabled(VxAutoTargetCameraOk(m_FocalLength));
}

void CDlgAutoTargetCameraParam::TemplateChanged() {
  // m_pTemplate stays set when the user changes the number or name afterwards, so the caller can
  // receive a template together with a different focal length.
  m_pTemplate = m_pTemplates->GetSelCamera();
  if (m_pTemplate) {
    m_FocalLength = m_pTemplate->c;
    m_Name = QString::fromUtf8(m_pTemplate->GetName().chars());
    m_pName->setText(m_Name);
    m_pFocal->setText(QString::asprintf("%.1f mm", m_FocalLength));
  }
  // Also runs when no camera is selected: the earlier focal length then stays and decides about
  // the button.
  m_pOk->setEnabled(VxAutoTargetCameraOk(m_FocalLength));
}

// ---- page 1: photos, cameras and the test field

CPageAutoTarget1PhotoSelect::CPageAutoTarget1PhotoSelect(CDlgAutoOrientTargetWizzard* wizzard) : m_pWizzard(wizzard) {
  // Builds widgets and connections without data. The wizard's constructor creates this page before
  // SetMeasure can have run, so the lists are filled in InitDialog.
  setObjectName(QStringLiteral("CPageAutoTarget1PhotoSelect"));
  setTitle(VxGUI2Text(kStrTargetPage1));
  // At least 1, because Spin and validatePage clamp to the range from 1 to this value, and
  // std::clamp needs an upper bound that is not below the lower one.
  m_nProcessors = std::max(1, CSystemInfo().GetNbrProcessors());
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  layout->addLayout(left, 3);
  auto* intro = new QLabel(Utf8("Wählen Sie die Bilder die automatisch orientiert werden sollen und weisen Sie falls "
                                "erforderlich die richtige Kamera zu: "),
                           this);
  intro->setWordWrap(true);
  left->addWidget(intro);
  m_pPhotos = Named(new CPhotoListCtrl(nullptr, this), "4332");
  m_pPhotos->setMinimumSize(420, 240);
  left->addWidget(m_pPhotos, 1);
  auto* selectRow = new QHBoxLayout;
  auto* all = Named(new QPushButton(Utf8("Alle Selektieren"), this), "4046");
  auto* none = Named(new QPushButton(Utf8("Alle Deselektieren"), this), "4341");
  m_pSelection = Named(new QLabel(this), "4340");
  selectRow->addWidget(all);
  selectRow->addWidget(none);
  selectRow->addStretch();
  selectRow->addWidget(m_pSelection);
  left->addLayout(selectRow);
  auto* hint = new QLabel(Utf8("Doppelklicken Sie langsam in die  Spalte mit den Kameradaten, oder verwenden Sie die "
                               "Auswahlbox für die selektierten Bilder."),
                          this);
  hint->setWordWrap(true);
  left->addWidget(hint);
  auto* assignRow = new QHBoxLayout;
  m_pCamera = Named(new CCameraComboBox(this), "4306");
  auto* assign = Named(new QPushButton(Utf8("Zuweisen"), this), "4118");
  assignRow->addWidget(m_pCamera, 1);
  assignRow->addWidget(assign);
  left->addLayout(assignRow);

  auto* right = new QVBoxLayout;
  layout->addLayout(right, 2);
  m_pThumbnail = Named(new CThumbnailCtrl(this), "4083");
  m_pThumbnail->setMinimumSize(200, 140);
  right->addWidget(m_pThumbnail);
  m_pInfo = Named(new QLabel(this), "4316");
  m_pInfo->setWordWrap(true);
  m_pInfo->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  right->addWidget(m_pInfo, 1);
  m_pCalibGroup = Named(new QGroupBox(Utf8("Kamerakalibrierung"), this), "4104");
  auto* calib = new QVBoxLayout(m_pCalibGroup);
  auto* fromPhoto = Named(
      new QLabel(Utf8("Aus diesem Photo eine Kameravorlage für die Kalibrierung erzeugen"), m_pCalibGroup), "4106");
  fromPhoto->setWordWrap(true);
  calib->addWidget(fromPhoto);
  m_pPhotoCombo = Named(new CPhotoComboBox(nullptr, m_pCalibGroup), "4098");
  calib->addWidget(m_pPhotoCombo);
  m_pNewCamera = Named(new QPushButton(Utf8("Neue Kamera erstellen und zuweisen"), m_pCalibGroup), "4094");
  calib->addWidget(m_pNewCamera);
  m_pCalibrate = Named(new QCheckBox(Utf8("Selektierte / zugewiesene Kamera kalibrieren"), m_pCalibGroup), "4010");
  calib->addWidget(m_pCalibrate);
  right->addWidget(m_pCalibGroup);
  auto* field = new QGroupBox(Utf8("Testfeldkoordianten für die Kalibrierung und Orientierung"), this);
  auto* fieldLayout = new QGridLayout(field);
  m_pUseCooFile = Named(new QCheckBox(Utf8("Koordinatendatei verwenden"), field), "4022");
  fieldLayout->addWidget(m_pUseCooFile, 0, 0, 1, 2);
  m_pCooFile = Named(new CHistoryCombo(field), "4108");
  m_pCooFile->setEditable(true);
  fieldLayout->addWidget(m_pCooFile, 1, 0);
  auto* browse = Named(new QPushButton(Utf8("..."), field), "4100");
  fieldLayout->addWidget(browse, 1, 1);
  right->addWidget(field);
  auto* run = new QGridLayout;
  run->addWidget(new QLabel(Utf8("Download Zielmarken:"), this), 0, 0);
  m_pLink = Named(new CStaticEx(this), "4374");
  run->addWidget(m_pLink, 0, 1, 1, 2);
  run->addWidget(new QLabel(Utf8("Verfügbare Prozessoren:"), this), 1, 0);
  run->addWidget(Named(new QLabel(QString::asprintf("%d", m_nProcessors), this), "4382"), 1, 1);
  run->addWidget(new QLabel(Utf8("Verwendete Prozessoren:"), this), 2, 0);
  m_pThreads = Named(new QLineEdit(this), "4381");
  m_pThreads->setMaximumWidth(80);
  run->addWidget(m_pThreads, 2, 1);
  auto* spin = Named(new CAutoSpin(this), "4383");
  run->addWidget(spin, 2, 2);
  right->addLayout(run);

  // Push buttons in a dialog are auto-default in Qt, so Enter in the thread field or the file box
  // could otherwise press one of these.
  for (QPushButton* button : {all, none, assign, m_pNewCamera, browse}) button->setAutoDefault(false);
  connect(all, &QPushButton::clicked, this, [this] { SelectAll(true); });
  connect(none, &QPushButton::clicked, this, [this] { SelectAll(false); });
  connect(assign, &QPushButton::clicked, this, &CPageAutoTarget1PhotoSelect::AssignCamera);
  connect(m_pNewCamera, &QPushButton::clicked, this, &CPageAutoTarget1PhotoSelect::NewCamera);
  // clicked reports the user's clicks but not setChecked. Code that sets the box therefore has to
  // set m_bCalibrate too, as NewCamera and UpdateControlState do.
  connect(m_pCalibrate, &QCheckBox::clicked, this, [this](bool on) { m_bCalibrate = on ? 1 : 0; });
  connect(m_pUseCooFile, &QCheckBox::clicked, this, [this](bool on) { SetUseCooFile(on); });
  // The current entry is the starting value of the file dialog. Cancelling changes nothing;
  // choosing a file stores it in the history and also switches the use of the file on.
  connect(browse, &QPushButton::clicked, this, [this] {
    QString path = m_pCooFile->currentText();
    if (!OpenVexaFileDlg(path, VexaFileCoo)) return;
    m_pCooFile->AddString(path);
    m_pCooFile->SaveHistory();
    SetUseCooFile(true);
  });
  connect(spin, &CAutoSpin::Delta, this, &CPageAutoTarget1PhotoSelect::Spin);
  // Asks for a focal length that is not known otherwise. On cancel it returns false and leaves the
  // answer as it was. NewCamera passes it on in attended runs and an empty function in unattended
  // ones.
  m_AskCamera = [this](VxAutoTargetCameraAnswer& answer) {
    CResourceDll resources(VxGUI2Module());
    CDlgAutoTargetCameraParam dialog(nullptr);
    dialog.m_Name = answer.designation;
    dialog.m_pCameraList = m_pWizzard->Working().GetCameraList();
    if (dialog.exec() != QDialog::Accepted) return false;
    answer.designation = dialog.m_Name;
    answer.focalLength = dialog.m_FocalLength;
    answer.templ = dialog.m_pTemplate;
    return true;
  };
}

// While attached, the page observes the working photo list; if it stayed registered, a later list
// change would call a destroyed page.
CPageAutoTarget1PhotoSelect::~CPageAutoTarget1PhotoSelect() { RemoveFromNotifyParent(); }

void CPageAutoTarget1PhotoSelect::InitDialog() {
  VxOrientAutoTarget& orient = m_pWizzard->OrientAutoTarget();
  VxProject& working = m_pWizzard->Working();
  m_pCooFile->LoadHistory(QString::fromLatin1(kHistory));
  int stored = 0;
  std::string text;
  const VxSettingsKey key;
  // The text is read just to learn whether a value is stored. Without one, m_bUseCooFile keeps its
  // initial value.
  if (key.ReadText(kUseCooFile, text)) {
    key.Read(kUseCooFile, stored);
    m_bUseCooFile = stored;
  }
  // Files that have gone leave the history.
  const QString current = m_pCooFile->currentText();
  // Runs from the end, because removing an entry moves the later ones up and a forward loop would
  // skip the next one.
  for (int i = m_pCooFile->count() - 1; i >= 0; --i)
    if (!QFileInfo::exists(m_pCooFile->itemText(i))) m_pCooFile->removeItem(i);
  // Removing entries can change the selection, so the earlier one is looked up again; if it has
  // gone itself, the first remaining file takes its place.
  if (m_pCooFile->SelectString(current) < 0 && m_pCooFile->count() > 0) m_pCooFile->setCurrentIndex(0);
  m_pCooFile->SaveHistory();
  orient.AssignCameras(false);
  // A project read from its file knows its cameras through its photos
  // only: the working list gets them, so that the camera box offers them
  // and a new camera takes an id none of them has.
  working.GenerateCamerasFromProject(true);
  // The list carries no length: VxPhotoDispEnd ends it, so further columns must go before it.
  static const eVxPhotoDispFormat kColumns[] = {static_cast<eVxPhotoDispFormat>(1), static_cast<eVxPhotoDispFormat>(36),
                                                static_cast<eVxPhotoDispFormat>(3), static_cast<eVxPhotoDispFormat>(23),
                                                VxPhotoDispEnd};
  m_pPhotos->SetFormat(kColumns);
  m_pPhotos->SetFilter(new VxTestFilter(&UsableInList));
  m_pPhotos->SetCameraList(working.GetCameraList());
  m_pPhotos->SetPhotoList(working.GetPhotoList());
  m_pPhotos->DoInitialUpdate();
  m_pPhotos->FitColumnsToContent();
  m_pPhotos->EnableInplaceEdit(1);
  // Connected after the list has been set up, because a Qt view gets a new selection model when
  // its model is set, and a connection to the old one would report nothing.
  connect(m_pPhotos->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &CPageAutoTarget1PhotoSelect::SelectionChanged);
  m_pPhotoCombo->SetFilter(nullptr);
  // Must come before the camera is selected below: the camera box gets its project, and with it
  // its cameras, in here.
  AttachWorking();
  m_pCamera->SelectCamera(static_cast<unsigned>(sVxGeneralVexaSettings.Get().m_nDefaultCameraId));
  if (VxPhoto* first = working.FirstPhoto()) m_pPhotoCombo->SelectPhoto(first);
  // Until now SelectionChanged returned at once, so selection events raised while the list was
  // being filled had no effect.
  m_bActive = true;
  const QString address = QString::fromUtf8(VxAboutWebAddress()) + QStringLiteral("/marker.html");
  m_pLink->setText(address);
  m_pLink->SetLink(1);
  m_pLink->SetLinkCursor(QCursor(Qt::PointingHandCursor));
  m_pLink->SetTextColor(RGB(0, 0, 255));
  m_pLink->SetFontUnderline(1);
  if (m_pWizzard->IsCmdLine()) {
    // An empty file name on the command line switches the coordinate file off for this run; the
    // stored setting is not rewritten, as SetUseCooFile would do.
    if (m_pWizzard->m_CooFile.isEmpty())
      m_bUseCooFile = 0;
    else
      m_pCooFile->AddString(m_pWizzard->m_CooFile);
    // Needs the photo selected in m_pPhotoCombo above, since NewCamera takes the focal length and
    // camera from that photo.
    if (m_pWizzard->m_bCalibCamera) NewCamera();
  }
  m_pThreads->setText(QString::number(orient.m_NbrThreads));
  // The boxes are set last, because the unattended branch above may still have changed both
  // members.
  m_pCalibrate->setChecked(m_bCalibrate != 0);
  m_pUseCooFile->setChecked(m_bUseCooFile != 0);
}

void CPageAutoTarget1PhotoSelect::AttachWorking() {
  // InitDialog and OnSetActive both call this, so a second call without a DetachWorking in between
  // must do nothing.
  if (m_bAttached) return;
  VxProject& working = m_pWizzard->Working();
  m_pPhotos->SetCameraList(working.GetCameraList());
  m_pPhotos->SetPhotoList(working.GetPhotoList());
  // Before the initial update the list has not been built yet, and DoInitialUpdate fills it then.
  if (m_pPhotos->IsInitialUpdateDone()) m_pPhotos->RebuildList(0);
  SetNotifyParent(working.GetPhotoList());
  m_pCamera->SetProject(&working);
  // Setting the project fills the box anew, so the camera chosen before DetachWorking is selected
  // again by its id; 0 means that none was remembered.
  if (m_nDetachedCamera != 0) m_pCamera->SelectCamera(m_nDetachedCamera);
  m_pPhotoCombo->SetPhotoList(working.GetPhotoList());
  m_bAttached = true;
}

void CPageAutoTarget1PhotoSelect::DetachWorking() {
  if (!m_bAttached) return;
  // The worker changes the working photos and cameras from here on (their
  // cameras, orientations and measurements): no widget of this page may
  // read them, and no list event may reach the page on the worker thread.
  RemoveFromNotifyParent();
  m_pPhotos->SetPhotoList(nullptr);
  m_pPhotos->SetCameraList(nullptr);
  // Rebuilt with no photo list, so that no row is left over that still refers to a working photo.
  if (m_pPhotos->IsInitialUpdateDone()) m_pPhotos->RebuildList(0);
  m_pPhotoCombo->SetPhotoList(nullptr);
  // Read before the camera list is taken away, since the selection goes with it. AttachWorking
  // uses the id when the user comes back to this page.
  m_nDetachedCamera = m_pCamera->GetSelCameraId();
  m_pCamera->SetCameraList(nullptr);
  m_pThumbnail->ChangePhoto(nullptr);
  m_bAttached = false;
}

void CPageAutoTarget1PhotoSelect::UpdateControlState() {
  // Everything on the page that can be enabled follows from two inputs, the number of usable
  // photos and the check box for the file. Whatever changes one of them has to end up here.
  const int usable = m_pWizzard->OrientAutoTarget().CountUsablePhotos();
  const VxAutoTargetSelectState state = VxAutoTargetSelectStateOf(usable, m_bUseCooFile != 0);
  m_pCalibrate->setEnabled(state.calibrateEnabled);
  m_pCalibGroup->setEnabled(true);
  // The member is cleared along with the box, because validatePage passes m_bCalibrate on and does
  // not look at the box.
  if (state.clearCalibrate) {
    m_bCalibrate = 0;
    m_pCalibrate->setChecked(false);
  }
  m_pCooFile->setEnabled(state.cooFileEnabled);
  Wizard()->SetWizardButtons(state.buttons);
}

void CPageAutoTarget1PhotoSelect::SetUseCooFile(bool on) {
  // Sets member, box and stored setting together, so that they cannot drift apart. The setting is
  // written at once and so survives a cancelled wizard. setChecked does not raise clicked, so the
  // handler does not call itself.
  m_bUseCooFile = on ? 1 : 0;
  m_pUseCooFile->setChecked(on);
  VxSettingsKey().Write(kUseCooFile, String(QString::asprintf("%d", m_bUseCooFile).toUtf8().constData()));
  UpdateControlState();
}

void CPageAutoTarget1PhotoSelect::Spin(int delta) {
  // A reference, so each step changes the orientation's own thread count. It counts from that
  // value and not from the typed text: with 2 stored and 6 typed, one step up shows 3.
  int& threads = m_pWizzard->OrientAutoTarget().m_NbrThreads;
  // A negative delta counts up and a positive one down, by one whatever its size. With 4
  // processors, 4 and delta -1 give 5 and are clamped to 4; 1 and delta 3 give 0 and are clamped
  // to 1.
  threads = std::clamp(threads + (delta < 0 ? 1 : delta > 0 ? -1 : 0), 1, m_nProcessors);
  m_pThreads->setText(QString::number(threads));
}

void CPageAutoTarget1PhotoSelect::Notify(VxNotifyEvent* event) {
  // SelectAll, AssignCamera and NewCamera do not refresh the page themselves: their NotifyChanged
  // on the photo list arrives here. What the event says does not matter, the page is refreshed as
  // a whole.
  VxObserver::Notify(event);
  SelectionChanged();
}

void CPageAutoTarget1PhotoSelect::SelectionChanged() {
  if (!m_bActive) return;
  // The cast relies on the list holding nothing but the photos of the working project. Without a
  // selected element the picture and the text stay, while the count and the buttons are still
  // updated.
  const auto* photo = static_cast<const VxPhoto*>(m_pPhotos->GetLastSelectedElement());
  if (photo) {
    VxProject* user = m_pWizzard->User();
    // The thumbnail shows the photo with the same id from the user's project. If there is none,
    // null clears the picture; if it is shown already, it is not loaded again.
    VxPhoto* own = user ? user->FindPhoto(photo->GetId()) : nullptr;
    if (m_pThumbnail->GetPhoto() != own) {
      m_pThumbnail->ChangePhoto(own);
      m_pThumbnail->update();
    }
    m_pInfo->setText(VxAutoPhotoInfo(*photo, own));
  }
  // The count comes from the orientation and not from the rows selected in the list, which just
  // decide about picture and info text.
  m_pSelection->setText(VxAutoTargetSelectionText(m_pWizzard->OrientAutoTarget().CountUsablePhotos()));
  UpdateControlState();
}

void CPageAutoTarget1PhotoSelect::SelectAll(bool select) {
  VxProject& working = m_pWizzard->Working();
  // Goes through the whole working project, so photos that the list filter hides get or lose the
  // flag as well.
  for (VxPhoto* photo = working.FirstPhoto(); photo; photo = photo->Next())
    select ? photo->SetFlag(kSelectedFlag) : photo->ClearFlag(kSelectedFlag);
  // One notification after the loop, so the page is refreshed once and not for each photo.
  working.GetPhotoList()->NotifyChanged(nullptr, nullptr);
}

void CPageAutoTarget1PhotoSelect::AssignCamera() {
  VxCamera* camera = m_pCamera->GetSelCamera();
  if (!camera) return;
  // Takes the camera selected in the box; with none selected nothing is assigned and nobody is
  // notified.
  VxAutoTargetAssignCamera(m_pWizzard->Working(), *camera);
  m_pWizzard->Working().GetPhotoList()->NotifyChanged(nullptr, nullptr);
}

bool CPageAutoTarget1PhotoSelect::NewCamera() {
  // The photo comes from the combo box in the calibration group and not from the selection in the
  // photo list.
  const VxPhoto* photo = m_pPhotoCombo->GetSelPhoto();
  if (!photo) return false;
  VxProject& working = m_pWizzard->Working();
  // Unattended, no dialog can ask: without a focal length no camera.
  VxCamera* camera = VxAutoTargetAddCamera(working, m_pWizzard->User(), photo->GetId(),
                                           m_pWizzard->IsCmdLine() ? VxAutoTargetAskCamera() : m_AskCamera);
  if (!camera) {
    if (m_pWizzard->IsCmdLine()) {
      // Nobody can be asked: the photo's own camera is calibrated.
      VxApplicationLogger::LogText(3, VxAutoTargetNoFocalText());
      m_pCamera->SelectCamera(photo->GetCamera().GetId());
      m_bCalibrate = 1;
      m_pCalibrate->setChecked(true);
    }
    return false;
  }
  // The box is given the project again so that it knows the new camera; the selection by id needs
  // that entry.
  m_pCamera->SetProject(&working);
  m_pCamera->SelectCamera(camera->GetId());
  // Sent before the calibration is switched on: it leads to UpdateControlState, which may clear
  // m_bCalibrate and would undo the setting below.
  working.GetPhotoList()->NotifyChanged(nullptr, nullptr);
  m_bCalibrate = 1;
  m_pCalibrate->setChecked(true);
  return true;
}

void CPageAutoTarget1PhotoSelect::OnSetActive() {
  // After going back from a later page the widgets are still detached and m_bActive is false,
  // because validatePage left them so; both are restored before anything is selected.
  AttachWorking();
  m_bActive = true;
  CVxWizard* sheet = Wizard();
  sheet->SetNextCaption(VxGUI2Text(kStrAutoStart));
  if (VxPhoto* first = m_pWizzard->Working().FirstPhoto()) {
    m_pPhotos->clearSelection();
    m_pPhotos->SelectPhoto(first, true);
  }
  // Called explicitly, because selecting the first photo raises no event if there is no photo at
  // all, and the count and buttons must be right in that case too.
  SelectionChanged();
  sheet->StartUnattendedStep();
}

bool CPageAutoTarget1PhotoSelect::validatePage() {
  CResourceDll resources(VxGUI2Module());
  VxOrientAutoTarget& orient = m_pWizzard->OrientAutoTarget();
  m_pCooFile->SaveHistory();
  // Emptied first, so that points from an earlier attempt do not mix with the new file, and a run
  // without a file starts with no test field.
  orient.GetWorkingProject().GetCooList()->Destroy();
  if (m_bUseCooFile) {
    const QString file = m_pCooFile->currentText();
    // isFile also turns down an existing folder, which a mere test for existence would let
    // through.
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
      const QString text = VxGUI2Text(kStrTargetNoFile).arg(file);
      if (m_pWizzard->IsCmdLine()) {
        // The text has line breaks for the message box; they become blanks so that the log gets a
        // single line.
        VxApplicationLogger::LogText(3, text.toUtf8().replace('\n', ' ').constData());
        // Queued, so that the wizard closes after validatePage has returned and not in the middle
        // of Qt's page change.
        QTimer::singleShot(0, m_pWizzard, [wizzard = m_pWizzard] { wizzard->FailUnattended(); });
      } else {
        QMessageBox::warning(this, m_pWizzard->windowTitle(), text);
      }
      return false;
    }
    // A file that is no coordinate file is reported (unattended: logged,
    // the run fails) and the page stays, so that no run starts without the
    // test field the user asked for.
    VxPointList& points = *orient.GetWorkingProject().GetCooList();
    // Unattended the file is read by the function without a user interface and the error is logged
    // here; attended, ReadCooOrGSIFile does the reporting. Both branches drop points that were
    // read before the failure.
    if (m_pWizzard->IsCmdLine()) {
      if (!VxReadCooOrGsiFile(points, file.toUtf8().constData())) {
        points.Destroy();
        const QString text = VxDocumentText(kNoValidFileString).arg(file);
        VxApplicationLogger::LogText(3, text.toUtf8().replace('\n', ' ').constData());
        QTimer::singleShot(0, m_pWizzard, [wizzard = m_pWizzard] { wizzard->FailUnattended(); });
        return false;
      }
    } else if (!ReadCooOrGSIFile(points, file)) {
      points.Destroy();
      return false;
    }
  }
  // The thread count as typed, within 1 and the processors.
  bool ok = false;
  const int threads = m_pThreads->text().toInt(&ok);
  // Text that is no whole number leaves the earlier count in place. With 8 processors, "0" becomes
  // 1 and "99" becomes 8.
  if (ok) orient.m_NbrThreads = std::clamp(threads, 1, m_nProcessors);
  orient.m_Orientation.m_bCalibrate = m_bCalibrate != 0;
  // Has to be read before DetachWorking, which empties the camera box.
  orient.m_Orientation.m_CalibCameraId = m_pCamera->GetSelCameraId();
  // Cleared before detaching, so that selection events from emptying the list do not make
  // SelectionChanged look at photos again.
  m_bActive = false;
  // Comes last: each return of false above leaves the page attached and usable for another try.
  DetachWorking();
  return true;
}

// ---- page 2: target detection

CPageAutoTarget2AnalyseImg::CPageAutoTarget2AnalyseImg(CDlgAutoOrientTargetWizzard* wizzard)
    : m_pWizzard(wizzard),
      m_Target([this](unsigned msg, VxWParam wParam, VxLParam lParam) { OnMessage(msg, wParam, lParam); }) {
  // The page does no work yet; m_Target merely forwards the worker's messages to OnMessage once
  // OnSetActive has started the thread.
  setObjectName(QStringLiteral("CPageAutoTarget2AnalyseImg"));
  setTitle(VxGUI2Text(kStrTargetPage2));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  layout->addLayout(row, 1);
  m_pLog = Named(new CXListBox(this), "4337");
  row->addWidget(m_pLog, 3);
  auto* group = new QGroupBox(Utf8("Aktuelles Bild"), this);
  auto* groupLayout = new QVBoxLayout(group);
  m_pThumbnail = Named(new CThumbnailCtrl(group), "4083");
  m_pThumbnail->setMinimumSize(220, 165);
  groupLayout->addWidget(m_pThumbnail);
  m_pInfo = Named(new QLabel(group), "4316");
  m_pInfo->setWordWrap(true);
  m_pInfo->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  groupLayout->addWidget(m_pInfo, 1);
  m_pPhotoBar = Named(new QProgressBar(group), "4086");
  groupLayout->addWidget(m_pPhotoBar);
  row->addWidget(group, 1);
  m_pOverallBar = Named(new QProgressBar(this), "4338");
  layout->addWidget(m_pOverallBar);
}

CPageAutoTarget2AnalyseImg::~CPageAutoTarget2AnalyseImg() = default;

void CPageAutoTarget2AnalyseImg::OnSetActive() {
  CResourceDll resources(VxGUI2Module());
  VxOrientAutoTarget& orient = m_pWizzard->OrientAutoTarget();
  CVxWizard* sheet = Wizard();
  sheet->SetWizardButtons(0);
  // The photo texts are collected before the thread starts, because the worker changes the working
  // photos from then on.
  m_Photos = VxAutoPhotoTextsOf(orient.GetWorkingProject(), m_pWizzard->User());
  // Log and progress are made anew for each run. The sink comes first, because the progress object
  // writes into it.
  m_pSink = std::make_unique<VxAutoPageLog>(m_pLog, m_pWizzard->IsCmdLine());
  m_pProgress = std::make_unique<VxAutoTargetDetectLog>(*m_pSink, m_Photos);
  m_pProgress->Start(orient.CountUsablePhotos());
  for (QProgressBar* bar : {m_pPhotoBar, m_pOverallBar}) {
    // Both bars share one range that follows from the number of usable photos, so it can be set
    // only after Start.
    bar->setRange(0, m_pProgress->Range());
    bar->setValue(0);
  }
  // The clock runs on through page 3 and is stopped in its RunEnded, so the computing time covers
  // detection and orientation.
  orient.GetTimeTotal().Start();
  // Started after m_pProgress exists, since OnMessage drops what arrives without it and the first
  // messages would be missing from the log.
  orient.StartDetectThread(&m_Target);
  sheet->RunStarted();
}

bool CPageAutoTarget2AnalyseImg::OnQueryCancel() {
  CResourceDll resources(VxGUI2Module());
  if (CVxWizardPage::OnQueryCancel()) return true;
  // The worker is just asked to stop. Returning false keeps the wizard open until the thread's
  // last message arrives in OnMessage, where it is joined.
  GetMeasureComm().m_Cancel = 1;
  if (m_pProgress) m_pProgress->Stopping();
  return false;
}

void CPageAutoTarget2AnalyseImg::OnMessage(unsigned msg, VxWParam wParam, VxLParam lParam) {
  // This method changes widgets and at the end joins the worker, so it has to run on the GUI
  // thread and never on the worker itself.
  if (!m_pProgress) return;
  CResourceDll resources(VxGUI2Module());
  VxOrientAutoTarget& orient = m_pWizzard->OrientAutoTarget();
  const unsigned w = static_cast<unsigned>(wParam), l = static_cast<unsigned>(lParam);
  // The target numbers are fetched for a finished photo, with wParam selecting it; for other
  // messages the list stays empty.
  const std::vector<unsigned int> ids =
      msg == VxOrientAutoTarget::kMsgPhotoDone ? orient.GetTargetIds(w) : std::vector<unsigned int>();
  const VxAutoProgressAction action = m_pProgress->Handle(msg, w, l, ids);
  m_pPhotoBar->setValue(m_pProgress->PhotoValue());
  m_pOverallBar->setValue(m_pProgress->OverallValue());
  m_pInfo->setText(m_pProgress->PhotoInfo());
  // The picture changes when the progress moves to another photo and not on each message. It comes
  // from the user's project, since the working photos belong to the worker during the run.
  if (VxProject* user = m_pWizzard->User(); user && m_pThumbnail->GetPhotoId() != m_pProgress->ShownPhoto()) {
    m_pThumbnail->ChangePhoto(user->FindPhoto(m_pProgress->ShownPhoto()));
    m_pThumbnail->update();
  }
  if (action != VxAutoProgressAction::RunEnded) return;
  // From here on the run is over. The thread is joined and the log written out before the wizard
  // is told, so that the next page never starts its thread beside this one.
  orient.JoinThread();
  m_pSink->Flush();
  Wizard()->RunEnded();
}

// ---- page 3: orientation

CPageAutoTarget3Orient::CPageAutoTarget3Orient(CDlgAutoOrientTargetWizzard* wizzard)
    : m_pWizzard(wizzard),
      m_Target([this](unsigned msg, VxWParam wParam, VxLParam lParam) { OnMessage(msg, wParam, lParam); }) {
  setObjectName(QStringLiteral("CPageAutoTarget3Orient"));
  setTitle(VxGUI2Text(kStrTargetPage3));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  layout->addLayout(row, 1);
  auto* left = new QVBoxLayout;
  row->addLayout(left, 3);
  m_pLog = Named(new CXListBox(this), "4081");
  left->addWidget(m_pLog, 1);
  m_pStage = Named(new QLabel(this), "4316");
  left->addWidget(m_pStage);
  m_pStageBar = Named(new QProgressBar(this), "4087");
  left->addWidget(m_pStageBar);
  auto* right = new QVBoxLayout;
  row->addLayout(right, 2);
  // The view needs its control id twice, as a number for itself and as its object name.
  m_pView = Named(new CGLCoordCtrl(this, 4045), "4045");
  m_pView->setMinimumSize(300, 220);
  right->addWidget(m_pView, 1);
  auto* figures = new QGridLayout;
  m_pOriented = AddLabelRow(figures, 0, "Orientierte Bilder:", "4346", this);
  m_pPoints = AddLabelRow(figures, 1, "Anzahl Objektpunkte:", "4347", this);
  m_pAccuracy = AddLabelRow(figures, 2, "Aktuelles Genauigkeitesniveau:", "4348", this);
  right->addLayout(figures);
  m_pOverallBar = Named(new QProgressBar(this), "4338");
  layout->addWidget(m_pOverallBar);
  for (QProgressBar* bar : {m_pStageBar, m_pOverallBar}) {
    // The bars run in percent here, unlike page 2, where the range depends on the number of
    // photos.
    bar->setRange(0, 100);
    bar->setValue(0);
  }
  for (QLabel* label : {m_pOriented, m_pPoints, m_pAccuracy}) label->setText(QStringLiteral("-"));
}

CPageAutoTarget3Orient::~CPageAutoTarget3Orient() = default;

QLabel* CPageAutoTarget3Orient::Label(int id) const {
  // Gives null for an id that is not one of the four text fields of this page.
  switch (id) {
    case 4316: return m_pStage;
    case 4346: return m_pOriented;
    case 4347: return m_pPoints;
    case 4348: return m_pAccuracy;
    default: return nullptr;
  }
}

void CPageAutoTarget3Orient::OnSetActive() {
  CResourceDll resources(VxGUI2Module());
  VxOrientAutoTarget& orient = m_pWizzard->OrientAutoTarget();
  CVxWizard* sheet = Wizard();
  sheet->SetWizardButtons(0);
  // Reset because the page can be entered again, and a result from an earlier run must not count
  // for this one.
  m_bSucceeded = false;
  m_Photos = VxAutoPhotoTextsOf(orient.GetWorkingProject(), m_pWizzard->User());
  m_pSink = std::make_unique<VxAutoPageLog>(m_pLog, m_pWizzard->IsCmdLine());
  m_pProgress = std::make_unique<VxAutoTargetOrientLog>(*m_pSink, m_Photos);
  m_pProgress->Start();
  // As on page 2, texts, sink and progress must be ready before the thread starts. The total clock
  // is not restarted, so it goes on counting from the detection.
  orient.StartOrientThread(&m_Target);
  sheet->RunStarted();
}

bool CPageAutoTarget3Orient::OnQueryCancel() {
  CResourceDll resources(VxGUI2Module());
  if (CVxWizardPage::OnQueryCancel()) return true;
  // As on page 2 the request alone ends nothing. When the thread has stopped, RunEnded sees the
  // stop request and shows no failure message for it.
  GetMeasureComm().m_Cancel = 1;
  if (m_pProgress) m_pProgress->Stopping();
  return false;
}

void CPageAutoTarget3Orient::OnMessage(unsigned msg, VxWParam wParam, VxLParam lParam) {
  if (!m_pProgress) return;
  CResourceDll resources(VxGUI2Module());
  VxOrientAutoTarget& orient = m_pWizzard->OrientAutoTarget();
  const VxAutoProgressAction action =
      m_pProgress->Handle(msg, static_cast<unsigned>(wParam), static_cast<unsigned>(lParam), orient.GetFigures());
  m_pStage->setText(m_pProgress->StageText());
  m_pStageBar->setValue(m_pProgress->StageValue());
  // A value of 0 is left out, so the bar keeps its last position and does not jump back to the
  // start.
  if (m_pProgress->OverallValue() > 0) m_pOverallBar->setValue(m_pProgress->OverallValue());
  m_pOriented->setText(m_pProgress->OrientedText());
  m_pPoints->setText(m_pProgress->PointsText());
  m_pAccuracy->setText(m_pProgress->AccuracyText());
  if (action == VxAutoProgressAction::RunEnded) RunEnded();
}

void CPageAutoTarget3Orient::RunEnded() {
  VxOrientAutoTarget& orient = m_pWizzard->OrientAutoTarget();
  // Joined first, because Summarize and the view below read what the worker has written; after
  // that the clock is stopped for the whole run.
  orient.JoinThread();
  orient.GetTimeTotal().Stop();
  m_pWizzard->Summarize();
  const VxAutoOrientTargetSummary& summary = m_pWizzard->Summary();
  const bool stopped = Wizard()->Driver().StopRequested();
  // A result that is usable by itself still does not count when the user asked to stop.
  m_bSucceeded = VxAutoOrientTargetResultUsable(summary) && !stopped;
  m_pSink->Flush();
  ShowWorking(m_pView, m_pWizzard->Working());
  if (!m_bSucceeded && !stopped) {
    // Too few control points have a text of their own, and any other bad status uses its status
    // text. A run that ended with RunOk but is still unusable is explained by the first line of
    // the summary.
    const QString reason = summary.status == VxOrientAutoTarget::TooFewControlPoints
                               ? VxGUI2Text(kStrTargetFewControl)
                               : (summary.status != VxOrientAutoTarget::RunOk
                                      ? Utf8(VxOrientAutoTarget::RunStatusText(summary.status))
                                      : QString::fromStdString(VxFormatAutoOrientTargetSummary(summary).front()));
    m_pSink->Plain(reason);
    m_pSink->Flush();
    // The driver learns of the end before any of the three branches closes the wizard or changes
    // its buttons, so the run no longer counts as active there.
    Wizard()->RunEnded();
    if (m_pWizzard->IsCmdLine()) {
      m_pWizzard->FailUnattended();
    } else if (summary.status == VxOrientAutoTarget::TooFewControlPoints) {
      // The message on the GUI thread, then the wizard closes.
      QMessageBox::warning(m_pWizzard, m_pWizzard->windowTitle(), reason);
      m_pWizzard->EndWithCancel();
    } else {
      // Qt offers Finish on the last page only, unless this option is set. Finishing here changes
      // nothing in the user's project, because Transfer refuses a result that is not usable.
      m_pWizzard->setOption(QWizard::HaveFinishButtonOnEarlyPages, true);
      Wizard()->SetWizardButtons(VxWizardDriver::kFinish);
    }
    return;
  }
  // Reached by a usable result and by a run the user stopped.
  Wizard()->RunEnded();
}

// ---- page 4: result and calibration

CPageAutoTarget4Finish::CPageAutoTarget4Finish(CDlgAutoOrientTargetWizzard* wizzard) : m_pWizzard(wizzard) {
  // The page reaches its widgets through m_Controls by control number, so a number used in
  // OnSetActive must have been entered here.
  setObjectName(QStringLiteral("CPageAutoTarget4Finish"));
  setTitle(VxGUI2Text(kStrTargetPage4));
  auto* layout = new QHBoxLayout(this);
  auto* orientGroup = new QGroupBox(Utf8("Ergebnisse Orientierung"), this);
  auto* orientLayout = new QVBoxLayout(orientGroup);
  m_pView = Named(new CGLCoordCtrl(orientGroup, 4045), "4045");
  m_pView->setMinimumSize(260, 200);
  orientLayout->addWidget(m_pView, 1);
  auto* grid = new QGridLayout;
  const std::pair<const char*, int> rows[] = {{"Orientierte Bilder:", 4334},  {"Genauigkeit:", 4342},
                                              {"Gesamt Genauigkeit:", 4345},  {"Anzahl Bildmessungen:", 4246},
                                              {"Anzahl Objektpunkte:", 4343}, {"Rechenzeit:", 4344}};
  int row = 0;
  // The temporary byte array lives until the end of the whole expression, and setObjectName has
  // made its own string by then.
  for (const auto& [caption, id] : rows)
    m_Controls[id] = AddLabelRow(grid, row++, caption, QByteArray::number(id).constData(), orientGroup);
  grid->addWidget(Named(new QLabel(Utf8("Stabilität Globale Orientierung:"), orientGroup), "4105"), row, 0);
  auto* global = Named(new CGradientStatic(orientGroup), "4103");
  global->setMinimumSize(120, 16);
  grid->addWidget(global, row, 1);
  m_Controls[4103] = global;
  orientLayout->addLayout(grid);
  layout->addWidget(orientGroup, 1);

  auto* calib = Named(new QGroupBox(Utf8("Ergebnisse Kamerakalibrierung"), this), "4355");
  m_Controls[4355] = calib;
  auto* calibLayout = new QGridLayout(calib);
  const std::pair<int, const char*> headers[] = {{4356, "Parameter"}, {4357, "Wert [mm]"}, {4358, "Genauigkeit [mm]"}};
  int column = 0;
  for (const auto& [id, text] : headers) {
    auto* label = Named(new QLabel(Utf8(text), calib), QByteArray::number(id).constData());
    m_Controls[id] = label;
    calibLayout->addWidget(label, 0, column++);
  }
  // One table row: caption, value and accuracy. A sigma of 0 means that the parameter has no
  // accuracy field.
  struct Param {
    int label;
    const char* text;
    int value, sigma;
  };
  const Param params[] = {{4359, "2. Nulldurchgang der Verzeichnung", 4282, 0},
                          {4360, "Kamerakonstante c", 4231, 4233},
                          {4361, "Hauptpunktlage xH", 4283, 4239},
                          {4362, "Hauptpunktlage yH", 4284, 4240},
                          {4363, "Polynom- Koeff. R1 (3. Grades)", 4262, 4169},
                          {4364, "Polynom- Koeff. R2 (5. Grades)", 4266, 4238}};
  row = 1;
  for (const Param& p : params) {
    for (const auto& [id, text, col] :
         {std::tuple{p.label, p.text, 0}, std::tuple{p.value, "", 1}, std::tuple{p.sigma, "", 2}}) {
      // Leaves the third column empty and adds nothing to m_Controls, so no control is ever found
      // under 0.
      if (id == 0) continue;
      auto* label = Named(new QLabel(Utf8(text), calib), QByteArray::number(id).constData());
      m_Controls[id] = label;
      calibLayout->addWidget(label, row, col);
    }
    ++row;
  }
  m_pPhoto = Named(new CGLPhotoCtrl(calib, 4058), "4058");
  m_pPhoto->setMinimumSize(160, 110);
  m_Controls[4058] = m_pPhoto;
  const std::pair<int, const char*> qualities[] = {{4365, "Punktverteilung Bildmessungen:"},
                                                   {4366, "Genauigkeit der Kameradaten:"},
                                                   {4367, "Korrelationen:"},
                                                   {4368, "Stabilität Globale Orientierung:"},
                                                   {4369, "Güte der Kamerakalibrierung:"}};
  const int bars[] = {4353, 4097, 4099, 4354, 4101};
  // The captions in qualities and the numbers in bars belong together by index. The six parameters
  // fill rows 1 to 6, so the first quality is in row 7, the photo view below it in row 8, and the
  // others follow in rows 9 to 12.
  for (int i = 0; i < 5; ++i) {
    auto* label =
        Named(new QLabel(Utf8(qualities[i].second), calib), QByteArray::number(qualities[i].first).constData());
    m_Controls[qualities[i].first] = label;
    calibLayout->addWidget(label, row, 0);
    if (i == 0) calibLayout->addWidget(m_pPhoto, row + 1, 0, 1, 3);
    auto* bar = Named(new CGradientStatic(calib), QByteArray::number(bars[i]).constData());
    bar->setMinimumSize(120, 16);
    m_Controls[bars[i]] = bar;
    calibLayout->addWidget(bar, row, 1, 1, 2);
    row += i == 0 ? 2 : 1;
  }
  auto* replace = Named(new QRadioButton(Utf8("Kameradaten in die Kameradatei übernehmen."), calib), "4370");
  auto* addNew = Named(
      new QRadioButton(Utf8("Kameradaten als neue Kamera in die Kameradatei, alte bleibt erhalten."), calib), "4371");
  auto* saveFile = Named(new QCheckBox(Utf8("Kameradaten zusätzlich in eigener Datei speichern."), calib), "4021");
  // A button group is exclusive by default, so checking one radio button releases the other.
  auto* choice = new QButtonGroup(this);
  choice->addButton(replace);
  choice->addButton(addNew);
  for (QWidget* w : std::initializer_list<QWidget*>{replace, addNew, saveFile}) {
    // The number is read back from the object name, which gives the keys 4370, 4371 and 4021.
    m_Controls[QString(w->objectName()).toInt()] = w;
    calibLayout->addWidget(w, row++, 0, 1, 3);
  }
  layout->addWidget(calib, 1);
  VxOrientAutoTarget& orient = m_pWizzard->OrientAutoTarget();
  // toggled, unlike clicked, also fires on setChecked, so the calls in OnSetActive write into the
  // orientation as well.
  connect(replace, &QRadioButton::toggled, this, [&orient](bool on) { orient.m_bReplaceCamera = on; });
  connect(addNew, &QRadioButton::toggled, this, [&orient](bool on) { orient.m_bReplaceCamera = !on; });
  connect(saveFile, &QCheckBox::toggled, this, [&orient](bool on) { orient.m_bSaveCameraFile = on; });
}

// The view may still point to the calibration photo inside the orientation, so it lets go of it
// before it is destroyed itself.
CPageAutoTarget4Finish::~CPageAutoTarget4Finish() { m_pPhoto->SetPhoto(nullptr); }

QWidget* CPageAutoTarget4Finish::Control(int id) const {
  const auto found = m_Controls.find(id);
  return found == m_Controls.end() ? nullptr : found->second;
}

// Null for an unknown id and also for a control that is no label. OnSetActive uses the result
// unchecked, so its ids must match labels made in the constructor.
QLabel* CPageAutoTarget4Finish::Label(int id) const { return qobject_cast<QLabel*>(Control(id)); }

void CPageAutoTarget4Finish::OnSetActive() {
  CVxWizard* sheet = Wizard();
  sheet->SetWizardButtons(VxWizardDriver::kFinish);
  VxOrientAutoTarget& orient = m_pWizzard->OrientAutoTarget();
  const VxAutoTargetModelOrientation& o = orient.m_Orientation;
  const VxAutoTargetResult result =
      VxAutoTargetResultOf(orient.GetWorkingProject(), o.m_Sigma0, o.m_Sigma0b, orient.GetTimeTotal().CurrentValue());
  for (const QString& line : result.LogLines()) CXListBox::WriteLogFile(line, true);
  const std::pair<int, const QString*> texts[] = {{4334, &result.orientedText},      {4342, &result.accuracyText},
                                                  {4345, &result.totalAccuracyText}, {4246, &result.imoText},
                                                  {4343, &result.pointsText},        {4344, &result.timeText}};
  for (const auto& [id, text] : texts) Label(id)->setText(*text);
  StyleBar(static_cast<CGradientStatic*>(Control(4103)), o.m_GlobalQuality);
  ShowWorking(m_pView, orient.GetWorkingProject());

  const bool calibrated = o.m_bCameraCalibrated;
  const VxAutoTargetCalibTable table = VxAutoTargetCalibTableOf(o.m_KalibCamera, calibrated);
  const int values[6] = {4282, 4231, 4283, 4284, 4262, 4266};
  // The zero crossing of the distortion, values[0], has no accuracy, so sigmas[i] belongs to
  // values[i + 1]: 4233 is the accuracy of 4231.
  const int sigmas[5] = {4233, 4239, 4240, 4169, 4238};
  for (int i = 0; i < 6; ++i) Label(values[i])->setText(table.values[i]);
  for (int i = 0; i < 5; ++i) Label(sigmas[i])->setText(table.sigmas[i]);
  const int bars[5] = {4353, 4097, 4099, 4354, 4101};
  // Same order as the bars above. Without a calibration every marker is set to 0.0, whatever the
  // quality structure still holds.
  const double markers[5] = {o.m_KalibQuality.m_dPointDistribution, o.m_KalibQuality.m_dCameraValues,
                             o.m_KalibQuality.m_dCorrelations, o.m_KalibQuality.m_dGlobal, o.m_KalibQuality.m_dTotal};
  for (int i = 0; i < 5; ++i) StyleBar(static_cast<CGradientStatic*>(Control(bars[i])), calibrated ? markers[i] : 0.0);
  // Disabling the group box disables all widgets in it, including the choice of what happens to
  // the camera data.
  Control(4355)->setEnabled(calibrated);
  auto* replace = static_cast<QRadioButton*>(Control(4370));
  auto* addNew = static_cast<QRadioButton*>(Control(4371));
  if (calibrated) {
    // The log name is empty for a project without a file name, and the line needs a photo; if
    // either is missing it is left out.
    if (!CXListBox::GetLogFilename().isEmpty() && orient.GetWorkingProject().FirstPhoto())
      VxAutoTargetAppendCalibLine(CXListBox::GetLogFilename(),
                                  KalibCameraLine(o.m_KalibCamera, orient.GetWorkingProject().FirstPhoto()));
    VxProject* user = m_pWizzard->User();
    m_pPhoto->SetNumberImo(0);
    m_pPhoto->SetReseauList(user ? user->GetReseaufileList() : nullptr);
    m_pPhoto->SetModeOrientMeasurement();
    // The view gets a pointer to the photo inside the orientation's quality data, after the grid
    // file list and the mode have been set.
    m_pPhoto->SetPhoto(&orient.m_Orientation.m_KalibQuality.m_Photo);
    m_pPhoto->OpenGlCtrlInit();
    m_pPhoto->update();
    static_cast<QCheckBox*>(Control(4021))->setChecked(orient.m_bSaveCameraFile);
    const VxAutoTargetReplaceChoice choice = VxAutoTargetReplaceChoiceOf(orient.IsCalibratedCameraInProject());
    replace->setChecked(true);
    replace->setEnabled(choice.enabled);
    addNew->setEnabled(choice.enabled);
    // Set after setChecked(true), whose toggled handler writes true into the same member. When the
    // choice is disabled, this value decides and not the button.
    orient.m_bReplaceCamera = choice.replace;
  }
  if (m_pWizzard->IsCmdLine()) {
    for (const QString& line : result.LogLines()) VxApplicationLogger::LogText(3, line.toUtf8().constData());
    // Unattended nobody presses Finish, so the result is handed over here and the wizard accepted
    // once this method has returned. A further Transfer would do nothing.
    m_pWizzard->Transfer();
    QTimer::singleShot(0, m_pWizzard, [wizzard = m_pWizzard] { wizzard->accept(); });
  }
}

bool CPageAutoTarget4Finish::validatePage() {
  // Returns true in any case: if the camera file could not be written, the user is told, but the
  // orientation has been handed over already and the wizard may close.
  m_pWizzard->Transfer();
  const QString error = m_pWizzard->CameraFileError();
  if (!error.isEmpty()) QMessageBox::warning(this, m_pWizzard->windowTitle(), error);
  return true;
}

// ---- the wizard

CDlgAutoOrientTargetWizzard::CDlgAutoOrientTargetWizzard(QWidget* parent)
    : CVxWizard(parent), m_OrientAutoTarget(nullptr) {
  setObjectName(QStringLiteral("CDlgAutoOrientTargetWizzard"));
  setWindowTitle(VxGUI2Text(kStrAutoCaption));
  m_OrientAutoTarget.SetComm(&GetMeasureComm());
  // The pages have no parent yet; they get one when AddPages hands them to the wizard.
  m_pPage1 = new CPageAutoTarget1PhotoSelect(this);
  m_pPage2 = new CPageAutoTarget2AnalyseImg(this);
  m_pPage3 = new CPageAutoTarget3Orient(this);
  m_pPage4 = new CPageAutoTarget4Finish(this);
  resize(1180, 660);
}

CDlgAutoOrientTargetWizzard::~CDlgAutoOrientTargetWizzard() {
  VxAutoMeasureComm& comm = GetMeasureComm();
  // The request has to come before the join, or closing would wait for the whole run. It is made
  // only for a running job, because the comm object is shared and a leftover cancel would reach
  // others.
  if (Driver().IsRunning() || comm.m_Running != 0) comm.m_Cancel = 1;
  m_OrientAutoTarget.JoinThread();
  // The shared comm object outlives the wizard, so a target of one of its pages is removed. A
  // target set by someone else stays.
  for (VxMsgTarget* target : {m_pPage2->Target(), m_pPage3->Target()})
    if (comm.GetHWnd() == target) comm.SetHWnd(nullptr);
  // Pages that were added belong to the wizard and Qt deletes them. One without a parent was never
  // added and must be deleted here.
  for (QWizardPage* page : std::initializer_list<QWizardPage*>{m_pPage1, m_pPage2, m_pPage3, m_pPage4})
    if (!page->parent()) delete page;
}

void CDlgAutoOrientTargetWizzard::SetMeasure(VxVirtualProject* measure) {
  m_OrientAutoTarget.SetEngineRunner(VXBundleAdjustGUI::GetDefaultEngineRunner());
  m_OrientAutoTarget.SetMeasure(measure);
  // The camera file: the save dialog with the proposed name, unattended the
  // proposed name beside the project.
  m_OrientAutoTarget.SetCameraFileHook([this](const VxCamera&, const std::string& proposed) {
    if (m_bCmdLine) {
      const VxProject* user = User();
      const QString file = user ? QString::fromUtf8(user->GetProjectFilename().chars()) : QString();
      // A project /data/hall.prj and the proposed name cam.dat give /data/cam.dat; without a
      // project file the proposed name is used as it is.
      return file.isEmpty() ? proposed : QFileInfo(file).dir().filePath(QString::fromStdString(proposed)).toStdString();
    }
    return DlgSaveCamerafile(QString::fromStdString(proposed), this).toStdString();
  });
}

void CDlgAutoOrientTargetWizzard::SetCmdLine(const QString& cooFile, bool calibCamera) {
  m_bCmdLine = true;
  m_CooFile = cooFile;
  m_bCalibCamera = calibCamera;
  Driver().SetUnattended(true);
}

void CDlgAutoOrientTargetWizzard::AddPages() {
  const VxProject* user = User();
  const QString file = user ? QString::fromUtf8(user->GetProjectFilename().chars()) : QString();
  // The log lies beside the project: completeBaseName cuts at the last dot, so /data/hall.v2.prj
  // gives /data/hall.v2.alog. An unsaved project gives an empty name, for which page 4 writes no
  // calibration line.
  CXListBox::SetLogFilename(
      file.isEmpty() ? QString()
                     : QFileInfo(file).dir().filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".alog")));
  AddPage(m_pPage1);
  AddPage(m_pPage2);
  AddPage(m_pPage3);
  AddPage(m_pPage4);
  m_pPage1->InitDialog();
}

void CDlgAutoOrientTargetWizzard::Summarize() {
  VxProject* user = User();
  // Without a user project m_bSummarized stays false, so Transfer has nothing to hand over and
  // refuses.
  if (!user) return;
  m_Summary = VxSummarizeAutoOrientTarget(*user, m_OrientAutoTarget, m_OrientAutoTarget.m_Orientation.m_bCalibrate);
  m_bSummarized = true;
}

bool CDlgAutoOrientTargetWizzard::Transfer() {
  // Page 4 may call this from OnSetActive and again from validatePage; the first condition keeps
  // the result from being transferred twice.
  if (m_bTransferred || !m_bSummarized || !VxAutoOrientTargetResultUsable(m_Summary)) return false;
  VxTransferAutoOrientTarget(m_Summary, m_OrientAutoTarget);
  m_bTransferred = true;
  if (m_bCmdLine && !CameraFileError().isEmpty())
    VxApplicationLogger::LogText(3, CameraFileError().toUtf8().constData());
  return true;
}

QString CDlgAutoOrientTargetWizzard::CameraFileError() const {
  // Empty unless writing the file has failed, so the callers can take an empty text as no error.
  if (m_Summary.cameraFile != VxOrientAutoTarget::CameraFileFailed) return QString();
  return QStringLiteral("Die Kameradatei %1 kann nicht geschrieben werden.")
      .arg(QString::fromStdString(m_Summary.cameraFileName));
}

void CDlgAutoOrientTargetWizzard::FailUnattended() {
  // Set before closing, so that a failed run can be told from an ordinary cancel as soon as the
  // wizard ends.
  m_bFailed = true;
  EndWithCancel();
}
