// What SDL's browser back ends call in emscripten's own JavaScript library:
// its sound resumes the page's audio context once the player has touched
// the page (autoResumeAudioContext), its callbacks go through dynCall.
// Emscripten's own SDL "port" asks for them; our SDL is built from Debian's
// source, so the page's program asks for them here (web/main.cpp calls
// zafirel_sdl_imports once, which keeps them in).
mergeInto(LibraryManager.library, {
  zafirel_sdl_imports__deps: ['$autoResumeAudioContext', '$dynCall'],
  zafirel_sdl_imports: function () {}
});
