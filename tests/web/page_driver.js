// What the page tests share: one headless Chromium, one tab, and the ways
// a person types into the page and reads its terminal's rows back.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const puppeteer = require(process.env.PUPPETEER);

const kEnded = /^Ended with status (\d+)\. Press a key to run again\.$/;
const kErrorLine = /^Runtime error (\d{3}) at ([0-9A-F]{4}:[0-9A-F]{4})\.$/;
const kFinalWait = 'Press any key to end the run.';
// The typical run's prompts and result lines, kept in
// tests/typical_run.txt, as screen rows with the answers between them.
const kTypical = fs.readFileSync(`${__dirname}/../typical_run.txt`, 'utf8')
                     .split('\n');
const kCanonicalScreen = [
  kTypical[0].trimEnd(), '-2', kTypical[1].trimEnd(), '0',
  kTypical[2].trimEnd(), '0.001', ...kTypical.slice(3, 6),
];
const kDesktop = {width: 1024, height: 768};
// A phone of 390 CSS pixels, as a phone's browser lays a page out.
const kPhone = {
  width: 390, height: 844, deviceScaleFactor: 3, isMobile: true,
  hasTouch: true,
};

let browser;
let page;
const pageErrors = [];

async function launch() {
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM,
    headless: true,
    // Chromium's sandbox refuses to start as root.
    args: process.getuid() === 0 ? ['--no-sandbox'] : [],
  });
  page = await browser.newPage();
  await page.setViewport(kDesktop);
  page.on('pageerror', (error) => pageErrors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') pageErrors.push(message.text());
  });
  return page;
}

async function close() {
  await browser.close();
}

// A newly loaded page at `url`, at the first prompt.
async function open(url, viewport = kDesktop) {
  await page.setViewport(viewport);
  await page.goto(url);
  await waitForRows(['Enter a']);
  assert.equal(await statusText(), 'Running.');
}

// The terminal's rows as a person reads them, trailing blanks dropped, and
// the empty rows below the last written one left off.
async function screenRows() {
  const rows = await page.$$eval(
      '#terminal .xterm-rows > div',
      (divs) => divs.map((div) => div.textContent));
  const lines = rows.map((row) => row.replace(/\u00a0/g, ' ').trimEnd());
  while (lines.length > 0 && lines[lines.length - 1] === '') lines.pop();
  return lines;
}

async function statusText() {
  return page.$eval('#status', (element) => element.textContent);
}

// Waits until the screen shows exactly `lines` (trailing blanks aside).
async function waitForRows(lines) {
  const expected = lines.map((line) => line.trimEnd());
  const deadline = Date.now() + 5000;
  let rows;
  while (Date.now() < deadline) {
    rows = await screenRows();
    if (JSON.stringify(rows) === JSON.stringify(expected)) return;
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  assert.deepEqual(rows, expected);
}

async function waitForStatus(text) {
  await page.waitForFunction(
      (expected) => document.getElementById('status').textContent === expected,
      {timeout: 5000}, text).catch(async () => {
    assert.equal(await statusText(), text);
  });
}

async function waitForEnd() {
  await page.waitForFunction(
      (pattern) => new RegExp(pattern).test(
          document.getElementById('status').textContent),
      {timeout: 5000}, kEnded.source);
  return Number(kEnded.exec(await statusText())[1]);
}

// Keys as a person types them, one at a time.
async function type(text) {
  for (const character of text) {
    if (character === '\n') {
      await page.keyboard.press('Enter');
    } else {
      await page.keyboard.type(character);
    }
  }
}

// Pastes `text` into the terminal, as the browser does from the clipboard.
async function paste(text) {
  await page.evaluate((pasted) => {
    const data = new DataTransfer();
    data.setData('text/plain', pasted);
    document.querySelector('#terminal textarea')
        .dispatchEvent(new ClipboardEvent('paste', {clipboardData: data}));
  }, text);
}

async function control(letter) {
  await page.keyboard.down('Control');
  await page.keyboard.press(letter);
  await page.keyboard.up('Control');
}

module.exports = {
  kEnded, kErrorLine, kFinalWait, kCanonicalScreen, kDesktop, kPhone,
  pageErrors, launch, close, open, screenRows, statusText, waitForRows,
  waitForStatus, waitForEnd, type, paste, control,
};
