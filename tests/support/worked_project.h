#pragma once
// The worked project of the panels' tests: a project window on a copy of the delivered
// reference database, holding a flexible pavement of five layers on a silty-sand subgrade.
//
//   row  material   H (mm)
//   1    ESG-14       50    surface course
//   2    GB-20        70    asphalt base
//   3    MG-20       250    granular base
//   4    MG-112      450    subbase
//   5    SABLE-SF    300    frost-protection sand
//   8    SOL-SM     1000    subgrade (its initial thickness)
//
// Every other layer value is the material's own (dry density, water content, Poisson's
// ratio, unit cost and limits); the project is opened from a project file written here,
// as a user would open it, so it goes through the program's own loading. The modules
// named (AASHTO and the frost simulation by default, kEveryModule for all three) are then
// switched on, the AASHTO tab current. The panels are whatever the panel factory makes:
// the program's own unless the test installs others.
//
// The rest of the worked project is entered as a user enters it, on the program's own
// panels, by the test's choice:
//   ChooseObjectives()  "Route nationale", then the class "entre 2000 et 5000", in the
//                       objectives panel's lists (design life 25 years);
//   CountTraffic()      the tool-mode variant: the traffic tool switched on and, in its
//                       window, 3500 AADT counted in 2024 for a project in 2026, 2 %
//                       growth, 12 % heavy vehicles of rural traffic, two lanes each way;
//   PickQuebecOnMap()   "Parcourir" of the climate panel, a click on Québec's station on
//                       the map, OK;
//   LoadQuebec()        the same climate file handed straight to the panel, as OK does:
//                       faster, where the map is not what the test is about;
//   ImportHourlyWinter(n) a climate file of n hourly air temperatures written in the
//                       fixture's folder, opened in the climate panel and its winter
//                       chosen in the list of sources: a measured hourly winter (or,
//                       kMild, a series that never freezes).
// SaveCloseAndReopen() then saves the project, closes its window and opens the file in a
// new window, as a user checks that a project comes back as it was.
// Québec's climate file holds no measured winter of its own; its normals table
// "DJG Normales 1971-2000" is what the tests use as Québec's real winter.
//
// The settings file, the user data folder (the working reference database and the report
// database) and the program folder (the build's data: the report template, the station
// map and climate files) are the fixture's own for its lifetime and restored afterwards.
// Messages and beeps go through whatever handlers the test installed; a project that does
// not open, or a step that does not reach the panel, fails the test with the reason.
// The notices' blinks (a rutting-resistant surfacing, the traffic window's norm and
// traffic out of its class) never tick by themselves while the fixture lives: their first
// tick beeps, and on a busy machine it would fall among the beeps a test counts. A test
// of the blinks fires them (support/timers.h).
//
// OpenFile(path) opens another project in the fixture's place instead, a delivered
// typical section (TypicalSection("Autoroute")) for example.
//
//   test_support::WorkedProject worked(test_support::WorkedProject::kEveryModule);
//   worked.ChooseObjectives();
//   worked.CountTraffic();      // the tool-mode variant
//   worked.PickQuebecOnMap();   // or LoadQuebec()
//   ctlProject* editor = worked.Editor();
//   ... drive Widgets(editor).ctlAASHTOui1 ...
//   const QString pdf = worked.PrintPdf("rapport-exemple");   // build/screens/rapport-exemple.pdf

#include <QAbstractButton>
#include <QByteArray>
#include <QComboBox>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "controls/num_box.h"
#include "core/storage/database.h"
#include "panels/climate/ctl_climate.h"
#include "panels/objectives/ctl_objectives.h"
#include "project/ctl_project.h"
#include "project/module_panels.h"
#include "shell/frm_project.h"
#include "support/project_widgets.h"
#include "support/timers.h"

namespace test_support {

class WorkedProject {
 public:
  struct Layer {
    const char* material;
    float H;
  };
  /// The structure, top layer first, the subgrade last.
  static constexpr Layer kLayers[] = {{"ESG-14", 50.0f},   {"GB-20", 70.0f},    {"MG-20", 250.0f},
                                      {"MG-112", 450.0f},  {"SABLE-SF", 300.0f}, {"SOL-SM", 1000.0f}};
  /// The three switchable modules; the AASHTO tab, switched on last, is current.
  static constexpr std::initializer_list<std::int16_t> kEveryModule = {kModuleGelVRX, kModuleSSR, kModuleAASHTO};
  /// The objectives the worked project chooses.
  inline static const QString kRoadType = QStringLiteral("Route nationale");
  inline static const QString kTraficClass = QStringLiteral("entre 2000 et 5000");

  explicit WorkedProject(std::initializer_list<std::int16_t> modules = {kModuleSSR, kModuleAASHTO});

  /// A typical section delivered with the program, by its name ("Route régionale").
  static QString TypicalSection(const QString& name);

  /// Closes the project window and opens `file` in a new one (the next window number),
  /// as the user opens a file; Window() gives it from then on. Fails the test, and gives
  /// false, when it does not open.
  bool OpenFile(const QString& file);

  /// Closes the project window and starts a new project in a new one (the next window
  /// number), as File > Nouveau starts it on the user's working reference database, with
  /// no module switched on; Window() gives it from then on. Fails the test, and gives
  /// false, when it does not start.
  bool StartNewProject();

  ~WorkedProject();

  WorkedProject(const WorkedProject&) = delete;
  WorkedProject& operator=(const WorkedProject&) = delete;

  frmProject* Window() const { return window_.get(); }
  /// Closes the project window as the user closes it in the main window, whose document
  /// area then destroys it (the panels' own windows go with it). False, the window kept,
  /// when the window refused to close. Window() and Editor() are gone afterwards.
  bool CloseWindow();
  ctlProject* Editor() const { return window_->ctlProject1; }
  /// The project's connection to its reference database (the user's working copy).
  const core::Connection& Connection() const { return window_->Connection(); }
  /// The fixture's folder (settings, databases, the project file).
  QString Folder() const { return dir_.path(); }

  /// Saves the project to its file, closes its window as the close box does and opens the
  /// file in a new window (the next window number), which Window() gives from then on.
  /// Fails the test when the project is not saved, is still modified once saved, or does
  /// not open again.
  void SaveCloseAndReopen();

  /// The whole worked project: its objectives chosen, its traffic counted and Québec's
  /// climate loaded, then saved; the bytes of its file, which suites that edit the file
  /// case by case start from. Fails the test when it is not saved.
  QByteArray FillAndSave() const;

  /// The project printed as the print command prints it: the report database filled by
  /// the project window, then the delivered template laid over it, exported as
  /// build/screens/NAME.pdf. Returns the file's path; fails the test when nothing was
  /// printed.
  QString PrintPdf(const QString& name) const;

  /// The program's own panels (nothing, with a failure, when the test installed others).
  ctlObjectives* ObjectivesCtl() const;
  ctlClimate* ClimateCtl() const;

  /// "Route nationale", then "entre 2000 et 5000", each picked in its open list.
  void ChooseObjectives() const;

  /// The traffic tool: its check box, its button, the count typed into the window, OK.
  /// The objectives come first (the tool needs a road type).
  void CountTraffic() const;

  /// Québec's climate file among the delivered stations.
  static QString QuebecClimateFile();

  /// "Parcourir" clicked, the map scrolled to Québec, its station clicked, OK.
  void PickQuebecOnMap() const;

  /// The name of the winter of ImportHourlyWinter's climate file.
  inline static const QString kHourlyWinter = QStringLiteral("HIVER 2000-2001");

  enum HourlyClimate {
    kFreezing,  ///< a yearly wave from 4 °C down to -12 °C in mid-January
    kMild,      ///< a yearly wave from 18 °C down to 6 °C: the frost never comes (the
                ///< frost simulation then makes one output per interval, so that the
                ///< longest series stays within its outputs)
  };

  /// Writes in the fixture's folder a climate file of Québec's indices whose winter
  /// kHourlyWinter, from 15 October, is `intervals` hourly air temperatures (the yearly
  /// wave of `climate` and a daily one of ±4 °C, to one decimal); opens it in the
  /// climate panel and picks that winter in its list of sources. True when the record
  /// then holds the `intervals` intervals.
  bool ImportHourlyWinter(int intervals, HourlyClimate climate = kFreezing) const;

  /// Québec's climate file handed to the panel as OK of the map hands it.
  void LoadQuebec() const;

 private:
  bool Open(const QString& file);

  static void ExpectQuebec(const ctlClimate& panel);

 public:
  // As the user acts, for the steps a test takes beside the fixture's own.

  /// Types `text` over a box's content and presses Enter.
  static void Type(NumBox* box, const QString& text);
  /// A click in the middle of a push button, on the indicator of an option or a check box.
  static void Click(QAbstractButton* button);
  /// Picks `text` in the open list of `combo`, with Enter.
  static void Choose(QComboBox* combo, const QString& text);
  /// The name the layer lists show for material `key`.
  QString MaterialName(const QString& key) const { return MaterialName(*window_, key); }
  /// The same in `window`, a project window wherever it is (the fixture's, or one in the
  /// main window).
  static QString MaterialName(const frmProject& window, const QString& key);
  /// Picks the material `key` in the list of `row`, as the user picks it. The row may still
  /// refuse it: the caller checks what the list shows.
  void ChooseMaterial(int row, const QString& key) const { ChooseMaterial(*window_, row, key); }
  /// The same in `window`.
  static void ChooseMaterial(const frmProject& window, int row, const QString& key);

 private:
  // The project file: the layers with their materials' own values. The materials travel
  // with their keys only; every other column comes from the database.
  void WriteProjectFile(const QString& path) const;

  HeldNoticeBlinks blinks_;
  QTemporaryDir dir_;
  QString previousSettings_;
  std::unique_ptr<frmProject> window_;
  std::int32_t windowNumber_ = 0;
};

/// The worked project as the program saves it with every module (the suite's kept copy,
/// tests/app/shell/data/projet-type.rou), ready to open: its placeholders (the user's
/// library, the data folder, the date) filled. For a fixture's lifetime, whose library it
/// names.
QByteArray WorkedProjectFile();

}  // namespace test_support
