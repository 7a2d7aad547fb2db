// The program vxbundle (VxBundleProgram.h).

#include "tools/vxbundle/VxBundleProgram.h"

#include <signal.h>

#include <atomic>
#include <charconv>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "compute/orient/VXBundleAdjustBatch.h"
#include "compute/project/VxProject.h"
#include "core/base/VxFormatText.h"
#include "core/base/VxPathHelpers.h"
#include "core/base/VxUnits.h"
#include "tools/vxbundle/KloaderEngine.h"

namespace {

const char* const kUsage =
    "usage: vxbundle [--write] [--repeat N] [--engine-dir DIR] [--time-limit SECONDS] [--kloader PROGRAM] "
    "PROJECT.pro\n";

// The defaults stand for options not given; an empty project is how Parse notices that none was
// named.
struct Arguments
{
    bool write = false;
    int repeats = 0;
    std::string engineDirectory;
    double timeLimit = 0;
    std::string kloader;
    std::string project;
};

// The whole text must be the number: "5x", " 5", "+5" and an empty text fail, as does a value too
// large for T. from_chars ignores the locale, so the decimal sign is a point.
template <class T>
bool Number(const char* text, T& value)
{
    const char* end = text + std::strlen(text);
    const auto parsed = std::from_chars(text, end, value);
    return parsed.ec == std::errc() && parsed.ptr == end;
}

// False with a reason for bad arguments.
bool Parse(int argc, const char* const* argv, Arguments& a, std::string& why)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Null after the last argument, so an option that lacks its value is refused instead of
        // reading past the end.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--write") {
            a.write = true;
        } else if (arg == "--repeat") {
            if (!value || !Number(value, a.repeats) || a.repeats < 0) {
                why = "--repeat needs a count";
                return false;
            }
            // Steps over the value, which would otherwise be taken for the project.
            ++i;
        } else if (arg == "--time-limit") {
            // Written as a negated >= so that "nan", which from_chars accepts, is refused as well.
            if (!value || !Number(value, a.timeLimit) || !(a.timeLimit >= 0)) {
                why = "--time-limit needs seconds";
                return false;
            }
            ++i;
        } else if (arg == "--engine-dir" || arg == "--kloader") {
            if (!value || !*value) {
                why = arg + " needs a path";
                return false;
            }
            (arg == "--kloader" ? a.kloader : a.engineDirectory) = value;
            ++i;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" does not come here, as the size test lets it through as a project name.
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
    return true;
}

// The signal handler does nothing but set this flag; the cancel predicate given to the bundle
// reads it.
std::atomic<bool> gInterrupted{false};
extern "C" void OnInterrupt(int) { gInterrupted.store(true); }

// Without the blanks and line ends around it.
std::string Trimmed(const char* text)
{
    std::string s(text);
    // For " 12 \r\n" first is 1 and the last other character is at 2, so two characters are kept.
    // A text of blanks only has no first and gives an empty string.
    const std::size_t first = s.find_first_not_of(" \r\n");
    if (first == std::string::npos)
        return std::string();
    return s.substr(first, s.find_last_not_of(" \r\n") - first + 1);
}

// What the result dialog would show of the accepted result.
struct Figures
{
    int photos = 0;
    int iterations = 0;
    int unknowns = 0;
    double sigma0 = 0;
    int control = 0;
    std::vector<VxPoint> points;  // control points, then new points
};

// Only the standard deviations of the points are scaled by toMillimetres; sigma0 is printed as the
// result holds it.
void Report(std::ostream& out, const Figures& f, int projectPhotos, const String& project, double toMillimetres)
{
    out << "project     " << VxGetFilename(project) << '\n';
    out << "photos      " << f.photos << " of " << projectPhotos << '\n';
    out << "iterations  " << f.iterations << '\n';
    out << "sigma0      " << VxFormatText("%.5f", f.sigma0) << " mm\n";
    out << "unknowns    " << f.unknowns << '\n';
    // New points are what is left after the control points: 12 points with 4 control print as "12
    // (4 control, 8 new)".
    out << "points      " << f.points.size() << " (" << f.control << " control, " << f.points.size() - f.control
        << " new), standard deviations in mm:\n";
    out << VxFormatText("%8s %10s %10s %10s %5s\n", "#", "sX", "sY", "sZ", "code");
    for (const VxPoint& p : f.points)
        out << VxFormatText("%8u %10.2f %10.2f %10.2f %5s\n", p.GetId(), p.Dx * toMillimetres, p.Dy * toMillimetres,
                            p.Dz * toMillimetres, p.GetControlFlagsAs123());
}

}  // namespace

// Parses, reads the project, runs the bundle, reports and, with --write, saves. Each step that
// fails ends the program with its own exit code and a message on err, so out carries nothing but
// the report of an accepted result.
int VxBundleProgramMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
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

    KloaderEngineOptions engine;
    engine.program = args.kloader;
    // The bundle works on the project through its address, so project is declared first and
    // outlives it.
    VXBundleAdjustBatch bundle(&project, MakeKloaderEngineRunner(engine));
    bundle.SetRepeats(args.repeats);
    bundle.SetWallTimeLimit(args.timeLimit);
    // Without --write nothing beside the project changes: no protocol, no
    // camera file.
    bundle.SetLogOption(args.write);
    bundle.SetCameraUpdateOption(args.write);
    if (!args.engineDirectory.empty())
        bundle.SetEngineDirectory(args.engineDirectory);
    // Cleared before the handler goes in, so an interrupt from an earlier call in the same process
    // does not cancel this run.
    gInterrupted = false;
    // The earlier handling of SIGINT is kept in previous and put back right after DoBundle, so an
    // interrupt during the report or the save acts as it did before the call.
    struct sigaction interrupt {}, previous {};
    interrupt.sa_handler = OnInterrupt;
    sigemptyset(&interrupt.sa_mask);
    ::sigaction(SIGINT, &interrupt, &previous);
    bundle.SetCancelPredicate([] { return gInterrupted.load(); });
    // The loader's notice comes after the engine has moved on: a fast run may
    // have removed "KAVRIN.MSG" before it is read, and then there is nothing
    // to show.
    bundle.SetProgressCallback([&err](const KavrinMsgTag& m) {
        if (!Trimmed(m.Iteration).empty())
            err << "iteration " << Trimmed(m.Iteration) << "  sigma0 " << Trimmed(m.Sigma0) << '\n';
    });
    // Only the two error states are told to the user; other states pass in silence.
    bundle.SetStatusCallback([&err](const VxBundleStatusInfo& s) {
        if (s.m_eStatus == BundleStatusSetupError || s.m_eStatus == BundleStatusEngineError)
            err << "vxbundle: the engine " << (s.m_eStatus == BundleStatusSetupError ? "could not start" : "failed")
                << " (" << s.m_nErrorCode << ")\n";
    });
    Figures figures;
    // Copies the figures out of the bundle while its result is at hand, for the report after the
    // run.
    bundle.SetResultCallback([&figures](VXBundleAdjust& b) {
        VxBundleAdjustResult& r = b.GetResult();
        // Starting afresh keeps the points from piling up if the callback comes more than once;
        // the last result counts.
        figures = Figures{};
        figures.photos = b.GetOrientPhotos()->Count();
        figures.iterations = r.m_nIterations;
        figures.unknowns = r.m_nUnknowns;
        figures.sigma0 = r.m_dSigma0;
        figures.control = r.m_ControlPoints.Count();
        // Control points go in first, the order in which the table lists them.
        for (const VxPointList* list : {&r.m_ControlPoints, &r.m_NewPoints})
            for (const VxPoint* p = list->First(); p; p = p->Next())
                figures.points.push_back(*p);
    });

    const bool accepted = bundle.DoBundle();
    ::sigaction(SIGINT, &previous, nullptr);
    // Without an accepted result there is neither a report nor a save, even with --write.
    if (!accepted) {
        err << "vxbundle: no result for " << args.project << '\n';
        return VX_BUNDLE_NO_RESULT;
    }
    // Deviations are in the project's unit; a unit factor of 0.01 gives a scale of 10, so 0.02 is
    // shown as 0.20 mm.
    Report(out, figures, project.GetPhotoList()->Count(), String(args.project.c_str()),
           GetUnitFactor(project.GetUnit()) * 1000.0);
    // Saves over the file that was read. The report is already out by then, so the figures are not
    // lost when saving fails.
    if (args.write && !project.Write(args.project.c_str(), true)) {
        err << "vxbundle: " << args.project << " could not be saved\n";
        return VX_BUNDLE_CANNOT_WRITE;
    }
    return VX_BUNDLE_OK;
}
