#pragma once
// The seven pages of the settings sheet. Process-wide settings: Allgemein
// (Common), Bilder (Digital) and Farben (Colour). The active project:
// Messschranken (Limits), Orientierung (Orient), Manipulation (Extras) and
// CAD; without a project their per-project controls are disabled. The
// accuracy unit and the Manipulation buttons change the project at once
// (Cancel does not undo them).

#include "core/model/VxCameraList.h"
#include "gui/framework/settings/CVexaPropertyPage.h"
#include "gui/framework/settings/VxManipulationBackup.h"

#include <memory>

class CColourPicker;
class CHistoryCombo;
class QComboBox;
class QRadioButton;
class VxCameraChoice;
class VxProject;

class CPropPageSettingsCommon : public CVexaPropertyPage {
 public:
  CPropPageSettingsCommon();
  ~CPropPageSettingsCommon() override;
  void SetDefaultValues() override;
  bool EnableDefaultButton() override { return true; }
  VxCameraChoice* CameraChoice() const { return m_pCameraChoice.get(); }
  const VxCameraList& CameraList() const { return m_CameraList; }

  // Button 1612 (camera file) and 1613 (réseau file; with Ctrl the
  // project's réseaus are saved instead).
  void OnCameraFileButton();
  void OnReseauButton();

 protected:
  void OnInitDialog() override;
  bool DoDataExchange(bool save) override;

 private:
  void ReadCameraFile();
  void OnCameraFileSelected(int index);

  VxCameraList m_CameraList;
  std::unique_ptr<VxCameraChoice> m_pCameraChoice;
  CHistoryCombo* m_pCameraFiles = nullptr;
  QComboBox* m_pExif = nullptr;
};

class CPropPageSettingsDigital : public CVexaPropertyPage {
 public:
  CPropPageSettingsDigital();
  void SetDefaultValues() override;
  bool EnableDefaultButton() override { return true; }

 protected:
  void OnInitDialog() override;
  bool DoDataExchange(bool save) override;

 private:
  void SetRadios();
  void ApplyPrintEnabling();
};

class CPropertyPageColour : public CVexaPropertyPage {
 public:
  CPropertyPageColour();
  void SetDefaultValues() override;
  bool EnableDefaultButton() override { return true; }
  void OnOK() override;
  CColourPicker* Picker(int id) const;

 protected:
  void OnInitDialog() override;
};

class CPropPageSettingsLimits : public CVexaPropertyPage {
 public:
  CPropPageSettingsLimits();
  void SetDefaultValues() override;
  bool EnableDefaultButton() override;

 protected:
  void OnInitDialog() override;
  bool DoDataExchange(bool save) override;
};

class CPropPageSettingsOrient : public CVexaPropertyPage {
 public:
  CPropPageSettingsOrient();
  void SetDefaultValues() override;
  bool EnableDefaultButton() override;

 protected:
  void OnInitDialog() override;
  bool DoDataExchange(bool save) override;
};

// The project actions act at once, as their texts promise; the destructive
// ones ask first, naming what goes. Cancelling the sheet puts back what any
// of them changed.
class CPropPageSettingsExtras : public CVexaPropertyPage {
 public:
  CPropPageSettingsExtras();

  void OnOK() override;
  void OnCancel() override;

  void OnDeleteComputedPoints();
  void OnDeleteAllPoints();
  void OnResetOrientations();
  void OnGenerateCameraList();
  void OnChangePhotoPath();
  void OnManageThumbnails();
  void OnCheckObjectPoints();

 protected:
  void OnInitDialog() override;

 private:
  // With Ctrl: every image measurement of the project and its photos.
  void DeleteImageMeasurementsOnCtrl();
  // The question before deleting points; true to go on.
  bool AskDeletePoints(bool computedOnly);

  VxManipulationBackup m_Backup;
};

class CPropPageSettingsCAD : public CVexaPropertyPage {
 public:
  CPropPageSettingsCAD();
  void SetDefaultValues() override;
  bool EnableDefaultButton() override;

  void OnFolderButton();
  void OnFormatPointText();

 protected:
  void OnInitDialog() override;
  bool DoDataExchange(bool save) override;

 private:
  void ApplyEnabling();
  void SelectFormat(int code);
  void CreateLabelEditor();

  QWidget* m_pLabelEditor = nullptr;
};
