// vorlune: amounts in English words, word for word and space for space as the two versions of
// the legacy Tallyspeak component spelled them. The converters are the project's C++ ones,
// built to WebAssembly with the C API (vorlune-wasm.js); this module is the JavaScript door.
import createVorluneModule from "./vorlune-wasm.js";

const wasm = await createVorluneModule();
const {
  _malloc: malloc,
  _free: free,
  _vorlune_speller_new_spell: spellerNewSpell,
  _vorlune_speller_new_cheque: spellerNewCheque,
  _vorlune_speller_free: spellerFree,
  _vorlune_speller_convert: spellerConvert,
  _vorlune_double_text: doubleText,
  _vorlune_messages_get: messagesGet,
  _vorlune_messages_clear: messagesClear,
  _vorlune_spell_batch: spellBatch,
  _vorlune_cheque_batch: chequeBatch,
  _vorlune_batch_free: batchFree,
} = wasm;

// vorlune_code and vorlune_status (include/vorlune/vorlune_c.h), and the automation flag.
const OK = 0;
const BUFFER_TOO_SMALL = 1;
const OUT_OF_MEMORY = 3;
const NOT_FINITE = 4;
const STATUS_EMPTY = 1;
const STATUS_TOO_BIG = 2;
const TRUE = -1;
const FALSE = 0;

// Node.js's Buffer makes a string of UTF-8 bytes several times faster than TextDecoder does
// for texts as short as words; browsers have only the decoder.
const NodeBuffer = typeof globalThis.Buffer?.prototype?.utf8Slice === "function" ? globalThis.Buffer : null;
const decoder = new TextDecoder();
const encoder = new TextEncoder();

// The module's memory. A call that grows it detaches these views (their length drops to 0),
// so every call into the module is followed by renewViews().
let u8 = wasm.HEAPU8;
let u32 = wasm.HEAPU32;
let bytes = NodeBuffer && NodeBuffer.from(u8.buffer);
function renewViews() {
  if (u8.length !== 0) return;
  u8 = wasm.HEAPU8;
  u32 = wasm.HEAPU32;
  bytes = NodeBuffer && NodeBuffer.from(u8.buffer);
}

function allocate(size) {
  const at = malloc(size);
  renewViews();
  if (at === 0) throw new RangeError("vorlune: out of memory");
  return at;
}

// Where the C structures' fields lie, read from the module (module_layout.cpp), in its order.
// Every field is 32 bits wide in wasm32; an offset is kept as an index into u32, a size
// ("...Bytes") in bytes.
const Layout = (() => {
  const names = [
    "requestBytes", "speller", "numberSize", "messages", "buffer", "capacity", "size",
    "status", "messageCount", "messageText", "messageTextSize", "messageTitle",
    "messageTitleSize", "messageIcon", "batchWords", "batchWordsSize", "batchEntries",
    "batchCount", "batchMessages", "entryBytes", "entryStart", "entryWordsSize", "entryStatus",
    "entryFirstMessage", "entryMessageCount", "messageBytes",
  ];
  const countAt = allocate(4);
  const table = wasm._vorlune_module_layout(countAt) >>> 2;
  const count = u32[countAt >>> 2];
  free(countAt);
  if (count !== names.length) throw new Error("vorlune: the WebAssembly module does not match");
  const layout = {};
  names.forEach((name, i) => {
    const value = u32[table + i];
    layout[name] = name.endsWith("Bytes") ? value : value >>> 2;
  });
  return layout;
})();

function readUtf8(at, size) {
  if (size === 0) return "";
  return bytes ? bytes.utf8Slice(at, at + size) : decoder.decode(u8.subarray(at, at + size));
}

// The words of this system are ASCII, and so are all of a call's words when the caller's
// currency words are: Node.js then takes them a byte a unit, with no UTF-8 to check.
const ASCII_TEXT = /^[\0-\x7f]*$/;

function readWords(at, size, ascii) {
  return ascii && bytes && size !== 0 ? bytes.latin1Slice(at, at + size) : readUtf8(at, size);
}

// Writes `text` as UTF-8 at `at`, which has room for 3 bytes a UTF-16 unit; returns the byte
// count. A lone surrogate becomes U+FFFD, as the C++ door writes it.
function writeUtf8(text, at) {
  const length = text.length;
  const heap = u8;
  for (let i = 0; i < length; ++i) {
    const unit = text.charCodeAt(i);
    if (unit >= 0x80) {
      return i + encoder.encodeInto(text.slice(i), heap.subarray(at + i, at + length * 3)).written;
    }
    heap[at + i] = unit;
  }
  return length;
}

// The request block every single call reuses: the number's buffer, the words' buffer and the
// list the message boxes are collected in.
const request = allocate(Layout.requestBytes);
u8.fill(0, request, request + Layout.requestBytes);
const requestAt = request >>> 2;
const SPELLER = requestAt + Layout.speller;
const NUMBER_SIZE = requestAt + Layout.numberSize;
const BUFFER = requestAt + Layout.buffer;
const CAPACITY = requestAt + Layout.capacity;
const SIZE = requestAt + Layout.size;
const STATUS = requestAt + Layout.status;
const MESSAGE_COUNT = requestAt + Layout.messageCount;
const messageList = wasm._vorlune_messages_new();
renewViews();
if (messageList === 0) throw new RangeError("vorlune: out of memory");
u32[requestAt + Layout.messages] = messageList;
const sizeAt = allocate(4);
let numberAt = 0;
let numberCapacity = 0;
reserveNumber(64);
setWordsCapacity(512);

function setWordsCapacity(capacity) {
  const at = allocate(capacity);
  if (u32[BUFFER] !== 0) free(u32[BUFFER]);
  u32[BUFFER] = at;
  u32[CAPACITY] = capacity;
}

function reserveNumber(size) {
  if (size <= numberCapacity) return;
  const at = allocate(size);
  if (numberAt !== 0) free(numberAt);
  numberAt = at;
  numberCapacity = size;
}

function typeName(value) {
  if (value === null || value === undefined) return String(value);
  if (Array.isArray(value)) return "an array";
  if (typeof value !== "object") return `a ${typeof value}`;
  const made = value.constructor;
  return typeof made === "function" && made !== Object ? `a ${made.name}` : "an object";
}

function notANumber(value) {
  return new TypeError(
    `vorlune: cannot spell ${typeName(value)}; pass a string, a bigint or a finite number`);
}

// A number as the component converts a late-bound double argument: 15 significant digits, so
// 0.1 + 0.2 is "0.3". The text goes to the number buffer; returns its length.
function writeDoubleText(value) {
  const code = doubleText(value, numberAt, numberCapacity, sizeAt);
  if (code === NOT_FINITE) {
    throw new RangeError(
      `vorlune: ${value} is not a finite number; pass a finite number, a bigint or a string`);
  }
  if (code !== OK) throw new Error(`vorlune: vorlune_double_text failed with code ${code}`);
  return u32[sizeAt >>> 2];
}

// The number's UTF-8 text in the number buffer; returns its length in bytes.
function writeNumber(number) {
  if (typeof number === "string") {
    reserveNumber(number.length * 3);
    return writeUtf8(number, numberAt);
  }
  if (typeof number === "number") return writeDoubleText(number);
  if (typeof number === "bigint") return writeNumber(number.toString());
  throw notANumber(number);
}

// The number as text, for a batch.
function numberText(number) {
  if (typeof number === "string") return number;
  if (typeof number === "number") return readUtf8(numberAt, writeDoubleText(number));
  if (typeof number === "bigint") return number.toString();
  throw notANumber(number);
}

function readMessage(at) {
  const i = at >>> 2;
  return {
    text: readUtf8(u32[i + Layout.messageText], u32[i + Layout.messageTextSize]),
    title: readUtf8(u32[i + Layout.messageTitle], u32[i + Layout.messageTitleSize]),
    icon: u32[i + Layout.messageIcon] | 0,
  };
}

function failure(code, functionName) {
  if (code === OUT_OF_MEMORY) return new RangeError(`vorlune: ${functionName}: out of memory`);
  return new Error(`vorlune: ${functionName} failed with code ${code}`);
}

// Every result without boxes shares the one empty list.
const NO_MESSAGES = Object.freeze([]);

function result(text, status, messages) {
  if (messages.length > 0) return { text, status: "message", messages };
  return { text, status: status === STATUS_TOO_BIG ? "too-big" : "ok", messages: NO_MESSAGES };
}

function convertOnce() {
  const code = spellerConvert(request, numberAt);
  renewViews();
  return code;
}

// One number through `speller`, into the request's buffers.
function convert(speller, number) {
  const size = writeNumber(number);
  u32[SPELLER] = speller;
  u32[NUMBER_SIZE] = size;
  let code = convertOnce();
  if (code === BUFFER_TOO_SMALL) {
    setWordsCapacity(u32[SIZE]);
    messagesClear(messageList);
    code = convertOnce();
  }
  if (code !== OK) {
    messagesClear(messageList);
    throw failure(code, "vorlune_speller_convert");
  }
  const status = u32[STATUS];
  const text =
    status === STATUS_EMPTY ? null : readWords(u32[BUFFER], u32[SIZE], !beyondAscii.has(speller));
  const count = u32[MESSAGE_COUNT];
  if (count === 0) return result(text, status, NO_MESSAGES);
  const messages = [];
  for (let i = 0; i < count; ++i) messages.push(readMessage(messagesGet(messageList, i)));
  messagesClear(messageList);
  return result(text, status, messages);
}

function optionsError(functionName, message) {
  return new TypeError(`vorlune: ${functionName}: ${message}`);
}

function checkOptions(options, functionName) {
  if (options === null || typeof options !== "object" || Array.isArray(options)) {
    throw optionsError(functionName, `the options must be an object, not ${typeName(options)}`);
  }
}

function textOption(value, name, functionName) {
  if (value === undefined) return "";
  if (typeof value !== "string") {
    throw optionsError(functionName, `option ${name} must be a string, not ${typeName(value)}`);
  }
  return value;
}

function flagOption(value, name, functionName) {
  if (value === undefined) return false;
  if (typeof value !== "boolean") {
    throw optionsError(functionName, `option ${name} must be a boolean, not ${typeName(value)}`);
  }
  return value;
}

// Each function's options: the member of the read options each fills, and its reader.
const kSpellOptions = {
  case: ["letterCase", textOption],
  currency: ["currency", flagOption],
  major: ["major", textOption],
  minor: ["minor", textOption],
};
const kChequeOptions = { plain: ["plain", flagOption], major: ["major", textOption] };
const kSpellDefaults = { letterCase: "", currency: false, major: "", minor: "" };
const kChequeDefaults = { plain: false, major: "" };

// `options` checked against `table`: each of its type or undefined, no other names.
function readOptions(options, table, defaults, functionName) {
  const read = { ...defaults };
  if (options === undefined) return read;
  checkOptions(options, functionName);
  for (const name in options) {
    const entry = Object.hasOwn(table, name) ? table[name] : undefined;
    if (entry === undefined) {
      const names = Object.keys(table).join(", ");
      throw optionsError(functionName, `no option "${name}"; it takes ${names}`);
    }
    read[entry[0]] = entry[1](options[name], name, functionName);
  }
  return read;
}

// spell's options, checked: {case, currency, major, minor}.
function spellOptions(options, functionName) {
  return readOptions(options, kSpellOptions, kSpellDefaults, functionName);
}

// cheque's options, checked: {plain, major}.
function chequeOptions(options, functionName) {
  return readOptions(options, kChequeOptions, kChequeDefaults, functionName);
}

// Runs `body` with the texts as UTF-8 in the module's memory, back to back, given to it as
// (pointer, size) pairs in one flat array; the memory is freed afterwards.
function withTexts(texts, body) {
  let bound = 1;
  for (let i = 0; i < texts.length; ++i) bound += texts[i].length * 3;
  const at = allocate(bound);
  try {
    const pairs = new Array(texts.length * 2);
    let end = at;
    for (let i = 0; i < texts.length; ++i) {
      const size = writeUtf8(texts[i], end);
      pairs[2 * i] = end;
      pairs[2 * i + 1] = size;
      end += size;
    }
    return body(pairs);
  } finally {
    free(at);
  }
}

// Spellers by their options, so that a call with options seen before reads none of them; and
// those whose currency words are not ASCII.
const spellers = new Map();
const beyondAscii = new Set();
const SPELLERS_KEPT = 256;

function keptSpeller(key, currencyWords, make) {
  const found = spellers.get(key);
  if (found !== undefined) return found;
  const speller = make();
  renewViews();
  if (speller === 0) throw new RangeError("vorlune: out of memory");
  if (spellers.size >= SPELLERS_KEPT) {
    for (const old of spellers.values()) spellerFree(old);
    spellers.clear();
    beyondAscii.clear();
    plainSpellSpellers.fill(0);
  }
  spellers.set(key, speller);
  if (!ASCII_TEXT.test(currencyWords)) beyondAscii.add(speller);
  return speller;
}

// The spellers with no words given, by the currency flag: the common calls build no key.
const plainSpellSpellers = [0, 0];

function spellSpeller(options) {
  const o = spellOptions(options, "spell");
  const plain = o.letterCase === "" && o.major === "" && o.minor === "";
  if (plain && plainSpellSpellers[+o.currency] !== 0) return plainSpellSpellers[+o.currency];
  const key = `s${o.currency ? 1 : 0}${o.letterCase}\0${o.major}\0${o.minor}`;
  const speller = keptSpeller(key, o.major + o.minor, () =>
    withTexts([o.letterCase, o.major, o.minor], (t) =>
      spellerNewSpell(t[0], t[1], o.currency ? TRUE : FALSE, t[2], t[3], t[4], t[5])));
  if (plain) plainSpellSpellers[+o.currency] = speller;
  return speller;
}

function chequeSpeller(options) {
  const o = chequeOptions(options, "cheque");
  return keptSpeller(`c${o.plain ? 1 : 0}${o.major}`, o.major, () =>
    withTexts([o.major], (t) => spellerNewCheque(o.plain ? FALSE : TRUE, t[0], t[1])));
}

export function spell(number, options) {
  return convert(spellSpeller(options), number);
}

export function cheque(number, options) {
  return convert(chequeSpeller(options), number);
}

function readBatch(batch, currencyWords) {
  const heap = u32;
  const b = batch >>> 2;
  const wordsAt = heap[b + Layout.batchWords];
  const wordsSize = heap[b + Layout.batchWordsSize];
  const entries = heap[b + Layout.batchEntries] >>> 2;
  const count = heap[b + Layout.batchCount];
  const messagesAt = heap[b + Layout.batchMessages];
  // The words as one string: where it is ASCII (one unit a byte), each entry is a slice.
  const all = readWords(wordsAt, wordsSize, ASCII_TEXT.test(currencyWords));
  const ascii = all.length === wordsSize;
  const step = Layout.entryBytes >>> 2;
  const { entryStart, entryWordsSize, entryStatus, entryMessageCount } = Layout;
  const results = new Array(count);
  for (let i = 0, e = entries; i < count; ++i, e += step) {
    const start = heap[e + entryStart];
    const size = heap[e + entryWordsSize];
    const status = heap[e + entryStatus];
    const messageCount = heap[e + entryMessageCount];
    let text = null;
    if (status !== STATUS_EMPTY) {
      text = ascii ? all.slice(start, start + size) : readUtf8(wordsAt + start, size);
    }
    let messages = NO_MESSAGES;
    if (messageCount > 0) {
      const first = heap[e + Layout.entryFirstMessage];
      messages = [];
      for (let m = first; m < first + messageCount; ++m) {
        messages.push(readMessage(messagesAt + m * Layout.messageBytes));
      }
    }
    results[i] = result(text, status, messages);
  }
  return results;
}

// The numbers as texts: those of an array of strings are its own elements.
function numberTexts(numbers, functionName) {
  if (numbers === null || typeof numbers !== "object" ||
      typeof numbers[Symbol.iterator] !== "function") {
    throw new TypeError(
      `vorlune: ${functionName} takes an array (or another iterable) of numbers, not ${typeName(numbers)}`);
  }
  let texts = Array.isArray(numbers) ? numbers : Array.from(numbers);
  for (let i = 0; i < texts.length; ++i) {
    if (typeof texts[i] === "string") continue;
    if (texts === numbers) texts = numbers.slice();
    texts[i] = numberText(texts[i]);
  }
  return texts;
}

// Every number of `numbers` in one batch call, made by `call(numbers, ends, count, batchAt)`
// with the options' `currencyWords`. One block holds the numbers' ends, the slot the batch's
// pointer is returned in, and the numbers' UTF-8 texts back to back.
function convertMany(numbers, currencyWords, call, functionName) {
  const texts = numberTexts(numbers, functionName);
  const count = texts.length;
  if (count === 0) return [];
  let bound = 0;
  for (let i = 0; i < count; ++i) bound += texts[i].length * 3;
  const endsAt = allocate(count * 4 + 4 + bound);
  try {
    const batchAt = endsAt + count * 4;
    const textsAt = batchAt + 4;
    const heap = u32;
    let size = 0;
    for (let i = 0, e = endsAt >>> 2; i < count; ++i) {
      size += writeUtf8(texts[i], textsAt + size);
      heap[e + i] = size;
    }
    const code = call(textsAt, endsAt, count, batchAt);
    renewViews();
    if (code !== OK) throw failure(code, functionName);
    const batch = u32[batchAt >>> 2];
    try {
      return readBatch(batch, currencyWords);
    } finally {
      batchFree(batch);
    }
  } finally {
    free(endsAt);
  }
}

export function spellMany(numbers, options) {
  const o = spellOptions(options, "spellMany");
  return withTexts([o.letterCase, o.major, o.minor], (t) =>
    convertMany(numbers, o.major + o.minor, (at, ends, count, batch) => spellBatch(at, ends,
      count, t[0], t[1], o.currency ? TRUE : FALSE, t[2], t[3], t[4], t[5], batch), "spellMany"));
}

export function chequeMany(numbers, options) {
  const o = chequeOptions(options, "chequeMany");
  return withTexts([o.major], (t) =>
    convertMany(numbers, o.major, (at, ends, count, batch) => chequeBatch(at, ends, count,
      o.plain ? FALSE : TRUE, t[0], t[1], batch), "chequeMany"));
}
