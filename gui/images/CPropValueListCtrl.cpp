/*
 * Shows caption and value pairs as a two-column list, and builds lists for photo details, project
 * details, image tags and EXIF data on it. AddItem puts rows into m_Rows, and the base list reads
 * them back through the FirstUserData, GetNextUserData and GetUserDataText overrides. In the two
 * editable lists an edit starts in NotifyInplaceEditStart, may fill a combo box, and ends in
 * InplaceEditEnd, which writes to the photo or project first and then to the row. Row positions
 * decide what is editable, so the order of the generated rows matters.
 */
#include "gui/images/CPropValueListCtrl.h"

#include "compute/project/VxProject.h"
#include "core/base/VxFormatText.h"
#include "core/model/VxPhoto.h"
#include "gui/images/CPhotoComboBox.h"
#include "gui/images/VxImageListStrings.h"
#include "gui/images/VxPropertyRows.h"
#include "imaging/IGImageTag.h"
#include "imaging/attributes/VxAttributeExif.h"
#include "imaging/exif/ExifTagText.h"
#include "mfcutil/helpers/CClipboard.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>

// ---------------------------------------------------------------- base

CPropValueListCtrl::CPropValueListCtrl(QWidget* parent) : CListCtrlEx(parent) {
  m_nHighlightMode = 2;
  SetDeleteMode(eNoDelete);
}

// Stores the row in m_Rows only; the visible list follows at its next rebuild. The first row of an
// empty list gets index 0.
int CPropValueListCtrl::AddItem(const std::string& caption, const std::string& value) {
  m_Rows.Add(new CPropValueListItem(caption, value));
  return m_Rows.Count() - 1;
}

int CPropValueListCtrl::AddItem(const std::string& caption, const String& value) {
  return AddItem(caption, std::string(value.chars()));
}

int CPropValueListCtrl::AddItem(const std::string& caption, unsigned value) {
  return AddItem(caption, VxFormatText("%u", value));
}

int CPropValueListCtrl::AddItem(const std::string& caption, int value) {
  return AddItem(caption, VxFormatText("%d", value));
}

int CPropValueListCtrl::AddItem(const std::string& caption, double value) {
  return AddItem(caption, VxFormatText("%f", value));
}

// An index for which Get finds no row is ignored. Only the stored text changes, so callers follow
// with ChangeUserData.
void CPropValueListCtrl::SetItemValue(int index, const std::string& value) {
  if (CPropValueListItem* row = m_Rows.Get(index)) row->m_Value = value;
}

// Once the list has been filled, its rows refer to the items in m_Rows, so deletion and rebuild
// belong together. Notification is off while the items go and on again before the rebuild. Before
// the first fill there is nothing to rebuild.
void CPropValueListCtrl::DeleteRows() {
  if (IsInitialUpdateDone()) {
    m_Rows.SetNotify(false);
    m_Rows.Destroy();
    m_Rows.SetNotify(true);
    RebuildList(0);  // no row may keep a deleted item
  } else {
    m_Rows.Destroy();
  }
}

void* CPropValueListCtrl::FirstUserData() { return m_Rows.First(); }

// The void pointer is cast straight back to CPropValueListItem, so only items of m_Rows may be
// passed in. Null ends the walk.
void* CPropValueListCtrl::GetNextUserData(void* object) {
  return object != nullptr ? static_cast<CPropValueListItem*>(object)->Next() : nullptr;
}

int CPropValueListCtrl::GetUserHeaderText(std::string& text, int& format, int& width, int column) {
  if (column > 1) return 0;
  const QFontMetrics metrics = fontMetrics();
  text = VxGuiText(column == 0 ? 903 : 921);
  format = 0;
  const QString sample = column == 0 ? QStringLiteral("0123456789") : QStringLiteral("012345678901234567890123456789");
  // The width comes from the current font: 10 digits for the caption or 30 for the value, plus
  // three X as margin.
  width = metrics.horizontalAdvance(sample) + metrics.horizontalAdvance(QStringLiteral("XXX"));
  return 1;
}

int CPropValueListCtrl::GetUserDataText(std::string& text, void* object, int, int column) {
  const auto* row = static_cast<const CPropValueListItem*>(object);
  if (row == nullptr || column > 1) return 0;
  text = column == 0 ? row->m_Caption : row->m_Value;
  return 1;
}

// ---------------------------------------------------------------- photo details

CPhotoDetailsCtrl::CPhotoDetailsCtrl(QWidget* parent) : CPropValueListCtrl(parent) { EnableInplaceEdit(1); }

// Appends to the rows already there. A null photo leaves list and binding unchanged.
void CPhotoDetailsCtrl::SetPhoto(VxPhoto* photo) {
  if (photo == nullptr) return;
  m_pPhoto = photo;
  const int first = GetRowCount();
  int oriented = -1;
  for (const auto& [caption, value] : VxPhotoDetailRows(*photo, &oriented)) AddItem(caption, value);
  // The position reported by VxPhotoDetailRows counts from its own first row, so the rows already
  // present are added: with 3 present and position 4 the result is 7. Without an oriented row it
  // stays -1, which matches no valid row.
  m_nOrientedRow = oriented >= 0 ? first + oriented : -1;
}

CListCtrlEx::eInplaceEdit CPhotoDetailsCtrl::NotifyInplaceEditStart(int row, int column) {
  if (m_pPhoto == nullptr || column != 1) return eNoEdit;
  if (row == 1) return eEditField;
  if (row == m_nOrientedRow) return eComboBox;
  return eNoEdit;
}

// An oriented photo gets both entries with the first selected; any other gets only entry 790, so
// orientation can be taken away here but not given.
int CPhotoDetailsCtrl::InplaceEditFillComboBox(int, int, QComboBox* combo) {
  if (combo == nullptr || m_pPhoto == nullptr) return 1;
  if (m_pPhoto->HasAOR()) combo->addItem(QString::fromStdString(VxGuiText(934)));
  combo->addItem(QString::fromStdString(VxGuiText(790)));
  combo->setCurrentIndex(m_pPhoto->HasAOR() ? 0 : combo->count() - 1);
  return 1;
}

int CPhotoDetailsCtrl::InplaceEditEnd(int row, int column, const char* text) {
  if (text == nullptr || column != 1 || m_pPhoto == nullptr) return 0;
  if (row == 1) {
    m_pPhoto->SetComment(text);
  } else if (row == m_nOrientedRow) {
    // The choice comes back as text, so it must be compared with the same text 934 that filled the
    // combo box; any other text clears the orientation.
    m_pPhoto->SetHasAOR(VxGuiText(934) == text);
  } else {
    return 0;
  }
  SetItemValue(row, text);
  ChangeUserData(GetItemData(row));
  return 1;
}

// ---------------------------------------------------------------- project details

CProjectDetailsCtrl::CProjectDetailsCtrl(QWidget* parent) : CPropValueListCtrl(parent) { EnableInplaceEdit(1); }

// Without this the project would later call OnProjectDestroyed on a deleted list. The handle gives
// null when the project went first.
CProjectDetailsCtrl::~CProjectDetailsCtrl() {
  if (VxProject* project = m_Project.GetProject()) project->RemoveProjectDestroyedLink(this);
}

void CProjectDetailsCtrl::SetProject(VxProject* project) {
  // The old project must be read before the handle is overwritten. Setting the same project again
  // unlinks and relinks it, so the link is not doubled.
  if (VxProject* old = m_Project.GetProject()) old->RemoveProjectDestroyedLink(this);
  m_Project.SetProject(project);
  if (project == nullptr) return;
  project->AddProjectDestroyedLink(this, Link(this, &CProjectDetailsCtrl::OnProjectDestroyed));
  FillItems();
}

int CProjectDetailsCtrl::OnProjectDestroyed(void*) {
  // The handle has let the project go by now; the rows describe nothing.
  DeleteRows();
  return 1;
}

// Starts from an empty list, so repeated calls do not pile up rows and the indexes match those of
// VxProjectDetailRows. The first call does the initial update, later ones rebuild.
void CProjectDetailsCtrl::FillItems() {
  VxProject* project = m_Project.GetProject();
  if (project == nullptr) return;
  DeleteRows();
  for (const auto& [caption, value] : VxProjectDetailRows(*project)) AddItem(caption, value);
  if (IsInitialUpdateDone())
    RebuildList(0);
  else
    DoInitialUpdate();
  MaximizeColumn(0);
}

// Row 1 is the unit. All three edit methods use this fixed index, so VxProjectDetailRows must keep
// the unit as its second row.
CListCtrlEx::eInplaceEdit CProjectDetailsCtrl::NotifyInplaceEditStart(int row, int column) {
  return row == 1 && column == 1 && m_Project.GetProject() != nullptr ? eComboBox : eNoEdit;
}

int CProjectDetailsCtrl::InplaceEditFillComboBox(int row, int column, QComboBox* combo) {
  VxProject* project = m_Project.GetProject();
  if (row != 1 || column != 1 || project == nullptr || combo == nullptr) return 0;
  FillComboWithUnits(combo);
  SelectUnit(combo, project->GetUnit());
  return 1;
}

// Turns the chosen text back into a unit for the project. Only this row is refreshed; the others
// keep their text until FillItems runs again.
int CProjectDetailsCtrl::InplaceEditEnd(int row, int column, const char* text) {
  VxProject* project = m_Project.GetProject();
  if (row != 1 || column != 1 || text == nullptr || project == nullptr) return 0;
  project->SetUnit(GetSelectedUnit(std::string(text)));
  SetItemValue(row, text);
  ChangeUserData(GetItemData(row));
  return 1;
}

// ---------------------------------------------------------------- tags

CTagListCtrl::CTagListCtrl(QWidget* parent) : CPropValueListCtrl(parent) { EnableInplaceEdit(0); }

// Appends one row per tag in array order. The rows hold their own copies of the texts.
void CTagListCtrl::SetTags(const IGImageTagArray* tags) {
  if (tags == nullptr) return;
  m_pTags = tags;
  for (int i = 0; i < tags->Size(); ++i) AddItem((*tags)[i].GetTagName(), (*tags)[i].GetValueText());
}

// ---------------------------------------------------------------- EXIF

CExifListCtrl::CExifListCtrl(QWidget* parent) : CPropValueListCtrl(parent) { EnableInplaceEdit(0); }

void CExifListCtrl::SetPhoto(VxPhoto* photo) {
  if (photo == nullptr) return;
  // Kept even when the photo has no EXIF data, since Ctrl+D looks the attribute up again. The
  // photo must therefore outlive its use by this list.
  m_pPhoto = photo;
  const VxAttributeExif* exif = VxAttributeExif::Find(photo);
  if (exif == nullptr || !exif->GetInfo().IsExif) return;
  for (const auto& [label, value] : VxExifRows(exif->GetInfo())) AddItem(label, value);
}

void CExifListCtrl::keyPressEvent(QKeyEvent* event) {
  // Until a copy succeeds, Ctrl+D is consumed here even if there is nothing to copy, and a failed
  // clipboard write can be retried. Afterwards the key goes to the base class, also for a photo
  // set later, because the flag is not reset.
  if (event->key() == Qt::Key_D && (event->modifiers() & Qt::ControlModifier) && !m_bCameraLineCopied) {
    const VxAttributeExif* exif = m_pPhoto != nullptr ? VxAttributeExif::Find(m_pPhoto) : nullptr;
    if (exif != nullptr && exif->GetInfo().IsExif)
      m_bCameraLineCopied = WriteToClipBoard(VxExifCameraLine(exif->GetInfo()), this);
    event->accept();
    return;
  }
  CPropValueListCtrl::keyPressEvent(event);
}
