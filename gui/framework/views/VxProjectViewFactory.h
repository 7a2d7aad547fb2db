#pragma once
// The panes of the project window come from factories keyed by the view's
// class name. A view carries its class name as its object name, so the
// project window asks for "exactly this class" by name (a derived view has
// its own name). A class whose factory is not registered (a view of a part
// not in this build) gets a placeholder that carries the intended name and
// says that the view is not available.

#include <QString>

#include <functional>

class CVexaDoc;
class CVexaView;
class QWidget;

using VxProjectViewFactory = std::function<CVexaView*(CVexaDoc* doc, QWidget* parent)>;

// Registers (or replaces; an empty factory removes) the factory of a class.
void VxRegisterProjectView(const QString& className, VxProjectViewFactory factory);
bool VxHasProjectView(const QString& className);
// A new view of the class (a placeholder when no factory is registered),
// its object name the class name.
CVexaView* VxCreateProjectView(const QString& className, CVexaDoc* doc, QWidget* parent = nullptr);
// The class name a view was created under ("" for null).
QString VxViewClassName(const QWidget* view);
// The text of the placeholder.
QString VxViewNotAvailableText();
