-- SPDX-License-Identifier: GPL-3.0-or-later
-- The schema version of the delivered database (see Source/data/SchemaVersion.h).
PRAGMA user_version = 7;
