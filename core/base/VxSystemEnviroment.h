#pragma once
// Two process-wide settings the host program sets at start-up: the operating
// system and the running mode. (The class name keeps its historic spelling.)

enum eOperatingSystem : int {
  eOperatingSystemUnknown = 0,
};

enum eVexaRunningMode : int {
  eVexaRunningModeUnknown = 0,
  eVexaRunningModeStandalone = 1,  // the standalone program
  eVexaRunningModeAutoCad = 4,     // inside the CAD host
};

class VxSystemEnviroment {
 public:
  static eOperatingSystem GetOperatingSystem();
  static void SetOperatingSystem(eOperatingSystem os);
  static eVexaRunningMode GetRunningMode();
  static void SetRunningMode(eVexaRunningMode mode);

 private:
  VxSystemEnviroment() = delete;
};
