#pragma once

#include "port/window_layer.h"
