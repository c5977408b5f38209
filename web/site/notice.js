// Runs before the page's modules, as a plain script: a page opened as a file cannot load its
// modules, and says so, with how to serve it; a page whose modules did not load says that. Either
// way the controls, which could not work, leave the page.
(function () {
  function say(text) {
    const notice = document.getElementById('notice');
    notice.textContent = text;
    notice.hidden = false;
    // Said once, in the page's one live region.
    document.getElementById('said').textContent = text;
    document.body.classList.add('cannot-play');
  }
  if (location.protocol === 'file:') {
    say('This page has to come from a web server: browsers do not run it opened as a file. ' +
      'Put its folder on any static web server (or run one in it, for instance ' +
      '"python3 -m http.server") and open the page from there.');
    return;
  }
  const page = document.querySelector('script[type=module][src="page.js"]');
  page.addEventListener('error', function () {
    say('The show cannot start: the page\'s scripts did not load. Reload the page, or check ' +
      'that the whole folder is on the server.');
  });
})();
