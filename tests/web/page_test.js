// The page as its users meet it, in headless Chromium: what it says, the
// status line through a run, copying, the keys a browser sends in other
// ways than key presses, a phone's screen and keyboard, a screen reader's
// view (the accessibility tree), and the page in one file opened from the
// disk. browser_test.py sets SITE_URL (the site, served), SINGLE_PAGE_URL
// (the page in one file, as a file: URL), SITE_FILE_URL (the served site's
// index.html as a file: URL), CHROMIUM and PUPPETEER.
'use strict';

const {test, before, after} = require('node:test');
const assert = require('node:assert/strict');
const {
  kFinalWait, kCanonicalScreen, kDesktop, kPhone, pageErrors, launch, close,
  open, screenRows, statusText, waitForRows, waitForStatus, waitForEnd, type,
  paste, control,
} = require('./page_driver.js');

let page;

before(async () => {
  page = await launch();
});

after(close);

const kPages = [
  ['served', process.env.SITE_URL],
  ['in one file, from the disk', process.env.SINGLE_PAGE_URL],
];

// The text that copy events put on the clipboard, as the page's listeners
// leave it (read after them, on the window).
async function recordCopies() {
  await page.evaluate(() => {
    window.copiedTexts = [];
    window.addEventListener('copy', (event) => {
      window.copiedTexts.push(event.clipboardData.getData('text/plain'));
    });
  });
}

async function copiedTexts(count) {
  await page.waitForFunction(
      (wanted) => window.copiedTexts.length >= wanted, {timeout: 5000}, count);
  return page.evaluate(() => window.copiedTexts);
}

// Drags the mouse over the terminal's rows from `first` to `last`, as a
// person selects text.
async function selectRows(first, last) {
  const box = await page.$eval('#terminal .xterm-screen', (screen) => {
    const rect = screen.getBoundingClientRect();
    return {left: rect.left, top: rect.top, width: rect.width,
            height: rect.height};
  });
  const rowHeight = box.height / 25;
  await page.mouse.move(box.left + 2, box.top + (first + 0.5) * rowHeight);
  await page.mouse.down();
  await page.mouse.move(box.left + box.width / 2,
                        box.top + (last + 0.5) * rowHeight, {steps: 5});
  await page.mouse.up();
}

// The names a screen reader reads, from the accessibility tree, trailing
// blanks (the prompts') dropped.
async function accessibleNames() {
  const names = [];
  (function walk(node) {
    if (node.name) names.push(node.name.trimEnd());
    for (const child of node.children || []) walk(child);
  })(await page.accessibility.snapshot());
  return names;
}

for (const [how, url] of kPages) {
  test(`the page ${how} says what it is`, async () => {
    await open(url);
    assert.equal(await page.$eval('h1', (heading) => heading.textContent),
                 'interval-halving');
    const about = await page.$eval('#about', (about) => about.textContent);
    assert.match(about, /minimum of f\(x\) = 2x\(4 − x²\)/);
    assert.match(about, /a,\s+b\s+and\s+Epsilon, each a number\s+followed by Enter/);
    assert.match(about, /any key/);
    // Beside the terminal on a desktop's screen.
    const [terminal, aside] = await page.$$eval(
        '#terminal, #about',
        (elements) => elements.map((element) => {
          const rect = element.getBoundingClientRect();
          return {left: rect.left, right: rect.right, top: rect.top};
        }));
    assert.ok(aside.left >= terminal.right, JSON.stringify([terminal, aside]));
  });

  test(`the page ${how}: the status follows the run`, async () => {
    await open(url);
    await type('-2\n0\n0.001\n');
    await waitForRows(kCanonicalScreen);
    await waitForStatus(kFinalWait);
    await type('q');
    assert.equal(await waitForEnd(), 0);
    await type('q');
    await waitForRows(['Enter a']);
    await waitForStatus('Running.');
  });

  test(`the page ${how}: Ctrl+C and Cmd+C copy a selection and are no key`, async () => {
    await open(url);
    await recordCopies();
    await type('-2\n0\n0.001\n');
    await waitForRows(kCanonicalScreen);
    await waitForStatus(kFinalWait);
    await selectRows(6, 8);
    for (const modifier of ['Control', 'Meta']) {
      await page.keyboard.down(modifier);
      await page.keyboard.press('KeyC', {commands: ['copy']});
      await page.keyboard.up(modifier);
    }
    const copied = await copiedTexts(2);
    for (const text of copied) {
      assert.match(text, /^Optimum point= -1\.1547851563E\+00\s*\nOptimum function= -6\.1584028217E\+00\s*\nIter/);
    }
    // Had either reached the program, it would have ended with 255 and ^C.
    await type('q');
    assert.equal(await waitForEnd(), 0);
    await waitForRows(kCanonicalScreen);
  });

  test(`the page ${how}: a screen reader reads the prompts and results`, async () => {
    await open(url);
    assert.ok((await accessibleNames()).includes('Enter a'));
    await type('-2\n0\n0.001\n');
    await waitForRows(kCanonicalScreen);
    await waitForStatus(kFinalWait);
    const names = await accessibleNames();
    for (const line of kCanonicalScreen) {
      assert.ok(names.includes(line), `${line} in ${JSON.stringify(names)}`);
    }
    assert.ok(names.includes(kFinalWait));
  });

  test(`the page ${how} on a phone: no wider than the screen, text input runs it`, async () => {
    await open(url, kPhone);
    const widths = await page.evaluate(() => ({
      page: document.documentElement.scrollWidth,
      body: document.body.scrollWidth,
      screen: window.innerWidth,
    }));
    assert.equal(widths.screen, 390);
    assert.ok(widths.page <= 390 && widths.body <= 390, JSON.stringify(widths));
    // An on-screen keyboard's text input, its Enter a line break in it.
    await page.tap('#terminal');
    for (const text of ['-2', '\n', '0\n', '0.001', '\n']) {
      await page.keyboard.sendCharacter(text);
    }
    await waitForRows(kCanonicalScreen);
    await waitForStatus(kFinalWait);
    await page.keyboard.sendCharacter('q');
    assert.equal(await waitForEnd(), 0);
    await page.setViewport(kDesktop);
  });
}

test('the transcript goes on after rows have left the terminal\'s scrollback', async () => {
  await open(process.env.SITE_URL);
  // Each empty line at a prompt is echoed as a line break: 1,500 of them
  // are more than the widget's 1,000 rows of scrollback keep.
  await paste('\n'.repeat(1500) + '-2\n0\n0.001\n');
  await waitForStatus(kFinalWait);
  const lines = await page.$$eval('#transcript > div',
                                  (divs) => divs.map((div) => div.textContent.trimEnd()));
  assert.deepEqual(lines.slice(-8), kCanonicalScreen.slice(1));
  assert.deepEqual(lines.slice(0, 2), ['Enter a', '']);
  // Every line the program wrote: each echo is a write of its own, read
  // into the transcript before the next comes.
  assert.equal(lines.length, 1 + 1500 + kCanonicalScreen.length - 1);
});

test('the button copies the whole run', async () => {
  await open(process.env.SINGLE_PAGE_URL);
  await recordCopies();
  await type('-2\n0\n0.001\n');
  await waitForRows(kCanonicalScreen);
  await page.click('#copy');
  const [text] = await copiedTexts(1);
  // The prompts as the program writes them, with their trailing space.
  assert.equal(text, 'Enter a \n-2\nEnter b \n0\nEnter Epsilon \n0.001\n' +
                     'Optimum point= -1.1547851563E+00\n' +
                     'Optimum function= -6.1584028217E+00\n' +
                     'Iteration steps=  1.1000000000E+01\n');
  // The keys go to the terminal again: this one ends the run.
  await type('q');
  assert.equal(await waitForEnd(), 0);
});

test('a Ctrl-J at the final wait ends the run; at a prompt it is no Enter', async () => {
  await open(process.env.SITE_URL);
  await type('-2');
  await control('j');
  await type('\n0\n0.001\n');
  await waitForRows(kCanonicalScreen);
  await waitForStatus(kFinalWait);
  await control('j');
  assert.equal(await waitForEnd(), 0);
});

test('a line break of an input method ends the line', async () => {
  await open(process.env.SITE_URL);
  // An input method's keydown comes as keyCode 229, and the line break as
  // text input after it. (Its text other than line breaks the widget takes
  // from the text area later, which a test would race: typed here as keys.)
  const session = await page.createCDPSession();
  for (const [answer, screen] of [
    ['-2', ['Enter a', '-2', 'Enter b']],
    ['0', ['Enter a', '-2', 'Enter b', '0', 'Enter Epsilon']],
    ['0.001', kCanonicalScreen],
  ]) {
    await type(answer);
    await session.send('Input.dispatchKeyEvent', {
      type: 'rawKeyDown', windowsVirtualKeyCode: 229, key: 'Process',
      code: '',
    });
    await session.send('Input.insertText', {text: '\n'});
    await session.send('Input.dispatchKeyEvent', {
      type: 'keyUp', windowsVirtualKeyCode: 229, key: 'Process', code: '',
    });
    await waitForRows(screen);
  }
  await waitForStatus(kFinalWait);
  await session.detach();
});

test('the site opened from the disk says that it cannot load the program', async () => {
  await page.goto(process.env.SITE_FILE_URL);
  await page.waitForFunction(
      () => /could not be loaded/.test(
          document.getElementById('status').textContent),
      {timeout: 5000});
  assert.match(await statusText(), /^The program could not be loaded/);
  assert.deepEqual(await screenRows(), []);
  // The browser's own complaint about the refused fetch is expected here.
  pageErrors.length = 0;
});

test('no errors on the pages', () => {
  assert.deepEqual(pageErrors, []);
});
