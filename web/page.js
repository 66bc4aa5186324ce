// The page: one terminal, one run of the program at a time, and below it
// the line that says whether a run is going on or how the last one ended.
// A key after the end starts the next run on a cleared screen.
(function() {
  'use strict';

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
  const statusLine = document.getElementById('status');
  const encoder = new TextEncoder();

  // The module of the run going on, null between runs; and how many runs
  // have started.
  let program = null;
  let runs = 0;

  function startRun() {
    const run = ++runs;
    terminal.reset();
    statusLine.textContent = 'Running.';
    const module = {
      writeTerminal: (bytes) => terminal.write(bytes),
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
    createProgram(module);
  }

  // A key, or a whole paste, is one event for the program.
  terminal.onData((data) => {
    if (program == null) {
      startRun();
    } else {
      program.typeKeys(encoder.encode(data));
    }
  });

  startRun();
  terminal.focus();
})();
