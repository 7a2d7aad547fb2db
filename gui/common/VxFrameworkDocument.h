#pragma once
// What the command facade needs of a document: its class name (the facade
// takes only the project documents' class, "CVexaDoc"), its project, and the
// document operations the commands start. The document classes implement it.

#include <QString>

class VxPhoto;
class VxProject;

class VxFrameworkDocument {
 public:
  virtual ~VxFrameworkDocument();

  // The document's run-time class name.
  virtual const char* RuntimeClassName() const = 0;
  // The document's project; null when it has none.
  virtual VxProject* GetProject() const = 0;

  // Starts loading the thumbnails of the project's photos.
  virtual bool LoadThumbnails() = 0;
  // Opens the photo in the document's image window.
  virtual bool OpenPhotoWindow(VxPhoto* photo) = 0;
  // Saves the document as its own save command does.
  virtual bool Save() = 0;
  // Adds an image file to the project as a new photo.
  virtual bool AddPhotoToProject(const QString& imageFile) = 0;
  // Asks for a file of the kind (eVexaFiletype) and loads it into the
  // project.
  virtual bool LoadVexaFile(int fileKind) = 0;
};

// The class name of the project documents.
inline constexpr const char* kVexaDocClassName = "CVexaDoc";
