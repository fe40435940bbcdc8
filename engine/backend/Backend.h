#pragma once
// The back-end interface belongs to the engine core; this name stays for the callers.
#include "engine/platform/PlatformBackend.h"
