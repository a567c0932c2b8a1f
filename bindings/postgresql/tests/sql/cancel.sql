-- A long batch stops when the statement times out.
SET statement_timeout = '300ms';
SELECT sum(length(vorlune_spell(n, currency => true)))
FROM (SELECT generate_series(1, 100000000)::numeric AS n) AS amounts;
RESET statement_timeout;
SELECT vorlune_spell(1) AS still_working;
