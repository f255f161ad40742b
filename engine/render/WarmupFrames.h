#pragma once
// Small frames that between them draw every kind of mesh item a level can show: lit and unlit,
// rigid and skinned, each ground pattern, dissolving, see-through, additive and on top, with the
// shadow pass. A software rasteriser (and many phone drivers) compiles a program for each pipeline
// state at its first draw; the renderer draws these while a screen covers the scene (the consent
// form, a splash), one a frame, so that the first frame of play compiles nothing.
#include <cstddef>

#include "engine/render/DrawList.h"

namespace engine {

std::size_t warmupFrameCount();
// Frame `index` (below warmupFrameCount()), with the shadow and sampling settings of `like`, the
// frame the game is drawing: the programs built are those its own frames will use.
DrawList warmupFrame(std::size_t index, const DrawList& like);

}  // namespace engine
