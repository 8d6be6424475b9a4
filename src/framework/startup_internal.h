// startup_internal.h - what the start-up files share and nobody else uses.
#pragma once

#include <string>  // Required for: std::string

void qv_startupHooksReset();   // re-arms the first qv_hookAtExit (the shut-down); a live holder is kept
void qv_startupConfigReset();  // forgets the configuration and re-arms qv_call_callback (the shut-down)
extern const std::string qv_builtInTuningUtf8;  // the shipped qv.ini (UTF-8), compiled in by the build
