// The command line's case table through the package: every case of tests/cli/cases that
// converts numbers gives, through spell() or cheque() with the same options, byte for byte the
// JSON lines `vorlune --json` prints.
import assert from "node:assert/strict";
import { existsSync, readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";

import { jsonLine, lines, runCli, vorlune } from "./support.mjs";

const CASES = process.env.VORLUNE_CLI_CASES;
const utf8 = new TextDecoder();

function read(folder, name) {
  const file = join(folder, name);
  return existsSync(file) ? readFileSync(file) : null;
}

// A command line read as the command reads it: subcommand, options, numbers.
function invocation(args) {
  const rest = [...args];
  let subcommand = "spell";
  let jsonAt = 0;
  if (rest.length > 0 && ["spell", "cheque"].includes(rest[0].toString())) {
    subcommand = rest.shift().toString();
    jsonAt = 1;
  }
  const options = {};
  const numbers = [];
  let hasJson = false;
  let optionsDone = false;
  while (rest.length > 0) {
    const arg = rest.shift();
    const text = utf8.decode(arg);
    if (optionsDone || !text.startsWith("--")) {
      numbers.push(arg);
    } else if (text === "--") {
      optionsDone = true;
    } else {
      const [name, ...value] = text.slice(2).split("=");
      if (["case", "major", "minor"].includes(name)) {
        options[name] = value.length > 0 ? value.join("=") : utf8.decode(rest.shift());
      } else if (["currency", "plain"].includes(name)) {
        options[name] = true;
      } else if (name === "json") {
        hasJson = true;
      }
    }
  }
  const jsonArgs = hasJson ? args : [...args.slice(0, jsonAt), Buffer.from("--json"), ...args.slice(jsonAt)];
  const convert = (number) => subcommand === "cheque" ? vorlune.cheque(number, options) : vorlune.spell(number, options);
  return { subcommand, numbers, jsonArgs, convert };
}

const LONG_OPTIONS = ["--case", "--currency", "--major", "--minor", "--plain", "--json",
  "--max-line-length", "--help", "--version"];

function conversionCases() {
  const found = [];
  for (const name of readdirSync(CASES).sort()) {
    const folder = join(CASES, name);
    const args = lines(read(folder, "args") ?? Buffer.alloc(0));
    const converts = ["0", "1"].includes(read(folder, "status").toString().trim());
    const redirected = read(folder, "stdout_to") !== null || read(folder, "stdin_from") !== null;
    const texts = args.map((arg) => arg.toString());
    const informational = ["--help", "-h", "--version"].some((flag) => texts.includes(flag));
    // The command's cap on a line's length is the command's own, not a conversion; so is its
    // reading of a long option cut to a prefix (--cur for --currency).
    const capped = texts.some((arg) => arg.startsWith("--max-line-length"));
    const shortened = texts.some((arg) => arg.startsWith("--") && arg.length > 2 &&
      !LONG_OPTIONS.includes(arg.split("=")[0]));
    if (converts && !redirected && !informational && !capped && !shortened) {
      found.push({ name, folder, args });
    }
  }
  return found;
}

const cases = conversionCases();

for (const { name, folder, args } of cases) {
  test(`case ${name} gives the command's JSON`, () => {
    const stdin = read(folder, "stdin") ?? Buffer.alloc(0);
    const call = invocation(args);
    const inputs = call.numbers.length > 0 ? call.numbers : lines(stdin).map((line) =>
      line.at(-1) === 13 ? line.subarray(0, -1) : line);
    const printed = lines(runCli(call.jsonArgs, stdin));
    const fromPackage = inputs.map((raw) => {
      const number = utf8.decode(raw);
      return jsonLine(number, call.convert(number));
    });
    assert.equal(printed.length, inputs.length);
    assert.deepEqual(fromPackage, printed);
  });
}

test("the table reaches both subcommands and every status", () => {
  const subcommands = new Set();
  const statuses = new Set();
  for (const { args } of cases) {
    const call = invocation(args);
    subcommands.add(call.subcommand);
    for (const number of call.numbers) statuses.add(call.convert(utf8.decode(number)).status);
  }
  assert.deepEqual([...subcommands].sort(), ["cheque", "spell"]);
  assert.deepEqual([...statuses].sort(), ["message", "ok", "too-big"]);
});
