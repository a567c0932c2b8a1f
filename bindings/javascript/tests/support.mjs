// What the tests share: the staged package, the command line to compare with, and the JSON
// line the command prints for a result.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`set ${name} (scripts/test-js does)`);
  return value;
}

export const PACKAGE = required("VORLUNE_JS_PACKAGE");
export const CLI = required("VORLUNE_CLI");
export const vorlune = await import(pathToFileURL(join(PACKAGE, "index.js")).href);

// Runs the command with arguments given as bytes (a test's may be ill-formed UTF-8, which
// Node.js cannot pass itself): xargs reads them NUL-separated from a file. Returns stdout.
export function runCli(args, stdin = Buffer.alloc(0)) {
  const folder = mkdtempSync(join(tmpdir(), "vorlune-args-"));
  try {
    const file = join(folder, "args");
    writeFileSync(file, Buffer.concat(args.flatMap((arg) => [arg, Buffer.from([0])])));
    try {
      return execFileSync("xargs", ["-0", "-a", file, "--", CLI], { input: stdin });
    } catch (error) {
      if (error.stdout === undefined) throw error;
      return error.stdout;  // a refused number makes the command exit 1: its output counts
    }
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// DEL and the C1 controls, which the command escapes though JSON allows them raw.
const DELETE_OR_C1 = /[\u007f-\u009f]/g;

function quoted(text) {
  return JSON.stringify(text).replace(DELETE_OR_C1,
    (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, "0")}`);
}

// The line `vorlune --json` prints for `input` and its result, as bytes.
export function jsonLine(input, result) {
  const messages = result.messages.map((m) =>
    `{"text": ${quoted(m.text)}, "title": ${quoted(m.title)}, "icon": ${m.icon}}`);
  const words = result.text === null ? "null" : quoted(result.text);
  return Buffer.from(`{"input": ${quoted(input)}, "result": ${words}, "messages": [${messages.join(", ")}], "status": "${result.status}"}`);
}

// One item a line; a last line without its "\n" counts too.
export function lines(data) {
  const parts = [];
  let start = 0;
  for (let i = data.indexOf(10); i !== -1; i = data.indexOf(10, start)) {
    parts.push(data.subarray(start, i));
    start = i + 1;
  }
  if (start < data.length) parts.push(data.subarray(start));
  return parts;
}
