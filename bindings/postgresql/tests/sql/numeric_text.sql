-- A numeric's text is read from its stored form, not through numeric_out: the words and the
-- JSON objects (whose "input" is the text read) must be those of the numeric's own text,
-- over signs, weights and scales in both header forms, stored in a table and computed.
CREATE TABLE amounts AS
SELECT round(s * m * 10::numeric ^ e, d) AS x
FROM generate_series(-1, 1, 2) AS s,
     unnest(ARRAY[0, 1, 7, 12, 999, 1000, 1234, 9999, 10000, 10001, 123456789,
                  31415926535, 99999999999999]::numeric[]) AS m,
     generate_series(-18, 18) AS e,
     unnest(ARRAY[0, 1, 2, 3, 4, 5, 8, 13, 30, 63, 64, 70]) AS d;
-- Long headers: weights beyond the short form's, and the numbers too long for the reader's
-- room (left to numeric_out), among them one the table keeps compressed.
INSERT INTO amounts VALUES (1e200), (-1e-200), (round(1e70, 2)), (round(-5e-70, 75)),
  (repeat('9', 5000)::numeric), (repeat('1', 40)::numeric / 7);
SELECT count(*) AS numbers, count(DISTINCT x::text) AS texts FROM amounts;
-- Every form, through the table (short varlena headers) and through an expression.
SELECT count(*) FILTER (WHERE vorlune_spell_json(x) <> vorlune_spell_json(x::text)) AS spell,
       count(*) FILTER (WHERE vorlune_spell_json(x, 'upper', true)
                              <> vorlune_spell_json(x::text, 'upper', true)) AS spell_currency,
       count(*) FILTER (WHERE vorlune_cheque_json(x) <> vorlune_cheque_json(x::text)) AS cheque,
       count(*) FILTER (WHERE vorlune_spell_json(x + 0) <> vorlune_spell_json((x + 0)::text))
         AS computed
FROM amounts;
-- The text forms where they give words. An amount of at most four places below 10^12 is
-- spelled from its value, the rest from its text: both as the words of the text.
SELECT count(*) FILTER (WHERE vorlune_spell(x) IS DISTINCT FROM vorlune_spell(x::text))
         AS spell,
       count(*) FILTER (WHERE vorlune_spell(x, currency => true)
                              IS DISTINCT FROM vorlune_spell(x::text, currency => true))
         AS spell_currency,
       count(*) FILTER (WHERE x >= 0 AND vorlune_cheque(x, plain => true)
                              IS DISTINCT FROM vorlune_cheque(x::text, plain => true)) AS cheque,
       count(*) FILTER (WHERE x = round(x, 4) AND abs(x) < 1e12) AS from_the_value
FROM amounts
WHERE abs(x) < 1e14;
-- A few as text, to see the numbers the comparison covers.
SELECT x, vorlune_spell_json(x)->>'input' AS input
FROM (VALUES (1234.50), (-0.00001), (0.000), (100000000.0001), (round(1e70, 2))) AS v(x);
DROP TABLE amounts;
