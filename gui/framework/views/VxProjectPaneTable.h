#pragma once
// Which views the project window shows for the class of the tree's
// selection: one row per tree class, naming the upper pane's view, a photo
// filter on it, and what the lower pane shows (the 3-D view with its point
// filter, or a thumbnail view in its mode). A new kind of tree item gets its
// panes by a new row. Plain data; CProjectFrame carries the rows out.

enum class VxPanePhotoFilter { All, DigitalOnly, NotDigital };
enum class VxLowerPane { Keep, CooGraphic, Thumbnails };
enum class VxThumbnailMode { Photos, Rectified, Panorama };

struct VxProjectPaneRow {
  int treeClass = 0;
  // The panes are made anew only when the selection's class changed (a list
  // view stays on when another item of its group is chosen).
  bool onlyWhenClassChanged = false;
  const char* upperView = nullptr;  // class name for the view factory
  VxPanePhotoFilter photoFilter = VxPanePhotoFilter::All;
  VxLowerPane lower = VxLowerPane::Keep;
  // CooGraphic: the points shown (0 no planes, 1 no photos and planes, 2 active planes).
  int cooFilter = 0;
  // Thumbnails: the view's class name and its mode.
  const char* thumbnailView = nullptr;
  VxThumbnailMode thumbnailMode = VxThumbnailMode::Photos;
  // The selected point cloud becomes the document's current one first.
  bool selectsPointCloud = false;
};

class VxProjectPaneTable {
 public:
  // The row of a tree class, or null for a class that leaves the panes as
  // they are (0: nothing selected).
  static const VxProjectPaneRow* Find(int treeClass);
};
