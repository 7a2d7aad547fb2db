#pragma once
// The base of the settings sheet's pages. A page edits the sheet's working
// copy (m_pSettings). It is filled from the copy when it is first shown and
// writes its controls back into the copy whenever it is left and when the
// sheet is accepted; a page shown again is not refilled. Controls carry
// their numbers as object names.
//
// Number fields: formatted ones ("%d [min]") show the format and read the
// leading number of their text (0 without one); plain ones refuse text
// that is not a number with "Bitte geben Sie eine Zahl ein." and keep the
// page open. A spin (CSpinButtons) reads the controls, adds its step on the
// up arrow or subtracts it, applies its limits and writes the fields back:
// the spin itself keeps no value.

#include <QString>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <limits>

class CDlgSettings;
class CVexaSettings;
class VxGeneralVexaSettings;
class VxProject;
class VxProjectSettings;
class QCheckBox;
class QGridLayout;
class QLineEdit;
class QToolButton;

// Up and down arrows without a value of their own.
class CSpinButtons : public QWidget {
  Q_OBJECT

 public:
  explicit CSpinButtons(QWidget* parent = nullptr);
  void StepUp() { emit Stepped(true); }
  void StepDown() { emit Stepped(false); }

 signals:
  void Stepped(bool up);
};

class CVexaPropertyPage : public QWidget {
  Q_OBJECT

 public:
  explicit CVexaPropertyPage(const QString& title, QWidget* parent = nullptr);
  ~CVexaPropertyPage() override;

  const QString& Title() const { return m_Title; }
  // The page's values to their defaults; nothing here.
  virtual void SetDefaultValues() {}
  // Whether the sheet's reset button serves this page; false here.
  virtual bool EnableDefaultButton() { return false; }

  // The page becomes the current one: filled on the first time, the reset
  // button enabled for it.
  virtual void OnSetActive();
  // The page is left: its controls into the copy; false keeps it open.
  virtual bool OnKillActive() { return UpdateData(true); }
  // The sheet is accepted (after OnKillActive of the current page).
  virtual void OnOK() {}
  // The sheet is cancelled: what the page changed at once goes back.
  virtual void OnCancel() {}
  bool IsInitialised() const { return m_bInitialised; }

  // Controls ↔ copy (save: controls into the copy); false when a plain
  // number field refused its text.
  bool UpdateData(bool save);

  // Plain numbers; false (after the message, the field focused) when the
  // text is not a number. Other dialogs' plain fields use them too.
  static bool ExchangeNumber(bool save, QLineEdit* edit, int& value);
  static bool ExchangeNumber(bool save, QLineEdit* edit, double& value);

  CVexaSettings* m_pSettings = nullptr;
  CDlgSettings* m_pSheet = nullptr;

 protected:
  // Builds nothing; fills the controls. Pages extend it.
  virtual void OnInitDialog() { UpdateData(false); }
  virtual bool DoDataExchange(bool /*save*/) { return true; }

  // ---- control helpers
  template <class T = QWidget>
  T* Control(int id) const {
    return findChild<T*>(QString::number(id));
  }
  void Enable(std::initializer_list<int> ids, bool enable);
  // Named controls placed into the page's grid (row, column, column span).
  QLineEdit* AddEdit(int id, int row, int column, int span = 1);
  QCheckBox* AddCheck(int id, const QString& text, int row, int column = 0, int span = 3);
  CSpinButtons* AddSpin(int id, int row, int column);
  void AddLabel(int id, const QString& text, int row, int column = 0, int span = 1);
  QGridLayout* Grid() const { return m_pGrid; }

  // ---- data exchange helpers
  static void Exchange(bool save, QCheckBox* check, int& value);
  static void ExchangeFormatted(bool save, QLineEdit* edit, int& value, const QString& format);
  static void ExchangeFormatted(bool save, QLineEdit* edit, double& value, const QString& format);

  // A spin over a field of the copy: read, step, limit, write back.
  template <class T>
  void ConnectSpin(CSpinButtons* spin, std::function<T&()> field, T step, T low,
                   T high = std::numeric_limits<T>::max()) {
    connect(spin, &CSpinButtons::Stepped, this, [this, field, step, low, high](bool up) {
      if (!m_pSettings || !UpdateData(true)) return;
      T& target = field();
      T value = up ? target + step : target - step;
      if (value < low) value = low;
      if (value > high) value = high;
      target = value;
      UpdateData(false);
    });
  }

  // The copy's parts (the copy must be set).
  VxGeneralVexaSettings& General() const;
  VxProjectSettings& ProjectSettings() const;
  // The copy's project; null without one.
  VxProject* Project() const;

 private:
  QString m_Title;
  QGridLayout* m_pGrid = nullptr;
  bool m_bInitialised = false;
};
