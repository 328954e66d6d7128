-- Tables of the report database Rpt/Rapports.db.
--
-- Every print empties and refills these tables, then the report template reads them; the
-- file holds nothing else. Numbers are REAL, whole numbers (codes, counts, years, layer
-- rows) INTEGER, yes/no columns INTEGER holding -1 (yes) and 0 (no), texts TEXT. Every
-- column may be Null: an empty value of the program is written as Null. The template
-- reads the multi-row tables in the order their rows were written (rowid).
--
-- The program builds the same file from this script when the user's copy is missing, one
-- statement at a time: keep one statement per ";" and no ";" inside a statement.

PRAGMA foreign_keys = OFF;

-- Which sections the report prints: one row, seeded by the print command.
CREATE TABLE SelectionSections (
  Sommaire          INTEGER,
  AnalyseTrafic     INTEGER,
  ClassificationVL  INTEGER,
  AASHTO            INTEGER,
  GelVRX            INTEGER,
  SSR               INTEGER,
  Avertissements    INTEGER
);

-- General summary: one row, seeded by the print command; the objectives and climate
-- columns are set in place by their panels, the structure's total cost by the project
-- editor.
CREATE TABLE SommaireGeneral (
  BD                TEXT,
  TypeRoute         TEXT,
  ClasseTrafic      TEXT,
  DureeVie          REAL,
  ECAS              REAL,
  BB_differed       REAL,
  HRO_requis        INTEGER,
  NomStation        TEXT,
  FichierCLM        TEXT,
  Latitude          REAL,
  Longitude         REAL,
  Elevation         REAL,
  NomHiver          TEXT,
  Period            INTEGER,   -- -99 when the project gives none: DefaultPeriod applies
  DefaultPeriod     INTEGER,   -- the return period the climate's defaults use
  IGN               REAL,
  IGsigma           REAL,
  Tma               REAL,
  IG                REAL,
  IGS               REAL,
  nd                REAL,
  ng                REAL,
  OptIGS            INTEGER,
  OptTa             INTEGER,
  TBB               REAL,
  ZoneID            TEXT,
  CoutTotal         REAL       -- the total the layer table shows: Null without one (fewer
                               -- than two layers), the text 'non calculé' when it has none
);

-- Identification of the project: one row, seeded by the print command (file name and
-- creation date, a serial day count), completed by the project editor.
CREATE TABLE SommaireIdProjet (
  NomFichier        TEXT,
  DateCreation      REAL,
  ProgramVersion    TEXT,
  NoDossier         TEXT,
  IdRoute           TEXT,
  Responsable       TEXT,
  IdInfo            TEXT
);

-- The activated calculation modules, one row each.
CREATE TABLE SommaireModules (
  Modules           TEXT
);

-- The layers of the structure, top first; H and Cout are Null for the subgrade.
CREATE TABLE SommaireCouches (
  NoCouche          INTEGER,
  Materiau          TEXT,
  H                 REAL,
  Modele            INTEGER,
  ModeleNom         TEXT,
  K1                REAL,
  K2                REAL,
  K3                REAL,
  K4                REAL,
  Poisson           REAL,
  K0                REAL,
  MVsec             REAL,
  FrEau             REAL,
  CoutUnitaire      REAL,
  Unites            TEXT,
  Cout              REAL,
  Avertissement     TEXT
);

-- Heavy traffic computed by the traffic window: one row.
CREATE TABLE TraficLourdSynthese (
  AnneeComptage     INTEGER,
  AnneeProjet       INTEGER,
  DJMAComptage      REAL,
  DJMAProjet        REAL,
  Njrs              REAL,
  g                 REAL,
  FracVL            REAL,
  Tf                REAL,
  MethodeTF         TEXT,
  fa                REAL,
  DJMAProjete       REAL,
  DJMACorrige       REAL,
  DureeVie          REAL,
  ECAS              REAL,
  ECASannuel        REAL,
  NbVoies           INTEGER,
  FaibleTrafic      INTEGER
);

-- One row per lane, from lane 1 of direction 1 across to lane 1 of direction 2.
CREATE TABLE TraficLourdVoies (
  NoVoie            INTEGER,
  FracTrafic        REAL,
  LaneTrafic        REAL,
  FS                REAL,
  ECASVoie          REAL,
  Selection         INTEGER
);

-- One row per heavy-vehicle type of the count.
CREATE TABLE TraficLourdClassification (
  TypeVL            TEXT,
  NbVL              INTEGER,
  Tf                REAL,
  TFTotal           REAL
);

-- AASHTO-1993 design parameters: one row.
CREATE TABLE AASHTOParametres (
  PSIi              REAL,
  PSIf              REAL,
  DPSI              REAL,
  So                REAL,
  R                 REAL,
  ZR                REAL,
  ECAS              REAL,
  Vitesse           INTEGER,
  RapportMSG        TEXT       -- why the design has no results, in the panel's words: Null
                               -- with results (the layers may have no rows at all)
);

-- AASHTO-1993 layers, top first; Valide is the text "1" or "0".
CREATE TABLE AASHTOCouches (
  NoCouche          INTEGER,
  FAS               REAL,
  FMR               REAL,
  MRMin             REAL,
  MRMax             REAL,
  Mr                REAL,
  Materiau          TEXT,
  Modele            INTEGER,
  ModeleEq          TEXT,
  K0                REAL,
  K1                REAL,
  K2                REAL,
  K3                REAL,
  K4                REAL,
  MVsec             REAL,
  FrEau             REAL,
  Poisson           REAL,
  H                 REAL,
  Ka                REAL,
  kb                REAL,
  a                 REAL,
  m                 REAL,
  SN                REAL,
  W18               REAL,
  Valide            TEXT,
  AMin              REAL,
  AMax              REAL
);

-- Frost protection (1994 criterion): at most one row.
CREATE TABLE GelVRXSynthese (
  FR                REAL,
  FS                REAL,
  FP                REAL,
  HB                REAL,
  HR                REAL,
  HPTransition      REAL,
  HT                REAL,
  Valide            INTEGER,
  optIG             TEXT,
  IGN               INTEGER,
  RapportMSG        TEXT,
  chkFP             INTEGER,
  FSExistsOverSoil  INTEGER,
  ILfaible          INTEGER,
  SolHomogene       INTEGER
);

-- Frost simulation layers, top first; H is Null for the bottom layer.
CREATE TABLE SSRCouches (
  NoCouche          INTEGER,
  H                 REAL,
  MVsec             REAL,
  FrEau             REAL,
  SPo               REAL,
  aSP               REAL,
  kf                REAL,
  Ku                REAL,
  OptKf             TEXT,
  OptKu             TEXT,
  Sr                REAL,
  Lf                REAL,
  MVsolides         REAL,
  Vbe               REAL,
  porosity          REAL,
  Ss                REAL,
  Wu                REAL,
  Qu                REAL,
  ks                REAL,
  SrCritical        REAL,
  Tf                REAL,
  KappaKf           REAL,
  KappaKu           REAL,
  Chi               REAL,
  Eta               REAL,
  Lfmin             REAL,
  Cms               REAL,
  Cvf               REAL,
  Cvu               REAL
);

-- Frost simulation summary: one row.
CREATE TABLE SSRSynthese (
  OptTa                   INTEGER,
  NomHiver                TEXT,
  PR                      REAL,
  IG                      REAL,
  OptIGS                  INTEGER,
  Latitude                REAL,
  DeltaIG                 REAL,
  DeltaT                  REAL,
  ng                      REAL,
  nd                      REAL,
  n                       REAL,
  IGs                     REAL,
  ntext                   TEXT,
  GradTplusInitial        REAL,
  AutoGradTplusInitial    INTEGER,
  optGradTplus            INTEGER,
  GradTplusText           TEXT,
  DefaultFrozenSoilsTemp  REAL,
  FilterTp                REAL,
  Z                       REAL,
  dh                      REAL,
  hadmis                  REAL,
  Valide                  INTEGER
);
