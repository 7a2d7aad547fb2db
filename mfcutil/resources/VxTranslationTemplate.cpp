/*
 * Builds the XML text of a translation template from a module's table, and wraps this in a
 * command-line tool that picks the module by name. Names, language and German texts are escaped
 * before they enter the XML.
 */
#include "mfcutil/resources/VxTranslationTemplate.h"

namespace {

QString Escaped(const QString& text) { return text.toHtmlEscaped(); }

}  // namespace

QString VxTranslationTemplate(const VxResourceModule& module, const QString& language) {
  QString ts = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n<TS version=\"2.1\"");
  if (!language.isEmpty()) ts += QStringLiteral(" language=\"%1\"").arg(Escaped(language));
  ts += QStringLiteral(" sourcelanguage=\"de_DE\">\n<context>\n    <name>%1</name>\n")
            .arg(Escaped(QString::fromUtf8(module.Name())));
  for (const VxResourceString& s : module.Table()) {
    // The German text goes in last, so its own placeholders survive: "Kann das Bild %1 nicht
    // laden." keeps its %1, which a further arg call would replace.
    ts += QStringLiteral(
              "    <message>\n        <source>%1</source>\n        <extracomment>%2</extracomment>\n"
              "        <translation type=\"unfinished\"></translation>\n    </message>\n")
              .arg(s.id)
              .arg(Escaped(QString::fromUtf8(s.german)));
  }
  ts += QStringLiteral("</context>\n</TS>\n");
  return ts;
}

int VxTranslationTemplateTool(const std::vector<const VxResourceModule*>& modules, int argc, const char* const* argv,
                              std::ostream& out, std::ostream& err) {
  // argv[0] is the program's name, so one or two real arguments give 2 or 3.
  if (argc < 2 || argc > 3) {
    err << "usage: vexats MODULE [LOCALE] > MODULE_CODE.ts\n"
           "Writes the translation template of a module (for example: vexats VexaMFC en_US).\n";
    return 2;
  }
  for (const VxResourceModule* module : modules) {
    if (module->Name() != argv[1]) continue;
    out << VxTranslationTemplate(*module, argc == 3 ? QString::fromUtf8(argv[2]) : QString()).toStdString();
    // A failed write also ends with status 1.
    return out ? 0 : 1;
  }
  err << "vexats: unknown module " << argv[1] << "; known:";
  for (const VxResourceModule* module : modules) err << " " << module->Name();
  err << "\n";
  return 1;
}
