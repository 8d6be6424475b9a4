// startup_internal.h - what the start-up files share and nobody else uses.
#pragma once

void qv_startupHooksReset();  // re-arms the first qv_hookAtExit (tests); a live holder is kept
void qv_startupConfigReset(); // forgets the configuration and re-arms qv_call_callback (tests)
