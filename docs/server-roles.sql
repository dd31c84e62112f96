-- SPDX-License-Identifier: GPL-3.0-or-later
-- Roles for a shared WZX-Revizi database on a PostgreSQL server. Run as a superuser (or a role with
-- CREATEROLE and CREATEDB) with psql, after replacing the three passwords; then, as wzx_owner,
-- "wzx-revizi-cli --database postgresql://wzx_owner@HOST/wzx database init" creates the schema.
--
--   wzx_owner  owns the database and its tables: creates and upgrades the schema, moves a file onto
--              the server ("database transfer"); nobody works under it day to day.
--   wzx_work   the staff's role: imports, deletes import files, empties, edits master data and classes.
--   wzx_read   reads only: browses, filters, prints and exports; the program disables what writes and
--              says "Keine Berechtigung ..." when asked to.
--
-- Changing the diameter classes rebuilds two views, which only their owner may replace: whoever edits
-- the classes works as wzx_owner (or is made a member: GRANT wzx_owner TO that_user).
--
-- Passwords belong in each user's ~/.pgpass (or a service file), never in WZXReader.ini or a URL.

CREATE ROLE wzx_owner LOGIN PASSWORD 'change-me-owner';
CREATE ROLE wzx_work LOGIN PASSWORD 'change-me-work';
CREATE ROLE wzx_read LOGIN PASSWORD 'change-me-read';

CREATE DATABASE wzx OWNER wzx_owner ENCODING 'UTF8' TEMPLATE template0;
\connect wzx

-- Only the owner creates objects in the schema; the others use what is there.
REVOKE CREATE ON SCHEMA public FROM PUBLIC;
GRANT USAGE ON SCHEMA public TO wzx_work, wzx_read;

-- Tables and sequences the owner creates from now on (database init, upgrades, class views) get the
-- same rights as those that exist already.
ALTER DEFAULT PRIVILEGES FOR ROLE wzx_owner IN SCHEMA public
  GRANT SELECT, INSERT, UPDATE, DELETE, TRUNCATE ON TABLES TO wzx_work;
ALTER DEFAULT PRIVILEGES FOR ROLE wzx_owner IN SCHEMA public
  GRANT USAGE, SELECT, UPDATE ON SEQUENCES TO wzx_work;
ALTER DEFAULT PRIVILEGES FOR ROLE wzx_owner IN SCHEMA public
  GRANT SELECT ON TABLES TO wzx_read;
ALTER DEFAULT PRIVILEGES FOR ROLE wzx_owner IN SCHEMA public
  GRANT SELECT ON SEQUENCES TO wzx_read;

-- For a schema that exists already (run again after "database init" if it ran before this file):
GRANT SELECT, INSERT, UPDATE, DELETE, TRUNCATE ON ALL TABLES IN SCHEMA public TO wzx_work;
GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA public TO wzx_work;
GRANT SELECT ON ALL TABLES IN SCHEMA public TO wzx_read;
GRANT SELECT ON ALL SEQUENCES IN SCHEMA public TO wzx_read;
