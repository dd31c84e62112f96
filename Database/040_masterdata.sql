-- SPDX-License-Identifier: GPL-3.0-or-later
-- Master data of the evaluation and the company settings of a new installation.

-- Diameter classes by the volume-relevant mid diameter without bark (cm), both bounds included.
-- The names become parts of column names of the class views (x1a, fm_1a, Stk_1a): letters and
-- digits only.
INSERT INTO STAERKEKLASSE (STK_NAME, STK_VON, STK_BIS) VALUES
  ('0', 0, 9.99),
  ('1a', 10, 14.99),
  ('1b', 15, 19.99),
  ('2a', 20, 24.99),
  ('2b', 25, 29.99),
  ('3a', 30, 34.99),
  ('3b', 35, 39.99),
  ('4', 40, 49.99),
  ('5', 50, 59.99),
  ('6', 60, 999);

-- Mill lengths by species: total length LAENGE_GES in cm, both bounds included.
INSERT INTO WERKSLAENGE (WL_NAME, WL_HOLZART, WL_VON, WL_BIS) VALUES
  ('3,0 m', 'FI', 300, 349),
  ('3,5 m', 'FI', 350, 399),
  ('4,0 m', 'FI', 400, 449),
  ('4,5 m', 'FI', 450, 499),
  ('5,0 m', 'FI', 500, 599),
  ('6,0 m und mehr', 'FI', 600, 3000),
  ('3,0 m', 'TA', 300, 349),
  ('3,5 m', 'TA', 350, 399),
  ('4,0 m', 'TA', 400, 449),
  ('4,5 m', 'TA', 450, 499),
  ('5,0 m', 'TA', 500, 599),
  ('6,0 m und mehr', 'TA', 600, 3000),
  ('3,0 m', 'KI', 300, 349),
  ('3,5 m', 'KI', 350, 399),
  ('4,0 m', 'KI', 400, 449),
  ('4,5 m', 'KI', 450, 499),
  ('5,0 m', 'KI', 500, 599),
  ('6,0 m und mehr', 'KI', 600, 3000),
  ('3,0 m', 'LA', 300, 349),
  ('3,5 m', 'LA', 350, 399),
  ('4,0 m', 'LA', 400, 449),
  ('4,5 m', 'LA', 450, 499),
  ('5,0 m', 'LA', 500, 599),
  ('6,0 m und mehr', 'LA', 600, 3000),
  ('3,0 m', 'DG', 300, 349),
  ('3,5 m', 'DG', 350, 399),
  ('4,0 m', 'DG', 400, 449),
  ('4,5 m', 'DG', 450, 499),
  ('5,0 m', 'DG', 500, 599),
  ('6,0 m und mehr', 'DG', 600, 3000),
  ('2,0 m', 'BU', 200, 249),
  ('2,5 m', 'BU', 250, 299),
  ('3,0 m', 'BU', 300, 399),
  ('4,0 m', 'BU', 400, 499),
  ('5,0 m und mehr', 'BU', 500, 3000),
  ('2,0 m', 'EI', 200, 249),
  ('2,5 m', 'EI', 250, 299),
  ('3,0 m', 'EI', 300, 399),
  ('4,0 m', 'EI', 400, 499),
  ('5,0 m und mehr', 'EI', 500, 3000),
  ('2,0 m', 'ES', 200, 249),
  ('2,5 m', 'ES', 250, 299),
  ('3,0 m', 'ES', 300, 399),
  ('4,0 m', 'ES', 400, 499),
  ('5,0 m und mehr', 'ES', 500, 3000);

-- The user's own company (one row), printed in report headers.
INSERT INTO EINSTELLUNGEN (ES_NAME, ES_LAND, ES_PLZ, ES_ORT, ES_STRASSE, ES_HAUSNR, ES_TELEFON, ES_FAX, ES_EMAIL)
VALUES ('Sägewerk Mustermann GmbH', 'DE', '12345', 'Musterstadt', 'Am Holzplatz', '1',
        '+49 1234 5678-0', '+49 1234 5678-99', 'info@saegewerk-mustermann.example');
