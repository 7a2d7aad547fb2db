/*
 * Builds the wizard that collects which project objects go into a CAD drawing and how, and runs it
 * between reading and writing the settings. Its pages share one record, reached through the
 * wizard's pointer, which must be set before the run. The start page writes the chosen kind as a
 * mode, and that mode decides the page that follows. Radio buttons write to the record as soon as
 * they are switched on, while typed sizes get there only when the page is validated. Lists and
 * text fields are set up on the first entry to a page, so that going Back and forward again keeps
 * the user's input.
 */
#include "gui/cad/wizard/CDlgVexaToCadWizzard.h"

#include "compute/project/VxProject.h"
#include "core/model/VxOrthoPhoto.h"
#include "gui/cad/CDlgFormatPointText.h"
#include "gui/cad/CVxPointTextRichEditCtrl.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxPrompts.h"
#include "gui/framework/views/CMeshListCtrl.h"
#include "gui/framework/views/CPointCloudListCtrl.h"
#include "gui/images/CPhotoListCtrl.h"
#include "gui/ortho/COrthoPhotoListCtrl.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const char* const kNotANumber = "Geben Sie eine Zahl ein.";

// The numeric id becomes the object name in decimal. Ids are unique only within a page: 2248 names
// a button on the start, point, photo and plane pages, so a lookup by name has to begin at the
// page.
QRadioButton* MakeRadio(int id, const char* text, QWidget* parent) {
  auto* button = new QRadioButton(QString::fromUtf8(text), parent);
  button->setObjectName(QString::number(id));
  return button;
}

QLabel* MakeText(int id, const char* text, QWidget* parent) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setObjectName(QString::number(id));
  label->setWordWrap(true);
  return label;
}

// Checks one button of an exclusive pair or group without the others
// (none when index is outside it).
void CheckOnly(std::initializer_list<QRadioButton*> buttons, int index) {
  // Qt ignores setChecked(false) on the checked button of an auto-exclusive set, so the property
  // is lifted around the change. Example: with index -1 no button matches and a checked
  // auto-exclusive one really goes off. The toggled handlers run during this, but they skip "off"
  // and write back the value that was just read.
  int i = 0;
  for (QRadioButton* button : buttons) {
    button->setAutoExclusive(false);
    button->setChecked(i++ == index);
    button->setAutoExclusive(true);
  }
}

// The first call does the list's initial update, later calls rebuild the rows. The columns are
// fitted afterwards, when the rows are there to measure.
void Refresh(CListCtrlEx& list) {
  if (list.IsInitialUpdateDone())
    list.RebuildList(1);
  else
    list.DoInitialUpdate();
  list.FitColumnsToContent();
}

// The orthophoto list of the last page: the rows selected in it carry the
// selection flag 1 on their orthophotos, which the transfer reads.
class CToCadOrthoPhotoListCtrl : public COrthoPhotoListCtrl {
 public:
  using COrthoPhotoListCtrl::COrthoPhotoListCtrl;

 protected:
  // The base class handles the notification first. The cast from void* holds only while the list
  // passes pointers to VxOrthoPhoto; null is skipped. Any info other than eSelected clears the
  // flag, so a photo leaves the transfer as soon as its row is deselected.
  void NotifySelectInfo(const void* object, eSelectInfo info, eNotifySelectInfo kind) override {
    COrthoPhotoListCtrl::NotifySelectInfo(object, info, kind);
    auto* photo = static_cast<VxOrthoPhoto*>(const_cast<void*>(object));
    if (photo == nullptr) return;
    if (info == eSelected)
      photo->SetFlag(1);
    else
      photo->ClearFlag(1);
  }
};

}  // namespace

// ---- common part

VxVexaToCadParam* CPropPageVexaToCadBase::Param() const { return m_pWizard ? m_pWizard->m_pParam : nullptr; }

// Null while the page has no wizard or the wizard no record, which is the case during
// construction; callers test it before use.
VxProject* CPropPageVexaToCadBase::Project() const {
  VxVexaToCadParam* param = Param();
  return param ? param->project : nullptr;
}

// ---- Select

namespace {

// One radio button of the start page: id becomes its object name, text its label, and mode both
// the value stored in the record and the index into m_pChoice. Modes must therefore be distinct
// and stay within 0 to 5.
struct SelectChoice {
  int id;
  int mode;
  const char* text;
};

// In the order of the page.
const SelectChoice kSelectChoices[] = {
    {2246, VxToCadObjectPoints, "Objektpunkte"},
    {2247, VxToCadPointClouds, "Punktwolken"},
    {2250, VxToCadMeshes, "Vermaschungen"},
    {2248, VxToCadVxspOutlines, "Umgrenzungspolygone der Entzerrungsebenen"},
    {2249, VxToCadPhotoStations, "Photo Standpunkte"},
    {2191, VxToCadOrthoPhotos, "Bestehende Orthophotos"},
};

}  // namespace

CPropPageVexaToCadSelect::CPropPageVexaToCadSelect(CDlgVexaToCadWizzard* wizard) : CPropPageVexaToCadBase(wizard) {
  setTitle(QString::fromUtf8("VEXAMETRIC 10 Objekte in die Zeichnung übertragen"));
  auto* layout = new QVBoxLayout(this);
  for (const SelectChoice& choice : kSelectChoices) {
    QRadioButton* button = MakeRadio(choice.id, choice.text, this);
    // Filed by mode and not by table position, since the table follows the visible order. This
    // lets the page's rows be rearranged without touching the lookups.
    m_pChoice[choice.mode] = button;
    layout->addWidget(button);
    const int mode = choice.mode;
    // The mode is stored before completeChanged is emitted, because the wizard answers the signal
    // by asking isComplete again, which reads the mode from the record.
    connect(button, &QRadioButton::toggled, this, [this, mode](bool on) {
      if (!on) return;
      if (VxVexaToCadParam* param = Param()) param->mode = mode;
      emit completeChanged();
    });
  }
  layout->addStretch(1);
}

QRadioButton* CPropPageVexaToCadSelect::GetChoice(int mode) const {
  return mode >= 0 && mode < 6 ? m_pChoice[mode] : nullptr;
}

void CPropPageVexaToCadSelect::initializePage() {
  // Without a record the index is -1 and no button is checked, which leaves Next disabled.
  const int mode = Param() ? Param()->mode : -1;
  CheckOnly({m_pChoice[0], m_pChoice[1], m_pChoice[2], m_pChoice[3], m_pChoice[4], m_pChoice[5]}, mode);
}

// The start page always has a next page, so that it never offers Finish;
// Next stays disabled while no kind is chosen.
int CPropPageVexaToCadSelect::nextId() const {
  const int page = Param() ? VxVexaToCadPageOfMode(Param()->mode) : -1;
  return page != -1 ? page : CDlgVexaToCadWizzard::kObjectPointPage;
}

bool CPropPageVexaToCadSelect::isComplete() const {
  // Uses the same lookup as nextId, so Next is enabled only when the mode leads to a real page and
  // the substitute page number there is never followed.
  return Param() != nullptr && VxVexaToCadPageOfMode(Param()->mode) != -1;
}

// ---- ObjectPoint

CPropPageVexaToCadObjectPoint::CPropPageVexaToCadObjectPoint(CDlgVexaToCadWizzard* wizard)
    : CPropPageVexaToCadBase(wizard),
      m_pActive(new QCheckBox(QString::fromUtf8("Übertragene Punkte beschriften."), this)),
      m_pHint(MakeText(1953,
                       "Die Punktbeschriftung für übertragene Messungen und Koordinaten kann frei gewählt werden. "
                       "Editieren Sie diese in dem unteren Feld und nehmen Sie den Hilfsdialog zur Hilfe.",
                       this)),
      m_pSizeHint(MakeText(
          2249, "Textgrösse der Beschriftung: Bei 0 wird die in der Zeichnung voreingestellte Textgrösse übernommen",
          this)),
      m_pSizeLabel(MakeText(2086, "TEXTSIZE", this)),
      m_pField(new CVxPointTextRichEditCtrl(this)),
      m_pFormat(new QPushButton(QString::fromUtf8("Liste mit allen Bezeichnern..."), this)),
      m_pTextSize(new QLineEdit(this)),
      m_pAll(MakeRadio(2247, "Alle Objektpunkte übertragen", this)),
      m_pSelected(MakeRadio(2248, "Nur die im Projektverwalter selektieren Objektpunkte übertragen", this)) {
  setTitle(QString::fromUtf8("Objektpunkte in die Zeichnung übertragen"));
  m_pActive->setObjectName(QStringLiteral("1952"));
  m_pField->CreateCtrl(this, 1949, eVxCadModePointNumber);
  m_pFormat->setObjectName(QStringLiteral("1951"));
  // Push buttons in a dialog are auto-default, so Enter could open the format dialog instead of
  // moving the wizard on.
  m_pFormat->setAutoDefault(false);
  m_pTextSize->setObjectName(QStringLiteral("2087"));
  // Undoes the wrapping that MakeText switches on; this short label shares a row with its edit
  // field.
  m_pSizeLabel->setWordWrap(false);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pActive);
  layout->addWidget(m_pHint);
  layout->addWidget(m_pField);
  auto* formatRow = new QHBoxLayout;
  formatRow->addStretch(1);
  formatRow->addWidget(m_pFormat);
  layout->addLayout(formatRow);
  layout->addWidget(m_pSizeHint);
  auto* sizeRow = new QHBoxLayout;
  sizeRow->addWidget(m_pSizeLabel);
  sizeRow->addWidget(m_pTextSize, 1);
  layout->addLayout(sizeRow);
  layout->addSpacing(6);
  layout->addWidget(m_pAll);
  layout->addWidget(m_pSelected);
  layout->addStretch(1);

  // clicked is sent for user actions only, so the setChecked call in initializePage does not run
  // OnActive.
  connect(m_pActive, &QCheckBox::clicked, this, &CPropPageVexaToCadObjectPoint::OnActive);
  connect(m_pFormat, &QPushButton::clicked, this, &CPropPageVexaToCadObjectPoint::OnFormat);
  // toggled is sent for both directions, and only the button going on writes. The value reaches
  // the record at once, without waiting for validatePage.
  connect(m_pAll, &QRadioButton::toggled, this, [this](bool on) {
    if (on && Param()) Param()->onlySelectedPoints = 0;
  });
  connect(m_pSelected, &QRadioButton::toggled, this, [this](bool on) {
    if (on && Param()) Param()->onlySelectedPoints = 1;
  });
}

CPropPageVexaToCadObjectPoint::~CPropPageVexaToCadObjectPoint() = default;

void CPropPageVexaToCadObjectPoint::initializePage() {
  // Runs once per wizard. The wizard calls initializePage again after Back and Next, and a second
  // read from the registry would throw away the edited label text and size. The sequence has to be
  // read before the check box and the field take their state from it.
  if (!m_bInit) {
    m_bInit = true;
    m_Sequenz.ReadFromRegistry(kToCadPointStringName);
    m_pActive->setChecked(m_Sequenz.GetActiv() != 0);
    m_pField->SetSequenz(&m_Sequenz);
    if (VxVexaToCadParam* param = Param()) m_pTextSize->setText(VxFormatToCadNumber(param->textSize));
  }
  const int onlySelected = Param() ? Param()->onlySelectedPoints : 0;
  // 0 checks "all", 1 checks "only selected"; any other value, such as 2, gives -1 and leaves both
  // buttons off.
  CheckOnly({m_pAll, m_pSelected}, onlySelected == 0 ? 0 : onlySelected == 1 ? 1 : -1);
  EnableControls();
}

// Covers the controls for labelling only. The choice between all and selected points stays usable,
// as it applies with or without labels.
void CPropPageVexaToCadObjectPoint::EnableControls() {
  const bool on = m_pActive->isChecked();
  for (QWidget* control :
       std::initializer_list<QWidget*>{m_pHint, m_pSizeHint, m_pField, m_pFormat, m_pSizeLabel, m_pTextSize})
    control->setEnabled(on);
}

void CPropPageVexaToCadObjectPoint::OnActive() {
  m_Sequenz.SetActiv(m_pActive->isChecked() ? 1 : 0);
  EnableControls();
}

void CPropPageVexaToCadObjectPoint::OnFormat() {
  // The field's GetSequenz comes before the dialog, which edits the same m_Sequenz. The field is
  // loaded again only when the dialog reports success.
  m_pField->GetSequenz(nullptr, true);
  if (DoDlgFormatPointText(m_Sequenz, this)) m_pField->SetSequenz(&m_Sequenz);
}

// The wizard calls this on Finish, and false keeps the page open. The size is parsed first, so bad
// input leaves the record, the sequence and the registry untouched.
bool CPropPageVexaToCadObjectPoint::validatePage() {
  double size = 0.0;
  if (!VxParseToCadNumber(m_pTextSize->text(), &size)) {
    VxPrompts::Message(QString::fromUtf8(kNotANumber));
    m_pTextSize->setFocus();
    m_pTextSize->selectAll();
    return false;
  }
  if (VxVexaToCadParam* param = Param()) param->textSize = size;
  m_pField->GetSequenz(nullptr, false);
  // Set after the field's GetSequenz, so that the check box has the last word on the active flag
  // before the sequence is saved.
  m_Sequenz.SetActiv(m_pActive->isChecked() ? 1 : 0);
  // The label sequence is kept in the registry under its own name, apart from the record that
  // VxRunVexaToCad writes after the run.
  m_Sequenz.SaveToRegistry(kToCadPointStringName);
  return true;
}

// ---- PointCloud

CPropPageVexaToCadPointCloud::CPropPageVexaToCadPointCloud(CDlgVexaToCadWizzard* wizard)
    : CPropPageVexaToCadBase(wizard), m_pList(new CPointCloudListCtrl(this)) {
  setTitle(QString::fromUtf8("Punktwolken in die Zeichnung übertragen"));
  m_pList->setObjectName(QStringLiteral("2241"));
  // The End entry closes the column list and has to stay last, since SetFormat is given no
  // separate count.
  static const eVxPointCloudDispFormat columns[] = {VxCloudListId, VxCloudListActive, VxCloudListName,
                                                    VxCloudListPoints, VxCloudListEnd};
  m_pList->SetFormat(columns);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pList, 1);
}

void CPropPageVexaToCadPointCloud::initializePage() {
  // m_bInit is set only once a project is there, so an entry without one does not use up the
  // single setup. The refresh below runs on every entry.
  if (!m_bInit && Project()) {
    m_bInit = true;
    m_pList->SetContainer(&Project()->GetPointCloudContainer());
  }
  Refresh(*m_pList);
}

// ---- Mesh

CPropPageVexaToCadMesh::CPropPageVexaToCadMesh(CDlgVexaToCadWizzard* wizard)
    : CPropPageVexaToCadBase(wizard), m_pList(new CMeshListCtrl(this)) {
  setTitle(QString::fromUtf8("Vermaschungen in die Zeichnung übertragen"));
  m_pList->setObjectName(QStringLiteral("2241"));
  static const eVxMeshListDispFormat columns[] = {VxMeshListId,       VxMeshListActive, VxMeshListFile,
                                                  VxMeshListVertices, VxMeshListFaces,  VxMeshListEnd};
  m_pList->SetFormat(columns);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pList, 1);
}

void CPropPageVexaToCadMesh::initializePage() {
  // Same pattern as the point cloud page: the container is attached once, the rows are refreshed
  // each time the page is entered.
  if (!m_bInit && Project()) {
    m_bInit = true;
    m_pList->SetContainer(&Project()->GetMeshContainer());
  }
  Refresh(*m_pList);
}

// ---- PhotoAor

CPropPageVexaToCadPhotoAor::CPropPageVexaToCadPhotoAor(CDlgVexaToCadWizzard* wizard)
    : CPropPageVexaToCadBase(wizard),
      m_pSize(new QLineEdit(this)),
      m_pList(new CPhotoListCtrl(nullptr, this)),
      m_pAll(MakeRadio(2247, "Alle Photos übertragen", this)),
      m_pSelected(MakeRadio(2248, "Nur die selektieren Photos übertragen", this)) {
  setTitle(QString::fromUtf8("Photo Standpunkte in die Zeichnung übertragen"));
  m_pSize->setObjectName(QStringLiteral("2250"));
  m_pList->setObjectName(QStringLiteral("2251"));
  static const eVxPhotoDispFormat columns[] = {VxPhotoDispId, VxPhotoDispFileName, VxPhotoDispEnd};
  m_pList->SetFormat(columns);
  // The position is the value stored in photoMode: 0 symbols, 1 thumbnails, 2 original images. The
  // object names follow it, 2261 to 2263, so reordering the texts changes what a stored mode
  // means.
  const char* const modeTexts[3] = {"Als Symbole einfügen", "Thumbnails einfügen", "Originalbilder einfügen"};
  // Both sets of radio buttons have this page as parent, and auto-exclusive buttons with one
  // parent form a single set. The two button groups keep mode and scope independent; without them,
  // picking a mode would clear the scope.
  auto* modes = new QButtonGroup(this);
  for (int i = 0; i < 3; ++i) {
    m_pMode[i] = MakeRadio(2261 + i, modeTexts[i], this);
    modes->addButton(m_pMode[i]);
    connect(m_pMode[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on && Param()) Param()->photoMode = i;
    });
  }
  auto* scope = new QButtonGroup(this);
  scope->addButton(m_pAll);
  scope->addButton(m_pSelected);
  connect(m_pAll, &QRadioButton::toggled, this, [this](bool on) {
    if (on && Param()) Param()->onlySelectedPhotos = 0;
  });
  connect(m_pSelected, &QRadioButton::toggled, this, [this](bool on) {
    if (on && Param()) Param()->onlySelectedPhotos = 1;
  });

  auto* layout = new QVBoxLayout(this);
  auto* sizeRow = new QHBoxLayout;
  sizeRow->addWidget(new QLabel(QString::fromUtf8("Grösse der Photos:"), this));
  sizeRow->addWidget(m_pSize, 1);
  layout->addLayout(sizeRow);
  layout->addWidget(m_pList, 1);
  auto* radios = new QHBoxLayout;
  auto* scopeColumn = new QVBoxLayout;
  scopeColumn->addWidget(m_pAll);
  scopeColumn->addWidget(m_pSelected);
  scopeColumn->addStretch(1);
  auto* modeColumn = new QVBoxLayout;
  for (QRadioButton* button : m_pMode) modeColumn->addWidget(button);
  radios->addLayout(scopeColumn);
  radios->addLayout(modeColumn);
  layout->addLayout(radios);
}

void CPropPageVexaToCadPhotoAor::initializePage() {
  VxVexaToCadParam* param = Param();
  // The size text and the photo list are set once, so a typed size survives Back. The radio
  // buttons below are set from the record on every entry, which loses nothing because their
  // handlers keep the record current.
  if (!m_bInit) {
    m_bInit = true;
    if (param) m_pSize->setText(VxFormatToCadNumber(param->photoSize));
    if (Project()) m_pList->SetPhotoList(Project()->GetPhotoList());
  }
  if (param) {
    CheckOnly({m_pAll, m_pSelected}, param->onlySelectedPhotos == 0 ? 0 : param->onlySelectedPhotos == 1 ? 1 : -1);
    CheckOnly({m_pMode[0], m_pMode[1], m_pMode[2]}, param->photoMode);
  }
  Refresh(*m_pList);
}

// Only the size needs checking here. On input that is not a number the text is selected for
// retyping, the record keeps its old size and the wizard stays open.
bool CPropPageVexaToCadPhotoAor::validatePage() {
  double size = 0.0;
  if (!VxParseToCadNumber(m_pSize->text(), &size)) {
    VxPrompts::Message(QString::fromUtf8(kNotANumber));
    m_pSize->setFocus();
    m_pSize->selectAll();
    return false;
  }
  if (VxVexaToCadParam* param = Param()) param->photoSize = size;
  return true;
}

// ---- Vxsp

CPropPageVexaToCadVxsp::CPropPageVexaToCadVxsp(CDlgVexaToCadWizzard* wizard)
    : CPropPageVexaToCadBase(wizard),
      m_pSelect(new QPushButton(QString::fromUtf8("Entzerrungsebenen selektieren"), this)),
      m_pPolygons(MakeRadio(2248, "Als Polygone übertragen", this)),
      m_pFaces(MakeRadio(2249, "Als Flächen übertragen", this)) {
  setTitle(QString::fromUtf8("Entzerrungsebenen in die Zeichnung übertragen"));
  m_pSelect->setObjectName(QStringLiteral("2252"));
  m_pSelect->setAutoDefault(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pSelect, 0, Qt::AlignLeft);
  layout->addSpacing(6);
  layout->addWidget(m_pPolygons);
  layout->addWidget(m_pFaces);
  layout->addStretch(1);
  connect(m_pPolygons, &QRadioButton::toggled, this, [this](bool on) {
    if (on && Param()) Param()->planesAsPolygons = 1;
  });
  connect(m_pFaces, &QRadioButton::toggled, this, [this](bool on) {
    if (on && Param()) Param()->planesAsPolygons = 0;
  });
  // The dialog works on the project's planes, and nothing it returns goes into the record. The
  // render variable only fills the reference parameter and is not read afterwards.
  connect(m_pSelect, &QPushButton::clicked, this, [this] {
    bool render = false;
    VxLaunch::DoDlgSelectVxspPlanes(Project(), false, render, nullptr);
  });
}

void CPropPageVexaToCadVxsp::initializePage() {
  // Any nonzero value means polygons, and so does a missing record. The page holds no text or
  // list, so it needs no first-entry guard.
  const bool polygons = Param() == nullptr || Param()->planesAsPolygons != 0;
  CheckOnly({m_pPolygons, m_pFaces}, polygons ? 0 : 1);
}

// ---- Orthophoto

CPropPageVexaToCadOrthophoto::CPropPageVexaToCadOrthophoto(CDlgVexaToCadWizzard* wizard)
    : CPropPageVexaToCadBase(wizard), m_pList(new CToCadOrthoPhotoListCtrl(this)) {
  setTitle(QString::fromUtf8("Orthophotos in die Zeichnung übertragen"));
  m_pList->setObjectName(QStringLiteral("2253"));
  static const eVxOrthoPhotoDispFormat columns[] = {VxOrthoDispId, VxOrthoDispFile, VxOrthoDispPixelSize,
                                                    VxOrthoDispEnd};
  m_pList->SetFormat(columns);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pList, 1);
}

void CPropPageVexaToCadOrthophoto::initializePage() {
  if (!m_bInit && Project()) {
    m_bInit = true;
    // Only what is selected here goes into the drawing.
    VxOrthoPhotoList* photos = Project()->GetOrthoPhotoList();
    // The flags sit on the project's photos and may be set from earlier use. They are cleared
    // before the list gets the photos, and only on the first entry, as a later pass would unmark
    // photos the user has selected here.
    for (VxOrthoPhoto* photo = photos->First(); photo != nullptr; photo = photo->Next()) photo->ClearFlag(1);
    m_pList->SetPhotoList(photos);
  }
  Refresh(*m_pList);
}

// ---- the wizard

CDlgVexaToCadWizzard::CDlgVexaToCadWizzard(const QString& caption, QWidget* parent, int firstPage)
    : QWizard(parent),
      m_pSelect(new CPropPageVexaToCadSelect(this)),
      m_pObjectPoint(new CPropPageVexaToCadObjectPoint(this)),
      m_pPointCloud(new CPropPageVexaToCadPointCloud(this)),
      m_pMesh(new CPropPageVexaToCadMesh(this)),
      m_pPhotoAor(new CPropPageVexaToCadPhotoAor(this)),
      m_pVxsp(new CPropPageVexaToCadVxsp(this)),
      m_pOrthophoto(new CPropPageVexaToCadOrthophoto(this)) {
  setObjectName(QStringLiteral("CDlgVexaToCadWizzard"));
  setWindowTitle(caption);
  // The pages must be added before setStartId, because QWizard rejects a start id it has no page
  // for. A firstPage other than 0 opens that kind's page directly, and its nextId of -1 makes it
  // offer Finish at once.
  AddPages();
  setStartId(firstPage);
  setButtonText(QWizard::BackButton, QString::fromUtf8("< Zurück"));
  setButtonText(QWizard::NextButton, QString::fromUtf8("Weiter >"));
  setButtonText(QWizard::FinishButton, QString::fromUtf8("Fertig stellen"));
  setButtonText(QWizard::CancelButton, QString::fromUtf8("Abbrechen"));
  resize(560, 460);
}

CDlgVexaToCadWizzard::~CDlgVexaToCadWizzard() = default;

void CDlgVexaToCadWizzard::AddPages() {
  setWizardStyle(QWizard::ClassicStyle);
  setOption(QWizard::NoBackButtonOnStartPage, true);
  // Keeps Next or Finish as the default button, so Enter moves the wizard on.
  setOption(QWizard::NoDefaultButton, false);
  // These ids are what nextId returns from VxVexaToCadPageOfMode, so the enum and that mapping
  // must change together.
  const std::pair<int, CPropPageVexaToCadBase*> pages[] = {
      {kSelectPage, m_pSelect},         {kObjectPointPage, m_pObjectPoint},
      {kPointCloudPage, m_pPointCloud}, {kMeshPage, m_pMesh},
      {kPhotoAorPage, m_pPhotoAor},     {kVxspPage, m_pVxsp},
      {kOrthophotoPage, m_pOrthophoto}};
  for (const auto& [id, page] : pages) {
    page->SetWizard(this);
    // setPage makes the wizard the owner of the page; the member pointers only refer to it and
    // must not be deleted.
    setPage(id, page);
  }
}

int DlgDoVexaObjectToCAD(VxVexaToCadParam& param, QWidget* /*parent*/) {
  CDlgVexaToCadWizzard wizard(QStringLiteral("Test"), nullptr, 0);
  // Set after construction, when the pages already exist, and before exec, which initializes the
  // start page from the record. The record has to outlive the run, as the wizard holds just its
  // address.
  wizard.m_pParam = &param;
  return wizard.exec() == QDialog::Accepted ? 1 : 0;
}

bool VxRunVexaToCad(VxProject* project, VxVexaToCadParam& param, QWidget* parent) {
  // The project goes into the record first, since the pages reach their lists through it. The
  // settings are read before the wizard so that it opens with the stored values.
  param.project = project;
  VxReadVexaToCadParam(param);
  // A result of 0 means cancelled and returns before the write, so the stored settings stay as
  // they were.
  if (VxLaunch::DlgDoVexaObjectToCAD(param, parent) == 0) return false;
  VxWriteVexaToCadParam(param);
  return true;
}
