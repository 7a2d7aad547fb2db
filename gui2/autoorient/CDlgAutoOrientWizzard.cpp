/*
 * Leads the user through an automatic orientation: choose photos, set options, analyse the images,
 * orient them, show the result. The pages share the wizard's VxOrientAuto and its working project;
 * the result reaches the user's project through Transfer at the end. Pages 3 and 4 start a worker
 * thread whose messages arrive in OnMessage, where a progress object turns them into log lines,
 * texts and bar values. On the end message the page waits for the thread before it tells the
 * wizard that the run is over. A stop request travels the other way, as m_Cancel in the shared
 * measure communication.
 */
#include "gui2/autoorient/CDlgAutoOrientWizzard.h"

#include "compute/project/VxProject.h"
#include "core/base/VxFilter.h"
#include "core/base/VxLogger.h"
#include "core/base/VxProfiler.h"
#include "core/model/VxPhoto.h"
#include "gui/common/VxPrompts.h"
#include "gui/framework/documents/CVexaDoc.h"
#include "gui/framework/documents/CVxProjectDocHelper.h"
#include "gui/framework/documents/VxDocManager.h"
#include "gui/framework/documents/VxImageDocFrame.h"
#include "gui/images/CGmImageButton.h"
#include "gui/images/CPhotoListCtrl.h"
#include "gui/images/VxPhotoListColumns.h"
#include "gui/images/VxPhotoPixelMapping.h"
#include "gui/images/opengl/CGLCoordCtrl.h"
#include "gui/measure/camera/CCameraComboBox.h"
#include "gui2/VxGUI2Module.h"
#include "gui2/autoorient/VxAutoOrientBanner.h"
#include "gui2/autoorient/VxAutoOrientResult.h"
#include "gui2/autoorient/VxAutoOrientStrings.h"
#include "gui2/autoorient/VxWavSound.h"
#include "gui2/bundle/VXBundleAdjustGUI.h"
#include "gui2/grid/CDlgAutoOrientGridDefine.h"
#include "gui2/wizard/VxWizardStrings.h"
#include "match/maps/VxAutoMeasureComm.h"
#include "mfcutil/helpers/VxDataExchange.h"
#include "mfcutil/labels/CStaticEx.h"
#include "mfcutil/logbox/CXListBox.h"
#include "mfcutil/resources/VxResourceModule.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr COLORREF kGreen = RGB(0, 127, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
// The flag of photos that the run is to orient.
constexpr int kSelectedFlag = VxOrientAutoBase::kSelectedFlag;
// Limits for the permitted point error in pixels, both included, tested in UpdateData: 0.5 is
// taken, while 0.05 or 25 brings up the message and leaves the old setting.
constexpr double kMaxPixelErrorLimit = 20.0;
constexpr double kMinPixelErrorLimit = 0.1;
// "%H:%M:%S   " before a stamped line of the list.
constexpr int kStampLength = 11;

// The object name is the control's number as text. CPageAuto2StartOrient::Control finds widgets by
// it, so a number must be unique within a page; different pages may repeat one, as they do with
// 4316 and 4338.
template <class W>
W* Named(W* widget, const char* id) {
  widget->setObjectName(QString::fromLatin1(id));
  return widget;
}

// The index counts from 0 and is not checked: 0 to 4 are valid, so the third page passes 2.
QString Caption(int page) {
  static const char* const kCaptions[5] = {
      "Automatische Orientierung: Bilder auswählen", "Automatische Orientierung: Information und Start",
      "Automatische Orientierung: Analysiere Bilder", "Automatische Orientierung: Orientiere Bilder",
      "Automatische Orientierung: Ergebnis"};
  return QString::fromUtf8(kCaptions[page]);
}

// Digital photos whose pixels map to image coordinates: those the run can
// use.
unsigned int UsableInList(const VxObject* object) {
  // The cast gives null for a null pointer and for an object that is not a photo; both count as
  // not usable.
  const auto* photo = dynamic_cast<const VxPhoto*>(object);
  return photo && photo->IsDigital() && VxPhotoMapsPixels(*photo) ? 1u : 0u;
}

// Points the view at the coordinate and photo lists of the working project. Both callers, the end
// of the run on page 4 and the result page, get here after the worker has ended, because it
// changes this data while it runs.
void ShowWorking(CGLCoordCtrl* view, VxProject& working) {
  view->SetCooList(working.GetCooList());
  view->SetAorList(working.GetPhotoList());
  view->OpenGlCtrlInit();
  view->update();
}

QLabel* AddLabelRow(QGridLayout* grid, int row, const QString& caption, const char* id, QWidget* parent) {
  grid->addWidget(new QLabel(caption, parent), row, 0);
  auto* value = Named(new QLabel(parent), id);
  grid->addWidget(value, row, 1);
  return value;
}

// The photo windows of the project's documents close (they draw the
// images that a large run gives back).
void VxClosePhotoWindows(VxProject* project) {
  VxDocManager* manager = VxDocManager::Current();
  if (!manager || !project) return;
  for (CVexaDoc* doc : manager->GetDocuments()) {
    if (doc->GetProject() != project) continue;
    // Frames of other kinds fail the cast and stay open.
    for (QWidget* frame : doc->GetFrames())
      if (qobject_cast<VxImageDocFrame*>(frame)) frame->close();
  }
}

// The thumbnails of the active document load anew.
void VxReloadProjectThumbnails() {
  if (CVexaDoc* doc = CVexaDoc::GetDoc()) doc->StartThumbnailLoad();
}

}  // namespace

// ---- the log of a progress page

void VxAutoPageLog::Added(int index, bool stamped) {
  // A line reaches the application log one step late: the line before it goes out now, and the new
  // one waits because Appended may still lengthen it. "Photo 1" followed by an appended "done"
  // thus becomes one entry instead of two.
  Flush();
  m_nPending = index;
  m_bPendingStamped = stamped;
}

void VxAutoPageLog::Flush() {
  // The index is held against the count in case the list has become shorter since. With
  // m_bApplicationLog off nothing is written, but the pending mark is cleared all the same.
  if (m_bApplicationLog && m_nPending >= 0 && m_nPending < m_pList->GetCount()) {
    QString text = m_pList->GetText(m_nPending);
    // Cuts off the list's own time: 8 characters of clock and 3 blanks make 11, so "10:15:30
    // Start" is logged as "Start".
    if (m_bPendingStamped) text = text.mid(kStampLength);
    VxApplicationLogger::LogText(3, text.toUtf8().constData());
  }
  m_nPending = -1;
}

void VxAutoPageLog::Stamped(const QString& text) {
  Added(m_pList->AddLine(text, true, CXListBox::Black, CXListBox::White), true);
}

void VxAutoPageLog::Plain(const QString& text) {
  Added(m_pList->AddLine(text, false, CXListBox::Black, CXListBox::White), false);
}

// The swapped colours set a heading off from ordinary lines; for the application log it is an
// unstamped line like one from Plain.
void VxAutoPageLog::Heading(const QString& text) {
  Added(m_pList->AddLine(text, false, CXListBox::White, CXListBox::Black), false);
}

void VxAutoPageLog::Appended(const QString& text, bool withDuration) {
  const int index = m_pList->AppendToLastLine(text, withDuration, 2, CXListBox::Black, CXListBox::White);
  // After a Flush nothing is pending. The lengthened line is then marked again, and the next Flush
  // writes it once more, now with the added text. Flush leaves m_bPendingStamped alone, so the
  // stamp of that line can still be cut off.
  if (m_nPending < 0 || m_nPending == index) m_nPending = index;
}

// Goes past the list and the pending line, straight to the log file whose name AddPages sets.
void VxAutoPageLog::FileOnly(const QString& text) { CXListBox::WriteLogFile(text, true); }

// ---- spin arrows

CAutoSpin::CAutoSpin(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* up = Named(new QToolButton(this), "up");
  up->setArrowType(Qt::UpArrow);
  auto* down = Named(new QToolButton(this), "down");
  down->setArrowType(Qt::DownArrow);
  // Auto-repeat makes a held arrow send clicked again and again, so a value runs on without
  // further clicks. Two buttons of 11 pixels without spacing are 22 pixels high, which fits beside
  // a line edit.
  for (QToolButton* button : {up, down}) {
    button->setAutoRepeat(true);
    button->setFixedSize(18, 11);
    layout->addWidget(button);
  }
  connect(up, &QToolButton::clicked, this, &CAutoSpin::Up);
  connect(down, &QToolButton::clicked, this, &CAutoSpin::Down);
}

// ---- page 1: the photos

CPageAuto1PhotoSelect::CPageAuto1PhotoSelect(CDlgAutoOrientWizzard* wizzard) : m_pWizzard(wizzard) {
  setObjectName(QStringLiteral("CPageAuto1PhotoSelect"));
  setTitle(Caption(0));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QString::fromUtf8("Wählen Sie die Bilder die automatisch orientiert werden sollen und "
                                                 "weisen Sie falls erforderlich die richtige Kamera zu: "),
                               this));
  auto* row = new QHBoxLayout;
  layout->addLayout(row, 1);
  m_pPhotos = Named(new CPhotoListCtrl(nullptr, this), "4332");
  m_pPhotos->setMinimumSize(420, 260);
  row->addWidget(m_pPhotos, 2);
  auto* right = new QVBoxLayout;
  row->addLayout(right, 1);
  m_pThumbnail = Named(new CThumbnailCtrl(this), "4083");
  m_pThumbnail->setMinimumSize(200, 150);
  right->addWidget(m_pThumbnail);
  m_pInfo = Named(new QLabel(this), "4316");
  m_pInfo->setWordWrap(true);
  m_pInfo->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  right->addWidget(m_pInfo, 1);
  m_pSelection = Named(new QLabel(this), "4340");
  right->addWidget(m_pSelection);
  auto* buttons = new QHBoxLayout;
  auto* all = Named(new QPushButton(QString::fromUtf8("Alle Bilder selektieren / auswählen"), this), "4046");
  auto* none = Named(new QPushButton(QString::fromUtf8("Alle Bilder deselektieren"), this), "4341");
  buttons->addWidget(all);
  buttons->addWidget(none);
  buttons->addStretch();
  layout->addLayout(buttons);
  layout->addWidget(new QLabel(QString::fromUtf8("Doppelklicken Sie langsam in die  Spalte mit den Kameradaten, oder "
                                                 "verwenden Sie die Auswahlbox für die selektierten Bilder."),
                               this));
  auto* group = new QGroupBox(QString::fromUtf8("Den ausgewählten Bildern eine andere Kamera zuweisen"), this);
  auto* groupLayout = new QHBoxLayout(group);
  m_pCamera = Named(new CCameraComboBox(group), "4306");
  groupLayout->addWidget(m_pCamera, 1);
  auto* assign = Named(new QPushButton(QString::fromUtf8("Zuweisen"), group), "4118");
  groupLayout->addWidget(assign);
  layout->addWidget(group);
  // Push buttons in a dialog are auto-default, so Enter could press one of these instead of the
  // wizard's own button.
  for (QPushButton* button : {all, none, assign}) button->setAutoDefault(false);
  connect(all, &QPushButton::clicked, this, [this] { SelectAll(true); });
  connect(none, &QPushButton::clicked, this, [this] { SelectAll(false); });
  connect(assign, &QPushButton::clicked, this, &CPageAuto1PhotoSelect::AssignCamera);
}

// Ends the observer link to the photo list that InitDialog set up.
CPageAuto1PhotoSelect::~CPageAuto1PhotoSelect() { RemoveFromNotifyParent(); }

void CPageAuto1PhotoSelect::InitDialog() {
  VxProject& working = m_pWizzard->Working();
  // Comes before the list is filled, so the list's first display already shows the outcome.
  m_pWizzard->OrientAuto().AssignCameras(false);
  // SetFormat receives no count; VxPhotoDispEnd marks the end of the array and must stay last.
  static const eVxPhotoDispFormat kColumns[] = {static_cast<eVxPhotoDispFormat>(1), static_cast<eVxPhotoDispFormat>(36),
                                                static_cast<eVxPhotoDispFormat>(2), static_cast<eVxPhotoDispFormat>(23),
                                                VxPhotoDispEnd};
  m_pPhotos->SetFormat(kColumns);
  m_pPhotos->SetFilter(new VxTestFilter(&UsableInList));
  m_pPhotos->SetCameraList(working.GetCameraList());
  m_pPhotos->SetPhotoList(working.GetPhotoList());
  m_pPhotos->DoInitialUpdate();
  m_pPhotos->FitColumnsToContent();
  m_pPhotos->EnableInplaceEdit(1);
  // Qt gives an item view a new selection model whenever a model is set on it. Connected before
  // the list was filled, the slot could hang on a model no longer in use.
  connect(m_pPhotos->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &CPageAuto1PhotoSelect::SelectionChanged);
  // From here on, changes reported by the photo list arrive in Notify. That is how SelectAll and
  // AssignCamera refresh the count and the photo information without calling SelectionChanged
  // themselves.
  SetNotifyParent(working.GetPhotoList());
  m_pCamera->SetProject(&working);
  m_pCamera->SelectCamera(static_cast<unsigned>(sVxGeneralVexaSettings.Get().m_nDefaultCameraId));
  m_bActive = true;
}

void CPageAuto1PhotoSelect::Notify(VxNotifyEvent* event) {
  VxObserver::Notify(event);
  SelectionChanged();
}

void CPageAuto1PhotoSelect::SelectionChanged() {
  // Selection and list changes can still arrive after validatePage has left the page; they must
  // not touch its widgets then.
  if (!m_bActive) return;
  // The count is refreshed before the selection is looked at, so it is right even when no photo is
  // selected.
  m_pSelection->setText(QString::asprintf(VxGUI2Text(kStrAutoSelected).toUtf8().constData(),
                                          m_pWizzard->OrientAuto().CountUsablePhotos()));
  const auto* photo = static_cast<const VxPhoto*>(m_pPhotos->GetLastSelectedElement());
  if (!photo) return;
  VxProject* user = m_pWizzard->User();
  // The list holds photos of the working project, while the thumbnail comes from the photo with
  // the same id in the user's project. Without a user project or such a photo, own is null and the
  // thumbnail is given null.
  VxPhoto* own = user ? user->FindPhoto(photo->GetId()) : nullptr;
  // Compared first because a notification often concerns the photo already shown, which then needs
  // no new thumbnail.
  if (m_pThumbnail->GetPhoto() != own) {
    m_pThumbnail->ChangePhoto(own);
    m_pThumbnail->update();
  }
  m_pInfo->setText(VxAutoPhotoInfo(*photo, own));
}

void CPageAuto1PhotoSelect::SelectAll(bool select) {
  VxProject& working = m_pWizzard->Working();
  // Goes over the whole working project, including photos that the list's filter hides. The single
  // notification after the loop refreshes the page once instead of once per photo.
  for (VxPhoto* photo = working.FirstPhoto(); photo; photo = photo->Next())
    select ? photo->SetFlag(kSelectedFlag) : photo->ClearFlag(kSelectedFlag);
  working.GetPhotoList()->NotifyChanged(nullptr, nullptr);
}

// Gives the camera to the photos that IsUsablePhoto accepts, not to the rows highlighted in the
// list. The camera box was set up with the working project too, so camera and photos belong
// together. Without a chosen camera nothing changes.
void CPageAuto1PhotoSelect::AssignCamera() {
  VxCamera* camera = m_pCamera->GetSelCamera();
  if (!camera) return;
  VxProject& working = m_pWizzard->Working();
  for (VxPhoto* photo = working.FirstPhoto(); photo; photo = photo->Next())
    if (VxOrientAutoBase::IsUsablePhoto(photo, false)) photo->SetCamera(camera);
  working.GetPhotoList()->NotifyChanged(nullptr, nullptr);
}

void CPageAuto1PhotoSelect::OnSetActive() {
  m_bActive = true;
  CVxWizard* sheet = Wizard();
  sheet->SetWizardButtons(VxWizardDriver::kNext);
  if (VxPhoto* first = m_pWizzard->Working().FirstPhoto()) {
    // Drops the old selection so that just the first photo remains selected. SelectionChanged is
    // still called directly below: without photos, or when the selection ends up as it was, no
    // signal would fill the texts.
    m_pPhotos->clearSelection();
    m_pPhotos->SelectPhoto(first, true);
  }
  SelectionChanged();
  sheet->StartUnattendedStep();
}

// Clearing m_bActive silences SelectionChanged while the later pages and the worker change the
// working project's photos. OnSetActive sets it again when the page returns.
bool CPageAuto1PhotoSelect::validatePage() {
  m_bActive = false;
  return true;
}

// ---- page 2: information, options and start

CPageAuto2StartOrient::CPageAuto2StartOrient(CDlgAutoOrientWizzard* wizzard)
    : m_pWizzard(wizzard), m_Machine(VxAutoMachine::OfThisComputer()) {
  setObjectName(QStringLiteral("CPageAuto2StartOrient"));
  setTitle(Caption(1));
  auto text = [](const char* utf8) { return QString::fromUtf8(utf8); };
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  layout->addLayout(left, 3);
  auto* right = new QVBoxLayout;
  layout->addLayout(right, 2);

  auto* options = new QGroupBox(text("Orientierungseinstellungen"), this);
  auto* grid = new QGridLayout(options);
  // Builds one row of label, edit and arrows. The number in spinId serves twice: as the object
  // name and, converted, as the case that Spin switches on, so "4336" ends in Spin(4336, delta).
  // The connected lambda copies id because it outlives this constructor. A null label leaves the
  // first column empty, as in row 3, which the check box above it explains.
  auto editWithSpin = [&](int row, const char* label, QLineEdit*& edit, const char* editId, int spinIndex,
                          const char* spinId) {
    if (label) grid->addWidget(new QLabel(text(label), options), row, 0);
    edit = Named(new QLineEdit(options), editId);
    edit->setMaximumWidth(110);
    grid->addWidget(edit, row, 1);
    m_pSpins[spinIndex] = Named(new CAutoSpin(options), spinId);
    grid->addWidget(m_pSpins[spinIndex], row, 2);
    const int id = QString::fromLatin1(spinId).toInt();
    connect(m_pSpins[spinIndex], &CAutoSpin::Delta, this, [this, id](int delta) { Spin(id, delta); });
  };
  editWithSpin(0, "Zulässiger Punktfehler", m_pPixelError, "4062", 0, "4336");
  editWithSpin(1, "Punktnummern vergeben ab:", m_pStartId, "4072", 1, "4077");
  m_pRepeat = Named(new QCheckBox(text("Automatische Orientierung solange wiederholen bis mindestens soviele Bilder "
                                       "orientiert sind:"),
                                  options),
                    "4091");
  grid->addWidget(m_pRepeat, 2, 0, 1, 3);
  editWithSpin(3, nullptr, m_pRepeatPercent, "4082", 2, "4084");
  // Rows 0 to 3 are taken by the edits and the repeat box. The six check boxes follow in rows 4 to
  // 9, the density caption in row 10 and its buttons in rows 11 to 13; a new check call moves the
  // rest down by itself.
  int row = 4;
  auto check = [&](const char* label, const char* id) {
    auto* box = Named(new QCheckBox(text(label), options), id);
    grid->addWidget(box, row++, 0, 1, 3);
    return box;
  };
  m_pTargets = check("Punkte die mit VEXAMETRIC 10 Targets signalsiert sind auch erkennen.", "4415");
  m_pPhotoStrips = check("&Photostreifen eingeben.", "4378");
  m_pGps = check("Vorhandene &GPS Informationen verwenden.", "4023");
  m_pLowContrast = check("Es sind &kontrastarme Bilder in dem Projekt.", "4012");
  m_pDeepSearch = check("Bilder sehr genau untersuchen, benötigt mindestens 8GB Ram und 64 Bit Windows.", "4439");
  m_pFastCheck = check(
      "Bilder schnell auf Zusammengehörigkeit untersuchen. Stark konvergente Bildpaare können "
      "dabei eventuell übersehen werden.",
      "4002");
  grid->addWidget(new QLabel(text("Dichte der Punktwolke:"), options), row++, 0, 1, 3);
  const char* const densities[3] = {"Dünn: Ausgedünnte Punktwolke der Orientierung verwenden",
                                    "Mittel: Punktwolke mit entfernten Bildmessungen verdichten.",
                                    "Hoch: Auch Punkte die nur in 2 Bildern gemessen wurden verwenden."};
  const char* const densityIds[3] = {"4422", "4423", "4424"};
  auto* densityGroup = new QButtonGroup(this);
  for (int i = 0; i < 3; ++i) {
    m_pDensity[i] = Named(new QRadioButton(text(densities[i]), options), densityIds[i]);
    // The button's id is the loop index, which is also the value stored in m_Density, so the order
    // of the texts fixes the meaning of 0, 1 and 2.
    densityGroup->addButton(m_pDensity[i], i);
    grid->addWidget(m_pDensity[i], row++, 0, 1, 3);
  }
  left->addWidget(options);
  left->addStretch(1);

  auto* run = new QGroupBox(text("Ablaufeinstellungen"), this);
  auto* runGrid = new QGridLayout(run);
  runGrid->addWidget(new QLabel(text("Multiprozessorunterstützung:"), run), 0, 0, 1, 3);
  runGrid->addWidget(new QLabel(text("Verfügbare Prozessoren:"), run), 1, 0);
  m_pProcessors = Named(new QLabel(run), "4382");
  runGrid->addWidget(m_pProcessors, 1, 1);
  runGrid->addWidget(new QLabel(text("Verwendete Prozessoren:"), run), 2, 0);
  m_pThreads = Named(new QLineEdit(run), "4381");
  m_pThreads->setMaximumWidth(110);
  runGrid->addWidget(m_pThreads, 2, 1);
  // Built by hand because editWithSpin places its widgets in the other group box. The number given
  // to Spin must match its case there.
  m_pSpins[3] = Named(new CAutoSpin(run), "4383");
  runGrid->addWidget(m_pSpins[3], 2, 2);
  connect(m_pSpins[3], &CAutoSpin::Delta, this, [this](int delta) { Spin(4383, delta); });
  runGrid->addWidget(new QLabel(text("CPU Support:"), run), 3, 0);
  m_pCpuSupport = Named(new CStaticEx(run), "4433");
  runGrid->addWidget(m_pCpuSupport, 3, 1, 1, 2);
  runGrid->addWidget(new QLabel(text("CPU Priorität"), run), 4, 0);
  m_pPriority = Named(new QComboBox(run), "4438");
  runGrid->addWidget(m_pPriority, 4, 1, 1, 2);
  m_pPlaySound = Named(new QCheckBox(text("Diesen Sound bei Fertigstellung abspielen:"), run), "4401");
  runGrid->addWidget(m_pPlaySound, 5, 0, 1, 3);
  m_pSoundFile = Named(new QLineEdit(run), "4402");
  runGrid->addWidget(m_pSoundFile, 6, 0);
  m_pChooseSound = Named(new QPushButton(text("..."), run), "4052");
  runGrid->addWidget(m_pChooseSound, 6, 1);
  m_pTestSound = Named(new QPushButton(text("Testen"), run), "4096");
  runGrid->addWidget(m_pTestSound, 6, 2);
  right->addWidget(run);

  auto* info = new QGroupBox(text("Projektinformation"), this);
  auto* infoGrid = new QGridLayout(info);
  infoGrid->addWidget(new QLabel(text("Anzahl Bilder:"), info), 0, 0);
  m_pPhotoCount = Named(new QLabel(info), "4334");
  infoGrid->addWidget(m_pPhotoCount, 0, 1);
  infoGrid->addWidget(new QLabel(text("Vermutliche Rechenzeit:"), info), 1, 0);
  m_pEstimate = Named(new QLabel(info), "4335");
  infoGrid->addWidget(m_pEstimate, 1, 1);
  m_pProjectInfo = Named(new CStaticEx(info), "4316");
  m_pProjectInfo->setWordWrap(true);
  infoGrid->addWidget(m_pProjectInfo, 2, 0, 1, 2);
  right->addWidget(info);
  right->addStretch();

  for (QPushButton* button : {m_pChooseSound, m_pTestSound}) button->setAutoDefault(false);
  // Stores the option directly instead of through UpdateData, so switching it does not check the
  // other fields or bring up their messages.
  connect(m_pRepeat, &QCheckBox::clicked, this, [this](bool on) {
    m_pWizzard->OrientAuto().m_bRepeatUntil = on ? 1 : 0;
    m_pRepeatPercent->setEnabled(on);
    m_pSpins[2]->setEnabled(on);
  });
  connect(m_pPhotoStrips, &QCheckBox::clicked, this, &CPageAuto2StartOrient::OnPhotoStrips);
  // The clicked signal, unlike toggled, is not sent by setChecked. UpdateData(false) can therefore
  // fill the boxes one after another without a half-filled page being read back.
  for (QCheckBox* box : {m_pGps, m_pDeepSearch, m_pTargets, m_pLowContrast, m_pFastCheck})
    connect(box, &QCheckBox::clicked, this, [this] { UpdateData(true); });
  connect(densityGroup, &QButtonGroup::idClicked, this, [this](int id) { m_pWizzard->OrientAuto().m_Density = id; });
  connect(m_pPlaySound, &QCheckBox::clicked, this, [this] {
    UpdateData(true);
    UpdateSoundControls();
  });
  connect(m_pChooseSound, &QPushButton::clicked, this, &CPageAuto2StartOrient::ChooseSoundFile);
  // The page is read first, so the test plays the file name that stands in the edit now, even if
  // it was just typed.
  connect(m_pTestSound, &QPushButton::clicked, this, [this] {
    UpdateData(true);
    m_pWizzard->PlaySound();
  });
  // The activated signal comes from the user's choice alone, so refilling the box in OnSetActive
  // does not write to the settings. UpdateData leaves the priority out; this connection stores it.
  connect(m_pPriority, qOverload<int>(&QComboBox::activated), this,
          [this](int index) { m_pWizzard->OrientAuto().m_ThreadPriority = VxAutoPriorityOfIndex(index); });
}

// Looks among this page's descendants for the number that Named gave; an unknown number yields
// null.
QWidget* CPageAuto2StartOrient::Control(int id) const { return findChild<QWidget*>(QString::number(id)); }

// Carries the settings to the controls (save false) or back (save true), and checks the point
// error and the thread count on the way back. False means that one of them was out of range; its
// setting then keeps its old value, while the other fields have already been stored.
bool CPageAuto2StartOrient::UpdateData(bool save) {
  VxOrientAuto& orient = m_pWizzard->OrientAuto();
  // Exchanged through a local copy, like the thread count below, so a number out of range does not
  // get into the settings.
  double pixelError = orient.GetMaxPixelError();
  DDX_Text(save, m_pPixelError, pixelError, "%.1f Pixel");
  DDX_Text(save, m_pStartId, orient.m_StartId, "%u");
  DDX_Text(save, m_pRepeatPercent, orient.m_RepeatPercent, "%.1f %%");
  int threads = orient.m_NbrThreads;
  DDX_Text(save, m_pThreads, threads, "%d");
  // The settings hold their switches as int, so a check mark is stored as 1 or 0 and a value other
  // than 0 shows as checked.
  const auto exchange = [save](QCheckBox* box, int& value) {
    if (save)
      value = box->isChecked() ? 1 : 0;
    else
      box->setChecked(value != 0);
  };
  exchange(m_pRepeat, orient.m_bRepeatUntil);
  exchange(m_pTargets, orient.m_bDetectTargets);
  exchange(m_pPhotoStrips, orient.m_bUsePhotoGrid);
  exchange(m_pGps, orient.m_bUseGPS);
  exchange(m_pLowContrast, orient.m_bLowContrast);
  exchange(m_pDeepSearch, orient.m_bDeepSearch);
  exchange(m_pFastCheck, orient.m_bFastPairCheck);
  int play = m_pWizzard->m_bPlaySound ? 1 : 0;
  exchange(m_pPlaySound, play);
  m_pWizzard->m_bPlaySound = play != 0;
  // Equal text is not set again, since setText moves the cursor to the end and clears the undo
  // history.
  if (save)
    m_pWizzard->m_SoundFile = m_pSoundFile->text();
  else if (m_pSoundFile->text() != m_pWizzard->m_SoundFile)
    m_pSoundFile->setText(m_pWizzard->m_SoundFile);
  // Values on their way to the screen need no check. The density is missing from the saving side
  // because its button group stores a choice at once.
  if (!save) {
    for (int i = 0; i < 3; ++i) m_pDensity[i]->setChecked(orient.m_Density == i);
    return true;
  }
  bool valid = true;
  if (pixelError < kMinPixelErrorLimit || pixelError > kMaxPixelErrorLimit) {
    VxPrompts::Message(QString::fromUtf8("Bitte geben Sie eine Zahl zwischen %1 und %2 ein.")
                           .arg(QString::number(kMinPixelErrorLimit), QString::number(kMaxPixelErrorLimit)));
    valid = false;
  } else {
    orient.GetMaxPixelError() = pixelError;
  }
  // Looked at only if the point error was valid, so a page with two bad numbers shows one message
  // at a time. With 8 processors, 1 to 8 are accepted and 12 is refused.
  if (valid && (threads < 1 || threads > m_Machine.processors)) {
    VxPrompts::Message(
        QString::fromUtf8("Bitte geben Sie eine Zahl zwischen %1 und %2 ein.").arg(1).arg(m_Machine.processors));
    valid = false;
  } else if (valid) {
    orient.m_NbrThreads = threads;
  }
  // Numbering begins again at the start number. Spin changes m_StartId after its own save, so
  // m_NextId lags behind until the next save, which validatePage does at the latest.
  orient.m_NextId = orient.m_StartId;
  return valid;
}

// Reads the page first so that the step starts from what was just typed. The result is ignored: a
// refused point error or thread count left its setting unchanged, so the step starts from the last
// accepted value, and the final UpdateData(false) replaces the refused text.
void CPageAuto2StartOrient::Spin(int spinId, int delta) {
  UpdateData(true);
  VxOrientAuto& orient = m_pWizzard->OrientAuto();
  switch (spinId) {
    case 4336: orient.GetMaxPixelError() = VxAutoSpinPixelError(orient.GetMaxPixelError(), delta); break;
    case 4077: orient.m_StartId = VxAutoSpinStartId(orient.m_StartId, delta); break;
    case 4084: orient.m_RepeatPercent = VxAutoSpinRepeatPercent(orient.m_RepeatPercent, delta); break;
    case 4383: orient.m_NbrThreads = VxAutoSpinThreads(orient.m_NbrThreads, delta, m_Machine.processors); break;
    default: break;
  }
  UpdateData(false);
}

void CPageAuto2StartOrient::OnPhotoStrips() {
  // Photo strips exclude the fast pair check. The command line's wish for it is withdrawn too,
  // because OnSetActive applies those parameters to the settings again on entry. Since setChecked
  // sends no clicked signal, the UpdateData below is what carries both boxes into the settings.
  if (m_pPhotoStrips->isChecked()) {
    m_pFastCheck->setChecked(false);
    m_pWizzard->CmdLineParam().m_bFastCheck = false;
  }
  UpdateData(true);
}

void CPageAuto2StartOrient::UpdateSoundControls() {
  const bool on = m_pPlaySound->isChecked();
  for (QWidget* widget : {static_cast<QWidget*>(m_pSoundFile), static_cast<QWidget*>(m_pChooseSound),
                          static_cast<QWidget*>(m_pTestSound)})
    widget->setEnabled(on);
}

void CPageAuto2StartOrient::ChooseSoundFile() {
  const QString chosen = VxPrompts::OpenFileName(this, QString(), m_pWizzard->m_SoundFile,
                                                 QString::fromUtf8("WAV-Dateien (*.wav);;Alle Dateien (*)"));
  // An empty name means that no file was chosen; the old one stays.
  if (chosen.isEmpty()) return;
  m_pWizzard->m_SoundFile = chosen;
  UpdateData(false);
}

void CPageAuto2StartOrient::OnSetActive() {
  CResourceDll resources(VxGUI2Module());
  CVxWizard* sheet = Wizard();
  VxOrientAuto& orient = m_pWizzard->OrientAuto();
  // Count, estimated time, CPU texts, buttons and the deep search switch all follow from the
  // number of usable photos and the machine. They are worked out on entry because page 1 may have
  // changed the selection.
  const VxAutoStartInfo info = VxAutoStartPageInfo(orient.CountUsablePhotos(), m_Machine);
  m_pPhotoCount->setText(info.photoCount);
  m_pEstimate->setText(info.estimate);
  sheet->SetNextCaption(VxGUI2Text(kStrAutoStart));
  m_pCpuSupport->SetText(info.cpuSupport);
  m_pCpuSupport->SetTextColor(info.cpuSupportOk ? kGreen : kRed);
  m_pCpuSupport->SetFontBold(info.cpuSupportOk ? 1 : 0);
  m_pProjectInfo->SetText(info.projectInfo);
  m_pProjectInfo->SetTextColor(kRed);
  m_pDeepSearch->setEnabled(info.deepSearchEnabled);
  sheet->SetWizardButtons(info.buttons);
  // Keeps the rule of OnPhotoStrips on entry as well: with photo strips the fast check is off and
  // locked, otherwise it can be chosen.
  if (orient.m_bUsePhotoGrid) {
    m_pFastCheck->setEnabled(false);
    orient.m_bFastPairCheck = 0;
  } else {
    m_pFastCheck->setEnabled(true);
  }
  // Entering the page sets the thread count anew, so a number typed on an earlier visit is lost.
  // An interactive run gets all processors, 8 on a machine with 8, and stays at 1 on a machine
  // with one. For a command line run, 1 is the base to which its parameters are applied.
  orient.m_NbrThreads = 1;
  if (m_pWizzard->IsCmdLine())
    VxApplyAutoOrientCmdLine(orient, m_pWizzard->CmdLineParam(), m_Machine.processors);
  else if (m_Machine.processors >= 2)
    orient.m_NbrThreads = m_Machine.processors;
  m_pProcessors->setText(QString::asprintf("%d", m_Machine.processors));
  // Emptied first, or a second visit would add the four entries again. Their order must agree with
  // VxAutoPriorityOfIndex, which turns the box's index into the priority.
  m_pPriority->clear();
  for (unsigned id : {kStrAutoPrioIdle, kStrAutoPrioLowest, kStrAutoPrioBelow, kStrAutoPrioNormal})
    m_pPriority->addItem(VxGUI2Text(id));
  m_pPriority->setCurrentIndex(kVxAutoDefaultPriorityIndex);
  orient.m_ThreadPriority = VxAutoPriorityOfIndex(kVxAutoDefaultPriorityIndex);
  m_pRepeat->setEnabled(false);
  m_pRepeatPercent->setEnabled(orient.m_bRepeatUntil != 0);
  m_pSpins[2]->setEnabled(orient.m_bRepeatUntil != 0);
  // The stored sound choice has to be in the wizard before UpdateData(false) copies it to the
  // controls; UpdateSoundControls then reads the check box that was filled there.
  const VxAutoSoundSetting sound = VxAutoSoundSetting::Read();
  m_pWizzard->m_bPlaySound = sound.play;
  m_pWizzard->m_SoundFile = sound.file;
  UpdateData(false);
  UpdateSoundControls();
  sheet->StartUnattendedStep();
}

// The sound choice is written even when a number is refused, since UpdateData has taken it over by
// then. Returning false keeps the wizard on this page.
bool CPageAuto2StartOrient::validatePage() {
  const bool valid = UpdateData(true);
  VxAutoSoundSetting{m_pWizzard->m_bPlaySound, m_pWizzard->m_SoundFile}.Write();
  return valid;
}

// ---- page 3: image analysis

CPageAuto3AnalyzeImg::CPageAuto3AnalyzeImg(CDlgAutoOrientWizzard* wizzard)
    : m_pWizzard(wizzard),
      m_Target([this](unsigned msg, VxWParam wParam, VxLParam lParam) { OnMessage(msg, wParam, lParam); }) {
  setObjectName(QStringLiteral("CPageAuto3AnalyzeImg"));
  setTitle(Caption(2));
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  layout->addLayout(left, 3);
  m_pLog = Named(new CXListBox(this), "4337");
  left->addWidget(m_pLog, 1);
  m_pProgressText = Named(new QLabel(this), "4399");
  left->addWidget(m_pProgressText);
  m_pOverallBar = Named(new QProgressBar(this), "4338");
  left->addWidget(m_pOverallBar);
  auto* group = new QGroupBox(QString::fromUtf8("Aktuelles Bild"), this);
  auto* groupLayout = new QVBoxLayout(group);
  m_pThumbnail = Named(new CThumbnailCtrl(group), "4083");
  m_pThumbnail->setMinimumSize(220, 165);
  groupLayout->addWidget(m_pThumbnail);
  m_pPhotoBar = Named(new QProgressBar(group), "4086");
  groupLayout->addWidget(m_pPhotoBar);
  m_pInfo = Named(new QLabel(group), "4316");
  m_pInfo->setWordWrap(true);
  m_pInfo->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  groupLayout->addWidget(m_pInfo, 1);
  layout->addWidget(group, 1);
}

CPageAuto3AnalyzeImg::~CPageAuto3AnalyzeImg() = default;

void CPageAuto3AnalyzeImg::OnSetActive() {
  CResourceDll resources(VxGUI2Module());
  VxOrientAuto& orient = m_pWizzard->OrientAuto();
  CVxWizard* sheet = Wizard();
  // The strips are defined before any thread starts, because the run needs them from the
  // beginning.
  if (orient.m_bUsePhotoGrid) {
    CDlgAutoOrientGridDefine grid(nullptr);
    grid.SetOrientAuto(&orient);
    if (grid.exec() != QDialog::Accepted) {
      // Closing is put off to the event loop because the wizard is still busy switching to this
      // page. With sheet as the context, the call is dropped if the wizard is gone by then. No run
      // has been started, so there is nothing to wait for.
      QTimer::singleShot(0, sheet, [sheet] { sheet->EndWithCancel(); });
      return;
    }
  }
  sheet->SetWizardButtons(0);
  m_Photos = VxAutoPhotoTextsOf(orient.GetWorkingProject(), m_pWizzard->User());
  // The order matters: the progress object writes through *m_pSink and reads m_Photos, so both
  // must be ready before it and last as long as it does.
  m_pSink = std::make_unique<VxAutoPageLog>(m_pLog, m_pWizzard->IsCmdLine());
  m_pProgress = std::make_unique<VxAutoAnalysisProgress>(*m_pSink, m_Photos);
  m_pProgress->Start(orient.CountUsablePhotos(), orient.m_bDetectTargets != 0);
  // A QProgressBar with the range 0 to 0 shows a busy animation. With at least 1 as the maximum, a
  // run without photos shows an empty bar instead.
  m_pPhotoBar->setRange(0, std::max(m_pProgress->PhotoRange(), 1));
  m_pPhotoBar->setValue(0);
  m_pOverallBar->setRange(0, std::max(m_pProgress->OverallRange(), 1));
  m_pOverallBar->setValue(0);
  // Started after everything OnMessage uses is in place; a message that came before m_pProgress
  // existed would be dropped.
  orient.StartFeatureDetectThread(&m_Target);
  sheet->RunStarted();
}

// If the base class allows it, the wizard may close at once. Otherwise the worker is asked to stop
// and the page stays: false holds the wizard open until the end message arrives in OnMessage. The
// log line tells the user that the request was taken.
bool CPageAuto3AnalyzeImg::OnQueryCancel() {
  CResourceDll resources(VxGUI2Module());
  if (CVxWizardPage::OnQueryCancel()) return true;
  GetMeasureComm().m_Cancel = 1;
  if (m_pSink) m_pSink->Stamped(VxGUI2Text(kStrStopRequested));
  return false;
}

void CPageAuto3AnalyzeImg::OnMessage(unsigned msg, VxWParam wParam, VxLParam lParam) {
  // Before OnSetActive has started a run there is no progress object to handle the message.
  if (!m_pProgress) return;
  CResourceDll resources(VxGUI2Module());
  VxOrientAuto& orient = m_pWizzard->OrientAuto();
  const unsigned w = static_cast<unsigned>(wParam), l = static_cast<unsigned>(lParam);
  // For a finished target search, wParam selects which ids to fetch; other messages pass an empty
  // list.
  const std::vector<unsigned int> ids =
      msg == VxOrientAuto::kMsgTargetsDone ? orient.GetTargetIds(w) : std::vector<unsigned int>();
  // Handle must come first: the values, texts and shown photo read below are the state it leaves
  // behind.
  const VxAutoProgressAction action = m_pProgress->Handle(msg, w, l, orient.GetFigures(), ids);
  m_pPhotoBar->setValue(m_pProgress->PhotoValue());
  m_pOverallBar->setValue(m_pProgress->OverallValue());
  m_pInfo->setText(m_pProgress->PhotoInfo());
  m_pProgressText->setText(m_pProgress->ProgressText());
  // The thumbnail is exchanged only when the progress moves on to another photo, since many
  // messages concern the same one.
  if (VxProject* user = m_pWizzard->User(); user && m_pThumbnail->GetPhotoId() != m_pProgress->ShownPhoto()) {
    m_pThumbnail->ChangePhoto(user->FindPhoto(m_pProgress->ShownPhoto()));
    m_pThumbnail->update();
  }
  if (action != VxAutoProgressAction::RunEnded) return;
  // The end message can arrive while the thread is still finishing. It is waited for here because
  // the next page starts its own thread on the same VxOrientAuto. Flush then writes the last log
  // line, which has no successor to push it out.
  orient.WaitForThread();
  m_pSink->Flush();
  Wizard()->RunEnded();
}

// ---- page 4: orientation

CPageAuto4OrientImg::CPageAuto4OrientImg(CDlgAutoOrientWizzard* wizzard)
    : m_pWizzard(wizzard),
      m_Target([this](unsigned msg, VxWParam wParam, VxLParam lParam) { OnMessage(msg, wParam, lParam); }) {
  setObjectName(QStringLiteral("CPageAuto4OrientImg"));
  setTitle(Caption(3));
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  layout->addLayout(left, 3);
  m_pLog = Named(new CXListBox(this), "4081");
  left->addWidget(m_pLog, 1);
  m_pStage = Named(new QLabel(this), "4316");
  left->addWidget(m_pStage);
  m_pStageBar = Named(new QProgressBar(this), "4087");
  left->addWidget(m_pStageBar);
  m_pOverallBar = Named(new QProgressBar(this), "4338");
  left->addWidget(m_pOverallBar);
  auto* right = new QVBoxLayout;
  layout->addLayout(right, 2);
  m_pView = Named(new CGLCoordCtrl(this, 4045), "4045");
  m_pView->setMinimumSize(320, 240);
  right->addWidget(m_pView, 1);
  auto* figures = new QGridLayout;
  m_pOriented = AddLabelRow(figures, 0, QString::fromUtf8("Orientierte Bilder:"), "4346", this);
  m_pPoints = AddLabelRow(figures, 1, QString::fromUtf8("Anzahl Objektpunkte:"), "4347", this);
  m_pAccuracy = AddLabelRow(figures, 2, QString::fromUtf8("Aktuelles Genauigkeitesniveau:"), "4348", this);
  right->addLayout(figures);
  // StageValue and OverallValue are set without scaling, so both bars must run from 0 to 100.
  for (QProgressBar* bar : {m_pStageBar, m_pOverallBar}) {
    bar->setRange(0, 100);
    bar->setValue(0);
  }
  for (QLabel* label : {m_pOriented, m_pPoints, m_pAccuracy}) label->setText(QStringLiteral("-"));
}

CPageAuto4OrientImg::~CPageAuto4OrientImg() = default;

void CPageAuto4OrientImg::InitDialog() {
  // The view draws the working project only once the worker has ended: it
  // changes the points and photos while it runs. Until then the banner.
  m_pBanner = new CAutoOrientBanner(m_pView);
  m_pBanner->show();
}

void CPageAuto4OrientImg::OnSetActive() {
  CResourceDll resources(VxGUI2Module());
  VxOrientAuto& orient = m_pWizzard->OrientAuto();
  CVxWizard* sheet = Wizard();
  sheet->SetWizardButtons(0);
  // A result from an earlier visit must not count for the run that starts now.
  m_bSucceeded = false;
  VxProject& working = orient.GetWorkingProject();
  m_Photos = VxAutoPhotoTextsOf(working, m_pWizzard->User());
  m_pSink = std::make_unique<VxAutoPageLog>(m_pLog, m_pWizzard->IsCmdLine());
  m_pProgress = std::make_unique<VxAutoOrientProgress>(*m_pSink, m_Photos);
  // Counts all photos of the working project, whereas page 3 starts with the usable ones.
  m_pProgress->Start(working.GetPhotoList()->Count());
  // Large projects give their photos' images and thumbnails back before the
  // run: here, on the thread that draws them, not on the worker.
  if (working.GetPhotoList()->Count() > VxOrientAuto::kClearMemoryAbove) {
    // Whichever thread calls the hook, the queued call to qApp runs on the GUI thread, where
    // thumbnails may be loaded. The lambdas capture nothing, so they stay valid after this page is
    // gone.
    orient.SetRestoreMemoryHook([] {
      QMetaObject::invokeMethod(
          qApp, [] { VxReloadProjectThumbnails(); }, Qt::QueuedConnection);
    });
    // The windows close before ClearMemory, so none of them can paint an image that has just been
    // released.
    VxClosePhotoWindows(m_pWizzard->User());
    orient.ClearMemory();
  }
  // The last step of the preparation: from here on the worker changes the working project, and
  // this page follows it through messages.
  orient.StartOrientThread(&m_Target);
  sheet->RunStarted();
}

// Works as on page 3. The stop is noticed again in RunEnded, where it keeps the run from counting
// as a success.
bool CPageAuto4OrientImg::OnQueryCancel() {
  CResourceDll resources(VxGUI2Module());
  if (CVxWizardPage::OnQueryCancel()) return true;
  GetMeasureComm().m_Cancel = 1;
  if (m_pSink) m_pSink->Stamped(VxGUI2Text(kStrStopRequested));
  return false;
}

void CPageAuto4OrientImg::OnMessage(unsigned msg, VxWParam wParam, VxLParam lParam) {
  if (!m_pProgress) return;
  CResourceDll resources(VxGUI2Module());
  VxOrientAuto& orient = m_pWizzard->OrientAuto();
  VxOrientKorrelResult result;
  // Takes one result from the queue for each such message. Leaving one behind would pair later
  // messages with the wrong result.
  if (msg == VxOrientAuto::kMsgKorrelDone) result = orient.m_ResultQueue.Pop();
  // The pointer leads to a local variable and is good for this call only; for other messages it is
  // null.
  const VxAutoProgressAction action =
      m_pProgress->Handle(msg, static_cast<unsigned>(wParam), static_cast<unsigned>(lParam), orient.GetFigures(),
                          msg == VxOrientAuto::kMsgKorrelDone ? &result : nullptr);
  m_pStage->setText(m_pProgress->StageText());
  m_pStageBar->setValue(m_pProgress->StageValue());
  m_pOverallBar->setValue(m_pProgress->OverallValue());
  m_pOriented->setText(m_pProgress->OrientedText());
  m_pPoints->setText(m_pProgress->PointsText());
  m_pAccuracy->setText(m_pProgress->AccuracyText());
  // Leaves Finish as the only button. This is separate from the end of the run, which the next
  // line handles last because RunEnded may close the wizard.
  if (action == VxAutoProgressAction::FinishOnly) Wizard()->SetWizardButtons(VxWizardDriver::kFinish);
  if (action == VxAutoProgressAction::RunEnded) RunEnded();
}

void CPageAuto4OrientImg::RunEnded() {
  VxOrientAuto& orient = m_pWizzard->OrientAuto();
  // Summarize and the view read the working project, so the worker must be out of it first.
  orient.WaitForThread();
  m_pWizzard->Summarize();
  const VxAutoOrientSummary& summary = m_pWizzard->Summary();
  // A run that the user stopped does not count as a success, even if what it reached would be
  // usable.
  m_bSucceeded = VxAutoOrientResultUsable(summary) && !Wizard()->Driver().StopRequested();
  // A stopped run needs no explanation. Otherwise a bad status gives its own text; with a good
  // status the first summary line is logged, unless noPairs is set, in which case no line is added
  // here. In all three cases the bar goes to 100 and Finish appears.
  if (!m_bSucceeded && !Wizard()->Driver().StopRequested()) {
    // No result: the reason, and Finish, which closes without a transfer.
    if (summary.status != VxOrientAuto::RunOk)
      m_pSink->Plain(QString::fromUtf8(VxOrientAuto::RunStatusText(summary.status)));
    else if (!summary.noPairs)
      m_pSink->Plain(QString::fromStdString(VxFormatAutoOrientSummary(summary).front()));
    m_pOverallBar->setValue(100);
    // QWizard shows Finish only on final pages by default, and page 4 is followed by the result
    // page. Without this option the button set below would not be visible.
    m_pWizzard->setOption(QWizard::HaveFinishButtonOnEarlyPages, true);
    Wizard()->SetWizardButtons(VxWizardDriver::kFinish);
  }
  // The reason logged above is still pending and would otherwise be missing from the application
  // log.
  m_pSink->Flush();
  m_pBanner->hide();
  ShowWorking(m_pView, m_pWizzard->Working());
  Wizard()->RunEnded();
  // Asked after RunEnded, which may already have closed the wizard; isVisible prevents ending it a
  // second time.
  if (!m_bSucceeded && m_pWizzard->IsCmdLine() && m_pWizzard->isVisible()) m_pWizzard->FailUnattended();
}

// ---- page 5: result

CPageAutoFinish::CPageAutoFinish(CDlgAutoOrientWizzard* wizzard) : m_pWizzard(wizzard) {
  setObjectName(QStringLiteral("CPageAutoFinish"));
  setTitle(Caption(4));
  auto* layout = new QHBoxLayout(this);
  m_pView = Named(new CGLCoordCtrl(this, 4045), "4045");
  m_pView->setMinimumSize(320, 240);
  layout->addWidget(m_pView, 1);
  auto* right = new QVBoxLayout;
  layout->addLayout(right, 1);
  auto* grid = new QGridLayout;
  struct Row {
    const char* caption;
    int id;
  };
  // The id is both the key in m_Labels and the object name. OnSetActive fills the labels by these
  // ids, so a row removed here must be removed there too. The row without a caption continues the
  // one above it with the distribution.
  const Row rows[] = {{"Orientierte Bilder:", 4334},
                      {"Genauigkeit:", 4342},
                      {"Anzahl Objektpunkte:", 4343},
                      {"Anzahl Bildmessungen:", 4246},
                      {"", 4394},
                      {"Rechenzeit:", 4344},
                      {"Bildanalyse:", 4395},
                      {"Bildpaare suchen:", 4396},
                      {"Bilder korrelieren:", 4397},
                      {"Bilder orientieren:", 4398}};
  int row = 0;
  for (const Row& r : rows)
    m_Labels[r.id] = AddLabelRow(grid, row++, QString::fromUtf8(r.caption), QByteArray::number(r.id).constData(), this);
  right->addLayout(grid);
  auto advice = [&](const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text), this);
    label->setWordWrap(true);
    right->addWidget(label);
  };
  advice(
      "Es sind nun so viele Bilder des Projektes wie möglich orientiert worden.\nMessen Sie nach dem Beenden der "
      "automatischen Orientierung am besten mit der Ergänzungsmessung:");
  advice("Mindestens 1 oder besser 2 oder mehr bekannte Strecken");
  advice("oder");
  advice("Mindestens 5 oder mehr Passpunkte");
  advice(
      "Und führen Sie eine neue Globale Orientierung aus um das Projekt auf den richtigen Maßstab zu "
      "transformieren.");
  right->addStretch();
}

QLabel* CPageAutoFinish::Label(int id) const {
  // Uses find instead of the index operator, which would add an empty entry for an unknown id.
  const auto found = m_Labels.find(id);
  return found == m_Labels.end() ? nullptr : found->second;
}

void CPageAutoFinish::InitDialog() {}

void CPageAutoFinish::OnSetActive() {
  CVxWizard* sheet = Wizard();
  sheet->SetWizardButtons(VxWizardDriver::kFinish);
  VxOrientAuto& orient = m_pWizzard->OrientAuto();
  // Collects the measured times of the stages; VxAutoResultOf turns them into the texts for the
  // labels and the log.
  VxAutoStageTimes times;
  times.total = orient.GetTimeTotal().Value();
  times.features = orient.m_TimeFeatures.Value();
  times.pairSearch = orient.m_TimePairSearch.Value();
  times.korrel = orient.m_TimeKorrel.Value();
  times.orient = orient.m_TimeOrient.Value();
  const VxAutoResult result = VxAutoResultOf(orient.GetWorkingProject(), orient.m_ModelOrientation.m_Sigma0, times);
  for (const QString& line : result.LogLines()) CXListBox::WriteLogFile(line, true);
  // Holds pointers into result, which lives to the end of this method. Each of the ten ids has its
  // row in the constructor; one without a row would give a null label in the loop below.
  const std::pair<int, const QString*> texts[] = {{4334, &result.orientedText}, {4342, &result.accuracyText},
                                                  {4343, &result.pointsText},   {4246, &result.imoCountText},
                                                  {4394, &result.distribution}, {4344, &result.timeTotal},
                                                  {4395, &result.timeAnalysis}, {4396, &result.timePairSearch},
                                                  {4397, &result.timeKorrel},   {4398, &result.timeOrient}};
  for (const auto& [id, text] : texts) m_Labels[id]->setText(*text);
  // Reached after the worker ended: the working project stands still.
  ShowWorking(m_pView, orient.GetWorkingProject());
  // PlaySound itself does not look at the switch, so it is tested here.
  if (m_pWizzard->m_bPlaySound) m_pWizzard->PlaySound();
  if (m_pWizzard->IsCmdLine()) {
    for (const QString& line : result.LogLines()) VxApplicationLogger::LogText(3, line.toUtf8().constData());
    // Nobody presses Finish in a command line run, so the result is transferred here. Accepting
    // may run validatePage and with it Transfer again, which then returns at once because
    // m_bTransferred is set.
    m_pWizzard->Transfer();
    // Put off to the event loop, since the wizard is still in the middle of activating this page.
    QTimer::singleShot(0, m_pWizzard, [wizzard = m_pWizzard] { wizzard->accept(); });
  }
  VxProfilerSum::Dump();
}

// The result of Transfer is not used: Finish closes the wizard even if there was nothing to
// transfer or it was already done.
bool CPageAutoFinish::validatePage() {
  m_pWizzard->Transfer();
  return true;
}

// ---- the wizard

CDlgAutoOrientWizzard::CDlgAutoOrientWizzard(QWidget* parent) : CVxWizard(parent), m_OrientAuto(nullptr) {
  setObjectName(QStringLiteral("CDlgAutoOrientWizzard"));
  setWindowTitle(VxGUI2Text(kStrAutoCaption));
  // The run and the pages share this one communication object, which is how m_Cancel set by a page
  // reaches the worker.
  m_OrientAuto.SetComm(&GetMeasureComm());
  // The pages are created here but not yet added; AddPages decides which of them the wizard shows.
  // Until then the wizard does not own them.
  m_pPage1 = new CPageAuto1PhotoSelect(this);
  m_pPage2 = new CPageAuto2StartOrient(this);
  m_pPage3 = new CPageAuto3AnalyzeImg(this);
  m_pPage4 = new CPageAuto4OrientImg(this);
  m_pPage5 = new CPageAutoFinish(this);
  resize(1180, 640);
}

// Stops a run still in progress and waits for it before anything it uses goes away. The order is
// fixed: the worker sends to the targets inside pages 3 and 4, so the pages may be deleted only
// after WaitForThread.
CDlgAutoOrientWizzard::~CDlgAutoOrientWizzard() {
  VxAutoMeasureComm& comm = GetMeasureComm();
  if (Driver().IsRunning() || comm.m_Running != 0) comm.m_Cancel = 1;
  m_OrientAuto.WaitForThread();
  // The shared communication outlives the wizard and must not keep a pointer to a target of these
  // pages. A target that somebody else has set is left alone.
  for (VxMsgTarget* target : {m_pPage3->Target(), m_pPage4->Target()})
    if (comm.GetHWnd() == target) comm.SetHWnd(nullptr);
  // Pages that were never added belong to nobody else.
  for (QWizardPage* page : std::initializer_list<QWizardPage*>{m_pPage1, m_pPage2, m_pPage3, m_pPage4, m_pPage5})
    if (!page->parent()) delete page;
}

void CDlgAutoOrientWizzard::SetMeasure(VxVirtualProject* measure) {
  // The default runner is the one that VxRegisterGui2 stored, so that start-up call must come
  // before this one.
  m_OrientAuto.SetEngineRunner(VXBundleAdjustGUI::GetDefaultEngineRunner());
  m_OrientAuto.SetMeasure(measure);
}

// To be called before the pages become active: they ask IsCmdLine to apply the parameters, to copy
// the log into the application log and to close the wizard at the end.
void CDlgAutoOrientWizzard::SetCmdLine(const VxAutoOrientCmdLineParam& param) {
  m_bCmdLine = true;
  m_CmdLineParam = param;
  Driver().SetUnattended(true);
}

void CDlgAutoOrientWizzard::AddPages() {
  // The run's log lies beside the user's project, named like it; none
  // without a file name.
  const VxProject* user = User();
  // Only the last suffix is replaced: a project "hall.north.abc" gets the log "hall.north.alog" in
  // the same folder. The name is set before a page writes its first line.
  const QString file = user ? QString::fromUtf8(user->GetProjectFilename().chars()) : QString();
  CXListBox::SetLogFilename(
      file.isEmpty() ? QString()
                     : QFileInfo(file).dir().filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".alog")));
  // With existing image measurements there is nothing to select or analyse, so the wizard begins
  // with page 4. The flag must be set before this call. The three pages left out stay without a
  // parent, and the destructor deletes them.
  if (!m_OrientAuto.m_bUseExistingImos) {
    AddPage(m_pPage1);
    AddPage(m_pPage2);
    AddPage(m_pPage3);
    m_pPage1->InitDialog();
  }
  AddPage(m_pPage4);
  AddPage(m_pPage5);
  m_pPage4->InitDialog();
  m_pPage5->InitDialog();
}

// Plays whatever file is set, regardless of m_bPlaySound, because the test button uses it too. An
// empty name plays nothing.
void CDlgAutoOrientWizzard::PlaySound() const {
  if (!m_SoundFile.isEmpty()) VxPlaySoundAsync(m_SoundFile.toStdString());
}

// Without a user project no summary is made and m_bSummarized stays as it is, so Transfer has
// nothing to work with and refuses.
void CDlgAutoOrientWizzard::Summarize() {
  VxProject* user = User();
  if (!user) return;
  m_Summary = VxSummarizeAutoOrient(*user, m_OrientAuto);
  m_bSummarized = true;
}

// Brings the result into the user's project, at most once per wizard. It needs a summary made
// after the run and a usable result; true comes back only from the call that did the transfer, so
// a repeated call gives false.
bool CDlgAutoOrientWizzard::Transfer() {
  if (m_bTransferred || !m_bSummarized || !VxAutoOrientResultUsable(m_Summary)) return false;
  m_OrientAuto.FinishResultIntoProject();
  m_bTransferred = true;
  m_Summary.transferred = true;
  return true;
}

void CDlgAutoOrientWizzard::FailUnattended() {
  // Set before the wizard ends, so that the caller can tell a failed run from a cancelled one.
  m_bFailed = true;
  EndWithCancel();
}
