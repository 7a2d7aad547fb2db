#pragma once
// Photo windows of a document: each photo has at most one; opening it again
// leaves the open one. The image is loaded before the window opens; a photo
// whose image cannot be loaded gets no window and the message "Kann das
// Bild %1 nicht laden.". Every function returns 1 when the photo has its
// window afterwards, else 0 (null document, template or photo included).

class CVexaDoc;
class CVexaDocTemplate;
class VxPhoto;

int CreatePhotoWindow(CVexaDoc* doc, CVexaDocTemplate* tmpl, VxPhoto* photo);
// The photo of that id of the document's project.
int CreatePhotoWindow(CVexaDoc* doc, CVexaDocTemplate* tmpl, unsigned int photoId);
// The orthophoto of that id.
int CreateOrthoPhotoWindow(CVexaDoc* doc, CVexaDocTemplate* tmpl, unsigned int id);
// With the photo-window template.
int CreatePhotoWindow(CVexaDoc* doc, VxPhoto* photo);

// Opens the windows that were open when the project was saved (digital
// photos, then panoramas, with screen flags), when the settings ask for it,
// and puts them where they were; the number of windows opened.
int RestorePhotoWindows(CVexaDoc* doc);
int RestorePhotoWindows(CVexaDoc* doc, CVexaDocTemplate* tmpl);

// The photo's property sheet ("Eigenschaften von Bild %u"); on OK the
// photo's list announces the change. photoFlag: the id is a photo's (else
// an orthophoto's). Interactive only. 0.
int PhotoPropertiesDlg(CVexaDoc* doc, unsigned int id, int photoFlag);
int PhotoPropertiesDlg(CVexaDoc* doc, VxPhoto* photo);
