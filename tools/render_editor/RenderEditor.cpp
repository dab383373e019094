// Draws the editor without a window, as a player would see it, to PNG. Usage:
//   render_editor [--flavor NAME] [--view compact|expanded|perform] [--side front|back] [--dual]
//                 [--source FOLLOW|WAVE|PLAY] OUT.png
//   render_editor --all DIR    every flavour in compact front, back and perform and in expanded
//                              front and back, TWIN and SCREAM dual, the back with each SOURCE,
//                              and DIR/contact-sheet.png of them all
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ContactSheet.h"
#include "FilterEngine/Params.h"
#include "platform/igraphics/core/IGraphics.h"
#include "plugin/Vantrel.h"
#include "plugin/editor/FlavorTheme.h"

namespace {

// The position of a name is the value given to the SOURCE parameter, so the order matters, and
// there must be at least fe::kNumSources names.
constexpr const char* kSourceNames[] = {"FOLLOW", "WAVE", "PLAY"};
constexpr int kTimedDraws = 7;

// The values index kViewNames, and --view casts an index back to this type, so both lists must
// keep the same order.
enum class ViewMode { Compact, Expanded, Perform };
constexpr const char* kViewNames[] = {"compact", "expanded", "perform"};

// The defaults are what a bare OUT.png draws. EveryViewByFlavor fills the fields by position, so
// reordering them would change its views.
struct View {
  int flavor = fe::kFlavorCream;
  ViewMode mode = ViewMode::Expanded;
  bool back = false;
  bool dual = false;
  int source = -1;  // -1: the parameter's default

  // Every setting that differs between the views of --all has to show up here, or one PNG would
  // overwrite another in the shared folder. TWIN, dual, expanded, back gives
  // twin-dual-expanded-back.png. Perform leaves the side out.
  std::string FileName() const {
    std::string name = vantrel_ui::kFlavorNames[flavor];
    if (dual) name += "-dual";
    name += std::string("-") + kViewNames[static_cast<int>(mode)];
    if (mode != ViewMode::Perform) name += back ? "-back" : "-front";
    if (source >= 0) name += std::string("-") + kSourceNames[source];
    // Taking unsigned char matters: tolower is undefined for negative char values.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name + ".png";
  }

  std::string Caption() const {
    std::string caption = vantrel_ui::kFlavorNames[flavor];
    if (dual) caption += " dual";
    caption += std::string(" ") + kViewNames[static_cast<int>(mode)];
    if (mode != ViewMode::Perform) caption += back ? " back" : " front";
    if (source >= 0) caption += std::string(" ") + kSourceNames[source];
    return caption;
  }
};

// Render calls this before it opens the window, so the editor comes up with these settings in
// place. Dual sets both switches whatever the flavour is.
void Configure(Vantrel& plug, const View& view) {
  plug.GetParam(fe::kFlavor)->Set(view.flavor);
  if (view.dual) {
    plug.GetParam(fe::kTwinDual)->Set(1.0);
    plug.GetParam(fe::kScreamDual)->Set(1.0);
  } else {
    plug.GetParam(fe::kTwinDual)->Set(0.0);
    plug.GetParam(fe::kScreamDual)->Set(0.0);
  }
  if (view.source >= 0) plug.GetParam(fe::kSource)->Set(view.source);
  plug.SetExpanded(view.mode == ViewMode::Expanded);
  plug.SetPerformMode(view.mode == ViewMode::Perform);
  plug.SetShowBack(view.back);
}

// Processor time of this thread: on a busy machine it stays close to what the draw costs, where
// the wall clock adds every wait for a core.
double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  // 2 s and 500,000,000 ns give 2000 + 500 = 2500 ms.
  return now.tv_sec * 1e3 + now.tv_nsec * 1e-6;
}

// Draws the view into path; when drawTimesMs is given, also times further whole-frame draws.
bool Render(const View& view, const std::string& path, std::vector<double>* drawTimesMs = nullptr) {
  // A new plug-in for each view, so no setting carries over from the one before.
  Vantrel plug(iplug::InstanceInfo{});
  Configure(plug, view);
  plug.OpenWindow(nullptr);
  iplug::igraphics::IGraphics* g = plug.GetUI();
  if (!g || !g->DrawContextReady()) {
    std::fprintf(stderr, "render_editor: no drawing context for %s\n", view.Caption().c_str());
    return false;
  }
  // Left out of the timing, so one-off work in the first frame does not count towards the samples.
  g->Draw();
  for (int i = 0; drawTimesMs && i < kTimedDraws; ++i) {
    const double start = ThreadCpuMs();
    g->Draw();
    drawTimesMs->push_back(ThreadCpuMs() - start);
  }
  // g comes from the open window, so the image is written before the window closes.
  const bool written = g->WritePNG(path);
  plug.CloseWindow();
  if (!written) std::fprintf(stderr, "render_editor: cannot write %s\n", path.c_str());
  return written;
}

// One row per flavour: its five views, TWIN's and SCREAM's dual pair, then the back with each
// other SOURCE (PLAY shows key tracking, GATE with FOLLOW the trigger sense).
std::vector<std::vector<View>> EveryViewByFlavor() {
  std::vector<std::vector<View>> rows;
  // The five standard views leave SOURCE at its default, so the loop below skips that value
  // instead of drawing the expanded back twice.
  const int defaultSource = static_cast<int>(fe::kPSpecs[fe::kSource].def);
  for (int f = 0; f < fe::kNumFlavors; ++f) {
    std::vector<View> row = {{f, ViewMode::Compact, false},
                             {f, ViewMode::Compact, true},
                             {f, ViewMode::Perform, false},
                             {f, ViewMode::Expanded, false},
                             {f, ViewMode::Expanded, true}};
    // The fourth value in these braces is dual; the loop below passes false there to reach source,
    // the fifth.
    if (f == fe::kFlavorTwin || f == fe::kFlavorScream) {
      row.push_back({f, ViewMode::Expanded, false, true});
      row.push_back({f, ViewMode::Expanded, true, true});
    }
    for (int source = 0; source < fe::kNumSources; ++source)
      if (source != defaultSource) row.push_back({f, ViewMode::Expanded, true, false, source});
    rows.push_back(row);
  }
  return rows;
}

// Takes a copy, so sorting leaves the caller's order alone. An even count gives the upper of the
// two middle values: 1, 2, 3, 4 gives 3.
double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

int RenderAll(const std::filesystem::path& dir) {
  std::error_code error;
  // A folder that already exists is not an error, so a second run draws into the same place.
  std::filesystem::create_directories(dir, error);
  if (error) {
    std::fprintf(stderr, "render_editor: cannot create %s: %s\n", dir.c_str(), error.message().c_str());
    return 1;
  }
  std::vector<std::vector<SheetEntry>> sheet;
  std::vector<double> expandedFrontMs;
  size_t views = 0;
  bool ok = true;
  for (const std::vector<View>& row : EveryViewByFlavor()) {
    sheet.emplace_back();
    for (const View& view : row) {
      const std::string path = (dir / view.FileName()).string();
      // True for one view per flavour, as the extra SOURCE views all show the back; each adds
      // kTimedDraws samples to the median.
      const bool timed = view.mode == ViewMode::Expanded && !view.back && !view.dual;
      // Render stands to the left of && so that it still runs after an earlier failure; the
      // contact sheet call below relies on the same order.
      ok = Render(view, path, timed ? &expandedFrontMs : nullptr) && ok;
      // Added even when the draw failed. If there is no PNG at that path, the sheet cannot read it
      // and is not written.
      sheet.back().push_back({path, view.Caption()});
      ++views;
    }
  }
  const std::string sheetPath = (dir / "contact-sheet.png").string();
  ok = WriteContactSheet(sheet, sheetPath) && ok;
  // By now each plug-in has gone with its Render call and the sheet's surfaces are destroyed, as
  // resetting cairo's static data requires.
  ReleaseCaptionFonts();
  std::fprintf(stderr,
               "render_editor: %zu views and %s; expanded front drawn in %.2f ms of processor time (median of %zu)\n",
               views, sheetPath.c_str(), Median(expandedFrontMs), expandedFrontMs.size());
  return ok ? 0 : 1;
}

// Ignores case, so "wave" gives 1. The index serves directly as the enum or parameter value; an
// unknown name gives nullopt, which main answers with the usage text.
std::optional<int> IndexOf(const char* name, const char* const* names, int count) {
  for (int i = 0; i < count; ++i)
    if (strcasecmp(name, names[i]) == 0) return i;
  return std::nullopt;
}

int Usage() {
  std::fprintf(stderr,
               "usage: render_editor [--flavor NAME] [--view compact|expanded|perform] [--side front|back] [--dual]\n"
               "                     [--source FOLLOW|WAVE|PLAY] OUT.png\n"
               "       render_editor --all DIR\n");
  // Exit code 2 marks a bad command line, as against 1 for a failed draw or write.
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Needs exactly these two arguments; in any other form --all falls through to the loop below and
  // ends in Usage.
  if (argc == 3 && std::strcmp(argv[1], "--all") == 0) return RenderAll(argv[2]);
  View view;
  std::string out;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Null for the last argument. An option lacking its value then matches no branch below, and
    // its leading dashes keep it from being taken as the output path.
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    std::optional<int> index;
    if (arg == "--dual") {
      view.dual = true;
      continue;
    }
    if (arg == "--flavor" && value)
      index = IndexOf(value, vantrel_ui::kFlavorNames.data(), fe::kNumFlavors);
    else if (arg == "--view" && value)
      index = IndexOf(value, kViewNames, 3);
    else if (arg == "--side" && value)
      index = std::strcmp(value, "front") == 0  ? std::optional(0)
              : std::strcmp(value, "back") == 0 ? std::optional(1)
                                                : std::nullopt;
    else if (arg == "--source" && value)
      index = IndexOf(value, kSourceNames, fe::kNumSources);
    else if (arg.rfind("--", 0) != 0 && out.empty()) {
      // The first argument without leading dashes is the output path, and options may still follow
      // it; a second one ends in Usage.
      out = arg;
      continue;
    } else
      return Usage();
    // The option was known but its value was not. Unlike the names, front and back must be in
    // lower case.
    if (!index) return Usage();
    if (arg == "--flavor") view.flavor = *index;
    if (arg == "--view") view.mode = static_cast<ViewMode>(*index);
    if (arg == "--side") view.back = *index == 1;
    if (arg == "--source") view.source = *index;
    // Steps over the value just used: with --view at 1 and perform at 2, the loop goes on at 3.
    ++i;
  }
  if (out.empty()) return Usage();
  return Render(view, out) ? 0 : 1;
}
