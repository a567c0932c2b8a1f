-- Invoices whose amounts are stored as TEXT, INTEGER and REAL, spelled by a query, an index
-- and a generated column. Results are quoted so that every space shows.
.mode quote
PRAGMA trusted_schema = OFF;  -- only innocuous functions may run from the schema
CREATE TABLE invoices (id INTEGER PRIMARY KEY, amount);
INSERT INTO invoices (amount) VALUES
  ('1234.50'), (20), (0.1 + 0.2), ('1,000.01'), (NULL), (922337203685476), ('12.5'), (1.5e20);

SELECT id, vorlune_spell(amount, '', 1) FROM invoices ORDER BY id;
SELECT id, vorlune_spell(amount) FROM invoices WHERE id IN (1, 3);
SELECT id, vorlune_spell(amount, 'upper', TRUE, 'Pound', 'Penny') FROM invoices WHERE id <= 2;
SELECT id, vorlune_cheque(amount), vorlune_cheque(amount, 1) FROM invoices WHERE id <= 4;
SELECT vorlune_cheque(amount, 0, 'Euro') FROM invoices WHERE id = 7;
-- Options may vary from row to row.
SELECT vorlune_spell(amount, CASE id WHEN 1 THEN 'lower' ELSE '' END, id % 2)
  FROM invoices WHERE id <= 3;

-- An index on the words, and a query that uses it.
CREATE INDEX invoices_by_words ON invoices (vorlune_spell(amount, '', 1));
SELECT id FROM invoices WHERE vorlune_spell(amount, '', 1) = 'Twelve Dollars and Fifty  Cents';
EXPLAIN QUERY PLAN
  SELECT id FROM invoices WHERE vorlune_spell(amount, '', 1) = 'Twelve Dollars and Fifty  Cents';

-- A generated column keeps the words beside the amount.
CREATE TABLE cheques (
  amount TEXT NOT NULL,
  words TEXT GENERATED ALWAYS AS (vorlune_cheque(amount, 0, 'Euro')) STORED,
  spoken TEXT GENERATED ALWAYS AS (vorlune_spell(amount, 'lower', 1, 'Euro')) VIRTUAL
);
INSERT INTO cheques (amount) VALUES ('1'), ('7.75'), ('1000000');
SELECT amount, words, spoken FROM cheques;

-- The JSON forms give the command line's object.
.mode list
SELECT vorlune_spell_json(amount, '', 1) FROM invoices WHERE id IN (1, 6, 8);
SELECT vorlune_cheque_json('12.5'), vorlune_cheque_json(NULL);

-- A flag is on when nonzero, whatever its type: 0.5 and '0.5' too, 0.0 and '' not.
.mode quote
SELECT vorlune_spell(2, '', 0.5), vorlune_spell(2, '', '0.5'), vorlune_spell(2, '', 0.0);
SELECT vorlune_cheque(2, 0.5), vorlune_cheque(2, -0.25), vorlune_cheque(2, '');
