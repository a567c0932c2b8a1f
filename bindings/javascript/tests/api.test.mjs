// The package's calls: every kind of number, the options, the errors thrown, the boxes, a
// large batch.
import assert from "node:assert/strict";
import { test } from "node:test";

import { jsonLine, lines, runCli, vorlune } from "./support.mjs";

const { spell, cheque, spellMany, chequeMany } = vorlune;

test("each kind of number spells as its text does", () => {
  const cases = [
    // [number, the text it spells as]
    ["1234.5", "1234.5"],
    [1234.5, "1234.5"],
    [1234n, "1234"],
    [-5n, "-5"],
    [0.1 + 0.2, "0.3"],  // 15 significant digits, as the component writes a double
    [2 ** 53 + 1, "9007199254740992"],
    [12345678901234567890n, "12345678901234567890"],  // exact, beyond a double
    [-0, "0"],
    [1e-7, "1E-07"],
    [5e-324, "4.94065645841247E-324"],
  ];
  for (const [number, text] of cases) {
    assert.deepEqual(spell(number, { currency: true }), spell(text, { currency: true }), String(number));
    assert.deepEqual(cheque(number), cheque(text), String(number));
  }
});

test("strings are read as the command reads its arguments", () => {
  const numbers = ["1,234.50", " -5 ", "1e3", "12.345678", "", "abc", "922337203685477",
    "0.99999", "Złoty", "\ud800"];
  const printed = lines(runCli(["--json", "--currency", "--", ...numbers].map((a) => Buffer.from(a))));
  // A lone surrogate goes in as U+FFFD, as no UTF-8 argument can hold one.
  const fromPackage = numbers.map((n) => jsonLine(n.replace("\ud800", "\ufffd"), spell(n, { currency: true })));
  assert.deepEqual(fromPackage.map(String), printed.map(String));
});

test("options change the words as the command's do", () => {
  assert.equal(spell("2.05", { currency: true, major: "Pound", minor: "Penny" }).text,
    "Two Pounds and Five Pennys");
  assert.equal(spell("1.5", { case: "UPPER" }).text, "ONE AND FIVE TENTHS");
  assert.equal(spell("1.5", { case: "Lower", currency: true, major: "Złoty" }).text,
    "one złoty and fifty  cents");
  // Letter case by the JavaScript engine: the full mapping, "ß" grows to "SS".
  assert.equal(spell("1", { case: "upper", currency: true, major: "Straße" }).text, "ONE STRASSE ");
  assert.equal(spell("1.5", { case: "title" }).text, "One and Five Tenths");
  assert.equal(cheque("1.5", { major: "Euro" }).text, " One Euro and Fifty Cents only.");
  assert.equal(cheque("12.5", { plain: true }).text, " Twelve and Fifty Hundredths.");
  assert.deepEqual(spell("7", { currency: undefined, case: undefined }), spell("7"));
});

test("results carry the command's status and the boxes", () => {
  assert.deepEqual(spell("abc"), {
    text: null,
    status: "message",
    messages: [{ text: "Unable to evaluate number.  Make sure you have typed in a valid number.", title: "Error.", icon: 16 }],
  });
  assert.deepEqual(cheque("abc"), {
    text: "",
    status: "message",
    messages: [{ text: "Unable to evaluate Number", title: "Sorry.", icon: 64 }],
  });
  assert.deepEqual(spell(922337203685477n), { text: "Number to big to calculate", status: "too-big", messages: [] });
  assert.deepEqual(spell(1), { text: "One ", status: "ok", messages: [] });
});

test("what is not a number throws a clear error", () => {
  const cases = [
    // [argument, error class, what the message says]
    [NaN, RangeError, /NaN is not a finite number/],
    [Infinity, RangeError, /Infinity is not a finite number/],
    [-Infinity, RangeError, /-Infinity is not a finite number/],
    [undefined, TypeError, /cannot spell undefined/],
    [null, TypeError, /cannot spell null/],
    [true, TypeError, /cannot spell a boolean/],
    [{}, TypeError, /cannot spell an object/],
    [[1], TypeError, /cannot spell an array/],
    [new Date(0), TypeError, /cannot spell a Date/],
    [Symbol("1"), TypeError, /cannot spell a symbol/],
  ];
  for (const [argument, type, message] of cases) {
    for (const call of [spell, cheque, (n) => spellMany([1, n]), (n) => chequeMany([n])]) {
      assert.throws(() => call(argument), (e) => e instanceof type && message.test(e.message), String(argument));
    }
  }
});

test("wrong options throw a TypeError that names them", () => {
  const cases = [
    [spell, { currancy: true }, /spell: no option "currancy"/],
    [spell, { currency: 1 }, /option currency must be a boolean, not a number/],
    [spell, { case: 5 }, /option case must be a string/],
    [spell, { major: null }, /option major must be a string, not null/],
    [spell, "upper", /the options must be an object, not a string/],
    [spell, null, /the options must be an object, not null/],
    [cheque, { currency: true }, /cheque: no option "currency"; it takes plain, major/],
    [cheque, { plain: "yes" }, /option plain must be a boolean/],
    [spellMany, { minor: 1 }, /spellMany: option minor must be a string/],
    [chequeMany, [], /chequeMany: the options must be an object, not an array/],
  ];
  for (const [call, options, message] of cases) {
    const numbers = call === spellMany || call === chequeMany ? ["1"] : "1";
    assert.throws(() => call(numbers, options), (e) => e instanceof TypeError && message.test(e.message), message.source);
  }
  assert.throws(() => spellMany("123"), /spellMany takes an array \(or another iterable\) of numbers, not a string/);
  assert.throws(() => chequeMany(5), TypeError);
});

test("a large batch gives what single calls give", () => {
  const numbers = [];
  for (let i = 0; i < 20000; ++i) {
    const kinds = [String(i * 7919 % 1000003) + "." + String(i % 100).padStart(2, "0"), i / 8, BigInt(i) * 1000003n, "bad" + i];
    numbers.push(kinds[i % 4]);
  }
  numbers.push("9".repeat(5000), "Złoty", "");
  for (const [many, one, options] of [
    [spellMany, spell, { currency: true, major: "Złoty" }],
    [spellMany, spell, { case: "upper" }],
    [chequeMany, cheque, { major: "Euro" }],
    [chequeMany, cheque, { plain: true }],
  ]) {
    const results = many(numbers, options);
    assert.equal(results.length, numbers.length);
    results.forEach((result, i) => assert.deepEqual(result, one(numbers[i], options), String(numbers[i])));
  }
  assert.deepEqual(spellMany([]), []);
  assert.deepEqual(spellMany(new Set(["1", 2n])), [spell("1"), spell(2n)]);
});

test("words longer than the call's buffer come whole", () => {
  const major = "Dollar".repeat(1000);
  assert.equal(spell("2", { currency: true, major }).text, `Two ${major}s `);
  assert.equal(cheque("2", { major: "é".repeat(3000) }).text, ` Two ${"é".repeat(3000)}s only.`);
});
