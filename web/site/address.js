// The page's address, as tests and benchmarks use it: ?virtual (virtual time, as --headless),
// keys=N,M,... (as --key-at), stop=N (as --max-retraces N).

// A count as the native program takes it, read by the module: readCount(text) is -1 when text
// is not one.
function parseCount(text, what, readCount) {
  const count = readCount(text);
  if (count < 0) throw new Error(`${what} takes whole numbers of retraces, not "${text}"`);
  return count;
}

// Returns { virtual, keys, stop }, or throws an Error that says what is wrong, as for a virtual
// run that nothing would end. readCount: the machine's count().
export function parseAddress(search, readCount) {
  const params = new URLSearchParams(search);
  const keys = params.get('keys');
  const stop = params.get('stop');
  const settings = {
    virtual: params.has('virtual'),
    keys: keys ? keys.split(',').map((key) => parseCount(key, 'keys=', readCount)) : [],
    stop: stop === null ? null : parseCount(stop, 'stop=', readCount),
  };
  refuseEndless(settings);
  return settings;
}

// Virtual time runs the show as fast as it can, and the stretch cycle never ends by itself: as a
// headless run needs --key-at or --max-retraces, a virtual one needs keys= or stop=.
function refuseEndless({ virtual, keys, stop }) {
  if (virtual && keys.length === 0 && stop === null) {
    throw new Error('?virtual needs keys=N or stop=N to end (as a headless run needs --key-at ' +
      'or --max-retraces)');
  }
}
