// The page around the game: saves in IndexedDB, the page's life mapped to the app's, full screen
// and a landscape hint on phones, the on-screen keyboard for the name prompt.
(function () {
  'use strict';
  var touch = matchMedia('(pointer: coarse)').matches || 'ontouchstart' in window;
  var loading = document.getElementById('loading');
  var storage = document.getElementById('storage');
  var nameField = document.getElementById('name');
  if (touch) document.getElementById('turn').classList.add('phone');

  function notice(text) {
    storage.textContent = text;
    storage.style.display = 'block';
  }

  // IndexedDB keeps the data dir. Writes are copied there after the frame that made them (all of
  // a frame's writes in one copy), and when the page is hidden or closed.
  var syncing = false, again = false, storageOk = true;
  function sync() {
    if (!storageOk) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) {
        var full = err && (err.name === 'QuotaExceededError' || /quota/i.test(String(err.message || err)));
        notice(full ? 'This device is out of space: progress made now cannot be kept. Free some space and reload.'
                    : 'Progress cannot be saved in this browser just now; it will be tried again.');
      } else {
        storage.style.display = 'none';
      }
      if (again) { again = false; sync(); }
    });
  }
  var queued = false;
  function storeWritten() {
    if (queued) return;
    queued = true;
    setTimeout(function () { queued = false; sync(); }, 0);
  }

  window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: ['--assets', '/assets', '--data-dir', '/data'],
    zbStoreWritten: storeWritten,
    preRun: [function () {
      FS.mkdir('/data');
      try {
        FS.mount(IDBFS, {}, '/data');
      } catch (e) {
        storageOk = false;
        notice('This browser does not let the game keep progress: it lasts until the page closes.');
        return;
      }
      addRunDependency('saves');
      FS.syncfs(true, function (err) {
        if (err) {
          storageOk = false;
          notice('This browser does not let the game keep progress: it lasts until the page closes.');
        }
        removeRunDependency('saves');
      });
    }],
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) {
      loading.textContent = text ? 'Loading…' : '';
      loading.style.display = text ? 'block' : 'none';
    },
    // The name prompt: a real text field takes focus, so phones and tablets show their keyboard;
    // what is typed goes to the game as text.
    zbTextInput: function (on) {
      if (on) { nameField.value = ''; nameField.focus(); } else { nameField.blur(); }
    },
  };

  nameField.addEventListener('input', function () {
    var text = nameField.value;
    nameField.value = '';
    if (text && Module._zb_web_text) {
      var n = lengthBytesUTF8(text) + 1, p = _malloc(n);
      stringToUTF8(text, p, n);
      Module._zb_web_text(p);
      _free(p);
    }
  });

  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden' && window.FS) sync();
  });
  window.addEventListener('pagehide', function () { if (window.FS) sync(); });

  // Full screen and landscape on the first tap where the browser allows it.
  if (touch) {
    document.addEventListener('pointerup', function full() {
      var el = document.documentElement;
      if (!document.fullscreenElement && el.requestFullscreen) {
        el.requestFullscreen().then(function () {
          if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(function () {});
        }).catch(function () {});
      }
      document.removeEventListener('pointerup', full);
    });
  }
})();
