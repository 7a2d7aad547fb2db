#pragma once
// What the Qt views of the tool dialogs over a set of faces share: the
// group "1. Flächen selektieren" (the selection button that ends the
// dialog for the CAD host's selection, the number of selected faces and
// their box) and the row of OK and "Abbrechen".

#include <QString>

class QDialog;
class QGroupBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace cadhost {
class DialogModel;
}

namespace vexatools {

QString VxToolText(const char* utf8);

// Names a control by its dialog id, as the tests and scripts find it.
template <class T>
T* VxToolNamed(T* widget, int id) {
  widget->setObjectName(QString("ctrl%1").arg(id));
  return widget;
}

struct VxFaceSelectionGroup {
  QGroupBox* group = nullptr;
  QPushButton* select = nullptr;  // 7519
  QLabel* faces = nullptr;        // 7537
  QLabel* low = nullptr;          // 7538
  QLabel* high = nullptr;         // 7539
  QLabel* extent = nullptr;       // 7540
};

// The group with its intro text, not yet placed in a layout.
VxFaceSelectionGroup MakeFaceSelectionGroup(QWidget* parent, const QString& intro);
// Shows the model's fields "faces", "boxMin", "boxMax" and "extent".
void ShowFaceSelection(const VxFaceSelectionGroup& group, const cadhost::DialogModel& model);

struct VxOkCancelRow {
  QPushButton* ok = nullptr;      // 1, the default button
  QPushButton* cancel = nullptr;  // 2
};

// OK and "Abbrechen" at the right of a new row at the end of root.
VxOkCancelRow AddOkCancelRow(QDialog* dialog, QVBoxLayout* root);

}  // namespace vexatools
