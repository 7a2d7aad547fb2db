/*
 * Builds the widgets that the face dialogs share and fills their labels from a dialog model.
 * MakeFaceSelectionGroup and AddOkCancelRow return plain pointers into widgets that belong to
 * their Qt parent, so the structs own nothing and hold good only while that parent lives. No
 * signals are connected here; that is left to the caller. ShowFaceSelection copies the texts once,
 * so it has to be called again after the model changes.
 */
#include "cad/tools/VxToolViewParts.h"

#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "cadhost/editor/DialogModel.h"

namespace vexatools {

QString VxToolText(const char* utf8) { return QString::fromUtf8(utf8); }

VxFaceSelectionGroup MakeFaceSelectionGroup(QWidget* parent, const QString& intro) {
  VxFaceSelectionGroup g;
  g.group = new QGroupBox(VxToolText("1. Flächen selektieren"), parent);
  QGroupBox* box = g.group;
  auto* grid = new QGridLayout(box);
  auto* text = new QLabel(intro, box);
  text->setWordWrap(true);
  grid->addWidget(text, 0, 0, 1, 2);
  g.select = VxToolNamed(new QPushButton(VxToolText("Objekte selektieren"), box), 7519);
  // A push button in a QDialog is auto-default unless told otherwise, and Enter would then press
  // it when it has the focus, in place of OK.
  g.select->setAutoDefault(false);
  grid->addWidget(g.select, 1, 0, 1, 2);
  grid->addWidget(new QLabel(VxToolText("Selektierte Flächen: "), box), 2, 0);
  g.faces = VxToolNamed(new QLabel(box), 7537);
  grid->addWidget(g.faces, 2, 1);
  grid->addWidget(new QLabel(VxToolText("Umhüllende um alle selektierten Flächen:"), box), 3, 0, 1, 2);
  grid->addWidget(new QLabel(VxToolText("Vordere linke untere Ecke:"), box), 4, 0);
  g.low = VxToolNamed(new QLabel(box), 7538);
  grid->addWidget(g.low, 4, 1);
  grid->addWidget(new QLabel(VxToolText("Hintere rechte obere Ecke:"), box), 5, 0);
  g.high = VxToolNamed(new QLabel(box), 7539);
  grid->addWidget(g.high, 5, 1);
  grid->addWidget(new QLabel(VxToolText("Breite * Länge * Tiefe:"), box), 6, 0);
  g.extent = VxToolNamed(new QLabel(box), 7540);
  grid->addWidget(g.extent, 6, 1);
  return g;
}

// Needs a group made by MakeFaceSelectionGroup, since the labels are used without a null check.
// The texts are shown as the model formats them.
void ShowFaceSelection(const VxFaceSelectionGroup& group, const cadhost::DialogModel& model) {
  group.faces->setText(QString::fromStdString(model.field("faces")));
  group.low->setText(QString::fromStdString(model.field("boxMin")));
  group.high->setText(QString::fromStdString(model.field("boxMax")));
  group.extent->setText(QString::fromStdString(model.field("extent")));
}

VxOkCancelRow AddOkCancelRow(QDialog* dialog, QVBoxLayout* root) {
  VxOkCancelRow row;
  auto* buttons = new QHBoxLayout;
  row.ok = VxToolNamed(new QPushButton("OK", dialog), 1);
  row.ok->setDefault(true);
  row.cancel = VxToolNamed(new QPushButton(VxToolText("Abbrechen"), dialog), 2);
  row.cancel->setAutoDefault(false);
  // The stretch comes before the buttons and takes the spare width, which pushes them to the right
  // edge.
  buttons->addStretch(1);
  buttons->addWidget(row.ok);
  buttons->addWidget(row.cancel);
  root->addLayout(buttons);
  return row;
}

}  // namespace vexatools
