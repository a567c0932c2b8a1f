-- A database in another encoding than UTF-8: arguments and words are converted both ways.
SELECT current_database() AS regress_database \gset
CREATE DATABASE vorlune_latin1 ENCODING 'LATIN1' TEMPLATE template0 LC_COLLATE 'C' LC_CTYPE 'C';
\c vorlune_latin1
SET client_encoding = 'UTF8';
CREATE EXTENSION vorlune;
SELECT vorlune_spell(2.5, currency => true, major => 'Pfünd', minor => 'Çent');
SELECT length(vorlune_cheque(3, major => 'Fränk')) AS characters;
SELECT vorlune_spell_json('zwölf', major => 'Pfünd');
SELECT vorlune_spell('zwölf');
\c :regress_database
DROP DATABASE vorlune_latin1;
