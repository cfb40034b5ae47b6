#include "ui/Application.h"
#include "Program.h"
#include "Unit1.h"

int main(int argc, char** argv) {
    TakeInitialPassword();
    TApplication app(argc, argv);
    return RunProgram(app);
}
