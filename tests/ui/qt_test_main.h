// The window's test programs share one main(): an offscreen application under
// the Russian regional setting, and a modal driver that fails any test on a
// box nobody expected.
#pragma once

#include "modal_driver.h"

// The running program's driver; main() sets it before any test runs.
extern ModalDriver* g_modals;
