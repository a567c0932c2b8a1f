-- Installing, dropping and installing again in one session; what the functions promise.
CREATE EXTENSION vorlune;
SELECT vorlune_spell(1234.50, currency => true);
DROP EXTENSION vorlune;
SELECT vorlune_spell(1234.50, currency => true);
CREATE EXTENSION vorlune;
SELECT vorlune_spell(1234.50, currency => true);
-- Every function: immutable, strict and parallel safe, so indexes, generated columns and
-- parallel plans may use it.
SELECT p.proname, pg_get_function_identity_arguments(p.oid) AS arguments,
       p.prorettype::regtype AS returns, p.provolatile, p.proisstrict, p.proparallel
FROM pg_proc p JOIN pg_depend d ON d.objid = p.oid AND d.classid = 'pg_proc'::regclass
JOIN pg_extension e ON e.oid = d.refobjid AND e.extname = 'vorlune'
ORDER BY 1, 2;
