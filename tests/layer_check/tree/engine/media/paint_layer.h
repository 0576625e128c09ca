#pragma once

#include "../core/scene_layer.h"
#include "engine/core/scene_layer.h"
#include "platform/socket_layer.h"
