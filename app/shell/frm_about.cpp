/*
 * Builds the modal About dialog: two pictures beside a column of texts, the version, two labels
 * that act as web links, an autostart check box and an OK button that accepts. The check box
 * mirrors a yes/no entry of the settings file, and its toggled handler is connected before the
 * stored value is loaded. Each link label keeps its address in a dynamic property. StyleLink gives
 * a label a link look and routes its events through eventFilter, which opens that address on a
 * left-button release.
 */
#include "shell/frm_about.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/storage/globals.h"
#include "core/storage/settings.h"
#include "core/startup/startup.h"
#include "core/platform/web_links.h"

// Q_INIT_RESOURCE must be used outside any namespace, so it sits in this file-scope function. The
// constructor calls it before loading the ":/shell/pictures" images so that those paths resolve.
static void InitShellPictures() { Q_INIT_RESOURCE(shell); }

namespace {

// Name of the dynamic property that holds each link label's address; eventFilter reads it back.
const char* const kLinkAddressProperty = "address";

}  // namespace

const QString frmAbout::kWebAddress = QStringLiteral("https://rouliere.example.org/");
const QString frmAbout::kLatestVersionAddress = QStringLiteral("https://rouliere.example.org/versions/");

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
  InitShellPictures();
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(QStringLiteral("À propos de ROULIÈRE"));
  setModal(true);

  imgCrossSection = new QLabel(this);
  imgCrossSection->setObjectName(QStringLiteral("Image1"));
  imgCrossSection->setPixmap(QPixmap(QStringLiteral(":/shell/pictures/coupe.png")));
  imgFrost = new QLabel(this);
  imgFrost->setObjectName(QStringLiteral("Image2"));
  imgFrost->setPixmap(QPixmap(QStringLiteral(":/shell/pictures/gel.png")));

  auto* title = new QLabel(QStringLiteral("<b>ROULIÈRE 2</b>"), this);
  auto* purpose = new QLabel(QStringLiteral("Conception des chaussées souples en climat froid"), this);
  auto* rights = new QLabel(QStringLiteral("© 2026 Équipe Roulière. Tous droits réservés."), this);
  auto* department = new QLabel(QStringLiteral("Atelier de conception des chaussées"), this);
  auto* madeBy = new QLabel(QStringLiteral("Réalisation: "), this);
  auto* authors = new QLabel(QStringLiteral("L'équipe de développement de Roulière 2"), this);
  lblVersion = new QLabel(this);
  lblVersion->setObjectName(QStringLiteral("lblVersion"));

  lblWebLink = new QLabel(kWebAddress, this);
  lblWebLink->setObjectName(QStringLiteral("lblWebLink"));
  lblWebLink->setProperty(kLinkAddressProperty, kWebAddress);
  lblWebLink2 = new QLabel(QStringLiteral("Cliquez ici pour connaître la dernière version"), this);
  lblWebLink2->setObjectName(QStringLiteral("lblWebLink2"));
  lblWebLink2->setProperty(kLinkAddressProperty, kLatestVersionAddress);

  autostart = new QCheckBox(QStringLiteral("Afficher cette fenêtre à l'occasion du lancement"), this);
  autostart->setObjectName(QStringLiteral("autostart"));
  // The box is checked here, before the toggled handler exists, so nothing is written yet; loading
  // a yes value later emits no toggle.
  autostart->setChecked(true);

  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  cmdOK->setAutoDefault(true);
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

  // The button is never shown or enabled; it only supplies the pointing-hand cursor that StyleLink
  // copies onto the links, so it must exist before StyleLink runs.
  cmdCurseurBidon = new QPushButton(this);
  cmdCurseurBidon->setObjectName(QStringLiteral("cmdCurseurBidon"));
  cmdCurseurBidon->setCursor(Qt::PointingHandCursor);
  cmdCurseurBidon->setEnabled(false);
  cmdCurseurBidon->hide();

  auto* texts = new QVBoxLayout;
  for (QLabel* l : {title, purpose, lblVersion, rights, department}) texts->addWidget(l);
  auto* credits = new QHBoxLayout;
  credits->addWidget(madeBy);
  credits->addWidget(authors, 1);
  texts->addLayout(credits);
  texts->addSpacing(8);
  texts->addWidget(lblWebLink);
  texts->addWidget(lblWebLink2);
  texts->addStretch(1);

  auto* top = new QHBoxLayout;
  auto* pictures = new QVBoxLayout;
  pictures->addWidget(imgCrossSection);
  pictures->addWidget(imgFrost);
  pictures->addStretch(1);
  top->addLayout(pictures);
  top->addLayout(texts, 1);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(autostart, 1);
  bottom->addWidget(cmdOK);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(bottom);

  // Every change of the box is written at once, the one made while loading included: a
  // stored value that is not yes is thus rewritten as "NON". Closing writes nothing more.
  connect(autostart, &QCheckBox::toggled, this, [](bool checked) {
    WriteIniString(SettingsFilePath(), QString::fromLatin1(kSecFenetreAPropos), QStringLiteral("ChargerAuto"),
                   YesNoText(checked));
  });
  // A missing key defaults to "OUI": the box stays checked, toggled is not emitted and the file is
  // left unchanged.
  autostart->setChecked(IsYes(ReadIniString(SettingsFilePath(), QString::fromLatin1(kSecFenetreAPropos),
                                            QStringLiteral("ChargerAuto"), QStringLiteral("OUI"))));

  // Called only after cmdCurseurBidon is created, since StyleLink reads that button's cursor.
  StyleLink(lblWebLink);
  StyleLink(lblWebLink2);
  lblVersion->setText(QString::fromUtf8(CST_PROGRAM_VERSION));
}

// Underlines the label, colours its text pure blue, gives it the pointing-hand cursor and installs
// this dialog as its event filter.
void frmAbout::StyleLink(QLabel* link) {
  QFont font = link->font();
  font.setUnderline(true);
  link->setFont(font);
  QPalette palette = link->palette();
  palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
  link->setPalette(palette);
  link->setCursor(cmdCurseurBidon->cursor());
  link->installEventFilter(this);
}

// Only a left-button release on one of the two link labels is consumed. Returning true keeps the
// label from handling it; any other event goes on to QDialog.
bool frmAbout::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
      (watched == lblWebLink || watched == lblWebLink2)) {
    // A link that cannot be opened simply does nothing.
    OpenHyperlink(watched->property(kLinkAddressProperty).toString());
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
