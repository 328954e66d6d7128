/*
 * A non-modal dialog for choosing a weather station from a clickable map or from a climate file
 * picked on disk. The first showing after construction or after a close runs LoadForm, which
 * restores placement, scroll framing, tooltip code, picture and calibration from the settings
 * section; closing writes position, tooltip code and picture back. A hotspot click or a browse
 * reads the station file into station_ and fills the read-only side panel, and each window
 * activation re-reads fileAdress_. OK hands the shown station's file to owner_ through
 * setFileAdress, unless it is the owner's current file.
 */
#include "panels/climate/frm_map.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>
#include <exception>
#include <optional>

#include "base/error.h"
#include "base/rounding.h"
#include "base/single.h"
#include "clivane/climate_data.h"
#include "controls/ole_color.h"
#include "controls/image_map.h"
#include "controls/scroll_map.h"
#include "controls/twips.h"
#include "core/storage/file_names.h"
#include "core/storage/settings.h"
#include "core/storage/user_messages.h"
#include "core/platform/web_links.h"
#include "panels/climate/climate_file.h"

namespace {

// Every setting this dialog reads or writes lives in this one section of the configuration.
const QString kSection = QString::fromLatin1(kSecInterfaceStationMeteo);
constexpr float kUnknown = -99.0f;

// Caption i belongs to check box Check1_i; ticking it puts digit i into the tooltip code.
const char* const kTooltipCaptions[9] = {
    "Nom de la station (fichier .clm)",
    "(Latitude, Longitude)  (degrés)",
    "(X, Y)        (en pixels)",
    "Élévation (m)",
    "Distance (km)",
    "IGn - Indice de gel normal (°C·jours)",
    "IG_sigma - Écart type  (°C·jours)",
    "Tma - Température moyenne annuelle (°C)",
    "Zone (TBB)",
};

/// The user's number format without grouping: what the platform's number-to-text gives.
QLocale NumberLocale() {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale;
}

/// A number rounded to `digits` decimals (halves to even), in its shortest form.
QString RoundedText(double value, int digits) {
  // With FloatingPointShortest no zeros trail, so a Tma of -3.04 rounded to 1 decimal gives "-3",
  // not "-3.0".
  return NumberLocale().toString(base::Round(value, digits), 'f', QLocale::FloatingPointShortest);
}

/// A single in its shortest form (46.8 and not 46.7999992).
QString SingleText(float value) {
  return NumberLocale().toString(base::ShortestDouble(value), 'f', QLocale::FloatingPointShortest);
}

/// One placement value in pixels, or nothing when the stored text is beyond any window.
std::optional<int> PlacementPixels(double twips, double dpi) {
  // 1440 twips make an inch, so 1440 twips at 96 dpi give 96 pixels.
  const double px = std::nearbyint(twips * dpi / 1440.0);
  // A corrupt or huge stored number would overflow the int cast, so it is refused and the caller
  // uses the default.
  if (!std::isfinite(px) || std::fabs(px) > QWIDGETSIZE_MAX) return std::nullopt;
  return static_cast<int>(px);
}

QPushButton* Button(const QString& text, const char* name, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QLatin1String(name));
  // Only cmdOK is made default, so Enter never presses whichever other button has focus.
  button->setAutoDefault(false);
  return button;
}

QLabel* Label(const QString& text, const char* name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  return label;
}

QLineEdit* DisplayBox(const char* name, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QLatin1String(name));
  box->setReadOnly(true);
  return box;
}

/// The same file, whatever way its path is written.
bool SameFile(const QString& a, const QString& b) {
  // Two empty paths count as the same file; one empty path never matches a non-empty one.
  if (a.isEmpty() || b.isEmpty()) return a.isEmpty() && b.isEmpty();
  const QFileInfo fa(LocalPath(a));
  const QFileInfo fb(LocalPath(b));
  // canonicalFilePath is empty for a file that does not exist, so it is compared only when both
  // exist; otherwise two missing files would match.
  if (fa.exists() && fb.exists()) return fa.canonicalFilePath() == fb.canonicalFilePath();
  // For a missing file, only the cleaned absolute text of the paths is compared.
  return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

}  // namespace

frmMap::frmMap(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmMap"));
  setWindowTitle(QStringLiteral("Station météorologique"));
  // Non-modal: the project window stays usable while the map is open.
  setModal(false);
  BuildForm();
}

frmMap::~frmMap() {
  // loaded_ is false before the first showing and after a close, which already saved; only a
  // dialog destroyed while loaded saves here.
  if (!loaded_) return;
  try {
    UnloadForm();
  } catch (...) {
    // Nothing may leave a destructor; the settings keep what they had.
  }
}

void frmMap::BuildForm() {
  // The map, in an area that a layout sizes: the control is as large as its picture and
  // shows scroll bars along the area's edges.
  mapHost = new QWidget(this);
  mapHost->setObjectName(QStringLiteral("mapHost"));
  mapHost->setMinimumSize(200, 200);
  // The map control is resized to its picture in LoadForm; mapHost clips it.
  mapStations = new controls::ScrollMap(mapHost);
  mapStations->setObjectName(QStringLiteral("ScrollMap1"));
  mapStations->move(0, 0);

  // The station shown.
  auto* side = new QWidget(this);
  side->setObjectName(QStringLiteral("fraStation"));
  lblStation = Label(QStringLiteral("Station sélectionnée"), "Label1", side);
  txtStation = DisplayBox("txtStation", side);
  lblIGN = Label(QStringLiteral("IGn"), "lblIGN", side);
  txtIGN = DisplayBox("txtIGN", side);
  lblTMA = Label(QStringLiteral("Tma"), "Label4", side);
  txtTMA = DisplayBox("txtTMA", side);
  lblZone = Label(QStringLiteral("Zone"), "Label5", side);
  txtZone = DisplayBox("txtZone", side);
  lblLocalisation = Label(QString(), "lblLocalisation", side);
  lblContent = Label(QStringLiteral("Contenu"), "Label6", side);
  cboWinters = new QComboBox(side);
  cboWinters->setObjectName(QStringLiteral("Combo1"));
  cboWinters->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cboWinters->setMinimumContentsLength(16);
  lblStation->setBuddy(txtStation);
  lblIGN->setBuddy(txtIGN);
  lblTMA->setBuddy(txtTMA);
  lblZone->setBuddy(txtZone);
  lblContent->setBuddy(cboWinters);

  cmdBrowseCLM = Button(QStringLiteral("Parcourir"), "cmdBrowseCLM", side);
  cmdBrowseCLM->setToolTip(QStringLiteral("Ouvrir un fichier de données climatiques"));
  cmdInfoBulles = Button(QStringLiteral("Options d'affichage"), "cmdInfoBulles", side);
  cmdInfoBulles->setToolTip(QStringLiteral("Options d'affichage de la carte"));
  cmdOK = Button(QStringLiteral("OK"), "cmdOK", side);
  cmdOK->setDefault(true);
  cmdCancel = Button(QStringLiteral("Annuler"), "cmdCancel", side);

  auto* sideLayout = new QGridLayout(side);
  sideLayout->setContentsMargins(0, 0, 0, 0);
  sideLayout->addWidget(lblStation, 0, 0, 1, 2);
  sideLayout->addWidget(txtStation, 1, 0, 1, 2);
  sideLayout->addWidget(lblIGN, 2, 0, 1, 2);
  sideLayout->addWidget(txtIGN, 3, 0, 1, 2);
  sideLayout->addWidget(lblTMA, 4, 0);
  sideLayout->addWidget(txtTMA, 4, 1);
  sideLayout->addWidget(lblZone, 5, 0);
  sideLayout->addWidget(txtZone, 5, 1);
  sideLayout->addWidget(lblLocalisation, 6, 0, 1, 2);
  sideLayout->addWidget(lblContent, 7, 0, 1, 2);
  sideLayout->addWidget(cboWinters, 8, 0, 1, 2);
  sideLayout->addWidget(cmdBrowseCLM, 9, 0, 1, 2);
  sideLayout->addWidget(cmdInfoBulles, 10, 0, 1, 2);
  sideLayout->setRowStretch(11, 1);
  auto* okCancel = new QHBoxLayout;
  okCancel->addWidget(cmdOK);
  okCancel->addWidget(cmdCancel);
  sideLayout->addLayout(okCancel, 12, 0, 1, 2);
  sideLayout->setColumnStretch(1, 1);
  // The side panel keeps a fixed width of at least 230 pixels, so the map area takes every extra
  // pixel.
  side->setFixedWidth(std::max(side->sizeHint().width(), 230));

  // The link to the climate-data provider.
  lblLinkIntro = Label(QStringLiteral("Source de données météorologiques:"), "lblLinkIntro", this);
  lblWebLink = Label(QString(), "lblWebLink", this);
  lblWebLink->setCursor(Qt::PointingHandCursor);
  QFont linkFont = lblWebLink->font();
  linkFont.setUnderline(true);
  lblWebLink->setFont(linkFont);
  QPalette linkPalette = lblWebLink->palette();
  linkPalette.setColor(QPalette::WindowText, controls::OleColorToQColor(0xFF0000));
  lblWebLink->setPalette(linkPalette);
  // The label takes no text clicks; the event filter opens the link on mouse release.
  lblWebLink->setTextInteractionFlags(Qt::NoTextInteraction);
  lblWebLink->installEventFilter(this);
  auto* linkRow = new QHBoxLayout;
  linkRow->addWidget(lblLinkIntro);
  linkRow->addWidget(lblWebLink, 1);

  auto* top = new QHBoxLayout;
  top->addWidget(mapHost, 1);
  top->addWidget(side);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(linkRow);

  // The display options, over the map's corner while open.
  fraInfoBulle = new QGroupBox(QStringLiteral("Options d'affichage de la carte"), mapHost);
  fraInfoBulle->setObjectName(QStringLiteral("fraInfoBulle"));
  fraInfoBulle->setAutoFillBackground(true);
  auto* optionsLayout = new QGridLayout(fraInfoBulle);
  for (int i = 0; i < 9; ++i) {
    QCheckBox* check = new QCheckBox(QString::fromUtf8(kTooltipCaptions[i]), fraInfoBulle);
    check->setObjectName(QStringLiteral("Check1_%1").arg(i));
    chkInfoBulle[static_cast<std::size_t>(i)] = check;
    optionsLayout->addWidget(check, i, 0, 1, 3);
  }
  lblPicturePath = Label(QStringLiteral("Fichier d'image de la carte"), "Label7", fraInfoBulle);
  txtPicturePath = DisplayBox("Text1", fraInfoBulle);
  txtPicturePath->setMinimumWidth(320);
  // The filter shows the full picture path while the box has focus and a shortened one otherwise.
  txtPicturePath->installEventFilter(this);
  lblPicturePath->setBuddy(txtPicturePath);
  cmdBrowsePicture = Button(QStringLiteral("Parcourir"), "Command2", fraInfoBulle);
  cmdSaveFraming = Button(QStringLiteral("Sauvegarder le cadrage actuel"), "Command1", fraInfoBulle);
  cmdCloseInfoBulle = Button(QStringLiteral("OK"), "Command3", fraInfoBulle);
  optionsLayout->addWidget(lblPicturePath, 9, 0, 1, 3);
  optionsLayout->addWidget(txtPicturePath, 10, 0, 1, 2);
  optionsLayout->addWidget(cmdBrowsePicture, 10, 2);
  optionsLayout->addWidget(cmdSaveFraming, 11, 0);
  optionsLayout->addWidget(cmdCloseInfoBulle, 11, 2);
  optionsLayout->setColumnStretch(1, 1);
  fraInfoBulle->hide();

  setTabOrder(cmdBrowseCLM, cmdInfoBulles);
  setTabOrder(cmdInfoBulles, cboWinters);
  setTabOrder(cboWinters, cmdOK);
  setTabOrder(cmdOK, cmdCancel);

  // The click's two coordinates are ignored; the hotspot id alone leads to the station file.
  connect(mapStations, &controls::ScrollMap::HotSpotClick, this,
          [this](const QString& id, float, float) { OnHotSpotClick(id); });
  connect(cmdBrowseCLM, &QPushButton::clicked, this, &frmMap::OnBrowseClimateFile);
  connect(cmdOK, &QPushButton::clicked, this, &frmMap::OnOK);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdInfoBulles, &QPushButton::clicked, this, &frmMap::OnInfoBullesToggle);
  connect(cmdCloseInfoBulle, &QPushButton::clicked, this, &frmMap::CloseInfoBulles);
  connect(cmdBrowsePicture, &QPushButton::clicked, this, &frmMap::OnNewPicture);
  connect(cmdSaveFraming, &QPushButton::clicked, this, &frmMap::OnSaveFraming);
}

void frmMap::setVisible(bool visible) {
  // opening is true only when hidden becomes shown; firstOpening is true whenever loaded_ is
  // false, so settings reload after every close.
  const bool opening = visible && !isVisible();
  const bool firstOpening = visible && !loaded_;
  if (firstOpening) {
    // loaded_ is set before LoadForm, so a later close or destruction still saves the settings
    // even when loading reported an error.
    loaded_ = true;
    ReportErrors(QStringLiteral("La carte des stations n'a pu être préparée."), [this] { LoadForm(); });
  }
  // LoadForm has moved and resized the dialog before it appears.
  QDialog::setVisible(visible);
  // Once shown, the map's view has its size and can be centred.
  if (opening)
    ReportErrors(QStringLiteral("La carte des stations n'a pu être cadrée."), [&] { FrameView(firstOpening); });
}

void frmMap::FrameView(bool firstOpening) {
  // The current file's station, when found, is centred at each opening and overrides any saved
  // framing.
  if (const std::optional<QPointF> at = StationPoint(fileAdress_)) {
    mapStations->CentreOn(at->x(), at->y());
    return;
  }
  // On reopening, or when a framing was saved, the scroll position set by MoveFrame in LoadForm
  // stays.
  if (!firstOpening || framingSaved_) return;
  QRectF stations;
  // Hotspot outlines are in pixels, so their joint centre is converted to twips for CentreOn.
  for (const controls::MapArea& area : mapStations->imageMap()->Hotspots())
    stations = stations.united(area.Outline().boundingRect());
  if (stations.isEmpty()) return;
  mapStations->CentreOn(stations.center().x() * controls::kTwipsPerPixel,
                       stations.center().y() * controls::kTwipsPerPixel);
}

std::optional<QPointF> frmMap::StationPoint(const QString& path) const {
  // No path or a missing file gives no point, and the caller leaves the view as it is.
  if (path.isEmpty() || !FileExists(path)) return std::nullopt;
  for (const controls::MapArea& area : mapStations->imageMap()->Hotspots()) {
    const QRectF bounds = area.Outline().boundingRect();
    // A hotspot whose outline is empty cannot be centred on and is skipped, even when its file
    // matches.
    if (bounds.isEmpty() || !SameFile(controls::StationFilePath(mapStations->PictureFile(), area.id), path)) continue;
    return bounds.center() * controls::kTwipsPerPixel;
  }
  // A station of its own (a file from elsewhere): placed by its latitude and longitude.
  Clivane::ClimateData record;
  try {
    // A file the climate reader rejects gives no point; no error is shown here.
    climate_file::LoadClimat(path, record);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  const double lat = record.Latitude();
  const double lon = record.Longitude();
  // Either coordinate unknown, or a zero slope that would divide by zero, leaves the station
  // unplaced.
  if (lat == kUnknown || lon == kUnknown || mapStations->SlopeLat == 0.0F || mapStations->SlopeLon == 0.0F)
    return std::nullopt;
  // This inverts ApplyCalibration: with lon1 -80 at x1 100 and lon2 -60 at x2 500, a longitude of
  // -70 lands at pixel 300, returned as 300 times kTwipsPerPixel twips.
  const QPointF at((lon - mapStations->OriginLon) / mapStations->SlopeLon,
                   (lat - mapStations->OriginLat) / mapStations->SlopeLat);
  const QSizeF picture = QSizeF(mapStations->imageMap()->sizeHint()) * controls::kTwipsPerPixel;
  // A point outside the picture, or a non-finite one, gives no point.
  if (!std::isfinite(at.x()) || !std::isfinite(at.y()) || at.x() < 0 || at.y() < 0 || at.x() > picture.width() ||
      at.y() > picture.height())
    return std::nullopt;
  return at;
}

void frmMap::LoadForm() {
  // Placement, in twips. A placement that no screen shows any more (a screen that was
  // unplugged) would open the dialog out of sight: it then opens at the primary screen.
  const auto twips = [](const char* key) {
    const QString name = QString::fromLatin1(key);
    const double fallback = SettingDefault(kSection, name).value_or(QStringLiteral("0")).toDouble();
    return std::pair<double, double>{ReadSettingNumber(kSection, name, fallback), fallback};
  };
  const auto pixels = [](std::pair<double, double> value, double dpi) {
    // When the stored value is rejected, the default's pixels are used.
    return PlacementPixels(value.first, dpi).value_or(*PlacementPixels(value.second, dpi));
  };
  const double dpiX = logicalDpiX();
  const double dpiY = logicalDpiY();
  // Width and height are kept at 100 pixels or more, so the dialog cannot open collapsed.
  QRect placement(pixels(twips("WindowLeft"), dpiX), pixels(twips("WindowTop"), dpiY),
                  std::max(pixels(twips("WindowWidth"), dpiX), 100), std::max(pixels(twips("WindowHeight"), dpiY), 100));
  bool onScreen = false;
  // The placement is kept if it touches the free area of any screen; otherwise it moves to the
  // primary screen's top-left corner with its size kept.
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen->availableGeometry().intersects(placement)) onScreen = true;
  if (!onScreen && QGuiApplication::primaryScreen())
    placement.moveTopLeft(QGuiApplication::primaryScreen()->availableGeometry().topLeft());
  move(placement.topLeft());
  resize(placement.size());

  const auto scroll = [](const char* key) {
    const double v = ReadSettingNumber(kSection, QString::fromLatin1(key), 0.0);
    // Values outside the int32 range, or non-finite ones, scroll to 0.
    return std::isfinite(v) && std::fabs(v) < 2.0e9 ? static_cast<std::int32_t>(std::nearbyint(v)) : 0;
  };
  const std::int32_t horizontal = scroll("CadrageHorizontal");
  const std::int32_t vertical = scroll("CadrageVertical");
  // A saved framing counts even when its value is 0; FrameView then leaves the view where it is.
  framingSaved_ = !ReadSetting(kSection, QStringLiteral("CadrageHorizontal"), QString()).isEmpty() ||
                  !ReadSetting(kSection, QStringLiteral("CadrageVertical"), QString()).isEmpty();
  toolTipCode_ = ReadSetting(kSection, QStringLiteral("CarteInfoBulle"));
  picturePath_ = ReadSetting(kSection, QStringLiteral("CarteFichierImage"));

  mapStations->setShowHotSpots(false);
  mapStations->setToolTipCode(toolTipCode_);
  try {
    mapStations->setPictureFile(LocalPath(picturePath_));
    // The stations file is the picture path with its last four characters replaced: "carte.png"
    // gives "carte.htm".
    mapStations->setCoordsFile(LocalPath(picturePath_.chopped(std::min<qsizetype>(4, picturePath_.size())) +
                                        QStringLiteral(".htm")));
  } catch (const base::Error&) {
    ShowMessage(QStringLiteral("La carte des stations ne peut être affichée : le fichier d'image ") +
                    QStringLiteral("« ") + picturePath_ +
                    QStringLiteral(" » ou sa liste de stations (.htm) est introuvable ou illisible.\r\n\r\n") +
                    QStringLiteral("Choisissez une autre image dans les options d'affichage de la carte, ou ouvrez ") +
                    QStringLiteral("un fichier climatique avec « Parcourir »."),
                MsgButtons::Ok, MsgIcon::Warning, windowTitle());
  }
  // The control takes its picture's size; its container clips it and carries the bars.
  const QSize picture = mapStations->imageMap()->sizeHint();
  // With no picture, the control fills the host so the empty map still shows.
  mapStations->resize(picture.isEmpty() ? mapHost->size() : picture);

  ApplyCalibration();
  // The saved scroll position is applied only after the control has its final size.
  mapStations->MoveFrame(horizontal, vertical);

  // The link's text comes from the settings unchecked; OnWebLink checks it before anything opens.
  lblWebLink->setText(ReadSetting(kSection, QStringLiteral("SourceDonneesMeteo")));
  lblWebLink->setToolTip(lblWebLink->text());
}

// Two reference points, each with a latitude, longitude and pixel x and y, define a linear
// pixel-to-degree mapping; any key not set takes its configured default.
void frmMap::ApplyCalibration() {
  const auto value = [](const char* key) {
    const QString name = QString::fromLatin1(key);
    return ReadSettingNumber(kSection, name, SettingDefault(kSection, name).value_or(QString()).toDouble());
  };
  double lat1 = value("Lat1"), lon1 = value("Lon1"), x1 = value("x1"), y1 = value("y1");
  double lat2 = value("Lat2"), lon2 = value("Lon2"), x2 = value("x2"), y2 = value("y2");
  if (x1 == x2 || y1 == y2) {
    // Two reference points on one column or one row give no scale: the map would place
    // every station at infinity.
    const auto byDefault = [](const char* key) {
      return SettingDefault(kSection, QString::fromLatin1(key)).value_or(QString()).toDouble();
    };
    ShowMessage(QStringLiteral("Le calage de la carte des stations dans le fichier de configuration (section [") +
                    kSection +
                    QStringLiteral("], clés x1, y1, x2 et y2) place ses deux points de référence sur la même "
                                   "colonne ou la même ligne de pixels.\r\n\r\nLe calage par défaut est utilisé."),
                MsgButtons::Ok, MsgIcon::Warning, windowTitle());
    lat1 = byDefault("Lat1"), lon1 = byDefault("Lon1"), x1 = byDefault("x1"), y1 = byDefault("y1");
    lat2 = byDefault("Lat2"), lon2 = byDefault("Lon2"), x2 = byDefault("x2"), y2 = byDefault("y2");
  }
  const double tx = controls::kTwipsPerPixel;
  const double ty = controls::kTwipsPerPixel;
  // With lat1 50 at y1 100 and lat2 45 at y2 600, this gives -0.01 degree per pixel.
  const double latPerPixel = (lat2 - lat1) / (y2 - y1);
  const double lonPerPixel = (lon2 - lon1) / (x2 - x1);
  // ScrollMap works in twips, so the per-pixel slopes are divided by twips per pixel.
  mapStations->SlopeLat = static_cast<float>(latPerPixel / ty);
  mapStations->SlopeLon = static_cast<float>(lonPerPixel / tx);
  // The same example gives an OriginLat of 50 - 100 × (-0.01) = 51, the latitude at the picture's
  // top row.
  mapStations->OriginLat = static_cast<float>(lat1 - y1 * latPerPixel);
  mapStations->OriginLon = static_cast<float>(lon1 - x1 * lonPerPixel);
}

void frmMap::UnloadForm() {
  // Only the position is saved on close; the size is saved only by "Sauvegarder le cadrage actuel"
  // (OnSaveFraming).
  WriteSettingNumber(kSection, QStringLiteral("WindowLeft"), std::nearbyint(x() * 1440.0 / logicalDpiX()));
  WriteSettingNumber(kSection, QStringLiteral("WindowTop"), std::nearbyint(y() * 1440.0 / logicalDpiY()));
  WriteSetting(kSection, QStringLiteral("CarteInfoBulle"), toolTipCode_);
  WriteSetting(kSection, QStringLiteral("CarteFichierImage"), picturePath_);
}

void frmMap::closeEvent(QCloseEvent* event) {
  if (loaded_) {
    // Cleared first, so the next showing reloads the settings and the destructor does not save a
    // second time.
    loaded_ = false;
    // Options ticked but not confirmed with their OK are not kept.
    fraInfoBulle->hide();
    ReportErrors(QStringLiteral("Les options de la carte n'ont pu être enregistrées."), [this] { UnloadForm(); });
  }
  QDialog::closeEvent(event);
}

bool frmMap::event(QEvent* e) {
  // Each activation re-reads fileAdress_, so the panel shows that file's current content.
  if (e->type() == QEvent::WindowActivate)
    ReportErrors(QStringLiteral("La station n'a pu être affichée."), [this] { Activate(); });
  return QDialog::event(e);
}

bool frmMap::eventFilter(QObject* watched, QEvent* e) {
  if (watched == txtPicturePath) {
    if (e->type() == QEvent::FocusIn) txtPicturePath->setText(picturePath_);
    if (e->type() == QEvent::FocusOut) ShowShortPicturePath();
  } else if (watched == lblWebLink && e->type() == QEvent::MouseButtonRelease) {
    ReportErrors(QStringLiteral("La page de la source des données n'a pu être ouverte."), [this] { OnWebLink(); });
    // The release is consumed once the link has been handled.
    return true;
  }
  return QDialog::eventFilter(watched, e);
}

// ---- Stations ----------------------------------------------------------------------------

void frmMap::Activate() {
  // With no file, or a file that has gone, the panel keeps what it shows.
  if (fileAdress_.isEmpty() || !FileExists(fileAdress_)) return;
  if (!ShowStationFile(fileAdress_)) {
    // Reported once: the message box takes the activation away, and its closing would
    // give it back to read the same file again.
    fileAdress_ = station_ ? QString::fromStdString(station_->FileAdress()) : QString();
  }
}

bool frmMap::ShowStationFile(const QString& path) {
  try {
    // station_ and winterList_ change only after both reads succeed, so a failed read leaves the
    // previous station on show.
    auto station = std::make_unique<Clivane::ClimateData>();
    climate_file::LoadClimat(path, *station);
    QStringList winters = climate_file::LoadHiverHeaders(path);
    station_ = std::move(station);
    winterList_ = std::move(winters);
  } catch (const std::exception& e) {
    // The reader's error is shown to the user, and false tells the caller to keep its path.
    climate_file::ShowClimateFileError(e);
    return false;
  }
  ShowStationValues();
  return true;
}

void frmMap::ShowStationValues() {
  const Clivane::ClimateData& s = *station_;
  txtStation->setText(QString::fromStdString(s.NomStation()));
  const bool sigma = s.IGsigma() != kUnknown;
  lblIGN->setText(sigma ? QStringLiteral("IGn         (écart type)") : QStringLiteral("IGn"));
  // An IGN of 1234.6 with a sigma of 150.4 shows as "1235 °C·jrs   (150)".
  QString ign = RoundedText(s.IGN(), 0) + QStringLiteral(" °C·jrs ");
  if (sigma) ign += QStringLiteral("  (") + RoundedText(s.IGsigma(), 0) + QLatin1Char(')');
  txtIGN->setText(ign);
  txtTMA->setText(s.Tma() == kUnknown ? QString() : RoundedText(s.Tma(), 1) + QStringLiteral(" °C"));
  txtZone->setText(QString::fromStdString(s.ZoneID()) + QStringLiteral(" (") + RoundedText(s.TBB(), 1) +
                   QStringLiteral("°C)"));
  cboWinters->clear();
  cboWinters->addItems(winterList_);
  // The first winter is selected whenever the file lists any.
  if (cboWinters->count() > 0) cboWinters->setCurrentIndex(0);
  const QString latitude = s.Latitude() == kUnknown
                               ? QStringLiteral("??")
                               : SingleText(s.Latitude()) + (s.Latitude() > 0 ? QStringLiteral("°N") : QStringLiteral("°S"));
  const QString longitude =
      s.Longitude() == kUnknown
          ? QStringLiteral("??")
          : SingleText(s.Longitude()) + (s.Longitude() > 0 ? QStringLiteral("°O") : QStringLiteral("°E"));
  lblLocalisation->setText(latitude + QStringLiteral(", ") + longitude);
}

void frmMap::OnHotSpotClick(const QString& id) {
  ReportErrors(QStringLiteral("La station n'a pu être affichée."), [&] {
    // Only a plain file name in the picture's folder: an identifier of the coordinates
    // file cannot lead anywhere else.
    const QString path = controls::StationFilePath(mapStations->PictureFile(), id);
    // StationFilePath gives an empty path for an id it refuses; that click, or one whose file is
    // missing, does nothing.
    if (path.isEmpty() || !FileExists(path)) return;
    // fileAdress_ follows the click only when the file could be read and shown.
    if (ShowStationFile(path)) fileAdress_ = path;
  });
}

void frmMap::OnBrowseClimateFile() {
  ReportErrors(QStringLiteral("Le fichier de données climatiques n'a pu être ouvert."), [this] {
    // The browse starts in the folder of the last file chosen.
    QString folder = FolderOfPath(ReadSetting(kSection, QStringLiteral("RecenteRecherche")));
    const QString path = BrowseForFile(QStringLiteral("Climat CLM | *.clm"), folder, QString(),
                                       QStringLiteral("Fichier de données climatiques"), false, false);
    if (path.isEmpty() || !FileExists(path)) return;
    if (ShowStationFile(path)) fileAdress_ = path;
    // The chosen path is remembered even when its reading failed.
    WriteSetting(kSection, QStringLiteral("RecenteRecherche"), path);
  });
}

void frmMap::OnOK() {
  ReportErrors(QStringLiteral("La station choisie n'a pu être transmise."), [this] {
    // Only a station the user picked, and only when it is not the owner's own: handing the
    // owner its own file again would reload it and drop the user's changes to it.
    const QString path = station_ ? QString::fromStdString(station_->FileAdress()) : QString();
    if (owner_ != nullptr && !path.isEmpty() && !SameFile(path, owner_->FileAdress())) owner_->setFileAdress(path);
  });
  // The dialog hides whether or not the hand-over succeeded.
  hide();
}

// ---- Display options -------------------------------------------------------------------------

void frmMap::OnInfoBullesToggle() {
  if (fraInfoBulle->isVisible()) {
    CloseInfoBulles();
    return;
  }
  // Ticks are set from the digits of the saved code: "035" ticks boxes 0, 3 and 5.
  for (int i = 0; i < 9; ++i)
    chkInfoBulle[static_cast<std::size_t>(i)]->setChecked(
        toolTipCode_.contains(QChar(static_cast<char16_t>(u'0' + i))));
  ShowShortPicturePath();
  fraInfoBulle->adjustSize();
  fraInfoBulle->move(8, 8);
  fraInfoBulle->raise();
  fraInfoBulle->show();
}

void frmMap::CloseInfoBulles() {
  if (!fraInfoBulle->isVisible()) return;
  fraInfoBulle->hide();
  QString code;
  for (int i = 0; i < 9; ++i)
    if (chkInfoBulle[static_cast<std::size_t>(i)]->isChecked()) code += QChar(static_cast<char16_t>(u'0' + i));
  toolTipCode_ = code;
  mapStations->setToolTipCode(code);
}

void frmMap::ShowShortPicturePath() {
  // The focus test keeps the full path shown while the user is in the box.
  txtPicturePath->setText(txtPicturePath->hasFocus() ? picturePath_ : ShortenPath(picturePath_, kShortPathLength));
}

void frmMap::OnNewPicture() {
  ReportErrors(QStringLiteral("L'image de la carte n'a pu être choisie."), [this] {
    const QString filter = QStringLiteral(
        "Image | *.png;  *.bmp;  *.jpg;  *.gif;  *.wmf;  *.emf |Images PNG (*.png)|*.png|Images BMP (*.bmp)|*.bmp|"
        "Images GIF (*.gif)|*.gif|Images JPEG (*.jpg)|*.jpg|Métafichiers (*.wmf)|*.wmf|"
        "Métafichiers améliorés (*.emf)|*.emf|");
    QString folder = FolderOfPath(picturePath_);
    const QString path = BrowseForFile(filter, folder, QStringLiteral("Carte stations météo.png"),
                                       QStringLiteral("Fichier d'image de la carte"), true, false);
    if (path.isEmpty() || !FileExists(path)) return;
    // The map keeps its picture until the dialog is next loaded.
    picturePath_ = path;
    // Saved at once as well, so the next LoadForm picks up the new picture.
    WriteSetting(kSection, QStringLiteral("CarteFichierImage"), picturePath_);
    ShowShortPicturePath();
  });
}

void frmMap::OnSaveFraming() {
  ReportErrors(QStringLiteral("Le cadrage de la carte n'a pu être enregistré."), [this] {
    // Size in twips: a width of 960 pixels at 96 dpi is stored as 14400.
    WriteSettingNumber(kSection, QStringLiteral("WindowWidth"), std::nearbyint(width() * 1440.0 / logicalDpiX()));
    WriteSettingNumber(kSection, QStringLiteral("WindowHeight"), std::nearbyint(height() * 1440.0 / logicalDpiY()));
    // The scroll values are stored as the control reports them and read back by LoadForm's scroll
    // lambda.
    WriteSettingNumber(kSection, QStringLiteral("CadrageHorizontal"), mapStations->HScrollValue());
    WriteSettingNumber(kSection, QStringLiteral("CadrageVertical"), mapStations->VScrollValue());
  });
}

void frmMap::OnWebLink() {
  // The address comes from the settings file: only a web page is opened, never a program
  // or a local file that a changed setting would name.
  const QString address = lblWebLink->text().trimmed();
  const QUrl url(address, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  // StrictMode parsing plus an http or https scheme and a host: anything else, a local file path
  // for one, is refused with a message.
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty()) {
    ShowMessage(QStringLiteral("L'adresse de la source de données météorologiques « ") + address +
                    QStringLiteral(" » n'est pas une adresse web (http ou https) : elle n'est pas ouverte.\r\n\r\n"
                                   "Corrigez la clé SourceDonneesMeteo de la section [") +
                    kSection + QStringLiteral("] du fichier de configuration."),
                MsgButtons::Ok, MsgIcon::Warning, windowTitle());
    return;
  }
  // Only an address that passed the checks above is opened.
  OpenHyperlink(address, true);
}
