-- The functions in an expression index, a generated column and a parallel plan.
CREATE TABLE invoices (id int PRIMARY KEY, amount numeric(14,2) NOT NULL,
  words text GENERATED ALWAYS AS (vorlune_spell(amount, currency => true)) STORED);
INSERT INTO invoices (id, amount) SELECT g, g * 1.25 FROM generate_series(1, 2000) g;
SELECT id, amount, words FROM invoices WHERE id IN (1, 4, 1999) ORDER BY id;
CREATE INDEX invoices_by_cheque ON invoices (vorlune_cheque(amount));
ANALYZE invoices;
SET enable_seqscan = off;
EXPLAIN (COSTS OFF)
SELECT id FROM invoices WHERE vorlune_cheque(amount) = ' Five Dollars only.';
SELECT id FROM invoices WHERE vorlune_cheque(amount) = ' Five Dollars only.';
RESET enable_seqscan;
-- A row the index cannot spell is refused; the table keeps its other rows.
INSERT INTO invoices (id, amount) VALUES (9999, -123);
SELECT count(*) FROM invoices;
-- The same words through parallel workers as in the leader.
CREATE TABLE serial_words AS SELECT id, vorlune_spell(amount, 'upper', true) AS words FROM invoices;
SET force_parallel_mode = on;
SET parallel_setup_cost = 0;
SET parallel_tuple_cost = 0;
SET min_parallel_table_scan_size = 0;
SET max_parallel_workers_per_gather = 2;
EXPLAIN (COSTS OFF)
SELECT id, vorlune_spell(amount, 'upper', true) AS words FROM invoices;
SELECT count(*) AS rows, count(*) FILTER (WHERE p.words IS DISTINCT FROM s.words) AS differing
FROM (SELECT id, vorlune_spell(amount, 'upper', true) AS words FROM invoices) p
JOIN serial_words s USING (id);
RESET ALL;
