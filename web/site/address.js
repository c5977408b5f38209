// The page's address, as tests and benchmarks use it: ?virtual (virtual time, as --headless),
// keys=N,M,... (as --key-at), stop=N (as --max-retraces N).

// A count as the native program takes it: decimal digits only.
function parseCount(text, what) {
  if (!/^\d+$/.test(text) || !Number.isSafeInteger(Number(text))) {
    throw new Error(`${what} takes whole numbers of retraces, not "${text}"`);
  }
  return Number(text);
}

// Returns { virtual, keys, stop }, or throws an Error that says what is wrong, as for a virtual
// run that nothing would end.
export function parseAddress(search) {
  const params = new URLSearchParams(search);
  const keys = params.get('keys');
  const stop = params.get('stop');
  const settings = {
    virtual: params.has('virtual'),
    keys: keys ? keys.split(',').map((key) => parseCount(key, 'keys=')) : [],
    stop: stop === null ? null : parseCount(stop, 'stop='),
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
