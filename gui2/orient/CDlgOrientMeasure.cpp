/*
 * Runs the window in which image points of a photo pair or a single photo are measured and
 * oriented. VxOrientMeasureGUI holds the chosen photos, cameras and results; the window passes the
 * user's choices to it and shows what it computes. Observers on the two point lists and the camera
 * list lead to OnImoEvent() and LnkHdlCameras(), which may restart the relative orientation and
 * refresh the status. m_bCalculating keeps computations from nesting, and Busy holds back an end
 * request until the running handler returns. OnEndWork() detaches all controls before it deletes
 * the GUI object.
 */
#include "gui2/orient/CDlgOrientMeasure.h"

#include "compute/matching/VxDetectSignalizedTargets.h"
#include "compute/project/VxAssignCamera.h"
#include "compute/project/VxProject.h"
#include "compute/project/VxProjectSettings.h"
#include "compute/rectify/VxMeasure.h"
#include "compute/rectify/VxMeasureControl.h"
#include "core/base/VxFilter.h"
#include "core/model/VxCamera.h"
#include "core/model/VxPhoto.h"
#include "gui/common/VxPrompts.h"
#include "gui/images/CPhotoComboBox.h"
#include "gui/images/VxPhotoPixelMapping.h"
#include "gui/images/opengl/CGLPhotoCtrl.h"
#include "gui/measure/CCoordListCtrl.h"
#include "gui/measure/CDlgRenumberWrapper.h"
#include "gui/measure/camera/CCameraComboBox.h"
#include "gui2/VxGUI2Module.h"
#include "gui2/bundle/VXBundleAdjustGUI.h"
#include "gui2/global/CDlgGlobalDialogs.h"
#include "gui2/orient/CDlgOrientDialogs.h"
#include "gui2/orient/VxOrientMeasureGUI.h"
#include "gui2/orient/VxOrientMeasureRules.h"
#include "mfcutil/gdi/VxColorRef.h"
#include "mfcutil/helpers/VxDataExchange.h"
#include "mfcutil/labels/CStaticEx.h"
#include "mfcutil/progress/CDlgTextProgressSingleton.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <cstdint>
#include <vector>

namespace {

// Local to this file through the unnamed namespace, so a helper of the same name elsewhere does
// not clash. The literals hold umlauts and are therefore decoded as UTF-8.
QString Text(const char* key, const char* german) { return VxGUI2Module().Text(key, QString::fromUtf8(german)); }

// Passes the widget through in its own type, so the call can wrap the new expression whose result
// goes into a member.
template <class W>
W* Named(W* widget, const char* id) {
  widget->setObjectName(QString::fromLatin1(id));
  return widget;
}

// Bit 10 of the point flags. Other bits may be set as well, so it has to be tested with & and not
// by comparison.
constexpr int kErroneous = 1024;

// Photos that can be measured: imported ones, those with a réseau
// transformation and digital photos mapped by their pixel frame (the
// pre-transformation).
unsigned int MeasurablePhoto(const VxObject* object) {
  // Objects of another kind make the cast return null and are filtered out with 0.
  const auto* photo = dynamic_cast<const VxPhoto*>(object);
  return photo && (photo->IsExtern() || VxPhotoMapsPixels(*photo)) ? 1u : 0u;
}

}  // namespace

// A photo's measurements: grey when neither orientation used them, red
// when the relative orientation found them erroneous.
class CDlgOrientMeasureList : public CCoordListCtrl {
 public:
  // Starts without points; SetPhoto() attaches the list of the photo chosen for this side.
  explicit CDlgOrientMeasureList(QWidget* parent) : CCoordListCtrl(nullptr, parent) {}

 protected:
  // The base class goes first, so that the pen set here wins over its colour. Rows without a point
  // and points of any other tone keep what the base class has chosen.
  void ModifyDrawTextCDC(QPainter* dc, const QRect& rect, int row, int column, const VxListDrawItem* item) override {
    CCoordListCtrl::ModifyDrawTextCDC(dc, rect, row, column, item);
    const auto* point = static_cast<const VxPoint*>(GetItemData(row));
    if (dc == nullptr || point == nullptr) return;
    switch (VxOrientMeasureRules::ToneOf(*point)) {
      case VxOrientMeasureRules::RowTone::Red: dc->setPen(QColor(240, 16, 16)); break;
      case VxOrientMeasureRules::RowTone::Grey: dc->setPen(palette().color(QPalette::Disabled, QPalette::Text)); break;
      default: break;
    }
  }
};

// While a computation or the target detection runs, an end request waits
// until it returns: the window must not go in a nested event loop under
// the running handler.
class CDlgOrientMeasure::Busy {
 public:
  // A counter and not a flag, because handlers nest: target detection adds points, and their
  // events can start AutoRelor() with a Busy of its own.
  explicit Busy(CDlgOrientMeasure* dialog) : m_pDialog(dialog) { ++dialog->m_nBusy; }
  // Only the outermost Busy carries out a pending end. Handlers declare it before their dialogs
  // and other work objects, so it is destroyed after them and End() finds nothing of theirs still
  // alive.
  ~Busy() {
    if (--m_pDialog->m_nBusy == 0 && m_pDialog->m_bEndPending) m_pDialog->End();
  }

 private:
  CDlgOrientMeasure* m_pDialog;
};

// While work is running the request is only noted, and the last Busy calls End() later. Otherwise
// the request goes straight to the base handler.
int CDlgOrientMeasure::LnkHdlTerminateOrient(void* control) {
  if (m_nBusy > 0) {
    m_bEndPending = true;
    return 1;
  }
  return LnkHdlTerminate(control);
}

CDlgOrientMeasure::CDlgOrientMeasure(VxOrientMeasureGUI* gui, QWidget* parent)
    : CDlgModelessMeasure("CDlgOrientMeasure", parent), m_pGUI(gui) {
  // A widget with a parent is a window of its own only if a window flag such as Qt::Dialog is set;
  // without one it would be embedded in the parent.
  if (parent != nullptr) setWindowFlags(windowFlags() | Qt::Dialog);
  // The links have to be in place before Init(), because its SetPhoto() calls already attach the
  // observers to the point lists.
  m_ObserverLeft.SetLink(Link(this, &CDlgOrientMeasure::LnkHdlImoLeft));
  m_ObserverRight.SetLink(Link(this, &CDlgOrientMeasure::LnkHdlImoRight));
  m_ObserverCameras.SetLink(Link(this, &CDlgOrientMeasure::LnkHdlCameras));
  BuildControls();
  Init();
}

// Called here and not left to the base destructor, from where a virtual call no longer reaches the
// functions of this class.
CDlgOrientMeasure::~CDlgOrientMeasure() { EndWork(); }

void CDlgOrientMeasure::BuildControls() {
  setWindowTitle(Text("D3074.0", "Orientierungsmessung"));
  auto* top = new QHBoxLayout(this);
  auto* photos = new QGridLayout;
  top->addLayout(photos, 1);
  const char* useIds[2] = {"4145", "4146"};
  const char* useTexts[2] = {"&Linkes Photo orientieren ", "&Rechtes Photo orientieren "};
  const char* photoIds[2] = {"4149", "4122"};
  const char* cameraIds[2] = {"4139", "4148"};
  const int viewIds[2] = {4200, 4204};
  const char* listIds[2] = {"4193", "4197"};
  // Side 0 is left and side 1 is right. The same index is used in all control arrays of the class
  // and for the two columns of the grid.
  for (int side = 0; side < 2; ++side) {
    m_pUse[side] =
        Named(new QCheckBox(Text(side == 0 ? "D3074.4145" : "D3074.4146", useTexts[side]), this), useIds[side]);
    m_pPhoto[side] = Named(new CPhotoComboBox(nullptr, this), photoIds[side]);
    m_pCamera[side] = Named(new CCameraComboBox(this), cameraIds[side]);
    m_pView[side] = new CGLPhotoCtrl(this, viewIds[side]);
    m_pView[side]->setObjectName(QString::number(viewIds[side]));
    m_pView[side]->setMinimumSize(320, 240);
    m_pList[side] = Named(new CDlgOrientMeasureList(this), listIds[side]);
    m_pList[side]->setMinimumSize(320, 160);
    photos->addWidget(m_pUse[side], 0, side);
    photos->addWidget(m_pPhoto[side], 1, side);
    photos->addWidget(m_pCamera[side], 2, side);
    photos->addWidget(m_pView[side], 3, side);
    photos->addWidget(m_pList[side], 4, side);
  }
  // The image views and the point lists share spare height at 3 to 2, so 500 extra pixels go to
  // them as about 300 and 200.
  photos->setRowStretch(3, 3);
  photos->setRowStretch(4, 2);
  m_pStatus = Named(new CStaticEx(this), "4289");
  m_pStatus->SetText(QStringLiteral("--"));
  m_pStatus->setWordWrap(true);
  photos->addWidget(m_pStatus, 5, 0, 1, 2);

  // All commands sit in one container widget, so DetectTargets() can lock and release them with a
  // single call.
  m_pCommands = new QWidget(this);
  auto* column = new QVBoxLayout(m_pCommands);
  column->setContentsMargins(0, 0, 0, 0);
  auto* measure = new QGroupBox(Text("D3074.measure", "Messung"), m_pCommands);
  auto* measureRow = new QHBoxLayout(measure);
  m_pEditMeasId = Named(new QLineEdit(measure), "4183");
  auto* measSpin = new VxSpinArrows(QStringLiteral("4033"), measure);
  measureRow->addWidget(m_pEditMeasId);
  measureRow->addWidget(measSpin);
  column->addWidget(measure);
  auto* del = Named(new QPushButton(Text("D3074.4286", "&Löschen"), m_pCommands), "4286");
  m_pRenumber = Named(new QPushButton(Text("D3074.4287", "&Umnumerieren"), m_pCommands), "4287");
  auto* compare = Named(new QPushButton(QStringLiteral("?"), m_pCommands), "4318");
  auto* editRow = new QHBoxLayout;
  editRow->addWidget(del);
  editRow->addWidget(m_pRenumber);
  editRow->addWidget(compare);
  column->addLayout(editRow);
  m_pAuto = Named(new QCheckBox(Text("D3074.4008", "Automatisch"), m_pCommands), "4008");
  m_pRelor = Named(new QPushButton(Text("D3074.4127", "&Relativ orientieren"), m_pCommands), "4127");
  column->addWidget(m_pAuto);
  column->addWidget(m_pRelor);
  column->addWidget(new QLabel(Text("D3074.accuracy", "Genauigkeitsniveau:"), m_pCommands));
  m_pAccuracy = Named(new CStaticEx(m_pCommands), "4264");
  m_pAccuracy->SetText(QStringLiteral("--"));
  column->addWidget(m_pAccuracy);
  column->addWidget(new QLabel(Text("D3074.bound", "Fehlerschranke:"), m_pCommands));
  auto* boundRow = new QHBoxLayout;
  m_pEditTolerance = Named(new QLineEdit(m_pCommands), "4066");
  auto* boundSpin = new VxSpinArrows(QStringLiteral("4079"), m_pCommands);
  boundRow->addWidget(m_pEditTolerance);
  boundRow->addWidget(boundSpin);
  column->addLayout(boundRow);
  m_pDeleteErrors = Named(new QPushButton(Text("D3074.4050", "Alle Fehler löschen"), m_pCommands), "4050");
  m_pAbsor = Named(new QPushButton(Text("D3074.4117", "&Absolut orientieren"), m_pCommands), "4117");
  m_pGlobal = Named(new QPushButton(Text("D3074.4120", "&Globale Orientierung"), m_pCommands), "4120");
  column->addWidget(m_pDeleteErrors);
  column->addWidget(m_pAbsor);
  column->addWidget(m_pGlobal);
  m_pNumbers = Named(new QCheckBox(Text("D3074.4144", "&Numerieren"), m_pCommands), "4144");
  m_pAllImos = Named(new QCheckBox(Text("D3074.4137", "Alle &Messungen"), m_pCommands), "4137");
  column->addWidget(m_pNumbers);
  column->addWidget(m_pAllImos);
  auto* load = Named(new QPushButton(Text("D3074.4288", "B&ilder laden"), m_pCommands), "4288");
  m_pDetect = Named(new QPushButton(Text("D3074.4000", "&Zielmarken automatisch messen"), m_pCommands), "4000");
  column->addWidget(load);
  column->addWidget(m_pDetect);
  column->addStretch();
  auto* ok = Named(new QPushButton(Text("D3074.1", "OK"), m_pCommands), "1");
  column->addWidget(ok);
  top->addWidget(m_pCommands);
  // Push buttons in a QDialog are auto-default, and Enter could trigger whichever of them last had
  // the focus. This runs after all buttons exist and before OK is made the default, leaving OK as
  // the only one that answers to Enter.
  for (QPushButton* button : m_pCommands->findChildren<QPushButton*>()) button->setAutoDefault(false);
  ok->setDefault(true);

  for (int side = 0; side < 2; ++side) {
    const bool left = side == 0;
    // clicked is emitted for user actions but not for setChecked(), so Init() can set the boxes
    // without running OnUseToggled().
    connect(m_pUse[side], &QCheckBox::clicked, this, [this, left] { OnUseToggled(left); });
    // activated reports a choice by the user only. The SelectPhoto() calls in Init() and after a
    // swap therefore do not come back through OnPhotoChosen().
    connect(m_pPhoto[side], QOverload<int>::of(&QComboBox::activated), this, [this, left] { OnPhotoChosen(left); });
    connect(m_pCamera[side], QOverload<int>::of(&QComboBox::activated), this, [this, left] { OnCameraChosen(left); });
  }
  connect(measSpin, &VxSpinArrows::stepped, this, &CDlgOrientMeasure::OnMeasIdSpin);
  connect(m_pEditMeasId, &QLineEdit::textEdited, this, &CDlgOrientMeasure::OnMeasIdEdited);
  connect(del, &QPushButton::clicked, this, &CDlgOrientMeasure::OnDelete);
  connect(m_pRenumber, &QPushButton::clicked, this, &CDlgOrientMeasure::OnRenumber);
  connect(compare, &QPushButton::clicked, this, &CDlgOrientMeasure::OnCompare);
  connect(m_pAuto, &QCheckBox::clicked, this, &CDlgOrientMeasure::OnAuto);
  connect(m_pRelor, &QPushButton::clicked, this, &CDlgOrientMeasure::OnRelor);
  // Two signals serve the error bound: while typing, the value is taken over without touching the
  // text, and when the field is left OnToleranceLeft() writes the formatted value.
  connect(m_pEditTolerance, &QLineEdit::textEdited, this, &CDlgOrientMeasure::OnToleranceEdited);
  connect(m_pEditTolerance, &QLineEdit::editingFinished, this, &CDlgOrientMeasure::OnToleranceLeft);
  connect(boundSpin, &VxSpinArrows::stepped, this, &CDlgOrientMeasure::OnToleranceSpin);
  connect(m_pDeleteErrors, &QPushButton::clicked, this, &CDlgOrientMeasure::OnDeleteErrors);
  connect(m_pAbsor, &QPushButton::clicked, this, &CDlgOrientMeasure::OnAbsorOrEinbor);
  connect(m_pGlobal, &QPushButton::clicked, this, &CDlgOrientMeasure::OnGlobal);
  connect(m_pNumbers, &QCheckBox::clicked, this, &CDlgOrientMeasure::OnNumbers);
  connect(m_pAllImos, &QCheckBox::clicked, this, &CDlgOrientMeasure::OnAllImos);
  connect(load, &QPushButton::clicked, this, [this] {
    if (m_pGUI != nullptr) m_pGUI->LoadSelectedPics();
  });
  connect(m_pDetect, &QPushButton::clicked, this, &CDlgOrientMeasure::OnDetectTargets);
  connect(ok, &QPushButton::clicked, this, &CDlgOrientMeasure::accept);
  resize(1100, 720);
}

// Null after ReleaseGUI() as well as for a window without a GUI object, so callers have to test
// the result.
VxProject* CDlgOrientMeasure::Project() const { return m_pGUI != nullptr ? m_pGUI->GetProject() : nullptr; }

void CDlgOrientMeasure::Init() {
  VxProject* project = Project();
  for (int side = 0; side < 2; ++side) {
    // The filter is set before the project, so the box already knows which photos to offer when it
    // receives them.
    m_pPhoto[side]->SetFilter(new VxTestFilter(&MeasurablePhoto));
    m_pPhoto[side]->SetProject(project);
    m_pCamera[side]->SetProject(project);
    m_pView[side]->SetModeOrientMeasurement();
    m_pView[side]->SetReseauList(project != nullptr ? project->GetReseaufileList() : nullptr);
    static const eVxPointRWMask kColumns[] = {VxRWId, VxRWX, VxRWY, VxRWDx, VxRWDy, VxRWRedu1, VxRWEnd};
    CCoordListCtrl* list = m_pList[side];
    list->SetFormat(kColumns);
    list->SetUnitFormat(VxRWX, VxUnitMillimeter, VxUnitMillimeter);
    list->SetUnitFormat(VxRWY, VxUnitMillimeter, VxUnitMillimeter);
    list->SetUnitFormat(VxRWDx, VxUnitMillimeter, VxUnitMicrometer);
    list->SetUnitFormat(VxRWDy, VxUnitMillimeter, VxUnitMicrometer);
    list->DoInitialUpdate();
    list->FitColumnsToContent();
    list->EnableInplaceEdit(0);
  }
  // Changes of the camera list arrive in LnkHdlCameras(), which stores the cameras of both sides
  // again.
  if (project != nullptr) m_ObserverCameras.SetNotifyParent(project->GetCameraList());
  if (m_pGUI != nullptr) {
    SetPhoto(true, m_pGUI->GetFirstPhoto());
    SetPhoto(false, m_pGUI->GetSecondPhoto());
    // SetPhoto() does not touch the photo box, so the selection has to be set separately.
    m_pPhoto[0]->SelectPhoto(m_pGUI->GetFirstPhoto());
    m_pPhoto[1]->SelectPhoto(m_pGUI->GetSecondPhoto());
    m_pUse[0]->setChecked(m_pGUI->GetUseFirst() != 0);
    m_pUse[1]->setChecked(m_pGUI->GetUseSecond() != 0);
  }
  // Matches the lists, which have no filter yet. The first valid result unchecks it in
  // DisplayOrientResult().
  m_pAllImos->setChecked(true);
  const VxGeneralVexaSettings settings = sVxGeneralVexaSettings;
  m_pAuto->setChecked(settings.m_nAutoStartRelor != 0);
  m_pStatus->SetTextColor(RGB(255, 0, 0));
  m_pStatus->SetText(QString());
  m_pAccuracy->SetTextColor(RGB(0, 0, 0));
  SetAccuracyEnabled(false);
  ShowMeasId();
  UpdateStatus();
  UpdateMeasureControl();
  if (m_pGUI != nullptr) {
    if (VxMeasureControl* control = m_pGUI->GetMeasureControl()) {
      control->SetMeasIdLink(Link(this, &CDlgOrientMeasure::LnkHdlMeasId));
      BindControlLinks(control);
      // Set after BindControlLinks(), so that the handler which waits for running work is the one
      // that remains in force.
      control->SetTerminateLink(Link(this, &CDlgOrientMeasure::LnkHdlTerminateOrient));
    }
    m_pGUI->SetStartValueMode(settings.m_nRelorStartValues);
  }
}

// Takes the window's links out of the measure control before the pointer is dropped; a link left
// behind would call into a window that may already be gone. It does not delete the GUI object, and
// a second call does nothing.
void CDlgOrientMeasure::ReleaseGUI() {
  if (m_pGUI == nullptr) return;
  if (VxMeasureControl* control = m_pGUI->GetMeasureControl()) {
    control->SetMeasIdLink(Link());
    control->SetPushLink(Link());
    control->SetPopLink(Link());
    control->SetTerminateLink(Link());
  }
  m_pGUI = nullptr;
}

// The observers are detached first, so that emptying the views and lists cannot trigger
// OnImoEvent() or a new computation. The boxes let go of the project before the GUI object goes.
void CDlgOrientMeasure::OnEndWork() {
  m_ObserverLeft.RemoveFromNotifyParent();
  m_ObserverRight.RemoveFromNotifyParent();
  m_ObserverCameras.RemoveFromNotifyParent();
  for (int side = 0; side < 2; ++side) {
    m_pView[side]->SetPhoto(nullptr);
    m_pList[side]->SetCoordList(nullptr, false);
    m_pPhoto[side]->SetProject(nullptr);
    m_pCamera[side]->SetProject(nullptr);
  }
  // Kept in a local because ReleaseGUI() clears m_pGUI. The window owns the GUI object: it is told
  // that the window is going and is then deleted.
  VxOrientMeasureGUI* gui = m_pGUI;
  ReleaseGUI();
  if (gui != nullptr) {
    gui->NotifyDlgMeasureDestroyed();
    delete gui;
  }
}

// Copies the points of the photos into the project. IsEnding() stops a second call while the
// window is already closing.
void CDlgOrientMeasure::accept() {
  if (IsEnding()) return;
  if (VxProject* project = Project()) project->CopyPhotoImoToImo(true);
  CDlgModelessMeasure::done(QDialog::Accepted);
}

// Both answers close the window. Keeping the changes copies the points from the photos to the
// project, and declining copies the project's points back to the photos, which undoes what was
// measured here.
void CDlgOrientMeasure::reject() {
  if (IsEnding()) return;
  if (VxProject* project = Project()) {
    const bool keep = VxPrompts::Question(Text("S3074.cancel",
                                               "Die Orientierungsmessungen für das Projekt wurden verändert.\nSollen "
                                               "die Veränderungen in das Projekt\nübernommen werden?"),
                                          true);
    if (keep)
      project->CopyPhotoImoToImo(true);
    else
      project->CopyImoToPhoto(true);
  }
  CDlgModelessMeasure::done(QDialog::Rejected);
}

void CDlgOrientMeasure::closeEvent(QCloseEvent* event) {
  // The event is refused so that Qt does not close the window by itself. reject() asks about the
  // measurements first and ends the window in the same way as a cancel.
  event->ignore();
  reject();
}

// ---------------------------------------------------------------- photos

void CDlgOrientMeasure::SetPhoto(bool left, VxPhoto* photo) {
  const int side = left ? 0 : 1;
  VxProject* project = Project();
  // Without a photo the side keeps what it shows; only the error bound is refreshed below.
  if (photo != nullptr && m_pGUI != nullptr) {
    if (left)
      m_pGUI->SetFirstPhoto(photo);
    else
      m_pGUI->SetSecondPhoto(photo);
    m_pView[side]->SetPhoto(photo);
    m_pView[side]->OpenGlCtrlInit();
    m_pView[side]->update();
    const VxGeneralVexaSettings settings = sVxGeneralVexaSettings;
    // Only a photo without a camera, thus with id 0, gets one assigned, so an existing choice is
    // not replaced.
    if (settings.m_nAutoAssignCamera != 0 && photo->GetCamera().GetId() == 0 && project != nullptr)
      VxAssignCamera().Assign(photo, project->GetCameraList());
    // Read again, because Assign() may just have set it. A photo with camera 3 selects 3; one that
    // still has 0 selects the default from the settings.
    const unsigned int cameraId = photo->GetCamera().GetId();
    m_pCamera[side]->SelectCamera(cameraId != 0 ? cameraId : static_cast<unsigned int>(settings.m_nDefaultCameraId));
    // Has to follow SelectCamera(), since StoreCamera() takes the camera from the box.
    StoreCamera(left);
    m_pList[side]->SetCoordList(photo->GetImoList(), false);
    m_pList[side]->RebuildList(0);
    m_pList[side]->FitColumnsToContent();
    (left ? m_ObserverLeft : m_ObserverRight).ChangeNotifyParent(photo->GetImoList());
  }
  // The text of the error bound depends on the pixel size, which may differ in the new photo.
  UpdateTolerance();
}

// Carries the camera selected in the box over to the GUI object, which works with its own pointer.
// It neither refreshes the status nor discards results; the callers do that.
void CDlgOrientMeasure::StoreCamera(bool left) {
  if (m_pGUI == nullptr) return;
  VxPhoto* photo = left ? m_pGUI->GetFirstPhoto() : m_pGUI->GetSecondPhoto();
  const VxCamera* camera = m_pCamera[left ? 0 : 1]->GetSelCamera();
  // A project without a camera list of its own: the photo keeps the camera
  // it carries.
  if (camera == nullptr && photo != nullptr && photo->GetCamera().GetId() != 0 && m_pCamera[left ? 0 : 1]->count() == 0)
    camera = &photo->GetCamera();
  // A null camera is passed on too, so that the GUI object follows a box without a selection.
  if (left)
    m_pGUI->SetFirstCamera(camera);
  else
    m_pGUI->SetSecondCamera(camera);
}

void CDlgOrientMeasure::OnPhotoChosen(bool left) {
  if (m_pGUI == nullptr) return;
  SetPhoto(left, m_pPhoto[left ? 0 : 1]->GetSelPhoto());
  // Both photos are cleaned, not just the new one, since the points of the other side belonged to
  // the former pair.
  VxOrientMeasure::CleanImo(m_pGUI->GetFirstPhoto());
  VxOrientMeasure::CleanImo(m_pGUI->GetSecondPhoto());
  m_pGUI->GetPossibleMode();
  UpdateStatus();
  // The old accuracy stays readable but grey, and the relative orientation is marked invalid. No
  // new computation starts here; it waits for a point event or a command.
  SetAccuracyEnabled(false);
  m_pGUI->SetRelorInvalid();
}

void CDlgOrientMeasure::OnCameraChosen(bool left) {
  if (m_pGUI == nullptr) return;
  StoreCamera(left);
  UpdateStatus();
  SetAccuracyEnabled(false);
  m_pGUI->SetRelorInvalid();
}

void CDlgOrientMeasure::OnUseToggled(bool left) {
  if (m_pGUI == nullptr) return;
  // The choice is stored before UpdateStatus() runs, because that takes the mode from the GUI
  // object and not from the check boxes.
  if (left)
    m_pGUI->SetUseFirst(m_pUse[0]->isChecked() ? 1 : 0);
  else
    m_pGUI->SetUseSecond(m_pUse[1]->isChecked() ? 1 : 0);
  m_pGUI->GetPossibleMode();
  UpdateStatus();
}

int CDlgOrientMeasure::LnkHdlCameras(void* event) {
  auto* e = static_cast<VxNotifyEvent*>(event);
  // When the camera list is being destroyed the observer only lets go; the boxes must not be asked
  // for cameras any more.
  if (e != nullptr && e->GetKind() == eVxNotifyDestroyed) {
    m_ObserverCameras.RemoveFromNotifyParent();
    return 1;
  }
  if (m_pGUI == nullptr) return 1;
  // The event does not tell which side is concerned, so both are stored again.
  StoreCamera(true);
  StoreCamera(false);
  UpdateStatus();
  SetAccuracyEnabled(false);
  // The old result is discarded before AutoRelor() and not after it, otherwise the fresh result
  // would be marked invalid at once.
  m_pGUI->SetRelorInvalid();
  AutoRelor();
  return 1;
}

// ---------------------------------------------------------------- status

void CDlgOrientMeasure::UpdateTolerance() {
  if (m_pGUI == nullptr) return;
  // There is one error bound for both sides. Its pixel size comes from the left photo, or from the
  // right one if there is no left.
  VxPhoto* photo = m_pGUI->GetFirstPhoto() != nullptr ? m_pGUI->GetFirstPhoto() : m_pGUI->GetSecondPhoto();
  if (photo == nullptr) return;
  m_Tolerance = VxOrientMeasureRules::InitialTolerance(m_Tolerance, photo->GetPixelSize());
  // With 0 there is no usable bound yet, so the field keeps its text; OnToleranceSpin() ignores 0
  // in the same way.
  if (m_Tolerance == 0) return;
  m_pEditTolerance->setText(VxOrientMeasureRules::ToleranceText(m_Tolerance, photo->GetPixelSize()));
}

// Collects the state of the GUI object, lets ComputeStatus() decide and then applies its answer.
// All rules about which command is possible are in that function, and this one only transfers them
// to the controls.
void CDlgOrientMeasure::UpdateStatus() {
  if (m_pGUI == nullptr) return;
  VxOrientMeasureRules::StatusInput in;
  in.mode = m_pGUI->GetPossibleMode();
  // Only the questions that fit the mode are asked; the fields of the other mode keep their
  // default values.
  if (in.mode == OrientMeasPair) {
    in.canDoRelor = m_pGUI->CanDoRelor();
    in.commonCount = m_pGUI->GetCommonPointCount();
  } else if (in.mode == OrientMeasSingle) {
    in.canDoEinbor = m_pGUI->CanDoEinbor();
    in.controlCount = m_pGUI->GetControlPointCount();
  }
  in.cameraSelected = m_pGUI->IsCameraSelect();
  in.relorErrorImo = m_pGUI->GetRelorErrorImo();
  const VxOrientMeasureRules::StatusView view = VxOrientMeasureRules::ComputeStatus(in);
  m_pRelor->setEnabled(view.relorEnabled);
  m_pAbsor->setEnabled(view.absorEnabled);
  m_pDeleteErrors->setEnabled(view.deleteErrorsEnabled);
  // Without setAuto the check box keeps its enabled state. In the same way an empty absorCaption
  // leaves the button text alone.
  if (view.setAuto) m_pAuto->setEnabled(view.autoEnabled);
  if (!view.absorCaption.isEmpty()) m_pAbsor->setText(view.absorCaption);
  m_pStatus->SetText(view.statusLine);
  setWindowTitle(view.caption);
  // The normal caption is saved once, before it can be replaced. With exactly two points selected
  // in the current list the button swaps their ids, and the caption follows the same test that
  // OnRenumber() uses.
  if (m_RenumberCaption.isEmpty()) m_RenumberCaption = m_pRenumber->text();
  m_pRenumber->setText(HasTwoSelectedImos() ? Text("S3074.swap", "Vertauschen") : m_RenumberCaption);
}

// A grey value is one that no longer belongs to the current points; the text itself is kept.
void CDlgOrientMeasure::SetAccuracyEnabled(bool on) { m_pAccuracy->setEnabled(on); }

void CDlgOrientMeasure::DisplayOrientResult() {
  if (m_pGUI == nullptr) return;
  VxProject* project = Project();
  // Without a project the threshold is 0, and the accuracy is then shown in red.
  const double threshold = project != nullptr ? project->GetProjectSettings().m_dRelorSigma0 : 0.0;
  const int mode = m_pGUI->GetCurrentMode();
  auto showAccuracy = [&](double sigma0, double pixels) {
    // Green needs a sigma0 truly below the threshold; an equal value is red. With sigma0 = 0.004,
    // a threshold of 0.005 and pixels of 0.008 the text is green and reads 4.00 µm | 0.50 Pixel.
    m_pAccuracy->SetTextColor(threshold > sigma0 ? RGB(0, 127, 0) : RGB(255, 0, 0));
    m_pAccuracy->SetText(QString::asprintf("%.2f ", sigma0 * 1000.0) + QString::fromUtf8("µm | ") +
                         QString::asprintf("%.2f Pixel", pixels));
    SetAccuracyEnabled(true);
    // After a result the lists show only the points that pass UsedImoFilter. setChecked() emits no
    // clicked, so the filter has to be applied by hand.
    m_pAllImos->setChecked(false);
    ApplyListFilter();
    for (CCoordListCtrl* list : m_pList) list->FitColumnsToContent();
  };
  if (mode == OrientMeasNone) {
    m_pDeleteErrors->setEnabled(false);
  } else if (mode == OrientMeasSingle) {
    if (m_pGUI->IsEinborValid()) {
      VxPhoto* photo = m_pGUI->GetEinborPhoto();
      double pixel = photo != nullptr ? photo->GetPixelSize() : 0.0;
      // Keeps the division defined when the pixel size is unknown; the pixel figure is then simply
      // sigma0.
      if (pixel == 0) pixel = 1;
      const double sigma0 = m_pGUI->GetEinborSigma0();
      showAccuracy(sigma0, sigma0 / pixel);
      m_pDeleteErrors->setEnabled(false);
    } else {
      // Without a valid result the status line gives the reason, and the accuracy field is not
      // touched.
      m_pStatus->SetText(m_pGUI->GetEinbOrientStatAsText());
    }
  } else if (mode == OrientMeasPair) {
    if (m_pGUI->IsRelorValid()) {
      // The computation may have exchanged the photos. Both pointers are read before the first
      // SetPhoto(), because that call already overwrites one of them in the GUI object. The boxes
      // are then set to match.
      if (m_pGUI->HasRelorPhotoSwapped()) {
        VxPhoto* oldLeft = m_pGUI->GetFirstPhoto();
        VxPhoto* oldRight = m_pGUI->GetSecondPhoto();
        SetPhoto(true, oldRight);
        SetPhoto(false, oldLeft);
        m_pPhoto[0]->SelectPhoto(oldRight);
        m_pPhoto[1]->SelectPhoto(oldLeft);
      }
      double pixelLeft = m_pGUI->GetFirstPhoto() != nullptr ? m_pGUI->GetFirstPhoto()->GetPixelSize() : 0.0;
      double pixelRight = m_pGUI->GetSecondPhoto() != nullptr ? m_pGUI->GetSecondPhoto()->GetPixelSize() : 0.0;
      if (pixelLeft == 0) pixelLeft = 1;
      if (pixelRight == 0) pixelRight = 1;
      const double sigma0 = m_pGUI->GetRelorSigma0();
      // The less favourable side counts. With sigma0 = 0.006 and pixels of 0.010 and 0.012 the
      // ratios are 0.6 and 0.5, and 0.60 is shown.
      showAccuracy(sigma0, std::max(sigma0 / pixelLeft, sigma0 / pixelRight));
      m_pDeleteErrors->setEnabled(m_pGUI->GetRelorErrorImo());
    } else {
      m_pStatus->SetText(m_pGUI->GetModelOrientStatAsText());
    }
  }
}

// ---------------------------------------------------------------- computations

void CDlgOrientMeasure::OnRelor() {
  if (m_pGUI == nullptr || m_bCalculating) return;
  // Declared before the flag is set, so its destructor runs after the flag has been cleared and a
  // deferred End() does not meet a window that still counts as calculating.
  Busy busy(this);
  m_bCalculating = true;
  const VxGeneralVexaSettings settings = sVxGeneralVexaSettings;
  // Read anew for each run, because the setting may have changed since Init().
  m_pGUI->SetStartValueMode(settings.m_nRelorStartValues);
  m_pGUI->DoCalcRelor(false, true, m_Tolerance);
  DisplayOrientResult();
  m_bCalculating = false;
}

// The computation that follows changes of points, cameras or the error bound. It returns without
// effect while another one runs, when the setting is off, or when the current mode is not a photo
// pair. DoCalcRelor() gets false as its second argument here, where the button passes true.
void CDlgOrientMeasure::AutoRelor() {
  if (m_pGUI == nullptr || m_bCalculating) return;
  Busy busy(this);
  const VxGeneralVexaSettings settings = sVxGeneralVexaSettings;
  if (settings.m_nAutoStartRelor == 0 || m_pGUI->GetCurrentMode() != OrientMeasPair) return;
  m_bCalculating = true;
  m_pGUI->DoCalcRelor(false, false, m_Tolerance);
  DisplayOrientResult();
  m_bCalculating = false;
}

void CDlgOrientMeasure::OnAbsorOrEinbor() {
  if (m_pGUI == nullptr || m_bCalculating) return;
  Busy busy(this);
  m_bCalculating = true;
  m_pGUI->DoCalcAbsorOrEinbor(false);
  // m_pGUI is tested again, since it may have been released during the computation. Only the
  // result of a single photo is displayed here.
  if (m_pGUI != nullptr && m_pGUI->GetCurrentMode() == OrientMeasSingle) DisplayOrientResult();
  m_bCalculating = false;
}

void CDlgOrientMeasure::OnGlobal() {
  VxProject* project = Project();
  Busy busy(this);
  if (project == nullptr || m_bCalculating) return;
  m_bCalculating = true;
  // The global orientation is given only the project, so the points measured in the photos must be
  // copied there first.
  project->CopyPhotoImoToImo(true);
  {
    // The inner block destroys the bundle object before the flag is cleared, so no other
    // computation can begin while it still exists.
    VXBundleAdjustGUI bundle(project);
    bundle.DoBundle();
  }
  m_bCalculating = false;
}

// ---------------------------------------------------------------- measurements

int CDlgOrientMeasure::LnkHdlImoLeft(void* event) {
  // The link passes only the event and not its side, so each list has a handler of its own that
  // adds it.
  OnImoEvent(true, event);
  return 1;
}

int CDlgOrientMeasure::LnkHdlImoRight(void* event) {
  OnImoEvent(false, event);
  return 1;
}

void CDlgOrientMeasure::OnImoEvent(bool left, void* event) {
  auto* e = static_cast<VxNotifyEvent*>(event);
  if (e == nullptr || m_pGUI == nullptr) return;
  VxObserver& observer = left ? m_ObserverLeft : m_ObserverRight;
  // The list is going away. Its address is only compared and not followed, and without a current
  // list OnDelete() and OnRenumber() do nothing.
  if (e->GetKind() == eVxNotifyDestroyed) {
    observer.RemoveFromNotifyParent();
    if (m_pCurrentImoList == static_cast<void*>(e->GetSource())) m_pCurrentImoList = nullptr;
    return;
  }
  // An event that names a point makes this point and its list the current ones for deleting and
  // renumbering. A general change, sent with a null object, leaves them as they are.
  if (e->GetObject() != nullptr) {
    const auto* point = static_cast<const VxPoint*>(e->GetObject());
    m_CurrentId = m_MeasId = point->GetId();
    VxPhoto* photo = left ? m_pGUI->GetFirstPhoto() : m_pGUI->GetSecondPhoto();
    m_pCurrentImoList = photo != nullptr ? photo->GetImoList() : nullptr;
    ShowEpipolarLines(m_CurrentId);
  }
  SetAccuracyEnabled(false);
  // Only a new or removed point restarts the computation. Change events do not, so the
  // NotifyChanged() calls of this window cannot set it off.
  if (e->GetKind() == eVxNotifyAdded || e->GetKind() == eVxNotifySubtracted) AutoRelor();
  // Comes after the possible computation, so that buttons and status reflect its outcome.
  UpdateStatus();
  ShowMeasId();
  if (e->GetKind() == eVxNotifyChanged) UpdateMeasureControl();
}

void CDlgOrientMeasure::ShowEpipolarLines(unsigned int id) {
  if (m_pGUI == nullptr) return;
  VxPhoto* left = m_pGUI->GetFirstPhoto();
  VxPhoto* right = m_pGUI->GetSecondPhoto();
  const bool inLeft = left != nullptr && left->GetImoList()->Find(id) != nullptr;
  if (inLeft) m_pGUI->CalcEpipolarLines(left, id, true);
  // The last argument is true for the first call made and false for a second one. A point in both
  // photos gives true for the left and false for the right; a point only in the right photo gives
  // true there.
  if (right != nullptr && right->GetImoList()->Find(id) != nullptr) m_pGUI->CalcEpipolarLines(right, id, !inLeft);
}

void CDlgOrientMeasure::UpdateMeasureControl() {
  // Events that arise during a computation must not change the measuring mode or the active id.
  if (m_bCalculating || m_pGUI == nullptr) return;
  if (VxMeasureControl* control = m_pGUI->GetMeasureControl()) control->SetOrientMeasMode(m_MeasId);
  m_pGUI->SetActBikoId(m_MeasId);
}

// setText() emits no textEdited, so this does not run OnMeasIdEdited() again.
void CDlgOrientMeasure::ShowMeasId() { m_pEditMeasId->setText(QString::number(m_MeasId)); }

int CDlgOrientMeasure::LnkHdlMeasId(void*) {
  if (m_pGUI == nullptr || m_pGUI->GetMeasure() == nullptr) return 1;
  // The next id passes the same rule as a typed one, so both ways obey the same limits.
  m_MeasId = VxOrientMeasureRules::TypedMeasId(m_pGUI->GetMeasure()->GetNextMeasId(0u));
  ShowMeasId();
  UpdateMeasureControl();
  ShowEpipolarLines(m_MeasId);
  return 1;
}

void CDlgOrientMeasure::OnMeasIdSpin(int step) {
  // Reads the field first, so that the step starts from the number the user sees.
  DDX_Text(true, m_pEditMeasId, m_MeasId, "%d");
  m_MeasId = VxOrientMeasureRules::StepMeasId(m_MeasId, step);
  ShowMeasId();
  UpdateMeasureControl();
  ShowEpipolarLines(m_MeasId);
}

void CDlgOrientMeasure::OnMeasIdEdited() {
  DDX_Text(true, m_pEditMeasId, m_MeasId, "%d");
  // Remembered so that a correction by TypedMeasId() can be recognised by comparison.
  const unsigned int typed = m_MeasId;
  m_MeasId = VxOrientMeasureRules::TypedMeasId(m_MeasId);
  // Only a corrected value is written back, so typing is not disturbed.
  if (typed != m_MeasId) ShowMeasId();
  UpdateMeasureControl();
}

void CDlgOrientMeasure::OnToleranceEdited(const QString& text) {
  // The rule also receives the previous bound, next to the typed text. The field is not rewritten
  // here, so the cursor stays where the user is typing.
  m_Tolerance = VxOrientMeasureRules::TypedTolerance(text, m_Tolerance);
  AutoRelor();
}

void CDlgOrientMeasure::OnToleranceLeft() {
  UpdateTolerance();
  AutoRelor();
}

void CDlgOrientMeasure::OnToleranceSpin(int step) {
  // A bound of 0 gives nothing to step from.
  if (m_Tolerance == 0) return;
  m_Tolerance = VxOrientMeasureRules::StepTolerance(m_Tolerance, step);
  UpdateTolerance();
  // The arrows compute directly through OnRelor(), even with the automatic mode switched off,
  // whereas typing goes through AutoRelor().
  OnRelor();
}

void CDlgOrientMeasure::OnDelete() {
  if (m_pCurrentImoList == nullptr) return;
  if (VxPoint* point = m_pCurrentImoList->Find(m_CurrentId)) {
    // Removed from the list before it is deleted: the list must not keep a pointer to a dead
    // point, and observers may still read the point during the event. An id that is not found does
    // nothing.
    m_pCurrentImoList->Subtract(point);
    delete point;
  }
}

bool CDlgOrientMeasure::HasTwoSelectedImos() const {
  if (m_pGUI == nullptr || m_pCurrentImoList == nullptr) return false;
  int selected = 0;
  for (int side = 0; side < 2; ++side) {
    VxPhoto* photo = side == 0 ? m_pGUI->GetFirstPhoto() : m_pGUI->GetSecondPhoto();
    // Only a side whose photo owns the current list is counted. One point selected in each of two
    // photos therefore does not count as two.
    if (photo == nullptr || photo->GetImoList() != m_pCurrentImoList) continue;
    TVxArray<const void*> rows;
    selected += m_pList[side]->GetSelectedInfo(&rows);
  }
  return selected == 2;
}

void CDlgOrientMeasure::SwapSelectedIds() {
  std::vector<VxPoint*> points;
  for (int side = 0; side < 2 && m_pGUI != nullptr; ++side) {
    VxPhoto* photo = side == 0 ? m_pGUI->GetFirstPhoto() : m_pGUI->GetSecondPhoto();
    if (photo == nullptr || photo->GetImoList() != m_pCurrentImoList) continue;
    TVxArray<const void*> rows;
    m_pList[side]->GetSelectedInfo(&rows);
    // The list control hands out const pointers, but the points belong to the photo's list, whose
    // ids are changed here.
    for (int i = 0; i < rows.Size(); ++i) points.push_back(const_cast<VxPoint*>(static_cast<const VxPoint*>(rows[i])));
  }
  // Exactly two points are required; any other number leaves all ids as they are.
  if (points.size() != 2) return;
  const unsigned int first = points[0]->GetId();
  // The first id is kept in a local, or both points would end with the same one: 7 and 12 become
  // 12 and 7.
  points[0]->SetId(points[1]->GetId());
  points[1]->SetId(first);
  // No point is named, so OnImoEvent() keeps the current point while the observers refresh. The
  // symbols in the images are renewed separately.
  m_pCurrentImoList->NotifyChanged(nullptr, nullptr);
  RedrawMeasure();
}

void CDlgOrientMeasure::OnRenumber() {
  if (m_pCurrentImoList == nullptr) return;
  // Covers the modal dialog below, whose event loop could otherwise let the window be ended under
  // this handler.
  Busy busy(this);
  if (HasTwoSelectedImos()) {
    SwapSelectedIds();
    return;
  }
  CDlgRenumberWrapper renumber;
  renumber.SetOldId(m_CurrentId);
  renumber.SetList1(m_pCurrentImoList);
  // A cancelled dialog leaves the symbols as they are.
  if (renumber.DoModal() == QDialog::Accepted) RedrawMeasure();
}

void CDlgOrientMeasure::RedrawMeasure() {
  if (m_pGUI == nullptr || m_pGUI->GetMeasure() == nullptr) return;
  VxPhoto* photo = m_pGUI->GetFirstPhoto();
  // Looks for the photo that owns the current list and falls back to the right one when the left
  // does not.
  if (photo == nullptr || photo->GetImoList() != m_pCurrentImoList) photo = m_pGUI->GetSecondPhoto();
  if (photo == nullptr) return;
  // The old symbols are removed before new ones are added, so that no point remains drawn with its
  // former id.
  m_pGUI->GetMeasure()->DeleteImoDrawItemSymbol(0, photo, true);
  m_pGUI->GetMeasure()->AddImoAsDrawItemSymbol(0, photo, false);
}

int CDlgOrientMeasure::DeleteErrorImos(VxPointList* list) {
  if (list == nullptr) return 0;
  // Collects first and deletes afterwards, because a deleted point could no longer supply Next()
  // for the walk through the list.
  std::vector<VxPoint*> erroneous;
  for (VxPoint* p = list->First(); p != nullptr; p = p->Next())
    if (p->GetFlag() & kErroneous) erroneous.push_back(p);
  for (VxPoint* p : erroneous) {
    // Tested while the point still exists. The current id is reset to 0 so that later commands do
    // not refer to a deleted point.
    if (m_pCurrentImoList == list && p->GetId() == m_CurrentId) m_CurrentId = 0;
    list->Subtract(p);
    delete p;
  }
  return static_cast<int>(erroneous.size());
}

void CDlgOrientMeasure::OnDeleteErrors() {
  if (m_pGUI == nullptr) return;
  VxPhoto* left = m_pGUI->GetFirstPhoto();
  VxPhoto* right = m_pGUI->GetSecondPhoto();
  if (left == nullptr || right == nullptr || m_pGUI->GetCurrentMode() != OrientMeasPair) return;
  int deleted = 0;
  for (VxPhoto* photo : {left, right}) {
    // With notifications off, the observers do not start a computation for each deleted point. One
    // run for all of them follows below.
    photo->GetImoList()->SetNotify(false);
    deleted += DeleteErrorImos(photo->GetImoList());
    photo->GetImoList()->SetNotify(true);
  }
  // Nothing was erroneous, so the result and the drawing are still right.
  if (deleted == 0) return;
  // Called explicitly, since the change events sent at the end do not start a computation. It may
  // exchange the sides in the GUI object, but left and right still name the same two photos, and
  // both are refreshed alike.
  AutoRelor();
  if (VxMeasure* measure = m_pGUI->GetMeasure()) {
    for (VxPhoto* photo : {left, right}) {
      measure->DeleteImoDrawItemSymbol(0, photo, true);
      measure->AddImoAsDrawItemSymbol(0, photo, false);
    }
  }
  left->GetImoList()->NotifyChanged(nullptr, nullptr);
  right->GetImoList()->NotifyChanged(nullptr, nullptr);
}

// ---------------------------------------------------------------- display and other commands

void CDlgOrientMeasure::ApplyListFilter() {
  // A null filter shows all points. Otherwise each list receives a filter object of its own, so
  // the two lists share none.
  const bool all = m_pAllImos->isChecked();
  for (CCoordListCtrl* list : m_pList)
    list->SetFilter(all ? nullptr : new VxTestFilter(&VxOrientMeasureRules::UsedImoFilter));
}

void CDlgOrientMeasure::OnAllImos() { ApplyListFilter(); }

void CDlgOrientMeasure::OnNumbers() {
  for (CGLPhotoCtrl* view : m_pView) {
    // Only the view option changes; the points stay the same and a repaint is enough.
    view->SetNumberImo(m_pNumbers->isChecked() ? 1 : 0);
    view->update();
  }
}

void CDlgOrientMeasure::OnAuto() {
  // The settings are copied, changed in one field and assigned back as a whole, which leaves the
  // other settings at their current values.
  VxGeneralVexaSettings settings = sVxGeneralVexaSettings;
  settings.m_nAutoStartRelor = m_pAuto->isChecked() ? 1 : 0;
  sVxGeneralVexaSettings = settings;
  // Switching on computes at once if a pair is set; switching off makes this call return without
  // effect.
  AutoRelor();
}

void CDlgOrientMeasure::OnCompare() {
  VxProject* project = Project();
  Busy busy(this);
  if (project == nullptr) return;
  CDlgCompareCooImo dialog(this);
  // The comparison has to be finished before Init(), which takes the project and the points from
  // it.
  dialog.m_Compare.DoCompare(project);
  dialog.Init();
  dialog.exec();
}

void CDlgOrientMeasure::OnDetectTargets() {
  if (m_pGUI == nullptr) return;
  Busy busy(this);
  VxPhoto* left = m_pGUI->GetFirstPhoto();
  // Both photos are read before the first detection starts. Its point events can run AutoRelor(),
  // which may exchange the sides, and asking for the second photo afterwards could return the one
  // already done.
  VxPhoto* right = m_pGUI->GetSecondPhoto();
  DetectTargets(left);
  // Events are processed during the detection, so the GUI object is tested again before the second
  // photo.
  if (m_pGUI != nullptr) DetectTargets(right);
}

void CDlgOrientMeasure::DetectTargets(VxPhoto* photo) {
  if (photo == nullptr) return;
  // No command of the window starts while the detection runs; the progress
  // handler lets paints and timers run but no user input.
  m_pCommands->setEnabled(false);
  // Qt keeps override cursors on a stack, so this call needs the matching restoreOverrideCursor()
  // below.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The button text serves as the title, without the & that marks its shortcut key.
  CDlgTextProgressSingleton::SetTextInfo(m_pDetect->text().remove(QLatin1Char('&')));
  CDlgTextProgressSingleton::Show();
  {
    // The block ends the life of the detection object before the progress window is hidden, so it
    // cannot report to a window that is no longer shown.
    VxDetectSignalizedTargets detection(photo, Link(this, &CDlgOrientMeasure::LnkHdlDetectProgress));
    detection.AssignTargetsAsImo(0);
  }
  CDlgTextProgressSingleton::Hide();
  QApplication::restoreOverrideCursor();
  m_pCommands->setEnabled(true);
}

int CDlgOrientMeasure::LnkHdlDetectProgress(void* percent) {
  // Widgets may be touched only in the thread of the application object; a report from another
  // thread is passed over.
  if (QThread::currentThread() != QCoreApplication::instance()->thread()) return 1;
  // The percentage travels in the pointer value itself and is not an address: 45 arrives as a
  // pointer with the value 45. std::intptr_t has the width of a pointer, so the cast is valid on
  // 64-bit systems too.
  CDlgTextProgressSingleton::SetProgressBar(static_cast<int>(reinterpret_cast<std::intptr_t>(percent)), 100);
  // Lets paints and timers through, so the progress stays visible, but holds back mouse and
  // keyboard. A timer can still ask for the end of the window, which is why OnDetectTargets()
  // holds a Busy.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  return 1;
}
