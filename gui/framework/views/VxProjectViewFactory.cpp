/*
 * Creates views by class name from a table of factories shared by the functions here. The table
 * fills itself with the built-in views at first use, so a later registration replaces or removes a
 * built-in one. Creation falls back to a placeholder, so the caller gets a view either way.
 */
#include "gui/framework/views/VxProjectViewFactory.h"

#include "gui/framework/views/CCooGraphicView.h"
#include "gui/framework/views/CPlaceholderView.h"
#include "gui/framework/views/CProjectListViews.h"
#include "gui/framework/views/CRectifiedListViews.h"

#include <QHash>

namespace {

QHash<QString, VxProjectViewFactory>& Factories() {
  static QHash<QString, VxProjectViewFactory> factories = [] {
    QHash<QString, VxProjectViewFactory> built;
    // Fills the local table, not Factories(), whose static is still being initialised here;
    // calling back into it would re-enter that initialisation.
    const auto add = [&built](const QString& name, VxProjectViewFactory factory) {
      built.insert(name, std::move(factory));
    };
    VxAddProjectListViews(add);
    VxAddRectifiedListViews(add);
    VxAddCooGraphicView(add);
    return built;
  }();
  return factories;
}

}  // namespace

void VxRegisterProjectView(const QString& className, VxProjectViewFactory factory) {
  if (factory)
    Factories().insert(className, std::move(factory));
  else
    Factories().remove(className);
}

bool VxHasProjectView(const QString& className) { return Factories().contains(className); }

CVexaView* VxCreateProjectView(const QString& className, CVexaDoc* doc, QWidget* parent) {
  const auto found = Factories().constFind(className);
  // A factory that returns null is treated like a missing one and leads to the placeholder.
  CVexaView* view = found != Factories().constEnd() ? (*found)(doc, parent) : nullptr;
  if (view == nullptr) view = new CPlaceholderView(className, doc, parent);
  // Set last, so it overrides a name given by the factory; VxViewClassName reads it back.
  view->setObjectName(className);
  return view;
}

QString VxViewClassName(const QWidget* view) { return view != nullptr ? view->objectName() : QString(); }

QString VxViewNotAvailableText() { return QString::fromUtf8("Diese Ansicht ist in dieser Version nicht verfügbar."); }
