-- A message box in a text form is an ERROR: the box's text as the message, its title in the
-- DETAIL with any later boxes, and an SQLSTATE for its kind. The _json forms return the boxes.
CREATE FUNCTION caught(query text, OUT state text, OUT message text, OUT detail text)
LANGUAGE plpgsql AS $$
BEGIN
  EXECUTE query;
EXCEPTION WHEN OTHERS THEN
  GET STACKED DIAGNOSTICS state = RETURNED_SQLSTATE, message = MESSAGE_TEXT,
                          detail = PG_EXCEPTION_DETAIL;
END $$;
-- As psql shows them.
SELECT vorlune_spell('abc');
SELECT vorlune_spell('-1e300');
-- Each kind: 22P02 a number that cannot be read, 22003 one the converter's range does not
-- hold, 22023 the rest.
SELECT query, (caught(query)).* FROM (VALUES
  ('SELECT vorlune_spell(''abc'')'),
  ('SELECT vorlune_spell(''1,23'')'),
  ('SELECT vorlune_spell('''')'),
  ('SELECT vorlune_cheque(''abc'')'),
  ('SELECT vorlune_spell(''1e400'')'),
  ('SELECT vorlune_spell(''-1e300'')'),
  ('SELECT vorlune_spell(1e1000)'),
  ('SELECT vorlune_spell(-922337203685477.5809)'),
  ('SELECT vorlune_cheque(''1e400'')'),
  ('SELECT vorlune_cheque(1e15)'),
  ('SELECT vorlune_cheque(-123)'),
  ('SELECT vorlune_cheque(-1234)'),
  ('SELECT vorlune_spell(''NaN''::numeric)'),
  ('SELECT vorlune_spell_json(''NaN''::numeric)'),
  ('SELECT vorlune_cheque(''Infinity''::numeric)'),
  ('SELECT vorlune_spell(''-Infinity''::float8)'),
  ('SELECT vorlune_cheque_json(''NaN''::float8)')
) AS cases(query);
-- The _json forms never raise for a box, so a bulk query over dirty data finishes and its bad
-- rows can be picked out afterwards.
SELECT amount, words->>'status' AS status, words->'messages'->0->>'title' AS first_title,
       jsonb_array_length(words->'messages') AS boxes
FROM (VALUES ('12.5'), ('abc'), ('-1e300'), ('922337203685477'), ('')) AS rows(amount),
     LATERAL (SELECT vorlune_spell_json(amount, currency => true) AS words) AS w;
SELECT vorlune_cheque_json('-123');
