// The page: the amount spelled as it is typed, through the same npm package Node.js uses.
import { cheque, spell } from "./vorlune/index.js";

const $ = (id) => document.getElementById(id);
const form = $("form");
const words = $("words");
const status = $("status");
const box = $("box");

// The component's icon values and how the page shows them (drawn by page.css).
const ICONS = {
  16: { glyph: "\u00d7", name: "Critical" },
  64: { glyph: "i", name: "Information" },
};

// Every space as a visible marker; the words themselves are kept in data-text.
const SPACE_MARKER = "\u00b7";

function version() {
  return form.elements.version.value;
}

function convert() {
  const amount = $("amount").value;
  if (version() === "cheque") {
    return cheque(amount, { plain: $("plain").checked, major: $("cheque-major").value });
  }
  return spell(amount, {
    case: $("case").value,
    currency: $("currency").checked,
    major: $("spell-major").value,
    minor: $("minor").value,
  });
}

function showWords(text) {
  words.replaceChildren();
  words.dataset.text = text ?? "";
  words.classList.toggle("empty", text === null);
  if (text === null) {
    words.textContent = "(nothing: the empty variant)";
    return;
  }
  for (const piece of text.split(/( )/)) {
    if (piece === " ") {
      const space = document.createElement("span");
      space.className = "space";
      space.textContent = SPACE_MARKER;
      words.append(space);
    } else if (piece !== "") {
      words.append(piece);
    }
  }
}

let current = convert();

function update() {
  $("spell-options").hidden = version() !== "spell";
  $("cheque-options").hidden = version() !== "cheque";
  current = convert();
  showWords(current.text);
  const count = current.messages.length;
  status.textContent = `Status: ${current.status}` +
    (count > 0 ? `, ${count} message box${count > 1 ? "es" : ""}: press Enter to see ${count > 1 ? "them" : "it"}.` : ".");
  $("cheque-words").textContent = current.text ?? "";
  $("cheque-figures").textContent = $("amount").value;
  $("cheque-payee").textContent = $("payee").value;
  $("cheque-date").textContent = $("date").value;
}

// The boxes one after another, each a modal dialog of the page with its title, icon and text.
function showBoxes(messages) {
  if (messages.length === 0) return;
  const [first, ...rest] = messages;
  const icon = ICONS[first.icon] ?? { glyph: "", name: `Icon ${first.icon}` };
  $("box-title").textContent = first.title;
  $("box-text").textContent = first.text.replaceAll("\r", "\n");
  $("box-icon").textContent = icon.glyph;
  $("box-icon").setAttribute("aria-label", icon.name);
  $("box-icon").className = `icon icon-${first.icon}`;
  box.dataset.icon = String(first.icon);
  box.addEventListener("close", () => {
    if (rest.length > 0) showBoxes(rest);
    else $("amount").focus();
  }, { once: true });
  box.showModal();
  $("box-ok").focus();
}

form.addEventListener("input", update);
form.addEventListener("change", update);
form.addEventListener("submit", (event) => {
  event.preventDefault();
  update();
  showBoxes(current.messages);
});
for (const id of ["payee", "date"]) $(id).addEventListener("input", update);
$("print").addEventListener("click", () => window.print());
$("date").valueAsDate = new Date();
update();
document.documentElement.dataset.ready = "true";
