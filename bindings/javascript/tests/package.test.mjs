// The package as users get it: `npm pack`, installed offline from the tarball into another
// folder, imported there by its name.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";

import { PACKAGE } from "./support.mjs";

test("the packed tarball installs offline and spells where it is installed", (t) => {
  const folder = mkdtempSync(join(tmpdir(), "vorlune-npm-"));
  t.after(() => rmSync(folder, { recursive: true, force: true }));
  const npm = (args, cwd) => execFileSync("npm", [...args, "--cache", join(folder, "cache"),
    "--no-audit", "--no-fund", "--loglevel=error"], { cwd, encoding: "utf8" });
  npm(["pack", "--pack-destination", folder], PACKAGE);
  const [tarball] = readdirSync(folder).filter((name) => name.endsWith(".tgz"));
  assert.match(tarball, /^vorlune-\d+\.\d+\.\d+\.tgz$/);

  const project = join(folder, "project");
  execFileSync("mkdir", [project]);
  writeFileSync(join(project, "package.json"), JSON.stringify({ name: "invoices", private: true, type: "module" }));
  npm(["install", "--offline", join(folder, tarball)], project);
  const installed = join(project, "node_modules", "vorlune");
  assert.deepEqual(readdirSync(installed).sort(),
    ["README.md", "index.d.ts", "index.js", "package.json", "vorlune-wasm.js"]);
  const manifest = JSON.parse(readFileSync(join(installed, "package.json"), "utf8"));
  assert.equal(manifest.dependencies, undefined);
  assert.equal(existsSync(join(project, "node_modules", ".package-lock.json")), true);

  writeFileSync(join(project, "main.js"), [
    'import { spell, cheque, spellMany } from "vorlune";',
    'console.log(JSON.stringify([spell("1234.5", { currency: true }).text, cheque(12.5).text,',
    '  spellMany(["1", 2n]).map((r) => r.text)]));',
  ].join("\n"));
  const printed = execFileSync("node", ["main.js"], { cwd: project, encoding: "utf8" });
  assert.deepEqual(JSON.parse(printed), [
    "One Thousand Two Hundred and Thirty Four Dollars and Fifty  Cents",
    " Twelve Dollars and Fifty Cents only.",
    ["One ", "Two "],
  ]);
});
