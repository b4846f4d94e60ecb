// What SDL 2.26's browser code expects from emscripten releases newer than Debian's 3.1.6.
mergeInto(LibraryManager.library, {
  // Browsers start audio suspended until the player touches the page: resume on the first tap,
  // click or key.
  $autoResumeAudioContext: function (ctx, elements) {
    if (!elements) elements = [document, document.getElementById('canvas')];
    ['keydown', 'mousedown', 'touchstart', 'pointerdown'].forEach(function (event) {
      elements.forEach(function (element) {
        if (element) {
          element.addEventListener(event, function () {
            if (ctx.state === 'suspended') ctx.resume();
          }, { once: true });
        }
      });
    });
  },
});
