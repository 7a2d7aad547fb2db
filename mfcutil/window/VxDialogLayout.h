#pragma once
// Layout mends shared by the dialogs and pages:
// - group boxes laid over grid cells get those cells as their own content,
//   so the title never covers the first row and no field stays outside;
// - labels with a mnemonic ("&Größe:") get the field beside them as buddy,
//   or lose the "&" where there is none, so no "&" is ever shown;
// - a tab widget shows every tab title whole.
// An application-wide filter applies the label mend to every window shown.

#include <QObject>

class QGridLayout;
class QLabel;
class QTabWidget;
class QWidget;

class VxDialogLayout {
 public:
  // Every QGroupBox without a layout of its own in grid takes the widgets
  // that lie within its cells into a grid of its own (same relative rows
  // and columns). Returns the number of widgets moved.
  static int NestGroupBoxes(QGridLayout* grid);

  // The text with its mnemonic marks removed ("&&" stays one "&").
  static QString WithoutMnemonic(const QString& text);
  // True when the text marks a mnemonic (a single "&" before a character).
  static bool HasMnemonic(const QString& text);
  // Every label below root that marks a mnemonic and has no buddy gets the
  // input beside it (the field of its form row, the next widget to its
  // right in a grid or box layout) as buddy, or loses the mark.
  static void LinkMnemonicLabels(QWidget* root);

  // The tabs keep their whole titles: no eliding, and the widget is at
  // least as wide as its tab bar wants.
  static void ShowWholeTabTitles(QTabWidget* tabs);

  // Installs (once) an application-wide filter that runs
  // LinkMnemonicLabels on each window when it is shown.
  static void InstallMnemonicFilter();
};
