#pragma once
// The status events of the bundle driver (VXBundleAdjust::GuiShowStatus):
// what happened, and the photo, counts, progress or error code that go with
// it. A user interface shows them; the driver does not use the answer.

class VxPhoto;

enum eBundleStatus : int {
  BundleStatusNone = 0,
  BundleStatusPhotoTooFewImos = 2,   // photo: a selected photo with fewer than 4 measurements is left out
  BundleStatusLoadImos = 3,          // loading the orientation measurements
  BundleStatusVwsStart = 4,          // forward intersection over all photos starts
  BundleStatusVwsProgress = 5,       // position, total
  BundleStatusVwsDone = 6,           // count1 valid points, count2 rejected points
  BundleStatusLokalSystemStart = 7,  // computing the local coordinate system
  BundleStatusLokalSystemDone = 8,   // local coordinate system computed
  BundleStatusAobIncorrect = 9,      // the distance observations are not correct
  BundleStatusTooLittleInfo = 10,    // too little information; the run is tried all the same
  BundleStatusTooFewControl = 11,    // too few control points; they are removed
  BundleStatusRunStart = 12,         // the run starts
  BundleStatusReadResult = 14,       // reading the result file
  BundleStatusRunEnd = 15,           // the run has ended
  BundleStatusSetupError = 16,       // error code: set-up error of the engine run
  BundleStatusEngineError = 17,      // error code: error of the engine
};

class VxBundleStatusInfo {
 public:
  explicit VxBundleStatusInfo(eBundleStatus status = BundleStatusNone) : m_eStatus(status) {}
  VxBundleStatusInfo(const VxBundleStatusInfo&) = default;
  VxBundleStatusInfo& operator=(const VxBundleStatusInfo&) = default;
  virtual ~VxBundleStatusInfo() = default;

  static VxBundleStatusInfo Photo(eBundleStatus status, VxPhoto* photo) {
    VxBundleStatusInfo info(status);
    info.m_pPhoto = photo;
    return info;
  }
  static VxBundleStatusInfo Counts(eBundleStatus status, int count1, int count2) {
    VxBundleStatusInfo info(status);
    info.m_nCount1 = count1;
    info.m_nCount2 = count2;
    return info;
  }
  static VxBundleStatusInfo Progress(int position, int total) {
    VxBundleStatusInfo info(BundleStatusVwsProgress);
    info.m_nPosition = position;
    info.m_nTotal = total;
    return info;
  }
  static VxBundleStatusInfo Error(eBundleStatus status, int code) {
    VxBundleStatusInfo info(status);
    info.m_nErrorCode = code;
    return info;
  }

  eBundleStatus m_eStatus = BundleStatusNone;
  VxPhoto* m_pPhoto = nullptr;  // not owned
  int m_nCount1 = 0;
  int m_nCount2 = 0;
  int m_nPosition = 0;
  int m_nTotal = 0;
  int m_nErrorCode = 0;
};
