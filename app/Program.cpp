#include "Program.h"

#include "Unit1.h"
#include "db/ClientLibrary.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

#include <clocale>

// The client library could read no letter beyond ASCII in a database name.
void ReadTextAsUtf8UnderPlainLocale() {
    if (LibraryCharset() == "ANSI_X3.4-1968") std::setlocale(LC_CTYPE, "C.UTF-8");
}

int RunProgram(TApplication& app) {
    ReadTextAsUtf8UnderPlainLocale();
    app.SetTitle("Tarvel");
    std::unique_ptr<TForm1> form;
    try {
        form = std::make_unique<TForm1>();
    } catch (const EFbClientLoadError& e) {
        ShowApplicationError(e.what());
        return 1;
    }
    return app.Run(*form);
}
