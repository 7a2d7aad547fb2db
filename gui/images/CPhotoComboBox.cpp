/*
 * Fills combo boxes with photos or Spheron pairs and reads the choice back from the text shown.
 * Build writes one entry for each listed object, and the getters take the leading id out of the
 * entry text and look it up in the observed list. A list event goes through Notify, which rebuilds
 * the entries and selects the former id again. The unit functions at the end share two parallel
 * tables.
 */
#include "gui/images/CPhotoComboBox.h"

#include "compute/project/VxProject.h"
#include "core/base/VxFilter.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxSpheron.h"
#include "gui/images/VxImageListStrings.h"
#include "gui/images/VxPhotoListColumns.h"
#include "gui/images/VxPhotoPixelMapping.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace {

unsigned MapsPixels(const VxObject* object) {
  const VxPhoto* photo = VxPhoto::cast(object);
  return photo != nullptr && VxPhotoMapsPixels(*photo) ? 1u : 0u;
}

// An editable box with no chosen entry gives the text typed so far. lineEdit() is null in a box
// that is not editable, so isEditable() has to be asked first.
QString EntryText(const QComboBox& combo) {
  return combo.currentIndex() >= 0 ? combo.currentText() : (combo.isEditable() ? combo.lineEdit()->text() : QString());
}

// The entry that begins with text, searched from the top; -1 when none.
int FindEntryStartingWith(const QComboBox& combo, const QString& text) {
  for (int i = 0; i < combo.count(); ++i)
    if (combo.itemText(i).startsWith(text)) return i;
  return -1;
}

// Both tables run in the same order: index 3 is the foot's string and the foot's unit. A new unit
// needs a row in each, and the loops below that count to 5 must grow with them.
constexpr unsigned kUnitStrings[] = {930, 928, 929, 1251, 1252};
constexpr eVxUnit kUnits[] = {VxUnitMillimeter, VxUnitCentimeter, VxUnitMeter, VxUnitFoot, VxUnitInch};

}  // namespace

// ---------------------------------------------------------------- photos

CPhotoComboBox::CPhotoComboBox(VxProject* project, QWidget* parent)
    : QComboBox(parent), m_pFilter(new VxTestFilter(&MapsPixels)) {
  SetProject(project);
}

CPhotoComboBox::~CPhotoComboBox() {
  RemoveFromNotifyParent();
  delete m_pFilter;
}

void CPhotoComboBox::SetProject(VxProject* project) {
  if (project != nullptr) SetPhotoList(project->GetPhotoList());
}

void CPhotoComboBox::SetPhotoList(VxPhotoList* list) {
  m_pList = list;
  ChangeNotifyParent(list);
  Build();
}

void CPhotoComboBox::SetFilter(VxFilter* filter) {
  // Setting the present filter again must not delete the object that is about to be kept.
  if (filter == m_pFilter) return;
  delete m_pFilter;
  m_pFilter = filter;
}

void CPhotoComboBox::Build() {
  const QSignalBlocker quiet(this);
  // An empty list empties the box too: no photo that is gone can be chosen.
  clear();
  if (m_pList == nullptr) return;
  for (const VxPhoto* photo = m_pList->First(); photo != nullptr; photo = photo->Next())
    if (m_pFilter == nullptr || m_pFilter->Test(photo)) addItem(QString::fromStdString(VxPhotoEntryText(*photo)));
  // Qt makes the first entry added to an empty box the current one; this takes that back so that
  // nothing counts as chosen.
  setCurrentIndex(-1);
}

unsigned CPhotoComboBox::GetSelPhotoId() const { return VxPhotoEntryId(EntryText(*this).toStdString()); }

VxPhoto* CPhotoComboBox::GetSelPhoto() const {
  const unsigned id = GetSelPhotoId();
  return id != 0 && m_pList != nullptr ? m_pList->Find(id) : nullptr;
}

// A photo without an entry, for instance one the filter rejects, leaves the selection as it is.
void CPhotoComboBox::SelectPhoto(const VxPhoto* photo) {
  if (photo == nullptr) return;
  const int index = FindEntryStartingWith(*this, QString::fromStdString(VxPhotoEntryText(*photo)));
  if (index >= 0) setCurrentIndex(index);
}

void CPhotoComboBox::SelectPhoto(unsigned id) {
  if (m_pList != nullptr) SelectPhoto(m_pList->Find(id));
}

void CPhotoComboBox::Notify(VxNotifyEvent* event) {
  if (event->GetKind() == eVxNotifyDestroyed) {
    m_pList = nullptr;
    RemoveFromNotifyParent();
  }
  // The id exists only in the entry text, so it must be read before Build clears the box.
  const unsigned chosen = GetSelPhotoId();
  Build();
  const QSignalBlocker quiet(this);
  if (chosen != 0) SelectPhoto(chosen);
}

// ---------------------------------------------------------------- Spherons

CSpheronComboBox::CSpheronComboBox(QWidget* parent) : QComboBox(parent) {}

CSpheronComboBox::~CSpheronComboBox() { RemoveFromNotifyParent(); }

void CSpheronComboBox::SetProject(VxProject* project) {
  if (project != nullptr) SetSpheronList(project->GetSpheronList());
}

void CSpheronComboBox::SetSpheronList(VxSpheronList* list) {
  m_pList = list;
  ChangeNotifyParent(list);
  Build();
}

std::string CSpheronComboBox::GetString(const VxSpheron* spheron) {
  return spheron != nullptr ? VxSpheronEntryText(*spheron) : std::string();
}

void CSpheronComboBox::Build() {
  const QSignalBlocker quiet(this);
  clear();
  if (m_pList == nullptr) return;
  for (const VxSpheron* spheron = m_pList->First(); spheron != nullptr; spheron = spheron->Next())
    addItem(QString::fromStdString(GetString(spheron)));
  setCurrentIndex(-1);
}

void CSpheronComboBox::SelectSpheron(const VxSpheron* spheron) {
  if (spheron == nullptr) return;
  const int index = findText(QString::fromStdString(GetString(spheron)));
  if (index >= 0) setCurrentIndex(index);
  // The id is kept even when no entry matches, so a later event can still select the pair.
  m_nChosenId = spheron->GetId();
}

void CSpheronComboBox::SelectSpheron(unsigned id) {
  m_nChosenId = id;
  if (m_pList == nullptr) return;
  if (const VxSpheron* spheron = m_pList->Find(id)) SelectSpheron(spheron);
}

// Also stores the id read from the box, which is the one Notify selects again after a rebuild.
VxSpheron* CSpheronComboBox::GetSelSpheron() {
  m_nChosenId = VxLeadingId(EntryText(*this).toStdString());
  return m_nChosenId != 0 && m_pList != nullptr ? m_pList->Find(m_nChosenId) : nullptr;
}

void CSpheronComboBox::Notify(VxNotifyEvent* event) {
  if (event->GetKind() == eVxNotifyDestroyed) {
    m_pList = nullptr;
    RemoveFromNotifyParent();
  }
  Build();
  const QSignalBlocker quiet(this);
  if (m_nChosenId != 0) SelectSpheron(m_nChosenId);
}

// ---------------------------------------------------------------- units

int FillComboWithUnits(QComboBox* combo) {
  if (combo == nullptr) return 0;
  const int selected = combo->currentIndex();
  for (unsigned id : kUnitStrings) combo->addItem(QString::fromStdString(VxGuiText(id)));
  // Adding to an empty box would select entry 0; an index of -1 from before is put back.
  combo->setCurrentIndex(selected);  // filling chooses nothing
  return 1;
}

// The table index is used as the entry index, so the box must hold just these five units in table
// order. A unit outside the table changes nothing.
void SelectUnit(QComboBox* combo, eVxUnit unit) {
  if (combo == nullptr) return;
  for (int i = 0; i < 5; ++i)
    if (kUnits[i] == unit) combo->setCurrentIndex(i);
}

eVxUnit GetSelectedUnit(const QComboBox* combo) {
  const int index = combo != nullptr ? combo->currentIndex() : -1;
  return index >= 0 && index < 5 ? kUnits[index] : VxUnitMeter;
}

// Compares with the strings of the current GUI texts; a text that matches none counts as metre.
eVxUnit GetSelectedUnit(const std::string& text) {
  for (int i = 0; i < 5; ++i)
    if (text == VxGuiText(kUnitStrings[i])) return kUnits[i];
  return VxUnitMeter;
}

std::string GetUnitLanguageString(eVxUnit unit) {
  for (int i = 0; i < 5; ++i)
    if (kUnits[i] == unit) return VxGuiText(kUnitStrings[i]);
  return {};
}
