// The JavaScript rows of bench/run: the vorlune package's spell(amount, {currency: true}) and
// spellMany against to-words' currency conversion of the same amounts, in one Node.js run.
//   node js_bench.mjs PACKAGE_DIR [--quick]
import { performance } from "node:perf_hooks";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

import { ToWords } from "to-words";

const SPELL_TARGET = 5;  // spell's calls/s over to-words', at least
const MANY_TARGET = 10;  // spellMany's amounts/s over to-words' calls/s, at least
const AMOUNTS = 100000;
const TO_WORDS_AMOUNTS = 20000;
const REPETITIONS = 5;

const [packageDir, ...rest] = process.argv.slice(2);
const quick = rest.includes("--quick");
const { spell, spellMany } = await import(pathToFileURL(join(packageDir, "index.js")).href);

// Cheque-like amounts as the C++ bench draws them: log-uniform cents in [1, 10^14], from a
// fixed seed (xorshift32), as text with two decimals.
function amounts(count) {
  let state = 20240229;
  const limit = Math.log(1e14);
  const texts = [];
  for (let i = 0; i < count; ++i) {
    state ^= state << 13;
    state ^= state >>> 17;
    state ^= state << 5;
    const cents = Math.min(Math.floor(Math.exp(((state >>> 0) / 2 ** 32) * limit)), 1e14);
    texts.push(`${Math.floor(cents / 100)}.${String(cents % 100).padStart(2, "0")}`);
  }
  return texts;
}

// The fastest time of each run, the runs interleaved repetition by repetition.
function bestOf(repetitions, runs) {
  const best = Object.fromEntries(Object.keys(runs).map((name) => [name, Infinity]));
  for (let r = 0; r < repetitions; ++r) {
    for (const [name, run] of Object.entries(runs)) {
      const start = performance.now();
      run();
      best[name] = Math.min(best[name], (performance.now() - start) / 1000);
    }
  }
  return best;
}

const verdict = (passed) => (passed ? "PASS" : "MISS");
const row = (label, perSecond, unit) =>
  `  ${label.padEnd(52)} ${Math.round(perSecond).toLocaleString("en-US").padStart(10)} ${`${unit}/s`.padEnd(9)} ${(1e6 / perSecond).toFixed(2).padStart(6)} us each`;

const count = AMOUNTS / (quick ? 10 : 1);
const referenceCount = TO_WORDS_AMOUNTS / (quick ? 10 : 1);
const texts = amounts(count);
const numbers = texts.map(Number);
const referenceNumbers = numbers.slice(0, referenceCount);
const toWords = new ToWords({ localeCode: "en-US" });
let sink = 0;
const times = bestOf(quick ? 2 : REPETITIONS, {
  spell: () => { for (const text of texts) sink += spell(text, { currency: true }).text.length; },
  spellNumber: () => { for (const n of numbers) sink += spell(n, { currency: true }).text.length; },
  spellMany: () => { sink += spellMany(texts, { currency: true }).length; },
  toWords: () => { for (const n of referenceNumbers) sink += toWords.convert(n, { currency: true }).length; },
});
const rate = {
  spell: count / times.spell,
  spellNumber: count / times.spellNumber,
  spellMany: count / times.spellMany,
  toWords: referenceCount / times.toWords,
};
const ratio = (name) => rate[name] / rate.toWords;
console.log(`\nJavaScript (bench/javascript/js_bench.mjs), Node.js ${process.versions.node}, ${count} amounts (to-words: the first ${referenceCount}), best of ${quick ? 2 : REPETITIONS}:`);
console.log(row("spell(text, {currency: true})", rate.spell, "calls"));
console.log(row("spell(number, {currency: true})", rate.spellNumber, "calls"));
console.log(row("spellMany(texts, {currency: true})", rate.spellMany, "amounts"));
console.log(row("to-words convert(number, {currency: true})", rate.toWords, "calls"));
console.log(`${verdict(ratio("spell") >= SPELL_TARGET)}  spell(text) vs to-words: ${ratio("spell").toFixed(1)}x the calls/s (need ${SPELL_TARGET}x)`);
console.log(`${verdict(ratio("spellNumber") >= SPELL_TARGET)}  spell(number) vs to-words: ${ratio("spellNumber").toFixed(1)}x the calls/s (need ${SPELL_TARGET}x)`);
console.log(`${verdict(ratio("spellMany") >= MANY_TARGET)}  spellMany vs to-words: ${ratio("spellMany").toFixed(1)}x the amounts/s (need ${MANY_TARGET}x)`);
if (sink === 0) console.log("(nothing spelled)");
