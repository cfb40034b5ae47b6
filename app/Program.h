#pragma once

// Start-up: application object, title, main window, message loop.
// Returns the exit code: 0, or 1 when the client library can't be loaded.
int RunProgram(int argc, char** argv);
