-- The command line's case table, byte for byte: each number's jsonb equals the object
-- `vorlune --json` printed for it, member for member.
CREATE TABLE cli_cases (name text, subcommand text, letter_case text, currency boolean,
  major text, minor text, plain boolean, number text, printed text);
\getenv abs_builddir PG_ABS_BUILDDIR
\set cases_file :abs_builddir '/cli_cases.data'
COPY cli_cases FROM :'cases_file';
CREATE VIEW cli_results AS
SELECT *, CASE subcommand
  WHEN 'cheque' THEN vorlune_cheque_json(number, plain => plain, major => major)
  ELSE vorlune_spell_json(number, letter_case => letter_case, currency => currency,
                          major => major, minor => minor)
  END AS object
FROM cli_cases;
SELECT count(*) > 30 AS table_read, count(DISTINCT subcommand) AS subcommands FROM cli_cases;
SELECT name, number, object, printed FROM cli_results WHERE object IS DISTINCT FROM printed::jsonb;
SELECT DISTINCT object->>'status' AS status FROM cli_results ORDER BY 1;
