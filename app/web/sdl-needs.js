// SDL's browser code calls these emscripten library functions without declaring them; this entry
// declares them so the link keeps them.
mergeInto(LibraryManager.library, {
  longarm_sdl_needs__deps: ["$autoResumeAudioContext", "$dynCall"],
  longarm_sdl_needs: function() {},
});
