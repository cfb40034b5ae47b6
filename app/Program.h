#pragma once

class TApplication;

// Start-up on an application object: title, main window, message loop.
// Returns the exit code: 0, or 1 when the client library can't be loaded.
int RunProgram(TApplication& app);

// Under the C or POSIX locale, text is read as UTF-8 (LC_CTYPE C.UTF-8), as
// the toolkit reads file names; other locales stay as they are.
void ReadTextAsUtf8UnderPlainLocale();
