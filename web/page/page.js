// The page around the game: it fits the canvas to the window in the design's
// proportions, keeps the page from scrolling and zooming, says clearly when
// the browser lacks WebAssembly or WebGL, fetches the game's program and
// files with a loading bar, then starts the program (zafirel.js) on them.
(function () {
  'use strict';

  var DESIGN_WIDTH = 720;
  var DESIGN_HEIGHT = 1200;
  var FILES = [
    { name: 'zafirel.wasm', loaded: 0, total: 0, bytes: null },
    { name: 'zafirel.data', loaded: 0, total: 0, bytes: null }
  ];

  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var fill = document.getElementById('fill');
  var status = document.getElementById('status');
  var message = document.getElementById('message');

  // The picture as large as the window allows in the design's proportions,
  // centred; the game reads the canvas's size (times the device pixel
  // ratio, for sharp drawing) whenever the window changes.
  function fit() {
    var vw = window.innerWidth;
    var vh = window.innerHeight;
    var scale = Math.min(vw / DESIGN_WIDTH, vh / DESIGN_HEIGHT);
    var w = Math.max(1, Math.floor(DESIGN_WIDTH * scale));
    var h = Math.max(1, Math.floor(DESIGN_HEIGHT * scale));
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    canvas.style.left = Math.floor((vw - w) / 2) + 'px';
    canvas.style.top = Math.floor((vh - h) / 2) + 'px';
  }
  fit();
  // Before the game's own listener (added when it opens its view), so that
  // the game reads the new size.
  window.addEventListener('resize', fit);
  // A new device pixel ratio (the window moved to another screen, the zoom
  // changed) does not always come with a resize: it is made one, so that
  // the game draws at the new ratio.
  function watchPixelRatio() {
    if (!window.matchMedia) return;
    var query = window.matchMedia('(resolution: ' + window.devicePixelRatio + 'dppx)');
    var changed = function () {
      query.removeEventListener('change', changed);
      window.dispatchEvent(new Event('resize'));
      watchPixelRatio();
    };
    query.addEventListener('change', changed);
  }
  watchPixelRatio();

  // A finger on the page never scrolls, bounces or zooms it.
  document.addEventListener('touchmove', function (e) { e.preventDefault(); }, { passive: false });
  document.addEventListener('gesturestart', function (e) { e.preventDefault(); });
  document.addEventListener('dblclick', function (e) { e.preventDefault(); });

  function fail(text) {
    loading.hidden = true;
    canvas.style.display = 'none';
    message.textContent = text;
    message.hidden = false;
    console.error('page: ' + text);
  }

  function showProgress() {
    var loaded = 0;
    var total = 0;
    FILES.forEach(function (f) {
      loaded += f.loaded;
      total += Math.max(f.total, f.loaded);
    });
    var share = total > 0 ? loaded / total : 0;
    fill.style.width = Math.round(share * 100) + '%';
    loading.setAttribute('aria-valuenow', String(Math.round(share * 100)));
    status.textContent = total > 0
      ? 'Loading ' + (loaded / 1e6).toFixed(1) + ' of ' + (total / 1e6).toFixed(1) + ' MB'
      : 'Loading\u2026';
  }

  // One file, read as it arrives so the bar moves.
  function fetchWithProgress(file) {
    return fetch(file.name).then(function (response) {
      if (!response.ok) throw new Error(file.name + ': status ' + response.status);
      // The length is the compressed one when the server compresses: the bar
      // then counts by what has arrived and caps there.
      file.total = Number(response.headers.get('Content-Length')) || 0;
      if (!response.body || !response.body.getReader) {
        return response.arrayBuffer().then(function (b) { file.loaded = b.byteLength; showProgress(); return b; });
      }
      var reader = response.body.getReader();
      var chunks = [];
      function pump() {
        return reader.read().then(function (part) {
          if (part.done) return;
          chunks.push(part.value);
          file.loaded += part.value.length;
          showProgress();
          return pump();
        });
      }
      return pump().then(function () {
        var all = new Uint8Array(file.loaded);
        var at = 0;
        chunks.forEach(function (c) { all.set(c, at); at += c.length; });
        return all.buffer;
      });
    });
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('Zafirel needs WebAssembly, which this browser does not have or has turned off. ' +
         'A current Chrome, Firefox, Safari or Edge has it.');
    return;
  }
  var probe = document.createElement('canvas');
  if (!probe.getContext('webgl') && !probe.getContext('experimental-webgl')) {
    fail('Zafirel draws with WebGL, which this browser does not have or has turned off ' +
         '(its settings may call it hardware acceleration).');
    return;
  }

  // The program's view of the page (emscripten's Module).
  var Module = window.Module = {
    canvas: canvas,
    print: function (line) { console.log(line); },
    printErr: function (line) { console.info(line); },
    // The files fetched above, handed over as they are.
    instantiateWasm: function (imports, receive) {
      WebAssembly.instantiate(FILES[0].bytes, imports).then(function (result) {
        receive(result.instance, result.module);
      }, function (e) {
        fail('The game could not start: ' + e);
      });
      return {};
    },
    getPreloadedPackage: function (name) {
      return name.endsWith('zafirel.data') ? FILES[1].bytes : null;
    },
    setStatus: function () {},
    onAbort: function (what) {
      fail('The game stopped: ' + what + '. Reloading the page starts it again; saved games are kept.');
    }
  };

  // The sound, held back by the browser until the player's first gesture,
  // goes on with it (the game opens its device at that gesture too).
  ['touchend', 'mousedown', 'keydown'].forEach(function (type) {
    document.addEventListener(type, function () {
      var sdl = window.Module && Module.SDL2;
      if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
    }, true);
  });

  // Called by the game once its view is open: the first frame follows.
  window.zafirelPage = {
    ready: function () {
      loading.hidden = true;
      canvas.focus();
    }
  };

  showProgress();
  Promise.all(FILES.map(function (f) {
    return fetchWithProgress(f).then(function (b) { f.bytes = b; });
  })).then(function () {
    status.textContent = 'Starting\u2026';
    var script = document.createElement('script');
    script.src = 'zafirel.js';
    script.onerror = function () { fail('The game\'s program could not be loaded. Reloading the page tries again.'); };
    document.body.appendChild(script);
  }, function (e) {
    fail('The game\'s files could not be loaded (' + e.message + '). Reloading the page tries again.');
  });
})();
