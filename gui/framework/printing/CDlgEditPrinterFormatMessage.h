#pragma once
// The editor of one print mask: the mask text (1652), a list of the 20
// tokens (1988) with "Einfügen" (1585) appending the chosen token, and a live
// example (1696). OK copies the edited formatter back into the caller's,
// stores the mask into its setting and writes all settings to the registry
// at once; Cancel changes nothing.

#include "gui/framework/printing/CPrintMessageFormater.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

// The six mask settings, by index.
enum VxPrintMask : int {
  OverviewHeader = 0,
  OverviewFooter = 1,
  OverviewPhoto = 2,
  SingleviewHeader = 3,
  SingleviewFooter = 4,
  SingleviewPhoto = 5
};
// The registry name of a mask setting ("OverviewHeader" ...).
const char* VxPrintMaskName(int index);
String VxGetPrintMask(int index);
// Stores the mask in the live settings and writes all settings to the registry.
void VxStorePrintMask(int index, const String& mask);

class CDlgEditPrinterFormatMessage : public QDialog {
 public:
  explicit CDlgEditPrinterFormatMessage(QWidget* parent = nullptr);
  ~CDlgEditPrinterFormatMessage() override;

  // Set by the caller before OnInitDialog.
  void SetSource(CPrintMessageFormater* source) { m_pSource = source; }
  void SetTarget(int maskIndex) { m_nTarget = maskIndex; }
  void SetCaption(const QString& caption) { m_Caption = caption; }

  // Fills the controls from the source formatter.
  void OnInitDialog();
  int DoModal();
  // "Einfügen": the selected token at the end of the mask.
  void OnInsert();
  void accept() override;

  const CPrintMessageFormater& GetFormatter() const { return m_Formatter; }

 private:
  void OnMaskChanged();

  QComboBox* m_pTokens;
  QLineEdit* m_pMask;
  QLineEdit* m_pExample;
  QString m_Caption;
  CPrintMessageFormater m_Formatter;
  CPrintMessageFormater* m_pSource = nullptr;
  int m_nTarget = -1;
};
