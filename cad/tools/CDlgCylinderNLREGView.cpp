/*
 * Builds the cylinder regression dialog and links it to a model that is driven by named string
 * fields. The point list works directly on the points of the model's cylinder, so model and
 * cylinder must outlive the dialog. Typed parameters stay in the edits until takeOver pushes them
 * into the model, which happens before the deviations are calculated and before OK closes the
 * dialog. The vector check box writes to the model at once.
 */
#include "cad/tools/CDlgCylinderNLREGView.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>
#include <utility>
#include <vector>

#include "cad/tools/VxAcDbNLRCylinder.h"
#include "mfcutil/coordlist/CCoordListCtrlBase.h"

namespace vexatools {

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

// Names a widget after its control id, so 7568 becomes "ctrl7568" and can be looked up by that
// name.
template <class T>
T* Named(T* widget, int id) {
  widget->setObjectName(QString("ctrl%1").arg(id));
  return widget;
}

const eVxPointRWMask kColumns[] = {VxRWX, VxRWY, VxRWZ, VxRWDx, VxRWEnd};

}  // namespace

std::unique_ptr<QDialog> MakeCylinderNLREGView(CDlgCylinderNLREG& model, QWidget* parent) {
  auto dialog = std::make_unique<QDialog>(parent);
  QDialog* d = dialog.get();
  d->setObjectName("CDlgCylinderNLREG");
  d->setWindowTitle(U("Ausgeglichener Zylinder mit nichtlinearer Regression"));
  auto* root = new QVBoxLayout(d);

  auto* list = Named(new CCoordListCtrlBase(nullptr, d), 7568);
  list->SetFormat(kColumns);
  list->SetCoordList(&model.Cylinder()->m_Points, false);
  list->EnableInplaceEdit(0);
  list->DoInitialUpdate();
  list->setMinimumSize(420, 200);
  root->addWidget(list, 1);

  auto* select = Named(new QPushButton(U("1. Punkte in der Zeichnung selektieren"), d), 7569);
  auto* copy = Named(new QPushButton(U("2. NLREG Programm in die Zwischenablage kopieren"), d), 7570);
  for (QPushButton* b : {select, copy}) {
    // Push buttons in a QDialog are auto-default and would take the Enter key when focused; this
    // leaves Enter to the OK button.
    b->setAutoDefault(false);
    root->addWidget(b);
  }
  auto* hint = new QLabel(U("3. NLREG laufen lassen und die Ergebnisse eintragen: (Alle Nachkommastellen!)"), d);
  hint->setWordWrap(true);
  root->addWidget(hint);

  auto* grid = new QGridLayout;
  const std::pair<int, const char*> parameters[] = {
      {7571, "R"}, {7572, "X0"}, {7573, "Y0"}, {7574, "Vx"}, {7575, "Vy"}};
  std::vector<std::pair<QLineEdit*, std::string>> edits;
  int row = 0;
  for (const auto& [id, name] : parameters) {
    grid->addWidget(new QLabel(U(name), d), row, 0);
    auto* edit = Named(new QLineEdit(QString::fromStdString(model.field(name)), d), id);
    grid->addWidget(edit, row++, 1);
    edits.emplace_back(edit, name);
  }
  root->addLayout(grid);

  auto* calc = Named(new QPushButton(U("4. Abweichungen berechnen"), d), 7576);
  calc->setAutoDefault(false);
  root->addWidget(calc);
  auto* vectors = new QHBoxLayout;
  auto* draw = Named(new QCheckBox(U("Abweichungen zeich."), d), 7577);
  draw->setChecked(model.field("vectors") == "1");
  auto* scale = Named(new QLineEdit(QString::fromStdString(model.field("vectorScale")), d), 7578);
  vectors->addWidget(draw);
  vectors->addWidget(scale);
  root->addLayout(vectors);
  // The scale joins the parameters so that takeOver checks it as well. It must be added before the
  // lambda below, which copies the vector.
  edits.emplace_back(scale, "vectorScale");

  auto* ok = Named(new QPushButton(U("5. Zylinder zeichnen"), d), 1);
  ok->setDefault(true);
  root->addWidget(ok);

  // Takes the edits over; false (the edit focused) for one that is no number.
  const auto takeOver = [&model, edits] {
    // Stops at the first value the model refuses. Those before it have already been stored: with a
    // bad "Y0", the new "R" and "X0" are in the model.
    for (const auto& [edit, name] : edits) {
      if (!model.setField(name, edit->text().trimmed().toStdString())) {
        edit->setFocus();
        edit->selectAll();
        return false;
      }
    }
    return true;
  };
  QObject::connect(draw, &QCheckBox::toggled, d, [&model](bool on) { model.setField("vectors", on ? "1" : "0"); });
  // "copy" and "calc" act as commands sent through setField; their value is empty.
  QObject::connect(copy, &QPushButton::clicked, d, [&model] { model.setField("copy", ""); });
  QObject::connect(calc, &QPushButton::clicked, d, [&model, takeOver, list] {
    // A refused edit stops the calculation, so it does not run on a half-updated set of
    // parameters.
    if (!takeOver()) return;
    model.setField("calc", "");
    // Repaints the rows after the calculation, since the list was not given a new set of points.
    list->viewport()->update();
  });
  QObject::connect(select, &QPushButton::clicked, d, [d] { d->done(CDlgCylinderNLREG::kViewResultSelect); });
  QObject::connect(ok, &QPushButton::clicked, d, [d, takeOver] {
    if (takeOver()) d->accept();
  });
  // The list lets go of the points before they go.
  QObject::connect(d, &QObject::destroyed, list, [list] { list->SetCoordList(nullptr, false); });
  return dialog;
}

}  // namespace vexatools
