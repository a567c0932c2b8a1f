-- vorlune 0.1.0: the SQL functions of the module vorlune.
\echo Use "CREATE EXTENSION vorlune" to load this file. \quit

-- Each function is pure (same arguments, same words; no state, no files), so that indexes,
-- generated columns, parallel workers and every node of a cluster may call it. NULL in any
-- argument gives NULL. The _json forms never raise for a message box: they return the
-- object `vorlune --json` prints, with the members input, result, messages and status.

CREATE FUNCTION vorlune_spell(number numeric, letter_case text DEFAULT '', currency boolean DEFAULT false,
  major text DEFAULT '', minor text DEFAULT '')
  RETURNS text AS 'MODULE_PATHNAME', 'vorlune_spell_numeric'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION vorlune_spell(number text, letter_case text DEFAULT '', currency boolean DEFAULT false,
  major text DEFAULT '', minor text DEFAULT '')
  RETURNS text AS 'MODULE_PATHNAME', 'vorlune_spell_text'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION vorlune_spell(number bigint, letter_case text DEFAULT '', currency boolean DEFAULT false,
  major text DEFAULT '', minor text DEFAULT '')
  RETURNS text AS 'MODULE_PATHNAME', 'vorlune_spell_bigint'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION vorlune_spell(number double precision, letter_case text DEFAULT '', currency boolean DEFAULT false,
  major text DEFAULT '', minor text DEFAULT '')
  RETURNS text AS 'MODULE_PATHNAME', 'vorlune_spell_double'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION vorlune_spell_json(number numeric, letter_case text DEFAULT '', currency boolean DEFAULT false,
  major text DEFAULT '', minor text DEFAULT '')
  RETURNS jsonb AS 'MODULE_PATHNAME', 'vorlune_spell_json_numeric'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION vorlune_spell_json(number text, letter_case text DEFAULT '', currency boolean DEFAULT false,
  major text DEFAULT '', minor text DEFAULT '')
  RETURNS jsonb AS 'MODULE_PATHNAME', 'vorlune_spell_json_text'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION vorlune_spell_json(number bigint, letter_case text DEFAULT '', currency boolean DEFAULT false,
  major text DEFAULT '', minor text DEFAULT '')
  RETURNS jsonb AS 'MODULE_PATHNAME', 'vorlune_spell_json_bigint'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION vorlune_spell_json(number double precision, letter_case text DEFAULT '', currency boolean DEFAULT false,
  major text DEFAULT '', minor text DEFAULT '')
  RETURNS jsonb AS 'MODULE_PATHNAME', 'vorlune_spell_json_double'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION vorlune_cheque(number numeric, plain boolean DEFAULT false, major text DEFAULT '')
  RETURNS text AS 'MODULE_PATHNAME', 'vorlune_cheque_numeric'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION vorlune_cheque(number text, plain boolean DEFAULT false, major text DEFAULT '')
  RETURNS text AS 'MODULE_PATHNAME', 'vorlune_cheque_text'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION vorlune_cheque(number bigint, plain boolean DEFAULT false, major text DEFAULT '')
  RETURNS text AS 'MODULE_PATHNAME', 'vorlune_cheque_bigint'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION vorlune_cheque(number double precision, plain boolean DEFAULT false, major text DEFAULT '')
  RETURNS text AS 'MODULE_PATHNAME', 'vorlune_cheque_double'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION vorlune_cheque_json(number numeric, plain boolean DEFAULT false, major text DEFAULT '')
  RETURNS jsonb AS 'MODULE_PATHNAME', 'vorlune_cheque_json_numeric'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION vorlune_cheque_json(number text, plain boolean DEFAULT false, major text DEFAULT '')
  RETURNS jsonb AS 'MODULE_PATHNAME', 'vorlune_cheque_json_text'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION vorlune_cheque_json(number bigint, plain boolean DEFAULT false, major text DEFAULT '')
  RETURNS jsonb AS 'MODULE_PATHNAME', 'vorlune_cheque_json_bigint'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
CREATE FUNCTION vorlune_cheque_json(number double precision, plain boolean DEFAULT false, major text DEFAULT '')
  RETURNS jsonb AS 'MODULE_PATHNAME', 'vorlune_cheque_json_double'
  LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
