/*
 * Lets the user reorder the planes of a mosaic and see the effect in the rectification dialog. The
 * list control walks the mosaic's chain of planes and uses the plane pointers themselves as row
 * data; it remembers the plane selected last. Each move button passes that plane to the
 * rectification object, and AfterMove then redraws the owner's schematic and rebuilds the rows.
 * SetDigitalVxsp must come before OnInitDialog, which hands the rectification object to the list
 * and fills it.
 */
#include "gui/rectify/digital/CDlgVxspDigitalMosaik.h"

#include "core/base/TextConversion.h"
#include "core/model/VxRectPlane.h"
#include "gui/measure/VxDigitalVxspGUI.h"
#include "gui/rectify/digital/CDlgVxspDigital.h"
#include "gui/rectify/digital/CVxspPreviewCtrl.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QPushButton>

#include <cstdio>

namespace {

// A name of the project files as text for the list (UTF-8, else CP1252).
std::string ListName(const String& name) { return VxCp1252ToUtf8(name); }

// Gives the number and the name, such as "7 - Front". The buffer holds the longest case: ten
// digits, three further characters and the terminator make 14 of 16.
std::string IdAndName(unsigned int id, const String& name) {
  char number[16];
  std::snprintf(number, sizeof number, "%u - ", id);
  return number + ListName(name);
}

}  // namespace

// ---------------------------------------------------------------- list

CVxspPlaneListCtrl::CVxspPlaneListCtrl(QWidget* parent) : CListCtrlEx(parent) {}

CVxspPlaneListCtrl::~CVxspPlaneListCtrl() = default;

// The rows follow the chain from First over Next until null, so their order is the order of the
// planes in the mosaic. Without a rectification object the list has no rows.
void* CVxspPlaneListCtrl::FirstUserData() { return m_pDigital != nullptr ? m_pDigital->GetMosaik().First() : nullptr; }

void* CVxspPlaneListCtrl::GetNextUserData(void* object) {
  return object != nullptr ? static_cast<VxRectPlane*>(object)->Next() : nullptr;
}

// Returns 1 with the outputs set for columns 0 and 1, and 0 with the outputs untouched for another
// column. The width is that of the title plus three letters X as a margin, measured in the
// control's present font.
int CVxspPlaneListCtrl::GetUserHeaderText(std::string& text, int& format, int& width, int column) {
  if (column < 0 || column > 1) return 0;
  const QString title = column == 0 ? QStringLiteral("Bild") : QStringLiteral("Enterrungsebene");
  text = title.toStdString();
  format = 0;
  const QFontMetrics metrics(font());
  width = metrics.horizontalAdvance(title) + metrics.horizontalAdvance(QStringLiteral("XXX"));
  return 1;
}

// Column 0 names the photo and column 1 the transformation of the plane. If the plane has none,
// the cell shows "0 - " and the row stays in the list.
int CVxspPlaneListCtrl::GetUserDataText(std::string& text, void* object, int, int column) {
  auto* plane = static_cast<VxRectPlane*>(object);
  if (plane == nullptr || column < 0 || column > 1) return 0;
  if (column == 0) {
    const VxPhoto* photo = plane->GetPhoto();
    text = photo != nullptr ? IdAndName(photo->GetId(), photo->GetName()) : std::string("0 - ");
  } else {
    const VxVxspTrafo* trafo = plane->GetVxspTrafo();
    text = trafo != nullptr ? IdAndName(trafo->GetId(), trafo->GetName()) : std::string("0 - ");
  }
  return 1;
}

// Only a selection is recorded; losing it does not reset the plane, so the plane stays remembered
// until ClearSelPlane. The cast restores the non-const pointer that FirstUserData and
// GetNextUserData supplied, as the moves change the plane.
void CVxspPlaneListCtrl::NotifySelectInfo(const void* object, eSelectInfo info, eNotifySelectInfo) {
  if (info == eSelected && object != nullptr) m_pSelPlane = static_cast<VxRectPlane*>(const_cast<void*>(object));
}

// ---------------------------------------------------------------- dialog

CDlgVxspDigitalMosaik::CDlgVxspDigitalMosaik(QWidget* parent)
    : QDialog(parent), m_WinPos(this, "CDlgVxspDigitalMosaik"), m_pPlanes(new CVxspPlaneListCtrl(this)) {
  setObjectName(QStringLiteral("CDlgVxspDigitalMosaik"));
  setWindowTitle(QStringLiteral("Entzerrungsebenen anordnen"));
  m_pPlanes->setObjectName(QStringLiteral("1722"));
  // One entry per move: the object name, the turn of the arrow (0 up, 180 down), the bar that
  // marks a move to the very end, and the handler.
  const struct {
    const char* id;
    int degrees;
    bool bar;
    void (CDlgVxspDigitalMosaik::*handler)();
  } moves[] = {{"1616", 0, false, &CDlgVxspDigitalMosaik::OnButtonUp},
               {"1574", 180, false, &CDlgVxspDigitalMosaik::OnButtonDown},
               {"1617", 0, true, &CDlgVxspDigitalMosaik::OnButtonTop},
               {"1575", 180, true, &CDlgVxspDigitalMosaik::OnButtonBottom}};
  auto* layout = new QGridLayout(this);
  layout->addWidget(m_pPlanes, 0, 0, 6, 1);
  int row = 0;
  for (const auto& m : moves) {
    auto* button = new QPushButton(this);
    button->setObjectName(QString::fromLatin1(m.id));
    button->setIcon(VxVxspArrowIcon(m.degrees, m.bar));
    // Push buttons in a dialog are auto-default otherwise, and Enter could then trigger a move
    // instead of OK.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, m.handler);
    layout->addWidget(button, row++, 1);
  }
  auto* preview = new QPushButton(QStringLiteral("Voransicht"), this);
  preview->setObjectName(QStringLiteral("1602"));
  preview->setAutoDefault(false);
  connect(preview, &QPushButton::clicked, this, &CDlgVxspDigitalMosaik::OnButtonPreview);
  layout->addWidget(preview, row++, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &CDlgVxspDigitalMosaik::accept);
  // Row 6 lies below the list, which spans rows 0 to 5 beside the four moves and the preview
  // button.
  layout->addWidget(buttons, 6, 0, 1, 2);
  layout->setColumnStretch(0, 1);
}

CDlgVxspDigitalMosaik::~CDlgVxspDigitalMosaik() = default;

void CDlgVxspDigitalMosaik::SetDigitalVxsp(VxDigitalVxspGUI* digital, CDlgVxspDigital* owner) {
  m_pDigital = digital;
  m_pOwner = owner;
}

void CDlgVxspDigitalMosaik::OnInitDialog() {
  m_WinPos.WpsRestoreInfo();
  m_WinPos.WpsSetPosSize();
  // The list needs the rectification object before its first update, because the rows are read
  // from it.
  m_pPlanes->SetDigitalVxsp(m_pDigital);
  m_pPlanes->DoInitialUpdate();
  m_pPlanes->OptimizeColumn(-1);
}

// Runs after each move call, even if no plane was selected. The remembered plane is cleared last,
// so a selection reported during the rebuild is dropped as well; the user has to select a row
// again before the next move.
void CDlgVxspDigitalMosaik::AfterMove() {
  if (m_pOwner != nullptr) m_pOwner->ShowGenericPreview();
  m_pPlanes->RebuildList(0);
  m_pPlanes->ClearSelPlane();
}

// The plane handed over is null when no row has been selected since the last move or preview. The
// other three moves work in the same way.
void CDlgVxspDigitalMosaik::OnButtonUp() {
  if (m_pDigital == nullptr) return;
  m_pDigital->UpPlane(m_pPlanes->GetSelPlane());
  AfterMove();
}

void CDlgVxspDigitalMosaik::OnButtonDown() {
  if (m_pDigital == nullptr) return;
  m_pDigital->DownPlane(m_pPlanes->GetSelPlane());
  AfterMove();
}

void CDlgVxspDigitalMosaik::OnButtonTop() {
  if (m_pDigital == nullptr) return;
  m_pDigital->TopPlane(m_pPlanes->GetSelPlane());
  AfterMove();
}

void CDlgVxspDigitalMosaik::OnButtonBottom() {
  if (m_pDigital == nullptr) return;
  m_pDigital->BottomPlane(m_pPlanes->GetSelPlane());
  AfterMove();
}

// Does not go through AfterMove, because that would draw the schematic over the preview just made.
void CDlgVxspDigitalMosaik::OnButtonPreview() {
  if (m_pOwner == nullptr) return;
  // The preview works on a copy of the arrangement and puts it back: the
  // planes are new objects afterwards, so the list is rebuilt and forgets
  // the remembered one.
  m_pOwner->ShowVxspPreview();
  m_pPlanes->RebuildList(0);
  m_pPlanes->ClearSelPlane();
}

void CDlgVxspDigitalMosaik::accept() {
  m_WinPos.WpsSaveInfo();
  QDialog::accept();
}

// Reached by Escape or by closing the window. The moves already made stay in force, and the window
// position is saved as on OK.
void CDlgVxspDigitalMosaik::reject() {
  m_WinPos.WpsSaveInfo();
  QDialog::reject();
}
