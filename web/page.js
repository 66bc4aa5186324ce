// The page: one terminal, one run of the program at a time, the status line
// that follows the run, a button that copies the run's text, and a
// transcript of the run's finished lines for a screen reader (the
// terminal's rows are hidden from it). A key after the end starts the next
// run on a cleared screen.
(function() {
  'use strict';

  const statusLine = document.getElementById('status');
  const transcript = document.getElementById('transcript');
  const copyButton = document.getElementById('copy');

  if (typeof Terminal !== 'function' || typeof createProgram !== 'function') {
    statusLine.textContent = 'The program could not be loaded: a script ' +
        'of the page is missing.';
    return;
  }

  const terminal = new Terminal({
    cols: 80,
    rows: 25,
    convertEol: true,  // the program ends its lines with a line feed alone
    cursorBlink: true,
    fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Consolas, monospace',
    fontSize: 15,
    theme: {background: '#000000', foreground: '#c0c0c0'},
  });
  terminal.open(document.getElementById('terminal'));
  const encoder = new TextEncoder();

  // The page in one file carries the module in itself: a page opened from
  // a file may not fetch another.
  const embedded = document.getElementById('module');
  const wasmBinary = embedded == null ? undefined :
      Uint8Array.from(atob(embedded.textContent.trim()),
                      (character) => character.charCodeAt(0));

  // The module of the run going on, null between runs; how many runs have
  // started; whether the module could not be loaded, which no key mends.
  let program = null;
  let runs = 0;
  let unloadable = false;

  // The run's text as logical lines (rows joined where a long line
  // wrapped), from the row `start`, which begins a line, up to the row
  // before `end`.
  function linesBetween(start, end) {
    const buffer = terminal.buffer.active;
    const lines = [];
    for (let row = start; row < end; ++row) {
      const text = buffer.getLine(row).translateToString(true);
      if (row > start && buffer.getLine(row).isWrapped) {
        lines[lines.length - 1] += text;
      } else {
        lines.push(text);
      }
    }
    return lines;
  }

  // The first row of the line that the cursor stands in: the lines above
  // it are finished.
  function cursorLineStart() {
    const buffer = terminal.buffer.active;
    let row = buffer.baseY + buffer.cursorY;
    while (row > 0 && buffer.getLine(row).isWrapped) --row;
    return row;
  }

  // The first row not yet in the transcript, held by a marker, which the
  // widget moves as old rows leave its scrollback; null at a run's start.
  // A marker whose row has left is disposed (its line is -1): every row
  // still there is newer.
  let untranscribed = null;

  // Adds the lines finished since the last call to the transcript, one
  // element a line, so that a screen reader reads each once.
  function transcribe() {
    const buffer = terminal.buffer.active;
    const start = untranscribed == null ? 0 : Math.max(untranscribed.line, 0);
    const end = cursorLineStart();
    for (const line of linesBetween(start, end)) {
      const element = document.createElement('div');
      element.textContent = line;
      transcript.appendChild(element);
    }
    if (untranscribed != null) untranscribed.dispose();
    untranscribed = terminal.registerMarker(end - buffer.baseY - buffer.cursorY);
  }

  function loadFailed(reason) {
    program = null;
    unloadable = true;
    statusLine.textContent = `The program could not be loaded (${reason}). ` +
        'Open the page from a web server, or use the page in one file.';
  }

  function startRun() {
    const run = ++runs;
    terminal.reset();
    transcript.replaceChildren();
    untranscribed = null;
    statusLine.textContent = 'Running.';
    const module = {
      wasmBinary,
      writeTerminal: (bytes) => terminal.write(bytes, transcribe),
      onFinalKey: () => {
        statusLine.textContent = 'Press any key to end the run.';
      },
      onExit: (status) => {
        program = null;
        // The line speaks of the end once the run's last output stands on
        // the screen: the widget takes writes in later and draws them on
        // the next frame. A key in between has started a new run already.
        terminal.write('', () => requestAnimationFrame(() => {
          if (run === runs) {
            statusLine.textContent =
                `Ended with status ${status}. Press a key to run again.`;
          }
        }));
      },
    };
    program = module;
    createProgram(module).catch((reason) => {
      if (run === runs) loadFailed(reason);
    });
  }

  function typeKeys(data) {
    if (unloadable) return;
    if (program == null) {
      startRun();
    } else {
      program.typeKeys(encoder.encode(data));
    }
  }

  // With text selected, Ctrl+C and Cmd+C copy it, as the browser does, and
  // are no key for the run.
  terminal.attachCustomKeyEventHandler((event) =>
      !((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'c' &&
        terminal.hasSelection()));

  // A line break in text input (from an on-screen keyboard, or an input
  // method) is the Enter key. The widget would send it as a line feed, or
  // not at all, so the page takes such input itself.
  terminal.textarea.addEventListener('beforeinput', (event) => {
    const lineBreak = event.inputType === 'insertLineBreak' ||
        event.inputType === 'insertParagraph';
    if (lineBreak || /[\r\n]/.test(event.data || '')) {
      event.preventDefault();
      typeKeys(lineBreak ? '\r' : event.data.replace(/\r?\n/g, '\r'));
    }
  });

  // A key, or a whole paste, is one event for the program.
  terminal.onData(typeKeys);

  // The button copies the whole run's text, the line being typed included.
  copyButton.addEventListener('click', () => {
    const buffer = terminal.buffer.active;
    const lines = linesBetween(0, buffer.baseY + buffer.cursorY + 1);
    const text = lines.join('\n').trimEnd() + '\n';
    const copy = (event) => {
      event.clipboardData.setData('text/plain', text);
      event.preventDefault();
    };
    document.addEventListener('copy', copy);
    document.execCommand('copy');
    document.removeEventListener('copy', copy);
    terminal.focus();
  });

  startRun();
  terminal.focus();
})();
