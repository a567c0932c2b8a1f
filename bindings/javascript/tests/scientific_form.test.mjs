// The module's exact scientific form (the one the double writer uses) agrees with printf.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { test } from "node:test";

test("the exact scientific form is printf's, digit for digit", () => {
  const check = process.env.VORLUNE_WASM_SCIENTIFIC_CHECK;
  assert.ok(check, "set VORLUNE_WASM_SCIENTIFIC_CHECK (scripts/test-js does)");
  const printed = execFileSync("node", [check], { encoding: "utf8" });
  assert.match(printed, / 0 differ\n$/);
});
