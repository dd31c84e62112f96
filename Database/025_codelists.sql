-- SPDX-License-Identifier: GPL-3.0-or-later
-- Code lists the validation checks imported values against (compared without regard to case).
-- Species (HA_ID), qualities (Q_EINGABE_ID, Q_REG_ID, Q_FAKT_ID), taper and curvature downgrades
-- (ABWERT_KZ_ABHOLZ, ABWERT_KZ_KRUEMM_E) and dimension downgrades (ABWERT_KZ_DIM), as used in the
-- round-timber trade of Germany, Austria and Switzerland. Species and quality codes beginning with
-- "X" (at most four characters) are free codes of the sender and need no row here.

-- Species ------------------------------------------------------------------------------------------

INSERT INTO HOLZART (HA_KUERZEL, HA_BEZ, HA_GRUPPE) VALUES
  ('FI',  'Fichte',                     'Nadelholz'),
  ('TA',  'Tanne',                      'Nadelholz'),
  ('FT',  'Fichte/Tanne',               'Nadelholz'),
  ('KI',  'Kiefer',                     'Nadelholz'),
  ('WKI', 'Weißkiefer (Waldkiefer)',    'Nadelholz'),
  ('SKI', 'Schwarzkiefer',              'Nadelholz'),
  ('WEY', 'Weymouthskiefer',            'Nadelholz'),
  ('ZI',  'Zirbe',                      'Nadelholz'),
  ('LA',  'Lärche',                     'Nadelholz'),
  ('ELA', 'Europäische Lärche',         'Nadelholz'),
  ('JLA', 'Japanische Lärche',          'Nadelholz'),
  ('DG',  'Douglasie',                  'Nadelholz'),
  ('STK', 'Sitkafichte',                'Nadelholz'),
  ('OMF', 'Omorikafichte',              'Nadelholz'),
  ('KTA', 'Küstentanne',                'Nadelholz'),
  ('EIB', 'Eibe',                       'Nadelholz'),
  ('NH',  'Nadelholz gemischt',         'Nadelholz'),
  ('SNH', 'Sonstiges Nadelholz',        'Nadelholz'),
  ('BU',  'Buche',                      'Laubholz'),
  ('RBU', 'Rotbuche',                   'Laubholz'),
  ('HBU', 'Hainbuche',                  'Laubholz'),
  ('EI',  'Eiche',                      'Laubholz'),
  ('SEI', 'Stieleiche',                 'Laubholz'),
  ('TEI', 'Traubeneiche',               'Laubholz'),
  ('REI', 'Roteiche',                   'Laubholz'),
  ('ES',  'Esche',                      'Laubholz'),
  ('AH',  'Ahorn',                      'Laubholz'),
  ('BAH', 'Bergahorn',                  'Laubholz'),
  ('SAH', 'Spitzahorn',                 'Laubholz'),
  ('FAH', 'Feldahorn',                  'Laubholz'),
  ('ER',  'Erle',                       'Laubholz'),
  ('SER', 'Schwarzerle',                'Laubholz'),
  ('WER', 'Weißerle (Grauerle)',        'Laubholz'),
  ('BI',  'Birke',                      'Laubholz'),
  ('PA',  'Pappel',                     'Laubholz'),
  ('AS',  'Aspe (Zitterpappel)',        'Laubholz'),
  ('LI',  'Linde',                      'Laubholz'),
  ('UL',  'Ulme (Rüster)',              'Laubholz'),
  ('KB',  'Kirschbaum',                 'Laubholz'),
  ('VKB', 'Vogelkirsche',               'Laubholz'),
  ('NB',  'Nussbaum',                   'Laubholz'),
  ('EKA', 'Edelkastanie',               'Laubholz'),
  ('RO',  'Robinie',                    'Laubholz'),
  ('EBE', 'Eberesche',                  'Laubholz'),
  ('ELS', 'Elsbeere',                   'Laubholz'),
  ('BIR', 'Birnbaum',                   'Laubholz'),
  ('APF', 'Apfelbaum',                  'Laubholz'),
  ('WEI', 'Weide',                      'Laubholz'),
  ('LH',  'Laubholz gemischt',          'Laubholz'),
  ('SLH', 'Sonstiges Laubholz',         'Laubholz'),
  ('HLH', 'Sonstiges Hartlaubholz',     'Laubholz'),
  ('WLH', 'Sonstiges Weichlaubholz',    'Laubholz');

-- Qualities -----------------------------------------------------------------------------------------
-- Q_BEZ is the designation shown in the quality editor.

INSERT INTO QUALITAT (Q_KURZEL, Q_BEZ) VALUES
  ('A',   'Güteklasse A'),
  ('B',   'Güteklasse B'),
  ('C',   'Güteklasse C'),
  ('D',   'Güteklasse D'),
  ('AB',  'Güteklasse A/B'),
  ('BC',  'Güteklasse B/C'),
  ('CD',  'Güteklasse C/D'),
  ('CX',  'Güteklasse Cx (C mit Fäule oder Verfärbung)'),
  ('BCX', 'Güteklasse B/C/Cx'),
  ('F',   'Furnierholz'),
  ('RF',  'Rotfäule'),
  ('BR',  'Braunbloch'),
  ('SH',  'Schleifholz'),
  ('IH',  'Industrieholz'),
  ('PAL', 'Palettenholz'),
  ('BH',  'Brennholz'),
  ('AUS', 'Ausschuss'),
  ('N',   'Normalqualität'),
  ('0',   'Nicht sortiert');

-- Taper and curvature downgrades ----------------------------------------------------------------------

INSERT INTO ABHOLZ (ABHOLZ_KUERZEL, ABHOLZ_BEZ) VALUES
  ('0',  'Keine Abwertung'),
  ('1',  'Abwertung um eine Güteklasse'),
  ('2',  'Abwertung um zwei Güteklassen'),
  ('3',  'Abwertung um drei Güteklassen'),
  ('B',  'Abwertung auf Güteklasse B'),
  ('C',  'Abwertung auf Güteklasse C'),
  ('CX', 'Abwertung auf Güteklasse Cx'),
  ('D',  'Abwertung auf Güteklasse D'),
  ('AH', 'Abwertung wegen Abholzigkeit'),
  ('KR', 'Abwertung wegen Krümmung'),
  ('AUS','Ausschuss');

-- Dimension downgrades ------------------------------------------------------------------------------

INSERT INTO ABWERTDIM (ABWERTDIM_KUERZEL, ABWERTDIM_BEZ) VALUES
  ('0',   'Keine Abwertung'),
  ('1',   'Abwertung um eine Güteklasse'),
  ('2',   'Abwertung um zwei Güteklassen'),
  ('B',   'Abwertung auf Güteklasse B'),
  ('C',   'Abwertung auf Güteklasse C'),
  ('CX',  'Abwertung auf Güteklasse Cx'),
  ('D',   'Abwertung auf Güteklasse D'),
  ('UM',  'Untermaß (Mindestdurchmesser oder Mindestlänge nicht erreicht)'),
  ('UEM', 'Übermaß (Höchstdurchmesser überschritten)'),
  ('DIM', 'Abwertung wegen Dimension'),
  ('AUS', 'Ausschuss');
