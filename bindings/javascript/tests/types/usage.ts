// The package's declarations as a TypeScript caller meets them, checked by tsc --strict (never
// run): every function and option in the types it declares, and the mistakes they refuse.
import {
  cheque,
  chequeMany,
  spell,
  spellMany,
  type Amount,
  type Amounts,
  type ChequeOptions,
  type Message,
  type Result,
  type SpellOptions,
  type Status,
} from "../../index.js";

const amounts: Amount[] = ["1,234.50", 12n, 0.1 + 0.2];
const spellOptions: SpellOptions = { case: "upper", currency: true, major: "Euro", minor: "Cent" };
const chequeOptions: ChequeOptions = { plain: false, major: "Pound" };

const spelled: Result = spell(amounts[0], spellOptions);
const words: string | null = spelled.text;
const status: Status = spelled.status;
const boxes: readonly Message[] = spelled.messages;
const box: { text: string; title: string; icon: number } | undefined = boxes[0];
const written: Result = cheque(5n, chequeOptions);
const plainly: Result = cheque(7);
const many: Result[] = spellMany(amounts, { currency: true });
const set: Amounts = new Set<Amount>(["1", 2n]);
const cheques: Result[] = chequeMany(set, { plain: true });
const fromIterable: Result[] = spellMany((function* () { yield "3"; })());

switch (status) {
  case "ok":
  case "message":
  case "too-big":
    break;
  default: {
    const none: never = status;
    void none;
  }
}

// @ts-expect-error text may be null (version 2's empty variant)
const certain: string = spelled.text;
// @ts-expect-error a result is read, not written
spelled.status = "ok";
// @ts-expect-error the boxes are read, not written
spelled.messages.push({ text: "", title: "", icon: 0 });
// @ts-expect-error no such status
const unknown: Status = "empty";
// @ts-expect-error currency is a boolean
spell("1", { currency: "yes" });
// @ts-expect-error cheque has no case option
cheque("1", { case: "upper" });
// @ts-expect-error spell has no plain option
spellMany(["1"], { plain: true });
// @ts-expect-error an amount is a string, a bigint or a number
spell(new Date());
// @ts-expect-error many amounts come as an iterable
chequeMany("12");

export { box, certain, cheques, fromIterable, many, plainly, unknown, words, written };
