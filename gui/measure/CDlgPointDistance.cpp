/*
 * Shows two entries, chosen by number, with their coordinates, the difference and the straight
 * distance between them. Spin clicks, typed numbers and reports from the observed lists change
 * m_nNumber and m_bPhoto and then run Recompute, which looks both entries up afresh. The dialog
 * itself observes the point list, and a nested observer the photo list. Both lists must be set
 * before OnInitDialog, which registers the observers. When a list is destroyed, its pointer is
 * cleared and the dialog closes through the event queue.
 */
#include "gui/measure/CDlgPointDistance.h"

#include "core/base/VxDebugOutput.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPointList.h"
#include "gui/measure/CVxCoordEdit.h"
#include "gui/measure/CVxDeltaSpin.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

CDlgPointDistance::CDlgPointDistance(QWidget* parent) : QDialog(parent) {
  // Qt deletes the dialog after it closes, so it has to be created with new and must not be used
  // after that.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("CDlgPointDistance"));
  setWindowTitle(QStringLiteral("Punktabstände bestimmen"));
  auto* layout = new QVBoxLayout(this);
  const int numberWidth = fontMetrics().horizontalAdvance(QStringLiteral("99999999")) + 12;
  const int coordWidth = fontMetrics().horizontalAdvance(QStringLiteral("-9999999.9999, -9999999.9999, -9999999.9999"));

  auto* pair = new QGroupBox(QStringLiteral("Punktpaar"), this);
  auto* pairGrid = new QGridLayout(pair);
  for (int i = 0; i < 2; ++i) {
    pairGrid->addWidget(new QLabel(i == 0 ? QStringLiteral("Punkt 1") : QStringLiteral("Punkt 2"), pair), i, 0);
    m_pNumberEdit[i] = new QLineEdit(pair);
    m_pNumberEdit[i]->setFixedWidth(numberWidth);
    m_pSpin[i] = new CVxDeltaSpin(pair);
    m_pCoord[i] = new CVxCoordEdit(pair);
    m_pCoord[i]->setReadOnly(true);
    m_pCoord[i]->setMinimumWidth(coordWidth);
    pairGrid->addWidget(m_pNumberEdit[i], i, 1);
    pairGrid->addWidget(m_pSpin[i], i, 2);
    pairGrid->addWidget(m_pCoord[i], i, 3);
    connect(m_pSpin[i], &CVxDeltaSpin::deltaPos, this, [this, i](int delta) { OnSpin(i, delta); });
    // textEdited reports typing but not setText, so ShowNumbers can rewrite the fields without
    // coming back into OnNumberEdited.
    connect(m_pNumberEdit[i], &QLineEdit::textEdited, this, [this, i] { OnNumberEdited(i); });
  }
  pairGrid->setColumnStretch(3, 1);
  layout->addWidget(pair);

  auto* distances = new QGroupBox(QStringLiteral("Abstände"), this);
  auto* distGrid = new QGridLayout(distances);
  distGrid->addWidget(new QLabel(QStringLiteral("Abstand in X,Y Z"), distances), 0, 0);
  m_pDifference = new CVxCoordEdit(distances);
  m_pDifference->setReadOnly(true);
  m_pDifference->setMinimumWidth(coordWidth);
  distGrid->addWidget(m_pDifference, 0, 1);
  distGrid->addWidget(new QLabel(QStringLiteral("Distanz"), distances), 1, 0);
  m_pDistance = new QLineEdit(distances);
  m_pDistance->setReadOnly(true);
  distGrid->addWidget(m_pDistance, 1, 1);
  distGrid->setColumnStretch(1, 1);
  layout->addWidget(distances);

  auto* buttons = new QDialogButtonBox(this);
  m_pOk = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  m_pCancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  connect(m_pOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
  m_pPlace = std::make_unique<CWinPosSize>(this, "CDlgPointDistance");
}

CDlgPointDistance::~CDlgPointDistance() {
  // Both registrations end here, because the lists belong to the caller and may outlive the
  // dialog. After a list's destruction this is a second call, since Notify has already detached
  // the observer.
  m_PhotoObserver.RemoveFromNotifyParent();
  RemoveFromNotifyParent();
}

bool CDlgPointDistance::OnInitDialog() {
  m_pPlace->WpsRestoreInfo();
  m_pPlace->WpsSetPosition();
  if (!m_pPoints) {
    CloseLater();
    return false;
  }
  SetNotifyParent(m_pPoints);
  if (m_pPhotos) m_PhotoObserver.SetNotifyParent(m_pPhotos);
  m_bPhoto[0] = m_bPhoto[1] = false;
  // Starting from 0 gives the first point when the list has no point 0. Points 5, 8, 12 show 5 and
  // 8; a single point 5 wraps round to itself and shows 5 twice with distance 0.
  m_nNumber[0] = Successor(m_pPoints, 0);
  m_nNumber[1] = Successor(m_pPoints, m_nNumber[0]);
  ShowNumbers();
  Recompute();
  return true;
}

// Follows the list's links instead of adding 1, so gaps in the numbering are skipped. With 5, 8,
// 12, the successor of 5 is 8; 12 has no next and 6 is not found, so both give 5.
unsigned int CDlgPointDistance::Successor(const VxPointList* points, unsigned int n) {
  if (!points || points->IsEmpty()) return 0;
  const VxPoint* point = points->Find(n);
  const auto* next = point ? static_cast<const VxPoint*>(point->Next()) : nullptr;
  return next ? next->GetId() : points->First()->GetId();
}

// The mirror image of Successor: with 5, 8, 12, the number before 8 is 5, while 5 and the missing
// 6 both give 12.
unsigned int CDlgPointDistance::Predecessor(const VxPointList* points, unsigned int n) {
  if (!points || points->IsEmpty()) return 0;
  const VxPoint* point = points->Find(n);
  const auto* previous = point ? static_cast<const VxPoint*>(point->Previous()) : nullptr;
  return previous ? previous->GetId() : points->Last()->GetId();
}

void CDlgPointDistance::ReadData() {
  for (int i = 0; i < 2; ++i) {
    bool ok = false;
    const unsigned int value = m_pNumberEdit[i]->text().trimmed().toUInt(&ok);
    // Text that is no unsigned number, such as an empty field, "abc" or "-3", counts as 0.
    m_nNumber[i] = ok ? value : 0;
  }
}

void CDlgPointDistance::ShowNumbers() {
  for (int i = 0; i < 2; ++i) m_pNumberEdit[i]->setText(QString::number(m_nNumber[i]));
}

void CDlgPointDistance::OnSpin(int which, int delta) {
  if (which < 0 || which > 1) return;
  // A spin click turns a photo row back into a point row; the search in the point list then starts
  // from the number the photo had.
  m_bPhoto[which] = false;
  ReadData();
  // A negative delta steps forward in the list, any other delta steps back.
  m_nNumber[which] = delta < 0 ? Successor(m_pPoints, m_nNumber[which]) : Predecessor(m_pPoints, m_nNumber[which]);
  ShowNumbers();
  Recompute();
}

void CDlgPointDistance::OnNumberEdited(int which) {
  if (which < 0 || which > 1) return;
  m_bPhoto[which] = false;
  ReadData();
  // The fields are not rewritten here, as that would disturb the typing: an emptied field counts
  // as 0 but stays empty.
  Recompute();
}

void CDlgPointDistance::ShiftToPoint(unsigned int id) {
  m_nNumber[0] = m_nNumber[1];
  m_nNumber[1] = id;
  ShowNumbers();
  Recompute();
}

void CDlgPointDistance::ShiftToPhoto(unsigned int id) {
  // The photo mark moves up together with its number: if row 2 shows photo 4 and photo 9 is
  // reported, the rows become photo 4 and photo 9.
  m_bPhoto[0] = m_bPhoto[1];
  m_bPhoto[1] = true;
  m_nNumber[0] = m_nNumber[1];
  m_nNumber[1] = id;
  ShowNumbers();
  Recompute();
}

void CDlgPointDistance::Recompute() {
  VxPoint point[2];
  for (int i = 0; i < 2; ++i) {
    if (const VxPoint* found = m_pPoints ? m_pPoints->Find(m_nNumber[i]) : nullptr) {
      point[i].X = found->X;
      point[i].Y = found->Y;
      point[i].Z = found->Z;
    }
  }
  const VxPhoto* photo[2] = {nullptr, nullptr};
  if (m_pPhotos) {
    for (int i = 0; i < 2; ++i) {
      if (!m_bPhoto[i]) continue;
      photo[i] = m_pPhotos->Find(m_nNumber[i]);
      // The photo's position replaces whatever the point lookup found under the same number.
      if (photo[i]) photo[i]->GetAOR(&point[i], true);
    }
  }
  // Point 2 minus point 1: (1, 2, 3) and (4, 6, 3) give the difference (3, 4, 0) and the distance
  // 5.00000.
  VxPoint difference;
  difference.X = point[1].X - point[0].X;
  difference.Y = point[1].Y - point[0].Y;
  difference.Z = point[1].Z - point[0].Z;
  m_pCoord[0]->Write(point[0]);
  m_pCoord[1]->Write(point[1]);
  m_pDifference->Write(difference);
  const double distance =
      std::sqrt(difference.X * difference.X + difference.Y * difference.Y + difference.Z * difference.Z);
  m_pDistance->setText(QString::asprintf("%.5f", distance));
  // Debug output for a pair of photos, with the angle converted from radians to degrees; the
  // display does not depend on it.
  if (photo[0] && photo[1]) {
    const double angle = photo[0]->CalcAngle(*photo[1]);
    dbgprintf("Photo Winkel: %f (%f°), SameDir: %d", angle, angle / M_PI * 180.0,
              photo[0]->IsLookingInSameDirection(*photo[1]) ? 1 : 0);
  }
}

// The queued call lets the current caller finish first: the list is still busy notifying its
// observers, or OnInitDialog has yet to return false.
void CDlgPointDistance::CloseLater() { QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection); }

void CDlgPointDistance::Notify(VxNotifyEvent* event) {
  if (!event) return;
  if (event->GetKind() == eVxNotifyDestroyed) {
    RemoveFromNotifyParent();
    // Recompute, Successor and Predecessor test for null, so the dialog stays usable until the
    // queued close arrives.
    m_pPoints = nullptr;
    CloseLater();
    return;
  }
  // The cast is unchecked and relies on this observer being registered with the point list alone.
  // An event without an object changes nothing.
  if (const auto* point = static_cast<const VxPoint*>(event->GetObject())) ShiftToPoint(point->GetId());
}

// A separate observer, because an event does not tell here whether its object is a point or a
// photo; the receiving observer decides the cast. The end of the photo list closes the dialog even
// if the point list still exists.
void CDlgPointDistance::PhotoObserver::Notify(VxNotifyEvent* event) {
  if (!event) return;
  if (event->GetKind() == eVxNotifyDestroyed) {
    RemoveFromNotifyParent();
    m_pOwner->m_pPhotos = nullptr;
    m_pOwner->CloseLater();
    return;
  }
  if (const auto* photo = static_cast<const VxPhoto*>(event->GetObject())) m_pOwner->ShiftToPhoto(photo->GetId());
}
