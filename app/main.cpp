/*
 * Takes the password setting before the application object exists, then runs the program.
 */
#include "Program.h"
#include "Unit1.h"
#include "ui/Application.h"

int main(int argc, char** argv) {
    TakeInitialPassword();
    TApplication app(argc, argv);
    return RunProgram(app);
}
