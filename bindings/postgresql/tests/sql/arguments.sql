-- Each argument type, the named and default arguments, NULL.
-- numeric: its exact decimal text, trailing zeros and all; huge and tiny values.
SELECT vorlune_spell(1234.50::numeric), vorlune_spell(1234.5::numeric);
SELECT vorlune_spell(0.0001::numeric), vorlune_spell(-0.00001::numeric);
SELECT vorlune_spell(922337203685476::numeric, currency => true);
SELECT vorlune_spell(922337203685476.01::numeric), vorlune_spell(922337203685477::numeric);
SELECT vorlune_spell(1e300::numeric);
SELECT vorlune_cheque(999999999999999.99::numeric);
SELECT vorlune_spell_json(1e-300::numeric)->>'result' AS tiny,
       vorlune_spell_json(1e-1000::numeric)->>'result' AS tinier;
-- text: as typed, as the command reads it.
SELECT vorlune_spell('1,234.50'), vorlune_spell(' 5 '), vorlune_spell('1e3');
SELECT vorlune_cheque('12.5'), vorlune_cheque('1.996');
-- bigint: its digits.
SELECT vorlune_spell(9223372036854775807::bigint), vorlune_spell((-5)::bigint);
SELECT vorlune_cheque(42::bigint, plain => true);
-- double precision: as the component writes a late-bound double, 15 significant digits.
SELECT vorlune_spell(0.1::float8 + 0.2::float8), vorlune_spell(1234.5::float8, currency => true);
SELECT vorlune_spell(1e15::float8), vorlune_cheque(0.5::float8);
-- An integer literal resolves to one of the forms and gives the same words as the others.
SELECT vorlune_spell(5) = vorlune_spell(5::numeric) AS same_words;
-- Named and default arguments.
SELECT vorlune_spell(1.01, 'upper', true), vorlune_spell(1.01, letter_case => 'lower');
SELECT vorlune_spell(2.05, currency => true, major => 'Pound', minor => 'Penny');
SELECT vorlune_spell(2.05, minor => 'Penny', currency => true);
SELECT vorlune_cheque(5, major => 'Euro'), vorlune_cheque(12.5, plain => true);
SELECT vorlune_spell_json(1.5, currency => true);
SELECT vorlune_cheque_json(12.5, major => 'Euro');
-- Non-ASCII words come back as the text given.
SELECT vorlune_spell(2, currency => true, major => 'Złoty', minor => 'Grosz');
-- NULL in any argument is NULL.
SELECT vorlune_spell(NULL::numeric) IS NULL AS n1, vorlune_spell(NULL::text) IS NULL AS n2,
       vorlune_spell(5, NULL) IS NULL AS n3, vorlune_cheque(5, NULL) IS NULL AS n4,
       vorlune_spell_json(NULL::bigint) IS NULL AS n5, vorlune_cheque_json(NULL::float8) IS NULL AS n6;
-- The empty text: version 1 gives the empty text, version 2 a box.
SELECT vorlune_cheque('') = '' AS empty_cheque, vorlune_spell_json('')->>'status' AS empty_spell;
-- Options that change from call to call at one call site: a PL/pgSQL variable, which the
-- same expression reads again each time round, and a column.
DO $$
DECLARE
  words text[] := '{}';
  letter_case text;
BEGIN
  FOREACH letter_case IN ARRAY ARRAY['', 'upper', 'lower'] LOOP
    words := words || vorlune_spell(1.5, letter_case);
  END LOOP;
  RAISE NOTICE '%', words;
END $$;
SELECT letter_case, major, vorlune_spell(2.01, letter_case, true, major)
FROM (VALUES ('', 'Euro'), ('upper', 'Pound'), ('lower', '')) AS options(letter_case, major);
