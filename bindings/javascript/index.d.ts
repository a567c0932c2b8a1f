// vorlune: amounts in English words, as the two versions of the legacy Tallyspeak spelled them.

/** A number to spell: a string is read exactly as the `vorlune` command reads its arguments
 * ("1,234.50", "-5", "1e3"; anything else gets the component's message box); a bigint is
 * exact; a number is first written as the component writes a late-bound double argument,
 * with 15 significant digits, so `0.1 + 0.2` spells as 0.3. NaN and the infinities throw a
 * RangeError, any other type a TypeError. */
export type Amount = string | bigint | number;

/** What a call produced, as `vorlune --json` names it: "ok" (words), "message" (a message box
 * was shown) or "too-big" (version 2's "Number to big to calculate"). */
export type Status = "ok" | "message" | "too-big";

/** A message box the component would have shown. */
export interface Message {
  readonly text: string;
  readonly title: string;
  /** 16 (critical) for spell, 64 (information) for cheque. */
  readonly icon: number;
}

export interface Result {
  /** The words, every space kept; null for version 2's empty variant (a call that failed
   * before it built anything). */
  readonly text: string | null;
  readonly status: Status;
  /** The boxes in the order shown; empty unless status is "message". */
  readonly messages: readonly Message[];
}

export interface SpellOptions {
  /** "upper" or "lower" in any capitals changes the letter case; anything else leaves the
   * words as built. */
  case?: string;
  /** true: currency words ("Dollars and Fifty  Cents") instead of place names ("and Five
   * Tenths"). */
  currency?: boolean;
  /** The main currency word, singular; "" means "Dollar". */
  major?: string;
  /** The fractional currency word, singular; "" means "Cent". */
  minor?: string;
}

export interface ChequeOptions {
  /** true: the plain form (" Twelve and Fifty Hundredths.") instead of the cheque form
   * (" Twelve Dollars and Fifty Cents only."). */
  plain?: boolean;
  /** The cheque form's currency word, singular; "" means "Dollar". */
  major?: string;
}

/** Spells `number` as version 2's fchange does.
 *
 *     spell("1234.5", { currency: true }).text
 *     // "One Thousand Two Hundred and Thirty Four Dollars and Fifty  Cents"
 *
 * A failed conversion does not throw: it returns its boxes. An option of the wrong type, or
 * one not named here, throws a TypeError. */
export function spell(number: Amount, options?: SpellOptions): Result;

/** Spells `number` as version 1's fChange does: a cheque amount, or its plain form.
 *
 *     cheque("12.5").text  // " Twelve Dollars and Fifty Cents only."
 */
export function cheque(number: Amount, options?: ChequeOptions): Result;

/** Many numbers: an array or another iterable object. A string is iterable too, but it is
 * refused with a TypeError, not spelled a character at a time. */
export type Amounts = Iterable<Amount> & object;

/** spell() for every number, in one call into the module; the results in the same order. */
export function spellMany(numbers: Amounts, options?: SpellOptions): Result[];

/** cheque() for every number, in one call into the module. */
export function chequeMany(numbers: Amounts, options?: ChequeOptions): Result[];
