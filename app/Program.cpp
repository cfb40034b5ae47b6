#include "Program.h"

#include "Application.h"
#include "Dialogs.h"
#include "FbClient.h"
#include "Unit1.h"

int RunProgram(TApplication& app) {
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
