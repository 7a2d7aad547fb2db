/*
 * Runs a single modeless dialog that edits region lists held by the photos themselves. A measured
 * corner arrives through the measuring callback in OnMeasurement, which follows the photo and its
 * rubber band; Nudge and Generate change the current photo's regions. Effects outside the dialog
 * go through the replaceable functions in Services(). The constructor starts measuring and shows
 * the regions, and Finish undoes both exactly once, whether the dialog ends by done, by closeEvent
 * or by its destructor.
 */
#include "gui/images/CDlgDefineRegionOfInterest.h"

#include "compute/rectify/VxMeasure.h"
#include "compute/rectify/VxMeasureControlOwner.h"
#include "core/model/VxPhoto.h"
#include "gui/images/CPhotoComboBox.h"
#include "gui/images/overlays/VxAttributeImageRubberband.h"
#include "imaging/overlays/VxAttributeHoughElements.h"
#include "imaging/overlays/VxAttributeRegionsOfInterest.h"
#include "imaging/overlays/VxPhotoRedrawPort.h"
#include "mfcutil/coordlist/CCoordListCtrlBase.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include <cstdio>
#include <string>

namespace {

// Set by GetInstance once the constructor has returned and cleared by Finish. The measuring
// callback reads it, so null also means that measurements are ignored.
CDlgDefineRegionOfInterest* gInstance = nullptr;

// Built from the defaults on first use. A replacement should be installed while no dialog is open,
// or the dialog would start with one set of services and stop with another.
VxRegionDialogServices& Services() {
  static VxRegionDialogServices services = VxDefaultRegionDialogServices();
  return services;
}

// Calling an empty std::function throws, so a service that was left unset is skipped here.
template <class F, class... A>
void Call(const F& f, A&&... args) {
  if (f) f(std::forward<A>(args)...);
}

const eVxPointRWMask kColumns[] = {VxRWId, VxRWX, VxRWY, VxRWDx, VxRWDy, VxRWEnd};

// The arrow images (604 down, 606 left, 607 right, 608 up): one triangle
// turned by the angle.
QIcon ArrowIcon(int degrees) {
  const QByteArray svg = QByteArray(
                             "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16' viewBox='0 0 16 16'>"
                             "<polygon points='8,2 14,12 2,12' fill='#202020' transform='rotate(") +
                         QByteArray::number(degrees) + " 8 8)'/></svg>";
  QSvgRenderer renderer(svg);
  QPixmap pixmap(16, 16);
  // A new QPixmap has undefined contents; without the fill, the area around the triangle would
  // show garbage.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  renderer.render(&painter);
  return QIcon(pixmap);
}

// Row and column are cells of one grid: columns 0 to 2 form the left cross, 3 to 5 the right one.
// BuildControls uses the id as the button's object name.
struct Arrow {
  VxRegionNudge nudge;
  int id;       // the button's number in the dialog
  int degrees;  // up 0, right 90, down 180, left 270
  int row, column;
};

// First corner on the left cross, second corner on the right one.
constexpr Arrow kArrows[] = {
    {VxRegionNudge::FirstYUp, 2168, 0, 0, 1},      {VxRegionNudge::FirstYDown, 1544, 180, 2, 1},
    {VxRegionNudge::FirstXLeft, 1597, 270, 1, 0},  {VxRegionNudge::FirstXRight, 1595, 90, 1, 2},
    {VxRegionNudge::SecondXLeft, 1599, 270, 1, 3}, {VxRegionNudge::SecondXRight, 1598, 90, 1, 5},
    {VxRegionNudge::SecondYUp, 1553, 0, 0, 4},     {VxRegionNudge::SecondYDown, 1546, 180, 2, 4},
};

// The number at the start of the step text ("1.5 Pixel", "1,5"); 0 without.
double LeadingNumber(const QString& text) {
  // A decimal comma is accepted by turning it into a point: "1,5 Pixel" becomes "1.5 Pixel".
  // sscanf then ignores what follows the number. Text without a leading number gives 0, so a nudge
  // moves nothing.
  std::string s = text.trimmed().toStdString();
  for (char& c : s)
    if (c == ',') c = '.';
  double value = 0;
  return std::sscanf(s.c_str(), "%lf", &value) == 1 ? value : 0.0;
}

// The dialog's measure control on the measuring context's stack: pushed
// over the running task's control while the dialog is open, popped when it
// closes (the task below then continues).
class RegionMeasuring : public LinkHdl {
 public:
  // One object for the whole program, since the pushed control links back to it and it must
  // outlive each dialog.
  static RegionMeasuring& Instance() {
    static RegionMeasuring measuring;
    return measuring;
  }
  void Start(std::function<void(VxPhoto*)> onMeasurement) {
    VxMeasure* measure = VxMeasure::GetInstance();
    if (measure == nullptr) return;
    // Stored before the control is pushed, so that the first corner already finds its receiver.
    // Without a measuring context nothing is stored or pushed.
    m_OnMeasurement = std::move(onMeasurement);
    VxMeasureControl control;
    control.SetModeRegionOfInterrest(Link(this, &RegionMeasuring::LnkHdlMeasure));
    m_Owner.Push(measure, control);
    measure->EnableDigitizer();
  }
  void Stop() {
    // Cleared before the control is taken off, so a measurement arriving during the removal no
    // longer reaches the dialog.
    m_OnMeasurement = nullptr;
    if (VxMeasure::GetInstance() != nullptr)
      m_Owner.Remove();
    else
      m_Owner.Release();  // the stack is gone with its context
  }

 private:
  // Called with the measuring context after each corner.
  int LnkHdlMeasure(void* context) {
    auto* measure = static_cast<VxMeasure*>(context);
    // The photo is read from the context's current control, so the callback learns where the
    // corner was measured even if that is not the dialog's current photo.
    if (m_OnMeasurement && measure != nullptr) m_OnMeasurement(measure->GetControl().GetPhoto());
    return 0;
  }

  VxMeasureControlOwner m_Owner;
  std::function<void(VxPhoto*)> m_OnMeasurement;
};

}  // namespace

void VxSetRegionDialogServices(VxRegionDialogServices services) { Services() = std::move(services); }

VxRegionDialogServices VxDefaultRegionDialogServices() {
  VxRegionDialogServices s;
  s.startMeasuring = [](std::function<void(VxPhoto*)> onMeasurement) {
    RegionMeasuring::Instance().Start(std::move(onMeasurement));
  };
  s.stopMeasuring = [] { RegionMeasuring::Instance().Stop(); };
  s.showRegions = [](VxPhoto* photo) {
    FindOrCreateAttributeRegionsOfInterest(photo);
    VxRequestPhotoRedraw(photo);
  };
  s.hideRegions = [](VxPhoto* photo) {
    DeleteAttributeRegionsOfInterest(photo);
    VxRequestPhotoRedraw(photo);
  };
  s.removeRubberBand = [](VxPhoto* photo) {
    if (VxAttributeImageRubberband* band = VxAttributeImageRubberband::Find(photo)) band->SetRemove();
  };
  s.startRubberBand = [](VxPhoto* photo, double x, double y) {
    // A new band beside the one marked for removal, which the view deletes.
    if (photo == nullptr) return;
    auto* band = new VxAttributeImageRubberband();
    band->SetModeFence(true);
    photo->AddAttribute(band);
    band->SetStart(VxPoint(0, x, y, 0));
  };
  s.ellipsesOf = [](VxPhoto* photo) -> const VxPointList* {
    const VxAttributeHoughElements* hough = VxAttributeHoughElements::Find(photo);
    // Null means that the photo has no Hough elements at all; an attribute with two empty lists
    // gives an empty list instead.
    if (hough == nullptr) return nullptr;
    static VxPointList both;  // the GUI thread's, refilled on every call
    // Emptied first, because both copies go into the same list and the ellipses of the previous
    // call would otherwise remain in it.
    both.Destroy();
    hough->GetIdentified().CopyTo(&both);
    hough->GetUnidentified().CopyTo(&both);
    return &both;
  };
  return s;
}

CDlgDefineRegionOfInterest* CDlgDefineRegionOfInterest::Current() { return gInstance; }

// While a dialog is open both arguments are ignored: the existing dialog comes back with the photo
// list it was opened with.
CDlgDefineRegionOfInterest* CDlgDefineRegionOfInterest::GetInstance(VxPhotoList* photos, QWidget* parent) {
  if (gInstance == nullptr) {
    gInstance = new CDlgDefineRegionOfInterest(photos, parent);
    gInstance->show();
  }
  return gInstance;
}

void CloseDefineRegionOfInterestDialog() {
  // Takes the same way out as the OK button. gInstance is already null when done returns, and the
  // dialog deletes itself on closing, so the pointer must not be kept.
  if (gInstance != nullptr) gInstance->done(QDialog::Accepted);
}

CDlgDefineRegionOfInterest::CDlgDefineRegionOfInterest(VxPhotoList* photos, QWidget* parent)
    : QDialog(parent), CWinPosSize(this, "CDlgDefineRegionOfInterest"), m_pPhotos(photos) {
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  setWindowTitle(QStringLiteral("Relevante Bildbereiche definieren"));
  BuildControls();
  // The stored placement is applied after BuildControls, whose resize to 640 by 390 serves as the
  // initial size and would otherwise override it.
  WpsRestoreInfo();
  WpsSetPosition();

  m_pChooser->SetPhotoList(photos);
  // The callback looks up gInstance instead of capturing this, so a measurement that arrives after
  // closing, or while the constructor is still running, does nothing.
  Call(Services().startMeasuring, [](VxPhoto* photo) {
    if (gInstance != nullptr) gInstance->OnMeasurement(photo);
  });
  if (photos != nullptr)
    for (VxPhoto* photo = photos->First(); photo != nullptr; photo = photo->Next()) Call(Services().showRegions, photo);
  // Comes after SetPhotoList, since SelectPhoto also sets the chooser to the photo. Without photos
  // it leaves the region list empty.
  SelectPhoto(photos != nullptr ? photos->First() : nullptr);
}

// Covers deletion without a close, for example by the parent widget. The child widgets that Finish
// uses still exist at this point, because QWidget's destructor deletes them later.
CDlgDefineRegionOfInterest::~CDlgDefineRegionOfInterest() { Finish(); }

void CDlgDefineRegionOfInterest::BuildControls() {
  m_pChooser = new CPhotoComboBox(nullptr, this);
  m_pChooser->setObjectName(QStringLiteral("1563"));
  m_pList = new CCoordListCtrlBase(nullptr, this);
  m_pList->setObjectName(QStringLiteral("2166"));
  m_pList->SetFormat(kColumns);
  for (eVxPointRWMask code : {VxRWX, VxRWY, VxRWDx, VxRWDy})
    m_pList->SetUnitFormat(code, VxUnitMillimeter, VxUnitMillimeter);
  m_pList->EnableInplaceEdit(0);
  m_pGenerate = new QPushButton(QStringLiteral("Aus Bildmessungen und erkannten Ellipsen erzeugen"), this);
  m_pGenerate->setObjectName(QStringLiteral("2167"));
  m_pStep = new QLineEdit(QStringLiteral("1.0 Pixel"), this);
  m_pStep->setObjectName(QStringLiteral("2169"));
  auto* ok = new QPushButton(QStringLiteral("OK"), this);

  auto* arrows = new QGridLayout;
  for (const Arrow& a : kArrows) {
    auto* button = new QPushButton(this);
    button->setObjectName(QString::number(a.id));
    button->setIcon(ArrowIcon(a.degrees));
    button->setFixedSize(26, 26);
    arrows->addWidget(button, a.row, a.column);
    // The enum value is the index, so the values of VxRegionNudge must stay within 0 to 7, the
    // size of m_Arrows.
    m_Arrows[static_cast<int>(a.nudge)] = button;
    const VxRegionNudge nudge = a.nudge;
    connect(button, &QPushButton::clicked, this, [this, nudge] { Nudge(nudge); });
  }
  // The list takes the width; arrows and step beside it, the two buttons below.
  auto* side = new QVBoxLayout;
  side->addLayout(arrows);
  side->addWidget(m_pStep);
  side->addStretch();
  auto* body = new QHBoxLayout;
  body->addWidget(m_pList, 1);
  body->addLayout(side);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_pGenerate);
  buttons->addStretch();
  buttons->addWidget(ok);
  auto* top = new QVBoxLayout(this);
  top->addWidget(m_pChooser);
  top->addLayout(body);
  top->addLayout(buttons);
  resize(640, 390);

  connect(m_pChooser, &QComboBox::currentIndexChanged, this, [this] {
    // A chooser without a selection keeps the current photo instead of clearing the list.
    if (VxPhoto* photo = m_pChooser->GetSelPhoto()) SelectPhoto(photo);
  });
  connect(m_pGenerate, &QPushButton::clicked, this, [this] { Generate(); });
  connect(ok, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
}

// Switches the region list, the column widths and the chooser to the photo. A rubber band left on
// the previous photo is removed, as its open region is no longer being followed; selecting the
// same photo again keeps its band.
void CDlgDefineRegionOfInterest::SelectPhoto(VxPhoto* photo) {
  if (m_pPhoto != nullptr && m_pPhoto != photo) Call(Services().removeRubberBand, m_pPhoto);
  m_pPhoto = photo;
  m_pList->SetCoordList(photo != nullptr ? photo->GetRegionsOfInterest() : nullptr, false);
  m_pList->RebuildList(1);
  for (int column = 0; column < m_pList->GetColumnCount(); ++column) m_pList->OptimizeColumn(column);
  if (photo != nullptr && m_pChooser->GetSelPhotoId() != photo->GetId()) {
    // Without the blocker, the chooser's index change would call SelectPhoto a second time from
    // within this call.
    const QSignalBlocker quiet(m_pChooser);
    m_pChooser->SelectPhoto(photo);
  }
}

// Expects the region just measured to be the last of the photo's list. After a first corner it is
// incomplete: an old band is removed and a new one starts at that corner. After the second corner
// it is complete, and the band is only removed.
void CDlgDefineRegionOfInterest::OnMeasurement(VxPhoto* photo) {
  if (photo == nullptr) return;
  if (photo != m_pPhoto) SelectPhoto(photo);
  const VxPoint* last = photo->GetRegionsOfInterest()->Last();
  if (last == nullptr) return;
  Call(Services().removeRubberBand, photo);
  // An open region: the rectangle follows the measuring position from its
  // first corner until the second corner is measured.
  if (!VxIsRegionComplete(*last)) Call(Services().startRubberBand, photo, last->X, last->Y);
}

double CDlgDefineRegionOfInterest::GetStep() const { return LeadingNumber(m_pStep->text()); }

// The step is entered in pixels and multiplied by the photo's pixel size to get image coordinates:
// a step of 1.5 with a pixel size of 0.004 moves the corner by 0.006. Without a photo or a
// selected row nothing happens, and of several selected rows only the first is moved.
void CDlgDefineRegionOfInterest::Nudge(VxRegionNudge nudge) {
  const double step = GetStep();
  if (m_pPhoto == nullptr) return;
  TVxArray<const void*> selected;
  if (m_pList->GetSelectedInfo(&selected) == 0) return;
  auto* region = static_cast<VxPoint*>(const_cast<void*>(selected[0]));
  VxNudgeRegion(*region, nudge, step * m_pPhoto->GetPixelSize());
  // VxNudgeRegion writes straight into the point, so the list has to announce the change itself;
  // otherwise displays would keep the old rectangle.
  m_pPhoto->GetRegionsOfInterest()->NotifyChanged(region, nullptr);
}

void CDlgDefineRegionOfInterest::Generate() {
  // The service is tested here rather than through Call, because Call drops the return value that
  // is needed.
  if (m_pPhoto == nullptr || !Services().ellipsesOf) return;
  const VxPointList* ellipses = Services().ellipsesOf(m_pPhoto);
  if (ellipses == nullptr) return;
  VxGenerateRegionsOfInterest(*m_pPhoto, *ellipses);
}

// The flag is set first, because done leads on to close and the destructor, which may come here
// again. gInstance is cleared early, so late measurements find no dialog and GetInstance can open
// a new one.
void CDlgDefineRegionOfInterest::Finish() {
  if (m_bFinished) return;
  m_bFinished = true;
  WpsSaveInfo();
  if (gInstance == this) gInstance = nullptr;
  // The list control lives on until the dialog is deleted, so it lets go of the photo's regions
  // now.
  m_pList->SetCoordList(nullptr, false);
  // Walks all photos, as the constructor showed regions on each of them. The photo list must
  // therefore still exist when the dialog closes.
  if (m_pPhotos != nullptr)
    for (VxPhoto* photo = m_pPhotos->First(); photo != nullptr; photo = photo->Next()) {
      Call(Services().removeRubberBand, photo);
      Call(Services().hideRegions, photo);
    }
  Call(Services().stopMeasuring);
}

// Finish comes first, so the position is saved while the window is still shown. The final close
// triggers deletion through WA_DeleteOnClose; should it reach closeEvent, Finish returns at once.
void CDlgDefineRegionOfInterest::done(int result) {
  Finish();
  QDialog::done(result);
  close();
}

// Reached from the window's close button. QDialog's own handler, which would call reject and so
// done, is not invoked, hence the separate Finish.
void CDlgDefineRegionOfInterest::closeEvent(QCloseEvent* event) {
  Finish();
  event->accept();
}
