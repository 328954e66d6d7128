// The whole program on the worked project (five layers on a silty-sand subgrade, every
// module switched on, station Québec), as a user feels it: an edit in the structure editor
// until the panel in view shows its new results and has painted, a material parameter
// typed in the parameter editor, opening and saving the project, the report filled and
// laid out to PDF, and the editor's thickness search on the subbase. The same project
// with an imported hourly winter (5 000 intervals) and with the longest series a climate
// holds (32 760 hourly intervals, of a climate without frost): opening, saving, an edit
// with the frost simulation in view, and the peak memory of the process while opening
// and saving.
//
// Each measure stops once the events the action posted (repaints included) have been
// processed; what a benchmark needs to start again (the thickness put back, a window
// closed) is not counted. Run offscreen, five repetitions unless --benchmark_repetitions
// says otherwise, with their median ("_median") and best ("_min"):
//   cmake --build build --target bench_program
//   build/bin/bench_program
// Add --benchmark_filter=Edit (or Open, Save, Report, Search, Hourly) to run some of them.
// The start-up is measured offscreen and, when DISPLAY names an X display, on it:
//   xvfb-run -a -s '-screen 0 1600x1000x24 -noreset' build/bin/bench_program --benchmark_filter=BM_StartUp

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QPointer>
#include <QTest>

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "axlon/ecas_tool.h"
#include "controls/num_box.h"
#include "controls/up_down_num_box.h"
#include "core/storage/database.h"
#include "core/widgets/first_expose.h"
#include "core/storage/globals.h"
#include "core/storage/settings.h"
#include "core/storage/user_messages.h"
#include "core/storage/working_tables.h"
#include "panels/design/ctl_aashto_ui.h"
#include "panels/objectives/ctl_objectives.h"
#include "panels/objectives/frm_ecas.h"
#include "project/ctl_project.h"
#include "editors/frm_edit_data.h"
#include "shell/frm_project.h"
#include "editors/materials_grid.h"
#include "report/report_database.h"
#include "report/report_printing.h"
#include "report/report_renderer.h"
#include "support/project_widgets.h"
#include "support/worked_project.h"

namespace {

using Clock = std::chrono::steady_clock;

/// The subbase (MG-112) of the worked project: the row the edits and the search use.
constexpr std::int16_t kSubbaseRow = 4;

/// The hours of a year.
constexpr int kOneYear = 8760;

/// Counts the paint events of the whole application, to tell that a measure includes the
/// repaint it caused.
class PaintCounter : public QObject {
 public:
  PaintCounter() { QCoreApplication::instance()->installEventFilter(this); }
  ~PaintCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
  PaintCounter(const PaintCounter&) = delete;
  PaintCounter& operator=(const PaintCounter&) = delete;
  long long count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
};

/// Processes what the action posted: layouts, update requests and so the repaints.
void Settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

/// The worked project with every module, messages recorded and answered, the beeps kept
/// quiet. A message the benchmark did not expect ends it with the message's text.
class Bench {
 public:
  /// With `hourlyIntervals` above 0 the climate is an hourly series of that many
  /// intervals imported from a climate file, instead of Québec's normals: a winter, or
  /// beyond a year a mild climate.
  explicit Bench(benchmark::State& state, int hourlyIntervals = 0)
      : state_(state),
        hourly_(hourlyIntervals > 0),
        previousHandler_(setMessageHandler([this](const MessageRequest& m) {
          messages_.push_back(m.text.toStdString());
          return MsgResult::Ok;
        })),
        previousBeep_(setBeepHandler([] {})),
        worked_(std::make_unique<test_support::WorkedProject>(test_support::WorkedProject::kEveryModule)) {
    if (!worked_->Window()->FileName().isEmpty()) {
      worked_->ChooseObjectives();
      worked_->CountTraffic();
      worked_->LoadQuebec();
      // The longest series is of a climate that never freezes: a frost that comes and goes
      // over several winters would take the simulation beyond the outputs it can record.
      if (hourlyIntervals > 0)
        hourlyImported_ = worked_->ImportHourlyWinter(
            hourlyIntervals, hourlyIntervals > kOneYear ? test_support::WorkedProject::kMild
                                                        : test_support::WorkedProject::kFreezing);
    }
    worked_->Window()->activateWindow();
    Settle();
  }
  ~Bench() {
    worked_.reset();
    Settle();
    setMessageHandler(previousHandler_);
    setBeepHandler(previousBeep_);
  }
  Bench(const Bench&) = delete;
  Bench& operator=(const Bench&) = delete;

  frmProject* Window() const { return worked_->Window(); }
  ctlProject* Editor() const { return worked_->Editor(); }
  QString Folder() const { return worked_->Folder(); }

  /// False (the benchmark skipped with the reason) when the worked project or an earlier
  /// step failed or showed a message.
  bool Ok() {
    if (!Window() || Window()->FileName().isEmpty()) {
      state_.SkipWithError("the worked project did not open");
      return false;
    }
    if (hourly_ && !hourlyImported_) {
      state_.SkipWithError("the hourly winter was not imported");
      return false;
    }
    return NoMessage();
  }
  /// False (the benchmark skipped with its text) when a message was shown.
  bool NoMessage() {
    if (!messages_.empty()) {
      state_.SkipWithError(("unexpected message: " + messages_.front()).c_str());
      return false;
    }
    return true;
  }
  void ForgetMessages() { messages_.clear(); }

  /// Closes the worked project's window, as the user closes it: what it held is freed.
  void CloseWindow() {
    worked_->CloseWindow();
    Settle();
  }

  /// Makes module `tab` the one in view, as a click on its tab does.
  void ClickTab(std::int16_t tab) {
    QTabBar* bar = Widgets(Editor()).stbModules->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    Settle();
  }

  /// The row's thickness box, found by its name once per editor: finding it walks the
  /// editor's widgets, which must not weigh on every timed edit.
  UpDownNumBox* ThicknessBox(std::int16_t row) const {
    if (boxesOf_ != Editor() || !boxesEditor_) {
      thicknessBoxes_ = Widgets(Editor()).udnH;
      boxesOf_ = Editor();
      boxesEditor_ = Editor();
    }
    return thicknessBoxes_[static_cast<std::size_t>(row)];
  }

  /// Types `text` into the row's thickness box and presses Enter.
  void TypeThickness(std::int16_t row, const QString& text) {
    QLineEdit* box = ThicknessBox(row)->TextBox();
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
  }

  float Thickness(std::int16_t row) const {
    return ThicknessBox(row)->Value().toFloat();
  }

 private:

  benchmark::State& state_;
  bool hourly_ = false;
  bool hourlyImported_ = false;
  std::vector<std::string> messages_;
  MessageHandler previousHandler_;
  BeepHandler previousBeep_;
  std::unique_ptr<test_support::WorkedProject> worked_;
  // The editor whose thickness boxes are kept: its address, and a guard that empties when
  // it goes, so that a new editor at the same address is looked up again.
  mutable const ctlProject* boxesOf_ = nullptr;
  mutable QPointer<const ctlProject> boxesEditor_;
  mutable ProjectWidgets::Rows<UpDownNumBox> thicknessBoxes_{};
};

void AddCounters(benchmark::State& state, long long paints) {
  state.counters["paints"] = benchmark::Counter(static_cast<double>(paints), benchmark::Counter::kAvgIterations);
}

// ---- Edits in the structure editor -----------------------------------------------------------

/// One thickness of the subbase typed in the layer table (450 and 460 mm in turn) with
/// module `tab` in view.
void EditThicknessOn(Bench& b, benchmark::State& state, std::int16_t tab);

void BM_EditThickness(benchmark::State& state, std::int16_t tab) {
  Bench b(state);
  EditThicknessOn(b, state, tab);
}

void EditThicknessOn(Bench& b, benchmark::State& state, std::int16_t tab) {
  if (!b.Ok()) return;
  b.ClickTab(tab);
  PaintCounter paints;
  bool high = false;
  for (auto _ : state) {
    high = !high;
    const Clock::time_point start = Clock::now();
    b.TypeThickness(kSubbaseRow, high ? QStringLiteral("460") : QStringLiteral("450"));
    Settle();
    state.SetIterationTime(Seconds(start));
  }
  if (b.Thickness(kSubbaseRow) != (high ? 460.0f : 450.0f)) state.SkipWithError("the thickness was not taken");
  b.Ok();
  AddCounters(state, paints.count);
}

/// The resilient-modulus coefficient K1 of the subbase's material typed in the parameter
/// editor that a double click on the AASHTO panel's modulus opens.
void BM_EditParameter(benchmark::State& state) {
  Bench b(state);
  if (!b.Ok()) return;
  b.ClickTab(kModuleAASHTO);
  WriteIniString(SettingsFilePath(), QStringLiteral("NIVEAU EXPERTISE"), QStringLiteral("N_MR"), QStringLiteral("3"));
  auto* aashto = qobject_cast<ctlAASHTOui*>(Widgets(b.Editor()).ctlAASHTOui1);
  if (!aashto) {
    state.SkipWithError("not the program's AASHTO panel");
    return;
  }
  QTest::mouseDClick(aashto->nmbMR[kSubbaseRow]->TextBox(), Qt::LeftButton);
  Settle();
  frmEditData* editor = b.Editor()->MaterialEditor();
  if (!editor) {
    state.SkipWithError("the parameter editor did not open");
    return;
  }
  shell::MaterialsGridModel* model = editor->Model();
  const int column = model->ColumnOf(QStringLiteral("K1"));
  int row = -1;
  for (int r = 0; r < model->rowCount(); ++r) {
    if (model->index(r, model->ColumnOf(QStringLiteral("Cle"))).data(shell::MaterialsGridModel::StoredValueRole) ==
        QStringLiteral("MG-112"))
      row = r;
  }
  if (column < 0 || row < 0) {
    state.SkipWithError("no K1 cell for MG-112");
    return;
  }
  const QString original = QLocale().toString(model->index(row, column).data(shell::MaterialsGridModel::StoredValueRole).toDouble());
  const QString other = QLocale().toString(model->index(row, column).data(shell::MaterialsGridModel::StoredValueRole).toDouble() * 1.1);
  QTableView* grid = editor->dtgrdMaterials;
  PaintCounter paints;
  bool changed = false;
  for (auto _ : state) {
    changed = !changed;
    const Clock::time_point start = Clock::now();
    const QModelIndex index = model->index(row, column);
    grid->setFocus();
    grid->setCurrentIndex(index);
    QTest::keyClick(grid, Qt::Key_F2);
    auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!cell) {
      state.SkipWithError("the cell did not open");
      break;
    }
    QTest::keyClick(cell, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(cell, changed ? other : original);
    QTest::keyClick(cell, Qt::Key_Return);
    Settle();
    state.SetIterationTime(Seconds(start));
  }
  b.Ok();
  AddCounters(state, paints.count);
}

// ---- The project file ------------------------------------------------------------------------

/// Forgets the process's peak resident memory so far, so that the next reading is the peak
/// of what follows (Linux: "5" written to clear_refs).
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

/// The process's peak resident memory, MB, since it started or since ResetPeakMemory.
double PeakMemoryMB() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == "VmHWM:") {
      double kB = 0;
      status >> kB;
      return kB / 1024.0;
    }
  }
  return 0;
}

/// Saves the project of `b` and copies its file to `name` in the bench's folder: the copy's
/// path, or an empty text when the project was not saved.
QString SavedCopy(Bench& b, benchmark::State& state, const QString& name) {
  if (!b.Window()->FileSave()) {
    state.SkipWithError("the project was not saved");
    return {};
  }
  const QString path = b.Folder() + QLatin1Char('/') + name;
  QFile::remove(path);
  QFile::copy(b.Window()->FileName(), path);
  return path;
}

/// Opens `path` in a new project window at each iteration, until it is shown with its
/// results: the peak memory of the process while it opens (MB).
double TimeOpening(benchmark::State& state, const QString& path) {
  std::int32_t id = 100;
  double peak = 0;
  for (auto _ : state) {
    ResetPeakMemory();
    const Clock::time_point start = Clock::now();
    auto window = std::make_unique<frmProject>();
    window->setProjectId(++id);
    window->resize(1200, 800);
    window->show();
    const bool opened = window->FileLoad(path);
    Settle();
    state.SetIterationTime(Seconds(start));
    peak = std::max(peak, PeakMemoryMB());
    if (!opened) {
      state.SkipWithError("the saved project did not open");
      break;
    }
    window.reset();
    Settle();
  }
  return peak;
}

/// Saves the project of `b` at each iteration: the peak memory of the process while it
/// saves (MB).
double TimeSaving(benchmark::State& state, Bench& b) {
  double peak = 0;
  for (auto _ : state) {
    ResetPeakMemory();
    const Clock::time_point start = Clock::now();
    const bool saved = b.Window()->FileSave();
    Settle();
    state.SetIterationTime(Seconds(start));
    peak = std::max(peak, PeakMemoryMB());
    if (!saved) {
      state.SkipWithError("the project was not saved");
      break;
    }
  }
  return peak;
}

/// The saved worked project opened in a new project window, until it is shown with its
/// results.
void BM_OpenProject(benchmark::State& state) {
  Bench b(state);
  if (!b.Ok()) return;
  const QString path = SavedCopy(b, state, QStringLiteral("Projet-ouvert.rou"));
  if (path.isEmpty()) return;
  TimeOpening(state, path);
  b.Ok();
}

/// The worked project saved to its file.
void BM_SaveProject(benchmark::State& state) {
  Bench b(state);
  if (!b.Ok()) return;
  TimeSaving(state, b);
  b.Ok();
}

// ---- The report ------------------------------------------------------------------------------

/// The report database filled from the project, the report laid over it and every page
/// written to a PDF file.
void BM_Report(benchmark::State& state) {
  Bench b(state);
  if (!b.Ok()) return;
  const QString pdf = b.Folder() + QStringLiteral("/rapport.pdf");
  int pages = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    if (!b.Window()->FilePrint()) {
      state.SkipWithError("the report database was not filled");
      break;
    }
    const std::optional<report::ReportContent> content = report::LoadReport(b.Window()->windowTitle());
    if (!content) {
      state.SkipWithError("the report did not render");
      break;
    }
    pages = report::ExportReportPdf(*content, pdf);
    Settle();
    state.SetIterationTime(Seconds(start));
  }
  b.Ok();
  state.counters["pages"] = pages;
}

// ---- The report as the Print command prints it ------------------------------------------------

/// Types `text` over a box's content and presses Enter.
void TypeInto(NumBox* box, const QString& text) {
  QLineEdit* t = box->TextBox();
  t->setFocus();
  t->selectAll();
  QTest::keyClicks(t, text);
  QTest::keyClick(t, Qt::Key_Return);
}

/// The two sections the worked project lacks: in the traffic window, heavy vehicles
/// classified by type (counts typed for the first types of its grid); and a notice on the
/// subbase's material in the project's materials. False when a step did not take.
bool AddClassificationAndNotice(Bench& b) {
  auto* objectives = dynamic_cast<ctlObjectives*>(Widgets(b.Editor()).ctlObjectives1);
  if (!objectives || !objectives->TrafficWindow()) return false;
  frmECAS* traffic = objectives->TrafficWindow();
  QTest::mouseClick(objectives->cmdECAS, Qt::LeftButton);
  QTest::mouseClick(traffic->cmdTFClassification, Qt::LeftButton);
  const auto& rows = traffic->TruckRows();
  for (std::size_t i = 0; i < rows.size() && i < 4; ++i) TypeInto(rows[i].nmbNbTrucks, QString::number(40 + 30 * i));
  QTest::mouseClick(traffic->cmdBack, Qt::LeftButton);
  QTest::mouseClick(traffic->cmdOK, Qt::LeftButton);
  Settle();
  if (traffic->Tool()->OptTF() != 0) return false;
  const QString table = core::WorkingTableName(QStringLiteral("Materiaux"), b.Window()->ProjectId());
  core::Execute(b.Window()->Connection(), QStringLiteral("UPDATE %1 SET Avertissement = ? WHERE Cle = 'MG-112'").arg(table),
                {QStringLiteral("Matériau sensible à la ségrégation : le mettre en place en couches de 300 mm au "
                                "plus et vérifier sa granulométrie après compactage.")});
  return true;
}

/// The Print command on the worked project, with the truck classification and a material
/// notice: the report database filled, the report laid out and every page printed on a PDF
/// printer (the print dialog answered at once with a PDF file).
void BM_PrintReport(benchmark::State& state) {
  Bench b(state);
  if (!b.Ok()) return;
  if (!AddClassificationAndNotice(b)) {
    state.SkipWithError("the truck classification or the material notice did not take");
    return;
  }
  const QString pdf = b.Folder() + QStringLiteral("/rapport-imprime.pdf");
  int pages = 0;
  const report::PrintDialogHandler previous =
      report::setPrintDialogHandler([&](QPrinter& printer, int pageCount, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        pages = pageCount;
        return true;
      });
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const report::PrintOutcome printed = b.Window()->PrintReport();
    Settle();
    state.SetIterationTime(Seconds(start));
    if (printed != report::PrintOutcome::Printed) {
      state.SkipWithError("the report was not printed");
      break;
    }
  }
  report::setPrintDialogHandler(previous);
  // Both sections printed.
  if (core::Connection report = core::TryOpenDatabase(report::ReportDatabasePath())) {
    const core::RowSet flags =
        core::OpenReadOnly(report, QStringLiteral("SELECT ClassificationVL, Avertissements FROM SelectionSections"));
    if (flags.IsEmpty() || flags.Value(0, 0).toInt() == 0 || flags.Value(0, 1).toInt() == 0)
      state.SkipWithError("the truck classification or the material notice is not in the report");
    core::CloseDatabase(report);
  }
  b.Ok();
  state.counters["pages"] = pages;
}

// ---- The thickness search --------------------------------------------------------------------

/// The timed loop of a search benchmark: a click on the search button of layer `row` is
/// timed until the program has settled; the thickness found is read, then `thickness`,
/// the layer's own, is typed back for the next search. Returns the last thickness found.
float TimeSearches(benchmark::State& state, Bench& b, std::int16_t row, const QString& thickness) {
  QPushButton* search = Widgets(b.Editor()).cmdAdjustThickness[row];
  float found = 0.0f;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    QTest::mouseClick(search, Qt::LeftButton);
    Settle();
    state.SetIterationTime(Seconds(start));
    found = b.Thickness(row);
    b.TypeThickness(row, thickness);
    Settle();
  }
  return found;
}

/// The editor's search on the subbase with module `tab` in view: on a frost tab
/// every active module's criterion, on the AASHTO tab its own. The thickness is put back
/// to 450 mm between searches.
void BM_SearchSubbase(benchmark::State& state, std::int16_t tab) {
  Bench b(state);
  if (!b.Ok()) return;
  b.ClickTab(tab);
  const float found = TimeSearches(state, b, kSubbaseRow, QStringLiteral("450"));
  // The frost protection may note that the structure passes its transition depth.
  b.ForgetMessages();
  state.counters["H"] = found;
}

/// The AASHTO search on the asphalt base (GB-20, 70 mm), which the design traffic is not
/// met by: a bisection between its limits. The thickness is put back to 70 mm between
/// searches.
void BM_SearchAsphaltBase(benchmark::State& state) {
  constexpr std::int16_t kAsphaltBaseRow = 2;
  Bench b(state);
  if (!b.Ok()) return;
  b.ClickTab(kModuleAASHTO);
  state.counters["H"] = TimeSearches(state, b, kAsphaltBaseRow, QStringLiteral("70"));
}

// ---- Hourly climates --------------------------------------------------------------------------

/// One hourly winter, and the longest series a climate holds.
constexpr int kHourlyWinter = 5000;
constexpr int kLongestSeries = 32760;

/// The project with an hourly winter of `intervals` intervals, saved, its window closed,
/// then the file opened in a new project window until it is shown with its results.
/// Counters: the peak memory of the process while it opens (MB) and the file's size (MB).
void BM_HourlyOpen(benchmark::State& state, int intervals) {
  Bench b(state, intervals);
  if (!b.Ok()) return;
  const QString path = SavedCopy(b, state, QStringLiteral("Projet-horaire.rou"));
  if (path.isEmpty()) return;
  b.CloseWindow();
  const double peak = TimeOpening(state, path);
  b.NoMessage();
  state.counters["peak_MB"] = peak;
  state.counters["file_MB"] = static_cast<double>(QFileInfo(path).size()) / (1024.0 * 1024.0);
}

/// The project with an hourly winter saved to its file. Counter: the peak memory of the
/// process while it saves (MB).
void BM_HourlySave(benchmark::State& state, int intervals) {
  Bench b(state, intervals);
  if (!b.Ok()) return;
  const double peak = TimeSaving(state, b);
  b.Ok();
  state.counters["peak_MB"] = peak;
}

/// A thickness of the subbase typed with the frost simulation in view, on the project
/// with an hourly winter.
void BM_HourlyEdit(benchmark::State& state, int intervals) {
  Bench b(state, intervals);
  EditThicknessOn(b, state, kModuleSSR);
}

// ---- Start-up ---------------------------------------------------------------------------------

/// Runs `program` with `environment` until it ends; its wall time in seconds, or a
/// negative value when it could not start or failed. `quiet` sends its messages nowhere.
double TimedRun(const std::string& program, char* const* environment, bool quiet = false) {
  char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environment);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return Seconds(start);
}

/// TimedRun for a start of the program or the bare window. A loaded X server now and then
/// refuses a new client outright (Qt then aborts before any window: "could not connect to
/// display"), the bare window as often as the program; such a start is run again, once.
double TimedStart(const std::string& program, char* const* environment) {
  const double seconds = TimedRun(program, environment);
  return seconds >= 0 ? seconds : TimedRun(program, environment);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

/// The environment the start-up runs in: the benchmark's own, but for the platform
/// (`platform`), fresh user folders under `folder`, and the end at the first window.
std::vector<std::string> StartUpVariables(const std::string& platform, const std::string& folder) {
  const auto replaced = [](const std::string& v) {
    for (const char* name : {"QT_QPA_PLATFORM=", "XDG_CONFIG_HOME=", "XDG_DATA_HOME=", "XDG_RUNTIME_DIR="})
      if (v.rfind(name, 0) == 0) return true;
    return false;
  };
  std::vector<std::string> variables;
  for (char** e = environ; *e; ++e)
    if (!replaced(*e)) variables.emplace_back(*e);
  variables.push_back("QT_QPA_PLATFORM=" + platform);
  variables.push_back("XDG_CONFIG_HOME=" + folder + "/config");
  variables.push_back("XDG_DATA_HOME=" + folder + "/data");
  variables.push_back("XDG_RUNTIME_DIR=" + folder);
  variables.push_back(std::string(kQuitAtFirstExposeVariable) + "=1");
  return variables;
}

/// The variables as the null-ended array a new process takes.
std::vector<char*> Environment(std::vector<std::string>& variables) {
  std::vector<char*> environment;
  for (std::string& v : variables) environment.push_back(v.data());
  environment.push_back(nullptr);
  return environment;
}

/// A connection to the X server of DISPLAY held open for the time of a measure. An X
/// server resets itself whenever its last client leaves, unless it was started with
/// -noreset (xvfb-run's server does reset); a desktop's never does, for its window manager
/// and panels stay connected. With this client staying, no start of a measure pays for
/// a reset of the server left by the one before. libxcb is loaded when needed: Qt's X
/// platform needs it anyway, and the benchmark builds without its headers.
class XConnection {
 public:
  XConnection() {
    library_ = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!library_) return;
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    const auto connect = reinterpret_cast<Connect>(dlsym(library_, "xcb_connect"));
    const auto hasError = reinterpret_cast<HasError>(dlsym(library_, "xcb_connection_has_error"));
    disconnect_ = reinterpret_cast<Disconnect>(dlsym(library_, "xcb_disconnect"));
    if (!connect || !hasError || !disconnect_) return;
    // A server that resets after its last client left (the check of the display, just
    // before) refuses connections for the moment it takes: try again for a while.
    for (int attempt = 0; attempt < 40 && !connection_; ++attempt) {
      if (attempt > 0) usleep(50000);
      connection_ = connect(nullptr, nullptr);
      if (connection_ && hasError(connection_) != 0) {
        disconnect_(connection_);
        connection_ = nullptr;
      }
    }
  }
  ~XConnection() {
    if (connection_) disconnect_(connection_);
    if (library_) dlclose(library_);
  }
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  bool Held() const { return connection_ != nullptr; }

 private:
  using Disconnect = void (*)(void*);
  void* library_ = nullptr;
  void* connection_ = nullptr;
  Disconnect disconnect_ = nullptr;
};

/// The program started with no file, as from the desktop, until its first window is
/// exposed and painted. Two Qt main windows started the same way alternate with it, so
/// that the ratios of the medians hold for the machine's state of the run: a bare one
/// ("ratio", "bare_ms"), and one with the main window's seven French menus and their
/// entries ("ratio_menus", "menus_ms"), whose figure over the bare window is what any
/// menu bar costs, so that the program's over it is what the program itself adds. All
/// run on the Qt platform `platform` ("xcb": mapped on the X display the benchmark was
/// given, as a user sees them, the server kept from resetting between starts;
/// "offscreen": no display, no fonts of a server) on fresh user folders; a first start,
/// which installs the reference database, is not counted.
void BM_StartUp(benchmark::State& state, const char* platform) {
  const std::string program = ROULIERE_BINARY_DIR "/bin/rouliere2";
  const std::string bare = ROULIERE_BINARY_DIR "/bin/bench_bare_window";
  const std::string menus = ROULIERE_BINARY_DIR "/bin/bench_menu_window";
  QTemporaryDir home;
  if (!home.isValid()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  std::vector<std::string> variables = StartUpVariables(platform, home.path().toStdString());
  const std::vector<char*> environment = Environment(variables);
  std::unique_ptr<XConnection> server;
  if (std::string(platform) == "xcb") {
    server = std::make_unique<XConnection>();
    if (!server->Held()) {
      state.SkipWithError("no connection to the X server of DISPLAY to keep it from resetting");
      return;
    }
  }

  if (TimedRun(program, environment.data()) < 0 || TimedRun(bare, environment.data()) < 0 ||
      TimedRun(menus, environment.data()) < 0) {
    state.SkipWithError("the program or a yardstick window did not start and end at their first window");
    return;
  }
  constexpr int kRounds = 7;
  std::vector<double> ratios;
  std::vector<double> menuRatios;
  std::vector<double> bareTimes;
  std::vector<double> menuTimes;
  for (auto _ : state) {
    std::vector<double> p;
    std::vector<double> q;
    std::vector<double> m;
    for (int i = 0; i < kRounds; ++i) {
      q.push_back(TimedStart(bare, environment.data()));
      m.push_back(TimedStart(menus, environment.data()));
      p.push_back(TimedStart(program, environment.data()));
    }
    if (*std::min_element(p.begin(), p.end()) < 0 || *std::min_element(q.begin(), q.end()) < 0 ||
        *std::min_element(m.begin(), m.end()) < 0) {
      state.SkipWithError("a start failed");
      break;
    }
    state.SetIterationTime(Median(p));
    bareTimes.push_back(Median(q));
    menuTimes.push_back(Median(m));
    ratios.push_back(Median(p) / Median(q));
    menuRatios.push_back(Median(p) / Median(m));
  }
  if (ratios.empty()) return;
  state.counters["ratio"] = Median(ratios);
  state.counters["bare_ms"] = Median(bareTimes) * 1000;
  state.counters["ratio_menus"] = Median(menuRatios);
  state.counters["menus_ms"] = Median(menuTimes) * 1000;
}

/// Why the start-up cannot be measured on a display here, or empty when it can: DISPLAY
/// names one and a bare Qt window opens on it with the xcb platform.
std::string NoDisplayReason() {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) return "DISPLAY is not set";
  QTemporaryDir home;
  if (!home.isValid()) return "no temporary folder";
  std::vector<std::string> variables = StartUpVariables("xcb", home.path().toStdString());
  const std::vector<char*> environment = Environment(variables);
  if (TimedRun(ROULIERE_BINARY_DIR "/bin/bench_bare_window", environment.data(), true) < 0)
    return "a Qt window does not open on DISPLAY with the xcb platform";
  return {};
}

void Configure(benchmark::internal::Benchmark* b) {
  b->UseManualTime()->Unit(benchmark::kMillisecond)->ComputeStatistics(
      "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

/// The start-up measures run a fixed number of iterations (of seven rounds of starts
/// each): counted from the time of the starts, the count could differ from one
/// repetition to the next, which the statistics over the repetitions do not accept.
void ConfigureStartUp(benchmark::internal::Benchmark* b) {
  Configure(b);
  b->Iterations(3);
}

BENCHMARK_CAPTURE(BM_EditThickness, AASHTO, kModuleAASHTO)->Apply(Configure);
BENCHMARK_CAPTURE(BM_EditThickness, Gel1994, kModuleGelVRX)->Apply(Configure);
BENCHMARK_CAPTURE(BM_EditThickness, SimulationGel, kModuleSSR)->Apply(Configure);
BENCHMARK(BM_EditParameter)->Apply(Configure);
BENCHMARK(BM_OpenProject)->Apply(Configure);
BENCHMARK(BM_SaveProject)->Apply(Configure);
BENCHMARK(BM_Report)->Apply(Configure);
BENCHMARK(BM_PrintReport)->Apply(Configure);
BENCHMARK_CAPTURE(BM_StartUp, Offscreen, "offscreen")->Apply(ConfigureStartUp);
BENCHMARK_CAPTURE(BM_SearchSubbase, AASHTO, kModuleAASHTO)->Apply(Configure);
BENCHMARK_CAPTURE(BM_SearchSubbase, Gel1994, kModuleGelVRX)->Apply(Configure);
BENCHMARK_CAPTURE(BM_SearchSubbase, SimulationGel, kModuleSSR)->Apply(Configure);
BENCHMARK(BM_SearchAsphaltBase)->Apply(Configure);
BENCHMARK_CAPTURE(BM_HourlyOpen, Winter, kHourlyWinter)->Apply(Configure);
BENCHMARK_CAPTURE(BM_HourlySave, Winter, kHourlyWinter)->Apply(Configure);
BENCHMARK_CAPTURE(BM_HourlyEdit, Winter, kHourlyWinter)->Apply(Configure);
BENCHMARK_CAPTURE(BM_HourlyOpen, Longest, kLongestSeries)->Apply(Configure);
BENCHMARK_CAPTURE(BM_HourlySave, Longest, kLongestSeries)->Apply(Configure);
BENCHMARK_CAPTURE(BM_HourlyEdit, Longest, kLongestSeries)->Apply(Configure);

QtMessageHandler previousQtHandler = nullptr;

// The offscreen platform says, for every window, what it cannot do (raise a window, pass
// size hints on): nothing the measures depend on.
void QuietPlatform(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.startsWith(QLatin1String("This plugin does not support"))) return;
  previousQtHandler(type, context, text);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  previousQtHandler = qInstallMessageHandler(QuietPlatform);
  QApplication app(argc, argv);
  // The application has set the C library's locale to the user's, and the benchmark library
  // reads the numbers of its flags through it: a French user's would stop
  // --benchmark_min_time=0.001 at the point. Its numbers are the C locale's for the whole
  // run (a library that reads a flag late reads it so too); Qt's locale, which the
  // program's boxes and messages follow, stays the user's.
  std::setlocale(LC_NUMERIC, "C");
  // Five repetitions unless the command line asks for another number: a flag given later
  // wins over this one.
  std::vector<char*> args(argv, argv + argc);
  char defaultRepetitions[] = "--benchmark_repetitions=5";
  args.insert(args.begin() + 1, defaultRepetitions);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  // The start-up as the user sees it needs an X display (xvfb-run gives one); without it
  // only the offscreen figure is measured, and the run says why.
  const std::string reason = NoDisplayReason();
  if (reason.empty())
    benchmark::RegisterBenchmark("BM_StartUp/Display", BM_StartUp, "xcb")->Apply(ConfigureStartUp);
  else
    std::fprintf(stderr, "BM_StartUp/Display skipped: %s (run it under xvfb-run -a).\n", reason.c_str());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
