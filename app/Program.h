#pragma once

class TApplication;

// Start-up on an application object: title, main window, message loop.
// Returns the exit code: 0, or 1 when the client library can't be loaded.
int RunProgram(TApplication& app);
