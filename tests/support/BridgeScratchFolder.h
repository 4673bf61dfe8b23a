// The old name of ScratchFolder, still used by the photo-album and pen-canvas tests while their owners change
// them; new tests use ScratchFolder.
#pragma once

#include "tests/support/ScratchFolder.h"

using BridgeScratchFolder = ScratchFolder;
