-- Tables of the reference database ROULIERE2.db.
--
-- Text columns compare without regard to case (COLLATE NOCASE), as the program's lookups
-- expect. Yes/no columns hold -1 (yes) and 0 (no). Dates are serial day counts from
-- 30 December 1899 with the time of day as the fraction. Thicknesses are in mm.

PRAGMA foreign_keys = OFF;

CREATE TABLE Materiaux (
  Cle               TEXT COLLATE NOCASE NOT NULL UNIQUE,
  Materiau          TEXT COLLATE NOCASE,
  Description       TEXT COLLATE NOCASE,
  Couches           TEXT COLLATE NOCASE,
  Editions          TEXT COLLATE NOCASE,
  Avertissement     TEXT COLLATE NOCASE,
  AvertirApres      REAL,
  HMin              REAL,
  HInitial          REAL,
  HMax              REAL,
  Hincrement        REAL,
  Poisson           REAL,
  MVsecInitial      REAL,
  FrEauInitial      REAL,
  CoutUnitaire      REAL,
  UnitesCout        TEXT COLLATE NOCASE,
  AASHTO1993        INTEGER,
  Modele            INTEGER,
  MRMin             REAL,
  MRMax             REAL,
  FMRMin            REAL,
  FMRInitial        REAL,
  FMRMax            REAL,
  FAS               REAL,
  K0                REAL,
  K1                REAL,
  K2                REAL,
  K3                REAL,
  K4                REAL,
  Cvalue            REAL,
  aMin              REAL,
  aMax              REAL,
  Ka                REAL,
  Kb                REAL,
  m                 REAL,
  PrEffective       REAL,
  Gel1994           INTEGER,
  FS                REAL,
  IL                REAL,
  Gel2005           INTEGER,
  OptKf             INTEGER,
  OptKu             INTEGER,
  Kf                REAL,
  Ku                REAL,
  SPomin            REAL,
  SPoInitial        REAL,
  SPomax            REAL,
  aSPmin            REAL,
  aSPInitial        REAL,
  aSPmax            REAL,
  ksMin             REAL,
  ksInitial         REAL,
  ksMax             REAL,
  SsMin             REAL,
  SsInitial         REAL,
  SsMax             REAL,
  VbeMin            REAL,
  VbeInitial        REAL,
  VbeMax            REAL,
  MVsolidesMin      REAL,
  MVsolidesInitial  REAL,
  MVsolidesMax      REAL,
  Cms               REAL,
  KappaKu           REAL,
  KappaKf           REAL,
  Chi               REAL,
  Eta               REAL,
  SrCritique        REAL,
  Tf                REAL,
  Lfmin             REAL,
  nmin              REAL,
  nmax              REAL
);

CREATE TABLE TrdModeleMR (
  Modele     INTEGER PRIMARY KEY,
  NomModele  TEXT COLLATE NOCASE
);

CREATE TABLE TrdTypeRoute (
  TypeRoute     INTEGER PRIMARY KEY,
  NomTypeRoute  TEXT COLLATE NOCASE
);

CREATE TABLE ObjectifsRoute (
  TypeRoute   INTEGER NOT NULL,
  ClasseDJMA  TEXT COLLATE NOCASE NOT NULL,
  DJMAMin     INTEGER,
  DJMAMax     INTEGER,
  DureeVie    REAL,
  hadmis      REAL,
  PSIi        REAL,
  PSIf        REAL,
  So          REAL,
  R           REAL,
  FR          REAL,
  HRO         INTEGER NOT NULL DEFAULT 0 CHECK (HRO IN (-1, 0)),
  Vitesse     INTEGER
);

CREATE TABLE TrdTypeTrafic (
  TypeTrafic     INTEGER PRIMARY KEY,
  NomTypeTrafic  TEXT COLLATE NOCASE
);

CREATE TABLE ObjectifsTrafic (
  TypeRoute   INTEGER NOT NULL,
  TypeTrafic  INTEGER NOT NULL,
  FractVLMax  REAL,
  TF          REAL
);

CREATE TABLE ClassesVL (
  TypeVL     TEXT COLLATE NOCASE NOT NULL UNIQUE,
  NomTypeVL  TEXT COLLATE NOCASE,
  TF         REAL
);
