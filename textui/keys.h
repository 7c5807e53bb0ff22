// The DOS key codes, for the screens: they live with the keyboard service.
#pragma once

#include "platform/keyboard.h"
