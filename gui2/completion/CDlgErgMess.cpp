/*
 * Drives the supplementary measuring window: it turns what the user does to the controls into
 * calls on the attached measuring object and shows the result of the forward intersection. A
 * handler first changes the current number, name or measurement, then calls CalcCurrentVws and
 * after it DisplayData, which reads everything back from the measuring object, so that order has
 * to be kept. Measurements are edited in the photos' lists; OK copies them into the project,
 * Cancel asks whether to keep them or to restore them from the project. An end request arriving
 * under a modal dialog is noted and carried out when the dialog has returned.
 */
#include "gui2/completion/CDlgErgMess.h"

#include "compute/orient/VxVorwartsschnittBase.h"
#include "compute/project/VxProject.h"
#include "compute/project/VxProjectSettings.h"
#include "compute/rectify/VxDigitizer.h"
#include "compute/rectify/VxMeasure.h"
#include "core/model/VxPhoto.h"
#include "gui/common/CHistoryCombo.h"
#include "gui/common/VxPrompts.h"
#include "gui/images/CPhotoThumbNailControl.h"
#include "gui/images/VxThumbnailClickHub.h"
#include "gui/measure/CCoordListCtrl.h"
#include "gui/measure/CDlgRenumberWrapper.h"
#include "gui/measure/CDlgToolTargetscanner.h"
#include "gui/measure/CVxCoordEdit.h"
#include "gui2/VxGUI2Module.h"
#include "gui2/completion/VxErgMessRules.h"
#include "gui2/global/CDlgGlobalDialogs.h"
#include "gui2/orient/VxOrientDialogLogic.h"
#include "imaging/attributes/VxAttributeGUI.h"
#include "imaging/attributes/VxAttributeImage.h"
#include "mfcutil/gdi/VxColorRef.h"
#include "mfcutil/labels/CStaticEx.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The German literals hold umlauts in UTF-8, so they need fromUtf8.
QString Text(const char* key, const char* german) { return VxGUI2Module().Text(key, QString::fromUtf8(german)); }

// Returns the widget with its own type, so that creating, naming and assigning it to a member fit
// into one expression.
template <class W>
W* Named(W* widget, const char* id) {
  widget->setObjectName(QString::fromLatin1(id));
  return widget;
}

// Alpha is dropped, and an invalid QColor would come out as black; DisplayData therefore tests the
// label's colour before converting it.
COLORREF ToColorRef(const QColor& colour) { return RGB(colour.red(), colour.green(), colour.blue()); }

// Photo, x and y in millimetres, the residuals shown in micrometres.
const eVxPointRWMask kColumns[] = {VxRWPhotoId, VxRWX, VxRWY, VxRWDx, VxRWDy, VxRWEnd};

constexpr int kBorder = 5;
constexpr int kGroupBorder = 8;

}  // namespace

// While a modal dialog of the window runs, an end request waits until it
// returns: the window must not go in the nested event loop under the
// handler that opened it.
class CDlgErgMess::Busy {
 public:
  // A counter instead of a flag, so that nested dialogs keep the window alive until the outermost
  // one has returned.
  explicit Busy(CDlgErgMess* dialog) : m_pDialog(dialog) { ++dialog->m_nBusy; }
  // The count is already 0 and the request cleared when reject() runs, otherwise reject() would
  // merely postpone itself again. The window can end in this call, so a handler must not touch its
  // members once its Busy is destroyed this way.
  ~Busy() {
    if (--m_pDialog->m_nBusy == 0 && m_pDialog->m_bEndPending) {
      m_pDialog->m_bEndPending = false;
      m_pDialog->reject();
    }
  }
  // A copy would lower the counter once more than it was raised.
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  CDlgErgMess* m_pDialog;
};

// The window is built here but filled by DoModeless, since the measuring object is attached in
// between.
CDlgErgMess::CDlgErgMess(QWidget* parent) : CDlgModelessMeasure("CDlgErgMess", parent) {
  // Giving a parent must not embed the window as a child widget: Qt::Dialog keeps it a window of
  // its own.
  if (parent != nullptr) setWindowFlags(windowFlags() | Qt::Dialog);
  setSizeGripEnabled(true);
  BuildLayout();
  connect(&VxThumbnailClickHub::Instance(), &VxThumbnailClickHub::leftClicked, this,
          [this](const VxThumbnailClick& click) { OnTnbLClicked(click); });
}

// EndWork has to run here: from a base class destructor the virtual OnEndWork would no longer
// reach this class's override.
CDlgErgMess::~CDlgErgMess() { EndWork(); }

// Null without a measuring object as well as without a project, so handlers that need either test
// before they go on.
VxProject* CDlgErgMess::Project() const {
  VxMeasure* measure = GetMeasureClass();
  return measure != nullptr ? measure->GetProject() : nullptr;
}

// ---------------------------------------------------------------- layout

void CDlgErgMess::BuildLayout() {
  setWindowTitle(Text("D3079.0", "Ergänzungsmessung"));
  auto* top = new QHBoxLayout(this);
  top->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
  top->setSpacing(kBorder);

  // Left: coordinates, accuracies and the image measurements.
  auto* left = new QVBoxLayout;
  left->setSpacing(kBorder);
  auto* coordinateRow = new QHBoxLayout;
  auto* coordinateLabel = Named(new QLabel(Text("D3079.4276", "Koordinate: "), this), "4276");
  m_pCoordinate = Named(new CVxCoordEdit(this), "4311");
  m_pCoordinate->setReadOnly(true);
  // DisplayData writes the same point into both fields; the mode tells them apart, 1 for the
  // coordinates here and 2 for the accuracies below.
  m_pCoordinate->m_nMode = 1;
  auto* accuracyRow = new QHBoxLayout;
  m_pAccuracyLabel = Named(new CStaticEx(this), "4237");
  m_pAccuracyLabel->SetText(Text("D3079.4237", "Genauigkeit"));
  m_pAccuracy = Named(new CVxCoordEdit(this), "4026");
  m_pAccuracy->setReadOnly(true);
  m_pAccuracy->m_nMode = 2;
  // Both labels as wide as the wider one, so that the fields line up.
  const int labelWidth = std::max(coordinateLabel->sizeHint().width(), m_pAccuracyLabel->sizeHint().width());
  coordinateLabel->setFixedWidth(labelWidth);
  m_pAccuracyLabel->setFixedWidth(labelWidth);
  coordinateRow->addWidget(coordinateLabel);
  coordinateRow->addWidget(m_pCoordinate, 1);
  accuracyRow->addWidget(m_pAccuracyLabel);
  accuracyRow->addWidget(m_pAccuracy, 1);
  left->addLayout(coordinateRow);
  left->addLayout(accuracyRow);
  m_pList = Named(new CCoordListCtrl(nullptr, this), "4309");
  m_pList->setMinimumSize(240, 120);
  left->addWidget(m_pList, 1);
  top->addLayout(left, 3);

  // Middle: number and name, the commands, Cancel and OK.
  auto* middleWidget = new QWidget(this);
  auto* middle = new QVBoxLayout(middleWidget);
  middle->setContentsMargins(0, 0, 0, 0);
  middle->setSpacing(kBorder);
  auto* group = Named(new QGroupBox(Text("D3079.4277", "Punktnummer"), middleWidget), "4277");
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->setContentsMargins(kGroupBorder, kGroupBorder, kGroupBorder, kGroupBorder);
  groupLayout->setSpacing(kBorder);
  auto* numberRow = new QHBoxLayout;
  numberRow->setSpacing(0);
  m_pNumber = Named(new QLineEdit(group), "4028");
  // Nine digits give at most 999999999, which fits an unsigned int, so toUInt in LeavePoint cannot
  // overflow. Zero digits are allowed so that the field can be emptied while typing.
  m_pNumber->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), m_pNumber));
  m_pNumber->setFixedWidth(80);
  m_pSpin = new VxSpinArrows(QStringLiteral("4273"), group);
  numberRow->addWidget(m_pNumber);
  numberRow->addWidget(m_pSpin);
  numberRow->addStretch(1);
  groupLayout->addLayout(numberRow);
  m_pName = Named(new CHistoryCombo(group), "4463");
  m_pName->setEditable(true);
  // Pressing Enter adds no entry; names get into the list through StoreNameHistory.
  m_pName->setInsertPolicy(QComboBox::NoInsert);
  groupLayout->addWidget(m_pName);
  middle->addWidget(group);
  m_pAuto = Named(new QCheckBox(Text("D3079.4015", "&Autom. Messen"), middleWidget), "4015");
  middle->addWidget(m_pAuto);
  m_pDelete = Named(new QPushButton(Text("D3079.4286", "&Löschen"), middleWidget), "4286");
  m_pRenumber = Named(new QPushButton(Text("D3079.4287", "&Umnumerieren"), middleWidget), "4287");
  m_pRenumberAll = Named(new QPushButton(Text("D3079.4043", "Pt. umnumerieren..."), middleWidget), "4043");
  m_pLoad = Named(new QPushButton(Text("D3079.4288", "B&ilder laden"), middleWidget), "4288");
  // Without this, Enter in the number or name field could press one of the buttons, for example
  // delete a measurement.
  for (QPushButton* button : {m_pDelete, m_pRenumber, m_pRenumberAll, m_pLoad}) {
    button->setAutoDefault(false);
    middle->addWidget(button);
  }
  middle->addStretch(1);
  auto* cancel = Named(new QPushButton(Text("D3079.2", "Cancel"), middleWidget), "2");
  auto* ok = Named(new QPushButton(Text("D3079.1", "OK"), middleWidget), "1");
  cancel->setAutoDefault(false);
  ok->setAutoDefault(false);
  middle->addWidget(cancel);
  middle->addWidget(ok);
  // Wide enough for the load button's photo caption.
  middleWidget->setFixedWidth(
      std::max(160, m_pLoad->fontMetrics().horizontalAdvance(QStringLiteral("Bild 0000000 laden.")) + 24));
  top->addWidget(middleWidget);

  // Right: the photos that should see the point.
  m_pStrip = Named(new CPhotoThumbNailControl(this), "4032");
  m_pStrip->Init(128, 128);
  // Wide enough for one thumbnail: 128 + 2 + 20 = 150 pixels plus the frame on both sides.
  m_pStrip->setMinimumSize(128 + 2 + 2 * m_pStrip->frameWidth() + 20, 140);
  top->addWidget(m_pStrip, 2);
  resize(900, 360);

  // Nothing is selected yet; ShowDeleteButton and ShowRenumberButton switch these two later.
  m_pDelete->setEnabled(false);
  m_pRenumber->setEnabled(false);

  // textEdited reports the user's typing but not setText, so WritePointNumber does not start
  // another number change. The clicked signal of the check box is used for the same reason:
  // DisplayData can untick it without calling the handler.
  connect(m_pNumber, &QLineEdit::textEdited, this, [this] { OnChangeEditPointnumber(); });
  connect(m_pSpin, &VxSpinArrows::stepped, this, [this](int delta) { OnDeltaposSpinPointnumber(delta); });
  connect(m_pDelete, &QPushButton::clicked, this, [this] { OnButtonDelete(); });
  connect(m_pRenumber, &QPushButton::clicked, this, [this] { OnButtonRenumber(); });
  connect(m_pRenumberAll, &QPushButton::clicked, this, [this] { OnBnClickedButtonRenumberAll(); });
  connect(m_pLoad, &QPushButton::clicked, this, [this] { OnButtonLoadPic(); });
  connect(m_pAuto, &QCheckBox::clicked, this, [this] { OnCheckAutomeasure(); });
  connect(m_pName, &QComboBox::activated, this, [this] { OnCbnSelchangeComboName(); });
  connect(m_pName->lineEdit(), &QLineEdit::textEdited, this, [this] { OnCbnEditchangeComboName(); });
  connect(cancel, &QPushButton::clicked, this, &CDlgErgMess::reject);
  connect(ok, &QPushButton::clicked, this, &CDlgErgMess::accept);
}

// ---------------------------------------------------------------- start

int CDlgErgMess::DoModeless() {
  // Filled before it is shown, so the window appears with the current point.
  OnInitDialog();
  ShowModeless();
  return 1;
}

void CDlgErgMess::OnInitDialog() {
  // Kept before ShowLoadPhotoButtonId replaces it with a photo's caption; photo id 0 brings it
  // back.
  m_strLoadCaption = m_pLoad->text();
  VxMeasure* measure = GetMeasureClass();
  m_pList->SetFormat(kColumns);
  m_pList->SetUnitFormat(VxRWX, VxUnitMillimeter, VxUnitMillimeter);
  m_pList->SetUnitFormat(VxRWY, VxUnitMillimeter, VxUnitMillimeter);
  m_pList->SetUnitFormat(VxRWDx, VxUnitMillimeter, VxUnitMicrometer);
  m_pList->SetUnitFormat(VxRWDy, VxUnitMillimeter, VxUnitMicrometer);
  // Decimals to the micrometre (4 in mm, 2 in µm), not by the column width.
  m_pList->SetAccuracyUnit(VxUnitMicrometer);
  m_pList->SetCoordList(measure != nullptr ? &measure->GetVwsBikoList() : nullptr, false);
  m_pList->EnableInplaceEdit(0);
  m_pList->SetDeleteMode(CListCtrlEx::eNoDelete);
  m_pList->DoInitialUpdate();
  {
    // Filling the combo is not a choice of the user, so its signals stay blocked.
    const QSignalBlocker block(m_pName);
    m_pName->LoadHistory(QStringLiteral("HistoryPointName"));
    // The newest entry is the one used last.
    if (m_pName->count() > 0) m_pName->setCurrentIndex(0);
  }
  // Set before DisplayData, because FitColumns does nothing until then. Without a measuring object
  // the window stays empty but usable.
  m_bInitialized = true;
  if (measure == nullptr) return;
  // The intersection is computed first, as DisplayData merely reads its position, status and
  // sigma.
  CalcCurrentVws();
  DisplayData();
  FitColumns();
  ShowImoSymbols();
}

void CDlgErgMess::ShowImoSymbols() {
  // The image measurements of every photo, without object points.
  VxMeasure* measure = GetMeasureClass();
  VxProject* project = Project();
  if (measure == nullptr || project == nullptr) return;
  // The old symbols go first; otherwise a second call, as after a refused Cancel, would add the
  // measurements to those still shown.
  measure->DeleteImoDrawItemSymbol(0, nullptr, false);
  for (VxPhoto* photo = project->FirstPhoto(); photo; photo = photo->Next())
    measure->AddImoAsDrawItemSymbol(0, photo, false);
}

// Resize events can arrive before OnInitDialog has set up the columns, hence the test of
// m_bInitialized.
void CDlgErgMess::FitColumns() {
  if (m_pList != nullptr && m_bInitialized) m_pList->FitColumnsToContent();
}

void CDlgErgMess::resizeEvent(QResizeEvent* event) {
  CDlgModelessMeasure::resizeEvent(event);
  FitColumns();
}

// ---------------------------------------------------------------- display

void CDlgErgMess::DisplayData() {
  // Also does nothing once the window is ending, when its list and strip may have been released
  // already.
  VxMeasure* measure = GetMeasureClass();
  VxProject* project = Project();
  if (measure == nullptr || project == nullptr || IsEnding()) return;
  // The measuring object leads: a number changed there, for example by IncCurrentId, reaches the
  // window here.
  m_nPointNumber = GetCurrentId();
  String name;
  // A point without a name leaves the combo's text as it is. A name that is found counts as
  // pending, so it enters the history when the point is left.
  if (GetCurrentName(name)) {
    const QSignalBlocker block(m_pName);
    m_pName->setEditText(QString::fromUtf8(name.chars()));
    m_bNamePending = true;
  }
  const QString unit = VxOrientDialogRules::UnitShortName(project->GetUnit());
  m_pCoordinate->m_strUnit = unit;
  m_pAccuracy->m_strUnit = unit;
  const VxPoint& position = measure->GetVWSPos();
  m_pCoordinate->Write(position);
  // Any status other than VwsOK counts as no point, and its text then takes the place of the
  // accuracies.
  const bool valid = measure->GetStatus() == VxVorwartsschnittBase::VwsOK;
  const VxErgMessColours colours =
      VxErgMessAccuracyColours(valid, measure->GetSigma0(), project->GetProjectSettings().m_dMeasureError);
  m_pAccuracy->SetTextColor(ToColorRef(colours.field));
  // Without a valid point the label's colour is invalid and the label keeps the one it had.
  if (colours.label.isValid()) m_pAccuracyLabel->SetTextColor(ToColorRef(colours.label));
  if (!valid) {
    m_pAccuracy->setText(GetVwsStatusText(measure->GetStatus()));
    m_pStrip->Display3dPoint(VxPoint(0, 0.0, 0.0, 0.0), false, false);
  } else {
    m_pAccuracy->Write(position);
    m_pStrip->Display3dPoint(position, true, false);
  }
  WritePointNumber();
  // The rows changed: the columns fit what they show.
  FitColumns();
  // The target scanner can be closed independently of this window; the automatic mode ends with
  // it, and so does the tick.
  if (!CDlgTargetscannerSingleton::IsDlgRunning()) {
    m_bAutoMeasure = false;
    m_pAuto->setChecked(false);
  }

  if (m_pStrip->GetPhotoList() != project->GetPhotoList()) m_pStrip->SetPhotoList(project->GetPhotoList());
  // The strip is emptied and filled again, since the photos that qualify depend on the new
  // position and on the number of rays.
  m_pStrip->RemoveAllPhotos();
  m_pStrip->DisplayImo(m_nPointNumber, false);
  const std::vector<VxPhoto*> photos =
      VxErgMessStripPhotos(*project, measure->GetVwsBikoList().Count(), valid, position,
                           [measure](VxPhoto* photo) { return measure->HasEpipolarLine(photo); });
  for (VxPhoto* photo : photos) m_pStrip->DisplayPhoto(photo->GetId(), true);
  m_pStrip->viewport()->update();
}

// Equal text is left alone so that typing is not disturbed. Otherwise the caret stays where it
// was, limited to the new length: "007" with the caret at 3 becomes "7" with the caret at 1.
void CDlgErgMess::WritePointNumber() {
  const QString text = QString::number(m_nPointNumber);
  if (m_pNumber->text() == text) return;
  const int caret = m_pNumber->cursorPosition();
  m_pNumber->setText(text);
  m_pNumber->setCursorPosition(std::min<int>(caret, text.size()));
}

int CDlgErgMess::NotifyMeasId(unsigned int /*id*/) { return 0; }

int CDlgErgMess::HideDialog() {
  LnkHdlPush(nullptr);
  return 1;
}

int CDlgErgMess::ShowDialog() {
  LnkHdlPop(nullptr);
  return 1;
}

// Returns 0 in either case, also when the request was only noted and the window is still open;
// Busy's destructor then carries it out.
int CDlgErgMess::TerminateDialog() {
  if (m_nBusy > 0)
    m_bEndPending = true;
  else
    reject();
  return 0;
}

// The tick alone does not suffice: the scanner may have been closed since the last DisplayData.
bool CDlgErgMess::CanRunAutoMeasure() { return m_bAutoMeasure && CDlgTargetscannerSingleton::IsDlgRunning(); }

void CDlgErgMess::ShowLoadPhotoButtonId(unsigned int photoId) {
  if (photoId != 0) {
    m_pLoad->setText(Text("S3128", "Bild %1 laden.").arg(photoId));
    // A photo flashes when it is newly proposed, not on each update. Id 0 leaves the last one
    // remembered, so the sequence 12, 0, 12 flashes photo 12 once.
    if (photoId != m_nLastFlashedId) {
      VxProject* project = Project();
      if (VxPhoto* photo = project != nullptr ? project->FindPhoto(photoId) : nullptr)
        VxAttributeGUI::FlashFotoWindow(photo);
    }
    m_nLastFlashedId = photoId;
  } else {
    m_pLoad->setText(m_strLoadCaption.isEmpty() ? Text("D3079.4288", "B&ilder laden") : m_strLoadCaption);
  }
  // OnButtonLoadPic loads this photo; 0 stands for no particular proposal.
  m_nLoadPhotoId = photoId;
}

void CDlgErgMess::ShowDeleteButton(bool show) { m_pDelete->setEnabled(show); }

void CDlgErgMess::ShowRenumberButton(bool show) { m_pRenumber->setEnabled(show); }

// ---------------------------------------------------------------- number and name

void CDlgErgMess::StoreNameHistory() {
  // The pending flag keeps repeated calls from saving the history again. An empty text adds no
  // entry, but the history is saved and the flag cleared all the same.
  if (!m_bNamePending) return;
  const QString text = m_pName->currentText();
  if (!text.isEmpty()) {
    m_pName->AddString(text);
    const QSignalBlocker block(m_pName);
    m_pName->setCurrentIndex(0);
  }
  m_pName->SaveHistory();
  m_bNamePending = false;
}

// Has to run before SetCurrentId, because AddCurrentVwsToCoo works on the measuring object's
// current point. Afterwards m_nPointNumber already holds the typed number, or 0 for an empty
// field, which the callers turn into 1.
void CDlgErgMess::LeavePoint() {
  StoreNameHistory();
  m_nPointNumber = m_pNumber->text().toUInt();
  // The measuring object's number is still the old one: the point left
  // behind is stored, when it is accurate enough.
  AddCurrentVwsToCoo(true);
}

// Runs at every keystroke: typing 125 makes 1, 12 and 125 the current point in turn, and each
// change offers the point left behind for storing.
void CDlgErgMess::OnChangeEditPointnumber() {
  // An emptied field is no number yet.
  if (GetMeasureClass() == nullptr || m_pNumber->text().isEmpty()) return;
  LeavePoint();
  SetCurrentNameFromHistoryCombo();
  m_nPointNumber = VxErgMessTypedNumber(m_nPointNumber);
  SetCurrentId(m_nPointNumber);
  CalcCurrentVws();
  DisplayData();
  // DisplayData writes the number too, but returns early without a project; a typed 0 is still
  // shown as 1 then.
  WritePointNumber();
}

// An empty field or 0 counts as 1 before the step. The stepped number is not kept here, as
// DisplayData fetches it from the measuring object.
void CDlgErgMess::OnDeltaposSpinPointnumber(int delta) {
  if (GetMeasureClass() == nullptr) return;
  LeavePoint();
  SetCurrentId(VxErgMessTypedNumber(m_nPointNumber));
  SetCurrentNameFromHistoryCombo();
  if (delta < 0)
    IncCurrentId();
  else
    DecCurrentId();
  CalcCurrentVws();
  DisplayData();
}

// An empty text removes the name and leaves the pending flag as it was; otherwise the name is set
// without its quotation marks while the combo keeps the text as typed.
void CDlgErgMess::SetCurrentNameFromHistoryCombo() {
  const QString text = m_pName->currentText();
  if (text.isEmpty()) {
    SetCurrentName(String(""));
    return;
  }
  SetCurrentName(VxErgMessPointName(text));
  m_bNamePending = true;
}

void CDlgErgMess::OnCbnSelchangeComboName() {
  SetCurrentNameFromHistoryCombo();
  // The name is an object point's, so the observers of the project's coordinate list are told.
  if (VxProject* project = Project()) project->GetCooList()->NotifyChanged(nullptr, nullptr);
}

void CDlgErgMess::OnCbnEditchangeComboName() {
  OnCbnSelchangeComboName();
  // Also set for an emptied field, which SetCurrentNameFromHistoryCombo does not mark as pending.
  m_bNamePending = true;
}

// ---------------------------------------------------------------- measurements

bool CDlgErgMess::SelectedImo(unsigned int& photoId, unsigned int& imoId) const {
  // Hands out the ids instead of the pointer, because deleting or renumbering may invalidate the
  // list's entry. Without a selection both arguments stay unchanged.
  const VxPoint* imo = m_pList->GetSelCoord();
  if (imo == nullptr) return false;
  photoId = imo->GetPhotoId();
  imoId = imo->GetId();
  return true;
}

void CDlgErgMess::OnButtonDelete() {
  unsigned int photoId = 0;
  unsigned int imoId = 0;
  VxMeasure* measure = GetMeasureClass();
  if (measure == nullptr || !SelectedImo(photoId, imoId)) return;
  // The intersection still contains the deleted ray until CalcCurrentVws has run again below.
  DeleteImo(photoId, imoId);
  // Its symbol goes with it.
  if (VxProject* project = Project())
    if (VxPhoto* photo = project->FindPhoto(photoId)) measure->DeleteImoDrawItemSymbol(imoId, photo, true);
  CalcCurrentVws();
  DisplayData();
}

void CDlgErgMess::OnButtonRenumber() {
  VxMeasure* measure = GetMeasureClass();
  VxProject* project = Project();
  unsigned int photoId = 0;
  unsigned int imoId = 0;
  if (measure == nullptr || project == nullptr || !SelectedImo(photoId, imoId)) return;
  VxPhoto* photo = project->FindPhoto(photoId);
  if (photo == nullptr) return;
  // Declared before the dialog and therefore destroyed after it: a postponed end closes the window
  // when the renumbering dialog is gone.
  Busy busy(this);
  CDlgRenumberWrapper renumber;
  renumber.SetOldId(imoId);
  // The photo's own list, so the dialog's renumbering takes effect in the photo directly.
  renumber.SetList1(photo->GetImoList());
  // An end requested meanwhile wins over the dialog's OK, and nothing is drawn or computed for a
  // closing window.
  if (renumber.DoModal() != QDialog::Accepted || IsEnding() || m_bEndPending) return;
  // The symbols of the whole photo are made anew, as the dialog may have changed more than the
  // selected measurement, for example by swapping two numbers.
  measure->DeleteImoDrawItemSymbol(0, photo, true);
  measure->AddImoAsDrawItemSymbol(0, photo, false);
  CalcCurrentVws();
  DisplayData();
}

// Renumbers the current point in the photos that have a ray to it, whereas OnButtonRenumber works
// on the photo of the selected measurement.
void CDlgErgMess::OnBnClickedButtonRenumberAll() {
  VxProject* project = Project();
  VxMeasure* measure = GetMeasureClass();
  if (measure == nullptr || project == nullptr) return;
  const unsigned int oldId = m_nPointNumber;
  unsigned int newId = oldId;
  {
    // The inner block ends the busy state, the dialog and the copied list before the photos are
    // changed.
    Busy busy(this);
    // The dialog tells when the new number is an object point's; it
    // renumbers in its lists, so it gets a copy of the object points.
    VxPointList objects(*project->GetCooList());
    CDlgRenumberWrapper renumber;
    renumber.SetOldId(oldId);
    renumber.SetList2(&objects);
    // Swapping makes no sense here: the list is a copy, and VxErgMessRenumberInPhotos skips photos
    // that already use the new number.
    renumber.DisableSwapButton();
    if (renumber.DoModal() != QDialog::Accepted || IsEnding() || m_bEndPending) return;
    newId = renumber.GetNewId();
  }
  if (newId == oldId || IsEnding()) return;
  // A copy: the renumbering is announced to the photos' observers.
  const VxPointList rays(measure->GetVwsBikoList());
  // The project becomes dirty only when at least one photo really changed.
  if (VxErgMessRenumberInPhotos(*project, rays, oldId, newId) > 0) {
    project->SetDirty(true);
    // The symbols show the new number.
    for (const VxPoint* ray = rays.First(); ray; ray = ray->Next())
      if (VxPhoto* photo = project->FindPhoto(ray->GetPhotoId())) {
        measure->DeleteImoDrawItemSymbol(0, photo, true);
        measure->AddImoAsDrawItemSymbol(0, photo, false);
      }
  }
  // The window moves on to the new number even if no measurement was renumbered.
  SetCurrentId(newId);
  CalcCurrentVws();
  DisplayData();
}

void CDlgErgMess::OnButtonLoadPic() { LoadPhotos(m_nLoadPhotoId); }

void CDlgErgMess::OnCheckAutomeasure() {
  m_bAutoMeasure = m_pAuto->isChecked();
  if (!m_bAutoMeasure) return;
  // CanRunAutoMeasure demands a running target scanner, so it is fetched before the measuring
  // starts.
  CDlgTargetscannerSingleton::Dlg();
  RunAutoMeasure();
}

// The photo is looked up by its id, since it may have left the project after the thumbnail was
// drawn.
int CDlgErgMess::OnTnbLClicked(const VxThumbnailClick& click) {
  VxProject* project = Project();
  VxMeasure* measure = GetMeasureClass();
  VxPhoto* photo = project != nullptr && click.photoId != 0 ? project->FindPhoto(click.photoId) : nullptr;
  if (photo == nullptr || measure == nullptr || IsEnding()) return 1;
  // A photo with an image attribute has its window flashed, another is loaded first.
  if (VxAttributeImage::Find(photo) != nullptr)
    VxAttributeGUI::FlashFotoWindow(photo);
  else
    LoadPhotos(photo->GetId());
  if (click.onMarker) {
    // The photo's view has to be the magnifier's parent before the command moves the magnifier to
    // the marked point.
    VxAttributeGUI::SetAsMagnifierParentView(photo);
    CmdParam param(photo->GetId(), 0, click.markedPoint, MagnifierMoveToPoint);
    measure->DigitizerCommand(DigiCmdMagnifier, &param);
  }
  return 0;
}

// ---------------------------------------------------------------- the end

void CDlgErgMess::accept() {
  // OK stores the current point just as a number change does, then copies the photos' measurements
  // into the project without asking.
  if (IsEnding()) return;
  AddCurrentVwsToCoo(true);
  if (VxProject* project = Project()) project->CopyPhotoImoToImo(true);
  StoreNameHistory();
  CDlgModelessMeasure::done(QDialog::Accepted);
}

void CDlgErgMess::reject() {
  // A second request while the question is up is answered by it.
  if (IsEnding() || m_bAsking) return;
  // Covers callers other than TerminateDialog, such as the close box; the request is kept for
  // Busy's destructor.
  if (m_nBusy > 0) {
    m_bEndPending = true;
    return;
  }
  if (VxProject* project = Project()) {
    // The question runs its own event loop, in which the window can be deleted. After it, self
    // must be tested before a member or the project pointer is used.
    QPointer<CDlgErgMess> self(this);
    m_bAsking = true;
    // Unattended the measurements of the window are not kept.
    const bool keep = VxPrompts::Question(Text("S3100",
                                               "Die Orientierungsmessungen für das Projekt wurden verändert.\nSollen "
                                               "die Veränderungen in das Projekt\nübernommen werden?"),
                                          false);
    // The window may have gone meanwhile with the project (its closing).
    if (self.isNull()) return;
    m_bAsking = false;
    if (IsEnding()) return;
    if (keep) {
      // The two copies run in opposite directions: keeping takes the photos' measurements into the
      // project, refusing overwrites them with the project's.
      project->CopyPhotoImoToImo(true);
    } else {
      project->CopyImoToPhoto(true);
      // The photos show their measurements as they are again.
      ShowImoSymbols();
    }
  }
  CDlgModelessMeasure::done(QDialog::Rejected);
}

void CDlgErgMess::closeEvent(QCloseEvent* event) {
  // The event is refused because reject() may postpone the end or ask first; the window closes
  // through done().
  event->ignore();
  reject();
}

void CDlgErgMess::OnEndWork() {
  // List and strip show data owned by the measuring object and the project, which may go before
  // the widgets do, so they let go of it here.
  m_pList->SetCoordList(nullptr, false);
  m_pStrip->SetPhotoList(nullptr);
  // The hub is a shared instance and would otherwise go on delivering clicks to a window that is
  // ending.
  disconnect(&VxThumbnailClickHub::Instance(), nullptr, this, nullptr);
  // The control leaves the stack now, while the window is whole; the
  // base's destructor finds nothing left to do.
  RemoveFromMeasureClass();
}
