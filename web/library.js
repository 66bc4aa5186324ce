// The page's side of the program's terminal (terminal.cc): key events in,
// output out. The page gives each event of its terminal widget to
// Module.typeKeys as UTF-8 bytes, and takes the program's output through
// Module.writeTerminal.
mergeInto(LibraryManager.library, {
  $Keys: {
    events: [],  // Uint8Arrays, one a key event, in the order typed
    deliver: null,  // the program's wait, while it waits
  },
  // A wait woken by an event runs the program on from inside this call,
  // until its next wait or its end. The end stops the module with an
  // ExitStatus, which stops here: the page has heard it through onExit.
  $Keys__postset: `
    Module['typeKeys'] = function(bytes) {
      if (bytes.length == 0) return;
      Keys.events.push(bytes);
      var deliver = Keys.deliver;
      if (deliver == null) return;
      Keys.deliver = null;
      try {
        deliver();
      } catch (e) {
        if (!(e instanceof ExitStatus)) throw e;
      }
    };`,
  halving_wait_for_keys__deps: ['$Keys'],
  halving_wait_for_keys: function(bytes, capacity, ends) {
    return Asyncify.handleSleep(function(wakeUp) {
      Keys.deliver = function() {
        var event = Keys.events[0];
        var count = Math.min(event.length, capacity);
        HEAPU8.set(event.subarray(0, count), bytes);
        if (count == event.length) {
          Keys.events.shift();
        } else {
          Keys.events[0] = event.subarray(count);
        }
        HEAP32[ends >> 2] = count == event.length ? 1 : 0;
        wakeUp(count);
      };
      if (Keys.events.length > 0) {
        var deliver = Keys.deliver;
        Keys.deliver = null;
        deliver();
      }
    });
  },
  halving_break_typed__deps: ['$Keys'],
  halving_break_typed: function() {
    return Keys.events.some(function(event) { return event.includes(3); });
  },
  halving_drop_keys__deps: ['$Keys'],
  halving_drop_keys: function() {
    Keys.events = [];
  },
  halving_final_key: function() {
    if (Module['onFinalKey']) Module['onFinalKey']();
  },
  halving_write: function(text, length) {
    Module['writeTerminal'](HEAPU8.slice(text, text + length));
  },
});
