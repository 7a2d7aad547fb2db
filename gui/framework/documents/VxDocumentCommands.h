#pragma once
// The command facade's operations on documents (new, open, insert, the
// active document), put into the facade's slots by VxRegisterDocuments.

class QString;
class VxFrameworkDocument;

// A new document through the project template, its project switched in;
// null without the template or when it fails ("Error CreateNewVexaDocument").
VxFrameworkDocument* VxCreateNewVexaDocument();
// The file opened as a document; null when it cannot be read.
VxFrameworkDocument* VxOpenVexaDocument(const QString& path);
// Asks for a project file (a surveying instrument's job database is
// converted first) and merges it into the document's project, then starts
// its thumbnail pass. False (with a beep) when nothing was merged.
bool VxInsertVexaDocument(VxFrameworkDocument* into);

// Fills the facade's document slots.
void VxRegisterDocuments();
