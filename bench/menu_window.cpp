// A Qt main window with the main window's seven French menus and their entries, and
// nothing else: the second yardstick of the program's start-up in bench_program. Beside
// the bare window it shows what any menu bar costs, so that the program's figure over it
// is what the program itself adds. The captions are those of the program's string table.
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <initializer_list>

#include "core/widgets/first_expose.h"

namespace {

/// A top menu and its entries; an empty entry is a separator.
void AddMenu(QMenuBar* bar, const char* title, std::initializer_list<const char*> entries) {
  QMenu* menu = bar->addMenu(QString::fromUtf8(title));
  for (const char* entry : entries) {
    if (*entry == '\0') menu->addSeparator();
    else menu->addAction(QString::fromUtf8(entry));
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QuitAtFirstExposeWhenAsked(app);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Qt"));
  window.resize(765, 518);
  QMenuBar* bar = window.menuBar();
  AddMenu(bar, "&Fichier",
          {"&Nouveau", "Nouveau (Ouvrir une coupe &type)", "&Ouvrir", "&Fermer", "", "&Enregistrer",
           "Enregistrer &sous...", "", "&Aperçu avant impression", "&Imprimer...", "",
           "Sélectionner une base de données", "", "&Quitter"});
  AddMenu(bar, "&Edition",
          {"&Couper    Ctrl+X", "C&opier     Ctrl+C", "Co&ller      Ctrl+V", "", "Coûts unitaires par défaut"});
  AddMenu(bar, "Affic&hage", {"&Barre d'outils"});
  AddMenu(bar, "&Modules",
          {"&Nombre structural (Méthode AASHTO 1993)", "&Simulation du gel (modèle SSR)",
           "&Protection partielle contre le gel (critère 1994)"});
  AddMenu(bar, "&Outils", {"Op&tions"});
  AddMenu(bar, "Fe&nêtre",
          {"&En cascade", "Mosaïque &horizontale", "Mosaïque &verticale", "&Réorganiser les icônes"});
  AddMenu(bar, "&?", {"&Guide de l'utilisateur", "", "À &propos de Roulière"});
  window.show();
  return QApplication::exec();
}
