-- What goes wrong: a message box is an SQL error with the box's text (the statement stops
-- there), except in the _json forms; NULL and the empty variant are NULL; odd arguments.
.mode quote
SELECT vorlune_spell('abc');
SELECT vorlune_cheque('abc', 0);
SELECT vorlune_spell('-1e300');
SELECT vorlune_cheque('-123');
SELECT vorlune_spell_json('abc');
SELECT vorlune_cheque_json('1e400');
SELECT vorlune_spell(NULL), vorlune_cheque(NULL, 1, 'Euro'), vorlune_spell_json(NULL);
SELECT vorlune_cheque(''), vorlune_spell('922337203685477'), vorlune_spell(9223372036854775807);
SELECT vorlune_spell(x'31');
SELECT vorlune_spell(9e999);
SELECT vorlune_spell(-9e999);
SELECT vorlune_spell('1' || char(0) || '2');
SELECT vorlune_spell(CAST(x'ff35' AS TEXT));
SELECT vorlune_spell('5', NULL, NULL, NULL, NULL), vorlune_cheque('5', NULL, NULL);
SELECT vorlune_spell();
SELECT vorlune_spell(1, 2, 3, 4, 5, 6);
SELECT vorlune_cheque(1, 0, 'x', 'y');
-- A row the index cannot spell is refused, and the table keeps its other rows.
CREATE TABLE invoices (amount TEXT);
CREATE INDEX invoices_by_words ON invoices (vorlune_spell(amount));
INSERT INTO invoices VALUES ('5');
INSERT INTO invoices VALUES ('five');
SELECT amount FROM invoices;
