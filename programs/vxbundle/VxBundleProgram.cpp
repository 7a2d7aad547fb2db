// The program vxbundle (VxBundleProgram.h).

#include "programs/vxbundle/VxBundleProgram.h"

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "adjust/runner/KloaderEngine.h"
#include "compute/orient/VXBundleAdjustBatch.h"
#include "compute/orient/VxKalibCameraQualityInfo.h"
#include "compute/project/VxProject.h"
#include "core/base/VxFormatText.h"
#include "core/base/VxPathHelpers.h"
#include "core/base/VxUnits.h"
#include "core/model/VxCameraList.h"

namespace {

const char* const kUsage =
    "usage: vxbundle [--write] [--repeat N] [--engine-dir DIR] [--time-limit SECONDS] [--kloader PROGRAM]\n"
    "                [--calibrate CAMERA_ID [--calibrate-parts c,pp,radial]] PROJECT.pro\n";

// The settings as parsed, with the defaults for options not given. An empty engine directory is
// not passed on to the bundle.
struct Arguments {
  bool write = false;
  int repeats = 0;
  std::string engineDirectory;
  double timeLimit = 0;
  std::string kloader;
  std::string project;
  unsigned int calibrate = 0;  // the camera to calibrate, 0 none
  // The parameter groups calibrated: camera constant, principal point,
  // radial distortion.
  bool constant = true, principalPoint = true, radial = true;
  // The three flags are true by default, so they cannot tell whether the option was given; Parse
  // needs that to refuse it without a camera.
  bool partsGiven = false;
};

// "c,pp,radial" or a part of it.
bool ParseParts(const std::string& list, Arguments& a) {
  // The list replaces the default instead of adding to it: "pp" leaves only the principal point.
  // The flags are changed even when the list is refused, which does no harm as Parse then gives
  // up.
  a.constant = a.principalPoint = a.radial = false;
  std::size_t begin = 0;
  // With <= the empty part after a last comma is still looked at and refused. "c,pp" gives the
  // parts at 0 and 2 and ends with begin at 5; "c," comes back with begin at 2, finds an empty
  // part and fails.
  while (begin <= list.size()) {
    // find returns npos after the last comma, which min turns into the end of the list.
    const std::size_t end = std::min(list.find(',', begin), list.size());
    const std::string part = list.substr(begin, end - begin);
    if (part == "c")
      a.constant = true;
    else if (part == "pp")
      a.principalPoint = true;
    else if (part == "radial")
      a.radial = true;
    else
      return false;
    begin = end + 1;
  }
  return a.constant || a.principalPoint || a.radial;
}

// Takes the text only as a whole: "3" is a number, "3x" is not, as parsing stops before the x.
// Empty text, leading blanks, a plus sign and values out of range fail too.
template <class T>
bool Number(const char* text, T& value) {
  const char* end = text + std::strlen(text);
  const auto parsed = std::from_chars(text, end, value);
  return parsed.ec == std::errc() && parsed.ptr == end;
}

// False with a reason for bad arguments.
bool Parse(int argc, const char* const* argv, Arguments& a, std::string& why) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // The argument after this one, null at the end of the line. A branch that uses it steps over
    // it with its own ++i.
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (arg == "--write") {
      a.write = true;
    } else if (arg == "--repeat") {
      if (!value || !Number(value, a.repeats) || a.repeats < 0) {
        why = "--repeat needs a count";
        return false;
      }
      ++i;
    } else if (arg == "--time-limit") {
      // Written as a negation so that "nan", which from_chars accepts, is refused too; timeLimit <
      // 0 would let it through.
      if (!value || !Number(value, a.timeLimit) || !(a.timeLimit >= 0)) {
        why = "--time-limit needs seconds";
        return false;
      }
      ++i;
    } else if (arg == "--calibrate") {
      // 0 stands for no calibration and so cannot be a camera here. A minus sign already fails in
      // Number, because the type is unsigned.
      if (!value || !Number(value, a.calibrate) || a.calibrate == 0) {
        why = "--calibrate needs a camera number";
        return false;
      }
      ++i;
    } else if (arg == "--calibrate-parts") {
      if (!value || !ParseParts(value, a)) {
        why = "--calibrate-parts needs a list of c, pp and radial";
        return false;
      }
      a.partsGiven = true;
      ++i;
    } else if (arg == "--engine-dir" || arg == "--kloader") {
      if (!value || !*value) {
        why = arg + " needs a path";
        return false;
      }
      (arg == "--kloader" ? a.kloader : a.engineDirectory) = value;
      ++i;
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A lone "-" does not come here; it is taken as the project name.
      why = "unknown option " + arg;
      return false;
    } else if (!a.project.empty()) {
      why = "more than one project";
      return false;
    } else {
      a.project = arg;
    }
  }
  if (a.project.empty()) {
    why = "no project";
    return false;
  }
  // Checked after the loop, so the two options may come in either order.
  if (a.partsGiven && a.calibrate == 0) {
    why = "--calibrate-parts needs --calibrate";
    return false;
  }
  return true;
}

// Set by the signal handler and polled by the cancel predicate. The handler does nothing but
// store, since little else is allowed inside a signal handler.
std::atomic<bool> gInterrupted{false};
extern "C" void OnInterrupt(int) { gInterrupted.store(true); }

// Without the blanks and line ends around it.
std::string Trimmed(const char* text) {
  std::string s(text);
  const std::size_t first = s.find_first_not_of(" \r\n");
  // Text of blanks only has to leave here, as substr would throw for a start at npos. Otherwise "
  // 12 \n" has its first character at 1 and its last at 2, which gives "12".
  if (first == std::string::npos) return std::string();
  return s.substr(first, s.find_last_not_of(" \r\n") - first + 1);
}

// What the result dialog would show of the accepted result.
struct Figures {
  int photos = 0;
  int iterations = 0;
  int unknowns = 0;
  double sigma0 = 0;
  int control = 0;
  std::vector<VxPoint> points;  // control points, then new points
  // The calibration, when one was asked for and the engine returned it.
  bool calibrated = false;
  VXKalibCamera calibration;
  double quality = 0;
};

// The calibrated camera: each value with its standard deviation (a value
// held fixed without one), the correlations of the calibrated parameters and
// the calibration's grade.
void ReportCalibration(std::ostream& out, const Figures& f) {
  const VxCamera& camera = f.calibration.GetAdjustedCamera();
  const VxCamera& sigma = f.calibration.GetSigmaCamera();
  out << "camera      " << camera.GetId() << " \"" << camera.GetName().chars() << "\" calibrated\n";
  // The name is padded to 11 characters and a blank, so the values line up with those of Report.
  // The deviation s is ignored for a value that was not estimated.
  auto line = [&out](const char* name, double value, double s, bool estimated, const char* unit) {
    out << VxFormatText("%-11s %.6g", name, value);
    if (estimated)
      out << VxFormatText(" +- %.2g", s);
    else
      out << " (fixed)";
    out << unit << '\n';
  };
  line("c", camera.c, sigma.c, f.calibration.PrincipalDistanceEstimated(), " mm");
  line("xh", camera.xh, sigma.xh, f.calibration.PrincipalPointEstimated(), " mm");
  line("yh", camera.yh, sigma.yh, f.calibration.PrincipalPointEstimated(), " mm");
  line("a1", camera.a1, sigma.a1, f.calibration.RadialDistortionEstimated(), "");
  line("a2", camera.a2, sigma.a2, f.calibration.RadialDistortionEstimated(), "");
  out << VxFormatText("%-11s %.6g mm\n", "r0", camera.r0);
  out << "correlations\n" << f.calibration.GetCorrelationMatrix(String("\n")).chars();
  out << VxFormatText("quality     %.2f\n", f.quality);
}

// The deviations come in project units and are scaled by toMillimetres. The new points are what
// remains after the control points: 120 points with 20 control are shown as 100 new.
void Report(std::ostream& out, const Figures& f, int projectPhotos, const String& project, double toMillimetres) {
  out << "project     " << VxGetFilename(project) << '\n';
  out << "photos      " << f.photos << " of " << projectPhotos << '\n';
  out << "iterations  " << f.iterations << '\n';
  out << "sigma0      " << VxFormatText("%.5f", f.sigma0) << " mm\n";
  out << "unknowns    " << f.unknowns << '\n';
  out << "points      " << f.points.size() << " (" << f.control << " control, " << f.points.size() - f.control
      << " new), standard deviations in mm:\n";
  out << VxFormatText("%8s %10s %10s %10s %5s\n", "#", "sX", "sY", "sZ", "code");
  for (const VxPoint& p : f.points)
    out << VxFormatText("%8u %10.2f %10.2f %10.2f %5s\n", p.GetId(), p.Dx * toMillimetres, p.Dy * toMillimetres,
                        p.Dz * toMillimetres, p.GetControlFlagsAs123());
}

}  // namespace

// The first failure ends the program with its own status. Results go to out, progress and errors
// to err, so the report can be redirected alone.
int VxBundleProgramMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  Arguments args;
  std::string why;
  if (!Parse(argc, argv, args, why)) {
    err << "vxbundle: " << why << '\n' << kUsage;
    return VX_BUNDLE_USAGE;
  }
  VxProject project;
  if (!project.Read(args.project.c_str())) {
    err << "vxbundle: " << args.project << " cannot be read as a project\n";
    return VX_BUNDLE_CANNOT_READ;
  }

  // The camera may be missing from the list until the cameras are generated from the project, so
  // it is looked up a second time before it is refused.
  if (args.calibrate != 0 && !project.GetCameraList()->Find(args.calibrate)) {
    project.GenerateCamerasFromProject(true);
    if (!project.GetCameraList()->Find(args.calibrate)) {
      err << "vxbundle: " << args.project << " has no camera " << args.calibrate << '\n' << kUsage;
      return VX_BUNDLE_USAGE;
    }
  }
  // The camera to calibrate is a setting of the run, not of the project:
  // the project keeps its own.
  const int ownCalibration = project.GetProjectSettings().m_nBundleKamera;
  // Without --calibrate this is 0, so a camera chosen in the project is not calibrated in this run
  // either.
  project.GetProjectSettings().m_nBundleKamera = static_cast<int>(args.calibrate);

  KloaderEngineOptions engine;
  engine.program = args.kloader;
  VXBundleAdjustBatch bundle(&project, MakeKloaderEngineRunner(engine));
  bundle.SetRepeats(args.repeats);
  bundle.SetWallTimeLimit(args.timeLimit);
  // Without --write nothing beside the project changes: no protocol, no
  // camera file.
  bundle.SetLogOption(args.write);
  bundle.SetCameraUpdateOption(args.write);
  if (!args.engineDirectory.empty()) bundle.SetEngineDirectory(args.engineDirectory);
  // A reference to the bundle's own object: the choices have to be made before DoBundle. They hold
  // whether or not a camera is calibrated, as all three are on by default.
  VXKalibCamera& calibration = bundle.GetKalibCamera();
  calibration.m_nPrincipalDistance = args.constant ? 1 : 0;
  calibration.m_nPrincipalPoint = args.principalPoint ? 1 : 0;
  calibration.m_nRadial = args.radial ? 1 : 0;
  // Cleared before the handler is installed, so an interrupt from an earlier call in this process
  // cannot cancel the new run.
  gInterrupted = false;
  struct sigaction interrupt {
  }, previous{};
  // The structure starts zeroed, so SA_RESTART is not set and a blocking call can return early
  // with EINTR on an interrupt.
  interrupt.sa_handler = OnInterrupt;
  sigemptyset(&interrupt.sa_mask);
  ::sigaction(SIGINT, &interrupt, &previous);
  // The handler only leaves a mark; the run ends when the bundle asks here.
  bundle.SetCancelPredicate([] { return gInterrupted.load(); });
  // The loader's notice comes after the engine has moved on: a fast run may
  // have removed "KAVRIN.MSG" before it is read, and then there is nothing
  // to show.
  bundle.SetProgressCallback([&err](const KavrinMsgTag& m) {
    if (!Trimmed(m.Iteration).empty())
      err << "iteration " << Trimmed(m.Iteration) << "  sigma0 " << Trimmed(m.Sigma0) << '\n';
  });
  // Only the two error states are reported, any other is passed over in silence.
  bundle.SetStatusCallback([&err](const VxBundleStatusInfo& s) {
    if (s.m_eStatus == BundleStatusSetupError || s.m_eStatus == BundleStatusEngineError)
      err << "vxbundle: the engine " << (s.m_eStatus == BundleStatusSetupError ? "could not start" : "failed") << " ("
          << s.m_nErrorCode << ")\n";
  });
  Figures figures;
  bundle.SetResultCallback([&figures](VXBundleAdjust& b) {
    VxBundleAdjustResult& r = b.GetResult();
    // A later result replaces an earlier one completely. Without this the points would be appended
    // to those of the call before.
    figures = Figures{};
    figures.photos = b.GetOrientPhotos()->Count();
    figures.iterations = r.m_nIterations;
    figures.unknowns = r.m_nUnknowns;
    figures.sigma0 = r.m_dSigma0;
    figures.control = r.m_ControlPoints.Count();
    // The order matters to the report, which lists the points as they are stored here.
    for (const VxPointList* list : {&r.m_ControlPoints, &r.m_NewPoints})
      for (const VxPoint* p = list->First(); p; p = p->Next()) figures.points.push_back(*p);
    figures.calibrated = b.GetKalibCamera().IsValid();
    // The grade is computed here because it needs the adjustment itself, which is at hand only
    // inside the callback.
    if (figures.calibrated) {
      figures.calibration = b.GetKalibCamera();
      figures.quality = VxKalibCameraQualityInfo(&b).m_dTotal;
    }
  });

  const bool accepted = bundle.DoBundle();
  ::sigaction(SIGINT, &previous, nullptr);
  // Put back before any return and before the project is saved, or the camera of this run would
  // end up in the project file.
  project.GetProjectSettings().m_nBundleKamera = ownCalibration;
  if (!accepted) {
    err << "vxbundle: no result for " << args.project << '\n';
    return VX_BUNDLE_NO_RESULT;
  }
  // The unit factor times 1000 leads to millimetres: with a factor of 1 a deviation of 0.0005 is
  // printed as 0.50.
  Report(out, figures, project.GetPhotoList()->Count(), String(args.project.c_str()),
         GetUnitFactor(project.GetUnit()) * 1000.0);
  if (args.calibrate != 0) {
    if (figures.calibrated) {
      ReportCalibration(out, figures);
    } else {
      // The report of the adjustment is already out at this point, but the missing calibration
      // still counts as a failure and the project is not saved below.
      err << "vxbundle: the engine returned no calibration of camera " << args.calibrate << '\n';
      return VX_BUNDLE_NO_RESULT;
    }
  }
  // Comes last, so this save is reached only with an accepted result and, if one was asked for, a
  // calibration.
  if (args.write && !project.Write(args.project.c_str(), true)) {
    err << "vxbundle: " << args.project << " could not be saved\n";
    return VX_BUNDLE_CANNOT_WRITE;
  }
  return VX_BUNDLE_OK;
}
