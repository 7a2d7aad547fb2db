#pragma once
// Drop-down choosers of a photo and of a Spheron pair. Entries begin with
// the object's id; the choosers rebuild on every event of their list and
// keep the chosen id. Rebuilding sends no selection signal: owners hear the
// user's choices through the combo box's own signals.

#include "core/base/VxStandardNotifier.h"
#include "core/base/VxUnits.h"

#include <QComboBox>

#include <string>

class VxFilter;
class VxPhoto;
class VxPhotoList;
class VxProject;
class VxSpheron;
class VxSpheronList;

class CPhotoComboBox : public QComboBox, public VxObserver {
  Q_OBJECT

 public:
  // The default filter passes photos whose pixels map to image coordinates
  // (a measured réseau, or the pixel frame of a digital photo).
  explicit CPhotoComboBox(VxProject* project = nullptr, QWidget* parent = nullptr);
  ~CPhotoComboBox() override;

  void SetProject(VxProject* project);
  void SetPhotoList(VxPhotoList* list);
  VxPhotoList* GetPhotoList() const { return m_pList; }
  // Takes ownership (null: every photo); the entries follow at the next
  // event or SetPhotoList.
  void SetFilter(VxFilter* filter);

  unsigned GetSelPhotoId() const;
  VxPhoto* GetSelPhoto() const;
  void SelectPhoto(const VxPhoto* photo);
  void SelectPhoto(unsigned id);

 protected:
  void Notify(VxNotifyEvent* event) override;

 private:
  void Build();

  VxPhotoList* m_pList = nullptr;
  VxFilter* m_pFilter = nullptr;
};

class CSpheronComboBox : public QComboBox, public VxObserver {
  Q_OBJECT

 public:
  explicit CSpheronComboBox(QWidget* parent = nullptr);
  ~CSpheronComboBox() override;

  void SetProject(VxProject* project);
  void SetSpheronList(VxSpheronList* list);
  static std::string GetString(const VxSpheron* spheron);
  void SelectSpheron(const VxSpheron* spheron);
  void SelectSpheron(unsigned id);
  VxSpheron* GetSelSpheron();
  unsigned GetChosenId() const { return m_nChosenId; }

 protected:
  void Notify(VxNotifyEvent* event) override;

 private:
  void Build();

  VxSpheronList* m_pList = nullptr;
  unsigned m_nChosenId = 0;
};

// The length units of a combo box: millimetre, centimetre, metre, foot, inch.
int FillComboWithUnits(QComboBox* combo);
void SelectUnit(QComboBox* combo, eVxUnit unit);
eVxUnit GetSelectedUnit(const QComboBox* combo);
eVxUnit GetSelectedUnit(const std::string& text);
std::string GetUnitLanguageString(eVxUnit unit);
