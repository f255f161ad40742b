// SDL's browser code calls these emscripten library functions without declaring them; this entry
// declares them so the link keeps them.
mergeInto(LibraryManager.library, {
  longarm_sdl_needs__deps: ["$autoResumeAudioContext", "$dynCall"],
  longarm_sdl_needs: function() {},

  // The density SDL gives the drawable: the device's, up to the cap the platform set (a weak phone
  // with a 3x screen would otherwise shade more than twice the pixels of 2x for little to see).
  emscripten_get_device_pixel_ratio: function() {
    var ratio = (typeof devicePixelRatio == "number" && devicePixelRatio) || 1.0;
    var cap = Module["longarmMaxPixelRatio"];
    return cap > 0 ? Math.min(ratio, cap) : ratio;
  },
});
