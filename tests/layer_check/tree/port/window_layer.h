#pragma once

#include <SDL.h>
#include "platform/socket_layer.h"
