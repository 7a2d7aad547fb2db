/*
 * Lets a widget and its parents share one context menu, one command and one property sheet. Each
 * walk follows parentWidget() and calls a hook on every widget that also carries CGraphBaseClass;
 * the empty hooks here let a class override just what it needs. For the menu, entries are
 * collected first, and the integer in the chosen one is then sent along the same widgets. For the
 * sheet, pages are appended, shown modally and released with the result.
 */
#include "gui/chart/CGraphBaseClass.h"

#include "gui/chart/CGraphWnd.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

CGraphBaseClass::MenuRunner g_MenuRunner;

QWidget* NextInChain(QWidget* widget) { return widget->parentWidget(); }

}  // namespace

CGraphWnd* CGraphBaseClass::GetGraphWnd() const {
  // The class itself is no QWidget, so the cast goes across to the widget side of the full object.
  // An object that is no widget yields null and skips the loop.
  auto* self = dynamic_cast<QWidget*>(const_cast<CGraphBaseClass*>(this));
  for (QWidget* w = self; w != nullptr; w = NextInChain(w)) {
    if (auto* chart = qobject_cast<CGraphWnd*>(w)) return chart;
  }
  return nullptr;
}

void CGraphBaseClass::AppendMenuItems(QMenu*) {}
void CGraphBaseClass::OnGraphCommand(int) {}
void CGraphBaseClass::AppendPropertyPage(CGraphPropertySheet*) {}
void CGraphBaseClass::ReleasePropertyPage(int) {}

void CGraphBaseClass::ForEachInChain(QWidget* widget, const std::function<void(CGraphBaseClass&)>& visit) {
  for (QWidget* w = widget; w != nullptr; w = NextInChain(w)) {
    if (auto* member = dynamic_cast<CGraphBaseClass*>(w)) visit(*member);
  }
}

void CGraphBaseClass::SetMenuRunner(MenuRunner runner) { g_MenuRunner = std::move(runner); }

void CGraphBaseClass::RunContextMenu(QWidget* widget, const QPoint& global) {
  QMenu menu(widget);
  ForEachInChain(widget, [&](CGraphBaseClass& member) { member.AppendMenuItems(&menu); });
  QAction* chosen = g_MenuRunner ? g_MenuRunner(menu, global) : menu.exec(global);
  if (chosen == nullptr || !chosen->isEnabled()) return;
  bool ok = false;
  const int command = chosen->data().toInt(&ok);
  // An entry whose data does not convert to an integer carries no command and is dropped.
  if (ok) BroadcastCommand(widget, command);
}

void CGraphBaseClass::BroadcastCommand(QWidget* widget, int command) {
  // A command may delete windows of the chain; collect first.
  std::vector<QPointer<QWidget>> chain;
  for (QWidget* w = widget; w != nullptr; w = NextInChain(w)) {
    if (dynamic_cast<CGraphBaseClass*>(w) != nullptr) chain.emplace_back(w);
  }
  for (const QPointer<QWidget>& w : chain) {
    // QPointer turns null when its widget is destroyed, so members deleted by an earlier handler
    // are passed over.
    if (w) dynamic_cast<CGraphBaseClass*>(w.data())->OnGraphCommand(command);
  }
}

int CGraphBaseClass::RunPropertySheet(QWidget* widget) {
  CGraphPropertySheet sheet(widget);
  ForEachInChain(widget, [&](CGraphBaseClass& member) { member.AppendPropertyPage(&sheet); });
  const int result = sheet.exec();
  // Runs after Cancel too, because members delete their pages here. The sheet must still exist at
  // this point, otherwise it would already have destroyed the pages as its children.
  ForEachInChain(widget, [&](CGraphBaseClass& member) { member.ReleasePropertyPage(result); });
  if (result == QDialog::Accepted) {
    auto* self = dynamic_cast<CGraphBaseClass*>(widget);
    CGraphWnd* chart = self != nullptr ? self->GetGraphWnd() : nullptr;
    if (chart != nullptr) chart->UpdateWindows(~0ul);
  }
  return result;
}

// Pages and sheet.

CGraphPage::CGraphPage(int id, const QString& caption, QWidget* parent) : QWidget(parent), m_Caption(caption) {
  setObjectName(QString::number(id));
}

CGraphPropertySheet::CGraphPropertySheet(QWidget* parent) : QDialog(parent), m_pTabs(new QTabWidget(this)) {
  setWindowTitle(QStringLiteral("Eigenschaften"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
  connect(buttons, &QDialogButtonBox::accepted, this, &CGraphPropertySheet::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CGraphPropertySheet::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pTabs);
  layout->addWidget(buttons);
}

void CGraphPropertySheet::AddPage(CGraphPage* page) { m_pTabs->addTab(page, page->Caption()); }

int CGraphPropertySheet::PageCount() const { return m_pTabs->count(); }

CGraphPage* CGraphPropertySheet::Page(int index) const { return qobject_cast<CGraphPage*>(m_pTabs->widget(index)); }

void CGraphPropertySheet::accept() {
  for (int i = 0; i < PageCount(); ++i) {
    CGraphPage* page = Page(i);
    if (page != nullptr && !page->Validate()) {
      // The first page that refuses comes to the front, and returning without QDialog::accept()
      // keeps the sheet open.
      m_pTabs->setCurrentIndex(i);
      return;
    }
  }
  QDialog::accept();
}
