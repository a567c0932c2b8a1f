// The page in Debian's Chromium, driven headless: amounts typed as a user types them, the
// words read from the page and compared with the command's, a message box as the page's own
// dialog, the keyboard alone, the printed cheque. Screenshots go to VORLUNE_ARTEFACTS.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";

import { chromium } from "playwright-core";

import { CLI } from "./support.mjs";
import { serve } from "./static_server.mjs";

const SITE = process.env.VORLUNE_WEB;
const ARTEFACTS = process.env.VORLUNE_ARTEFACTS;
const MARKER = "\u00b7";

let server;
let browser;
let page;

before(async () => {
  mkdirSync(ARTEFACTS, { recursive: true });
  server = await serve(SITE);
  // Root (CI) cannot use Chromium's sandbox.
  const args = process.getuid?.() === 0 ? ["--no-sandbox"] : [];
  browser = await chromium.launch({ executablePath: "/usr/bin/chromium", headless: true, args });
  page = await browser.newPage({ viewport: { width: 1000, height: 1000 } });
  const problems = [];
  page.on("pageerror", (error) => problems.push(error));
  await page.goto(server.url);
  await page.waitForSelector("html[data-ready=true]");
  assert.deepEqual(problems, []);
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// The words the command prints for `number` (one line, its newline taken off).
function cliWords(args, number) {
  let printed;
  try {
    printed = execFileSync(CLI, [...args, "--", number], { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
  } catch (error) {
    printed = error.stdout;
  }
  return printed.replace(/\n$/, "");
}

async function typeAmount(amount) {
  const field = page.locator("#amount");
  await field.fill("");
  await field.pressSequentially(amount);
}

async function shownWords() {
  const words = page.locator("#words");
  return { text: await words.getAttribute("data-text"), shown: await words.textContent() };
}

test("typed amounts show the command's words, every space marked", async () => {
  const cases = [
    // [how the page is set, the command's arguments]
    [async () => {}, ["spell", "--currency"]],
    [async () => page.locator("#case").selectOption("upper"), ["spell", "--currency", "--case", "upper"]],
    [async () => page.locator("#currency").uncheck(), ["spell", "--case", "upper"]],
  ];
  for (const [set, args] of cases) {
    await set();
    for (const amount of ["1234.5", "0.01", "1000000", "-12.34", "12.3456", "1,234,567.89"]) {
      await typeAmount(amount);
      const { text, shown } = await shownWords();
      const expected = cliWords(args, amount);
      assert.equal(text, expected, `${args.join(" ")} ${amount}`);
      assert.equal(shown, expected.replaceAll(" ", MARKER));
    }
  }
  await page.locator("#case").selectOption("");
  await page.locator("#currency").check();
  await typeAmount("1234.5");
  await page.screenshot({ path: join(ARTEFACTS, "page.png"), fullPage: true });
});

test("the keyboard alone reaches version 1 and its options", async () => {
  await page.locator("input[name=version][value=spell]").focus();
  await page.keyboard.press("ArrowDown");
  assert.equal(await page.locator("input[name=version][value=cheque]").isChecked(), true);
  assert.equal(await page.locator("#cheque-options").isVisible(), true);
  assert.equal(await page.locator("#spell-options").isVisible(), false);
  await page.keyboard.press("Tab");
  assert.equal(await page.evaluate(() => document.activeElement.id), "plain");
  await page.keyboard.press("Space");
  assert.equal(await page.locator("#plain").isChecked(), true);
  await typeAmount("12.5");
  assert.equal((await shownWords()).text, cliWords(["cheque", "--plain"], "12.5"));
  await page.locator("#plain").uncheck();
  for (const amount of ["12.5", "1000000.01"]) {
    await typeAmount(amount);
    assert.equal((await shownWords()).text, cliWords(["cheque"], amount));
  }
});

test("every control has a label", async () => {
  const unlabelled = await page.evaluate(() => [...document.querySelectorAll("input, select, button")]
    .filter((c) => c.labels?.length === 0 && !c.textContent.trim() && !c.getAttribute("aria-label"))
    .map((c) => c.id || c.name));
  assert.deepEqual(unlabelled, []);
});

test("Enter shows the message box as the page's dialog, and OK closes it", async () => {
  await page.locator("input[name=version][value=spell]").check();
  await typeAmount("abc");
  assert.equal((await shownWords()).shown, "(nothing: the empty variant)");
  assert.match(await page.locator("#status").textContent(), /1 message box/);
  await page.keyboard.press("Enter");
  const dialog = page.locator("#box");
  assert.equal(await dialog.isVisible(), true);
  assert.equal(await page.locator("#box-title").textContent(), "Error.");
  // innerText is the text as rendered: the double space must not collapse.
  assert.equal(await page.locator("#box-text").innerText(),
    "Unable to evaluate number.  Make sure you have typed in a valid number.");
  assert.equal(await page.locator("#box-icon").getAttribute("aria-label"), "Critical");
  assert.equal(await dialog.getAttribute("data-icon"), "16");
  assert.equal(await page.evaluate(() => document.activeElement.id), "box-ok");
  await page.screenshot({ path: join(ARTEFACTS, "message-box.png") });
  await page.keyboard.press("Enter");
  assert.equal(await dialog.isVisible(), false);
  assert.equal(await page.evaluate(() => document.activeElement.id), "amount");
});

test("printed, the page is the cheque with the words", async () => {
  await page.locator("input[name=version][value=cheque]").check();
  await typeAmount("1234.56");
  await page.emulateMedia({ media: "print" });
  assert.equal(await page.locator("#form").isVisible(), false);
  assert.equal(await page.locator("#cheque").isVisible(), true);
  assert.equal(await page.locator("#cheque-words").innerText(), cliWords(["cheque"], "1234.56"));
  assert.equal(await page.locator("#cheque-figures").textContent(), "1234.56");
  await page.screenshot({ path: join(ARTEFACTS, "cheque-printed.png") });
  await page.emulateMedia({ media: "screen" });
});
