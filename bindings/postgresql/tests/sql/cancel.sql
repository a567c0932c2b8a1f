-- A long batch stops when the statement times out, and when another session cancels it.
SET statement_timeout = '300ms';
SELECT sum(length(vorlune_spell(n, currency => true)))
FROM (SELECT generate_series(1, 100000000)::numeric AS n) AS amounts;
RESET statement_timeout;
SELECT vorlune_spell(1) AS still_working;
-- pg_cancel_backend from this session stops a query running in another (through dblink).
CREATE EXTENSION dblink;
\getenv pghost PGHOST
SELECT dblink_connect('long', format('host=%s dbname=%s user=%s', :'pghost', current_database(),
                                     current_user));
SELECT dblink_send_query('long', 'SELECT sum(length(vorlune_spell(n, currency => true))) '
  'FROM (SELECT generate_series(1, 100000000)::numeric AS n) AS amounts');
DO $$
BEGIN
  FOR i IN 1..200 LOOP
    EXIT WHEN EXISTS (SELECT FROM pg_stat_activity
                      WHERE query LIKE 'SELECT sum(length(vorlune_spell(n%' AND state = 'active');
    PERFORM pg_sleep(0.05);
  END LOOP;
END $$;
SELECT pg_cancel_backend(pid) FROM pg_stat_activity
WHERE query LIKE 'SELECT sum(length(vorlune_spell(n%' AND state = 'active';
SELECT * FROM dblink_get_result('long', false) AS r(total numeric);
SELECT dblink_disconnect('long');
DROP EXTENSION dblink;
