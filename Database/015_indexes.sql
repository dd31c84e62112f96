-- SPDX-License-Identifier: GPL-3.0-or-later
-- Indexes for the access paths of the import and the views (figures: bench/README.md).
-- Nodes of a file or truckload row by name, values of a node by name: the protocol lists pick single
-- values with correlated sub-selects on exactly these pairs.
CREATE INDEX NODE_FF_NAME ON NODE(N_FF_ID, N_NAME);
CREATE INDEX NODEDATA_N_NAME ON NODEDATA(ND_N_ID, ND_NAME);
-- The duplicate check of the import looks up stored truckload numbers; a partial index keeps it small.
CREATE INDEX NODEDATA_FUHR_ID ON NODEDATA(ND_VALUE) WHERE ND_NAME = 'FUHR_ID';
-- Values holding a marker, by node: the check view's node list with "Nur NV, KA" (a file of 1,000
-- truckloads: 850 ms without it, 22 ms with it). The condition is written as the filter writes it.
-- Added by schema step 3 (Source/data/SchemaVersion.cpp) to older databases.
CREATE INDEX NODEDATA_MARKER ON NODEDATA(ND_N_ID) WHERE ND_VALUE='NV' COLLATE BINARY OR ND_VALUE='KA' COLLATE BINARY;
-- File rows of a run, truckload rows of a file.
CREATE INDEX WZXFILE_FC ON WZXFILE(FF_FC_ID);
CREATE INDEX WZXFILE_FF ON WZXFILE(FF_FF_ID);
-- Measurement rows by truckload (also serves the cascading delete).
CREATE INDEX XMLVERMESSSAGE_FF ON XMLVERMESSSAGE(XVS_FF_ID);
CREATE INDEX XMLVERMESSIND_FF ON XMLVERMESSIND(XVI_FF_ID);
-- The truckload lists: by family and the date they sort by, by the measuring date they filter by
-- (schema step 5).
CREATE INDEX IF NOT EXISTS FUHRKOPF_MESSDAT ON FUHRKOPF(FK_TYP, FK_MESSDAT);
CREATE INDEX IF NOT EXISTS FUHRKOPF_LIEFDAT ON FUHRKOPF(FK_TYP, FK_LIEFDAT);
CREATE INDEX IF NOT EXISTS FUHRKOPF_MESS_NUM ON FUHRKOPF(FK_TYP, FK_MESS_NUM);
CREATE INDEX IF NOT EXISTS FUHRKOPF_MESS_MIN ON FUHRKOPF(FK_MESS_MIN);
-- Explanations by name.
CREATE INDEX ERKLARUNG_NAME ON ERKLARUNG(EK_NAME);
