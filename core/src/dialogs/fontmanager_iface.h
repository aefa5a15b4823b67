// The font manager of the XUI integration as the core calls it: its
// pending work, processed once per composition pass, and its creation and
// destruction at early start-up and late shutdown. The XUI integration
// fills the entries; while they are empty there is no font manager.
#pragma once

#include "core/src/dialogs/dialogs_services.h"

class FontManager;
