/*
 * Builds two modeless developer dialogs with their singletons and runs single steps of
 * orientation, matching, imaging and export code on the open project. Each dialog keeps its
 * controls or buttons in a map under a numeric id. In the larger dialog a click passes through the
 * lambda made by AddButton into a handler, which fetches the project and chosen photos afresh and
 * returns early if one it needs is missing; handlers that need typed values call UpdateData(true)
 * first. The Dlg methods create a dialog on first use, OK and Cancel only hide it, and the end of
 * the event loop deletes it. VxRunAutoOrientDebugDialogs chooses between the two.
 */
#include "gui2/debug/CDlgAutoOrient.h"

#include "compute/autoorient/VxAutoModelOrientationBase.h"
#include "compute/autoorient/VxSubproject.h"
#include "compute/matching/VexaDensePhoto3.h"
#include "compute/matching/VxDetectSignalizedTargets.h"
#include "compute/matching/VxMatchImageApperance.h"
#include "compute/matching/VxMatchImages.h"
#include "compute/orient/VxCalcNormVectors.h"
#include "compute/orient/VxVorwartsschnitt.h"
#include "compute/project/VxProject.h"
#include "core/base/VxDebugOutput.h"
#include "core/base/VxFilter.h"
#include "core/base/VxIdTable.h"
#include "core/base/VxParallelFor.h"
#include "core/base/VxProfiler.h"
#include "core/base/VxSortHelper.h"
#include "core/base/VxSystemChecks.h"
#include "core/model/VxCamera.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPointCloud.h"
#include "core/model/VxPointList.h"
#include "gui/common/VxPrompts.h"
#include "gui/common/VxSettingsKey.h"
#include "gui/framework/CVexaAppBaseStatic.h"
#include "gui/framework/CVexaSettings.h"
#include "gui/framework/settings/CVexaPropertyPage.h"
#include "gui/framework/views/VxLoaderDoneSlots.h"
#include "gui/images/CPhotoComboBox.h"
#include "gui/images/CPhotoListCtrl.h"
#include "gui/measure/CVxCoordEdit.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui/rectify/CSipListComboBox.h"
#include "gui2/VxGUI2Module.h"
#include "gui2/debug/VxAutoDebugTools.h"
#include "gui2/debug/VxCapExport.h"
#include "imaging/VexaGmImage.h"
#include "imaging/attributes/VxAttributeExif.h"
#include "imaging/attributes/VxAttributeImage.h"
#include "imaging/ortho/VxColorizeProject.h"
#include "match/dense/VxAttributeHdMeasure.h"
#include "match/dense/VxMser.h"
#include "match/features/VxAttributeImgFeature.h"
#include "match/maps/ValArray2D.h"
#include "match/maps/VxBgra.h"
#include "match/maps/VxBgraView.h"
#include "mfcutil/resources/VxResourceModule.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <charconv>
#include <chrono>
#include <exception>

namespace {

// Settings entry that carries the scale from one session to the next: ScalePhotos writes it,
// InitDialog reads it back.
const char* const kDebugScale = "DebugScale";
// Both bounds are inclusive: UpdateData accepts 1 and 111 and refuses 0 and 112.
constexpr unsigned kMinThreads = 1, kMaxThreads = 111;

// The object name is the id in decimal digits. The constructor of CDlgAutoOrient turns the combos'
// names back into map keys, so the name must stay a plain number.
template <class W>
W* Named(W* widget, int id) {
  widget->setObjectName(QString::number(id));
  return widget;
}

// The wait cursor for a handler's duration.
struct WaitCursor {
  // Qt keeps override cursors on a stack, so each set needs exactly one restore. Pairing them in
  // constructor and destructor keeps the balance on early returns and when a handler throws.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// "%g" in the C locale.
std::string ShortReal(double value) {
  // Six significant digits with sign, point and exponent fit easily into 32 characters, as in
  // "-1.23457e-308". The end pointer gives the length because to_chars writes no terminating zero.
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

// With save true the number goes from the edit into value, with false from value into the edit. A
// false result makes the UpdateData methods stop and report failure to their handler.
bool ExchangeInt(bool save, QLineEdit* edit, int& value) {
  return CVexaPropertyPage::ExchangeNumber(save, edit, value);
}

bool ExchangeDouble(bool save, QLineEdit* edit, double& value) {
  return CVexaPropertyPage::ExchangeNumber(save, edit, value);
}

// Filter callback for the photo list of the test dialog, in the form VxTestFilter takes. The cast
// yields null for a null object and for an object that is not a photo, so both give 0, as does a
// photo without AOR.
unsigned int PhotoHasAor(const VxObject* object) {
  const auto* photo = dynamic_cast<const VxPhoto*>(object);
  return photo && photo->HasAOR() ? 1u : 0u;
}

}  // namespace

// ---- the developer dialog

CDlgAutoOrient::CDlgAutoOrient(QWidget* parent)
    : QDialog(parent), CWinPosSize(this, "CDlgAutoOrient"), m_OrientAuto(nullptr) {
  setObjectName(QStringLiteral("CDlgAutoOrient"));
  setWindowTitle(QString::fromUtf8("Bilder automatisch orientieren"));
  auto* layout = new QVBoxLayout(this);
  auto* photos = new QGridLayout;
  layout->addLayout(photos);
  photos->addWidget(new QLabel(QStringLiteral("A:"), this), 0, 0);
  m_pPhotoA = Named(new CPhotoComboBox(nullptr, this), 4057);
  photos->addWidget(m_pPhotoA, 0, 1);
  photos->addWidget(new QLabel(QStringLiteral("B:"), this), 0, 2);
  m_pPhotoB = Named(new CPhotoComboBox(nullptr, this), 4320);
  photos->addWidget(m_pPhotoB, 0, 3);
  photos->addWidget(new QLabel(QStringLiteral("GPS:"), this), 1, 0);
  m_pPhotoGps = Named(new CPhotoComboBox(nullptr, this), 4321);
  photos->addWidget(m_pPhotoGps, 1, 1);
  m_pPlanes = Named(new CSipListComboBox(this), 4435);
  photos->addWidget(m_pPlanes, 1, 3);
  photos->addWidget(new QLabel(QStringLiteral("Offset:"), this), 2, 0);
  m_pOffset = Named(new CVxCoordEdit(this), 4071);
  photos->addWidget(m_pOffset, 2, 1, 1, 3);
  // The key is read back from the name that Named gave, so this loop must come after the three
  // combos are created and named.
  for (CPhotoComboBox* combo : {m_pPhotoA, m_pPhotoB, m_pPhotoGps}) m_Controls[combo->objectName().toInt()] = combo;
  m_Controls[4435] = m_pPlanes;
  m_Controls[4071] = m_pOffset;

  auto* values = new QGridLayout;
  layout->addLayout(values);
  struct Field {
    int id;
    const char* label;
  };
  const Field fields[] = {{4068, "Anzahl Threads"}, {4075, "Scale"},   {4446, "Value 1"},   {4447, "Value 2"},
                          {4061, "Random Pixel"},   {4453, "Scale 2"}, {4454, "Offset ID"}, {4459, "Robust VWS"}};
  int row = 0, column = 0;
  // Every field takes two grid columns, label and edit, so a row is full after four fields, at
  // column 8. The eight fields fill rows 0 and 1 and leave row at 2 and column at 0.
  for (const Field& f : fields) {
    values->addWidget(new QLabel(QString::fromUtf8(f.label), this), row, column);
    auto* edit = Named(new QLineEdit(this), f.id);
    edit->setMaximumWidth(90);
    values->addWidget(edit, row, column + 1);
    m_Controls[f.id] = edit;
    column += 2;
    if (column == 8) {
      column = 0;
      ++row;
    }
  }
  auto* common = Named(new QCheckBox(QStringLiteral("m_bCalcPhotoId_CommonImo"), this), 4005);
  auto* npImo = Named(new QCheckBox(QStringLiteral("m_bCalcNpImoPt"), this), 4017);
  // With row at 2 after the loop, both check boxes land in row 3, below the fields. Each spans
  // four of the eight columns.
  values->addWidget(common, row + 1, 0, 1, 4);
  values->addWidget(npImo, row + 1, 4, 1, 4);
  m_Controls[4005] = common;
  m_Controls[4017] = npImo;

  auto* buttons = new QGridLayout;
  layout->addLayout(buttons);
  // AddButton has no parameter for the layout and finds it through this property. It must be set
  // before the first AddButton call, which would otherwise work with a null grid.
  setProperty("buttonGrid", QVariant::fromValue<void*>(buttons));
  AddButton(4051, "create Tree small", &CDlgAutoOrient::CreateTreeSmall, "OnButtonCreatetreeSmall");
  AddButton(4095, "match Tree", &CDlgAutoOrient::MatchTreeSmall, "OnButtonMatchtreeSmall");
  AddButton(4385, "create + match Tree", &CDlgAutoOrient::CreateMatch, "OnButtonCreateMatch");
  AddButton(4391, "create Tree normal", &CDlgAutoOrient::CreateTreeNormal, "OnButtonCreatetreeNormal");
  AddButton(4392, "match Tree normal", &CDlgAutoOrient::MatchTreeNormal, "OnButtonMatchtreeNormal");
  AddButton(4393, "create + match Tree normal", nullptr);
  AddButton(4386, "release Tree", &CDlgAutoOrient::ReleaseTree, "OnButtonReleaseTree");
  AddButton(4389, "Match 1 (relor)", &CDlgAutoOrient::Match1, "OnButtonMatch1");
  AddButton(4390, "Match 2 (relor)", &CDlgAutoOrient::Match2, "OnButtonMatch2");
  AddButton(4419, "Load  Ft", &CDlgAutoOrient::LoadFeatures);
  AddButton(4420, "Load  Ft NoDesc", &CDlgAutoOrient::LoadFeaturesNoDesc);
  AddButton(4330, "Save Korrel", nullptr);
  AddButton(4388, "Load Korrel", nullptr);
  AddButton(4387, "GPS", &CDlgAutoOrient::Gps);
  AddButton(4456, "Calc GPS AOR EidPair", &CDlgAutoOrient::GpsPairs);
  AddButton(4455, "Transform To GPS AOR", &CDlgAutoOrient::GpsTransform);
  AddButton(4400, "VWS", &CDlgAutoOrient::Normals);
  AddButton(4404, "Remove VWS", &CDlgAutoOrient::RemoveVws);
  AddButton(4458, "Robust VWS", &CDlgAutoOrient::RobustVws);
  AddButton(4403, "Punktwolke", &CDlgAutoOrient::PhotoCloud);
  AddButton(4414, "Targetdetector", &CDlgAutoOrient::TargetDetector);
  AddButton(4434, "MSR Detector", &CDlgAutoOrient::MserDetector);
  AddButton(4425, "CAP Export", &CDlgAutoOrient::CapExport);
  AddButton(4110, "ZoriTest1", &CDlgAutoOrient::Panoramas);
  AddButton(4436, "Selftest DepthMap", &CDlgAutoOrient::SelftestDepthMap,
            "CDlgAutoOrient::OnBnClickedButtonSelftestDepthmap");
  AddButton(4437, "Selftest HD Descriptor", nullptr);
  AddButton(4442, "Selftest Epipolar", nullptr);
  AddButton(4440, "Coo Lokalisieren (0,0,0) verschieben", &CDlgAutoOrient::CooToOrigin);
  AddButton(4441, "Scale", &CDlgAutoOrient::ScalePhotos, "Scale Photos");
  AddButton(4109, "Pinhole Image", &CDlgAutoOrient::PinholeImages);
  AddButton(4443, "Punktewolke einfärben", &CDlgAutoOrient::ColourCloud);
  AddButton(4445, "Scale +Test Dense", &CDlgAutoOrient::Beep100);
  AddButton(4448, "Eine Epipolare erzeugen ", &CDlgAutoOrient::Epipolar);
  AddButton(4449, "InvCam Adjust", &CDlgAutoOrient::InvCamera, "CDlgAutoOrient::OnBnClickedButtonInvcamera");
  AddButton(4450, "Farbableich", &CDlgAutoOrient::ColourBalance);
  AddButton(4451, "Histogram Match", &CDlgAutoOrient::HistogramMatch);
  AddButton(4452, "Histogram Match 2", &CDlgAutoOrient::HistogramMatch2,
            "CDlgAutoOrient::OnBnClickedButtonHistogramMatch2");
  AddButton(4461, "Edge Rechtes Bild", &CDlgAutoOrient::EdgeRight);
  AddButton(4114, "Bildebenen", &CDlgAutoOrient::ViewPlanes);
  AddButton(4092, "Normalenvector + .bnpts File", &CDlgAutoOrient::BinPoints);
  AddButton(4043, "Move Selected Cloud", &CDlgAutoOrient::MoveClouds);
  AddButton(4457, "VxProject::MoveAORSelectedPhotos", &CDlgAutoOrient::MoveSelectedPhotos);
  AddButton(4111, "Partial Global (Photo 1)", &CDlgAutoOrient::PartialGlobal);
  AddButton(4113, "Offset ID Coo , Imo", &CDlgAutoOrient::OffsetIds);
  AddButton(4460, "Exif -> CameraDaten", &CDlgAutoOrient::ExifCameras);
  AddButton(4444, "Button7", nullptr);

  auto* end = new QHBoxLayout;
  end->addStretch();
  auto* ok = Named(new QPushButton(QStringLiteral("OK"), this), 1);
  auto* cancel = Named(new QPushButton(QStringLiteral("Cancel"), this), 2);
  end->addWidget(ok);
  end->addWidget(cancel);
  layout->addLayout(end);
  m_Controls[1] = ok;
  m_Controls[2] = cancel;
  connect(ok, &QPushButton::clicked, this, &CDlgAutoOrient::accept);
  connect(cancel, &QPushButton::clicked, this, &CDlgAutoOrient::reject);
  // Qt emits activated only when the user picks an entry, so the selections InitDialog makes do
  // not get here. m_Gps gets its pairs only from GpsPairs, so that button has to be pressed before
  // a choice here can refer to them.
  connect(m_pPhotoGps, &QComboBox::activated, this, [this] {
    if (VxProject* project = Project()) m_Gps.DbgSelectForId(m_pPhotoGps->GetSelPhotoId(), project->GetPhotoList());
  });
  // Shows the members' initial values. It has to come last, because UpdateData looks its controls
  // up in m_Controls and uses them without a null test.
  UpdateData(false);
}

CDlgAutoOrient::~CDlgAutoOrient() {
  WpsSaveInfo();
  // Covers a deletion that does not come through DestroyWindow, such as Qt deleting the dialog
  // with its parent. DestroyWindow has already cleared the pointer, so the test fails there and
  // nothing is done twice.
  if (CDlgAutoOrientSingleton::m_pDlg == this) CDlgAutoOrientSingleton::DialogDestroyed();
}

// Adds a button to the grid in call order, four to a row, and registers it under its id. With a
// handler, a click runs it under the wait cursor, and with a timer text also within the lifetime
// of a profiler of that name. A null handler leaves the button unconnected. The order of the calls
// in the constructor is therefore the order on screen.
void CDlgAutoOrient::AddButton(int id, const char* caption, void (CDlgAutoOrient::*handler)(), const char* timer) {
  auto* grid = static_cast<QGridLayout*>(property("buttonGrid").value<void*>());
  // The position is the number of buttons registered so far, told from other controls by the
  // vxButton property; a control without it counts as false. With five buttons present the index
  // is 5, so the next goes to row 1, column 1. The count must be taken before the new button
  // enters the map.
  const int index = static_cast<int>(std::count_if(m_Controls.begin(), m_Controls.end(), [](const auto& entry) {
    return entry.second->property("vxButton").toBool();
  }));
  auto* button = Named(new QPushButton(QString::fromUtf8(caption), this), id);
  button->setProperty("vxButton", true);
  // Push buttons in a QDialog are auto-default, so Enter in a number field could click one of
  // them. Switching this off here leaves Enter to the OK and Cancel buttons, which keep the
  // default behaviour.
  button->setAutoDefault(false);
  grid->addWidget(button, index / 4, index % 4);
  m_Controls[id] = button;
  if (!handler) return;
  connect(button, &QPushButton::clicked, this, [this, handler, timer] {
    WaitCursor wait;
    if (timer) {
      VxProfiler profiler(String(timer));
      (this->*handler)();
    } else {
      (this->*handler)();
    }
  });
}

// qobject_cast checks the type and accepts null, so the result is null both for an unknown id and
// for a control of another kind: Button(4068) gives null because 4068 is a line edit.
QPushButton* CDlgAutoOrient::Button(int id) const { return qobject_cast<QPushButton*>(Control(id)); }

QWidget* CDlgAutoOrient::Control(int id) const {
  const auto found = m_Controls.find(id);
  return found == m_Controls.end() ? nullptr : found->second;
}

CPhotoComboBox* CDlgAutoOrient::PhotoCombo(int id) const { return qobject_cast<CPhotoComboBox*>(Control(id)); }

// Asked for on every call and not stored, so a handler works on the project that is current at the
// click. Null if there is no measure object or it has no project, which callers must test.
VxProject* CDlgAutoOrient::Project() const {
  VxMeasureGUI* measure = CVexaAppBaseStatic::GetMeasureObject();
  return measure ? measure->GetProject() : nullptr;
}

// Reads the combo each time, so two calls in one handler can differ if the selection changes in
// between. The result can be null and is tested before use.
VxPhoto* CDlgAutoOrient::PhotoA() const { return m_pPhotoA->GetSelPhoto(); }
VxPhoto* CDlgAutoOrient::PhotoB() const { return m_pPhotoB->GetSelPhoto(); }

// Second stage of construction, called once by the singleton after SetMeasure. It restores the
// window geometry and the stored scale, then fills the combos and the offset field from the
// project.
void CDlgAutoOrient::InitDialog() {
  WpsRestoreInfo();
  WpsSetPosSize();
  std::string text;
  // A missing entry leaves m_Scale at its initial value. The UpdateData(false) below is needed
  // although the constructor has made the same call, because the edit still shows the value from
  // before the entry was read.
  if (VxSettingsKey().ReadText(kDebugScale, text)) m_Scale = VxParseSettingReal(text);
  UpdateData(false);
  try {
    VxProject* project = Project();
    // At least two photos are required because A is preset to the first and B to the one after it.
    // With fewer, the combos, the plane list and the offset field stay unfilled.
    if (project && project->GetPhotoList()->Count() > 1) {
      for (CPhotoComboBox* combo : {m_pPhotoA, m_pPhotoB, m_pPhotoGps}) {
        combo->SetFilter(nullptr);
        combo->SetProject(project);
      }
      VxPhoto* first = project->FirstPhoto();
      m_pPhotoA->SelectPhoto(first);
      m_pPhotoB->SelectPhoto(first->Next());
      m_pPlanes->SetSipList(project->GetSipList());
      if (m_pPlanes->count() > 0) m_pPlanes->setCurrentIndex(0);
      // The unit is set before the first Write, so that the field already has it when the starting
      // point is shown.
      m_pOffset->m_strUnit = CVexaSettings(project).GetUnitText(true);
      m_pOffset->Write(VxPoint());
    }
  } catch (const std::exception&) {
    // A project that cannot fill the combos leaves them as they are.
  }
}

// Moves all number fields and both check boxes between controls and members, in the direction
// given by save. It returns false at the first field that fails, and handlers then give up. The
// offset field is not part of it; the move handlers read that one themselves.
bool CDlgAutoOrient::UpdateData(bool save) {
  // The casts are unchecked, so every id used here must be registered by the constructor with
  // exactly this control type.
  auto edit = [this](int id) { return static_cast<QLineEdit*>(Control(id)); };
  // The thread count goes through a local, so that a refused number never reaches m_NbrThreads.
  // Typing 200 brings the message, puts the focus back with the text selected, and leaves the
  // member at its old value.
  int threads = static_cast<int>(m_NbrThreads);
  if (!ExchangeInt(save, edit(4068), threads)) return false;
  if (save && (threads < static_cast<int>(kMinThreads) || threads > static_cast<int>(kMaxThreads))) {
    VxPrompts::Message(
        QString::fromUtf8("Bitte geben Sie eine Zahl zwischen %1 und %2 ein.").arg(kMinThreads).arg(kMaxThreads));
    edit(4068)->setFocus();
    edit(4068)->selectAll();
    return false;
  }
  // The chain stops at the first failure. These fields are exchanged straight with the members, so
  // if 4446 fails, 4075 has already been exchanged while 4447 and all later ones are untouched.
  // The thread count and the check boxes are stored only once everything has passed.
  if (!ExchangeDouble(save, edit(4075), m_Scale) || !ExchangeInt(save, edit(4446), m_Value1) ||
      !ExchangeInt(save, edit(4447), m_Value2) || !ExchangeInt(save, edit(4061), m_RandomPixels) ||
      !ExchangeDouble(save, edit(4453), m_Scale2) || !ExchangeInt(save, edit(4454), m_NumberOffset) ||
      !ExchangeInt(save, edit(4459), m_RobustValue))
    return false;
  auto* common = static_cast<QCheckBox*>(Control(4005));
  auto* npImo = static_cast<QCheckBox*>(Control(4017));
  if (save) {
    m_NbrThreads = static_cast<unsigned>(threads);
    m_bCalcPhotoId_CommonImo = common->isChecked() ? 1 : 0;
    m_bCalcNpImoPt = npImo->isChecked() ? 1 : 0;
  } else {
    common->setChecked(m_bCalcPhotoId_CommonImo != 0);
    npImo->setChecked(m_bCalcNpImoPt != 0);
  }
  return true;
}

// ---- handlers

void CDlgAutoOrient::CreateTreeSmall() {
  if (!UpdateData(true)) return;
  if (PhotoA() && PhotoB()) m_OrientAuto.CreateSmallFeatureTrees(PhotoA(), PhotoB(), true);
}

void CDlgAutoOrient::MatchTreeSmall() {
  if (!PhotoA() || !PhotoB()) return;
  // The pairs found are only printed to the debug output; the table ends with this call.
  VxIdPairTable table;
  m_OrientAuto.Match2PhotoWithFastRelor(PhotoA(), PhotoB(), table);
  table.DbgPrintf("OnButtonMatchtreeSmall");
}

void CDlgAutoOrient::CreateMatch() {
  CreateTreeSmall();
  MatchTreeSmall();
}

void CDlgAutoOrient::CreateTreeNormal() {
  if (PhotoA() && PhotoB()) m_OrientAuto.CreatePowerFeatureTrees(PhotoA(), PhotoB(), true);
}

void CDlgAutoOrient::MatchTreeNormal() {
  if (PhotoA() && PhotoB()) m_OrientAuto.DoKorrelRelor(PhotoA(), PhotoB());
}

void CDlgAutoOrient::ReleaseTree() {
  for (VxPhoto* photo : {PhotoA(), PhotoB()})
    if (photo) VxAttributeImgFeature::Delete(photo);
}

// Makes the same matching call as MatchTreeSmall, but first sets the thread count and releases the
// trees m_OrientAuto holds. The number field is not read here: m_NbrThreads is the value of the
// last successful UpdateData(true).
void CDlgAutoOrient::Match1() {
  if (!PhotoA() || !PhotoB()) return;
  PhotoA()->SetFlag(2);
  PhotoB()->SetFlag(2);
  // The trees' thread count is the process's.
  VxSetParallelCount(static_cast<int>(m_NbrThreads));
  m_OrientAuto.ReleaseFeatureTrees();
  VxIdPairTable table;
  m_OrientAuto.Match2PhotoWithFastRelor(PhotoA(), PhotoB(), table);
}

// Prepares the photos, thread count and trees exactly as Match1 does, then runs the matching of
// MatchTreeNormal in place of the fast one.
void CDlgAutoOrient::Match2() {
  if (!PhotoA() || !PhotoB()) return;
  PhotoA()->SetFlag(2);
  PhotoB()->SetFlag(2);
  // The trees' thread count is the process's.
  VxSetParallelCount(static_cast<int>(m_NbrThreads));
  m_OrientAuto.ReleaseFeatureTrees();
  m_OrientAuto.DoKorrelRelor(PhotoA(), PhotoB());
}

void CDlgAutoOrient::LoadFeatures() {
  VxProject* project = Project();
  if (!project) return;
  for (VxPhoto* photo = project->FirstPhoto(); photo; photo = photo->Next()) {
    try {
      // A photo for which no features are found or loaded gives null and is skipped. Otherwise the
      // key point ids of levels 0, 1 and 2 are cleared, so matching does not start with ids left
      // from an earlier run.
      if (VxAttributeImgFeature* features = VxAttributeImgFeature::FindOrLoad(photo, 3, false))
        for (int level = 0; level < 3; ++level) features->GetFeatures().ClearKpIds(level);
    } catch (const std::bad_alloc&) {
      // Running out of memory ends the whole loop, not just this photo, since the following photos
      // would need memory too. What the earlier photos loaded is not released here.
      VxPrompts::Message(QStringLiteral("Memory Error"));
      return;
    }
  }
}

void CDlgAutoOrient::LoadFeaturesNoDesc() {
  VxProject* project = Project();
  if (!project) return;
  for (VxPhoto* photo = project->FirstPhoto(); photo; photo = photo->Next()) {
    try {
      if (VxAttributeImgFeature_NoDesc* features = VxAttributeImgFeature_NoDesc::FindOrLoad(photo, 3))
        for (int level = 0; level < 3; ++level) features->GetFeatures().ClearKpIds(level);
    } catch (const std::bad_alloc&) {
      VxPrompts::Message(QStringLiteral("Memory Error"));
      return;
    }
  }
}

void CDlgAutoOrient::Gps() {
  VxProject* project = Project();
  if (!project) return;
  // A local helper, so this button neither uses nor changes the pairs in m_Gps. The positions must
  // be assigned before GetPhotoPosList is read for the move into the project's points.
  VxOrientAutoGPSHelper gps;
  gps.ComputeIdPairTable(project->GetPhotoList());
  gps.AssignGPSPos(project->GetPhotoList());
  gps.DbgPrintf("GPS Koordinaten");
  VxMovePointsToCoo(*project, *gps.GetPhotoPosList());
}

void CDlgAutoOrient::GpsPairs() {
  VxProject* project = Project();
  if (!project) return;
  // Fills the member helper, which outlives the click, so that the GPS combo can query it
  // afterwards.
  m_Gps.ComputeIdPairTable(project->GetPhotoList());
  m_Gps.AssignGPSPos(project->GetPhotoList());
}

void CDlgAutoOrient::GpsTransform() {
  VxProject* project = Project();
  if (!project) return;
  VxOrientAutoGPSHelper gps;
  gps.TransformToGPSCoord(project);
  VexaBeep(1000, 100);
}

void CDlgAutoOrient::Normals() {
  // Nothing is called on the object: its whole effect comes from constructing it with the project.
  if (VxProject* project = Project()) VxCalcNormVectors normals(project);
}

void CDlgAutoOrient::RemoveVws() {
  VxProject* project = Project();
  if (!project || !project->FirstPhoto()) return;
  VxVorwartsschnitt vws(project);
  VxPointList rejected;
  // The second argument is 1.5 times the pixel size of the first photo; a pixel size of 0.004
  // gives 0.006. That is why the project must have a photo. The rejected points are collected only
  // because the call wants a list, and are dropped on return.
  vws.RobustCalcVWS(true, 1.5 * project->FirstPhoto()->GetPixelSize(), rejected, nullptr, nullptr, 20, true, true);
}

void CDlgAutoOrient::RobustVws() {
  if (!UpdateData(true)) return;
  VxProject* project = Project();
  if (!project) return;
  // Our forward intersection takes no switches for the common-measurement
  // and point-count sets or the robust value: the fields are exchanged only.
  VxVorwartsschnitt vws(project);
  VxPointList rejected, result;
  VxRobustVwsStat stat;
  vws.RobustCalcVWS(true, 1.0, rejected, &result, &stat, 20, false, true);
}

void CDlgAutoOrient::PhotoCloud() {
  VxProject* project = Project();
  if (project && project->FirstPhoto()) VxAddPhotoPointCloud(*project, *project->FirstPhoto());
}

void CDlgAutoOrient::TargetDetector() {
  VxProject* project = Project();
  if (!project) return;
  for (VxPhoto* photo = project->FirstPhoto(); photo; photo = photo->Next()) VxDetectSignalizedTargets(photo, true);
}

void CDlgAutoOrient::MserDetector() {
  VxProject* project = Project();
  if (!project) return;
  for (VxPhoto* photo = project->FirstPhoto(); photo; photo = photo->Next()) {
    // An image held already (a photo window shows it) stays loaded.
    const bool held = VxAttributeImage::Find(photo) != nullptr;
    VxAttributeImage* image = VxAttributeImage::FindOrAdd(photo);
    ImageMap<VxBgra>* pixels = image ? image->GetBgraMap() : nullptr;
    if (pixels) {
      VxAttributeHdMeasure* measure = VxAttributeHdMeasure::Create(photo);
      VxMser().Calc(VxBgraView(*pixels), measure->GetDescriptors().GetMSR4(), measure->GetDescriptors().GetMSR8());
      measure->SaveToFile();
      // The descriptors are written to their file first and then dropped, so the results of only
      // one photo at a time are held by this loop.
      VxAttributeHdMeasure::Delete(photo);
    }
    // Images this loop brought in are released again even if they gave no pixels, so memory does
    // not grow with the number of photos.
    if (!held) VxAttributeImage::Delete(photo);
  }
}

void CDlgAutoOrient::CapExport() {
  VxProject* project = Project();
  if (!project) return;
  // An empty text means there is nothing to report, and no message box appears.
  const QString message = VxCapExportMessage(VxWriteCapExport(*project));
  if (!message.isEmpty()) VxPrompts::Message(message);
}

void CDlgAutoOrient::Panoramas() {
  VxProject* project = Project();
  // VxBuildPanoramas returns a callable that may be empty, so it is tested before the second call
  // fetches and runs it.
  if (project && VxBuildPanoramas()) VxBuildPanoramas()(project);
}

void CDlgAutoOrient::SelftestDepthMap() {
  if (PhotoA() && PhotoB()) VxProfiler nested(String("VexaDensePhotoPair"));
}

void CDlgAutoOrient::CooToOrigin() {
  if (VxProject* project = Project()) VxMoveCooToOrigin(*project);
}

void CDlgAutoOrient::ScalePhotos() {
  if (!UpdateData(true)) return;
  // Stored before the photos are checked, so the scale is remembered even when nothing can be
  // copied. ShortReal keeps six significant digits: 0.123456789 comes back as 0.123457 in the next
  // session.
  VxSettingsKey().Write(kDebugScale, String(ShortReal(m_Scale).c_str()));
  VxProject* project = Project();
  if (!project || !PhotoA() || !PhotoB()) return;
  VxPhoto* copies[2] = {};
  // The combos still show the originals during the loop, so the second pass copies the original B.
  // A copy that could not be made leaves its slot null and its combo unchanged.
  for (int i = 0; i < 2; ++i) {
    copies[i] = VxAttributeImage::CopyAndScalePhoto(i == 0 ? PhotoA() : PhotoB(), m_Scale, false);
    if (!copies[i]) continue;
    // The id is asked for only after the previous copy has joined the list, so the two copies
    // cannot be given the same one. It is set before Add, so that the list receives the photo with
    // its final id.
    copies[i]->SetId(project->GetPhotoList()->GetFreeId(1));
    project->GetPhotoList()->Add(copies[i]);
    CVexaAppBaseStatic::CreatePhotoWindow(copies[i]);
  }
  // From here on A and B mean the copies. A second click therefore starts from them: with scale
  // 0.5, photos that were already copied at 0.5 are copied at 0.5 again.
  if (copies[0]) m_pPhotoA->SelectPhoto(copies[0]);
  if (copies[1]) m_pPhotoB->SelectPhoto(copies[1]);
}

void CDlgAutoOrient::PinholeImages() {
  if (!UpdateData(true)) return;
  VxProject* project = Project();
  if (!project || !PhotoA() || !PhotoB()) return;
  // The pair of photos is read once, before the first pass. In contrast to ScalePhotos, the combos
  // stay on the originals and no windows are opened.
  for (VxPhoto* photo : {PhotoA(), PhotoB()}) {
    VxPhoto* copy = VxAttributeImage::CreatePinholeImage(photo, m_Scale);
    if (!copy) continue;
    copy->SetId(project->GetPhotoList()->GetFreeId(1));
    project->GetPhotoList()->Add(copy);
  }
  UpdateData(true);
}

void CDlgAutoOrient::ColourCloud() {
  if (VxProject* project = Project()) VxColorizeProject(10000, 10000).ColorByImo(project);
}

void CDlgAutoOrient::Beep100() { VexaBeep(1000, 100); }

void CDlgAutoOrient::Epipolar() {
  if (!UpdateData(true)) return;
  VexaBeep(1000, 100);
}

void CDlgAutoOrient::InvCamera() {
  VxPhoto* photo = PhotoA();
  if (!photo) return;
  const VxCamera& camera = photo->GetCamera();
  // InvAdjust changes the coordinates in place and the results are not used. What remains is a run
  // through the camera's code, timed by the profiler named in the constructor: this one point,
  // then 900 points from 0 to -8.7 in steps of 0.3 on both axes.
  double x = -4.2, y = -3.6;
  camera.InvAdjust(&x, &y);
  for (int i = 0; i < 30; ++i)
    for (int k = 0; k < 30; ++k) {
      double qx = -0.3 * i, qy = -0.3 * k;
      camera.InvAdjust(&qx, &qy);
    }
}

void CDlgAutoOrient::ColourBalance() {}

void CDlgAutoOrient::HistogramMatch() {
  if (!UpdateData(true)) return;
  VxProject* project = Project();
  if (!project || !project->FirstPhoto()) return;
  // Ties every other photo to the first one. For photos with the ids 1, 2 and 5 the pairs are 1
  // with 2 and 1 with 5, never 2 with 5. All pairs must be added before CalcImageTransforms, which
  // works on them together.
  VxMatchImages match(project, true);
  const unsigned first = project->FirstPhoto()->GetId();
  for (VxPhoto* photo = project->FirstPhoto()->Next(); photo; photo = photo->Next()) {
    VxIdPair ids(first, photo->GetId());
    match.DbgAddRandomCommonPixel(ids, m_RandomPixels);
  }
  match.CalcImageTransforms();
  for (VxPhoto* photo = project->FirstPhoto(); photo; photo = photo->Next())
    CVexaAppBaseStatic::CreatePhotoWindow(photo);
}

void CDlgAutoOrient::HistogramMatch2() {
  if (!UpdateData(true)) return;
  VxPhoto* a = PhotoA();
  VxPhoto* b = PhotoB();
  if (!a || !b) return;
  VxMatchImageApperance match(a, b);
  // The order matters: the common pixels are the input of the calculation, and only after it does
  // m_ColorAdjust hold the correction for the image of B.
  match.DbgGenerateRandomCommonPixels(m_RandomPixels);
  match.CalcGammaAndRGBTransformation(1);
  CVexaAppBaseStatic::CreatePhotoWindow(a);
  CVexaAppBaseStatic::CreatePhotoWindow(b);
  // The correction is applied to the image held by the photo, so B is changed in memory while A
  // stays as it is. The window call after it follows the change.
  if (VxAttributeImage* image = VxAttributeImage::FindOrAdd(b); image && image->GetImage())
    match.m_ColorAdjust.Adjust(image->GetImage());
  CVexaAppBaseStatic::CreatePhotoWindow(b);
}

void CDlgAutoOrient::EdgeRight() {
  VxPhoto* b = PhotoB();
  if (!b) return;
  if (VxAttributeImage* image = VxAttributeImage::FindOrAdd(b); image && image->GetImage()) image->GetImage()->Edge();
}

void CDlgAutoOrient::ViewPlanes() {
  VxProject* project = Project();
  if (!project || !PhotoA() || !PhotoB()) return;
  // Planes are calculated for both photos, but only those of A go into the project's list.
  // GetFieldOfView has to be read after the calculation.
  PhotoA()->CalcFieldOfViewPlanes();
  PhotoB()->CalcFieldOfViewPlanes();
  const VxPhotoFieldOfView& view = PhotoA()->GetFieldOfView();
  // The list gets copies of its own, because the originals belong to the photo's field of view.
  // Every click adds another set; observers are told once, after the last plane.
  for (const VxPlane& plane : view.Planes) project->GetSipList()->Add(new VxPlane(plane));
  project->GetSipList()->NotifyChanged(nullptr, nullptr);
}

void CDlgAutoOrient::BinPoints() {
  if (VxProject* project = Project()) VxWriteBinPointsFile(*project, VxBinPointsFilePath());
}

void CDlgAutoOrient::MoveClouds() {
  VxProject* project = Project();
  if (!project) return;
  VxPoint offset;
  // The offset is read directly from its field because UpdateData does not cover it. The point
  // only carries the three coordinates into the vector.
  m_pOffset->Read(offset);
  VxMoveActiveClouds(*project, VxVector(offset.X, offset.Y, offset.Z));
}

void CDlgAutoOrient::MoveSelectedPhotos() {
  VxProject* project = Project();
  if (!project) return;
  VxPoint offset;
  m_pOffset->Read(offset);
  project->MoveAORSelectedPhotos(VxVector(offset.X, offset.Y, offset.Z));
  VexaBeep(1000, 50);
}

void CDlgAutoOrient::PartialGlobal() {
  VxProject* project = Project();
  if (!project || !PhotoA()) return;
  VxAutoModelOrientationBase orientation(project);
  // Photo A is handed over by its id, so B plays no part and may be unselected.
  orientation.RunGlobalOrientation(0, false, PhotoA()->GetId());
}

void CDlgAutoOrient::OffsetIds() {
  if (!UpdateData(true)) return;
  // The cast turns a negative offset into its unsigned wrap-around: -100 becomes 4294967196, which
  // lowers a 32-bit id by 100 when added to it.
  if (VxProject* project = Project()) project->OffsetImoCooId(static_cast<unsigned>(m_NumberOffset));
  VexaBeep(1000, 100);
}

void CDlgAutoOrient::ExifCameras() {
  if (VxProject* project = Project()) VxAttributeExif::CreateCameraFromExifData(project, false);
}

// ---- its singleton

CDlgAutoOrient* CDlgAutoOrientSingleton::m_pDlg = nullptr;

CDlgAutoOrientSingleton::~CDlgAutoOrientSingleton() = default;

// Returns the one dialog, creating it on first use. A hidden dialog is shown again and given the
// current measure object, but InitDialog does not run again, so its combos and fields keep their
// contents. The parent counts only at creation.
CDlgAutoOrient* CDlgAutoOrientSingleton::Dlg(QWidget* parent) {
  VxMeasureGUI* measure = CVexaAppBaseStatic::GetMeasureObject();
  if (!m_pDlg) {
    // Lives to the end of this block, so it spans both the constructor and InitDialog.
    CResourceDll resources(VxGUI2Module());
    m_pDlg = new CDlgAutoOrient(parent);
    // The constructor starts m_OrientAuto without a measure object, so this must happen before the
    // dialog is shown and a handler can run.
    m_pDlg->OrientAuto().SetMeasure(measure);
    m_pDlg->InitDialog();
    // Gone with the program's event loop, before the libraries' statics.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, m_pDlg, [] { DestroyWindow(); });
    m_pDlg->show();
  } else if (!m_pDlg->isVisible()) {
    m_pDlg->show();
    m_pDlg->OrientAuto().SetMeasure(measure);
  }
  return m_pDlg;
}

// A dialog closed with OK or Cancel still exists but is hidden, and counts as not running.
bool CDlgAutoOrientSingleton::IsRunning() { return m_pDlg && m_pDlg->isVisible(); }

// The pointer is cleared before the delete, so the destructor finds another value there and nobody
// can reach a half-destroyed dialog through m_pDlg. A repeated call deletes null, which does
// nothing.
void CDlgAutoOrientSingleton::DestroyWindow() {
  CDlgAutoOrient* dialog = m_pDlg;
  m_pDlg = nullptr;
  delete dialog;
}

void CDlgAutoOrientSingleton::DialogDestroyed() { m_pDlg = nullptr; }

// ---- the test dialog

CDlgAutoTest::CDlgAutoTest(QWidget* parent)
    : QDialog(parent), CWinPosSize(this, "CDlgAutoTest"), m_DenseProject(nullptr) {
  setObjectName(QStringLiteral("CDlgAutoTest"));
  setWindowTitle(QStringLiteral("Dialog"));
  auto* layout = new QVBoxLayout(this);
  auto* photos = new QHBoxLayout;
  // The ids are local to a dialog: 4043, for instance, moves clouds in CDlgAutoOrient and adds
  // pinhole photos here.
  const int ids[3] = {4462, 4463, 4464};
  for (int i = 0; i < 3; ++i) {
    m_pPhotos[i] = Named(new CPhotoComboBox(nullptr, this), ids[i]);
    photos->addWidget(m_pPhotos[i]);
  }
  layout->addLayout(photos);
  m_pList = Named(new CPhotoListCtrl(nullptr, this), 4080);
  m_pList->setMinimumSize(420, 200);
  layout->addWidget(m_pList, 1);
  auto* values = new QHBoxLayout;
  values->addWidget(new QLabel(QStringLiteral("Scale"), this));
  m_pScale = Named(new QLineEdit(this), 4075);
  values->addWidget(m_pScale);
  values->addWidget(new QLabel(QStringLiteral("Noise"), this));
  m_pNoise = Named(new QLineEdit(this), 4061);
  values->addWidget(m_pNoise);
  m_pMerge = Named(new QCheckBox(QStringLiteral("Merge"), this), 4005);
  values->addWidget(m_pMerge);
  layout->addLayout(values);
  auto* buttons = new QGridLayout;
  struct Entry {
    int id;
    const char* caption;
    void (CDlgAutoTest::*handler)();
  };
  const Entry entries[] = {{4043, "Pinhole Bilder in das Projekt einfügen", &CDlgAutoTest::PinholePhotos},
                           {4092, "Simple HD", &CDlgAutoTest::SimpleHd},
                           {4109, "SubProject Photo1", &CDlgAutoTest::SubProject},
                           {4111, "Fake", &CDlgAutoTest::Fake},
                           {4465, "Coo -> Pointcloud", &CDlgAutoTest::CooToCloud}};
  int index = 0;
  for (const Entry& e : entries) {
    auto* button = Named(new QPushButton(QString::fromUtf8(e.caption), this), e.id);
    button->setAutoDefault(false);
    buttons->addWidget(button, index / 3, index % 3);
    ++index;
    m_Buttons[e.id] = button;
    // Handlers are connected directly, without the wrapper AddButton supplies in the other dialog.
    // A handler that wants the wait cursor must therefore create it itself.
    connect(button, &QPushButton::clicked, this, e.handler);
  }
  layout->addLayout(buttons);
  auto* end = new QHBoxLayout;
  end->addStretch();
  auto* ok = Named(new QPushButton(QStringLiteral("OK"), this), 1);
  auto* cancel = Named(new QPushButton(QStringLiteral("Cancel"), this), 2);
  end->addWidget(ok);
  end->addWidget(cancel);
  layout->addLayout(end);
  m_Buttons[1] = ok;
  m_Buttons[2] = cancel;
  connect(ok, &QPushButton::clicked, this, &CDlgAutoTest::accept);
  connect(cancel, &QPushButton::clicked, this, &CDlgAutoTest::reject);
  UpdateData(false);
}

CDlgAutoTest::~CDlgAutoTest() {
  WpsSaveInfo();
  if (CDlgAutoTestSingleton::m_pDlg == this) CDlgAutoTestSingleton::DialogDestroyed();
}

QPushButton* CDlgAutoTest::Button(int id) const {
  const auto found = m_Buttons.find(id);
  return found == m_Buttons.end() ? nullptr : found->second;
}

void CDlgAutoTest::InitDialog() {
  WpsRestoreInfo();
  WpsSetPosSize();
  VxMeasureGUI* measure = CVexaAppBaseStatic::GetMeasureObject();
  VxProject* project = measure ? measure->GetProject() : nullptr;
  // The dense project needs its source before the local project is used. The combos then show
  // photos of that local project, while the list below shows those of the main one.
  m_DenseProject.SetProject(project);
  VxProject& local = m_DenseProject.GetLocalProject();
  // Three photos are needed, one for each combo; they are preset to the first, second and third in
  // list order.
  if (local.GetPhotoList()->Count() > 2 && project) {
    VxPhoto* photo = local.FirstPhoto();
    for (CPhotoComboBox* combo : m_pPhotos) {
      combo->SetFilter(nullptr);
      combo->SetProject(&local);
      combo->SelectPhoto(photo);
      photo = photo ? photo->Next() : nullptr;
    }
    // The column list ends with VxPhotoDispEnd, which must stay last. The array is static, so it
    // stays valid after this method returns.
    static const eVxPhotoDispFormat kColumns[] = {static_cast<eVxPhotoDispFormat>(1),
                                                  static_cast<eVxPhotoDispFormat>(36),
                                                  static_cast<eVxPhotoDispFormat>(2), VxPhotoDispEnd};
    m_pList->SetFormat(kColumns);
    m_pList->SetFilter(new VxTestFilter(&PhotoHasAor));
    m_pList->SetCameraList(project->GetCameraList());
    m_pList->SetPhotoList(project->GetPhotoList());
    // Comes after format, filter, cameras and photos have been set, and the column widths are
    // fitted to the content after that.
    m_pList->DoInitialUpdate();
    m_pList->FitColumnsToContent();
  }
}

// Exchanges scale, noise and the merge box. The box is read only when both numbers have passed, so
// a failed number leaves m_bMerge as it was.
bool CDlgAutoTest::UpdateData(bool save) {
  if (!ExchangeDouble(save, m_pScale, m_Scale) || !ExchangeDouble(save, m_pNoise, m_Noise)) return false;
  if (save)
    m_bMerge = m_pMerge->isChecked() ? 1 : 0;
  else
    m_pMerge->setChecked(m_bMerge != 0);
  return true;
}

void CDlgAutoTest::PinholePhotos() {
  WaitCursor wait;
  if (!UpdateData(true)) return;
  m_DenseProject.DbgCreatePinholePhotos(m_Scale);
}

void CDlgAutoTest::SimpleHd() {
  WaitCursor wait;
  if (!UpdateData(true)) return;
  DensePhotoGroup group;
  for (int i = 0; i < 3; ++i) group.m_Photos[i] = m_pPhotos[i]->GetSelPhoto();
  // All three photos must be selected, since the calculation works on the complete group.
  if (!group.m_Photos[0] || !group.m_Photos[1] || !group.m_Photos[2]) return;
  VxMeasureGUI* measure = CVexaAppBaseStatic::GetMeasureObject();
  VxProject* project = measure ? measure->GetProject() : nullptr;
  if (!project) return;
  // Photos and points both come from the local project and so belong together; the resulting cloud
  // goes to the main project. The sorted points are declared before the calculation object, so
  // they outlive it.
  VxSortHelper<VxPoint> points(m_DenseProject.GetLocalProject().GetCooList());
  VexaDensePhoto3 dense(group, points, m_Scale);
  dense.CalcPtCloud(project);
}

void CDlgAutoTest::SubProject() {
  VxPhoto* photo = m_pPhotos[0]->GetSelPhoto();
  VxMeasureGUI* measure = CVexaAppBaseStatic::GetMeasureObject();
  VxProject* project = measure ? measure->GetProject() : nullptr;
  if (!photo || !project) return;
  // The combo offers photos of the local project, so only the id is passed on with the main
  // project, not the photo itself. The object does its work in its constructor.
  VxSubproject sub(project, static_cast<int>(photo->GetId()), 0.0, 10);
}

void CDlgAutoTest::Fake() {
  // The values of the last exchange, as they stood.
  VxMeasureGUI* measure = CVexaAppBaseStatic::GetMeasureObject();
  VxProject* project = measure ? measure->GetProject() : nullptr;
  if (project) VexaFakeDense fake(project, m_Scale, m_Noise, m_bMerge != 0);
}

void CDlgAutoTest::CooToCloud() {
  WaitCursor wait;
  VxMeasureGUI* measure = CVexaAppBaseStatic::GetMeasureObject();
  VxProject* project = measure ? measure->GetProject() : nullptr;
  if (project) project->GetPointCloudContainer().AddCloud(project->GetCooList());
}

// ---- its singleton

CDlgAutoTest* CDlgAutoTestSingleton::m_pDlg = nullptr;

CDlgAutoTestSingleton::~CDlgAutoTestSingleton() = default;

// Works like the singleton above, but InitDialog fetches the measure object itself, so showing the
// dialog again has nothing to hand over.
CDlgAutoTest* CDlgAutoTestSingleton::Dlg(QWidget* parent) {
  if (!m_pDlg) {
    CResourceDll resources(VxGUI2Module());
    m_pDlg = new CDlgAutoTest(parent);
    m_pDlg->InitDialog();
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, m_pDlg, [] { DestroyWindow(); });
    m_pDlg->show();
  } else if (!m_pDlg->isVisible()) {
    m_pDlg->show();
  }
  return m_pDlg;
}

bool CDlgAutoTestSingleton::IsRunning() { return m_pDlg && m_pDlg->isVisible(); }

void CDlgAutoTestSingleton::DestroyWindow() {
  // Same order as in the other singleton: clear the pointer first, then delete, so the destructor
  // does not report back.
  CDlgAutoTest* dialog = m_pDlg;
  m_pDlg = nullptr;
  delete dialog;
}

void CDlgAutoTestSingleton::DialogDestroyed() { m_pDlg = nullptr; }

// Entry point for both dialogs: with shift the test dialog, without it the orientation dialog. The
// result is true in both cases, even if the dialog was already open.
bool VxRunAutoOrientDebugDialogs(bool shift, QWidget* parent) {
  if (shift)
    CDlgAutoTestSingleton::Dlg(parent);
  else
    CDlgAutoOrientSingleton::Dlg(parent);
  return true;
}
