// The program on its page in headless Chromium, typed into as a person
// would, its screen read back from the terminal's rows. browser_test.py
// serves the site and sets SITE_URL, CHROMIUM, PUPPETEER (the package's
// folder), RUNS (the exact model's runs) and SCREENSHOT.
'use strict';

const {test, before, after, beforeEach} = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const {
  kErrorLine, kCanonicalScreen, pageErrors, launch, close, open, screenRows,
  statusText, waitForRows, waitForEnd, type, paste, control,
} = require('./page_driver.js');

let page;

before(async () => {
  page = await launch();
});

after(close);

// Every test starts on a newly loaded page, at the first prompt.
beforeEach(() => open(process.env.SITE_URL));

test('the canonical run, ended by an arrow key, and a person sees it', async () => {
  await type('-2\n0\n0.001\n');
  await waitForRows(kCanonicalScreen);
  const picture = await page.screenshot({path: process.env.SCREENSHOT});
  await page.keyboard.press('ArrowDown');
  assert.equal(await waitForEnd(), 0);
  await waitForRows(kCanonicalScreen);

  // What the screenshot shows: light text on a black console, 80 columns
  // with the status line below the terminal.
  const seen = await page.evaluate(async (base64) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + base64;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const screen = document.querySelector('#terminal .xterm-screen')
                       .getBoundingClientRect();
    const rows = document.querySelectorAll('#terminal .xterm-rows > div');
    const rowHeight = screen.height / rows.length;
    const status = document.getElementById('status').getBoundingClientRect();
    // Bright pixels and black ones in a band of the picture.
    function count(left, top, width, height) {
      const data = context.getImageData(left, top, width, height).data;
      let bright = 0, black = 0;
      for (let i = 0; i < data.length; i += 4) {
        const level = (data[i] + data[i + 1] + data[i + 2]) / 3;
        if (level > 150) ++bright;
        if (level < 10) ++black;
      }
      return {bright, black, all: data.length / 4};
    }
    const row = (index) =>
        count(screen.left, screen.top + index * rowHeight, screen.width,
              rowHeight);
      return {
      firstRow: row(0),
      resultRow: row(8),
      emptyRow: row(20),
      statusBelow: status.top >= screen.bottom,
      statusInView: status.bottom <= window.innerHeight,
      pageBackground: getComputedStyle(document.body).backgroundColor,
    };
  }, picture.toString('base64'));
  for (const written of [seen.firstRow, seen.resultRow]) {
    assert.ok(written.bright > 20, JSON.stringify(written));
    assert.ok(written.black > written.all * 0.7, JSON.stringify(written));
  }
  assert.equal(seen.emptyRow.bright, 0);
  assert.ok(seen.emptyRow.black > seen.emptyRow.all * 0.95);
  assert.ok(seen.statusBelow && seen.statusInView);
  assert.equal(seen.pageBackground, 'rgb(0, 0, 0)');
});

test('a key after the end starts a new run on a cleared screen', async () => {
  await type('-2\n0\n5\n');
  await waitForRows([
    'Enter a', '-2', 'Enter b', '0', 'Enter Epsilon', '5',
    'Optimum point= -1.0000000000E+00', 'Optimum function= -6.0000000000E+00',
    'Iteration steps=  0.0000000000E+00',
  ]);
  await type('x');
  assert.equal(await waitForEnd(), 0);
  await type('x');  // this key starts the run and is not typed into it
  await waitForRows(['Enter a']);
  assert.equal(await statusText(), 'Running.');
  await type('-2\n0\n0.001\n');
  await waitForRows(kCanonicalScreen);
});

test('Backspace, Escape and the recall keys edit the line', async () => {
  await type('5');
  await page.keyboard.press('Backspace');
  await type('-2x');
  await waitForRows(['Enter a', '-2x']);
  await page.keyboard.press('Backspace');
  await type('\n');
  // Ctrl-F brings back the whole previous line, Escape erases it; an
  // Escape right before a key is still the Escape key.
  await control('f');
  await waitForRows(['Enter a', '-2', 'Enter b', '-2']);
  await page.keyboard.press('Escape');
  await type('0\n');
  await waitForRows(['Enter a', '-2', 'Enter b', '0', 'Enter Epsilon']);
  // Ctrl-D brings back one character of it.
  await control('d');
  await type('.001\n');
  await waitForRows(kCanonicalScreen);
});

test('a UTF-8 character is one key, and text after the number is ignored', async () => {
  await type('-2 é');
  await waitForRows(['Enter a', '-2 é']);
  await page.keyboard.press('Backspace');
  await waitForRows(['Enter a', '-2']);
  await type('ü\n0\n0.001\n');
  const screen = kCanonicalScreen.slice();
  screen[1] = '-2 ü';
  await waitForRows(screen);
});

test('a paste is one event of several lines', async () => {
  await paste('-2\n0\n0.001\n');
  await waitForRows(kCanonicalScreen);
});

// The keys typed ahead are looked at whenever a line is written: a Ctrl-C
// among them ends the run right after the next one.
test('a Ctrl-C typed ahead ends the run at the next line written', async () => {
  await paste('-2\n0\n0.001\n\x03');
  assert.equal(await waitForEnd(), 255);
  await waitForRows(['Enter a', '-2', 'Enter b', '^C']);
});

// The place in the error line of a run that types `lines`, ended by 106.
async function placeOf106(lines) {
  await type(lines);
  assert.equal(await waitForEnd(), 106);
  const rows = await screenRows();
  const match = kErrorLine.exec(rows[rows.length - 1]);
  assert.ok(match, rows[rows.length - 1]);
  assert.equal(match[1], '106');
  await type('x');
  await waitForRows(['Enter a']);
  return match[2];
}

test('a malformed number ends the run with 106 at the same place each run', async () => {
  await type('1,5\n');
  assert.equal(await waitForEnd(), 106);
  const rows = await screenRows();
  assert.deepEqual(rows.slice(0, 2), ['Enter a', '1,5']);
  assert.equal(rows.length, 3);
  assert.match(rows[2], kErrorLine);
  await type('x');
  await waitForRows(['Enter a']);
  // Each prompt reads its number from a call of its own.
  const places = [];
  for (const lines of ['1,5\n', '0\n1E\n', '0\n1\n-\n']) {
    const place = await placeOf106(lines);
    assert.equal(await placeOf106(lines), place, lines);
    places.push(place);
  }
  assert.equal(new Set(places).size, 3, places.join(' '));
});

test('the screen is 80 columns wide', async () => {
  await type('1'.repeat(100));
  await waitForRows(['Enter a', '1'.repeat(80), '1'.repeat(20)]);
});

test('an overflow in the search ends the run with 205', async () => {
  await type('-1E13\n1E13\n1\n');
  assert.equal(await waitForEnd(), 205);
  const rows = await screenRows();
  assert.deepEqual(rows.slice(0, 6),
                   ['Enter a', '-1E13', 'Enter b', '1E13', 'Enter Epsilon', '1']);
  assert.equal(rows.length, 7);
  assert.equal(kErrorLine.exec(rows[6])[1], '205');
});

test('Ctrl-C at a prompt ends the run with 255', async () => {
  await type('0\n12');
  await control('c');
  assert.equal(await waitForEnd(), 255);
  await waitForRows(['Enter a', '0', 'Enter b', '12^C']);
});

test('Ctrl-C at the final wait ends the run with 255', async () => {
  await type('-2\n0\n0.001\n');
  await waitForRows(kCanonicalScreen);
  await control('c');
  assert.equal(await waitForEnd(), 255);
  await waitForRows([...kCanonicalScreen, '^C']);
});

test('the exact model\'s runs give the same lines and statuses', async () => {
  const runs = JSON.parse(fs.readFileSync(process.env.RUNS, 'utf8'));
  for (const [index, run] of runs.entries()) {
    if (index > 0) {
      await type('x');
      await waitForRows(['Enter a']);
    }
    await type(run.inputs.join('\n') + '\n');
    if (run.status === 0) {
      await waitForRows(run.lines);
      await type('x');
    }
    assert.equal(await waitForEnd(), run.status, run.inputs.join(' '));
    const rows = await screenRows();
    if (run.status === 0) {
      assert.deepEqual(rows, run.lines.map((line) => line.trimEnd()));
    } else {
      assert.deepEqual(rows.slice(0, 6), run.lines.map((line) => line.trimEnd()));
      assert.equal(kErrorLine.exec(rows[6])[1], String(run.status));
    }
  }
});

test('no errors on the page', () => {
  assert.deepEqual(pageErrors, []);
});
