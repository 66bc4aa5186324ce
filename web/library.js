// The page's side of the program's terminal (terminal.cc): key events in,
// output out. The page gives each event of its terminal widget to
// Module.typeKeys as UTF-8 bytes, and takes the program's output through
// Module.writeTerminal.
mergeInto(LibraryManager.library, {
  $Keys: {
    events: [],  // Uint8Arrays, one a key event, in the order typed
    deliver: null,  // the program's wait, while it waits
    // Copies the first event's bytes, or as many as fit, and keeps the rest.
    take: function(bytes, capacity) {
      var event = Keys.events[0];
      var count = Math.min(event.length, capacity);
      HEAPU8.set(event.subarray(0, count), bytes);
      if (count == event.length) {
        Keys.events.shift();
      } else {
        Keys.events[0] = event.subarray(count);
      }
      return count;
    },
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
  // Only a wait puts the program's stack aside: events already there are
  // taken at once.
  halving_read_keys__deps: ['$Keys'],
  halving_read_keys: function(bytes, capacity, wait) {
    if (Keys.events.length > 0) return Keys.take(bytes, capacity);
    if (!wait) return -1;
    return Asyncify.handleSleep(function(wakeUp) {
      Keys.deliver = function() {
        wakeUp(Keys.take(bytes, capacity));
      };
    });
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
