#include "engine/core/scene_layer.h"

#include <SDL2/SDL_video.h>
#include <vector>

#include "engine/media/paint_layer.h"
#include "port/window_layer.h"
#include "tests/support/helper.h"
#include "testing/fake_clock.h"
